// The small modal dialogs the tools and annotations of the 2D graph control open. Each is reached
// through one replaceable service the control owns: the caller fills the dialog's members, calls its
// entry and reads the members back. Every entry answers IDOK or IDCANCEL; on Cancel the members keep
// the values they had. A Delete button sets the delete flag and answers IDCANCEL, and the caller then
// sets the object's delete request.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/UiServices.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

namespace graph2d {

class CVELL2dGraphControlCtrl;

// Dialog resources.
constexpr UINT IDD_CURVE_SELECTION = 218;
constexpr UINT IDD_LABEL = 236;
constexpr UINT IDD_REGION_TOOL_PROPERTIES = 241;
constexpr UINT IDD_REGION_PROPERTIES = 242;
constexpr UINT IDD_MARKER_PROPERTIES = 243;
constexpr UINT IDD_LABEL_PROPERTIES = 244;
constexpr UINT IDD_INFO_WINDOW_PROPERTIES = 294;

// "Please Select a Curve": every curve of the owner control, in curve-list order. On OK the chosen
// curve's id, -1 when no entry is selected.
struct CUID_CurveSelectionDialog {
    LONG m_nCurveId = -1;
};

// "Label": the dialog shows "Label Text Here" whatever the caller put into the text.
struct CUID_LabelDlg {
    CString m_strText;
    BOOL m_bAppendCoordinates = FALSE;
};

// "Label Properties".
struct CUID_LabelPropertiesDlg {
    COLORREF m_clrColor = 0;
    LOGFONT m_logFont{};
    BOOL m_bDelete = FALSE;
    BOOL m_bAppendCoordinates = FALSE;
    CString m_strText;
    double m_dX = 0.0;
    double m_dY = 0.0;
};

// "Marker properties". Lines: 0 both, 1 horizontal, 2 vertical; -1 until the caller sets it.
struct CUID_Marker {
    BOOL m_bDelete = FALSE;
    double m_dX = 0.0;
    double m_dY = 0.0;
    LONG m_nLines = -1;
};

// "Region properties". With region mode 1 the Y edits are disabled and Y1, Y2 become 0; with mode
// 2 the X edits likewise.
struct CUID_Region {
    BOOL m_bDelete = FALSE;
    LONG m_nRegionMode = 0;
    double m_dX1 = 0.0;
    double m_dX2 = 0.0;
    double m_dY1 = 0.0;
    double m_dY2 = 0.0;
};

// "Region tool properties". Mode 0 rectangular, 1 vertical, 2 horizontal; -1 until the caller sets it.
struct CUID_RegionToolProperties {
    LONG m_nRegionMode = -1;
};

// "Info-Window": the five read-out switches of the info window.
struct CUID_InfoWindowPropDialog {
    BOOL m_bDiffTracerInfo = FALSE;
    BOOL m_bMarkerData = FALSE;
    BOOL m_bCurrentPosition = FALSE;
    BOOL m_bRegionInfo = FALSE;
    BOOL m_bTracerInfo = FALSE;
};

// The service. `owner` is the control the dialog belongs to (its window is the dialog's parent).
class IGraphDialogs {
public:
    virtual ~IGraphDialogs() = default;

    virtual int DoCurveSelection(CVELL2dGraphControlCtrl* owner, CUID_CurveSelectionDialog& dialog) = 0;
    virtual int DoLabel(CVELL2dGraphControlCtrl* owner, CUID_LabelDlg& dialog) = 0;
    virtual int DoLabelProperties(CVELL2dGraphControlCtrl* owner, CUID_LabelPropertiesDlg& dialog) = 0;
    virtual int DoMarker(CVELL2dGraphControlCtrl* owner, CUID_Marker& dialog) = 0;
    virtual int DoRegion(CVELL2dGraphControlCtrl* owner, CUID_Region& dialog) = 0;
    virtual int DoRegionToolProperties(CVELL2dGraphControlCtrl* owner, CUID_RegionToolProperties& dialog) = 0;
    virtual int DoInfoWindowProperties(CVELL2dGraphControlCtrl* owner, CUID_InfoWindowPropDialog& dialog) = 0;
};

// What the control answers until real dialogs are installed: every dialog is cancelled, and the
// members stay as the caller set them.
class CancelledGraphDialogs final : public IGraphDialogs {
public:
    int DoCurveSelection(CVELL2dGraphControlCtrl*, CUID_CurveSelectionDialog&) override { return IDCANCEL; }
    int DoLabel(CVELL2dGraphControlCtrl*, CUID_LabelDlg&) override { return IDCANCEL; }
    int DoLabelProperties(CVELL2dGraphControlCtrl*, CUID_LabelPropertiesDlg&) override { return IDCANCEL; }
    int DoMarker(CVELL2dGraphControlCtrl*, CUID_Marker&) override { return IDCANCEL; }
    int DoRegion(CVELL2dGraphControlCtrl*, CUID_Region&) override { return IDCANCEL; }
    int DoRegionToolProperties(CVELL2dGraphControlCtrl*, CUID_RegionToolProperties&) override { return IDCANCEL; }
    int DoInfoWindowProperties(CVELL2dGraphControlCtrl*, CUID_InfoWindowPropDialog&) override { return IDCANCEL; }
};

} // namespace graph2d

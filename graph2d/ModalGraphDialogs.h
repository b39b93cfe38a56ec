// The graph's small dialogs on the control's dialog templates, run modally over the control's
// window: what the control's dialog service answers unless a caller installs another.
#pragma once

#include "graph2d/GraphDialogs.h"

// Controls of the dialogs, by dialog.
namespace GraphDialogItems {
// Each id must match the control id in its dialog's template. Ids are unique only within one
// dialog, e.g. 224 is the marker's first radio button and the region's X2 edit.
constexpr UINT IDC_CURVE_LIST = 214;
constexpr UINT IDC_LABEL_TEXT = 217;
constexpr UINT IDC_LABEL_APPEND = 218;
constexpr UINT IDC_PROPERTIES_X = 230;
constexpr UINT IDC_PROPERTIES_Y = 229;
constexpr UINT IDC_PROPERTIES_APPEND = 232;
constexpr UINT IDC_PROPERTIES_FONT = 234;
// Shared by the label properties and region dialogs, which both hook it through SetDeleteButton.
constexpr UINT IDC_DELETE = 231;
constexpr UINT IDC_MARKER_DELETE = 3;
constexpr UINT IDC_MARKER_X = 227;
constexpr UINT IDC_MARKER_Y = 228;
// First button of the marker's radio group; DDX_Radio counts the checked button from here.
constexpr UINT IDC_MARKER_BOTH = 224;
constexpr UINT IDC_MARKER_HORIZONTAL = 225;
constexpr UINT IDC_MARKER_VERTICAL = 226;
constexpr UINT IDC_REGION_X1 = 222;
constexpr UINT IDC_REGION_Y1 = 223;
constexpr UINT IDC_REGION_X2 = 224;
constexpr UINT IDC_REGION_Y2 = 225;
// First button of the region tool's radio group, the start DDX_Radio counts from.
constexpr UINT IDC_TOOL_RECTANGULAR = 221;
constexpr UINT IDC_TOOL_VERTICAL = 223;
constexpr UINT IDC_TOOL_HORIZONTAL = 222;
constexpr UINT IDC_INFO_DIFF_TRACER = 278;
constexpr UINT IDC_INFO_MARKER = 275;
constexpr UINT IDC_INFO_POSITION = 274;
constexpr UINT IDC_INFO_REGION = 276;
constexpr UINT IDC_INFO_TRACER = 277;
} // namespace GraphDialogItems

namespace graph2d {

// Every method runs its dialog modally and returns IDOK or IDCANCEL.
class ModalGraphDialogs final : public IGraphDialogs {
public:
    int DoCurveSelection(CVELL2dGraphControlCtrl* owner, CUID_CurveSelectionDialog& dialog) override;
    int DoLabel(CVELL2dGraphControlCtrl* owner, CUID_LabelDlg& dialog) override;
    int DoLabelProperties(CVELL2dGraphControlCtrl* owner, CUID_LabelPropertiesDlg& dialog) override;
    int DoMarker(CVELL2dGraphControlCtrl* owner, CUID_Marker& dialog) override;
    int DoRegion(CVELL2dGraphControlCtrl* owner, CUID_Region& dialog) override;
    int DoRegionToolProperties(CVELL2dGraphControlCtrl* owner, CUID_RegionToolProperties& dialog) override;
    int DoInfoWindowProperties(CVELL2dGraphControlCtrl* owner, CUID_InfoWindowPropDialog& dialog) override;
};

} // namespace graph2d

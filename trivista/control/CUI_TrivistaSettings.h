// The 3D graph control's settings: the member properties a container reads and writes through the
// control's dispatch table, the axis labels, and the places of the legend, the strips and the info
// window. They are the current user's registry values, shared by every later control: read while a
// control is made (the info window's once its window exists), and written by the change handler that
// runs after each put, which then applies the value to the control.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/GdiTypes.h"

namespace trivista {

class CRegistryKey;
class CUI_TrivistaCtrl;
class CUIW_InfoWnd;
struct CUI_SettingRow;

// The values of the control's properties and settings, each described by its row in
// CUI_SettingRows.h: a put stores the value here, then the row's change runs. The control's archive
// record carries a copy of them, read whole before any of it reaches the control.
struct CUI_SettingValues {
    CString m_strGraphEngine;
    COLORREF m_BackgroundColor = RGB(255, 255, 255);
    short m_ZDisplayMode = 0;
    BOOL m_bAutoHideLegend = FALSE;
    BOOL m_bFastHideLegend = FALSE;
    BOOL m_bChildInfoWindow = FALSE;
    BOOL m_bShowToolTips = TRUE;
    BOOL m_bInfoTransparent = FALSE;
    BOOL m_bInfoVisible = TRUE;
    BOOL m_bInfoDocked = FALSE;
    long MoveDirection = 0;
    BOOL m_ShowXMajorGrid = 0;
    BOOL m_ShowXMinorGrid = 0;
    COLORREF m_XAxisColor = 0;
    COLORREF m_XMajorGridColor = 0;
    COLORREF m_XMinorGridColor = 0;
    short m_XMajorTicks = 0;
    short m_XMinorTicks = 0;
    short m_XScaleFormat = 0;
    short m_XDisplayMode = 0;
    short m_XDecimalCount = 0;
    BOOL m_ShowYMajorGrid = 0;
    BOOL m_ShowYMinorGrid = 0;
    COLORREF m_YAxisColor = 0;
    COLORREF m_YMajorGridColor = 0;
    COLORREF m_YMinorGridColor = 0;
    short m_YMajorTicks = 0;
    short m_YMinorTicks = 0;
    short m_YScaleFormat = 0;
    short m_YDisplayMode = 0;
    short m_YDecimalCount = 0;
    BOOL m_ShowZMajorGrid = 0;
    BOOL m_ShowZMinorGrid = 0;
    COLORREF m_ZAxisColor = 0;
    COLORREF m_ZMajorGridColor = 0;
    COLORREF m_ZMinorGridColor = 0;
    short m_ZMajorTicks = 0;
    short m_ZMinorTicks = 0;
    short m_ZScaleFormat = 0;
    short m_ZDecimalCount = 0;
    COLORREF m_InfoTextColor = 0;
    COLORREF m_InfoBackColor = 0;
    BOOL m_ShowPositionInfo = TRUE;
    BOOL m_ShowMarkerInfo = TRUE;
    BOOL m_ShowTracerInfo = TRUE;
    BOOL m_ShowDiffTracerInfo = TRUE;
    BOOL m_ShowRegionInfo = TRUE;
    BOOL m_ShowZoomInfo = TRUE;
    double m_XCamTranslation = 0.2;
    double m_YCamTranslation = 0.2;
    double m_ZCamTranslation = 0.2;
    double m_XCamRotation = 0.01;
    double m_YCamRotation = 0.01;
    double m_ZCamRotation = 0.1;
    short m_Quality3D = 0;
    CString m_strXLabel{"X"};
    CString m_strYLabel{"Y"};
    CString m_strZLabel{"Z"};
    // What the InfoFont property was last set to; the font itself is the stored "Font" record.
    CString m_strInfoFont;
};

class CUI_TrivistaSettings : public CUI_SettingValues {
public:
    explicit CUI_TrivistaSettings(CUI_TrivistaCtrl& control);
    CUI_TrivistaSettings(const CUI_TrivistaSettings&) = delete;
    CUI_TrivistaSettings& operator=(const CUI_TrivistaSettings&) = delete;

    // The registry settings: the control's read while it is made, and the info window's once its
    // window exists, which it then shows as they say. A missing value is written with its default.
    void Load();
    void LoadInfoWindow();
    static LOGFONT DefaultInfoFont();
    // The root key's "Font" record; FALSE for a missing record or one we did not write.
    static BOOL ReadStoredInfoFont(const CRegistryKey& key, LOGFONT& font);
    // Keeps a stored window rectangle on the screen, shrinking it to the screen where it is larger.
    static void ClampToScreen(RECT& rect);
    // The legend's rectangle from its stored place and size, on the screen. A side of zero or less
    // was never written by the legend, which a user cannot make that small: it takes its default.
    static constexpr LONG kDefaultLegendWidth = 200;
    static constexpr LONG kDefaultLegendHeight = 100;
    static RECT StoredLegendRect(DWORD left, DWORD top, DWORD width, DWORD height);

    // The value a setting has in the registry now, as a number: all bits set when it is missing or
    // its key cannot be opened. For those that read the stored choice rather than this control's.
    static DWORD Stored(const CUI_SettingRow& row);
    static CString StoredText(const CUI_SettingRow& row);
    // Writes a setting's registry value: the member's own, or the given one.
    void Store(const CUI_SettingRow& row) const;
    static void Store(const CUI_SettingRow& row, DWORD value);
    static void StoreText(const CUI_SettingRow& row, const CString& value);
    // The same on a root key already open, for those that read or write several values at once.
    static DWORD StoredIn(const CRegistryKey& root, const CUI_SettingRow& row);
    static void StoreIn(const CRegistryKey& root, const CUI_SettingRow& row, DWORD value);

    // A put has stored the member: the row's correction, its registry value, then what applies it.
    void Changed(const CUI_SettingRow& row);
    template <const CUI_SettingRow& Row>
    void OnChanged() { Changed(Row); }

    // ---- what applies a change, named by the rows ----
    void ApplyAxis(const CUI_SettingRow& row);
    void ApplyZDisplayMode(const CUI_SettingRow& row);
    void ApplyBackgroundColor(const CUI_SettingRow& row);
    void ApplyAutoHideLegend(const CUI_SettingRow& row);
    void ApplyFastHideLegend(const CUI_SettingRow& row);
    void ApplyMoveDirection(const CUI_SettingRow& row);
    void ApplyModified(const CUI_SettingRow& row);
    void ApplyShowToolTips(const CUI_SettingRow& row);
    // Gives the info window one of its colours and shows it at once.
    void SetInfoColor(COLORREF CUIW_InfoWnd::*colour, COLORREF value);
    void ApplyInfoTextColor(const CUI_SettingRow& row);
    void ApplyInfoBackColor(const CUI_SettingRow& row);
    void ApplyInfoSection(const CUI_SettingRow& row);
    void ApplyInfoSectionModified(const CUI_SettingRow& row);
    void ApplyInfoTransparent(const CUI_SettingRow& row);
    void ApplyInfoVisible(const CUI_SettingRow& row);
    void ApplyInfoDocked(const CUI_SettingRow& row);
    void ApplyCamStep(const CUI_SettingRow& row);
    void ApplyQuality3D(const CUI_SettingRow& row);

    RECT m_rcLegend{0, 0, 150, 100};
    BOOL m_bLegendVisible = FALSE;
    POINT m_ptMenuStrip{0, 0};
    POINT m_ptLegendStrip{25, 0};
    POINT m_ptInfoWnd{0, 0};
    RECT m_rcInfoWnd{50, 50, 250, 150};
    LOGFONT m_InfoFont = DefaultInfoFont();

private:
    CUI_TrivistaCtrl& m_control;
};

} // namespace trivista

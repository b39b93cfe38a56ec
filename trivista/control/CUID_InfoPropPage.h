// The "Info-Window" property page: which sections the info window shows, whether it is visible and
// transparent, its colours and its font. The font itself is kept in the control's registry value
// "Font", which the info window reads; the page's "InfoFont" text only describes it.
#pragma once

#include "trivista/CColorStatic.h"
#include "trivista/control/CUI_PropPageFactory.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/OleControl.h"

namespace trivista {

class CUID_InfoPropPage : public COlePropertyPage {
public:
    enum : UINT {
        IDD = 226,
        IDC_TEXT_COLOR = 270,
        IDC_BACK_COLOR = 271,
        IDC_SHOW_POSITION = 215,
        IDC_SHOW_MARKERS = 216,
        IDC_SHOW_REGION = 217,
        IDC_SHOW_TRACER = 218,
        IDC_SHOW_DIFF_TRACER = 219,
        IDC_SHOW_ZOOM = 220,
        IDC_TRANSPARENT = 211,
        IDC_VISIBLE = 212,
        IDC_FONT_TEXT = 214,
        IDC_CHANGE_FONT = 213,
        IDC_DEFAULT = 237,
    };
    static CUI_PropPageFactory factory;

    CUID_InfoPropPage();

    static vell::DialogTemplate Template();

    // "Normal" for 400, "Bold" for 700, ...; empty for a weight between the named ones.
    static CString WeightName(LONG weight);
    // The weight's name followed, as they apply, by ", Italic", ", Underline" and ", StrikeOut".
    static CString StyleText(const LOGFONT& font);
    // "Face, points, style", as the page shows the font.
    static CString FontText(const LOGFONT& font, int pointSize);

    COLORREF m_InfoTextColor = 0;
    COLORREF m_InfoBackColor = 0;
    int m_ShowPositionInfo = 0;
    int m_ShowMarkerInfo = 0;
    int m_ShowRegionInfo = 0;
    int m_ShowTracerInfo = 0;
    int m_ShowDiffTracerInfo = 0;
    int m_ShowZoomInfo = 0;
    int m_InfoTransparent = 0;
    int m_InfoVisible = 0;
    CString m_strInfoFont;

    // The page's font, written to "Font" as soon as the font dialog is confirmed.
    LOGFONT m_LogFont{};
    int m_nPointSize = 8;

    CColorStatic m_TextSwatch;
    CColorStatic m_BackSwatch;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnChangeFont();
    void OnDefault();

    DECLARE_MESSAGE_MAP()

private:
    void ReadStoredFont();
    void StoreFont() const;
    void ShowFontText();
    void MarkChanged(UINT id);
};

// The page maker the control's page registration uses; the caller owns the page. The page is made
// with the control's resources current, so that its caption string is found whoever calls.
COlePropertyPage* NewInfoPropPage();

} // namespace trivista

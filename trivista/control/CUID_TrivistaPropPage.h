// The "General" property page: the drawing engine, the background colour and the legend and info
// window switches, bound to the control's properties of the same names.
#pragma once

#include "trivista/CColorStatic.h"
#include "trivista/control/CUI_PropPageFactory.h"
#include "trivista/control/CUID_GeneralDlg.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/OlePropertyFrame.h"

namespace trivista {

// Property page sharing the General dialog's template, so its controls carry that dialog's ids.
class CUID_TrivistaPropPage : public COlePropertyPage {
public:
    static CUI_PropPageFactory factory;

    enum : UINT {
        // These ids are copied from CUID_GeneralDlg because both use one template. Changing an id
        // there changes it here.
        IDC_ENGINE = CUID_GeneralDlg::IDC_ENGINE,
        // This is the placeholder's id, which the swatch takes over in OnInitDialog.
        IDC_BACKGROUND = CUID_GeneralDlg::IDC_BACKGROUND_PLACEHOLDER,
        IDC_CHILD_INFO = CUID_GeneralDlg::IDC_CHILD_INFO,
        IDC_AUTOHIDE_LEGEND = CUID_GeneralDlg::IDC_AUTOHIDE_LEGEND,
        IDC_SHOW_TOOLTIPS = CUID_GeneralDlg::IDC_SHOW_TOOLTIPS,
        IDC_DONT_ANIMATE = CUID_GeneralDlg::IDC_DONT_ANIMATE,
        IDC_ANIMATION = CUID_GeneralDlg::IDC_ANIMATION,
        IDC_FIXED_ASPECT = CUID_GeneralDlg::IDC_FIXED_ASPECT,
    };

    CUID_TrivistaPropPage();

    // The engine's name as the list shows it.
    CString m_strEngine;
    COLORREF m_BackgroundColor = 0;
    int m_bChildInfoWindow = 0;
    int m_bAutoHideLegend = 0;
    int m_bShowToolTips = 0;
    // Set when the "don't animate" check is on. It also controls whether the animation controls
    // are enabled.
    int m_bFastHideLegend = 0;
    // The animation list's index, 0 to 7.
    int m_nMoveDirection = 0;
    int m_bFixedAspectRatio = 0;
    CColorStatic m_Swatch;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDontAnimate();
    DECLARE_MESSAGE_MAP()
};

} // namespace trivista

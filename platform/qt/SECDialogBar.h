// A docking bar whose contents come from a dialog template: the template's controls are the bar's
// own child windows (found with GetDlgItem, bound with DoDataExchange/UpdateData), placed inside the
// caption strip and borders. The bar hears WM_INITDIALOG once its controls exist; what the controls
// send goes to the bar's tables first and then to the frame.
#pragma once

#include "platform/qt/SECControlBar.h"

class SECDialogBar : public SECControlBar {
    DECLARE_DYNAMIC(SECDialogBar)
public:
    SECDialogBar();
    ~SECDialogBar() override;

    // FALSE when the template is missing or the window cannot be made. The bar shows once made; its
    // size across its side starts as the template's.
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle = CBRS_LEFT,
                        DWORD dwExStyle = CBRS_EX_STDCONTEXTMENU, UINT nID = 0xE800);
    using SECControlBar::Create;

    // The template's size in pixels.
    CSize m_sizeDefault;
    UINT m_nIDTemplate = 0;
};

/*
 * Base for the options pages, with a static range check that refuses a value and sends the user
 * back to its edit.
 */
#include "app/CExtPropertyPage.h"

#include "platform/base/UiServices.h"
#include "platform/qt/Edit.h"

CExtPropertyPage::CExtPropertyPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

BOOL CExtPropertyPage::CheckRange(double* pValue, double dMin, double dMax, CWnd* pEdit)
{
    // A NaN fails both comparisons and is refused.
    if (dMin <= *pValue && *pValue <= dMax)
        return TRUE;
    CString message;
    message.Format("Please enter a number between %g and %g.", dMin, dMax);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    pEdit->SendMessage(EM_SCROLLCARET);
    pEdit->SetFocus();
    return FALSE;
}

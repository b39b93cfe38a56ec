// The base of the options pages, with the range check their OnKillActive runs on each number edit.
#pragma once

#include "platform/qt/PropertyPage.h"

class CExtPropertyPage : public CPropertyPage {
public:
    // The page takes its caption from the template.
    explicit CExtPropertyPage(UINT nIDTemplate);

    // TRUE when dMin <= *pValue <= dMax. Otherwise shows "Please enter a number between %g and %g."
    // (exclamation icon, OK), selects the edit's whole text, scrolls its caret into view, gives it the
    // focus and answers FALSE; the value is never changed.
    static BOOL CheckRange(double* pValue, double dMin, double dMax, CWnd* pEdit);
};

// One bar of a shortcut bar: a header label and the window the bar opens onto. Shortcut bars make
// their bars from a run-time class (SECShortcutBar::SetBarClass), so a class derived from this one
// carries whatever a program keeps per bar. The window is its owner's, never the bar's.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Messages.h"

class CWnd;
class SECShortcutBar;

class SECBar : public CObject {
    DECLARE_DYNCREATE(SECBar)
public:
    SECBar() = default;

    const CString& GetLabel() const { return m_strLabel; }
    // The header shows the new text at once.
    void SetLabel(LPCTSTR lpszLabel);
    CWnd* GetWnd() const { return m_pWnd; }

private:
    friend class SECShortcutBar;

    CString m_strLabel;
    CWnd* m_pWnd = nullptr;
    HWND m_hWnd = nullptr; // to notice a window that went away without its bar
    SECShortcutBar* m_pShortcutBar = nullptr;
};

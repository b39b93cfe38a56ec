/*
 * Changing a bar's label makes its shortcut bar, if it has one, redo its layout.
 */
#include "platform/qt/SECBar.h"

#include "platform/qt/SECShortcutBar.h"

IMPLEMENT_DYNCREATE(SECBar, CObject)

void SECBar::SetLabel(LPCTSTR lpszLabel)
{
    m_strLabel = lpszLabel ? lpszLabel : "";
    if (m_pShortcutBar)
        m_pShortcutBar->RecalcLayout();
}

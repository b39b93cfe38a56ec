#include "trivista/CImageMenu.h"

#include <algorithm>

namespace {

constexpr UINT kToolBarId = 218;

// The short name of a tool command, standing in for its picture.
const char* ItemText(UINT id)
{
    switch (id) {
    case 32900: return "Zoom";
    case 32901: return "Pan";
    case 32902: return "Marker";
    case 32903: return "Tracer";
    case 32904: return "Difference tracer";
    case 32905: return "Region";
    case 32906: return "Label";
    case 32907: return "Draw mesh lines";
    case 32908: return "Selector Tool";
    case 32910: return "Grid";
    case 32911: return "Show/Hide info window";
    case 32912: return "Legend";
    default: return "";
    }
}

} // namespace

const std::vector<UINT>& CImageMenu::ToolBarCommands()
{
    static const std::vector<UINT> ids = {32908, 32902, 32910, 32901, 32903, 32907,
                                          32900, 32904, 32911, 32906, 32905, 32912};
    return ids;
}

BOOL CImageMenu::CreateFromToolBar(UINT toolBarId, HWND, int)
{
    if (toolBarId != kToolBarId || !m_ids.empty() || !m_menu.CreatePopupMenu())
        return FALSE;
    m_ids = ToolBarCommands();
    for (const UINT id : m_ids)
        m_menu.AppendMenu(MF_STRING, id, ItemText(id));
    SetCheckedItem(m_ids.front());
    return TRUE;
}

void CImageMenu::SetCheckedItem(UINT id)
{
    if (m_checked)
        EnableItem(m_checked, TRUE);
    if (m_checked && m_menu.GetSafeHmenu())
        m_menu.CheckMenuItem(m_checked, MF_BYCOMMAND | MF_UNCHECKED);
    m_checked = id;
    EnableItem(id, TRUE);
    if (m_menu.GetSafeHmenu())
        m_menu.CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
}

void CImageMenu::EnableItem(UINT id, BOOL enable)
{
    if (m_menu.GetSafeHmenu())
        m_menu.EnableMenuItem(id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

BOOL CImageMenu::IsItemEnabled(UINT id) const
{
    if (!m_menu.GetSafeHmenu())
        return FALSE;
    return !(m_menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED);
}

UINT CImageMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner)
{
    if (m_ids.empty())
        return 0;
    return static_cast<UINT>(m_menu.TrackPopupMenu(flags | TPM_RETURNCMD, x, y, owner));
}

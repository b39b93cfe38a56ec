#include "trivista/CImageMenu.h"

#include "trivista/ToolResources.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/Wnd.h"

#include <QIcon>
#include <QImage>

namespace trivista {

// The button face colour is the image list's background and the fill around every item.
CImageMenu::CImageMenu() : m_BackgroundColor(GetSysColor(COLOR_BTNFACE)) {}

CImageMenu::~CImageMenu()
{
    // The popup calls back into this object while it lives.
    DestroyMenu();
}

const std::vector<UINT>& CImageMenu::ToolBarCommands()
{
    // Held in a static, so the returned reference stays valid for the life of the program.
    static const std::vector<UINT> ids = {32908, 32902, 32910, 32901, 32903, 32907,
                                          32900, 32904, 32911, 32906, 32905, 32912};
    return ids;
}

BOOL CImageMenu::CreateFromToolBar(UINT toolBarId, HWND, UINT itemsPerColumn)
{
    const vell::ToolBarResource* toolBar = trivista::FindToolBar(toolBarId);
    if (!toolBar)
        return FALSE;
    // The popup is a window of the toolkit: it is made when it gets its items, so that a tool
    // manager can exist where no window can.
    if (!GetSafeHmenu() && !CreatePopupMenu())
        return FALSE;
    m_nItemsPerColumn = itemsPerColumn;
    // The image list is rebuilt on each call, so a second call does not append to the old
    // pictures.
    m_ImageList.DeleteImageList();
    m_ImageList.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 20, 20);
    m_ImageList.SetBkColor(m_BackgroundColor);

    const std::vector<UINT>& buttons = toolBar->Buttons();
    for (size_t index = 0; index < buttons.size(); ++index) {
        const UINT id = buttons[index];
        // The first button's id is taken as the checked item even when it is a separator, whose id
        // is 0.
        if (index == 0)
            m_nCheckedItem = id;
        // A zero id adds neither an item nor a picture, but it still counts in index and so in the
        // column breaks.
        if (id == 0)
            continue;
        UINT flags = MF_OWNERDRAW;
        if (index == 0)
            flags |= MF_CHECKED;
        else if (itemsPerColumn > 0 && index % itemsPerColumn == 0)
            flags |= MF_MENUBREAK;
        // The button's index rides along as item data; DrawItem uses it as the image index.
        AppendMenu(flags, id, reinterpret_cast<LPCTSTR>(index));
        const QImage picture =
            vell::ToolBarButtonIcon(id, *toolBar, kImageSize).pixmap(kImageSize, kImageSize).toImage();
        const HICON icon = vell::IconFromQImage(picture);
        m_ImageList.Add(icon);
        // The icon is destroyed once the list has taken its picture.
        DestroyIcon(icon);
    }
    return TRUE;
}

void CImageMenu::SetCheckedItem(UINT id)
{
    // The old item is re-enabled as well as unchecked.
    SetMenuItemState(m_nCheckedItem, MFS_ENABLED | MFS_UNCHECKED);
    m_nCheckedItem = id;
    SetMenuItemState(id, MFS_CHECKED);
}

void CImageMenu::EnableItem(UINT id, BOOL enable)
{
    EnableMenuItem(id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

BOOL CImageMenu::IsItemEnabled(UINT id) const
{
    const UINT state = GetMenuState(id, MF_BYCOMMAND);
    // GetMenuState answers -1 for an id the menu does not hold, which counts as disabled here.
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

void CImageMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Every item gets the same fixed size, whatever its picture.
    lpMeasureItemStruct->itemWidth = kItemWidth;
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CImageMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    const UINT state = lpDrawItemStruct->itemState;
    const bool grayed = (state & ODS_GRAYED) != 0;
    if (state & ODS_FOCUS)
        dc->DrawFocusRect(&item);
    // The background fill reaches four pixels past the right and bottom edges.
    const CRect around(item.left, item.top, item.right + 4, item.bottom + 4);
    dc->FillSolidRect(&around, m_BackgroundColor);

    CBrush brush((state & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT) : dc->GetBkColor());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Grayed items keep the background colour even when selected.
    if (!grayed)
        dc->FillRect(&item, &brush);
    if (state & ODS_CHECKED) {
        dc->Rectangle(&item);
        // Sunken: light right and bottom edges, dark left and top ones.
        dc->Draw3dRect(&item, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_WINDOW));
    }
    // Grayed pictures are drawn blended to 25 percent; others use the list's mask.
    ImageList_Draw(m_ImageList, static_cast<int>(lpDrawItemStruct->itemData), dc->GetSafeHdc(), item.left, item.top,
                   grayed ? ILD_BLEND25 : ILD_TRANSPARENT);
    dc->SetBkMode(oldMode);

    // The hint goes to the owner only when one is set and the command has a non-empty string;
    // otherwise the owner's text stays.
    if (!m_hOwner)
        return;
    const CString hint = trivista::LoadCommandString(lpDrawItemStruct->itemID);
    if (!hint.IsEmpty()) {
        if (CWnd* owner = CWnd::FromHandle(m_hOwner))
            owner->SetWindowText(hint);
    }
}

} // namespace trivista

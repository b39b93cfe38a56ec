// Menus with the class library's calls over QMenu: an item is a QAction whose data is its command
// id, a popup item is a QAction with a submenu. Menus come from resource tables of the module that
// owns them (MenuResource below), keyed by the same ids as the rest of its resources.
//
// Item texts keep the tab and what follows it ("&Open...\tCtrl+O"): QMenu shows that part in its
// shortcut column, so the text shows as the table gives it. The keys themselves are bound by the
// accelerator tables (Accelerators.h), as they are on the platform the texts were written for.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class CCmdTarget;

struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;

// Item flags
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;

// Item states (SetMenuItemState): checking or unchecking an item also enables it.
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = 0x0008;

// Owner-drawn items: the menu asks its CMenu object for each item's size (MeasureItem) and has it
// draw the item (DrawItem), with the item data given to AppendMenu in place of a text.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HMENU hwndItem; // the menu that holds the item
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// TrackPopupMenu flags
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

namespace vell {

// One item of a menu table: a command, a separator or a popup with items of its own.
struct MenuItemTemplate {
    CString text;
    UINT id = 0;
    UINT flags = MF_STRING;
    std::vector<MenuItemTemplate> items;
};

inline MenuItemTemplate MenuCommand(const char* text, UINT id, UINT flags = MF_STRING)
{
    return {text, id, flags, {}};
}
inline MenuItemTemplate MenuSeparator()
{
    return {"", 0, MF_SEPARATOR, {}};
}
inline MenuItemTemplate MenuPopup(const char* text, std::vector<MenuItemTemplate> items)
{
    return {text, 0, MF_POPUP, std::move(items)};
}

// A menu table of a module, found by LoadMenu while it lives:
//
//     const vell::MenuResource kContextMenus(vell::ApplicationResources(), 250, {
//         vell::MenuPopup("Graph", {vell::MenuCommand("&Quick View", 32930), vell::MenuSeparator()}),
//     });
class MenuResource {
public:
    MenuResource(const ResourceModule& module, UINT id, std::vector<MenuItemTemplate> items);
    ~MenuResource();
    MenuResource(const MenuResource&) = delete;
    MenuResource& operator=(const MenuResource&) = delete;

    // The table `id` of the current resource module, else of the application's; null when neither
    // has it.
    static const MenuResource* Find(UINT id);

    const std::vector<MenuItemTemplate>& Items() const { return m_items; }

private:
    HINSTANCE m_module;
    UINT m_id;
    std::vector<MenuItemTemplate> m_items;
};

} // namespace vell

class CMenu {
public:
    CMenu();
    // Destroys the menu it owns (a loaded or created one, not an attached one that was detached).
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    QMenu* GetQMenu() const;

    // A menu bar is a QMenu too, whose items are popups; a frame puts its items on its QMenuBar.
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    // The popup at the position, owned by this menu; null for a command, a separator or a bad position.
    CMenu* GetSubMenu(int nPos) const;
    // -1 without a menu.
    int GetMenuItemCount() const;
    // The command id; 0 for a separator, (UINT)-1 for a popup or a bad position.
    UINT GetMenuItemID(int nPos) const;
    // The item's text with its tab part; the length, 0 when the item does not exist.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP of the item; (UINT)-1 when it does
    // not exist.
    UINT GetMenuState(UINT nID, UINT nFlags) const;

    // lpszNewItem of an MF_POPUP item is its text and nIDNewItem the popup's HMENU, which the menu then
    // owns; of an MF_OWNERDRAW item it is the item data handed to MeasureItem and DrawItem. A position
    // past the end appends. MF_MENUBREAK starts a new column at the item in menus with owner-drawn
    // items.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // DeleteMenu destroys a popup item's menu, RemoveMenu keeps it for the caller.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);

    // Both answer the item's previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED, MF_GRAYED or
    // MF_DISABLED), or (UINT)-1 when the item does not exist. By command they look into popups too.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // Sets an item's check and enabled state at once (MFS_ flags); FALSE when it does not exist.
    BOOL SetMenuItemState(UINT nItem, UINT nState, UINT nFlags = MF_BYCOMMAND);
    // Marks the item of the range with a radio mark and clears the others.
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    // The radio mark of one item (CCmdUI::SetRadio).
    void SetRadioMark(UINT nPosition, BOOL bOn);

    // Shows the menu at the screen point and waits for the choice. With TPM_RETURNCMD the answer is
    // the chosen command (0 when dismissed); otherwise the choice is posted to the owner as WM_COMMAND
    // (unless TPM_NONOTIFY) and the answer is TRUE. Unless TPM_NONOTIFY the owner gets
    // WM_INITMENUPOPUP first, to update the items.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, HWND hOwner, LPCRECT lpRect = nullptr);
    template <class Window>
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, Window* pWnd, LPCRECT lpRect = nullptr)
    {
        return TrackPopupMenu(nFlags, x, y, pWnd ? pWnd->GetSafeHwnd() : HWND{}, lpRect);
    }

    // The size and the picture of an owner-drawn item, asked while the menu shows; nothing by default.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

private:
    QAction* FindItem(UINT nItem, UINT nFlags, QMenu** holder = nullptr) const;
    void DropSubMenuWrapper(QMenu* menu);
    // Takes the item out of its menu. Its popup loses its wrapper and is deleted, or with
    // `keepPopup` stays the caller's, who holds it through its handle; a plain item is deleted
    // unless it is a frame's shared action, which stays for the frame's other menus and bars.
    void DropItem(QMenu* holder, QAction* item, bool keepPopup);
    // DeleteMenu and RemoveMenu: FALSE when there is no such item.
    BOOL TakeItemOut(UINT nPosition, UINT nFlags, bool keepPopup);

    bool m_owned = false;
    mutable std::map<QMenu*, std::unique_ptr<CMenu>> m_subMenus;
};

namespace vell {

// Runs the update handlers along `target`'s route for every command item of the menu, through
// CCmdUI, greying commands that nobody handles when `disableIfNoHandler`.
void UpdateMenuCommands(CMenu& menu, CCmdTarget* target, BOOL disableIfNoHandler = TRUE);

// Where a popup with owner-drawn items lays its items out, one rectangle per item in the popup's
// client coordinates; empty for a menu without owner-drawn items.
std::vector<RECT> MenuItemRects(const CMenu& menu);

// From now on each popup of the menu (and the menu itself) updates its items from `target`'s route
// just before it shows. The target must outlive the menu.
void UpdateBeforeShow(CMenu& menu, CCmdTarget* target);
// The same with the target found each time the menu shows (a window looked up by its handle, for a
// menu that may outlive it); a menu with no target then shows as it is.
void UpdateBeforeShow(CMenu& menu, std::function<CCmdTarget*()> target);

} // namespace vell

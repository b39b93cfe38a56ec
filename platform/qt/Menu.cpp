/*
 * Maps the class library's menu calls onto Qt, where a menu handle is a reinterpreted QMenu
 * pointer, each item is a QAction whose data holds its command id, and a popup item is the
 * menuAction of a child QMenu. Menus come either from a registered resource table (LoadMenu via
 * BuildMenu) or item by item (InsertMenu, ModifyMenu). Both paths go through MakeItem and
 * ApplyFlags, which keep disabled bits, checks and break bits as action state and properties.
 * Lookups by command search popups depth first, while lookups by position stay in the top menu. A
 * CMenu owns what it created, loaded or attached and caches non-owning wrappers for its popups;
 * deletions wait until running handlers return, and TrackPopupMenu runs the menu modally and
 * reports the choice to the owner window.
 */
#include "platform/qt/Menu.h"

#include "platform/qt/Menu_p.h"

#include "platform/qt/CmdTarget.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/Help.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/Wnd.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <optional>
#include <utility>

namespace vell {
namespace {

// The disabled bits the item was given (MF_GRAYED, MF_DISABLED), which Qt folds into one state.
constexpr char kDisabledBits[] = "vellDisabledBits";

// An HMENU is the QMenu pointer itself, so MenuOf and HandleOf are exact inverses and a handle
// round-trips to the same object.
QMenu* MenuOf(HMENU handle)
{
    return reinterpret_cast<QMenu*>(handle);
}

HMENU HandleOf(QMenu* menu)
{
    return reinterpret_cast<HMENU>(menu);
}

bool IsPopup(const QAction* action)
{
    return action->menu() != nullptr;
}

UINT CommandOf(const QAction* action)
{
    // Separators and popups answer 0; a plain item answers the id stored in its data.
    if (action->isSeparator() || IsPopup(action))
        return 0;
    return action->data().toUInt();
}

UINT DisabledBits(const QAction* action)
{
    // An enabled action answers MF_ENABLED whatever its property holds; a disabled one answers the
    // bits SetDisabledBits recorded, so GetMenuState can still tell MF_GRAYED (0x1) from
    // MF_DISABLED (0x2).
    return action->isEnabled() ? MF_ENABLED : action->property(kDisabledBits).toUInt();
}

// A new item for InsertMenu; null when an MF_POPUP item names no menu.
QAction* MakeItem(QMenu* holder, UINT flags, UINT_PTR idOrMenu, const char* text)
{
    // MF_SEPARATOR is tested first, so it wins over any other flag given with it, and a separator
    // gets no id and no flags applied.
    if (flags & MF_SEPARATOR) {
        auto* separator = new QAction(holder);
        separator->setSeparator(true);
        return separator;
    }
    if (flags & MF_POPUP) {
        QMenu* popup = MenuOf(reinterpret_cast<HMENU>(idOrMenu));
        // A null handle is refused, and so is the holder itself, so a menu is never made its own
        // popup.
        if (!popup || popup == holder)
            return nullptr;
        // The holder owns the popup from now on, as the platform's menus own their submenus.
        popup->setParent(holder, popup->windowFlags());
        popup->setTitle(ToQString(text));
        // The popup's own menuAction is the item, with no id in its data.
        QAction* item = popup->menuAction();
        menu_detail::ApplyFlags(item, flags);
        return item;
    }
    if (flags & MF_OWNERDRAW) {
        auto* item = new QAction(holder);
        // The text pointer's value is kept as the item data for MeasureItem and DrawItem; the
        // action shows no text.
        item->setData(static_cast<UINT>(idOrMenu));
        item->setProperty(menu_detail::kOwnerDraw, true);
        item->setProperty(menu_detail::kItemData, QVariant::fromValue(reinterpret_cast<quintptr>(text)));
        menu_detail::ApplyFlags(item, flags);
        return item;
    }
    auto* item = new QAction(ToQString(text), holder);
    item->setData(static_cast<UINT>(idOrMenu));
    menu_detail::ApplyFlags(item, flags);
    return item;
}

// Depth first, as the platform looks for a command in a menu and its popups.
QAction* FindCommand(QMenu* menu, UINT id, QMenu** holder)
{
    // A match inside a popup wins over a later match in this menu; with id 100 in the popup at
    // position 0 and again at position 2, the popup's item is found, and `holder` names the popup.
    for (QAction* action : menu->actions()) {
        if (QMenu* popup = action->menu()) {
            if (QAction* found = FindCommand(popup, id, holder))
                return found;
            continue;
        }
        // Separators need the explicit test: CommandOf answers 0 for them, so a search for id 0
        // would otherwise stop at the first separator.
        if (!action->isSeparator() && CommandOf(action) == id) {
            *holder = menu;
            return action;
        }
    }
    return nullptr;
}

void CollectMenus(QMenu* menu, std::vector<QMenu*>& menus)
{
    // Preorder: the menu itself first, then each popup with its own popups.
    menus.push_back(menu);
    for (QAction* action : menu->actions()) {
        if (QMenu* popup = action->menu())
            CollectMenus(popup, menus);
    }
}

} // namespace

namespace menu_detail {

void SetDisabledBits(QAction* action, UINT flags)
{
    // Only MF_GRAYED and MF_DISABLED are kept, and either of them disables; flags 0x0009
    // (MF_GRAYED | MF_CHECKED) give bits 1, a disabled action and property 1.
    const UINT bits = flags & (MF_GRAYED | MF_DISABLED);
    action->setEnabled(bits == 0);
    action->setProperty(kDisabledBits, bits);
}

namespace {

// A marked item shows its mark in place of the tool-bar image it shares with its button: with the
// image the styles only sink the picture a little, which reads as no mark at all.
void ShowMarkOrImage(QAction* action, bool marked)
{
    action->setIconVisibleInMenu(!marked);
}

} // namespace

void SetRadio(QAction* action, bool on)
{
    ShowMarkOrImage(action, on);
    // Turning the mark off also leaves the group and drops checkability, so no empty radio or box
    // shows.
    if (!on) {
        action->setChecked(false);
        action->setActionGroup(nullptr);
        action->setCheckable(false);
        return;
    }
    // A group of one that allows none checked: QMenu draws its members with a radio mark.
    if (!action->actionGroup()) {
        // The group is a child of the action, so it goes when the action is deleted.
        auto* group = new QActionGroup(action);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        action->setActionGroup(group);
    }
    action->setCheckable(true);
    action->setChecked(true);
}

// Unchecked items show no box, as on the platform the menus come from.
void SetChecked(QAction* action, bool checked)
{
    // An item in a radio group stays a radio item when checked and loses the group when unchecked.
    if (action->actionGroup()) {
        SetRadio(action, checked);
        return;
    }
    ShowMarkOrImage(action, checked);
    action->setCheckable(checked);
    action->setChecked(checked);
}

void ApplyFlags(QAction* action, UINT flags)
{
    SetDisabledBits(action, flags);
    SetChecked(action, (flags & MF_CHECKED) != 0);
    // The break bits are only stored here; GetMenuState reports them again.
    action->setProperty(menu_detail::kBreakBits, flags & (MF_MENUBREAK | MF_MENUBARBREAK));
}

void BuildMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items, const CommandItemFactory& makeCommand)
{
    // Separators and popups ignore `makeCommand`; only command items use it, and an empty factory
    // falls back to MakeItem.
    for (const MenuItemTemplate& item : items) {
        if (item.flags & MF_POPUP) {
            // The popup is filled before its item is added, and MakeItem then reparents it to
            // `menu` and gives it the table's text.
            auto* popup = new QMenu(menu);
            BuildMenu(popup, item.items, makeCommand);
            menu->addAction(MakeItem(menu, item.flags, reinterpret_cast<UINT_PTR>(HandleOf(popup)), item.text));
            continue;
        }
        if (item.flags & MF_SEPARATOR) {
            menu->addAction(MakeItem(menu, item.flags, 0, item.text));
            continue;
        }
        menu->addAction(makeCommand ? makeCommand(menu, item) : MakeItem(menu, item.flags, item.id, item.text));
    }
}

} // namespace menu_detail

MenuResource::MenuResource(const ResourceModule& module, UINT id, std::vector<MenuItemTemplate> items)
    : m_module(module.Handle()), m_id(id), m_items(std::move(items))
{
    // The table can be found only between this registration and the removal in the destructor, so
    // LoadMenu fails once it is gone.
    vell::ResourceRegistry<MenuResource>::Instance().Add(m_module, m_id, this);
}

MenuResource::~MenuResource()
{
    vell::ResourceRegistry<MenuResource>::Instance().Remove(m_module, m_id, this);
}

const MenuResource* MenuResource::Find(UINT id)
{
    return vell::ResourceRegistry<MenuResource>::Instance().Find(id);
}

void UpdateMenuCommands(CMenu& menu, CCmdTarget* target, BOOL disableIfNoHandler)
{
    int count = menu.GetMenuItemCount();
    for (int index = 0; index < count; ++index) {
        // 0 is a separator, (UINT)-1 a popup; neither has an update handler to run.
        const UINT id = menu.GetMenuItemID(index);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        CCmdUI state;
        state.m_nID = id;
        state.m_nIndex = static_cast<UINT>(index);
        state.m_nIndexMax = static_cast<UINT>(count);
        state.m_pMenu = &menu;
        // The system commands (0xF000 and up) belong to the window manager, not to the route.
        state.DoUpdate(target, disableIfNoHandler && id < 0xF000);
        // A handler that added or removed items (the recent-file list) says where the next item is.
        index = static_cast<int>(state.m_nIndex);
        count = static_cast<int>(state.m_nIndexMax);
    }
}

std::vector<RECT> MenuItemRects(const CMenu& menu)
{
    const auto* columns = dynamic_cast<const menu_detail::ColumnMenu*>(menu.GetQMenu());
    if (!columns || !columns->HasOwnerDrawnItems())
        return {};
    std::vector<RECT> rects;
    for (const QRect& rect : columns->ItemRects())
        rects.push_back(RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
    return rects;
}

void UpdateBeforeShow(CMenu& menu, CCmdTarget* target)
{
    UpdateBeforeShow(menu, [target] { return target; });
}

void UpdateBeforeShow(CMenu& menu, std::function<CCmdTarget*()> target)
{
    // Only the menus present now are connected; a popup inserted later does not update itself.
    QMenu* root = menu.GetQMenu();
    if (!root)
        return;
    std::vector<QMenu*> menus;
    CollectMenus(root, menus);
    for (QMenu* each : menus) {
        // The connection's context is the menu, so it ends when that menu is destroyed.
        QObject::connect(each, &QMenu::aboutToShow, each, [each, target] {
            CCmdTarget* now = target();
            if (!now)
                return;
            CMenu view;
            // Attach marks the temporary view as owner, and Detach clears that before the view is
            // destroyed, so the view's destructor leaves the menu alone.
            view.Attach(HandleOf(each));
            UpdateMenuCommands(view, now);
            view.Detach();
        });
    }
}

} // namespace vell

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    // DestroyMenu deletes only an owned menu; for a view it just forgets the handle.
    DestroyMenu();
}

QMenu* CMenu::GetQMenu() const
{
    return vell::MenuOf(m_hMenu);
}

BOOL CMenu::CreateMenu()
{
    return CreatePopupMenu();
}

BOOL CMenu::CreatePopupMenu()
{
    // A CMenu holds at most one menu: DestroyMenu or Detach must come first.
    if (m_hMenu)
        return FALSE;
    // A ColumnMenu draws its owner-drawn items through the CMenu set as its drawer.
    auto* menu = new vell::menu_detail::ColumnMenu;
    menu->SetDrawer(this);
    m_hMenu = vell::HandleOf(menu);
    m_owned = true;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const vell::MenuResource* table = vell::MenuResource::Find(nIDResource);
    // Fails when no table has the id or a menu is already held; the loaded menu is a plain QMenu
    // without a drawer.
    if (!table || m_hMenu)
        return FALSE;
    auto* menu = new QMenu;
    vell::menu_detail::BuildMenu(menu, table->Items(), {});
    m_hMenu = vell::HandleOf(menu);
    m_owned = true;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // The cached wrappers point into the tree that goes next, so they are dropped first.
    m_subMenus.clear();
    if (m_owned) {
        // The menu may be the one whose handler dispatched the command that ends it (File > Exit):
        // it goes once that handler has returned, and draws for nobody meanwhile.
        QMenu* root = GetQMenu();
        std::vector<QMenu*> menus;
        vell::CollectMenus(root, menus);
        // Every ColumnMenu in the tree loses its drawer, so nothing calls back into this object
        // while deletion waits.
        for (QMenu* each : menus) {
            if (auto* columns = dynamic_cast<vell::menu_detail::ColumnMenu*>(each))
                columns->SetDrawer(nullptr);
        }
        vell::DeleteWhenHandlersReturn(root);
    }
    m_hMenu = nullptr;
    m_owned = false;
    return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Attach takes ownership, so a later DestroyMenu or destructor deletes the attached menu
    // unless Detach comes first.
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    m_owned = true;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU menu = m_hMenu;
    // The drawer is cleared only when it is this object; one set by another CMenu stays.
    if (auto* columns = dynamic_cast<vell::menu_detail::ColumnMenu*>(GetQMenu()); columns && columns->Drawer() == this)
        columns->SetDrawer(nullptr);
    m_subMenus.clear();
    m_hMenu = nullptr;
    m_owned = false;
    return menu;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    QMenu* menu = GetQMenu();
    if (!menu || nPos < 0 || nPos >= menu->actions().size())
        return nullptr;
    QMenu* popup = menu->actions().at(nPos)->menu();
    if (!popup)
        return nullptr;
    // One wrapper per popup, so repeated calls return the same pointer while this CMenu holds the
    // menu; the wrapper does not own the popup, so its destructor leaves it alone.
    std::unique_ptr<CMenu>& wrapper = m_subMenus[popup];
    if (!wrapper) {
        // A view of the popup: the menu that holds it destroys it.
        wrapper = std::make_unique<CMenu>();
        wrapper->m_hMenu = vell::HandleOf(popup);
    }
    return wrapper.get();
}

int CMenu::GetMenuItemCount() const
{
    QMenu* menu = GetQMenu();
    return menu ? static_cast<int>(menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    QMenu* menu = GetQMenu();
    if (!menu || nPos < 0 || nPos >= menu->actions().size())
        return static_cast<UINT>(-1);
    const QAction* action = menu->actions().at(nPos);
    return vell::IsPopup(action) ? static_cast<UINT>(-1) : vell::CommandOf(action);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const QAction* action = FindItem(nIDItem, nFlags);
    rString = action ? vell::FromQString(action->text()) : CString();
    return rString.GetLength();
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const QAction* action = FindItem(nID, nFlags);
    if (!action)
        return static_cast<UINT>(-1);
    // A popup enabled with 5 items answers MF_POPUP | (5 << 8) = 0x0510.
    UINT state = vell::DisabledBits(action) | action->property(vell::menu_detail::kBreakBits).toUInt();
    if (action->isChecked())
        state |= MF_CHECKED;
    if (action->isSeparator())
        state |= MF_SEPARATOR;
    // A popup's state carries its item count in the high byte.
    if (QMenu* popup = action->menu())
        state |= MF_POPUP | (static_cast<UINT>(popup->actions().size()) << 8);
    return state;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    // Position (UINT)-1 is past any end, so InsertMenu appends.
    return InsertMenu(static_cast<UINT>(-1), (nFlags & ~MF_BYCOMMAND) | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    QMenu* holder = GetQMenu();
    if (!holder)
        return FALSE;
    QAction* before = nullptr;
    // An out-of-range position leaves `before` null, and insertAction then appends.
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < static_cast<UINT>(holder->actions().size()))
            before = holder->actions().at(static_cast<int>(nPosition));
    } else {
        // By command, `holder` becomes the popup that holds the found item, so the new item goes
        // in front of it there.
        before = FindItem(nPosition, nFlags, &holder);
        if (!before)
            return FALSE;
    }
    QAction* item = vell::MakeItem(holder, nFlags, nIDNewItem, lpszNewItem);
    if (!item)
        return FALSE;
    holder->insertAction(before, item);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    QMenu* holder = nullptr;
    QAction* old = FindItem(nPosition, nFlags, &holder);
    if (!old)
        return FALSE;
    // Between plain items the same QAction is kept and rewritten, so its place in the menu stays.
    const bool plainToPlain = !(nFlags & (MF_POPUP | MF_SEPARATOR)) && !old->isSeparator() && !vell::IsPopup(old);
    if (plainToPlain) {
        old->setText(vell::ToQString(lpszNewItem));
        old->setData(static_cast<UINT>(nIDNewItem));
        vell::menu_detail::ApplyFlags(old, nFlags);
        return TRUE;
    }
    // Replacing a popup destroys the old popup, as DeleteMenu does.
    QAction* item = vell::MakeItem(holder, nFlags, nIDNewItem, lpszNewItem);
    if (!item)
        return FALSE;
    // The new item goes in front of the old before the old one is dropped, so it takes the old
    // one's place.
    holder->insertAction(old, item);
    DropItem(holder, old, false);
    return TRUE;
}

void CMenu::DropItem(QMenu* holder, QAction* item, bool keepPopup)
{
    // The popup's cached wrapper is dropped, so GetSubMenu never hands out a pointer to a deleted
    // popup.
    holder->removeAction(item);
    if (QMenu* popup = item->menu()) {
        DropSubMenuWrapper(popup);
        if (keepPopup)
            popup->setParent(nullptr, popup->windowFlags());
        else
            vell::DeleteWhenHandlersReturn(popup);
        return;
    }
    // A plain action is deleted only when the holder is its parent; one parented elsewhere is only
    // removed.
    if (item->parent() == holder)
        vell::DeleteWhenHandlersReturn(item);
}

BOOL CMenu::TakeItemOut(UINT nPosition, UINT nFlags, bool keepPopup)
{
    QMenu* holder = nullptr;
    QAction* item = FindItem(nPosition, nFlags, &holder);
    if (!item)
        return FALSE;
    DropItem(holder, item, keepPopup);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return TakeItemOut(nPosition, nFlags, false);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return TakeItemOut(nPosition, nFlags, true);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* item = FindItem(nIDCheckItem, nCheck);
    if (!item)
        return static_cast<UINT>(-1);
    // The previous state is read before SetChecked changes it.
    const UINT previous = item->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    vell::menu_detail::SetChecked(item, (nCheck & MF_CHECKED) != 0);
    return previous;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    QAction* item = FindItem(nIDEnableItem, nEnable);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT previous = vell::DisabledBits(item);
    // The whole `nEnable` is passed; SetDisabledBits keeps only MF_GRAYED and MF_DISABLED, so
    // MF_BYPOSITION has no effect here.
    vell::menu_detail::SetDisabledBits(item, nEnable);
    return previous;
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    QMenu* holder = nullptr;
    if (!FindItem(nIDItem, nFlags, &holder))
        return FALSE;
    // The range applies only in the menu that holds `nIDItem`.
    const QList<QAction*> actions = holder->actions();
    for (int index = 0; index < actions.size(); ++index) {
        QAction* action = actions.at(index);
        if (action->isSeparator() || vell::IsPopup(action))
            continue;
        // By position the key is the index: with first 2, last 4 and item 3, position 3 gets the
        // mark and positions 2 and 4 lose it. Separators and popups are skipped but still count
        // toward the index.
        const UINT key = (nFlags & MF_BYPOSITION) ? static_cast<UINT>(index) : vell::CommandOf(action);
        if (key >= nIDFirst && key <= nIDLast)
            vell::menu_detail::SetRadio(action, key == nIDItem);
    }
    return TRUE;
}

BOOL CMenu::SetMenuItemState(UINT nItem, UINT nState, UINT nFlags)
{
    QAction* item = FindItem(nItem, nFlags);
    if (!item)
        return FALSE;
    // MFS_GRAYED is 0x0003, both disabled bits, so the item is disabled whenever MFS_GRAYED is in
    // `nState`.
    vell::menu_detail::SetDisabledBits(item, nState & MFS_GRAYED);
    vell::menu_detail::SetChecked(item, (nState & MFS_CHECKED) != 0);
    return TRUE;
}

// By default an owner-drawn item gets no size and no picture.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::SetRadioMark(UINT nPosition, BOOL bOn)
{
    // Only by position, in the top menu; an absent item is ignored.
    if (QAction* item = FindItem(nPosition, MF_BYPOSITION))
        vell::menu_detail::SetRadio(item, bOn != FALSE);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, HWND hOwner, LPCRECT)
{
    QMenu* menu = GetQMenu();
    if (!menu)
        return FALSE;
    // The menu takes the mouse while it tracks: a window that held the capture (a press that opened
    // the menu) loses it, so a dialog the chosen command opens gets the clicks. A platform that makes
    // the popup the active window (the offscreen one) leaves none active once it closes; the window
    // it came from gets the activation back, so that the keys typed next go where they went before.
    std::optional<vell::ModalLoopScope> loopScope(std::in_place);
    if (!(nFlags & TPM_NONOTIFY) && hOwner)
        SendMessage(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), MAKELPARAM(0, FALSE));

    // The object that tracks the menu draws its owner-drawn items, unless the one that made it does.
    if (auto* columns = dynamic_cast<vell::menu_detail::ColumnMenu*>(menu); columns && !columns->Drawer())
        columns->SetDrawer(this);

    // sizeHint is taken before the menu shows: with width 200 and x = 500, TPM_RIGHTALIGN puts the
    // left edge at 300 and TPM_CENTERALIGN at 400.
    QPoint at(x, y);
    const QSize size = menu->sizeHint();
    if (nFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (nFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (nFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (nFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;

    // An item chosen any way (mouse, keys, a program triggering it) ends the tracking.
    QAction* chosen = nullptr;
    std::vector<QMenu*> menus;
    vell::CollectMenus(menu, menus);
    std::vector<QMetaObject::Connection> connections;
    const bool notifies = !(nFlags & TPM_NONOTIFY) && hOwner;
    for (QMenu* each : menus) {
        vell::WatchMenuHelpKey(*each);
        // The owner hears of the item under the mouse, as it shows hints for it.
        if (notifies) {
            connections.push_back(QObject::connect(each, &QMenu::hovered, menu, [each, hOwner](QAction* action) {
                const UINT flags = action->menu() ? MF_POPUP : 0;
                // The command is cut to a WORD, and lParam is the handle of the menu the item sits
                // in.
                SendMessage(hOwner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(vell::CommandOf(action)), flags),
                            reinterpret_cast<LPARAM>(each));
            }));
        }
        // `chosen` is captured by reference; the connections are broken right after exec, before
        // it goes out of scope.
        connections.push_back(QObject::connect(each, &QMenu::triggered, menu, [&chosen, menu](QAction* action) {
            chosen = action;
            menu->hide();
        }));
    }
    QAction* answered = menu->exec(at);
    loopScope.reset();
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
    // When no triggered signal was recorded, the item exec answered is used.
    if (!chosen)
        chosen = answered;
    if (notifies)
        SendMessage(hOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

    // A dismissed menu, a popup or a separator gives command 0.
    const UINT command = chosen ? vell::CommandOf(chosen) : 0;
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    const bool deliversItself = chosen && chosen->property(vell::menu_detail::kDeliversItsCommand).toBool();
    // Posted rather than sent, so the command runs after TrackPopupMenu has returned; items with
    // kDeliversItsCommand set get no WM_COMMAND here.
    if (command && !deliversItself && !(nFlags & TPM_NONOTIFY) && hOwner)
        PostMessage(hOwner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return TRUE;
}

QAction* CMenu::FindItem(UINT nItem, UINT nFlags, QMenu** holder) const
{
    QMenu* menu = GetQMenu();
    if (!menu)
        return nullptr;
    QMenu* found = nullptr;
    QAction* action = nullptr;
    // By position only the top menu counts; by command the search goes depth first into popups,
    // and `holder` is null when nothing is found.
    if (nFlags & MF_BYPOSITION) {
        if (nItem < static_cast<UINT>(menu->actions().size())) {
            action = menu->actions().at(static_cast<int>(nItem));
            found = menu;
        }
    } else {
        action = vell::FindCommand(menu, nItem, &found);
    }
    if (holder)
        *holder = found;
    return action;
}

void CMenu::DropSubMenuWrapper(QMenu* menu)
{
    // Erasing a popup with no wrapper does nothing.
    m_subMenus.erase(menu);
}

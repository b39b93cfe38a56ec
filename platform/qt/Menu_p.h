// Details of menu items that the command classes share with CMenu: how an item's state sits on its
// QAction, and how a table becomes a QMenu.
#pragma once

#include "platform/qt/Menu.h"

#include <QMenu>

#include <functional>
#include <vector>

namespace vell::menu_detail {

// An action that delivers its command itself (a frame's shared action): TrackPopupMenu does not
// post it again.
constexpr char kDeliversItsCommand[] = "vellDeliversItsCommand";
// The resource id a frame's menu was loaded from (the menu bar tells which menu shows by it).
constexpr char kLoadedMenuId[] = "vellLoadedMenuId";
// An owner-drawn item, and the item data it was given.
constexpr char kOwnerDraw[] = "vellOwnerDraw";
// MF_MENUBREAK and MF_MENUBARBREAK of an item.
constexpr char kBreakBits[] = "vellBreakBits";
constexpr char kItemData[] = "vellItemData";

void SetDisabledBits(QAction* action, UINT flags);
void SetChecked(QAction* action, bool checked);
void SetRadio(QAction* action, bool on);
void ApplyFlags(QAction* action, UINT flags);

// Makes the action of a command item for the menu that will hold it.
using CommandItemFactory = std::function<QAction*(QMenu* holder, const MenuItemTemplate& item)>;
// Fills the menu from the table; commands come from `makeCommand` (null: a new action per item).
void BuildMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items, const CommandItemFactory& makeCommand);

// The popup menus CMenu::CreatePopupMenu makes. As long as no item is owner-drawn it is a plain
// QMenu; with owner-drawn items it lays its items out itself, in columns that start at each item
// with MF_MENUBREAK, has its CMenu measure and draw those items, and tracks the mouse and the keys
// over that layout. A chosen item is triggered, so QMenu::triggered reports it as for any menu.
class ColumnMenu : public QMenu {
public:
    ColumnMenu();

    // The object whose MeasureItem and DrawItem serve the owner-drawn items; null for none.
    void SetDrawer(CMenu* drawer) { m_drawer = drawer; }
    CMenu* Drawer() const { return m_drawer; }
    bool HasOwnerDrawnItems() const;
    // The item rectangles of the current layout, in widget coordinates, one per action.
    std::vector<QRect> ItemRects() const;
    // The item under the mouse or chosen with the keys; -1 for none.
    int CurrentIndex() const { return m_current; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize MeasureAction(QAction* action) const;
    int IndexAt(const QPoint& position) const;
    bool IsChoosable(int index) const;
    void MoveCurrent(int step);
    void MoveColumn(int direction);
    void Choose(int index);

    CMenu* m_drawer = nullptr;
    int m_current = -1;
};

} // namespace vell::menu_detail

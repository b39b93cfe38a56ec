// Input as a user gives it, for the widget tests of every folder: QTest presses, moves, releases and
// keys reach the top-level window at the point where the touched widget shows, so Qt picks the
// receiver itself (the widget under the mouse, the one holding the mouse, the one with the focus), as
// it does for a real hand. Points are found through the widgets' own geometry (scrolling included),
// never by calling a handler, so a control that swallows the input or a wrong mapping shows.
// Test programs that use it link Qt6::Test.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/GXGrid.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/SECTabWndBase.h"
#include "platform/qt/TreeCtrl.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Wait.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vell::test {

// ---- Where input lands

inline QWindow* TopLevel(QWidget& widget)
{
    QWindow* window = widget.window()->windowHandle();
    EXPECT_NE(window, nullptr) << "input to a widget whose window never showed";
    return window;
}
inline QPoint InTopLevel(QWidget& widget, QPoint local)
{
    return TopLevel(widget)->mapFromGlobal(widget.mapToGlobal(local));
}

// Shows the window that holds the widget and makes it the active one, so that the focus a click
// gives reaches the keyboard.
inline void Activate(QWidget* widget)
{
    QWidget* window = widget->window();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(WaitUntil([window] { return QApplication::activeWindow() == window; }));
}

// The widget with the keyboard focus; typed keys go there, as they do for the user.
inline QWidget* FocusWidget()
{
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr) << "no widget has the focus";
    return focus;
}

// ---- Steps of a gesture

// One step of a gesture. Steps are offered to the event loop in turn, so a press that runs a modal
// mouse loop (a tracker, a drag) takes the later steps from inside that loop.
using Step = std::function<void()>;

inline Step Press(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
{
    return [=, &widget] { QTest::mousePress(TopLevel(widget), button, modifiers, InTopLevel(widget, at)); };
}
inline Step MoveTo(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=, &widget] {
        QTest::mouseEvent(QTest::MouseMove, TopLevel(widget), Qt::NoButton, modifiers, InTopLevel(widget, at));
    };
}
inline Step Release(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    Qt::MouseButton button = Qt::LeftButton)
{
    return [=, &widget] { QTest::mouseRelease(TopLevel(widget), button, modifiers, InTopLevel(widget, at)); };
}
// The first click and the second press of a double click, which Qt reports as a double click; its
// release follows.
inline Step DoubleClickPresses(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        Qt::MouseButton button = Qt::LeftButton)
{
    return [=, &widget] {
        QTest::mouseEvent(QTest::MouseDClick, TopLevel(widget), button, modifiers, InTopLevel(widget, at));
    };
}
// A key pressed and released where the keyboard's input goes: the window's focus widget.
inline Step KeyStep(QWidget& anyInWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=, &anyInWindow] { QTest::keyClick(TopLevel(anyInWindow), key, modifiers); };
}

inline void Perform(const std::vector<Step>& steps)
{
    const auto done = std::make_shared<bool>(false);
    for (const Step& step : steps)
        QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
    QMetaObject::invokeMethod(qApp, [done] { *done = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(WaitUntil([done] { return *done; })) << "the gesture never ended";
}

// ---- Mouse

// A press, the moves with the button held and the release at the last point.
inline void Drag(QWidget& widget, QPoint from, const std::vector<QPoint>& path,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
{
    std::vector<Step> steps{Press(widget, from, modifiers, button)};
    for (const QPoint point : path)
        steps.push_back(MoveTo(widget, point, modifiers));
    steps.push_back(Release(widget, path.empty() ? from : path.back(), modifiers, button));
    Perform(steps);
}

inline void Click(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
{
    Drag(widget, at, {}, modifiers, button);
}

inline void DoubleClick(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Perform({DoubleClickPresses(widget, at, modifiers), Release(widget, at, modifiers)});
}

// ---- Keys

// Where the user's keys go: an open popup (a dropped list, a menu) holds the keyboard; else the
// focus, or `fallback` when nothing has it.
inline QWidget* KeyTarget(QWidget* fallback)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr && fallback == nullptr)
        return FocusWidget();
    return focus != nullptr ? focus : fallback;
}

// Straight to the widget that holds the keyboard: a popup takes keys without being the focus.
inline void PressKey(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* target = KeyTarget(fallback)) {
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
}
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    PressKey(nullptr, key, modifiers);
}

// Each character as a key of its own, to whichever widget has the focus at that moment (the first
// key may open an editor that takes the rest).
inline void TypeText(const char* text, QWidget* fallback = nullptr)
{
    for (const char* c = text; *c != '\0'; ++c) {
        if (QWidget* target = KeyTarget(fallback)) {
            QTest::keyClick(target, *c);
            QApplication::processEvents();
        }
    }
}

// ---- Menus and popups

// A menu's item by its text as the menu shows it ("&Edit", "&Flip\tCtrl+F"); null when none.
inline QAction* MenuItemTitled(const QList<QAction*>& items, const QString& text)
{
    for (QAction* item : items) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

// A menu's item by the command it sends; null when none.
inline QAction* MenuItemOfCommand(const QMenu& menu, unsigned int id)
{
    for (QAction* item : menu.actions()) {
        if (item->data().toUInt() == id)
            return item;
    }
    return nullptr;
}

// A click on the shown menu's item of that text (with its mnemonic marks).
inline void ClickMenuItem(QWidget& shown, const char* text)
{
    auto* menu = qobject_cast<QMenu*>(&shown);
    ASSERT_NE(menu, nullptr);
    if (QAction* item = MenuItemTitled(menu->actions(), QString::fromUtf8(text))) {
        Click(*menu, menu->actionGeometry(item).center());
        return;
    }
    ADD_FAILURE() << "no menu item " << text;
    menu->close();
}

// Acts once on the first window matching `matches` that shows (a popup menu, a modal dialog), from the
// event loop that shows it, so that a test reaches windows that block while they show.
class WhenShown : public QObject {
public:
    WhenShown(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> act)
        : m_matches(std::move(matches)), m_act(std::move(act))
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~WhenShown() override { QApplication::instance()->removeEventFilter(this); }
    bool Happened() const { return m_happened; }

    static bool IsMenu(QWidget& widget) { return qobject_cast<QMenu*>(&widget) != nullptr; }
    static bool IsDialog(QWidget& widget)
    {
        return widget.isWindow() && !IsMenu(widget) && widget.windowType() != Qt::ToolTip;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_happened || event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!m_matches(*widget))
            return false;
        m_happened = true;
        QTimer::singleShot(0, widget, [this, shown = QPointer<QWidget>(widget)] {
            QApplication::processEvents();
            if (shown)
                m_act(*shown);
        });
        return false;
    }

private:
    std::function<bool(QWidget&)> m_matches;
    std::function<void(QWidget&)> m_act;
    bool m_happened = false;
};

// Runs `open`, which shows a popup menu (a right click), and clicks the popup's item of the command
// as the user would. Answers the commands the popup offered enabled; when the command is not among
// them the popup is closed without a choice. A popup that never shows fails the test.
inline std::vector<UINT> ChooseFromPopup(const std::function<void()>& open, UINT command)
{
    std::vector<UINT> enabled;
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr || !popup->isVisible())
            return;
        poll.stop();
        shown = true;
        QAction* chosen = nullptr;
        for (QAction* action : popup->actions()) {
            if (action->isSeparator() || action->menu() != nullptr || !action->isEnabled())
                continue;
            enabled.push_back(action->data().toUInt());
            if (action->data().toUInt() == command)
                chosen = action;
        }
        if (chosen == nullptr) {
            popup->close();
            return;
        }
        const QPoint at = popup->actionGeometry(chosen).center();
        Perform({MoveTo(*popup, at), Press(*popup, at), Release(*popup, at)});
    });
    poll.start(0);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    guard.start(DeadlineMs(10000));
    open();
    poll.stop();
    EXPECT_TRUE(shown) << "no popup menu showed";
    return enabled;
}

// ---- Dialogs and their controls

inline QWidget* ControlWidgetOf(CWnd& window, UINT id)
{
    auto* control = dynamic_cast<vell::ControlWnd*>(window.GetDlgItem(static_cast<int>(id)));
    return control != nullptr ? control->ControlWidget() : nullptr;
}

// The part of a control that takes the user's click. A drop-down combo box's window reaches down over
// the room its list drops into, and until the list drops that room shows the windows beneath it, so
// the click goes to the field at its top.
inline QWidget* ClickedPartOf(QWidget& control)
{
    if (auto* combo = qobject_cast<QComboBox*>(&control))
        return combo;
    if (auto* field = control.findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        return field;
    return &control;
}

// A click of the left button in the middle of a control of a window (a button, a check box, an edit,
// a drop-down combo's field).
inline void ClickControl(CWnd& window, UINT id)
{
    QWidget* control = ControlWidgetOf(window, id);
    ASSERT_NE(control, nullptr) << "control " << id;
    ASSERT_TRUE(control->isVisible()) << "control " << id;
    QWidget* widget = ClickedPartOf(*control);
    Click(*widget, widget->rect().center());
}

// As the user replaces an edit's text: a click into it, everything selected with the keyboard, then
// the new text typed key by key.
inline void TypeIntoEdit(CWnd& dialog, UINT id, const char* text)
{
    ClickControl(dialog, id);
    QWidget* edit = ControlWidgetOf(dialog, id);
    ASSERT_EQ(QApplication::focusWidget(), edit) << "the click leaves the focus elsewhere";
    PressKey(edit, Qt::Key_A, Qt::ControlModifier);
    TypeText(text, edit);
}

// As the user picks an entry of a drop-down list with the keyboard: a click drops the list and Escape
// closes it, then Home and the arrow walk the entries until the wanted one shows.
inline void ChooseInCombo(CWnd& dialog, UINT id, const char* entry)
{
    QWidget* control = ControlWidgetOf(dialog, id);
    ASSERT_NE(control, nullptr) << "control " << id;
    auto* combo = qobject_cast<QComboBox*>(ClickedPartOf(*control));
    ASSERT_NE(combo, nullptr) << "control " << id;
    Click(*combo, combo->rect().center());
    PressKey(combo, Qt::Key_Escape);
    PressKey(combo, Qt::Key_Home);
    for (int step = 0; step < combo->count() && combo->currentText() != QString::fromUtf8(entry); ++step)
        PressKey(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), QString::fromUtf8(entry));
}

// Acts on the modal dialog that a user's step opens, once it shows with the focus, as the user would
// (keys, clicks). A dialog the action leaves open is ended after the deadline, so that a failing
// test does not hang.
class DialogDriver {
public:
    explicit DialogDriver(std::function<void(CDialog&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            CDialog* dialog = ShownDialog();
            if (dialog == nullptr)
                return;
            m_poll.stop();
            m_acted = true;
            m_act(*dialog);
        });
        m_poll.start(0);
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            if (CDialog* open = ShownDialog()) {
                m_leftOpen = true;
                open->EndDialog(static_cast<int>(kLeftOpen));
            }
        });
        m_guard.start(DeadlineMs(10000));
    }

    // The action ran and the dialog closed.
    bool Acted() const { return m_acted && !m_leftOpen; }

private:
    std::function<void(CDialog&)> m_act;
    QTimer m_poll;
    QTimer m_guard;
    bool m_acted = false;
    bool m_leftOpen = false;
};

// ---- Tabs

// A click on the tab in the tab window's strip.
inline void ClickTab(SECTabWndBase& tabs, int index)
{
    auto* strip = tabs.GetWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(strip, nullptr);
    Click(*strip, strip->tabRect(index).center());
}

// ---- Trees

inline QWidget* TreeViewport(CTreeCtrl& tree)
{
    return static_cast<QAbstractScrollArea*>(tree.ControlWidget())->viewport();
}

// The middle of the item's label in the tree's viewport, the item scrolled into view first.
inline QPoint ItemPoint(CTreeCtrl& tree, HTREEITEM item)
{
    tree.EnsureVisible(item);
    QApplication::processEvents();
    CRect label;
    EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
    const CPoint centre = label.CenterPoint();
    return TreeViewport(tree)->mapFrom(tree.ControlWidget(), QPoint(centre.x, centre.y));
}

inline void ClickItem(CTreeCtrl& tree, HTREEITEM item, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_NE(item, nullptr);
    Click(*TreeViewport(tree), ItemPoint(tree, item), modifiers, button);
}

// Walks down the tree control as the user does: each closed item on the way is clicked on its label
// and opened with the right arrow, and the target's label is clicked. `path` holds child positions
// from the top level.
inline HTREEITEM ClickTreeItem(CTreeCtrl& tree, std::initializer_list<int> path)
{
    HTREEITEM item = TVI_ROOT;
    std::size_t depth = 0;
    for (const int position : path) {
        item = tree.GetChildItem(item);
        for (int sibling = 0; sibling < position && item != nullptr; ++sibling)
            item = tree.GetNextSiblingItem(item);
        if (item == nullptr) {
            ADD_FAILURE() << "no item at position " << position;
            return nullptr;
        }
        const bool target = ++depth == path.size();
        if (!target && (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0)
            continue;
        ClickItem(tree, item);
        if (!target)
            PressKey(tree.ControlWidget(), Qt::Key_Right);
    }
    return item;
}

// A right click on the tree's item that opens the page's popup, and the command chosen in it.
inline std::vector<UINT> ChooseFromItemMenu(CTreeCtrl& tree, HTREEITEM item, UINT command)
{
    return ChooseFromPopup([&] { ClickItem(tree, item, Qt::NoModifier, Qt::RightButton); }, command);
}

// ---- Lists

// The middle of the item in the list's client area, the item scrolled into view first, as the user
// scrolls to it before clicking.
inline QPoint ListItemPoint(CListCtrl& list, int item)
{
    list.EnsureVisible(item, FALSE);
    QApplication::processEvents();
    CRect bounds;
    EXPECT_TRUE(list.GetItemRect(item, &bounds, LVIR_BOUNDS)) << "item " << item;
    const CPoint centre = bounds.CenterPoint();
    return {centre.x, centre.y};
}

inline void ClickListItem(CListCtrl& list, int item, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                          Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* client = list.ControlWidget();
    ASSERT_NE(client, nullptr);
    const QPoint at = ListItemPoint(list, item);
    ASSERT_TRUE(client->isVisible() && client->rect().contains(at)) << "item " << item << " is not in view";
    Click(*client, at, modifiers, button);
}

// ---- Grids

inline QTableView* GridTable(const CGXGridCore& grid)
{
    return static_cast<QTableView*>(grid.GetGridWidget());
}

// A data cell's rectangle in the table's viewport, the cell scrolled into view first: the grid's own
// cell rectangle (in the client area of the grid's window) mapped into the viewport.
inline QRect CellRect(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    grid.ScrollCellInView(row, col);
    QApplication::processEvents();
    const CRect cell = grid.CalcRectFromRowCol(row, col);
    EXPECT_FALSE(cell.IsRectEmpty()) << "cell " << row << "," << col << " is not in view";
    QTableView* table = GridTable(grid);
    const QWidget* client = table->parentWidget() ? table->parentWidget() : table;
    const QPoint topLeft = table->viewport()->mapFrom(client, QPoint(cell.left, cell.top));
    return QRect(topLeft, QSize(cell.Width(), cell.Height()));
}

inline QPoint CellPoint(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    return CellRect(grid, row, col).center();
}

inline void ClickCell(CGXGridCore& grid, ROWCOL row, ROWCOL col, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint at = CellPoint(grid, row, col);
    ASSERT_TRUE(GridTable(grid)->viewport()->rect().contains(at)) << "cell " << row << "," << col;
    Click(*GridTable(grid)->viewport(), at, modifiers, button);
}

// A click on the column's title, which selects the whole column.
inline void ClickColumnTitle(CGXGridCore& grid, ROWCOL col)
{
    QHeaderView* header = GridTable(grid)->horizontalHeader();
    const int section = static_cast<int>(col) - 1;
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    std::min(grid.GetRowHeight(0), header->height()) / 2);
    Click(*header->viewport(), at);
}

// A click makes the drop-down cell current, a click on its button drops the list, and `key` (an arrow,
// Home or End) then Return choose the entry.
inline void ChooseFromList(CGXGridCore& grid, ROWCOL row, ROWCOL col, Qt::Key key)
{
    ClickCell(grid, row, col);
    const QRect cell = CellRect(grid, row, col);
    Click(*GridTable(grid)->viewport(), QPoint(cell.right() - 5, cell.center().y()));
    auto* combo = GridTable(grid)->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << "no list drops";
    ASSERT_TRUE(WaitUntil([combo] { return combo->view()->isVisible(); }, 2000));
    Perform({KeyStep(*combo->view(), key), KeyStep(*combo->view(), Qt::Key_Return)});
}

} // namespace vell::test

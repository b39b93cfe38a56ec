// What a user does to the browser's trees, grids, popups and dialogs: real mouse and key events on
// the widget under the pointer or with the focus, at points found through the widget's own geometry
// (scrolling included), never a handler called directly.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/GXGrid.h"
#include "platform/qt/SECTabWndBase.h"
#include "platform/qt/TreeCtrl.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Wait.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vell::test::browser {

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

inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* focus = FocusWidget())
        QTest::keyClick(focus, key, modifiers);
}

// Each character as a key of its own, to whichever widget has the focus at that moment (the first
// key may open an editor that takes the rest).
inline void TypeText(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        if (QWidget* focus = FocusWidget())
            QTest::keyClick(focus, *c);
    }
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
    const QPoint at = ItemPoint(tree, item);
    QTest::mouseClick(TreeViewport(tree), button, modifiers, at);
}

// ---- Grids

inline QTableView* GridTable(CGXGridCore& grid)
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
    QTest::mouseClick(GridTable(grid)->viewport(), button, modifiers, at);
}

// A click on the column's title, which selects the whole column.
inline void ClickColumnTitle(CGXGridCore& grid, ROWCOL col)
{
    QHeaderView* header = GridTable(grid)->horizontalHeader();
    const int section = static_cast<int>(col) - 1;
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    std::min(grid.GetRowHeight(0), header->height()) / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// ---- Tabs, buttons and popups

// A click on the tab in the tab window's strip.
inline void ClickTab(SECTabWndBase& tabs, int index)
{
    auto* strip = tabs.GetWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(strip, nullptr);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->tabRect(index).center());
}

// A click of the left button in the middle of a control of a window (a dialog's button).
inline void ClickControl(CWnd& window, UINT id)
{
    auto* control = dynamic_cast<vell::ControlWnd*>(window.GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(control, nullptr) << "no control " << id;
    QWidget* widget = control->ControlWidget();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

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
        QTest::mouseMove(popup, at);
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, at);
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

// A right click on the tree's item that opens the page's popup, and the command chosen in it.
inline std::vector<UINT> ChooseFromItemMenu(CTreeCtrl& tree, HTREEITEM item, UINT command)
{
    return ChooseFromPopup([&] { ClickItem(tree, item, Qt::NoModifier, Qt::RightButton); }, command);
}

} // namespace vell::test::browser

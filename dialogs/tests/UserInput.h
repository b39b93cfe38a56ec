// The user's input in this folder's widget tests: real mouse and key events on the widget the user
// touches (a grid's cell in its viewport, a dialog's button or edit), with the keys going wherever the
// focus is, so that a control that swallows the input or a wrong mapping of cells shows.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/GXGrid.h"
#include "platform/qt/TreeCtrl.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <utility>

namespace vell::test {

inline QTableView* TableOf(const CGXGridCore& grid)
{
    return static_cast<QTableView*>(grid.GetGridWidget());
}

// The data cell as the table shows it now (scrolled as it stands), in its viewport's coordinates.
inline QRect CellRect(const CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    QTableView* table = TableOf(grid);
    return table->visualRect(table->model()->index(static_cast<int>(row) - 1, static_cast<int>(col) - 1));
}

// The click lands on the innermost widget under the pointer, as the window system delivers it.
inline void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* child = widget->childAt(at)) {
        at = child->mapFrom(widget, at);
        widget = child;
    }
    QTest::mouseClick(widget, button, modifiers, at);
    QApplication::processEvents();
}

inline void ClickCell(const CGXGridCore& grid, ROWCOL row, ROWCOL col, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect cell = CellRect(grid, row, col);
    ASSERT_TRUE(TableOf(grid)->viewport()->rect().contains(cell.center())) << "cell " << row << "," << col;
    ClickAt(TableOf(grid)->viewport(), cell.center(), button, modifiers);
}

// Where the user's keys go: the focus, or the grid's table when nothing has it.
inline QWidget* KeyTarget(QWidget* fallback)
{
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : fallback;
}

inline void PressKey(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(KeyTarget(fallback), key, modifiers);
    QApplication::processEvents();
}

// Each character to the focus, as the user types it: in a grid, the first opens the cell's editor.
inline void TypeKeys(QWidget* fallback, const char* text)
{
    for (const QChar character : QString::fromUtf8(text)) {
        QTest::keyClick(KeyTarget(fallback), character.toLatin1());
        QApplication::processEvents();
    }
}

// A click makes the drop-down cell current, a click on its button drops the list, and `key` (an arrow,
// Home or End) then Return choose the entry.
inline void ChooseFromList(const CGXGridCore& grid, ROWCOL row, ROWCOL col, Qt::Key key)
{
    ClickCell(grid, row, col);
    const QRect cell = CellRect(grid, row, col);
    ClickAt(TableOf(grid)->viewport(), QPoint(cell.right() - 5, cell.center().y()));
    auto* combo = TableOf(grid)->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << "no list drops";
    ASSERT_TRUE(WaitUntil([combo] { return combo->view()->isVisible(); }, 2000));
    QTest::keyClick(combo->view(), key);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QApplication::processEvents();
}

inline QWidget* ControlWidgetOf(CWnd& dialog, UINT id)
{
    auto* control = dynamic_cast<vell::ControlWnd*>(dialog.GetDlgItem(static_cast<int>(id)));
    return control != nullptr ? control->ControlWidget() : nullptr;
}

// As the user picks an entry of a drop-down list with the keyboard: a click drops the list and Escape
// closes it, then Home and the arrow walk the entries until the wanted one shows.
inline void ChooseInCombo(CWnd& dialog, UINT id, const char* entry)
{
    QWidget* control = ControlWidgetOf(dialog, id);
    ASSERT_NE(control, nullptr) << "control " << id;
    auto* combo = qobject_cast<QComboBox*>(control);
    if (combo == nullptr)
        combo = control->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << "control " << id;
    ClickAt(combo, combo->rect().center());
    PressKey(combo, Qt::Key_Escape);
    PressKey(combo, Qt::Key_Home);
    for (int step = 0; step < combo->count() && combo->currentText() != QString::fromUtf8(entry); ++step)
        PressKey(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), QString::fromUtf8(entry));
}

// A click in the middle of the dialog's control (a button, a check box, an edit).
inline void ClickControl(CWnd& dialog, UINT id)
{
    QWidget* widget = ControlWidgetOf(dialog, id);
    ASSERT_NE(widget, nullptr) << "control " << id;
    ASSERT_TRUE(widget->isVisible()) << "control " << id;
    ClickAt(widget, widget->rect().center());
}

// As the user replaces an edit's text: a click into it, everything selected with the keyboard, then
// the new text typed key by key.
inline void TypeIntoEdit(CWnd& dialog, UINT id, const char* text)
{
    ClickControl(dialog, id);
    QWidget* edit = ControlWidgetOf(dialog, id);
    ASSERT_EQ(QApplication::focusWidget(), edit) << "the click leaves the focus elsewhere";
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(edit, text);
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
        tree.EnsureVisible(item);
        CRect label;
        EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
        const CPoint centre = label.CenterPoint();
        ClickAt(tree.ControlWidget(), QPoint(centre.x, centre.y));
        if (!target)
            PressKey(tree.ControlWidget(), Qt::Key_Right);
    }
    return item;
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

// A click on the menu's item of that text (with its mnemonic marks).
inline void ClickMenuItem(QWidget& shown, const char* text)
{
    auto* menu = qobject_cast<QMenu*>(&shown);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(text)) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text;
    menu->close();
}

} // namespace vell::test

// Input as a user gives it: QTest presses, moves, releases and keys reach the top-level window at
// the point where the touched widget shows, so Qt picks the receiver itself (the widget under the
// mouse, the one holding the mouse, the one with the focus), as it does for a real hand.
#pragma once

#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMetaObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace vell::test::user {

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

inline QWindow* TopLevel(QWidget& widget)
{
    return widget.window()->windowHandle();
}
inline QPoint InTopLevel(QWidget& widget, QPoint local)
{
    return TopLevel(widget)->mapFromGlobal(widget.mapToGlobal(local));
}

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

} // namespace vell::test::user

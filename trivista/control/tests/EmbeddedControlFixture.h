// The embedded control of the strips and commands tests, and the popup menus they answer.
#pragma once

#include "trivista/control/tests/EmbeddedControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace trivista {

namespace trivista_test {

using EmbeddedControlFixture = trivista_control_test::EmbeddedControlTest;

// Runs `answer` on the popup that the next menu tracking opens, once the event loop runs; the
// answer must close it.
inline void AnswerPopup(std::function<void(QMenu*)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            answer(popup);
    });
}

// Handles the messages posted so far (the command a popup menu posts to its owner).
inline void DeliverPosted()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace trivista_test

} // namespace trivista

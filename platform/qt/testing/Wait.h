// Waits of the widget tests: the event loop runs until the condition holds, for at most the base
// deadline times VELL_TEST_DEADLINE_SCALE (platform/base/tests/Deadline.h). Nothing waits for a fixed time.
#pragma once

#include "platform/base/tests/Deadline.h"

#include <QtCore/qobject.h>
#include <QtCore/qtestsupport_core.h>

#include <utility>

namespace vell::test {

// True once `condition` holds; false when the deadline passed first.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition&& condition, int baseMs = 10000)
{
    return QTest::qWaitFor(std::forward<Condition>(condition), DeadlineMs(baseMs));
}

// True once the event loop has run what was posted to it before the call, such as a refresh a page
// puts off to the next turn; false when the deadline passed first.
[[nodiscard]] inline bool WaitForPostedCalls(int baseMs = 10000)
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return WaitUntil([&reached] { return reached; }, baseMs);
}

} // namespace vell::test

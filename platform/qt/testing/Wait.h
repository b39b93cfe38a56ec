// Waits of the widget tests: the event loop runs until the condition holds, for at most the base
// deadline times VELL_TEST_DEADLINE_SCALE (platform/base/tests/Deadline.h). Nothing waits for a fixed time.
#pragma once

#include "platform/base/tests/Deadline.h"

#include <QtCore/qtestsupport_core.h>

#include <utility>

namespace vell::test {

// True once `condition` holds; false when the deadline passed first.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition&& condition, int baseMs = 10000)
{
    return QTest::qWaitFor(std::forward<Condition>(condition), DeadlineMs(baseMs));
}

} // namespace vell::test

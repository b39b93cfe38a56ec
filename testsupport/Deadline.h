// How long a test waits for what it needs (a window shown, a picture drawn, a message received)
// before it gives up. Every wait of the tests and the walks polls for its condition and stops as soon
// as it holds; only the deadline scales, with one setting for the whole test command:
// VELL_TEST_DEADLINE_SCALE (a positive number, default 1), so a busy or slow machine is given more
// time by one variable. The base deadlines are sized for two loaded cores, not for a quiet desktop.
#pragma once

#include <chrono>

namespace vell::test {

// VELL_TEST_DEADLINE_SCALE, or 1 when it is unset, not a number or not positive.
double DeadlineScale();

// `base` times the scale, never less than `base` where the scale is at least 1.
std::chrono::milliseconds Deadline(std::chrono::milliseconds base);

// The same in whole milliseconds, as QTest::qWaitFor and the Qt timers take them.
int DeadlineMs(int baseMs);

} // namespace vell::test

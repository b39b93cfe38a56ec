// How long a test waits for what it needs (a window shown, a picture drawn, a message received)
// before it gives up. Every wait of the tests and the walks polls for its condition and stops as soon
// as it holds; only the deadline scales, with one setting for the whole test command:
// VELL_TEST_DEADLINE_SCALE (a positive number, default 1), so a busy or slow machine is given more
// time by one variable. The base deadlines are sized for two loaded cores, not for a quiet desktop.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vell::test {

// VELL_TEST_DEADLINE_SCALE, or 1 when it is unset, not a number or not positive.
inline double DeadlineScale()
{
    const char* text = std::getenv("VELL_TEST_DEADLINE_SCALE");
    if (text == nullptr)
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    const bool usable = end != text && *end == '\0' && std::isfinite(scale) && scale > 0.0;
    return usable ? scale : 1.0;
}

// `base` times the scale. Qt's waits take an int: a huge scale waits "for ever" rather than wrapping.
inline std::chrono::milliseconds Deadline(std::chrono::milliseconds base)
{
    const double scaled = static_cast<double>(base.count()) * DeadlineScale();
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(std::min(scaled, limit))));
}

// The same in whole milliseconds, as QTest::qWaitFor and the Qt timers take them.
inline int DeadlineMs(int baseMs)
{
    return static_cast<int>(Deadline(std::chrono::milliseconds(baseMs)).count());
}

} // namespace vell::test

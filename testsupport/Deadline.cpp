/*
 * Reads the scale from the environment on every call and multiplies base waits by it. It rounds up
 * and caps the result at the int range, so DeadlineMs can hand it to Qt.
 */
#include "testsupport/Deadline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vell::test {

double DeadlineScale()
{
    const char* text = std::getenv("VELL_TEST_DEADLINE_SCALE");
    if (text == nullptr)
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    // Rejects trailing text such as "2x", infinity, NaN and scales of zero or below.
    const bool usable = end != text && *end == '\0' && std::isfinite(scale) && scale > 0.0;
    return usable ? scale : 1.0;
}

std::chrono::milliseconds Deadline(std::chrono::milliseconds base)
{
    const double scaled = static_cast<double>(base.count()) * DeadlineScale();
    // Qt's waits take an int: a huge scale waits "for ever" rather than wrapping round.
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(std::min(scaled, limit))));
}

int DeadlineMs(int baseMs)
{
    return static_cast<int>(Deadline(std::chrono::milliseconds(baseMs)).count());
}

} // namespace vell::test

/*
 * Holds the process-wide replacement clock pointer and reads time through it when one is set,
 * otherwise from std::chrono::steady_clock.
 */
#include "platform/base/SteadyClock.h"

#include <atomic>

namespace vell {

namespace {

std::atomic<ReplacementClock*> replacement{nullptr};

} // namespace

SteadyTime SteadyNow()
{
    if (ReplacementClock* clock = replacement.load(std::memory_order_acquire))
        return clock->Now();
    return std::chrono::steady_clock::now();
}

ReplacementClock* ReplacedClock()
{
    return replacement.load(std::memory_order_acquire);
}

ReplacementClock* ReplaceSteadyClock(ReplacementClock* clock)
{
    // The exchange swaps and returns the old pointer in one step, so two concurrent replacements
    // each get back a distinct predecessor.
    return replacement.exchange(clock, std::memory_order_acq_rel);
}

} // namespace vell

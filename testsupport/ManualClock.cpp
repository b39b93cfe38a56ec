#include "testsupport/ManualClock.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vell::test {

namespace {

// Ids stay unique across clocks, so a window that stops a timer of a clock gone since stops nothing.
std::atomic<unsigned> lastTimerId{0};

} // namespace

// An arbitrary start, the same in every run.
ManualClock::ManualClock() : m_now(std::chrono::hours(1)), m_previous(ReplaceSteadyClock(this)) {}

ManualClock::~ManualClock()
{
    ReplaceSteadyClock(m_previous);
}

SteadyTime ManualClock::Now()
{
    const SteadyTime now = m_now;
    m_now += m_perRead;
    return now;
}

unsigned ManualClock::StartTimer(std::chrono::milliseconds period, std::function<void(unsigned id)> fire)
{
    // A period of zero would fire for ever within one Advance.
    const auto step = std::max(period, std::chrono::milliseconds(1));
    const unsigned id = ++lastTimerId;
    m_timers.push_back(Timer{id, step, m_now + step, std::move(fire)});
    return id;
}

void ManualClock::StopTimer(unsigned id)
{
    std::erase_if(m_timers, [id](const Timer& timer) { return timer.id == id; });
}

ManualClock::Timer* ManualClock::NextDue(SteadyTime until)
{
    Timer* next = nullptr;
    for (Timer& timer : m_timers) {
        if (timer.due <= until && (!next || timer.due < next->due))
            next = &timer;
    }
    return next;
}

void ManualClock::Advance(std::chrono::milliseconds step)
{
    const SteadyTime until = m_now + step;
    while (Timer* timer = NextDue(until)) {
        m_now = timer->due;
        timer->due += timer->period;
        // The call may start or stop timers, this one included.
        const std::function<void(unsigned)> fire = timer->fire;
        fire(timer->id);
    }
    m_now = std::max(m_now, until);
}

} // namespace vell::test

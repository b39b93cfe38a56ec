// A clock the test moves by hand. While it lives it stands in for the steady clock
// (platform/base/SteadyClock.h): animation frames and slices of work read its time, and window timers
// started meanwhile fire from Advance, each when it falls due, instead of from the event loop. So a
// test steps time itself and sees each frame or tick in turn, whatever the machine's speed.
#pragma once

#include "platform/base/SteadyClock.h"

#include <chrono>
#include <functional>
#include <vector>

namespace vell::test {

class ManualClock final : public ReplacementClock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Moves time on by `step`, firing on the way each timer that falls due, at its time, in the order
    // they fall due (the earlier started first on a tie).
    void Advance(std::chrono::milliseconds step);
    // Each read of the clock moves it on by `step` after the read (none by default), as though the
    // reading took that long: work that checks the clock now and then to end a slice of time then
    // ends each slice after the same number of reads.
    void AdvanceOnEachRead(std::chrono::milliseconds step) { m_perRead = step; }
    // Timers running on this clock.
    std::size_t TimerCount() const { return m_timers.size(); }

    SteadyTime Now() override;
    unsigned StartTimer(std::chrono::milliseconds period, std::function<void(unsigned id)> fire) override;
    void StopTimer(unsigned id) override;

private:
    struct Timer {
        unsigned id;
        std::chrono::milliseconds period;
        SteadyTime due;
        std::function<void(unsigned id)> fire;
    };

    Timer* NextDue(SteadyTime until);

    SteadyTime m_now;
    std::chrono::milliseconds m_perRead{0};
    std::vector<Timer> m_timers;
    ReplacementClock* m_previous;
};

} // namespace vell::test

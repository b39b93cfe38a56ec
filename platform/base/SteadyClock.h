// The clock that the program's timed work reads: animation frames, work cut into slices of time, and
// the window timers. It is the steady clock. A test may put a clock of its own in its place
// (testsupport/ManualClock.h) to move time itself and see each frame or slice in turn, however fast
// or busy the machine is.
#pragma once

#include <chrono>
#include <functional>

namespace vell {

using SteadyTime = std::chrono::steady_clock::time_point;

// A clock standing in for the steady clock. Timers started on it fire as it moves on, not from the
// event loop.
class ReplacementClock {
public:
    virtual ~ReplacementClock() = default;

    virtual SteadyTime Now() = 0;
    // Calls `fire` with the timer's id each time `period` passes on this clock, until StopTimer;
    // returns that id, non-zero and never given to another timer of the process.
    virtual unsigned StartTimer(std::chrono::milliseconds period, std::function<void(unsigned id)> fire) = 0;
    // An id the clock does not know (a timer of an earlier clock) is ignored.
    virtual void StopTimer(unsigned id) = 0;
};

// The time of the clock in place: the replacement's, else the steady clock's.
SteadyTime SteadyNow();

// The clock standing in for the steady clock, or null.
ReplacementClock* ReplacedClock();

// Puts `clock` in place of the steady clock (null puts the steady clock back) and returns the one
// that was in place. The caller keeps ownership.
ReplacementClock* ReplaceSteadyClock(ReplacementClock* clock);

} // namespace vell

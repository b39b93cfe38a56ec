/*
 * Exercises the kernel-style synchronisation layer: semaphores, events, single and multiple waits,
 * mutexes, interlocked operations, critical sections, and CSingleLock over the class-library sync
 * objects. The helpers start threads that all run one shared Body through runBody, join them with
 * a wait for all, and collect their exit codes. onOtherThread is used to ask whether a thread
 * other than the owner can take an object, since mutexes and critical sections are owned per
 * thread. semaphoreCount reads a count by changing it and putting it back, so it reports -1 for a
 * semaphore already at its maximum.
 */
#include "platform/base/CriticalSection.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/SyncObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

using Body = std::function<DWORD()>;

DWORD WINAPI runBody(LPVOID body)
{
    // The thread parameter is a pointer to a Body, and the Body's result becomes the thread's exit
    // code.
    return (*static_cast<Body*>(body))();
}

// Starts `count` threads that all run `body`, which must outlive them.
std::vector<HANDLE> startThreads(int count, Body& body)
{
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        // Every thread gets the same &body, so anything its lambda captures is shared, and the
        // Body must live until joinAll returns.
        threads.push_back(CreateThread(nullptr, 0, runBody, &body, 0, nullptr));
        EXPECT_NE(threads.back(), nullptr);
    }
    return threads;
}

// Waits for every thread and answers their exit codes.
std::vector<DWORD> joinAll(const std::vector<HANDLE>& threads)
{
    // Each handle is closed once its exit code is read, so the handles passed in are no longer
    // valid afterwards.
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
              WAIT_OBJECT_0);
    std::vector<DWORD> exitCodes;
    for (HANDLE thread : threads) {
        DWORD exitCode = 0;
        EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
        exitCodes.push_back(exitCode);
        CloseHandle(thread);
    }
    return exitCodes;
}

// Runs `body` on a thread of its own and answers its result; how the tests ask whether another
// thread could take an object now.
DWORD onOtherThread(Body body)
{
    // The Body is this function's parameter, so it stays alive until the join returns.
    return joinAll(startThreads(1, body)).front();
}

// Reads a semaphore's count by giving one back, then takes it again.
LONG semaphoreCount(HANDLE semaphore)
{
    // For example, a semaphore at 2 of 5 is released to 3, reporting 2, and the zero-timeout wait
    // takes it back to 2. At its maximum the release is refused and -1 comes back.
    LONG previous = -1;
    if (!ReleaseSemaphore(semaphore, 1, &previous))
        return -1;
    WaitForSingleObject(semaphore, 0);
    return previous;
}

// Consumes the signal of an auto-reset event.
bool isSignalled(HANDLE event)
{
    // On a manual-reset event this leaves the signal in place. On an auto-reset event the
    // successful wait clears it.
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

} // namespace

TEST(SemaphoreTest, WaitsTakeCountsAndReleasesStopAtTheMaximum)
{
    const HANDLE semaphore = CreateSemaphore(nullptr, 0, 3, nullptr);
    ASSERT_NE(semaphore, nullptr);
    // The semaphore starts at 0 with a maximum of 3, so the first wait times out.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    previous = -1;
    // From a count of 2, adding 2 would give 4, which is above 3, so the release is refused. The
    // count stays 2 and previous is not written.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_TOO_MANY_POSTS});
    EXPECT_EQ(previous, -1) << "a refused release reports nothing";
    // This release brings the count to the maximum of 3, and the three waits below take it back to
    // 0.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 2);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0) << i;
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(semaphore));
}

TEST(SemaphoreTest, RefusesCountsOutsideTheRange)
{
    constexpr LONG maxLong = std::numeric_limits<LONG>::max();
    struct Row {
        const char* name;
        LONG initial;
        LONG maximum;
    };
    // Each row is invalid on its own: a negative initial count, an initial count above the
    // maximum, or a maximum that is not positive.
    for (const Row& row : {Row{"negative initial", -1, 5}, Row{"initial above maximum", 6, 5},
                           Row{"zero maximum", 0, 0}, Row{"negative maximum", 0, -1}}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateSemaphore(nullptr, row.initial, row.maximum, nullptr), nullptr) << row.name;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER}) << row.name;
    }
    EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, "shared"), nullptr) << "a name would promise sharing";

    // The count is already at LONG's maximum, so any positive release would go past it. Zero and
    // negative counts are refused as bad parameters, whatever the current count.
    const HANDLE full = CreateSemaphore(nullptr, maxLong, maxLong, nullptr);
    ASSERT_NE(full, nullptr);
    for (LONG count : {1, maxLong}) {
        EXPECT_FALSE(ReleaseSemaphore(full, count, nullptr)) << count;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_TOO_MANY_POSTS}) << count;
    }
    for (LONG count : {0, -1}) {
        EXPECT_FALSE(ReleaseSemaphore(full, count, nullptr)) << count;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER}) << count;
    }
    CloseHandle(full);
}

TEST(EventTest, AutoResetEventReleasesOneWaiterPerSignal)
{
    const HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Lets the main thread block until some waiter has counted itself, instead of polling
    // passedCount.
    const HANDLE passed = CreateSemaphore(nullptr, 0, 10, nullptr);
    volatile LONG passedCount = 0;
    Body waiter = [&] {
        WaitForSingleObject(event, INFINITE);
        InterlockedIncrement(&passedCount);
        ReleaseSemaphore(passed, 1, nullptr);
        return DWORD{0};
    };
    const std::vector<HANDLE> threads = startThreads(3, waiter);

    // Each round sets the event once and waits until one waiter reports. A count equal to the
    // round shows that a single signal released a single waiter. After round 3 every waiter has
    // passed, so joinAll can return.
    for (LONG round = 1; round <= 3; ++round) {
        EXPECT_TRUE(SetEvent(event));
        EXPECT_EQ(WaitForSingleObject(passed, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(LONG{passedCount}, round);
        // This zero-timeout wait would itself consume a signal that was still set.
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the passing waiter consumed the signal";
    }
    joinAll(threads);
    CloseHandle(passed);
    CloseHandle(event);
}

TEST(EventTest, ManualResetEventReleasesEveryWaiterUntilReset)
{
    const HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE ready = CreateSemaphore(nullptr, 0, 4, nullptr);
    // A waiter reports ready before it starts waiting, so it may not be inside the wait yet when
    // the event is set. This does not matter because a manual-reset event stays set.
    Body waiter = [&] {
        ReleaseSemaphore(ready, 1, nullptr);
        return WaitForSingleObject(event, INFINITE);
    };
    const std::vector<HANDLE> threads = startThreads(4, waiter);
    for (int i = 0; i < 4; ++i)
        WaitForSingleObject(ready, INFINITE);

    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(joinAll(threads), std::vector<DWORD>(4, WAIT_OBJECT_0));
    EXPECT_TRUE(isSignalled(event));
    EXPECT_TRUE(isSignalled(event)) << "waits do not consume a manual-reset event";
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_FALSE(isSignalled(event));
    CloseHandle(ready);
    CloseHandle(event);
}

// Each row sets up a manual event, an auto event and a semaphore, waits on all three with no
// timeout, and compares their state afterwards. In "any, lowest index wins" both the auto event
// (index 1) and the semaphore (count 2) are signalled; the wait takes index 1, clearing the auto
// event and leaving the count at 2. In "all, every object signalled" all three are taken at once:
// the auto event clears, the count drops from 2 to 1, and the manual event stays set. A wait for
// all that fails takes nothing.
TEST(WaitTest, WaitForMultipleObjectsTakesLowestSignalledOrAllAtOnce)
{
    struct State {
        bool manualSet;
        bool autoSet;
        LONG semaphoreCount;
        bool operator==(const State&) const = default;
    };
    struct Row {
        const char* name;
        State before;
        BOOL waitAll;
        DWORD result;
        State after;
    };
    const Row rows[] = {
        {"any, none signalled", {false, false, 0}, FALSE, WAIT_TIMEOUT, {false, false, 0}},
        {"any, auto event only", {false, true, 0}, FALSE, WAIT_OBJECT_0 + 1, {false, false, 0}},
        {"any, lowest index wins", {false, true, 2}, FALSE, WAIT_OBJECT_0 + 1, {false, false, 2}},
        {"any, manual event stays set", {true, true, 1}, FALSE, WAIT_OBJECT_0, {true, true, 1}},
        {"all, every object signalled", {true, true, 2}, TRUE, WAIT_OBJECT_0, {true, false, 1}},
        {"all, auto event missing", {true, false, 2}, TRUE, WAIT_TIMEOUT, {true, false, 2}},
        {"all, semaphore empty", {true, true, 0}, TRUE, WAIT_TIMEOUT, {true, true, 0}},
    };
    for (const Row& row : rows) {
        const HANDLE handles[] = {CreateEvent(nullptr, TRUE, row.before.manualSet, nullptr),
                                  CreateEvent(nullptr, FALSE, row.before.autoSet, nullptr),
                                  CreateSemaphore(nullptr, row.before.semaphoreCount, 5, nullptr)};
        EXPECT_EQ(WaitForMultipleObjects(3, handles, row.waitAll, 0), row.result) << row.name;
        // Reading the state clears an auto event that is still set, and semaphoreCount puts the
        // count back. The handles are closed right after, so this changes nothing the test checks.
        const State after{isSignalled(handles[0]), isSignalled(handles[1]), semaphoreCount(handles[2])};
        EXPECT_EQ(after, row.after) << row.name;
        for (HANDLE handle : handles)
            CloseHandle(handle);
    }
}

TEST(WaitTest, WaitForAllTakesNothingUntilEverythingIsThere)
{
    const HANDLE first = CreateSemaphore(nullptr, 0, 2, nullptr);
    const HANDLE second = CreateSemaphore(nullptr, 0, 2, nullptr);
    Body waiter = [&] {
        const HANDLE both[] = {first, second};
        return WaitForMultipleObjects(2, both, TRUE, INFINITE);
    };
    const std::vector<HANDLE> threads = startThreads(1, waiter);

    // While the second semaphore is empty, a waiter for both must not take the first one's count.
    // The main thread's own zero-timeout wait then succeeds and takes it itself.
    ReleaseSemaphore(first, 1, nullptr);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0) << "a waiter for both left the first alone";
    // Now each semaphore holds 1, the waiter takes both together, and both end at 0.
    ReleaseSemaphore(first, 1, nullptr);
    ReleaseSemaphore(second, 1, nullptr);
    EXPECT_EQ(joinAll(threads), std::vector<DWORD>{WAIT_OBJECT_0});
    EXPECT_EQ(semaphoreCount(first), 0);
    EXPECT_EQ(semaphoreCount(second), 0);
    CloseHandle(first);
    CloseHandle(second);
}

TEST(WaitTest, UnsignalledObjectsTimeOut)
{
    const HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, nullptr);
    const HANDLE both[] = {event, semaphore};
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // With a 20 ms timeout, WAIT_TIMEOUT shows that the wait ran out rather than failing.
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    CloseHandle(event);
    CloseHandle(semaphore);
}

TEST(WaitTest, RefusesInvalidHandlesWithoutTouchingAnything)
{
    const HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    std::vector<HANDLE> open;
    // These eight events are made after `closed` was closed, so that a reused handle value could
    // name a live object. The row still expects the closed value to be refused.
    for (int i = 0; i < 8; ++i)
        open.push_back(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    int local = 0;
    struct Row {
        const char* name;
        HANDLE handle;
    };
    const Row rows[] = {
        {"null", nullptr},
        {"closed, with new objects made since", closed},
        {"an address", &local},
        {"small garbage", ULongToHandle(0x12345)},
        {"near a real handle", ULongToHandle(HandleToULong(open.front()) + 1)},
        {"the process pseudo-handle", GetCurrentProcess()},
    };
    const HANDLE semaphore = CreateSemaphore(nullptr, 1, 2, nullptr);
    for (const Row& row : rows) {
        // Cleared first, so that the check below proves the failing call set the error itself.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(row.handle, 0), WAIT_FAILED) << row.name;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE}) << row.name;
        const HANDLE pair[] = {semaphore, row.handle};
        // The semaphore holds 1 and comes first in the wait for any, yet the whole wait fails, and
        // the count check below shows nothing was taken from it.
        EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED) << row.name;
        EXPECT_EQ(semaphoreCount(semaphore), 1) << row.name;
        EXPECT_FALSE(SetEvent(row.handle)) << row.name;
        EXPECT_FALSE(CloseHandle(row.handle)) << row.name;
        // This error is the one left by CloseHandle, the last call made.
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE}) << row.name;
    }
    for (HANDLE handle : open)
        CloseHandle(handle);
    CloseHandle(semaphore);
}

TEST(WaitTest, RefusesHandlesOfTheWrongKindAndBadWaitArguments)
{
    const HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    const HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, nullptr);
    // Each call checks the kind of object behind the handle, not just that the handle is open.
    EXPECT_FALSE(SetEvent(semaphore));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_FALSE(ReleaseSemaphore(event, 1, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_FALSE(ReleaseMutex(event));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    DWORD exitCode = 0;
    EXPECT_FALSE(GetExitCodeThread(event, &exitCode));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

    const HANDLE twice[] = {event, event};
    std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, event);
    // The same object twice is refused only in a wait for all. In a wait for any it simply times
    // out, because the event is unset.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED) << "the same object twice in a wait for all";
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_TIMEOUT) << "harmless in a wait for any";
    EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, tooMany.data(), FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    CloseHandle(event);
    CloseHandle(semaphore);
}

TEST(MutexTest, OwnerReentersAndOthersWaitUntilTheLastRelease)
{
    // Created already owned, so the owner holds it once. The wait at the next step raises that to
    // twice, and two releases are needed before another thread can take it.
    const HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    const auto takeOnOtherThread = [mutex] {
        return onOtherThread([mutex] {
            // The other thread releases what it took, so the mutex is free again before that
            // thread ends.
            const DWORD result = WaitForSingleObject(mutex, 0);
            if (result == WAIT_OBJECT_0)
                ReleaseMutex(mutex);
            return result;
        });
    };

    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "the owner enters again";
    EXPECT_EQ(onOtherThread([mutex] { return static_cast<DWORD>(ReleaseMutex(mutex) ? 0 : GetLastError()); }),
              DWORD{ERROR_NOT_OWNER});
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(takeOnOtherThread(), WAIT_TIMEOUT) << "still held once";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(takeOnOtherThread(), WAIT_OBJECT_0);
    // After the last release the test thread no longer owns the mutex, so one more release is
    // refused.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_OWNER});
    CloseHandle(mutex);
}

TEST(InterlockedTest, OperationsAnswerAsDocumentedAndWrap)
{
    // Incrementing the maximum wraps to the minimum and decrementing wraps back. Increment and
    // decrement return the new value; exchange and compare-exchange return the old one.
    volatile LONG value = std::numeric_limits<LONG>::max();
    EXPECT_EQ(InterlockedIncrement(&value), std::numeric_limits<LONG>::min());
    EXPECT_EQ(InterlockedDecrement(&value), std::numeric_limits<LONG>::max());
    EXPECT_EQ(InterlockedExchange(&value, 5), std::numeric_limits<LONG>::max());
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 5) << "no exchange when the comparand differs";
    EXPECT_EQ(LONG{value}, 5);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 5), 5);
    EXPECT_EQ(LONG{value}, 9);
}

TEST(InterlockedTest, ConcurrentIncrementsAreNotLost)
{
    volatile LONG counter = 0;
    Body body = [&] {
        for (int i = 0; i < 20000; ++i)
            InterlockedIncrement(&counter);
        return DWORD{0};
    };
    joinAll(startThreads(4, body));
    // 4 threads times 20000 increments gives 80000. A lost update would leave the counter lower.
    EXPECT_EQ(LONG{counter}, 80000);
}

TEST(CriticalSectionTest, OwnerReentersAndOthersWaitUntilTheLastLeave)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    const auto tryOnOtherThread = [&section] {
        return onOtherThread([&section] {
            // Answers 1 if the other thread could enter, leaving the section as it found it, and 0
            // if it could not.
            if (!TryEnterCriticalSection(&section))
                return DWORD{0};
            LeaveCriticalSection(&section);
            return DWORD{1};
        });
    };

    EnterCriticalSection(&section);
    // The owner enters again, so two leaves are needed before another thread can enter.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_EQ(tryOnOtherThread(), 0u);
    LeaveCriticalSection(&section);
    EXPECT_EQ(tryOnOtherThread(), 0u) << "still entered once";
    LeaveCriticalSection(&section);
    EXPECT_EQ(tryOnOtherThread(), 1u);
    DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, ExcludesOtherThreadsFromUnguardedData)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    int counter = 0;
    Body body = [&] {
        for (int i = 0; i < 20000; ++i) {
            EnterCriticalSection(&section);
            // A plain read-then-write, so a section that failed to exclude other threads would
            // lose increments and miss 80000.
            counter = counter + 1;
            LeaveCriticalSection(&section);
        }
        return DWORD{0};
    };
    joinAll(startThreads(4, body));
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&section);
}

// For each kind of object, a lock made with TRUE holds the object until its scope ends, and a lock
// made without it holds nothing until Lock is called. For the semaphore row this relies on a
// default CSemaphore letting only one holder in at a time, which is what the failed lock on the
// other thread shows.
TEST(SingleLockTest, HoldsTheObjectForItsScope)
{
    CCriticalSection section;
    CMutex mutex;
    CSemaphore semaphore;
    struct Row {
        const char* name;
        CSyncObject* object;
    };
    for (const Row& row : {Row{"critical section", &section}, Row{"mutex", &mutex}, Row{"semaphore", &semaphore}}) {
        const auto lockOnOtherThread = [&row] {
            // The temporary CSingleLock on the other thread is destroyed before that thread ends,
            // so whatever it took is free again afterwards.
            return onOtherThread([&row] { return static_cast<DWORD>(CSingleLock(row.object).Lock(0)); });
        };
        {
            CSingleLock lock(row.object, TRUE);
            EXPECT_TRUE(lock.IsLocked()) << row.name;
            EXPECT_EQ(lockOnOtherThread(), DWORD{FALSE}) << row.name;
        }
        EXPECT_EQ(lockOnOtherThread(), DWORD{TRUE}) << row.name << ": released when the lock left its scope";

        CSingleLock lock(row.object);
        EXPECT_FALSE(lock.IsLocked()) << row.name;
        EXPECT_TRUE(lock.Lock(0)) << row.name;
        EXPECT_TRUE(lock.Unlock()) << row.name;
        EXPECT_FALSE(lock.IsLocked()) << row.name;
        EXPECT_EQ(lockOnOtherThread(), DWORD{TRUE}) << row.name;
    }
}

TEST(SingleLockTest, TakesEventsAndSemaphoreCountsAsTheKernelDoes)
{
    CEvent event;
    CSingleLock eventLock(&event);
    EXPECT_FALSE(eventLock.Lock(0));
    EXPECT_TRUE(event.SetEvent());
    EXPECT_TRUE(eventLock.Lock(0));
    EXPECT_TRUE(eventLock.Unlock());
    // The lock's wait is what cleared the auto-reset event; Unlock does not set it again.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "an auto-reset event is consumed by the lock";

    CEvent manual(TRUE, TRUE);
    CSingleLock manualLock(&manual, TRUE);
    EXPECT_TRUE(manualLock.IsLocked());
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual-reset event stays set";
    EXPECT_TRUE(manual.ResetEvent());
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    // Per the check below, this semaphore starts with 2 available. The lock takes one, leaving 1.
    // Unlock(2) then reports that 1 and raises the count to 3, which semaphoreCount confirms.
    CSemaphore semaphore(2, 4);
    CSingleLock semaphoreLock(&semaphore, TRUE);
    LONG previous = -1;
    EXPECT_TRUE(semaphoreLock.Unlock(2, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(semaphoreCount(semaphore), 3);
}

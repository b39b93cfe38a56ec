/*
 * Tests threads at two levels. At the kernel level it covers CreateThread handles: when they are
 * signalled, exit codes and ids, closing and duplicating them, and refused start options. At the
 * class level it covers CWinThread: auto-deletion, AfxGetThread, AfxEndThread unwinding the stack,
 * and exceptions that escape a procedure. Gated holds a new thread at its go event, so a test can
 * inspect the thread while it is still running. A worker pool at the end combines semaphores, a
 * stop event and a critical section.
 */
#include "platform/base/CException.h"
#include "platform/base/CWinThread.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/KernelObjects_p.h"
#include "platform/base/Log.h"
#include "platform/base/SyncObjects.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// A thread routine that waits for `go`, notes who it is, sets `finished` when given one and returns
// `exitCode`.
struct Gated {
    // Manual-reset, so once set it stays set and the thread passes whenever it reaches the wait.
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = nullptr;
    DWORD exitCode = 0;
    DWORD seenThreadId = 0;

    ~Gated() { CloseHandle(go); }

    static DWORD WINAPI run(LPVOID parameter)
    {
        auto* gated = static_cast<Gated*>(parameter);
        WaitForSingleObject(gated->go, INFINITE);
        gated->seenThreadId = GetCurrentThreadId();
        // Copied before `finished` is set, because after that the test may already have destroyed
        // this object.
        const DWORD exitCode = gated->exitCode;
        // The owner may be gone once `finished` is set.
        if (gated->finished)
            SetEvent(gated->finished);
        return exitCode;
    }
};

DWORD exitCodeOf(HANDLE thread)
{
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    return exitCode;
}

} // namespace

TEST(ThreadTest, HandleIsSignalledWithTheExitCodeOnceTheRoutineReturns)
{
    Gated gated;
    gated.exitCode = 42;
    DWORD threadId = 0;
    const HANDLE thread = CreateThread(nullptr, 0, Gated::run, &gated, 0, &threadId);
    ASSERT_NE(thread, nullptr);
    // The handle value fits in 32 bits and survives the round trip through ULong.
    EXPECT_LE(HandleToULong(thread), 0xFFFFFFFFu);
    EXPECT_EQ(ULongToHandle(HandleToULong(thread)), thread) << "handles travel as 32-bit values";
    EXPECT_NE(threadId, 0u);
    EXPECT_NE(threadId, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread), threadId);

    // STILL_ACTIVE is reported while the thread is still blocked on go.
    EXPECT_EQ(exitCodeOf(thread), STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(gated.go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(thread), 42u);
    EXPECT_EQ(gated.seenThreadId, threadId);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(ThreadTest, RefusesSuspendedStartsUnknownFlagsAndMissingRoutines)
{
    struct Row {
        const char* name;
        LPTHREAD_START_ROUTINE routine;
        DWORD flags;
    };
    for (const Row& row : {Row{"suspended", Gated::run, CREATE_SUSPENDED}, Row{"unknown flag", Gated::run, 0x80000000u},
                           Row{"no routine", nullptr, 0}}) {
        Gated gated;
        // Go is set first, so a thread started despite the expected refusal would not block.
        SetEvent(gated.go);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateThread(nullptr, 0, row.routine, &gated, row.flags, nullptr), nullptr) << row.name;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER}) << row.name;
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(AfxBeginThread([](LPVOID) -> UINT { return 0; }, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST(ThreadTest, ClosingTheHandleOfARunningThreadLetsItRunToItsEnd)
{
    Gated gated;
    gated.finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 0, Gated::run, &gated, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Closing the handle does not stop the thread. It only makes this handle value invalid, so the
    // thread's end is observed through `finished` instead.
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

    SetEvent(gated.go);
    EXPECT_EQ(WaitForSingleObject(gated.finished, INFINITE), WAIT_OBJECT_0);
    CloseHandle(gated.finished);
}

TEST(ThreadTest, DuplicatedHandleOutlivesTheOriginal)
{
    Gated gated;
    gated.exitCode = 7;
    const HANDLE thread = CreateThread(nullptr, 0, Gated::run, &gated, 0, nullptr);
    HANDLE copy = nullptr;
    // The copy is a separate handle to the same thread, so closing the original leaves the copy
    // usable.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_NE(copy, thread);
    EXPECT_TRUE(CloseHandle(thread));

    HANDLE moved = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), copy, GetCurrentProcess(), &moved, 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_FALSE(CloseHandle(copy)) << "closed by the duplication";

    SetEvent(gated.go);
    EXPECT_EQ(WaitForSingleObject(moved, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(moved), 7u);

    HANDLE unused = nullptr;
    // A null source process is a bad parameter. Duplicating `copy`, which is already closed, is a
    // bad handle.
    EXPECT_FALSE(DuplicateHandle(nullptr, moved, GetCurrentProcess(), &unused, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), copy, GetCurrentProcess(), &unused, 0, FALSE, 0));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    CloseHandle(moved);
}

namespace {

// Signals when the thread object is destroyed, to show when auto-deletion happens.
class ProbeThread : public CWinThread {
public:
    ProbeThread(AFX_THREADPROC proc, LPVOID parameter, HANDLE destroyed)
        : CWinThread(proc, parameter), m_destroyed(destroyed)
    {
    }
    // Setting the event from the destructor lets the test see when the thread object is deleted.
    ~ProbeThread() override { SetEvent(m_destroyed); }

private:
    HANDLE m_destroyed;
};

// Shared by the test and a thread procedure.
struct ThreadContext {
    CWinThread* expected = nullptr;
    bool sawItself = false;
    bool reachedAfterEnd = false;
    CCriticalSection section;
};

UINT noteItself(LPVOID parameter)
{
    auto* context = static_cast<ThreadContext*>(parameter);
    const CWinThread* self = AfxGetThread();
    // True only if AfxGetThread gives back the very object started and its id and handle both
    // match the running thread.
    context->sawItself = self == context->expected && self->m_nThreadID == GetCurrentThreadId()
                      && GetThreadId(self->m_hThread) == GetCurrentThreadId();
    return 11;
}

void endFromDeepInside()
{
    // Called from a nested function. The test shows that the call never returns to its caller and
    // that destructors along the way run.
    AfxEndThread(7);
}

UINT endWhileHoldingALock(LPVOID parameter)
{
    auto* context = static_cast<ThreadContext*>(parameter);
    CSingleLock lock(&context->section, TRUE);
    endFromDeepInside();
    context->reachedAfterEnd = true;
    return 1;
}

} // namespace

TEST(WinThreadTest, AutoDeletingThreadDeletesItselfAfterItsProcedure)
{
    ThreadContext context;
    const HANDLE destroyed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Left auto-deleting, so the thread deletes this object itself and the test must never delete
    // it. The destroyed event is the only sign that it is gone.
    auto* thread = new ProbeThread(noteItself, &context, destroyed);
    context.expected = thread;
    ASSERT_TRUE(thread->CreateThread());

    EXPECT_EQ(WaitForSingleObject(destroyed, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(context.sawItself);
    EXPECT_EQ(AfxGetThread(), nullptr) << "the test's own thread was not started by AfxBeginThread";
    CloseHandle(destroyed);
}

TEST(WinThreadTest, OwnerWaitsForAThreadThatKeepsItsObject)
{
    ThreadContext context;
    auto thread = std::make_unique<CWinThread>(noteItself, &context);
    context.expected = thread.get();
    // With auto-delete off, the unique_ptr owns the object. The test waits for the thread to end
    // before the unique_ptr destroys the object at scope end.
    thread->m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread->CreateThread());

    EXPECT_EQ(WaitForSingleObject(*thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(thread->m_hThread), 11u);
    EXPECT_EQ(GetThreadId(thread->m_hThread), thread->m_nThreadID);
    EXPECT_TRUE(context.sawItself);
}

TEST(WinThreadTest, AfxEndThreadUnwindsAndEndsWithItsCode)
{
    ThreadContext context;
    auto thread = std::make_unique<CWinThread>(endWhileHoldingALock, &context);
    thread->m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread->CreateThread());

    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(thread->m_hThread), 7u);
    EXPECT_FALSE(context.reachedAfterEnd);
    // Lock(0) could fail only if the ended thread still held the section. Success means the
    // CSingleLock destructor ran while AfxEndThread unwound the stack.
    EXPECT_TRUE(context.section.Lock(0)) << "the lock held by the ended thread was released on the way out";
    context.section.Unlock();
}

// What a thread's procedure lets escape ends that thread with the failure code and a line in the
// log, not the process; a class library exception is deleted on the way.
TEST(WinThreadTest, AnExceptionThatEscapesItsProcedureEndsOnlyTheThread)
{
    struct Row {
        const char* name;
        UINT (*procedure)(LPVOID);
        const char* logged;
    };
    const Row rows[] = {
        {"standard exception", [](LPVOID) -> UINT { throw std::runtime_error("index out of range"); },
         "A thread ended on an error it did not handle: index out of range"},
        {"out of memory", [](LPVOID) -> UINT { throw std::bad_alloc(); },
         "A thread ended on an error it did not handle: std::bad_alloc"},
        {"class library exception", [](LPVOID) -> UINT { AfxThrowMemoryException(); },
         "A thread ended on an error it did not handle: Out of memory."},
        {"anything else", [](LPVOID) -> UINT { throw 42; }, "A thread ended on an error it did not handle"},
    };
    for (const Row& row : rows) {
        // A new capture for each row, so its texts hold only the line logged by that row's thread.
        vell::LogCapture log;
        auto thread = std::make_unique<CWinThread>(row.procedure, nullptr);
        thread->m_bAutoDelete = FALSE;
        ASSERT_TRUE(thread->CreateThread()) << row.name;
        EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0) << row.name;
        // Every row ends with the same failure code; only the logged text differs by exception
        // type.
        EXPECT_EQ(exitCodeOf(thread->m_hThread), vell::detail::kThreadFailedExitCode) << row.name;
        EXPECT_EQ(log.Texts(), std::vector<CString>{row.logged}) << row.name;
    }

    // A thread of the kernel layer's own, without a thread object, ends the same way.
    vell::LogCapture log;
    const HANDLE plain = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { throw std::runtime_error("lost"); }, nullptr, 0, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(WaitForSingleObject(plain, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(exitCodeOf(plain), vell::detail::kThreadFailedExitCode);
    EXPECT_EQ(log.Texts(), std::vector<CString>{"A thread ended on an error it did not handle: lost"});
    CloseHandle(plain);
}

namespace {

// A pool of workers fed through a counting semaphore, stopped by a manual-reset event placed first in
// their wait, so a stop wins over counts still pending.
struct WorkQueue {
    // Stop is manual-reset and comes first in the wait. A wait for any answers the lowest
    // signalled index, so once stop is set a worker sees it even while ready still has counts.
    // Ready and done both allow at most 100.
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE ready = CreateSemaphore(nullptr, 0, 100, nullptr);
    HANDLE done = CreateSemaphore(nullptr, 0, 100, nullptr);
    CRITICAL_SECTION lock;
    std::deque<int> items;
    long sum = 0;

    WorkQueue() { InitializeCriticalSection(&lock); }
    ~WorkQueue()
    {
        DeleteCriticalSection(&lock);
        for (HANDLE handle : {stop, ready, done})
            CloseHandle(handle);
    }

    static DWORD WINAPI worker(LPVOID parameter)
    {
        auto* queue = static_cast<WorkQueue*>(parameter);
        const HANDLE wakers[] = {queue->stop, queue->ready};
        DWORD handled = 0;
        // The loop continues only for index 1 (ready). Stop, or a failed wait, ends the worker
        // with its count of items handled.
        while (WaitForMultipleObjects(2, wakers, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            EnterCriticalSection(&queue->lock);
            // Before stop, each ready count was released only after its item was pushed, so the
            // deque is not empty here.
            queue->sum += queue->items.front();
            queue->items.pop_front();
            LeaveCriticalSection(&queue->lock);
            ++handled;
            // Done counts finished items. The producer uses it to keep at most 100 items in
            // flight.
            ReleaseSemaphore(queue->done, 1, nullptr);
        }
        return handled;
    }
};

} // namespace

TEST(ThreadTest, WorkersWaitingOnAQueueAndAStopEventDrainItThenStop)
{
    // 1000 items, with no more than 100 unfinished at a time, so ready never goes past its maximum
    // of 100.
    constexpr int itemCount = 1000;
    constexpr LONG inFlight = 100;
    WorkQueue queue;
    std::vector<HANDLE> workers;
    for (int i = 0; i < 4; ++i)
        workers.push_back(CreateThread(nullptr, 0, WorkQueue::worker, &queue, 0, nullptr));

    for (int item = 1; item <= itemCount; ++item) {
        // From item 101 on, each push first waits for one finished item: 900 waits here, plus 100
        // below, gives one per item.
        if (item > inFlight)
            WaitForSingleObject(queue.done, INFINITE);
        EnterCriticalSection(&queue.lock);
        queue.items.push_back(item);
        LeaveCriticalSection(&queue.lock);
        EXPECT_TRUE(ReleaseSemaphore(queue.ready, 1, nullptr));
    }
    // When this loop ends all 1000 items are done, so stopping cannot cut off any work.
    for (LONG i = 0; i < inFlight; ++i)
        WaitForSingleObject(queue.done, INFINITE);

    SetEvent(queue.stop);
    // Five counts with no items behind them. A worker that took one instead of seeing stop would
    // pop from an empty deque.
    EXPECT_TRUE(ReleaseSemaphore(queue.ready, 5, nullptr)) << "counts with no item behind them";
    EXPECT_EQ(WaitForMultipleObjects(4, workers.data(), TRUE, INFINITE), WAIT_OBJECT_0);
    DWORD handled = 0;
    for (HANDLE worker : workers) {
        handled += exitCodeOf(worker);
        CloseHandle(worker);
    }
    EXPECT_EQ(handled, DWORD{itemCount});
    // 1 + 2 + … + 1000 = 1000 × 1001 / 2 = 500500.
    EXPECT_EQ(queue.sum, long{itemCount} * (itemCount + 1) / 2);
    LONG pending = 0;
    // Reads the pending count through the previous value of one more release. 5 means no worker
    // took any of the extra counts.
    ReleaseSemaphore(queue.ready, 1, &pending);
    EXPECT_EQ(pending, 5) << "stopping workers left the pending counts alone";
}

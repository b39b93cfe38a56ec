/*
 * Implements events, semaphores, mutexes and threads as KernelObject subclasses, each saying
 * whether a wait by a given thread would succeed and what that wait consumes. A HandleTable maps
 * handle values to shared pointers to these objects. One process-wide mutex guards the table and
 * every object's state. A wait copies its objects' pointers, tries to take them, and otherwise
 * registers a Waiter with each object and sleeps on it. Any call that changes an object's state in
 * a way that could let a wait succeed calls wakeWaiters under that same mutex, and each woken wait
 * tests its own condition again.
 */
#include "platform/base/KernelObjects.h"

#include "platform/base/KernelObjects_p.h"

#include "platform/base/CException.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Per thread, so one thread's failure never overwrites the error another thread is about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
// 0 means no id yet: GetCurrentThreadId assigns one on first use, and threads started here set
// theirs before running their body.
thread_local DWORD t_threadId = 0;
// Starts at 1 so that 0 is never an id, which lets MutexObject use 0 for "no owner".
std::atomic<DWORD> g_nextThreadId{1};

// Sets the last error and hands back the failure value, so each error path is a single return.
template <class Result>
Result fail(DWORD error, Result result)
{
    SetLastError(error);
    return result;
}

// One blocked wait. The objects it waits on wake it whenever their state may now satisfy it; it
// then re-checks its condition itself.
struct Waiter {
    std::condition_variable wake;
};

// Every member of every kernel object is guarded by the kernel's one mutex, which is what lets a
// wait for several objects test and take them all in one step.
class KernelObject {
public:
    virtual ~KernelObject() = default;

    // Whether a wait by `threadId` would succeed now.
    virtual bool isSignalledFor(DWORD threadId) const = 0;
    // What a successful wait by `threadId` consumes.
    virtual void acquire(DWORD threadId) = 0;

    // Wakes every waiter: one that cannot use the change sleeps again, whereas waking only some could
    // leave the change with a waiter that cannot use it while one that could sleeps on.
    void wakeWaiters()
    {
        for (Waiter* waiter : waiters)
            waiter->wake.notify_one();
    }

    // Filled and emptied by WaitRegistration while the kernel mutex is held; each entry points to
    // a Waiter on a sleeping thread's stack.
    std::vector<Waiter*> waiters;
};

class EventObject final : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    bool isSignalledFor(DWORD) const override { return m_signalled; }
    // An auto-reset event gives its signal to exactly one successful wait; a manual-reset event
    // stays signalled for all of them.
    void acquire(DWORD) override
    {
        if (!m_manualReset)
            m_signalled = false;
    }

    void set()
    {
        m_signalled = true;
        wakeWaiters();
    }
    // Wakes nobody, because no wait can newly succeed once the event is unsignalled.
    void reset() { m_signalled = false; }

private:
    const bool m_manualReset;
    bool m_signalled;
};

class SemaphoreObject final : public KernelObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool isSignalledFor(DWORD) const override { return m_count > 0; }
    void acquire(DWORD) override { --m_count; }

    // The test is written as a subtraction so that m_count + count cannot overflow. With maximum 5
    // and count 3, releasing 2 passes (2 ≤ 2) and releasing 3 fails.
    bool release(LONG count, LONG& previous)
    {
        if (count > m_maximum - m_count)
            return false;
        previous = m_count;
        m_count += count;
        wakeWaiters();
        return true;
    }

private:
    LONG m_count;
    const LONG m_maximum;
};

class MutexObject final : public KernelObject {
public:
    // Created owned means one level of recursion already held; owner 0 means unowned.
    explicit MutexObject(DWORD owner) : m_owner(owner), m_recursion(owner ? 1 : 0) {}

    // The owner passes again, which is what makes ownership recursive.
    bool isSignalledFor(DWORD threadId) const override { return m_owner == 0 || m_owner == threadId; }
    void acquire(DWORD threadId) override
    {
        m_owner = threadId;
        ++m_recursion;
    }

    // Only the owner may release. Waiters are woken only when the count reaches 0: after two
    // successful waits, the second release frees the mutex.
    bool release(DWORD threadId)
    {
        if (m_owner != threadId)
            return false;
        if (--m_recursion == 0) {
            m_owner = 0;
            wakeWaiters();
        }
        return true;
    }

private:
    DWORD m_owner;
    DWORD m_recursion;
};

class ThreadObject final : public KernelObject {
public:
    explicit ThreadObject(DWORD id) : m_id(id) {}

    // Stays signalled once ended, and acquire takes nothing, so every wait on a finished thread
    // succeeds.
    bool isSignalledFor(DWORD) const override { return m_ended; }
    void acquire(DWORD) override {}

    DWORD id() const { return m_id; }
    DWORD exitCode() const { return m_exitCode; }
    void finish(DWORD exitCode)
    {
        m_exitCode = exitCode;
        m_ended = true;
        wakeWaiters();
    }

private:
    const DWORD m_id;
    DWORD m_exitCode = STILL_ACTIVE;
    bool m_ended = false;
};

// A handle value is (generation << 18) | (slot << 2): below 2^32, a multiple of four like the
// handles callers are used to, and never null since generations start at 1. Free slots are reused
// oldest first and each reuse bumps the generation, so a stale handle stays refused for long.
constexpr unsigned kSlotBits = 16;
// 65536 slots, filling bits 2 to 17 of a handle.
constexpr std::uint32_t kSlotCount = 1u << kSlotBits;
// 16384 generations fill the top 14 bits: generation 1 in slot 3 gives (1 << 18) | (3 << 2) =
// 262156.
constexpr std::uint32_t kGenerationCount = 1u << (32 - 2 - kSlotBits);

// Has no lock of its own; every caller holds the kernel mutex.
class HandleTable {
public:
    // Null, with ERROR_NOT_ENOUGH_MEMORY, once every slot is taken.
    HANDLE insert(std::shared_ptr<KernelObject> object)
    {
        if (m_free.empty() && m_slots.size() == kSlotCount)
            return fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
        // Adds a new slot at generation 1 only when no freed slot is waiting.
        if (m_free.empty()) {
            m_free.push_back(static_cast<std::uint32_t>(m_slots.size()));
            m_slots.emplace_back();
        }
        // Freed slots join at the back in close, so taking from the front reuses the longest-free
        // slot.
        const std::uint32_t index = m_free.front();
        m_free.pop_front();
        Slot& slot = m_slots[index];
        slot.object = std::move(object);
        return ULongToHandle((slot.generation << (kSlotBits + 2)) | (index << 2));
    }

    // Null, with ERROR_INVALID_HANDLE, unless `handle` is open.
    const std::shared_ptr<KernelObject>* find(HANDLE handle)
    {
        Slot* slot = slotOf(handle);
        if (!slot)
            return fail<const std::shared_ptr<KernelObject>*>(ERROR_INVALID_HANDLE, nullptr);
        return &slot->object;
    }

    // A handle to the wrong kind of object is refused like a closed one: SetEvent on a semaphore's
    // handle gets ERROR_INVALID_HANDLE.
    template <class T>
    T* find(HANDLE handle)
    {
        const std::shared_ptr<KernelObject>* object = find(handle);
        T* typed = object ? dynamic_cast<T*>(object->get()) : nullptr;
        if (!typed)
            SetLastError(ERROR_INVALID_HANDLE);
        return typed;
    }

    // The closed object, which the caller lets go of after leaving the kernel lock.
    std::shared_ptr<KernelObject> close(HANDLE handle)
    {
        Slot* slot = slotOf(handle);
        if (!slot)
            return fail<std::shared_ptr<KernelObject>>(ERROR_INVALID_HANDLE, nullptr);
        // Wraps from 16383 back to 1, skipping 0, so slot 0 can never produce the null handle.
        slot->generation = slot->generation + 1 == kGenerationCount ? 1 : slot->generation + 1;
        m_free.push_back(static_cast<std::uint32_t>(slot - m_slots.data()));
        // Moving out leaves the slot empty, which slotOf also refuses.
        return std::move(slot->object);
    }

private:
    struct Slot {
        std::shared_ptr<KernelObject> object;
        std::uint32_t generation = 1;
    };

    // A value above 32 bits or not a multiple of four is refused before indexing; this covers the
    // -1 pseudo-handle from GetCurrentProcess.
    Slot* slotOf(HANDLE handle)
    {
        const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(handle);
        if (value > 0xFFFFFFFFu || (value & 3) != 0)
            return nullptr;
        const std::uint32_t index = (value >> 2) & (kSlotCount - 1);
        const std::uint32_t generation = static_cast<std::uint32_t>(value >> (kSlotBits + 2));
        // A handle from an older generation of a reused slot fails the generation test.
        if (index >= m_slots.size() || m_slots[index].generation != generation || !m_slots[index].object)
            return nullptr;
        return &m_slots[index];
    }

    std::vector<Slot> m_slots;
    std::deque<std::uint32_t> m_free;
};

struct Kernel {
    std::mutex mutex;
    HandleTable handles;
};

// Never destroyed: a thread whose handle was closed may still finish after main has returned.
Kernel& kernel()
{
    // Allocated once on first use and never deleted.
    static Kernel* const instance = new Kernel;
    return *instance;
}

HANDLE insertObject(std::shared_ptr<KernelObject> object)
{
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    return k.handles.insert(std::move(object));
}

// Registers a wait with every object it waits on for as long as it sleeps; the kernel lock is held
// whenever the lists change.
class WaitRegistration {
public:
    // push_back can throw part-way through. The catch removes the entries already added, so no
    // object keeps a pointer to a Waiter that is about to vanish.
    WaitRegistration(Waiter& waiter, const std::shared_ptr<KernelObject>* objects, DWORD count)
        : m_waiter(waiter), m_objects(objects), m_count(count)
    {
        try {
            for (DWORD i = 0; i < m_count; ++i)
                m_objects[i]->waiters.push_back(&m_waiter);
        } catch (...) {
            unregister();
            throw;
        }
    }
    ~WaitRegistration() { unregister(); }
    WaitRegistration(const WaitRegistration&) = delete;
    WaitRegistration& operator=(const WaitRegistration&) = delete;

private:
    void unregister()
    {
        // std::erase removes every copy, so an object listed twice in a wait for any is also
        // cleared.
        for (DWORD i = 0; i < m_count; ++i)
            std::erase(m_objects[i]->waiters, &m_waiter);
    }

    Waiter& m_waiter;
    const std::shared_ptr<KernelObject>* m_objects;
    DWORD m_count;
};

// WAIT_OBJECT_0 + i after taking what the wait consumes, or WAIT_TIMEOUT when it cannot succeed yet.
DWORD tryAcquire(const std::shared_ptr<KernelObject>* objects, DWORD count, bool waitAll, DWORD self)
{
    // Checks every object before acquiring any of them, so a wait for all takes either all or
    // none.
    if (waitAll) {
        const bool allSignalled = std::all_of(objects, objects + count,
                                              [self](const auto& object) { return object->isSignalledFor(self); });
        if (!allSignalled)
            return WAIT_TIMEOUT;
        for (DWORD i = 0; i < count; ++i)
            objects[i]->acquire(self);
        return WAIT_OBJECT_0;
    }
    // Scans from index 0, so when several objects are signalled the lowest index wins.
    for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->isSignalledFor(self)) {
            objects[i]->acquire(self);
            return WAIT_OBJECT_0 + i;
        }
    }
    return WAIT_TIMEOUT;
}

// Compares the shared pointers, so two handles to one object, such as those made by
// DuplicateHandle, count as the same object.
bool holdsSameObjectTwice(const std::shared_ptr<KernelObject>* objects, DWORD count)
{
    for (DWORD i = 0; i < count; ++i) {
        if (std::find(objects + i + 1, objects + count, objects[i]) != objects + count)
            return true;
    }
    return false;
}

// Sets or resets the event under the kernel's lock; FALSE for a handle that names no event.
BOOL signalEvent(HANDLE event, bool set)
{
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    EventObject* object = k.handles.find<EventObject>(event);
    if (!object)
        return FALSE;
    if (set)
        object->set();
    else
        object->reset();
    return TRUE;
}

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD errorCode)
{
    t_lastError = errorCode;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    if (name)
        return fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    return insertObject(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    return signalEvent(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return signalEvent(event, false);
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    // The initial count must lie between 0 and a positive maximum.
    if (name || maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    return insertObject(std::make_shared<SemaphoreObject>(initialCount, maximumCount));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    // Zero or negative counts are refused before the handle is even looked up.
    if (releaseCount <= 0)
        return fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    SemaphoreObject* object = k.handles.find<SemaphoreObject>(semaphore);
    if (!object)
        return FALSE;
    LONG previous = 0;
    if (!object->release(releaseCount, previous))
        return fail<BOOL>(ERROR_TOO_MANY_POSTS, FALSE);
    if (previousCount)
        *previousCount = previous;
    return TRUE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (name)
        return fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    return insertObject(std::make_shared<MutexObject>(initialOwner ? GetCurrentThreadId() : 0));
}

BOOL ReleaseMutex(HANDLE mutex)
{
    const DWORD self = GetCurrentThreadId();
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    MutexObject* object = k.handles.find<MutexObject>(mutex);
    if (!object)
        return FALSE;
    if (!object->release(self))
        return fail<BOOL>(ERROR_NOT_OWNER, FALSE);
    return TRUE;
}

// Must run inside a catch handler: the bare throw rethrows the exception being handled, so that
// each catch clause can pick its message by type.
void vell::detail::LogThreadFailure() noexcept
{
    try {
        CString text = "A thread ended on an error it did not handle";
        try {
            throw;
        } catch (CException* e) {
            const vell::OwnedException<> owned(e);
            text += ": " + e->GetErrorMessage();
        } catch (const std::exception& e) {
            text += CString(": ") + e.what();
        } catch (...) {
            // Of a type that says nothing more.
        }
        vell::Log(vell::LogLevel::Error, text);
    } catch (...) {
        // Out of memory for the text: the exit code tells.
    }
}

// Refuses any flag except the stack-size one, CREATE_SUSPENDED included. The thread is started
// only after announce, so an id written through announce is in place before the body runs.
HANDLE vell::detail::StartThread(std::function<DWORD()> body, DWORD creationFlags,
                                 const std::function<void(HANDLE, DWORD)>& announce)
{
    if (!body || (creationFlags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0)
        return fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    const DWORD id = g_nextThreadId.fetch_add(1);
    auto thread = std::make_shared<ThreadObject>(id);
    const HANDLE handle = insertObject(thread);
    if (!handle)
        return nullptr;
    if (announce)
        announce(handle, id);
    try {
        // The lambda holds its own reference to the ThreadObject, so the object outlives a
        // CloseHandle made while the thread runs.
        std::thread([thread, body = std::move(body)] {
            t_threadId = thread->id();
            // Remains the exit code when the body throws.
            DWORD exitCode = vell::detail::kThreadFailedExitCode;
            try {
                exitCode = body();
            } catch (...) {
                vell::detail::LogThreadFailure();
            }
            // finish changes the object's state and wakes its waiters, so it takes the kernel
            // mutex like every other change.
            Kernel& k = kernel();
            const std::lock_guard lock(k.mutex);
            thread->finish(exitCode);
        }).detach();
    } catch (const std::system_error&) {
        // Reached when std::thread cannot start a thread. Closing the handle frees its slot, and
        // the ThreadObject, never finished, goes with it.
        CloseHandle(handle);
        return fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    return handle;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE startAddress, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId)
{
    if (!startAddress)
        return fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
    // Adapts the routine and its parameter to StartThread, and copies the new id out through
    // threadId when one is given.
    return vell::detail::StartThread([startAddress, parameter] { return startAddress(parameter); }, creationFlags,
                                     [threadId](HANDLE, DWORD id) {
                                         if (threadId)
                                             *threadId = id;
                                     });
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    if (!exitCode)
        return fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    const ThreadObject* object = k.handles.find<ThreadObject>(thread);
    if (!object)
        return FALSE;
    *exitCode = object->exitCode();
    return TRUE;
}

DWORD GetThreadId(HANDLE thread)
{
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    const ThreadObject* object = k.handles.find<ThreadObject>(thread);
    // 0 for an invalid handle, a value no thread ever receives.
    return object ? object->id() : 0;
}

DWORD GetCurrentThreadId()
{
    // A thread not started here gets its id on first call, taken from the same counter.
    if (t_threadId == 0)
        t_threadId = g_nextThreadId.fetch_add(1);
    return t_threadId;
}

BOOL CloseHandle(HANDLE object)
{
    // Declared before the lock so the object, if this was its last handle, goes after the unlock.
    std::shared_ptr<KernelObject> closed;
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    closed = k.handles.close(object);
    return closed ? TRUE : FALSE;
}

HANDLE GetCurrentProcess()
{
    // The value -1, which the handle table always refuses, so it can never name a table entry.
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD,
                     BOOL, DWORD options)
{
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target)
        return fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    Kernel& k = kernel();
    const std::lock_guard lock(k.mutex);
    const std::shared_ptr<KernelObject>* found = k.handles.find(source);
    if (!found)
        return FALSE;
    // A copy of the reference, as inserting may move the table's slots.
    std::shared_ptr<KernelObject> object = *found;
    // If the insert fails the source stays open, and DUPLICATE_CLOSE_SOURCE is ignored.
    const HANDLE copy = k.handles.insert(std::move(object));
    if (!copy)
        return FALSE;
    if (options & DUPLICATE_CLOSE_SOURCE)
        k.handles.close(source);
    *target = copy;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    // A single handle is a wait for any of one object.
    return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles)
        return fail(ERROR_INVALID_PARAMETER, WAIT_FAILED);
    // The deadline is fixed before taking the kernel mutex, so time spent blocked on that mutex
    // counts against the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const DWORD self = GetCurrentThreadId();

    Kernel& k = kernel();
    std::unique_lock lock(k.mutex);
    // Copies, so an object closed by another thread during the wait outlives the wait.
    std::array<std::shared_ptr<KernelObject>, MAXIMUM_WAIT_OBJECTS> objects;
    for (DWORD i = 0; i < count; ++i) {
        const std::shared_ptr<KernelObject>* object = k.handles.find(handles[i]);
        // find has already set ERROR_INVALID_HANDLE.
        if (!object)
            return WAIT_FAILED;
        objects[i] = *object;
    }
    // Needed because a wait for all checks before it acquires: a semaphore with count 1 listed
    // twice would pass both checks, then both acquires would take it to -1.
    if (waitAll && holdsSameObjectTwice(objects.data(), count))
        return fail(ERROR_INVALID_PARAMETER, WAIT_FAILED);

    // The first try costs no registration; a timeout of 0 is only this poll.
    DWORD result = tryAcquire(objects.data(), count, waitAll != FALSE, self);
    if (result != WAIT_TIMEOUT || milliseconds == 0)
        return result;

    Waiter waiter;
    // Registered while still holding the lock after the failed try. Any signal must take that lock
    // and then finds this waiter, so no wake-up is lost.
    const WaitRegistration registration(waiter, objects.data(), count);
    // Runs with the lock held after each wake and stores its outcome. When the deadline passes,
    // result keeps the WAIT_TIMEOUT from the last test.
    const auto acquired = [&] {
        result = tryAcquire(objects.data(), count, waitAll != FALSE, self);
        return result != WAIT_TIMEOUT;
    };
    if (milliseconds == INFINITE)
        waiter.wake.wait(lock, acquired);
    else
        waiter.wake.wait_until(lock, deadline, acquired);
    // The registration is destroyed before the lock, so the waiter leaves every list while the
    // mutex is still held.
    return result;
}

void Sleep(DWORD milliseconds)
{
    // Sleep(0) only gives up the rest of the time slice.
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

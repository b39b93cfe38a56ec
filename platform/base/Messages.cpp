#include "platform/base/Messages.h"

#include "platform/base/CString.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

namespace vell {

struct MessageTargetAccess {
    static void SetWindow(MessageTarget& target, HWND window) { target.m_window = window; }
};

namespace {

struct ThreadQueue;

// A message sent across threads. The sender waits on its own queue (so it can handle what is sent to
// it meanwhile), which is why `result` and `done` are guarded by the sender's queue mutex. A
// notification has no sender: nobody waits for it.
struct SentMessage {
    SentMessage(HWND h, UINT m, WPARAM w, LPARAM l, std::shared_ptr<ThreadQueue> from)
        : hwnd(h), message(m), wParam(w), lParam(l), sender(std::move(from))
    {
    }

    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<ThreadQueue> sender;
    // What a notification's parameters point into.
    std::shared_ptr<const void> keepAlive;
    LRESULT result = 0;
    bool done = false;
    // `done`, for the sender's glance before it waits.
    std::atomic<bool> answered{false};
};

struct ThreadQueue {
    explicit ThreadQueue(DWORD id) : threadId(id) {}

    const DWORD threadId;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    bool closed = false;
    // Counts everything queued; WaitMessage waits for arrivals past the last count the thread saw.
    std::uint64_t arrivals = 0;
    std::uint64_t seenArrivals = 0;
    // `arrivals`, for AwaitMessageBriefly's glance without the mutex.
    std::atomic<std::uint64_t> arrivalsSeenOutside{0};
};

struct TargetRecord {
    MessageTarget* target = nullptr;
    std::shared_ptr<ThreadQueue> owner;
    bool destroying = false;
};

// Lock order: the registry mutex and a queue mutex are never held together, and no handler or hook
// runs under either.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, TargetRecord> targets;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::unordered_map<DWORD, std::shared_ptr<const std::function<void()>>> wakeHooks;
    // Starting well above small integers keeps a made-up handle such as (HWND)1 from ever naming one.
    std::uint32_t lastHandle = 0xFFFF;
};

// Never destroyed: thread-exit cleanup of the main thread may run after static destructors began.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

void EndQueue(const std::shared_ptr<ThreadQueue>& queue);

// Ends the thread's queue when the thread ends, so nothing waits for a thread that is gone.
struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueOwner();
};

// Trivially destructible, so it can still be read after QueueOwner's destructor has run.
thread_local bool t_queueEnded = false;
thread_local QueueOwner t_queueOwner;

QueueOwner::~QueueOwner()
{
    t_queueEnded = true;
    if (queue)
        EndQueue(queue);
}

std::shared_ptr<ThreadQueue> CurrentQueue()
{
    if (t_queueEnded)
        return nullptr;
    if (t_queueOwner.queue)
        return t_queueOwner.queue;
    auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        registry.queues[queue->threadId] = queue;
    }
    t_queueOwner.queue = queue;
    return queue;
}

bool IsCurrentThread(const ThreadQueue& queue)
{
    return !t_queueEnded && t_queueOwner.queue.get() == &queue;
}

bool FindTarget(HWND hwnd, TargetRecord& record)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.targets.find(Key(hwnd));
    if (it == registry.targets.end())
        return false;
    record = it->second;
    return true;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.queues.find(threadId);
    return it == registry.queues.end() ? nullptr : it->second;
}

void CallWakeHook(DWORD threadId)
{
    std::shared_ptr<const std::function<void()>> hook;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.wakeHooks.find(threadId);
        if (it == registry.wakeHooks.end())
            return;
        hook = it->second;
    }
    (*hook)();
}

DWORD TickCount()
{
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, TickCount(), POINT{0, 0}};
}

// Queues through `push` unless the queue has ended with its thread, then wakes the owner.
template <typename Push>
bool Enqueue(ThreadQueue& queue, Push push)
{
    {
        std::lock_guard lock(queue.mutex);
        if (queue.closed)
            return false;
        push(queue);
        ++queue.arrivals;
        queue.arrivalsSeenOutside.store(queue.arrivals, std::memory_order_release);
    }
    queue.wake.notify_all();
    CallWakeHook(queue.threadId);
    return true;
}

void PurgeTarget(ThreadQueue& queue, HWND hwnd);

void Complete(SentMessage& message, LRESULT result)
{
    if (!message.sender)
        return;
    {
        std::lock_guard lock(message.sender->mutex);
        message.result = result;
        message.done = true;
        message.answered.store(true, std::memory_order_release);
    }
    message.sender->wake.notify_all();
}

// Queues for a target. A target withdrawn between the caller's look-up and the push would leave the
// message behind its purge, so the handle is checked again once the message is in.
template <typename Push>
bool EnqueueForTarget(HWND hwnd, ThreadQueue& owner, Push push)
{
    if (!Enqueue(owner, push))
        return false;
    TargetRecord record;
    if (!FindTarget(hwnd, record))
        PurgeTarget(owner, hwnd);
    return true;
}

// Calls the handler of a target of the calling thread; 0 when the handle is not one.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TargetRecord record;
    if (!FindTarget(hwnd, record) || !IsCurrentThread(*record.owner))
        return 0;
    return record.target->WindowProc(message, wParam, lParam);
}

// The senders whose messages the thread is handling, innermost first, one frame per nested handler.
struct HandlingFrame {
    DWORD sender;
    const HandlingFrame* outer;
};
thread_local const HandlingFrame* t_innermostHandling = nullptr;

void HandleSent(const std::shared_ptr<SentMessage>& message)
{
    if (!message->sender) {
        Deliver(message->hwnd, message->message, message->wParam, message->lParam);
        return;
    }
    // Releases the sender even when the handler throws.
    struct CompleteOnExit {
        SentMessage& message;
        LRESULT result = 0;
        ~CompleteOnExit() { Complete(message, result); }
    } completion{*message};
    const HandlingFrame frame{message->sender->threadId, t_innermostHandling};
    struct PopOnExit {
        const HandlingFrame& frame;
        ~PopOnExit() { t_innermostHandling = frame.outer; }
    } pop{frame};
    t_innermostHandling = &frame;
    completion.result = Deliver(message->hwnd, message->message, message->wParam, message->lParam);
}

void HandlePendingSent(ThreadQueue& queue)
{
    for (;;) {
        std::shared_ptr<SentMessage> message;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty())
                return;
            message = std::move(queue.sent.front());
            queue.sent.pop_front();
        }
        HandleSent(message);
    }
}

// Drops what is queued for a target that is gone and releases the threads sending to it.
void PurgeTarget(ThreadQueue& queue, HWND hwnd)
{
    std::vector<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard lock(queue.mutex);
        std::erase_if(queue.posted, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
        std::erase_if(queue.sent, [&](const std::shared_ptr<SentMessage>& message) {
            if (message->hwnd != hwnd)
                return false;
            released.push_back(message);
            return true;
        });
    }
    for (const auto& message : released)
        Complete(*message, 0);
}

// Removes the handle from the table without any message to its handler.
void Withdraw(HWND hwnd)
{
    std::shared_ptr<ThreadQueue> owner;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.targets.find(Key(hwnd));
        if (it == registry.targets.end())
            return;
        MessageTargetAccess::SetWindow(*it->second.target, nullptr);
        owner = std::move(it->second.owner);
        registry.targets.erase(it);
    }
    PurgeTarget(*owner, hwnd);
}

void EndQueue(const std::shared_ptr<ThreadQueue>& queue)
{
    int orphaned = 0;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        for (auto it = registry.targets.begin(); it != registry.targets.end();) {
            if (it->second.owner != queue) {
                ++it;
                continue;
            }
            MessageTargetAccess::SetWindow(*it->second.target, nullptr);
            it = registry.targets.erase(it);
            ++orphaned;
        }
        const auto entry = registry.queues.find(queue->threadId);
        if (entry != registry.queues.end() && entry->second == queue)
            registry.queues.erase(entry);
        registry.wakeHooks.erase(queue->threadId);
    }
    std::deque<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard lock(queue->mutex);
        queue->closed = true;
        released.swap(queue->sent);
        queue->posted.clear();
    }
    for (const auto& message : released)
        Complete(*message, 0);
    if (orphaned == 0)
        return;
    CString text;
    text.Format("thread %u ended with %d message targets still registered; they were withdrawn",
                static_cast<unsigned>(queue->threadId), orphaned);
    Log(LogLevel::Warning, text);
}

bool Matches(const MSG& msg, HWND filter, UINT filterMin, UINT filterMax)
{
    if (filter == vell::kThreadMessagesOnly) {
        if (msg.hwnd)
            return false;
    } else if (filter && msg.hwnd != filter) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

bool IsUsableFilter(const ThreadQueue& queue, HWND filter)
{
    if (!filter || filter == vell::kThreadMessagesOnly)
        return true;
    TargetRecord record;
    return FindTarget(filter, record) && record.owner.get() == &queue;
}

enum class Taken { Nothing, Message, Quit };

enum class QuitHandling {
    Take,
    // Report a pending quit but leave it queued.
    Leave,
};

// The first posted message that passes the filter, else the pending quit, which passes any filter.
Taken TakePosted(ThreadQueue& queue, MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                 QuitHandling quitHandling)
{
    std::lock_guard lock(queue.mutex);
    queue.seenArrivals = queue.arrivals;
    const auto it = std::find_if(queue.posted.begin(), queue.posted.end(),
                                 [&](const MSG& msg) { return Matches(msg, filter, filterMin, filterMax); });
    if (it != queue.posted.end()) {
        const bool isQuit = it->message == WM_QUIT;
        if (isQuit && quitHandling == QuitHandling::Leave)
            return Taken::Quit;
        out = *it;
        if (remove)
            queue.posted.erase(it);
        return isQuit ? Taken::Quit : Taken::Message;
    }
    if (!queue.quitPending)
        return Taken::Nothing;
    if (quitHandling == QuitHandling::Leave)
        return Taken::Quit;
    out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
    if (remove)
        queue.quitPending = false;
    return Taken::Quit;
}

// How long a thread looks for an answer or a message before it waits: a hand-over between two
// threads that are awake takes a few microseconds, waking one that sleeps as much again or more.
constexpr std::chrono::microseconds kHandOverSpin{20};
// How long a thread that has just handled a message looks for the next one: a thread that sends a
// stream does some work of its own between two messages (a worker reports, calculates, reports).
constexpr std::chrono::microseconds kStreamSpin{100};

template <typename Due>
bool SpinBriefly(Due due, std::chrono::microseconds spin = kHandOverSpin)
{
    const auto until = std::chrono::steady_clock::now() + spin;
    while (!due()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return true;
}

void WaitForArrival(ThreadQueue& queue)
{
    std::unique_lock lock(queue.mutex);
    queue.wake.wait(lock, [&] { return !queue.sent.empty() || queue.arrivals != queue.seenArrivals; });
    queue.seenArrivals = queue.arrivals;
}

} // namespace

MessageTarget::~MessageTarget()
{
    if (m_window)
        Withdraw(m_window);
}

HWND CreateMessageWindow(MessageTarget* target)
{
    if (!target || target->MessageWindow())
        return nullptr;
    auto queue = CurrentQueue();
    if (!queue)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Skipping values in use keeps handles unique even after the 32-bit counter wraps.
    do {
        ++registry.lastHandle;
    } while (registry.lastHandle <= 0xFFFF || registry.targets.contains(registry.lastHandle));
    const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(registry.lastHandle));
    registry.targets.emplace(Key(hwnd), TargetRecord{target, std::move(queue)});
    MessageTargetAccess::SetWindow(*target, hwnd);
    return hwnd;
}

bool PumpMessages()
{
    const auto queue = CurrentQueue();
    if (!queue)
        return false;
    for (;;) {
        HandlePendingSent(*queue);
        MSG msg;
        const Taken taken = TakePosted(*queue, msg, nullptr, 0, 0, true, QuitHandling::Leave);
        if (taken == Taken::Nothing)
            return true;
        if (taken == Taken::Quit)
            return false;
        DispatchMessage(&msg);
    }
}

bool PumpMessagesUntil(const std::function<bool()>& done)
{
    const auto queue = CurrentQueue();
    if (!queue)
        return done();
    // One message at a time, sent ones first: a caller waiting for a state must see it before the
    // next message (perhaps from another thread) moves past it.
    for (;;) {
        if (done())
            return true;
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(queue->mutex);
            if (!queue->sent.empty()) {
                sent = std::move(queue->sent.front());
                queue->sent.pop_front();
            }
        }
        if (sent) {
            HandleSent(sent);
            continue;
        }
        MSG msg;
        const Taken taken = TakePosted(*queue, msg, nullptr, 0, 0, true, QuitHandling::Leave);
        if (taken == Taken::Quit)
            return done();
        if (taken == Taken::Nothing) {
            WaitForArrival(*queue);
            continue;
        }
        DispatchMessage(&msg);
    }
}

bool AwaitMessageBriefly()
{
    const auto queue = CurrentQueue();
    if (!queue)
        return false;
    const std::uint64_t before = queue->arrivalsSeenOutside.load(std::memory_order_acquire);
    return SpinBriefly([&] { return queue->arrivalsSeenOutside.load(std::memory_order_acquire) != before; },
                       kStreamSpin);
}

bool IsHandlingMessageFrom(DWORD threadId)
{
    for (const HandlingFrame* frame = t_innermostHandling; frame != nullptr; frame = frame->outer) {
        if (frame->sender == threadId)
            return true;
    }
    return false;
}

void SetMessageWakeHook(DWORD threadId, std::function<void()> hook)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (!hook) {
        registry.wakeHooks.erase(threadId);
        return;
    }
    registry.wakeHooks[threadId] = std::make_shared<const std::function<void()>>(std::move(hook));
}

} // namespace vell

using namespace vell;

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TargetRecord record;
    if (!FindTarget(hwnd, record))
        return 0;
    if (IsCurrentThread(*record.owner))
        return record.target->WindowProc(message, wParam, lParam);

    const auto self = CurrentQueue();
    if (!self)
        return 0;
    auto sent = std::make_shared<SentMessage>(hwnd, message, wParam, lParam, self);
    if (!EnqueueForTarget(hwnd, *record.owner, [&](ThreadQueue& queue) { queue.sent.push_back(sent); }))
        return 0;
    // Most handlers answer within microseconds: looking for the answer that long spares this thread
    // falling asleep and being woken, which costs more than the handler. The wait decides as ever.
    SpinBriefly([&] { return sent->answered.load(std::memory_order_acquire); });

    std::unique_lock lock(self->mutex);
    for (;;) {
        self->wake.wait(lock, [&] { return sent->done || !self->sent.empty(); });
        if (sent->done)
            return sent->result;
        auto incoming = std::move(self->sent.front());
        self->sent.pop_front();
        lock.unlock();
        HandleSent(incoming);
        lock.lock();
    }
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<const void> keepAlive)
{
    TargetRecord record;
    if (!FindTarget(hwnd, record))
        return FALSE;
    if (IsCurrentThread(*record.owner)) {
        record.target->WindowProc(message, wParam, lParam);
        return TRUE;
    }
    auto sent = std::make_shared<SentMessage>(hwnd, message, wParam, lParam, nullptr);
    sent->keepAlive = std::move(keepAlive);
    return EnqueueForTarget(hwnd, *record.owner, [&](ThreadQueue& queue) { queue.sent.push_back(std::move(sent)); })
               ? TRUE
               : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG msg = MakeMessage(hwnd, message, wParam, lParam);
    const auto push = [&](ThreadQueue& queue) { queue.posted.push_back(msg); };
    if (!hwnd) {
        const auto queue = CurrentQueue();
        return queue && Enqueue(*queue, push);
    }
    TargetRecord record;
    return FindTarget(hwnd, record) && EnqueueForTarget(hwnd, *record.owner, push);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto queue = FindQueue(threadId);
    if (!queue)
        return FALSE;
    const MSG msg = MakeMessage(nullptr, message, wParam, lParam);
    return Enqueue(*queue, [&](ThreadQueue& target) { target.posted.push_back(msg); });
}

void PostQuitMessage(int exitCode)
{
    const auto queue = CurrentQueue();
    if (!queue)
        return;
    Enqueue(*queue, [exitCode](ThreadQueue& target) {
        target.quitPending = true;
        target.quitCode = exitCode;
    });
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    const auto queue = CurrentQueue();
    if (!msg || !queue || !IsUsableFilter(*queue, hwnd))
        return -1;
    for (;;) {
        HandlePendingSent(*queue);
        const Taken taken = TakePosted(*queue, *msg, hwnd, filterMin, filterMax, true, QuitHandling::Take);
        if (taken == Taken::Message)
            return TRUE;
        if (taken == Taken::Quit)
            return FALSE;
        WaitForArrival(*queue);
    }
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    const auto queue = CurrentQueue();
    if (!msg || !queue || !IsUsableFilter(*queue, hwnd))
        return FALSE;
    HandlePendingSent(*queue);
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    return TakePosted(*queue, *msg, hwnd, filterMin, filterMax, remove, QuitHandling::Take) != Taken::Nothing;
}

BOOL WaitMessage()
{
    const auto queue = CurrentQueue();
    if (!queue)
        return FALSE;
    WaitForArrival(*queue);
    return TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL DestroyWindow(HWND hwnd)
{
    TargetRecord record;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.targets.find(Key(hwnd));
        if (it == registry.targets.end() || it->second.destroying || !IsCurrentThread(*it->second.owner))
            return FALSE;
        it->second.destroying = true;
        record = it->second;
    }
    record.target->WindowProc(WM_DESTROY, 0, 0);
    // The handler may have deleted its target already (which withdrew the handle).
    if (FindTarget(hwnd, record))
        record.target->WindowProc(WM_NCDESTROY, 0, 0);
    Withdraw(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    TargetRecord record;
    return FindTarget(hwnd, record) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    TargetRecord record;
    if (!FindTarget(hwnd, record))
        return 0;
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    return record.owner->threadId;
}

UINT RegisterWindowMessage(LPCTSTR lpString)
{
    if (!lpString || !*lpString)
        return 0;
    constexpr UINT kFirst = 0xC000;
    constexpr UINT kLast = 0xFFFF;
    static std::mutex mutex;
    static auto* registered = new std::unordered_map<std::string, UINT>;
    std::string key(lpString);
    for (char& c : key)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    std::lock_guard lock(mutex);
    if (const auto found = registered->find(key); found != registered->end())
        return found->second;
    const UINT next = kFirst + static_cast<UINT>(registered->size());
    if (next > kLast)
        return 0;
    registered->emplace(std::move(key), next);
    return next;
}

bool vell::MouseMessageWaits()
{
    MSG message{};
    return PeekMessage(&message, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_NOREMOVE) != FALSE;
}

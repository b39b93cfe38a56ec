/*
 * Tests the thread-message layer. Targets get handles from vell::CreateMessageWindow and are
 * driven by SendMessage, PostMessage, GetMessage, PeekMessage and DispatchMessage, with handlers
 * running only on the creating thread. A recording target logs what it handles. The fixture drains
 * the test thread's queue before and after each test and clears its wake hook; tests use that
 * hook, through latches, to know a worker's message is queued before they pump. Coverage includes
 * cross-thread sends, ordering of sent, notified and posted messages, nested sends, destruction,
 * stale handles, quit handling and registered message numbers.
 */
#include "platform/base/Messages.h"

#include "platform/base/CString.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Log.h"
#include "platform/base/OwnerThreadCalls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// One handled message as recorded; the stream operator prints the number in hex in failure output.
struct Handled {
    UINT message;
    WPARAM wParam;
    friend bool operator==(const Handled&, const Handled&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Handled& h)
    {
        return out << "{0x" << std::hex << h.message << std::dec << ", " << h.wParam << "}";
    }
};

// Records every message on its owner thread and answers through `answer` (0 without one); the
// destruction messages are only recorded, so answers need not expect them.
class RecordingTarget : public vell::MessageTarget {
public:
    explicit RecordingTarget(std::function<LRESULT(UINT, WPARAM, LPARAM)> answer = {}) : m_answer(std::move(answer))
    {
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        handled.push_back({message, wParam});
        if (!m_answer || message == WM_DESTROY || message == WM_NCDESTROY)
            return 0;
        return m_answer(message, wParam, lParam);
    }

    std::vector<Handled> handled;

private:
    std::function<LRESULT(UINT, WPARAM, LPARAM)> m_answer;
};

// Every test starts and ends with an empty queue and no wake hook on the test thread.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override
    {
        // The hook is cleared before draining, so no leftover message can call a hook that refers
        // to a finished test's latch.
        vell::SetMessageWakeHook(GetCurrentThreadId(), {});
        Drain();
    }

    static void Drain()
    {
        MSG msg;
        // Leftover messages are dispatched rather than only removed, so they reach their handlers
        // and leave nothing queued.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    // Counts down `latch` whenever something is queued to the test thread.
    static void WakeOnQueued(std::latch& latch)
    {
        // The hook holds the latch by reference, so it has to be cleared, as TearDown does, before
        // the latch goes out of scope.
        vell::SetMessageWakeHook(GetCurrentThreadId(), [&latch] { latch.count_down(); });
    }
};

TEST_F(MessagesTest, SendFromWorkerBlocksUntilOwnerPumpsAndReturnsHandlerResult)
{
    const auto owner = std::this_thread::get_id();
    std::atomic<bool> returned = false;
    CString received;
    RecordingTarget target([&](UINT, WPARAM wParam, LPARAM) -> LRESULT {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        EXPECT_FALSE(returned);
        // wParam is the address of a CString on the worker's stack, which stays valid only because
        // the worker is still blocked in SendMessage.
        received = *reinterpret_cast<const CString*>(wParam);
        return 42;
    });
    const HWND hwnd = vell::CreateMessageWindow(&target);
    std::latch queued(1);
    WakeOnQueued(queued);

    LRESULT result = 0;
    std::thread worker([&] {
        const CString text("Calculations done");
        result = SendMessage(hwnd, WM_USER + 9, reinterpret_cast<WPARAM>(&text), 0);
        returned = true;
    });
    // Once the send is queued, the worker must still be blocked, because this thread has not
    // pumped yet.
    queued.wait();
    EXPECT_FALSE(returned);
    EXPECT_TRUE(target.handled.empty());

    // Pumping runs the handler on this thread, and its 42 becomes the worker's SendMessage result.
    vell::PumpMessagesUntil([&] { return !target.handled.empty(); });
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(received, "Calculations done");
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, AFailedOwnerThreadCallIsThrownToItsSenderAndTheOwnerGoesOn)
{
    vell::OwnerThreadCalls owner;
    std::string caught;
    bool nextRan = false;
    std::thread worker([&] {
        try {
            // The lambda runs on the thread that pumps for `owner`, and its exception reaches this
            // worker's Run call.
            owner.Run([] { throw std::runtime_error("the model refused the change"); });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        // A second call after the failure shows the owner still serves calls.
        owner.Run([&] { nextRan = true; });
    });
    // The test thread pumps for `owner` until the second call has run.
    vell::PumpMessagesUntil([&] { return nextRan; });
    worker.join();
    EXPECT_EQ(caught, "the model refused the change") << "the sender learns of the failure, not of a success";
    EXPECT_TRUE(nextRan);
}

TEST_F(MessagesTest, MessagesFromSeveralThreadsAreHandledOneAtATimeInEachSendersOrder)
{
    constexpr int kWorkers = 4;
    constexpr int kEach = 100;
    const auto owner = std::this_thread::get_id();
    bool inside = false;
    std::vector<std::vector<int>> seen(kWorkers);
    int count = 0;
    RecordingTarget target([&](UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        EXPECT_FALSE(inside);
        inside = true;
        // lParam names the worker and wParam is its counter, so each worker's messages land in
        // their own list.
        seen[static_cast<std::size_t>(lParam)].push_back(static_cast<int>(wParam));
        ++count;
        inside = false;
        // The sending workers compare this doubled value with 2 * i, which shows each reply went
        // to the send that asked for it.
        return static_cast<LRESULT>(wParam) * 2;
    });
    const HWND hwnd = vell::CreateMessageWindow(&target);

    std::vector<std::thread> workers;
    std::atomic<int> wrongResults = 0;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            // Half the workers send, half post: sent messages overtake posted ones, so a worker mixing
            // both would not see its own order kept.
            const bool sends = w % 2 == 0;
            for (int i = 0; i < kEach; ++i) {
                if (!sends) {
                    PostMessage(hwnd, WM_USER + 0xF, static_cast<WPARAM>(i), w);
                    continue;
                }
                if (SendMessage(hwnd, WM_USER + 0x10, static_cast<WPARAM>(i), w) != 2 * i)
                    ++wrongResults;
            }
        });
    }
    // Pumping ends after 4 * 100 = 400 messages; the sending workers stay blocked until their
    // replies arrive, so the joins follow.
    vell::PumpMessagesUntil([&] { return count == kWorkers * kEach; });
    for (auto& worker : workers)
        worker.join();

    std::vector<int> inOrder(kEach);
    for (int i = 0; i < kEach; ++i)
        inOrder[static_cast<std::size_t>(i)] = i;
    // Each worker's list must be 0 to 99 in order, whether it sent or posted.
    for (const auto& perWorker : seen)
        EXPECT_EQ(perWorker, inOrder);
    EXPECT_EQ(wrongResults, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, SendOnOwnerThreadCallsHandlerDirectly)
{
    RecordingTarget target([](UINT, WPARAM wParam, LPARAM) -> LRESULT { return static_cast<LRESULT>(wParam) + 1; });
    const HWND hwnd = vell::CreateMessageWindow(&target);
    int wakes = 0;
    vell::SetMessageWakeHook(GetCurrentThreadId(), [&] { ++wakes; });

    // On the owner thread the handler runs inside SendMessage, giving 41 + 1, and nothing is
    // queued.
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 41, 0), 42);
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_COMMAND, 41}}));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Nothing was queued, so the wake hook never ran.
    EXPECT_EQ(wakes, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, GetMessageReturnsPostedMessagesInOrderAndQuitLast)
{
    RecordingTarget target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    // The quit is requested first, but GetMessage returns it only after every other queued
    // message.
    PostQuitMessage(3);
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 1, 0));
    EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_APP, 2, 0));
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 2, 3, 0));
    // A null window makes PostMessage queue a thread message, just like PostThreadMessage.
    EXPECT_TRUE(PostMessage(nullptr, WM_APP + 1, 4, 0));

    struct Got {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> got;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        got.push_back({msg.hwnd, msg.message, msg.wParam});
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    // The exit code given to PostQuitMessage comes back in wParam.
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(got, (std::vector<Got>{{hwnd, WM_USER + 1, 1}, {nullptr, WM_APP, 2}, {hwnd, WM_USER + 2, 3},
                                     {nullptr, WM_APP + 1, 4}}));
    // Only the messages of the target reach its handler, and only when dispatched.
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_USER + 1, 1}, {WM_USER + 2, 3}}));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, PumpMessagesLeavesQuitForGetMessage)
{
    RecordingTarget target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    PostMessage(hwnd, WM_USER, 1, 0);
    PostQuitMessage(0);
    PostMessage(hwnd, WM_USER, 2, 0);

    // Both window messages around the pending quit are dispatched, and false reports that a quit
    // is waiting.
    EXPECT_FALSE(vell::PumpMessages());
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_USER, 1}, {WM_USER, 2}}));
    // With its condition never true, this returns only because the pending quit stops it.
    EXPECT_FALSE(vell::PumpMessagesUntil([] { return false; }));
    MSG msg;
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    // GetMessage consumed the quit, so PumpMessages reports true again.
    EXPECT_TRUE(vell::PumpMessages());
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, PeekMessageFilters)
{
    RecordingTarget first;
    RecordingTarget second;
    const HWND a = vell::CreateMessageWindow(&first);
    const HWND b = vell::CreateMessageWindow(&second);
    struct Row {
        const char* name;
        HWND hwnd;
        UINT min;
        UINT max;
        UINT expected; // WM_NULL: nothing
    };
    const Row rows[] = {
        {"everything", nullptr, 0, 0, WM_USER + 1},
        {"one target", b, 0, 0, WM_USER + 2},
        {"thread messages", vell::kThreadMessagesOnly, 0, 0, WM_APP},
        {"range", nullptr, WM_USER + 2, WM_APP, WM_USER + 2},
        {"range of one", nullptr, WM_APP, WM_APP, WM_APP},
        {"target outside range", a, WM_APP, WM_APP, WM_NULL},
    };
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(nullptr, WM_APP, 0, 0);
    // Rows filter by target, by kThreadMessagesOnly for window-less messages, and by an inclusive
    // message range. A target with nothing in range finds nothing, and PM_NOREMOVE keeps all three
    // messages queued for every row.
    for (const Row& row : rows) {
        MSG msg{};
        const BOOL found = PeekMessage(&msg, row.hwnd, row.min, row.max, PM_NOREMOVE);
        EXPECT_EQ(found ? msg.message : WM_NULL, row.expected) << row.name;
    }

    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    // Removing b's only message leaves nothing for b, while a's message and the thread message
    // remain.
    EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(DestroyWindow(a));
    EXPECT_TRUE(DestroyWindow(b));
}

TEST_F(MessagesTest, SentMessagesAreHandledBeforePostedOnes)
{
    RecordingTarget target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    std::latch queued(2);
    WakeOnQueued(queued);
    std::thread worker([&] {
        PostMessage(hwnd, WM_USER + 1, 0, 0);
        // Posted first and sent second, yet the sent message is handled first.
        SendMessage(hwnd, WM_USER + 2, 0, 0);
    });
    queued.wait();
    vell::PumpMessagesUntil([&] { return target.handled.size() == 2; });
    worker.join();
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_USER + 2, 0}, {WM_USER + 1, 0}}));
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, NotificationsDoNotWaitAndKeepTheirPlaceAmongSentMessages)
{
    DWORD worker = 0;
    std::vector<std::string> texts;
    std::vector<bool> senderWaits;
    RecordingTarget target([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        // Records whether the sender is blocked waiting on this very message, which holds only for
        // the plain SendMessage.
        senderWaits.push_back(vell::IsHandlingMessageFrom(worker));
        if (message == WM_USER + 2)
            texts.emplace_back(*reinterpret_cast<const CString*>(wParam));
        return 0;
    });
    const HWND hwnd = vell::CreateMessageWindow(&target);
    std::latch queued(4);
    WakeOnQueued(queued);
    std::weak_ptr<const CString> carried;
    std::thread sender([&] {
        worker = GetCurrentThreadId();
        PostMessage(hwnd, WM_USER + 1, 0, 0);
        auto text = std::make_shared<const CString>("row text");
        carried = text;
        const auto wParam = reinterpret_cast<WPARAM>(text.get());
        // The shared_ptr travels with the notification, so the text that the raw wParam points to
        // outlives this scope.
        EXPECT_TRUE(SendNotifyMessage(hwnd, WM_USER + 2, wParam, 0, std::move(text)));
        EXPECT_TRUE(SendNotifyMessage(hwnd, WM_USER + 3, 0, 0));
        SendMessage(hwnd, WM_USER + 4, 0, 0);
    });
    // All four are queued while the test thread has handled nothing: the notifications did not wait.
    queued.wait();
    EXPECT_TRUE(target.handled.empty());
    EXPECT_FALSE(carried.expired()) << "the text lives until its message is handled";
    vell::PumpMessagesUntil([&] { return target.handled.size() == 4; });
    sender.join();

    // The notifications keep their place among sent messages in sending order, all ahead of the
    // posted WM_USER + 1. The first wParam is the text's address, so the recorded value is
    // compared with itself.
    EXPECT_EQ(target.handled,
              (std::vector<Handled>{{WM_USER + 2, target.handled[0].wParam}, {WM_USER + 3, 0}, {WM_USER + 4, 0},
                                    {WM_USER + 1, 0}}));
    EXPECT_EQ(texts, std::vector<std::string>{"row text"});
    EXPECT_TRUE(carried.expired());
    EXPECT_EQ(senderWaits, (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, NotificationsOnTheOwnerThreadOrToAGoneTargetAreHandledAtOnceOrDropped)
{
    RecordingTarget target;
    HWND hwnd = vell::CreateMessageWindow(&target);
    // On the owner thread a notification is handled immediately, like a send.
    EXPECT_TRUE(SendNotifyMessage(hwnd, WM_USER, 1, 0));
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_USER, 1}}));

    std::latch queued(1);
    WakeOnQueued(queued);
    std::weak_ptr<const int> carried;
    std::thread sender([&] {
        auto payload = std::make_shared<const int>(7);
        carried = payload;
        // From another thread the notification is queued, and destroying the target below drops it
        // unhandled.
        SendNotifyMessage(hwnd, WM_USER, 2, 0, std::move(payload));
    });
    queued.wait();
    sender.join();
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_TRUE(carried.expired()) << "a dropped notification lets go of what it carried";
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_USER, 1}, {WM_DESTROY, 0}, {WM_NCDESTROY, 0}}));
    // After destruction the handle is refused.
    EXPECT_FALSE(SendNotifyMessage(hwnd, WM_USER, 3, 0));
}

// Both messages are queued before either is answered, so at least one thread has to handle the
// other's message while blocked in its own send; each pumps only once its send has returned.
TEST_F(MessagesTest, ThreadsSendingToEachOtherDoNotDeadlock)
{
    RecordingTarget mine([](UINT, WPARAM wParam, LPARAM) -> LRESULT { return static_cast<LRESULT>(wParam) * 10; });
    const HWND hwnd = vell::CreateMessageWindow(&mine);
    // The test thread waits for the other thread's message to be queued before sending its own, so
    // both sends are pending at once.
    std::latch sentToMe(1);
    WakeOnQueued(sentToMe);

    HWND theirs = nullptr;
    std::latch created(1);
    LRESULT theirResult = 0;
    std::thread other([&] {
        RecordingTarget target([](UINT, WPARAM wParam, LPARAM) -> LRESULT { return static_cast<LRESULT>(wParam) + 1; });
        theirs = vell::CreateMessageWindow(&target);
        created.count_down();
        theirResult = SendMessage(hwnd, WM_USER, 4, 0);
        vell::PumpMessagesUntil([&] { return !target.handled.empty(); });
        DestroyWindow(theirs);
    });
    created.wait();
    sentToMe.wait();
    // While blocked here, the test thread handles the other thread's pending message; otherwise
    // each would wait forever for the other.
    const LRESULT myResult = SendMessage(theirs, WM_USER, 2, 0);
    vell::PumpMessagesUntil([&] { return !mine.handled.empty(); });
    other.join();

    // 3 is 2 + 1 from their handler, and 40 is 4 * 10 from mine.
    EXPECT_EQ(myResult, 3);
    EXPECT_EQ(theirResult, 40);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, HandlerMaySendBackToItsBlockedSender)
{
    RecordingTarget mine([](UINT, WPARAM wParam, LPARAM) -> LRESULT { return static_cast<LRESULT>(wParam) * 10; });
    const HWND hwnd = vell::CreateMessageWindow(&mine);
    HWND theirs = nullptr;
    DWORD otherThread = 0;
    std::latch created(1);
    std::thread other([&] {
        RecordingTarget target([&](UINT, WPARAM wParam, LPARAM) -> LRESULT {
            // Sends back to the test thread, which is blocked in its own send and handles this
            // nested message meanwhile.
            return SendMessage(hwnd, WM_USER + 1, wParam, 0) + 1;
        });
        theirs = vell::CreateMessageWindow(&target);
        otherThread = GetCurrentThreadId();
        created.count_down();
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0))
            DispatchMessage(&msg);
        DestroyWindow(theirs);
    });
    created.wait();
    // 5 * 10 from the nested send, plus 1.
    EXPECT_EQ(SendMessage(theirs, WM_USER, 5, 0), 51);
    EXPECT_EQ(mine.handled, (std::vector<Handled>{{WM_USER + 1, 5}}));
    // A WM_QUIT posted by thread id ends the other thread's GetMessage loop.
    EXPECT_TRUE(PostThreadMessage(otherThread, WM_QUIT, 0, 0));
    other.join();
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, AHandlerKnowsWhichBlockedSendersWaitForIt)
{
    // A's message is handled; inside its handler B's arrives and is handled too; each answer is
    // what the handler saw: bit 0 for A, bit 1 for B.
    DWORD a = 0;
    DWORD b = 0;
    std::latch started(2);
    const auto seen = [&] {
        return (vell::IsHandlingMessageFrom(a) ? 1 : 0) | (vell::IsHandlingMessageFrom(b) ? 2 : 0);
    };
    LRESULT seenBetween = -1;
    std::latch bSends(1);
    // B's message is answered at once. A's handler lets B send, then pumps until B's message has
    // been handled inside it, and only then looks again.
    RecordingTarget target([&](UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_USER + 2)
            return seen();
        bSends.count_down();
        vell::PumpMessagesUntil([&] { return target.handled.size() == 2; });
        seenBetween = seen();
        return seen();
    });
    const HWND hwnd = vell::CreateMessageWindow(&target);
    LRESULT seenByA = -1;
    LRESULT seenByB = -1;
    std::thread senderA([&] {
        a = GetCurrentThreadId();
        started.count_down();
        started.wait();
        seenByA = SendMessage(hwnd, WM_USER + 1, 0, 0);
    });
    std::thread senderB([&] {
        b = GetCurrentThreadId();
        started.count_down();
        started.wait();
        bSends.wait();
        seenByB = SendMessage(hwnd, WM_USER + 2, 0, 0);
    });
    // The handled count reaches 2 while A's handler is still running, so pumping also waits for
    // seenBetween.
    vell::PumpMessagesUntil([&] { return target.handled.size() == 2 && seenBetween != -1; });
    senderA.join();
    senderB.join();

    EXPECT_EQ(seenByB, 3) << "both senders wait for the inner handler";
    EXPECT_EQ(seenBetween, 1) << "B no longer waits once its message is handled";
    EXPECT_EQ(seenByA, 1);
    // With both senders returned, neither counts as waiting.
    EXPECT_EQ(seen(), 0);
    EXPECT_FALSE(vell::IsHandlingMessageFrom(GetCurrentThreadId()));
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, DestroyWindowDropsQueuedMessagesAndReleasesBlockedSender)
{
    RecordingTarget target([](UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
    const HWND hwnd = vell::CreateMessageWindow(&target);
    std::latch queued(3);
    WakeOnQueued(queued);
    LRESULT result = -1;
    std::thread worker([&] {
        PostMessage(hwnd, WM_USER + 1, 0, 0);
        PostMessage(hwnd, WM_USER + 2, 0, 0);
        result = SendMessage(hwnd, WM_USER + 3, 0, 0);
    });
    queued.wait();

    // Destroying drops the two posted messages and releases the blocked sender with 0 instead of
    // the handler's 7.
    EXPECT_TRUE(DestroyWindow(hwnd));
    worker.join();
    EXPECT_EQ(result, 0);
    // True means no quit was pending; only the destruction messages were ever handled.
    EXPECT_TRUE(vell::PumpMessages());
    EXPECT_EQ(target.handled, (std::vector<Handled>{{WM_DESTROY, 0}, {WM_NCDESTROY, 0}}));
    EXPECT_FALSE(IsWindow(hwnd));
    // The target's handle is withdrawn, so MessageWindow gives null.
    EXPECT_EQ(target.MessageWindow(), nullptr);
    EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, TargetIsStillValidWhileHandlingDestroy)
{
    struct Target : vell::MessageTarget {
        LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
        {
            const HWND self = MessageWindow();
            if (message == WM_DESTROY)
                validDuringDestroy = IsWindow(self) && !DestroyWindow(self) && SendMessage(self, WM_USER, 0, 0) == 5;
            return message == WM_USER ? 5 : 0;
        }
        bool validDuringDestroy = false;
    } target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    EXPECT_EQ(target.MessageWindow(), hwnd);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_TRUE(target.validDuringDestroy);
    EXPECT_EQ(target.MessageWindow(), nullptr);
}

TEST_F(MessagesTest, DeletedTargetWithdrawsItsHandle)
{
    auto target = std::make_unique<RecordingTarget>();
    const HWND hwnd = vell::CreateMessageWindow(target.get());
    PostMessage(hwnd, WM_USER, 0, 0);
    // Deleting the target destroys its handle and drops the posted message, so pumping finds
    // nothing.
    target.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(vell::PumpMessages());
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagesTest, SendToTargetWhoseThreadEndsReturnsZero)
{
    vell::LogCapture log;
    // Outlives the thread, so only the end of the thread can withdraw the handle.
    RecordingTarget target([](UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
    HWND hwnd = nullptr;
    std::latch created(1);
    std::latch sentToMe(1);
    std::thread owner([&] {
        hwnd = vell::CreateMessageWindow(&target);
        vell::SetMessageWakeHook(GetCurrentThreadId(), [&] { sentToMe.count_down(); });
        created.count_down();
        // Ends without pumping or destroying, while the test thread is blocked sending.
        sentToMe.wait();
    });
    created.wait();
    // This blocks until the owner thread ends; that end withdraws the handle and releases the send
    // with 0.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(target.MessageWindow(), nullptr);
    EXPECT_TRUE(target.handled.empty());
    // The abandoned send leaves exactly one log entry, a warning.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].first, vell::LogLevel::Warning);
}

TEST_F(MessagesTest, InvalidHandlesAreRefused)
{
    RecordingTarget target;
    HWND stale = vell::CreateMessageWindow(&target);
    ASSERT_TRUE(DestroyWindow(stale));
    // The new handle differs from the destroyed one, so the stale value cannot reach the new
    // target.
    const HWND fresh = vell::CreateMessageWindow(&target);
    EXPECT_NE(fresh, stale);
    target.handled.clear();

    struct Row {
        const char* name;
        HWND hwnd;
    };
    const Row rows[] = {
        {"made up", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234))},
        {"small", reinterpret_cast<HWND>(static_cast<INT_PTR>(1))},
        {"destroyed", stale},
        {"all bits", reinterpret_cast<HWND>(static_cast<INT_PTR>(-1))},
    };
    // Every call refuses each fake, small, destroyed or all-ones value, and reports no thread or
    // process for it.
    for (const Row& row : rows) {
        EXPECT_EQ(SendMessage(row.hwnd, WM_USER, 0, 0), 0) << row.name;
        EXPECT_FALSE(PostMessage(row.hwnd, WM_USER, 0, 0)) << row.name;
        EXPECT_FALSE(IsWindow(row.hwnd)) << row.name;
        EXPECT_FALSE(DestroyWindow(row.hwnd)) << row.name;
        DWORD process = 0;
        EXPECT_EQ(GetWindowThreadProcessId(row.hwnd, &process), 0u) << row.name;
        EXPECT_EQ(process, 0u) << row.name;
    }
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
    EXPECT_FALSE(IsWindow(nullptr));
    // A thread id with no queue is refused.
    EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0u, WM_USER, 0, 0));
    EXPECT_EQ(vell::CreateMessageWindow(&target), nullptr) << "one handle per target";
    // None of the refused calls reached the handler.
    EXPECT_TRUE(target.handled.empty());
    EXPECT_TRUE(DestroyWindow(fresh));
}

TEST_F(MessagesTest, OtherThreadsCannotDestroyOrDispatchToATarget)
{
    RecordingTarget target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
    std::thread other([&] {
        EXPECT_FALSE(DestroyWindow(hwnd));
        MSG msg{hwnd, WM_USER, 0, 0, 0, {0, 0}};
        // A message for another thread's target is not dispatched here, and 0 is returned.
        EXPECT_EQ(DispatchMessage(&msg), 0);
        // GetMessage filtered to a window of another thread fails with -1.
        EXPECT_EQ(GetMessage(&msg, hwnd, 0, 0), -1);
        EXPECT_NE(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
    });
    other.join();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(target.handled.empty());
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, WorkerLoopEndsOnPostedQuit)
{
    DWORD workerThread = 0;
    std::latch ready(1);
    std::vector<WPARAM> received;
    WPARAM exitCode = 0;
    std::thread worker([&] {
        MSG msg;
        // The peek gives this thread a queue before readiness is announced, so the posts below are
        // not refused.
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        workerThread = GetCurrentThreadId();
        ready.count_down();
        // The WM_QUIT posted by thread id ends this loop, and its wParam becomes the exit code.
        while (GetMessage(&msg, nullptr, 0, 0))
            received.push_back(msg.wParam);
        exitCode = msg.wParam;
    });
    ready.wait();
    EXPECT_TRUE(PostThreadMessage(workerThread, WM_APP, 1, 0));
    EXPECT_TRUE(PostThreadMessage(workerThread, WM_APP, 2, 0));
    EXPECT_TRUE(PostThreadMessage(workerThread, WM_QUIT, 9, 0));
    worker.join();
    EXPECT_EQ(received, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(exitCode, 9u);
    EXPECT_FALSE(PostThreadMessage(workerThread, WM_APP, 3, 0)) << "the queue ends with its thread";
}

TEST_F(MessagesTest, WakeHookRunsOnTheQueueingThreadForEveryQueuedMessage)
{
    RecordingTarget target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    std::vector<std::thread::id> wakes;
    vell::SetMessageWakeHook(GetCurrentThreadId(), [&] { wakes.push_back(std::this_thread::get_id()); });

    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        PostMessage(hwnd, WM_USER, 0, 0);
        PostThreadMessage(GetWindowThreadProcessId(hwnd, nullptr), WM_APP, 0, 0);
    });
    worker.join();
    // Both the window message and the thread message ran the hook, each on the worker that queued
    // it.
    EXPECT_EQ(wakes, (std::vector<std::thread::id>{workerId, workerId}));

    vell::SetMessageWakeHook(GetCurrentThreadId(), {});
    // With the hook cleared, queueing runs nothing.
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(wakes.size(), 2u);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(MessagesTest, AwaitMessageBrieflyNoticesOnlyWhatArrivesWhileItLooks)
{
    RecordingTarget target;
    const HWND hwnd = vell::CreateMessageWindow(&target);
    // Queued before: no arrival while it looks.
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_FALSE(vell::AwaitMessageBriefly());

    // A thread that keeps posting until the look noticed one; looked for again as often as it takes.
    std::atomic<bool> noticed = false;
    std::thread worker([&] {
        while (!noticed)
            PostMessage(hwnd, WM_USER + 1, 0, 0);
    });
    while (!vell::AwaitMessageBriefly()) {
    }
    // The worker posts until this flag is set, so the join can only follow a noticed arrival.
    noticed = true;
    worker.join();
    EXPECT_TRUE(target.handled.empty()) << "looking handles nothing";
    EXPECT_TRUE(DestroyWindow(hwnd));
}

} // namespace

TEST(RegisterWindowMessageTest, SameNameGivesSameNumberFromEveryThread)
{
    const UINT first = RegisterWindowMessage("VellTestRegisteredMessage");
    // Registered numbers lie in the 0xC000 to 0xFFFF range.
    EXPECT_GE(first, 0xC000u);
    EXPECT_LE(first, 0xFFFFu);
    // Names match regardless of case.
    EXPECT_EQ(RegisterWindowMessage("velltestregisteredmessage"), first);
    EXPECT_NE(RegisterWindowMessage("VellTestOtherMessage"), first);
    // Empty and null names register nothing and give 0.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);

    // Threads racing for one new name all get the same number.
    std::vector<UINT> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = RegisterWindowMessage("VellTestRacedMessage"); });
    for (std::thread& thread : threads)
        thread.join();
    // Every racing thread got the same number that a later lookup of the name returns.
    EXPECT_THAT(seen, ::testing::Each(RegisterWindowMessage("VellTestRacedMessage")));
}

// A call that runs once on the next turn of the event loop however many times it is asked for
// before then. A page the model tells of every changed parameter, one notice each, refreshes once
// for all of them, after the last, and shows what it would have shown after refreshing each time.
#pragma once

#include <QObject>

#include <functional>
#include <utility>

namespace vell {

class CoalescedCall {
public:
    explicit CoalescedCall(std::function<void()> call) : m_call(std::move(call)) {}
    CoalescedCall(const CoalescedCall&) = delete;
    CoalescedCall& operator=(const CoalescedCall&) = delete;

    // Asks for the call; asked for again while it runs, it runs once more on a later turn.
    void Request()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(&m_context, [this] { RunPending(); }, Qt::QueuedConnection);
    }

    bool IsPending() const { return m_pending; }

    // Runs the call now when it was asked for, for a caller that needs its effect at once.
    void RunPending()
    {
        if (!m_pending)
            return;
        m_pending = false;
        m_call();
    }

private:
    std::function<void()> m_call;
    // Calls queued for this object are dropped with it, so none runs on an owner that is gone.
    QObject m_context;
    bool m_pending = false;
};

} // namespace vell

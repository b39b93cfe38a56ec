// Runs calls on the thread that made it, for objects that other threads reach but only their own
// thread may change: a call from another thread is sent through the owner's message queue and the
// caller waits until the owner has run it. The owner thread must handle messages meanwhile.
#pragma once

#include "platform/base/Messages.h"

#include <functional>

namespace vell {

class OwnerThreadCalls : public MessageTarget {
public:
    // Bound to the calling thread.
    OwnerThreadCalls();

    bool IsOwnerThread() const;
    // Blocks until the owner thread has run the call; returns without it having run when the
    // message window is gone (its target withdraws it when destroyed, whatever the thread).
    // What the call throws on the owner thread is thrown here, to the caller.
    void Run(const std::function<void()>& call);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    DWORD m_dwOwner;
};

} // namespace vell

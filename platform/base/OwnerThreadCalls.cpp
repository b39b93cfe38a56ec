#include "platform/base/OwnerThreadCalls.h"

#include "platform/base/KernelObjects.h"

#include <exception>

namespace vell {

namespace {

constexpr UINT WM_RUN_ON_OWNER_THREAD = WM_APP;

// What travels with the message: the call, and what it threw on the way back.
struct SentCall {
    const std::function<void()>& call;
    std::exception_ptr failure;
};

} // namespace

OwnerThreadCalls::OwnerThreadCalls() : m_dwOwner(GetCurrentThreadId())
{
    CreateMessageWindow(this);
}

bool OwnerThreadCalls::IsOwnerThread() const
{
    return GetCurrentThreadId() == m_dwOwner;
}

void OwnerThreadCalls::Run(const std::function<void()>& call)
{
    SentCall sent{call, nullptr};
    SendMessage(MessageWindow(), WM_RUN_ON_OWNER_THREAD, reinterpret_cast<WPARAM>(&sent), 0);
    if (sent.failure)
        std::rethrow_exception(sent.failure);
}

LRESULT OwnerThreadCalls::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_RUN_ON_OWNER_THREAD)
        return 0;
    auto& sent = *reinterpret_cast<SentCall*>(wParam);
    // The failure is the sender's: the owner's queue goes on with its next message.
    try {
        sent.call();
    } catch (...) {
        sent.failure = std::current_exception();
    }
    return 1;
}

} // namespace vell

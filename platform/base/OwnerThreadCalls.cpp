#include "platform/base/OwnerThreadCalls.h"

#include "platform/base/KernelObjects.h"

namespace vell {

namespace {

constexpr UINT WM_RUN_ON_OWNER_THREAD = WM_APP;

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
    SendMessage(MessageWindow(), WM_RUN_ON_OWNER_THREAD, reinterpret_cast<WPARAM>(&call), 0);
}

LRESULT OwnerThreadCalls::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_RUN_ON_OWNER_THREAD)
        return 0;
    (*reinterpret_cast<const std::function<void()>*>(wParam))();
    return 1;
}

} // namespace vell

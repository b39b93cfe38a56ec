// A replaceable service: replaced under the lock, called outside it through a shared copy, so a
// service may itself install another or show a box.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace vell {

template <typename Service>
class ServiceSlot {
public:
    std::shared_ptr<const Service> Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_service;
    }

    // The previous service, or an empty one when the default was in place.
    Service Set(Service service)
    {
        auto replacement = service ? std::make_shared<const Service>(std::move(service)) : nullptr;
        std::lock_guard lock(m_mutex);
        Service previous = m_service ? *m_service : Service();
        m_service = std::move(replacement);
        return previous;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Service> m_service;
};

} // namespace vell

// Tables that turn objects into handle values. A value fits in 32 bits, carries the table's tag in
// its top four bits so that a handle of one kind never names an object of another, and comes back
// only after the 28-bit counter has gone all the way round, so a stale handle does not name a newer
// object. Lookups of removed or made-up values find nothing.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vell {

// Tags of the tables in use; a new table takes a new tag.
enum class HandleTag : std::uint32_t {
    GdiObject = 0x1,
    DeviceContext = 0x2,
    Icon = 0x3,
    EnhMetaFile = 0x4,
    ImageList = 0x5,
    GlContext = 0x6,
};

// Thread-safe. Entries are shared so that a caller keeps using an object another thread removes.
template <typename Object>
class HandleTable {
public:
    explicit HandleTable(HandleTag tag, std::uint32_t firstCounter = kFirstCounter)
        : m_tag(static_cast<std::uint32_t>(tag) << kCounterBits), m_next(firstCounter)
    {
    }

    std::uint32_t Add(std::shared_ptr<Object> object)
    {
        std::lock_guard lock(m_mutex);
        std::uint32_t value = 0;
        do {
            value = m_tag | (m_next & kCounterMask);
            m_next = (m_next + 1) & kCounterMask;
            if (m_next == 0)
                m_next = kFirstCounter;
        } while (m_entries.count(value) != 0);
        m_entries.emplace(value, std::move(object));
        return value;
    }

    // For reserved values (stock objects) that never go stale.
    void AddAt(std::uint32_t counter, std::shared_ptr<Object> object)
    {
        std::lock_guard lock(m_mutex);
        m_entries[ValueAt(counter)] = std::move(object);
    }

    // The value of a reserved counter (AddAt).
    std::uint32_t ValueAt(std::uint32_t counter) const { return m_tag | (counter & kCounterMask); }

    std::shared_ptr<Object> Find(std::uint32_t value) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(value);
        return it == m_entries.end() ? nullptr : it->second;
    }

    std::shared_ptr<Object> Remove(std::uint32_t value)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(value);
        if (it == m_entries.end())
            return nullptr;
        std::shared_ptr<Object> object = std::move(it->second);
        m_entries.erase(it);
        return object;
    }

    // Handle types are opaque pointer types whose value is the table entry.
    template <typename Handle>
    static std::uint32_t ValueOf(Handle handle)
    {
        const auto raw = reinterpret_cast<std::uintptr_t>(handle);
        return raw > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(raw);
    }

    template <typename Handle>
    static Handle HandleOf(std::uint32_t value)
    {
        return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(value));
    }

    static constexpr int kCounterBits = 28;
    static constexpr std::uint32_t kCounterMask = (1u << kCounterBits) - 1;
    // Counters below this are reserved for fixed entries such as stock objects.
    static constexpr std::uint32_t kFirstCounter = 0x100;

private:
    const std::uint32_t m_tag;
    mutable std::mutex m_mutex;
    std::uint32_t m_next;
    std::unordered_map<std::uint32_t, std::shared_ptr<Object>> m_entries;
};

} // namespace vell

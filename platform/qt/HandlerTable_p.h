#pragma once

// A fixed table from a message or event type to the small function that handles it. The table is
// sorted while the program compiles, so finding a handler is one binary search, and a type listed
// twice fails the build instead of being silently shadowed as a repeated case would be in a chain of ifs.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace vell {

template <class Key, class Handler>
struct HandlerEntry {
    Key key;
    Handler handler;
};

template <class Key, class Handler, std::size_t N>
class HandlerTable {
public:
    using Entry = HandlerEntry<Key, Handler>;

    consteval explicit HandlerTable(std::array<Entry, N> entries) : m_entries(entries)
    {
        std::ranges::sort(m_entries, {}, &Entry::key);
        if (std::ranges::adjacent_find(m_entries, {}, &Entry::key) != m_entries.end())
            throw "a key is listed twice in a handler table";
    }

    // The key's handler; null when the table has none.
    constexpr Handler Find(Key key) const
    {
        const auto found = std::ranges::lower_bound(m_entries, key, {}, &Entry::key);
        return found != m_entries.end() && found->key == key ? found->handler : Handler{};
    }

private:
    std::array<Entry, N> m_entries;
};

// MakeHandlerTable<UINT, Handler>({{WM_CREATE, &Create}, ...}): the size comes from the list.
template <class Key, class Handler, std::size_t N>
consteval HandlerTable<Key, Handler, N> MakeHandlerTable(HandlerEntry<Key, Handler> (&&entries)[N])
{
    std::array<HandlerEntry<Key, Handler>, N> sorted{};
    std::ranges::move(entries, sorted.begin());
    return HandlerTable<Key, Handler, N>(sorted);
}

} // namespace vell

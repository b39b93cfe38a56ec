// The in-memory tree of one registry hive and its text form. Internal to the registry; the public
// calls are in Registry.h.
//
// The text form, one item per line:
//   VellichordRegistry 1                 header and format version
//   "name"=sz:"text"                     values before the first key line belong to the hive's root
//   [Software\Some Company]              a key by its full path; every key is listed, parents first
//   "Count"=dword:0000002a               REG_DWORD, little-endian value as 8 hex digits
//   "Font"=hex:0a0bff                    REG_BINARY
//   "Other"=hex(7):610000                any other type by number, data in hex
// Value names and REG_SZ texts are quoted with the escapes \\ \" \n \r \t \xHH, so any byte sequence
// round-trips; bytes from 0x80 up are written as they are, which keeps UTF-8 text readable.
// A REG_SZ text is stored without its terminating zero, which the file form implies.
// Keys and values appear in insertion order, which is the order enumeration reports.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vell::registry {

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;

    friend bool operator==(const Value&, const Value&) = default;
};

// Key and value names compare without regard to ASCII case, as the registry's names do.
bool NamesEqual(std::string_view a, std::string_view b);

// Hashing and equality that fold ASCII case, so that a name can be looked up as any spelling of it
// without being copied first.
struct FoldedNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};
struct FoldedNameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return NamesEqual(a, b); }
};

class Key {
public:
    explicit Key(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }

    const std::vector<Value>& Values() const { return m_values; }
    const Value* FindValue(std::string_view name) const;
    // Replaces the data of an existing value in its place, or appends a new value.
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

    const std::vector<std::unique_ptr<Key>>& Children() const { return m_children; }
    Key* FindChild(std::string_view name) const;
    Key& AddChild(std::string name);
    bool RemoveChild(std::string_view name);
    void Clear();

    // The key at `path` below this one, or null when any part of it is missing.
    Key* Find(const std::vector<std::string>& path);
    const Key* Find(const std::vector<std::string>& path) const;

private:
    // Each name with its place in the ordered list beside it, so that large keys are searched
    // without walking the list.
    using NameIndex = std::unordered_map<std::string, std::size_t, FoldedNameHash, FoldedNameEqual>;

    std::string m_name;
    std::vector<Value> m_values;
    NameIndex m_valueIndex;
    std::vector<std::unique_ptr<Key>> m_children;
    NameIndex m_childIndex;
};

inline constexpr std::string_view kHiveHeader = "VellichordRegistry";
inline constexpr int kHiveFormatVersion = 1;

std::string WriteHiveText(const Key& root);
// The same into `out`, whose memory a writer of large hives may keep from one write to the next.
void WriteHiveText(const Key& root, std::string& out);

struct HiveTextError {
    int line = 0; // 1-based
    std::string message;
};

// Fills `root` (expected empty) from `text`. On failure `root` holds whatever was read so far and
// `error` says where the text went wrong.
bool ReadHiveText(std::string_view text, Key& root, HiveTextError& error);

} // namespace vell::registry

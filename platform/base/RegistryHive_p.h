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
#include <cstdint>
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
// Version 1 listed every key by its whole path; it is still read.
inline constexpr int kHiveFormatVersion = 2;
// Deeper keys are damage: no program makes them, and their paths would be as long as the hive.
inline constexpr std::size_t kMaxKeyDepth = 512;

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

// One change to a hive's tree, as a write makes it and as its journal record replays it. Paths are
// from the hive's root.
struct Change {
    enum class Kind : BYTE {
        SetValue = 1,    // path, name, type, data: replaces in place or appends
        DeleteValue = 2, // path, name
        CreateKey = 3,   // path: every missing key along it
        DeleteKey = 4,   // path: the key with everything below it
        ClearKey = 5,    // path: every value and sub-key of the key
    };

    Kind kind = Kind::SetValue;
    std::vector<std::string> path;
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;

    friend bool operator==(const Change&, const Change&) = default;
};

// Applies `change`; one whose key is missing changes nothing.
void ApplyChange(Key& root, const Change& change);

// A 64-bit digest of `bytes`, for telling versions of a file apart and torn records from whole ones;
// not proof against anyone forging it.
std::uint64_t Digest(std::string_view bytes);

// The journal beside a hive file holds the writes made since the hive was last written whole. It
// opens with a fixed-size header naming the hive text it continues (its size and digest), so that a
// journal left behind by a crash after its writes were folded into a new hive is recognised as spent,
// and a number drawn when the journal was started (u64), which tells it from the journals before and
// after it at the same path: once one is removed, the file system may give the next the same inode
// number, and it may grow to the same size. Each record after the header is one write: payload length
// (u32), payload digest (u64), payload. All numbers little-endian.
inline constexpr std::string_view kJournalMagic = "VellichordJournal 2\n";
inline constexpr std::size_t kJournalHeaderSize = kJournalMagic.size() + 24;

struct JournalBase {
    std::uint64_t size = 0;
    std::uint64_t digest = 0;

    friend bool operator==(const JournalBase&, const JournalBase&) = default;
};

// The base of the journal of a hive whose file holds `text`; a hive with no file has the base of "".
JournalBase BaseOf(std::string_view text);

void AppendJournalHeader(std::string& out, const JournalBase& base, std::uint64_t journalId);
// False when `bytes` hold no whole journal header.
bool ReadJournalHeader(std::string_view bytes, JournalBase& base, std::uint64_t& journalId);

void AppendJournalRecord(std::string& out, const std::vector<Change>& changes);
// Reads the record at the start of `bytes` into `changes` (emptied first) and returns its size, or 0
// when it is cut short or does not match its digest: a write that did not finish.
std::size_t ReadJournalRecord(std::string_view bytes, std::vector<Change>& changes);

} // namespace vell::registry

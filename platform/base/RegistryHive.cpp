/*
 * Converts the registry's in-memory key tree to and from hive text, and encodes, decodes and
 * replays the journal records that hold changes made since the hive text was written. Each Key
 * keeps its values and child keys in insertion order, with case-folded hash indexes that map a
 * name to its position. WriteHiveText always writes depth-numbered key lines, while ReadHiveText
 * reads these or the whole-path lines of format version 1. A journal starts with a header that
 * ties it to a hive text by that text's size and Digest. Records follow, each framed by a length
 * and a Digest of its payload, and ApplyChange replays each Change a record holds onto a tree.
 */
#include "platform/base/RegistryHive_p.h"

#include "platform/base/HexDigits_p.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_set>

namespace vell::registry {

namespace {

constexpr DWORD kTypeString = 1; // REG_SZ
constexpr DWORD kTypeBinary = 3; // REG_BINARY
constexpr DWORD kTypeDword = 4;  // REG_DWORD

// Only A to Z fold; bytes from 0x80 up compare as they are, so names are case-insensitive in ASCII
// alone.
char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const char kHexDigits[] = "0123456789abcdef";

// High nibble first, in lower-case digits: 0xA7 becomes "a7". Every hexadecimal field of the hive
// text is built from these pairs.
void appendHexByte(std::string& out, BYTE byte)
{
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

// Control bytes, DEL, the backslash and the quote are escaped; bytes from 0x80 up are written as
// they are.
bool needsEscape(char c)
{
    const auto byte = static_cast<BYTE>(c);
    return byte < 0x20 || byte == 0x7F || c == '\\' || c == '"';
}

// The characters quoted text writes as a backslash and a letter; any other that needs escaping is
// written as \x and two hexadecimal digits.
struct ShortEscape {
    char plain;
    char letter;
};
constexpr ShortEscape kShortEscapes[] = {{'\\', '\\'}, {'"', '"'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};

// A tab becomes \t and byte 0x01 becomes \x01; LineReader::Quoted maps both back through the same
// table.
void appendEscaped(std::string& out, char c)
{
    const auto* shortEscape = std::ranges::find(kShortEscapes, c, &ShortEscape::plain);
    if (shortEscape != std::ranges::end(kShortEscapes)) {
        out += '\\';
        out += shortEscape->letter;
        return;
    }
    out += "\\x";
    appendHexByte(out, static_cast<BYTE>(c));
}

// Runs of plain characters are copied whole: large hives are written on every change.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t plain = 0;
    // `plain` marks the start of the run not yet copied: for a"b, "a" is copied, \" written, and
    // "b" left for the final append.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!needsEscape(text[i]))
            continue;
        out.append(text, plain, i - plain);
        appendEscaped(out, text[i]);
        plain = i + 1;
    }
    out.append(text, plain);
    out += '"';
}

bool isStringData(const Value& value)
{
    // Only REG_SZ data ending in a zero byte takes the sz: form, because reading it back appends
    // that zero. REG_SZ data without one falls to hex(1):, so its bytes come back unchanged.
    return value.type == kTypeString && !value.data.empty() && value.data.back() == 0;
}

void appendValueLine(std::string& out, const Value& value)
{
    appendQuoted(out, value.name);
    out += '=';
    if (isStringData(value)) {
        out += "sz:";
        // The terminating zero is left out of the text; interior zero bytes are escaped as \x00.
        appendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else if (value.type == kTypeDword && value.data.size() == 4) {
        // Little-endian in the data, most significant digit first in the text.
        out += "dword:";
        // Data bytes 78 56 34 12 are written dword:12345678, which readValueData turns back into
        // the same four bytes.
        for (int i = 3; i >= 0; --i)
            appendHexByte(out, value.data[static_cast<std::size_t>(i)]);
    } else {
        // REG_BINARY is written hex:. Any other type, and a dword of the wrong size, is written
        // hex(<decimal type>):, for example hex(7): for REG_MULTI_SZ, so every value reads back
        // with its type and bytes.
        out += value.type == kTypeBinary ? "hex:" : "hex(" + std::to_string(value.type) + "):";
        for (const BYTE byte : value.data)
            appendHexByte(out, byte);
    }
    out += '\n';
}

// A key line names the key's depth and its own name only, so that the text grows with the number
// of keys and not with the length of their paths.
void appendKey(std::string& out, const Key& key, int depth)
{
    out += '[';
    out += std::to_string(depth);
    out += ':';
    out += key.Name();
    out += "]\n";
    // Values come before children, matching ReadHiveText, which gives each value line to the
    // nearest key line above it.
    for (const Value& value : key.Values())
        appendValueLine(out, value);
    for (const auto& child : key.Children())
        appendKey(out, *child, depth + 1);
}

// Reads a line of the hive text item by item; every reader returns false on malformed input and
// leaves a message in `error`.
class LineReader {
public:
    LineReader(std::string_view line, std::string& error) : m_line(line), m_error(error) {}

    bool AtEnd() const { return m_pos == m_line.size(); }
    std::string_view Rest() const { return m_line.substr(m_pos); }

    // Expect treats a missing literal as malformed input. Skip lets the caller try alternatives
    // instead, as readValueData does with its type prefixes.
    bool Expect(std::string_view literal)
    {
        if (m_line.substr(m_pos, literal.size()) != literal)
            return Fail("expected '" + std::string(literal) + "'");
        m_pos += literal.size();
        return true;
    }

    bool Skip(std::string_view literal)
    {
        if (m_line.substr(m_pos, literal.size()) != literal)
            return false;
        m_pos += literal.size();
        return true;
    }

    bool Quoted(std::string& out)
    {
        if (!Expect("\""))
            return false;
        while (m_pos < m_line.size()) {
            const char c = m_line[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the line's last character leaves the loop and is reported as
            // unterminated text.
            if (m_pos == m_line.size())
                break;
            const char escape = m_line[m_pos++];
            const auto* shortEscape = std::ranges::find(kShortEscapes, escape, &ShortEscape::letter);
            if (shortEscape != std::ranges::end(kShortEscapes)) {
                out += shortEscape->plain;
                continue;
            }
            if (escape != 'x')
                return Fail(std::string("unknown escape \\") + escape);
            // Both digits must lie inside the line; a missing or non-hexadecimal digit fails
            // before m_pos moves.
            const int high = m_pos + 1 < m_line.size() ? HexDigitValue(m_line[m_pos]) : -1;
            const int low = high >= 0 ? HexDigitValue(m_line[m_pos + 1]) : -1;
            if (low < 0)
                return Fail("\\x must be followed by two hexadecimal digits");
            out += static_cast<char>((high << 4) | low);
            m_pos += 2;
        }
        return Fail("unterminated quoted text");
    }

    // Hexadecimal byte pairs up to the end of the line.
    bool HexBytes(std::vector<BYTE>& out)
    {
        const std::string_view digits = Rest();
        // Each byte needs two digits. An empty rest gives empty data, which is how zero-length
        // values read back.
        if (digits.size() % 2 != 0)
            return Fail("odd number of hexadecimal digits");
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = HexDigitValue(digits[i]);
            const int low = HexDigitValue(digits[i + 1]);
            if (high < 0 || low < 0)
                return Fail("invalid hexadecimal digit");
            out.push_back(static_cast<BYTE>((high << 4) | low));
        }
        m_pos = m_line.size();
        return true;
    }

    // Parses from the cursor up to the first `until`, or the whole rest when `until` is empty. The
    // number must fill that span exactly, so "7x)" fails rather than reading 7. The `until` text
    // itself is not consumed.
    bool Number(DWORD& out, int base, std::string_view until)
    {
        const std::string_view rest = Rest();
        const std::size_t end = until.empty() ? rest.size() : rest.find(until);
        if (end == std::string_view::npos || end == 0)
            return Fail("expected a number");
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + end, out, base);
        if (ec != std::errc() || ptr != rest.data() + end)
            return Fail("invalid number '" + std::string(rest.substr(0, end)) + "'");
        m_pos += end;
        return true;
    }

    bool Fail(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

private:
    std::string_view m_line;
    std::size_t m_pos = 0;
    std::string& m_error;
};

bool readValueData(LineReader& reader, Value& value)
{
    if (reader.Skip("sz:")) {
        std::string text;
        if (!reader.Quoted(text))
            return false;
        value.type = kTypeString;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        return true;
    }
    if (reader.Skip("dword:")) {
        DWORD number = 0;
        // The length is checked here because Number would also accept fewer digits.
        if (reader.Rest().size() != 8)
            return reader.Fail("a dword needs exactly 8 hexadecimal digits");
        if (!reader.Number(number, 16, {}))
            return false;
        value.type = kTypeDword;
        value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                      static_cast<BYTE>(number >> 24)};
        return true;
    }
    if (reader.Skip("hex:")) {
        value.type = kTypeBinary;
        return reader.HexBytes(value.data);
    }
    if (reader.Skip("hex(")) {
        // For "hex(7):0a", Number reads 7 up to the ')', Expect takes "):" and HexBytes reads one
        // byte.
        return reader.Number(value.type, 10, ")") && reader.Expect("):") && reader.HexBytes(value.data);
    }
    return reader.Fail("unknown value type");
}

bool readValueLine(std::string_view line, Key& key, std::string& error)
{
    LineReader reader(line, error);
    Value value;
    if (!reader.Quoted(value.name) || !reader.Expect("=") || !readValueData(reader, value))
        return false;
    if (!reader.AtEnd())
        return reader.Fail("unexpected text after the value");
    // FindValue folds case, so "Name" and "NAME" in one key count as listed twice; otherwise
    // SetValue would let the later line overwrite the earlier.
    if (key.FindValue(value.name))
        return reader.Fail("value \"" + value.name + "\" is listed twice in its key");
    key.SetValue(value.name, value.type, std::move(value.data));
    return true;
}

bool isValidKeyName(std::string_view name)
{
    // Empty names and names holding control bytes are refused. Callers refuse backslashes where a
    // name stands alone.
    return !name.empty()
        && std::none_of(name.begin(), name.end(), [](char c) { return static_cast<BYTE>(c) < 0x20; });
}

std::string tooDeep(std::size_t depth)
{
    return "a key " + std::to_string(depth) + " levels deep (at most " + std::to_string(kMaxKeyDepth)
        + " are allowed)";
}

// Finds or creates the key a key line of the first format names: its whole path. Parents may be
// implied, but no key may be listed twice.
Key* readKeyPathLine(std::string_view line, Key& root, std::unordered_set<const Key*>& listed, std::string& error)
{
    // Strips the brackets. [A\B] walks A then B, creating either if it is absent. An empty
    // segment, as in [A\\B] or [A\], fails isValidKeyName.
    const std::string_view path = line.substr(1, line.size() - 2);
    Key* key = &root;
    std::size_t start = 0;
    for (std::size_t depth = 1; start <= path.size(); ++depth) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (!isValidKeyName(name)) {
            error = "invalid key path '" + std::string(path) + "'";
            return nullptr;
        }
        if (depth > kMaxKeyDepth) {
            error = tooDeep(depth);
            return nullptr;
        }
        Key* child = key->FindChild(name);
        key = child ? child : &key->AddChild(std::string(name));
        start = end + 1;
    }
    // `listed` holds only keys named by a line of their own, so [A\B] followed by [A] is accepted
    // while a second [A\B] is not.
    if (!listed.insert(key).second) {
        error = "key '" + std::string(path) + "' is listed twice";
        return nullptr;
    }
    return key;
}

// Key lines of the second format name the key's depth, 1 below the root, and its name: "[2:Name]" is
// a child of the last key line of depth 1. Every parent is listed before its children.
class KeyDepthReader {
public:
    Key* Read(std::string_view line, Key& root, std::string& error)
    {
        const std::string_view inside = line.substr(1, line.size() - 2);
        const std::size_t colon = inside.find(':');
        std::size_t depth = 0;
        const auto [end, ec] = std::from_chars(inside.data(), inside.data() + std::min(colon, inside.size()), depth);
        if (colon == std::string_view::npos || colon == 0 || ec != std::errc() || end != inside.data() + colon
            || depth == 0) {
            error = "expected a key line '[depth:name]'";
            return nullptr;
        }
        if (depth > kMaxKeyDepth) {
            error = tooDeep(depth);
            return nullptr;
        }
        // A key line may go at most one level deeper than the one before it: [1:A] followed by
        // [3:X] fails.
        if (depth > m_chain.size() + 1) {
            error = "a key " + std::to_string(depth) + " levels deep without its parent";
            return nullptr;
        }
        const std::string_view name = inside.substr(colon + 1);
        if (!isValidKeyName(name) || name.find('\\') != std::string_view::npos) {
            error = "invalid key name '" + std::string(name) + "'";
            return nullptr;
        }
        // m_chain keeps the latest key at each depth, so trimming it to depth-1 leaves the parent
        // at its back. After [1:A] and [2:B], a line [1:C] trims the chain to nothing and takes
        // the root as parent.
        m_chain.resize(depth - 1);
        Key& parent = m_chain.empty() ? root : *m_chain.back();
        // Duplicates are looked for among the parent's children only, case-insensitively through
        // FindChild.
        if (parent.FindChild(name)) {
            error = "key '" + std::string(name) + "' is listed twice";
            return nullptr;
        }
        m_chain.push_back(&parent.AddChild(std::string(name)));
        return m_chain.back();
    }

private:
    std::vector<Key*> m_chain;
};

constexpr DWORD kFirstHiveFormatVersion = 1;

bool readHeader(std::string_view line, DWORD& version, std::string& error)
{
    LineReader reader(line, error);
    if (!reader.Skip(kHiveHeader) || !reader.Skip(" "))
        return reader.Fail("not a registry hive (the first line must be '" + std::string(kHiveHeader) + " "
                           + std::to_string(kFirstHiveFormatVersion) + "' or '" + std::string(kHiveHeader) + " "
                           + std::to_string(kHiveFormatVersion) + "')");
    // The version decides which key-line form ReadHiveText expects for the rest of the file.
    if (!reader.Number(version, 10, {}))
        return false;
    if (version != kFirstHiveFormatVersion && version != kHiveFormatVersion)
        return reader.Fail("unsupported format version " + std::to_string(version));
    return true;
}

// Little-endian on any host: 0x01020304 becomes the bytes 04 03 02 01, which RecordReader::Fixed
// reassembles.
void putU32(std::string& out, std::uint32_t number)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(number >> shift);
}

void putU64(std::string& out, std::uint64_t number)
{
    for (int shift = 0; shift < 64; shift += 8)
        out += static_cast<char>(number >> shift);
}

// A four-byte length precedes the bytes; RecordReader::Bytes reads the same form.
void putBytes(std::string& out, const void* bytes, std::size_t size)
{
    putU32(out, static_cast<std::uint32_t>(size));
    out.append(static_cast<const char*>(bytes), size);
}

// Takes numbers and counted byte strings off the front of a journal record; every reader answers
// false once the record has run out.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_bytes.empty(); }

    bool U32(std::uint32_t& number)
    {
        std::uint64_t wide = 0;
        if (!Fixed(4, wide))
            return false;
        number = static_cast<std::uint32_t>(wide);
        return true;
    }

    bool U64(std::uint64_t& number) { return Fixed(8, number); }
    bool U8(std::uint64_t& number) { return Fixed(1, number); }

    bool Bytes(std::string_view& bytes)
    {
        std::uint32_t size = 0;
        // A length running past the record's end is refused rather than cut short.
        if (!U32(size) || size > m_bytes.size())
            return false;
        bytes = m_bytes.substr(0, size);
        m_bytes.remove_prefix(size);
        return true;
    }

private:
    // Consumes nothing when too few bytes remain, so a short record fails without moving the
    // cursor.
    bool Fixed(std::size_t size, std::uint64_t& number)
    {
        if (m_bytes.size() < size)
            return false;
        number = 0;
        for (std::size_t i = 0; i < size; ++i)
            number |= static_cast<std::uint64_t>(static_cast<BYTE>(m_bytes[i])) << (8 * i);
        m_bytes.remove_prefix(size);
        return true;
    }

    std::string_view m_bytes;
};

// Layout: the kind byte, the path count, each path name with its length, the value name, the type,
// then the data. readChange takes the fields back in this order.
void appendChange(std::string& out, const Change& change)
{
    out += static_cast<char>(change.kind);
    putU32(out, static_cast<std::uint32_t>(change.path.size()));
    for (const std::string& name : change.path)
        putBytes(out, name.data(), name.size());
    putBytes(out, change.name.data(), change.name.size());
    putU32(out, change.type);
    putBytes(out, change.data.data(), change.data.size());
}

bool readChange(RecordReader& reader, Change& change)
{
    std::uint64_t kind = 0;
    std::uint32_t count = 0;
    std::string_view bytes;
    // Kinds outside the range SetValue to ClearKey are refused, so a damaged byte cannot produce a
    // kind that ApplyChange has no case for.
    if (!reader.U8(kind) || kind < static_cast<BYTE>(Change::Kind::SetValue)
        || kind > static_cast<BYTE>(Change::Kind::ClearKey) || !reader.U32(count))
        return false;
    change.kind = static_cast<Change::Kind>(kind);
    change.path.clear();
    // A path the hive text could not hold would damage the hive the journal is folded into.
    if (count > kMaxKeyDepth)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Path names are held to the rules for key names in the hive text, because key lines write
        // names without escaping.
        if (!reader.Bytes(bytes) || !isValidKeyName(bytes) || bytes.find('\\') != std::string_view::npos)
            return false;
        change.path.emplace_back(bytes);
    }
    if (!reader.Bytes(bytes))
        return false;
    // Value names and data are not checked: the hive text quotes or hex-encodes any bytes they
    // hold.
    change.name.assign(bytes);
    if (!reader.U32(change.type) || !reader.Bytes(bytes))
        return false;
    change.data.assign(bytes.begin(), bytes.end());
    return true;
}

// Removes the entry that `index` finds by name from `entries`, and moves the positions the index
// holds for the entries after it down by one; false when there is none.
template <class Entries, class Index, class NameOf>
bool removeIndexed(Entries& entries, Index& index, std::string_view name, NameOf nameOf)
{
    // Removal costs a pass over the later entries. Removing b from [a, b, c] erases position 1 and
    // renumbers c from 2 to 1.
    const auto it = index.find(name);
    if (it == index.end())
        return false;
    const std::size_t place = it->second;
    index.erase(it);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(place));
    for (std::size_t i = place; i < entries.size(); ++i)
        index.find(nameOf(entries[i]))->second = i;
    return true;
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b)
{
    // Lengths must match first. Folding keeps the length, so this equals comparing the lower-cased
    // names.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

// Hashes the folded bytes, so names that NamesEqual calls equal, such as "Run" and "RUN", hash
// alike, as the case-insensitive indexes need.
std::size_t FoldedNameHash::operator()(std::string_view name) const
{
    // FNV-1a over the folded bytes.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(foldAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

const Value* Key::FindValue(std::string_view name) const
{
    const auto it = m_valueIndex.find(name);
    return it == m_valueIndex.end() ? nullptr : &m_values[it->second];
}

void Key::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data)
{
    // An existing value keeps its position and the spelling it was created with; only its type and
    // data change.
    if (const auto it = m_valueIndex.find(name); it != m_valueIndex.end()) {
        Value& existing = m_values[it->second];
        existing.type = type;
        existing.data = std::move(data);
        return;
    }
    m_values.push_back(Value{std::string(name), type, std::move(data)});
    m_valueIndex.emplace(name, m_values.size() - 1);
}

bool Key::RemoveValue(std::string_view name)
{
    return removeIndexed(m_values, m_valueIndex, name,
                         [](const Value& value) -> const std::string& { return value.name; });
}

Key* Key::FindChild(std::string_view name) const
{
    const auto it = m_childIndex.find(name);
    return it == m_childIndex.end() ? nullptr : m_children[it->second].get();
}

// Does not look for an existing child of that name; the callers in this file check FindChild
// first. Children are held by unique_ptr, so a Key pointer stays valid while its siblings are
// added or removed.
Key& Key::AddChild(std::string name)
{
    m_children.push_back(std::make_unique<Key>(std::move(name)));
    m_childIndex.emplace(m_children.back()->m_name, m_children.size() - 1);
    return *m_children.back();
}

bool Key::RemoveChild(std::string_view name)
{
    return removeIndexed(m_children, m_childIndex, name,
                         [](const std::unique_ptr<Key>& child) -> const std::string& { return child->m_name; });
}

// The key itself and its name remain; this is what a ClearKey change does.
void Key::Clear()
{
    m_values.clear();
    m_valueIndex.clear();
    m_children.clear();
    m_childIndex.clear();
}

// An empty path finds this key. A missing step gives null rather than creating the key.
Key* Key::Find(const std::vector<std::string>& path)
{
    Key* key = this;
    for (const std::string& name : path) {
        key = key->FindChild(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const Key* Key::Find(const std::vector<std::string>& path) const
{
    // The non-const Find only looks keys up, so the const overload reuses it.
    return const_cast<Key*>(this)->Find(path);
}

// Reuses `out`'s storage through assign. Always writes the current version with depth key lines,
// so a tree read from a version 1 file is written back in the depth form.
void WriteHiveText(const Key& root, std::string& out)
{
    out.assign(kHiveHeader);
    out += ' ' + std::to_string(kHiveFormatVersion) + '\n';
    for (const Value& value : root.Values())
        appendValueLine(out, value);
    for (const auto& child : root.Children())
        appendKey(out, *child, 1);
}

std::string WriteHiveText(const Key& root)
{
    std::string out;
    WriteHiveText(root, out);
    return out;
}

// On failure, `error.line` names the failing line and `root` keeps what the earlier lines added to
// it.
bool ReadHiveText(std::string_view text, Key& root, HiveTextError& error)
{
    std::unordered_set<const Key*> listed;
    KeyDepthReader byDepth;
    DWORD version = 0;
    Key* current = &root;
    std::size_t start = 0;
    // Lines are split at '\n' with no empty line after a final newline; the last line need not end
    // in one.
    for (int number = 1; start < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        error.line = number;
        // The first line is always taken as the header, whatever it holds.
        if (number == 1) {
            if (!readHeader(line, version, error.message))
                return false;
            continue;
        }
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // `current` starts at the root, so value lines before any key line belong to the root,
            // just as WriteHiveText writes them.
            current = version == kFirstHiveFormatVersion ? readKeyPathLine(line, root, listed, error.message)
                                                         : byDepth.Read(line, root, error.message);
            if (!current)
                return false;
            continue;
        }
        if (line.front() != '"') {
            error.message = "expected a key line '[...]' or a value line '\"name\"=...'";
            return false;
        }
        if (!readValueLine(line, *current, error.message))
            return false;
    }
    // Only an empty text leaves the loop without reading a header. A header alone is a valid hive
    // with no values or keys.
    if (text.empty()) {
        error = {1, "the file is empty"};
        return false;
    }
    error = {};
    return true;
}

// A change aimed at a missing key is ignored. The exception is CreateKey, which makes every
// missing key along its path.
void ApplyChange(Key& root, const Change& change)
{
    switch (change.kind) {
    case Change::Kind::SetValue:
        if (Key* key = root.Find(change.path))
            key->SetValue(change.name, change.type, change.data);
        return;
    case Change::Kind::DeleteValue:
        if (Key* key = root.Find(change.path))
            key->RemoveValue(change.name);
        return;
    case Change::Kind::CreateKey: {
        Key* key = &root;
        for (const std::string& name : change.path) {
            Key* child = key->FindChild(name);
            key = child ? child : &key->AddChild(name);
        }
        return;
    }
    case Change::Kind::DeleteKey:
        // An empty path names the root, which cannot be deleted, so the change does nothing.
        if (change.path.empty())
            return;
        // Deleting [A, B] looks up A and removes its child B together with everything below it.
        if (Key* container = root.Find({change.path.begin(), change.path.end() - 1}))
            container->RemoveChild(change.path.back());
        return;
    case Change::Kind::ClearKey:
        if (Key* key = root.Find(change.path))
            key->Clear();
        return;
    }
}

std::uint64_t Digest(std::string_view bytes)
{
    // Eight bytes a step, each step multiplied through, and the sum mixed at the end so that every
    // input bit reaches every output bit; whole hives are digested on every load.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
        hash ^= hash >> 29;
    }
    // The last size % 8 bytes are mixed in one at a time: an 11-byte input takes one word and then
    // three single bytes.
    for (; i < bytes.size(); ++i)
        hash = (hash ^ static_cast<BYTE>(bytes[i])) * 0x100000001B3ull;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 33;
    return hash;
}

// Identifies a hive text by its length and Digest; AppendJournalHeader stores this at the head of
// a journal.
JournalBase BaseOf(std::string_view text)
{
    return {text.size(), Digest(text)};
}

// Header layout: kJournalMagic, then the base size, the base digest and the journal id, each as
// eight little-endian bytes.
void AppendJournalHeader(std::string& out, const JournalBase& base, std::uint64_t journalId)
{
    out += kJournalMagic;
    putU64(out, base.size);
    putU64(out, base.digest);
    putU64(out, journalId);
}

bool ReadJournalHeader(std::string_view bytes, JournalBase& base, std::uint64_t& journalId)
{
    // Short or foreign bytes are refused before any field is read.
    if (bytes.size() < kJournalHeaderSize || bytes.substr(0, kJournalMagic.size()) != kJournalMagic)
        return false;
    RecordReader reader(bytes.substr(kJournalMagic.size()));
    return reader.U64(base.size) && reader.U64(base.digest) && reader.U64(journalId);
}

// Appends to whatever `out` already holds. A 12-byte frame placeholder is written first and filled
// in once the payload's size and Digest are known.
void AppendJournalRecord(std::string& out, const std::vector<Change>& changes)
{
    const std::size_t start = out.size();
    putU32(out, 0);
    putU64(out, 0);
    const std::size_t payload = out.size();
    putU32(out, static_cast<std::uint32_t>(changes.size()));
    for (const Change& change : changes)
        appendChange(out, change);
    std::string frame;
    putU32(frame, static_cast<std::uint32_t>(out.size() - payload));
    putU64(frame, Digest(std::string_view(out).substr(payload)));
    // Replaces exactly the 12 placeholder bytes, so the payload after them stays where it is.
    out.replace(start, frame.size(), frame);
}

// Returns the number of bytes the record takes, so a caller can step to the next record. Returns 0
// when the record is cut short, fails its digest or does not parse; on 0, `changes` may still hold
// the changes read before the failure.
std::size_t ReadJournalRecord(std::string_view bytes, std::vector<Change>& changes)
{
    changes.clear();
    constexpr std::size_t kFrameSize = 12;
    RecordReader frame(bytes);
    std::uint32_t size = 0;
    std::uint64_t digest = 0;
    // The two reads before it succeed only with at least 12 bytes present, so the subtraction
    // cannot wrap.
    if (!frame.U32(size) || !frame.U64(digest) || bytes.size() - kFrameSize < size)
        return 0;
    const std::string_view payload = bytes.substr(kFrameSize, size);
    // A record whose payload was altered or only partly written fails here, so it is answered 0 as
    // a whole.
    if (Digest(payload) != digest)
        return 0;
    RecordReader reader(payload);
    std::uint32_t count = 0;
    if (!reader.U32(count))
        return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        Change change;
        if (!readChange(reader, change))
            return 0;
        changes.push_back(std::move(change));
    }
    // Bytes left over after the counted changes make the record invalid too.
    return reader.AtEnd() ? kFrameSize + size : 0;
}

} // namespace vell::registry

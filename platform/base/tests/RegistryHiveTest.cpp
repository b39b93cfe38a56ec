// The text form of a hive, read and written without touching any file.
#include "platform/base/RegistryHive_p.h"

#include "platform/base/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using vell::registry::HiveTextError;
using vell::registry::Key;
using vell::registry::ReadHiveText;
using vell::registry::WriteHiveText;

// The writer puts the root's own values before any key line. It then lists each key as
// "[depth:name]" with its values right below it, and each key's children follow it depth-first. So
// Empty, a second child of the root, comes at depth 1 only after all of Software's subtree.
TEST(RegistryHiveTest, TextFormListsKeysParentsFirstWithTypedValues)
{
    Key root;
    root.SetValue("at root", REG_SZ, {'x', 0});
    Key& software = root.AddChild("Software");
    Key& trivista = software.AddChild("Trivista");
    trivista.SetValue("", REG_SZ, {'a', '"', '\\', '\n', 0x01, 0xC3, 0xA9, 0});
    // The four bytes are little-endian, so 2A 00 00 80 is written most significant first as the
    // eight lowercase digits 8000002a.
    trivista.SetValue("Visible", REG_DWORD, {0x2A, 0, 0, 0x80});
    trivista.SetValue("Font", REG_BINARY, {0x0A, 0xFF});
    // Without its terminating zero a REG_SZ cannot be shown as sz: and read back the same, so it
    // is written as hex(1) with its raw bytes. The multi-string below takes hex(7) the same way.
    trivista.SetValue("Unterminated", REG_SZ, {'a', 'b'});
    trivista.SetValue("List", REG_MULTI_SZ, {'a', 0, 0});
    trivista.AddChild("Engine");
    root.AddChild("Empty");

    const std::string text = WriteHiveText(root);
    EXPECT_EQ(text, "VellichordRegistry 2\n"
                    "\"at root\"=sz:\"x\"\n"
                    "[1:Software]\n"
                    "[2:Trivista]\n"
                    "\"\"=sz:\"a\\\"\\\\\\n\\x01\xC3\xA9\"\n"
                    "\"Visible\"=dword:8000002a\n"
                    "\"Font\"=hex:0aff\n"
                    "\"Unterminated\"=hex(1):6162\n"
                    "\"List\"=hex(7):610000\n"
                    "[3:Engine]\n"
                    "[1:Empty]\n");

    Key reread;
    HiveTextError error;
    ASSERT_TRUE(ReadHiveText(text, reread, error)) << error.line << ": " << error.message;
    // Reading the text and writing it again must give the same bytes, the same rule the hive
    // fuzzer checks on arbitrary input.
    EXPECT_EQ(WriteHiveText(reread), text);
}

TEST(RegistryHiveTest, LenientWhereHandEditsAreHarmless)
{
    Key root;
    HiveTextError error;
    // This is version 1 input with a blank line, a path line that makes both A and B, an
    // upper-case hex digit, a second spelling of A and no final newline. [a] is not a repeat
    // because A was so far made only as the parent in A\B.
    ASSERT_TRUE(ReadHiveText("VellichordRegistry 1\n\n[A\\B]\n\"n\"=dword:0000000F\n[a]\n\"v\"=hex:", root, error))
        << error.line << ": " << error.message;
    // The tree is written back in version 2. A keeps its first spelling, its value v comes before
    // its child B, the dword digits are lower-cased, and "hex:" with no digits is an empty binary
    // value.
    EXPECT_EQ(WriteHiveText(root), "VellichordRegistry 2\n[1:A]\n\"v\"=hex:\n[2:B]\n\"n\"=dword:0000000f\n");
}

namespace {

// "[k\k\...]": one key line of the first format, naming a key `depth` levels deep.
std::string deepPath(int depth)
{
    // deepPath(1) is "[k]" and deepPath(3) is "[k\k\k]": one segment per level, joined by
    // backslashes.
    std::string line = "[k";
    for (int i = 1; i < depth; ++i)
        line += "\\k";
    return line + "]";
}

// A chain of keys `depth` levels deep in the second format.
std::string depthLines(int depth)
{
    std::string text;
    // depthLines(3) is "[1:k]\n[2:k]\n[3:k]\n", each key one level under the line before it.
    for (int i = 1; i <= depth; ++i)
        text += "[" + std::to_string(i) + ":k]\n";
    return text;
}

} // namespace

TEST(RegistryHiveTest, KeysDownToTheDepthLimitAreReadInEitherFormat)
{
    // Both texts put v on the key 512 levels down. The lookup below spells each segment "K", so it
    // also checks that names match without regard to case.
    for (const std::string& text : {"VellichordRegistry 1\n" + deepPath(512) + "\n\"v\"=hex:01\n",
                                    "VellichordRegistry 2\n" + depthLines(512) + "\"v\"=hex:01\n"}) {
        Key root;
        HiveTextError error;
        ASSERT_TRUE(ReadHiveText(text, root, error)) << error.line << ": " << error.message;
        const Key* key = root.Find(std::vector<std::string>(512, "K"));
        ASSERT_NE(key, nullptr);
        EXPECT_NE(key->FindValue("v"), nullptr);
    }
}

// The text grows with the number of keys, not with the length of their paths: a chain as deep as a
// key may be, with a few siblings on every level, costs a bounded number of bytes a key.
TEST(RegistryHiveTest, TextOfAWideAndDeepTreeIsLinearInItsKeysAndReadsBack)
{
    Key root;
    Key* chain = &root;
    std::size_t keys = 0;
    // Each pass adds three leaves, each with one dword, and one "level" key that the next pass
    // builds under. With 512 levels, keys ends at 512 × 4 = 2048.
    for (std::size_t depth = 1; depth <= vell::registry::kMaxKeyDepth; ++depth) {
        for (int sibling = 0; sibling < 3; ++sibling, ++keys)
            chain->AddChild("leaf" + std::to_string(sibling)).SetValue("v", REG_DWORD, {1, 0, 0, 0});
        chain = &chain->AddChild("level");
        ++keys;
    }
    const std::string text = WriteHiveText(root);
    // "[512:leaf0]\n" and "\"v\"=dword:00000001\n" are the longest lines a key has here.
    constexpr std::size_t kBytesPerKeyAtMost = 12 + 19;
    // A leaf takes at most 31 bytes; a level key has no value and takes far fewer, which leaves
    // room for the header line. A writer that repeated whole paths would need thousands of bytes
    // for one deep line, and its text would grow quadratically.
    EXPECT_LE(text.size(), keys * kBytesPerKeyAtMost);

    Key reread;
    HiveTextError error;
    ASSERT_TRUE(ReadHiveText(text, reread, error)) << error.line << ": " << error.message;
    EXPECT_EQ(WriteHiveText(reread), text);
    // kMaxKeyDepth - 1 "level" segments followed by leaf2 name the last leaf the loop made, a key
    // at the full depth limit.
    std::vector<std::string> deepest(vell::registry::kMaxKeyDepth - 1, "level");
    deepest.push_back("leaf2");
    EXPECT_NE(reread.Find(deepest), nullptr);
}

TEST(RegistryHiveTest, MalformedTextIsRefusedWithItsLine)
{
    struct Row {
        const char* name;
        std::string text;
        int line;
    } rows[] = {
        {"empty file", "", 1},
        {"no header", "[Software]\n", 1},
        {"newer format", "VellichordRegistry 3\n", 1},
        {"unknown line", "VellichordRegistry 1\n[A]\nname=sz:\"x\"\n", 3},
        {"unknown type", "VellichordRegistry 1\n\"n\"=text:\"x\"\n", 2},
        {"unknown escape", "VellichordRegistry 1\n\"n\"=sz:\"\\q\"\n", 2},
        {"short hex escape", "VellichordRegistry 1\n\"n\"=sz:\"\\x4\"\n", 2},
        {"unterminated text", "VellichordRegistry 1\n\"n\"=sz:\"abc\n", 2},
        {"junk after value", "VellichordRegistry 1\n\"n\"=sz:\"abc\" x\n", 2},
        {"short dword", "VellichordRegistry 1\n\"n\"=dword:1\n", 2},
        {"odd hex digits", "VellichordRegistry 1\n\"n\"=hex:abc\n", 2},
        {"bad hex digit", "VellichordRegistry 1\n\"n\"=hex:zz\n", 2},
        {"type without number", "VellichordRegistry 1\n\"n\"=hex():00\n", 2},
        {"empty key path", "VellichordRegistry 1\n[]\n", 2},
        {"empty segment", "VellichordRegistry 1\n[A\\\\B]\n", 2},
        {"key listed twice", "VellichordRegistry 1\n[A]\n[B]\n[a]\n", 4},
        {"value listed twice", "VellichordRegistry 1\n[A]\n\"v\"=hex:\n\"V\"=hex:\n", 4},
        {"path 513 keys deep", "VellichordRegistry 1\n" + deepPath(513) + "\n", 2},
        {"path 10000 keys deep", "VellichordRegistry 1\n" + deepPath(10000) + "\n", 2},
        {"depth 513", "VellichordRegistry 2\n" + depthLines(513), 514},
        {"depth without its parent", "VellichordRegistry 2\n[1:A]\n[3:B]\n", 3},
        {"depth 0", "VellichordRegistry 2\n[0:A]\n", 2},
        {"depth not a number", "VellichordRegistry 2\n[x:A]\n", 2},
        {"path line in the second format", "VellichordRegistry 2\n[A]\n", 2},
        {"backslash in a name", "VellichordRegistry 2\n[1:A\\B]\n", 2},
        {"sibling listed twice", "VellichordRegistry 2\n[1:A]\n[2:B]\n[1:C]\n[1:a]\n", 5},
    };
    for (const Row& row : rows) {
        Key root;
        HiveTextError error;
        EXPECT_FALSE(ReadHiveText(row.text, root, error)) << row.name;
        EXPECT_EQ(error.line, row.line) << row.name << ": " << error.message;
        // Every refusal carries a message as well as its line.
        EXPECT_FALSE(error.message.empty()) << row.name;
    }
    // A file that is no hive hears of both formats still read.
    Key root;
    HiveTextError error;
    // Input without the header line is refused with a message that names both header lines the
    // reader accepts.
    ASSERT_FALSE(ReadHiveText("[Software]\n", root, error));
    EXPECT_EQ(error.message, "not a registry hive (the first line must be 'VellichordRegistry 1' or 'VellichordRegistry 2')");
}

// Every key keeps its names indexed beside the ordered lists; removing from any place must leave
// each remaining name findable, in any spelling, at its own entry.
TEST(RegistryHiveTest, RemovingKeepsOrderAndEveryOtherNameFindable)
{
    // removed lists indices in the order they are removed, so "several, out of order" and "all"
    // also remove from positions that earlier removals have shifted.
    struct Row {
        const char* name;
        std::vector<int> removed;
    } rows[] = {
        {"first", {0}},
        {"middle", {2}},
        {"last", {4}},
        {"several, out of order", {3, 0, 1}},
        {"all", {4, 2, 0, 1, 3}},
    };
    constexpr int kCount = 5;
    for (const Row& row : rows) {
        Key key;
        for (int i = 0; i < kCount; ++i) {
            // Each value, and each child's unnamed value, holds its own index as its one byte. A
            // lookup that lands on a neighbouring entry after a removal would show the wrong byte.
            key.SetValue("Value" + std::to_string(i), REG_BINARY, {static_cast<BYTE>(i)});
            key.AddChild("Child" + std::to_string(i)).SetValue("", REG_BINARY, {static_cast<BYTE>(i)});
        }
        for (const int i : row.removed) {
            // Removal goes by the upper-case spelling, and every lookup below goes by the
            // lower-case one.
            EXPECT_TRUE(key.RemoveValue("VALUE" + std::to_string(i))) << row.name;
            EXPECT_TRUE(key.RemoveChild("CHILD" + std::to_string(i))) << row.name;
        }

        std::vector<std::string> expectedValues, expectedChildren, values, children;
        for (int i = 0; i < kCount; ++i) {
            const bool gone = std::find(row.removed.begin(), row.removed.end(), i) != row.removed.end();
            const std::string lower = "value" + std::to_string(i);
            const vell::registry::Value* value = key.FindValue(lower);
            const Key* child = key.FindChild("child" + std::to_string(i));
            if (gone) {
                EXPECT_EQ(value, nullptr) << row.name << ": " << lower;
                EXPECT_EQ(child, nullptr) << row.name << ": " << lower;
                continue;
            }
            expectedValues.push_back("Value" + std::to_string(i));
            expectedChildren.push_back("Child" + std::to_string(i));
            ASSERT_NE(value, nullptr) << row.name << ": " << lower;
            ASSERT_NE(child, nullptr) << row.name << ": " << lower;
            EXPECT_EQ(value->data, std::vector<BYTE>{static_cast<BYTE>(i)}) << row.name << ": " << lower;
            EXPECT_EQ(child->Values().at(0).data, std::vector<BYTE>{static_cast<BYTE>(i)}) << row.name;
        }
        for (const auto& value : key.Values())
            values.push_back(value.name);
        for (const auto& child : key.Children())
            children.push_back(child->Name());
        EXPECT_EQ(values, expectedValues) << row.name;
        EXPECT_EQ(children, expectedChildren) << row.name;

        // A removed name comes back at the end; setting one that is there keeps its place.
        const std::string returning = "VALUE" + std::to_string(row.removed.front());
        key.SetValue(returning, REG_DWORD, {9, 0, 0, 0});
        if (!expectedValues.empty())
            key.SetValue(expectedValues.front(), REG_DWORD, {8, 0, 0, 0});
        expectedValues.push_back(returning);
        values.clear();
        for (const auto& value : key.Values())
            values.push_back(value.name);
        EXPECT_EQ(values, expectedValues) << row.name;
        ASSERT_NE(key.FindValue("value" + std::to_string(row.removed.front())), nullptr) << row.name;
        EXPECT_EQ(key.FindValue("value" + std::to_string(row.removed.front()))->data, (std::vector<BYTE>{9, 0, 0, 0}))
            << row.name;
    }
}

TEST(RegistryHiveTest, DuplicatesAreFoundWhereverTheyStandInALargeHive)
{
    constexpr int kValues = 2000;
    std::string values;
    for (int i = 0; i < kValues; ++i)
        values += "\"Name " + std::to_string(i) + "\"=dword:00000000\n";
    std::string keys;
    for (int i = 0; i < kValues; ++i)
        keys += "[Key " + std::to_string(i) + "]\n";
    struct Row {
        const char* name;
        std::string text;
        int line;
    } rows[] = {
        {"value at the start", "VellichordRegistry 1\n[A]\n" + values + "\"NAME 0\"=hex:\n", kValues + 3},
        {"value at the end", "VellichordRegistry 1\n[A]\n" + values + "\"name 1999\"=hex:\n", kValues + 3},
        {"key", "VellichordRegistry 1\n" + keys + "[KEY 1000]\n", kValues + 2},
    };
    for (const Row& row : rows) {
        Key root;
        HiveTextError error;
        EXPECT_FALSE(ReadHiveText(row.text, root, error)) << row.name;
        EXPECT_EQ(error.line, row.line) << row.name << ": " << error.message;
        // Checking for "twice" makes sure the refusal is for the duplicate and not for some other
        // error.
        EXPECT_NE(error.message.find("twice"), std::string::npos) << row.name << ": " << error.message;
    }
}

// A journal record is read back whole or not at all: a write cut short anywhere, or with any byte
// changed, reads as no record.
TEST(RegistryHiveTest, JournalRecordsReadBackWholeOrNotAtAll)
{
    using vell::registry::Change;
    // The name with a newline and a quote, the root's empty path and the empty value name are all
    // carried in a journal record as they are.
    const std::vector<Change> changes{
        {Change::Kind::CreateKey, {"Software", "Trivista"}, {}, 0, {}},
        {Change::Kind::SetValue, {"Software", "Trivista"}, "Font\n\"x\"", REG_BINARY, {0x00, 0xFF, 0x0A}},
        {Change::Kind::SetValue, {}, "", REG_SZ, {0}},
        {Change::Kind::DeleteValue, {"Software"}, "gone", 0, {}},
        {Change::Kind::DeleteKey, {"Software", "Old"}, {}, 0, {}},
        {Change::Kind::ClearKey, {"Software"}, {}, 0, {}},
    };
    std::string record;
    vell::registry::AppendJournalRecord(record, changes);
    const std::string followed = record + "next record";
    std::vector<Change> read;
    // The reader returns how many bytes the record took, so the text after it is left for the next
    // call. read receives the same changes in the same order.
    ASSERT_EQ(vell::registry::ReadJournalRecord(followed, read), record.size());
    EXPECT_EQ(read, changes);

    // Every strict prefix, down to the empty one, reads as no record: 0 bytes used.
    for (std::size_t size = 0; size < record.size(); ++size)
        EXPECT_EQ(vell::registry::ReadJournalRecord(std::string_view(record).substr(0, size), read), 0u) << size;
    for (std::size_t at = 0; at < record.size(); ++at) {
        std::string damaged = record;
        // Flipping one bit in any single byte must also give 0.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        EXPECT_EQ(vell::registry::ReadJournalRecord(damaged, read), 0u) << at;
    }
}

// Whole records the hive text could not hold are not applied: folded into the hive, they would
// make it unreadable.
TEST(RegistryHiveTest, JournalRecordsOfPathsNoHiveHoldsAreRefused)
{
    using vell::registry::Change;
    // read says whether the record must be accepted. The depth limit of 512 matches the hive's,
    // and names the hive text refuses (empty, with a control character or with a backslash) are
    // refused here too.
    const struct {
        const char* name;
        std::vector<std::string> path;
        bool read;
    } rows[] = {
        {"as deep as a key may be", std::vector<std::string>(512, "k"), true},
        {"deeper", std::vector<std::string>(513, "k"), false},
        {"empty name", {"Software", ""}, false},
        {"control character", {"Software", "a\nb"}, false},
        {"backslash", {"Software\\Vendor"}, false},
    };
    for (const auto& row : rows) {
        std::string record;
        vell::registry::AppendJournalRecord(record, {{Change::Kind::CreateKey, row.path, {}, 0, {}}});
        std::vector<Change> read;
        // A record counts as accepted only when the read uses all of its bytes.
        EXPECT_EQ(vell::registry::ReadJournalRecord(record, read) == record.size(), row.read) << row.name;
    }
}

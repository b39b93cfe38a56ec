// The text form of a hive, read and written without touching any file.
#include "platform/base/RegistryHive_p.h"

#include "platform/base/Registry.h"

#include <gtest/gtest.h>

using vell::registry::HiveTextError;
using vell::registry::Key;
using vell::registry::ReadHiveText;
using vell::registry::WriteHiveText;

TEST(RegistryHiveTest, TextFormListsKeysParentsFirstWithTypedValues)
{
    Key root;
    root.SetValue("at root", REG_SZ, {'x', 0});
    Key& software = root.AddChild("Software");
    Key& trivista = software.AddChild("Trivista");
    trivista.SetValue("", REG_SZ, {'a', '"', '\\', '\n', 0x01, 0xC3, 0xA9, 0});
    trivista.SetValue("Visible", REG_DWORD, {0x2A, 0, 0, 0x80});
    trivista.SetValue("Font", REG_BINARY, {0x0A, 0xFF});
    trivista.SetValue("Unterminated", REG_SZ, {'a', 'b'});
    trivista.SetValue("List", REG_MULTI_SZ, {'a', 0, 0});
    trivista.AddChild("Engine");
    root.AddChild("Empty");

    const std::string text = WriteHiveText(root);
    EXPECT_EQ(text, "VellichordRegistry 1\n"
                    "\"at root\"=sz:\"x\"\n"
                    "[Software]\n"
                    "[Software\\Trivista]\n"
                    "\"\"=sz:\"a\\\"\\\\\\n\\x01\xC3\xA9\"\n"
                    "\"Visible\"=dword:8000002a\n"
                    "\"Font\"=hex:0aff\n"
                    "\"Unterminated\"=hex(1):6162\n"
                    "\"List\"=hex(7):610000\n"
                    "[Software\\Trivista\\Engine]\n"
                    "[Empty]\n");

    Key reread;
    HiveTextError error;
    ASSERT_TRUE(ReadHiveText(text, reread, error)) << error.line << ": " << error.message;
    EXPECT_EQ(WriteHiveText(reread), text);
}

TEST(RegistryHiveTest, LenientWhereHandEditsAreHarmless)
{
    Key root;
    HiveTextError error;
    ASSERT_TRUE(ReadHiveText("VellichordRegistry 1\n\n[A\\B]\n\"n\"=dword:0000000F\n[a]\n\"v\"=hex:", root, error))
        << error.line << ": " << error.message;
    EXPECT_EQ(WriteHiveText(root), "VellichordRegistry 1\n[A]\n\"v\"=hex:\n[A\\B]\n\"n\"=dword:0000000f\n");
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
        {"newer format", "VellichordRegistry 2\n", 1},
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
    };
    for (const Row& row : rows) {
        Key root;
        HiveTextError error;
        EXPECT_FALSE(ReadHiveText(row.text, root, error)) << row.name;
        EXPECT_EQ(error.line, row.line) << row.name << ": " << error.message;
        EXPECT_FALSE(error.message.empty()) << row.name;
    }
}

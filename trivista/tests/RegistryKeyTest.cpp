// The registry key holder against the tests' own registry, and the info window's rows.
#include "trivista/CRegistryKey.h"
#include "trivista/CUIW_InfoWnd.h"

#include "platform/base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>

namespace trivista {

namespace {

// Each test of this fixture starts from an empty tree: SetUp deletes everything under
// kTrivistaRootKey in HKEY_CURRENT_USER, so the first Open of a name must create its key.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The result is not checked; when the tree is already absent the delete fails and the test
        // goes on.
        RegDeleteTree(HKEY_CURRENT_USER, kTrivistaRootKey);
    }
};

TEST_F(RegistryKeyTest, OpenCreatesOnceThenOpensAndCloses)
{
    CRegistryKey key;
    EXPECT_EQ(key.GetKey(), nullptr);
    // Open answers 2 when it had to create the key and 1 when the key was already there, as the
    // next two calls show.
    EXPECT_EQ(key.Open("Legend"), 2);
    EXPECT_NE(key.GetKey(), nullptr);
    EXPECT_EQ(key.Open("Legend"), 1);
    // An empty name also answers 1, the result for a key that already exists.
    EXPECT_EQ(key.Open(""), 1);
    key.Close();
    EXPECT_EQ(key.GetKey(), nullptr);

    // Read back through the plain registry API after Close, which shows that the created key stays
    // in the registry and only the handle is released.
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista\\Legend", 0, KEY_READ, &raw),
              ERROR_SUCCESS);
    RegCloseKey(raw);
}

TEST_F(RegistryKeyTest, ValuesRoundTripAndMissingOnesAnswerTheDefaults)
{
    CRegistryKey key;
    // Without a key nothing is written and every getter answers its default.
    EXPECT_EQ(key.SetDWord("A", 7), 0);
    // Every bit set: the getter's answer for a missing value or a missing key.
    EXPECT_EQ(key.GetDWord("A"), static_cast<DWORD>(-1));
    EXPECT_EQ(key.GetString("A"), "");
    char buffer[4] = {};
    // GetBinary answers -1 on failure and 1 on success.
    EXPECT_EQ(key.GetBinary("A", buffer, sizeof(buffer)), -1);

    key.Open("Values");
    EXPECT_EQ(key.GetDWord("Never"), static_cast<DWORD>(-1));
    EXPECT_EQ(key.SetDWord("Count", 42), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDWord("Count"), 42u);
    EXPECT_EQ(key.SetString("Name", "Time"), ERROR_SUCCESS);
    EXPECT_EQ(key.GetString("Name"), "Time");
    const unsigned char bytes[3] = {1, 2, 3};
    EXPECT_EQ(key.SetBinary("Bytes", bytes, 3), ERROR_SUCCESS);
    unsigned char back[3] = {};
    // The record is exactly 3 bytes, so a 3-byte buffer succeeds; the 2-byte read below fails on
    // the size alone.
    EXPECT_EQ(key.GetBinary("Bytes", back, 3), 1);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(key.GetBinary("Bytes", back, 2), -1);

    // The terminating zero is stored with the text.
    DWORD size = 0;
    // A null data pointer asks only for the size: the 4 letters of "Time" plus the zero give 5.
    ASSERT_EQ(RegQueryValueEx(key.GetKey(), "Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);

    // A long text comes back whole: an axis label past 254 bytes is not lost on the next start.
    for (const int length : {254, 255, 300, 4000}) {
        const CString text(std::string(static_cast<std::size_t>(length), 'x').c_str());
        EXPECT_EQ(key.SetString("Long", text), ERROR_SUCCESS);
        // Streaming the length names the failing case in the test output.
        EXPECT_EQ(key.GetString("Long"), text) << length;
    }
    EXPECT_EQ(key.SetString("Empty", ""), ERROR_SUCCESS);
    EXPECT_EQ(key.GetString("Empty"), "");

    // A larger buffer reads a shorter record and says how much came; a smaller one fails.
    unsigned char wide[8] = {};
    DWORD read = 0;
    // The optional last argument receives the number of bytes read, 3 of the 8 the buffer can
    // hold.
    EXPECT_EQ(key.GetBinary("Bytes", wide, sizeof(wide), &read), 1);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(key.GetBinary("Missing", wide, sizeof(wide), &read), -1);
}

TEST_F(RegistryKeyTest, AKeyThatCannotBeOpenedShowsTheErrorBoxAndLeavesNoKey)
{
    // Collects the message boxes asked for while it lives, so the error box is recorded and not
    // shown.
    vell::ScriptedMessageBoxes boxes;
    CRegistryKey key;
    // A key is opened first so the test also shows that a failed open drops the handle held
    // before.
    key.Open("Good");
    // The path holds two backslashes in a row; this open is expected to fail and answer 0.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\\\Bad"), 0);
    EXPECT_EQ(key.GetKey(), nullptr);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].caption, "Error");
    EXPECT_EQ(boxes.Requests()[0].owner, nullptr);
    EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_FALSE(boxes.Requests()[0].text.IsEmpty());
    // With no key left, SetString writes nothing and answers 0.
    EXPECT_EQ(key.SetString("A", "b"), 0);
}

TEST(InfoWndTest, SectionsKeepTypeOrderAndLinesFollowTheirTitle)
{
    CUIW_InfoWnd info;
    POSITION region = nullptr;
    POSITION marker = nullptr;
    POSITION position = nullptr;
    POSITION marker2 = nullptr;
    info.AddSection(16, "Region:", &region, 0);
    info.AddSection(2, "Marker A:", &marker, 0);
    info.AddSection(1, "Pos:", &position, 0);
    info.AddSection(2, "Marker B:", &marker2, 0);
    EXPECT_TRUE(info.AddLine(marker, "x\t1", 0));
    EXPECT_TRUE(info.AddLine(marker, "y", 0));
    EXPECT_TRUE(info.AddLine(region, "r", 0));

    std::vector<CString> rows;
    for (POSITION pos = info.Entries().GetHeadPosition(); pos;)
        rows.push_back(info.Entries().GetNext(pos).text);
    EXPECT_EQ(rows, (std::vector<CString>{"Pos:", "Marker A:", "x   1", "y", "Marker B:", "Region:", "r"}));

    EXPECT_TRUE(info.SetLine(marker, 2, "y2", 0));
    EXPECT_FALSE(info.SetLine(marker, 2, "y2", 0));
    EXPECT_FALSE(info.SetLine(marker, 3, "z", 0));
    EXPECT_FALSE(info.SetLine(marker, -1, "z", 0));
    EXPECT_TRUE(info.SetLine(marker, 0, "Marker C:", 0));
    EXPECT_EQ(info.Section(marker), (std::vector<CString>{"Marker C:", "x   1", "y2"}));

    EXPECT_TRUE(info.RemoveSection(marker));
    EXPECT_FALSE(info.RemoveSection(marker));
    EXPECT_FALSE(info.AddLine(marker, "gone", 0));
    EXPECT_EQ(info.Entries().GetCount(), 4);
    EXPECT_EQ(info.Section(marker2), (std::vector<CString>{"Marker B:"}));
}

} // namespace

} // namespace trivista

/*
 * Exercises the application profile store over a temporary registry. The fixture gives a profile a
 * title and a registry key. Values are then written and read back by section and entry, and the
 * raw keys are opened to see where they landed: Software, then the registry key, then the profile
 * name, then the section. Other tests cover the order of setting the profile name and the registry
 * key, round trips of ints, strings and binary, defaults for missing or mistyped values and for a
 * profile with no key, and deleting by null arguments.
 */
#include "platform/base/CWinAppProfile.h"

#include "platform/base/tests/RegistryTestSupport.h"

#include <memory>

namespace {

class ProfileTest : public TemporaryRegistryTest {
protected:
    void SetUp() override
    {
        TemporaryRegistryTest::SetUp();
        // Set after the base SetUp; the three backslash-separated parts become three key levels
        // under Software.
        m_profile.SetRegistryKey("Corvanta Corporation\\Vellichord Nimb\\1.0");
    }

    CWinAppProfile m_profile{"Vellichord"};
};

// The caller frees the buffer from GetProfileBinary with delete[], as ValuesRoundTrip does; here
// the vector copy frees it, and a failed read gives an empty vector, the same as an empty value.
std::vector<BYTE> profileBinary(const CWinAppProfile& profile, const char* section, const char* entry)
{
    BYTE* data = nullptr;
    UINT bytes = 0;
    if (!profile.GetProfileBinary(section, entry, &data, &bytes))
        return {};
    const std::unique_ptr<BYTE[]> owned(data);
    return {data, data + bytes};
}

} // namespace

TEST_F(ProfileTest, ValuesLieUnderSoftwareTheRegistryKeyAndTheApplicationTitle)
{
    ASSERT_TRUE(m_profile.WriteProfileInt("Properties", "Threads", 4));
    ASSERT_TRUE(m_profile.WriteProfileString("Recent File List", "File1", "/home/a/design.vkd"));
    const BYTE state[] = {1, 2, 0, 255};
    ASSERT_TRUE(m_profile.WriteProfileBinary("WorkState_v1_1", "Bars", state, sizeof state));

    HKEY key = nullptr;
    // Software, the registry key and the profile title, in that order, form the application key.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Vellichord", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(key), (std::vector<std::string>{"Properties", "Recent File List", "WorkState_v1_1"}));
    HKEY section = nullptr;
    ASSERT_EQ(RegOpenKeyEx(key, "Properties", 0, KEY_READ, &section), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(section, "Threads"), MakeDword(4));
    RegCloseKey(section);
    ASSERT_EQ(RegOpenKeyEx(key, "Recent File List", 0, KEY_READ, &section), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(section, "File1"), MakeString("/home/a/design.vkd"));
    RegCloseKey(section);
    ASSERT_EQ(RegOpenKeyEx(key, "WorkState_v1_1", 0, KEY_READ, &section), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(section, "Bars"), (StoredValue{REG_BINARY, {1, 2, 0, 255}}));
    RegCloseKey(section);
    RegCloseKey(key);
}

TEST_F(ProfileTest, ProfileNameSetAfterTheRegistryKeyReplacesTheTitle)
{
    CWinAppProfile module("CtrlTrivista");
    EXPECT_STREQ(module.GetProfileName(), "CtrlTrivista");
    EXPECT_EQ(module.GetRegistryKey(), nullptr);
    // A profile name set before SetRegistryKey does not survive it, because the name reads back as
    // the constructor's title; only the name set afterwards is used in the path below.
    module.SetProfileName("Other");
    module.SetRegistryKey("Corvanta Corporation");
    EXPECT_STREQ(module.GetProfileName(), "CtrlTrivista");
    module.SetProfileName("Trivista");
    ASSERT_TRUE(module.WriteProfileInt("DontShow", "Engine", 1));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista\\DontShow", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(key, "Engine"), MakeDword(1));
    RegCloseKey(key);
}

TEST_F(ProfileTest, ValuesRoundTrip)
{
    ASSERT_TRUE(m_profile.WriteProfileInt("Properties", "Negative", -5));
    ASSERT_TRUE(m_profile.WriteProfileString("Properties", "Text", "two\nlines \xc3\xa9"));
    ASSERT_TRUE(m_profile.WriteProfileString("Properties", "Empty", ""));
    const BYTE bytes[] = {0, 1, 2};
    ASSERT_TRUE(m_profile.WriteProfileBinary("Properties", "Bytes", bytes, sizeof bytes));
    // A null buffer with zero size still writes a value; reading it back gives a non-null pointer
    // and size 0, which must still be freed.
    ASSERT_TRUE(m_profile.WriteProfileBinary("Properties", "No bytes", nullptr, 0));

    EXPECT_EQ(static_cast<int>(m_profile.GetProfileInt("Properties", "Negative", 0)), -5);
    EXPECT_EQ(m_profile.GetProfileString("Properties", "Text", "default"), "two\nlines \xc3\xa9");
    EXPECT_EQ(m_profile.GetProfileString("Properties", "Empty", "default"), "");
    EXPECT_EQ(profileBinary(m_profile, "Properties", "Bytes"), (std::vector<BYTE>{0, 1, 2}));

    BYTE* data = nullptr;
    // Starts at 99, so reading back 0 proves that the call wrote it.
    UINT size = 99;
    ASSERT_TRUE(m_profile.GetProfileBinary("Properties", "No bytes", &data, &size));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
}

TEST_F(ProfileTest, MissingOrMistypedValuesReadAsDefaults)
{
    ASSERT_TRUE(m_profile.WriteProfileString("Properties", "Text", "12"));
    ASSERT_TRUE(m_profile.WriteProfileInt("Properties", "Number", 12));
    // No registry key is set, so reads give defaults and, further down, writes fail.
    CWinAppProfile unregistered("Vellichord");

    struct Row {
        const char* name;
        const CWinAppProfile& profile;
        const char* section;
        const char* entry;
    } rows[] = {
        {"missing section", m_profile, "Nowhere", "Number"},
        {"missing entry", m_profile, "Properties", "Nothing"},
        {"no registry key", unregistered, "Properties", "Number"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.profile.GetProfileInt(row.section, row.entry, 7), 7u) << row.name;
        EXPECT_EQ(row.profile.GetProfileString(row.section, row.entry, "fallback"), "fallback") << row.name;
        EXPECT_EQ(row.profile.GetProfileString(row.section, row.entry), "") << row.name;
        // Both outputs start with junk, so the test can see that a failed read resets them to null
        // and 0.
        BYTE* data = reinterpret_cast<BYTE*>(this);
        UINT bytes = 99;
        EXPECT_FALSE(row.profile.GetProfileBinary(row.section, row.entry, &data, &bytes)) << row.name;
        EXPECT_EQ(data, nullptr) << row.name;
        EXPECT_EQ(bytes, 0u) << row.name;
    }
    // A value of the wrong type reads as the default: the string "12" is not taken as 12, and a
    // dword is not read as text.
    EXPECT_EQ(m_profile.GetProfileInt("Properties", "Text", 7), 7u);
    EXPECT_EQ(m_profile.GetProfileString("Properties", "Number", "fallback"), "fallback");
    EXPECT_EQ(profileBinary(m_profile, "Properties", "Text"), std::vector<BYTE>{});
    EXPECT_FALSE(unregistered.GetProfileInt("Properties", "Number", 0));

    // Reading created nothing.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Vellichord\\Nowhere",
                           0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(unregistered.WriteProfileInt("Properties", "Number", 1));
}

TEST_F(ProfileTest, NullEntryDeletesTheSectionAndNullValueTheEntry)
{
    ASSERT_TRUE(m_profile.WriteProfileString("Component list", "First", "a"));
    ASSERT_TRUE(m_profile.WriteProfileString("Component list", "Second", "b"));
    ASSERT_TRUE(m_profile.WriteProfileInt("Properties", "Kept", 1));

    // A null value deletes one entry; deleting it again answers false because it is already gone.
    EXPECT_TRUE(m_profile.WriteProfileString("Component list", "First", nullptr));
    EXPECT_EQ(m_profile.GetProfileString("Component list", "First", "gone"), "gone");
    EXPECT_EQ(m_profile.GetProfileString("Component list", "Second"), "b");
    EXPECT_FALSE(m_profile.WriteProfileString("Component list", "First", nullptr));

    // A null entry removes the whole section with its other entries; repeating that, or deleting
    // from a section that never existed, answers false.
    EXPECT_TRUE(m_profile.WriteProfileString("Component list", nullptr, nullptr));
    EXPECT_EQ(m_profile.GetProfileString("Component list", "Second", "gone"), "gone");
    EXPECT_FALSE(m_profile.WriteProfileString("Component list", nullptr, nullptr));
    EXPECT_FALSE(m_profile.WriteProfileString("Nowhere", "Entry", nullptr));

    // The returned key is open and is closed here; only Properties is left under it.
    HKEY key = m_profile.GetAppRegistryKey();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SubKeyNames(key), std::vector<std::string>{"Properties"});
    RegCloseKey(key);
}

/*
 * Checks how strings are found by id. A lookup asks the module set as the resource handle and then
 * falls back to the application's table, while a lookup through an explicit handle asks only that
 * module. It also covers what a destroyed module's handle finds, how the format helpers fill
 * numbered placeholders, and that AfxMessageBox by id shows the table text. The fixture adds the
 * application strings in its constructor and clears the resource handle in its destructor, so each
 * test starts by asking the application first.
 */
#include "platform/base/ResourceModule.h"

#include "platform/base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

// kShared is in both tables. The other two ids are only in the application's table.
constexpr UINT kShared = 100;
constexpr UINT kOnlyInApplication = 61001;
constexpr UINT kFormat = 61002;

// The program's table and a server's table that reuses one of its ids.
class ResourceModuleTest : public ::testing::Test {
protected:
    ResourceModuleTest()
    {
        vell::ApplicationResources().AddStrings({
            {kShared, "Vellichord"},
            {kOnlyInApplication, "Application text"},
            {kFormat, "Cannot open %1 (%2%)."},
        });
        m_server.AddStrings({{kShared, "Trivdata"}});
    }
    // Without this reset, a test that set the server as resource handle would change where the
    // next test's lookups go first.
    ~ResourceModuleTest() override { AfxSetResourceHandle(nullptr); }

    vell::ResourceModule m_server{"server"};
};

TEST_F(ResourceModuleTest, LoadStringAsksTheCurrentModuleThenTheApplication)
{
    CString text;
    EXPECT_TRUE(text.LoadString(kShared));
    EXPECT_EQ(text, "Vellichord");

    AfxSetResourceHandle(m_server.Handle());
    EXPECT_TRUE(text.LoadString(kShared));
    EXPECT_EQ(text, "Trivdata");
    EXPECT_TRUE(text.LoadString(kOnlyInApplication));
    EXPECT_EQ(text, "Application text");

    // With an explicit handle there is no fallback to the application, and a failed load leaves
    // the text empty.
    EXPECT_FALSE(text.LoadString(m_server.Handle(), kOnlyInApplication));
    EXPECT_EQ(text, "");
    text = "kept?";
    // A failed load empties the text even when it held something before.
    EXPECT_FALSE(text.LoadString(61999));
    EXPECT_EQ(text, "");
}

TEST_F(ResourceModuleTest, UnloadedModuleIsNoLongerAsked)
{
    auto plugin = std::make_unique<vell::ResourceModule>("plugin");
    plugin->AddStrings({{kShared, "Plug-in"}});
    const HINSTANCE handle = plugin->Handle();
    AfxSetResourceHandle(handle);
    // The module is destroyed while it is still the resource handle.
    plugin.reset();

    CString text;
    EXPECT_FALSE(text.LoadString(handle, kShared));
    EXPECT_TRUE(text.LoadString(kShared));
    EXPECT_EQ(text, "Vellichord");
}

TEST_F(ResourceModuleTest, FormatStringReplacesNumberedPlaceholders)
{
    CString text;
    AfxFormatString2(text, kFormat, "a.vpj", "50");
    EXPECT_EQ(text, "Cannot open a.vpj (50%).");

    AfxFormatString1(text, kFormat, "b.vpj");
    // With only one argument, %2 is left in the text as it stands.
    EXPECT_EQ(text, "Cannot open b.vpj (%2%).");

    text = "unchanged";
    // An unknown id leaves the target untouched, unlike LoadString, which empties it.
    AfxFormatString1(text, 61999, "x");
    EXPECT_EQ(text, "unchanged");

    const char* const texts[] = {"one", "two"};
    // Only %1 to %count are replaced. %%, %0 and a % with no digit after it are copied through
    // unchanged.
    AfxFormatStrings(text, "%2-%1-%%-%0-100%", texts, 2);
    EXPECT_EQ(text, "two-one-%%-%0-100%");
}

TEST_F(ResourceModuleTest, MessageBoxByIdShowsTheTableText)
{
    vell::ScriptedMessageBoxes boxes({IDNO});
    EXPECT_EQ(AfxMessageBox(kOnlyInApplication, MB_YESNO), IDNO);
    ASSERT_EQ(boxes.Requests().size(), 1U);
    EXPECT_EQ(boxes.Requests()[0].text, "Application text");
    EXPECT_EQ(boxes.Requests()[0].type, MB_YESNO);
    EXPECT_EQ(boxes.Requests()[0].helpId, kOnlyInApplication);
}

} // namespace

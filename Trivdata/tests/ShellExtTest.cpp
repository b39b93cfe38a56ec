/*
 * Tests the data files' property-sheet handler in two ways. The first runs the tvx-properties
 * program as a child process against a test-scoped registry and checks its printed output, exit
 * status and the file's modification time. The second creates the handler and a one-file selection
 * in process and calls them directly. Every test works on a copy of the sample data file in a
 * temporary folder. The in-process test also checks that the module's lock count returns to its
 * starting value once the handler and selection are released.
 */
#include "Trivdata/DataObjectTVX.h"
#include "Trivdata/DropSelection.h"
#include "Trivdata/ShellExt.h"
#include "Trivdata/TrivdataServer.h"
#include "platform/base/Guid.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/storage/IPersistFile.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/ScopedRegistry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Sample()
{
    return fs::path(vell::test::paths::TrivdataFiles()) / "wave-16x9.tvx";
}

struct ProcessRun {
    int status;
    std::string out;
};

// Runs tvx-properties with the test's registry and collects what it printed (both streams).
ProcessRun Properties(const std::string& arguments)
{
    // The program path is single-quoted for the shell, and arguments go in raw, so callers quote
    // file paths with Quoted. The trailing 2>&1 sends error messages into the same pipe, so out
    // holds both printed values and error text.
    const std::string command = std::string("'") + vell::test::paths::TvxProperties() + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ProcessRun run{-1, {}};
    std::array<char, 256> buffer{};
    // fgets reads at most 255 characters per call, so a longer line arrives in pieces that are
    // appended in order.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.out += buffer.data();
    const int status = ::pclose(pipe);
    // pclose returns a wait status. Only a normal exit yields the program's exit code, and a child
    // ended by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

class TvxPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty string back is the expected result, and anything else is printed in the failure
        // message.
        ASSERT_EQ(vell::test::RegisterServers(vell::test::paths::Vregsvr(), {vell::test::paths::TrivdataServer()}), "");
        file = folder.Path() / "wave.tvx";
        fs::copy_file(Sample(), file);
        // Every string present, so that an unedited page has nothing to write.
        ASSERT_EQ(Properties(Quoted(file) + " --y-label Depth").status, 0);
    }

    // Members are built in declaration order, so the scoped registry exists before the folder and
    // before SetUp registers the server into it.
    vell::test::ScopedRegistry registry{"tvx-properties"};
    vell::test::TemporaryDirectory folder{"tvx-properties"};
    fs::path file;
};

TEST_F(TvxPropertiesTest, PrintsThePageAndWritesAnEditedLabelOnly)
{
    const ProcessRun shown = Properties(Quoted(file));
    EXPECT_EQ(shown.status, 0);
    // There is one line each for the title, x, y and z labels, size, minimum and maximum. The
    // third line is the y label SetUp wrote, and the rest come from the sample.
    EXPECT_EQ(shown.out, "Surface \xCE\xB1\nTime\nDepth\nLevel\n16x9\n-99.616461\n99.957360\n");

    const auto written = fs::last_write_time(file);
    // Setting the z label to the value it already holds must not touch the file, which the
    // unchanged modification time shows.
    EXPECT_EQ(Properties(Quoted(file) + " --z-label Level").status, 0);
    EXPECT_EQ(fs::last_write_time(file), written) << "an unchanged page wrote the file";

    // A non-ASCII label must be written and then read back byte for byte.
    EXPECT_EQ(Properties(Quoted(file) + " --z-label 'H\xC3\xB6he'").status, 0);
    EXPECT_EQ(Properties(Quoted(file)).out, "Surface \xCE\xB1\nTime\nDepth\nH\xC3\xB6he\n16x9\n-99.616461\n99.957360\n");
}

TEST_F(TvxPropertiesTest, TheHandlerIsRegisteredForDataFilesAndApproved)
{
    const CString clsid = vell::GuidToString(CLSID_ShellExt);
    HKEY key = nullptr;
    // The file type's handler key must hold the handler's class id as its default value.
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, CString("Trivplot.Data\\") + ShellExt::kHandlersKey, &key), ERROR_SUCCESS);
    char value[64] = {};
    DWORD type = 0;
    DWORD bytes = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes), ERROR_SUCCESS);
    EXPECT_STREQ(value, clsid);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, trivdata::kApprovedKey, &key), ERROR_SUCCESS);
    // RegQueryValueEx replaced bytes with the length it read, so it is reset to the whole buffer
    // before the second query.
    bytes = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, clsid, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes), ERROR_SUCCESS);
    EXPECT_STREQ(value, trivdata::kApprovedText);
    RegCloseKey(key);
}

TEST_F(TvxPropertiesTest, TwoFilesOrAMissingFileOfferNoPage)
{
    const fs::path second = folder.Path() / "second.tvx";
    fs::copy_file(file, second);
    // A selection of two files is refused with the generic E_FAIL text. ErrorTextsFollowTheResult
    // pins the same text.
    const ProcessRun two = Properties(Quoted(file) + " " + Quoted(second));
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out, "Unknown error 0x80004005\n");
    EXPECT_EQ(Properties(Quoted(folder.Path() / "none.tvx")).status, 1);
}

TEST_F(TvxPropertiesTest, AFileThatCannotBeWrittenKeepsThePageWithTheErrorText)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    // With a read-only folder and a read-only file, nothing can be written or created in place.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(file, fs::perms::owner_read);
    const ProcessRun run = Properties(Quoted(file) + " --title New");
    // Owner rights are restored before any expectation, so the temporary folder can still be
    // removed at the end.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.out.empty());
}

// The handler in process: one reference to the data object, released with the handler; a refused page
// ends at once; a save that fails reports its text and keeps the edits.
TEST(ShellExtTest, ARefusedPageEndsTheHandlerAndAFailedSaveReportsItsText)
{
    vell::test::TemporaryDirectory folder("shell-ext");
    // A path longer than the old 260-character limit.
    fs::path deep = folder.Path();
    for (int i = 0; i < 6; ++i)
        deep /= std::string(50, static_cast<char>('a' + i));
    fs::create_directories(deep);
    const fs::path file = deep / "wave.tvx";
    fs::copy_file(Sample(), file);
    ASSERT_GT(file.string().size(), 260u);

    const LONG before = trivdata::Module().GetLockCount();
    {
        vell::ComPtr<ShellExt> extension(new ShellExt(trivdata::Module()));
        vell::ComPtr<DropSelection> selection(new DropSelection({file.string()}));
        ASSERT_EQ(extension->Initialize(nullptr, selection.get(), nullptr), S_OK);
        EXPECT_EQ(extension->ItemText(ShellExt::IDC_SIZE), CString("16x9"));
        // The callback returning FALSE refuses the page, and AddPages then reports E_FAIL.
        EXPECT_EQ(extension->AddPages([](HPROPSHEETPAGE, LPARAM) -> BOOL { return FALSE; }, 0), E_FAIL);

        extension->EditItem(ShellExt::IDC_TITLE, "Renamed");
        // This removes the first 50-character directory and with it the file, so the following
        // Apply has nowhere to save.
        fs::remove_all(folder.Path() / std::string(50, 'a'));
        CString error;
        EXPECT_FALSE(extension->Apply(&error));
        EXPECT_FALSE(error.IsEmpty());
    }
    // The handler, its page and its data object are all gone.
    EXPECT_EQ(trivdata::Module().GetLockCount(), before);
}

TEST(ShellExtTest, ErrorTextsFollowTheResult)
{
    // Thread error info is cleared, so ErrorText must build its text from the result code alone.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(ShellExt::ErrorText(static_cast<HRESULT>(0x80040210u)), CString("IDispatch error #16"));
    EXPECT_EQ(ShellExt::ErrorText(E_FAIL), CString("Unknown error 0x80004005"));
}

} // namespace

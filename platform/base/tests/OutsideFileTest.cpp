/*
 * Checks three ways of opening an outside file under a byte limit: as a descriptor, as a CFile and
 * as a whole read into a string. Every special file the helper makes is tried with every opener in
 * a child process under a deadline, so a hang fails the test rather than holding it. The refusal
 * text must name both the path and the cause. A regular file of exactly the limit opens and reads
 * whole, and a missing file reports IsMissing with a fixed message.
 */
#include "platform/base/OutsideFile.h"

#include "platform/base/tests/Deadline.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace vell::test;

namespace {

// Serves both as the size limit passed to each opener and as the size of the file that must still
// be accepted.
constexpr ULONGLONG kLimit = 4096;
constexpr std::chrono::milliseconds kReaderDeadline{20000};

// Gives every entry point the same shape, so each special file can be tried with each of the
// three.
struct Opener {
    const char* name;
    // Answers whether the file was opened; `refusal` receives the message otherwise.
    std::function<bool(const std::string& path, vell::OutsideFileError& refusal)> open;
};

const std::vector<Opener>& Openers()
{
    static const std::vector<Opener> openers{
        {"descriptor",
         [](const std::string& path, vell::OutsideFileError& refusal) {
             // The descriptor is closed at once, since only whether it opened is reported.
             const int fd = vell::OpenOutsideDescriptor(path.c_str(), kLimit, &refusal);
             if (fd >= 0)
                 close(fd);
             return fd >= 0;
         }},
        {"file",
         [](const std::string& path, vell::OutsideFileError& refusal) {
             return vell::OpenOutsideFile(path.c_str(), kLimit, &refusal) != nullptr;
         }},
        {"whole read",
         [](const std::string& path, vell::OutsideFileError& refusal) {
             std::string bytes;
             return vell::ReadOutsideFile(path.c_str(), kLimit, bytes, &refusal) == TRUE;
         }},
    };
    return openers;
}

// Opens in a child, so that an open that waits or a read that never ends fails the test instead of
// holding it; the child reports the message and exits 0 when the open was refused.
ChildOutcome OpenInChild(const Opener& opener, const std::string& path)
{
    return RunInChild(
        [&](int report) {
            vell::OutsideFileError refusal;
            // Exit code 1 means the special file opened; 0, with the message written to the report
            // pipe, means it was refused.
            if (opener.open(path, refusal))
                return 1;
            WriteReport(report, refusal.GetErrorMessage().str());
            return 0;
        },
        Deadline(kReaderDeadline));
}

} // namespace

TEST(OutsideFileTest, SpecialFilesAreRefusedAtOnceNamingFileAndCause)
{
    const TemporaryDirectory directory("vell-outside");
    for (const SpecialFile& special : MakeSpecialFiles(directory.Path(), kLimit)) {
        for (const Opener& opener : Openers()) {
            SCOPED_TRACE(std::string(opener.name) + " of a " + special.kind);
            const ChildOutcome outcome = OpenInChild(opener, special.path);
            ASSERT_TRUE(outcome.finished) << "hung";
            EXPECT_EQ(outcome.exitCode, 0) << "opened";
            EXPECT_NE(outcome.output.find(special.cause), std::string::npos) << outcome.output;
            EXPECT_NE(outcome.output.find(special.path), std::string::npos) << outcome.output;
        }
    }
}

TEST(OutsideFileTest, FilesUpToTheLimitOpenAndMissingOnesSayWhy)
{
    const TemporaryDirectory directory("vell-outside");
    const std::string full = (directory / "full.dat").string();
    // Exactly kLimit bytes, to show that a file at the limit itself is allowed.
    std::ofstream(full, std::ios::binary) << std::string(kLimit, 'x');
    std::string bytes;
    EXPECT_TRUE(vell::ReadOutsideFile(full.c_str(), kLimit, bytes));
    EXPECT_EQ(bytes, std::string(kLimit, 'x'));
    const std::unique_ptr<CFile> file = vell::OpenOutsideFile(full.c_str(), kLimit);
    ASSERT_NE(file, nullptr);
    char first = 0;
    EXPECT_EQ(file->Read(&first, 1), 1u) << "the descriptor reads in blocking mode";
    EXPECT_EQ(file->GetFilePath(), CString(full));

    const std::string missing = (directory / "missing.dat").string();
    vell::OutsideFileError refusal;
    EXPECT_FALSE(vell::ReadOutsideFile(missing.c_str(), kLimit, bytes, &refusal));
    EXPECT_TRUE(refusal.IsMissing());
    // The message quotes the path in single quotes and adds the system's text in parentheses.
    EXPECT_EQ(refusal.GetErrorMessage(), CString("The file was not found in '" + missing + "'. (No such file or directory)"));
}

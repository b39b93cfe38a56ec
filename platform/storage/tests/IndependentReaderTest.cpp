// Files we write must open in other programs. A reader written apart from ours, the Debian
// python3-olefile module, lists the streams and reads the summary information of a file we wrote.
#include "StorageTestSupport.h"

#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace storage_test;

namespace {

constexpr const char* kPython = "/usr/bin/python3";

// The script prints each entry as its slash-joined path, its olefile type and, for streams only,
// its size. ascii() escapes characters that are not ASCII, so the output can be compared as plain
// bytes. The title and comments come from olefile's own decoding of the summary and are read as
// UTF-8.
const char* const kReaderScript = R"(import sys
import olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in sorted('/'.join(path) for path in ole.listdir(streams=True, storages=True)):
    print('entry', ascii(entry), ole.get_type(entry), ole.get_size(entry) if ole.get_type(entry) == olefile.STGTY_STREAM else '')
print('root class', ole.root.clsid)
print('data', ole.openstream('TrivistaDataObject').read()[:8].hex())
meta = ole.get_metadata()
print('title', ascii(meta.title.decode('utf-8')))
print('comments', ascii(meta.comments.decode('utf-8')))
)";

struct CommandResult {
    // The status stays -1 when popen fails or the child does not exit normally.
    int status = -1;
    std::string output;
};

CommandResult RunCommand(const std::string& command)
{
    CommandResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    // pclose waits for the child and returns its wait status, and the exit code is taken from
    // that.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep paths that contain spaces as one shell word.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(IndependentReaderTest, OtherReaderListsTheStreamsAndReadsTheSummary)
{
    // Without python3 and olefile the test is skipped, not failed.
    if (!std::filesystem::exists(kPython) || RunCommand(std::string(kPython) + " -c 'import olefile' 2>&1").status != 0)
        GTEST_SKIP() << "needs " << kPython << " with the olefile module (Debian package python3-olefile)";

    const TempDirectory directory;
    const auto file = directory / "grid.tvx";
    {
        constexpr CLSID kFileClass{0x8D5D1D92, 0x6199, 0x4AEC, {0x90, 0x0A, 0xEF, 0x27, 0x24, 0xB4, 0x2B, 0xB0}};
        Ref<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(Wide(file).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   root.Receive()),
                  S_OK);
        ASSERT_EQ(WriteClassStg(root.Get(), kFileClass), S_OK);
        ASSERT_EQ(CreateStreamWith(root.Get(), u"TrivistaDataObject", Pattern(6000)), S_OK);
        ASSERT_EQ(CreateStreamWith(root.Get(), u"Notes", Pattern(10)), S_OK);
        Ref<IStorage> inner;
        ASSERT_EQ(root->CreateStorage(u"Sub", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      inner.Receive()),
                  S_OK);
        ASSERT_EQ(CreateStreamWith(inner.Get(), u"Inner", Pattern(3)), S_OK);
        ASSERT_EQ(WriteSummary(root.Get(), "Grid \xCE\xB1", "Size: 3x2, Range: 0.000000 to 4.000000"), S_OK);
        // The commit happens before the scope ends, so the file is complete before the other
        // reader opens it.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    const auto script = directory / "read.py";
    std::ofstream(script) << kReaderScript;

    // stderr is merged into the output, so a Python error shows up in the output mismatch.
    const CommandResult run = RunCommand(std::string(kPython) + " " + Quoted(script) + " " + Quoted(file) + " 2>&1");
    EXPECT_EQ(run.status, 0);
    // In olefile's numbering, type 2 is a stream and type 1 a storage, so "Sub" prints an empty
    // size. The summary stream's size and the first eight data bytes are the exact values our
    // writer and Pattern produce.
    EXPECT_EQ(run.output, "entry '\\x05SummaryInformation' 2 152\n"
                          "entry 'Notes' 2 10\n"
                          "entry 'Sub' 1 \n"
                          "entry 'Sub/Inner' 2 3\n"
                          "entry 'TrivistaDataObject' 2 6000\n"
                          "root class 8D5D1D92-6199-4AEC-900A-EF2724B42BB0\n"
                          "data 01080f161d242b32\n"
                          "title 'Grid \\u03b1'\n"
                          "comments 'Size: 3x2, Range: 0.000000 to 4.000000'\n");
}

} // namespace

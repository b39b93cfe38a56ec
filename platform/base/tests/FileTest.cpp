/*
 * Checks CFile on disk files and pipes, and CMemFile on its own, attached and detached memory,
 * together with CArchive running over both. Each FileTest works in its own temporary directory,
 * made in SetUp and deleted in TearDown. PathOf, WriteFile and ReadFile reach files inside that
 * directory. Failures are checked through CFileException causes: either filled into an object
 * passed to Open, or thrown as a pointer by the opening constructor and by Seek. The Store,
 * ReadAll, Text and ArchiveCause helpers come from ArchiveTestSupport.
 */
#include "platform/base/CFile.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace vell::test;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the pattern string itself becomes the new
        // directory's path.
        std::string pattern = (std::filesystem::temp_directory_path() / "vell-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const char* name) const { return (m_dir / name).string(); }

    void WriteFile(const char* name, const std::string& contents) const
    {
        // Binary mode keeps the bytes exactly as written.
        std::ofstream(m_dir / name, std::ios::binary) << contents;
    }

    std::string ReadFile(const char* name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        // A missing file reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_dir;
};

// The cause Open reports, or -1 when it succeeds.
int OpenCause(const std::string& path, UINT flags)
{
    CFile file;
    CFileException error;
    if (file.Open(path.c_str(), flags, &error))
        return -1;
    // On failure the exception also has to carry the path that was asked for.
    EXPECT_EQ(error.m_strFileName, CString(path));
    return error.m_cause;
}

TEST_F(FileTest, OpenModesDecideCreationAndTruncation)
{
    WriteFile("existing", "12345");
    struct Row {
        const char* name;
        const char* file;
        UINT flags;
        int cause;
        std::string contentsAfter;
    };
    // The rows share "existing" and run in order, so createTruncates comes last. Run earlier, it
    // would empty the file and noTruncateKeepsContents would read "" instead of 12345.
    const Row rows[] = {
        {"readExisting", "existing", CFile::modeRead | CFile::shareDenyWrite, -1, "12345"},
        {"readMissing", "missing", CFile::modeRead, CFileException::fileNotFound, ""},
        {"writeMissingWithoutCreate", "missing", CFile::modeWrite, CFileException::fileNotFound, ""},
        {"missingDirectory", "nodir/file", CFile::modeCreate | CFile::modeWrite, CFileException::badPath, ""},
        {"directory", ".", CFile::modeRead, CFileException::accessDenied, ""},
        {"noTruncateKeepsContents", "existing", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, -1,
         "12345"},
        {"createTruncates", "existing", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenCause(PathOf(row.file), row.flags), row.cause);
        // Contents are checked only for opens that succeed.
        if (row.cause == -1) {
            EXPECT_EQ(ReadFile(row.file), row.contentsAfter);
        }
    }
}

TEST_F(FileTest, OpeningConstructorRaisesFileExceptionForMissingFiles)
{
    const std::string path = PathOf("missing.vkd");
    int cause = -1;
    LONG osError = 0;
    CString fileName;
    try {
        CFile file(path.c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        osError = e->m_lOsError;
        fileName = e->m_strFileName;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
    EXPECT_EQ(osError, ENOENT);
    EXPECT_EQ(fileName, CString(path));
}

TEST_F(FileTest, OpenErrorMessagesNameTheMissingFileOrItsMissingFolder)
{
    const std::string missingFile = PathOf("missing.vkd");
    const std::string folder = PathOf("nodir");
    struct Row {
        const char* name;
        std::string path;
        UINT flags;
        std::string message;
    };
    // The message names the file when the file is missing; when the parent folder is missing, it
    // names the folder instead.
    const Row rows[] = {
        {"read of a missing file", missingFile, CFile::modeRead,
         "The file was not found in '" + missingFile + "'. (No such file or directory)"},
        {"write into a missing folder", folder + "/x.vkd", CFile::modeCreate | CFile::modeWrite,
         "The folder '" + folder + "' does not exist, so '" + folder + "/x.vkd' cannot be reached."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFile file;
        CFileException error;
        ASSERT_FALSE(file.Open(row.path.c_str(), row.flags, &error));
        EXPECT_EQ(error.GetErrorMessage().str(), row.message);
    }
}

TEST_F(FileTest, ReadWriteSeekAndLengthOnADiskFile)
{
    CFile file(PathOf("data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    // GetFileName is the last path component, and GetFileTitle drops the extension from it.
    EXPECT_EQ(file.GetFileName(), "data.bin");
    EXPECT_EQ(file.GetFileTitle(), "data");
    EXPECT_EQ(file.GetFilePath(), CString(PathOf("data.bin")));

    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.GetLength(), 6u);
    // Seeking 2 before the end of 6 bytes lands at 4, so a read of 8 bytes returns only the 2
    // left.
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    char tail[8] = {};
    EXPECT_EQ(file.Read(tail, sizeof tail), 2u);
    EXPECT_STREQ(tail, "ef");
    // Truncating to 3 moves the end, which SeekToEnd then reports.
    file.SetLength(3);
    EXPECT_EQ(file.SeekToEnd(), 3u);
    file.SeekToBegin();
    char head[8] = {};
    EXPECT_EQ(file.Read(head, sizeof head), 3u);
    EXPECT_STREQ(head, "abc");

    int cause = -1;
    try {
        // A seek to a negative absolute position throws badSeek rather than clamping.
        file.Seek(-1, CFile::begin);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST_F(FileTest, ArchiveRoundTripsThroughADiskFile)
{
    {
        CFile file(PathOf("archive.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << CString("header") << LONG{42};
        ar.WriteCount(3);
        ar.Close();
    }
    // The 13 bytes are one length byte 6, the six characters, 42 as four little-endian bytes, and
    // the count 3 as two bytes.
    EXPECT_EQ(ReadFile("archive.bin"), std::string("\x06header\x2A\0\0\0\x03\0", 13));

    CFile file(PathOf("archive.bin").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.m_strFileName, CString(PathOf("archive.bin")));
    CString header;
    LONG value = 0;
    ar >> header >> value;
    EXPECT_EQ(header, "header");
    EXPECT_EQ(value, 42);
    EXPECT_EQ(ArchiveCause([&] { ar.ReadCount(4); }), CArchiveException::endOfFile);
}

TEST(PipeTest, ArchiveReadsAPipeWhoseLengthIsUnknown)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const Bytes bytes = Store([](CArchive& ar) {
        ar << CString(std::string(10000, 'p'));
        ar.WriteCount(1000000);
    });
    // This thread writes everything before it reads, so the whole stored stream has to fit in the
    // pipe's buffer in one write.
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Closing the write end lets the reader reach end of file instead of blocking.
    close(fds[1]);

    CFile in(fds[0]);
    int lengthCause = -1;
    try {
        // A pipe cannot seek, so its length cannot be measured and GetLength throws badSeek.
        in.GetLength();
    } catch (CFileException* e) {
        lengthCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(lengthCause, CFileException::badSeek);
    {
        // The archive reads the pipe without knowing its length, and reaching the pipe's end of
        // file shows up as endOfFile.
        CArchive ar(&in, CArchive::load);
        CString text;
        ar >> text;
        EXPECT_EQ(text.GetLength(), 10000);
        EXPECT_EQ(ArchiveCause([&] { ar.ReadCount(1); }), CArchiveException::endOfFile);
        ar.Close();
    }
    close(fds[0]);
}

TEST(MemFileTest, GrowsAsWrittenAndZeroFillsGaps)
{
    // The argument is the grow-by step; the file starts empty.
    CMemFile file(16);
    file.Write("abc", 3);
    // Seeking past the end leaves a gap that the next write fills with zeros, bytes 3 to 5 here.
    file.Seek(6, CFile::begin);
    file.Write("xyz", 3);
    EXPECT_EQ(file.GetLength(), 9u);
    EXPECT_EQ(ReadAll(file), (Bytes{'a', 'b', 'c', 0, 0, 0, 'x', 'y', 'z'}));

    file.Seek(8, CFile::begin);
    // Shrinking below the position at 8 pulls the position back to the new length, 5.
    file.SetLength(5);
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(ReadAll(file), (Bytes{'a', 'b', 'c', 0, 0}));

    const ULONGLONG length = file.GetLength();
    // Detach hands the block to the caller, who frees it with std::free; the file is left empty.
    BYTE* block = file.Detach();
    EXPECT_EQ(Bytes(block, block + length), (Bytes{'a', 'b', 'c', 0, 0}));
    std::free(block);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFileTest, AttachedFixedBufferIsReadInPlaceAndCannotGrow)
{
    BYTE buffer[4] = {1, 2, 3, 4};
    // Without a grow-by step, the file works in place inside the caller's four bytes, so writes
    // change buffer directly.
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(ReadAll(file), (Bytes{1, 2, 3, 4}));
    file.SeekToBegin();
    file.Write("\x09", 1);
    EXPECT_EQ(buffer[0], 9);

    bool raised = false;
    try {
        file.SeekToEnd();
        // Writing past the fixed end throws CMemoryException and leaves the length at 4.
        file.Write("\x05", 1);
    } catch (CMemoryException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.Detach(), buffer);
}

TEST(MemFileTest, AttachedGrowableBufferMovesOutWithoutTouchingTheCallersMemory)
{
    BYTE buffer[4] = {7, 7, 7, 7};
    CMemFile file;
    // With a grow-by of 8, the buffer starts as empty space: the length is 0 until written.
    file.Attach(buffer, sizeof buffer, 8);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("ab", 2);
    EXPECT_EQ(buffer[0], 'a');
    // Six bytes no longer fit in four, so the contents move to new memory before the write.
    // buffer[2] keeps its 7 rather than 'c'.
    file.Write("cdef", 4);
    EXPECT_EQ(ReadAll(file), Text("abcdef"));
    EXPECT_EQ(buffer[2], 7);
}

TEST(MemFileTest, NegativeSeeksRaiseAndLockingIsNotSupported)
{
    CMemFile file;
    int cause = -1;
    try {
        // A relative seek that would go below 0 throws badSeek.
        file.Seek(-1, CFile::current);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);

    bool raised = false;
    try {
        file.LockRange(0, 1);
    } catch (CNotSupportedException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}

TEST(MemFileTest, ArchivesWriteStraightIntoGrowableMemory)
{
    // A file that lends its memory sees no Write calls from the archive.
    class CountingMemFile : public CMemFile {
    public:
        // Counts the Write calls made on the file.
        void Write(const void* buffer, UINT count) override
        {
            ++writes;
            CMemFile::Write(buffer, count);
        }
        int writes = 0;
    };
    CountingMemFile file;
    {
        // The inner scope ends the archive, so everything stored is in the file before the length
        // check.
        CArchive ar(&file, CArchive::store, 128);
        for (LONG i = 0; i < 1000; ++i)
            ar << i;
    }
    // No Write calls were made, yet 1000 four-byte LONGs give 4000 bytes, so the archive put them
    // straight into the file's memory.
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(file.GetLength(), 4000u);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    LONG sum = 0;
    for (LONG i = 0; i < 1000; ++i) {
        LONG value = 0;
        ar >> value;
        sum += value;
    }
    // Summing 0 to 999 gives 499500 only if every value reads back in order.
    EXPECT_EQ(sum, 999 * 1000 / 2);
}

} // namespace

/*
 * Exercises CMemStdioFile, a CStdioFile whose data sits in one memory block that grows in whole
 * steps with a zero kept after the data. It also exercises CSharedStdioFile, which keeps that
 * block in global memory so it can be handed between files by handle. Small subclasses expose the
 * block, and helpers turn thrown exception pointers into causes or booleans. The tests cover
 * growth, reads, seeks, truncation, growth failures that change nothing, lent buffers, CArchive
 * round trips and CR LF line handling. One disk-backed CStdioFile test checks the same lines
 * against a real file.
 */
#include "platform/base/CMemStdioFile.h"

#include "platform/base/CArchive.h"
#include "platform/base/CSharedStdioFile.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vell::test;

namespace {

// Shows the block behind the file, which only the file itself otherwise sees.
class PeekMemFile : public CMemStdioFile {
public:
    using CMemStdioFile::CMemStdioFile;
    // Bytes allocated for the block, which can exceed the file length: ten bytes written with a
    // 4096 step give 4096.
    UINT BlockSize() const { return m_nBufferSize; }
    // Start of the block; null once the file has been closed.
    const BYTE* Block() const { return m_lpBuffer; }
};

class PeekSharedFile : public CSharedStdioFile {
public:
    using CSharedStdioFile::CSharedStdioFile;
    // The global-memory handle behind the block, compared across growth, handover and destruction.
    HGLOBAL Handle() const { return m_hGlobalMemory; }
};

// Movable, shareable blocks, the kind the clipboard tests hand over by handle.
constexpr UINT kClipboardFlags = GMEM_MOVEABLE | GMEM_SHARE;

// The cause of the CFileException `action` raises, or -1 when it raises none.
int FileCause(const std::function<void()>& action)
{
    try {
        action();
    } catch (CFileException* e) {
        // The cause is read before Delete, which releases the thrown object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// True when `action` throws a pointer to E, which is then released; any other exception type
// leaves the helper and fails the test.
template <typename E>
bool Raises(const std::function<void()>& action)
{
    try {
        action();
    } catch (E* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Writes the bytes with no terminator, so the length grows by exactly text.size().
void WriteText(CFile& file, const std::string& text) { file.Write(text.data(), static_cast<UINT>(text.size())); }

TEST(MemStdioFileTest, WritesGrowTheBlockByWholeStepsAndEndWithAZero)
{
    struct Row {
        const char* name;
        UINT growBytes;
        std::vector<UINT> writes;
        UINT blockSize;
    };
    // Each block holds the data plus one zero, rounded up to the grow step. 10 bytes fit in 4096,
    // but exactly 4096 need 4097 and so 8192. 250 bytes at step 100 need 251 and so 300. At step
    // 1, writing 3 then 2 bytes ends at 5 + 1 = 6.
    const Row rows[] = {
        {"smallWrite", 4096, {10}, 4096},
        {"zeroNeedsItsOwnByte", 4096, {4096}, 8192},
        {"severalStepsAtOnce", 100, {250}, 300},
        {"growsFromTheCurrentBlock", 4096, {10, 5000}, 8192},
        {"stepOfOne", 1, {3, 2}, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PeekMemFile file(row.growBytes);
        UINT written = 0;
        for (const UINT count : row.writes) {
            const std::string bytes(count, 'x');
            WriteText(file, bytes);
            written += count;
        }
        EXPECT_EQ(file.BlockSize(), row.blockSize);
        EXPECT_EQ(file.GetLength(), written);
        EXPECT_EQ(file.GetPosition(), written);
        ASSERT_NE(file.Block(), nullptr);
        // The byte just past the data is zero after every write, which is why a write that fills
        // one step exactly needs another.
        EXPECT_EQ(file.Block()[written], 0);
    }
}

TEST(MemStdioFileTest, ReadsCopyWhatLiesBetweenThePositionAndTheEnd)
{
    CMemStdioFile file(8);
    WriteText(file, "0123456789");
    // Every length around the four-byte copy steps, from every start.
    for (UINT start = 0; start <= 10; ++start) {
        for (UINT count = 0; count <= 12; ++count) {
            SCOPED_TRACE(testing::Message() << "start " << start << " count " << count);
            file.Seek(start, CFile::begin);
            std::string got(count, '?');
            const UINT read = file.Read(got.data(), count);
            // Reads stop at the data end: from start 7, asking for 12 gives 3 bytes, and from
            // start 10 gives none.
            const UINT expected = std::min(count, 10 - start);
            EXPECT_EQ(read, expected);
            EXPECT_EQ(got.substr(0, read), std::string("0123456789").substr(start, expected));
            EXPECT_EQ(file.GetPosition(), start + read);
        }
    }
    // A position past the end is allowed; reading there returns 0 and leaves the position at 25.
    file.Seek(25, CFile::begin);
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.GetPosition(), 25u);
}

TEST(MemStdioFileTest, SeekMovesFromEachOriginAndRefusesPositionsItCannotHold)
{
    struct Row {
        const char* name;
        LONGLONG offset;
        UINT from;
        ULONGLONG result; // the new position, or what Seek answers
        int cause;        // the file exception raised, or -1
    };
    // The file holds 10 bytes and stands at 4.
    const Row rows[] = {
        {"begin", 7, CFile::begin, 7, -1},
        {"current", -3, CFile::current, 1, -1},
        {"end", -2, CFile::end, 8, -1},
        {"pastTheEnd", 6, CFile::end, 16, -1},
        {"lastPosition", LONGLONG{UINT_MAX}, CFile::begin, UINT_MAX, -1},
        {"beforeTheStart", -1, CFile::begin, 4, CFileException::badSeek},
        {"beforeTheStartFromCurrent", -5, CFile::current, 4, CFileException::badSeek},
        {"beyond32Bits", LONGLONG{UINT_MAX} + 1, CFile::begin, 4, CFileException::badSeek},
        {"beyond32BitsFromEnd", LONGLONG{UINT_MAX}, CFile::end, 4, CFileException::badSeek},
        {"sumOverflows", LLONG_MAX, CFile::current, 4, CFileException::badSeek},
    };
    // Worked rows, each starting at 4 in 10 bytes. From current, 4 - 3 = 1, and from end, 10 - 2 =
    // 8. End plus UINT_MAX goes past 32 bits and is refused. LLONG_MAX added to 4 would overflow a
    // signed sum and is refused too.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMemStdioFile file(16);
        WriteText(file, "0123456789");
        file.Seek(4, CFile::begin);
        ULONGLONG answer = 0;
        EXPECT_EQ(FileCause([&] { answer = file.Seek(row.offset, row.from); }), row.cause);
        if (row.cause == -1) {
            EXPECT_EQ(answer, row.result);
        }
        // For refused rows, result holds the unchanged 4, so this also checks that a failed seek
        // moves nothing.
        EXPECT_EQ(file.GetPosition(), row.result);
    }

    CMemStdioFile file(16);
    file.Seek(3, CFile::begin);
    // An origin outside the three named ones raises nothing: Seek answers -1 as an unsigned value
    // and keeps the position.
    EXPECT_EQ(file.Seek(1, 3), static_cast<ULONGLONG>(-1));
    EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(MemStdioFileTest, SetLengthMovesThePositionDownAndNeverBringsBackCutBytes)
{
    CMemStdioFile file(16);
    WriteText(file, "AAAAAAAAAA");
    file.Seek(8, CFile::begin);
    // Truncating below the position pulls the position down to the new length.
    file.SetLength(5);
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_EQ(file.GetLength(), 5u);

    // Shrinking to 2 and growing back to 6 gives zeros in bytes 2 to 5, not the cut 'A's.
    file.SetLength(2);
    file.SetLength(6);
    EXPECT_EQ(ReadAll(file), (Bytes{'A', 'A', 0, 0, 0, 0}));

    // A write past the end leaves zeros in the gap, also where old bytes lay.
    file.SetLength(1);
    file.Seek(4, CFile::begin);
    WriteText(file, "b");
    EXPECT_EQ(ReadAll(file), (Bytes{'A', 0, 0, 0, 'b'}));

    // Growing far past the current block fills the new length with zeros too.
    file.SetLength(40);
    EXPECT_EQ(file.GetLength(), 40u);
    EXPECT_EQ(ReadAll(file), Concat({Bytes{'A', 0, 0, 0, 'b'}, Bytes(35, 0)}));
}

TEST(MemStdioFileTest, GrowthThatCannotHappenRaisesOutOfMemoryAndChangesNothing)
{
    struct Row {
        const char* name;
        UINT growBytes;
        UINT position;
        std::function<void(CMemStdioFile&)> grow;
    };
    const Row rows[] = {
        {"writeWithGrowStepZero", 0, 0, [](CMemStdioFile& f) { WriteText(f, "0123456789"); }},
        {"setLengthWithGrowStepZero", 0, 0, [](CMemStdioFile& f) { f.SetLength(1); }},
        {"archiveWithGrowStepZero", 0, 0, [](CMemStdioFile& f) { CArchive ar(&f, CArchive::store); }},
        // Positions and sizes are 32-bit: the end of these writes does not fit.
        {"writeEndingBeyond32Bits", 16, UINT_MAX - 16, [](CMemStdioFile& f) { WriteText(f, std::string(32, 'x')); }},
        {"zeroAfterLastPossibleByte", 16, UINT_MAX - 1, [](CMemStdioFile& f) { WriteText(f, "x"); }},
        {"lengthBeyond32Bits", 16, 0, [](CMemStdioFile& f) { f.SetLength(ULONGLONG{UINT_MAX} + 1); }},
        {"directWriteBeyond32Bits", 16, UINT_MAX - 16,
         [](CMemStdioFile& f) {
             void* start = nullptr;
             void* max = nullptr;
             f.GetBufferPtr(CFile::bufferWrite, 4096, &start, &max);
         }},
    };
    // zeroAfterLastPossibleByte puts one byte at UINT_MAX - 1, so the data ends at UINT_MAX and
    // the trailing zero would need UINT_MAX + 1 bytes. directWriteBeyond32Bits asks to borrow 4096
    // bytes from UINT_MAX - 16.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PeekMemFile file(row.growBytes);
        file.Seek(row.position, CFile::begin);
        // The archive row fails already while the CArchive is being constructed, before anything
        // is stored.
        EXPECT_TRUE(Raises<CMemoryException>([&] { row.grow(file); }));
        // After the failure, position, length and block are as before, with no block allocated.
        EXPECT_EQ(file.GetPosition(), row.position);
        EXPECT_EQ(file.GetLength(), 0u);
        EXPECT_EQ(file.BlockSize(), 0u);
    }
}

TEST(MemStdioFileTest, CloseEmptiesTheFileAndLockingIsNotSupported)
{
    PeekMemFile file(16);
    file.SetFilePath("clip");
    WriteText(file, "abc");
    // On a memory file the path is only a label, and it survives Flush.
    file.Flush();
    EXPECT_EQ(file.GetFilePath(), CString("clip"));
    EXPECT_TRUE(Raises<CNotSupportedException>([&] { file.LockRange(0, 1); }));
    EXPECT_TRUE(Raises<CNotSupportedException>([&] { file.UnlockRange(0, 1); }));
    // Duplicate throws before returning, so the delete never runs.
    EXPECT_TRUE(Raises<CNotSupportedException>([&] { delete file.Duplicate(); }));

    // Abort frees the block and resets length and position to zero.
    file.Abort();
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Block(), nullptr);
    // A closed file does not grow again.
    EXPECT_TRUE(Raises<CMemoryException>([&] { WriteText(file, "d"); }));
    // Code that checks for a CStdioFile by runtime class accepts this file.
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CStdioFile)));
}

TEST(MemStdioFileTest, DirectBufferLendsTheBlockAndNothingPastTheData)
{
    PeekMemFile file(64);
    // bufferCheck reports that the file lends its block directly.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferCheck), UINT{CFile::bufferDirect});

    void* start = nullptr;
    void* max = nullptr;
    // bufferWrite lends 10 bytes at the position; lent bytes are not data yet, so the length below
    // stays 0.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferWrite, 10, &start, &max), 10u);
    EXPECT_EQ(start, file.Block());
    std::memcpy(start, "abcdefghij", 10);
    EXPECT_EQ(file.GetLength(), 0u);
    // Committing 6 of the 10 lent bytes makes length and position 6; the other four are not data.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferCommit, 6), 0u);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);

    file.Seek(2, CFile::begin);
    // From position 2, asking for 100 lends only the 4 data bytes 'c' to 'f', and the position
    // moves past them.
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 100, &start, &max), 4u);
    EXPECT_EQ(std::string(static_cast<char*>(start), static_cast<char*>(max)), "cdef");
    EXPECT_EQ(file.GetPosition(), 6u);

    // Past the end there is nothing to lend, and the position stays where it was.
    file.Seek(50, CFile::begin);
    EXPECT_EQ(file.GetBufferPtr(CFile::bufferRead, 8, &start, &max), 0u);
    EXPECT_EQ(start, max);
    EXPECT_EQ(file.GetPosition(), 50u);
    // An archive loading from a position past the end gets nothing and reports endOfFile rather
    // than reading spare block bytes.
    CArchive ar(&file, CArchive::load);
    LONG value = 0;
    EXPECT_EQ(ArchiveCause([&] { ar >> value; }), CArchiveException::endOfFile);
}

TEST(MemStdioFileTest, ArchiveRoundTripsThroughTheBlock)
{
    // A file that lends its memory sees no Write calls from the archive.
    class CountingFile : public CMemStdioFile {
    public:
        using CMemStdioFile::CMemStdioFile;
        void Write(const void* buffer, UINT count) override
        {
            ++writes;
            CMemStdioFile::Write(buffer, count);
        }
        int writes = 0;
    };
    CountingFile file(1024);
    const CString text(std::string(300, 't'));
    {
        CArchive ar(&file, CArchive::store, 128);
        for (LONG i = 0; i < 1000; ++i)
            ar << i;
        ar << text << 2.5;
        ar.Close();
    }
    EXPECT_EQ(file.writes, 0);
    // 4000 bytes hold the thousand 4-byte LONGs. The 300-character string adds a 3-byte length
    // prefix and its 300 characters, and the double adds 8.
    EXPECT_EQ(file.GetLength(), 4000u + 3 + 300 + 8);

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    LONGLONG sum = 0;
    for (LONG i = 0; i < 1000; ++i) {
        LONG value = 0;
        ar >> value;
        sum += value;
    }
    CString readText;
    double number = 0;
    ar >> readText >> number;
    // 0 + 1 + ... + 999 = 499500.
    EXPECT_EQ(sum, 999 * 1000 / 2);
    EXPECT_EQ(readText, text);
    EXPECT_EQ(number, 2.5);
    // The data ends right after the double, so one more read reports endOfFile.
    EXPECT_EQ(ArchiveCause([&] { ar >> number; }), CArchiveException::endOfFile);
}

TEST(MemStdioFileTest, WriteStringEndsLinesInCrLf)
{
    CMemStdioFile file(16);
    file.WriteString("a\nb");
    // Each \n becomes \r\n, so "a\nb" takes 4 bytes.
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(ReadAll(file), Text("a\r\nb"));

    CMemStdioFile lines(16);
    lines.WriteString("\nx\n\n");
    // An empty string writes nothing.
    lines.WriteString("");
    EXPECT_EQ(ReadAll(lines), Text("\r\nx\r\n\r\n"));
}

// Each piece ReadString(buffer, capacity) returns in turn, up to the first nullptr.
std::vector<std::string> Pieces(const std::string& data, UINT capacity)
{
    CMemStdioFile file(16);
    WriteText(file, data);
    file.SeekToBegin();
    std::vector<std::string> pieces;
    // One '?' byte beyond capacity, so a piece that overran the capacity or lacked a terminator
    // would show up in the comparison.
    std::vector<char> buffer(capacity + 1, '?');
    while (const char* piece = file.ReadString(buffer.data(), capacity)) {
        pieces.emplace_back(piece);
        if (pieces.size() > data.size() + 1)
            break; // no progress: the test fails on the pieces
    }
    return pieces;
}

TEST(MemStdioFileTest, ReadStringIntoABufferReturnsLinesAndPiecesOfLongOnes)
{
    using Lines = std::vector<std::string>;
    struct Row {
        const char* name;
        std::string data;
        UINT capacity;
        Lines pieces;
    };
    const Row rows[] = {
        {"twoLines", "a\r\nb", 16, {"a\n", "b"}},
        {"emptyLines", "\r\n\r\nz\r\n", 16, {"\n", "\n", "z\n"}},
        {"crLfEndsTheBuffer", "ab\r\ncd", 4, {"ab\n", "cd"}},
        // A piece that fills the buffer leaves the CR LF for the next call, which shows the line ended.
        {"lineFillsTheBuffer", "abc\r\ndef\r\n", 4, {"abc", "\n", "def", "\n"}},
        {"longLineInPieces", "abcdefg\r\nh", 4, {"abc", "def", "g\n", "h"}},
        {"loneCrAndLfAreData", "a\rb\nc\r", 16, {"a\rb\nc\r"}},
        {"noCapacity", "abc", 0, {}},
        {"noData", "", 16, {}},
    };
    // Capacity counts the terminator, so 4 returns at most 3 characters, and a CR LF read within a
    // piece comes back as a single \n, as in "ab\n". Only CR followed by LF ends a line; a lone CR
    // or LF stays in the text.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Pieces(row.data, row.capacity), row.pieces);
    }
}

TEST(MemStdioFileTest, ReadStringIntoAStringReturnsWholeLinesWithoutTheirEnd)
{
    using Lines = std::vector<std::string>;
    const std::string line128(128, 'x');
    const std::string line300(300, 'y');
    struct Row {
        const char* name;
        std::string data;
        Lines lines;
    };
    const Row rows[] = {
        {"twoLines", "a\r\nb", {"a", "b"}},
        {"emptyLines", "\r\n\r\nz\r\n", {"", "", "z"}},
        {"lineOfOnePiece", line128 + "\r\nnext", {line128, "next"}},
        {"lineOfOnePieceAndCr", std::string(127, 'x') + "\r\nnext", {std::string(127, 'x'), "next"}},
        {"lineOfManyPieces", line300 + "\r\n" + line128, {line300, line128}},
        {"noData", "", {}},
    };
    // The 127-, 128- and 300-character rows check that long lines come back whole, not split into
    // pieces.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMemStdioFile file(64);
        WriteText(file, row.data);
        file.SeekToBegin();
        Lines lines;
        // The line starts out non-empty, so the final check shows that the read reporting the end
        // also clears it.
        CString line("stale");
        // The size guard ends the loop even if ReadString never reports the end.
        while (file.ReadString(line) && lines.size() <= row.lines.size())
            lines.emplace_back(line.str());
        EXPECT_EQ(lines, row.lines);
        EXPECT_TRUE(line.IsEmpty());
    }
}

TEST(StdioFileTest, LinesRoundTripThroughADiskFile)
{
    std::string path = (std::filesystem::temp_directory_path() / "vell-stdio-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place, which is why path is a mutable copy; the descriptor is
    // closed at once and the name is reopened through CStdioFile.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    close(fd);
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        file.WriteString("first\n");
        // The last line has no line end, yet the reads below still return it.
        file.WriteString(std::string(200, 'z').c_str());
        file.Close();
    }
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    // 207 bytes: 5 for "first", 2 for its CR LF, and 200 z's with no line end.
    EXPECT_EQ(file.GetLength(), 6u + 1 + 200);
    CString line;
    std::vector<std::string> lines;
    while (file.ReadString(line))
        lines.emplace_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", std::string(200, 'z')}));
    file.Close();
    std::filesystem::remove(path);
}

TEST(SharedStdioFileTest, BlocksAreGlobalMemoryFreedWithTheFile)
{
    HGLOBAL handle = nullptr;
    {
        PeekSharedFile file(kClipboardFlags, 4096);
        WriteText(file, "0123456789");
        handle = file.Handle();
        ASSERT_NE(handle, nullptr);
        // One 4096 step holds the ten bytes and their trailing zero, so they read back as a C
        // string.
        EXPECT_EQ(GlobalSize(handle), 4096u);
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(handle));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "0123456789");
        GlobalUnlock(handle);

        // Growing to 5010 bytes resizes the same handle to 8192 rather than replacing it.
        WriteText(file, std::string(5000, 'x'));
        EXPECT_EQ(file.Handle(), handle);
        EXPECT_EQ(GlobalSize(handle), 8192u);
        EXPECT_EQ(ReadAll(file).size(), 5010u);
    }
    // Destroying the file freed the block, and a freed handle reports size 0.
    EXPECT_EQ(GlobalSize(handle), 0u);
}

TEST(SharedStdioFileTest, SetHandleTakesTheBlockAndMayForbidGrowth)
{
    // An 8-byte block with no trailing zero; once handed over, all 8 bytes count as data.
    const HGLOBAL block = GlobalAlloc(kClipboardFlags, 8);
    std::memcpy(GlobalLock(block), "abcdefgh", 8);
    GlobalUnlock(block);

    PeekSharedFile file(kClipboardFlags, 4096);
    WriteText(file, "old");
    const HGLOBAL old = file.Handle();
    file.Seek(2, CFile::begin);
    // FALSE forbids growth; the file keeps position 2 and takes the whole block as its data.
    file.SetHandle(block, FALSE);
    // The file's earlier block is not left behind.
    EXPECT_EQ(GlobalSize(old), 0u);
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(file.GetPosition(), 2u);
    char got[3] = {};
    EXPECT_EQ(file.Read(got, 2), 2u);
    EXPECT_EQ(std::string(got), "cd");

    file.SeekToEnd();
    // Writing at the end would need the forbidden growth, so the write fails and nothing changes.
    EXPECT_TRUE(Raises<CMemoryException>([&] { WriteText(file, "i"); }));
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(ReadAll(file), Text("abcdefgh"));
    // Detach returns the block to the caller, who frees it; GlobalFree returns null on success.
    EXPECT_EQ(file.Detach(), block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(SharedStdioFileTest, FailedGrowthKeepsTheBlockLockedForTheFile)
{
    PeekSharedFile file(kClipboardFlags, 16);
    WriteText(file, "abc");
    const HGLOBAL block = file.Handle();
    // Someone else holding a lock keeps the block from moving, so it cannot grow.
    ASSERT_NE(GlobalLock(block), nullptr);
    // The outside lock keeps the block from being resized, so the write fails and the three bytes
    // stay.
    EXPECT_TRUE(Raises<CMemoryException>([&] { WriteText(file, std::string(100, 'x')); }));
    // Our unlock leaves the file's own lock.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_EQ(ReadAll(file), Text("abc"));
}

TEST(SharedStdioFileTest, ClipboardBlockRoundTripsThroughArchives)
{
    // Copy: the archive writes into a shared file whose block goes to the clipboard.
    HGLOBAL clipboard = nullptr;
    {
        CSharedStdioFile file(kClipboardFlags, 4096);
        // With bNoFlushOnDelete the archive does not flush when destroyed, so the explicit Close
        // is what puts the data in the block before Detach.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        ar << LONG{42} << CString("selection") << std::string(5000, 's').c_str();
        ar.Close();
        clipboard = file.Detach();
        // Nothing of the block is left to the file.
        EXPECT_EQ(file.GetLength(), 0u);
        char byte = 0;
        EXPECT_EQ(file.Read(&byte, 1), 0u);
    }
    ASSERT_NE(clipboard, nullptr);
    // The data is 4 + 10 + 5003 = 5017 bytes; with the zero that needs two 4096 steps, 8192.
    EXPECT_EQ(GlobalSize(clipboard), 8192u);

    // Paste: another file reads the clipboard's block and gives it back.
    auto* file = new CSharedStdioFile(kClipboardFlags, 4096);
    file->SetHandle(clipboard, TRUE);
    {
        CArchive ar(file, CArchive::load, 4096);
        LONG number = 0;
        CString name;
        CString filler;
        ar >> number >> name >> filler;
        EXPECT_EQ(number, 42);
        EXPECT_EQ(name, CString("selection"));
        EXPECT_EQ(filler.GetLength(), 5000);
        ar.Close();
    }
    // A block handed over can be grown by its new holder.
    file->SeekToEnd();
    WriteText(*file, std::string(4096, 'g'));
    // Detach returns the same handle before the file is deleted, so deleting the file does not
    // free it.
    EXPECT_EQ(file->Detach(), clipboard);
    delete file;

    // The handed-over block counted as 8192 bytes of data, so SeekToEnd landed at 8192. 4096 more
    // bytes plus the zero then need 16384.
    EXPECT_EQ(GlobalSize(clipboard), 16384u);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(clipboard));
    ASSERT_NE(bytes, nullptr);
    // The archive stored the LONG 42 first, with 42 in its first byte.
    EXPECT_EQ(bytes[0], 42);
    // FALSE means this GlobalLock was the only one left, so no lock remains before GlobalFree.
    EXPECT_FALSE(GlobalUnlock(clipboard));
    EXPECT_EQ(GlobalFree(clipboard), nullptr);
}

} // namespace

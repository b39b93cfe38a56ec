/*
 * Tests CArchive's byte layout for primitives, strings and counts, its behaviour on each Source in
 * kAllSources, and how it refuses cut or hostile input. A replacement global operator new records
 * the largest single allocation. Tests use it to show that claimed lengths are checked against the
 * bytes left before any memory is sized for them. Other tests cover raw block reads, closing,
 * flushing, text lines and use against the archive's direction. Corrupt-data failures are checked
 * for details that name the reader's offset.
 */
#include "platform/base/CArchive.h"

#include "platform/base/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

using namespace vell::test;

// The largest single allocation made through operator new, so the tests of hostile lengths can
// show that a claim is refused before memory is sized for it.
namespace {
// Only raised by operator new and reset by LargestAllocationDuring; relaxed order suffices because
// only the maximum matters.
std::atomic<std::size_t> largestAllocation{0};
}

[[gnu::noinline]] void* operator new(std::size_t size)
{
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    // Compare-exchange keeps the larger size when allocations race; on failure seen is reloaded,
    // and the loop retries only while size is still larger.
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
    // A zero-byte request still needs a distinct non-null block, so malloc is asked for one byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

// Blocks come from malloc, so both delete forms free them with free.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

std::size_t LargestAllocationDuring(const std::function<void()>& action)
{
    // Resets first so the result covers only the allocations made during action.
    largestAllocation = 0;
    action();
    return largestAllocation;
}

TEST(ArchiveTest, PrimitivesAreStoredLittleEndianByteForByte)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE{0x12} << WORD{0x3456} << SHORT{-2} << LONG{-3} << DWORD{0x89ABCDEF}
           << LONGLONG{-0x0102030405060708} << ULONGLONG{0x1122334455667788} << 1.5f << -2.5 << 'x';
    });
    // Each value appears low byte first; the char writes a single byte.
    const Bytes expected = {
        0x12,                                           // BYTE
        0x56, 0x34,                                     // WORD
        0xFE, 0xFF,                                     // SHORT
        0xFD, 0xFF, 0xFF, 0xFF,                         // LONG
        0xEF, 0xCD, 0xAB, 0x89,                         // DWORD
        0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, // LONGLONG
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, // ULONGLONG
        0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, // double -2.5
        'x',
    };
    EXPECT_EQ(bytes, expected);
}

TEST(ArchiveTest, PrimitivesRoundTripTheirExtremesThroughEverySource)
{
    using L = std::numeric_limits<LONG>;
    using D = std::numeric_limits<double>;
    Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE{0xFF} << WORD{0xFFFF} << std::numeric_limits<SHORT>::min() << L::min() << L::max()
           << DWORD{0xFFFFFFFF} << std::numeric_limits<LONGLONG>::min() << std::numeric_limits<ULONGLONG>::max()
           << std::numeric_limits<float>::denorm_min() << D::lowest() << D::infinity() << -0.0;
    });
    // The same bytes are read back through every source, so each reading path must handle the
    // extremes alike.
    for (Source source : kAllSources) {
        SCOPED_TRACE(SourceName(source));
        Load(
            bytes,
            [&](CArchive& ar) {
                BYTE b = 0;
                WORD w = 0;
                SHORT s = 0;
                LONG l1 = 0, l2 = 0;
                DWORD d = 0;
                LONGLONG ll = 0;
                ULONGLONG ull = 0;
                float f = 0;
                double d1 = 0, d2 = 0, d3 = 0;
                ar >> b >> w >> s >> l1 >> l2 >> d >> ll >> ull >> f >> d1 >> d2 >> d3;
                EXPECT_EQ(b, 0xFF);
                EXPECT_EQ(w, 0xFFFF);
                EXPECT_EQ(s, std::numeric_limits<SHORT>::min());
                EXPECT_EQ(l1, L::min());
                EXPECT_EQ(l2, L::max());
                EXPECT_EQ(d, 0xFFFFFFFFu);
                EXPECT_EQ(ll, std::numeric_limits<LONGLONG>::min());
                EXPECT_EQ(ull, std::numeric_limits<ULONGLONG>::max());
                // denorm_min checks that the smallest subnormal float survives; -0.0 is checked by
                // its sign bit because it compares equal to 0.0.
                EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
                EXPECT_EQ(d1, D::lowest());
                EXPECT_EQ(d2, D::infinity());
                EXPECT_TRUE(std::signbit(d3));
                // All the bytes written must have been consumed.
                EXPECT_TRUE(ar.IsBufferEmpty());
            },
            source);
    }
}

TEST(ArchiveTest, StringLengthPrefixesAtTheirBoundaries)
{
    struct Row {
        const char* name;
        std::size_t length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte, and from 255 to 65533 the prefix is 0xFF then a WORD. 65534
    // and 65535 would look like WORD markers, so they write 0xFF, 0xFFFF, then a DWORD. 70000 is
    // 0x00011170, stored as 70 11 01 00.
    const Row rows[] = {
        {"empty", 0, {0x00}},
        {"longestOneByte", 254, {0xFE}},
        {"shortestWord", 255, {0xFF, 0xFF, 0x00}},
        {"longestWord", 65533, {0xFF, 0xFD, 0xFF}},
        {"wideMarkerValueTakesDword", 65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {"longMarkerValueTakesDword", 65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"dword", 70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text(row.length, 'a');
        // Cycling letters make any byte out of place show in the comparison.
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const CString value(text);
        Bytes bytes = Store([&](CArchive& ar) { ar << value; });
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(row.prefix.size())), row.prefix);
        // The prefix is followed by exactly the characters, one byte each.
        EXPECT_EQ(bytes.size(), row.prefix.size() + row.length);
        for (Source source : kAllSources) {
            SCOPED_TRACE(SourceName(source));
            // Starts non-empty so the read must replace the value, not append to it.
            CString read("stale");
            Load(bytes, [&](CArchive& ar) { ar >> read; }, source);
            EXPECT_EQ(read.str(), text);
        }
    }
}

TEST(ArchiveTest, StringsKeepEmbeddedNulsAndCStringsAndLiteralsWriteAlike)
{
    const CString withNul(std::string("a\0b", 3));
    const Bytes bytes = Store([&](CArchive& ar) { ar << withNul << "xy" << static_cast<const char*>(nullptr); });
    // The NUL inside counts toward the length of 3; a null pointer writes like an empty string.
    EXPECT_EQ(bytes, (Bytes{0x03, 'a', 0x00, 'b', 0x02, 'x', 'y', 0x00}));
    Load(bytes, [&](CArchive& ar) {
        CString a, b, c;
        ar >> a >> b >> c;
        EXPECT_EQ(a, withNul);
        EXPECT_EQ(b, "xy");
        EXPECT_EQ(c, "");
    });
}

TEST(ArchiveTest, CountsAtTheirBoundaries)
{
    struct Row {
        const char* name;
        DWORD_PTR count;
        Bytes bytes;
    };
    // Counts have no one-byte form: up to 65534 they take a WORD, and from 65535 the marker 0xFFFF
    // then a DWORD, so 70000 gives 70 11 01 00 after it.
    const Row rows[] = {
        {"zero", 0, {0x00, 0x00}},
        {"longestWord", 65534, {0xFE, 0xFF}},
        {"markerValueTakesDword", 65535, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"dword", 70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(row.count); });
        EXPECT_EQ(bytes, row.bytes);
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), row.count); });
    }
}

// One record of every kind the archive writes, used to cut the input short.
Bytes SmallRecord()
{
    // Covers a one-byte string prefix, a WORD, a LONG, a double, a 300-byte string with the WORD
    // prefix, and a count in the DWORD form.
    return Store([](CArchive& ar) {
        ar << CString("name") << WORD{7} << LONG{-1} << 2.0 << CString(std::string(300, 'z'));
        ar.WriteCount(70000);
    });
}

void ReadSmallRecord(CArchive& ar)
{
    CString name, longText;
    WORD w = 0;
    LONG l = 0;
    double d = 0;
    ar >> name >> w >> l >> d >> longText;
    ar.ReadCount();
}

TEST(ArchiveTest, InputCutAtEveryLengthRaisesEndOfFile)
{
    const Bytes whole = SmallRecord();
    for (Source source : kAllSources) {
        SCOPED_TRACE(SourceName(source));
        // The whole record must read without raising, which ArchiveCause reports as -1.
        EXPECT_EQ(ArchiveCause([&] { Load(whole, ReadSmallRecord, source); }), -1);
        // Every cut, from zero bytes to one short of the whole, must raise endOfFile, wherever it
        // falls inside a field or a prefix.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            SCOPED_TRACE(length);
            const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
            EXPECT_EQ(ArchiveCause([&] { Load(cut, ReadSmallRecord, source); }), CArchiveException::endOfFile);
        }
    }
}

TEST(ArchiveTest, HostileLengthsRaiseBeforeMemoryIsSizedForThem)
{
    struct Row {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
    };
    const auto readString = [](CArchive& ar) {
        CString text;
        ar >> text;
    };
    // Each length or count claims far more than the 100 bytes that follow. The claims are a string
    // prefix past the DWORD form, one escaping to 64 bits, a count of 0x7FFFFFFF WORDs, and that
    // count times 2^40, which overflows 64 bits.
    const Row rows[] = {
        {"stringOfFourGigabytes", Concat({{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}, Bytes(100, 'a')}), readString},
        {"stringWithSixtyFourBitLength",
         Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x40}, Bytes(100, 'a')}),
         readString},
        {"countOfTwoBillionWords", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, Bytes(100, 0)}),
         [](CArchive& ar) { ar.ReadCount(sizeof(WORD)); }},
        {"countTimesSizeOverflows", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, Bytes(100, 0)}),
         [](CArchive& ar) { ar.EnsureAvailable(ar.ReadCount(), ULONGLONG{1} << 40); }},
    };
    for (const Row& row : rows) {
        for (Source source : kAllSources) {
            SCOPED_TRACE(std::string(row.name) + "/" + SourceName(source));
            int cause = -1;
            const std::size_t largest =
                LargestAllocationDuring([&] { cause = ArchiveCause([&] { Load(row.bytes, row.read, source); }); });
            EXPECT_EQ(cause, CArchiveException::endOfFile);
            // 64 KiB is far below any of the claimed sizes, so a buffer sized from a claim would
            // exceed it.
            EXPECT_LT(largest, 64u * 1024u);
        }
    }
}

TEST(ArchiveTest, LongStringFromAStreamGrowsWithTheBytesThatArrive)
{
    const std::string text(100000, 'q');
    const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text); });
    CString read;
    // The stream source is read here, so the string's buffer must grow only as its bytes arrive.
    const std::size_t largest = LargestAllocationDuring([&] { Load(bytes, [&](CArchive& ar) { ar >> read; }, Source::Stream); });
    EXPECT_EQ(read.str(), text);
    // The read-ahead buffer at most doubles what has arrived, then the string takes its own copy.
    EXPECT_LE(largest, 2 * text.size() + 8);
}

TEST(ArchiveTest, EnsureAvailableAcceptsExactlyWhatIsLeft)
{
    for (Source source : kAllSources) {
        SCOPED_TRACE(SourceName(source));
        Load(
            Bytes(1000, 0),
            [](CArchive& ar) {
                // Reading these four bytes leaves 996.
                LONG skipped = 0;
                ar >> skipped;
                ar.EnsureAvailable(996);
                // 249 items of 4 bytes make 996 bytes, exactly what is left, while 997 bytes, or
                // 250 items of 4 making 1000 bytes, must fail.
                ar.EnsureAvailable(249, 4);
                EXPECT_EQ(ArchiveCause([&] { ar.EnsureAvailable(997); }), CArchiveException::endOfFile);
                EXPECT_EQ(ArchiveCause([&] { ar.EnsureAvailable(250, 4); }), CArchiveException::endOfFile);
            },
            source);
    }
}

TEST(ArchiveTest, SixteenBitCharacterStringsAreRefused)
{
    // The 0xFF, 0xFFFE prefix announces a string of 16-bit characters, here of length 1, which
    // this archive refuses.
    const Bytes wide = {0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00};
    EXPECT_EQ(ArchiveCause([&] {
                  Load(wide, [](CArchive& ar) {
                      CString text;
                      ar >> text;
                  });
              }),
              CArchiveException::genericException);
}

TEST(ArchiveTest, UsingAnArchiveAgainstItsDirectionRaises)
{
    EXPECT_EQ(ArchiveCause([] {
                  Store([](CArchive& ar) {
                      LONG value = 0;
                      ar >> value;
                  });
              }),
              CArchiveException::writeOnly);
    // An archive opened for loading refuses writes and one opened for storing refuses reads, each
    // with its own cause.
    EXPECT_EQ(ArchiveCause([] { Load(Bytes(4, 0), [](CArchive& ar) { ar << LONG{1}; }); }), CArchiveException::readOnly);
}

TEST(ArchiveTest, RawBlocksLargerThanTheBufferRoundTrip)
{
    // A block far larger than the 128-byte buffer, filled with i*7 so misplaced bytes show.
    Bytes block(10000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 7);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 128);
        ar << BYTE{1};
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar << BYTE{2};
        // Close flushes the buffered bytes before the file is read.
        ar.Close();
    }
    Bytes bytes = ReadAll(file);
    for (Source source : kAllSources) {
        SCOPED_TRACE(SourceName(source));
        auto in = OpenSource(source, bytes);
        CArchive ar(in.get(), CArchive::load, 128);
        BYTE first = 0, last = 0;
        Bytes read(block.size());
        ar >> first;
        EXPECT_EQ(ar.Read(read.data(), static_cast<UINT>(read.size())), read.size());
        ar >> last;
        EXPECT_EQ(first, 1);
        EXPECT_EQ(read, block);
        EXPECT_EQ(last, 2);
        BYTE past[4];
        // Reading past the end returns 0 bytes instead of raising.
        EXPECT_EQ(ar.Read(past, sizeof past), 0u);
    }
}

TEST(ArchiveTest, ClosingALoadingArchiveReturnsUnreadBytesToTheFile)
{
    for (Source source : kAllSources) {
        SCOPED_TRACE(SourceName(source));
        Bytes bytes = {1, 0, 0, 0, 2, 0, 0, 0};
        auto file = OpenSource(source, bytes);
        CArchive ar(file.get(), CArchive::load);
        LONG first = 0;
        ar >> first;
        ar.Close();
        // The archive may have read all eight bytes ahead, so Close moves the file back to just
        // past the four consumed.
        EXPECT_EQ(file->GetPosition(), 4u);
        EXPECT_EQ(ar.GetFile(), nullptr);
    }
}

TEST(ArchiveTest, TextLinesEndAtLineFeedsWithOrWithoutCarriageReturns)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar.WriteString("first\r\n");
        ar.WriteString("second\n\nlone\rcarriage\r\nlast");
    });
    Load(bytes, [](CArchive& ar) {
        std::vector<std::string> lines;
        CString line;
        while (ar.ReadString(line))
            lines.push_back(line.str());
        // "\n" and "\r\n" end a line and are dropped, while a lone "\r" stays in the line. The
        // last line needs no line end, and ReadString returns false once the input is used up.
        EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "lone\rcarriage", "last"}));
    });
    Load(bytes, [](CArchive& ar) {
        char buffer[4];
        std::vector<std::string> pieces;
        // Each piece holds at most 3 characters, plus the NUL the 4-byte buffer holds. A line end
        // right after a piece is consumed with it, so "st\r\n" gives "st". When a piece ends
        // exactly at a line end, as "ond" does, the next call returns an empty piece for that line
        // end, so "second\n\n" gives "sec", "ond", "", "".
        while (const char* piece = ar.ReadString(buffer, 3))
            pieces.push_back(piece);
        EXPECT_EQ(pieces, (std::vector<std::string>{"fir", "st", "sec", "ond", "", "", "lon", "e\rc", "arr", "iag",
                                                    "e", "las", "t"}));
    });
}

TEST(ArchiveTest, BufferedBytesReachTheFileOnlyWhenFlushed)
{
    // A fixed buffer file writes through Write, so the archive's own buffer is observable.
    BYTE storage[64] = {};
    // Storage is a fixed 64-byte block; SetLength(0) starts the file empty.
    CMemFile file(storage, sizeof storage);
    file.SetLength(0);
    CArchive ar(&file, CArchive::store);
    ar << LONG{5};
    // The LONG sits in the archive's buffer, not yet in the file.
    EXPECT_EQ(file.GetLength(), 0u);
    ar.Flush();
    EXPECT_EQ(file.GetLength(), 4u);
    ar << LONG{6};
    ar.Abort();
    // Abort discards the buffered 6, so only the four flushed bytes remain.
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST(ArchiveTest, CorruptDataIsRefusedWithWhatAndWhere)
{
    // Past the ten bytes read, the file stands behind bytes still buffered for the archive; the
    // detail must name the reader's offset all the same.
    Bytes bytes(40, 0);
    // Forty bytes is more than the ten read, so a source may have read ahead past the reader's
    // offset.
    for (const Source source : kAllSources) {
        SCOPED_TRACE(SourceName(source));
        const ArchiveFailure refused = ArchiveFailureOf([&] {
            Load(bytes, [](CArchive& ar) {
                LONGLONG first = 0;
                WORD second = 0;
                ar >> first >> second;
                // The 8 bytes of the LONGLONG and the 2 of the WORD put the reader at offset 10.
                ThrowCorruptArchive(ar, CorruptCount("port list", -3), CArchiveException::badIndex);
            }, source);
        });
        EXPECT_EQ(refused.cause, CArchiveException::badIndex);
        EXPECT_EQ(refused.detail, "port list: count -3 at offset 10");

        const ArchiveFailure cut = ArchiveFailureOf([&] {
            Load(bytes, [](CArchive& ar) {
                BYTE skipped[38];
                // Reading 38 bytes leaves 2 of the 40, short of the 4 a DWORD needs.
                ar.Read(skipped, sizeof(skipped));
                DWORD value = 0;
                ar >> value;
            }, source);
        });
        EXPECT_EQ(cut.cause, CArchiveException::endOfFile);
        EXPECT_EQ(cut.detail, "4 bytes wanted, 2 left at offset 38");
    }

    // Storing: the offset counts the bytes still in the buffer.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(7);
    // The 4 counts the DWORD still held in the buffer.
    EXPECT_EQ(ar.GetOffset(), 4);
    ar.Close();
    EXPECT_EQ(ar.GetOffset(), -1) << "a closed archive has no offset";
    // With no offset, the detail is the label alone.
    EXPECT_EQ(CorruptArchiveDetail(ar, "view list"), "view list");
}

} // namespace

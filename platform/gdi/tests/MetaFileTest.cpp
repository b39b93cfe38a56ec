/*
 * Tests enhanced-metafile recording through CMetaFileDC, the handle functions over metafile bytes,
 * and playback with PlayEnhMetaFile. A recording is closed into an HENHMETAFILE, and its bytes,
 * read back with GetEnhMetaFileBits, are checked as little-endian DWORD fields at the offsets of
 * the standard EMF header and record layouts. Playback is checked in two ways: as the draw calls a
 * RecordingDC logs, or as the pixels a BitmapDC ends up with. Byte streams built by hand with
 * emf::Writer give the player records the recorder never writes, malformed ones among them. The
 * helpers at the top convert between DWORDs and bytes and walk records by their size fields.
 */
#include "platform/gdi/CMetaFileDC.h"

#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/EmfWriter_p.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/RecordingDC.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vell::DrawCall;

// White is what a fresh BitmapDC reads back where nothing was drawn, as the blit test's untouched
// pixels show.
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
// One inch at the default 96 pixels per inch, in the frame's hundredths of a millimetre.
constexpr LONG Inch = 2540;

// Asks GetEnhMetaFileBits for the size with a null buffer, then fills a buffer of exactly that
// size; the second call must report the same count, so a mismatch fails the calling test.
std::vector<BYTE> Bits(HENHMETAFILE metafile)
{
    std::vector<BYTE> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    EXPECT_EQ(GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()), bytes.data()), bytes.size());
    return bytes;
}

DWORD DwordAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    // Reads a little-endian DWORD. The top byte is widened to DWORD before its shift because the
    // other bytes promote to int, and shifting an int left by 24 could reach its sign bit; bytes
    // 20 00 00 00 give 32.
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (static_cast<DWORD>(bytes[offset + 3]) << 24);
}

// Writes value little-endian over four bytes the vector must already hold, the inverse of DwordAt.
void SetDwordAt(std::vector<BYTE>& bytes, std::size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

// Serialises each value as four little-endian bytes in order, so Dwords({EMR_LINETO, 16, 30, 40})
// is the 16 bytes of a whole LINETO record.
std::vector<BYTE> Dwords(std::initializer_list<DWORD> values)
{
    std::vector<BYTE> bytes;
    for (DWORD value : values) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
    return bytes;
}

// Counts pixels whose colour, converted from the image's pixel format, equals color exactly.
std::size_t CountOf(const vell::BitmapDC& image, COLORREF color)
{
    std::size_t count = 0;
    for (vell::Pixel pixel : image.Pixels().Pixels())
        count += vell::PixelToColor(pixel) == color ? 1 : 0;
    return count;
}

// The record types in order, header and end included.
std::vector<DWORD> RecordTypes(const std::vector<BYTE>& bytes)
{
    std::vector<DWORD> types;
    // Steps by each record's size field at offset 4, so it needs well-formed bytes where every
    // size is a positive multiple of 4 and the last record ends exactly at the end.
    for (std::size_t offset = 0; offset < bytes.size(); offset += DwordAt(bytes, offset + 4))
        types.push_back(DwordAt(bytes, offset));
    return types;
}

// A dashed line: pen creation and selection, a move and a line.
std::vector<BYTE> DashedLineMetafile()
{
    CMetaFileDC dc;
    // The frame is in hundredths of a millimetre: one inch by half an inch, 96 by 48 pixels at 96
    // per inch.
    const CRect frame(0, 0, Inch, Inch / 2);
    EXPECT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, "Vell"));
    // A width of 3 grows the header bounds by 3 / 2 = 1 on each side, which
    // HeaderDescribesTheRecording checks.
    CPen pen(PS_DASH, 3, RGB(1, 2, 3));
    dc.SelectObject(&pen);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 40);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    std::vector<BYTE> bytes = Bits(metafile);
    DeleteEnhMetaFile(metafile);
    return bytes;
}

// A mode the device refuses leaves no record; one it takes is recorded with its value.
TEST(MetaFileTest, ModeSettersRecordOnlyWhatTheDeviceTook)
{
    CMetaFileDC dc;
    const CRect frame(0, 0, Inch, Inch);
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    // Zero is no valid value for any of these modes, so each setter returns 0 and writes nothing;
    // the call after it passes a valid mode and must return nonzero.
    EXPECT_EQ(dc.SetBkMode(0), 0);
    EXPECT_NE(dc.SetBkMode(OPAQUE), 0);
    EXPECT_EQ(dc.SetROP2(0), 0);
    EXPECT_NE(dc.SetROP2(R2_XORPEN), 0);
    EXPECT_EQ(dc.SetStretchBltMode(0), 0);
    EXPECT_NE(dc.SetStretchBltMode(HALFTONE), 0);
    EXPECT_EQ(dc.SetPolyFillMode(0), 0);
    EXPECT_NE(dc.SetPolyFillMode(WINDING), 0);
    EXPECT_EQ(dc.SetMapMode(0), 0);
    EXPECT_NE(dc.SetMapMode(MM_LOMETRIC), 0);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    const std::vector<BYTE> bytes = Bits(metafile);
    DeleteEnhMetaFile(metafile);

    // The tail must be exactly the five accepted 12-byte mode records, then the end record. Its
    // fields after type and size are: no palette entries, a palette offset of 16, and a copy of
    // its own size, 20.
    std::vector<BYTE> expected;
    for (const auto& record :
         {Dwords({EMR_SETBKMODE, 12, OPAQUE}), Dwords({EMR_SETROP2, 12, R2_XORPEN}),
          Dwords({EMR_SETSTRETCHBLTMODE, 12, HALFTONE}), Dwords({EMR_SETPOLYFILLMODE, 12, WINDING}),
          Dwords({EMR_SETMAPMODE, 12, MM_LOMETRIC}), Dwords({EMR_EOF, 20, 0, 16, 20})})
        expected.insert(expected.end(), record.begin(), record.end());
    // The header's own size field says where the records start, so the comparison skips the header
    // whatever the length of its description.
    const std::size_t header = DwordAt(bytes, 4);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end()), expected);
}

// Points that all fit 16 bits go in the short form of a record, others in the long one; a
// polypolyline's points follow its counts.
TEST(MetaFileTest, PointRecordsCarryThePointsInTheirWidth)
{
    CMetaFileDC dc;
    const CRect frame(0, 0, Inch, Inch);
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    // Every coordinate in small fits a signed 16-bit value, so Polyline uses the 16-bit form;
    // 70000 in large does not, so the whole Polygon carries 32-bit points.
    const POINT small[] = {{1, 2}, {-3, 4}};
    const POINT large[] = {{1, 2}, {70000, -5}};
    const DWORD counts[] = {2};
    ASSERT_TRUE(dc.Polyline(small, 2));
    ASSERT_TRUE(dc.Polygon(large, 2));
    ASSERT_TRUE(dc.PolyPolyline(small, counts, 1));
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    const std::vector<BYTE> bytes = Bits(metafile);
    DeleteEnhMetaFile(metafile);

    // Little-endian 16-bit values; the masks turn -3 into FD FF.
    const auto shorts = [](std::initializer_list<int> values) {
        std::vector<BYTE> out;
        for (int value : values) {
            out.push_back(static_cast<BYTE>(value & 0xFF));
            out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
        }
        return out;
    };
    const auto joined = [](std::initializer_list<std::vector<BYTE>> parts) {
        std::vector<BYTE> out;
        for (const std::vector<BYTE>& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    struct Expected {
        DWORD type;
        std::vector<BYTE> afterBounds;
    };
    // A polypolyline carries the number of polylines (1), the total point count (2), then each
    // polyline's count (2), and only then the points.
    const Expected expected[] = {
        {EMR_POLYLINE16, joined({Dwords({2}), shorts({1, 2, -3, 4})})},
        {EMR_POLYGON, Dwords({2, 1, 2, 70000, static_cast<DWORD>(-5)})},
        {EMR_POLYPOLYLINE16, joined({Dwords({1, 2, 2}), shorts({1, 2, -3, 4})})},
    };
    // Each record: type, size, bounds (16 bytes), then the fields compared here.
    std::size_t offset = DwordAt(bytes, 4);
    // Records follow the header in call order, so each expected entry is matched against the next
    // record and the offset advances by that record's size; the ASSERT_LT guards reading its type,
    // size and bounds.
    for (const Expected& record : expected) {
        ASSERT_LT(offset + 24, bytes.size());
        const std::size_t size = DwordAt(bytes, offset + 4);
        EXPECT_EQ(DwordAt(bytes, offset), record.type);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(offset + 24),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)),
                  record.afterBounds)
            << "record type " << record.type;
        offset += size;
    }
}

TEST(MetaFileTest, RecordsAreWrittenByteForByte)
{
    const std::vector<BYTE> bytes = DashedLineMetafile();
    // The header structure is 108 bytes; the description follows as 16-bit characters, four
    // letters and two terminating NULs, 12 bytes, for 120 in all.
    constexpr std::size_t HeaderSize = 108 + 12; // "Vell", NUL, NUL in 16-bit characters
    // Then 28 bytes of CREATEPEN (type, size, slot, style, width x and y, colour), 12 of
    // SELECTOBJECT, 16 each of MOVETOEX and LINETO, and 20 of EOF.
    ASSERT_EQ(bytes.size(), HeaderSize + 28 + 12 + 16 + 16 + 20);

    const std::vector<BYTE> description(bytes.begin() + 108, bytes.begin() + HeaderSize);
    EXPECT_EQ(description, (std::vector<BYTE>{'V', 0, 'e', 0, 'l', 0, 'l', 0, 0, 0, 0, 0}));
    const std::vector<BYTE> records(bytes.begin() + HeaderSize, bytes.end());
    std::vector<BYTE> expected;
    for (const auto& record : {
             // The pen takes handle-table slot 1 and SELECTOBJECT refers to that slot; the width
             // is a point whose y is 0.
             Dwords({EMR_CREATEPEN, 28, 1, PS_DASH, 3, 0, RGB(1, 2, 3)}),
             Dwords({EMR_SELECTOBJECT, 12, 1}),
             Dwords({EMR_MOVETOEX, 16, 10, 20}),
             Dwords({EMR_LINETO, 16, 30, 40}),
             Dwords({EMR_EOF, 20, 0, 16, 20}),
         })
        expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(records, expected);
}

TEST(MetaFileTest, HeaderDescribesTheRecording)
{
    const std::vector<BYTE> bytes = DashedLineMetafile();
    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(GetEnhMetaFileHeader(metafile, 0, nullptr), sizeof(ENHMETAHEADER));
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.iType, EMR_HEADER);
    // 120 includes the description, matching HeaderSize in the test above.
    EXPECT_EQ(header.nSize, 120u);
    EXPECT_EQ(header.dSignature, ENHMETA_SIGNATURE);
    EXPECT_EQ(header.nVersion, 0x10000u);
    EXPECT_EQ(header.nBytes, bytes.size());
    // nRecords counts the header and end record too: header, pen, select, move, line, end.
    EXPECT_EQ(header.nRecords, 6u);
    // The table has slots 0 and 1, the pen having slot 1.
    EXPECT_EQ(header.nHandles, 2);
    // nDescription counts 16-bit characters including both NULs: 'V', 'e', 'l', 'l', 0, 0.
    EXPECT_EQ(header.nDescription, 6u);
    EXPECT_EQ(header.offDescription, 108u);
    // The line from (10, 20) to (30, 40), grown by half the pen's width.
    EXPECT_EQ(CRect(header.rclBounds), CRect(9, 19, 31, 41));
    EXPECT_EQ(CRect(header.rclFrame), CRect(0, 0, Inch, Inch / 2));
    // Without a reference DC the device is 1920 by 1080 pixels. At 96 per inch that is 20 by 11.25
    // inches, or 508 by 285.75 mm. The micrometre size keeps this exactly, while the millimetre
    // size rounds 285.75 to 286.
    EXPECT_EQ(CSize(header.szlDevice), CSize(1920, 1080));
    EXPECT_EQ(CSize(header.szlMillimeters), CSize(508, 286));
    EXPECT_EQ(CSize(header.szlMicrometers), CSize(508000, 285750));
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, DescriptionKeepsSingleByteCharacters)
{
    CMetaFileDC dc;
    // "Caf\xE9" is Windows-1252 text from an older file; "\xC3\xBC" is UTF-8.
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, "Caf\xE9 \xC3\xBC"));
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    const std::vector<BYTE> bytes = Bits(metafile);
    DeleteEnhMetaFile(metafile);
    ASSERT_GE(bytes.size(), 108u + 16u);
    // Each source character becomes one 16-bit unit: the single byte 0xE9 is kept as it is, the
    // UTF-8 pair becomes the single unit 0xFC, and two NULs end the text.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 108, bytes.begin() + 124),
              (std::vector<BYTE>{'C', 0, 'a', 0, 'f', 0, 0xE9, 0, ' ', 0, 0xFC, 0, 0, 0, 0, 0}));
}

TEST(MetaFileTest, BitsRoundTripThroughHandlesAndCopies)
{
    const std::vector<BYTE> bytes = DashedLineMetafile();
    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(Bits(metafile), bytes);

    // One byte short of the whole metafile; GetEnhMetaFileBits answers 0 rather than a partial
    // count.
    std::vector<BYTE> small(bytes.size() - 1);
    EXPECT_EQ(GetEnhMetaFileBits(metafile, static_cast<UINT>(small.size()), small.data()), 0u);

    // A copy with a null file name is a new in-memory handle, independent of the original:
    // deleting the original leaves the copy's bytes intact.
    const HENHMETAFILE copy = CopyEnhMetaFile(metafile, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, metafile);
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    EXPECT_EQ(Bits(copy), bytes);

    // The deleted handle is refused everywhere, and so is one never handed out.
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
    EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), 0u);
    EXPECT_EQ(GetEnhMetaFileHeader(metafile, 0, nullptr), 0u);
    EXPECT_EQ(CopyEnhMetaFile(metafile, nullptr), nullptr);
    vell::RecordingDC target;
    const CRect rect(0, 0, 10, 10);
    // A refused handle fails before the player touches the target, not even with its SaveDC, so
    // the call list stays empty.
    EXPECT_FALSE(PlayEnhMetaFile(&target, metafile, &rect));
    EXPECT_FALSE(PlayEnhMetaFile(&target, reinterpret_cast<HENHMETAFILE>(std::uintptr_t{0x40000123}), &rect));
    EXPECT_TRUE(target.Calls().empty());
    EXPECT_TRUE(DeleteEnhMetaFile(copy));
}

TEST(MetaFileTest, MalformedBytesAreRefused)
{
    const std::vector<BYTE> valid = DashedLineMetafile();
    // Offset of the CREATEPEN record, right after the 120-byte header of DashedLineMetafile.
    constexpr std::size_t FirstRecord = 120;
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> spoil;
    };
    // Each case corrupts one field of a valid metafile, at ENHMETAHEADER offsets: 4 size, 40
    // signature, 48 total bytes, 52 record count, 64 description offset. A description at 116
    // would take bytes 116 to 128, past the 120-byte header. Seven records is wrong against the
    // real six. b.size() - 20 is the type of the 20-byte end record.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"shorter than a header", [](auto& b) { b.resize(80); }},
        {"header record is not first", [](auto& b) { SetDwordAt(b, 0, EMR_EOF); }},
        {"no signature", [](auto& b) { b[40] = 'X'; }},
        {"header size not a multiple of 4", [](auto& b) { SetDwordAt(b, 4, 118); }},
        {"header below its minimum size", [](auto& b) { SetDwordAt(b, 4, 84); }},
        {"byte count beyond the data", [](auto& b) { SetDwordAt(b, 48, static_cast<DWORD>(b.size() + 4)); }},
        {"byte count cutting a record", [](auto& b) { SetDwordAt(b, 48, static_cast<DWORD>(b.size() - 8)); }},
        {"record count wrong", [](auto& b) { SetDwordAt(b, 52, 7); }},
        {"description outside the header", [](auto& b) { SetDwordAt(b, 64, 116); }},
        {"record of size zero", [&](auto& b) { SetDwordAt(b, FirstRecord + 4, 0); }},
        {"record size not a multiple of 4", [&](auto& b) { SetDwordAt(b, FirstRecord + 4, 30); }},
        {"record running past the end", [&](auto& b) { SetDwordAt(b, FirstRecord + 4, 0x7FFFFFFC); }},
        {"second header", [&](auto& b) { SetDwordAt(b, FirstRecord, EMR_HEADER); }},
        {"records after the end", [&](auto& b) { SetDwordAt(b, FirstRecord, EMR_EOF); }},
        {"no end record", [](auto& b) { SetDwordAt(b, b.size() - 20, 0x1234); }},
    };
    // Each case spoils its own copy of the valid bytes, so the damage never accumulates, and
    // SCOPED_TRACE names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = valid;
        c.spoil(bytes);
        EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()), nullptr);
    }
    // A null buffer is refused even with a nonzero size.
    EXPECT_EQ(SetEnhMetaFileBits(100, nullptr), nullptr);
}

TEST(MetaFileTest, BytesPastTheByteCountAreDropped)
{
    const std::vector<BYTE> valid = DashedLineMetafile();
    std::vector<BYTE> padded = valid;
    // Sixteen filler bytes past nBytes are accepted and discarded, so the handle's bits equal the
    // unpadded metafile.
    padded.resize(valid.size() + 16, 0xEE);
    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(padded.size()), padded.data());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(Bits(metafile), valid);
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, PlayingMapsTheFrameOntoTheRectangle)
{
    CMetaFileDC dc;
    const CRect frame(0, 0, Inch, Inch); // 96 x 96 pixels
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    CPen pen(PS_SOLID, 2, Red);
    dc.SelectObject(&pen);
    dc.SetTextColor(Blue);
    dc.MoveTo(0, 0);
    dc.LineTo(96, 48);
    dc.Rectangle(10, 10, 20, 20);
    dc.TextOut(5, 6, "Hi");
    // Measured on the recording DC, so the expected text advances follow whatever width the font
    // actually has.
    const LONG charWidth = dc.GetTextExtent("H", 1).cx;
    // The metafile's own mapping applies before the frame's.
    dc.SetMapMode(MM_ANISOTROPIC);
    // With window extent 2 and viewport extent 1, logical (40, 40) becomes (20, 20) in the
    // metafile's pixels; the frame mapping then doubles x and adds the origin, giving (10 + 40, 20
    // + 20) = (50, 40).
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.LineTo(40, 40);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    ASSERT_NE(metafile, nullptr);

    vell::RecordingDC target;
    // The 96-pixel frame maps to 192 pixels across and 96 down, offset by (10, 20). So (96, 48)
    // goes to (10 + 192, 20 + 48) = (202, 68), and the pen width 2 becomes 4.
    const CRect into(10, 20, 202, 116); // twice as wide, as high
    EXPECT_TRUE(PlayEnhMetaFile(&target, metafile, &into));
    // Playback brackets the records with SaveDC and RestoreDC(1). Rectangle (10, 10, 20, 20)
    // becomes (30, 30, 50, 40), and the text at (5, 6) goes to (20, 26) with each character
    // advance doubled.
    const std::vector<DrawCall> expected = {
        {"SaveDC", {}, {}},
        {"SelectObject", {OBJ_PEN, PS_SOLID, 4, Red}, {}},
        {"SetTextColor", {Blue}, {}},
        {"MoveTo", {10, 20}, {}},
        {"LineTo", {202, 68}, {}},
        {"Rectangle", {30, 30, 50, 40}, {}},
        {"ExtTextOut", {20, 26, 0, 2 * charWidth, 2 * charWidth}, {"Hi"}},
        {"LineTo", {50, 40}, {}},
        {"RestoreDC", {1}, {}},
    };
    EXPECT_EQ(target.Calls(), expected);
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, FrameDefaultsToTheBoundsOfTheDrawing)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    // Rectangle(0, 0, 96, 48) covers pixels 0 to 95 by 0 to 47, so the inclusive bounds end at 95
    // and 47. The frame, taken from the 96 by 48 extent, is a whole inch by half an inch.
    dc.Rectangle(0, 0, 96, 48);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    EXPECT_EQ(CRect(header.rclBounds), CRect(0, 0, 95, 47));
    EXPECT_EQ(CRect(header.rclFrame), CRect(0, 0, Inch, Inch / 2));

    vell::RecordingDC target;
    const CRect into(0, 0, 192, 96);
    EXPECT_TRUE(PlayEnhMetaFile(target.GetSafeHdc(), metafile, &into));
    // Only the rectangle is compared, leaving out the save and restore around it; 96 by 48 doubles
    // to 192 by 96.
    EXPECT_EQ(target.CallsNamed("Rectangle"), (std::vector<DrawCall>{{"Rectangle", {0, 0, 192, 96}, {}}}));
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, PlayingLeavesTheTargetAsItWas)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    CBrush brush(Red);
    // The recording leaves a selected brush, a changed background mode, an unmatched SaveDC and a
    // clip; playback must undo each of these on the target.
    dc.SelectObject(&brush);
    dc.SetBkMode(TRANSPARENT);
    dc.SaveDC();
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.Rectangle(0, 0, 10, 10);
    const HENHMETAFILE metafile = dc.CloseEnhanced();

    vell::RecordingDC target;
    CPen pen(PS_DOT, 1, Blue);
    target.SelectObject(&pen);
    const CRect into(0, 0, 10, 10);
    EXPECT_TRUE(PlayEnhMetaFile(&target, metafile, &into));
    // The target never set a background mode, so OPAQUE is its own; its pen and its full 1920 by
    // 1080 clip must also be as they were before the play.
    EXPECT_EQ(target.GetBkMode(), OPAQUE);
    EXPECT_EQ(target.GetCurrentPen()->GetSafeHandle(), pen.GetSafeHandle());
    CRect clip;
    target.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 1920, 1080));
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, PlayedPicturesRasteriseLikeTheDrawing)
{
    CMetaFileDC dc;
    const CRect frame(0, 0, Inch, Inch);
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    // Fills the left half of the 96-pixel frame, which played into 20 by 10 pixels is columns 0 to
    // 9.
    dc.FillSolidRect(0, 0, 48, 96, Red);
    const HENHMETAFILE metafile = dc.CloseEnhanced();

    vell::BitmapDC image(20, 10);
    const CRect into(0, 0, 20, 10);
    EXPECT_TRUE(PlayEnhMetaFile(&image, metafile, &into));
    // Row 5 is mid-height; the edge at x = 10 is exactly half of 20.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(image.GetPixel(x, 5), x < 10 ? Red : White) << x;
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, BlitsFromMemoryDCsKeepTheirPixels)
{
    CMetaFileDC dc;
    const CRect frame(0, 0, Inch, Inch);
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    CDC memory;
    // Blits from a memory DC are recorded as BITBLT and STRETCHBLT records carrying the source
    // pixels; RecordTypes below shows the memory DC and its bitmap add no records of their own.
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 2, 1));
    CBitmap* old = memory.SelectObject(&bitmap);
    // The source is two pixels: red, then blue.
    memory.SetPixel(0, 0, Red);
    memory.SetPixel(1, 0, Blue);
    dc.BitBlt(0, 0, 2, 1, &memory, 0, 0, SRCCOPY);
    // A width of 4 from a 2-pixel source doubles each pixel, giving red, red, blue, blue on row 1.
    dc.StretchBlt(0, 1, 4, 1, &memory, 0, 0, 2, 1, SRCCOPY);
    // A negative destination width with x = 4 mirrors the blit over columns 0 to 3, so row 2 reads
    // blue, blue, red, red.
    dc.StretchBlt(4, 2, -4, 1, &memory, 0, 0, 2, 1, SRCCOPY);
    memory.SelectObject(old);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    EXPECT_EQ(RecordTypes(Bits(metafile)), (std::vector<DWORD>{EMR_HEADER, EMR_BITBLT, EMR_STRETCHBLT, EMR_STRETCHBLT, EMR_EOF}));

    vell::BitmapDC image(4, 3);
    // The frame is 96 pixels square, so playing it into 96 by 96 keeps the scale at one, and the 4
    // by 3 image shows the blitted pixels unscaled.
    const CRect into(0, 0, 96, 96);
    EXPECT_TRUE(PlayEnhMetaFile(&image, metafile, &into));
    const auto row = [&](int y) {
        std::vector<COLORREF> colors;
        for (int x = 0; x < 4; ++x)
            colors.push_back(image.GetPixel(x, y));
        return colors;
    };
    EXPECT_EQ(row(0), (std::vector<COLORREF>{Red, Blue, White, White}));
    EXPECT_EQ(row(1), (std::vector<COLORREF>{Red, Red, Blue, Blue}));
    EXPECT_EQ(row(2), (std::vector<COLORREF>{Blue, Blue, Red, Red}));
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, DeletedObjectsFreeTheirSlots)
{
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create());
    // Each pen is selected, used and deselected before its CPen is destroyed at the end of the
    // iteration.
    for (int i = 1; i <= 5; ++i) {
        CPen pen(PS_SOLID, 0, RGB(i, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.LineTo(i, i);
        dc.SelectObject(old);
    }
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    const std::vector<DWORD> types = RecordTypes(Bits(metafile));
    EXPECT_EQ(std::count(types.begin(), types.end(), EMR_CREATEPEN), 5);
    EXPECT_EQ(std::count(types.begin(), types.end(), EMR_DELETEOBJECT), 4);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    // Two slots suffice, so each new pen reuses the slot its predecessor freed instead of the
    // table growing with every pen.
    EXPECT_EQ(header.nHandles, 2);
    DeleteEnhMetaFile(metafile);
}

TEST(MetaFileTest, ReferenceDCGivesTheDeviceAndAFileNameGetsTheBytes)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    const auto path = folder / "picture.emf";
    // A reference DC of 800 by 600 pixels supplies the device size for both the header and
    // GetDeviceCaps.
    vell::RecordingDC reference(CSize(800, 600));
    CMetaFileDC dc;
    ASSERT_TRUE(dc.CreateEnhanced(&reference, path.c_str(), nullptr, "Graph Object Metafile"));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 800);
    // A second CreateEnhanced on a DC that is already recording fails.
    EXPECT_FALSE(dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    dc.Ellipse(1, 2, 3, 4);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    ASSERT_NE(metafile, nullptr);
    // Once the metafile is closed, a second CloseEnhanced returns null.
    EXPECT_EQ(dc.CloseEnhanced(), nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    EXPECT_EQ(CSize(header.szlDevice), CSize(800, 600));

    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, Bits(metafile));
    DeleteEnhMetaFile(metafile);

    // When the file cannot be created, CreateEnhanced fails and leaves the DC without an HDC.
    EXPECT_FALSE(dc.CreateEnhanced(nullptr, "/nonexistent-directory/picture.emf", nullptr, nullptr));
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
}

// An export goes to a file beside the target and replaces it only when the metafile is complete.
TEST(MetaFileTest, ExportReplacesItsTargetOnlyWhenClosed)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    const std::filesystem::path& directory = folder.Path();
    const auto path = directory / "picture.emf";
    const auto contents = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        return names;
    };
    const std::vector<BYTE> previous{'o', 'l', 'd'};
    // Seeds the target with three bytes that every stage must leave alone until a metafile is
    // completed.
    std::ofstream(path, std::ios::binary).write("old", 3);

    {
        // Destroying the DC without CloseEnhanced abandons the recording.
        CMetaFileDC abandoned;
        ASSERT_TRUE(abandoned.CreateEnhanced(nullptr, path.c_str(), nullptr, nullptr));
        EXPECT_EQ(contents(), previous) << "the target is untouched while recording";
        abandoned.Rectangle(0, 0, 10, 10);
    }
    EXPECT_EQ(contents(), previous) << "an abandoned recording leaves the previous file";
    // Only the target remains in the directory after the abandoned recording.
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.emf"});

    CMetaFileDC ended;
    ASSERT_TRUE(ended.CreateEnhanced(nullptr, path.c_str(), nullptr, nullptr));
    ended.Rectangle(0, 0, 10, 10);
    // DeleteDC ends the recording without producing a metafile, so the CloseEnhanced after it has
    // nothing to return.
    ended.DeleteDC();
    EXPECT_EQ(ended.CloseEnhanced(), nullptr);
    EXPECT_EQ(contents(), previous) << "a recording ended without a metafile leaves the previous file";
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.emf"});

    CMetaFileDC finished;
    ASSERT_TRUE(finished.CreateEnhanced(nullptr, path.c_str(), nullptr, nullptr));
    finished.Rectangle(0, 0, 10, 10);
    const HENHMETAFILE metafile = finished.CloseEnhanced();
    ASSERT_NE(metafile, nullptr);
    // On close the target holds the complete bytes, equal to those of the returned handle.
    EXPECT_EQ(contents(), Bits(metafile));
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.emf"});
    DeleteEnhMetaFile(metafile);

    // A directory in the way cannot become a metafile.
    EXPECT_FALSE(finished.CreateEnhanced(nullptr, directory.c_str(), nullptr, nullptr));
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.emf"});
}

// Metafiles from elsewhere may carry records we do not draw, and fields that lie.
std::vector<BYTE> HandMade(const std::function<void(vell::emf::Writer&)>& write)
{
    vell::emf::Writer writer;
    write(writer);
    // The fixed header puts a one-inch frame over a 96 by 96 pixel device, so a frame pixel is one
    // device pixel, and allows eight handle slots.
    vell::emf::HeaderInfo info;
    info.frame = RECT{0, 0, Inch, Inch};
    info.device = SIZE{96, 96};
    info.millimeters = SIZE{25, 25};
    info.micrometers = SIZE{25400, 25400};
    info.handles = 8;
    return writer.Finish(info);
}

// Copies the float's bytes into a DWORD so transforms can be written as record fields; memcpy does
// this without breaking aliasing rules.
DWORD FloatBits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Record fields of 16-bit points, two to a field.
std::vector<DWORD> ShortPoints(std::initializer_list<POINT> points)
{
    std::vector<DWORD> fields;
    for (const POINT& point : points)
        fields.push_back(static_cast<WORD>(point.x) | (static_cast<DWORD>(static_cast<WORD>(point.y)) << 16));
    return fields;
}

// A record of 16-bit points: bounds (unused by the player), count, points.
void ShortPointRecord(vell::emf::Writer& writer, DWORD type, std::initializer_list<POINT> points)
{
    vell::le::Writer out = writer.Begin(type);
    // The four zero DWORDs fill the bounds rectangle.
    for (int i = 0; i < 4; ++i)
        out.Dword(0);
    out.Dword(static_cast<DWORD>(points.size()));
    for (DWORD field : ShortPoints(points))
        out.Dword(field);
    writer.End();
}

// Plays the bytes into a recording DC over `into` and answers the calls between the player's
// own save and restore.
std::vector<DrawCall> PlayedCalls(const std::vector<BYTE>& bytes, const RECT& into, BOOL expectPlayed = TRUE)
{
    // Failures here are reported with EXPECT, so the caller still receives whatever calls were
    // made.
    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    EXPECT_NE(metafile, nullptr);
    vell::RecordingDC target;
    EXPECT_EQ(PlayEnhMetaFile(&target, metafile, &into), expectPlayed);
    DeleteEnhMetaFile(metafile);
    std::vector<DrawCall> calls = target.Calls();
    EXPECT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().op, "SaveDC");
    EXPECT_EQ(calls.back().op, "RestoreDC");
    // Drops the first and last calls, the player's SaveDC and RestoreDC checked just above,
    // leaving only what the records drew.
    return std::vector<DrawCall>(calls.begin() + 1, calls.end() - 1);
}

TEST(MetaFileTest, UnknownRecordsAreSkippedAndOverrunningFieldsStopThePlay)
{
    const std::vector<BYTE> unknown = HandMade([](vell::emf::Writer& w) {
        // 0x1234 is no record type the player knows; the player steps over its three fields by the
        // record size, and the LINETO after it still draws.
        w.Fields(0x1234, {1, 2, 3});
        w.Fields(EMR_LINETO, {5, 6});
    });
    const std::vector<BYTE> overrun = HandMade([](vell::emf::Writer& w) {
        w.Fields(EMR_LINETO, {5, 6});
        w.Fields(EMR_POLYLINE16, {0, 0, 0, 0, 1000}); // a thousand points promised, none given
        w.Fields(EMR_LINETO, {7, 8});
    });
    const CRect into(0, 0, 96, 96);
    // Each metafile draws exactly one LINETO. In the first it comes after the unknown record. In
    // the second it comes before the overrunning polyline, which ends the play with FALSE, so the
    // last LINETO never reaches the target, though RestoreDC still does.
    for (const auto& [bytes, played, drawn] : {std::tuple{unknown, TRUE, 1}, {overrun, FALSE, 1}}) {
        const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        ASSERT_NE(metafile, nullptr);
        vell::RecordingDC target;
        EXPECT_EQ(PlayEnhMetaFile(&target, metafile, &into), played);
        EXPECT_EQ(target.CallsNamed("LineTo").size(), static_cast<std::size_t>(drawn));
        EXPECT_TRUE(target.CallsNamed("Polyline").empty());
        EXPECT_EQ(target.Calls().back().op, "RestoreDC");
        DeleteEnhMetaFile(metafile);
    }
}

TEST(MetaFilePlayerTest, PathsAndBeziersPlayOntoTheTarget)
{
    // Frame and device are both 96 pixels, so playing into 192 doubles every coordinate: MoveTo
    // (10, 20) arrives as (20, 40).
    const std::vector<BYTE> bytes = HandMade([](vell::emf::Writer& w) {
        w.Fields(EMR_BEGINPATH, {});
        w.Fields(EMR_MOVETOEX, {10, 20});
        ShortPointRecord(w, EMR_POLYBEZIERTO16, {{20, 20}, {30, 40}, {40, 20}});
        w.Fields(EMR_LINETO, {10, 20});
        w.Fields(EMR_CLOSEFIGURE, {});
        w.Fields(EMR_ENDPATH, {});
        w.Fields(EMR_FILLPATH, {0, 0, 0, 0});
        ShortPointRecord(w, EMR_POLYBEZIER16, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
        ShortPointRecord(w, EMR_POLYBEZIER16, {{1, 2}, {3, 4}, {5, 6}}); // no whole curve: nothing
        // The 32-bit forms use the same layout with a DWORD per coordinate: bounds, count, then x
        // and y pairs.
        w.Fields(EMR_POLYBEZIERTO, {0, 0, 0, 0, 3, 1, 1, 2, 2, 3, 3});
        w.Fields(EMR_POLYBEZIER, {0, 0, 0, 0, 4, 1, 1, 2, 2, 3, 3, 4, 4});
        w.Fields(EMR_BEGINPATH, {});
        w.Fields(EMR_ENDPATH, {});
        w.Fields(EMR_SELECTCLIPPATH, {RGN_AND});
        w.Fields(EMR_SELECTCLIPPATH, {99}); // no such mode: nothing
        w.Fields(EMR_ABORTPATH, {});
        w.Fields(EMR_STROKEPATH, {0, 0, 0, 0});
        w.Fields(EMR_STROKEANDFILLPATH, {0, 0, 0, 0});
    });
    // ABORTPATH, STROKEPATH and STROKEANDFILLPATH pass through even with no path open; the four
    // zero fields of the fill and stroke records are their bounds.
    const std::vector<DrawCall> expected = {
        {"BeginPath", {}, {}},
        {"MoveTo", {20, 40}, {}},
        {"PolyBezierTo", {40, 40, 60, 80, 80, 40}, {}},
        {"LineTo", {20, 40}, {}},
        {"CloseFigure", {}, {}},
        {"EndPath", {}, {}},
        {"FillPath", {}, {}},
        {"PolyBezier", {2, 4, 6, 8, 10, 12, 14, 16}, {}},
        {"PolyBezierTo", {2, 2, 4, 4, 6, 6}, {}},
        {"PolyBezier", {2, 2, 4, 4, 6, 6, 8, 8}, {}},
        {"BeginPath", {}, {}},
        {"EndPath", {}, {}},
        {"SelectClipPath", {RGN_AND}, {}},
        {"AbortPath", {}, {}},
        {"StrokePath", {}, {}},
        {"StrokeAndFillPath", {}, {}},
    };
    EXPECT_EQ(PlayedCalls(bytes, CRect(0, 0, 192, 192)), expected);
}

TEST(MetaFilePlayerTest, ExtendedPensBecomePlainPens)
{
    constexpr COLORREF Color = RGB(9, 8, 7);
    // Each case gives an extended pen and the plain pen that must be selected for it. Geometric
    // widths double with the 192-pixel play (3 to 6, 5 to 10), and cosmetic widths become 0. An
    // alternate pen becomes a dotted one, a user style a dashed one, and a null brush a null pen
    // that keeps its width.
    const struct {
        const char* name;
        DWORD style;
        DWORD width;
        DWORD brushStyle;
        std::vector<DWORD> styleEntries;
        std::vector<long long> selected;
    } cases[] = {
        {"geometric pens scale", PS_GEOMETRIC | PS_DASH, 3, BS_SOLID, {}, {OBJ_PEN, PS_DASH, 6, Color}},
        {"cosmetic pens stay one pixel", PS_SOLID, 1, BS_SOLID, {}, {OBJ_PEN, PS_SOLID, 0, Color}},
        {"alternate pens dot", PS_ALTERNATE, 1, BS_SOLID, {}, {OBJ_PEN, PS_DOT, 0, Color}},
        {"user styles dash", PS_GEOMETRIC | PS_USERSTYLE, 2, BS_SOLID, {4, 2}, {OBJ_PEN, PS_DASH, 4, Color}},
        {"hatched brushes draw solid", PS_GEOMETRIC | PS_SOLID, 1, BS_HATCHED, {}, {OBJ_PEN, PS_SOLID, 2, Color}},
        {"a null brush draws nothing", PS_GEOMETRIC | PS_SOLID, 5, BS_NULL, {}, {OBJ_PEN, PS_NULL, 10, Color}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> bytes = HandMade([&](vell::emf::Writer& w) {
            vell::le::Writer out = w.Begin(EMR_EXTCREATEPEN);
            // After the record header: slot 3, four zeros for the bitmap offsets and sizes, then
            // style, width, brush style, colour, hatch and the number of style entries that
            // follow.
            for (DWORD field : {DWORD{3}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}, c.style, c.width, c.brushStyle,
                                Color, DWORD{0}, static_cast<DWORD>(c.styleEntries.size())})
                out.Dword(field);
            for (DWORD entry : c.styleEntries)
                out.Dword(entry);
            w.End();
            w.Fields(EMR_SELECTOBJECT, {3});
        });
        EXPECT_EQ(PlayedCalls(bytes, CRect(0, 0, 192, 192)), (std::vector<DrawCall>{{"SelectObject", c.selected, {}}}));
    }

    // Style entries promised beyond the record stop the play before the pen.
    const std::vector<BYTE> overrun = HandMade([](vell::emf::Writer& w) {
        // Promises 1000 style entries but gives one, so the pen's fields run past the end of the
        // record.
        w.Fields(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, PS_USERSTYLE, 1, BS_SOLID, 0, 0, 1000, 1});
        w.Fields(EMR_SELECTOBJECT, {3});
    });
    // PlayedCalls still strips the bracketing save and restore; nothing between them means no pen
    // was selected.
    EXPECT_EQ(PlayedCalls(overrun, CRect(0, 0, 96, 96), FALSE), std::vector<DrawCall>{});
}

TEST(MetaFilePlayerTest, WorldTransformsMoveScaleAndTurnThePicture)
{
    // Fields in XFORM order m11, m12, m21, m22, dx, dy, so that x' = m11 x + m21 y + dx and y' =
    // m12 x + m22 y + dy.
    const auto xform = [](float m11, float m12, float m21, float m22, float dx, float dy) {
        return std::vector<DWORD>{FloatBits(m11), FloatBits(m12), FloatBits(m21),
                                  FloatBits(m22), FloatBits(dx),  FloatBits(dy)};
    };
    const std::vector<BYTE> bytes = HandMade([&](vell::emf::Writer& w) {
        const auto record = [&](DWORD type, const std::vector<DWORD>& fields) {
            vell::le::Writer out = w.Begin(type);
            for (DWORD field : fields)
                out.Dword(field);
            w.End();
        };
        const auto modify = [&](std::vector<DWORD> fields, DWORD mode) {
            fields.push_back(mode);
            record(EMR_MODIFYWORLDTRANSFORM, fields);
        };
        // Scale by 2, then move by (5, 7): (10, 10) goes to (25, 27).
        record(EMR_SETWORLDTRANSFORM, xform(2, 0, 0, 2, 5, 7));
        w.Fields(EMR_LINETO, {10, 10});
        // Creating a pen without selecting it gives the target no call.
        w.Fields(EMR_CREATEPEN, {1, PS_SOLID, 3, 0, 0});
        w.Fields(EMR_SAVEDC, {});
        // Left-multiplying applies the translation before the current transform: x' = 2 (10 + 100)
        // + 5 = 225.
        modify(xform(1, 0, 0, 1, 100, 0), MWT_LEFTMULTIPLY);
        w.Fields(EMR_LINETO, {10, 10});
        // Restoring brings back the transform saved with the state, so the next change starts
        // again from scale 2 and (5, 7).
        w.Fields(EMR_RESTOREDC, {static_cast<DWORD>(-1)});
        // Right-multiplying applies the translation after the current transform: x' = 2 × 10 + 5 +
        // 100 = 125.
        modify(xform(1, 0, 0, 1, 100, 0), MWT_RIGHTMULTIPLY);
        w.Fields(EMR_LINETO, {10, 10});
        // MWT_IDENTITY ignores the given matrix and resets the transform, so (10, 10) stays (10,
        // 10).
        modify(xform(0, 0, 0, 0, 0, 0), MWT_IDENTITY);
        w.Fields(EMR_LINETO, {10, 10});
        // A transform with an infinite element is not taken: the identity stays, and the next line
        // again ends at (10, 10).
        modify(xform(std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0), MWT_SET);
        w.Fields(EMR_LINETO, {10, 10});
        // A quarter turn: x' = 50 - y, y' = x. The rectangle becomes a path of its corners.
        record(EMR_SETWORLDTRANSFORM, xform(0, 1, -1, 0, 50, 0));
        // The rectangle's corners (30, 20), (10, 20), (10, 40) and (30, 40) map to (30, 30), (30,
        // 10), (10, 10) and (10, 30), and are played as a closed path that is stroked and filled.
        w.Fields(EMR_RECTANGLE, {10, 20, 30, 40});
        w.Fields(EMR_LINETO, {0, 0});
    });
    // After the path, a MoveTo to (10, 10) precedes the last line, and LINETO (0, 0) maps to (50 -
    // 0, 0) = (50, 0).
    const std::vector<DrawCall> expected = {
        {"LineTo", {25, 27}, {}},
        {"SaveDC", {}, {}},
        {"LineTo", {225, 27}, {}},
        {"RestoreDC", {-1}, {}},
        {"LineTo", {125, 27}, {}},
        {"LineTo", {10, 10}, {}},
        {"LineTo", {10, 10}, {}},
        {"BeginPath", {}, {}},
        {"MoveTo", {30, 30}, {}},
        {"LineTo", {30, 10}, {}},
        {"LineTo", {10, 10}, {}},
        {"LineTo", {10, 30}, {}},
        {"CloseFigure", {}, {}},
        {"EndPath", {}, {}},
        {"StrokeAndFillPath", {}, {}},
        {"MoveTo", {10, 10}, {}},
        {"LineTo", {50, 0}, {}},
    };
    EXPECT_EQ(PlayedCalls(bytes, CRect(0, 0, 96, 96)), expected);
}

// Keeps the fonts selected into it, which the recording DC describes only in part.
class FontCapturingDC : public CDC {
public:
    FontCapturingDC()
    {
        auto device = std::make_shared<Device>();
        m_device = device.get();
        AttachNewDevice(std::move(device));
    }
    const std::vector<LOGFONT>& Fonts() const { return m_device->fonts; }

private:
    struct Device : vell::RecordingDevice {
        HGDIOBJ SelectObject(HGDIOBJ object) override
        {
            // Only objects for which FontOf yields a LOGFONT are kept; every object still reaches
            // the recording device.
            if (const std::optional<LOGFONT> font = vell::FontOf(static_cast<HFONT>(object)))
                fonts.push_back(*font);
            return RecordingDevice::SelectObject(object);
        }
        std::vector<LOGFONT> fonts;
    };
    Device* m_device;
};

TEST(MetaFilePlayerTest, PenWidthsAndFontsFollowTheWorldTransform)
{
    const std::vector<BYTE> bytes = HandMade([](vell::emf::Writer& w) {
        // m11 0, m12 -3, m21 3, m22 0: a quarter turn in which every length is multiplied by 3.
        w.Fields(EMR_SETWORLDTRANSFORM, {FloatBits(0), FloatBits(-3), FloatBits(3), FloatBits(0), 0, 0});
        w.Fields(EMR_CREATEPEN, {1, PS_SOLID, 2, 0, RGB(1, 2, 3)});
        w.Fields(EMR_SELECTOBJECT, {1});
        vell::le::Writer out = w.Begin(EMR_EXTCREATEFONTINDIRECTW);
        // Font slot 2, then the LOGFONT: height -10, width 0, escapement 50, orientation 40 and
        // weight. Zeros follow for the eight byte-sized fields and the 32-character face name.
        out.Dword(2);
        for (LONG field : {-10, 0, 50, 40, FW_BOLD})
            out.Long(field);
        out.Zeros(8 + 64);
        w.End();
        w.Fields(EMR_SELECTOBJECT, {2});
    });
    // The x axis turns a quarter counterclockwise and every length triples.
    const std::vector<DrawCall> calls = PlayedCalls(bytes, CRect(0, 0, 96, 96));
    ASSERT_FALSE(calls.empty());
    // The first call is the pen selection: width 2 times the transform's scale of 3 gives 6.
    EXPECT_EQ(calls.front(), (DrawCall{"SelectObject", {OBJ_PEN, PS_SOLID, 6, RGB(1, 2, 3)}, {}}));

    const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    FontCapturingDC target;
    const CRect into(0, 0, 96, 96);
    EXPECT_TRUE(PlayEnhMetaFile(&target, metafile, &into));
    ASSERT_EQ(target.Fonts().size(), 1u);
    const LOGFONT& font = target.Fonts().front();
    // Height -10 scales to -30. Escapement and orientation, in tenths of a degree, each gain 900
    // for the quarter turn: 50 becomes 950 and 40 becomes 940.
    EXPECT_EQ(font.lfHeight, -30);
    EXPECT_EQ(font.lfEscapement, 950);
    EXPECT_EQ(font.lfOrientation, 940);
    DeleteEnhMetaFile(metafile);
}

// What our own recording writes of paths and curves plays back into pixels.
TEST(MetaFilePlayerTest, RecordedPathsRasteriseLikeTheDrawing)
{
    CMetaFileDC dc;
    const CRect frame(0, 0, Inch, Inch);
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, &frame, nullptr));
    CBrush brush(Red);
    dc.SelectObject(&brush);
    // The null pen leaves only the fill, so the pixels show the path's interior and no outline.
    dc.SelectStockObject(NULL_PEN);
    dc.BeginPath();
    dc.MoveTo(0, 0);
    // The path runs from (0, 0) along a curve to (96, 96) and closes with the diagonal back to (0,
    // 0), so the filled region lies above and right of that diagonal.
    const POINT curve[] = {{96, 0}, {96, 0}, {96, 96}};
    dc.PolyBezierTo(curve, 3);
    dc.CloseFigure();
    dc.EndPath();
    dc.FillPath();
    const POINT wave[] = {{0, 90}, {30, 60}, {60, 120}, {90, 90}};
    dc.PolyBezier(wave, 4);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    ASSERT_NE(metafile, nullptr);
    const std::vector<DWORD> types = RecordTypes(Bits(metafile));
    // Compares from the first BEGINPATH on, ignoring the brush and pen records before it; the
    // small coordinates give the 16-bit curve records.
    const std::vector<DWORD> pathRecords(std::find(types.begin(), types.end(), EMR_BEGINPATH), types.end());
    EXPECT_EQ(pathRecords, (std::vector<DWORD>{EMR_BEGINPATH, EMR_MOVETOEX, EMR_POLYBEZIERTO16, EMR_CLOSEFIGURE,
                                                EMR_ENDPATH, EMR_FILLPATH, EMR_POLYBEZIER16, EMR_EOF}));

    vell::BitmapDC image(96, 96);
    const CRect into(0, 0, 96, 96);
    EXPECT_TRUE(PlayEnhMetaFile(&image, metafile, &into));
    EXPECT_EQ(image.GetPixel(80, 10), Red) << "inside the curve";
    // (10, 60) lies below the diagonal, outside the closed figure.
    EXPECT_EQ(image.GetPixel(10, 60), White) << "beyond the closing line";
    EXPECT_EQ(image.GetPixel(50, 5), Red);
    DeleteEnhMetaFile(metafile);
}

// The fuzz seeds stand for pictures from elsewhere: each must be accepted and play through.
TEST(MetaFilePlayerTest, FuzzSeedsAreWellFormedPictures)
{
    std::size_t seeds = 0;
    // Each file in the seed directory must load and play into a 96-pixel image.
    for (const auto& entry : std::filesystem::directory_iterator(VELL_EMF_SEEDS)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
        ASSERT_NE(metafile, nullptr);
        vell::BitmapDC image(96, 96);
        const CRect into(0, 0, 96, 96);
        EXPECT_TRUE(PlayEnhMetaFile(&image, metafile, &into));
        // At least one pixel must differ from white, so a picture that plays without drawing
        // anything fails.
        EXPECT_LT(CountOf(image, White), 96u * 96u) << "something is drawn";
        DeleteEnhMetaFile(metafile);
        ++seeds;
    }
    // A seed directory holding fewer than eight files fails here, so the loop cannot pass by
    // iterating over nothing.
    EXPECT_GE(seeds, 8u);
}

} // namespace

/*
 * Tests the BMP reader and writer against byte-exact files. BuildBmp assembles a file from a
 * BmpSpec, and ReadBmp's result is compared with a PixelBuffer filled by Image. WriteBmp is
 * checked both by its exact header and row bytes and by reading its output back. The tests also
 * cover the file-based wrappers and the LoadImage path, and show that every malformed input is
 * refused with a message while the caller's buffer is left untouched.
 */
#include "platform/gdi/BmpFile.h"

#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/gdi/DibCodec.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using vell::PixelBuffer;

// Writes little-endian, low byte first, so 0x1234 becomes 0x34 then 0x12, as the BMP format stores
// every field.
void PutWord(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

// Low word first, so 3780 (0x0EC4) is written as C4 0E 00 00.
void PutDword(std::vector<BYTE>& out, DWORD value)
{
    PutWord(out, static_cast<WORD>(value));
    PutWord(out, static_cast<WORD>(value >> 16));
}

// A bitmap file assembled field by field, rows given in stored order and padded here.
struct BmpSpec {
    LONG width = 1;
    LONG height = 1;
    WORD bitCount = 24;
    DWORD compression = 0;
    // Becomes the first info-header field; above 40 the masks are placed inside the header and it
    // is zero-padded to this length.
    DWORD headerSize = 40;
    DWORD colorsUsed = 0;
    std::vector<DWORD> palette = {}; // 0x00RRGGBB, stored as B, G, R, 0
    // Each mask is written as one DWORD in the order given, so the slot a mask fills (red, green,
    // blue, alpha) depends on its position.
    std::vector<DWORD> masks = {}; // after a 40-byte header, inside longer ones
    // Each row is padded with zeros to a multiple of four bytes, so a 6-byte 24-bit row becomes 8
    // bytes.
    std::vector<std::vector<BYTE>> rows = {};
};

// Writes the 40-byte info header in field order (size, width, height, one plane, depth,
// compression, zero image size, two resolutions, colours used, zero important), then masks and
// palette, then the 14-byte file header and the padded rows, and finally patches the total size
// in.
std::vector<BYTE> BuildBmp(const BmpSpec& spec)
{
    std::vector<BYTE> info;
    PutDword(info, spec.headerSize);
    PutDword(info, static_cast<DWORD>(spec.width));
    PutDword(info, static_cast<DWORD>(spec.height));
    PutWord(info, 1);
    PutWord(info, spec.bitCount);
    PutDword(info, spec.compression);
    PutDword(info, 0);
    PutDword(info, 3780);
    PutDword(info, 3780);
    PutDword(info, spec.colorsUsed);
    PutDword(info, 0);
    // With a 56-byte header and four masks, 40 + 16 bytes already fill it, so the resize adds
    // nothing; a 40-byte header instead gets its masks appended after it.
    if (spec.headerSize > 40) {
        for (DWORD mask : spec.masks)
            PutDword(info, mask);
        info.resize(spec.headerSize, 0);
    } else {
        for (DWORD mask : spec.masks)
            PutDword(info, mask);
    }
    for (DWORD color : spec.palette)
        PutDword(info, color);

    std::vector<BYTE> file;
    file.push_back('B');
    file.push_back('M');
    // The first DWORD is the file size placeholder, overwritten once the rows are in; the second
    // is the reserved field, left zero.
    PutDword(file, 0);
    PutDword(file, 0);
    // The pixel offset counts the info header, masks and palette, so the 1-bit case with two
    // palette entries gets 14 + 40 + 8 = 62.
    PutDword(file, static_cast<DWORD>(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    // The row is taken by value so the padding below does not touch the const spec.
    for (std::vector<BYTE> row : spec.rows) {
        row.resize((row.size() + 3) / 4 * 4, 0);
        file.insert(file.end(), row.begin(), row.end());
    }
    const DWORD size = static_cast<DWORD>(file.size());
    // Patches the final length into bytes 2 to 5, low byte first.
    for (int i = 0; i < 4; ++i)
        file[2 + i] = static_cast<BYTE>(size >> (8 * i));
    return file;
}

// Fills row by row, top row first, so pixels must hold width * height colours with index y * width
// + x.
PixelBuffer Image(int width, int height, std::vector<DWORD> pixels)
{
    PixelBuffer image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.At(x, y) = pixels[static_cast<std::size_t>(y * width + x)];
    }
    return image;
}

// Pixels are 0xAARRGGBB, as the 24-bit case shows: stored bytes 10 20 30 read as 0xFF302010.
constexpr DWORD Black = 0xFF000000;
constexpr DWORD White = 0xFFFFFFFF;
constexpr DWORD Red = 0xFFFF0000;
constexpr DWORD Green = 0xFF00FF00;
constexpr DWORD Blue = 0xFF0000FF;

// Rows are stored bottom-up unless the height is negative. In the 1-bit case the first stored byte
// 0x80 (bits 1, 0) is the bottom row White, Black. In the 4-bit case 0x01 0x20 gives indices 0, 1,
// 2, high nibble first. In 5-5-5, 0x7C00 is a full red field. In 5-6-5, 0x0010 is blue 16 of 31,
// which reads as 0x84.
TEST(BmpFileTest, ReadsEachSupportedLayout)
{
    struct Case {
        const char* name;
        BmpSpec spec;
        PixelBuffer expected;
    };
    const Case cases[] = {
        {"1 bit bottom-up", {.width = 2, .height = 2, .bitCount = 1, .palette = {0x000000, 0xFFFFFF},
                             .rows = {{0x80}, {0x40}}},
         Image(2, 2, {Black, White, White, Black})},
        {"4 bit with short colour table", {.width = 3, .bitCount = 4, .colorsUsed = 3,
                                           .palette = {0xFF0000, 0x00FF00, 0x0000FF}, .rows = {{0x01, 0x20}}},
         Image(3, 1, {Red, Green, Blue})},
        {"8 bit top-down", {.width = 2, .height = -2, .bitCount = 8, .colorsUsed = 2,
                            .palette = {0xFF0000, 0x0000FF}, .rows = {{0, 1}, {1, 0}}},
         Image(2, 2, {Red, Blue, Blue, Red})},
        {"8 bit index past the table reads black", {.bitCount = 8, .colorsUsed = 1, .palette = {0xFFFFFF},
                                                    .rows = {{5}}},
         Image(1, 1, {Black})},
        {"16 bit default 5-5-5", {.bitCount = 16, .rows = {{0x00, 0x7C}}}, Image(1, 1, {Red})},
        {"16 bit 5-6-5 bit fields", {.width = 2, .bitCount = 16, .compression = 3,
                                     .masks = {0xF800, 0x07E0, 0x001F}, .rows = {{0xE0, 0x07, 0x10, 0x00}}},
         Image(2, 1, {Green, 0xFF000084})},
        {"24 bit", {.width = 2, .rows = {{0x10, 0x20, 0x30, 0x01, 0x02, 0x03}}},
         Image(2, 1, {0xFF302010, 0xFF030201})},
        {"32 bit without alpha is opaque", {.bitCount = 32, .rows = {{0x33, 0x22, 0x11, 0x00}}},
         Image(1, 1, {0xFF112233})},
        {"32 bit keeps alpha that is used", {.width = 2, .bitCount = 32,
                                             .rows = {{0x33, 0x22, 0x11, 0x80, 0, 0, 0, 0}}},
         Image(2, 1, {0x80112233, 0x00000000})},
        {"32 bit fields with alpha mask in a longer header",
         {.bitCount = 32, .compression = 3, .headerSize = 56,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, .rows = {{0x11, 0x22, 0x33, 0x40}}},
         Image(1, 1, {0x40112233})},
    };
    // SCOPED_TRACE names the case in any failure, since all cases share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> file = BuildBmp(c.spec);
        PixelBuffer image;
        CString error;
        ASSERT_TRUE(vell::ReadBmp(file.data(), file.size(), image, &error)) << error.GetString();
        EXPECT_EQ(image, c.expected);
    }
}

// A 3-pixel row takes 9 bytes, padded to 12, so two rows plus the 54-byte headers give 78 bytes
// with pixels at offset 54 and no colour table.
TEST(BmpFileTest, Writes24BitFilesWithTotalSizeAndPaddedBottomUpRows)
{
    const PixelBuffer image = Image(3, 2, {Red, Green, Blue, White, Black, 0xFF123456});
    const std::vector<BYTE> file = vell::WriteBmp(image, 24);

    const std::vector<BYTE> header(file.begin(), file.begin() + 14);
    const std::vector<BYTE> expectedHeader = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    EXPECT_EQ(header, expectedHeader);
    ASSERT_EQ(file.size(), 78u);
    // Bottom row first: white, black, 0x123456 and three bytes of padding.
    const std::vector<BYTE> firstRow(file.begin() + 54, file.begin() + 66);
    const std::vector<BYTE> expectedRow = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x56, 0x34, 0x12, 0, 0, 0};
    EXPECT_EQ(firstRow, expectedRow);
}

TEST(BmpFileTest, WrittenFilesReadBackUnchanged)
{
    const PixelBuffer opaque = Image(3, 2, {Red, Green, Blue, White, Black, 0xFF123456});
    const PixelBuffer translucent = Image(2, 1, {0x7F102030, 0x00FFFFFF});
    // The translucent image is only written at 32 bits, the one depth here that stores alpha; its
    // zero-alpha pixel keeps its colour after the round trip.
    for (const auto& [image, bits] : {std::pair{opaque, WORD{24}}, {opaque, WORD{32}}, {translucent, WORD{32}}}) {
        SCOPED_TRACE(bits);
        const std::vector<BYTE> file = vell::WriteBmp(image, bits);
        PixelBuffer read;
        ASSERT_TRUE(vell::ReadBmp(file.data(), file.size(), read));
        EXPECT_EQ(read, image);
    }
}

// Reading a removed file must fail, which shows ReadBmpFile reports a missing file rather than
// keeping the earlier result.
TEST(BmpFileTest, FilesOnDiskRoundTrip)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    const auto path = folder / "picture.bmp";
    const PixelBuffer image = Image(2, 2, {Red, Green, Blue, White});
    ASSERT_TRUE(vell::WriteBmpFile(path.c_str(), image));
    PixelBuffer read;
    EXPECT_TRUE(vell::ReadBmpFile(path.c_str(), read));
    EXPECT_EQ(read, image);
    std::filesystem::remove(path);
    EXPECT_FALSE(vell::ReadBmpFile(path.c_str(), read));
}

TEST(BmpFileTest, LoadImageMakesABitmapOfAFileAndNothingElse)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    const auto path = folder / "picture.bmp";
    const PixelBuffer image = Image(2, 2, {Red, Green, Blue, White});
    ASSERT_TRUE(vell::WriteBmpFile(path.c_str(), image));
    // Only this combination, with no module and default size, is expected to load; each refused
    // row below changes one part of it.
    constexpr UINT kFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE;

    const HANDLE loaded = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, kFile);
    ASSERT_NE(loaded, nullptr);
    const auto bitmap = vell::BitmapOf(static_cast<HBITMAP>(loaded));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels, image);
    EXPECT_TRUE(DeleteObject(loaded));

    struct Refused {
        const char* name;
        HINSTANCE module;
        UINT type;
        int cx;
        UINT flags;
    };
    // Its address serves only as a non-null module handle.
    int module = 0;
    const Refused refused[] = {
        {"a resource", reinterpret_cast<HINSTANCE>(&module), IMAGE_BITMAP, 0, kFile},
        {"not from a file", nullptr, IMAGE_BITMAP, 0, LR_DEFAULTSIZE},
        {"an icon", nullptr, IMAGE_ICON, 0, kFile},
        {"another size", nullptr, IMAGE_BITMAP, 4, kFile},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(LoadImage(r.module, path.c_str(), r.type, r.cx, r.cx, r.flags), nullptr) << r.name;
    std::filesystem::remove(path);
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, kFile), nullptr) << "a missing file";
}

// An image with no pixels and a depth of 8 both give an empty result instead of a file.
TEST(BmpFileTest, NothingIsWrittenForEmptyImagesOrOtherDepths)
{
    EXPECT_TRUE(vell::WriteBmp(PixelBuffer(), 24).empty());
    EXPECT_TRUE(vell::WriteBmp(PixelBuffer(1, 1), 8).empty());
}

// Overwrites four bytes at offset, low byte first, to corrupt one header field in place.
void SetDword(std::vector<BYTE>& file, std::size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        file[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

// Each case spoils one part of a valid 2x2 24-bit file of 54 + 2 * 8 = 70 bytes. ReadBmp must
// return false and give a non-empty reason. The caller's image must also keep its prior 1x1 fill,
// so a failed read may not write partial results.
TEST(BmpFileTest, MalformedFilesAreRefusedWithAReason)
{
    const BmpSpec valid{.width = 2, .height = 2, .rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}};
    // Info fields sit at these offsets from here: width +4, height +8, planes +12, depth +14,
    // compression +16.
    constexpr std::size_t InfoAt = 14;
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> spoil;
    };
    const Case cases[] = {
        {"empty", [](auto& f) { f.clear(); }},
        {"shorter than the file header", [](auto& f) { f.resize(10); }},
        {"shorter than the info header", [](auto& f) { f.resize(40); }},
        {"no signature", [](auto& f) { f[0] = 'X'; }},
        {"pixels start past the end", [](auto& f) { SetDword(f, 10, static_cast<DWORD>(f.size() + 1)); }},
        {"pixels start inside the headers", [](auto& f) { SetDword(f, 10, 20); }},
        {"core header", [](auto& f) { SetDword(f, InfoAt, 12); }},
        {"header longer than the file", [](auto& f) { SetDword(f, InfoAt, 1000); }},
        {"zero width", [](auto& f) { SetDword(f, InfoAt + 4, 0); }},
        {"negative width", [](auto& f) { SetDword(f, InfoAt + 4, static_cast<DWORD>(-2)); }},
        {"zero height", [](auto& f) { SetDword(f, InfoAt + 8, 0); }},
        {"most negative height", [](auto& f) { SetDword(f, InfoAt + 8, 0x80000000u); }},
        {"two planes", [](auto& f) { f[InfoAt + 12] = 2; }},
        {"seven bits", [](auto& f) { f[InfoAt + 14] = 7; }},
        {"run-length compressed", [](auto& f) { SetDword(f, InfoAt + 16, 1); }},
        {"bit fields on 24 bits", [](auto& f) { SetDword(f, InfoAt + 16, 3); }},
        {"pixels cut short", [](auto& f) { f.pop_back(); }},
        {"size far beyond the data", [](auto& f) {
             // 100000 squared pixels at 3 bytes each is far more than the 16 bytes of pixel data
             // present.
             SetDword(f, InfoAt + 4, 100000);
             SetDword(f, InfoAt + 8, 100000);
         }},
        {"widest rows", [](auto& f) { SetDword(f, InfoAt + 4, 0x7FFFFFFF); SetDword(f, InfoAt + 8, 0x7FFFFFFF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> file = BuildBmp(valid);
        c.spoil(file);
        // The recognisable fill shows whether a refused read touched the output.
        PixelBuffer image(1, 1, 0x12345678);
        CString error;
        EXPECT_FALSE(vell::ReadBmp(file.data(), file.size(), image, &error));
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_EQ(image, PixelBuffer(1, 1, 0x12345678));
    }
}

TEST(BmpFileTest, ColourTableLongerThanTheFileIsRefused)
{
    // 0x40000000 entries of 4 bytes come to 2^32 bytes, exactly one past the 32-bit range, so the
    // table size has to be checked against the file without wrapping to zero.
    BmpSpec spec{.bitCount = 8, .colorsUsed = 0x40000000, .rows = {{0}}};
    const std::vector<BYTE> file = BuildBmp(spec);
    PixelBuffer image;
    CString error;
    EXPECT_FALSE(vell::ReadBmp(file.data(), file.size(), image, &error));
    EXPECT_NE(error.Find("colour table"), -1) << error.GetString();
}

} // namespace

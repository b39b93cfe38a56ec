/*
 * Tests the TGA reader on files built byte by byte. Tga prepends an 18-byte header to the raw
 * pixel bytes, and Picture makes the expected buffer from pixels given top row first. One test
 * checks that the descriptor's two orientation bits put the first stored pixel in a given corner.
 * The other checks that alpha comes from the 16-bit top bit or the 32-bit fourth byte, and that
 * the picture reads as opaque when no pixel sets it.
 */
#include "platform/image/TgaFile.h"

#include <gtest/gtest.h>

namespace {

using vell::Pixel;
using vell::PixelBuffer;

// An uncompressed or run-length file without identification field or colour map.
std::vector<BYTE> Tga(BYTE imageType, BYTE pixelBits, BYTE descriptor, WORD width, WORD height,
    const std::vector<BYTE>& pixels)
{
    // Header: no identification field and no colour map type, then the image type, nine zero bytes
    // of colour map and origin fields, width and height low byte first, pixel depth and
    // descriptor. That is 18 bytes in all.
    std::vector<BYTE> file = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(width),
        static_cast<BYTE>(width >> 8), static_cast<BYTE>(height), static_cast<BYTE>(height >> 8), pixelBits,
        descriptor};
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

PixelBuffer Picture(int width, int height, std::vector<Pixel> pixels)
{
    PixelBuffer image(width, height);
    // The vector is expected to hold width*height pixels.
    image.Pixels() = std::move(pixels);
    return image;
}

constexpr Pixel kA = 0xFF0000FF; // stored first
constexpr Pixel kB = 0xFF00FF00;
constexpr Pixel kC = 0xFFFF0000;
constexpr Pixel kD = 0xFFFFFFFF; // stored last
// 24-bit pixels are stored blue, green, red. The first three bytes, FF 00 00, are therefore blue
// (kA), then come green (kB), red (kC) and white (kD).
const std::vector<BYTE> kStoredABCD = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(TgaFileTest, DescriptorBitsPlaceTheFirstStoredPixelInTheirCorner)
{
    const struct {
        const char* name;
        BYTE descriptor;
        std::vector<Pixel> expected; // rows top-down
    } cases[] = {
        {"BottomLeft", 0x00, {kC, kD, kA, kB}},
        {"BottomRight", 0x10, {kD, kC, kB, kA}},
        {"TopLeft", 0x20, {kA, kB, kC, kD}},
        {"TopRight", 0x30, {kB, kA, kD, kC}},
    };
    // With descriptor 0x00 the first stored row is the bottom one, so the top row reads C, D; bit
    // 0x10 mirrors each row and bit 0x20 puts the first stored row on top.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Image type 2 is uncompressed true colour; the picture is 2 by 2 at 24 bits.
        const std::vector<BYTE> file = Tga(2, 24, row.descriptor, 2, 2, kStoredABCD);
        PixelBuffer image;
        CString error;
        ASSERT_TRUE(vell::ReadTga(file.data(), file.size(), image, &error)) << error.str();
        EXPECT_EQ(image, Picture(2, 2, row.expected));
    }
}

TEST(TgaFileTest, AlphaComesFromThePixelsUnlessNoneHasAny)
{
    // Red with the top bit clear, then green with it set.
    const std::vector<BYTE> redClearGreenSet = {0x00, 0x7C, 0xE0, 0x83};
    // The 16-bit pixels are little-endian: 0x7C00 sets the five red bits and 0x03E0 the five green
    // bits, and 0x83E0 is green with the top bit set.
    const std::vector<BYTE> bothClear = {0x00, 0x7C, 0xE0, 0x03};
    const struct {
        const char* name;
        BYTE pixelBits;
        std::vector<BYTE> pixels;
        std::vector<Pixel> expected;
    } cases[] = {
        {"TopBitIsAlpha", 16, redClearGreenSet, {0x00FF0000, 0xFF00FF00}},
        {"NoPixelWithAlphaIsOpaque", 16, bothClear, {0xFFFF0000, 0xFF00FF00}},
        {"FifteenBitsHaveNoAlpha", 15, redClearGreenSet, {0xFFFF0000, 0xFF00FF00}},
        {"FourthByteIsAlpha", 32, {0, 0, 0xFF, 0x40, 0, 0xFF, 0, 0}, {0x40FF0000, 0x0000FF00}},
        {"NoFourthByteWithAlphaIsOpaque", 32, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}, {0xFFFF0000, 0xFF00FF00}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Descriptor 0x20 puts the first stored pixel at the top left, so the stored order is the
        // expected order. In the 32-bit rows the bytes run blue, green, red, alpha: 00 00 FF 40
        // gives 0x40FF0000.
        const std::vector<BYTE> file = Tga(2, row.pixelBits, 0x20, 2, 1, row.pixels);
        PixelBuffer image;
        CString error;
        ASSERT_TRUE(vell::ReadTga(file.data(), file.size(), image, &error)) << error.str();
        EXPECT_EQ(image, Picture(2, 1, row.expected));
    }
}

} // namespace

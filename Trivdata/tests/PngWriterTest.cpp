/*
 * Tests that the PNG encoder stores a pixel buffer as 8-bit RGB with alpha dropped, and that the
 * file writer saves exactly the encoded bytes. Decode reads the bytes back through libpng's
 * simplified API, ChunkTypes walks the chunk framing, and Pattern builds inputs whose alpha bytes
 * vary, so a stored alpha would show. Decoded pixels are compared with the input after Opaque ORs
 * in kOpaqueAlpha.
 */
#include "Trivdata/PngWriter.h"

#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vell::Pixel;
using vell::PixelBuffer;

struct DecodedPng {
    // The format libpng reports for the file itself, kept before it is replaced by the layout to
    // read into.
    png_uint_32 format = 0;
    PixelBuffer pixels;
};

// Decodes with libpng itself, into the 0xAARRGGBB layout of the pixel buffers.
DecodedPng Decode(const std::vector<std::uint8_t>& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << image.message;
        return decoded;
    }
    decoded.format = image.format;
    // An RGB file read as BGRA has every alpha filled as opaque, which is why tests compare
    // against Opaque(pixels).
    image.format = PNG_FORMAT_BGRA;
    decoded.pixels = PixelBuffer(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 lets libpng derive the stride from width and format, so the buffer's
    // pixels must lie contiguously, row after row.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.Pixels().data(), 0, nullptr))
        ADD_FAILURE() << image.message;
    return decoded;
}

// The chunk types of a PNG file in order, a run of data chunks counted once.
std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::size_t kSignatureSize = 8;
    constexpr std::size_t kChunkFrame = 12; // length, type and CRC
    std::vector<std::string> types;
    // Stops once fewer than 12 bytes remain, so a truncated tail adds no chunk.
    for (std::size_t at = kSignatureSize; at + kChunkFrame <= bytes.size();) {
        // The data length is a big-endian 32-bit field and excludes the 12 framing bytes.
        const std::size_t length = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16)
                                 | (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (types.empty() || types.back() != type)
            types.push_back(type);
        // An IHDR with a 13-byte body moves the offset from 8 to 33.
        at += kChunkFrame + length;
    }
    return types;
}

// Every channel value in every position, with alpha values the file must drop.
PixelBuffer Pattern(int width, int height)
{
    PixelBuffer pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At width 300, x=1, y=1 gives value 301: red 45, green 59, blue 210.
            const auto value = static_cast<Pixel>(y * width + x);
            pixels.At(x, y) = ((value * 37) << 24) | ((value & 0xFF) << 16) | (((value * 7) & 0xFF) << 8)
                            | ((255 - value) & 0xFF);
        }
    }
    return pixels;
}

PixelBuffer Opaque(PixelBuffer pixels)
{
    for (Pixel& pixel : pixels.Pixels())
        pixel |= vell::kOpaqueAlpha;
    return pixels;
}

TEST(PngWriterTest, StoresOnlyEightBitRgbThatDecodesToThePixelsWithoutAlpha)
{
    const struct {
        const char* name;
        int width;
        int height;
    } cases[] = {{"OnePixel", 1, 1}, {"Wide", 300, 2}, {"Tall", 3, 257}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const PixelBuffer pixels = Pattern(row.width, row.height);
        const std::vector<std::uint8_t> file = vell::EncodePng(pixels);
        EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        const DecodedPng decoded = Decode(file);
        EXPECT_EQ(decoded.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
        EXPECT_EQ(decoded.pixels, Opaque(pixels));
    }
}

TEST(PngWriterTest, EmptyPictureGivesNoFile)
{
    // A default buffer and a zero-width buffer both count as empty.
    EXPECT_TRUE(vell::EncodePng(PixelBuffer()).empty());
    const vell::test::TemporaryDirectory directory("pngwriter");
    const auto path = directory / "empty.png";
    EXPECT_FALSE(vell::WritePngFile(PixelBuffer(0, 4), path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngWriterTest, WritesTheFileItEncodes)
{
    const vell::test::TemporaryDirectory directory("pngwriter");
    const auto path = directory / "picture.png";
    const PixelBuffer pixels = Pattern(5, 4);
    ASSERT_TRUE(vell::WritePngFile(pixels, path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file on disk must match the encoder's output byte for byte.
    EXPECT_EQ(bytes, vell::EncodePng(pixels));
    EXPECT_EQ(Decode(bytes).pixels, Opaque(pixels));
}

} // namespace

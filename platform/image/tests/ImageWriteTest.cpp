/*
 * Checks that pictures written as JPEG and TIFF read back as drawn, and that an empty buffer
 * writes no bytes. Each test draws a pattern from the shared samples, writes it to bytes and reads
 * those bytes back. JPEG is lossy, so its pixels are compared against the pattern within a
 * tolerance of 4; TIFF must match exactly once alpha is set to opaque.
 */
#include "ImageSamples.h"

#include "platform/image/JpegFile.h"
#include "platform/image/TiffFile.h"

#include <gtest/gtest.h>

namespace {

using namespace vell::test;
using vell::Pixel;
using vell::PixelBuffer;

// Fills every pixel of a buffer of the shared sample size from the pattern, one row at a time.
PixelBuffer Draw(Pattern pattern)
{
    PixelBuffer image(kPatternWidth, kPatternHeight);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x)
            image.At(x, y) = pattern(x, y);
    }
    return image;
}

// Every pixel different, so a swapped channel or a shifted row shows.
Pixel Gradient(int x, int y)
{
    // Red is x*10, green y*15 and blue 255-x-y; pixel (3, 2) gives red 30, green 30 and blue 250.
    return vell::kOpaqueAlpha | (static_cast<Pixel>(x * 10) << 16) | (static_cast<Pixel>(y * 15) << 8)
         | static_cast<Pixel>(255 - x - y);
}

TEST(ImageWriteTest, JpegWrittenAndReadKeepsColoursWithinTolerance)
{
    const PixelBuffer image = Draw(Blocks);
    const std::vector<BYTE> file = vell::WriteJpeg(image, 95);
    PixelBuffer read;
    CString error;
    // The reader fills in the error text on failure, so a failed read prints its reason.
    ASSERT_TRUE(vell::ReadJpeg(file.data(), file.size(), read, &error)) << error.str();
    ASSERT_EQ(read.Width(), image.Width());
    ASSERT_EQ(read.Height(), image.Height());
    EXPECT_EQ(Mismatches(read, Blocks, 4), "");
}

TEST(ImageWriteTest, TiffWrittenAndReadGivesTheSameOpaquePixels)
{
    PixelBuffer image = Draw(Gradient);
    image.At(3, 2) = 0x20123456; // alpha is not written
    const std::vector<BYTE> file = vell::WriteTiff(image);
    PixelBuffer read;
    CString error;
    ASSERT_TRUE(vell::ReadTiff(file.data(), file.size(), read, &error)) << error.str();
    // Read pixels come back with opaque alpha, so the expected pixel gets the same bits before the
    // whole buffers are compared.
    image.At(3, 2) |= vell::kOpaqueAlpha;
    EXPECT_EQ(read, image);
}

TEST(ImageWriteTest, EmptyImagesWriteNothing)
{
    // Both writers answer an empty vector for a buffer with no pixels, at any quality.
    EXPECT_EQ(vell::WriteJpeg(PixelBuffer()), std::vector<BYTE>());
    EXPECT_EQ(vell::WriteTiff(PixelBuffer()), std::vector<BYTE>());
}

} // namespace

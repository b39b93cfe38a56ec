/*
 * Reads every sample through the reader for its folder and again through ReadImage. It checks the
 * size, checks every pixel against the sample's pattern within a tolerance, and checks that both
 * routes give identical buffers.
 */
#include "ImageSamples.h"

#include "platform/image/ImageFile.h"

#include <gtest/gtest.h>

namespace {

using namespace vell::test;
using vell::PixelBuffer;

// One sample: its file, the size it must read as, the pattern it shows and the largest per-channel
// difference allowed.
struct SampleCase {
    const char* file;
    int width;
    int height;
    Pattern expected;
    int tolerance;
};

// JPEG is compared with a tolerance because it is lossy; every other format exactly.
const SampleCase kSamples[] = {
    {"jpeg/rgb.jpg", kPatternWidth, kPatternHeight, Blocks, 4},
    {"jpeg/progressive.jpg", kPatternWidth, kPatternHeight, Blocks, 4},
    {"jpeg/grey.jpg", kPatternWidth, kPatternHeight, GreyBlocks, 2},
    {"jpeg/cmyk.jpg", kPatternWidth, kPatternHeight, Blocks, 6},
    {"tiff/rgb-strips.tif", kPatternWidth, kPatternHeight, Bands, 0},
    {"tiff/rgb-lzw-tiles.tif", kPatternWidth, kPatternHeight, Bands, 0},
    {"tiff/palette-packbits.tif", kPatternWidth, kPatternHeight, Bands, 0},
    {"tiff/grey-deflate.tif", kPatternWidth, kPatternHeight, GreyBands, 0},
    // The writer rounded half alpha down to 127.
    {"tiff/rgba.tif", 2, 2, TranslucentRed, 1},
    {"pcx/palette8.pcx", kPatternWidth, kPatternHeight, Bands, 0},
    {"pcx/rgb24.pcx", kPatternWidth, kPatternHeight, Bands, 0},
    {"pcx/mono.pcx", kPatternWidth, kPatternHeight, Mono, 0},
    {"tga/rgb24.tga", kPatternWidth, kPatternHeight, Bands, 0},
    {"tga/rgb24-rle.tga", kPatternWidth, kPatternHeight, Bands, 0},
    {"tga/colormap8.tga", kPatternWidth, kPatternHeight, Bands, 0},
    {"tga/grey-rle.tga", kPatternWidth, kPatternHeight, GreyBands, 0},
    {"tga/rgba32-rle.tga", 2, 2, TranslucentRed, 0},
    {"gif/bands.gif", kPatternWidth, kPatternHeight, Bands, 0},
    {"gif/interlaced.gif", kPatternWidth, kPatternHeight, Bands, 0},
    {"gif/transparent.gif", kPatternWidth, kPatternHeight, BandsWithoutWhite, 0},
};

TEST(ImageSamplesTest, EachSampleReadsAsItsPatternThroughItsReaderAndThroughReadImage)
{
    for (const SampleCase& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        const std::vector<BYTE> bytes = LoadSample(sample.file);
        // LoadSample gives an empty vector for a missing file, so this stops the test at the first
        // missing sample instead of reporting it as unreadable.
        ASSERT_FALSE(bytes.empty());
        PixelBuffer image;
        CString error;
        ASSERT_TRUE(ReaderFor(sample.file)(bytes.data(), bytes.size(), image, &error)) << error.str();
        ASSERT_EQ(image.Width(), sample.width);
        ASSERT_EQ(image.Height(), sample.height);
        // An empty string means every pixel is within tolerance; otherwise the first few
        // differences appear in the failure.
        EXPECT_EQ(Mismatches(image, sample.expected, sample.tolerance), "");

        // ReadImage must find the format by itself and give exactly the same pixels as the
        // specific reader, with no tolerance.
        PixelBuffer throughEntry;
        ASSERT_TRUE(vell::ReadImage(bytes.data(), bytes.size(), throughEntry, &error)) << error.str();
        EXPECT_EQ(throughEntry, image);
    }
}

} // namespace

/*
 * Defines the pixel patterns the sample files show and loads samples from the VELL_IMAGE_SAMPLES
 * folder. It also picks a reader by a sample's folder and lists where a decoded image strays from
 * its pattern. The pattern functions map a coordinate to a cell and look that cell's colour up in
 * a table.
 */
#include "ImageSamples.h"

#include "platform/image/GifFile.h"
#include "platform/image/JpegFile.h"
#include "platform/image/PcxFile.h"
#include "platform/image/TgaFile.h"
#include "platform/image/TiffFile.h"
#include "testsupport/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vell::test {

namespace {

constexpr Pixel kBandColors[12] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, //
    0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, //
    0xFFFFFFFF, 0xFF000000, 0xFF808080, //
    0xFFFF8000, 0xFF000080, 0xFF808000, //
};
// These are the Rec. 709 greys of kBandColors in the same order; for example, red gives 0.2126 ×
// 255 ≈ 54, which is 0x36.
constexpr BYTE kBandGreys[12] = {0x36, 0xB6, 0x12, 0xED, 0xC9, 0x49, 0xFF, 0x00, 0x80, 0x92, 0x09, 0x77};
constexpr Pixel kBlockColors[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
constexpr BYTE kBlockGreys[6] = {76, 150, 29, 255, 0, 128};

// Cells run from 0 to 11 over columns of 8 pixels and bands of 4 rows; (17, 9) is cell 2 × 3 + 2 =
// 8, grey 0xFF808080.
int BandCell(int x, int y)
{
    return y / 4 * 3 + x / 8;
}

int BlockCell(int x, int y)
{
    return y / 8 * 3 + x / 8;
}

Pixel Grey(BYTE value)
{
    // Repeats the value in the three colour bytes below kOpaqueAlpha.
    return kOpaqueAlpha | (Pixel{value} << 16) | (Pixel{value} << 8) | value;
}

} // namespace

Pixel Bands(int x, int y)
{
    return kBandColors[BandCell(x, y)];
}

Pixel GreyBands(int x, int y)
{
    return Grey(kBandGreys[BandCell(x, y)]);
}

Pixel BandsWithoutWhite(int x, int y)
{
    const Pixel color = Bands(x, y);
    return color == 0xFFFFFFFF ? 0x00000000 : color;
}

Pixel Mono(int x, int y)
{
    return (y / 4 + x / 8) % 2 ? 0xFF000000 : 0xFFFFFFFF;
}

Pixel Blocks(int x, int y)
{
    return kBlockColors[BlockCell(x, y)];
}

Pixel GreyBlocks(int x, int y)
{
    return Grey(kBlockGreys[BlockCell(x, y)]);
}

Pixel TranslucentRed(int x, int y)
{
    return x == 1 && y == 1 ? 0xFF0000FF : 0x80FF0000;
}

std::vector<BYTE> LoadSample(const std::string& name)
{
    std::ifstream in(std::string(VELL_IMAGE_SAMPLES) + "/" + name, std::ios::binary);
    // A file that cannot be opened gives an empty range and so an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ImageReader ReaderFor(const std::string& name)
{
    // Without a '/', find gives npos and the whole name counts as the folder.
    const std::string folder = name.substr(0, name.find('/'));
    if (folder == "jpeg")
        return ReadJpeg;
    if (folder == "tiff")
        return ReadTiff;
    if (folder == "pcx")
        return ReadPcx;
    if (folder == "tga")
        return ReadTga;
    if (folder == "gif")
        return ReadGif;
    // An unknown folder stops the test program rather than handing back no reader.
    std::abort();
}

std::string Mismatches(const PixelBuffer& image, Pattern expected, int tolerance)
{
    std::string found;
    int reported = 0;
    for (int y = 0; y < image.Height() && reported < 4; ++y) {
        for (int x = 0; x < image.Width() && reported < 4; ++x) {
            const Pixel got = image.At(x, y);
            const Pixel want = expected(x, y);
            bool close = true;
            // Alpha is compared like the colours; with tolerance 1, a read 0x7FFF0000 against
            // 0x80FF0000 counts as close.
            for (int shift = 0; shift < 32; shift += 8) {
                const int difference =
                    static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                close = close && std::abs(difference) <= tolerance;
            }
            if (close)
                continue;
            char line[80];
            std::snprintf(line, sizeof line, "(%d, %d): 0x%08X, expected 0x%08X; ", x, y, got, want);
            found += line;
            ++reported;
        }
    }
    return found;
}

} // namespace vell::test

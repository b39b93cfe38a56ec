// Damaged and hostile files: each reader refuses them with a reason, leaves the image alone and
// allocates nothing in proportion to sizes the file merely claims.
#include "ImageSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define VELL_HAVE_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELL_HAVE_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef VELL_HAVE_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
#endif

namespace {

using namespace vell::test;
using vell::PixelBuffer;

const PixelBuffer kUntouched(3, 1, 0x12345678);

// Reads `bytes` with the sample's reader and expects a refusal that names a reason and leaves
// the image as it was.
void ExpectRefused(const std::string& sample, const std::vector<BYTE>& bytes)
{
    PixelBuffer image = kUntouched;
    CString error;
    EXPECT_FALSE(ReaderFor(sample)(bytes.data(), bytes.size(), image, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(image, kUntouched);
}

// Bytes after the picture that a reader rightly does not need.
struct TruncationCase {
    const char* file;
    std::size_t optionalTail;
};

const TruncationCase kTruncations[] = {
    {"jpeg/rgb.jpg", 0},
    {"jpeg/progressive.jpg", 0},
    {"jpeg/grey.jpg", 0},
    {"jpeg/cmyk.jpg", 0},
    {"tiff/rgb-strips.tif", 0},
    {"tiff/rgb-lzw-tiles.tif", 0},
    {"tiff/palette-packbits.tif", 0},
    // Its directory is last in the file and libtiff reads a missing next-directory offset as none.
    {"tiff/grey-deflate.tif", 4},
    {"pcx/palette8.pcx", 0},
    {"pcx/rgb24.pcx", 0},
    {"pcx/mono.pcx", 0},
    {"tga/rgb24.tga", 0},
    {"tga/rgb24-rle.tga", 0},
    {"tga/colormap8.tga", 0},
    {"tga/grey-rle.tga", 0},
    {"tga/rgba32-rle.tga", 0},
    // The first image ends with its data's terminator; the trailer follows.
    {"gif/bands.gif", 1},
    {"gif/interlaced.gif", 1},
};

// About forty lengths from nothing up to one byte short, that last one always included.
std::vector<std::size_t> PrefixLengths(std::size_t needed)
{
    const std::size_t step = std::max<std::size_t>(1, needed / 40);
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length + 1 < needed; length += step)
        lengths.push_back(length);
    lengths.push_back(needed - 1);
    return lengths;
}

TEST(ImageDamageTest, EveryReaderRefusesFilesCutShort)
{
    for (const TruncationCase& sample : kTruncations) {
        const std::vector<BYTE> bytes = LoadSample(sample.file);
        ASSERT_GT(bytes.size(), sample.optionalTail);
        for (const std::size_t length : PrefixLengths(bytes.size() - sample.optionalTail)) {
            SCOPED_TRACE(std::string(sample.file) + " cut to " + std::to_string(length) + " bytes");
            const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(length);
            ExpectRefused(sample.file, std::vector<BYTE>(bytes.begin(), end));
        }
    }
}

// Bytes overwritten at an offset from the edit's anchor; a negative offset counts from the end
// of the file.
struct Patch {
    std::ptrdiff_t offset;
    std::vector<BYTE> bytes;
};

// A sample with patches after the first occurrence of `anchor`, or from the start when it is
// empty; the anchor keeps the rows valid when the samples are made again.
struct EditCase {
    const char* name;
    const char* file;
    std::vector<BYTE> anchor;
    std::vector<Patch> patches;
};

std::vector<BYTE> Edited(const EditCase& edit)
{
    std::vector<BYTE> bytes = LoadSample(edit.file);
    const auto size = static_cast<std::ptrdiff_t>(bytes.size());
    std::ptrdiff_t anchor = 0;
    if (!edit.anchor.empty()) {
        const auto found = std::search(bytes.begin(), bytes.end(), edit.anchor.begin(), edit.anchor.end());
        EXPECT_NE(found, bytes.end()) << "anchor not found";
        anchor = found - bytes.begin();
    }
    for (const Patch& patch : edit.patches) {
        const std::ptrdiff_t at = patch.offset < 0 ? size + patch.offset : anchor + patch.offset;
        EXPECT_LE(at + static_cast<std::ptrdiff_t>(patch.bytes.size()), size);
        std::copy(patch.bytes.begin(), patch.bytes.end(), bytes.begin() + at);
    }
    return bytes;
}

const std::vector<BYTE> kJpegFrame = {0xFF, 0xC0};
const std::vector<BYTE> kJpegHuffmanTable = {0xFF, 0xC4};
const std::vector<BYTE> kJpegScan = {0xFF, 0xDA};
const std::vector<BYTE> kTiffCompressionTag = {0x03, 0x01, 0x03, 0x00};
const std::vector<BYTE> kGifImage = {0x2C, 0x00, 0x00, 0x00, 0x00};
// The identification fields of the Targa samples; the colour map and pixels follow them.
const std::vector<BYTE> kTgaBandsName = {'b', 'a', 'n', 'd', 's'};
const std::vector<BYTE> kTgaAlphaName = {'a', 'l', 'p', 'h', 'a'};

const EditCase kCorruptions[] = {
    {"JpegWithoutStartMarker", "jpeg/rgb.jpg", {}, {{1, {0x00}}}},
    {"JpegFrameOfNoRows", "jpeg/rgb.jpg", kJpegFrame, {{5, {0x00, 0x00}}}},
    {"JpegHuffmanTableOverfull", "jpeg/rgb.jpg", kJpegHuffmanTable, {{5, {0xFF}}}},
    {"JpegScanOfUnknownComponent", "jpeg/rgb.jpg", kJpegScan, {{5, {0x09}}}},
    {"TiffUnknownByteOrder", "tiff/rgb-strips.tif", {}, {{0, {'X', 'X'}}}},
    {"TiffDirectoryPastTheEnd", "tiff/rgb-strips.tif", {}, {{4, {0xFF, 0xFF, 0xFF, 0x7F}}}},
    {"TiffUnknownCompression", "tiff/rgb-lzw-tiles.tif", kTiffCompressionTag, {{8, {0x39, 0x30}}}},
    {"PcxUnknownManufacturer", "pcx/rgb24.pcx", {}, {{0, {0x0B}}}},
    {"PcxTwoPlanes", "pcx/rgb24.pcx", {}, {{65, {0x02}}}},
    {"PcxLinesShorterThanTheWidth", "pcx/rgb24.pcx", {}, {{66, {0x01, 0x00}}}},
    {"PcxPaletteMarkerMissing", "pcx/palette8.pcx", {}, {{-769, {0x00}}}},
    {"TgaUnknownImageType", "tga/rgb24.tga", {}, {{2, {0x04}}}},
    {"TgaColourMappedWithoutMap", "tga/colormap8.tga", {}, {{1, {0x00}}}},
    {"TgaSevenBitPixels", "tga/rgb24.tga", {}, {{16, {0x07}}}},
    {"TgaColourIndexOutsideTheMap", "tga/colormap8.tga", kTgaBandsName, {{5 + 12 * 3, {0xF0}}}},
    {"TgaRunPastTheLastPixel", "tga/rgba32-rle.tga", kTgaAlphaName, {{5, {0xFF}}}},
    {"GifUnknownVersion", "gif/bands.gif", {}, {{3, {'9'}}}},
    {"GifCodeSizeAboveEight", "gif/bands.gif", kGifImage, {{10, {12}}}},
    {"GifCodeSizeZero", "gif/bands.gif", kGifImage, {{10, {0}}}},
    {"GifDataStartingWithUndefinedCode", "gif/bands.gif", kGifImage, {{12, {0xFF}}}},
};

TEST(ImageDamageTest, EveryReaderRefusesCorruptedHeadersAndData)
{
    for (const EditCase& edit : kCorruptions) {
        SCOPED_TRACE(edit.name);
        ExpectRefused(edit.file, Edited(edit));
    }
}

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largestAllocation{0};

#ifdef VELL_HAVE_ALLOCATION_HOOKS
void NoteAllocation(const volatile void*, std::size_t size)
{
    if (!g_watching.load(std::memory_order_relaxed))
        return;
    std::size_t largest = g_largestAllocation.load(std::memory_order_relaxed);
    while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
    }
}

void NoteFree(const volatile void*) {}
#endif

// Far less than the smallest picture any of the claims below would need.
constexpr std::size_t kSmallAllocation = std::size_t{8} << 20;

const std::vector<BYTE> k60000 = {0x60, 0xEA};
const std::vector<BYTE> kTiffWidthTag = {0x00, 0x01, 0x03, 0x00};

const EditCase kHugeClaims[] = {
    {"JpegSize", "jpeg/rgb.jpg", kJpegFrame, {{5, {0xEA, 0x60, 0xEA, 0x60}}}},
    // Width and height are the first two directory entries, 12 bytes each.
    {"TiffSize", "tiff/rgb-strips.tif", kTiffWidthTag, {{8, k60000}, {20, k60000}}},
    // Lines long enough for the width, so that the size is what gets refused.
    {"PcxWindow", "pcx/rgb24.pcx", {}, {{8, {0x5F, 0xEA, 0x5F, 0xEA}}, {66, k60000}}},
    {"TgaSize", "tga/rgb24-rle.tga", {}, {{12, {0x60, 0xEA, 0x60, 0xEA}}}},
    {"GifScreen", "gif/bands.gif", {}, {{6, {0x60, 0xEA, 0x60, 0xEA}}}},
    {"GifImage", "gif/bands.gif", kGifImage, {{5, {0x60, 0xEA, 0x60, 0xEA}}}},
};

TEST(ImageDamageTest, PicturesLargerThanTheFileCanHoldAreRefusedBeforeAllocating)
{
#ifdef VELL_HAVE_ALLOCATION_HOOKS
    static const int installed = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
    ASSERT_NE(installed, 0);
#endif
    for (const EditCase& claim : kHugeClaims) {
        SCOPED_TRACE(claim.name);
        const std::vector<BYTE> bytes = Edited(claim);
        g_largestAllocation = 0;
        g_watching = true;
        ExpectRefused(claim.file, bytes);
        g_watching = false;
        EXPECT_LT(g_largestAllocation.load(), kSmallAllocation);
    }
}

} // namespace

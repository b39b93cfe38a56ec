/*
 * Builds small GIF files byte by byte from a GifSpec and checks how ReadGif maps colour tables,
 * image position and bad indices onto pixels. Gif lays out the header, the screen descriptor, the
 * optional tables and one image whose data LiteralLzw codes. Read runs the reader on that file,
 * and Picture builds the expected buffer from row-major pixels.
 */
#include "platform/image/GifFile.h"

#include <gtest/gtest.h>

namespace {

using vell::Pixel;
using vell::PixelBuffer;

// LZW data that codes every index as a literal, clearing the table before the code width would
// grow, so fixtures can be written without an encoder.
std::vector<BYTE> LiteralLzw(int minimumCodeSize, const std::vector<BYTE>& indices)
{
    // With the minimum code size of 2 that Gif uses, clear is 4, end-of-information is 5 and every
    // code is 3 bits wide.
    const int clear = 1 << minimumCodeSize;
    const int width = minimumCodeSize + 1;
    std::vector<BYTE> out;
    std::uint32_t bits = 0;
    int bitCount = 0;
    // Packs codes least significant bit first and flushes each whole byte; for indices {1, 3} the
    // codes 4, 1, 3, 5 come out as the bytes 0xCC and 0x0A.
    const auto put = [&](int code) {
        bits |= static_cast<std::uint32_t>(code) << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8)
            out.push_back(static_cast<BYTE>(bits));
    };
    // After a clear the decoder's table holds clear + 2 entries and each later literal adds one,
    // so a clear before every clear - 2 literals (every second one here) keeps the table below the
    // size at which the width would grow.
    const std::size_t perClear = static_cast<std::size_t>(clear - 2);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % perClear == 0)
            put(clear);
        put(indices[i]);
    }
    put(clear + 1);
    if (bitCount > 0)
        out.push_back(static_cast<BYTE>(bits));
    return out;
}

struct GifSpec {
    WORD screenWidth = 2;
    WORD screenHeight = 1;
    std::vector<BYTE> globalTable = {}; // red, green, blue per entry; a power of two entries
    BYTE background = 0;
    WORD left = 0;
    WORD top = 0;
    WORD width = 2;
    WORD height = 1;
    std::vector<BYTE> localTable = {};
    std::vector<BYTE> indices = {0, 0};
};

void PutWord(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

// GIF records a table of 2^(n + 1) entries, which is 6 << n bytes, as n in the low three bits,
// with 0x80 marking the table present. kBlackWhite's 6 bytes give 0x80 and kRedGreenBlueYellow's
// 12 give 0x81, while an empty table gives 0, meaning no table.
BYTE TableFlags(const std::vector<BYTE>& table)
{
    if (table.empty())
        return 0;
    BYTE sizeBits = 0;
    while ((std::size_t{6} << sizeBits) < table.size())
        ++sizeBits;
    return static_cast<BYTE>(0x80 | sizeBits);
}

std::vector<BYTE> Gif(const GifSpec& spec)
{
    std::vector<BYTE> file = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(file, spec.screenWidth);
    PutWord(file, spec.screenHeight);
    file.push_back(TableFlags(spec.globalTable));
    file.push_back(spec.background);
    file.push_back(0);
    file.insert(file.end(), spec.globalTable.begin(), spec.globalTable.end());
    file.push_back(0x2C);
    PutWord(file, spec.left);
    PutWord(file, spec.top);
    PutWord(file, spec.width);
    PutWord(file, spec.height);
    file.push_back(TableFlags(spec.localTable));
    file.insert(file.end(), spec.localTable.begin(), spec.localTable.end());
    constexpr int kMinimumCodeSize = 2;
    file.push_back(kMinimumCodeSize);
    const std::vector<BYTE> data = LiteralLzw(kMinimumCodeSize, spec.indices);
    // Image data goes out as sub-blocks of at most 255 bytes, each led by its length byte; the 0
    // after them ends the data and 0x3B ends the file.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        file.push_back(static_cast<BYTE>(length));
        file.insert(file.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
            data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    file.push_back(0);
    file.push_back(0x3B);
    return file;
}

const std::vector<BYTE> kBlackWhite = {0, 0, 0, 255, 255, 255};
const std::vector<BYTE> kRedGreenBlueYellow = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};

PixelBuffer Picture(int width, int height, std::vector<Pixel> pixels)
{
    PixelBuffer image(width, height);
    image.Pixels() = std::move(pixels);
    return image;
}

PixelBuffer Read(const GifSpec& spec)
{
    const std::vector<BYTE> file = Gif(spec);
    PixelBuffer image;
    CString error;
    // EXPECT rather than ASSERT because a function returning a value cannot use ASSERT; after a
    // refusal the empty image still fails the caller's comparison.
    EXPECT_TRUE(vell::ReadGif(file.data(), file.size(), image, &error)) << error.str();
    return image;
}

// Indices 1 and 3 from the local table give green and yellow, whereas index 1 from the global
// table would be white.
TEST(GifFileTest, LocalColourTableWinsOverTheGlobalOne)
{
    GifSpec spec;
    spec.globalTable = kBlackWhite;
    spec.localTable = kRedGreenBlueYellow;
    spec.indices = {1, 3};
    EXPECT_EQ(Read(spec), Picture(2, 1, {0xFF00FF00, 0xFFFFFF00}));
}

// The 2 x 2 image placed at (1, 1) reaches to (3, 3), so the picture grows to 3 x 3. Background
// index 2 is blue with alpha 0, and the indices fill rows 1 and 2 from column 1.
TEST(GifFileTest, ImageReachingPastTheScreenGrowsThePictureAndUncoveredPixelsAreClearBackground)
{
    GifSpec spec;
    spec.screenWidth = 2;
    spec.screenHeight = 2;
    spec.globalTable = kRedGreenBlueYellow;
    spec.background = 2;
    spec.left = 1;
    spec.top = 1;
    spec.width = 2;
    spec.height = 2;
    spec.indices = {0, 1, 3, 0};
    constexpr Pixel kClearBlue = 0x000000FF;
    EXPECT_EQ(Read(spec), Picture(3, 3,
                              {kClearBlue, kClearBlue, kClearBlue, //
                                  kClearBlue, 0xFFFF0000, 0xFF00FF00, //
                                  kClearBlue, 0xFFFFFF00, 0xFFFF0000}));
}

// Index 2 is a valid code below the clear code 4 but has no entry in the two-colour table, and the
// default spec has neither a global nor a local table.
TEST(GifFileTest, ImagesWithoutUsableColoursAreRefused)
{
    GifSpec indexOutsideTable;
    indexOutsideTable.globalTable = kBlackWhite;
    indexOutsideTable.indices = {1, 2};
    GifSpec noTable;
    const struct {
        const char* name;
        GifSpec spec;
    } cases[] = {{"IndexOutsideTheTable", indexOutsideTable}, {"NoColourTable", noTable}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<BYTE> file = Gif(row.spec);
        PixelBuffer image;
        CString error;
        EXPECT_FALSE(vell::ReadGif(file.data(), file.size(), image, &error));
        EXPECT_FALSE(error.IsEmpty());
    }
}

} // namespace

/*
 * Reads a run-length coded PCX picture from memory. The 128-byte header is checked first; its bits
 * per pixel and plane count pick one of three kinds, and its window and line length are checked.
 * An 8-bit picture's palette is then located at the end of the file. RunLengthDecoder fills one
 * scratch line at a time, holding its run state from line to line, and StoreLine turns each line
 * into pixels. The decoded buffer replaces the caller's image only after every line has been
 * filled, so any refusal leaves the image as it was.
 */
#include "platform/image/PcxFile.h"

#include "platform/image/ImageInput_p.h"

#include <string>
#include <vector>

namespace vell {

namespace {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr BYTE kPcxManufacturer = 0x0A;
constexpr BYTE kPcxMaxVersion = 5;
constexpr BYTE kPcxRunLengthEncoding = 1;
// A code byte whose top two bits are both set starts a run; any other byte is a literal.
constexpr BYTE kPcxRunMarker = 0xC0;
// The run length is the low six bits, so 0 to 63.
constexpr BYTE kPcxRunCountMask = 0x3F;
constexpr BYTE kPcxPaletteMarker = 0x0C;
constexpr std::size_t kPcxPaletteSize = 768;
// A two-byte run codes 63 bytes: eight 1-bit pixels each.
constexpr std::uint64_t kPcxPixelsPerByte = 63 * 8 / 2;

constexpr std::size_t kOffsetEncoding = 2;
constexpr std::size_t kOffsetBitsPerPixel = 3;
constexpr std::size_t kOffsetWindow = 4;
constexpr std::size_t kOffsetPlanes = 65;
constexpr std::size_t kOffsetBytesPerLine = 66;

constexpr Pixel kBlack = kOpaqueAlpha;
constexpr Pixel kWhite = kOpaqueAlpha | 0xFFFFFF;

enum class PcxKind { Mono, Palette8, Rgb24 };

// Any combination other than 1x1, 8x1 and 8x3 is refused.
bool KindOf(BYTE bitsPerPixel, BYTE planes, PcxKind& kind)
{
    if (bitsPerPixel == 1 && planes == 1)
        kind = PcxKind::Mono;
    else if (bitsPerPixel == 8 && planes == 1)
        kind = PcxKind::Palette8;
    else if (bitsPerPixel == 8 && planes == 3)
        kind = PcxKind::Rgb24;
    else
        return false;
    return true;
}

// Runs may continue from one line into the next, so the decoder keeps its state between lines.
class RunLengthDecoder {
public:
    RunLengthDecoder(const BYTE* data, std::size_t size) : m_input(data, size) {}

    bool FillLine(std::vector<BYTE>& line)
    {
        for (BYTE& value : line) {
            if (!Next(value))
                return false;
        }
        return true;
    }

private:
    bool Next(BYTE& value)
    {
        // A run code with a count of zero (0xC0) leaves m_runLeft at zero, so the loop reads the
        // next code; empty runs are skipped. For example, 0xC5 then 0x7F makes this and the next
        // four calls return 0x7F.
        while (m_runLeft == 0) {
            BYTE code = 0;
            if (!m_input.Byte(code))
                return false;
            if ((code & kPcxRunMarker) != kPcxRunMarker) {
                value = code;
                return true;
            }
            if (!m_input.Byte(m_runValue))
                return false;
            m_runLeft = code & kPcxRunCountMask;
        }
        --m_runLeft;
        value = m_runValue;
        return true;
    }

    ByteReader m_input;
    // Survives across FillLine calls, since a run may continue into the next line.
    int m_runLeft = 0;
    BYTE m_runValue = 0;
};

Pixel PaletteEntry(const BYTE* palette, BYTE index)
{
    // The index is at most 255, so the last byte read is 3 * 255 + 2 = 767, inside the 768-byte
    // palette.
    const BYTE* entry = palette + 3 * index;
    return kOpaqueAlpha | (Pixel{entry[0]} << 16) | (Pixel{entry[1]} << 8) | entry[2];
}

void StoreLine(PcxKind kind, const std::vector<BYTE>& line, std::size_t bytesPerLine, const BYTE* palette,
    Pixel* out, int width)
{
    for (int x = 0; x < width; ++x) {
        const auto column = static_cast<std::size_t>(x);
        switch (kind) {
        case PcxKind::Mono:
            // Bits are taken most significant first, and a set bit is white. Column 10 reads bit 7
            // - 2 = 5 of byte 1.
            out[x] = (line[column / 8] >> (7 - column % 8)) & 1 ? kWhite : kBlack;
            break;
        case PcxKind::Palette8:
            out[x] = PaletteEntry(palette, line[column]);
            break;
        case PcxKind::Rgb24:
            // The three planes lie one after another within the line, each bytesPerLine long: red,
            // then green, then blue.
            out[x] = kOpaqueAlpha | (Pixel{line[column]} << 16) | (Pixel{line[bytesPerLine + column]} << 8)
                   | line[2 * bytesPerLine + column];
            break;
        }
    }
}

} // namespace

BOOL ReadPcx(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    if (data == nullptr || size < kPcxHeaderSize)
        return RefuseImage(error, "PCX file is " + std::to_string(size) + " bytes, shorter than its header");
    // Byte 1 is the version, accepted up to 5; only encoding 1 (run-length) is read.
    if (data[0] != kPcxManufacturer || data[1] > kPcxMaxVersion || data[kOffsetEncoding] != kPcxRunLengthEncoding)
        return RefuseImage(error, "not a PCX file");
    const BYTE bitsPerPixel = data[kOffsetBitsPerPixel];
    const BYTE planes = data[kOffsetPlanes];
    PcxKind kind = PcxKind::Mono;
    if (!KindOf(bitsPerPixel, planes, kind))
        return RefuseImage(error, "PCX pictures of " + std::to_string(bitsPerPixel) + " bits in "
                                      + std::to_string(planes) + " planes are not read");

    const BYTE* window = data + kOffsetWindow;
    const WORD left = LittleEndianWord(window);
    const WORD top = LittleEndianWord(window + 2);
    const WORD right = LittleEndianWord(window + 4);
    const WORD bottom = LittleEndianWord(window + 6);
    if (right < left || bottom < top)
        return RefuseImage(error, "PCX window (" + std::to_string(left) + ", " + std::to_string(top) + ") to ("
                                      + std::to_string(right) + ", " + std::to_string(bottom) + ") is inverted");
    // Computed in 64 bits, so a window of 0 to 65535 gives 65536 instead of wrapping to 0.
    const std::uint64_t width = std::uint64_t{right} - left + 1;
    const std::uint64_t height = std::uint64_t{bottom} - top + 1;
    const std::size_t bytesPerLine = LittleEndianWord(data + kOffsetBytesPerLine);
    // Each plane's line must hold every pixel's bits, rounded up to whole bytes. For example, 10
    // one-bit pixels need (10 + 7) / 8 = 2 bytes.
    if (bytesPerLine < (width * bitsPerPixel + 7) / 8)
        return RefuseImage(error, "PCX lines of " + std::to_string(bytesPerLine) + " bytes cannot hold "
                                      + std::to_string(width) + " pixels");

    std::size_t dataEnd = size;
    const BYTE* palette = nullptr;
    if (kind == PcxKind::Palette8) {
        // The palette takes the last 769 bytes: a marker byte, then 256 RGB triples.
        if (size < kPcxHeaderSize + 1 + kPcxPaletteSize || data[size - kPcxPaletteSize - 1] != kPcxPaletteMarker)
            return RefuseImage(error, "8-bit PCX file has no palette at its end");
        // Ending the coded data before the marker keeps the decoder from reading the palette as
        // pixels.
        dataEnd = size - kPcxPaletteSize - 1;
        palette = data + size - kPcxPaletteSize;
    }
    // Runs before the buffer is allocated, so that a damaged header cannot claim a huge picture.
    if (!CheckImageSize("PCX", width, height, size, kPcxPixelsPerByte, error))
        return FALSE;

    PixelBuffer decoded(static_cast<int>(width), static_cast<int>(height));
    RunLengthDecoder decoder(data + kPcxHeaderSize, dataEnd - kPcxHeaderSize);
    // One scratch line holds every plane, since a run may cross from one plane into the next.
    std::vector<BYTE> line(bytesPerLine * planes);
    for (int y = 0; y < decoded.Height(); ++y) {
        if (!decoder.FillLine(line))
            return RefuseImage(error, "PCX data ends in line " + std::to_string(y) + " of " + std::to_string(height));
        StoreLine(kind, line, bytesPerLine, palette, decoded.Row(y), decoded.Width());
    }
    image = std::move(decoded);
    return TRUE;
}

} // namespace vell

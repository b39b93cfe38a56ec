/*
 * Reads a Targa picture from memory. The 18-byte header is parsed into TgaHeader and screened by
 * HeaderProblem; the identification field is skipped and any colour map is decoded into pixels.
 * Before anything is allocated, the bytes left are checked against the pixel count. Then DecodeRaw
 * or DecodeRunLength walks the pixels in stored order. In both, PixelDecoder turns each stored
 * value into a Pixel, and PixelPlacer puts it where the descriptor's corner order says. A picture
 * with no alpha anywhere is then made opaque. The caller's image is replaced only when all of this
 * succeeds.
 */
#include "platform/image/TgaFile.h"

#include "platform/image/ImageInput_p.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vell {

namespace {

constexpr std::size_t kTgaHeaderSize = 18;
constexpr BYTE kTgaColorMapped = 1;
constexpr BYTE kTgaTrueColor = 2;
constexpr BYTE kTgaGrey = 3;
constexpr BYTE kTgaRunLengthFlag = 8;
constexpr BYTE kTgaRightToLeft = 0x10;
constexpr BYTE kTgaTopToBottom = 0x20;
constexpr BYTE kTgaRunPacket = 0x80;
constexpr BYTE kTgaPacketCountMask = 0x7F;
// The seven-bit count of a packet plus one gives at most 128 pixels.
constexpr std::size_t kTgaMaxPacketPixels = 128;
// A run packet of an 8-bit picture codes 128 pixels in two bytes.
constexpr std::uint64_t kTgaPixelsPerByte = kTgaMaxPacketPixels / 2;

struct TgaHeader {
    BYTE idLength;
    BYTE colorMapType;
    BYTE imageType;
    WORD mapFirst;
    WORD mapLength;
    BYTE mapEntryBits;
    WORD width;
    WORD height;
    BYTE pixelBits;
    BYTE descriptor;
};

TgaHeader ParseHeader(const BYTE* data)
{
    // Fields are little-endian at fixed offsets; bytes 8 to 11 are not read.
    return {data[0], data[1], data[2], LittleEndianWord(data + 3), LittleEndianWord(data + 5), data[7],
        LittleEndianWord(data + 12), LittleEndianWord(data + 14), data[16], data[17]};
}

bool IsColorDepth(BYTE bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Empty when the header is one we read, else the reason.
std::string HeaderProblem(const TgaHeader& header)
{
    // Masking out the run-length flag maps types 9, 10 and 11 to 1, 2 and 3.
    const BYTE kind = header.imageType & ~kTgaRunLengthFlag;
    if (header.colorMapType > 1 || kind < kTgaColorMapped || kind > kTgaGrey)
        return "not a Targa file";
    // ReadColorMap decodes a map whenever one is present, even in a true-colour picture, so its
    // entry depth must be one DecodeColor handles.
    if (header.colorMapType == 1 && !IsColorDepth(header.mapEntryBits))
        return "Targa colour map of " + std::to_string(header.mapEntryBits) + "-bit entries is not read";
    if (kind == kTgaColorMapped && (header.colorMapType != 1 || header.pixelBits != 8))
        return "colour-mapped Targa pictures need a map and 8-bit pixels";
    if (kind == kTgaTrueColor && !IsColorDepth(header.pixelBits))
        return "Targa colour pictures of " + std::to_string(header.pixelBits) + " bits are not read";
    if (kind == kTgaGrey && header.pixelBits != 8)
        return "Targa grey pictures of " + std::to_string(header.pixelBits) + " bits are not read";
    return {};
}

BYTE Expand5Bits(unsigned value)
{
    // Repeats the top bits in the low ones, so that 31 becomes 255 and 16 becomes 132.
    return static_cast<BYTE>((value << 3) | (value >> 2));
}

// Colours are stored blue first; 15/16-bit ones as 5 bits per channel, alpha in the top bit.
Pixel DecodeColor(const BYTE* bytes, BYTE bits)
{
    if (bits == 15 || bits == 16) {
        const unsigned value = LittleEndianWord(bytes);
        // A 15-bit colour is always opaque; a 16-bit one is transparent when bit 15 is clear.
        const Pixel alpha = bits == 16 && (value & 0x8000) == 0 ? 0 : kOpaqueAlpha;
        return alpha | (Pixel{Expand5Bits((value >> 10) & 0x1F)} << 16) | (Pixel{Expand5Bits((value >> 5) & 0x1F)} << 8)
             | Expand5Bits(value & 0x1F);
    }
    // Bytes come in blue, green, red order, and a 32-bit colour adds its fourth byte as alpha.
    const Pixel alpha = bits == 32 ? Pixel{bytes[3]} << 24 : kOpaqueAlpha;
    return alpha | (Pixel{bytes[2]} << 16) | (Pixel{bytes[1]} << 8) | bytes[0];
}

class PixelDecoder {
public:
    PixelDecoder(const TgaHeader& header, std::vector<Pixel> map)
        : m_kind(header.imageType & ~kTgaRunLengthFlag)
        , m_bits(header.pixelBits)
        , m_mapFirst(header.mapFirst)
        , m_map(std::move(map))
    {
    }

    // Rounds up, so 15-bit pixels take 2 bytes.
    std::size_t BytesPerPixel() const { return (m_bits + 7u) / 8; }

    bool Decode(const BYTE* bytes, Pixel& pixel, std::string& problem) const
    {
        if (m_kind == kTgaGrey) {
            pixel = kOpaqueAlpha | (Pixel{bytes[0]} << 16) | (Pixel{bytes[0]} << 8) | bytes[0];
            return true;
        }
        if (m_kind == kTgaTrueColor) {
            pixel = DecodeColor(bytes, m_bits);
            return true;
        }
        // The subtraction wraps when the index is below mapFirst; the first test below catches
        // that case before the entry is used. With mapFirst 16, index 20 reads entry 4.
        const std::size_t entry = std::size_t{bytes[0]} - m_mapFirst;
        if (bytes[0] < m_mapFirst || entry >= m_map.size()) {
            problem = "Targa colour index " + std::to_string(bytes[0]) + " is outside the colour map";
            return false;
        }
        pixel = m_map[entry];
        return true;
    }

private:
    BYTE m_kind;
    BYTE m_bits;
    std::size_t m_mapFirst;
    std::vector<Pixel> m_map;
};

// Stored pixel `index` goes to the place the descriptor's corner order gives it.
class PixelPlacer {
public:
    PixelPlacer(PixelBuffer& image, BYTE descriptor)
        : m_image(image)
        , m_width(static_cast<std::size_t>(image.Width()))
        , m_rightToLeft(descriptor & kTgaRightToLeft)
        , m_topToBottom(descriptor & kTgaTopToBottom)
    {
    }

    void Put(std::size_t index, Pixel pixel)
    {
        const auto column = static_cast<int>(index % m_width);
        const auto row = static_cast<int>(index / m_width);
        const int x = m_rightToLeft ? m_image.Width() - 1 - column : column;
        // Without the top-to-bottom bit, rows are stored from the bottom up, so stored row 0 lands
        // on the last image row.
        const int y = m_topToBottom ? row : m_image.Height() - 1 - row;
        m_image.At(x, y) = pixel;
    }

private:
    PixelBuffer& m_image;
    std::size_t m_width;
    bool m_rightToLeft;
    bool m_topToBottom;
};

bool ReadColorMap(ByteReader& input, const TgaHeader& header, std::vector<Pixel>& map, std::string& problem)
{
    if (header.colorMapType != 1)
        return true;
    const std::size_t entryBytes = (header.mapEntryBits + 7u) / 8;
    // A null result means that fewer bytes remain than the map needs.
    const BYTE* entries = input.Take(entryBytes * header.mapLength);
    if (entries == nullptr) {
        problem = "Targa colour map of " + std::to_string(header.mapLength) + " entries is cut short";
        return false;
    }
    map.reserve(header.mapLength);
    for (std::size_t i = 0; i < header.mapLength; ++i)
        map.push_back(DecodeColor(entries + i * entryBytes, header.mapEntryBits));
    return true;
}

bool DecodeRaw(ByteReader& input, const PixelDecoder& decoder, PixelPlacer& placer, std::size_t pixels,
    std::string& problem)
{
    const std::size_t bytesPerPixel = decoder.BytesPerPixel();
    const BYTE* bytes = input.Take(pixels * bytesPerPixel);
    if (bytes == nullptr) {
        problem = "Targa pixels are cut short";
        return false;
    }
    for (std::size_t i = 0; i < pixels; ++i) {
        Pixel pixel = 0;
        if (!decoder.Decode(bytes + i * bytesPerPixel, pixel, problem))
            return false;
        placer.Put(i, pixel);
    }
    return true;
}

// Packets may run from one line into the next, but not past the last pixel.
bool DecodeRunLength(ByteReader& input, const PixelDecoder& decoder, PixelPlacer& placer, std::size_t pixels,
    std::string& problem)
{
    const std::size_t bytesPerPixel = decoder.BytesPerPixel();
    std::size_t done = 0;
    while (done < pixels) {
        BYTE packet = 0;
        if (!input.Byte(packet)) {
            problem = "Targa data ends after " + std::to_string(done) + " of " + std::to_string(pixels) + " pixels";
            return false;
        }
        // The count ranges from 1 to 128.
        const std::size_t count = (packet & kTgaPacketCountMask) + 1u;
        // Refused rather than clipped, since the placer would write past the buffer.
        if (count > pixels - done) {
            problem = "Targa packet of " + std::to_string(count) + " pixels runs past the last pixel";
            return false;
        }
        const bool isRun = (packet & kTgaRunPacket) != 0;
        // A run packet carries one value that is repeated count times; a raw packet carries count
        // values.
        const BYTE* bytes = input.Take(isRun ? bytesPerPixel : count * bytesPerPixel);
        if (bytes == nullptr) {
            problem = "Targa data ends after " + std::to_string(done) + " of " + std::to_string(pixels) + " pixels";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            Pixel pixel = 0;
            if (!decoder.Decode(bytes + (isRun ? 0 : i * bytesPerPixel), pixel, problem))
                return false;
            placer.Put(done++, pixel);
        }
    }
    return true;
}

void OpaqueIfAlphaUnused(PixelBuffer& image)
{
    const auto hasAlpha = [](Pixel pixel) { return (pixel & kOpaqueAlpha) != 0; };
    // When any pixel carries alpha, the alpha read from the file stands.
    if (std::any_of(image.Pixels().begin(), image.Pixels().end(), hasAlpha))
        return;
    for (Pixel& pixel : image.Pixels())
        pixel |= kOpaqueAlpha;
}

} // namespace

BOOL ReadTga(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    if (data == nullptr || size < kTgaHeaderSize)
        return RefuseImage(error, "Targa file is " + std::to_string(size) + " bytes, shorter than its header");
    const TgaHeader header = ParseHeader(data);
    std::string problem = HeaderProblem(header);
    if (!problem.empty())
        return RefuseImage(error, problem);
    ByteReader input(data + kTgaHeaderSize, size - kTgaHeaderSize);
    // Skips the identification field; only its presence is checked.
    if (input.Take(header.idLength) == nullptr)
        return RefuseImage(error, "Targa identification field is cut short");
    std::vector<Pixel> map;
    if (!ReadColorMap(input, header, map, problem))
        return RefuseImage(error, problem);

    const bool runLength = (header.imageType & kTgaRunLengthFlag) != 0;
    // Both sides are 16 bits, so the product fits in std::size_t.
    const std::size_t pixels = std::size_t{header.width} * header.height;
    const std::size_t bytesPerPixel = (header.pixelBits + 7u) / 8;
    // Known before allocating: raw pixels take their full size, a run packet at most 128 pixels.
    const std::size_t left = input.Remaining();
    // Each packet takes at least a header byte and one pixel value and codes at most 128 pixels.
    // With 100 bytes left for an 8-bit picture, that allows 128 * (100 / 2) = 6400 pixels. Raw
    // 24-bit data with 300 bytes left allows 100.
    const std::size_t codable = runLength ? kTgaMaxPacketPixels * (left / (1 + bytesPerPixel)) : left / bytesPerPixel;
    if (pixels > codable)
        return RefuseImage(error, "Targa picture of " + std::to_string(header.width) + " x "
                                      + std::to_string(header.height) + " pixels does not fit in the "
                                      + std::to_string(left) + " bytes after its header");
    if (!CheckImageSize("Targa", header.width, header.height, size, kTgaPixelsPerByte, error))
        return FALSE;

    PixelBuffer decoded(header.width, header.height);
    const PixelDecoder decoder(header, std::move(map));
    PixelPlacer placer(decoded, header.descriptor);
    // Both decoders stop at the first problem and leave its text in problem.
    const bool complete = runLength ? DecodeRunLength(input, decoder, placer, pixels, problem)
                                    : DecodeRaw(input, decoder, placer, pixels, problem);
    if (!complete)
        return RefuseImage(error, problem);
    // Runs only after every pixel is placed, since it must see them all.
    OpaqueIfAlphaUnused(decoded);
    image = std::move(decoded);
    return TRUE;
}

} // namespace vell

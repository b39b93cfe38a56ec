#include "platform/image/GifFile.h"

#include "platform/image/ImageInput_p.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace vell {

namespace {

constexpr std::size_t kGifSignatureSize = 6;
constexpr BYTE kGifExtension = 0x21;
constexpr BYTE kGifImage = 0x2C;
constexpr BYTE kGifTrailer = 0x3B;
constexpr BYTE kGifGraphicControl = 0xF9;
constexpr BYTE kGifTransparentFlag = 0x01;
constexpr BYTE kGifColorTableFlag = 0x80;
constexpr BYTE kGifInterlaceFlag = 0x40;
constexpr BYTE kGifColorTableSizeMask = 0x07;
constexpr BYTE kGifMaxMinimumCodeSize = 8;
constexpr int kLzwMaxCodeBits = 12;
constexpr std::size_t kLzwTableSize = std::size_t{1} << kLzwMaxCodeBits;
// Once its table is full every 12-bit code of an LZW stream may stand for up to 4096 pixels.
constexpr std::uint64_t kGifPixelsPerByte = 4096;

struct ColorTable {
    const BYTE* entries = nullptr; // red, green, blue
    std::size_t count = 0;

    Pixel Color(std::size_t index) const
    {
        const BYTE* entry = entries + 3 * index;
        return (Pixel{entry[0]} << 16) | (Pixel{entry[1]} << 8) | entry[2];
    }
};

bool ReadColorTable(ByteReader& input, BYTE flags, ColorTable& table)
{
    if ((flags & kGifColorTableFlag) == 0)
        return true;
    table.count = std::size_t{2} << (flags & kGifColorTableSizeMask);
    table.entries = input.Take(3 * table.count);
    return table.entries != nullptr;
}

// Data sub-blocks: a length byte, that many bytes, until a zero length. `data` may be null when
// the contents are not wanted.
bool ReadSubBlocks(ByteReader& input, std::vector<BYTE>* data)
{
    for (;;) {
        BYTE length = 0;
        if (!input.Byte(length))
            return false;
        if (length == 0)
            return true;
        const BYTE* block = input.Take(length);
        if (block == nullptr)
            return false;
        if (data)
            data->insert(data->end(), block, block + length);
    }
}

// Reads the first sub-block itself, because the transparent index lives there.
bool ReadGraphicControl(ByteReader& input, int& transparentIndex)
{
    BYTE length = 0;
    if (!input.Byte(length))
        return false;
    const BYTE* block = input.Take(length);
    if (block == nullptr)
        return false;
    if (length >= 4)
        transparentIndex = (block[0] & kGifTransparentFlag) ? block[3] : -1;
    return length == 0 || ReadSubBlocks(input, nullptr);
}

// Variable-width LZW codes, least significant bit first, as GIF stores them.
class LzwDecoder {
public:
    LzwDecoder(int minimumCodeSize, const std::vector<BYTE>& data)
        : m_clear(1 << minimumCodeSize)
        , m_end(m_clear + 1)
        , m_minimumCodeSize(minimumCodeSize)
        , m_data(data)
    {
        for (int code = 0; code < m_clear; ++code)
            m_table[static_cast<std::size_t>(code)] = {0, static_cast<BYTE>(code), static_cast<BYTE>(code), 1};
        Reset();
    }

    // Fills `out` completely; codes after the last pixel, the end code among them, are not read.
    bool Decode(std::vector<BYTE>& out, std::string& problem)
    {
        std::size_t done = 0;
        while (done < out.size()) {
            int code = 0;
            if (!ReadCode(code) || code == m_end) {
                problem = "GIF image data ends after " + std::to_string(done) + " of " + std::to_string(out.size())
                        + " pixels";
                return false;
            }
            if (code == m_clear) {
                Reset();
                continue;
            }
            if (!Extend(code, problem))
                return false;
            done += Emit(code, out.data() + done, out.size() - done);
            m_previous = code;
        }
        return true;
    }

private:
    struct Entry {
        std::uint16_t prefix;
        BYTE suffix;
        BYTE first;
        std::uint16_t length;
    };

    void Reset()
    {
        m_codeBits = m_minimumCodeSize + 1;
        m_next = m_end + 1;
        m_previous = -1;
    }

    bool ReadCode(int& code)
    {
        while (m_bitCount < m_codeBits) {
            if (m_position == m_data.size())
                return false;
            m_bits |= std::uint32_t{m_data[m_position++]} << m_bitCount;
            m_bitCount += 8;
        }
        code = static_cast<int>(m_bits & ((1u << m_codeBits) - 1));
        m_bits >>= m_codeBits;
        m_bitCount -= m_codeBits;
        return true;
    }

    // Adds the entry the code implies: the previous string and the first byte of this one, which
    // for the code about to be defined is the previous string's own first byte.
    bool Extend(int code, std::string& problem)
    {
        const bool defined = code < m_clear || (code > m_end && code < m_next);
        if (m_previous < 0) {
            if (code < m_clear)
                return true;
            problem = "GIF image data starts with LZW code " + std::to_string(code) + " instead of a colour";
            return false;
        }
        const bool isNext = code == m_next && static_cast<std::size_t>(m_next) < kLzwTableSize;
        if (!defined && !isNext) {
            problem = "GIF image data uses LZW code " + std::to_string(code) + " before defining it";
            return false;
        }
        if (static_cast<std::size_t>(m_next) == kLzwTableSize)
            return true;
        const Entry& previous = m_table[static_cast<std::size_t>(m_previous)];
        const BYTE first = isNext ? previous.first : m_table[static_cast<std::size_t>(code)].first;
        m_table[static_cast<std::size_t>(m_next)] = {static_cast<std::uint16_t>(m_previous), first, previous.first,
            static_cast<std::uint16_t>(previous.length + 1)};
        ++m_next;
        if (m_next == (1 << m_codeBits) && m_codeBits < kLzwMaxCodeBits)
            ++m_codeBits;
        return true;
    }

    // Writes the code's string, cut to `room`; answers how much it wrote.
    std::size_t Emit(int code, BYTE* out, std::size_t room)
    {
        const Entry* entry = &m_table[static_cast<std::size_t>(code)];
        const std::size_t length = entry->length;
        for (std::size_t i = length; i-- > 0;) {
            if (i < room)
                out[i] = entry->suffix;
            entry = &m_table[entry->prefix];
        }
        return std::min(length, room);
    }

    std::array<Entry, kLzwTableSize> m_table{};
    const int m_clear;
    const int m_end;
    const int m_minimumCodeSize;
    const std::vector<BYTE>& m_data;
    std::size_t m_position = 0;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
    int m_codeBits = 0;
    int m_next = 0;
    int m_previous = -1;
};

// The stored row order of an interlaced image: every 8th row from 0, every 8th from 4, every
// 4th from 2, then every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr int kPassStart[] = {0, 4, 2, 1};
    constexpr int kPassStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kPassStart[pass]; y < height; y += kPassStep[pass])
            rows.push_back(y);
    }
    return rows;
}

struct ScreenInfo {
    WORD width = 0;
    WORD height = 0;
    ColorTable global;
    BYTE background = 0;
};

struct FrameInfo {
    WORD left = 0;
    WORD top = 0;
    WORD width = 0;
    WORD height = 0;
    bool interlaced = false;
    ColorTable colors;
    int transparentIndex = -1;
};

BOOL DrawFrame(const ScreenInfo& screen, const FrameInfo& frame, const std::vector<BYTE>& indices, std::size_t fileSize,
    PixelBuffer& image, CString* error)
{
    const std::uint64_t width = std::max<std::uint64_t>(screen.width, std::uint64_t{frame.left} + frame.width);
    const std::uint64_t height = std::max<std::uint64_t>(screen.height, std::uint64_t{frame.top} + frame.height);
    if (!CheckImageSize("GIF", width, height, fileSize, kGifPixelsPerByte, error))
        return FALSE;
    const Pixel background = screen.background < screen.global.count ? screen.global.Color(screen.background) : 0;
    PixelBuffer canvas(static_cast<int>(width), static_cast<int>(height), background);
    const std::vector<int> rows = RowOrder(frame.height, frame.interlaced);
    const BYTE* index = indices.data();
    for (const int row : rows) {
        Pixel* out = canvas.Row(frame.top + row) + frame.left;
        for (int x = 0; x < frame.width; ++x, ++index) {
            if (*index >= frame.colors.count)
                return RefuseImage(error, "GIF colour index " + std::to_string(*index) + " is outside the "
                                              + std::to_string(frame.colors.count) + "-entry colour table");
            const Pixel color = frame.colors.Color(*index);
            out[x] = *index == frame.transparentIndex ? color : kOpaqueAlpha | color;
        }
    }
    image = std::move(canvas);
    return TRUE;
}

BOOL ReadFrame(ByteReader& input, const ScreenInfo& screen, FrameInfo& frame, std::size_t fileSize, PixelBuffer& image,
    CString* error)
{
    const BYTE* descriptor = input.Take(9);
    if (descriptor == nullptr)
        return RefuseImage(error, "GIF image descriptor is cut short");
    frame.left = LittleEndianWord(descriptor);
    frame.top = LittleEndianWord(descriptor + 2);
    frame.width = LittleEndianWord(descriptor + 4);
    frame.height = LittleEndianWord(descriptor + 6);
    const BYTE flags = descriptor[8];
    frame.interlaced = (flags & kGifInterlaceFlag) != 0;
    if (!ReadColorTable(input, flags, frame.colors))
        return RefuseImage(error, "GIF local colour table is cut short");
    if (frame.colors.count == 0)
        frame.colors = screen.global;
    if (frame.colors.count == 0)
        return RefuseImage(error, "GIF image has no colour table");
    // An empty frame would make the checks below pass on a picture with nothing in it.
    if (!CheckImageSize("GIF", frame.width, frame.height, fileSize, kGifPixelsPerByte, error))
        return FALSE;

    BYTE minimumCodeSize = 0;
    if (!input.Byte(minimumCodeSize))
        return RefuseImage(error, "GIF image data is missing");
    if (minimumCodeSize < 1 || minimumCodeSize > kGifMaxMinimumCodeSize)
        return RefuseImage(error, "GIF LZW minimum code size " + std::to_string(minimumCodeSize) + " is not 1 to 8");
    std::vector<BYTE> coded;
    if (!ReadSubBlocks(input, &coded))
        return RefuseImage(error, "GIF image data is cut short");

    std::vector<BYTE> indices(std::size_t{frame.width} * frame.height);
    std::string problem;
    if (!LzwDecoder(minimumCodeSize, coded).Decode(indices, problem))
        return RefuseImage(error, problem);
    return DrawFrame(screen, frame, indices, fileSize, image, error);
}

} // namespace

BOOL ReadGif(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    ByteReader input(data, size);
    const BYTE* signature = input.Take(kGifSignatureSize);
    const auto isSignature = [&](const char* expected) {
        return std::memcmp(signature, expected, kGifSignatureSize) == 0;
    };
    if (signature == nullptr || (!isSignature("GIF87a") && !isSignature("GIF89a")))
        return RefuseImage(error, "not a GIF file");
    ScreenInfo screen;
    BYTE flags = 0;
    BYTE aspect = 0;
    if (!input.Word(screen.width) || !input.Word(screen.height) || !input.Byte(flags) || !input.Byte(screen.background)
        || !input.Byte(aspect))
        return RefuseImage(error, "GIF screen descriptor is cut short");
    if (!ReadColorTable(input, flags, screen.global))
        return RefuseImage(error, "GIF global colour table is cut short");

    FrameInfo frame;
    for (;;) {
        BYTE introducer = 0;
        if (!input.Byte(introducer))
            return RefuseImage(error, "GIF file ends before its first image");
        if (introducer == kGifImage)
            return ReadFrame(input, screen, frame, size, image, error);
        if (introducer == kGifTrailer)
            return RefuseImage(error, "GIF file has no image");
        if (introducer != kGifExtension)
            return RefuseImage(error, "GIF file has a block of unknown type " + std::to_string(introducer));
        BYTE label = 0;
        if (!input.Byte(label))
            return RefuseImage(error, "GIF file ends before its first image");
        const bool read = label == kGifGraphicControl ? ReadGraphicControl(input, frame.transparentIndex)
                                                      : ReadSubBlocks(input, nullptr);
        if (!read)
            return RefuseImage(error, "GIF extension block is cut short");
    }
}

} // namespace vell

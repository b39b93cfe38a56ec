/*
 * Reads and writes packed device-independent bitmaps. MeasureDib checks a header against the bytes
 * the caller can read and works out where the masks, colour table and rows lie, and how large each
 * part is. DecodeDib takes that layout, checks that the pixel bytes are long enough, and decodes
 * each stored row into a top-down PixelBuffer. It picks the row decoder by depth and compression:
 * indexed, 24-bit, plain 32-bit or mask-based. EncodeDib goes the other way, writing a 40-byte
 * header and bottom-up 24- or 32-bit rows.
 */
#include "platform/gdi/DibCodec.h"

#include "platform/gdi/ByteOrder_p.h"
#include "platform/gdi/GdiTypes.h"

#include <bit>
#include <cstdint>
#include <string>

namespace vell {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kV2HeaderSize = 52;    // adds the red, green and blue masks
constexpr std::size_t kV3HeaderSize = 56;    // adds the alpha mask
constexpr std::size_t kMasksSize = 12;
constexpr std::size_t kPaletteEntrySize = 4;
constexpr LONG kPelsPerMeter96Dpi = 3780;
// Depths up to this one index a colour table.
constexpr WORD kMaxIndexedBits = 8;
constexpr int kMaxExtent = 0x7FFFFFFF;

// Stores the message only when the caller asked for one, and returns FALSE so that checks can end
// with return Fail(...).
BOOL Fail(CString* error, const std::string& message)
{
    if (error)
        *error = CString(message);
    return FALSE;
}

bool IsSupportedDepth(WORD bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Indexed depths with colorsUsed of zero have a full table: 4 bits gives 1 << 4 = 16 entries.
// Deeper depths take colorsUsed as given, zero included.
std::size_t PaletteEntries(WORD bitCount, DWORD colorsUsed)
{
    if (bitCount > kMaxIndexedBits)
        return colorsUsed;
    return colorsUsed != 0 ? colorsUsed : (std::size_t{1} << bitCount);
}

// One colour channel described by a mask, scaled to 8 bits.
class Channel {
public:
    // The shift is the count of trailing zero bits, and the width runs to the highest set bit. For
    // 0x03E0 the shift is 5 and 0x1F leaves 5 bits.
    explicit Channel(DWORD mask) : m_mask(mask)
    {
        if (mask == 0)
            return;
        m_shift = std::countr_zero(mask);
        m_bits = 32 - std::countl_zero(mask >> m_shift);
    }

    bool IsPresent() const { return m_mask != 0; }

    BYTE Extract(DWORD pixel) const
    {
        if (m_mask == 0)
            return 0;
        const DWORD value = (pixel & m_mask) >> m_shift;
        // Channels of 8 bits or more keep their top 8 bits.
        if (m_bits >= 8)
            return static_cast<BYTE>(value >> (m_bits - 8));
        const DWORD maximum = (DWORD{1} << m_bits) - 1;
        // Narrower channels are scaled to 0..255 with rounding. For 5 bits, 31 gives (7905 + 15) /
        // 31 = 255 and 16 gives (4080 + 15) / 31 = 132.
        return static_cast<BYTE>((value * 255 + maximum / 2) / maximum);
    }

private:
    DWORD m_mask = 0;
    int m_shift = 0;
    int m_bits = 0;
};

struct Masks {
    DWORD red = 0;
    DWORD green = 0;
    DWORD blue = 0;
    DWORD alpha = 0;
};

Masks DefaultMasks(WORD bitCount)
{
    // Without BI_BITFIELDS, 16-bit pixels are 5-5-5 with no alpha.
    if (bitCount == 16)
        return {0x7C00, 0x03E0, 0x001F, 0};
    return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

Masks ReadMasks(const BYTE* info, const DibLayout& layout)
{
    if (layout.compression != BI_BITFIELDS)
        return DefaultMasks(layout.bitCount);
    // Masks follow a 40-byte header and lie inside the longer ones.
    const BYTE* masks = info + kInfoHeaderSize;
    Masks result{le::Dword(masks), le::Dword(masks + 4), le::Dword(masks + 8), 0};
    // Only headers of 56 bytes or more carry an alpha mask; otherwise alpha stays absent and
    // decoded pixels are opaque.
    if (layout.headerSize >= kV3HeaderSize)
        result.alpha = le::Dword(masks + 12);
    return result;
}

DWORD PaletteColor(const BYTE* palette, std::size_t entries, std::size_t index)
{
    // An index past the table gives opaque black.
    if (index >= entries)
        return kOpaqueAlpha;
    const BYTE* entry = palette + index * kPaletteEntrySize;
    // Table entries are stored blue, green, red, then an unused byte.
    return kOpaqueAlpha | (DWORD{entry[2]} << 16) | (DWORD{entry[1]} << 8) | entry[0];
}

void DecodeIndexedRow(const BYTE* row, WORD bitCount, int width, const BYTE* palette, std::size_t entries,
                      Pixel* out)
{
    // The leftmost pixel sits in the high bits. At 4 bits, x = 2 reads byte 1 with shift 4, and x
    // = 3 reads the same byte with shift 0.
    const int perByte = 8 / bitCount;
    const BYTE mask = static_cast<BYTE>((1 << bitCount) - 1);
    for (int x = 0; x < width; ++x) {
        const BYTE packed = row[x / perByte];
        const int shift = 8 - bitCount * (x % perByte + 1);
        out[x] = PaletteColor(palette, entries, (packed >> shift) & mask);
    }
}

void DecodeMaskedRow(const BYTE* row, WORD bitCount, int width, const Channel (&channels)[4], Pixel* out)
{
    const int bytesPerPixel = bitCount / 8;
    for (int x = 0; x < width; ++x) {
        const BYTE* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
        const DWORD value = bitCount == 16 ? le::Word(p) : le::Dword(p);
        // Without an alpha mask every pixel is opaque.
        const BYTE alpha = channels[3].IsPresent() ? channels[3].Extract(value) : 0xFF;
        out[x] = (DWORD{alpha} << 24) | (DWORD{channels[0].Extract(value)} << 16)
               | (DWORD{channels[1].Extract(value)} << 8) | channels[2].Extract(value);
    }
}

void DecodeRgb24Row(const BYTE* row, int width, Pixel* out)
{
    for (int x = 0; x < width; ++x) {
        const BYTE* p = row + static_cast<std::size_t>(x) * 3;
        out[x] = kOpaqueAlpha | (DWORD{p[2]} << 16) | (DWORD{p[1]} << 8) | p[0];
    }
}

void DecodeRgb32Row(const BYTE* row, int width, Pixel* out)
{
    // The little-endian bytes blue, green, red, alpha come out as 0xAARRGGBB, alpha kept as
    // stored.
    for (int x = 0; x < width; ++x)
        out[x] = le::Dword(row + static_cast<std::size_t>(x) * 4);
}

// The fourth byte of an uncompressed 32-bit DIB is often left zero by writers that ignore alpha;
// such an image is opaque, not invisible.
void OpaqueIfAlphaUnused(PixelBuffer& image)
{
    std::vector<Pixel>& pixels = image.Pixels();
    // A single pixel with any alpha leaves the image as it is; only all-zero alpha makes every
    // pixel opaque.
    for (Pixel pixel : pixels) {
        if ((pixel & kOpaqueAlpha) != 0)
            return;
    }
    for (Pixel& pixel : pixels)
        pixel |= kOpaqueAlpha;
}

} // namespace

BOOL MeasureDib(const BYTE* info, std::size_t infoSize, DibLayout& layout, CString* error)
{
    if (info == nullptr || infoSize < kInfoHeaderSize)
        return Fail(error, "bitmap header is " + std::to_string(infoSize) + " bytes, expected at least 40");
    const DWORD headerSize = le::Dword(info);
    // The header's own size must be at least 40 and lie within the readable bytes.
    if (headerSize < kInfoHeaderSize || headerSize > infoSize)
        return Fail(error, "bitmap header size " + std::to_string(headerSize) + " does not fit in "
                               + std::to_string(infoSize) + " bytes");
    const LONG width = le::Long(info + 4);
    const LONG height = le::Long(info + 8);
    const WORD planes = le::Word(info + 12);
    const WORD bitCount = le::Word(info + 14);
    const DWORD compression = le::Dword(info + 16);
    const DWORD colorsUsed = le::Dword(info + 32);
    // The smallest height is refused because negating it to get the row count would overflow.
    if (width <= 0 || height == 0 || height == -kMaxExtent - 1)
        return Fail(error, "bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is invalid");
    if (planes != 1)
        return Fail(error, "bitmap has " + std::to_string(planes) + " planes, expected 1");
    if (!IsSupportedDepth(bitCount))
        return Fail(error, "bitmap depth of " + std::to_string(bitCount) + " bits is not supported");
    // Bit fields are accepted only at 16 and 32 bits; every other case must be BI_RGB.
    const bool bitFields = compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
    if (compression != BI_RGB && !bitFields)
        return Fail(error, "bitmap compression " + std::to_string(compression) + " is not supported for "
                               + std::to_string(bitCount) + " bits");

    // Headers of 52 bytes or more already hold the three masks. Shorter headers are followed by 12
    // bytes of them.
    const std::size_t masks = bitFields && headerSize < kV2HeaderSize ? kMasksSize : 0;
    const std::size_t entries = PaletteEntries(bitCount, colorsUsed);
    // The first test keeps the subtraction from wrapping, and dividing avoids overflow. An 8-bit
    // DIB with colorsUsed 0 and a 40-byte header needs 1064 bytes: (1064 - 40) / 4 = 256 entries.
    if (infoSize < headerSize + masks || entries > (infoSize - headerSize - masks) / kPaletteEntrySize)
        return Fail(error, "bitmap colour table of " + std::to_string(entries) + " entries does not fit in "
                               + std::to_string(infoSize) + " bytes");

    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.bitCount = bitCount;
    layout.compression = bitFields ? BI_BITFIELDS : BI_RGB;
    layout.headerSize = headerSize;
    layout.paletteOffset = headerSize + masks;
    // Colour tables of deeper bitmaps only serve palette devices and are skipped.
    layout.paletteEntries = bitCount <= kMaxIndexedBits ? entries : 0;
    // The skipped table of a deeper bitmap still counts here, so the bits start after it.
    layout.infoSize = layout.paletteOffset + entries * kPaletteEntrySize;
    // At most 2^31 pixels of 32 bits: the stride fits in 64 bits, the product is checked by callers
    // against what they hold before anything is allocated.
    layout.stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(layout.height);
    // An overflowing product saturates to SIZE_MAX, so no real buffer passes the length check in
    // DecodeDib. rows is never zero, since a zero height was refused.
    layout.bitsSize = layout.stride > SIZE_MAX / rows ? SIZE_MAX : layout.stride * rows;
    return TRUE;
}

BOOL DecodeDib(const BYTE* info, std::size_t infoSize, const BYTE* bits, std::size_t bitsSize, PixelBuffer& image,
               CString* error)
{
    DibLayout layout;
    if (!MeasureDib(info, infoSize, layout, error))
        return FALSE;
    if (bits == nullptr || bitsSize < layout.bitsSize)
        return Fail(error, "bitmap of " + std::to_string(layout.width) + " x " + std::to_string(layout.height)
                               + " at " + std::to_string(layout.bitCount) + " bits needs "
                               + std::to_string(layout.bitsSize) + " bytes of pixels, only "
                               + std::to_string(bitsSize) + " given");

    // The result goes to image only at the end, so image changes only when decoding succeeds.
    PixelBuffer decoded(layout.width, layout.height);
    const BYTE* palette = info + layout.paletteOffset;
    const Masks masks = ReadMasks(info, layout);
    const Channel channels[4] = {Channel(masks.red), Channel(masks.green), Channel(masks.blue), Channel(masks.alpha)};
    const bool plain32 = layout.bitCount == 32 && layout.compression == BI_RGB;

    for (int y = 0; y < layout.height; ++y) {
        // A bottom-up DIB stores the top row last, so output row 0 reads stored row height - 1.
        const int stored = layout.topDown ? y : layout.height - 1 - y;
        const BYTE* row = bits + layout.stride * static_cast<std::size_t>(stored);
        Pixel* out = decoded.Row(y);
        if (layout.bitCount <= kMaxIndexedBits)
            DecodeIndexedRow(row, layout.bitCount, layout.width, palette, layout.paletteEntries, out);
        else if (layout.bitCount == 24)
            DecodeRgb24Row(row, layout.width, out);
        else if (plain32)
            DecodeRgb32Row(row, layout.width, out);
        else
            DecodeMaskedRow(row, layout.bitCount, layout.width, channels, out);
    }
    // Bit-field 32-bit images keep the alpha their mask gives.
    if (plain32)
        OpaqueIfAlphaUnused(decoded);
    image = std::move(decoded);
    return TRUE;
}

std::vector<BYTE> EncodeDib(const PixelBuffer& image, WORD bitCount, std::size_t* infoSize)
{
    std::vector<BYTE> bytes;
    if (image.IsEmpty() || (bitCount != 24 && bitCount != 32))
        return bytes;
    // Same rounding to 4 bytes as MeasureDib.
    const std::size_t stride = ((static_cast<std::size_t>(image.Width()) * bitCount + 31) / 32) * 4;
    const std::size_t bitsSize = stride * static_cast<std::size_t>(image.Height());
    bytes.reserve(kInfoHeaderSize + bitsSize);
    le::Writer out(bytes);
    out.Dword(kInfoHeaderSize);
    out.Long(image.Width());
    // A positive height marks the rows as bottom-up, which the loop below writes.
    out.Long(image.Height());
    out.Word(1);
    out.Word(bitCount);
    out.Dword(BI_RGB);
    out.Dword(static_cast<DWORD>(bitsSize));
    // Both resolutions are given at 96 dpi.
    out.Long(kPelsPerMeter96Dpi);
    out.Long(kPelsPerMeter96Dpi);
    // Colours used and colours important are zero, as there is no table.
    out.Dword(0);
    out.Dword(0);
    // For 3 pixels at 24 bits: 12 - 9 = 3 zero bytes end each row.
    const std::size_t padding = stride - static_cast<std::size_t>(image.Width()) * (bitCount / 8);
    for (int y = image.Height() - 1; y >= 0; --y) {
        const Pixel* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            // Pixels are 0xAARRGGBB, written low byte first as blue, green, red and, at 32 bits,
            // alpha.
            out.Byte(static_cast<BYTE>(row[x]));
            out.Byte(static_cast<BYTE>(row[x] >> 8));
            out.Byte(static_cast<BYTE>(row[x] >> 16));
            if (bitCount == 32)
                out.Byte(static_cast<BYTE>(row[x] >> 24));
        }
        out.Zeros(padding);
    }
    // Always 40, as no masks or table are written.
    if (infoSize)
        *infoSize = kInfoHeaderSize;
    return bytes;
}

} // namespace vell

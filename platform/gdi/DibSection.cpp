/*
 * Keeps a packed-row buffer for each bitmap made by CreateDIBSection; callers read the buffer
 * through the returned pointer, and GdiFlush refills it from the bitmap's pixels. One process-wide
 * table, guarded by a single mutex, maps each handle to a weak reference to its bitmap data, the
 * row order and the buffer. An entry counts as live only while its handle still resolves to that
 * same data. Stale entries are pruned whenever a section is created or flushed. GetDIBits uses the
 * same row packer to write straight into the caller's buffer on demand.
 */
#include "platform/gdi/DibSection.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Sections larger than this are refused: their rows and pixels would not be held.
constexpr std::size_t kMaxSectionBytes = std::size_t{1} << 30;

// One section: the bitmap it mirrors and whether its rows are handed out top-down. The bitmap is
// held weakly, so the table never keeps a deleted bitmap's data alive.
struct Section {
    std::weak_ptr<vell::BitmapData> data;
    bool topDown = false;
    // The rows the caller reads; kept until the bitmap is found gone.
    std::vector<BYTE> bits;
};

struct Sections {
    std::mutex mutex;
    std::map<HBITMAP, Section> byHandle;

    // Drops the sections whose bitmaps were deleted (a handle value given to another bitmap since
    // is not followed); calls flush(data, section) for the others.
    template <typename Flush>
    void Visit(Flush flush)
    {
        // Entries are erased during the walk: erase returns the next entry, so the loop advances
        // by itself only when the entry is kept.
        for (auto it = byHandle.begin(); it != byHandle.end();) {
            const std::shared_ptr<vell::BitmapData> data = it->second.data.lock();
            // A handle whose data has expired, or that now resolves to different data, no longer
            // names this section.
            if (!data || vell::BitmapOf(it->first) != data) {
                it = byHandle.erase(it);
                continue;
            }
            flush(*data, it->second);
            ++it;
        }
    }
};

Sections& TheSections()
{
    // Function-local static, created on first use and shared by every caller under its mutex.
    static Sections sections;
    return sections;
}

bool IsPackedFormat(const BITMAPINFOHEADER& header)
{
    return header.biCompression == BI_RGB && (header.biBitCount == 24 || header.biBitCount == 32);
}

// Rows of `pixels` (top-down) as packed DIB rows; `first` and `count` count rows as the DIB
// stores them.
void PackRows(const vell::PixelBuffer& pixels, bool topDown, WORD bitCount, std::size_t first, std::size_t count,
              BYTE* out)
{
    // Row length comes from the output format, so a 24-bit row of width 3 is 12 bytes: 9 bytes of
    // pixels and 3 of padding.
    const std::size_t rowSize = vell::DibRowSize(pixels.Width(), bitCount);
    const std::size_t bytesPerPixel = bitCount / 8;
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t stored = first + row;
        // Bottom-up rows start at the image's last row: with height 4, stored row 0 is y = 3 and
        // stored row 3 is y = 0.
        const int y = topDown ? static_cast<int>(stored) : pixels.Height() - 1 - static_cast<int>(stored);
        BYTE* line = out + row * rowSize;
        // Zeroing the whole row first leaves every padding byte 0.
        std::fill(line, line + rowSize, BYTE{0});
        const vell::Pixel* source = pixels.Row(y);
        for (int x = 0; x < pixels.Width(); ++x) {
            BYTE* pixel = line + static_cast<std::size_t>(x) * bytesPerPixel;
            // The pixel value's bytes are written lowest first; a 24-bit row drops the top byte.
            pixel[0] = static_cast<BYTE>(source[x] & 0xFF);
            pixel[1] = static_cast<BYTE>((source[x] >> 8) & 0xFF);
            pixel[2] = static_cast<BYTE>((source[x] >> 16) & 0xFF);
            if (bytesPerPixel == 4)
                pixel[3] = static_cast<BYTE>((source[x] >> 24) & 0xFF);
        }
    }
}

} // namespace

namespace vell {

std::size_t DibRowSize(LONG width, WORD bitCount)
{
    if (width < 0 || bitCount == 0)
        return 0;
    // Multiplied in 64 bits so that a wide bitmap cannot overflow the product.
    const unsigned long long bits = static_cast<unsigned long long>(width) * bitCount;
    // Rows round up to whole 32-bit words: width 3 at 24 bits is 72 bits, and (72 + 31) / 32 × 4 =
    // 12 bytes.
    const unsigned long long size = (bits + 31) / 32 * 4;
    return size > std::numeric_limits<std::size_t>::max() ? 0 : static_cast<std::size_t>(size);
}

void* DibSectionBits(HBITMAP bitmap)
{
    Sections& sections = TheSections();
    std::lock_guard lock(sections.mutex);
    const auto found = sections.byHandle.find(bitmap);
    // Refuses a handle whose value now belongs to another bitmap, even before the stale entry has
    // been pruned.
    if (found == sections.byHandle.end() || found->second.data.lock() != BitmapOf(bitmap))
        return nullptr;
    return found->second.bits.data();
}

} // namespace vell

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    // Cleared first so that every failure leaves *bits null.
    if (bits)
        *bits = nullptr;
    if (!info || !bits || usage != DIB_RGB_COLORS || !IsPackedFormat(info->bmiHeader))
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The sign of biHeight only picks the row order; its magnitude must fit in int for
    // PixelBuffer.
    const long long height = std::llabs(static_cast<long long>(header.biHeight));
    if (header.biWidth <= 0 || height == 0 || height > std::numeric_limits<int>::max())
        return nullptr;
    const std::size_t rowSize = vell::DibRowSize(header.biWidth, header.biBitCount);
    // Both the rows and the 32-bit pixels behind them must stay within the limit.
    const std::size_t pixelRow = vell::DibRowSize(header.biWidth, 32);
    // Dividing instead of multiplying keeps this test from overflowing. Width 1000 gives 4000-byte
    // pixel rows, so at most 268435 rows fit under 2^30.
    if (rowSize == 0 || pixelRow > kMaxSectionBytes / static_cast<std::size_t>(height))
        return nullptr;
    const HBITMAP bitmap = vell::CreateBitmapFromPixels(
        vell::PixelBuffer(header.biWidth, static_cast<int>(height)), header.biBitCount);
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(bitmap);
    if (!data)
        return nullptr;
    Sections& sections = TheSections();
    std::lock_guard lock(sections.mutex);
    // Prunes dead entries before inserting, so a handle value the new bitmap reuses cannot pick up
    // a stale section.
    sections.Visit([](const vell::BitmapData&, const Section&) {});
    Section& section = sections.byHandle[bitmap];
    // A negative height means top-down. The buffer starts zeroed and stays so until a GdiFlush
    // packs it.
    section = Section{data, header.biHeight < 0, std::vector<BYTE>(rowSize * static_cast<std::size_t>(height))};
    *bits = section.bits.data();
    return bitmap;
}

BOOL GdiFlush()
{
    Sections& sections = TheSections();
    std::lock_guard lock(sections.mutex);
    // Every live section is repacked in full, from row 0 through its height, in the row order it
    // was created with.
    sections.Visit([](const vell::BitmapData& data, Section& section) {
        PackRows(data.pixels, section.topDown, data.bitsPerPixel, 0, static_cast<std::size_t>(data.pixels.Height()),
                 section.bits.data());
    });
    return TRUE;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage)
{
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(bitmap);
    if (!data || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Filled only when the caller asks for the format by passing no buffer and a zero bit count.
    if (!bits && header.biBitCount == 0) {
        // The bitmap describes itself, bottom-up, in a format whose rows this layer delivers.
        header.biWidth = data->pixels.Width();
        header.biHeight = data->pixels.Height();
        header.biPlanes = 1;
        header.biBitCount = data->bitsPerPixel == 24 ? 24 : 32;
        header.biCompression = BI_RGB;
    }
    if (!IsPackedFormat(header))
        return 0;
    const vell::PixelBuffer& pixels = data->pixels;
    const long long height = std::llabs(static_cast<long long>(header.biHeight));
    // The width must match exactly; the height may match in either sign.
    if (header.biWidth != pixels.Width() || height != pixels.Height())
        return 0;
    const std::size_t rowSize = vell::DibRowSize(header.biWidth, header.biBitCount);
    // The image size covers the whole bitmap, whatever start and lines are.
    header.biSizeImage = static_cast<DWORD>(rowSize * static_cast<std::size_t>(height));
    if (!bits)
        return static_cast<int>(height);
    // A start at or past the last row copies nothing.
    if (start >= static_cast<unsigned long long>(height))
        return 0;
    const std::size_t count = std::min<std::size_t>(lines, static_cast<std::size_t>(height) - start);
    PackRows(pixels, header.biHeight < 0, header.biBitCount, start, count, static_cast<BYTE*>(bits));
    return static_cast<int>(count);
}

#include "platform/image/GifFile.h"

#include "platform/image/ImageInput_p.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

namespace vell {

namespace {

constexpr std::size_t kGifSignatureSize = 6;
// The signature and the logical screen descriptor; the global colour table follows.
constexpr std::size_t kGifScreenEnd = kGifSignatureSize + 7;
constexpr GifByteType kGifTransparentFlag = 0x01;
constexpr std::size_t kGifGraphicControlSize = 4;
constexpr int kGifMaxMinimumCodeSize = 8;
// Once its table is full every 12-bit code of an LZW stream may stand for up to 4096 pixels.
constexpr std::uint64_t kGifPixelsPerByte = 4096;

// giflib reads the bytes through ReadInput. A read past the end marks the input cut short, which
// tells truncation apart from the other failures giflib reports with the same error code.
struct GifInput {
    const BYTE* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool cutShort = false;

    // The byte giflib read last, for the cases where giflib names no more than the record.
    BYTE LastByte() const { return position > 0 ? data[position - 1] : 0; }
};

int ReadInput(GifFileType* gif, GifByteType* buffer, int count)
{
    GifInput& input = *static_cast<GifInput*>(gif->UserData);
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::size_t taken = std::min(wanted, input.size - input.position);
    if (taken < wanted)
        input.cutShort = true;
    std::memcpy(buffer, input.data + input.position, taken);
    input.position += taken;
    return static_cast<int>(taken);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string GiflibReason(int code)
{
    const char* text = GifErrorString(code);
    return text ? std::string(text) : "giflib error " + std::to_string(code);
}

// giflib checks no more than "GIF"; only the two versions there are get read.
bool HasGifSignature(const BYTE* data, std::size_t size)
{
    const auto isSignature = [&](const char* expected) {
        return std::memcmp(data, expected, kGifSignatureSize) == 0;
    };
    return data != nullptr && size >= kGifSignatureSize && (isSignature("GIF87a") || isSignature("GIF89a"));
}

struct ColorTable {
    const GifColorType* entries = nullptr;
    std::size_t count = 0;

    Pixel Color(std::size_t index) const
    {
        const GifColorType& entry = entries[index];
        return (Pixel{entry.Red} << 16) | (Pixel{entry.Green} << 8) | entry.Blue;
    }
};

ColorTable TableOf(const ColorMapObject* map)
{
    if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0)
        return {};
    return {map->Colors, static_cast<std::size_t>(map->ColorCount)};
}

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

struct FrameInfo {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    ColorTable colors;
    int transparentIndex = -1;
};

BOOL DrawFrame(const GifFileType& gif, const FrameInfo& frame, const std::vector<BYTE>& indices, std::size_t fileSize,
    PixelBuffer& image, CString* error)
{
    const std::uint64_t width =
        std::max<std::uint64_t>(static_cast<std::uint64_t>(gif.SWidth), std::uint64_t(frame.left) + frame.width);
    const std::uint64_t height =
        std::max<std::uint64_t>(static_cast<std::uint64_t>(gif.SHeight), std::uint64_t(frame.top) + frame.height);
    if (!CheckImageSize("GIF", width, height, fileSize, kGifPixelsPerByte, error))
        return FALSE;
    const ColorTable global = TableOf(gif.SColorMap);
    const auto background = static_cast<std::size_t>(gif.SBackGroundColor);
    PixelBuffer canvas(static_cast<int>(width), static_cast<int>(height),
        background < global.count ? global.Color(background) : 0);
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

// The image descriptor, its colour table and the LZW minimum code size, which giflib reads last.
BOOL ReadFrameHeader(GifFileType& gif, const GifInput& input, FrameInfo& frame, CString* error)
{
    const bool read = DGifGetImageDesc(&gif) == GIF_OK;
    if (!read && input.cutShort)
        return RefuseImage(error, "GIF image is cut short before its data");
    // giflib reports a code size above 8 as a failed read; a read that came back whole tells it apart.
    const int minimumCodeSize = input.LastByte();
    if (minimumCodeSize < 1 || minimumCodeSize > kGifMaxMinimumCodeSize)
        return RefuseImage(error, "GIF LZW minimum code size " + std::to_string(minimumCodeSize) + " is not 1 to 8");
    if (!read)
        return RefuseImage(error, "GIF image descriptor cannot be read: " + GiflibReason(gif.Error));
    frame.left = gif.Image.Left;
    frame.top = gif.Image.Top;
    frame.width = gif.Image.Width;
    frame.height = gif.Image.Height;
    frame.interlaced = gif.Image.Interlace;
    frame.colors = TableOf(gif.Image.ColorMap);
    if (frame.colors.count == 0)
        frame.colors = TableOf(gif.SColorMap);
    if (frame.colors.count == 0)
        return RefuseImage(error, "GIF image has no colour table");
    return TRUE;
}

// The colour indices in stored row order. giflib reads on to the end of the image data once the
// last row is complete, so data cut short after the last code is refused too.
BOOL DecodeIndices(GifFileType& gif, const GifInput& input, const FrameInfo& frame, std::vector<BYTE>& indices,
    CString* error)
{
    indices.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    for (int row = 0; row < frame.height; ++row) {
        BYTE* line = indices.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.width);
        if (DGifGetLine(&gif, line, frame.width) == GIF_OK)
            continue;
        if (input.cutShort)
            return RefuseImage(error, "GIF image data is cut short");
        if (gif.Error == D_GIF_ERR_EOF_TOO_SOON)
            return RefuseImage(error, "GIF image data ends in row " + std::to_string(row + 1) + " of "
                                          + std::to_string(frame.height));
        return RefuseImage(error, "GIF image data cannot be decoded: " + GiflibReason(gif.Error));
    }
    return TRUE;
}

BOOL ReadFrame(GifFileType& gif, const GifInput& input, int transparentIndex, PixelBuffer& image, CString* error)
{
    FrameInfo frame;
    frame.transparentIndex = transparentIndex;
    if (!ReadFrameHeader(gif, input, frame, error))
        return FALSE;
    // An empty frame would make the checks below pass on a picture with nothing in it.
    if (!CheckImageSize("GIF", static_cast<std::uint64_t>(frame.width), static_cast<std::uint64_t>(frame.height),
            input.size, kGifPixelsPerByte, error))
        return FALSE;
    std::vector<BYTE> indices;
    if (!DecodeIndices(gif, input, frame, indices, error))
        return FALSE;
    return DrawFrame(gif, frame, indices, input.size, image, error);
}

// The graphic control extension's first sub-block holds the transparent index; the last such
// extension before the image counts. Other extensions are skipped.
bool ReadExtension(GifFileType& gif, int& transparentIndex)
{
    int label = 0;
    GifByteType* block = nullptr; // length first, then the bytes
    if (DGifGetExtension(&gif, &label, &block) == GIF_ERROR)
        return false;
    if (label == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= kGifGraphicControlSize)
        transparentIndex = (block[1] & kGifTransparentFlag) ? block[4] : -1;
    while (block != nullptr) {
        if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

} // namespace

BOOL ReadGif(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    if (!HasGifSignature(data, size))
        return RefuseImage(error, "not a GIF file");
    GifInput input;
    input.data = data;
    input.size = size;
    int openError = D_GIF_SUCCEEDED;
    const GifHandle gif(DGifOpen(&input, ReadInput, &openError));
    if (!gif && input.cutShort)
        return RefuseImage(error, size < kGifScreenEnd ? "GIF screen descriptor is cut short"
                                                       : "GIF global colour table is cut short");
    if (!gif)
        return RefuseImage(error, "GIF screen cannot be read: " + GiflibReason(openError));

    int transparentIndex = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR && input.cutShort)
            return RefuseImage(error, "GIF file ends before its first image");
        switch (record) {
        case IMAGE_DESC_RECORD_TYPE:
            return ReadFrame(*gif, input, transparentIndex, image, error);
        case EXTENSION_RECORD_TYPE:
            if (!ReadExtension(*gif, transparentIndex))
                return RefuseImage(error, "GIF extension block is cut short");
            break;
        case TERMINATE_RECORD_TYPE:
            return RefuseImage(error, "GIF file has no image");
        case UNDEFINED_RECORD_TYPE:
        case SCREEN_DESC_RECORD_TYPE:
            return RefuseImage(error, "GIF file has a block of unknown type " + std::to_string(input.LastByte()));
        }
    }
}

} // namespace vell

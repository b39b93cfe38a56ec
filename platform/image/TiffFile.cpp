#include "platform/image/TiffFile.h"

#include "platform/base/CString.h"
#include "platform/image/ImageInput_p.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

#include <tiffio.h>

namespace vell {

namespace {

// Deflate codes a flat 8-bit picture at about a thousand bytes per byte.
constexpr std::uint64_t kTiffPixelsPerByte = 1024;
// What libtiff may allocate at once (strip and tile buffers) per pixel the file may hold: enough
// for four 16-bit samples with room to spare.
constexpr std::uint64_t kTiffBufferBytesPerPixel = 16;
constexpr int kMaxChannel = 255;

// libtiff reaches the bytes through these procedures. Writing grows `output` and keeps `data`
// and `size` on it, so libtiff can also read back what it wrote.
struct MemoryStream {
    const BYTE* data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    std::vector<BYTE>* output = nullptr;
};

MemoryStream& StreamOf(thandle_t handle)
{
    return *static_cast<MemoryStream*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryStream& stream = StreamOf(handle);
    if (count < 0 || stream.position >= stream.size)
        return 0;
    const std::uint64_t available =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count), stream.size - stream.position);
    std::memcpy(buffer, stream.data + stream.position, static_cast<std::size_t>(available));
    stream.position += available;
    return static_cast<tmsize_t>(available);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count)
{
    MemoryStream& stream = StreamOf(handle);
    if (stream.output == nullptr || count < 0)
        return -1;
    std::vector<BYTE>& output = *stream.output;
    const std::uint64_t end = stream.position + static_cast<std::uint64_t>(count);
    if (end > output.size())
        output.resize(static_cast<std::size_t>(end));
    std::memcpy(output.data() + stream.position, buffer, static_cast<std::size_t>(count));
    stream.position = end;
    stream.data = output.data();
    stream.size = output.size();
    return count;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryStream& stream = StreamOf(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream.position;
    else if (whence == SEEK_END)
        base = stream.size;
    // libtiff seeks past the end only to write there; offsets wrap like the file offsets they are.
    stream.position = base + offset;
    return stream.position;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return StreamOf(handle).size;
}

// libtiff reads through ReadProc into its own buffers: decoding in place from a mapping could
// write to the caller's bytes.
int MapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

struct TiffMessages {
    std::string firstError;
};

// Answering non-zero keeps libtiff from passing the message on to its default, which prints.
int RecordError(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    TiffMessages& messages = *static_cast<TiffMessages*>(user);
    if (!messages.firstError.empty())
        return 1;
    CString text;
    text.FormatV(format, arguments);
    messages.firstError = module && *module ? std::string(module) + ": " + text.str() : text.str();
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffHandle OpenTiff(MemoryStream& stream, const char* mode, TiffMessages& messages, std::uint64_t maxAllocation)
{
    const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), RecordError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(maxAllocation));
    return TiffHandle(TIFFClientOpenExt("memory", mode, &stream, ReadProc, WriteProc, SeekProc, CloseProc,
        SizeProc, MapProc, UnmapProc, options.get()));
}

// libtiff's RGBA pixels are A, B, G, R from the high byte down, with colour multiplied by alpha.
Pixel FromTiffRgba(std::uint32_t value)
{
    const std::uint32_t alpha = TIFFGetA(value);
    std::uint32_t channels[3] = {TIFFGetR(value), TIFFGetG(value), TIFFGetB(value)};
    if (alpha != 0 && alpha != kMaxChannel) {
        for (std::uint32_t& channel : channels)
            channel = std::min<std::uint32_t>(kMaxChannel, (channel * kMaxChannel + alpha / 2) / alpha);
    }
    return (alpha << 24) | (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

std::string Reason(const TiffMessages& messages, const char* fallback)
{
    return messages.firstError.empty() ? std::string(fallback) : messages.firstError;
}

bool WriteRgbRows(TIFF* out, const PixelBuffer& image)
{
    const auto width = static_cast<std::uint32_t>(image.Width());
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.Height()));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(out, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(out, 0));
    std::vector<BYTE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < image.Height(); ++y) {
        const Pixel* pixels = image.Row(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<BYTE>(pixels[x] >> 16);
            row[3 * x + 1] = static_cast<BYTE>(pixels[x] >> 8);
            row[3 * x + 2] = static_cast<BYTE>(pixels[x]);
        }
        if (TIFFWriteScanline(out, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(out) != 0;
}

} // namespace

BOOL ReadTiff(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    if (data == nullptr || size == 0)
        return RefuseImage(error, "TIFF data is empty");
    MemoryStream stream;
    stream.data = data;
    stream.size = size;
    TiffMessages messages;
    const std::uint64_t maxAllocation = kTiffBufferBytesPerPixel * MaxPixelsForFile(size, kTiffPixelsPerByte);
    const TiffHandle tiff = OpenTiff(stream, "r", messages, maxAllocation);
    if (!tiff)
        return RefuseImage(error, "not a TIFF file: " + Reason(messages, "libtiff cannot open it"));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!CheckImageSize("TIFF", width, height, size, kTiffPixelsPerByte, error))
        return FALSE;
    char unsupported[1024] = "";
    if (!TIFFRGBAImageOK(tiff.get(), unsupported))
        return RefuseImage(error, std::string("TIFF picture cannot be read: ") + unsupported);

    PixelBuffer decoded(static_cast<int>(width), static_cast<int>(height));
    // libtiff fills the buffer with its own pixel layout, converted below in place.
    std::uint32_t* raster = decoded.Pixels().data();
    const int stopOnError = 1;
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, stopOnError)
        || !messages.firstError.empty())
        return RefuseImage(error, "TIFF picture cannot be read: " + Reason(messages, "libtiff gave up"));
    for (Pixel& pixel : decoded.Pixels())
        pixel = FromTiffRgba(pixel);
    image = std::move(decoded);
    return TRUE;
}

std::vector<BYTE> WriteTiff(const PixelBuffer& image)
{
    if (image.IsEmpty())
        return {};
    std::vector<BYTE> bytes;
    MemoryStream stream;
    stream.output = &bytes;
    TiffMessages messages;
    {
        // Closed before the bytes are handed back, in case closing still writes.
        const TiffHandle tiff = OpenTiff(stream, "w", messages, 0);
        if (!tiff || !WriteRgbRows(tiff.get(), image))
            return {};
    }
    return bytes;
}

} // namespace vell

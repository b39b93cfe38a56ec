#include "platform/image/JpegFile.h"

#include "platform/image/ImageInput_p.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without declaring them
#include <cstdlib>
#include <new>

#include <jpeglib.h>
// After jpeglib.h: which messages exist depends on its configuration.
#include <jerror.h>

namespace vell {

namespace {

// A flat picture codes an 8x8 block in a few bits; denser claims come from damaged headers.
constexpr std::uint64_t kJpegPixelsPerByte = 256;
constexpr int kMaxChannel = 255;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// setjmp of the one function that drives the library. Those functions keep only C structs and
// references from their callers, so the jump skips no destructor.
struct JpegErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it points to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

JpegErrorManager& ErrorManagerOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegErrorManager*>(info->err);
}

[[noreturn]] void ExitWithError(j_common_ptr info)
{
    JpegErrorManager& manager = ErrorManagerOf(info);
    (*info->err->format_message)(info, manager.message);
    std::longjmp(manager.jump, 1);
}

// These warnings mean libjpeg ran out of coded data or could not decode it and is inventing the
// rest of the picture.
bool IsDataLossWarning(int code)
{
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE
        || code == JWRN_ARITH_BAD_CODE || code == JWRN_MUST_RESYNC;
}

// Replaces libjpeg's default, which prints warnings to stderr.
void EmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && IsDataLossWarning(info->err->msg_code))
        ExitWithError(info);
}

jpeg_error_mgr* InstallErrorManager(JpegErrorManager& manager)
{
    jpeg_std_error(&manager.base);
    manager.base.error_exit = ExitWithError;
    manager.base.emit_message = EmitMessage;
    manager.message[0] = '\0';
    return &manager.base;
}

struct JpegDecoder {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
};

struct JpegEncoder {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    unsigned char* buffer; // malloc'ed by libjpeg's memory destination; ours to free
    unsigned long size;
};

// An exception must not unwind through the frames that hold libjpeg's state.
bool AllocatePixels(PixelBuffer& image, int width, int height) noexcept
{
    try {
        image = PixelBuffer(width, height);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

Pixel OpaqueRgb(int red, int green, int blue)
{
    return kOpaqueAlpha | (static_cast<Pixel>(red) << 16) | (static_cast<Pixel>(green) << 8)
         | static_cast<Pixel>(blue);
}

// Adobe's writers store CMYK inverted (0 is full ink) and mark the file; libjpeg hands the
// values over as stored.
Pixel CmykToPixel(const JSAMPLE* cmyk, bool inverted)
{
    int ink[4];
    for (int i = 0; i < 4; ++i)
        ink[i] = inverted ? kMaxChannel - cmyk[i] : cmyk[i];
    const auto channel = [&](int colourInk) {
        return (kMaxChannel - colourInk) * (kMaxChannel - ink[3]) / kMaxChannel;
    };
    return OpaqueRgb(channel(ink[0]), channel(ink[1]), channel(ink[2]));
}

void StoreRow(const jpeg_decompress_struct& info, const JSAMPLE* samples, Pixel* out)
{
    const int components = info.output_components;
    for (JDIMENSION x = 0; x < info.output_width; ++x, samples += components) {
        if (components == 1)
            out[x] = OpaqueRgb(samples[0], samples[0], samples[0]);
        else if (components == 3)
            out[x] = OpaqueRgb(samples[0], samples[1], samples[2]);
        else
            out[x] = CmykToPixel(samples, info.saw_Adobe_marker);
    }
}

J_COLOR_SPACE OutputSpaceFor(J_COLOR_SPACE stored)
{
    if (stored == JCS_GRAYSCALE)
        return JCS_GRAYSCALE;
    if (stored == JCS_CMYK || stored == JCS_YCCK)
        return JCS_CMYK;
    return JCS_RGB;
}

BOOL Decode(JpegDecoder& decoder, const BYTE* data, std::size_t size, PixelBuffer& decoded, CString* error)
{
    jpeg_decompress_struct& info = decoder.info;
    info.err = InstallErrorManager(decoder.errors);
    if (setjmp(decoder.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return RefuseImage(error, std::string("JPEG data cannot be read: ") + decoder.errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!CheckImageSize("JPEG", info.image_width, info.image_height, size, kJpegPixelsPerByte, error)) {
        jpeg_destroy_decompress(&info);
        return FALSE;
    }
    info.out_color_space = OutputSpaceFor(info.jpeg_color_space);
    jpeg_start_decompress(&info);
    if (!AllocatePixels(decoded, static_cast<int>(info.output_width), static_cast<int>(info.output_height))) {
        jpeg_destroy_decompress(&info);
        return RefuseImage(error, "out of memory for the JPEG picture");
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        // The memory source never suspends, so every call delivers its row.
        jpeg_read_scanlines(&info, row, 1);
        StoreRow(info, row[0], decoded.Row(static_cast<int>(y)));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return TRUE;
}

bool Encode(JpegEncoder& encoder, const PixelBuffer& image, int quality)
{
    jpeg_compress_struct& info = encoder.info;
    info.err = InstallErrorManager(encoder.errors);
    if (setjmp(encoder.errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &encoder.buffer, &encoder.size);
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Colour at full resolution: what gets written are mostly drawings, whose coloured edges
    // halved chroma would smear.
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        info.image_width * 3, 1);
    while (info.next_scanline < info.image_height) {
        const Pixel* pixels = image.Row(static_cast<int>(info.next_scanline));
        JSAMPLE* samples = row[0];
        for (JDIMENSION x = 0; x < info.image_width; ++x) {
            *samples++ = static_cast<JSAMPLE>(pixels[x] >> 16);
            *samples++ = static_cast<JSAMPLE>(pixels[x] >> 8);
            *samples++ = static_cast<JSAMPLE>(pixels[x]);
        }
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

BOOL ReadJpeg(const BYTE* data, std::size_t size, PixelBuffer& image, CString* error)
{
    PixelBuffer decoded;
    JpegDecoder decoder{};
    if (!Decode(decoder, data, size, decoded, error))
        return FALSE;
    image = std::move(decoded);
    return TRUE;
}

BOOL ReadJpegFile(LPCTSTR path, PixelBuffer& image, CString* error)
{
    std::vector<BYTE> bytes;
    if (!ReadImageBytes(path, bytes, error))
        return FALSE;
    return ReadJpeg(bytes.data(), bytes.size(), image, error);
}

std::vector<BYTE> WriteJpeg(const PixelBuffer& image, int quality)
{
    if (image.IsEmpty())
        return {};
    JpegEncoder encoder{};
    const bool written = Encode(encoder, image, quality);
    std::vector<BYTE> bytes;
    if (written)
        bytes.assign(encoder.buffer, encoder.buffer + encoder.size);
    std::free(encoder.buffer);
    return bytes;
}

} // namespace vell

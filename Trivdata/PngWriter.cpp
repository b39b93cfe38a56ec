#include "Trivdata/PngWriter.h"

#include "platform/base/AsideFile.h"

#include <csetjmp>
#include <new>

#include <png.h>

namespace vell {
namespace {

// zlib's best compression: these are small pictures, written once and read many times.
constexpr int kBestCompression = 9;
constexpr int kBitDepth = 8;

// libpng's errors must not return: this jumps back to the setjmp in Encode. The default handler
// would print the message first.
[[noreturn]] void FailQuietly(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// An exception must not unwind through libpng's frames, so running out of memory becomes a libpng
// error once the catch is left.
void AppendToFile(png_structp png, png_bytep data, png_size_t length)
{
    auto& file = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        file.insert(file.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory for the PNG file");
}

void FlushNothing(png_structp) {}

struct PngEncoder {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngEncoder()
        : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, IgnoreWarning))
        , info(png ? png_create_info_struct(png) : nullptr)
    {
    }
    ~PngEncoder() { png_destroy_write_struct(&png, &info); }
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
};

// Keeps only references to what its caller owns, so the jump from an error skips no destructor.
bool Encode(const PngEncoder& encoder, const PixelBuffer& pixels, std::vector<std::uint8_t>& row,
    std::vector<std::uint8_t>& file)
{
    png_structp png = encoder.png;
    png_infop info = encoder.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &file, AppendToFile, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.Width()), static_cast<png_uint_32>(pixels.Height()),
        kBitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kBestCompression);
    png_write_info(png, info);
    for (int y = 0; y < pixels.Height(); ++y) {
        const Pixel* source = pixels.Row(y);
        for (std::size_t x = 0; x < row.size() / 3; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(source[x] >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(source[x] >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(source[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const PixelBuffer& pixels)
{
    if (pixels.IsEmpty())
        return {};
    const PngEncoder encoder;
    if (encoder.info == nullptr)
        return {};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.Width()) * 3);
    std::vector<std::uint8_t> file;
    if (!Encode(encoder, pixels, row, file))
        return {};
    return file;
}

bool WritePngFile(const PixelBuffer& pixels, const std::string& path)
{
    const std::vector<std::uint8_t> bytes = EncodePng(pixels);
    if (bytes.empty())
        return false;
    AsideFile aside;
    return aside.Reserve(path) && aside.Write(bytes.data(), bytes.size())
           && aside.Commit(AsideFile::Permissions::AsCreated);
}

} // namespace vell

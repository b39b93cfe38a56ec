/*
 * Writes PixelBuffers to PNG files and reads them back with libpng, and compares frames pixel by
 * pixel for the screenshot and golden-image checks. Pixels pass through COLORREF in both
 * directions, so only the red, green and blue bytes are written, read and compared.
 */
#include "RUX/tests/PngFrames.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

void WritePng(const vell::PixelBuffer& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT in a void function returns from it, so a file that cannot be opened leaves nothing
    // written.
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The image is 8 bits per channel RGB with no interlacing, so each row is three bytes per
    // pixel.
    png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer is reused for every row, and the rows go out top row first.
    std::vector<png_byte> row(static_cast<std::size_t>(image.Width()) * 3);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const COLORREF color = vell::PixelToColor(image.At(x, y));
            row[3 * x] = GetRValue(color);
            row[3 * x + 1] = GetGValue(color);
            row[3 * x + 2] = GetBValue(color);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

vell::PixelBuffer ReadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A file that cannot be opened or parsed gives an empty buffer, which callers test with
    // IsEmpty.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Asking for PNG_FORMAT_RGB makes libpng convert whatever the file holds to three bytes per
    // pixel. A stride of 0 means unpadded rows, which the indexing below relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return {};
    vell::PixelBuffer pixels(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            // The bytes are row-major with the top row first: the pixel at (x, y) starts at 3 * (y
            // * width + x).
            const png_byte* rgb = bytes.data() + 3 * (static_cast<std::size_t>(y) * image.width + x);
            pixels.At(x, y) = vell::ColorToPixel(RGB(rgb[0], rgb[1], rgb[2]));
        }
    }
    return pixels;
}

int PixelsOffGolden(const vell::PixelBuffer& frame, const vell::PixelBuffer& golden, int tolerance)
{
    // When the sizes differ, every pixel of the frame counts as off, so a change of size fails any
    // small limit.
    if (frame.Width() != golden.Width() || frame.Height() != golden.Height())
        return frame.Width() * frame.Height();
    int off = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const COLORREF a = vell::PixelToColor(frame.At(x, y));
            const COLORREF b = vell::PixelToColor(golden.At(x, y));
            // The channel bytes are promoted to int before subtraction, so a difference can be
            // negative, and abs makes it a distance. With a tolerance of 8, channels 100 and 108
            // are near, but 100 and 109 are not.
            const bool near = std::abs(GetRValue(a) - GetRValue(b)) <= tolerance
                && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
                && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
            off += !near;
        }
    }
    return off;
}


ULONG ColorAt(const vell::PixelBuffer& image, int x, int y)
{
    // The mask drops the top byte, so the result compares directly with plain 0x00BBGGRR colours.
    return vell::PixelToColor(image.At(x, y)) & 0x00FFFFFF;
}

// Compares whole colours: one differing channel makes the pixel count.
int CountNot(const vell::PixelBuffer& image, ULONG background)
{
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            count += ColorAt(image, x, y) != background;
    return count;
}

// Pixels of bitmaps, memory DCs and decoded images: 32 bits per pixel, rows top-down, each pixel the
// little-endian bytes blue, green, red, alpha (the 32-bit DIB layout), held as 0xAARRGGBB values.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

namespace vell {

using Pixel = std::uint32_t;

constexpr Pixel kOpaqueAlpha = 0xFF000000u;

// Alpha is dropped: COLORREF has no alpha channel.
constexpr COLORREF PixelToColor(Pixel pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

constexpr Pixel ColorToPixel(COLORREF color)
{
    return kOpaqueAlpha | (static_cast<Pixel>(GetRValue(color)) << 16) | (static_cast<Pixel>(GetGValue(color)) << 8)
         | GetBValue(color);
}

class PixelBuffer {
public:
    PixelBuffer() = default;
    // Sizes below zero count as zero; fill is the initial value of every pixel.
    PixelBuffer(int width, int height, Pixel fill = kOpaqueAlpha);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Unchecked: callers test Contains first.
    Pixel At(int x, int y) const { return m_pixels[Index(x, y)]; }
    Pixel& At(int x, int y) { return m_pixels[Index(x, y)]; }

    Pixel* Row(int y) { return m_pixels.data() + Index(0, y); }
    const Pixel* Row(int y) const { return m_pixels.data() + Index(0, y); }
    const std::vector<Pixel>& Pixels() const { return m_pixels; }
    std::vector<Pixel>& Pixels() { return m_pixels; }

    void Fill(Pixel value);

    friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

} // namespace vell

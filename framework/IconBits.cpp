/*
 * Turns rows of 32-bit pixels and a 1-bit AND mask into an icon through two temporary GDI bitmaps,
 * and packs a colour into that pixel layout.
 */
#include "framework/IconBits.h"

namespace vell {

std::uint32_t PixelOf(COLORREF color)
{
    // Red lands in bits 16-23 and blue in the low byte, so RGB(255, 0, 0) gives 0x00FF0000.
    return static_cast<std::uint32_t>(GetBValue(color)) | (static_cast<std::uint32_t>(GetGValue(color)) << 8)
           | (static_cast<std::uint32_t>(GetRValue(color)) << 16);
}

HICON IconFromBits(int size, const std::vector<std::uint32_t>& pixels, const std::vector<BYTE>& mask)
{
    const auto count = static_cast<std::size_t>(size > 0 ? size : 0);
    // A 32-pixel icon needs 1024 pixels and 32 / 8 * 32 = 128 mask bytes; fewer of either, or a
    // size that is not a multiple of 8, gives null.
    if (size <= 0 || size % 8 != 0 || pixels.size() < count * count || mask.size() < count / 8 * count)
        return nullptr;
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = CreateBitmap(size, size, 1, 1, mask.data());
    info.hbmColor = CreateBitmap(size, size, 1, 32, pixels.data());
    // The icon copies the bitmaps.
    const HICON icon = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
    // Either bitmap may exist without the other, and each one that was made is freed on every
    // path.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return icon;
}

} // namespace vell

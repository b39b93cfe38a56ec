/*
 * Works out blit geometry shared by pixel-drawing DCs. MapBlitArea and DecodeDibSource produce
 * signed device or source rectangles. StretchSampling turns them into positive extents plus mirror
 * flags, VisibleIn clips the destination to the surface, and SourceX/SourceY pick the source pixel
 * for each visible destination pixel.
 */
#include "platform/gdi/BlitGeometry.h"

#include "platform/gdi/DibCodec.h"
#include "platform/gdi/Numeric_p.h"

#include <algorithm>
#include <cstdlib>

namespace vell {

namespace {

// The offset into count source pixels for destination pixel index of count: under its centre.
long long Sample(long long index, long long count, long long sourceCount, bool mirror)
{
    // Computes floor((2·index+1)·sourceCount / (2·count)) in 128 bits so the product cannot
    // overflow. Example: count 2, sourceCount 4 gives offsets 1 and 3; mirrored, 2 and 0.
    const long long offset = static_cast<long long>((static_cast<__int128>(2 * index + 1) * sourceCount) / (2 * count));
    return mirror ? sourceCount - 1 - offset : offset;
}

long long LowEdge(long long position, long long extent)
{
    // Example: position 10, extent −4 gives 6, covering columns 6..9.
    return extent > 0 ? position : position + extent;
}

} // namespace

BlitArea MapBlitArea(const CoordinateMapping& mapping, int x, int y, int width, int height)
{
    const CPoint from = mapping.ToDevice(CPoint(x, y));
    // The far corner is summed in long long and clamped to LONG before mapping. Extents are
    // differences of the mapped corners, so a mapping that flips an axis yields a negative extent.
    const CPoint to = mapping.ToDevice(CPoint(ClampToLong(static_cast<long long>(x) + width),
                                              ClampToLong(static_cast<long long>(y) + height)));
    return BlitArea{from.x, from.y, static_cast<long long>(to.x) - from.x, static_cast<long long>(to.y) - from.y};
}

std::optional<DibSource> DecodeDibSource(const BITMAPINFO* info, const void* bits, int x, int y, int width, int height)
{
    const BYTE* header = reinterpret_cast<const BYTE*>(info);
    DibLayout layout;
    DibSource source;
    // The header is measured with the trusted size, and a decode failure gives no source at all.
    if (!bits || !MeasureDib(header, kTrustedDibSize, layout)
        || !DecodeDib(header, layout.infoSize, static_cast<const BYTE*>(bits), layout.bitsSize, source.pixels))
        return std::nullopt;
    source.area = BlitArea{x, y, width, height};
    // Example: a DIB 10 rows high, y 2, height 3: low 2, high 5, so area.y is 5 and rows 5..7
    // top-down are read.
    if (!layout.topDown) {
        // Rows y .. y + height counted up from the last row are, counted down from the first, the
        // rows layout.height - (y + height) .. layout.height - y; the sign of height still mirrors.
        const long long low = std::min<long long>(y, static_cast<long long>(y) + height);
        const long long high = std::max<long long>(y, static_cast<long long>(y) + height);
        source.area.y = height < 0 ? layout.height - low : layout.height - high;
        source.area.height = height < 0 ? -(high - low) : high - low;
    }
    // Height's magnitude is taken in long long, so INT_MIN does not overflow before clamping.
    source.scanLines = ClampToLong(std::llabs(static_cast<long long>(height)));
    return source;
}

StretchSampling::StretchSampling(const BlitArea& destination, const BlitArea* source)
    : left(LowEdge(destination.x, destination.width)),
      top(LowEdge(destination.y, destination.height)),
      width(std::llabs(destination.width)),
      height(std::llabs(destination.height)),
      hasSource(source != nullptr)
{
    mirrorX = destination.width < 0;
    mirrorY = destination.height < 0;
    if (!source)
        return;
    sourceLeft = LowEdge(source->x, source->width);
    sourceTop = LowEdge(source->y, source->height);
    sourceWidth = std::llabs(source->width);
    sourceHeight = std::llabs(source->height);
    // Unequal flags make an exclusive or: a negative destination and a negative source width
    // cancel.
    mirrorX = mirrorX != (source->width < 0);
    mirrorY = mirrorY != (source->height < 0);
}

RECT StretchSampling::VisibleIn(long long surfaceWidth, long long surfaceHeight) const
{
    // With no overlap an all-zero RECT is returned, e.g. left −5, width 3 ends at −2, before 0.
    const long long visibleLeft = std::max<long long>(left, 0);
    const long long visibleTop = std::max<long long>(top, 0);
    const long long visibleRight = std::min<long long>(left + width, surfaceWidth);
    const long long visibleBottom = std::min<long long>(top + height, surfaceHeight);
    if (visibleLeft >= visibleRight || visibleTop >= visibleBottom)
        return RECT{0, 0, 0, 0};
    return RECT{static_cast<LONG>(visibleLeft), static_cast<LONG>(visibleTop), static_cast<LONG>(visibleRight),
                static_cast<LONG>(visibleBottom)};
}

long long StretchSampling::SourceX(long long x) const
{
    // x − left indexes the destination row. Example: left 10, width 2, sourceLeft 0, sourceWidth
    // 4: x 11 samples column 3.
    return sourceLeft + Sample(x - left, width, sourceWidth, mirrorX);
}

long long StretchSampling::SourceY(long long y) const
{
    return sourceTop + Sample(y - top, height, sourceHeight, mirrorY);
}

} // namespace vell

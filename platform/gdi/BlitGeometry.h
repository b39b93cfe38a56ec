// Where the blits of the DCs that draw pixels themselves (the image DC, the toolkit DC) read and
// write, worked out once so that they stretch, mirror and sample alike.
#pragma once

#include "platform/gdi/CoordinateMapping.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <optional>

namespace vell {

// A blit's rectangle in device pixels with signed extents: a negative width or height mirrors.
struct BlitArea {
    long long x = 0;
    long long y = 0;
    long long width = 0;
    long long height = 0;
};

// The device area of a blit given in logical units.
BlitArea MapBlitArea(const CoordinateMapping& mapping, int x, int y, int width, int height);

// What StretchDIBits reads: the DIB decoded top-down, the source rectangle within those pixels (a
// bottom-up DIB counts source rows from its last row) and the count of scan lines it answers.
struct DibSource {
    PixelBuffer pixels;
    BlitArea area;
    int scanLines = 0;
};

// Decodes the DIB a StretchDIBits call passes; its caller vouches for the sizes, as with any DIB in
// memory. Nothing for null bits or a header that is not accepted.
std::optional<DibSource> DecodeDibSource(const BITMAPINFO* info, const void* bits, int x, int y, int width, int height);

// Which source pixel a stretching blit puts in each destination pixel: the one under the
// destination pixel's centre, with the mirrorings of both areas applied (together they cancel).
struct StretchSampling {
    // source is null for a blit that reads none.
    StretchSampling(const BlitArea& destination, const BlitArea* source);

    // The destination covers no pixel: the blit does nothing and succeeds.
    bool IsEmpty() const { return width == 0 || height == 0; }
    // The source has no pixel to read: the blit fails.
    bool HasEmptySource() const { return hasSource && (sourceWidth == 0 || sourceHeight == 0); }
    // The destination pixels inside a surface of the given size; empty when none is.
    RECT VisibleIn(long long surfaceWidth, long long surfaceHeight) const;
    // The source column and row for a destination pixel.
    long long SourceX(long long x) const;
    long long SourceY(long long y) const;

    // Both rectangles with positive extents, the mirrorings apart.
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;
    bool hasSource = false;
    long long sourceLeft = 0;
    long long sourceTop = 0;
    long long sourceWidth = 0;
    long long sourceHeight = 0;
    bool mirrorX = false;
    bool mirrorY = false;
};

} // namespace vell

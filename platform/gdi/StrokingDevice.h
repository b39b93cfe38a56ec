// The base of the back ends that draw pixels themselves (the image DC, the toolkit DC): lines reach
// them as polylines in device coordinates, so the mapping, the split of poly-polylines and the walk
// of one-pixel styled pens are the same on every such device and live here once. A back end says
// only how it strokes a device polyline.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/LineWalk.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vell {

// On and off runs of the one-pixel styled pens, in pixels; empty for a solid pen.
std::vector<int> DashPattern(UINT penStyle);
// Whether the pixel at position along a styled line is drawn (true everywhere for no pattern).
bool IsOnInPattern(const std::vector<int>& pattern, long long position);

class StrokingDevice : public DeviceContext {
public:
    using DeviceContext::DeviceContext;

    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* points, int count) override;
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount) override;

protected:
    // The pen along device points, each segment without its end point; closed adds the segment
    // from the last point back to the first.
    virtual void Stroke(const std::vector<POINT>& devicePoints, bool closed) = 0;

    bool HasPen() const;
    // The pen's width in device pixels, at least one.
    int PenWidth() const;
    CPoint ToDevice(int x, int y) const;
    CRect ToDevice(int left, int top, int right, int bottom) const;
    std::vector<POINT> ToDevice(const POINT* points, int count) const;
    // The box Rectangle draws in: without a pen the filled area loses the right and bottom edges
    // the pen would have covered.
    CRect RectangleBox(int left, int top, int right, int bottom) const;

    // The pixels of the selected pen drawn one pixel wide along device points, in drawing order:
    // visit(x, y, drawn) for each pixel inside window, drawn false for a gap of a styled pen that
    // the opaque background fills. The style runs on from segment to segment.
    template <typename Visit>
    void WalkThinPen(const std::vector<POINT>& points, bool closed, const RECT& window, Visit visit) const;
};

template <typename Visit>
void StrokingDevice::WalkThinPen(const std::vector<POINT>& points, bool closed, const RECT& window, Visit visit) const
{
    const std::vector<int> pattern = DashPattern(State().Pen().lopnStyle);
    const bool fillGaps = State().BkMode() == OPAQUE;
    long long position = 0;
    const auto walk = [&](POINT from, POINT to) {
        raster::WalkLine(from, to, window, [&](LONG x, LONG y, long long step) {
            const bool drawn = IsOnInPattern(pattern, position + step);
            if (drawn || fillGaps)
                visit(x, y, drawn);
        });
        position += std::max(std::llabs(static_cast<long long>(to.x) - from.x),
                             std::llabs(static_cast<long long>(to.y) - from.y));
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        walk(points[i], points[i + 1]);
    if (closed && points.size() >= 2)
        walk(points.back(), points.front());
}

} // namespace vell

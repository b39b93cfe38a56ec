/*
 * Rasterises GDI-style drawing into the pixel buffer of the bitmap selected in a memory device
 * context. ImageDevice maps each call's logical coordinates to device pixels, builds a
 * raster::Coverage of spans per row for the pixels it touches, and passes it to ForEachVisible.
 * ForEachVisible clips to the surface and the clip region and lets PaintPen, PaintBrush or a
 * per-pixel lambda mix in the colour under the current raster operation. Finish converts every
 * written colour to the surface's format, so a monochrome bitmap stays black and white. BitmapDC
 * owns one such device with its own 32-bit bitmap.
 */
#include "platform/gdi/BitmapDC.h"

#include "platform/gdi/BitmapFont_p.h"
#include "platform/gdi/BlitGeometry.h"
#include "platform/gdi/DeviceDrawing_p.h"
#include "platform/gdi/Numeric_p.h"
#include "platform/gdi/Raster_p.h"
#include "platform/gdi/RasterOps.h"
#include "platform/gdi/Utf16_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace vell {

using raster::Coverage;

namespace {

// Finish masks with this before adding kOpaqueAlpha, so a pixel's stored alpha never takes part in
// a result.
constexpr DWORD kColorBits = 0x00FFFFFF;
// White, used as the XOR mask for focus rectangles and as the light colour when converting to
// monochrome.
constexpr DWORD kWhiteBits = 0x00FFFFFF;
// Shapes are generated a little beyond the surface so that outlines at its edge come out right.
constexpr int kWindowMargin = 2;

// Grows a rectangle on every side, or shrinks it when by is negative. The sums are taken in long
// long and clamped, so edges near LONG's limits do not wrap.
CRect Inflated(const RECT& rect, int by)
{
    return CRect(ClampToLong(static_cast<long long>(rect.left) - by), ClampToLong(static_cast<long long>(rect.top) - by),
                 ClampToLong(static_cast<long long>(rect.right) + by),
                 ClampToLong(static_cast<long long>(rect.bottom) + by));
}

// Covers the part of box that lies inside window; if they do not meet, the coverage is empty.
Coverage RectShape(const RECT& box, const RECT& window)
{
    CRect visible;
    Coverage pixels;
    if (visible.IntersectRect(&box, &window))
        pixels.AddRect(visible);
    return pixels;
}

// Text turned by a font's escapement (tenths of a degree, counterclockwise on the screen) about its
// reference point. Quarter turns use exact factors, so text at 900 covers whole pixel columns.
class TextTurn {
public:
    explicit TextTurn(LONG escapement)
    {
        // Folds any escapement into 0..3599, negative ones included: -900 % 3600 is -900, plus
        // 3600 gives 2700, a quarter turn clockwise.
        const LONG tenths = ((escapement % 3600) + 3600) % 3600;
        // Exact factors avoid results such as cos(pi/2) of about 6e-17, which would move
        // pixel-centre tests by a rounding error.
        if (tenths % 900 == 0) {
            static constexpr double kQuarterCos[] = {1, 0, -1, 0};
            static constexpr double kQuarterSin[] = {0, 1, 0, -1};
            m_cos = kQuarterCos[tenths / 900];
            m_sin = kQuarterSin[tenths / 900];
            return;
        }
        // Tenths of a degree become radians; 450 gives pi/4.
        const double angle = tenths * std::numbers::pi / 1800;
        m_cos = std::cos(angle);
        m_sin = std::sin(angle);
    }

    // Device offset from the reference point of the text-frame point (u along the text, v down it).
    double X(double u, double v) const { return u * m_cos + v * m_sin; }
    // The u term is negated because screen y grows downward: at 900 (cos 0, sin 1) the text
    // direction u=1 maps to (0, -1), straight up.
    double Y(double u, double v) const { return v * m_cos - u * m_sin; }
    // The text-frame point of a device offset.
    double U(double x, double y) const { return x * m_cos - y * m_sin; }
    // U and V undo X and Y, as U(X(u,v), Y(u,v)) works out to u. This lets the pixel loop map
    // device centres back into the text frame.
    double V(double x, double y) const { return x * m_sin + y * m_cos; }

private:
    double m_cos = 1;
    double m_sin = 0;
};

// One line of text as laid out unturned: character cells between device columns, rows from top
// down height pixels; origin is the reference point the text turns about.
struct TextRun {
    // These references point at the caller's vectors, so a run must not outlive them. columns
    // holds one more entry than glyphs: the edges of each cell.
    const std::vector<char>& glyphs;
    const std::vector<LONG>& columns;
    POINT origin;
    // The device row of the top of the unturned text box.
    LONG top;
    LONG height;
};

// Calls visit(x, y, u, v) for each pixel inside limit whose centre falls in the turned line's box,
// with (u, v) the centre in the text frame relative to the run's left edge and top.
template <typename Visit>
void ForEachTurnedPixel(const TextRun& run, const TextTurn& turn, const RECT& limit, Visit visit)
{
    // At least one cell and a positive height are needed; otherwise nothing is visited.
    if (run.columns.size() < 2 || run.height <= 0)
        return;
    // A flipped mapping can make the columns run right to left, so the extremes are searched for
    // instead of taking the first and last entries.
    const auto [first, last] = std::minmax_element(run.columns.begin(), run.columns.end());
    const double u0 = *first - run.origin.x;
    const double u1 = *last - run.origin.x;
    const double v0 = run.top - run.origin.y;
    const double v1 = v0 + run.height;
    // The four turned corners of the box bound the scan, once that range is intersected with
    // limit.
    const double xs[4] = {turn.X(u0, v0), turn.X(u1, v0), turn.X(u0, v1), turn.X(u1, v1)};
    const double ys[4] = {turn.Y(u0, v0), turn.Y(u1, v0), turn.Y(u0, v1), turn.Y(u1, v1)};
    const auto [xMin, xMax] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [yMin, yMax] = std::minmax_element(std::begin(ys), std::end(ys));
    const long long left = std::max<long long>(limit.left, static_cast<long long>(std::floor(*xMin)) + run.origin.x);
    const long long right = std::min<long long>(limit.right, static_cast<long long>(std::ceil(*xMax)) + run.origin.x);
    const long long top = std::max<long long>(limit.top, static_cast<long long>(std::floor(*yMin)) + run.origin.y);
    const long long bottom = std::min<long long>(limit.bottom, static_cast<long long>(std::ceil(*yMax)) + run.origin.y);
    for (long long y = top; y < bottom; ++y) {
        for (long long x = left; x < right; ++x) {
            // Pixel centres are offsets from the reference point, which the turn rotates about.
            const double dx = x + 0.5 - run.origin.x;
            const double dy = y + 0.5 - run.origin.y;
            const double u = turn.U(dx, dy);
            const double v = turn.V(dx, dy);
            // The test is half-open so that two boxes touching each other never both claim a
            // pixel.
            if (u < u0 || u >= u1 || v < v0 || v >= v1)
                continue;
            visit(static_cast<LONG>(x), static_cast<LONG>(y), u - u0, v - v0);
        }
    }
}

Coverage RotatedTextCells(const TextRun& run, const TextTurn& turn, const RECT& limit)
{
    Coverage cells;
    // These are the pixels painted with the background colour when the background mode is OPAQUE.
    ForEachTurnedPixel(run, turn, limit, [&](LONG x, LONG y, double, double) { cells.AddSpan(y, x, x + 1); });
    return cells;
}

// For each pixel in the turned box, finds the character cell that the pixel centre falls into,
// scales its place in the cell to the glyph's CellColumns by CellRows grid, and adds the pixel
// when that glyph dot is set.
Coverage RotatedTextDots(const TextRun& run, const TextTurn& turn, const RECT& limit)
{
    const LONG runLeft = *std::min_element(run.columns.begin(), run.columns.end());
    Coverage dots;
    ForEachTurnedPixel(run, turn, limit, [&](LONG x, LONG y, double u, double v) {
        // u is measured from the run's leftmost edge, so adding runLeft gives the unturned device
        // column that cell edges are compared with.
        const double column = runLeft + u;
        for (std::size_t c = 0; c < run.glyphs.size(); ++c) {
            const LONG cellLeft = std::min(run.columns[c], run.columns[c + 1]);
            const LONG cellWidth = std::abs(run.columns[c + 1] - run.columns[c]);
            if (cellWidth == 0 || column < cellLeft || column >= cellLeft + cellWidth)
                continue;
            // The offset inside the cell is scaled proportionally: in a 16-pixel cell with 8 glyph
            // columns, an offset of 5.5 gives glyph column 2.
            const int glyphColumn = static_cast<int>((column - cellLeft) * font::CellColumns / cellWidth);
            const int glyphRow = static_cast<int>(v * font::CellRows / run.height);
            if (font::IsDotSet(font::Glyph(run.glyphs[c]), glyphColumn, glyphRow))
                dots.AddSpan(y, x, x + 1);
            // Cells do not overlap, so the first cell that holds the column is the only one.
            break;
        }
    });
    return dots;
}

// The part of an ellipse's outline or area between two radials, counterclockwise on the screen.
class Sector {
public:
    Sector(const RECT& box, POINT start, POINT end)
        : m_cx((static_cast<double>(box.left) + box.right) / 2), m_cy((static_cast<double>(box.top) + box.bottom) / 2)
    {
        // Both radial points are taken at their pixel centres, and Angle flips y so that
        // counterclockwise on screen is positive.
        m_start = Angle(start.x + 0.5, start.y + 0.5);
        m_span = Normalised(Angle(end.x + 0.5, end.y + 0.5) - m_start);
        // Equal start and end angles mean the whole ellipse, not an empty sector.
        if (m_span == 0)
            m_span = 2 * std::numbers::pi;
    }

    // The angle is measured counterclockwise from the start, and both radials count as inside
    // because the comparison uses <=.
    bool Contains(double x, double y) const { return Normalised(Angle(x, y) - m_start) <= m_span; }

    // Where the radial at the given fraction of the sector meets the ellipse of box.
    POINT PointOn(const RECT& box, double fraction) const
    {
        const double angle = m_start + fraction * m_span;
        const double rx = (static_cast<double>(box.right) - box.left) / 2;
        const double ry = (static_cast<double>(box.bottom) - box.top) / 2;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // This is the polar radius of the ellipse, r = 1/sqrt(cos²/rx² + sin²/ry²). A zero radius
        // drops its term, and when both are zero r is 0 and the point is the centre.
        const double denominator = std::sqrt((rx > 0 ? c * c / (rx * rx) : 0) + (ry > 0 ? s * s / (ry * ry) : 0));
        const double r = denominator > 0 ? 1 / denominator : 0;
        // Subtracting 0.5 turns a continuous coordinate back into a pixel index, since pixel
        // centres lie at +0.5.
        return POINT{ClampToLong(std::llround(m_cx + r * c - 0.5)), ClampToLong(std::llround(m_cy - r * s - 0.5))};
    }

    POINT Centre() const { return POINT{ClampToLong(std::llround(m_cx - 0.5)), ClampToLong(std::llround(m_cy - 0.5))}; }

private:
    double Angle(double x, double y) const { return std::atan2(m_cy - y, x - m_cx); }
    static double Normalised(double angle)
    {
        const double turn = 2 * std::numbers::pi;
        angle = std::fmod(angle, turn);
        return angle < 0 ? angle + turn : angle;
    }

    double m_cx;
    double m_cy;
    double m_start = 0;
    double m_span = 0;
};

// The side of the chord between the ends of a sector on which the arc lies.
class ChordSide {
public:
    ChordSide(const Sector& sector, const RECT& box)
        : m_from(sector.PointOn(box, 0)), m_to(sector.PointOn(box, 1)), m_middle(sector.PointOn(box, 0.5))
    {
        // The sign is chosen so that the arc's midpoint is inside. Contains then keeps the pixels
        // on that side of the line from From to To, the line included.
        m_sign = Cross(m_middle.x + 0.5, m_middle.y + 0.5) >= 0 ? 1 : -1;
    }

    bool Contains(double x, double y) const { return Cross(x, y) * m_sign >= 0; }
    POINT From() const { return m_from; }
    POINT To() const { return m_to; }

private:
    double Cross(double x, double y) const
    {
        const double ax = static_cast<double>(m_to.x) - m_from.x;
        const double ay = static_cast<double>(m_to.y) - m_from.y;
        // This is the cross product of the chord direction with the offset from From's pixel
        // centre; its sign tells which side of the chord a point is on.
        return ax * (y - (m_from.y + 0.5)) - ay * (x - (m_from.x + 0.5));
    }

    POINT m_from;
    POINT m_to;
    POINT m_middle;
    int m_sign = 1;
};

} // namespace

ImageDevice::ImageDevice(DWORD objectType) : StrokingDevice(objectType) {}

// With no bitmap selected, a static empty buffer is returned that all devices share. Its zero size
// makes ForEachVisible skip every row, so drawing paints nothing.
PixelBuffer& ImageDevice::Surface() const
{
    static PixelBuffer none;
    const std::shared_ptr<BitmapData>& bitmap = State().Bitmap();
    return bitmap ? bitmap->pixels : none;
}

bool ImageDevice::IsMonochrome() const
{
    return State().Bitmap() && State().Bitmap()->bitsPerPixel == 1;
}

// The alpha is masked off first; a monochrome surface gets MonochromeBits' reduction; the result
// is always marked opaque.
Pixel ImageDevice::Finish(DWORD colorBits) const
{
    colorBits &= kColorBits;
    return kOpaqueAlpha | (IsMonochrome() ? MonochromeBits(colorBits) : colorBits);
}

// The surface bounds grown by margin: shapes use kWindowMargin, while text, fills and thin pens
// use 0.
RECT ImageDevice::Window(int margin) const
{
    const PixelBuffer& surface = Surface();
    return Inflated(CRect(0, 0, surface.Width(), surface.Height()), margin);
}

template <typename Paint>
void ImageDevice::ForEachVisible(const Coverage& pixels, Paint paint) const
{
    PixelBuffer& surface = Surface();
    const std::optional<Region>& clip = State().Clip();
    const auto paintSpan = [&](LONG y, LONG left, LONG right) {
        left = std::max<LONG>(left, 0);
        right = std::min<LONG>(right, surface.Width());
        for (LONG x = left; x < right; ++x)
            paint(x, y, surface.At(x, y));
    };
    for (const auto& [y, spans] : pixels.Rows()) {
        if (y < 0 || y >= surface.Height())
            continue;
        for (const raster::Span& span : spans) {
            if (!clip) {
                paintSpan(y, span.left, span.right);
                continue;
            }
            for (const RECT& band : clip->Rects()) {
                if (band.top <= y && y < band.bottom)
                    paintSpan(y, std::max(span.left, band.left), std::min(span.right, band.right));
            }
        }
    }
}

void ImageDevice::PaintPen(const Coverage& pixels, COLORREF color) const
{
    const int rop2 = State().Rop2();
    const DWORD pen = ColorToPixel(color);
    // Each pixel is mixed with the pen colour under the current ROP2 and then reduced by Finish.
    ForEachVisible(pixels, [&](LONG, LONG, Pixel& pixel) { pixel = Finish(ApplyRop2(rop2, pen, pixel)); });
}

// BS_NULL paints nothing, and any style other than hatched paints as solid lbColor. In a hatched
// brush, hatch dots take the brush colour, and the other pixels take the background colour only in
// OPAQUE mode.
void ImageDevice::PaintBrush(const Coverage& pixels, const LOGBRUSH& brush) const
{
    if (brush.lbStyle == BS_NULL)
        return;
    const int rop2 = State().Rop2();
    const DWORD color = ColorToPixel(brush.lbColor);
    if (brush.lbStyle != BS_HATCHED) {
        ForEachVisible(pixels, [&](LONG, LONG, Pixel& pixel) { pixel = Finish(ApplyRop2(rop2, color, pixel)); });
        return;
    }
    const DWORD background = ColorToPixel(State().BkColor());
    const bool opaque = State().BkMode() == OPAQUE;
    const int hatch = static_cast<int>(brush.lbHatch);
    ForEachVisible(pixels, [&](LONG x, LONG y, Pixel& pixel) {
        if (IsHatchDot(hatch, x, y))
            pixel = Finish(ApplyRop2(rop2, color, pixel));
        else if (opaque)
            pixel = Finish(ApplyRop2(rop2, background, pixel));
    });
}

// The pattern source for ROP3 blits and FillRect. Off a hatch dot it gives the background colour
// whatever the background mode is.
Pixel ImageDevice::PatternAt(const LOGBRUSH& brush, LONG x, LONG y) const
{
    if (brush.lbStyle == BS_HATCHED && !IsHatchDot(static_cast<int>(brush.lbHatch), x, y))
        return ColorToPixel(State().BkColor());
    return ColorToPixel(brush.lbColor);
}

void ImageDevice::Stroke(const std::vector<POINT>& points, bool closed)
{
    // Without a pen, or with fewer than two points, nothing is stroked.
    if (!HasPen() || points.size() < 2)
        return;
    const LOGPEN& pen = State().Pen();
    std::vector<std::pair<POINT, POINT>> segments;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        segments.emplace_back(points[i], points[i + 1]);
    if (closed)
        segments.emplace_back(points.back(), points.front());

    const int width = PenWidth();
    if (width > 1) {
        // A wide pen strokes the whole path at once, so each pixel is mixed once.
        Coverage stroke;
        for (const auto& [from, to] : segments)
            stroke.Add(raster::ThickLine(from, to, width, Window(kWindowMargin)));
        PaintPen(stroke, pen.lopnColor);
        return;
    }

    // One-pixel segments are drawn one after the other, as the display drivers do, so a pixel two
    // segments share is mixed twice.
    const int rop2 = State().Rop2();
    const DWORD on = ColorToPixel(pen.lopnColor);
    const DWORD off = ColorToPixel(State().BkColor());
    const std::optional<Region>& clip = State().Clip();
    PixelBuffer& surface = Surface();
    // The callback's drawn flag picks the pen or the background colour. Pixels are checked against
    // the clip one by one, because WalkThinPen does not build a coverage.
    WalkThinPen(points, closed, Window(0), [&](LONG x, LONG y, bool drawn) {
        if (clip && !clip->Contains(x, y))
            return;
        Pixel& pixel = surface.At(x, y);
        pixel = Finish(ApplyRop2(rop2, drawn ? on : off, pixel));
    });
}

// shape(box, window) returns the coverage of the shape in box. Without a pen, the whole shape is
// brush. With a thin pen, Eroded drops the boundary pixels, so the area minus its eroded interior
// is the one-pixel outline.
template <typename Shape>
void ImageDevice::FillAndFrame(const RECT& box, Shape shape)
{
    const LOGPEN& pen = State().Pen();
    const LOGBRUSH& brush = State().Brush();
    if (!HasPen()) {
        PaintBrush(shape(box, Window(kWindowMargin)), brush);
        return;
    }
    const int width = PenWidth();
    const RECT window = Window(kWindowMargin);
    if (width <= 1) {
        const Coverage area = shape(box, window);
        const Coverage inside = area.Eroded();
        PaintBrush(inside, brush);
        PaintPen(area.Minus(inside), pen.lopnColor);
        return;
    }
    // Wide pens: a band between the shape grown and shrunk, centred on the outline unless the pen
    // draws inside the frame.
    const int grow = (pen.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME ? 0 : (width - 1) / 2;
    const CRect outer = Inflated(box, grow);
    const CRect inner = Inflated(box, grow - width);
    const Coverage area = shape(outer, window);
    // A pen as wide as the box or wider leaves no inner shape, so the whole area is pen.
    const Coverage inside = inner.left < inner.right && inner.top < inner.bottom ? shape(inner, window) : Coverage();
    PaintBrush(inside, brush);
    PaintPen(area.Minus(inside), pen.lopnColor);
}

// The clip region is not consulted; CLR_INVALID is returned only for points off the surface.
COLORREF ImageDevice::GetPixel(int x, int y) const
{
    const CPoint point = ToDevice(x, y);
    const PixelBuffer& surface = Surface();
    if (!surface.Contains(point.x, point.y))
        return CLR_INVALID;
    return PixelToColor(surface.At(point.x, point.y));
}

// The colour is written directly, without the ROP2. The value returned is the colour actually
// stored, which on a monochrome bitmap can differ from the one asked for.
COLORREF ImageDevice::SetPixel(int x, int y, COLORREF color)
{
    const CPoint point = ToDevice(x, y);
    PixelBuffer& surface = Surface();
    const std::optional<Region>& clip = State().Clip();
    if (!surface.Contains(point.x, point.y) || (clip && !clip->Contains(point.x, point.y)))
        return CLR_INVALID;
    Pixel& pixel = surface.At(point.x, point.y);
    pixel = Finish(ColorToPixel(color));
    return PixelToColor(pixel);
}

// The fill uses the current fill mode with count as the one polygon's vertex count, and the
// outline is then stroked closed over it.
BOOL ImageDevice::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    const std::vector<POINT> device = ToDevice(points, count);
    PaintBrush(raster::PolygonShape(device.data(), &count, 1, State().PolyFillMode(), Window(kWindowMargin)),
               State().Brush());
    Stroke(device, true);
    return TRUE;
}

BOOL ImageDevice::Rectangle(int left, int top, int right, int bottom)
{
    FillAndFrame(RectangleBox(left, top, right, bottom), RectShape);
    return TRUE;
}

BOOL ImageDevice::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    // The corner is mapped as a size, so it scales with the mapping but is not moved by its
    // origin.
    const CSize corner = State().Mapping().ToDevice(CSize(cornerWidth, cornerHeight));
    FillAndFrame(ToDevice(left, top, right, bottom), [&](const RECT& box, const RECT& window) {
        return raster::RoundRectShape(box, corner.cx, corner.cy, window);
    });
    return TRUE;
}

BOOL ImageDevice::Ellipse(int left, int top, int right, int bottom)
{
    FillAndFrame(ToDevice(left, top, right, bottom), raster::EllipseShape);
    return TRUE;
}

// Draws pen only, and without a pen it still succeeds. It builds the same ring FillAndFrame would
// build for an ellipse, grown and shrunk for a wide pen or eroded for a thin one, and keeps only
// the ring pixels the sector contains.
BOOL ImageDevice::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!HasPen())
        return TRUE;
    const CRect box = ToDevice(left, top, right, bottom);
    const Sector sector(box, ToDevice(xStart, yStart), ToDevice(xEnd, yEnd));
    const int width = PenWidth();
    const RECT window = Window(kWindowMargin);
    const int grow = width <= 1 ? 0 : (width - 1) / 2;
    const Coverage outer = raster::EllipseShape(Inflated(box, grow), window);
    const Coverage inner = width <= 1 ? outer.Eroded() : raster::EllipseShape(Inflated(box, grow - width), window);
    PaintPen(outer.Minus(inner).Filtered([&](double x, double y) { return sector.Contains(x, y); }),
             State().Pen().lopnColor);
    return TRUE;
}

BOOL ImageDevice::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const CRect box = ToDevice(left, top, right, bottom);
    const Sector sector(box, ToDevice(xStart, yStart), ToDevice(xEnd, yEnd));
    FillAndFrame(box, [&](const RECT& shapeBox, const RECT& window) {
        return raster::EllipseShape(shapeBox, window).Filtered([&](double x, double y) { return sector.Contains(x, y); });
    });
    // With a thin pen, eroding the sector-filtered shape already outlines the radii. A wide pen's
    // band only runs around the ellipse, so the two radii are stroked on their own.
    if (HasPen() && PenWidth() > 1)
        Stroke({sector.PointOn(box, 0), sector.Centre(), sector.PointOn(box, 1)}, false);
    return TRUE;
}

BOOL ImageDevice::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const CRect box = ToDevice(left, top, right, bottom);
    const Sector sector(box, ToDevice(xStart, yStart), ToDevice(xEnd, yEnd));
    const ChordSide side(sector, box);
    FillAndFrame(box, [&](const RECT& shapeBox, const RECT& window) {
        return raster::EllipseShape(shapeBox, window).Filtered([&](double x, double y) { return side.Contains(x, y); });
    });
    // As with Pie, a wide pen's band does not include the straight edge, so the chord line is
    // stroked on its own.
    if (HasPen() && PenWidth() > 1)
        Stroke({side.From(), side.To()}, false);
    return TRUE;
}

// The brush pattern is written directly, without the ROP2 or a pen, over the surface only. A brush
// handle that cannot be resolved fails.
BOOL ImageDevice::FillRect(const RECT& rect, HBRUSH brush)
{
    const std::optional<LOGBRUSH> fill = BrushOf(brush);
    if (!fill)
        return FALSE;
    if (fill->lbStyle == BS_NULL)
        return TRUE;
    const Coverage area = RectShape(ToDevice(rect.left, rect.top, rect.right, rect.bottom), Window(0));
    ForEachVisible(area, [&](LONG x, LONG y, Pixel& pixel) { pixel = Finish(PatternAt(*fill, x, y)); });
    return TRUE;
}

BOOL ImageDevice::DrawFocusRect(const RECT& rect)
{
    const CRect box = ToDevice(rect.left, rect.top, rect.right, rect.bottom);
    // The rect's coverage minus its erosion is a one-pixel frame, and pixels with an even x+y are
    // inverted in a checkerboard.
    const Coverage area = RectShape(box, Window(kWindowMargin));
    // Every other pixel of the frame is inverted, so drawing it again takes it away.
    ForEachVisible(area.Minus(area.Eroded()), [&](LONG x, LONG y, Pixel& pixel) {
        if (((x + y) & 1) == 0)
            pixel = Finish(pixel ^ kWhiteBits);
    });
    return TRUE;
}

BOOL ImageDevice::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx)
{
    TEXTMETRIC metrics{};
    // The metrics give the cell height and ascent in logical units, which are mapped to device
    // pixels below.
    GetTextMetrics(&metrics);
    const UINT align = State().TextAlign();

    // Character boundaries in logical units; a character is one UTF-8 sequence.
    std::vector<long long> edges{0};
    std::vector<char> glyphs;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf16::FirstCharacterLength(text.substr(i));
        const long long advance = CharacterAdvance(*this, text, i, length, dx);
        edges.push_back(edges.back() + advance);
        // A multibyte character keeps its cell width but is drawn as glyph '\0'.
        glyphs.push_back(length == 1 ? text[i] : '\0');
        i += length;
    }
    const long long total = edges.back();
    long long start = x;
    // TA_CENTER shares its bit with TA_RIGHT, so it is tested for with == first. A run 30 units
    // wide that is centred starts at x-15.
    if ((align & TA_CENTER) == TA_CENTER)
        start -= total / 2;
    else if (align & TA_RIGHT)
        start -= total;

    const CoordinateMapping& mapping = State().Mapping();
    const CPoint origin = ToDevice(x, y);
    // The absolute value keeps the height positive under a mapping that flips y.
    const LONG height = std::abs(mapping.ToDevice(CSize(0, metrics.tmHeight)).cy);
    const LONG ascent = std::abs(mapping.ToDevice(CSize(0, metrics.tmAscent)).cy);
    LONG top = origin.y;
    // TA_BASELINE likewise contains TA_BOTTOM's bit, so it has to be tested for first.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= ascent;
    else if (align & TA_BOTTOM)
        top -= height;
    std::vector<LONG> columns;
    // Each edge goes through the mapping, so under a flipped x the device columns decrease.
    for (long long edge : edges)
        columns.push_back(mapping.ToDevice(CPoint(ClampToLong(start + edge), y)).x);

    RECT limit = Window(0);
    const PixelBuffer& surface = Surface();
    // ETO_CLIPPED limits glyphs to the rect intersected with the surface; otherwise the whole
    // surface is the limit.
    if (rect && (options & ETO_CLIPPED)) {
        const CRect clipped = ToDevice(rect->left, rect->top, rect->right, rect->bottom);
        limit = CRect(0, 0, surface.Width(), surface.Height()) & clipped;
    }
    const Pixel background = Finish(ColorToPixel(State().BkColor()));
    // ETO_OPAQUE fills the whole rect within the surface, whether or not ETO_CLIPPED is set.
    if (rect && (options & ETO_OPAQUE)) {
        ForEachVisible(RectShape(ToDevice(rect->left, rect->top, rect->right, rect->bottom), Window(0)),
                       [&](LONG, LONG, Pixel& pixel) { pixel = background; });
    }
    const Pixel ink = Finish(ColorToPixel(State().TextColor()));
    // Any escapement that is not a whole number of turns takes the turned path, which both paints
    // and returns here.
    if (State().Font().lfEscapement % 3600 != 0) {
        const TextRun run{glyphs, columns, origin, top, height};
        const TextTurn turn(State().Font().lfEscapement);
        if (State().BkMode() == OPAQUE)
            ForEachVisible(RotatedTextCells(run, turn, limit), [&](LONG, LONG, Pixel& pixel) { pixel = background; });
        ForEachVisible(RotatedTextDots(run, turn, limit), [&](LONG, LONG, Pixel& pixel) { pixel = ink; });
        return TRUE;
    }
    const auto [first, last] = std::minmax_element(columns.begin(), columns.end());
    if (State().BkMode() == OPAQUE) {
        ForEachVisible(RectShape(CRect(*first, top, *last, top + height), limit),
                       [&](LONG, LONG, Pixel& pixel) { pixel = background; });
    }

    Coverage dots;
    for (std::size_t c = 0; c < glyphs.size(); ++c) {
        const LONG cellLeft = std::min(columns[c], columns[c + 1]);
        const LONG cellWidth = std::abs(columns[c + 1] - columns[c]);
        if (cellWidth == 0 || height == 0)
            continue;
        const WORD glyph = font::Glyph(glyphs[c]);
        CRect cell;
        if (!cell.IntersectRect(CRect(cellLeft, top, cellLeft + cellWidth, top + height), &limit))
            continue;
        for (LONG py = cell.top; py < cell.bottom; ++py) {
            // Pixel rows are scaled proportionally onto glyph rows; 64-bit products keep a tall
            // cell from overflowing.
            const int row = static_cast<int>(static_cast<long long>(py - top) * font::CellRows / height);
            for (LONG px = cell.left; px < cell.right; ++px) {
                const int column = static_cast<int>(static_cast<long long>(px - cellLeft) * font::CellColumns / cellWidth);
                if (font::IsDotSet(glyph, column, row))
                    dots.AddSpan(py, px, px + 1);
            }
        }
    }
    ForEachVisible(dots, [&](LONG, LONG, Pixel& pixel) { pixel = ink; });
    return TRUE;
}

// Shared by PatBlt, StretchBlt and StretchDIBits. StretchSampling maps each destination pixel back
// to a source pixel. An empty destination succeeds without drawing, while an empty source fails.
bool ImageDevice::Blit(const BlitArea& destination, const PixelBuffer* source, COLORREF sourceBackground,
                       const BlitArea& sourceArea, DWORD rop)
{
    const StretchSampling sampling(destination, source ? &sourceArea : nullptr);
    if (sampling.IsEmpty())
        return true;
    if (sampling.HasEmptySource())
        return false;
    const PixelBuffer& surface = Surface();
    const RECT visible = sampling.VisibleIn(surface.Width(), surface.Height());
    if (IsRectEmpty(&visible))
        return true;
    Coverage area;
    area.AddRect(visible);

    const LOGBRUSH& brush = State().Brush();
    const bool monochrome = IsMonochrome();
    const DWORD sourceKey = ColorToPixel(sourceBackground) & kColorBits;
    ForEachVisible(area, [&](LONG x, LONG y, Pixel& pixel) {
        DWORD sourceBits = 0;
        if (source) {
            const long long sx = sampling.SourceX(x);
            const long long sy = sampling.SourceY(y);
            // A sample that falls outside the source leaves the destination pixel as it was.
            if (sx < 0 || sy < 0 || sx >= source->Width() || sy >= source->Height())
                return;
            sourceBits = source->At(static_cast<int>(sx), static_cast<int>(sy)) & kColorBits;
            // Colour to monochrome: the source's background colour becomes white, all else black.
            if (monochrome)
                sourceBits = sourceBits == sourceKey ? kWhiteBits : 0;
        }
        // The ROP3 combines pattern, source and destination; when there is no source, its bits are
        // zero.
        pixel = Finish(ApplyRop3(rop, PatternAt(brush, x, y), sourceBits, pixel));
    });
    return true;
}

BOOL ImageDevice::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    return Blit(MapBlitArea(State().Mapping(), x, y, width, height), nullptr, 0, {}, rop) ? TRUE : FALSE;
}

BOOL ImageDevice::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                             int sourceWidth, int sourceHeight, DWORD rop)
{
    // Only a ROP that reads the source needs a source DC with a bitmap selected.
    const bool readsSource = RopUsesSource(rop);
    if (readsSource && (!source || !source->State().Bitmap()))
        return FALSE;
    const BlitArea destination = MapBlitArea(State().Mapping(), x, y, width, height);
    if (!readsSource)
        return Blit(destination, nullptr, 0, {}, rop) ? TRUE : FALSE;

    const BlitArea sourceArea = MapBlitArea(source->State().Mapping(), xSource, ySource, sourceWidth, sourceHeight);
    const PixelBuffer& pixels = source->State().Bitmap()->pixels;
    // Blitting a bitmap onto itself reads the pixels as they were before.
    if (&pixels == &Surface()) {
        // The copy makes overlapping areas read the source as it was before the blit.
        const PixelBuffer copy = pixels;
        return Blit(destination, &copy, source->State().BkColor(), sourceArea, rop) ? TRUE : FALSE;
    }
    return Blit(destination, &pixels, source->State().BkColor(), sourceArea, rop) ? TRUE : FALSE;
}

int ImageDevice::StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                               int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    // On success the decoded scan line count is returned; a failed decode or blit returns 0.
    const std::optional<DibSource> source = DecodeDibSource(info, bits, xSource, ySource, sourceWidth, sourceHeight);
    if (!source
        || !Blit(MapBlitArea(State().Mapping(), x, y, width, height), &source->pixels, State().BkColor(), source->area,
                 rop))
        return 0;
    return source->scanLines;
}

std::shared_ptr<DeviceContext> ImageDevice::CreateCompatible() const
{
    // The compatible device has no bitmap selected, so it draws nothing until one is.
    return std::make_shared<ImageDevice>();
}

CSize ImageDevice::ScreenSize() const
{
    const PixelBuffer& surface = Surface();
    return CSize(surface.Width(), surface.Height());
}

// m_image points into the device that AttachNewDevice holds. A 32-bit bitmap filled with
// background is created and selected, so drawing works straight away.
BitmapDC::BitmapDC(int width, int height, COLORREF background)
{
    auto device = std::make_shared<ImageDevice>();
    m_image = device.get();
    AttachNewDevice(device);
    m_bitmap.Attach(CreateBitmapFromPixels(PixelBuffer(width, height, ColorToPixel(background)), 32));
    SelectObject(&m_bitmap);
}

BitmapDC::~BitmapDC()
{
    DeleteDC();
}

} // namespace vell

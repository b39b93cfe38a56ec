/*
 * Records every overridden call as a DrawCall made of the operation name, its integer arguments
 * and its strings, appended to m_calls in call order. Calls that change DC state (saving,
 * selections, colours, modes, mapping, clipping, MoveTo) also forward to DeviceContext so the
 * attributes stay current, while drawing calls record without forwarding. Selected objects and
 * brushes are recorded by their contents through the anonymous-namespace helpers, so the records
 * don't depend on handle values. RecordingDC wraps one RecordingDevice in a CDC and keeps a
 * pointer to it to read the calls back.
 */
#include "platform/gdi/RecordingDC.h"

#include <ostream>
#include <sstream>

namespace vell {

namespace {

// Widens mixed int, UINT and COLORREF arguments to long long, so every record holds the same
// vector type and compares element by element.
std::vector<long long> Ints(std::initializer_list<long long> values)
{
    return std::vector<long long>(values);
}

// The order is left, top, right, bottom, matching the RECT fields.
std::vector<long long> RectInts(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Each point adds x and then y. points must hold at least count entries.
void AppendPoints(std::vector<long long>& ints, const POINT* points, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        ints.push_back(points[i].x);
        ints.push_back(points[i].y);
    }
}

// A handle that BrushOf doesn't resolve adds a single 0, the same marker Describe uses for a
// refused object.
void AppendBrush(std::vector<long long>& ints, HBRUSH brush)
{
    const std::optional<LOGBRUSH> description = BrushOf(brush);
    if (!description) {
        ints.push_back(0);
        return;
    }
    ints.insert(ints.end(), {static_cast<long long>(OBJ_BRUSH), description->lbStyle, description->lbColor,
                             static_cast<long long>(description->lbHatch)});
}

// Tries pen, brush, font and bitmap in that order, and the first one that resolves decides the
// layout. The brush case appends to ints, so ints must be empty on entry for it to read
// (OBJ_BRUSH, style, colour, hatch). Only a font returns a string, its face name.
CString Describe(HGDIOBJ object, std::vector<long long>& ints)
{
    if (const std::optional<LOGPEN> pen = PenOf(static_cast<HPEN>(object))) {
        ints = {OBJ_PEN, pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor};
        return {};
    }
    if (const std::optional<LOGBRUSH> brush = BrushOf(static_cast<HBRUSH>(object))) {
        AppendBrush(ints, static_cast<HBRUSH>(object));
        return {};
    }
    if (const std::optional<LOGFONT> font = FontOf(static_cast<HFONT>(object))) {
        ints = {OBJ_FONT, font->lfHeight, font->lfWidth, font->lfWeight, font->lfItalic};
        return CString(font->lfFaceName);
    }
    if (const std::shared_ptr<BitmapData> bitmap = BitmapOf(static_cast<HBITMAP>(object))) {
        ints = {OBJ_BITMAP, bitmap->pixels.Width(), bitmap->pixels.Height(), bitmap->bitsPerPixel};
        return {};
    }
    ints = {0};
    return {};
}

} // namespace

// Integers are separated by ", ". The first string follows "; " when integers precede it and
// nothing when there are none. Strings are quoted. For example, ints {0, 0, 100, 20, 37} with text
// "Name" render as DrawText(0, 0, 100, 20, 37; "Name").
std::string ToString(const DrawCall& call)
{
    std::ostringstream out;
    out << call.op << '(';
    for (std::size_t i = 0; i < call.ints.size(); ++i)
        out << (i ? ", " : "") << call.ints[i];
    for (std::size_t i = 0; i < call.texts.size(); ++i)
        out << (i || !call.ints.empty() ? (i ? ", " : "; ") : "") << '"' << call.texts[i].GetString() << '"';
    out << ')';
    return out.str();
}

std::ostream& operator<<(std::ostream& stream, const DrawCall& call)
{
    return stream << ToString(call);
}

RecordingDevice::RecordingDevice(CSize screenSize, DWORD objectType)
    : DeviceContext(objectType), m_screenSize(screenSize)
{
}

// The arguments are taken by value and moved into the record, so callers can pass temporaries
// without a copy.
void RecordingDevice::Record(std::string op, std::vector<long long> ints, std::vector<CString> texts)
{
    m_calls.push_back(DrawCall{std::move(op), std::move(ints), std::move(texts)});
}

int RecordingDevice::SaveDC()
{
    // The call is recorded before forwarding, so it appears in the log even when the base class
    // refuses it.
    Record("SaveDC", {});
    return DeviceContext::SaveDC();
}

BOOL RecordingDevice::RestoreDC(int savedDC)
{
    // The requested index is recorded, not the result of the restore.
    Record("RestoreDC", Ints({savedDC}));
    return DeviceContext::RestoreDC(savedDC);
}

HGDIOBJ RecordingDevice::SelectObject(HGDIOBJ object)
{
    std::vector<long long> ints;
    CString face = Describe(object, ints);
    // When the face name is empty (every selection except a font, or a font with an empty face)
    // the record has no string part, so it prints without the "; " section.
    Record("SelectObject", std::move(ints), face.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{face});
    return DeviceContext::SelectObject(object);
}

COLORREF RecordingDevice::SetBkColor(COLORREF color)
{
    Record("SetBkColor", Ints({color}));
    return DeviceContext::SetBkColor(color);
}

COLORREF RecordingDevice::SetTextColor(COLORREF color)
{
    Record("SetTextColor", Ints({color}));
    return DeviceContext::SetTextColor(color);
}

int RecordingDevice::SetBkMode(int mode)
{
    Record("SetBkMode", Ints({mode}));
    return DeviceContext::SetBkMode(mode);
}

int RecordingDevice::SetROP2(int mode)
{
    Record("SetROP2", Ints({mode}));
    return DeviceContext::SetROP2(mode);
}

UINT RecordingDevice::SetTextAlign(UINT align)
{
    Record("SetTextAlign", Ints({align}));
    return DeviceContext::SetTextAlign(align);
}

int RecordingDevice::SetStretchBltMode(int mode)
{
    Record("SetStretchBltMode", Ints({mode}));
    return DeviceContext::SetStretchBltMode(mode);
}

int RecordingDevice::SetPolyFillMode(int mode)
{
    Record("SetPolyFillMode", Ints({mode}));
    return DeviceContext::SetPolyFillMode(mode);
}

int RecordingDevice::SetMapMode(int mode)
{
    Record("SetMapMode", Ints({mode}));
    return DeviceContext::SetMapMode(mode);
}

CPoint RecordingDevice::SetWindowOrg(int x, int y)
{
    Record("SetWindowOrg", Ints({x, y}));
    return DeviceContext::SetWindowOrg(x, y);
}

CSize RecordingDevice::SetWindowExt(int cx, int cy)
{
    Record("SetWindowExt", Ints({cx, cy}));
    return DeviceContext::SetWindowExt(cx, cy);
}

CPoint RecordingDevice::SetViewportOrg(int x, int y)
{
    Record("SetViewportOrg", Ints({x, y}));
    return DeviceContext::SetViewportOrg(x, y);
}

CSize RecordingDevice::SetViewportExt(int cx, int cy)
{
    Record("SetViewportExt", Ints({cx, cy}));
    return DeviceContext::SetViewportExt(cx, cy);
}

CPoint RecordingDevice::OffsetWindowOrg(int dx, int dy)
{
    Record("OffsetWindowOrg", Ints({dx, dy}));
    return DeviceContext::OffsetWindowOrg(dx, dy);
}

CPoint RecordingDevice::OffsetViewportOrg(int dx, int dy)
{
    Record("OffsetViewportOrg", Ints({dx, dy}));
    return DeviceContext::OffsetViewportOrg(dx, dy);
}

int RecordingDevice::SelectClipRgn(HRGN region, int mode)
{
    // The mode comes first, then the region's bounding box when the handle resolves. A null or
    // unknown region records the mode alone.
    std::vector<long long> ints{mode};
    if (const std::optional<Region> held = RegionOf(region)) {
        const std::vector<long long> bounds = RectInts(held->Bounds());
        ints.insert(ints.end(), bounds.begin(), bounds.end());
    }
    Record("SelectClipRgn", std::move(ints));
    return DeviceContext::SelectClipRgn(region, mode);
}

int RecordingDevice::IntersectClipRect(const RECT& logical)
{
    Record("IntersectClipRect", RectInts(logical));
    return DeviceContext::IntersectClipRect(logical);
}

int RecordingDevice::ExcludeClipRect(const RECT& logical)
{
    Record("ExcludeClipRect", RectInts(logical));
    return DeviceContext::ExcludeClipRect(logical);
}

CPoint RecordingDevice::MoveTo(int x, int y)
{
    Record("MoveTo", Ints({x, y}));
    return DeviceContext::MoveTo(x, y);
}

BOOL RecordingDevice::LineTo(int x, int y)
{
    // Only recorded; the base DeviceContext is not called and TRUE is returned.
    Record("LineTo", Ints({x, y}));
    return TRUE;
}

BOOL RecordingDevice::Polyline(const POINT* points, int count)
{
    std::vector<long long> ints;
    // A negative count must not reach this cast.
    AppendPoints(ints, points, static_cast<std::size_t>(count));
    Record("Polyline", std::move(ints));
    return TRUE;
}

BOOL RecordingDevice::PolyBezier(const POINT* points, int count)
{
    std::vector<long long> ints;
    AppendPoints(ints, points, static_cast<std::size_t>(count));
    Record("PolyBezier", std::move(ints));
    return TRUE;
}

BOOL RecordingDevice::PolyBezierTo(const POINT* points, int count)
{
    std::vector<long long> ints;
    AppendPoints(ints, points, static_cast<std::size_t>(count));
    Record("PolyBezierTo", std::move(ints));
    return TRUE;
}

BOOL RecordingDevice::BeginPath()
{
    Record("BeginPath", {});
    return TRUE;
}

BOOL RecordingDevice::EndPath()
{
    Record("EndPath", {});
    return TRUE;
}

BOOL RecordingDevice::AbortPath()
{
    Record("AbortPath", {});
    return TRUE;
}

BOOL RecordingDevice::CloseFigure()
{
    Record("CloseFigure", {});
    return TRUE;
}

BOOL RecordingDevice::FillPath()
{
    Record("FillPath", {});
    return TRUE;
}

BOOL RecordingDevice::StrokePath()
{
    Record("StrokePath", {});
    return TRUE;
}

BOOL RecordingDevice::StrokeAndFillPath()
{
    Record("StrokeAndFillPath", {});
    return TRUE;
}

BOOL RecordingDevice::SelectClipPath(int mode)
{
    Record("SelectClipPath", Ints({mode}));
    return TRUE;
}

BOOL RecordingDevice::Polygon(const POINT* points, int count)
{
    std::vector<long long> ints;
    AppendPoints(ints, points, static_cast<std::size_t>(count));
    Record("Polygon", std::move(ints));
    return TRUE;
}

// The polyline count, each polyline's point count, then all points.
BOOL RecordingDevice::PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount)
{
    std::vector<long long> ints{polylineCount};
    std::size_t total = 0;
    for (int i = 0; i < polylineCount; ++i) {
        ints.push_back(counts[i]);
        // The sum of all counts is how many points AppendPoints reads from the single flat array.
        total += counts[i];
    }
    AppendPoints(ints, points, total);
    Record("PolyPolyline", std::move(ints));
    return TRUE;
}

BOOL RecordingDevice::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle", Ints({left, top, right, bottom}));
    return TRUE;
}

BOOL RecordingDevice::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    Record("RoundRect", Ints({left, top, right, bottom, cornerWidth, cornerHeight}));
    return TRUE;
}

BOOL RecordingDevice::Ellipse(int left, int top, int right, int bottom)
{
    Record("Ellipse", Ints({left, top, right, bottom}));
    return TRUE;
}

BOOL RecordingDevice::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    Record("Arc", Ints({left, top, right, bottom, xStart, yStart, xEnd, yEnd}));
    return TRUE;
}

BOOL RecordingDevice::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    Record("Pie", Ints({left, top, right, bottom, xStart, yStart, xEnd, yEnd}));
    return TRUE;
}

BOOL RecordingDevice::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    Record("Chord", Ints({left, top, right, bottom, xStart, yStart, xEnd, yEnd}));
    return TRUE;
}

// The rectangle, then the brush as (OBJ_BRUSH, style, colour, hatch).
BOOL RecordingDevice::FillRect(const RECT& rect, HBRUSH brush)
{
    std::vector<long long> ints = RectInts(rect);
    AppendBrush(ints, brush);
    Record("FillRect", std::move(ints));
    return TRUE;
}

BOOL RecordingDevice::FrameRect(const RECT& rect, HBRUSH brush)
{
    std::vector<long long> ints = RectInts(rect);
    AppendBrush(ints, brush);
    Record("FrameRect", std::move(ints));
    return TRUE;
}

// The number of rectangles, the rectangles, then the brush.
BOOL RecordingDevice::FillRgn(HRGN region, HBRUSH brush)
{
    const std::optional<Region> held = RegionOf(region);
    // An unresolved region records nothing and returns FALSE. A one-rectangle region records 1,
    // its four corners and then the brush.
    if (!held)
        return FALSE;
    std::vector<long long> ints{static_cast<long long>(held->Rects().size())};
    for (const RECT& rect : held->Rects()) {
        const std::vector<long long> corners = RectInts(rect);
        ints.insert(ints.end(), corners.begin(), corners.end());
    }
    AppendBrush(ints, brush);
    Record("FillRgn", std::move(ints));
    return TRUE;
}

// The rectangle and frame size, then the last ones when given.
void RecordingDevice::DrawDragRect(const RECT& rect, SIZE size, const RECT* last, SIZE lastSize, HBRUSH brush,
                                   HBRUSH lastBrush)
{
    // Only geometry is recorded; neither brush appears in the record. lastSize is added only when
    // last is given.
    std::vector<long long> ints = RectInts(rect);
    ints.insert(ints.end(), {size.cx, size.cy});
    if (last) {
        const std::vector<long long> corners = RectInts(*last);
        ints.insert(ints.end(), corners.begin(), corners.end());
        ints.insert(ints.end(), {lastSize.cx, lastSize.cy});
    }
    Record("DrawDragRect", std::move(ints));
}

BOOL RecordingDevice::InvertRect(const RECT& rect)
{
    Record("InvertRect", RectInts(rect));
    return TRUE;
}

void RecordingDevice::FillSolidRect(const RECT& rect, COLORREF color)
{
    std::vector<long long> ints = RectInts(rect);
    // The colour follows the four corners as one more integer.
    ints.push_back(color);
    Record("FillSolidRect", std::move(ints));
}

void RecordingDevice::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The position and size are recorded as passed and are not turned into a rectangle.
    Record("Draw3dRect", Ints({x, y, cx, cy, topLeft, bottomRight}));
}

BOOL RecordingDevice::DrawFocusRect(const RECT& rect)
{
    Record("DrawFocusRect", RectInts(rect));
    return TRUE;
}

COLORREF RecordingDevice::SetPixel(int x, int y, COLORREF color)
{
    Record("SetPixel", Ints({x, y, color}));
    // Returns the requested colour as the colour set, since no pixel exists to read back.
    return color;
}

BOOL RecordingDevice::TextOut(int x, int y, std::string_view text)
{
    Record("TextOut", Ints({x, y}), {CString(text)});
    return TRUE;
}

// The origin, the options, the rectangle when given, then the advances when given.
BOOL RecordingDevice::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx)
{
    std::vector<long long> ints{x, y, options};
    if (rect) {
        const std::vector<long long> corners = RectInts(*rect);
        ints.insert(ints.end(), corners.begin(), corners.end());
    }
    if (dx)
        ints.insert(ints.end(), dx, dx + text.size());
    Record("ExtTextOut", std::move(ints), {CString(text)});
    return TRUE;
}

// Recorded as called; the answer and DT_CALCRECT's rectangle come from the shared layout.
int RecordingDevice::DrawText(std::string_view text, RECT* rect, UINT format)
{
    // rect must not be null. It is recorded before the layout, so a DT_CALCRECT call logs the
    // rectangle passed in, not the computed extent.
    std::vector<long long> ints = RectInts(*rect);
    ints.push_back(format);
    Record("DrawText", std::move(ints), {CString(text)});
    const TextLayout layout = LayoutDrawText(text, *rect, format);
    if (format & DT_CALCRECT)
        *rect = layout.extent;
    return layout.result;
}

BOOL RecordingDevice::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    Record("PatBlt", Ints({x, y, width, height, rop}));
    return TRUE;
}

BOOL RecordingDevice::BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                             DWORD rop)
{
    // The source DC itself is not recorded, only the coordinates and the raster operation.
    Record("BitBlt", Ints({x, y, width, height, xSource, ySource, rop}));
    return TRUE;
}

BOOL RecordingDevice::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                                 int sourceWidth, int sourceHeight, DWORD rop)
{
    Record("StretchBlt", Ints({x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, rop}));
    return TRUE;
}

// The geometry, then the DIB's width, height and depth, the colour usage and the operation.
int RecordingDevice::StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                                   int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    // info must not be null. bits is never read.
    Record("StretchDIBits", Ints({x, y, width, height, xSource, ySource, sourceWidth, sourceHeight,
                                  info->bmiHeader.biWidth, info->bmiHeader.biHeight, info->bmiHeader.biBitCount, usage,
                                  rop}));
    // Reports the DIB's row count as the number of scan lines drawn; a negative height (a top-down
    // DIB) counts the same.
    return std::abs(info->bmiHeader.biHeight);
}

BOOL RecordingDevice::DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags)
{
    // An icon handle that IconOf doesn't resolve is neither recorded nor drawn, and FALSE is
    // returned.
    if (!IconOf(icon))
        return FALSE;
    Record("DrawIconEx", Ints({x, y, width, height, flags}));
    return TRUE;
}

std::shared_ptr<DeviceContext> RecordingDevice::CreateCompatible() const
{
    // The new device keeps its own call list and carries this device's screen size, typed as a
    // memory DC.
    return std::make_shared<RecordingDevice>(m_screenSize, OBJ_MEMDC);
}

RecordingDC::RecordingDC(CSize screenSize)
{
    auto device = std::make_shared<RecordingDevice>(screenSize);
    // The raw pointer is taken before the move, because the moved-from shared_ptr is empty
    // afterwards.
    m_recorder = device.get();
    AttachNewDevice(std::move(device));
}

std::vector<DrawCall> RecordingDC::CallsNamed(std::string_view op) const
{
    std::vector<DrawCall> calls;
    for (const DrawCall& call : Calls()) {
        // Matches the whole operation name exactly and copies each match.
        if (call.op == op)
            calls.push_back(call);
    }
    return calls;
}

} // namespace vell

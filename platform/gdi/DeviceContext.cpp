/*
 * Base device context shared by the DC back ends. It keeps the current DCState, a stack of saved
 * copies for SaveDC/RestoreDC, and a handle in a process-wide table that FromHandle resolves.
 * Attribute setters forward to DCState and its CoordinateMapping. Composite operations (frames, 3D
 * rectangles, drag rectangles, text layout, icons, Béziers and paths) are built from FillRect,
 * PatBlt, StretchBlt, StretchPixels, ExtTextOut and Polyline. A path goes through BeginPath,
 * drawing into BuildingPath, EndPath, and then one of the path-consuming calls, which takes it
 * through TakeEndedPath and so discards it.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceDrawing_p.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/Numeric_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace vell {

namespace {

// Used for every DC that is not a memory DC with a bitmap, through ScreenSize, DeviceArea and
// GetDeviceCaps.
constexpr CSize kDefaultScreenSize(1920, 1080);
constexpr int kTenthsOfMillimetrePerInch = 254;
// A square-pixel display: the relative width, height and diagonal of a pixel.
constexpr int kPixelAspect = 36;
// Roughly 36 × √2 = 50.9, the diagonal of a square pixel of side 36.
constexpr int kPixelAspectDiagonal = 51;

// Devices stay registered, and so alive, until their owner ends them (CDC::DeleteDC).
HandleTable<DeviceContext>& Devices()
{
    // Allocated once and never destroyed, so the table stays usable while other statics are being
    // torn down.
    static auto* table = new HandleTable<DeviceContext>(HandleTag::DeviceContext);
    return *table;
}

int Millimetres(int pixels)
{
    // Computes pixels × 25.4 / 96 rounded to nearest, in tenths: (pixels × 254 + 480) / 960. The
    // default 1920 gives 508, and 1080 gives (274320 + 480) / 960 = 286.
    return static_cast<int>((static_cast<long long>(pixels) * kTenthsOfMillimetrePerInch + 5 * kLogicalPixelsPerInch)
                            / (10 * kLogicalPixelsPerInch));
}

} // namespace

DeviceContext::DeviceContext(DWORD objectType) : m_objectType(objectType) {}

DeviceContext::~DeviceContext() = default;

HDC DeviceContext::Register(const std::shared_ptr<DeviceContext>& device)
{
    if (!device)
        return nullptr;
    // A second call returns the same handle instead of adding another table entry.
    if (!device->m_handle)
        device->m_handle = HandleTable<DeviceContext>::HandleOf<HDC>(Devices().Add(device));
    return device->m_handle;
}

void DeviceContext::Unregister(HDC dc)
{
    // Drops the table's reference; the device lives on while other shared pointers hold it.
    Devices().Remove(HandleTable<DeviceContext>::ValueOf(dc));
}

std::shared_ptr<DeviceContext> DeviceContext::FromHandle(HDC dc)
{
    return Devices().Find(HandleTable<DeviceContext>::ValueOf(dc));
}

namespace {

// The mutex guards the factory, which SetScreenCompatibleFactory and CreateScreenCompatible both
// reach.
struct ScreenFactory {
    std::mutex mutex;
    DeviceContext::Factory factory;
};

ScreenFactory& Screen()
{
    static auto* screen = new ScreenFactory;
    return *screen;
}

} // namespace

void DeviceContext::SetScreenCompatibleFactory(Factory factory)
{
    std::lock_guard lock(Screen().mutex);
    Screen().factory = std::move(factory);
}

std::shared_ptr<DeviceContext> DeviceContext::CreateScreenCompatible()
{
    Factory factory;
    {
        std::lock_guard lock(Screen().mutex);
        // The factory is copied under the lock and called outside it. A factory that itself sets
        // or uses the screen factory therefore does not wait on the non-recursive mutex.
        factory = Screen().factory;
    }
    // With no factory installed, an ImageDevice serves as the screen-compatible device.
    return factory ? factory() : std::make_shared<ImageDevice>();
}

CDC* DeviceContext::DefaultWrapper()
{
    // Created on first use and then reused; the device owns it through unique_ptr.
    if (!m_defaultWrapper) {
        m_defaultWrapper = std::make_unique<CDC>();
        m_defaultWrapper->BindUnowned(this);
    }
    return m_defaultWrapper.get();
}

CRect DeviceContext::DeviceArea() const
{
    // A memory DC draws on its selected bitmap, so its area is the bitmap's size. Other DCs use
    // the screen size.
    if (m_objectType == OBJ_MEMDC && m_state.Bitmap())
        return CRect(0, 0, m_state.Bitmap()->pixels.Width(), m_state.Bitmap()->pixels.Height());
    const CSize size = ScreenSize();
    return CRect(0, 0, size.cx, size.cy);
}

CSize DeviceContext::ScreenSize() const
{
    return kDefaultScreenSize;
}

int DeviceContext::StartDoc(const char*)
{
    // Printing is not available on this base device, so each document and page call fails with
    // SP_ERROR.
    return SP_ERROR;
}

int DeviceContext::StartPage()
{
    return SP_ERROR;
}

int DeviceContext::EndPage()
{
    return SP_ERROR;
}

int DeviceContext::EndDoc()
{
    return SP_ERROR;
}

int DeviceContext::SaveDC()
{
    m_saved.push_back(m_state);
    // The depth after saving, starting at 1, which RestoreDC accepts.
    return static_cast<int>(m_saved.size());
}

BOOL DeviceContext::RestoreDC(int savedDC)
{
    // A negative argument counts down from the top, so with three saved states −1 gives depth 3.
    // 0, or anything beyond the stack, fails.
    const long long depth = savedDC < 0 ? static_cast<long long>(m_saved.size()) + 1 + savedDC : savedDC;
    if (depth < 1 || depth > static_cast<long long>(m_saved.size()))
        return FALSE;
    m_state = m_saved[static_cast<std::size_t>(depth - 1)];
    // Restoring a level also discards every state saved after it. Restoring 2 of 3 leaves one
    // saved state.
    m_saved.resize(static_cast<std::size_t>(depth - 1));
    return TRUE;
}

HGDIOBJ DeviceContext::SelectObject(HGDIOBJ object)
{
    // Bitmaps go only into memory DCs, whose drawing surface they become.
    if (GetObjectType(object) == OBJ_BITMAP && m_objectType != OBJ_MEMDC)
        return nullptr;
    return m_state.Select(object);
}

COLORREF DeviceContext::SetBkColor(COLORREF color) { return m_state.SetBkColor(color); }
COLORREF DeviceContext::SetTextColor(COLORREF color) { return m_state.SetTextColor(color); }
int DeviceContext::SetBkMode(int mode) { return m_state.SetBkMode(mode); }
int DeviceContext::SetROP2(int mode) { return m_state.SetRop2(mode); }
UINT DeviceContext::SetTextAlign(UINT align) { return m_state.SetTextAlign(align); }
int DeviceContext::SetStretchBltMode(int mode) { return m_state.SetStretchBltMode(mode); }
int DeviceContext::SetPolyFillMode(int mode) { return m_state.SetPolyFillMode(mode); }
int DeviceContext::SetMapMode(int mode) { return m_state.Mapping().SetMapMode(mode); }
CPoint DeviceContext::SetWindowOrg(int x, int y) { return m_state.Mapping().SetWindowOrg(x, y); }
CPoint DeviceContext::SetViewportOrg(int x, int y) { return m_state.Mapping().SetViewportOrg(x, y); }
CPoint DeviceContext::OffsetWindowOrg(int dx, int dy) { return m_state.Mapping().OffsetWindowOrg(dx, dy); }
CPoint DeviceContext::OffsetViewportOrg(int dx, int dy) { return m_state.Mapping().OffsetViewportOrg(dx, dy); }

CSize DeviceContext::SetWindowExt(int cx, int cy)
{
    CSize previous;
    // Returns the previous extent even when the mapping refuses the change outside the free modes.
    m_state.Mapping().SetWindowExt(cx, cy, &previous);
    return previous;
}

CSize DeviceContext::SetViewportExt(int cx, int cy)
{
    CSize previous;
    m_state.Mapping().SetViewportExt(cx, cy, &previous);
    return previous;
}

int DeviceContext::SelectClipRgn(HRGN region, int mode)
{
    // A null region is accepted only with RGN_COPY, where it removes clipping.
    if (!region)
        return mode == RGN_COPY ? m_state.CombineClip(std::nullopt, RGN_COPY, DeviceArea()) : ERROR;
    const std::optional<Region> held = RegionOf(region);
    if (!held)
        return ERROR;
    return m_state.CombineClip(held, mode, DeviceArea());
}

int DeviceContext::IntersectClipRect(const RECT& logical)
{
    // The rectangle is mapped to device coordinates and normalised. With no clip yet, it is
    // intersected with DeviceArea.
    return m_state.CombineClip(Region(m_state.Mapping().ToDevice(logical)), RGN_AND, DeviceArea());
}

int DeviceContext::ExcludeClipRect(const RECT& logical)
{
    return m_state.CombineClip(Region(m_state.Mapping().ToDevice(logical)), RGN_DIFF, DeviceArea());
}

CPoint DeviceContext::MoveTo(int x, int y)
{
    // Stores the position in logical coordinates, as given.
    return m_state.SetCurrentPosition(CPoint(x, y));
}

int DeviceContext::GetDeviceCaps(int index) const
{
    const CSize size = ScreenSize();
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return Millimetres(size.cx);
    case VERTSIZE: return Millimetres(size.cy);
    case HORZRES: return size.cx;
    case VERTRES: return size.cy;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP;
    case ASPECTX:
    case ASPECTY: return kPixelAspect;
    case ASPECTXY: return kPixelAspectDiagonal;
    case LOGPIXELSX:
    case LOGPIXELSY: return kLogicalPixelsPerInch;
    default: return 0;
    }
}

BOOL DeviceContext::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return FALSE;
    *metrics = SimpleFontMetrics(m_state.Font());
    return TRUE;
}

CSize DeviceContext::GetTextExtent(std::string_view text) const
{
    return SimpleTextExtent(m_state.Font(), text);
}

COLORREF DeviceContext::GetPixel(int x, int y) const
{
    return CLR_INVALID;
}

int DeviceContext::GetClipBox(RECT* rect) const
{
    if (!rect)
        return ERROR;
    // Without a clip, the whole device area is mapped back into logical coordinates.
    if (!m_state.Clip()) {
        *rect = m_state.Mapping().ToLogical(DeviceArea());
        return SIMPLEREGION;
    }
    *rect = m_state.Mapping().ToLogical(m_state.Clip()->Bounds());
    return m_state.Clip()->Complexity();
}

TextLayout DeviceContext::LayoutDrawText(std::string_view text, const RECT& rect, UINT format) const
{
    TEXTMETRIC metrics{};
    // The result is ignored because a non-null pointer always succeeds.
    GetTextMetrics(&metrics);
    const TextMeasure measure{[this](std::string_view part) { return static_cast<int>(GetTextExtent(part).cx); },
                              metrics.tmHeight, metrics.tmAveCharWidth};
    return LayoutText(text, rect, format, measure);
}

BOOL DeviceContext::FrameRect(const RECT& rect, HBRUSH brush)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return FALSE;
    // Top and bottom strips span the full width, and the side strips fit between them, so no
    // corner is filled twice.
    const RECT sides[] = {
        {rect.left, rect.top, rect.right, rect.top + 1},
        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
        {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1},
        {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1},
    };
    BOOL drawn = TRUE;
    for (const RECT& side : sides) {
        // Strips with no area are skipped. In a rectangle two pixels high, the side strips have
        // zero height.
        if (side.left < side.right && side.top < side.bottom)
            drawn = FillRect(side, brush) && drawn;
    }
    return drawn;
}

BOOL DeviceContext::FillRgn(HRGN region, HBRUSH brush)
{
    const std::optional<Region> held = RegionOf(region);
    if (!held || !BrushOf(brush))
        return FALSE;
    // Every rectangle of the region is filled with the brush as passed.
    for (const RECT& rect : held->Rects())
        FillRect(rect, brush);
    return TRUE;
}

namespace {

Region Frame(const RECT& rect, SIZE size)
{
    CRect inner(rect);
    inner.NormalizeRect();
    const Region outer(inner);
    inner.DeflateRect(size.cx, size.cy);
    // The ring between the rectangle and the same rectangle deflated by size.cx and size.cy.
    return outer.Combined(Region(inner), RGN_DIFF);
}

} // namespace

void DeviceContext::DrawDragRect(const RECT& rect, SIZE size, const RECT* last, SIZE lastSize, HBRUSH brush,
                                 HBRUSH lastBrush)
{
    const auto invert = [this](const Region& region, HBRUSH with) {
        // The brush is the DC's only while the frame is drawn, so back ends do not see a selection.
        const HGDIOBJ previous = with ? m_state.Select(with) : nullptr;
        for (const RECT& part : region.Rects())
            PatBlt(part.left, part.top, part.right - part.left, part.bottom - part.top, with ? PATINVERT : DSTINVERT);
        if (previous)
            m_state.Select(previous);
    };
    // With different brushes the old frame has to be erased with its own brush before the new one
    // is drawn.
    if (last && lastBrush != brush) {
        invert(Frame(*last, lastSize), lastBrush);
        invert(Frame(rect, size), brush);
        return;
    }
    const Region frame = Frame(rect, size);
    // Inverting twice cancels out, so inverting the XOR of both frames gives the same pixels as
    // inverting each frame, in one pass.
    invert(last ? frame.Combined(Frame(*last, lastSize), RGN_XOR) : frame, brush);
}

BOOL DeviceContext::InvertRect(const RECT& rect)
{
    return PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, DSTINVERT);
}

void DeviceContext::FillSolidRect(const RECT& rect, COLORREF color)
{
    // A temporary brush, deleted once the fill is done.
    HBRUSH brush = CreateSolidBrush(color);
    CRect normal(rect);
    normal.NormalizeRect();
    FillRect(normal, brush);
    DeleteObject(brush);
}

void DeviceContext::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left edges stop one pixel short. The bottom-right colour therefore owns the
    // top-right and bottom-left corners.
    FillSolidRect(CRect(x, y, x + cx - 1, y + 1), topLeft);
    FillSolidRect(CRect(x, y, x + 1, y + cy - 1), topLeft);
    FillSolidRect(CRect(x + cx - 1, y, x + cx, y + cy), bottomRight);
    FillSolidRect(CRect(x, y + cy - 1, x + cx, y + cy), bottomRight);
}

BOOL DeviceContext::TextOut(int x, int y, std::string_view text)
{
    return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

int DeviceContext::DrawText(std::string_view text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    const TextLayout layout = LayoutDrawText(text, *rect, format);
    if (format & DT_CALCRECT) {
        *rect = layout.extent;
        return layout.result;
    }
    // Lines are placed by their top-left corners whatever alignment the DC holds.
    const UINT align = m_state.SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const TextLine& line : layout.lines) {
        if (line.text.empty())
            continue;
        ExtTextOut(line.origin.x, line.origin.y, options, (format & DT_NOCLIP) ? nullptr : rect, line.text, nullptr);
    }
    m_state.SetTextAlign(align);
    return layout.result;
}

BOOL DeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                           DWORD rop)
{
    // Equal source and destination sizes make the stretch a plain copy.
    return StretchBlt(x, y, width, height, source, xSource, ySource, width, height, rop);
}

namespace {

PixelBuffer Rows(const PixelBuffer& pixels, int top, int count)
{
    PixelBuffer part(pixels.Width(), count);
    for (int y = 0; y < part.Height(); ++y)
        std::copy_n(pixels.Row(top + y), pixels.Width(), part.Row(y));
    return part;
}

} // namespace

BOOL DeviceContext::DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags)
{
    const std::shared_ptr<const IconData> data = IconOf(icon);
    if (!data)
        return FALSE;
    // A monochrome icon keeps its AND mask above its XOR image in one bitmap of double height.
    const PixelBuffer& maskBits = data->mask->pixels;
    // A monochrome 32×64 mask bitmap holds 32 rows of AND mask followed by 32 rows of XOR image.
    const int iconHeight = data->color ? maskBits.Height() : maskBits.Height() / 2;
    const PixelBuffer mask = data->color ? maskBits : Rows(maskBits, 0, iconHeight);
    const PixelBuffer image = data->color ? data->color->pixels : Rows(maskBits, iconHeight, iconHeight);
    // Zero width or height means the icon's own size.
    if (width == 0)
        width = mask.Width();
    if (height == 0)
        height = iconHeight;
    if (flags == 0)
        flags = DI_NORMAL;

    const auto draw = [&](const PixelBuffer& pixels, DWORD rop) {
        return StretchPixels(*this, x, y, width, height, pixels, rop);
    };
    bool drawn = true;
    if (flags & DI_MASK)
        drawn = draw(mask, SRCAND) && drawn;
    if (flags & DI_IMAGE)
        drawn = draw(image, (flags & DI_MASK) ? SRCINVERT : SRCCOPY) && drawn;
    return drawn ? TRUE : FALSE;
}

// ---- Béziers and paths ----------------------------------------------------------------------------

namespace {

// The points of the curves after `from`, flattened finely enough for the device: the length that
// decides the number of segments is measured in device pixels.
std::vector<POINT> FlattenedCurves(const CoordinateMapping& mapping, POINT from, const POINT* points, int count)
{
    const double unitX = std::abs(static_cast<double>(mapping.ViewportExt().cx) / mapping.WindowExt().cx);
    const double unitY = std::abs(static_cast<double>(mapping.ViewportExt().cy) / mapping.WindowExt().cy);
    // Device pixels per logical unit, taking the larger axis and never less than 1e-6, which keeps
    // the divisor below nonzero. In MM_HIMETRIC, 96/2540 ≈ 0.038, so a curve 2540 units long is
    // flattened as if it were 96 pixels long.
    const double unit = std::max({unitX, unitY, 1e-6});
    std::vector<POINT> line{from};
    std::vector<PathPoint> curve;
    // Curves come in groups of three points; callers check the count.
    for (int i = 0; i + 2 < count; i += 3) {
        curve.clear();
        const auto scaled = [unit](POINT point) { return PathPoint{point.x * unit, point.y * unit}; };
        // Each curve starts from the rounded end of the previous one, so consecutive segments join
        // exactly.
        FlattenBezier(scaled(line.back()), scaled(points[i]), scaled(points[i + 1]), scaled(points[i + 2]), curve);
        for (const PathPoint& point : curve)
            line.push_back(POINT{ClampToLong(std::llround(point.x / unit)), ClampToLong(std::llround(point.y / unit))});
    }
    return line;
}

} // namespace

BOOL DeviceContext::PolyBezier(const POINT* points, int count)
{
    // Counts must be 3n+1 with n ≥ 1, such as 4, 7 or 10.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    const std::vector<POINT> line = FlattenedCurves(m_state.Mapping(), points[0], points + 1, count - 1);
    return Polyline(line.data(), static_cast<int>(line.size()));
}

BOOL DeviceContext::PolyBezierTo(const POINT* points, int count)
{
    // Counts must be a positive multiple of 3; the curves start at the current position.
    if (!points || count < 3 || count % 3 != 0)
        return FALSE;
    const std::vector<POINT> line = FlattenedCurves(m_state.Mapping(), m_state.CurrentPosition(), points, count);
    return Polyline(line.data(), static_cast<int>(line.size()));
}

BOOL DeviceContext::BeginPath()
{
    // Any path being built or already ended is discarded.
    m_state.SetPathStage(DCState::PathStage::Building);
    return TRUE;
}

BOOL DeviceContext::EndPath()
{
    if (m_state.CurrentPathStage() != DCState::PathStage::Building)
        return FALSE;
    m_state.SetPathStage(DCState::PathStage::Ended);
    return TRUE;
}

BOOL DeviceContext::AbortPath()
{
    m_state.SetPathStage(DCState::PathStage::None);
    return TRUE;
}

BOOL DeviceContext::CloseFigure()
{
    Path* path = BuildingPath();
    if (!path)
        return FALSE;
    path->CloseFigure();
    return TRUE;
}

Path* DeviceContext::BuildingPath()
{
    // Drawing calls add to the path only while one is being built.
    return m_state.CurrentPathStage() == DCState::PathStage::Building ? &m_state.CurrentPath() : nullptr;
}

bool DeviceContext::TakeEndedPath(Path& path)
{
    if (m_state.CurrentPathStage() != DCState::PathStage::Ended)
        return false;
    path = m_state.CurrentPath();
    // Returning to None clears the stored path, so each ended path is used once.
    m_state.SetPathStage(DCState::PathStage::None);
    return true;
}

void DeviceContext::FillArea(const Region& area)
{
    // A copy of the description, so the brush made below matches what was selected.
    const LOGBRUSH description = m_state.Brush();
    if (description.lbStyle == BS_NULL || area.IsEmpty())
        return;
    // A brush of its own: the selected handle may have been deleted since it was selected.
    HBRUSH brush = CreateBrushIndirect(&description);
    for (const RECT& rect : area.Rects())
        FillRect(m_state.Mapping().ToLogical(rect), brush);
    DeleteObject(brush);
}

void DeviceContext::StrokeFigures(const Path& path)
{
    for (Path::Polygon& polygon : path.Flatten()) {
        // Repeating the first point makes Polyline draw the closing edge.
        if (polygon.closed)
            polygon.points.push_back(polygon.points.front());
        for (POINT& point : polygon.points)
            point = m_state.Mapping().ToLogical(point);
        // A polygon of fewer than two points has no edge to draw.
        if (polygon.points.size() >= 2)
            Polyline(polygon.points.data(), static_cast<int>(polygon.points.size()));
    }
}

BOOL DeviceContext::FillPath()
{
    Path path;
    if (!TakeEndedPath(path))
        return FALSE;
    FillArea(path.Area(m_state.PolyFillMode(), DeviceArea()));
    return TRUE;
}

BOOL DeviceContext::StrokePath()
{
    Path path;
    if (!TakeEndedPath(path))
        return FALSE;
    StrokeFigures(path);
    return TRUE;
}

BOOL DeviceContext::StrokeAndFillPath()
{
    Path path;
    if (!TakeEndedPath(path))
        return FALSE;
    // The fill comes first so that the outline is drawn over it.
    FillArea(path.Area(m_state.PolyFillMode(), DeviceArea()));
    StrokeFigures(path);
    return TRUE;
}

BOOL DeviceContext::SelectClipPath(int mode)
{
    Path path;
    // Checked before the path is taken, so a refused mode leaves the ended path in place.
    if (m_state.CurrentPathStage() != DCState::PathStage::Ended || mode < RGN_AND || mode > RGN_COPY)
        return FALSE;
    TakeEndedPath(path);
    // Wrapped in a handle so that it goes through SelectClipRgn like any region, then deleted.
    HRGN region = CreateRegion(path.Area(m_state.PolyFillMode(), DeviceArea()));
    const int result = SelectClipRgn(region, mode);
    DeleteObject(region);
    return result != ERROR;
}

} // namespace vell

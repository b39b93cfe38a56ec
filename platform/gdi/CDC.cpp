/*
 * Implements CDC as a thin wrapper over vell::DeviceContext. Nearly every method forwards to
 * m_device, and returns a neutral value such as 0, FALSE, CLR_INVALID or an empty point when there
 * is no device. A process-wide map records which CDC first attached each HDC. FromHandle returns
 * that wrapper before falling back to the device's default one, and Attach, AttachNewDevice and
 * Detach keep the map in step. Drawing calls first ask whether the device is building a path; if
 * it is, the shape is converted to device coordinates and added to the path instead of being
 * drawn. GetPixel and blits call BringInPendingPixels on the device they read from before reading.
 */
#include "platform/gdi/CDC.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Path.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// The wrapper that attached each handle first; never destroyed, as wrappers may be static.
struct AttachedWrappers {
    // Guards byHandle. Every lookup, insert and erase below holds it.
    std::mutex mutex;
    std::map<HDC, CDC*> byHandle;
};

AttachedWrappers& Attached()
{
    // The function-local static is initialized once on first use, which C++ makes thread-safe.
    static auto* wrappers = new AttachedWrappers;
    return *wrappers;
}

// A null text gives an empty view. A negative length means the text is null-terminated and is
// measured. Otherwise exactly length characters are taken, with no search for a terminator.
std::string_view TextOf(LPCTSTR text, long long length)
{
    if (!text)
        return {};
    if (length < 0)
        return std::string_view(text);
    return std::string_view(text, static_cast<std::size_t>(length));
}

// Where the current position goes after text drawn with TA_UPDATECP.
LONG AdvancePast(LONG x, UINT align, LONG width)
{
    // With TA_RIGHT the text ends at x, so the position moves left by the width. TA_CENTER leaves
    // it where it is, and left alignment moves it right. With x 100 and width 30 these give 70,
    // 100 and 130.
    switch (align & TA_HORIZONTAL_MASK) {
    case TA_RIGHT: return x - width;
    case TA_CENTER: return x;
    default: return x + width;
    }
}

vell::PathPoint DevicePoint(const vell::DeviceContext& device, int x, int y)
{
    // Maps through the DC's current logical-to-device mapping, then widens to double for path
    // geometry.
    const CPoint point = device.State().Mapping().ToDevice(CPoint(x, y));
    return vell::PathPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
}

// Adds a shape's outline to the path that drawing goes into; false when there is none.
template <typename Trace>
bool TraceIntoPath(vell::DeviceContext& device, Trace trace)
{
    vell::Path* path = device.BuildingPath();
    if (!path)
        return false;
    // The sink starts at the current position in device coordinates, so outlines that continue
    // from it join up with what came before.
    vell::PathSink sink(*path, device.State().Mapping().ToDevice(device.State().CurrentPosition()));
    trace(sink);
    return true;
}

// count must be at least 1, because points[0] is read before the loop; the callers require 2. Each
// segment is given its start, kept from the previous point, and its end.
bool AddFigureToPath(vell::DeviceContext& device, const POINT* points, int count, bool closed)
{
    vell::Path* path = device.BuildingPath();
    if (!path)
        return false;
    const vell::CoordinateMapping& mapping = device.State().Mapping();
    POINT previous = mapping.ToDevice(points[0]);
    path->MoveTo(previous);
    for (int i = 1; i < count; ++i) {
        const POINT next = mapping.ToDevice(points[i]);
        path->LineTo(previous, next);
        previous = next;
    }
    if (closed)
        path->CloseFigure();
    return true;
}

// Curves from `from` (device coordinates) through points, three per curve.
void AddCurvesToPath(vell::Path& path, const vell::CoordinateMapping& mapping, POINT from, const POINT* points,
                     int count)
{
    // Only whole groups of three points are used. A count of 7 gives two curves and drops the last
    // point. Each curve's end becomes the start of the next curve.
    for (int i = 0; i + 2 < count; i += 3) {
        const POINT end = mapping.ToDevice(points[i + 2]);
        path.BezierTo(from, mapping.ToDevice(points[i]), mapping.ToDevice(points[i + 1]), end);
        from = end;
    }
}

// The bounding corners and both radial points are all mapped to device coordinates before tracing.
// kind is passed unchanged to TraceArc.
bool TraceArcIntoPath(vell::DeviceContext& device, vell::ArcKind kind, int left, int top, int right, int bottom,
                      int xStart, int yStart, int xEnd, int yEnd)
{
    return TraceIntoPath(device, [&](vell::OutlineSink& sink) {
        vell::TraceArc(sink, kind, DevicePoint(device, left, top), DevicePoint(device, right, bottom),
                       DevicePoint(device, xStart, yStart), DevicePoint(device, xEnd, yEnd));
    });
}

} // namespace

CDC::CDC() = default;

CDC::~CDC()
{
    // Releases the device, and also unregisters it if this wrapper created it (see DeleteDC).
    DeleteDC();
}

CDC* CDC::FromHandle(HDC dc)
{
    // An unknown handle gives null. A wrapper recorded by Attach or AttachNewDevice takes
    // precedence; otherwise the device supplies its DefaultWrapper.
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    if (!device)
        return nullptr;
    {
        std::lock_guard lock(Attached().mutex);
        const auto it = Attached().byHandle.find(dc);
        if (it != Attached().byHandle.end())
            return it->second;
    }
    return device->DefaultWrapper();
}

BOOL CDC::Attach(HDC dc)
{
    // A wrapper holds at most one device. Attaching over an existing one fails rather than
    // replacing it.
    if (m_device)
        return FALSE;
    std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    if (!device)
        return FALSE;
    m_device = std::move(device);
    // An attached handle is not owned, so DeleteDC only detaches it and never unregisters the
    // device.
    m_ownsDevice = false;
    m_hDC = m_hAttribDC = dc;
    std::lock_guard lock(Attached().mutex);
    // emplace never overwrites. If another wrapper already recorded this handle, that first
    // wrapper is still the one FromHandle returns.
    Attached().byHandle.emplace(dc, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    if (dc) {
        std::lock_guard lock(Attached().mutex);
        const auto it = Attached().byHandle.find(dc);
        // Only an entry that names this wrapper is removed, so detaching a later wrapper leaves
        // the first wrapper's record in place.
        if (it != Attached().byHandle.end() && it->second == this)
            Attached().byHandle.erase(it);
    }
    m_device.reset();
    m_ownsDevice = false;
    m_hDC = m_hAttribDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC()
{
    if (!m_device)
        return FALSE;
    // Ownership has to be read before Detach clears it.
    const bool owned = m_ownsDevice;
    HDC dc = Detach();
    if (owned)
        vell::DeviceContext::Unregister(dc);
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_device)
        return FALSE;
    // With no DC, the new device is compatible with the screen. A CDC that is given but has no
    // device fails.
    if (!dc)
        return AttachNewDevice(vell::DeviceContext::CreateScreenCompatible());
    return dc->m_device ? AttachNewDevice(dc->m_device->CreateCompatible()) : FALSE;
}

BOOL CDC::AttachNewDevice(std::shared_ptr<vell::DeviceContext> device)
{
    if (m_device || !device)
        return FALSE;
    // The device is registered under a new handle. This wrapper owns it and records itself as the
    // handle's first wrapper.
    HDC dc = vell::DeviceContext::Register(device);
    m_device = std::move(device);
    m_ownsDevice = true;
    m_hDC = m_hAttribDC = dc;
    std::lock_guard lock(Attached().mutex);
    Attached().byHandle.emplace(dc, this);
    return TRUE;
}

void CDC::BindUnowned(vell::DeviceContext* device)
{
    // Aliasing constructor without an owner: the device owns this wrapper, not the other way round.
    m_device = std::shared_ptr<vell::DeviceContext>(std::shared_ptr<void>(), device);
    m_ownsDevice = false;
    // device must not be null, because it is dereferenced without a check.
    m_hDC = m_hAttribDC = device->Handle();
}

// ---- Drawing objects ---------------------------------------------------------------------------

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    return m_device ? m_device->SelectObject(object) : nullptr;
}

CPen* CDC::SelectObject(CPen* pen)
{
    // The previously selected handle is turned back into its wrapper. A null pen selects nothing
    // and gives null.
    return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* font)
{
    return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject))) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object)
        return nullptr;
    // Regions give null through this overload. The CRgn overload sends them to the clip region
    // instead.
    if (object->GetObjectType() == OBJ_REGION)
        return nullptr;
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

int CDC::SelectObject(CRgn* region)
{
    // Replaces the clip region with RGN_COPY and returns the region-type result; a null region
    // gives ERROR.
    return region ? SelectClipRgn(region) : ERROR;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ object = GetStockObject(index);
    // An index with no stock object selects nothing and gives null.
    return object ? CGdiObject::FromHandle(SelectObject(object)) : nullptr;
}

CPen* CDC::GetCurrentPen() const
{
    // Gives the wrapper for whichever handle the DC state currently holds, found through that
    // class's FromHandle.
    return m_device ? CPen::FromHandle(m_device->State().PenHandle()) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    return m_device ? CBrush::FromHandle(m_device->State().BrushHandle()) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return m_device ? CFont::FromHandle(m_device->State().FontHandle()) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return m_device ? CBitmap::FromHandle(m_device->State().BitmapHandle()) : nullptr;
}

// ---- Attributes --------------------------------------------------------------------------------

int CDC::SaveDC() { return m_device ? m_device->SaveDC() : 0; }
BOOL CDC::RestoreDC(int savedDC) { return m_device ? m_device->RestoreDC(savedDC) : FALSE; }
COLORREF CDC::SetBkColor(COLORREF color) { return m_device ? m_device->SetBkColor(color) : CLR_INVALID; }
COLORREF CDC::GetBkColor() const { return m_device ? m_device->State().BkColor() : CLR_INVALID; }
COLORREF CDC::SetTextColor(COLORREF color) { return m_device ? m_device->SetTextColor(color) : CLR_INVALID; }
COLORREF CDC::GetTextColor() const { return m_device ? m_device->State().TextColor() : CLR_INVALID; }
int CDC::SetBkMode(int mode) { return m_device ? m_device->SetBkMode(mode) : 0; }
int CDC::GetBkMode() const { return m_device ? m_device->State().BkMode() : 0; }
int CDC::SetROP2(int mode) { return m_device ? m_device->SetROP2(mode) : 0; }
int CDC::GetROP2() const { return m_device ? m_device->State().Rop2() : 0; }
// The alignment pair signals failure with GDI_ERROR, the colour pairs with CLR_INVALID and the
// mode pairs with 0.
UINT CDC::SetTextAlign(UINT align) { return m_device ? m_device->SetTextAlign(align) : GDI_ERROR; }
UINT CDC::GetTextAlign() const { return m_device ? m_device->State().TextAlign() : GDI_ERROR; }
int CDC::SetStretchBltMode(int mode) { return m_device ? m_device->SetStretchBltMode(mode) : 0; }
int CDC::GetStretchBltMode() const { return m_device ? m_device->State().StretchBltMode() : 0; }
int CDC::SetPolyFillMode(int mode) { return m_device ? m_device->SetPolyFillMode(mode) : 0; }
int CDC::GetPolyFillMode() const { return m_device ? m_device->State().PolyFillMode() : 0; }
int CDC::GetDeviceCaps(int index) const { return m_device ? m_device->GetDeviceCaps(index) : 0; }

// ---- Coordinates -------------------------------------------------------------------------------

int CDC::SetMapMode(int mode) { return m_device ? m_device->SetMapMode(mode) : 0; }
int CDC::GetMapMode() const { return m_device ? m_device->State().Mapping().MapMode() : 0; }
CPoint CDC::SetWindowOrg(int x, int y) { return m_device ? m_device->SetWindowOrg(x, y) : CPoint(); }
CPoint CDC::OffsetWindowOrg(int dx, int dy) { return m_device ? m_device->OffsetWindowOrg(dx, dy) : CPoint(); }
CPoint CDC::GetWindowOrg() const { return m_device ? m_device->State().Mapping().WindowOrg() : CPoint(); }
CSize CDC::SetWindowExt(int cx, int cy) { return m_device ? m_device->SetWindowExt(cx, cy) : CSize(); }
CSize CDC::GetWindowExt() const { return m_device ? m_device->State().Mapping().WindowExt() : CSize(); }
CPoint CDC::SetViewportOrg(int x, int y) { return m_device ? m_device->SetViewportOrg(x, y) : CPoint(); }
CPoint CDC::OffsetViewportOrg(int dx, int dy) { return m_device ? m_device->OffsetViewportOrg(dx, dy) : CPoint(); }
CPoint CDC::GetViewportOrg() const { return m_device ? m_device->State().Mapping().ViewportOrg() : CPoint(); }
CSize CDC::SetViewportExt(int cx, int cy) { return m_device ? m_device->SetViewportExt(cx, cy) : CSize(); }
CSize CDC::GetViewportExt() const { return m_device ? m_device->State().Mapping().ViewportExt() : CSize(); }

void CDC::LPtoDP(LPPOINT points, int count) const
{
    if (!m_device || !points)
        return;
    for (int i = 0; i < count; ++i)
        points[i] = m_device->State().Mapping().ToDevice(points[i]);
}

void CDC::LPtoDP(LPRECT rect) const
{
    // A RECT is laid out as two POINTs, left-top then right-bottom, so it converts as a pair of
    // points.
    LPtoDP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::LPtoDP(LPSIZE size) const
{
    if (!m_device || !size)
        return;
    const vell::CoordinateMapping& mapping = m_device->State().Mapping();
    // Sizes ignore origins, and only the magnitudes of the extents go to ScaleRounded, viewport
    // first and then window. A flipped axis therefore never changes the sign of a size.
    size->cx = vell::ScaleRounded(size->cx, std::abs(mapping.ViewportExt().cx), std::abs(mapping.WindowExt().cx));
    size->cy = vell::ScaleRounded(size->cy, std::abs(mapping.ViewportExt().cy), std::abs(mapping.WindowExt().cy));
}

void CDC::DPtoLP(LPPOINT points, int count) const
{
    if (!m_device || !points)
        return;
    for (int i = 0; i < count; ++i)
        points[i] = m_device->State().Mapping().ToLogical(points[i]);
}

void CDC::DPtoLP(LPRECT rect) const
{
    DPtoLP(reinterpret_cast<LPPOINT>(rect), 2);
}

void CDC::DPtoLP(LPSIZE size) const
{
    if (!m_device || !size)
        return;
    const vell::CoordinateMapping& mapping = m_device->State().Mapping();
    // The inverse of the size form of LPtoDP: the two extent magnitudes swap places.
    size->cx = vell::ScaleRounded(size->cx, std::abs(mapping.WindowExt().cx), std::abs(mapping.ViewportExt().cx));
    size->cy = vell::ScaleRounded(size->cy, std::abs(mapping.WindowExt().cy), std::abs(mapping.ViewportExt().cy));
}

// ---- Clipping ----------------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* region)
{
    return SelectClipRgn(region, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* region, int mode)
{
    HRGN handle = region ? static_cast<HRGN>(region->m_hObject) : nullptr;
    return m_device ? m_device->SelectClipRgn(handle, mode) : ERROR;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    return m_device ? m_device->IntersectClipRect(RECT{left, top, right, bottom}) : ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    return m_device ? m_device->ExcludeClipRect(RECT{left, top, right, bottom}) : ERROR;
}

int CDC::GetClipBox(LPRECT rect) const
{
    return m_device ? m_device->GetClipBox(rect) : ERROR;
}

BOOL CDC::RectVisible(LPCRECT rect) const
{
    if (!m_device || !rect)
        return FALSE;
    // With no clip region, everything counts as visible.
    if (!m_device->State().Clip())
        return TRUE;
    CRect box;
    m_device->GetClipBox(&box);
    // Both rectangles are normalized, so a rectangle given right-to-left or bottom-to-top still
    // tests correctly. For example, a rect whose right edge is 10 is tested out to 11, which
    // catches a clip box that starts at x 10.
    box.NormalizeRect();
    CRect drawn(*rect);
    drawn.NormalizeRect();
    // Lines and frames reach the right and bottom edges too: the test keeps them.
    drawn.InflateRect(0, 0, 1, 1);
    CRect common;
    return common.IntersectRect(&box, &drawn) ? TRUE : FALSE;
}

// ---- Lines and shapes --------------------------------------------------------------------------

CPoint CDC::GetCurrentPosition() const
{
    return m_device ? m_device->State().CurrentPosition() : CPoint();
}

CPoint CDC::MoveTo(int x, int y)
{
    if (!m_device)
        return CPoint();
    // While a path is being built, the move also starts a new figure in it. The device's MoveTo
    // runs in both cases, so the current position stays in logical units.
    if (vell::Path* path = m_device->BuildingPath())
        path->MoveTo(m_device->State().Mapping().ToDevice(CPoint(x, y)));
    return m_device->MoveTo(x, y);
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_device)
        return FALSE;
    BOOL drawn = TRUE;
    if (vell::Path* path = m_device->BuildingPath()) {
        const vell::CoordinateMapping& mapping = m_device->State().Mapping();
        // The path segment joins the device coordinates of the old and new positions. The device's
        // LineTo is skipped in path mode, so the current position is moved to the endpoint by hand
        // afterwards.
        path->LineTo(mapping.ToDevice(m_device->State().CurrentPosition()), mapping.ToDevice(CPoint(x, y)));
    } else {
        drawn = m_device->LineTo(x, y);
    }
    m_device->SetCurrentPosition(CPoint(x, y));
    return drawn;
}

BOOL CDC::Polyline(const POINT* points, int count)
{
    if (!m_device || !points || count < 2)
        return FALSE;
    // If a path is being built, it takes the figure and the call reports TRUE; otherwise the
    // device draws it.
    return AddFigureToPath(*m_device, points, count, false) ? TRUE : m_device->Polyline(points, count);
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!m_device || !points || count < 2)
        return FALSE;
    return AddFigureToPath(*m_device, points, count, true) ? TRUE : m_device->Polygon(points, count);
}

BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount)
{
    if (!m_device || !points || !counts || polylineCount < 1)
        return FALSE;
    // Every count is checked before anything is drawn or added, so one bad count leaves the path
    // unchanged.
    for (int i = 0; i < polylineCount; ++i) {
        if (counts[i] < 2)
            return FALSE;
    }
    if (!m_device->BuildingPath())
        return m_device->PolyPolyline(points, counts, polylineCount);
    for (int i = 0; i < polylineCount; ++i) {
        AddFigureToPath(*m_device, points, static_cast<int>(counts[i]), false);
        // Points are used in order, counts[i] of them per polyline.
        points += counts[i];
    }
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* points, int count)
{
    // A valid list is one start point plus three points per curve: 4, 7, 10 and so on.
    if (!m_device || !points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    vell::Path* path = m_device->BuildingPath();
    if (!path)
        return m_device->PolyBezier(points, count);
    const vell::CoordinateMapping& mapping = m_device->State().Mapping();
    path->MoveTo(mapping.ToDevice(points[0]));
    // The first point is both the figure's MoveTo and the first curve's start; the remaining count
    // - 1 points form whole curves.
    AddCurvesToPath(*path, mapping, mapping.ToDevice(points[0]), points + 1, count - 1);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* points, int count)
{
    // The current position serves as the start point, so count must be a multiple of three. The
    // last point becomes the new current position, in logical units.
    if (!m_device || !points || count < 3 || count % 3 != 0)
        return FALSE;
    BOOL drawn = TRUE;
    if (vell::Path* path = m_device->BuildingPath()) {
        const vell::CoordinateMapping& mapping = m_device->State().Mapping();
        AddCurvesToPath(*path, mapping, mapping.ToDevice(m_device->State().CurrentPosition()), points, count);
    } else {
        drawn = m_device->PolyBezierTo(points, count);
    }
    m_device->SetCurrentPosition(points[count - 1]);
    return drawn;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_device)
        return FALSE;
    const bool traced = TraceIntoPath(*m_device, [&](vell::OutlineSink& sink) {
        vell::TraceRectangle(sink, DevicePoint(*m_device, left, top), DevicePoint(*m_device, right, bottom));
    });
    return traced ? TRUE : m_device->Rectangle(left, top, right, bottom);
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    if (!m_device)
        return FALSE;
    const bool traced = TraceIntoPath(*m_device, [&](vell::OutlineSink& sink) {
        // The corner is mapped as a size, without origins, into device units.
        const CSize corner = m_device->State().Mapping().ToDevice(CSize(cornerWidth, cornerHeight));
        vell::TraceRoundRect(sink, DevicePoint(*m_device, left, top), DevicePoint(*m_device, right, bottom), corner.cx,
                             corner.cy);
    });
    return traced ? TRUE : m_device->RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_device)
        return FALSE;
    const bool traced = TraceIntoPath(*m_device, [&](vell::OutlineSink& sink) {
        vell::TraceEllipse(sink, DevicePoint(*m_device, left, top), DevicePoint(*m_device, right, bottom));
    });
    return traced ? TRUE : m_device->Ellipse(left, top, right, bottom);
}

BOOL CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_device)
        return FALSE;
    // Arc, Pie and Chord each trace with their own ArcKind when a path is open, and reach the
    // device only when no path is being built.
    if (TraceArcIntoPath(*m_device, vell::ArcKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd))
        return TRUE;
    return m_device->Arc(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Arc(LPCRECT rect, POINT start, POINT end)
{
    // The rect overloads dereference rect without a null check.
    return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_device)
        return FALSE;
    if (TraceArcIntoPath(*m_device, vell::ArcKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd))
        return TRUE;
    return m_device->Pie(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Pie(LPCRECT rect, POINT start, POINT end)
{
    return Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

BOOL CDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_device)
        return FALSE;
    if (TraceArcIntoPath(*m_device, vell::ArcKind::Chord, left, top, right, bottom, xStart, yStart, xEnd,
                         yEnd))
        return TRUE;
    return m_device->Chord(left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL CDC::Chord(LPCRECT rect, POINT start, POINT end)
{
    return Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    if (m_device && rect && brush)
        m_device->FillRect(*rect, *brush);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    if (m_device && rect && brush)
        m_device->FrameRect(*rect, *brush);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    if (!m_device || !region || !brush)
        return FALSE;
    return m_device->FillRgn(*region, *brush);
}

void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT rectLast, SIZE sizeLast, CBrush* brush, CBrush* brushLast)
{
    if (!m_device || !rect)
        return;
    HBRUSH newBrush = brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr;
    // With no last brush, the new brush is used for both. A null new brush is passed on as a null
    // handle.
    HBRUSH lastBrush = brushLast ? static_cast<HBRUSH>(brushLast->m_hObject) : newBrush;
    m_device->DrawDragRect(*rect, size, rectLast, sizeLast, newBrush, lastBrush);
}

void CDC::InvertRect(LPCRECT rect)
{
    if (m_device && rect)
        m_device->InvertRect(*rect);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (m_device && rect)
        m_device->FillSolidRect(*rect, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Width and height become a right-bottom corner: x 10 and cx 5 give right 15.
    const RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    if (m_device)
        m_device->Draw3dRect(x, y, cx, cy, topLeft, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect)
{
    if (m_device && rect)
        m_device->DrawFocusRect(*rect);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    return m_device ? m_device->SetPixel(x, y, color) : CLR_INVALID;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color)
{
    // Success unless SetPixel returns CLR_INVALID, which also covers the no-device case.
    return SetPixel(x, y, color) != CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_device)
        return CLR_INVALID;
    // The device's pending pixels are brought in before the read, as is done for blit sources.
    m_device->BringInPendingPixels();
    return m_device->GetPixel(x, y);
}

// ---- Paths -------------------------------------------------------------------------------------

BOOL CDC::BeginPath() { return m_device ? m_device->BeginPath() : FALSE; }
BOOL CDC::EndPath() { return m_device ? m_device->EndPath() : FALSE; }
BOOL CDC::AbortPath() { return m_device ? m_device->AbortPath() : FALSE; }
BOOL CDC::CloseFigure() { return m_device ? m_device->CloseFigure() : FALSE; }
BOOL CDC::FillPath() { return m_device ? m_device->FillPath() : FALSE; }
BOOL CDC::StrokePath() { return m_device ? m_device->StrokePath() : FALSE; }
BOOL CDC::StrokeAndFillPath() { return m_device ? m_device->StrokeAndFillPath() : FALSE; }
BOOL CDC::SelectClipPath(int mode) { return m_device ? m_device->SelectClipPath(mode) : FALSE; }

// ---- Text --------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int length)
{
    if (!m_device)
        return FALSE;
    const std::string_view view = TextOf(text, length);
    const UINT align = m_device->State().TextAlign();
    // Without TA_UPDATECP the given x and y are used. With it they are ignored: drawing starts at
    // the current position, and afterwards the position moves by the measured width through
    // AdvancePast, with y unchanged.
    if (!(align & TA_UPDATECP))
        return m_device->TextOut(x, y, view);
    const CPoint position = m_device->State().CurrentPosition();
    const BOOL drawn = m_device->TextOut(position.x, position.y, view);
    m_device->SetCurrentPosition(CPoint(AdvancePast(position.x, align, m_device->GetTextExtent(view).cx), position.y));
    return drawn;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT length, LPINT dx)
{
    if (!m_device)
        return FALSE;
    // A UINT length is never negative, so this text is always taken at exactly the given length.
    const std::string_view view = TextOf(text, length);
    const UINT align = m_device->State().TextAlign();
    if (!(align & TA_UPDATECP))
        return m_device->ExtTextOut(x, y, options, rect, view, dx);
    const CPoint position = m_device->State().CurrentPosition();
    const BOOL drawn = m_device->ExtTextOut(position.x, position.y, options, rect, view, dx);
    long long width = 0;
    // With a spacing array, the advance is the sum of one entry per character, added up in long
    // long, so dx must hold at least view.size() entries. Without one, the measured extent of the
    // text is used.
    if (dx) {
        for (std::size_t i = 0; i < view.size(); ++i)
            width += dx[i];
    } else {
        width = m_device->GetTextExtent(view).cx;
    }
    m_device->SetCurrentPosition(CPoint(AdvancePast(position.x, align, static_cast<LONG>(width)), position.y));
    return drawn;
}

int CDC::DrawText(LPCTSTR text, int length, LPRECT rect, UINT format)
{
    return m_device && rect ? m_device->DrawText(TextOf(text, length), rect, format) : 0;
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText, int textLen, CBrush*)
{
    // Only DST_TEXT and DST_PREFIXTEXT are drawn; any other kind in the low four bits returns
    // FALSE.
    const UINT kind = flags & 0x000F;
    if (!m_device || !text || (kind != DST_TEXT && kind != DST_PREFIXTEXT))
        return FALSE;
    const int length = textLen > 0 ? textLen : static_cast<int>(std::strlen(text));
    // DT_NOPREFIX is left out only for DST_PREFIXTEXT with prefixText set, so prefix characters
    // are processed only in that case.
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP
                        | (kind == DST_PREFIXTEXT && prefixText ? 0U : DT_NOPREFIX);
    // A zero size is replaced by the measured extent of the text.
    if (size.cx == 0 && size.cy == 0)
        size = GetTextExtent(text, length);
    RECT box{pt.x, pt.y, pt.x + size.cx, pt.y + size.cy};
    // The background mode and text colour are saved here and restored at the end, so the DC is
    // left as it was found.
    const int mode = SetBkMode(TRANSPARENT);
    const COLORREF colour = GetTextColor();
    // The disabled state draws the text twice: first in white, offset one pixel right and down,
    // then in grey in the original box.
    if (flags & DSS_DISABLED) {
        // The classic embossing colours of the 3D highlight and shadow.
        RECT below = box;
        OffsetRect(&below, 1, 1);
        SetTextColor(RGB(255, 255, 255));
        DrawText(text, length, &below, format);
        SetTextColor(RGB(128, 128, 128));
    }
    DrawText(text, length, &box, format);
    SetTextColor(colour);
    SetBkMode(mode);
    return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const
{
    // A negative length counts as 0 here, so unlike TextOut a null-terminated text is not
    // measured: a length of -1 gives an empty extent.
    return m_device ? m_device->GetTextExtent(TextOf(text, std::max(length, 0))) : CSize();
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const
{
    return m_device ? m_device->GetTextMetrics(metrics) : FALSE;
}

// ---- Bitmaps and icons -------------------------------------------------------------------------

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    return m_device ? m_device->PatBlt(x, y, width, height, rop) : FALSE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop)
{
    if (!m_device)
        return FALSE;
    // The source's pending pixels are brought in before the copy. A missing source is passed on to
    // the device as null.
    if (source && source->m_device)
        source->m_device->BringInPendingPixels();
    return m_device->BitBlt(x, y, width, height, source ? source->m_device.get() : nullptr, xSource, ySource, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                     int sourceHeight, DWORD rop)
{
    if (!m_device)
        return FALSE;
    if (source && source->m_device)
        source->m_device->BringInPendingPixels();
    return m_device->StretchBlt(x, y, width, height, source ? source->m_device.get() : nullptr, xSource, ySource,
                                sourceWidth, sourceHeight, rop);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    // Drawn through DrawIconEx with a size of 0, 0 and DI_NORMAL.
    return m_device ? m_device->DrawIconEx(x, y, icon, 0, 0, DI_NORMAL) : FALSE;
}

// ---- Functions on DC handles -------------------------------------------------------------------

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    // Both the bits and the info are required. If either is missing, the call returns 0 without
    // drawing.
    if (!device || !bits || !info)
        return 0;
    return device->StretchDIBits(x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, bits, info, usage,
                                 rop);
}

int GetDeviceCaps(HDC dc, int index)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    return device ? device->GetDeviceCaps(index) : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    return device ? device->SelectObject(object) : nullptr;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    // A negative length fails here, and the text is taken at exactly length characters.
    if (!device || !text || !size || length < 0)
        return FALSE;
    *size = device->GetTextExtent(std::string_view(text, static_cast<std::size_t>(length)));
    return TRUE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT objectType)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    if (!device)
        return nullptr;
    const vell::DCState& state = device->State();
    // Only pen, brush, font and bitmap types are reported; any other type gives null.
    switch (objectType) {
    case OBJ_PEN: return state.PenHandle();
    case OBJ_BRUSH: return state.BrushHandle();
    case OBJ_FONT: return state.FontHandle();
    case OBJ_BITMAP: return state.BitmapHandle();
    default: return nullptr;
    }
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    return device ? device->DrawIconEx(x, y, icon, 0, 0, DI_NORMAL) : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush, UINT flags)
{
    const std::shared_ptr<vell::DeviceContext> device = vell::DeviceContext::FromHandle(dc);
    // The position, icon, size and flags are forwarded to the device.
    return device ? device->DrawIconEx(x, y, icon, width, height, flags) : FALSE;
}

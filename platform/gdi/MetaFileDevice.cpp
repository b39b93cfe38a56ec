/*
 * Records drawing calls as enhanced-metafile records through m_writer, and Finish turns those
 * records plus a header into the file's bytes. Attribute, mapping, clip and selection calls also
 * go to the DeviceContext base, so later calls see the mapping, alignment and objects the
 * recording implies; most drawing calls are only recorded. Every drawing call widens m_bounds, the
 * inclusive device-pixel box of what was drawn, and between BeginPath and EndPath also
 * m_pathBounds; Finish derives the header's frame from m_bounds. Pens, brushes and fonts get
 * metafile slots the first time they are selected and give them back once the program has deleted
 * them.
 */
#include "platform/gdi/MetaFileDevice_p.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/DeviceDrawing_p.h"
#include "platform/gdi/DibCodec.h"
#include "platform/gdi/Numeric_p.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/RasterOps.h"
#include "platform/gdi/Utf16_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vell {

namespace {

// An inverted rectangle, right and bottom below left and top, that stands for no box: the header's
// bounds when nothing was drawn, the path bounds before the path's first figure, and an absent
// ExtTextOut clip rectangle.
constexpr RECT kNoRect{0, 0, -1, -1};
constexpr double kMicrometresPerInch = 25400;
constexpr double kMicrometresPerFrameUnit = 10; // the frame is in hundredths of a millimetre
constexpr DWORD kGraphicsModeCompatible = 1;
constexpr DWORD kRegionRectangles = 1;
// The region data header as SelectClipRgn writes it: four DWORDs (header size, type, count, bytes
// of rectangles) and the bounding rectangle, 16 + 16 bytes.
constexpr DWORD kRegionHeaderSize = 32;
// The fixed part of an ExtTextOutW record: the text is written at this offset from the record's
// start, and the advances follow it after the padded text.
constexpr std::size_t kTextRecordSize = 76;
// The BitBlt record's fixed part, where its DIB header starts; StretchBlt writes the source width
// and height as well, 8 bytes more.
constexpr DWORD kBitBltRecordSize = 100;
constexpr DWORD kStretchBltRecordSize = 108;
constexpr DWORD kStretchDIBitsRecordSize = 80;
// Text and font names are limited to what the records can count.
constexpr std::size_t kFaceNameUnits = LF_FACESIZE;

void PutRect(le::Writer& out, const RECT& rect)
{
    out.Long(rect.left);
    out.Long(rect.top);
    out.Long(rect.right);
    out.Long(rect.bottom);
}

bool FitsShort(long long value)
{
    return value >= std::numeric_limits<SHORT>::min() && value <= std::numeric_limits<SHORT>::max();
}

bool FitShort(const POINT* points, std::size_t count)
{
    // An empty range counts as fitting, so a call with no points picks the 16-bit record.
    return std::all_of(points, points + count, [](const POINT& p) { return FitsShort(p.x) && FitsShort(p.y); });
}

// Points as 16-bit pairs where they all fit (see FitShort), else as 32-bit pairs.
void PutPoints(le::Writer& out, const POINT* points, std::size_t count, bool small)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (small) {
            out.Short(static_cast<SHORT>(points[i].x));
            out.Short(static_cast<SHORT>(points[i].y));
        } else {
            out.Long(points[i].x);
            out.Long(points[i].y);
        }
    }
}


std::size_t PaddedTo4(std::size_t size)
{
    // Rounds up to a multiple of four: 6 becomes 8, 8 stays 8.
    return (size + 3) & ~std::size_t{3};
}

} // namespace

MetaFileDevice::MetaFileDevice(const DeviceContext* reference, const RECT* frame, std::u16string description)
    : DeviceContext(OBJ_ENHMETADC), m_description(std::move(description))
{
    if (reference) {
        m_hasReference = true;
        // The reference DC's capabilities are copied once, so the recording keeps describing that
        // device even if it changes or goes away later; GetDeviceCaps and ScreenSize answer from
        // the copy.
        for (int i = 0; i < kCapabilityCount; ++i)
            m_capabilities[static_cast<std::size_t>(i)] = reference->GetDeviceCaps(i);
    }
    // Without a frame, Finish derives one from the bounds of what was drawn.
    if (frame)
        m_frame = *frame;
}

std::vector<BYTE> MetaFileDevice::Finish() const
{
    emf::HeaderInfo info;
    const int pixelsX = GetDeviceCaps(HORZRES);
    const int pixelsY = GetDeviceCaps(VERTRES);
    const int dpiX = GetDeviceCaps(LOGPIXELSX);
    const int dpiY = GetDeviceCaps(LOGPIXELSY);
    info.device = {pixelsX, pixelsY};
    info.millimeters = {GetDeviceCaps(HORZSIZE), GetDeviceCaps(VERTSIZE)};
    // The surface size in micrometres from its pixels and resolution: 1920 pixels at 96 per inch
    // give 1920 × 25400 / 96 = 508000. Without a resolution the millimetre size is scaled by 1000
    // instead.
    info.micrometers = {dpiX > 0 ? static_cast<LONG>(std::lround(pixelsX * kMicrometresPerInch / dpiX)) : info.millimeters.cx * 1000,
                        dpiY > 0 ? static_cast<LONG>(std::lround(pixelsY * kMicrometresPerInch / dpiY)) : info.millimeters.cy * 1000};
    info.bounds = m_hasBounds ? m_bounds : kNoRect;
    if (m_frame) {
        info.frame = *m_frame;
    } else if (!m_hasBounds || pixelsX <= 0 || pixelsY <= 0) {
        info.frame = RECT{0, 0, 0, 0};
    } else {
        // The frame covers the bounds' pixels completely: its right and bottom are exclusive.
        const auto frameX = [&](long long pixel) {
            // A frame unit is 10 micrometres, so pixel 100 on a 1920-pixel, 508000-micrometre
            // surface lands at 100 × 508000 / 19200 ≈ 2646.
            return ClampToLong(std::llround(pixel * static_cast<double>(info.micrometers.cx) / (kMicrometresPerFrameUnit * pixelsX)));
        };
        const auto frameY = [&](long long pixel) {
            return ClampToLong(std::llround(pixel * static_cast<double>(info.micrometers.cy) / (kMicrometresPerFrameUnit * pixelsY)));
        };
        info.frame = RECT{frameX(m_bounds.left), frameY(m_bounds.top), frameX(m_bounds.right + 1LL),
                          frameY(m_bounds.bottom + 1LL)};
    }
    info.description = m_description;
    // m_slotsUsed is one past the highest slot ever handed out, so slot 0, never used for an
    // object, is counted too; the total is capped to the WORD the header holds.
    info.handles = static_cast<WORD>(std::min<DWORD>(m_slotsUsed, std::numeric_limits<WORD>::max()));
    return m_writer.Finish(info);
}

// ---- Attributes ---------------------------------------------------------------------------------

int MetaFileDevice::SaveDC()
{
    // m_depth follows the base's save level so RestoreDC can turn an absolute level into the
    // relative one the record holds.
    m_depth = DeviceContext::SaveDC();
    m_writer.Fields(EMR_SAVEDC, {});
    return m_depth;
}

BOOL MetaFileDevice::RestoreDC(int savedDC)
{
    const int before = m_depth;
    if (!DeviceContext::RestoreDC(savedDC))
        return FALSE;
    // The record counts back from the latest save, whichever way the call counted.
    const int relative = savedDC < 0 ? savedDC : savedDC - before - 1;
    m_depth = before + relative;
    m_writer.Fields(EMR_RESTOREDC, {static_cast<DWORD>(relative)});
    return TRUE;
}

HGDIOBJ MetaFileDevice::SelectObject(HGDIOBJ object)
{
    const DWORD type = GetObjectType(object);
    HGDIOBJ previous = DeviceContext::SelectObject(object);
    // Only pens, brushes and fonts the base accepted are recorded; other selections change the DC
    // without a record.
    if (previous && (type == OBJ_PEN || type == OBJ_BRUSH || type == OBJ_FONT))
        RecordSelection(object, type);
    return previous;
}

COLORREF MetaFileDevice::SetBkColor(COLORREF color)
{
    // Colours are recorded before the base sees them, whatever it answers.
    m_writer.Fields(EMR_SETBKCOLOR, {color});
    return DeviceContext::SetBkColor(color);
}

COLORREF MetaFileDevice::SetTextColor(COLORREF color)
{
    m_writer.Fields(EMR_SETTEXTCOLOR, {color});
    return DeviceContext::SetTextColor(color);
}

// A mode the device refused (previous 0) is not recorded either.
int MetaFileDevice::RecordMode(DWORD type, int mode, int previous)
{
    if (previous)
        m_writer.Fields(type, {static_cast<DWORD>(mode)});
    return previous;
}

int MetaFileDevice::SetBkMode(int mode)
{
    return RecordMode(EMR_SETBKMODE, mode, DeviceContext::SetBkMode(mode));
}

int MetaFileDevice::SetROP2(int mode)
{
    return RecordMode(EMR_SETROP2, mode, DeviceContext::SetROP2(mode));
}

UINT MetaFileDevice::SetTextAlign(UINT align)
{
    m_writer.Fields(EMR_SETTEXTALIGN, {align});
    return DeviceContext::SetTextAlign(align);
}

int MetaFileDevice::SetStretchBltMode(int mode)
{
    return RecordMode(EMR_SETSTRETCHBLTMODE, mode, DeviceContext::SetStretchBltMode(mode));
}

int MetaFileDevice::SetPolyFillMode(int mode)
{
    return RecordMode(EMR_SETPOLYFILLMODE, mode, DeviceContext::SetPolyFillMode(mode));
}

int MetaFileDevice::SetMapMode(int mode)
{
    return RecordMode(EMR_SETMAPMODE, mode, DeviceContext::SetMapMode(mode));
}

CPoint MetaFileDevice::SetWindowOrg(int x, int y)
{
    RecordPoint(EMR_SETWINDOWORGEX, x, y);
    return DeviceContext::SetWindowOrg(x, y);
}

CPoint MetaFileDevice::SetViewportOrg(int x, int y)
{
    RecordPoint(EMR_SETVIEWPORTORGEX, x, y);
    return DeviceContext::SetViewportOrg(x, y);
}

CPoint MetaFileDevice::OffsetWindowOrg(int dx, int dy)
{
    // An offset is recorded as the absolute origin it produces, so the base must apply it first
    // and the new origin is read back from the mapping.
    const CPoint previous = DeviceContext::OffsetWindowOrg(dx, dy);
    const CPoint origin = State().Mapping().WindowOrg();
    RecordPoint(EMR_SETWINDOWORGEX, origin.x, origin.y);
    return previous;
}

CPoint MetaFileDevice::OffsetViewportOrg(int dx, int dy)
{
    const CPoint previous = DeviceContext::OffsetViewportOrg(dx, dy);
    const CPoint origin = State().Mapping().ViewportOrg();
    RecordPoint(EMR_SETVIEWPORTORGEX, origin.x, origin.y);
    return previous;
}

CSize MetaFileDevice::SetWindowExt(int cx, int cy)
{
    const int mode = State().Mapping().MapMode();
    // The mode is read before the base call; extents are recorded only in the two scalable modes
    // and only when both are non-zero, so other calls leave no record.
    if ((mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) && cx != 0 && cy != 0)
        RecordPoint(EMR_SETWINDOWEXTEX, cx, cy);
    return DeviceContext::SetWindowExt(cx, cy);
}

CSize MetaFileDevice::SetViewportExt(int cx, int cy)
{
    const int mode = State().Mapping().MapMode();
    if ((mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) && cx != 0 && cy != 0)
        RecordPoint(EMR_SETVIEWPORTEXTEX, cx, cy);
    return DeviceContext::SetViewportExt(cx, cy);
}

int MetaFileDevice::SelectClipRgn(HRGN region, int mode)
{
    // The region is copied before the base call so the record holds what was selected; a null
    // region records a zero data size and only the mode.
    const std::optional<Region> held = region ? RegionOf(region) : std::nullopt;
    const int result = DeviceContext::SelectClipRgn(region, mode);
    if (result == ERROR)
        return result;
    // The region is stored in device pixels, as the DC received it.
    const std::vector<RECT> rects = held ? held->Rects() : std::vector<RECT>{};
    // Two rectangles give 32 + 2 × 16 = 64 bytes of region data.
    const DWORD dataSize = held ? static_cast<DWORD>(kRegionHeaderSize + rects.size() * sizeof(RECT)) : 0;
    le::Writer out = m_writer.Begin(EMR_EXTSELECTCLIPRGN);
    out.Dword(dataSize);
    out.Dword(static_cast<DWORD>(mode));
    if (held) {
        out.Dword(kRegionHeaderSize);
        out.Dword(kRegionRectangles);
        out.Dword(static_cast<DWORD>(rects.size()));
        out.Dword(static_cast<DWORD>(rects.size() * sizeof(RECT)));
        PutRect(out, held->Bounds());
        for (const RECT& rect : rects)
            PutRect(out, rect);
    }
    m_writer.End();
    return result;
}

int MetaFileDevice::IntersectClipRect(const RECT& logical)
{
    const int result = DeviceContext::IntersectClipRect(logical);
    // The rectangle is recorded in logical units, as given, and only when the base accepted it.
    if (result != ERROR)
        RecordBox(EMR_INTERSECTCLIPRECT, logical.left, logical.top, logical.right, logical.bottom);
    return result;
}

int MetaFileDevice::ExcludeClipRect(const RECT& logical)
{
    const int result = DeviceContext::ExcludeClipRect(logical);
    if (result != ERROR)
        RecordBox(EMR_EXCLUDECLIPRECT, logical.left, logical.top, logical.right, logical.bottom);
    return result;
}

CPoint MetaFileDevice::MoveTo(int x, int y)
{
    // The base keeps the current position that LineTo and PolyBezierTo read for their bounds.
    RecordPoint(EMR_MOVETOEX, x, y);
    return DeviceContext::MoveTo(x, y);
}

int MetaFileDevice::GetDeviceCaps(int index) const
{
    // Indices outside the copied range, or no reference at all, fall through to the base.
    if (m_hasReference && index >= 0 && index < kCapabilityCount)
        return m_capabilities[static_cast<std::size_t>(index)];
    return DeviceContext::GetDeviceCaps(index);
}

CSize MetaFileDevice::ScreenSize() const
{
    if (m_hasReference)
        return CSize(m_capabilities[HORZRES], m_capabilities[VERTRES]);
    return DeviceContext::ScreenSize();
}

// ---- Objects ------------------------------------------------------------------------------------

DWORD MetaFileDevice::FreeSlot()
{
    // The lowest free slot from 1 up: with slots 1, 2 and 4 in use this returns 3. Slot 0 is never
    // handed out.
    DWORD slot = 1;
    while (m_objectIn.count(slot) != 0)
        ++slot;
    m_slotsUsed = std::max(m_slotsUsed, slot + 1);
    return slot;
}

// Objects are created in the metafile when first selected and deleted from it once the program
// has deleted them, so their slots are reused and the table stays as small as what is alive.
void MetaFileDevice::ReleaseDeletedObjects()
{
    for (auto it = m_objectIn.begin(); it != m_objectIn.end();) {
        // A type of 0 means the program has deleted the handle; since table values come back only
        // after the handle counter wraps, a nonzero type still names the same object.
        if (GetObjectType(it->second) != 0) {
            ++it;
            continue;
        }
        m_writer.Fields(EMR_DELETEOBJECT, {it->first});
        m_slotOf.erase(it->second);
        // Both maps drop the pair, so the slot can be handed out again and a later selection of
        // that handle creates the object afresh.
        it = m_objectIn.erase(it);
    }
}

void MetaFileDevice::RecordSelection(HGDIOBJ object, DWORD type)
{
    // Dead objects go first so their slots are free before a new one is picked.
    ReleaseDeletedObjects();
    if (IsStockObject(object)) {
        // Stock objects are never created in the metafile; they are named by their stock index
        // with the stock flag set. One that matches no index records nothing.
        for (int index = WHITE_BRUSH; index <= DC_PEN; ++index) {
            if (GetStockObject(index) == object) {
                m_writer.Fields(EMR_SELECTOBJECT, {ENHMETA_STOCK_OBJECT | static_cast<DWORD>(index)});
                return;
            }
        }
        return;
    }
    // An object already in the metafile is selected again by its slot, not created twice.
    const auto known = m_slotOf.find(object);
    if (known != m_slotOf.end()) {
        m_writer.Fields(EMR_SELECTOBJECT, {known->second});
        return;
    }
    const DWORD slot = FreeSlot();
    if (type == OBJ_PEN) {
        const LOGPEN pen = *PenOf(static_cast<HPEN>(object));
        // Pen record fields: slot, style, width x and y, colour.
        m_writer.Fields(EMR_CREATEPEN, {slot, pen.lopnStyle, static_cast<DWORD>(pen.lopnWidth.x),
                                        static_cast<DWORD>(pen.lopnWidth.y), pen.lopnColor});
    } else if (type == OBJ_BRUSH) {
        const LOGBRUSH brush = *BrushOf(static_cast<HBRUSH>(object));
        m_writer.Fields(EMR_CREATEBRUSHINDIRECT, {slot, brush.lbStyle, brush.lbColor, static_cast<DWORD>(brush.lbHatch)});
    } else {
        const LOGFONT font = *FontOf(static_cast<HFONT>(object));
        le::Writer out = m_writer.Begin(EMR_EXTCREATEFONTINDIRECTW);
        out.Dword(slot);
        out.Long(font.lfHeight);
        out.Long(font.lfWidth);
        out.Long(font.lfEscapement);
        out.Long(font.lfOrientation);
        out.Long(font.lfWeight);
        // Italic through pitch-and-family are eight consecutive BYTE fields of LOGFONT, copied as
        // they lie.
        out.Bytes(&font.lfItalic, 8);
        // The 8-bit face name is read up to its first NUL, or all 32 bytes when there is none, and
        // converted to UTF-16.
        std::u16string face = utf16::FromUtf8(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
        // Cutting to 31 units and then padding to 32 with NUL always writes exactly 32 units
        // ending in NUL: a five-letter name becomes 5 units and 27 NULs.
        face.resize(kFaceNameUnits - 1);
        face.resize(kFaceNameUnits, u'\0');
        for (char16_t c : face)
            out.Word(static_cast<WORD>(c));
        m_writer.End();
    }
    // The two maps are kept in step: m_slotOf finds an object's slot on reselection, m_objectIn
    // lists the slots to check for deletion.
    m_slotOf.emplace(object, slot);
    m_objectIn.emplace(slot, object);
    m_writer.Fields(EMR_SELECTOBJECT, {slot});
}

// ---- Bounds -------------------------------------------------------------------------------------

int MetaFileDevice::PenExtent() const
{
    const LOGPEN& pen = State().Pen();
    // Null pens and pens at most one unit wide widen the bounds by nothing; otherwise by half the
    // device width, so a 5-pixel pen adds 2 pixels on each side.
    if ((pen.lopnStyle & PS_STYLE_MASK) == PS_NULL || pen.lopnWidth.x <= 1)
        return 0;
    return std::abs(State().Mapping().ToDevice(CSize(pen.lopnWidth.x, 0)).cx) / 2;
}

void MetaFileDevice::IncludeInclusive(LONG left, LONG top, LONG right, LONG bottom)
{
    // While a path is recorded, the same box also widens m_pathBounds, whose kNoRect start (left 0
    // above right -1) marks that no figure has been added yet.
    if (m_recordingPath) {
        const bool first = m_pathBounds.left > m_pathBounds.right;
        m_pathBounds = RECT{first ? left : std::min(m_pathBounds.left, left), first ? top : std::min(m_pathBounds.top, top),
                            first ? right : std::max(m_pathBounds.right, right),
                            first ? bottom : std::max(m_pathBounds.bottom, bottom)};
    }
    // Bounds are inclusive device pixels; the first box replaces the empty state outright.
    if (!m_hasBounds) {
        m_bounds = RECT{left, top, right, bottom};
        m_hasBounds = true;
        return;
    }
    m_bounds.left = std::min(m_bounds.left, left);
    m_bounds.top = std::min(m_bounds.top, top);
    m_bounds.right = std::max(m_bounds.right, right);
    m_bounds.bottom = std::max(m_bounds.bottom, bottom);
}

CRect MetaFileDevice::IncludeLogicalPoints(const POINT* points, int count, int grow)
{
    CRect bounds(kNoRect);
    for (int i = 0; i < count; ++i) {
        const CPoint p = State().Mapping().ToDevice(points[i]);
        // Each point, mapped to device pixels, stands for a square grown by half the pen, clamped
        // so large coordinates do not overflow LONG.
        const CRect around(ClampToLong(static_cast<long long>(p.x) - grow), ClampToLong(static_cast<long long>(p.y) - grow),
                           ClampToLong(static_cast<long long>(p.x) + grow), ClampToLong(static_cast<long long>(p.y) + grow));
        if (i == 0) {
            bounds = around;
            continue;
        }
        bounds.left = std::min(bounds.left, around.left);
        bounds.top = std::min(bounds.top, around.top);
        bounds.right = std::max(bounds.right, around.right);
        bounds.bottom = std::max(bounds.bottom, around.bottom);
    }
    // No points include nothing and return kNoRect, which then becomes the record's bounds.
    if (count > 0)
        IncludeInclusive(bounds.left, bounds.top, bounds.right, bounds.bottom);
    return bounds;
}

void MetaFileDevice::IncludeLogicalBox(int left, int top, int right, int bottom, int grow)
{
    // With no scaling, a box 10,10,20,20 includes pixels 10 through 19; a zero-width box still
    // includes its left column.
    const CRect box = State().Mapping().ToDevice(CRect(left, top, right, bottom));
    // The box's right and bottom edges are not drawn.
    IncludeInclusive(ClampToLong(static_cast<long long>(box.left) - grow), ClampToLong(static_cast<long long>(box.top) - grow),
                     ClampToLong(std::max<long long>(box.right - 1LL, box.left) + grow),
                     ClampToLong(std::max<long long>(box.bottom - 1LL, box.top) + grow));
}

CRect MetaFileDevice::TextBox(int x, int y, std::string_view text, const int* dx) const
{
    TEXTMETRIC metrics{};
    GetTextMetrics(&metrics);
    long long total = 0;
    // With advances, dx is read once per byte of text and summed; otherwise the font's extent
    // gives the width.
    if (dx) {
        for (std::size_t i = 0; i < text.size(); ++i)
            total += dx[i];
    } else {
        total = GetTextExtent(text).cx;
    }
    const CoordinateMapping& mapping = State().Mapping();
    const UINT align = State().TextAlign();
    const CPoint origin = mapping.ToDevice(CPoint(x, y));
    const long long width = std::llabs(mapping.ToDevice(CSize(ClampToLong(total), 0)).cx);
    const long long height = std::llabs(mapping.ToDevice(CSize(0, metrics.tmHeight)).cy);
    const long long ascent = std::llabs(mapping.ToDevice(CSize(0, metrics.tmAscent)).cy);
    long long left = origin.x;
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so it is tested as a whole first.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    long long top = origin.y;
    // TA_BASELINE (24) likewise contains the TA_BOTTOM bit (8); a baseline origin moves the box up
    // by the ascent, a bottom origin by the full height.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= ascent;
    else if (align & TA_BOTTOM)
        top -= height;
    // The box is inclusive and at least one pixel each way, so empty text still counts its origin.
    return CRect(ClampToLong(left), ClampToLong(top), ClampToLong(left + std::max(width, 1LL) - 1),
                 ClampToLong(top + std::max(height, 1LL) - 1));
}

// ---- Records ------------------------------------------------------------------------------------

void MetaFileDevice::RecordPoint(DWORD type, int x, int y)
{
    m_writer.Fields(type, {static_cast<DWORD>(x), static_cast<DWORD>(y)});
}

void MetaFileDevice::RecordBox(DWORD type, int left, int top, int right, int bottom)
{
    m_writer.Fields(type, {static_cast<DWORD>(left), static_cast<DWORD>(top), static_cast<DWORD>(right),
                           static_cast<DWORD>(bottom)});
}

void MetaFileDevice::RecordBoxAndRadials(DWORD type, int left, int top, int right, int bottom, int xStart, int yStart,
                                         int xEnd, int yEnd)
{
    IncludeLogicalBox(left, top, right, bottom, PenExtent());
    m_writer.Fields(type, {static_cast<DWORD>(left), static_cast<DWORD>(top), static_cast<DWORD>(right),
                           static_cast<DWORD>(bottom), static_cast<DWORD>(xStart), static_cast<DWORD>(yStart),
                           static_cast<DWORD>(xEnd), static_cast<DWORD>(yEnd)});
}

void MetaFileDevice::RecordPoints(DWORD shortType, DWORD longType, const POINT* points, int count)
{
    // The choice between 16- and 32-bit records is made once for all points.
    const bool small = FitShort(points, static_cast<std::size_t>(count));
    // The bounds are taken before the record begins because they are its first field.
    const CRect bounds = IncludeLogicalPoints(points, count, PenExtent());

    le::Writer out = m_writer.Begin(small ? shortType : longType);
    PutRect(out, bounds);
    out.Dword(static_cast<DWORD>(count));
    PutPoints(out, points, static_cast<std::size_t>(count), small);
    m_writer.End();
}

BOOL MetaFileDevice::LineTo(int x, int y)
{
    // The stroke spans from the current position to the end point, each grown by half the pen.
    const POINT ends[] = {State().CurrentPosition(), POINT{x, y}};
    IncludeLogicalPoints(ends, 2, PenExtent());
    RecordPoint(EMR_LINETO, x, y);
    return TRUE;
}

BOOL MetaFileDevice::Polyline(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    RecordPoints(EMR_POLYLINE16, EMR_POLYLINE, points, count);
    return TRUE;
}

BOOL MetaFileDevice::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    RecordPoints(EMR_POLYGON16, EMR_POLYGON, points, count);
    return TRUE;
}

BOOL MetaFileDevice::PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount)
{
    if (!points || !counts || polylineCount <= 0)
        return FALSE;
    std::size_t total = 0;
    // The counts are summed to find how many points follow; points must hold that many.
    for (int i = 0; i < polylineCount; ++i)
        total += counts[i];
    const bool small = FitShort(points, total);
    const CRect bounds = IncludeLogicalPoints(points, static_cast<int>(total), PenExtent());

    le::Writer out = m_writer.Begin(small ? EMR_POLYPOLYLINE16 : EMR_POLYPOLYLINE);
    PutRect(out, bounds);
    out.Dword(static_cast<DWORD>(polylineCount));
    out.Dword(static_cast<DWORD>(total));
    for (int i = 0; i < polylineCount; ++i)
        out.Dword(counts[i]);
    PutPoints(out, points, total, small);
    m_writer.End();
    return TRUE;
}

BOOL MetaFileDevice::PolyBezier(const POINT* points, int count)
{
    // A Bézier run is a start point and three points per curve: 4, 7, 10 and so on.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    RecordPoints(EMR_POLYBEZIER16, EMR_POLYBEZIER, points, count);
    return TRUE;
}

BOOL MetaFileDevice::PolyBezierTo(const POINT* points, int count)
{
    // Here the start is the current position, so the points come in whole threes and that position
    // is added to the bounds separately.
    if (!points || count < 3 || count % 3 != 0)
        return FALSE;
    const POINT from = State().CurrentPosition();
    IncludeLogicalPoints(&from, 1, PenExtent());
    RecordPoints(EMR_POLYBEZIERTO16, EMR_POLYBEZIERTO, points, count);
    return TRUE;
}

BOOL MetaFileDevice::BeginPath()
{
    m_recordingPath = true;
    // Resetting to kNoRect makes the path's first figure start the path bounds afresh.
    m_pathBounds = kNoRect;
    m_writer.Fields(EMR_BEGINPATH, {});
    return TRUE;
}

BOOL MetaFileDevice::EndPath()
{
    // The path bounds are kept after EndPath, since FillPath and StrokePath come afterwards and
    // write them.
    m_recordingPath = false;
    m_writer.Fields(EMR_ENDPATH, {});
    return TRUE;
}

BOOL MetaFileDevice::AbortPath()
{
    m_recordingPath = false;
    m_writer.Fields(EMR_ABORTPATH, {});
    return TRUE;
}

BOOL MetaFileDevice::CloseFigure()
{
    m_writer.Fields(EMR_CLOSEFIGURE, {});
    return TRUE;
}

BOOL MetaFileDevice::RecordPathUse(DWORD type)
{
    le::Writer out = m_writer.Begin(type);
    // A path with no drawn figure writes kNoRect.
    PutRect(out, m_pathBounds);
    m_writer.End();
    return TRUE;
}

BOOL MetaFileDevice::FillPath()
{
    return RecordPathUse(EMR_FILLPATH);
}

BOOL MetaFileDevice::StrokePath()
{
    return RecordPathUse(EMR_STROKEPATH);
}

BOOL MetaFileDevice::StrokeAndFillPath()
{
    return RecordPathUse(EMR_STROKEANDFILLPATH);
}

BOOL MetaFileDevice::SelectClipPath(int mode)
{
    // Only the five region combination modes, RGN_AND through RGN_COPY, are accepted.
    if (mode < RGN_AND || mode > RGN_COPY)
        return FALSE;
    m_writer.Fields(EMR_SELECTCLIPPATH, {static_cast<DWORD>(mode)});
    return TRUE;
}

BOOL MetaFileDevice::Rectangle(int left, int top, int right, int bottom)
{
    IncludeLogicalBox(left, top, right, bottom, PenExtent());
    RecordBox(EMR_RECTANGLE, left, top, right, bottom);
    return TRUE;
}

BOOL MetaFileDevice::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    IncludeLogicalBox(left, top, right, bottom, PenExtent());
    m_writer.Fields(EMR_ROUNDRECT, {static_cast<DWORD>(left), static_cast<DWORD>(top), static_cast<DWORD>(right),
                                    static_cast<DWORD>(bottom), static_cast<DWORD>(cornerWidth),
                                    static_cast<DWORD>(cornerHeight)});
    return TRUE;
}

BOOL MetaFileDevice::Ellipse(int left, int top, int right, int bottom)
{
    IncludeLogicalBox(left, top, right, bottom, PenExtent());
    RecordBox(EMR_ELLIPSE, left, top, right, bottom);
    return TRUE;
}

BOOL MetaFileDevice::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    // The bounds cover the whole box, whatever part of it the radials select.
    RecordBoxAndRadials(EMR_ARC, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    return TRUE;
}

BOOL MetaFileDevice::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    RecordBoxAndRadials(EMR_PIE, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    return TRUE;
}

BOOL MetaFileDevice::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    RecordBoxAndRadials(EMR_CHORD, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    return TRUE;
}

// A brush fill is the brush selected, a pattern blit, and the previous brush selected again.
BOOL MetaFileDevice::FillRect(const RECT& rect, HBRUSH brush)
{
    if (!BrushOf(brush))
        return FALSE;
    // Selecting through this class records the brush's creation or reselection before the blit,
    // and selecting the previous object afterwards records the return to it.
    HGDIOBJ previous = SelectObject(brush);
    PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATCOPY);
    SelectObject(previous);
    return TRUE;
}

// Recorded as an inverted frame; the dotted pattern of the focus rectangle is not kept.
BOOL MetaFileDevice::DrawFocusRect(const RECT& rect)
{
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // The side strips leave out the top and bottom rows, which the first two strips already
    // inverted; inverting a pixel twice would restore it.
    PatBlt(rect.left, rect.top, width, 1, DSTINVERT);
    PatBlt(rect.left, rect.bottom - 1, width, 1, DSTINVERT);
    PatBlt(rect.left, rect.top + 1, 1, height - 2, DSTINVERT);
    PatBlt(rect.right - 1, rect.top + 1, 1, height - 2, DSTINVERT);
    return TRUE;
}

COLORREF MetaFileDevice::SetPixel(int x, int y, COLORREF color)
{
    const POINT point{x, y};
    // A pixel adds only itself to the bounds, whatever the pen; the colour asked for is returned
    // as it is.
    IncludeLogicalPoints(&point, 1, 0);
    m_writer.Fields(EMR_SETPIXELV, {static_cast<DWORD>(x), static_cast<DWORD>(y), color});
    return color;
}

BOOL MetaFileDevice::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx)
{
    // One advance per UTF-16 unit, in logical units; the second unit of a pair advances nothing.
    std::u16string units;
    std::vector<LONG> advances;
    for (std::size_t i = 0; i < text.size();) {
        // Each step takes one whole UTF-8 character and converts it to one or two UTF-16 units.
        const std::size_t length = utf16::FirstCharacterLength(text.substr(i));
        const std::u16string character = utf16::FromUtf8(text.substr(i, length));
        const long long advance = CharacterAdvance(*this, text, i, length, dx);
        units += character;
        advances.push_back(ClampToLong(advance));
        // The advance sits on the character's first unit; a 4-byte UTF-8 character makes two
        // units, so the second gets 0 and units and advances stay the same length.
        advances.resize(units.size(), 0);
        i += length;
    }
    const CRect box = TextBox(x, y, text, dx);
    IncludeInclusive(box.left, box.top, box.right, box.bottom);
    const double pixelsX = GetDeviceCaps(HORZRES);
    const double pixelsY = GetDeviceCaps(VERTRES);
    // Hundredths of a millimetre per device pixel: 508 mm over 1920 pixels gives about 26.46.
    const double frameUnitsPerPixelX = pixelsX > 0 ? GetDeviceCaps(HORZSIZE) * 100.0 / pixelsX : 0;
    const double frameUnitsPerPixelY = pixelsY > 0 ? GetDeviceCaps(VERTSIZE) * 100.0 / pixelsY : 0;

    // Three units take 6 bytes, padded to 8 so the advances that follow start on a 4-byte
    // boundary.
    const std::size_t textBytes = PaddedTo4(units.size() * sizeof(char16_t));
    le::Writer out = m_writer.Begin(EMR_EXTTEXTOUTW);
    PutRect(out, box);
    out.Dword(kGraphicsModeCompatible);
    out.Float(static_cast<float>(frameUnitsPerPixelX));
    out.Float(static_cast<float>(frameUnitsPerPixelY));
    out.Long(x);
    out.Long(y);
    out.Dword(static_cast<DWORD>(units.size()));
    out.Dword(static_cast<DWORD>(kTextRecordSize));
    out.Dword(options);
    // No clip rectangle is written as kNoRect.
    PutRect(out, rect ? *rect : kNoRect);
    // The advances start after the fixed part and the padded text.
    out.Dword(static_cast<DWORD>(kTextRecordSize + textBytes));
    for (char16_t c : units)
        out.Word(static_cast<WORD>(c));
    out.Zeros(textBytes - units.size() * sizeof(char16_t));
    for (LONG advance : advances)
        out.Long(advance);
    m_writer.End();
    return TRUE;
}

int MetaFileDevice::DrawText(std::string_view text, RECT* rect, UINT format)
{
    // The lines are placed by their top-left corners; the recording has to say so, since the
    // alignment change made for them does not pass through SetTextAlign.
    const UINT align = State().TextAlign();
    const UINT topLeft = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    // Only drawing calls need it, and only when the current alignment differs from top-left.
    const bool drawing = !(format & DT_CALCRECT) && align != topLeft;
    if (drawing)
        m_writer.Fields(EMR_SETTEXTALIGN, {topLeft});
    const int result = DeviceContext::DrawText(text, rect, format);
    if (drawing)
        m_writer.Fields(EMR_SETTEXTALIGN, {align});
    return result;
}

void MetaFileDevice::RecordBlit(DWORD type, const CRect& device, int x, int y, int width, int height, DWORD rop,
                                int xSource, int ySource, int sourceWidth, int sourceHeight,
                                COLORREF sourceBackground, const std::vector<BYTE>& dib, std::size_t infoSize)
{
    const DWORD fixed = type == EMR_STRETCHBLT ? kStretchBltRecordSize : kBitBltRecordSize;
    le::Writer out = m_writer.Begin(type);
    PutRect(out, device);
    out.Long(x);
    out.Long(y);
    out.Long(width);
    out.Long(height);
    out.Dword(rop);
    out.Long(xSource);
    out.Long(ySource);
    for (float element : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) // identity source transform
        out.Float(element);
    out.Dword(sourceBackground);
    out.Dword(DIB_RGB_COLORS);
    const bool withSource = !dib.empty();
    // Without a source DIB, as for PatBlt, all four offsets and sizes are zero. With a 40-byte
    // header in a BitBlt, the header sits at 100 and the bits at 140, and the bits size is what
    // follows the header.
    out.Dword(withSource ? fixed : 0);
    out.Dword(withSource ? static_cast<DWORD>(infoSize) : 0);
    out.Dword(withSource ? static_cast<DWORD>(fixed + infoSize) : 0);
    out.Dword(withSource ? static_cast<DWORD>(dib.size() - infoSize) : 0);
    // The StretchBlt source size follows the offsets, inside its 108-byte fixed part, before the
    // DIB.
    if (type == EMR_STRETCHBLT) {
        out.Long(sourceWidth);
        out.Long(sourceHeight);
    }
    out.Bytes(dib.data(), dib.size());
    m_writer.End();
}

BOOL MetaFileDevice::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    // The far corner is computed in 64 bits and clamped so x + width cannot overflow.
    const CRect area(x, y, ClampToLong(static_cast<long long>(x) + width), ClampToLong(static_cast<long long>(y) + height));
    IncludeLogicalBox(area.left, area.top, area.right, area.bottom, 0);
    const CRect device = State().Mapping().ToDevice(area);
    // The record's bounds are inclusive device pixels, one less than the mapped exclusive box.
    RecordBlit(EMR_BITBLT, CRect(device.left, device.top, device.right - 1, device.bottom - 1), x, y, width, height,
               rop, 0, 0, 0, 0, 0, {}, 0);
    return TRUE;
}

BOOL MetaFileDevice::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                                int sourceWidth, int sourceHeight, DWORD rop)
{
    // A raster operation that ignores the source needs no pixels and is recorded as a pattern
    // blit.
    if (!RopUsesSource(rop))
        return PatBlt(x, y, width, height, rop);
    // The source must have a bitmap selected; its pixels are copied into the record.
    if (!source || !source->State().Bitmap())
        return FALSE;
    const PixelBuffer& pixels = source->State().Bitmap()->pixels;
    const CoordinateMapping& mapping = source->State().Mapping();
    // The source area in the source DC's device pixels; its corners may come in either order when
    // that mapping flips an axis.
    const CPoint from = mapping.ToDevice(CPoint(xSource, ySource));
    const CPoint to = mapping.ToDevice(CPoint(ClampToLong(static_cast<long long>(xSource) + sourceWidth),
                                              ClampToLong(static_cast<long long>(ySource) + sourceHeight)));
    const long long pixelsWide = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long pixelsHigh = std::llabs(static_cast<long long>(to.y) - from.y);
    // The source pixels go into the record; an area larger than the source bitmap has nothing
    // more to give and is refused rather than padded out.
    const long long available = static_cast<long long>(pixels.Width()) * pixels.Height();
    // A 100 × 50 source offers 5000 pixels, so an 80 × 80 request (6400) is refused, as is an
    // empty one.
    if (pixelsWide == 0 || pixelsHigh == 0 || pixelsWide > available || pixelsHigh > available
        || pixelsWide * pixelsHigh > available)
        return FALSE;
    // Copying starts at the area's top-left corner; pixels that fall outside the bitmap stay 0.
    const LONG left = std::min(from.x, to.x);
    const LONG top = std::min(from.y, to.y);
    PixelBuffer part(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh), 0);
    for (int row = 0; row < part.Height(); ++row) {
        for (int column = 0; column < part.Width(); ++column) {
            const long long sx = static_cast<long long>(left) + column;
            const long long sy = static_cast<long long>(top) + row;
            if (sx >= 0 && sy >= 0 && sx < pixels.Width() && sy < pixels.Height())
                part.At(column, row) = pixels.At(static_cast<int>(sx), static_cast<int>(sy));
        }
    }
    std::size_t infoSize = 0;
    // Encoded as a 32-bit DIB; infoSize receives the length of its header part so RecordBlit can
    // split header from bits.
    const std::vector<BYTE> dib = EncodeDib(part, 32, &infoSize);

    // A mirrored source becomes a mirrored destination over the same area.
    long long xDest = x;
    long long yDest = y;
    long long destWidth = width;
    long long destHeight = height;
    // Source corners in reverse order move the destination to its far edge with a negative extent:
    // x 10, width 40 becomes x 50, width -40.
    if (to.x < from.x) {
        xDest += destWidth;
        destWidth = -destWidth;
    }
    if (to.y < from.y) {
        yDest += destHeight;
        destHeight = -destHeight;
    }
    const CRect area = State().Mapping().ToDevice(CRect(x, y, ClampToLong(static_cast<long long>(x) + width),
                                                        ClampToLong(static_cast<long long>(y) + height)));
    IncludeInclusive(area.left, area.top, std::max(area.right - 1, area.left), std::max(area.bottom - 1, area.top));
    const CRect device(area.left, area.top, area.right - 1, area.bottom - 1);
    // Equal sizes make a BitBlt; a mirrored destination, whose extent is negative, never equals
    // the positive pixel count and is always recorded as a StretchBlt.
    const bool oneToOne = destWidth == pixelsWide && destHeight == pixelsHigh;
    RecordBlit(oneToOne ? EMR_BITBLT : EMR_STRETCHBLT, device, ClampToLong(xDest), ClampToLong(yDest),
               ClampToLong(destWidth), ClampToLong(destHeight), rop, 0, 0, static_cast<int>(pixelsWide),
               static_cast<int>(pixelsHigh), source->State().BkColor(), dib, infoSize);
    return TRUE;
}

int MetaFileDevice::StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    const BYTE* header = reinterpret_cast<const BYTE*>(info);
    DibLayout layout;
    // The header is measured to learn the sizes of the info block and of the bits; without bits,
    // or with a header that does not measure, nothing is recorded and 0 is returned.
    if (!bits || !MeasureDib(header, kTrustedDibSize, layout))
        return 0;
    const CRect area = State().Mapping().ToDevice(CRect(x, y, ClampToLong(static_cast<long long>(x) + width),
                                                        ClampToLong(static_cast<long long>(y) + height)));
    IncludeInclusive(area.left, area.top, std::max(area.right - 1, area.left), std::max(area.bottom - 1, area.top));

    // The info block is padded to 4 bytes, and the bits start right after the padding.
    const std::size_t infoBytes = PaddedTo4(layout.infoSize);
    le::Writer out = m_writer.Begin(EMR_STRETCHDIBITS);
    PutRect(out, CRect(area.left, area.top, area.right - 1, area.bottom - 1));
    out.Long(x);
    out.Long(y);
    out.Long(xSource);
    out.Long(ySource);
    out.Long(sourceWidth);
    out.Long(sourceHeight);
    out.Dword(kStretchDIBitsRecordSize);
    out.Dword(static_cast<DWORD>(layout.infoSize));
    out.Dword(static_cast<DWORD>(kStretchDIBitsRecordSize + infoBytes));
    out.Dword(static_cast<DWORD>(layout.bitsSize));
    out.Dword(usage);
    out.Dword(rop);
    out.Long(width);
    out.Long(height);
    out.Bytes(header, layout.infoSize);
    out.Zeros(infoBytes - layout.infoSize);
    out.Bytes(bits, layout.bitsSize);
    m_writer.End();
    // The answer is the number of source scan lines, the absolute value of sourceHeight.
    return ClampToLong(std::llabs(static_cast<long long>(sourceHeight)));
}

std::shared_ptr<DeviceContext> MetaFileDevice::CreateCompatible() const
{
    // Compatible DCs are ImageDevice objects, not further metafiles, so drawing into them is not
    // recorded.
    return std::make_shared<ImageDevice>();
}

} // namespace vell

/*
 * Backs the cursor calls with icon handles and turns those handles into Qt cursors. A standard id
 * gets a one-pixel icon handle that is recorded with a Qt shape, a drawn kind is painted once on a
 * 32 by 32 image and cached, and module cursors come from a registry that RegisterCursorResource
 * fills. SetCursor records the current handle and applies its Qt form to the mouse grabber or the
 * widget under the pointer. ShowCursor keeps a display counter and blanks or restores that widget
 * only when the count crosses zero. All the tables live in one never-destroyed object behind a
 * mutex, and the cached handles are never destroyed.
 */
#include "platform/qt/Cursors.h"

#include "platform/gdi/Gdi.h"
#include "platform/qt/PictureOutlines_p.h"
#include "platform/qt/QtImages_p.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace {

struct StandardShape {
    UINT id;
    Qt::CursorShape shape;
};

// Searched linearly by LoadStandardCursor; an id missing from this table has no standard cursor.
constexpr StandardShape kStandardShapes[] = {
    {32512, Qt::ArrowCursor},   {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},   {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor}, {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},    {32651, Qt::WhatsThisCursor},
};

struct CursorTables {
    std::mutex mutex;
    std::map<UINT, HCURSOR> standardById;
    // Holds only standard handles; ToQCursor checks it first, and DestroyCursor leaves these
    // handles alive.
    std::map<HCURSOR, Qt::CursorShape> shapeOf;
    std::map<vell::DrawnCursor, HCURSOR> drawn;
    // Keyed by module and id.
    std::map<std::pair<const void*, UINT>, HCURSOR> resources;
    // The handle last given to SetCursor: GetCursor returns it, and ShowCursor puts it back when
    // the cursor shows again.
    HCURSOR current = nullptr;
    // The display counter: the cursor shows while it is 0 or more.
    int displayCount = 0;
    // While it is below 0: the widget made blank and the cursor it had set of its own, if any. UI
    // thread only.
    QPointer<QWidget> blanked;
    std::optional<QCursor> blankedFrom;
};

// Never destroyed: the handles it keeps are shared for the process's life.
CursorTables& TheTables()
{
    static CursorTables* tables = new CursorTables;
    return *tables;
}

// Builds a cursor (ICONINFO's first field FALSE) from ARGB pixels, where a pixel counts as
// transparent when its top byte, the alpha, is 0; the two temporary bitmaps are deleted once the
// icon is made.
HCURSOR CreateCursorIcon(const vell::PixelBuffer& colour, int hotX, int hotY)
{
    // The AND mask keeps the destination (white) wherever the picture is transparent.
    vell::PixelBuffer mask(colour.Width(), colour.Height(), vell::kOpaqueAlpha);
    for (int y = 0; y < colour.Height(); ++y) {
        for (int x = 0; x < colour.Width(); ++x)
            mask.At(x, y) = (colour.At(x, y) >> 24) == 0 ? 0xFFFFFFFFu : vell::kOpaqueAlpha;
    }
    const HBITMAP maskBitmap = vell::CreateBitmapFromPixels(std::move(mask), 1);
    const HBITMAP colourBitmap = vell::CreateBitmapFromPixels(colour);
    ICONINFO info{FALSE, static_cast<DWORD>(hotX), static_cast<DWORD>(hotY), maskBitmap, colourBitmap};
    const HICON cursor = CreateIconIndirect(&info);
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    return cursor;
}

QWidget* WidgetUnderMouse()
{
    // A widget that grabbed the mouse takes precedence over the one under the pointer; the result
    // is null when the pointer is over none of the application's widgets.
    if (QWidget* grabber = QWidget::mouseGrabber())
        return grabber;
    return QApplication::widgetAt(QCursor::pos());
}

// Every drawn cursor is a black figure with a white outline, readable on any background.
void Stroke(QPainter& painter, const QPainterPath& path, qreal width = 1.5)
{
    painter.setBrush(Qt::NoBrush);
    // The white pen is 2 wider than the black one, so a 1.5 stroke sits on a 3.5 white band that
    // shows 1 pixel on each side.
    painter.setPen(QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void Fill(QPainter& painter, const QPainterPath& path, const QColor& colour)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    painter.drawPath(path);
}

QPainterPath CrossHair(QPointF centre, qreal arm)
{
    // Two lines of length 2 * arm through the centre: centre (16, 16) and arm 4 span 12 to 20 on
    // both axes.
    QPainterPath path;
    path.moveTo(centre.x() - arm, centre.y());
    path.lineTo(centre.x() + arm, centre.y());
    path.moveTo(centre.x(), centre.y() - arm);
    path.lineTo(centre.x(), centre.y() + arm);
    return path;
}

QPainterPath Arrow()
{
    // The tip is at (1, 1), which ArrowWithBadge returns as the hot spot.
    return vell::ClosedOutline({{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10, 19}, {7, 12}, {12, 12}});
}

QPainterPath Hand(bool closed)
{
    // Palm at x 8 to 24 with four fingers at x 9, 13, 17 and 21. Open fingers are 11 tall from y
    // 5, and the outer two are lowered by 3. Closed fingers are 6 tall from y 11, lying on the
    // palm. simplified() merges the overlapping rectangles into one outline, so Fill draws no
    // inner edges.
    QPainterPath path;
    path.addRoundedRect(QRectF(8, 14, 16, 13), 4, 4);
    const int fingers = 4;
    for (int i = 0; i < fingers; ++i) {
        const qreal x = 9 + i * 4;
        path.addRoundedRect(QRectF(x, closed ? 11 : 5 + (i == 0 || i == 3 ? 3 : 0), 3.5, closed ? 6 : 11), 1.7, 1.7);
    }
    path.addRoundedRect(QRectF(4, closed ? 15 : 13, 6, 3.5), 1.7, 1.7);
    return path.simplified();
}

// The arrow with a sign beside it that says what a click does (link, monitor, refuse); the hot spot,
// the arrow's tip.
QPoint ArrowWithBadge(QPainter& painter, const QPainterPath& badge)
{
    Fill(painter, Arrow(), Qt::white);
    Stroke(painter, badge, 1.5);
    return {1, 1};
}

// An arrow from the middle toward one border, for the port tools.
QPainterPath PortArrow(int dx, int dy)
{
    // (dx, dy) is a unit direction: the shaft runs 6 to 14 px out, and the barbs go 5 back and 4
    // to each side. For (1, 0) the tip is (30, 16), the barbs end at (25, 20) and (25, 12), and
    // the tip square covers x 27 to 31, y 14 to 18.
    QPainterPath path = CrossHair({16, 16}, 4);
    const QPointF tip(16 + dx * 14, 16 + dy * 14);
    path.moveTo(16 + dx * 6, 16 + dy * 6);
    path.lineTo(tip);
    path.moveTo(tip);
    path.lineTo(tip.x() - dx * 5 + dy * 4, tip.y() - dy * 5 + dx * 4);
    path.moveTo(tip);
    path.lineTo(tip.x() - dx * 5 - dy * 4, tip.y() - dy * 5 - dx * 4);
    path.addRect(QRectF(tip.x() - 2 - dx, tip.y() - 2 - dy, 4, 4));
    return path;
}

} // namespace

namespace vell {

QImage DrawCursorImage(DrawnCursor kind, int* hotX, int* hotY)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre is the hot spot unless a case moves it; the pan, tracer and port kinds keep it.
    QPoint hot(16, 16);
    switch (kind) {
    case DrawnCursor::Zoom: {
        QPainterPath handle;
        handle.moveTo(17, 17);
        handle.lineTo(27, 27);
        Stroke(painter, handle, 3.5);
        QPainterPath lens;
        lens.addEllipse(QPointF(11, 11), 8, 8);
        // A translucent white lens (alpha 200); the hot spot is its centre, not the image's.
        Fill(painter, lens, QColor(255, 255, 255, 200));
        Stroke(painter, CrossHair({11, 11}, 4));
        hot = {11, 11};
        break;
    }
    case DrawnCursor::Pan:
    case DrawnCursor::PanGrab:
        Fill(painter, Hand(kind == DrawnCursor::PanGrab), Qt::white);
        break;
    case DrawnCursor::Tracer:
    case DrawnCursor::DiffTracer: {
        QPainterPath lines = CrossHair({16, 16}, 7);
        lines.moveTo(16, 1);
        lines.lineTo(16, 31);
        if (kind == DrawnCursor::DiffTracer) {
            lines.moveTo(24, 4);
            lines.lineTo(24, 28);
        }
        Stroke(painter, lines, 1);
        break;
    }
    case DrawnCursor::Pencil: {
        Fill(painter, ClosedOutline({{1, 30}, {4, 22}, {22, 4}, {27, 9}, {9, 27}}), QColor(250, 220, 120));
        // The hot spot is the pencil's point, the outline's first corner.
        hot = {1, 30};
        break;
    }
    case DrawnCursor::Link:
    case DrawnCursor::LinkStart: {
        QPainterPath plug;
        plug.addRect(QRectF(16, 18, 8, 8));
        plug.moveTo(24, 20);
        plug.lineTo(29, 20);
        plug.moveTo(24, 24);
        plug.lineTo(29, 24);
        if (kind == DrawnCursor::LinkStart) {
            plug.moveTo(20, 18);
            plug.lineTo(20, 13);
        }
        hot = ArrowWithBadge(painter, plug);
        break;
    }
    case DrawnCursor::Monitor:
    case DrawnCursor::MonitorRemove: {
        QPainterPath probe;
        probe.addEllipse(QPointF(22, 22), 6, 4);
        probe.addEllipse(QPointF(22, 22), 1.5, 1.5);
        if (kind == DrawnCursor::MonitorRemove) {
            probe.moveTo(15, 15);
            probe.lineTo(29, 29);
        }
        hot = ArrowWithBadge(painter, probe);
        break;
    }
    case DrawnCursor::Forbidden: {
        QPainterPath bar;
        bar.addEllipse(QPointF(22, 22), 6, 6);
        bar.moveTo(18, 26);
        bar.lineTo(26, 18);
        hot = ArrowWithBadge(painter, bar);
        break;
    }
    case DrawnCursor::PortLeft:
        Stroke(painter, PortArrow(-1, 0));
        break;
    case DrawnCursor::PortRight:
        Stroke(painter, PortArrow(1, 0));
        break;
    case DrawnCursor::PortTop:
        Stroke(painter, PortArrow(0, -1));
        break;
    case DrawnCursor::PortBottom:
        Stroke(painter, PortArrow(0, 1));
        break;
    case DrawnCursor::PortNone: {
        QPainterPath none = CrossHair({16, 16}, 8);
        none.addEllipse(QPointF(16, 16), 5, 5);
        Stroke(painter, none);
        break;
    }
    }
    // The painter must end before the image is returned.
    painter.end();
    // A null hotX or hotY pointer is skipped.
    if (hotX)
        *hotX = hot.x();
    if (hotY)
        *hotY = hot.y();
    return image;
}

HCURSOR LoadDrawnCursor(DrawnCursor kind)
{
    CursorTables& tables = TheTables();
    std::lock_guard lock(tables.mutex);
    // operator[] inserts a null entry on the first request for a kind, so only that call draws,
    // still under the lock; later calls return the same handle.
    HCURSOR& cursor = tables.drawn[kind];
    if (!cursor) {
        int hotX = 0;
        int hotY = 0;
        const QImage image = DrawCursorImage(kind, &hotX, &hotY);
        cursor = CreateCursorIcon(PixelsFromQImage(image), hotX, hotY);
    }
    return cursor;
}

HCURSOR CreateCursorFromImage(const QImage& image, int hotX, int hotY)
{
    // Not cached: each call makes a new handle.
    return CreateCursorIcon(PixelsFromQImage(image), hotX, hotY);
}

void RegisterCursorResource(const void* module, UINT id, HCURSOR cursor)
{
    CursorTables& tables = TheTables();
    std::lock_guard lock(tables.mutex);
    // A later registration for the same module and id replaces the earlier handle.
    tables.resources[{module, id}] = cursor;
}

QCursor ToQCursor(HCURSOR cursor)
{
    {
        CursorTables& tables = TheTables();
        std::lock_guard lock(tables.mutex);
        // A standard handle maps straight to its Qt shape; the lock is released before the icon is
        // read.
        const auto standard = tables.shapeOf.find(cursor);
        if (standard != tables.shapeOf.end())
            return QCursor(standard->second);
    }
    const auto icon = IconOf(cursor);
    // A handle that is no icon with a colour bitmap becomes the plain arrow.
    if (!icon || !icon->color)
        return QCursor(Qt::ArrowCursor);
    QImage image = ToQImage(icon->color->pixels);
    // The mask is applied only when its size matches the colour image; wherever its RGB is not 0,
    // the pixel becomes fully transparent. A pixel that CreateCursorIcon masked white therefore
    // comes back transparent.
    if (icon->mask && icon->mask->pixels.Width() == image.width() && icon->mask->pixels.Height() == image.height()) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((icon->mask->pixels.At(x, y) & 0xFFFFFF) != 0)
                    image.setPixel(x, y, 0);
            }
        }
    }
    return QCursor(QPixmap::fromImage(image), static_cast<int>(icon->hotspotX), static_cast<int>(icon->hotspotY));
}

int CursorDisplayCount()
{
    CursorTables& tables = TheTables();
    std::lock_guard lock(tables.mutex);
    return tables.displayCount;
}

} // namespace vell

HCURSOR LoadStandardCursor(UINT id)
{
    const auto shape = std::find_if(std::begin(kStandardShapes), std::end(kStandardShapes),
                                    [id](const StandardShape& entry) { return entry.id == id; });
    // An unlisted id gives null without touching the tables; a listed id makes its handle only
    // once.
    if (shape == std::end(kStandardShapes))
        return nullptr;
    CursorTables& tables = TheTables();
    std::lock_guard lock(tables.mutex);
    HCURSOR& cursor = tables.standardById[id];
    if (!cursor) {
        // A one-pixel picture keeps the handle a real icon, so DrawIcon and GetIconInfo accept it.
        cursor = CreateCursorIcon(vell::PixelBuffer(1, 1, 0), 0, 0);
        tables.shapeOf[cursor] = shape->shape;
    }
    return cursor;
}

HCURSOR LoadStandardCursor(LPCSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // Values up to 0xFFFF are integer ids passed as a name pointer (the MAKEINTRESOURCE
    // convention); any real string gives null.
    return id <= 0xFFFF ? LoadStandardCursor(static_cast<UINT>(id)) : nullptr;
}

HCURSOR LoadCursor(const void* module, UINT id)
{
    // A null module stands for the standard cursors.
    if (!module)
        return LoadStandardCursor(id);
    CursorTables& tables = TheTables();
    std::lock_guard lock(tables.mutex);
    const auto found = tables.resources.find({module, id});
    return found == tables.resources.end() ? nullptr : found->second;
}

HCURSOR LoadCursor(const void* module, LPCSTR name)
{
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    return id <= 0xFFFF ? LoadCursor(module, static_cast<UINT>(id)) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = nullptr;
    bool shown = true;
    {
        CursorTables& tables = TheTables();
        std::lock_guard lock(tables.mutex);
        // The Qt calls below run after the lock is released, since ToQCursor takes the same
        // non-recursive mutex.
        previous = std::exchange(tables.current, cursor);
        shown = tables.displayCount >= 0;
    }
    if (QWidget* widget = WidgetUnderMouse())
        widget->setCursor(cursor && shown ? vell::ToQCursor(cursor) : QCursor(Qt::BlankCursor));
    return previous;
}

int ShowCursor(BOOL show)
{
    int count = 0;
    HCURSOR current = nullptr;
    {
        CursorTables& tables = TheTables();
        std::lock_guard lock(tables.mutex);
        // From 0, ShowCursor(FALSE) gives -1 and hides. Another FALSE gives -2 and changes
        // nothing. TRUE gives -1, still hidden, and one more TRUE reaches 0 and shows again.
        count = show ? ++tables.displayCount : --tables.displayCount;
        current = tables.current;
    }
    // Only the crossings of zero change what shows; a control let go at exit finds no widgets left.
    const bool crossed = (show && count == 0) || (!show && count == -1);
    // The cast fails when there is no application object or only a core one.
    const bool widgetsLeft = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!crossed || !widgetsLeft)
        return count;
    // The widget that went blank gets back what it showed, unless a cursor was chosen meanwhile.
    QPointer<QWidget>& blanked = TheTables().blanked;
    std::optional<QCursor>& before = TheTables().blankedFrom;
    // Hiding: the widget's own cursor is recorded only when it had set one (WA_SetCursor), so that
    // restoring can unset it instead.
    if (count < 0) {
        blanked = WidgetUnderMouse();
        if (!blanked)
            return count;
        before.reset();
        if (blanked->testAttribute(Qt::WA_SetCursor))
            before = blanked->cursor();
        blanked->setCursor(QCursor(Qt::BlankCursor));
        return count;
    }
    // Showing: with a current handle, the widget under the mouse now gets it; without one, the
    // blanked widget gets back its earlier cursor, or unsets its own to inherit.
    QWidget* widget = current ? WidgetUnderMouse() : blanked.data();
    if (current && widget)
        widget->setCursor(vell::ToQCursor(current));
    else if (widget && before)
        widget->setCursor(*before);
    else if (widget)
        widget->unsetCursor();
    // Cleared whichever widget got the cursor back, so the next hide starts fresh.
    blanked = nullptr;
    before.reset();
    return count;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    // A null pointer gives FALSE.
    if (!lpPoint)
        return FALSE;
    const QPoint position = QCursor::pos();
    lpPoint->x = position.x();
    lpPoint->y = position.y();
    return TRUE;
}

HCURSOR GetCursor()
{
    CursorTables& tables = TheTables();
    std::lock_guard lock(tables.mutex);
    return tables.current;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    CursorTables& tables = TheTables();
    {
        std::lock_guard lock(tables.mutex);
        // Shared cursors outlive their users: destroying one does nothing, as on the original platform.
        if (tables.shapeOf.count(cursor))
            return TRUE;
        // The drawn table is keyed by kind, so it is searched by value.
        for (const auto& [kind, drawn] : tables.drawn) {
            if (drawn == cursor)
                return TRUE;
        }
    }
    return DestroyIcon(cursor);
}

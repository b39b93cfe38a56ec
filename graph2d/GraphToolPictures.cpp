#include "graph2d/GraphToolPictures.h"

#include "graph2d/CVELL2dGraphControlApp.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

namespace {

constexpr int kIconSize = 16;
const QColor kInk(0x20, 0x30, 0x50);
const QColor kPaper(0xF6, 0xF8, 0xFC);
const QColor kAccent(0xD0, 0x40, 0x30);
const QColor kBand(0x90, 0xA8, 0xE0);

void Axes(QPainter& p)
{
    p.setPen(kInk);
    p.drawLine(1, 1, 1, 14);
    p.drawLine(1, 14, 14, 14);
}

void Curve(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.drawPolyline(QPolygon({QPoint(2, 12), QPoint(5, 5), QPoint(8, 9), QPoint(11, 3), QPoint(14, 7)}));
}

void PaintSelect(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(3, 1);
    arrow.lineTo(3, 13);
    arrow.lineTo(6, 10);
    arrow.lineTo(9, 15);
    arrow.lineTo(11, 14);
    arrow.lineTo(8, 9);
    arrow.lineTo(12, 9);
    arrow.closeSubpath();
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void PaintZoom(QPainter& p)
{
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(10, 10, 14, 14);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    p.setPen(kInk);
    p.drawLine(4, 6, 9, 6);
    p.drawLine(6, 4, 6, 9);
}

void PaintPan(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(8, 1, 8, 15);
    p.drawLine(1, 8, 15, 8);
    p.setBrush(kInk);
    p.drawPolygon(QPolygon({QPoint(8, 0), QPoint(5, 3), QPoint(11, 3)}));
    p.drawPolygon(QPolygon({QPoint(8, 16), QPoint(5, 13), QPoint(11, 13)}));
    p.drawPolygon(QPolygon({QPoint(0, 8), QPoint(3, 5), QPoint(3, 11)}));
    p.drawPolygon(QPolygon({QPoint(16, 8), QPoint(13, 5), QPoint(13, 11)}));
}

void PaintGrid(QPainter& p)
{
    p.setPen(QPen(kBand, 1, Qt::DotLine));
    for (int at : {5, 9, 13}) {
        p.drawLine(at, 1, at, 14);
        p.drawLine(1, at - 4, 14, at - 4);
    }
    Axes(p);
}

void PaintTracer(QPainter& p, bool difference)
{
    Curve(p);
    p.setPen(kAccent);
    p.drawLine(11, 0, 11, 15);
    p.drawLine(0, 3, 15, 3);
    if (difference) {
        p.drawLine(5, 0, 5, 15);
        p.drawEllipse(QPointF(5, 5), 2.5, 2.5);
    }
}

void PaintMarker(QPainter& p)
{
    p.setPen(QPen(kAccent, 1, Qt::DotLine));
    p.drawLine(7, 0, 7, 15);
    p.drawLine(0, 9, 15, 9);
    p.setPen(kAccent);
    p.drawEllipse(QPointF(7, 9), 2.5, 2.5);
    p.setPen(kInk);
    QFont font = p.font();
    font.setPixelSize(7);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(9, 0, 7, 8), Qt::AlignCenter, "A");
}

void PaintRegion(QPainter& p, int mode)
{
    Axes(p);
    const QRect band = mode == 0 ? QRect(4, 4, 8, 7) : mode == 1 ? QRect(5, 1, 6, 13) : QRect(2, 5, 13, 5);
    p.fillRect(band, kBand);
    p.setPen(QPen(kInk, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(band.adjusted(0, 0, -1, -1));
}

void PaintLabel(QPainter& p)
{
    p.setPen(kInk);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 12, 16), Qt::AlignCenter, "T");
    p.setPen(kAccent);
    p.drawLine(12, 3, 12, 13);
}

void PaintLegend(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 2, 13, 11);
    p.setPen(kAccent);
    p.drawLine(3, 5, 6, 5);
    p.setPen(QColor(0x30, 0x90, 0x40));
    p.drawLine(3, 9, 6, 9);
    p.setPen(kInk);
    p.drawLine(8, 5, 12, 5);
    p.drawLine(8, 9, 12, 9);
}

void PaintInfoWindow(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 1, 13, 13);
    p.fillRect(2, 2, 12, 3, kBand);
    p.setPen(QPen(kInk, 2));
    p.drawPoint(8, 7);
    p.drawLine(8, 9, 8, 12);
}

void PaintLayout(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 1, 13, 13);
    p.fillRect(10, 2, 4, 12, kBand);
    p.fillRect(2, 11, 8, 3, kBand);
    p.setPen(kAccent);
    p.drawLine(4, 4, 8, 8);
    p.drawLine(8, 8, 8, 5);
    p.drawLine(8, 8, 5, 8);
}

struct Picture {
    UINT id;
    void (*paint)(QPainter&);
};

constexpr Picture kPictures[] = {
    {IDI_TOOL_SELECT, PaintSelect},
    {IDI_TOOL_ZOOM, PaintZoom},
    {IDI_TOOL_PAN, PaintPan},
    {IDI_TOOL_GRID, PaintGrid},
    {IDI_TOOL_TRACER, [](QPainter& p) { PaintTracer(p, false); }},
    {IDI_TOOL_DIFF_TRACER, [](QPainter& p) { PaintTracer(p, true); }},
    {IDI_TOOL_MARKER, PaintMarker},
    {IDI_TOOL_REGION_RECTANGLE, [](QPainter& p) { PaintRegion(p, 0); }},
    {IDI_TOOL_REGION_X_BAND, [](QPainter& p) { PaintRegion(p, 1); }},
    {IDI_TOOL_REGION_Y_BAND, [](QPainter& p) { PaintRegion(p, 2); }},
    {IDI_TOOL_LABEL, PaintLabel},
    {IDI_TOOL_LEGEND, PaintLegend},
    {IDI_TOOL_INFO_WINDOW, PaintInfoWindow},
    {IDI_TOOL_LAYOUT, PaintLayout},
};

} // namespace

HICON LoadGraphToolIcon(UINT id)
{
    const auto* picture = std::find_if(std::begin(kPictures), std::end(kPictures),
                                       [id](const Picture& entry) { return entry.id == id; });
    if (picture == std::end(kPictures))
        return nullptr;
    static std::mutex mutex;
    static std::map<UINT, HICON> icons;
    const std::lock_guard lock(mutex);
    HICON& icon = icons[id];
    if (!icon) {
        QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture->paint(painter);
        painter.end();
        icon = vell::IconFromQImage(image);
    }
    return icon;
}

HCURSOR LoadGraphToolCursor(UINT id)
{
    const void* module = CVELL2dGraphControlApp::Instance().Resources().Handle();
    // Made on first use: the module exists before the toolkit that draws the pictures.
    static std::once_flag registered;
    std::call_once(registered, [module] {
        vell::RegisterCursorResource(module, IDC_TOOL_ZOOM, vell::LoadDrawnCursor(vell::DrawnCursor::Zoom));
        vell::RegisterCursorResource(module, IDC_TOOL_PAN, vell::LoadDrawnCursor(vell::DrawnCursor::Pan));
        vell::RegisterCursorResource(module, IDC_TOOL_PAN_DRAG, vell::LoadDrawnCursor(vell::DrawnCursor::PanGrab));
    });
    return LoadCursor(module, id);
}

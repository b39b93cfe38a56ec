/*
 * Draws the project window's outer-tab icons with Qt at run time and hands them out as HICON
 * handles. LoadTabPageIcon looks the id up in a cache first. On a miss it finds the id's paint
 * function and runs it through DrawIcon on a transparent image. It then converts the picture and
 * keeps the handle, so each known id is painted at most once per process. Ids without a paint
 * function give null and are not cached, so every such call repeats both lookups.
 */
#include "browser/TabPageIcons.h"

#include "platform/gdi/Gdi.h"
#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <map>

namespace {

constexpr int kIconSize = 16;
const QColor kInk(0x2B, 0x3A, 0x55);
const QColor kPaper(0xF4, 0xF7, 0xFB);
const QColor kAccent(0xE0, 0x7A, 0x1F);

// The image starts fully transparent, so only what the painter strokes shows. The painter is ended
// before the conversion so that every stroke is in the image when it is read.
HICON DrawIcon(const std::function<void(QPainter&)>& paint)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return vell::IconFromQImage(image);
}

// Two blocks joined by a link: the layout.
void PaintLayout(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 4, 5, 7);
    p.drawRect(10, 4, 5, 7);
    p.setPen(kAccent);
    p.drawLine(6, 7, 10, 7);
}

// A grid with a highlighted row: the sweep table.
void PaintSweeps(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 2, 14, 12);
    p.fillRect(2, 6, 13, 3, kAccent);
    // The filled band covers rows 6 to 8. The lines at 5 and 9 border it exactly, which makes it
    // read as one highlighted row.
    for (int y : {5, 9})
        p.drawLine(1, y, 15, y);
    p.drawLine(6, 2, 6, 14);
}

// A curve over axes: the graph views.
void PaintViews(QPainter& p)
{
    p.setPen(kInk);
    p.drawLine(2, 1, 2, 14);
    p.drawLine(2, 14, 15, 14);
    p.setPen(QPen(kAccent, 1.5));
    p.drawPolyline(QPolygon({QPoint(3, 12), QPoint(6, 6), QPoint(9, 10), QPoint(12, 3), QPoint(15, 5)}));
}

// Bars of values: the results.
void PaintResults(QPainter& p)
{
    p.fillRect(2, 9, 3, 6, kInk);
    p.fillRect(7, 4, 3, 11, kAccent);
    p.fillRect(12, 7, 3, 8, kInk);
}

// A page with lines of text: the report.
void PaintReport(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(3, 1, 10, 14);
    p.setPen(kAccent);
    // Gives three text lines, at y = 4, 7 and 10; the next step, 13, passes the bound of 12.
    for (int y = 4; y <= 12; y += 3)
        p.drawLine(5, y, 11, y);
}

} // namespace

HICON LoadTabPageIcon(UINT id)
{
    // The cache holds every icon handed out and never destroys one, so the same handle comes back
    // on every later call for that id; destroying a returned handle would leave the cache pointing
    // at a dead icon.
    static std::map<UINT, HICON> icons;
    const auto kept = icons.find(id);
    if (kept != icons.end())
        return kept->second;
    static const std::map<UINT, void (*)(QPainter&)> painters = {
        {IDI_TAB_LAYOUT, &PaintLayout},   {IDI_TAB_PARAMETER_SWEEPS, &PaintSweeps}, {IDI_TAB_VIEWS, &PaintViews},
        {IDI_TAB_RESULTS, &PaintResults}, {IDI_TAB_REPORT, &PaintReport},
    };
    // An id outside the table gives null before anything is drawn or cached.
    const auto painter = painters.find(id);
    if (painter == painters.end())
        return nullptr;
    const HICON icon = DrawIcon(painter->second);
    icons[id] = icon;
    return icon;
}

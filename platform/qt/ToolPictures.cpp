/*
 * Draws each tool picture in code on a 16-unit grid: DrawToolPicture makes a transparent square
 * image, scales its painter by size/16 and hands it to one painting function chosen by the kind.
 * The painting functions share a few helpers (axes, a curve, a framed box, a bold letter) and a
 * small set of colours, so pictures that show the same part draw it alike. Antialiasing is turned
 * on only above 16 pixels, so at 16 every line lands on whole pixels.
 */
#include "platform/qt/ToolPictures.h"

#include "platform/qt/PictureOutlines_p.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vell {

namespace {

// The grid every painting function draws on; at size 32 the scale is 2, so a line from 1 to 14
// covers device pixels 2 to 28.
constexpr int kDrawnSize = 16;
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

// A window or legend box: paper in an ink frame.
void Box(QPainter& p, const QRect& box)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(box);
}

// A bold ink letter of the pixel size, centred in the box.
void Letter(QPainter& p, int pixelSize, const QRect& box, const char* letter)
{
    p.setPen(kInk);
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, letter);
}

void PaintSelect(QPainter& p)
{
    const QPainterPath arrow = ClosedOutline({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}});
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void PaintZoom(QPainter& p)
{
    // The handle is drawn before the lens: the lens circle reaches about 10.04 along the diagonal
    // from its centre at 6.5, so its paper fill covers the handle's inner end at (10, 10).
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
    // Dotted verticals at x 5, 9 and 13 and horizontals at y 1, 5 and 9; the axes are drawn last
    // so they stay on top of the dots.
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
    // The difference tracer adds a second vertical at x 5 and a ring around (5, 5) on the curve.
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
    Letter(p, 7, QRect(9, 0, 7, 8), "A");
}

void PaintRegion(QPainter& p, int mode)
{
    Axes(p);
    // Mode 0 is a box, 1 a tall band and any other mode a wide band.
    const QRect band = mode == 0 ? QRect(4, 4, 8, 7) : mode == 1 ? QRect(5, 1, 6, 13) : QRect(2, 5, 13, 5);
    p.fillRect(band, kBand);
    p.setPen(QPen(kInk, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline of a QRect covers one pixel more to the right and bottom, so the
    // rectangle is shrunk by one to outline exactly the filled pixels: (4, 4, 8, 7) gives pixels 4
    // to 11 across and 4 to 10 down.
    p.drawRect(band.adjusted(0, 0, -1, -1));
}

void PaintLabel(QPainter& p)
{
    Letter(p, 12, QRect(0, 0, 12, 16), "T");
    p.setPen(kAccent);
    p.drawLine(12, 3, 12, 13);
}

void PaintLegend(QPainter& p)
{
    Box(p, QRect(1, 2, 13, 11));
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
    Box(p, QRect(1, 1, 13, 13));
    p.fillRect(2, 2, 12, 3, kBand);
    p.setPen(QPen(kInk, 2));
    p.drawPoint(8, 7);
    p.drawLine(8, 9, 8, 12);
}

void PaintLayout(QPainter& p)
{
    Box(p, QRect(1, 1, 13, 13));
    p.fillRect(10, 2, 4, 12, kBand);
    p.fillRect(2, 11, 8, 3, kBand);
    p.setPen(kAccent);
    p.drawLine(4, 4, 8, 8);
    p.drawLine(8, 8, 8, 5);
    p.drawLine(8, 8, 5, 8);
}

void PaintMesh(QPainter& p)
{
    // A surface seen from above at a slant: its mesh lines.
    p.setPen(QPen(kInk, 1));
    // Two families of four lines, i from 0 to 3, each line offset from the last by a fixed step,
    // so that together they cross into a slanted mesh.
    for (int i = 0; i <= 3; ++i) {
        p.drawLine(QPointF(1 + i * 2.0, 6 + i * 2.5), QPointF(9 + i * 2.0, 2 + i * 2.5));
        p.drawLine(QPointF(1 + i * 2.7, 6 - i * 1.33), QPointF(7 + i * 2.7, 13.5 - i * 1.33));
    }
}

} // namespace

QImage DrawToolPicture(ToolPicture kind, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // At 16 pixels or less, antialiasing would blur the one-pixel lines across two pixels.
    p.setRenderHint(QPainter::Antialiasing, size > kDrawnSize);
    p.setRenderHint(QPainter::TextAntialiasing, size > kDrawnSize);
    p.scale(double(size) / kDrawnSize, double(size) / kDrawnSize);
    switch (kind) {
    case ToolPicture::Select: PaintSelect(p); break;
    case ToolPicture::Zoom: PaintZoom(p); break;
    case ToolPicture::Pan: PaintPan(p); break;
    case ToolPicture::Grid: PaintGrid(p); break;
    case ToolPicture::Mesh: PaintMesh(p); break;
    case ToolPicture::Tracer: PaintTracer(p, false); break;
    case ToolPicture::DiffTracer: PaintTracer(p, true); break;
    case ToolPicture::Marker: PaintMarker(p); break;
    case ToolPicture::RegionRectangle: PaintRegion(p, 0); break;
    case ToolPicture::RegionXBand: PaintRegion(p, 1); break;
    case ToolPicture::RegionYBand: PaintRegion(p, 2); break;
    case ToolPicture::Label: PaintLabel(p); break;
    case ToolPicture::Legend: PaintLegend(p); break;
    case ToolPicture::InfoWindow: PaintInfoWindow(p); break;
    case ToolPicture::Layout: PaintLayout(p); break;
    }
    // Painting is ended before the image is returned, while the painter still works on it.
    p.end();
    return image;
}

} // namespace vell

/*
 * Paints the project browser's tree bitmaps and tab icons with Qt from small drawing functions
 * keyed by resource id. LoadBrowserBitmap finds the painter for an id, draws it on white into a 16
 * × 16 ARGB image, and copies the pixels into a PixelBuffer with alpha forced opaque. It then
 * hands that buffer to CreateBitmapFromPixels, so every call makes a new bitmap.
 * LoadBrowserTabIcon draws its own three ids on a transparent background and keeps each HICON in a
 * static map, and it passes every other id on to LoadTabPageIcon.
 */
#include "browser/BrowserPictures.h"

#include "browser/TabPageIcons.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPainter>

#include <map>

namespace {

constexpr int kSize = 16;
const QColor kInk(0x2B, 0x3A, 0x55);
const QColor kPaper(0xF4, 0xF7, 0xFB);
const QColor kGreen(0x2E, 0x9E, 0x4F);
const QColor kMagenta(0xC8, 0x2D, 0xB4);
const QColor kYellow(0xF2, 0xC9, 0x1B);
const QColor kGrey(0x9A, 0x9A, 0x9A);
const QColor kAccent(0xE0, 0x7A, 0x1F);

using Paint = void (*)(QPainter&);

void StackedPages(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    // Drawn from the back (i = 2, at x 6) to the front (i = 0, at x 2), so each nearer page's
    // paper brush covers the one behind it.
    for (int i = 2; i >= 0; --i)
        p.drawRect(2 + 2 * i, 1 + 2 * i, 9, 10);
}

void OnePage(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(3, 1, 10, 14);
    p.setPen(kGrey);
    // Three grey lines, at y 4, 7 and 10.
    for (int y = 4; y <= 12; y += 3)
        p.drawLine(5, y, 11, y);
}

void BlockWithPins(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(QColor(0xCF, 0xDD, 0xF0));
    p.drawRect(4, 3, 8, 10);
    p.drawLine(1, 6, 4, 6);
    p.drawLine(1, 10, 4, 10);
    p.drawLine(12, 8, 15, 8);
}

void PinWithCircle(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(1, 8, 9, 8);
    p.setBrush(kAccent);
    p.drawEllipse(QPoint(11, 8), 3, 3);
}

void AxesWithCurve(QPainter& p)
{
    p.setPen(kInk);
    p.drawLine(2, 1, 2, 14);
    p.drawLine(2, 14, 15, 14);
    p.setPen(QPen(kAccent, 1.5));
    p.drawPolyline(QPolygon({QPoint(3, 12), QPoint(6, 6), QPoint(9, 10), QPoint(12, 3), QPoint(15, 5)}));
}

void CircledSquare(QPainter& p, const QColor& colour)
{
    p.fillRect(5, 5, 6, 6, colour);
    p.setPen(QPen(colour.darker(130), 1.2));
    // QPainter arc angles are in sixteenths of a degree, so two 150° arcs starting at 30° and 210°
    // leave gaps from 0° to 30° and from 180° to 210°.
    p.drawArc(1, 1, 14, 14, 30 * 16, 150 * 16);
    p.drawArc(1, 1, 14, 14, 210 * 16, 150 * 16);
    p.drawLine(13, 3, 14, 6);
    p.drawLine(2, 13, 2, 10);
}

void Optimization(QPainter& p)
{
    CircledSquare(p, kMagenta);
}

void OptimizationOff(QPainter& p)
{
    CircledSquare(p, kGrey);
}

void Square(QPainter& p, const QColor& colour)
{
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRect(3, 3, 9, 9);
}

void MagentaSquare(QPainter& p)
{
    Square(p, kMagenta);
}

void YellowSquare(QPainter& p)
{
    Square(p, kYellow);
}

void GreenSquare(QPainter& p)
{
    Square(p, kGreen);
}

void WindowWithChart(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 2, 14, 12);
    p.fillRect(2, 3, 13, 2, kInk);
    p.setPen(kAccent);
    p.drawPolyline(QPolygon({QPoint(3, 12), QPoint(6, 8), QPoint(9, 10), QPoint(13, 6)}));
}

void StackedWindows(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 11, 9);
    p.drawRect(1, 5, 11, 9);
    p.fillRect(2, 6, 10, 2, kInk);
    p.setPen(kAccent);
    p.drawPolyline(QPolygon({QPoint(2, 13), QPoint(5, 10), QPoint(8, 12), QPoint(11, 9)}));
}

void Ribbon(QPainter& p)
{
    const QColor colours[] = {QColor(0x3B, 0x4C, 0xC0), QColor(0x5E, 0xB0, 0xD8), QColor(0x8F, 0xD1, 0x5B),
                              QColor(0xF2, 0xC9, 0x1B), QColor(0xE0, 0x4B, 0x2B)};
    // Five bands, each 3 pixels wide, spanning x 1 to 15, with the odd ones one pixel lower; for
    // example, i = 1 fills from (4, 4).
    for (int i = 0; i < 5; ++i)
        p.fillRect(1 + 3 * i, 3 + (i % 2), 3, 10, colours[i]);
}

// The bitmaps of the tree icons, each on white (the list's transparent colour).
const std::map<UINT, Paint>& Bitmaps()
{
    // Ids 177 and 180 share the Optimization picture, and any id not listed here gets no bitmap.
    static const std::map<UINT, Paint> bitmaps = {
        {259, &StackedPages}, {244, &OnePage},        {245, &BlockWithPins},  {165, &PinWithCircle},
        {247, &AxesWithCurve}, {177, &Optimization},  {178, &OptimizationOff}, {246, &MagentaSquare},
        {264, &YellowSquare},  {180, &Optimization},  {164, &GreenSquare},    {260, &StackedWindows},
        {248, &WindowWithChart}, {330, &Ribbon},
    };
    return bitmaps;
}

QImage Draw(Paint paint, const QColor& background)
{
    // ARGB32 scan lines hold QRgb values, so LoadBrowserBitmap can read the rows directly.
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    // Ending the painter before returning finishes the painting on the image.
    painter.end();
    return image;
}

} // namespace

namespace vell {

HBITMAP LoadBrowserBitmap(UINT id)
{
    const auto found = Bitmaps().find(id);
    if (found == Bitmaps().end())
        return nullptr;
    const QImage image = Draw(found->second, Qt::white);
    PixelBuffer pixels(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < kSize; ++x)
            pixels.At(x, y) = row[x] | kOpaqueAlpha;
    }
    return CreateBitmapFromPixels(std::move(pixels));
}

HICON LoadBrowserTabIcon(UINT id)
{
    // The layout and views tabs share the project window's pictures.
    static const std::map<UINT, Paint> own = {{161, &GreenSquare}, {158, &AxesWithCurve}, {163, &Optimization}};
    // The cache lives for the whole process and is never freed here, so repeated calls return the
    // same handle.
    static std::map<UINT, HICON> icons;
    if (const auto kept = icons.find(id); kept != icons.end())
        return kept->second;
    const auto found = own.find(id);
    // Ids this file does not draw go to LoadTabPageIcon on every call, and this map does not cache
    // them.
    if (found == own.end())
        return LoadTabPageIcon(id);
    const HICON icon = IconFromQImage(Draw(found->second, Qt::transparent));
    icons[id] = icon;
    return icon;
}

} // namespace vell

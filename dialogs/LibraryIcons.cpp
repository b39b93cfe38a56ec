/*
 * Paints the library icons with Qt into a transparent 32x32 image and turns each into an HICON.
 * Each icon is made at the first request for its id and kept in a static map after that.
 */
#include "dialogs/LibraryIcons.h"

#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

const QColor kInk(0x2B, 0x57, 0x9A);

// A plain folder: a library.
void PaintFolder(QPainter& painter)
{
    painter.setPen(QPen(kInk, 1.5));
    painter.setBrush(QColor(0xF4, 0xC8, 0x5A));
    QPainterPath folder;
    folder.moveTo(3, 8);
    folder.lineTo(12, 8);
    folder.lineTo(15, 11);
    folder.lineTo(29, 11);
    folder.lineTo(29, 26);
    folder.lineTo(3, 26);
    folder.closeSubpath();
    painter.drawPath(folder);
}

// The folder crossed out: a library that could not be loaded.
void PaintFailedLibrary(QPainter& painter)
{
    PaintFolder(painter);
    painter.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 12), QPointF(23, 26));
    painter.drawLine(QPointF(23, 12), QPointF(9, 26));
}

HICON MakeIcon(void (*paint)(QPainter&))
{
    // Transparent fill, so only the painted shapes show.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // Ends painting before the image is converted.
    painter.end();
    return vell::IconFromQImage(image);
}

} // namespace

HICON LoadLibraryIcon(UINT id)
{
    static std::map<UINT, HICON> icons;
    if (const auto kept = icons.find(id); kept != icons.end())
        return kept->second;
    // Unknown ids are not cached; each such request returns null again.
    if (id != IDI_LIBRARY && id != IDI_LIBRARY_NOT_LOADED)
        return nullptr;
    return icons[id] = MakeIcon(id == IDI_LIBRARY ? &PaintFolder : &PaintFailedLibrary);
}

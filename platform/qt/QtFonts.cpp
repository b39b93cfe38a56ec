/*
 * Turns a GDI font description into a QFont: FontFromHandle reads the handle's LOGFONT and passes
 * it to FontFromLogFont with its height, which picks the face, sets the pixel size from the
 * height's sign and copies the weight and styles.
 */
#include "platform/qt/QtFonts.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextLayout.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vell {

QFont FontFromLogFont(const LOGFONT& logFont, int pixelHeight)
{
    const std::string face(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
    QFont font;
    const QString family = ToQString(face.c_str());
    // An empty or uninstalled face name takes the desktop's general font instead.
    if (!family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        font.setFamily(family);
    else
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);

    const int height = std::max(std::abs(pixelHeight), 1);
    font.setPixelSize(height);
    // A positive height is the cell: with height 20 and a first cell of 25, the em becomes
    // round(20*20/25) = 16, held between 1 and 20.
    if (pixelHeight > 0) {
        // The cell height includes the internal leading: shrink the em until the cell fits.
        const QFontMetricsF cell(font);
        const qreal cellHeight = cell.ascent() + cell.descent();
        // In floating point: a height read from a file can be large enough to overflow its square.
        if (cellHeight > 0)
            font.setPixelSize(static_cast<int>(
                std::lround(std::clamp(static_cast<qreal>(height) * height / cellHeight, qreal{1}, qreal(height)))));
    }
    const LONG weight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(weight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    return font;
}

QFont FontFromHandle(HFONT handle)
{
    LOGFONT logFont{};
    // Anything short of a whole record counts as an unknown handle.
    if (handle == nullptr || GetObject(handle, sizeof(logFont), &logFont) != static_cast<int>(sizeof(logFont)))
        return QApplication::font();
    return FontFromLogFont(logFont, logFont.lfHeight == 0 ? kDefaultFontHeight : logFont.lfHeight);
}

} // namespace vell

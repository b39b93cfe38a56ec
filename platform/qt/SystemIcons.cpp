/*
 * Answers LoadIcon for the IDI_ ids by drawing the matching QStyle standard picture on a
 * transparent square of the system icon size. The result is turned into an HICON. Each id's icon
 * is made once and kept in a process-wide map guarded by a mutex, so every caller shares the same
 * handle.
 */
#include "platform/qt/SystemIcons.h"

#include "platform/qt/NonClient.h"
#include "platform/qt/QtIcons.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include <map>
#include <mutex>
#include <optional>

namespace {

// Maps the IDI_ values to style pictures; any other id gives nullopt, and LoadIcon then answers
// null.
std::optional<QStyle::StandardPixmap> PictureOf(UINT_PTR id)
{
    switch (id) {
    case 32512:
        return QStyle::SP_DesktopIcon;
    case 32513:
        return QStyle::SP_MessageBoxCritical;
    case 32514:
        return QStyle::SP_MessageBoxQuestion;
    case 32515:
        return QStyle::SP_MessageBoxWarning;
    case 32516:
        return QStyle::SP_MessageBoxInformation;
    default:
        return std::nullopt;
    }
}

// The style's picture centred on a transparent square of the icon size, whatever size it came in.
QImage IconPicture(QStyle::StandardPixmap which)
{
    const int width = GetSystemMetrics(SM_CXICON);
    const int height = GetSystemMetrics(SM_CYICON);
    const QImage picture = QApplication::style()->standardIcon(which).pixmap(width, height).toImage();
    QImage square(width, height, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    // Only shrinks a picture that is too big; a smaller one keeps its size and is centred.
    // Example: a 16 by 16 picture on a 32 by 32 square is drawn at 8,8.
    const QImage fitted = picture.width() > width || picture.height() > height
                              ? picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    painter.drawImage((width - fitted.width()) / 2, (height - fitted.height()) / 2, fitted);
    return square;
}

} // namespace

HICON LoadIcon(HINSTANCE instance, LPCTSTR name)
{
    // A module handle, a string name or no application object yet all answer null before anything
    // is cached.
    if (instance || !IS_INTRESOURCE(name) || !qApp)
        return nullptr;
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(name);
    const std::optional<QStyle::StandardPixmap> which = PictureOf(id);
    if (!which)
        return nullptr;
    static std::mutex mutex;
    // Allocated once and never freed, so the cached icons stay valid through static destruction.
    static auto* icons = new std::map<UINT_PTR, HICON>;
    std::lock_guard lock(mutex);
    // operator[] inserts null for a new id, and it is filled just below; because of the lock,
    // concurrent first calls make only one icon.
    HICON& icon = (*icons)[id];
    if (!icon)
        icon = vell::IconFromQImage(IconPicture(*which));
    return icon;
}

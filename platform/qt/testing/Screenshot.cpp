/*
 * Takes pictures of widgets in tests and compares them with reference PNG files. GrabWidget
 * renders a widget by itself. GrabShown reads the window back from the X display once it is
 * exposed and two reads in a row agree, and uses GrabWidget on any other platform. CheckScreenshot
 * saves the actual picture first. It then writes that picture as the new reference, or compares it
 * with CompareImages and saves a red-marked difference picture on a mismatch.
 */
#include "platform/qt/testing/Screenshot.h"

#include "platform/qt/testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace vell::test {
namespace {

// The largest absolute difference over the four channels, alpha included, in 0..255; e.g.
// (10,20,30,255) against (12,25,30,255) gives 5.
int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

bool UpdatingReferences()
{
    const QByteArray value = qgetenv("VELL_UPDATE_SCREENSHOTS");
    // Any non-empty value other than exactly "0" turns updating on, so "1" and "00" both do.
    return !value.isEmpty() && value != "0";
}

// What the X server shows of the widget now: its top-level window's pixels, read from the screen so
// that whatever covers the widget there shows too.
QImage ReadFromScreen(QWidget& widget)
{
    QWidget* top = widget.window();
    // The widget's offset inside its top-level window, so that only the widget's rectangle is read
    // from that window.
    const QPoint at = widget.mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage GrabWidget(QWidget& widget)
{
    widget.ensurePolished();
    // A hidden widget is shown, and it stays shown afterwards; pending events are processed so
    // that layout and paint happen before the grab.
    if (!widget.isVisible())
        widget.show();
    QApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool OnXDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage GrabShown(QWidget& widget)
{
    if (!OnXDisplay())
        return GrabWidget(widget);
    widget.ensurePolished();
    QWidget* top = widget.window();
    if (!top->isVisible())
        top->show();
    // The X server keeps no pixels off the screen: a dialog centred over a smaller owner near the
    // screen's corner is moved onto it whole.
    const QRect screen = top->screen()->geometry();
    const QRect frame = top->frameGeometry();
    if (!screen.contains(frame)) {
        // Clamps the frame inside the screen; e.g. on a screen from 0 to 1919, a 400-wide frame at
        // x=1800 moves to min(1800, 1920-400) = 1520. The std::max keeps the upper bound at or
        // above the lower one, so a frame wider than the screen is pinned to its left edge.
        top->move(std::clamp(frame.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())),
                  std::clamp(frame.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    }
    const bool exposed = WaitUntil([top] { return top->windowHandle() != nullptr && top->windowHandle()->isExposed(); });
    // An empty image when the window never gets exposed while WaitUntil waits, because nothing can
    // be read from the screen before then.
    if (!exposed)
        return {};
    top->repaint();
    QImage previous;
    QImage picture;
    // Reads the screen until two reads in a row are equal and not null, so a picture caught
    // mid-repaint is not returned. The first read never matches the empty previous picture.
    const bool settled = WaitUntil([&] {
        QApplication::processEvents();
        picture = ReadFromScreen(widget);
        const bool same = !picture.isNull() && picture == previous;
        previous = picture;
        return same;
    });
    // Empty when the reads never settled; CheckXDisplayPicture reports an empty picture as a
    // window that never showed or never stopped changing.
    return settled ? picture : QImage();
}

ScreenshotResult CompareImages(const QImage& actualImage, const QImage& referenceImage,
                               const ScreenshotTolerance& tolerance)
{
    ScreenshotResult result;
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = referenceImage.convertToFormat(QImage::Format_ARGB32);
    // When the sizes differ, every pixel of the larger picture counts as differing by 255 and no
    // pixels are compared; e.g. 100x50 against 100x40 reports 5000.
    if (actual.size() != reference.size()) {
        result.differingPixels = std::max(actual.width() * actual.height(), reference.width() * reference.height());
        result.largestChannelDifference = 255;
        result.message = QStringLiteral("size %1x%2, reference %3x%4")
                             .arg(actual.width())
                             .arg(actual.height())
                             .arg(reference.width())
                             .arg(reference.height());
        return result;
    }
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int difference = ChannelDifference(a[x], r[x]);
            result.largestChannelDifference = std::max(result.largestChannelDifference, difference);
            // Only pixels beyond tolerance.channel are counted, while the largest difference is
            // tracked over all pixels. The picture matches while the count is at most
            // tolerance.differingPixels.
            if (difference > tolerance.channel)
                ++result.differingPixels;
        }
    }
    result.matches = result.differingPixels <= tolerance.differingPixels;
    result.message = QStringLiteral("%1 pixels differ by more than %2 (allowed %3), largest difference %4")
                         .arg(result.differingPixels)
                         .arg(tolerance.channel)
                         .arg(tolerance.differingPixels)
                         .arg(result.largestChannelDifference);
    return result;
}

QImage DifferenceImage(const QImage& actualImage, const QImage& referenceImage, int channelTolerance)
{
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = referenceImage.convertToFormat(QImage::Format_ARGB32);
    const int width = std::max(actual.width(), reference.width());
    const int height = std::max(actual.height(), reference.height());
    QImage difference(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The picture covers the larger size of the two. Pixels missing from either picture
            // are marked red like differing ones.
            const bool inBoth = actual.valid(x, y) && reference.valid(x, y);
            if (!inBoth || ChannelDifference(actual.pixel(x, y), reference.pixel(x, y)) > channelTolerance) {
                difference.setPixel(x, y, qRgb(255, 0, 0));
                continue;
            }
            // Matching pixels turn light grey, 192 + gray/4, in the range 192..255, so that red
            // stands out; e.g. black gives 192.
            const int grey = 192 + qGray(actual.pixel(x, y)) / 4;
            difference.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return difference;
}

ScreenshotResult CheckScreenshot(const QImage& actual, const QString& referenceDir, const QString& outputDir,
                                 const QString& name, const ScreenshotTolerance& tolerance)
{
    // The actual picture is saved before any other step, so it is there to inspect whatever the
    // outcome.
    QDir().mkpath(outputDir);
    const QString referencePath = QDir(referenceDir).filePath(name + QStringLiteral(".png"));
    const QString actualPath = QDir(outputDir).filePath(name + QStringLiteral(".actual.png"));
    actual.save(actualPath);
    if (UpdatingReferences()) {
        QDir().mkpath(referenceDir);
        ScreenshotResult written;
        // In update mode no comparison is made: the result matches exactly when the reference file
        // was written.
        written.matches = actual.save(referencePath);
        written.actualPath = actualPath;
        written.message = QStringLiteral("reference written: ") + referencePath;
        return written;
    }
    const QImage reference(referencePath);
    // A missing or unreadable reference loads as a null image. The result then carries only the
    // actual picture's path and how to write the reference.
    if (reference.isNull()) {
        ScreenshotResult missing;
        missing.actualPath = actualPath;
        missing.message = QStringLiteral("no reference %1 (the actual picture is %2; set VELL_UPDATE_SCREENSHOTS=1 "
                                         "to write it)")
                              .arg(referencePath, actualPath);
        return missing;
    }
    ScreenshotResult result = CompareImages(actual, reference, tolerance);
    result.actualPath = actualPath;
    // The difference picture is written only on a mismatch, drawn with the channel tolerance that
    // decided it.
    if (!result.matches) {
        result.differencePath = QDir(outputDir).filePath(name + QStringLiteral(".diff.png"));
        DifferenceImage(actual, reference, tolerance.channel).save(result.differencePath);
        result.message += QStringLiteral("; actual %1, differences %2, reference %3")
                              .arg(actualPath, result.differencePath, referencePath);
    }
    return result;
}

ScreenshotResult CheckXDisplayPicture(const QImage& picture, const QString& referenceDir, const QString& name,
                                      const ScreenshotTolerance& tolerance)
{
    if (picture.isNull()) {
        ScreenshotResult none;
        none.message = QStringLiteral("%1: the window never showed, or never stopped changing, on the X display").arg(name);
        return none;
    }
    // X display pictures are read from and written to an xcb subfolder of both the reference
    // folder and the output folder.
    return CheckScreenshot(picture, QDir(referenceDir).filePath(QStringLiteral("xcb")),
                           QDir(ScreenshotOutputDir()).filePath(QStringLiteral("xcb")), name, tolerance);
}

ScreenshotResult CheckShownOnXDisplay(QWidget& widget, const QString& referenceDir, const QString& name,
                                      const ScreenshotTolerance& tolerance)
{
    return CheckXDisplayPicture(GrabShown(widget), referenceDir, name, tolerance);
}

QImage MaskRegions(const QImage& picture, const std::vector<QRect>& regions)
{
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&masked);
    for (const QRect& region : regions)
        painter.fillRect(region, QColor(255, 0, 255));
    return masked;
}

QRect RegionOf(const QWidget& top, const QWidget& part)
{
    // The part's rectangle in top's coordinates, the form MaskRegions needs for a picture of top.
    // The part has to lie inside top for mapTo.
    return QRect(part.mapTo(&top, QPoint(0, 0)), part.size());
}

void SavePicture(const QImage& picture, const QString& fileName)
{
    const QString folder = ScreenshotOutputDir();
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(fileName));
}

QString ScreenshotOutputDir()
{
    const QByteArray dir = qgetenv("VELL_SCREENSHOT_DIR");
    // Uses VELL_SCREENSHOT_DIR, decoded in the local 8-bit encoding, when it is set; otherwise the
    // screenshots folder under the current directory.
    return dir.isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : QString::fromLocal8Bit(dir);
}

} // namespace vell::test

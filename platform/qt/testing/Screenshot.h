// Screenshot checks for widget tests: grab a widget offscreen, compare it with a reference PNG within
// a tolerance, and leave the actual picture (and a picture of the differences) next to the build for
// a person to look at. Set VELL_UPDATE_SCREENSHOTS=1 to (re)write the references from what the tests
// draw; look at them before committing.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

namespace vell::test {

struct ScreenshotTolerance {
    int channel = 0;         // largest difference of one colour channel that still counts as equal
    int differingPixels = 0; // how many pixels may differ by more
};

struct ScreenshotResult {
    bool matches = false;
    int differingPixels = 0;
    int largestChannelDifference = 0;
    QString message; // what a failing test prints: the counts and where the pictures are
    QString actualPath;
    QString differencePath;
};

// The widget as it shows now, laid out and painted offscreen, in 32-bit ARGB.
QImage GrabWidget(QWidget& widget);

// True when the tests run on the X display (VELL_TEST_PLATFORM=xcb, the XDisplay suites).
bool OnXDisplay();

// The widget as the display shows it. On the X display: its window shown and exposed, then the pixels
// the X server holds for the widget's rectangle, read until two reads in a row agree, so that native
// windows, masks and stacking count as a user sees them; a null image when the window never showed or
// kept changing until the scaled deadline. Elsewhere GrabWidget's picture.
QImage GrabShown(QWidget& widget);

// Pixels that differ by more than the channel tolerance, and the largest difference. Images of
// different sizes differ in every pixel.
ScreenshotResult CompareImages(const QImage& actual, const QImage& reference, const ScreenshotTolerance& tolerance);

// A picture of where two images differ: red where the difference exceeds the tolerance, the actual
// picture faded elsewhere.
QImage DifferenceImage(const QImage& actual, const QImage& reference, int channelTolerance);

// Compares with referenceDir/name.png and writes outputDir/name.actual.png, plus name.diff.png when
// they differ. A missing reference fails, unless VELL_UPDATE_SCREENSHOTS is set: then the reference
// is written from the actual picture and the check passes.
ScreenshotResult CheckScreenshot(const QImage& actual, const QString& referenceDir, const QString& outputDir,
                                 const QString& name, const ScreenshotTolerance& tolerance = {});

// A picture GrabShown took on the X display compared with referenceDir/xcb/name.png: the references of
// the XDisplay suites are made on the X display, under the test fonts. A null picture fails. The
// channel tolerance is tight: a white block on the dialog's light grey differs by 16 only.
ScreenshotResult CheckXDisplayPicture(const QImage& picture, const QString& referenceDir, const QString& name,
                                      const ScreenshotTolerance& tolerance = {8, 300});
// The widget as the X display shows it (GrabShown), so compared.
ScreenshotResult CheckShownOnXDisplay(QWidget& widget, const QString& referenceDir, const QString& name,
                                      const ScreenshotTolerance& tolerance = {8, 300});

// The picture with each region painted over in one flat colour, so that a part whose look depends on
// the machine's speed (a progress bar's position, an elapsed time) drops out of a comparison while the
// rest of the picture still counts. The reference is written from the masked picture.
QImage MaskRegions(const QImage& picture, const std::vector<QRect>& regions);

// Where `part` shows in the picture GrabWidget takes of `top`, an ancestor of it.
QRect RegionOf(const QWidget& top, const QWidget& part);

// Leaves the picture as ScreenshotOutputDir()/fileName for a person to look at; it checks nothing.
void SavePicture(const QImage& picture, const QString& fileName);

// Where tests leave their pictures: $VELL_SCREENSHOT_DIR, else "screenshots" in the current folder
// (the build folder under ctest).
QString ScreenshotOutputDir();

} // namespace vell::test

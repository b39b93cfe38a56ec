/*
 * Tests the screenshot helpers: per-pixel comparison with a channel tolerance and a number of
 * pixels allowed to differ, reference checks that write the actual picture, difference images,
 * region masking, and writing missing references when VELL_UPDATE_SCREENSHOTS is set. SampleWidget
 * paints a fixed picture off screen, so a grab depends only on its accent colour and where it
 * sits.
 */
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// A widget whose picture depends on nothing but its own painting: no text, no antialiasing.
class SampleWidget : public QWidget {
public:
    explicit SampleWidget(QColor accent) : m_accent(accent)
    {
        // Lets the widget be grabbed without showing up on the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
        setFixedSize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(10, 10, 60, 40);
        // The accent bar covers x 80 to 109 and y 20 to 69, 1500 pixels in all; the diagonal
        // crosses it.
        painter.fillRect(80, 20, 30, 50, m_accent);
        painter.drawLine(0, 79, 119, 0);
    }

private:
    QColor m_accent;
};

QString ReferenceDir()
{
    return QString::fromUtf8(vell::test::paths::QtScreenshots());
}

TEST(ScreenshotTest, ComparisonCountsPixelsBeyondTheChannelTolerance)
{
    QImage reference(4, 4, QImage::Format_ARGB32);
    reference.fill(qRgb(100, 100, 100));
    QImage actual = reference;
    // A red difference of 10 at (1,1) and a green difference of 3 at (2,2).
    actual.setPixel(1, 1, qRgb(110, 100, 100));
    actual.setPixel(2, 2, qRgb(100, 103, 100));
    struct Row {
        const char* name;
        vell::test::ScreenshotTolerance tolerance;
        bool matches;
        int differing;
    };
    // A pixel counts only when a channel differs by more than the tolerance: with 3, only the
    // difference of 10 counts; with 10, neither does.
    const Row rows[] = {
        {"exact", {0, 0}, false, 2},
        {"small channel tolerance", {3, 0}, false, 1},
        {"one pixel allowed", {3, 1}, true, 1},
        {"channel tolerance covers both", {10, 0}, true, 0},
    };
    for (const Row& row : rows) {
        const auto result = vell::test::CompareImages(actual, reference, row.tolerance);
        EXPECT_EQ(result.matches, row.matches) << row.name;
        EXPECT_EQ(result.differingPixels, row.differing) << row.name;
        EXPECT_EQ(result.largestChannelDifference, 10) << row.name;
    }
    // A size mismatch never matches, even with the largest tolerances.
    EXPECT_FALSE(vell::test::CompareImages(actual.copy(0, 0, 3, 4), reference, {255, 100}).matches);
}

TEST(ScreenshotTest, WidgetMatchesItsReferenceAndADifferentOneFails)
{
    SampleWidget same(Qt::blue);
    // Compared with sample-widget.png in the reference folder; the actual picture is written out
    // either way.
    const auto result = vell::test::CheckScreenshot(vell::test::GrabWidget(same), ReferenceDir(),
                                                    vell::test::ScreenshotOutputDir(), "sample-widget", {8, 0});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(result.actualPath));

    SampleWidget different(Qt::red);
    const auto failed = vell::test::CheckScreenshot(vell::test::GrabWidget(different), ReferenceDir(),
                                                    vell::test::ScreenshotOutputDir(), "sample-widget-red", {8, 0});
    EXPECT_FALSE(failed.matches);

    QTemporaryDir output;
    const QImage red = vell::test::GrabWidget(different);
    const QImage reference(QDir(ReferenceDir()).filePath("sample-widget.png"));
    const auto diff = vell::test::CompareImages(red, reference, {8, 0});
    EXPECT_EQ(diff.differingPixels, 30 * 50 - 9); // the black line crosses the bar on 9 pixels
    const QImage picture = vell::test::DifferenceImage(red, reference, 8);
    // Differing pixels are painted pure red in the difference picture: (90,40) lies in the bar,
    // and (5,5) is outside it.
    EXPECT_EQ(picture.pixel(90, 40), qRgb(255, 0, 0));
    EXPECT_NE(picture.pixel(5, 5), qRgb(255, 0, 0));
}

TEST(ScreenshotTest, MaskedPartsDropOutOfTheComparisonAndTheRestStillCounts)
{
    QWidget parent;
    parent.setAttribute(Qt::WA_DontShowOnScreen);
    parent.setFixedSize(200, 100);
    // The parent deletes it.
    auto* varying = new SampleWidget(Qt::blue); // goes with its parent
    varying->setParent(&parent);
    varying->move(70, 15);
    const QImage before = vell::test::GrabWidget(parent);
    // The child's rectangle in the parent's coordinates.
    const QRect region = vell::test::RegionOf(parent, *varying);
    EXPECT_EQ(region, QRect(70, 15, 120, 80));

    // Fills the region with one colour, so nothing painted inside it affects a comparison.
    const auto masked = [&] { return vell::test::MaskRegions(vell::test::GrabWidget(parent), {region}); };
    const QImage reference = masked();
    EXPECT_EQ(reference.pixel(75, 20), reference.pixel(185, 90)) << "one flat colour";
    EXPECT_NE(reference.pixel(75, 20), before.pixel(75, 20));
    // What shows inside the region changes: a red bar over the blue one.
    auto* changed = new SampleWidget(Qt::red);
    // A same-sized child at the origin covers varying exactly, so the change stays inside the
    // region.
    changed->setParent(varying);
    changed->show();
    // (160,50) is (90,35) inside varying, which lies within the accent bar.
    EXPECT_NE(vell::test::GrabWidget(parent).pixel(160, 50), before.pixel(160, 50));
    EXPECT_EQ(vell::test::CompareImages(masked(), reference, {}).differingPixels, 0);

    // The region stays at x 70; the widget now also covers x 60 to 69 over its 80 rows, which is
    // outside the mask.
    varying->move(60, 15);
    EXPECT_EQ(vell::test::CompareImages(masked(), reference, {}).differingPixels, 10 * 80)
        << "the strip it moved into, outside the mask";
}

TEST(ScreenshotTest, MissingReferenceFailsUnlessReferencesAreBeingWritten)
{
    QTemporaryDir folder;
    SampleWidget widget(Qt::blue);
    const QImage picture = vell::test::GrabWidget(widget);
    const QString references = folder.filePath("references");
    const QString output = folder.filePath("output");

    // With no reference file the check fails, names the variable in its message, and still writes
    // new.actual.png.
    const auto missing = vell::test::CheckScreenshot(picture, references, output, "new");
    EXPECT_FALSE(missing.matches);
    EXPECT_TRUE(missing.message.contains("VELL_UPDATE_SCREENSHOTS"));
    EXPECT_TRUE(QFileInfo::exists(output + "/new.actual.png"));

    const QByteArray previous = qgetenv("VELL_UPDATE_SCREENSHOTS");
    qputenv("VELL_UPDATE_SCREENSHOTS", "1");
    const auto written = vell::test::CheckScreenshot(picture, references, output, "new");
    // Puts back the previous value, and removes the variable again if it was unset or empty
    // before.
    qputenv("VELL_UPDATE_SCREENSHOTS", previous);
    EXPECT_TRUE(written.matches);
    if (previous.isEmpty())
        qunsetenv("VELL_UPDATE_SCREENSHOTS");

    // The reference written above now matches without the variable.
    EXPECT_TRUE(vell::test::CheckScreenshot(picture, references, output, "new").matches);
}

} // namespace

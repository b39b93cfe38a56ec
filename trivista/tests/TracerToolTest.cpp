// The tracer scene object, the tracer and difference tracer tools, creation with Ctrl held, and the
// tools' pictures: the toolbar images of the tool menu and the tool cursors.
#include "trivista/CGD_Object.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/ToolPictures.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/SceneFixture.h"
#include "platform/qt/Cursors.h"

#include <QImage>
#include <QPainter>

#include <set>
#include <string>
#include <vector>

namespace trivista_test {
namespace {

// The share of the picture's pixels that are not transparent.
double CoveredShare(const QImage& image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return double(covered) / (image.width() * image.height());
}

TEST(ToolPicturesTest, TheTwelveToolbarImagesAreDistinctPicturesOfThirtyTwoPixels)
{
    std::set<QByteArray> seen;
    // Laid out as the tool menu shows them: four columns of three, each read from top to bottom.
    QImage sheet(4 * (kToolBarImageSize + 8), 3 * (kToolBarImageSize + 8), QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    for (int i = 0; i < kToolBarImageCount; ++i) {
        const QImage image = ToolBarImage(i);
        ASSERT_EQ(image.size(), QSize(kToolBarImageSize, kToolBarImageSize)) << i;
        const double covered = CoveredShare(image);
        EXPECT_GT(covered, 0.04) << i;
        EXPECT_LT(covered, 0.95) << i;
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes())));
        EXPECT_NE(LoadToolBarImage(i), nullptr) << i;
        EXPECT_EQ(LoadToolBarImage(i), LoadToolBarImage(i)) << i;
        painter.drawImage(4 + (i / 3) * (kToolBarImageSize + 8), 4 + (i % 3) * (kToolBarImageSize + 8), image);
    }
    painter.end();
    EXPECT_EQ(seen.size(), static_cast<size_t>(kToolBarImageCount));
    EXPECT_TRUE(ToolBarImage(-1).isNull());
    EXPECT_TRUE(ToolBarImage(kToolBarImageCount).isNull());
    EXPECT_EQ(LoadToolBarImage(kToolBarImageCount), nullptr);
    sheet.scaled(sheet.size() * 2).save("trivista_toolbar_218.png");
}

TEST(ToolPicturesTest, EveryToolCursorIdHasItsOwnPicture)
{
    std::set<HCURSOR> cursors;
    for (const UINT id : {IDC_ZOOM_TOOL, IDC_PAN_TOOL, IDC_TRACER_TOOL, IDC_DIFFTRACER_TOOL, IDC_PAN_GRAB}) {
        const HCURSOR cursor = LoadToolCursor(id);
        ASSERT_NE(cursor, nullptr) << id;
        EXPECT_EQ(cursor, LoadToolCursor(id)) << id;
        cursors.insert(cursor);
    }
    EXPECT_EQ(cursors.size(), 5u);
    EXPECT_EQ(LoadToolCursor(kSystemArrow), nullptr);
}

} // namespace
} // namespace trivista_test

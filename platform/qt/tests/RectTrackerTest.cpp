// The rectangle tracker: hit codes and handles by style, its pixels, and the modal Track and
// TrackRubberBand loops driven by synthetic mouse and key events posted before the call.
#include "platform/qt/RectTracker.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

// The style most tests use: a solid line with the handles drawn inside the rectangle.
constexpr UINT kLineAndInside = CRectTracker::solidLine | CRectTracker::resizeInside;
constexpr QRgb kBlack = qRgb(0, 0, 0);

// Only the RGB bits are compared, because pixels read from an RGB32 image carry 0xFF in the alpha
// byte.
bool IsBlack(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFFu) == (kBlack & 0xFFFFFFu);
}

// QRect's right() and bottom() are the last column and row, so the loop is inclusive: a 7 by 7
// QRect counts at most 49 pixels.
int CountBlack(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += IsBlack(image, x, y) ? 1 : 0;
    return count;
}

// A tracker whose handle mask is chosen by the test, as a derived tracker restricts its handles.
class MaskedTracker : public CRectTracker {
public:
    MaskedTracker(const CRect& rect, UINT style, UINT mask) : CRectTracker(&rect, style), m_mask(mask)
    {
        // Seven-pixel handles, as in the hit-code rows, so the same points fall into the same
        // handles.
        m_nHandleSize = 7;
    }
    // HitTest and Draw both follow this override, as the mask rows and the drawing test below
    // show.
    UINT GetHandleMask() const override { return m_mask; }

private:
    UINT m_mask;
};

TEST(RectTrackerTest, HitCodesFollowTheHandlesOfTheStyle)
{
    // The rectangle (40, 30)-(140, 90) with 7-pixel handles.
    const CRect rect(40, 30, 140, 90);
    struct Row {
        const char* name;
        UINT style;
        CPoint point;
        int hit;
    };
    // With 7-pixel handles inside, the top-left handle covers 40..46 by 30..36 and the
    // bottom-right one 133..139 by 83..89. The solid line at x 39 counts as the middle, and x 38
    // is outside. Outside handles lie beyond the edges, 33..39 at the top-left, with nothing
    // between them. The hatched border reaches 6 pixels out, to x 34.
    const std::vector<Row> rows = {
        {"inside top-left handle", kLineAndInside, {41, 31}, CRectTracker::hitTopLeft},
        {"inside top-right handle", kLineAndInside, {138, 32}, CRectTracker::hitTopRight},
        {"inside bottom-right handle", kLineAndInside, {139, 89}, CRectTracker::hitBottomRight},
        {"inside bottom-left handle", kLineAndInside, {40, 85}, CRectTracker::hitBottomLeft},
        {"inside top middle handle", kLineAndInside, {90, 33}, CRectTracker::hitTop},
        {"inside right middle handle", kLineAndInside, {136, 60}, CRectTracker::hitRight},
        {"inside bottom middle handle", kLineAndInside, {90, 88}, CRectTracker::hitBottom},
        {"inside left middle handle", kLineAndInside, {42, 60}, CRectTracker::hitLeft},
        {"inside between handles", kLineAndInside, {70, 60}, CRectTracker::hitMiddle},
        {"on the line just outside", kLineAndInside, {39, 60}, CRectTracker::hitMiddle},
        {"beyond the line", kLineAndInside, {38, 60}, CRectTracker::hitNothing},
        {"far away", kLineAndInside, {300, 300}, CRectTracker::hitNothing},
        {"outside handle at top-left", CRectTracker::resizeOutside, {35, 25}, CRectTracker::hitTopLeft},
        {"outside handle at right middle", CRectTracker::resizeOutside, {143, 60}, CRectTracker::hitRight},
        {"inside corner with outside handles", CRectTracker::resizeOutside, {41, 31}, CRectTracker::hitMiddle},
        {"between outside handles", CRectTracker::resizeOutside, {70, 27}, CRectTracker::hitNothing},
        {"no resize style: corner is the middle", CRectTracker::solidLine, {41, 31}, CRectTracker::hitMiddle},
        {"hatched border counts as the middle", CRectTracker::hatchedBorder, {35, 60}, CRectTracker::hitMiddle},
        {"beyond the hatched border", CRectTracker::hatchedBorder, {33, 60}, CRectTracker::hitNothing},
    };
    for (const Row& row : rows) {
        CRectTracker tracker(&rect, row.style);
        // The size is set after construction so every row uses 7, whatever the default is.
        tracker.m_nHandleSize = 7;
        EXPECT_EQ(tracker.HitTest(row.point), row.hit) << row.name;
    }
}

TEST(RectTrackerTest, HandleMasksDecideWhichHandlesExist)
{
    const CRect rect(40, 30, 140, 90);
    const CPoint topLeft(41, 31);
    const CPoint leftMiddle(42, 60);
    const CPoint topMiddle(90, 33);
    struct Row {
        const char* name;
        UINT mask;
        int atTopLeft;
        int atLeftMiddle;
        int atTopMiddle;
    };
    // A point in a handle the mask leaves out falls back to hitMiddle, not hitNothing, because it
    // is still inside the rectangle.
    const std::vector<Row> rows = {
        {"none", 0x00, CRectTracker::hitMiddle, CRectTracker::hitMiddle, CRectTracker::hitMiddle},
        {"left and right", 0xA0, CRectTracker::hitMiddle, CRectTracker::hitLeft, CRectTracker::hitMiddle},
        {"top and bottom", 0x50, CRectTracker::hitMiddle, CRectTracker::hitMiddle, CRectTracker::hitTop},
        {"all eight", 0xFF, CRectTracker::hitTopLeft, CRectTracker::hitLeft, CRectTracker::hitTop},
    };
    for (const Row& row : rows) {
        const MaskedTracker tracker(rect, kLineAndInside, row.mask);
        EXPECT_EQ(tracker.HitTest(topLeft), row.atTopLeft) << row.name;
        EXPECT_EQ(tracker.HitTest(leftMiddle), row.atLeftMiddle) << row.name;
        EXPECT_EQ(tracker.HitTest(topMiddle), row.atTopMiddle) << row.name;
    }

    // The default: every handle with a resize style, none without.
    struct StyleRow {
        UINT style;
        UINT mask;
    };
    for (const StyleRow& row : {StyleRow{CRectTracker::solidLine, 0x00}, StyleRow{CRectTracker::dottedLine, 0x00},
                                StyleRow{CRectTracker::hatchedBorder, 0x00}, StyleRow{CRectTracker::hatchInside, 0x00},
                                StyleRow{CRectTracker::resizeInside, 0xFF}, StyleRow{CRectTracker::resizeOutside, 0xFF},
                                StyleRow{CRectTracker::dottedLine | CRectTracker::resizeInside, 0xFF}}) {
        EXPECT_EQ(CRectTracker(&rect, row.style).GetHandleMask(), row.mask) << "style " << row.style;
    }
}

TEST(RectTrackerTest, AMirroredRectangleAnswersTheCodesOfItsOwnCorners)
{
    // Left and right swapped: the handle shown at the top-left belongs to the right edge.
    const CRect mirrored(140, 30, 40, 90);
    CRectTracker tracker(&mirrored, kLineAndInside);
    tracker.m_nHandleSize = 7;
    EXPECT_EQ(tracker.HitTest(CPoint(41, 31)), CRectTracker::hitTopRight);
    EXPECT_EQ(tracker.HitTest(CPoint(136, 60)), CRectTracker::hitLeft);
    EXPECT_EQ(tracker.HitTest(CPoint(70, 60)), CRectTracker::hitMiddle);

    // The codes run hitTopLeft 0 to hitLeft 7. NormalizeHit swaps the codes of the corners and
    // edges that trade places. Mirroring across swaps 0 with 1, 2 with 3 and 5 with 7. Mirroring
    // down swaps 0 with 3, 1 with 2 and 4 with 6. Middle (8) and nothing (-1) stay as they are.
    struct Row {
        const char* name;
        CRect rect;
        std::vector<int> normalized; // of hitTopLeft ... hitLeft, then hitMiddle and hitNothing
    };
    const std::vector<Row> rows = {
        {"upright", {0, 0, 10, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}},
        {"mirrored across", {10, 0, 0, 10}, {1, 0, 3, 2, 4, 7, 6, 5, 8, -1}},
        {"mirrored down", {0, 10, 10, 0}, {3, 2, 1, 0, 6, 5, 4, 7, 8, -1}},
        {"both", {10, 10, 0, 0}, {2, 3, 0, 1, 6, 7, 4, 5, 8, -1}},
    };
    for (const Row& row : rows) {
        const CRectTracker turned(&row.rect, kLineAndInside);
        std::vector<int> normalized;
        for (int hit : {0, 1, 2, 3, 4, 5, 6, 7, 8, -1})
            normalized.push_back(turned.NormalizeHit(hit));
        EXPECT_EQ(normalized, row.normalized) << row.name;
    }
}

TEST(RectTrackerTest, TheTrueRectangleHoldsEverythingDrawn)
{
    const CRect rect(40, 30, 140, 90);
    struct Row {
        const char* name;
        UINT style;
        CRect expected;
    };
    // With 7-pixel handles, the line adds one pixel on each side, outside handles add 7 and the
    // hatched border adds 6. Inside handles add nothing, since they lie within the rectangle.
    const std::vector<Row> rows = {
        {"handles inside, no line", CRectTracker::resizeInside, rect},
        {"line", kLineAndInside, {39, 29, 141, 91}},
        {"handles outside", CRectTracker::resizeOutside | CRectTracker::solidLine, {33, 23, 147, 97}},
        {"hatched border", CRectTracker::hatchedBorder, {34, 24, 146, 96}},
    };
    for (const Row& row : rows) {
        CRectTracker tracker(&rect, row.style);
        tracker.m_nHandleSize = 7;
        CRect trueRect;
        tracker.GetTrueRect(&trueRect);
        EXPECT_EQ(trueRect, row.expected) << row.name;

        // Nothing is drawn outside it.
        QImage image(200, 130, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            vell::ToolkitImageDC dc(image);
            tracker.Draw(&dc);
        }
        // CRect's right and bottom are exclusive, so Width() and Height() give a QRect that covers
        // exactly the same pixels.
        const QRect inside(trueRect.left, trueRect.top, trueRect.Width(), trueRect.Height());
        EXPECT_EQ(CountBlack(image, image.rect()), CountBlack(image, inside)) << row.name;
        EXPECT_GT(CountBlack(image, inside), 0) << row.name;
    }
}

TEST(RectTrackerTest, StylesDrawTheirLinesHatchesAndHandles)
{
    struct Sample {
        const char* name;
        UINT style;
        CRect rect;
    };
    const std::vector<Sample> samples = {
        {"solid, handles inside", kLineAndInside, {20, 20, 120, 80}},
        {"dotted, handles outside", CRectTracker::dottedLine | CRectTracker::resizeOutside, {160, 20, 260, 80}},
        {"hatched inside", CRectTracker::solidLine | CRectTracker::hatchInside, {300, 20, 400, 80}},
        {"hatched border", CRectTracker::hatchedBorder | CRectTracker::resizeInside, {20, 120, 120, 180}},
        {"handles only", CRectTracker::resizeInside, {160, 120, 260, 180}},
        {"left and right handles", kLineAndInside, {300, 120, 400, 180}},
    };
    QImage image(420, 200, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 240));
    {
        vell::ToolkitImageDC dc(image);
        // A zoomed, scrolled mapping as a view's OnDraw has: the tracker draws in device units anyway.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(300, 300);
        dc.SetViewportOrg(-17, -5);
        for (const Sample& sample : samples) {
            // Only the sample at (300, 120) gets the restricted mask its name describes; the
            // others keep all eight handles.
            const UINT mask = sample.rect.left == 300 && sample.rect.top == 120 ? 0xA0 : 0xFF;
            const MaskedTracker tracker(sample.rect, sample.style, mask);
            tracker.Draw(&dc);
        }
        EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC) << "the caller's mapping is restored";
    }

    // Solid line one pixel outside, the corner handle inside.
    EXPECT_TRUE(IsBlack(image, 19, 50));
    EXPECT_TRUE(IsBlack(image, 120, 50));
    EXPECT_FALSE(IsBlack(image, 21, 35));
    EXPECT_EQ(CountBlack(image, QRect(20, 20, 7, 7)), 49);
    // Dotted line: gaps along the edge; handles outside the corner.
    const int dotted = CountBlack(image, QRect(180, 19, 60, 1));
    // Bounds instead of an exact count, so the phase of the dash pattern does not matter. The
    // 60-pixel strip would be fully black for a solid line and empty with no line at all.
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, 50);
    // The outside handle starts 7 pixels before the corner: 153 = 160 - 7 and 13 = 20 - 7.
    EXPECT_EQ(CountBlack(image, QRect(153, 13, 7, 7)), 49);
    // Hatched inside: lines across, the paper showing between them.
    const int hatched = CountBlack(image, QRect(310, 30, 80, 40));
    // The window holds 3200 pixels. A solid fill would blacken it all and no hatching would leave
    // it empty; the hatching must fall between these bounds.
    EXPECT_GT(hatched, 200);
    EXPECT_LT(hatched, 1600);
    // Hatched border: around the rectangle, not inside it beyond the handles.
    EXPECT_GT(CountBlack(image, QRect(14, 125, 6, 50)), 15);
    // The span 30..109 by 130..169 is inside the rectangle and clear of its 7-pixel handles, so
    // any black there would be hatching drawn inward.
    EXPECT_EQ(CountBlack(image, QRect(30, 130, 80, 40)), 0);
    // Only the left and right handles where the mask says so.
    EXPECT_EQ(CountBlack(image, QRect(300, 146, 7, 7)), 49);
    // The top-left corner stays empty because the mask leaves that handle out.
    EXPECT_EQ(CountBlack(image, QRect(301, 121, 5, 5)), 0);

    const auto result = vell::test::CheckScreenshot(image, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "rect-tracker-styles");
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

// A window for the modal loops, with a picture in its back buffer that XOR feedback would spoil if
// it were not erased exactly.
class TrackHost : public CWnd {};

// A tracker that records OnChangedRect and snaps the rectangle's top-left corner to a 10-pixel grid,
// as a layout's tracker does.
class SnappingTracker : public CRectTracker {
public:
    SnappingTracker(const CRect& rect, UINT style) : CRectTracker(&rect, style)
    {
        m_nHandleSize = 7;
        // The minimum size the resize test runs into: a corner dragged past the opposite one stops
        // 10 pixels from it.
        m_sizeMin = CSize(10, 10);
    }
    // Called with the previous rectangle on every change. When snapping, the top-left is rounded
    // to the nearest multiple of 10 and the size is kept. For example, 73 becomes (73 + 5) / 10 *
    // 10 = 70 and 61 becomes 60.
    void OnChangedRect(const CRect& rectOld) override
    {
        // The change is recorded before snapping, so "now" is the rectangle the tracker proposed,
        // not the snapped one.
        changes.push_back({rectOld, m_rect});
        if (!snap)
            return;
        const CSize size(m_rect.Width(), m_rect.Height());
        m_rect.left = (m_rect.left + 5) / 10 * 10;
        m_rect.top = (m_rect.top + 5) / 10 * 10;
        m_rect.right = m_rect.left + size.cx;
        m_rect.bottom = m_rect.top + size.cy;
    }

    struct Change {
        CRect old;
        CRect now;
    };
    std::vector<Change> changes;
    bool snap = false;
};

class RectTrackingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Tracking", WS_OVERLAPPED, CRect(40, 40, 360, 280), nullptr, 0));
        m_host.ShowWindow(SW_SHOW);
        // Lets the show take effect before the back buffer is painted over.
        QCoreApplication::processEvents();
        QImage& buffer = m_host.BackBuffer();
        // A pattern that differs from pixel to pixel, so any feedback that is not undone exactly
        // leaves a difference from m_before.
        for (int y = 0; y < buffer.height(); ++y)
            for (int x = 0; x < buffer.width(); ++x)
                buffer.setPixel(x, y, qRgb((x * 3) & 0xFF, (y * 5) & 0xFF, ((x + y) * 7) & 0xFF));
        m_before = buffer.copy();
        // A loop that no posted event ends fails the test rather than hanging it.
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            m_timedOut = true;
            // Escape ends the loop as a cancel, and m_timedOut makes TearDown fail the test.
            PostEscape();
        });
        m_guard.start(vell::test::DeadlineMs(10000));
    }
    void TearDown() override
    {
        EXPECT_FALSE(m_timedOut) << "the loop did not end by itself";
        m_host.DestroyWindow();
    }

    QWidget* Widget() { return m_host.GetWidget(); }

    // Events are posted, not sent: they wait in the queue until the tracking loop runs, then
    // arrive in the order they were posted.
    void Post(QEvent::Type type, CPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local(at.x, at.y);
        const QPointF global = Widget()->mapToGlobal(local);
        QCoreApplication::postEvent(Widget(), new QMouseEvent(type, local, global, button, buttons, modifiers));
    }
    // A move carries the left button as held; the release carries no buttons held.
    void PostMove(CPoint at) { Post(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void PostRelease(CPoint at) { Post(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void PostEscape()
    {
        QCoreApplication::postEvent(Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    // Escape as the keyboard gives it: to the window, which hands it on to the widget with the focus.
    void TypeEscape()
    {
        // Queued, so the key click happens inside the tracking loop rather than before it starts.
        QMetaObject::invokeMethod(
            Widget(), [this] { QTest::keyClick(Widget()->windowHandle(), Qt::Key_Escape); }, Qt::QueuedConnection);
    }
    // Runs `look` on the back buffer when the loop gets this far.
    void PostProbe(std::function<void(const QImage&)> look)
    {
        // Queued between posted events, so the probe runs in the loop after the events posted
        // before it and before those posted after it.
        QMetaObject::invokeMethod(Widget(), [this, look] { look(m_host.BackBuffer()); }, Qt::QueuedConnection);
    }
    // QImage equality compares pixels, so a true result means the feedback left no trace.
    bool BufferUnchanged() { return m_host.BackBuffer() == m_before; }

    TrackHost m_host;
    QImage m_before;
    QTimer m_guard;
    bool m_timedOut = false;
};

TEST_F(RectTrackingTest, APressInsideMovesTheRectangleAndOnChangedRectCanSnapIt)
{
    SnappingTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    tracker.snap = true;
    PostMove(CPoint(75, 72));
    PostMove(CPoint(93, 81));
    PostRelease(CPoint(93, 81));

    // The press at (70, 70) is inside the rectangle and away from every handle, so the drag moves
    // the whole rectangle.
    EXPECT_TRUE(tracker.Track(&m_host, CPoint(70, 70)));

    // Moved by (23, 11) to (73, 61), snapped to (70, 60).
    EXPECT_EQ(tracker.m_rect, CRect(70, 60, 130, 100));
    ASSERT_EQ(tracker.changes.size(), 2u);
    EXPECT_EQ(tracker.changes[0].old, CRect(50, 50, 110, 90));
    EXPECT_EQ(tracker.changes[0].now, CRect(55, 52, 115, 92));
    // Each change is the original rectangle moved by the total offset from the press, not built on
    // the last snap. That is why this is (73, 61) and not the first snap (60, 50) moved further.
    EXPECT_EQ(tracker.changes[1].now, CRect(73, 61, 133, 101));
    EXPECT_TRUE(BufferUnchanged());
    // After the loop the capture is released and no window holds it.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(RectTrackingTest, FeedbackShowsInTheBackBufferWhileTrackingAndIsGoneAfterwards)
{
    CRectTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    tracker.m_nHandleSize = 7;
    PostMove(CPoint(90, 80));
    QImage during;
    PostProbe([&](const QImage& buffer) { during = buffer.copy(); });
    PostRelease(CPoint(90, 80));

    EXPECT_TRUE(tracker.Track(&m_host, CPoint(70, 70)));

    ASSERT_FALSE(during.isNull());
    // The frame of the moved rectangle (70, 60)-(130, 100) is inverted, its inside is not.
    const auto inverted = [&](int x, int y) { return during.pixel(x, y) == (~m_before.pixel(x, y) | 0xFF000000u); };
    // The drag from (70, 70) to (90, 80) moves the rectangle by (20, 10). Its left and right
    // columns are 70 and 129, and its top row is 60.
    EXPECT_TRUE(inverted(70, 80));
    EXPECT_TRUE(inverted(129, 80));
    EXPECT_TRUE(inverted(100, 60));
    EXPECT_FALSE(inverted(100, 80));
    EXPECT_EQ(during.pixel(100, 80), m_before.pixel(100, 80));
    EXPECT_TRUE(BufferUnchanged());
    const auto result = vell::test::CheckScreenshot(during, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "rect-tracker-feedback");
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

TEST_F(RectTrackingTest, AHandleResizesWithinTheMinimumSizeWithoutTurningOver)
{
    SnappingTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    // The bottom-right handle dragged past the top-left corner stops at the minimum size.
    PostMove(CPoint(80, 80));
    PostMove(CPoint(20, 10));
    PostRelease(CPoint(20, 10));

    // (108, 88) lies in the bottom-right handle, which covers 103..109 by 83..89.
    EXPECT_TRUE(tracker.Track(&m_host, CPoint(108, 88)));

    EXPECT_EQ(tracker.m_rect, CRect(50, 50, 60, 60));
    ASSERT_FALSE(tracker.changes.empty());
    // The first move is a drag of (-28, -8), so the bottom-right goes from (110, 90) to (82, 82).
    // The second would pass the top-left corner, so the size stops at the 10 by 10 minimum.
    EXPECT_EQ(tracker.changes[0].now, CRect(50, 50, 82, 82));
    EXPECT_TRUE(BufferUnchanged());
}

TEST_F(RectTrackingTest, OnlyAllowedInversionTurnsTheRectangleOver)
{
    SnappingTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    // The left handle dragged far to the right.
    PostMove(CPoint(200, 70));
    PostRelease(CPoint(200, 70));

    // (52, 70) is in the left middle handle. Passing TRUE allows the rectangle to turn over.
    EXPECT_TRUE(tracker.Track(&m_host, CPoint(52, 70), TRUE));

    // The left edge moves by 148, from 50 to 198, while the right stays at 110. The rectangle is
    // kept turned over instead of being normalised.
    EXPECT_EQ(tracker.m_rect, CRect(198, 50, 110, 90));
    EXPECT_TRUE(BufferUnchanged());
}

TEST_F(RectTrackingTest, EscapeAndTheRightButtonCancelAndRestoreTheRectangle)
{
    struct Row {
        const char* name;
        std::function<void(RectTrackingTest&)> cancel;
    };
    const std::vector<Row> rows = {
        {"escape", [](RectTrackingTest& test) { test.PostEscape(); }},
        {"escape typed on the keyboard", [](RectTrackingTest& test) { test.TypeEscape(); }},
        {"right button",
         [](RectTrackingTest& test) {
             test.Post(QEvent::MouseButtonPress, CPoint(100, 100), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
         }},
    };
    for (const Row& row : rows) {
        SnappingTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
        PostMove(CPoint(100, 100));
        row.cancel(*this);
        // A release after the cancel goes its usual way.
        PostRelease(CPoint(100, 100));

        EXPECT_FALSE(tracker.Track(&m_host, CPoint(70, 70))) << row.name;

        EXPECT_EQ(tracker.m_rect, CRect(50, 50, 110, 90)) << row.name;
        // The move before the cancel was applied and reported. The cancel restores the rectangle
        // without another OnChangedRect call.
        EXPECT_EQ(tracker.changes.size(), 1u) << row.name;
        EXPECT_TRUE(BufferUnchanged()) << row.name;
        // Drains the release and anything else left over, so the next row starts with an empty
        // queue.
        QCoreApplication::processEvents();
    }
}

TEST_F(RectTrackingTest, APressOnNothingOrAReleaseWithoutAChangeAnswersFalse)
{
    SnappingTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    // A press that hits nothing returns at once, without entering a loop, so no events are needed.
    EXPECT_FALSE(tracker.Track(&m_host, CPoint(200, 200)));
    EXPECT_TRUE(tracker.changes.empty());

    PostMove(CPoint(90, 90));
    PostMove(CPoint(70, 70));
    PostRelease(CPoint(70, 70));
    // The mouse moves away and comes back to the press point, so there is no net change and the
    // call answers FALSE.
    EXPECT_FALSE(tracker.Track(&m_host, CPoint(70, 70)));
    EXPECT_EQ(tracker.m_rect, CRect(50, 50, 110, 90));
    EXPECT_TRUE(BufferUnchanged());
}

TEST_F(RectTrackingTest, TheClipWindowKeepsTheRectangleInsideItsClientArea)
{
    // The host's client area is 320 x 240.
    SnappingTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    PostMove(CPoint(-100, 500));
    PostRelease(CPoint(-100, 500));
    // The drag of (-170, 430) would put the rectangle at (-120, 480, -60, 520). The clip window
    // stops it at the client area's left and bottom edges.
    EXPECT_TRUE(tracker.Track(&m_host, CPoint(70, 70), FALSE, &m_host));
    EXPECT_EQ(tracker.m_rect, CRect(0, 200, 60, 240));

    // A rectangle that already sticks out does not jump inside; it only gets no further out.
    SnappingTracker outside(CRect(-30, 20, 30, 60), kLineAndInside);
    PostMove(CPoint(5, 45));
    PostMove(CPoint(-20, 45));
    PostRelease(CPoint(-20, 45));
    EXPECT_TRUE(outside.Track(&m_host, CPoint(10, 40), FALSE, &m_host));
    // The left edge may not go further left than -30, where it started. The vertical part of each
    // move, +5, goes through. The snap is off, so the first change already shows this limit.
    EXPECT_EQ(outside.m_rect, CRect(-30, 25, 30, 65));
    EXPECT_EQ(outside.changes.front().now, CRect(-35 + 5, 25, 25 + 5, 65));
    EXPECT_TRUE(BufferUnchanged());
}

TEST_F(RectTrackingTest, TheRubberBandRunsFromThePressAndIsNormalised)
{
    struct Row {
        const char* name;
        BOOL allowInvert;
        CRect expected;
    };
    const std::vector<Row> rows = {
        {"normalised", FALSE, {40, 30, 100, 100}},
        {"inverted allowed", TRUE, {100, 100, 40, 30}},
    };
    for (const Row& row : rows) {
        CRectTracker tracker;
        PostMove(CPoint(80, 120));
        PostMove(CPoint(40, 30));
        QImage during;
        PostProbe([&](const QImage& buffer) { during = buffer.copy(); });
        PostRelease(CPoint(40, 30));

        // The band runs from the press at (100, 100) to the release at (40, 30). Without inversion
        // it is normalised; with inversion the press point stays the left and top.
        EXPECT_TRUE(tracker.TrackRubberBand(&m_host, CPoint(100, 100), row.allowInvert)) << row.name;

        EXPECT_EQ(tracker.m_rect, row.expected) << row.name;
        ASSERT_FALSE(during.isNull());
        // (40, 60) lies on the band's left edge, which runs from y 30 to 100 during the last move,
        // so it differs while the band is drawn.
        EXPECT_NE(during.pixel(40, 60), m_before.pixel(40, 60)) << row.name << ": the band shows while it is drawn";
        EXPECT_TRUE(BufferUnchanged()) << row.name;
    }
}

TEST_F(RectTrackingTest, ABandStartedFromAPostedCallTakesTheInputPostedAfterIt)
{
    // The press itself arrives as a posted event, as a scripted gesture delivers it: the loop starts
    // while the move and the release posted after it wait in the same batch, and nothing else comes
    // to wake it.
    CRectTracker tracker;
    BOOL tracked = FALSE;
    bool ended = false;
    QMetaObject::invokeMethod(
        Widget(),
        [&] {
            // Runs inside the test's wait loop: the band starts there, and the move and release
            // queued behind it must be taken by its own loop.
            tracked = tracker.TrackRubberBand(&m_host, CPoint(100, 100));
            ended = true;
        },
        Qt::QueuedConnection);
    PostMove(CPoint(150, 140));
    PostRelease(CPoint(150, 140));

    // WaitUntil processes events, which runs the queued call and, through it, the band's loop.
    ASSERT_TRUE(vell::test::WaitUntil([&ended] { return ended; }));
    EXPECT_TRUE(tracked);
    EXPECT_EQ(tracker.m_rect, CRect(100, 100, 150, 140));
}

TEST_F(RectTrackingTest, ARubberBandWithoutSizeOrCancelledAnswersFalse)
{
    CRectTracker tracker(CRect(1, 2, 3, 4), 0);
    PostRelease(CPoint(100, 100));
    EXPECT_FALSE(tracker.TrackRubberBand(&m_host, CPoint(100, 100)));
    // The tracker's earlier rectangle is replaced by the empty band at the press, even though the
    // call answers FALSE.
    EXPECT_EQ(tracker.m_rect, CRect(100, 100, 100, 100));

    // A band only across has no size either.
    PostMove(CPoint(150, 100));
    PostRelease(CPoint(150, 100));
    // The band is 50 wide but 0 high, so it counts as having no size.
    EXPECT_FALSE(tracker.TrackRubberBand(&m_host, CPoint(100, 100)));

    // Cancelled: the empty band at the press, not what the tracker held before.
    tracker.m_rect = CRect(1, 2, 3, 4);
    PostMove(CPoint(150, 150));
    PostEscape();
    EXPECT_FALSE(tracker.TrackRubberBand(&m_host, CPoint(100, 100)));
    EXPECT_EQ(tracker.m_rect, CRect(100, 100, 100, 100));
    EXPECT_TRUE(BufferUnchanged());
}

TEST_F(RectTrackingTest, TheLoopTakesTheMouseFromTheWindowsHandlersExceptADoubleClick)
{
    // The host's own handlers see none of the gesture, and the capture is back to none afterwards.
    class CountingHost : public CWnd {
    public:
        void OnMouseMove(UINT, CPoint) override { ++moves; }
        void OnLButtonUp(UINT, CPoint) override { ++releases; }
        void OnLButtonDblClk(UINT, CPoint) override { ++doubleClicks; }
        int moves = 0;
        int releases = 0;
        int doubleClicks = 0;
    };
    CountingHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Counting", WS_OVERLAPPED, CRect(400, 40, 600, 200), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    // Any moves delivered before tracking starts are taken as the baseline.
    const int movesBefore = host.moves;
    CRectTracker tracker(CRect(10, 10, 60, 60), kLineAndInside);
    const auto post = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(host.GetWidget(),
                                    new QMouseEvent(type, at, host.GetWidget()->mapToGlobal(at), button, buttons, {}));
    };
    post(QEvent::MouseMove, QPointF(40, 40), Qt::NoButton, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, QPointF(40, 40), Qt::LeftButton, Qt::NoButton);

    // The drag from (30, 30) to (40, 40) moves the rectangle by (10, 10), to (20, 20)-(70, 70).
    EXPECT_TRUE(tracker.Track(&host, CPoint(30, 30)));

    EXPECT_EQ(host.moves, movesBefore);
    EXPECT_EQ(host.releases, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A press that was a double-click's second begins no gesture: the tracking ends unchanged and
    // the window gets its double-click once Track has returned.
    post(QEvent::MouseButtonDblClick, QPointF(40, 40), Qt::LeftButton, Qt::LeftButton);
    post(QEvent::MouseMove, QPointF(45, 45), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(tracker.Track(&host, CPoint(40, 40)));
    // The double-click ends the tracking before the move to (45, 45) can shift the rectangle.
    EXPECT_EQ(tracker.m_rect, CRect(20, 20, 70, 70));
    EXPECT_EQ(host.doubleClicks, 0);
    // The double-click reaches the window only through the event processing after Track has
    // returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.doubleClicks, 1);
    host.DestroyWindow();
}

TEST_F(RectTrackingTest, TheCursorFollowsTheHandleUnderTheMouse)
{
    CRectTracker tracker(CRect(50, 50, 110, 90), kLineAndInside);
    tracker.m_nHandleSize = 7;
    struct Row {
        const char* name;
        CPoint at;
        BOOL set;
        LPCSTR cursor;
    };
    // Corner handles give the sizing cursor along their diagonal, middle handles the vertical or
    // horizontal one, and the inside the four-way cursor. Outside the rectangle SetCursor answers
    // FALSE.
    const std::vector<Row> rows = {
        {"top-left", {51, 51}, TRUE, IDC_SIZENWSE},     {"top-right", {108, 51}, TRUE, IDC_SIZENESW},
        {"top middle", {80, 52}, TRUE, IDC_SIZENS},     {"left middle", {51, 70}, TRUE, IDC_SIZEWE},
        {"middle", {80, 70}, TRUE, IDC_SIZEALL},        {"outside", {200, 200}, FALSE, nullptr},
    };
    for (const Row& row : rows) {
        ::SetCursor(nullptr);
        // SetCursor takes no point, so the test moves the real pointer over the row's point before
        // calling it.
        QCursor::setPos(Widget()->mapToGlobal(QPoint(row.at.x, row.at.y)));
        EXPECT_EQ(tracker.SetCursor(&m_host, HTCLIENT), row.set) << row.name;
        if (row.set) {
            EXPECT_EQ(GetCursor(), LoadStandardCursor(row.cursor)) << row.name;
        }
    }
    // A hit-test code other than HTCLIENT makes it answer FALSE.
    EXPECT_FALSE(tracker.SetCursor(&m_host, 0));
}

} // namespace

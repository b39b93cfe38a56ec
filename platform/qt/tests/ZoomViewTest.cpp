/*
 * Tests zooming and panning in SECPanView through SheetView, a 1000 x 800 sheet that records
 * ZoomOutOfRange calls and counts ZoomLevelChanged calls. The fixture puts the view in a 400 x 300
 * host window. Its helpers map points through a client DC that the view's OnPrepareDC sets up, so
 * each result reflects both the level and the scroll position. Mouse input goes in through
 * SendMessage, and each test checks the scroll position or level after each message. The last two
 * tests drive the overview window (SECPanWnd) the view creates, and check how it is parented and
 * destroyed.
 */
#include "platform/qt/SECZoomView.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/SECPanView.h"
#include "platform/qt/SECPanWnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

// A sheet of 1000 x 800 logical units with a grid, as the layout view draws one.
class SheetView : public SECPanView {
public:
    // One record per ZoomOutOfRange call: whether the refused level was below the minimum, and the
    // level that was refused.
    struct Range {
        BOOL underflow;
        float attempted;
    };
    std::vector<Range> outOfRange;
    int levelChanges = 0;

    // MM_TEXT with a 1000 x 800 total, so the device total is this size times the level, e.g. 1.5
    // gives 1500 x 1200.
    SheetView() { SetScrollSizes(MM_TEXT, CSize(1000, 800)); }
    void OnDraw(CDC* pDC) override
    {
        CBrush paper(RGB(255, 255, 240));
        pDC->FillRect(CRect(0, 0, 1000, 800), &paper);
        CPen grid(PS_SOLID, 1, RGB(150, 170, 200));
        // The previous pen is kept and selected back before the local CPen goes out of scope.
        CPen* old = pDC->SelectObject(&grid);
        for (int x = 0; x <= 1000; x += 100) {
            pDC->MoveTo(x, 0);
            pDC->LineTo(x, 800);
        }
        for (int y = 0; y <= 800; y += 100) {
            pDC->MoveTo(0, y);
            pDC->LineTo(1000, y);
        }
        pDC->SelectObject(old);
        CBrush block(RGB(30, 90, 200));
        pDC->FillRect(CRect(600, 500, 800, 700), &block);
    }
    void ZoomLevelChanged() override
    {
        ++levelChanges;
        // Forwarded so the base class still reacts to the change after the count is taken.
        SECPanView::ZoomLevelChanged();
    }
    void ZoomOutOfRange(BOOL bUnderflow, float fAttempted) override
    {
        // Only records the call; the tests read outOfRange to see which limit clamped the level.
        outOfRange.push_back({bUnderflow, fAttempted});
    }
    using SECPanView::GetDeviceScrollSizes;

protected:
    // The test owns the view.
    void PostNcDestroy() override {}
};

class HostWnd : public CWnd {};

class ZoomViewTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test if either window fails to create; the view fills the host's
    // 400 x 300 area.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Zoom host", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(m_view.Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_host, 1));
        m_host.ShowWindow(SW_SHOW);
    }
    // The view is destroyed before its host; posted DeferredDelete events are then processed so
    // pending Qt deletions finish before the fixture members go away.
    void TearDown() override
    {
        m_view.DestroyWindow();
        m_host.DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Example from the first test: at 1.5 with scroll (100, 60), the device scroll is (150, 90),
    // so (300, 200) maps to (450 - 150, 300 - 90) = (300, 210).
    CPoint ToDevice(CPoint logical)
    {
        CClientDC dc(&m_view);
        m_view.OnPrepareDC(&dc);
        dc.LPtoDP(&logical);
        return logical;
    }
    CPoint ToLogical(CPoint device)
    {
        CClientDC dc(&m_view);
        m_view.OnPrepareDC(&dc);
        dc.DPtoLP(&device);
        return device;
    }
    CPoint LogicalCenter()
    {
        CRect client;
        m_view.GetClientRect(&client);
        return ToLogical(client.CenterPoint());
    }
    // GetDeviceScrollSizes is reachable through SheetView's using declaration; only the total is
    // returned.
    CSize DeviceTotal()
    {
        int mode = 0;
        SIZE total{}, page{}, line{};
        m_view.GetDeviceScrollSizes(mode, total, page, line);
        return total;
    }
    // wParam carries MK_LBUTTON except on button-up; each coordinate is cast to WORD for the
    // lParam.
    void Mouse(CWnd& window, UINT message, CPoint point)
    {
        window.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                           MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }

    HostWnd m_host;
    SheetView m_view;
};

TEST_F(ZoomViewTest, ConvertsThroughTheLevelAndTheScrollPosition)
{
    m_view.SetZoomLevel(1.5f);
    EXPECT_EQ(DeviceTotal(), CSize(1500, 1200));
    m_view.ScrollToPosition(CPoint(100, 60));
    EXPECT_EQ(m_view.GetDeviceScrollPosition(), CPoint(150, 90));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(100, 60));
    EXPECT_EQ(ToDevice(CPoint(300, 200)), CPoint(300, 210));
    EXPECT_EQ(ToLogical(CPoint(0, 0)), CPoint(100, 60));
    EXPECT_EQ(ToLogical(CPoint(300, 210)), CPoint(300, 200));

    // Preparing twice (as the layout view does, with its origin reset between) changes nothing.
    CClientDC dc(&m_view);
    m_view.OnPrepareDC(&dc);
    // Resetting the origin between the two calls checks that the second call sets an absolute
    // origin and does not add to the old one.
    dc.SetViewportOrg(0, 0);
    m_view.OnPrepareDC(&dc);
    CPoint point(300, 200);
    dc.LPtoDP(&point);
    EXPECT_EQ(point, CPoint(300, 210));
}

TEST_F(ZoomViewTest, ZoomStepsKeepTheMiddleAndStayWithinTheLimits)
{
    // The level starts at 1 for this test.
    m_view.SetZoomMinMax(0.02f, 22.0f);
    m_view.ScrollToPosition(CPoint(200, 150));
    const CPoint middle = LogicalCenter();

    // ZoomIn from 1 gives 1.25, and 1.25 times 1.2 gives 1.5; the logical centre must stay within
    // one unit.
    m_view.ZoomIn();
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 1.25f);
    m_view.SetZoomLevel(m_view.GetZoomLevel() * 1.2f);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 1.5f);
    const CPoint after = LogicalCenter();
    EXPECT_LE(std::abs(after.x - middle.x), 1);
    EXPECT_LE(std::abs(after.y - middle.y), 1);
    EXPECT_TRUE(m_view.outOfRange.empty());

    // Twenty steps go past 22, so the level stops at the maximum and at least one overflow record
    // is expected.
    for (int step = 0; step < 20; ++step)
        m_view.ZoomIn();
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 22.0f);
    ASSERT_FALSE(m_view.outOfRange.empty());
    EXPECT_FALSE(m_view.outOfRange.front().underflow);
    EXPECT_GT(m_view.outOfRange.front().attempted, 22.0f);

    m_view.outOfRange.clear();
    // 1 percent is 0.01, below the 0.02 minimum: exactly one underflow record, and the total
    // becomes 1000 x 0.02 by 800 x 0.02 = 20 x 16.
    m_view.ZoomPercent(1);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 0.02f);
    ASSERT_EQ(m_view.outOfRange.size(), 1u);
    EXPECT_TRUE(m_view.outOfRange.front().underflow);
    EXPECT_FLOAT_EQ(m_view.outOfRange.front().attempted, 0.01f);
    EXPECT_EQ(DeviceTotal(), CSize(20, 16));

    // Narrower limits bring the level inside them.
    m_view.SetZoomMinMaxPercent(50, 400);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 0.5f);
}

TEST_F(ZoomViewTest, ZoomToARectangleShowsAllOfItInTheMiddle)
{
    m_view.SetZoomLevel(2.0f);
    CRect client;
    m_view.GetClientRect(&client);
    const CRect wanted(200, 100, 300, 250);
    // The corners are swapped, yet the expected result matches the ordered 100 x 150 rectangle,
    // whose centre is (250, 175).
    m_view.ZoomToRect(CRect(300, 250, 200, 100));
    // The smaller ratio keeps both sides in view, e.g. a 400 x 300 client gives min(4, 2) = 2.
    const float expected = std::min(client.Width() / 100.0f, client.Height() / 150.0f);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), expected);
    const CRect visible = m_view.GetVisibleRect();
    CRect both;
    both.IntersectRect(&visible, &wanted);
    EXPECT_EQ(both, wanted) << "visible " << visible.left << "," << visible.top << " " << visible.right << ","
                            << visible.bottom;
    const CPoint middle = LogicalCenter();
    EXPECT_LE(std::abs(middle.x - 250), 1);
    EXPECT_LE(std::abs(middle.y - 175), 1);
}

TEST_F(ZoomViewTest, FitModeFitsTheWholeAreaAndFollowsTheWindowUntilNormalModeKeepsTheLevel)
{
    m_view.ScrollToPosition(CPoint(300, 300));
    m_view.SetZoomMode(SEC_ZOOMFIT);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 0.375f); // 300 / 800 is smaller than 400 / 1000
    // Fitting resets the scroll position to the origin, and the total of 375 x 300 fits the
    // client, so no scroll bar stays visible.
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(DeviceTotal(), CSize(375, 300));
    for (QScrollBar* bar : m_view.GetWidget()->findChildren<QScrollBar*>())
        EXPECT_FALSE(bar->isVisible());

    // Fit mode refits on resize: min(200 / 1000, 400 / 800) = 0.2.
    m_view.MoveWindow(0, 0, 200, 400);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 0.2f);

    // In normal mode a resize keeps 0.2, and ZoomIn from there gives 0.25.
    m_view.SetZoomMode(SEC_ZOOMNORMAL);
    m_view.MoveWindow(0, 0, 400, 300);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 0.2f);
    m_view.ZoomIn();
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 0.25f);
}

TEST_F(ZoomViewTest, WithZoomingOffTheLevelStaysOne)
{
    m_view.SetZoomLevel(3.0f);
    // Turning zooming off puts the level back to 1, and later zoom calls leave it there.
    m_view.SetZoomMode(SEC_ZOOMOFF);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 1.0f);
    m_view.ZoomIn();
    m_view.ZoomPercent(400);
    EXPECT_FLOAT_EQ(m_view.GetZoomLevel(), 1.0f);
    EXPECT_EQ(DeviceTotal(), CSize(1000, 800));
}

TEST_F(ZoomViewTest, PanningMovesThePictureWithTheMouseInstantlyOrWhenReleased)
{
    m_view.ScrollToPosition(CPoint(200, 200));
    m_view.SetPanMode(SEC_PANINSTANT);
    // The picture follows the mouse, so the scroll position moves against it: a move by (-40, -20)
    // takes (200, 200) to (240, 220), and the release 10 further left adds 10 more.
    m_view.StartPan(CPoint(100, 100));
    EXPECT_TRUE(m_view.IsPanning());
    Mouse(m_view, WM_MOUSEMOVE, CPoint(60, 80));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(240, 220));
    Mouse(m_view, WM_LBUTTONUP, CPoint(50, 80));
    EXPECT_FALSE(m_view.IsPanning());
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(250, 220));

    // In delay mode moves change nothing; the release applies the whole (50, 60) offset, (250 -
    // 50, 220 - 60) = (200, 160), and releases the capture.
    m_view.SetPanMode(SEC_PANDELAY);
    m_view.StartPan(CPoint(100, 100));
    Mouse(m_view, WM_MOUSEMOVE, CPoint(150, 160));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(250, 220));
    Mouse(m_view, WM_LBUTTONUP, CPoint(150, 160));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(200, 160));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ZoomViewTest, DraggingTheOverviewsOutlineScrollsTheView)
{
    m_view.SetZoomLevel(1.5f);
    m_view.ScrollToPosition(CPoint(0, 0));
    m_view.ShowOverviewWnd(CRect(500, 0, 700, 160));
    SECPanWnd* overview = m_view.GetOverviewWnd();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetPanView(), &m_view);
    EXPECT_TRUE(overview->IsWindowVisible());
    // 1000 x 800 in 200 x 160: a fifth.
    EXPECT_EQ(overview->GetOverviewRect(), CRect(0, 0, 200, 160));
    CRect client;
    m_view.GetClientRect(&client);
    const CRect outline = overview->GetVisibleOutline();
    EXPECT_EQ(outline.TopLeft(), CPoint(0, 0));
    // The outline is the client width in logical units (divided by 1.5) shown at a fifth.
    EXPECT_NEAR(outline.Width(), client.Width() / 1.5 / 5, 1);

    // Drag the outline by (30, 20) overview pixels: 150 x 100 logical units.
    Mouse(*overview, WM_LBUTTONDOWN, CPoint(10, 10));
    // Halfway, (15, 10) overview pixels become (75, 50) logical units.
    Mouse(*overview, WM_MOUSEMOVE, CPoint(25, 20));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(75, 50));
    Mouse(*overview, WM_MOUSEMOVE, CPoint(40, 30));
    Mouse(*overview, WM_LBUTTONUP, CPoint(40, 30));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint(150, 100));
    EXPECT_EQ(overview->GetVisibleOutline().TopLeft(), CPoint(30, 20));

    // A click beside the outline brings its middle there.
    const CSize half(overview->GetVisibleOutline().Width() / 2, overview->GetVisibleOutline().Height() / 2);
    Mouse(*overview, WM_LBUTTONDOWN, CPoint(120, 100));
    Mouse(*overview, WM_LBUTTONUP, CPoint(120, 100));
    EXPECT_EQ(m_view.GetScrollPosition(), CPoint((120 - half.cx) * 5, (100 - half.cy) * 5));

    // Hiding destroys the window, which leaves the view's list.
    m_view.HideOverviewWnd();
    EXPECT_EQ(m_view.GetOverviewWnd(), nullptr);
}

TEST_F(ZoomViewTest, OverviewMovedIntoAnotherWindowGoesWithTheView)
{
    HostWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, "Bar", WS_OVERLAPPED, CRect(0, 0, 220, 200), nullptr, 0));
    m_view.ShowOverviewWnd(CRect(0, 0, 100, 80));
    SECPanWnd* overview = m_view.GetOverviewWnd();
    ASSERT_NE(overview, nullptr);
    // The overview is moved into another top-level window; this returns nullptr, and the style
    // must still include WS_CHILD.
    EXPECT_EQ(overview->SetParent(&bar), nullptr);
    EXPECT_EQ(overview->GetParent(), &bar);
    EXPECT_TRUE(overview->GetStyle() & WS_CHILD);
    // Resizing the overview refits the sheet into its new 200 x 160 area.
    overview->MoveWindow(4, 4, 200, 160);
    EXPECT_EQ(overview->GetOverviewRect(), CRect(0, 0, 200, 160));

    // Destroying the view also destroys its overview, even though the overview now sits in bar, so
    // bar is left with no child.
    m_view.DestroyWindow();
    EXPECT_EQ(bar.GetWindow(GW_CHILD), nullptr);
    bar.DestroyWindow();
}

} // namespace

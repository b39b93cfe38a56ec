/*
 * Tests the overview bar, which holds a layout view's pan window above a row of four zoom buttons.
 * The bar is docked on the left of a frame whose active view is a StandInLayoutView. SetPanView
 * takes in the view's pan window, or lets it go on nullptr. The buttons act only through that pan
 * window's view, and the bar lays its children out from GetInsideRect each time it is resized. The
 * tests drive the bar with BM_CLICK, with mouse messages sent straight to the pan window, with
 * synthetic user input, and with a screenshot compared against a stored picture.
 */
#include "app/CUID_Overview.h"

#include "app/CUI_PanWnd.h"
#include "app/ILayoutViewZoom.h"
#include "app/tests/PrintGeometry.h"
#include "app/tests/StandInLayoutView.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/Messages.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Button.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/SECPanView.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace {


// The main frame maps the overview's buttons to an empty handler so that they stay enabled; the bar
// sees them first.
class MainFrameStandIn : public CFrameWnd {
public:
    // Counts the overview commands that reach the frame. ButtonsDoNothingWithoutAPanWindow expects
    // 0, so a click that the bar ignores must not fall through to the frame either.
    int buttonCommands = 0;
    void OnOverviewButton(UINT) { ++buttonCommands; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrameStandIn, CFrameWnd)
    ON_COMMAND_RANGE(IDC_OVERVIEW_ZOOMIN, IDC_OVERVIEW_ZOOMPERCENT, OnOverviewButton)
END_MESSAGE_MAP()

class OverviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new MainFrameStandIn;
        ASSERT_TRUE(m_frame->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 720, 480)));
        // The frame is made with new and never deleted here, because it goes with its window. Its
        // handle is kept so that TearDown can tell whether a test has already destroyed it.
        m_frameHandle = m_frame->GetSafeHwnd();
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(m_bar.Create(m_frame, IDD_OVERVIEW, CBRS_LEFT, CBRS_EX_STDCONTEXTMENU, 0xE810));
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        // Docks the bar on the left at width 220, the first width that
        // ButtonsAndPanWindowFollowTheBarsSize checks.
        m_frame->DockControlBarEx(&m_bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 220);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(StandInLayoutView);
        // CreateView makes the view from its runtime class as a child of the frame. If the object
        // made is not a StandInLayoutView, the cast gives null and the assert stops the test.
        m_view = dynamic_cast<StandInLayoutView*>(m_frame->CreateView(&context));
        ASSERT_NE(m_view, nullptr);
        m_frame->SetActiveView(m_view);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
    }
    void TearDown() override
    {
        // Destroys the frame only while its saved handle still maps to this frame object, so a
        // frame that a test already closed is left alone.
        if (CWnd::FromHandle(m_frameHandle) == m_frame)
            m_frame->DestroyWindow();
        // Flushes the posted DeferredDelete events, so widgets scheduled for deletion are really
        // gone before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Sends BM_CLICK to the child with that id, which raises the button's command as a user's
    // click would.
    void Click(UINT id) { m_bar.SendDlgItemMessage(id, BM_CLICK); }
    // Gives the window's rectangle in the bar's client coordinates, the same coordinates
    // GetInsideRect uses.
    CRect PlaceInBar(const CWnd& window) const
    {
        CRect rect;
        window.GetWindowRect(&rect);
        m_bar.ScreenToClient(&rect);
        return rect;
    }

    MainFrameStandIn* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
    CUID_Overview m_bar;
    StandInLayoutView* m_view = nullptr;
};

TEST_F(OverviewTest, ButtonsDoNothingWithoutAPanWindow)
{
    const auto clickAll = [this] {
        for (UINT id : {IDC_OVERVIEW_ZOOMIN, IDC_OVERVIEW_ZOOMOUT, IDC_OVERVIEW_ZOOMWINDOW, IDC_OVERVIEW_ZOOMPERCENT})
            Click(id);
        vell::PumpMessages();
    };
    // The buttons are clicked once before any pan window is set, and once more after one was set
    // and then forgotten. Both times the view must not zoom or change mode, and no command may
    // reach the frame.
    clickAll();
    m_bar.SetPanView(m_view);
    m_bar.SetPanView(nullptr);
    EXPECT_EQ(m_bar.GetPanWnd(), nullptr);
    clickAll();
    EXPECT_EQ(m_view->zoomIns, 0);
    EXPECT_EQ(m_view->zoomOuts, 0);
    EXPECT_TRUE(m_view->modesSet.empty());
    EXPECT_FLOAT_EQ(m_view->GetZoomLevel(), 1.0f);
    EXPECT_EQ(m_frame->buttonCommands, 0);
}

TEST_F(OverviewTest, TheBarTakesInTheViewsPanWindow)
{
    m_bar.SetPanView(m_view);
    SECPanWnd* panWnd = m_bar.GetPanWnd();
    ASSERT_NE(panWnd, nullptr);
    EXPECT_NE(dynamic_cast<CUI_PanWnd*>(panWnd), nullptr);
    EXPECT_EQ(panWnd, m_view->GetOverviewWnd());
    EXPECT_EQ(panWnd->GetPanView(), m_view);
    EXPECT_EQ(panWnd->GetParent(), &m_bar);
    EXPECT_TRUE(panWnd->IsWindowVisible());
    CString title;
    panWnd->GetWindowText(title);
    EXPECT_EQ(title, CString("Overview Window"));
    EXPECT_EQ(panWnd->GetExStyle(), 0x80u);
    EXPECT_EQ(panWnd->GetStyle() & 0xC6800000u, 0xC6800000u);

    // Showing it again takes the same window; forgetting it leaves it to its view.
    m_bar.SetPanView(m_view);
    EXPECT_EQ(m_bar.GetPanWnd(), panWnd);
    m_bar.SetPanView(nullptr);
    EXPECT_EQ(m_view->GetOverviewWnd(), panWnd);
}

TEST_F(OverviewTest, ZoomButtonsActOnTheViewThePanWindowShows)
{
    m_bar.SetPanView(m_view);
    Click(IDC_OVERVIEW_ZOOMIN);
    EXPECT_EQ(m_view->zoomIns, 1);
    // One zoom-in takes the view from 1.0 to 1.5. One zoom-out brings it back to 1.0 within 1e-5,
    // because the division need not be exact.
    EXPECT_FLOAT_EQ(m_view->GetZoomLevel(), 1.5f);
    Click(IDC_OVERVIEW_ZOOMOUT);
    EXPECT_EQ(m_view->zoomOuts, 1);
    EXPECT_NEAR(m_view->GetZoomLevel(), 1.0f, 1e-5);

    m_view->modesSet.clear();
    Click(IDC_OVERVIEW_ZOOMWINDOW);
    // Zoom-to-window switches the view to fit mode and then back to normal, keeping the fitted
    // level. That level is the smaller of the client width over 1200 and the client height over
    // 900. For example, a 600 × 600 client gives min(0.5, 0.667) = 0.5.
    EXPECT_EQ(m_view->modesSet, (std::vector<UINT>{SEC_ZOOMFIT, SEC_ZOOMNORMAL}));
    EXPECT_EQ(m_view->GetZoomMode(), SEC_ZOOMNORMAL);
    CRect client;
    m_view->GetClientRect(&client);
    const float fit = std::min(client.Width() / 1200.0f, client.Height() / 900.0f);
    EXPECT_NEAR(m_view->GetZoomLevel(), fit, 0.002f);
    EXPECT_LT(m_view->GetZoomLevel(), 1.0f);

    // Already in fit mode: no second switch to it, back to normal all the same.
    m_view->SetZoomMode(SEC_ZOOMFIT);
    m_view->modesSet.clear();
    Click(IDC_OVERVIEW_ZOOMWINDOW);
    // When the view is already in fit mode, the button sets only the normal mode.
    EXPECT_EQ(m_view->modesSet, std::vector<UINT>{SEC_ZOOMNORMAL});
}

TEST_F(OverviewTest, PercentButtonTracksTheZoomPercentMenuAndTheChoiceReachesTheView)
{
    m_bar.SetPanView(m_view);
    std::vector<UINT> offered;
    QTimer guard;
    guard.setSingleShot(true);
    // If the popup menu is still open at the deadline, the guard closes every active popup. A menu
    // that never got its answer then cannot hang the test.
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    guard.start(vell::test::DeadlineMs(10000));
    // This zero-delay timer fires inside the percent button's popup menu loop. It records the
    // command id in each action's data and triggers the 150% action, which ends the menu.
    QTimer::singleShot(0, [&offered] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : popup->actions()) {
            offered.push_back(action->data().toUInt());
            if (action->data().toUInt() == ID_ZOOM_150)
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
    });
    // The click blocks in the popup until the timer above answers it. PumpMessages then delivers
    // the chosen command to the view.
    Click(IDC_OVERVIEW_ZOOMPERCENT);
    vell::PumpMessages();
    // The menu must offer these eight zoom commands in this order, and choosing 150% must set the
    // view's level to 1.5.
    EXPECT_EQ(offered, (std::vector<UINT>{ID_ZOOM_10, ID_ZOOM_50, ID_ZOOM_75, ID_ZOOM_100, ID_ZOOM_150, ID_ZOOM_200,
                                          ID_ZOOM_400, ID_ZOOM_800}));
    EXPECT_FLOAT_EQ(m_view->GetZoomLevel(), 1.5f);
}

TEST_F(OverviewTest, ButtonsAndPanWindowFollowTheBarsSize)
{
    m_bar.SetPanView(m_view);
    for (const int barWidth : {220, 301}) {
        SCOPED_TRACE(barWidth);
        // The bar is docked again at each width and the layout is recalculated. Every child must
        // then follow the new inside rectangle.
        m_frame->DockControlBarEx(&m_bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, barWidth);
        m_frame->RecalcLayout();
        CRect inside;
        m_bar.GetInsideRect(inside);
        ASSERT_GT(inside.Width(), 100);
        // With q a quarter of the inside width: the frame fills the inside less 20 rows at the
        // bottom. The pan window starts 4 pixels in, is width−9 wide and height−29 high. The
        // buttons tile the bottom, each q wide, starting at left, left+q+1, left+2q+1 and
        // left+3q+1, and reach one row below inside.bottom. For example, an inside width of 200
        // gives q = 50 and button lefts 0, 51, 101 and 151 from inside.left.
        const int q = inside.Width() / 4;
        EXPECT_EQ(PlaceInBar(*m_bar.GetDlgItem(IDC_OVERVIEW_FRAME)),
                  CRect(inside.left, inside.top, inside.right, inside.bottom - 20));
        EXPECT_EQ(PlaceInBar(*m_bar.GetPanWnd()),
                  CRect(inside.left + 4, inside.top + 4, inside.left + 4 + inside.Width() - 9,
                        inside.top + 4 + inside.Height() - 29));
        const int lefts[] = {inside.left, inside.left + q + 1, inside.left + 2 * q + 1, inside.left + 3 * q + 1};
        const UINT ids[] = {IDC_OVERVIEW_ZOOMIN, IDC_OVERVIEW_ZOOMOUT, IDC_OVERVIEW_ZOOMWINDOW,
                            IDC_OVERVIEW_ZOOMPERCENT};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PlaceInBar(*m_bar.GetDlgItem(ids[i])), CRect(lefts[i], inside.bottom - 19, lefts[i] + q,
                                                                   inside.bottom + 1));
    }
    // The three zoom buttons carry icons; the percent button has none.
    for (UINT id : {IDC_OVERVIEW_ZOOMIN, IDC_OVERVIEW_ZOOMOUT, IDC_OVERVIEW_ZOOMWINDOW})
        EXPECT_NE(m_bar.SendDlgItemMessage(id, BM_GETIMAGE, IMAGE_ICON), 0) << id;
    EXPECT_EQ(m_bar.SendDlgItemMessage(IDC_OVERVIEW_ZOOMPERCENT, BM_GETIMAGE, IMAGE_ICON), 0);
}

TEST_F(OverviewTest, DraggingTheOverviewInTheBarScrollsTheView)
{
    // The view is zoomed to 200% and scrolled to the origin, so it shows only part of the sheet.
    // The pan window's outline is then smaller than its area and can be dragged.
    m_view->ZoomPercent(200);
    m_view->ScrollToPosition(CPoint(0, 0));
    m_bar.SetPanView(m_view);
    SECPanWnd* panWnd = m_bar.GetPanWnd();
    ASSERT_NE(panWnd, nullptr);
    const CRect area = panWnd->GetOverviewRect();
    const CRect outline = panWnd->GetVisibleOutline();
    ASSERT_FALSE(outline.IsRectEmpty());
    const CPoint grab = outline.CenterPoint();
    const CPoint drop = grab + CSize(area.Width() / 4, area.Height() / 4);
    // Sends the mouse message straight to the pan window. MK_LBUTTON is held on press and move but
    // not on release, and the point goes in the low and high words of lParam.
    const auto mouse = [panWnd](UINT message, CPoint point) {
        panWnd->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                            MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    };
    mouse(WM_LBUTTONDOWN, grab);
    mouse(WM_MOUSEMOVE, drop);
    mouse(WM_LBUTTONUP, drop);
    // A quarter of the overview is a quarter of the sheet.
    EXPECT_NEAR(m_view->GetScrollPosition().x, 300, 8);
    EXPECT_NEAR(m_view->GetScrollPosition().y, 225, 8);
}

TEST_F(OverviewTest, TheUsersDragOfTheOutlineAndClickOnZoomInReachTheView)
{
    m_view->ZoomPercent(200);
    m_view->ScrollToPosition(CPoint(0, 0));
    m_bar.SetPanView(m_view);
    SECPanWnd* panWnd = m_bar.GetPanWnd();
    ASSERT_NE(panWnd, nullptr);
    // Events are processed first, so the rectangles read below are the ones the pan window shows.
    QApplication::processEvents();
    const CRect area = panWnd->GetOverviewRect();
    const CPoint grab = panWnd->GetVisibleOutline().CenterPoint();
    const CPoint drop = grab + CSize(area.Width() / 4, area.Height() / 4);
    // Unlike the test above, this drag uses real mouse events through the pan window's widget: a
    // 5-pixel step first, then the drop, as a user's drag would go.
    vell::test::Drag(*panWnd->GetWidget(), QPoint(grab.x, grab.y),
                           {QPoint(grab.x + 5, grab.y + 5), QPoint(drop.x, drop.y)});
    EXPECT_NEAR(m_view->GetScrollPosition().x, 300, 8);
    EXPECT_NEAR(m_view->GetScrollPosition().y, 225, 8);

    const float before = m_view->GetZoomLevel();
    QWidget* zoomIn = m_bar.GetDlgItem(IDC_OVERVIEW_ZOOMIN)->GetWidget();
    // The zoom-in button is clicked at its centre through its widget, not by BM_CLICK.
    vell::test::Click(*zoomIn, zoomIn->rect().center());
    EXPECT_GT(m_view->GetZoomLevel(), before);
}

TEST_F(OverviewTest, ZoomedViewWithItsOverviewInTheBarLooksRight)
{
    m_view->ZoomPercent(150);
    m_view->ScrollToPosition(CPoint(100, 80));
    m_bar.SetPanView(m_view);
    QCoreApplication::processEvents();
    // The whole frame is grabbed after events were processed, then compared with the stored
    // "overview_bar" picture. On a mismatch, the result's message says why.
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "overview_bar", {40, 2500});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

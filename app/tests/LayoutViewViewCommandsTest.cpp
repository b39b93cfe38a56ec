// The layout view's zoom, pan, overview and subsystem commands on a real project window offscreen.
#include "app/tests/LayoutViewFixture.h"

#include "app/CUID_Overview.h"
#include "model/CDS_Subsystem.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/SECPanWnd.h"

#include <cmath>

namespace vell::test::layout {
namespace {

// Records the marks the view's update handler sets instead of showing them; -1 means the handler
// never set that mark.
struct CheckState : CCmdUI {
    int check = -1;
    int radio = -1;
    void SetCheck(int nCheck) override { check = nCheck; }
    void SetRadio(BOOL bOn) override { radio = bOn ? 1 : 0; }
};

class LayoutViewViewCommandsTest : public LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        // Zero delay lets look-inside run through all its steps within one Command and its pump.
        View().m_nLookInsideDelay = 0;
    }
    // Sent like a menu command, then pumped so queued repaints and follow-up events have run
    // before the checks.
    void Command(UINT id)
    {
        View().SendMessage(WM_COMMAND, id);
        Pump();
    }
    struct Marks {
        int check;
        int radio;
    };
    // Runs the view's update-UI handler for the id through DoUpdate, whose second argument is
    // MFC's disable-if-no-handler flag, and returns the marks it set.
    Marks Update(UINT id)
    {
        CheckState state;
        state.m_nID = id;
        state.DoUpdate(&View(), TRUE);
        return {state.check, state.radio};
    }
    // Rounds to the nearest percent, so a level stored as 0.7499f still reads 75.
    int Percent() { return static_cast<int>(std::lround(View().GetZoomLevel() * 100.0f)); }
};

TEST_F(LayoutViewViewCommandsTest, PercentageCommandsAndOneToOneSetTheLevel)
{
    const struct {
        UINT id;
        int percent;
    } cases[] = {{ID_ZOOM_10, 10},   {ID_ZOOM_50, 50},   {ID_ZOOM_75, 75},   {ID_ZOOM_150, 150},
                 {ID_ZOOM_200, 200}, {ID_ZOOM_400, 400}, {ID_ZOOM_800, 800}, {ID_ZOOM_100, 100}};
    for (const auto& c : cases) {
        Command(c.id);
        EXPECT_EQ(Percent(), c.percent) << c.id;
        // A percentage command always leaves the view in normal zoom mode, never in a fit mode.
        EXPECT_EQ(View().GetZoomMode(), SEC_ZOOMNORMAL);
    }
    // From 400 %, one-to-one must bring the level back to exactly 100.
    Command(ID_ZOOM_400);
    Command(ID_ZOOM_ONE_TO_ONE);
    EXPECT_EQ(Percent(), 100);
}

TEST_F(LayoutViewViewCommandsTest, ZoomInAndOutStepFromTheLevel)
{
    Command(ID_ZOOM_100);
    Command(ID_ZOOM_IN);
    const float zoomedIn = View().GetZoomLevel();
    EXPECT_GT(zoomedIn, 1.0f);
    Command(ID_ZOOM_OUT);
    // One step in and one step out return to 1.0 within 0.01.
    EXPECT_NEAR(View().GetZoomLevel(), 1.0f, 0.01f);
    // The tool commands' range lies around these ids: the tool stays what it was.
    EXPECT_EQ(View().m_bLayoutToolChosen, TRUE);
}

TEST_F(LayoutViewViewCommandsTest, ZoomToWindowFitsTheSheetAndKeepsTheLevelForLaterSteps)
{
    // Starting at 800 %, fitting has to zoom out below 1.0 because the sheet is larger than the
    // client area.
    Command(ID_ZOOM_800);
    Command(ID_ZOOM_TO_WINDOW);
    EXPECT_EQ(View().GetZoomMode(), SEC_ZOOMNORMAL);
    const float fitted = View().GetZoomLevel();
    EXPECT_LT(fitted, 1.0f);
    // The whole sheet is visible.
    CRect client;
    View().GetClientRect(&client);
    const CSize sheet = m_document->GetLayoutSize();
    // One pixel of slack allows for rounding of the fitted size.
    EXPECT_LE(sheet.cx * fitted, client.Width() + 1);
    EXPECT_LE(sheet.cy * fitted, client.Height() + 1);
    // Zoom in steps from the fitted level, not from the 800 % set before it: the result lies above
    // the fitted level and below twice it.
    Command(ID_ZOOM_IN);
    EXPECT_GT(View().GetZoomLevel(), fitted);
    EXPECT_LT(View().GetZoomLevel(), fitted * 2.0f);
}

TEST_F(LayoutViewViewCommandsTest, PanModeCommandsSetTheModeAndItsRadioMark)
{
    Command(ID_PAN_INSTANT);
    EXPECT_EQ(View().GetPanMode(), SEC_PANINSTANT);
    // The two pan modes are radio items: only the current one shows its mark.
    EXPECT_EQ(Update(ID_PAN_INSTANT).radio, 1);
    EXPECT_EQ(Update(ID_PAN_DELAY).radio, 0);
    Command(ID_PAN_DELAY);
    EXPECT_EQ(View().GetPanMode(), SEC_PANDELAY);
    EXPECT_EQ(Update(ID_PAN_DELAY).radio, 1);
    // 100 % lies between the two pan ids and still zooms.
    Command(ID_ZOOM_200);
    Command(ID_ZOOM_100);
    EXPECT_EQ(Percent(), 100);
    EXPECT_EQ(View().GetPanMode(), SEC_PANDELAY);
}

TEST_F(LayoutViewViewCommandsTest, OverviewRectangleIsTheDesktopsRightThirdAsTallAsWide)
{
    // For a 1200-wide desktop a third is 400, so left is 1200 - 400 = 800 and bottom is 400.
    EXPECT_EQ(CVellich_DesignLayoutView::OverviewRectFor(CRect(0, 0, 1200, 900)), CRect(800, 0, 1200, 400));
    // Integer thirds, and the height follows the right edge.
    EXPECT_EQ(CVellich_DesignLayoutView::OverviewRectFor(CRect(0, 0, 1000, 800)), CRect(666, 0, 1000, 334));
    // Width 900 gives a third of 300 and left 700; bottom is right minus left, 1000 - 700 = 300,
    // not top plus width, so with top 20 the rectangle is only 280 tall.
    EXPECT_EQ(CVellich_DesignLayoutView::OverviewRectFor(CRect(100, 20, 1000, 800)), CRect(700, 20, 1000, 300));
}

TEST_F(LayoutViewViewCommandsTest, OverviewCommandTogglesTheWindowAndItsCheck)
{
    // Hidden first so the toggle starts from no overview window.
    View().HideOverviewWnd();
    ASSERT_EQ(View().GetOverviewWnd(), nullptr);
    EXPECT_EQ(Update(ID_OVERVIEW_WINDOW).check, 0);
    Command(ID_OVERVIEW_WINDOW);
    ASSERT_NE(View().GetOverviewWnd(), nullptr);
    EXPECT_EQ(Update(ID_OVERVIEW_WINDOW).check, 1);
    Command(ID_OVERVIEW_WINDOW);
    EXPECT_EQ(View().GetOverviewWnd(), nullptr);
    EXPECT_EQ(Update(ID_OVERVIEW_WINDOW).check, 0);
}

TEST_F(LayoutViewViewCommandsTest, LookInsideOpensTheSubsystemsPageAndCloseSubsystemClosesIt)
{
    // Exactly one subsystem is selected, which is what opens a page.
    View().m_Selection.AddTail(static_cast<IExtObject*>(m_subsystem));
    const int pagesBefore = m_frame->GetLayoutTabWnd().GetTabCount();
    Command(ID_LOOK_INSIDE);
    EXPECT_EQ(m_frame->GetLayoutTabWnd().GetTabCount(), pagesBefore + 1);
    EXPECT_EQ(DesignVersion().GetEnteredSubsystem(), m_subsystem);
    // Opening the subsystem clears the outer view's selection.
    EXPECT_EQ(View().GetSelectionCount(), 0);
    // With the delay at zero the animation has reached its last step by the time Command returns.
    EXPECT_EQ(View().m_Animation.GetCurrentStep(), CVellich_DesignLayoutView::LookInsideSteps);

    // The frame's active view is now the new page's view, a different object from the outer view.
    CVellich_DesignLayoutView* inner = m_frame->GetActiveDesignLayoutView();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner, m_view);
    // The inner view has its own delay, which is set to zero as well before it closes.
    inner->m_nLookInsideDelay = 0;
    inner->SendMessage(WM_COMMAND, ID_CLOSE_SUBSYSTEM);
    Pump();
    EXPECT_EQ(m_frame->GetLayoutTabWnd().GetTabCount(), pagesBefore);
}

TEST_F(LayoutViewViewCommandsTest, LookInsideAnythingButOneSubsystemOnlyAnimates)
{
    const int pagesBefore = m_frame->GetLayoutTabWnd().GetTabCount();
    View().m_Selection.AddTail(m_laser);
    // The laser alone is not a subsystem: look-inside only animates.
    Command(ID_LOOK_INSIDE);
    // Laser and subsystem together make two objects, still not exactly one subsystem.
    View().m_Selection.AddTail(static_cast<IExtObject*>(m_subsystem));
    Command(ID_LOOK_INSIDE);
    EXPECT_EQ(m_frame->GetLayoutTabWnd().GetTabCount(), pagesBefore);
    // The selection is kept here, unlike a look-inside that opens a page.
    EXPECT_EQ(View().GetSelectionCount(), 2);
    EXPECT_FALSE(DesignVersion().IsSubsystemOpen());
}

} // namespace
} // namespace vell::test::layout

namespace vell::test::layout {
namespace {

TEST_F(LayoutViewViewCommandsTest, CreateSubsystemPlacesAnEmptySubsystemAtTheLastClickedPointUndoably)
{
    const int before = DesignVersion().GetCount();
    // Set directly as the last clicked point, in the same units as the layout rectangles checked
    // below.
    View().m_ptLast = CPoint(600, 300);
    Command(ID_CREATE_SUBSYSTEM);
    ASSERT_EQ(DesignVersion().GetCount(), before + 1);
    // The new subsystem is appended at the tail of the design version.
    IExtObject* created = DesignVersion().GetTail();
    auto* subsystem = dynamic_cast<CDS_Subsystem*>(created);
    ASSERT_NE(subsystem, nullptr);
    EXPECT_EQ(subsystem->GetInnerLayout()->GetCount(), 0);
    EXPECT_TRUE(RectOf(created).PtInRect(CPoint(600, 300)));
    EXPECT_EQ(View().GetSelectionCount(), 1);
    // Creating the subsystem also selects it and marks the document modified.
    EXPECT_TRUE(m_document->IsModified());
    // The tool stays as it was: the command lies inside the tool commands' range.
    EXPECT_EQ(View().m_bLayoutToolChosen, TRUE);
    // A single undo removes it, so the command left exactly one record.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(DesignVersion().GetCount(), before);
}

} // namespace
} // namespace vell::test::layout

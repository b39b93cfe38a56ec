// The layout view in a real project window: zoom and scroll conversions, the first update, moving and
// placing objects inside the sheet, the document's update hints, auto-scroll, drag-over rules, and
// what a rendered and a printed layout show.
#include "app/CVellich_DesignLayoutView.h"

#include "app/CRectObject.h"
#include "app/tests/LayoutViewFixture.h"
#include "framework/CDS_Component.h"
#include "framework/IComponent.h"
#include "framework/IParameter.h"
#include "model/CDS_ComponentRegistration.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Messages.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/OleDragDrop.h"
#include "platform/qt/SECPanWnd.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vell::test::layout::ChangeSettings;
using vell::test::layout::LayoutViewTest;

// Builds a QColor from the red, green and blue parts of a COLORREF, so pixels read from a rendered
// image can be compared with colours given to the settings as RGB values.
QColor Colour(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Adds to the layout view fixture a selection that also places the tracker, a way to turn grid
// snapping off, and the sheet size that the clamping and placement tests measure against.
class DesignLayoutViewTest : public LayoutViewTest {
protected:
    // Selected, with the tracker around them as the select tool leaves it.
    void Select(std::initializer_list<IExtObject*> objects)
    {
        LayoutViewTest::Select(objects);
        // The tracker rectangle is kept in device coordinates, so the selection's logical bounding
        // rectangle is converted first; the placement and hint tests later compare
        // m_Tracker.m_rect against the same conversion.
        View().m_Tracker.m_rect = View().LogicalToDevice(View().GetSelectionBoundingRect());
    }
    void SnapOff()
    {
        // With snapping off, a move or a placement lands exactly on the clamped position, so rows
        // can state their expected rectangles without any rounding to the grid.
        ChangeSettings([](CDS_PropertiesSheetValues& values) { values.snapToGrid = FALSE; });
    }
    CSize Sheet() { return m_document->GetLayoutSize(); }
};

// After the fixture's first update, the scroll area and the grid both take the sheet size, the
// zoom limits are 0.02 to 22, the layout tool is chosen, nothing is selected, and the three pens
// exist.
TEST_F(DesignLayoutViewTest, TheFirstUpdateSizesTheScrollAreaGridAndZoomLimitsOnce)
{
    const CSize sheet = Sheet();
    EXPECT_EQ(View().GetTotalSize(), sheet);
    EXPECT_EQ(View().m_Grid.GetWidth(), sheet.cx);
    EXPECT_EQ(View().m_Grid.GetHeight(), sheet.cy);
    EXPECT_FLOAT_EQ(View().GetZoomMin(), 0.02f);
    EXPECT_FLOAT_EQ(View().GetZoomMax(), 22.0f);
    EXPECT_EQ(View().GetZoomMode(), SEC_ZOOMNORMAL);
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolLayout);
    EXPECT_EQ(View().GetSelectionCount(), 0);
    EXPECT_NE(View().m_pBorderPen, nullptr);
    EXPECT_NE(View().m_pShadowPen, nullptr);
    EXPECT_NE(View().m_pDashPen, nullptr);

    // Only the Layout Size command changes them afterwards.
    m_document->SetLayoutSize(sheet.cx + 200, sheet.cy + 100);
    // A second initial update and a plain document update both run after the sheet has grown by
    // 200 by 100, yet the total size is still the old sheet.
    View().OnInitialUpdate();
    m_document->UpdateAllViews(nullptr);
    EXPECT_EQ(View().GetTotalSize(), sheet);
}

TEST_F(DesignLayoutViewTest, ConversionsFollowTheZoomAndTheScrollPosition)
{
    // At 200% every logical unit spans two device units. The scroll position is asserted to be
    // nonzero so that subtracting it is really tested; for example, logical (300, 200) maps to
    // (600, 400) minus the scroll offset.
    View().ZoomPercent(200);
    View().ScrollToPosition(CPoint(100, 50));
    const CPoint scroll = View().GetDeviceScrollPosition();
    ASSERT_NE(scroll, CPoint(0, 0));

    EXPECT_EQ(View().LogicalToDevicePoint(CPoint(300, 200)), CPoint(600 - scroll.x, 400 - scroll.y));
    EXPECT_EQ(View().DeviceToLogicalPoint(CPoint(600 - scroll.x, 400 - scroll.y)), CPoint(300, 200));
    const CRect layout(100, 60, 180, 140);
    // The rectangle conversion scales both corners and is checked to round-trip back to the same
    // logical rectangle.
    const CRect device = View().LogicalToDevice(layout);
    EXPECT_EQ(device, CRect(200 - scroll.x, 120 - scroll.y, 360 - scroll.x, 280 - scroll.y));
    EXPECT_EQ(View().DeviceToLogical(device), layout);
}

TEST_F(DesignLayoutViewTest, ZoomStepsUseTheZoomFactorAndStayWithinTheLimits)
{
    View().ZoomPercent(100);
    // One step in followed by one step out returns to exactly 1.0, so both steps use the same
    // factor.
    View().ZoomIn();
    EXPECT_NEAR(View().GetZoomLevel(), 1.5f, 1e-4f); // 1.25 x 1.2
    View().ZoomOut();
    EXPECT_NEAR(View().GetZoomLevel(), 1.0f, 1e-4f);

    // Thirty steps at 1.5 each go far past 22, since 1.5 to the 8th power is already about 25.6,
    // so the zoom must stop at the maximum. Forty steps out from 22 likewise end at the 0.02
    // floor.
    for (int i = 0; i < 30; ++i)
        View().ZoomIn();
    EXPECT_FLOAT_EQ(View().GetZoomLevel(), 22.0f);
    for (int i = 0; i < 40; ++i)
        View().ZoomOut();
    EXPECT_FLOAT_EQ(View().GetZoomLevel(), 0.02f);

    // A fitted view goes back to the normal mode before it steps.
    View().SetZoomMode(SEC_ZOOMFIT);
    View().ZoomIn();
    EXPECT_EQ(View().GetZoomMode(), SEC_ZOOMNORMAL);
}

// The whole move offset is cut down so that the target stays 5 units inside each sheet edge. For
// example, the laser at left 20 moved by -30 would reach -10; the offset becomes -15, giving (5,
// 40, 69, 104). The right-edge row keeps the 64-wide rectangle from sheet.cx - 69 to sheet.cx - 5.
TEST_F(DesignLayoutViewTest, MovingTheSelectionKeepsTheTargetFiveUnitsInsideTheSheet)
{
    SnapOff();
    const CSize sheet = Sheet();
    const CRect start = RectOf(m_laser); // (20, 40, 84, 104)
    struct Row {
        const char* name;
        int dx, dy;
        CRect expected;
    };
    const Row rows[] = {
        {"inside", 10, 10, CRect(30, 50, 94, 114)},
        {"past the left edge", -30, 0, CRect(5, 40, 69, 104)},
        {"past the top edge", 0, -50, CRect(20, 5, 84, 69)},
        {"past the right edge", sheet.cx, 0, CRect(sheet.cx - 69, 40, sheet.cx - 5, 104)},
        {"past the bottom edge", 0, sheet.cy, CRect(20, sheet.cy - 69, 84, sheet.cy - 5)},
        {"past the top-left corner", -100, -100, CRect(5, 5, 69, 69)},
    };
    for (const Row& row : rows) {
        Layout(m_laser)->SetRect(start, FALSE);
        Select({m_laser});
        // The modified flag is cleared before each row, so IsModified afterwards shows that this
        // move itself marked the document.
        m_document->SetModifiedFlag(FALSE);
        CRect target = start;
        target.OffsetRect(row.dx, row.dy);
        View().MoveSelection(row.dx, row.dy, target);
        EXPECT_EQ(RectOf(m_laser), row.expected) << row.name;
        EXPECT_TRUE(m_document->IsModified()) << row.name;
    }

    // Every selected object moves by the one adjusted offset.
    Layout(m_laser)->SetRect(start, FALSE);
    Select({m_laser, m_attenuator});
    const CRect attenuator = RectOf(m_attenuator);
    // The bounding rectangle of the laser and the attenuator starts at left 20. The -30 offset is
    // cut to -15 for the group as a whole, so the attenuator, which could have moved further, also
    // moves only 15.
    View().MoveSelection(-30, 0, View().GetSelectionBoundingRect() - CPoint(30, 0));
    EXPECT_EQ(RectOf(m_attenuator), attenuator - CPoint(15, 0));
}

TEST_F(DesignLayoutViewTest, SnappingComesAfterTheClampAsTheLayoutHasAlwaysDoneIt)
{
    ChangeSettings([](CDS_PropertiesSheetValues& values) {
        values.snapToGrid = TRUE;
        values.horizontalSpacing = 10;
        values.verticalSpacing = 10;
    });
    Select({m_laser});
    // Clamped to left 5, then snapped: 5 is half a step, so it goes to 0.
    View().MoveSelection(-30, 3, RectOf(m_laser) - CPoint(30, -3));
    EXPECT_EQ(RectOf(m_laser), CRect(0, 40, 64, 104));
}

// SetSelectedObjectRect applies only to the first selected object, the attenuator here, and shifts
// the given rectangle without resizing it. At the origin, (0, 0, 64, 64) becomes (5, 5, 69, 69),
// and the laser, selected second, keeps (20, 40, 84, 104).
TEST_F(DesignLayoutViewTest, TheFirstSelectedObjectTakesARectangleShiftedInsideTheSheet)
{
    const CSize sheet = Sheet();
    struct Row {
        const char* name;
        CRect given;
        CRect expected;
    };
    const Row rows[] = {
        {"inside", CRect(100, 100, 164, 150), CRect(100, 100, 164, 150)},
        {"at the origin", CRect(0, 0, 64, 64), CRect(5, 5, 69, 69)},
        {"beyond the lower-right corner", CRect(sheet.cx - 10, sheet.cy - 10, sheet.cx + 54, sheet.cy + 54),
         CRect(sheet.cx - 69, sheet.cy - 69, sheet.cx - 5, sheet.cy - 5)},
    };
    for (const Row& row : rows) {
        Select({m_attenuator, m_laser});
        m_document->SetModifiedFlag(FALSE);
        View().SetSelectedObjectRect(row.given);
        EXPECT_EQ(RectOf(m_attenuator), row.expected) << row.name;
        EXPECT_TRUE(m_document->IsModified()) << row.name;
    }
    EXPECT_EQ(RectOf(m_laser), CRect(20, 40, 84, 104));
}

TEST_F(DesignLayoutViewTest, PlacingAComponentCentresItInsideTheSheetSelectsItAndRecordsTheAdd)
{
    SnapOff();
    // With no object waiting to be placed, PlaceComponent returns false.
    EXPECT_FALSE(View().PlaceComponent(100, 100));

    const CSize sheet = Sheet();
    struct Row {
        const char* name;
        CPoint at;
        CPoint expectedTopLeft;
    };
    // The click point becomes the centre of the 64 by 64 component, then the result is clamped 5
    // units inside the sheet: (300, 300) gives a top-left of 300 - 32 = 268, while the origin
    // would give -32, which is clamped to 5.
    const Row rows[] = {
        {"centred", CPoint(300, 300), CPoint(268, 268)},
        {"at the origin", CPoint(0, 0), CPoint(5, 5)},
        {"beyond the lower-right corner", CPoint(sheet.cx + 40, sheet.cy + 40),
         CPoint(sheet.cx - 69, sheet.cy - 69)},
    };
    for (const Row& row : rows) {
        IExtObject* component = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Attenuator");
        ASSERT_NE(component, nullptr);
        component->AddRef(); // the sheet's reference
        Layout(component)->SetRect(CRect(0, 0, 64, 64), FALSE);
        const int before = DesignVersion().GetCount();
        const int undoBefore = DesignVersion().GetUndoRedoMgr().GetCount();
        // The component waits in m_pPlaceObject only for this one call and is cleared afterwards,
        // so each row places only its own new component.
        View().m_pPlaceObject = component;
        ASSERT_TRUE(View().PlaceComponent(row.at.x, row.at.y)) << row.name;
        View().m_pPlaceObject = nullptr;
        EXPECT_EQ(RectOf(component), CRect(row.expectedTopLeft, CSize(64, 64))) << row.name;
        // One placement appends the component at the end of the design version, makes it the only
        // selection with the tracker around it, and adds exactly one undo step.
        EXPECT_EQ(DesignVersion().GetCount(), before + 1) << row.name;
        EXPECT_EQ(DesignVersion().GetTail(), component) << row.name;
        EXPECT_EQ(component->GetIterationCount(), 3) << row.name;
        ASSERT_EQ(View().GetSelectionCount(), 1) << row.name;
        EXPECT_EQ(View().m_Selection.GetHead(), component) << row.name;
        EXPECT_EQ(View().m_Tracker.m_rect, View().LogicalToDevice(RectOf(component))) << row.name;
        EXPECT_EQ(DesignVersion().GetUndoRedoMgr().GetCount(), undoBefore + 1) << row.name;
    }
}

TEST_F(DesignLayoutViewTest, TheSelectionRectangleTakesInTheBorderPortsOfSelectedComponents)
{
    Select({m_laser, m_attenuator});
    // The laser (20, 40, 84, 104) and the attenuator (140, 40, 204, 104) span (20, 40, 204, 104).
    // Both the bounding rectangle and the selection rectangle report this span here.
    EXPECT_EQ(View().GetSelectionBoundingRect(), CRect(20, 40, 204, 104));
    EXPECT_EQ(View().GetSelectionRect(), CRect(20, 40, 204, 104));

    View().ClearSelection();
    EXPECT_EQ(View().GetSelectionCount(), 0);
    // After clearing, the tracker collapses to the device form of an empty rectangle.
    EXPECT_EQ(View().m_Tracker.m_rect, View().LogicalToDevice(CRect()));
    // The laser stays in the layout: clearing releases nothing.
    EXPECT_NE(DesignVersion().Find(m_laser), nullptr);
}

TEST_F(DesignLayoutViewTest, UpdateHintsRepaintWhatChangedAndDropDeletedObjectsFromTheSelection)
{
    // Painting everything first leaves no pending region, so each later GetUpdateRect shows only
    // what the next hint invalidated.
    Pump();
    CRect invalid;
    ASSERT_FALSE(View().GetUpdateRect(&invalid));

    // A rectangle hint repaints that area only.
    CRectObject area(100, 100, 150, 130);
    m_document->UpdateAllViews(nullptr, HINT_RECT, &area);
    ASSERT_TRUE(View().GetUpdateRect(&invalid));
    EXPECT_EQ(invalid, View().LogicalToDevice(area.m_rect));
    Pump();

    // An object hint for a selected object takes it out of the selection and repaints the old tracker.
    Select({m_laser, m_receiver});
    // The old tracker is saved before the hint, because the repaint covers where the tracker was
    // (inflated by 10 on each side), not where it is after the laser has left the selection.
    CRect oldTracker = View().m_Tracker.m_rect;
    m_document->UpdateAllViews(nullptr, 0, dynamic_cast<CObject*>(m_laser));
    ASSERT_EQ(View().GetSelectionCount(), 1);
    EXPECT_EQ(View().m_Selection.GetHead(), m_receiver);
    EXPECT_EQ(View().m_Tracker.m_rect, View().LogicalToDevice(RectOf(m_receiver)));
    ASSERT_TRUE(View().GetUpdateRect(&invalid));
    oldTracker.InflateRect(10, 10);
    EXPECT_EQ(invalid, oldTracker);
    Pump();

    // One that is not selected changes nothing.
    m_document->UpdateAllViews(nullptr, 0, dynamic_cast<CObject*>(m_attenuator));
    EXPECT_EQ(View().GetSelectionCount(), 1);
    EXPECT_FALSE(View().GetUpdateRect(&invalid));

    // A changed component: where it draws, left for the event loop to paint.
    auto* laser = dynamic_cast<CDS_Component*>(m_laser->GetObject());
    ASSERT_NE(laser, nullptr);
    CObjectChangedHint changed(m_laser->GetID());
    m_document->UpdateAllViews(nullptr, HINT_OBJECT_CHANGED, &changed);
    ASSERT_TRUE(View().GetUpdateRect(&invalid));
    CRect drawn = View().LogicalToDevice(laser->GetDrawnRect());
    // For a changed component, the invalid area is the component's drawn rectangle in device
    // coordinates, grown by one unit on every side.
    drawn.InflateRect(1, 1);
    EXPECT_EQ(invalid, drawn);
    Pump();

    // Any other changed object: the whole window, painted at once.
    CObjectChangedHint drawing(static_cast<IExtObject*>(m_rectangle)->GetID());
    m_document->UpdateAllViews(nullptr, HINT_OBJECT_CHANGED, &drawing);
    // Here nothing stays invalid, because this repaint is done immediately rather than queued for
    // the event loop.
    EXPECT_FALSE(View().GetUpdateRect(&invalid));

    // No hint: the whole window, painted at once.
    m_document->UpdateAllViews(nullptr);
    EXPECT_FALSE(View().GetUpdateRect(&invalid));
}

TEST_F(DesignLayoutViewTest, AutoScrollStepsATenthOfTheWindowAndDropsQueuedSteps)
{
    // A 4000 by 3000 sheet and a scroll start of (1000, 1000) leave room to scroll in every
    // direction, so each row measures a full step.
    m_document->SetLayoutSize(4000, 3000);
    View().SetScrollSizes(MM_TEXT, CSize(4000, 3000));
    View().ZoomPercent(100);
    CRect client;
    View().GetClientRect(&client);
    // Each step is a tenth of the client size in each direction that the cursor is out. A cursor
    // at x equal to the client width already counts as past the right edge.
    const CSize step(client.Width() / 10, client.Height() / 10);
    struct Row {
        const char* name;
        CPoint cursor;
        LRESULT result;
        CSize moved;
    };
    const Row rows[] = {
        {"inside", CPoint(10, 10), 0, CSize(0, 0)},
        {"left", CPoint(-3, 10), 1, CSize(-step.cx, 0)},
        {"right", CPoint(client.Width(), 10), 1, CSize(step.cx, 0)},
        {"above", CPoint(10, -1), 1, CSize(0, -step.cy)},
        {"below right", CPoint(client.Width() + 5, client.Height()), 1, CSize(step.cx, step.cy)},
    };
    for (const Row& row : rows) {
        View().ScrollToPosition(CPoint(1000, 1000));
        const CPoint before = View().GetScrollPosition();
        View().m_nScrollHoldMove = 0;
        // The cursor's x travels in WPARAM through INT_PTR, so negative positions left of the
        // window keep their sign. The result is 0 and nothing moves when the cursor is inside;
        // otherwise the result is 1.
        EXPECT_EQ(View().OnAutoScroll(static_cast<WPARAM>(static_cast<INT_PTR>(row.cursor.x)), row.cursor.y),
                  row.result)
            << row.name;
        EXPECT_EQ(View().GetScrollPosition() - before, row.moved) << row.name;
        // After every call, including the one with the cursor inside, the move hold-off is 2.
        EXPECT_EQ(View().m_nScrollHoldMove, 2) << row.name;
    }

    // Steps that queued up meanwhile are dropped, and the timer holds off.
    View().ScrollToPosition(CPoint(1000, 1000));
    View().m_nScrollHoldQueue = 0;
    for (int i = 0; i < 3; ++i)
        View().PostMessage(CVellich_DesignLayoutView::WM_AUTOSCROLL, static_cast<WPARAM>(-5), 10);
    View().SendMessage(CVellich_DesignLayoutView::WM_AUTOSCROLL, static_cast<WPARAM>(-5), 10);
    EXPECT_EQ(View().m_nScrollHoldQueue, 1);
    MSG left;
    EXPECT_FALSE(::PeekMessage(&left, View().GetSafeHwnd(), CVellich_DesignLayoutView::WM_AUTOSCROLL,
                               CVellich_DesignLayoutView::WM_AUTOSCROLL, PM_NOREMOVE));
    Pump();
    EXPECT_EQ(View().GetScrollPosition(), CPoint(1000 - step.cx, 1000));

    // The timer counts the hold-off down before it looks at the cursor again.
    View().m_nScrollHoldQueue = 1;
    View().m_nScrollHoldMove = 2;
    // Each timer tick lowers both hold-off counters by one: queue 1 to 0 and move 2 to 1, then the
    // second tick brings move down to 0.
    CVellich_DesignLayoutView::AutoScrollTimerProc(View().GetSafeHwnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(View().m_nScrollHoldQueue, 0);
    EXPECT_EQ(View().m_nScrollHoldMove, 1);
    CVellich_DesignLayoutView::AutoScrollTimerProc(View().GetSafeHwnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(View().m_nScrollHoldMove, 0);
}

TEST_F(DesignLayoutViewTest, MouseRoutingStopsTheAutoScrollTimerAndKeepsTheToolChoiceOfARightPress)
{
    const CPoint empty = ClientPoint(CPoint(600, 400));
    View().m_bAutoScrollTimer = TRUE;
    // A real timer is started with the flag set, so the release can be shown to clear
    // m_bAutoScrollTimer.
    ASSERT_NE(View().SetTimer(CVellich_DesignLayoutView::AutoScrollTimer, 1000,
                              &CVellich_DesignLayoutView::AutoScrollTimerProc),
              0u);
    Release(empty);
    EXPECT_FALSE(View().m_bAutoScrollTimer);

    // A right press while another tool was chosen by command: no context menu from the view.
    View().m_bLayoutToolChosen = FALSE;
    // When m_bLayoutToolChosen is false, a right press leaves m_bRButtonLayoutTool false.
    Press(empty, Qt::RightButton);
    EXPECT_FALSE(View().m_bRButtonLayoutTool);
    Release(empty, Qt::RightButton);
    View().m_bLayoutToolChosen = TRUE;
    // When the layout tool has been chosen, a context-menu message sets m_bRButtonLayoutTool. The
    // point at (600, 400) lies on empty sheet, so nothing becomes selected.
    View().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(View().GetSafeHwnd()), 0);
    EXPECT_TRUE(View().m_bRButtonLayoutTool);
    EXPECT_EQ(View().GetSelectionCount(), 0);
}

TEST_F(DesignLayoutViewTest, TheDragBlockCarriesTheObjectIdentifierNotItsAddress)
{
    COleDataSource source;
    // The drag block holds exactly one DWORD, the object's ID. The data source stores that same
    // block under the component format, which is where a drop looks for it.
    HGLOBAL block = View().CacheDragData(m_attenuator, &source);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), sizeof(DWORD));
    DWORD id = 0;
    std::memcpy(&id, GlobalLock(block), sizeof(id));
    GlobalUnlock(block);
    EXPECT_EQ(id, m_attenuator->GetID());
    EXPECT_EQ(source.PeekGlobalData(static_cast<CLIPFORMAT>(g_nComponentFormat)), block);
}

TEST_F(DesignLayoutViewTest, DragOverTakesOnlyTheViewsOwnComponentDrag)
{
    SnapOff();
    Select({m_attenuator});
    const CPoint cursor = ClientPoint(CPoint(300, 300));

    // This source offers the component format together with the list format, and it is still
    // refused. The third source offers only the copy-selection format, and its drop returns false.
    COleDataSource list;
    list.CacheGlobalData(static_cast<CLIPFORMAT>(g_nComponentListFormat), GlobalAlloc(GMEM_MOVEABLE, 4));
    list.CacheGlobalData(static_cast<CLIPFORMAT>(g_nComponentFormat), GlobalAlloc(GMEM_MOVEABLE, 4));
    COleDataObject listData(&list);
    COleDataSource component;
    View().CacheDragData(m_attenuator, &component);
    COleDataObject componentData(&component);
    COleDataSource other;
    other.CacheGlobalData(static_cast<CLIPFORMAT>(g_nCopySelectionFormat), GlobalAlloc(GMEM_MOVEABLE, 4));
    COleDataObject otherData(&other);

    View().m_bDragInView = TRUE;
    View().OnDragEnter(&listData, 0, cursor);
    EXPECT_EQ(View().OnDragOver(&listData, 0, cursor), DROPEFFECT_NONE);
    EXPECT_EQ(View().OnDragOver(&otherData, 0, cursor), DROPEFFECT_NONE);
    EXPECT_FALSE(View().OnDrop(&otherData, DROPEFFECT_MOVE, cursor));

    // The view's own component drag is refused while m_bDragInView is false, even though it
    // carries the right format.
    View().m_bDragInView = FALSE;
    EXPECT_EQ(View().OnDragOver(&componentData, 0, cursor), DROPEFFECT_NONE);

    View().m_bDragInView = TRUE;
    EXPECT_EQ(View().OnDragOver(&componentData, 0, cursor), DROPEFFECT_MOVE);
    // The drag rectangle is centred on the cursor just as a placement would be: (300, 300) minus
    // 32 gives (268, 268, 332, 332). Snapping is off, so this position is exact. The drop then
    // moves the tracker there.
    const CRect centred = View().LogicalToDevice(CRect(268, 268, 332, 332));
    EXPECT_EQ(View().m_rcLastDrag, centred);
    EXPECT_FALSE(View().m_bDragEnter);
    EXPECT_TRUE(View().OnDrop(&componentData, DROPEFFECT_MOVE, cursor));
    EXPECT_EQ(View().m_Tracker.m_rect, centred);
}

TEST_F(DesignLayoutViewTest, ARenderedLayoutShowsTheOutsideFillBorderAndShadow)
{
    ChangeSettings([](CDS_PropertiesSheetValues& values) {
        values.documentBorder = TRUE;
        values.documentBackground = RGB(96, 128, 160);
    });
    // A 500 by 300 sheet puts the right border at x 500 and the bottom border at y 300. The shadow
    // is sampled two units beyond each border, and the outside fill is sampled further out.
    m_document->SetLayoutSize(500, 300);
    View().SetScrollSizes(MM_TEXT, CSize(500, 300));
    // Scrolling back to the origin stops the sampled pixels from depending on any scroll left over
    // from the fixture.
    View().ScrollToPosition(CPoint(0, 0));
    Select({m_attenuator});
    View().Invalidate();
    Pump();
    const QImage picture = View().BackBuffer().copy();
    // The image has to reach past x 540 and y 320, or the outside samples would fall off its edge.
    ASSERT_GT(picture.width(), 560);
    ASSERT_GT(picture.height(), 340);
    EXPECT_EQ(picture.pixelColor(540, 100), Colour(RGB(96, 128, 160))) << "outside fill";
    EXPECT_EQ(picture.pixelColor(100, 320), Colour(RGB(96, 128, 160))) << "outside fill below";
    EXPECT_EQ(picture.pixelColor(500, 150), QColor(Qt::black)) << "border";
    EXPECT_EQ(picture.pixelColor(250, 300), QColor(Qt::black)) << "the bottom border, over the fill";
    EXPECT_EQ(picture.pixelColor(502, 150), QColor(150, 150, 150)) << "shadow";
    EXPECT_EQ(picture.pixelColor(250, 302), QColor(150, 150, 150)) << "shadow below";
    EXPECT_EQ(picture.pixelColor(495, 255), QColor(Qt::white)) << "the sheet";
}

TEST_F(DesignLayoutViewTest, APrintedLayoutShowsNeitherTrackerFillNorShadow)
{
    ChangeSettings([](CDS_PropertiesSheetValues& values) {
        values.documentBorder = TRUE;
        values.documentBackground = RGB(96, 128, 160);
        // The grid is hidden so that no grid line can land on a sampled pixel.
        values.showGrid = FALSE;
    });
    m_document->SetLayoutSize(500, 300);
    Select({m_attenuator});
    QImage page(600, 400, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        vell::ToolkitImageDC dc(page);
        dc.m_bPrinting = TRUE;
        View().OnPrepareDC(&dc);
        View().OnDraw(&dc);
    }
    EXPECT_EQ(page.pixelColor(540, 100), QColor(Qt::white)) << "no outside fill";
    EXPECT_EQ(page.pixelColor(502, 150), QColor(Qt::white)) << "no shadow";
    EXPECT_EQ(page.pixelColor(500, 150), QColor(Qt::black)) << "the border";
    // No tracker around the selected attenuator (140, 40)-(204, 104): its frame stays clear.
    EXPECT_EQ(page.pixelColor(137, 70), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(207, 70), QColor(Qt::white));
}

TEST_F(DesignLayoutViewTest, ScreenshotOfALayoutWithASelection)
{
    Select({m_attenuator});
    View().Invalidate();
    Pump();
    // The whole frame widget is grabbed and compared with the stored reference named
    // layout_view_selection.
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    ASSERT_FALSE(picture.isNull());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "layout_view_selection",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

TEST_F(DesignLayoutViewTest, ScreenshotDuringARubberBandThatSelectsTheRectangle)
{
    QWidget* widget = View().GetWidget();
    const auto post = [widget](QEvent::Type type, CPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(at.x, at.y);
        QCoreApplication::postEvent(widget, new QMouseEvent(type, local, widget->mapToGlobal(local), button, buttons,
                                                            Qt::NoModifier));
    };
    // A loop that no posted event ends fails the test rather than hanging it.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    guard.start(vell::test::DeadlineMs(10000));

    const CPoint from = ClientPoint(CPoint(185, 120));
    const CPoint to = ClientPoint(CPoint(340, 215));
    // Every event is posted before Press, because the press starts a loop that takes posted events
    // until the release ends the band. A queued call copies the back buffer between the last move
    // and the release, so the picture shows the band while it is still drawn.
    post(QEvent::MouseMove, CPoint(260, 170), Qt::NoButton, Qt::LeftButton);
    post(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QImage during;
    QMetaObject::invokeMethod(widget, [&] { during = View().BackBuffer().copy(); }, Qt::QueuedConnection);
    post(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Press(from);
    EXPECT_FALSE(timedOut);

    ASSERT_FALSE(during.isNull());
    const auto result = vell::test::CheckScreenshot(during, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "layout_view_rubber_band",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    ASSERT_EQ(View().GetSelectionCount(), 1);
    // The band from (185, 120) to (340, 215) selects only the rectangle.
    EXPECT_EQ(View().m_Selection.GetHead(), static_cast<IExtObject*>(m_rectangle));
}

TEST_F(DesignLayoutViewTest, OkInAComponentsPropertiesShowsWhatAFullRepaintShows)
{
    // The attenuator, linked on both sides, shows its first parameter under its name; the overview
    // shows the whole sheet.
    IExtObjectMgr* parameters = vell::QueryBorrowed<IComponent>(m_attenuator, IID_IComponent)->GetParameters();
    // The attenuator needs at least one parameter, and its first one is set to show under its
    // name.
    ASSERT_NE(parameters->GetHeadPosition(), nullptr);
    POSITION first = parameters->GetHeadPosition();
    vell::QueryBorrowed<IParameter>(parameters->GetNext(first), IID_IParameter)->SetDisplayed(TRUE);
    View().ShowOverviewWnd(CRect(0, 0, 320, 240));
    SECPanWnd* overview = View().GetOverviewWnd();
    ASSERT_NE(overview, nullptr);
    overview->ShowWindow(SW_SHOW);
    View().Invalidate();
    overview->Invalidate();
    const QImage viewBefore = vell::test::GrabWidget(*View().GetWidget());
    const QImage overviewBefore = vell::test::GrabWidget(*overview->GetWidget());

    // The dialog a double-click opens: the name typed on in its label edit (the one showing it), then OK.
    const QString oldName = QString::fromUtf8(m_attenuator->GetName().GetString());
    // DoubleClick does not return until the dialog closes, so this callback runs inside the
    // dialog's loop. It finds the line edit that holds the current name and the button labelled
    // OK, and closes the dialog if either is missing so that the test cannot hang.
    QTimer::singleShot(0, [oldName] {
        QWidget* modal = nullptr;
        if (!vell::test::WaitUntil([&modal] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000)) {
            ADD_FAILURE() << "no dialog shows";
            return;
        }
        QLineEdit* label = nullptr;
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            label = edit->text() == oldName ? edit : label;
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            ok = button->text() == "OK" ? button : ok;
        if (label == nullptr || ok == nullptr) {
            ADD_FAILURE() << "the dialog has no label edit or no OK button";
            modal->close();
            return;
        }
        // The cursor is moved to the end first, so the typed words add to the old name rather than
        // replace it.
        label->end(false);
        QTest::keyClicks(label, " with a longer name");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The press of the double-click would start dragging the component; nothing drops it.
    const vell::DragDropRunner previous =
        vell::SetDragDropRunner([](COleDataSource&, DWORD) { return static_cast<DROPEFFECT>(DROPEFFECT_NONE); });
    DoubleClick(ClientPoint(RectOf(m_attenuator).CenterPoint()));
    vell::SetDragDropRunner(previous);
    ASSERT_EQ(QString::fromUtf8(m_attenuator->GetName().GetString()), oldName + " with a longer name");
    // Any repaint calls still waiting after OK run here, before the images taken after the change
    // are grabbed.
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    const QImage viewAfter = vell::test::GrabWidget(*View().GetWidget());
    const QImage overviewAfter = vell::test::GrabWidget(*overview->GetWidget());
    View().Invalidate();
    overview->Invalidate();
    const QImage viewFull = vell::test::GrabWidget(*View().GetWidget());
    const QImage overviewFull = vell::test::GrabWidget(*overview->GetWidget());

    // The before images must differ from a full repaint, which proves the rename is visible. The
    // after images must match a full repaint, which proves that OK repainted everything the new
    // name touches in both the view and the overview.
    EXPECT_NE(viewBefore, viewFull) << "the new name must show";
    EXPECT_NE(overviewBefore, overviewFull) << "the new name must show";
    const auto view = vell::test::CompareImages(viewAfter, viewFull, {});
    EXPECT_TRUE(view.matches) << view.differingPixels << " pixels of the view differ from a full repaint";
    const auto small = vell::test::CompareImages(overviewAfter, overviewFull, {});
    EXPECT_TRUE(small.matches) << small.differingPixels << " pixels of the overview differ from a full repaint";
    vell::test::SavePicture(viewAfter, "component_ok_view.png");
    vell::test::SavePicture(overviewAfter, "component_ok_overview.png");
}

} // namespace

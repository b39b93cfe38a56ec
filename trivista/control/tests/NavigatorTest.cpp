// The Navigator panel of the 3D view on a camera that records what the panel asks of it: the pads'
// commands and their repeat while held, the preset views, the saved views and their sets, the
// layout on each side and the drag to another side.
#include "trivista/CGD_GraphObject.h"
#include "trivista/control/CUIW_LegendWindow.h"
#include "trivista/control/CUIW_NavigatorWnd.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "trivista/tests/RecordingEngine.h"
#include "platform/com/SafeArray.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/ManualClock.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;
using trivista_test::Format;

// Keeps the camera it is given and writes each change into its log.
class Camera final : public trivista_test::Silent3D {
public:
    // Commands only log; numbers are printed with %g, so the expected strings in the tests use the
    // same format.
    HRESULT Move(double x, double y, double z) override { return Note(Format("Move %g %g %g", x, y, z)); }
    HRESULT RotateWorld(double h, double v) override { return Note(Format("RotateWorld %g %g", h, v)); }
    HRESULT Home() override { return Note("Home"); }
    // Getters hand back the stored fields, which tests set directly to choose what a saved view
    // captures.
    HRESULT GetCamPos(tagVertex* v) override { return Get(v, position); }
    HRESULT SetCamPos(tagVertex v) override
    {
        position = v;
        return Note(Format("SetCamPos %g %g %g", v.x, v.y, v.z));
    }
    HRESULT GetCamCoi(tagVertex* v) override { return Get(v, centre); }
    HRESULT SetCamCoi(tagVertex v) override
    {
        centre = v;
        return Note(Format("SetCamCoi %g %g %g", v.x, v.y, v.z));
    }
    // Fixed range and angles keep captured values known: the saved-view test expects the second
    // angle, 20.
    HRESULT GetVisibleRange(tagVertex* low, tagVertex* high) override
    {
        *low = tagVertex{0, 0, 0, 0};
        *high = tagVertex{5, 6, 7, 0};
        return S_OK;
    }
    HRESULT GetGraphAngles(double* x, double* y, double* z) override
    {
        *x = 10;
        *y = 20;
        *z = 30;
        return S_OK;
    }
    HRESULT SetGraphAngles(double, double, double) override { return Note("SetGraphAngles"); }
    // Copies all 16 floats; matrix starts as 1 followed by fifteen zeros, so restoring an
    // untouched view logs SetArray 1.
    HRESULT GetArray(float* array) override
    {
        std::copy(std::begin(matrix), std::end(matrix), array);
        return S_OK;
    }
    HRESULT SetArray(float* array) override
    {
        std::copy(array, array + 16, matrix);
        // Only the first element is logged, enough to tell the matrices in these tests apart.
        return Note(Format("SetArray %g", array[0]));
    }
    HRESULT GetCamRoll(float* roll) override
    {
        *roll = this->roll;
        return S_OK;
    }
    HRESULT SetCamRoll(float roll) override
    {
        this->roll = roll;
        return Note(Format("SetCamRoll %g", roll));
    }

    // Public so tests can steer what the panel reads back.
    std::vector<std::string> log;
    tagVertex position{1, 2, 3, 0};
    tagVertex centre{0, 0, 0, 0};
    float matrix[16] = {1};
    float roll = 0.5f;

private:
    static HRESULT Get(tagVertex* out, const tagVertex& value)
    {
        *out = value;
        return S_OK;
    }
    // Every change returns S_OK, so the panel never meets a failing camera here.
    HRESULT Note(std::string call)
    {
        log.push_back(std::move(call));
        return S_OK;
    }
};

class NavigatorTest : public EmbeddedControlTest {
protected:
    // Each test starts with a new control and camera, the navigator bound to the 3D view and this
    // camera.
    void SetUp() override
    {
        EmbeddedControlTest::SetUp();
        m_control = Embed();
        ASSERT_NE(m_control, nullptr);
        m_camera = vell::ComPtr<Camera>(new Camera);
        Navigator().Bind(&m_control->View3D(), m_camera.get());
    }
    // Unbinding runs before the base TearDown while m_control is still valid, and is skipped when
    // SetUp got no control.
    void TearDown() override
    {
        // The panel forgets the camera before it goes.
        if (m_control)
            Navigator().Bind(&m_control->View3D(), nullptr);
        EmbeddedControlTest::TearDown();
    }

    CUIW_NavigatorWnd& Navigator() { return m_control->View3D().Navigator(); }
    std::vector<std::string>& Log() { return m_camera->log; }
    // Moves the real cursor to a client point of window; the pad's repeat looks at the cursor on
    // each tick, not at message coordinates.
    static void PointAt(CWnd& window, CPoint point)
    {
        window.ClientToScreen(&point);
        QCursor::setPos(point.x, point.y);
    }

    CUI_TrivistaCtrl* m_control = nullptr;
    vell::ComPtr<Camera> m_camera;
};

TEST_F(NavigatorTest, PadCommandsMoveAndTurnTheCameraByTheSteps)
{
    // Step slots as the rows use them: 0 for sideways moves, 1 for turns, 2 for up and down, 4 for
    // in and out.
    Navigator().m_steps[0] = 0.25;
    Navigator().m_steps[1] = 0.05;
    Navigator().m_steps[2] = 0.5;
    Navigator().m_steps[4] = 0.75;
    struct Row {
        UINT pad;
        int code;
        const char* call;
    };
    // Move-pad codes 7 to 10 repeat codes 0 to 3, while 4 and 11 go down and up by step 2; rows
    // with no call are codes the pads ignore.
    const Row rows[] = {
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 0, "Move -0.25 0 0"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 7, "Move -0.25 0 0"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 2, "Move 0.25 0 0"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 9, "Move 0.25 0 0"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 1, "Move 0 0 0.75"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 8, "Move 0 0 0.75"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 3, "Move 0 0 -0.75"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 10, "Move 0 0 -0.75"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 4, "Move 0 -0.5 0"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 11, "Move 0 0.5 0"},
        {CUIW_NavigatorWnd::IDC_ROTATE_PAD, 0, "RotateWorld -0.05 0"},
        {CUIW_NavigatorWnd::IDC_ROTATE_PAD, 2, "RotateWorld 0.05 0"},
        {CUIW_NavigatorWnd::IDC_ROTATE_PAD, 1, "RotateWorld 0 -0.05"},
        {CUIW_NavigatorWnd::IDC_ROTATE_PAD, 3, "RotateWorld 0 0.05"},
        {CUIW_NavigatorWnd::IDC_MOVE_PAD, 12, nullptr},
        {CUIW_NavigatorWnd::IDC_ROTATE_PAD, 4, nullptr},
        {CUIW_NavigatorWnd::IDC_PRESET_PAD, 7, nullptr},
    };
    for (const Row& row : rows) {
        Log().clear();
        Navigator().OnPadCommand(row.pad, row.code);
        EXPECT_EQ(Log(), row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{})
            << row.pad << " " << row.code;
    }

    // Without an engine nothing is asked.
    Log().clear();
    // With no camera bound, commands and AddView do nothing and no view is kept.
    Navigator().Bind(&m_control->View3D(), nullptr);
    Navigator().OnPadCommand(CUIW_NavigatorWnd::IDC_MOVE_PAD, 0);
    Navigator().AddView();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Navigator().Views().empty());
}

TEST_F(NavigatorTest, PresetViewsPlaceTheCameraAroundTheDataAndLookAtItsCentre)
{
    m_control->SetData(DataObject("Field").get());
    tagVertex min{};
    tagVertex max{};
    m_control->GetDataRange(&min, &max);
    // d is the data box's size and c its centre; each preset runs Home, then sets the position,
    // then looks at c.
    const tagVertex d{max.x - min.x, max.y - min.y, max.z - min.z, 0};
    const tagVertex c{min.x + d.x / 2, min.y + d.y / 2, min.z + d.z / 2, 0};
    const std::string look = Format("SetCamCoi %g %g %g", c.x, c.y, c.z);
    struct Row {
        int code;
        tagVertex camera;
    };
    // Faces sit two box sizes out from the facing side, code 4 one size past the max corner: with
    // x from 0 to 10, code 2 puts the camera at x = 0 - 2*10 = -20.
    const Row rows[] = {
        {0, {c.x, min.y - 2 * d.y, c.z, 0}},
        {1, {c.x, c.y, max.z + 2 * d.z, 0}},
        {2, {min.x - 2 * d.x, c.y, c.z, 0}},
        {3, {c.x, c.y, min.z - 2 * d.z, 0}},
        {4, {max.x + d.x, max.y + d.y, max.z + d.z, 0}},
        {5, {max.x + 2 * d.x, c.y, c.z, 0}},
        {6, {c.x, max.y + 2 * d.y, c.z, 0}},
    };
    for (const Row& row : rows) {
        Log().clear();
        Navigator().OnPadCommand(CUIW_NavigatorWnd::IDC_PRESET_PAD, row.code);
        EXPECT_EQ(Log(), (std::vector<std::string>{"Home",
                                                   Format("SetCamPos %g %g %g", row.camera.x, row.camera.y,
                                                          row.camera.z),
                                                   look}))
            << row.code;
    }

    // A click on the preset pad's centre is code 4 at once.
    Log().clear();
    // A press at (24, 24) on the preset pad acts at once, with no timer, and gives code 4's three
    // calls.
    Navigator().Pad(CUIW_NavigatorWnd::IDC_PRESET_PAD).SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(24, 24));
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[1], Format("SetCamPos %g %g %g", max.x + d.x, max.y + d.y, max.z + d.z));
}

TEST_F(NavigatorTest, AHeldArrowRepeatsAtAFixedPaceUntilReleasedOrLeft)
{
    using std::chrono::milliseconds;
    // The pad's timers run on this clock: each tick comes when the test moves time on.
    vell::test::ManualClock clock;
    CUIW_NavigatorWnd& navigator = Navigator();
    m_control->View3D().ShowNavigator(TRUE);
    navigator.Layout();
    CImageStatic& pad = navigator.Pad(CUIW_NavigatorWnd::IDC_MOVE_PAD);
    EXPECT_EQ(pad.Kind(), CUIW_NavigatorWnd::kMovePadKind);
    // The picture numbers are as the pad reports them: one for idle, one for hovering the right
    // arrow, one for pressing it.
    EXPECT_EQ(pad.ShownPicture(), 243u);

    // Hovering lights the zone.
    pad.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(42, 24));
    EXPECT_EQ(pad.ShownPicture(), 246u);

    PointAt(pad, CPoint(42, 24));
    pad.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(42, 24));
    EXPECT_EQ(pad.State(), CImageStatic::kStateRight);
    EXPECT_EQ(pad.ShownPicture(), 252u);
    // One step each 15 ms while held, none sooner.
    const std::string move = Format("Move %g %g %g", navigator.m_steps[0], 0, 0);
    // 14 ms gives nothing and the 15th gives one step; 135 ms more brings the total to 150 ms,
    // which is 10 steps.
    clock.Advance(milliseconds(14));
    EXPECT_TRUE(Log().empty());
    clock.Advance(milliseconds(1));
    EXPECT_EQ(Log(), std::vector<std::string>{move});
    clock.Advance(milliseconds(135));
    EXPECT_EQ(Log(), std::vector<std::string>(10, move));
    // Releasing stops the repeat, and the pad goes back to the hover picture since the cursor is
    // still over the arrow.
    pad.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(42, 24));
    EXPECT_EQ(pad.State(), CImageStatic::kStateNone);
    EXPECT_EQ(pad.ShownPicture(), 246u);
    clock.Advance(milliseconds(60));
    EXPECT_EQ(Log().size(), 10u);

    // Leaving the pad stops the repeat too: the next tick finds the cursor away.
    pad.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(42, 24));
    // The cursor leaves before time moves on, so the first tick finds it away, moves nothing and
    // clears the pressed picture.
    PointAt(pad, CPoint(300, 300));
    clock.Advance(milliseconds(60));
    EXPECT_EQ(Log().size(), 10u);
    EXPECT_EQ(pad.ShownPicture(), 243u);
    pad.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(42, 24));

    // The right button moves along +Y on the centre and does nothing on the arrows.
    PointAt(pad, CPoint(24, 24));
    // Pressed on an arrow, the right button leaves the state at none.
    pad.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(42, 24));
    EXPECT_EQ(pad.State(), CImageStatic::kStateNone);
    pad.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(42, 24));
    Log().clear();
    // On the centre it enters its own state; after 15 ms one step of size step 2 along +Y is
    // logged.
    pad.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(24, 24));
    EXPECT_EQ(pad.State(), CImageStatic::kStateRightButtonCentre);
    clock.Advance(milliseconds(15));
    pad.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(24, 24));
    EXPECT_EQ(Log(), std::vector<std::string>{Format("Move 0 %g 0", navigator.m_steps[2])});
}

TEST_F(NavigatorTest, SavedViewsComeBackWithTheirSetAndGoWithIt)
{
    // The set loaded second is the active one when the first view is taken, so that view belongs
    // to sea.
    m_control->SetData(DataObject("Field").get());
    m_control->SetData(DataObject("Sea").get());
    CGD_GraphObjectList& sets = *m_control->GetGraphObjectList();
    CGD_GraphObject* field = sets.GetAt(0);
    CGD_GraphObject* sea = sets.GetAt(1);
    CUIW_NavigatorWnd& navigator = Navigator();

    m_camera->position = tagVertex{1, 1, 1, 0};
    navigator.AddView();
    // Selecting legend item 0 makes field active for the second view.
    m_control->Legend().SelectItem(0);
    m_camera->position = tagVertex{2, 2, 2, 0};
    m_camera->matrix[0] = 4;
    navigator.AddView();
    ASSERT_EQ(navigator.Views().size(), 2u);
    EXPECT_EQ(navigator.ViewList().GetItemCount(), 2);
    EXPECT_EQ(navigator.Views().front().set, sea);
    EXPECT_EQ(navigator.Views().back().set, field);
    // Angles come from GetGraphAngles, which gives 10, 20, 30.
    EXPECT_EQ(navigator.Views().back().angles[1], 20.0);

    // The first view brings back its camera and its set; the stored angles stay out.
    Log().clear();
    navigator.RestoreView(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Home", "SetCamPos 1 1 1", "SetCamCoi 0 0 0", "SetArray 1",
                                               "SetCamRoll 0.5"}));
    EXPECT_EQ(sets.GetActive(), sea);
    navigator.RestoreView(7);

    // Updating takes the camera as it is now.
    navigator.ViewList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // UpdateView works on the list's selected row, row 0 here.
    m_camera->position = tagVertex{3, 3, 3, 0};
    navigator.UpdateView();
    EXPECT_EQ(navigator.Views().front().position.x, 3.0);

    // Deleting a set removes exactly the views taken while it was active.
    m_control->Legend().RemoveItem(field);
    ASSERT_EQ(navigator.Views().size(), 1u);
    EXPECT_EQ(navigator.Views().front().set, sea);
    EXPECT_EQ(navigator.ViewList().GetItemCount(), 1);

    // RemoveView takes out the selected row; ClearViews empties both the views and the list items.
    navigator.ViewList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    navigator.RemoveView();
    EXPECT_TRUE(navigator.Views().empty());
    navigator.AddView();
    navigator.ClearViews();
    EXPECT_TRUE(navigator.Views().empty());
    EXPECT_EQ(navigator.ViewList().GetItemCount(), 0);
}

TEST_F(NavigatorTest, NoSavedViewOutlivesTheCopiedArraySetWhenTheArrayChangesShape)
{
    // Builds a rows by columns array of doubles for CopyArrayData and destroys it straight after,
    // so the test relies on the control keeping its own copy.
    const auto copy = [this](ULONG rows, ULONG columns) {
        SAFEARRAYBOUND bounds[2] = {{rows, 0}, {columns, 0}};
        VARIANT array{};
        array.vt = VT_ARRAY | VT_R8;
        array.parray = SafeArrayCreate(VT_R8, 2, bounds);
        m_control->CopyArrayData(&array);
        SafeArrayDestroy(array.parray);
    };
    copy(3, 3);
    CGD_GraphObject* first = m_control->CopyDataSet();
    ASSERT_NE(first, nullptr);
    Navigator().AddView();
    // Copying the same 3x3 shape again keeps the set, and the view taken of it survives.
    copy(3, 3);
    EXPECT_EQ(Navigator().Views().size(), 1u) << "the same shape keeps the set and its view";

    // A 4x5 copy replaces the set: views of the old set go, and the list still holds one set.
    copy(4, 5);
    EXPECT_NE(m_control->CopyDataSet(), nullptr);
    EXPECT_TRUE(Navigator().Views().empty());
    EXPECT_EQ(Navigator().ViewList().GetItemCount(), 0);
    EXPECT_EQ(m_control->GetGraphObjectList()->GetCount(), 1);

    // Deleting the copied set in the legend makes the control forget it as well.
    Navigator().AddView();
    // DeleteSelected removes the copied set, which the test expects to be the selected legend
    // item.
    m_control->Legend().DeleteSelected();
    EXPECT_EQ(m_control->CopyDataSet(), nullptr);
    EXPECT_TRUE(Navigator().Views().empty());
}

TEST_F(NavigatorTest, ThePanelLiesAlongItsSideAndADragMovesItToTheNearestEdge)
{
    CUIW_NavigatorWnd& navigator = Navigator();
    CUIW_3DViewWnd& view = m_control->View3D();
    view.ShowNavigator(TRUE);
    view.MoveWindow(0, 0, 400, 300, TRUE);
    // In a 400x300 view the panel starts on the left, 100 wide and full height.
    navigator.Layout();
    EXPECT_EQ(navigator.PanelRect(), CRect(0, 0, 100, 300));
    navigator.AddView();
    navigator.AddView();
    CPoint place;
    ASSERT_TRUE(navigator.ViewList().GetItemPosition(1, &place));
    // On the left, thumbnails stack downward, item 1 at (0, 68); at the bottom they run rightward,
    // item 1 at (68, 0).
    EXPECT_EQ(place, CPoint(0, 68));

    navigator.BeginDrag();
    EXPECT_TRUE(navigator.IsDragging());
    // While dragging, the panel already takes the nearest edge's shape: (200, 280) is 20 from the
    // bottom, giving a 100-high strip along it.
    navigator.TrackDrag(CPoint(200, 280));
    EXPECT_EQ(navigator.PanelRect(), CRect(0, 200, 400, 300));
    navigator.EndDrag();
    EXPECT_EQ(navigator.Side(), CUIW_NavigatorWnd::kBottom);
    CRect panel;
    navigator.GetWindowRect(&panel);
    view.ScreenToClient(&panel);
    EXPECT_EQ(panel, CRect(0, 200, 400, 300));
    ASSERT_TRUE(navigator.ViewList().GetItemPosition(1, &place));
    EXPECT_EQ(place, CPoint(68, 0));
    CRect list;
    navigator.ViewList().GetWindowRect(&list);
    navigator.ScreenToClient(&list);
    // In the bottom panel the list starts at x 200 and keeps 5 pixels on the other sides: 400-5 =
    // 395, 100-5 = 95.
    EXPECT_EQ(list, CRect(200, 5, 395, 95));

    // Nearest edges, ties to top, bottom, left, right.
    struct Row {
        CPoint point;
        int side;
    };
    // (10, 10) ties top and left and goes top; (200, 150) ties top with bottom and left with
    // right, top winning; (390, 290) ties bottom and right and goes bottom.
    const Row rows[] = {{{200, 10}, CUIW_NavigatorWnd::kTop},   {{200, 290}, CUIW_NavigatorWnd::kBottom},
                        {{5, 150}, CUIW_NavigatorWnd::kLeft},   {{395, 150}, CUIW_NavigatorWnd::kRight},
                        {{10, 10}, CUIW_NavigatorWnd::kTop},    {{200, 150}, CUIW_NavigatorWnd::kTop},
                        {{390, 290}, CUIW_NavigatorWnd::kBottom}};
    for (const Row& row : rows)
        EXPECT_EQ(CUIW_NavigatorWnd::NearestSide(row.point, 400, 300), row.side) << row.point.x << "," << row.point.y;
}

TEST_F(NavigatorTest, APressThatTheSystemTakesForADragStartsTheDragAndAClickDoesNot)
{
    CUIW_NavigatorWnd& navigator = Navigator();
    m_control->View3D().ShowNavigator(TRUE);
    navigator.Layout();
    QWidget* widget = navigator.GetWidget();
    // guard posts Escape at the deadline to break any loop a press enters; the last check shows it
    // never had to.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [widget] {
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    guard.start(vell::test::DeadlineMs(5000));
    const auto post = [widget](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons,
                                                            Qt::NoModifier));
    };
    // The release is queued before the press, so the loop the press enters meets it first and
    // treats the press as a click.
    post(QEvent::MouseButtonRelease, QPointF(50, 250), Qt::NoButton);
    navigator.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 250));
    EXPECT_FALSE(navigator.IsDragging());

    // The move to (52, 251) stays within the drag distance; the one to (80, 260) leaves it, so
    // this press starts a drag and captures the mouse.
    post(QEvent::MouseMove, QPointF(52, 251), Qt::LeftButton);
    post(QEvent::MouseMove, QPointF(80, 260), Qt::LeftButton);
    navigator.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 250));
    EXPECT_TRUE(navigator.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), &navigator);
    // Releasing ends the drag and docks the panel, on the left here.
    navigator.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 260));
    EXPECT_FALSE(navigator.IsDragging());
    EXPECT_EQ(navigator.Side(), CUIW_NavigatorWnd::kLeft);
    EXPECT_TRUE(guard.isActive()) << "the loops ended by themselves";
}

TEST_F(NavigatorTest, ScreenshotsOfTheNavigatorOnTheLeftAndAtTheBottom)
{
    m_control->SetData(DataObject("Field").get());
    CUIW_NavigatorWnd& navigator = Navigator();
    CUIW_3DViewWnd& view = m_control->View3D();
    view.ShowNavigator(TRUE);
    navigator.Layout();
    // The recording engine draws nothing: paint what the snapshots take.
    const COLORREF colours[] = {RGB(200, 60, 40), RGB(40, 120, 200), RGB(60, 170, 80)};
    // Before each AddView the view is repainted with a different coloured block, so each thumbnail
    // carries its own colour.
    for (COLORREF colour : colours) {
        {
            CClientDC dc(&view);
            CRect client;
            view.GetClientRect(&client);
            dc.FillSolidRect(&client, RGB(250, 250, 240));
            dc.FillSolidRect(180, 60, 300, 200, colour);
        }
        navigator.AddView();
    }
    navigator.Pad(CUIW_NavigatorWnd::IDC_MOVE_PAD).SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(42, 24));
    QWidget& control = *m_control->GetWidget();
    // The panel lists a thumbnail of each view taken: each view's colour shows inside the panel.
    // (Whether the move pad still shows its hover when a picture is taken depends on the machine's
    // speed: the pad is not checked.)
    const auto close = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 48;
    };
    // Crops the grab to the navigator's region in the control and wants more than 20 close pixels
    // of each colour.
    const auto checkThumbnails = [&](const QImage& picture, const char* side) {
        const QImage panel = picture.copy(vell::test::RegionOf(control, *navigator.GetWidget()));
        for (COLORREF colour : colours) {
            const QColor wanted(GetRValue(colour), GetGValue(colour), GetBValue(colour));
            int shown = 0;
            for (int y = 0; y < panel.height(); ++y) {
                for (int x = 0; x < panel.width(); ++x)
                    shown += close(panel.pixelColor(x, y), wanted) ? 1 : 0;
            }
            EXPECT_GT(shown, 20) << side << " " << wanted.name().toStdString();
        }
    };
    // Pending paints run before the grab, so the panel shows the current thumbnails.
    QCoreApplication::processEvents();
    const QImage left = vell::test::GrabWidget(control);
    vell::test::SavePicture(left, "trivista_navigator_left.png");
    checkThumbnails(left, "left");

    // The same checks follow once the panel is moved to the bottom and laid out again.
    navigator.SetSide(CUIW_NavigatorWnd::kBottom);
    navigator.Layout();
    QCoreApplication::processEvents();
    const QImage bottom = vell::test::GrabWidget(control);
    vell::test::SavePicture(bottom, "trivista_navigator_bottom.png");
    checkThumbnails(bottom, "bottom");
    // The panel's face shows where the panel lies.
    const QColor face = bottom.pixelColor(150, bottom.height() - 60);
    EXPECT_NE(face, bottom.pixelColor(150, 150));
}

} // namespace

} // namespace trivista

// The frame the application builds, assembled from the real pieces: the workbook, tool bars made by
// the manager (one with combos), the status bar, five docking bars (the overview, the output bar, a
// component's docker and two plain bars) and a project window whose view is zoomed and then scrolled
// through its overview.
#include "app/CUID_DockerDlg.h"
#include "app/CUID_Output.h"
#include "app/CUID_Overview.h"
#include "app/tests/StandInLayoutView.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/SECControlBar.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/Workbook.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

constexpr UINT kImages = 9601;
constexpr UINT kNew = 57600;
constexpr UINT kOpen = 57601;
constexpr UINT kSave = 57603;
constexpr UINT kCalculate = 9610;
constexpr UINT kAddVersion = 9611;
constexpr UINT kVersionCombo = 9612;
constexpr UINT kVersionComboControl = 9613;
constexpr UINT kStandardBar = 9620;
constexpr UINT kVersionBar = 9621;

// The image strip is described once at namespace scope, before any frame exists, with its five
// commands in order; OnCreate loads it by the same id kImages.
const vell::ToolBarResource kImagesResource(vell::ApplicationResources(), kImages,
                                            {kNew, kOpen, kSave, kCalculate, kAddVersion});

// kVersionCombo is shown as a drop-down list combo with its own control id kVersionComboControl
// rather than as a plain button; only the version bar lists it.
BEGIN_BUTTON_MAP(kButtonMap)
    COMBO_BUTTON(kVersionCombo, kVersionComboControl, 0, CBS_DROPDOWNLIST | WS_VSCROLL, 150, 40, 150)
END_BUTTON_MAP()

const UINT kStandardButtons[] = {kNew, kOpen, kSave, 0, kCalculate};
// Two entries, matching the count 2 given with this array in OnCreate; the counts are passed apart
// from the arrays, so each must change with its array (the standard bar's 5 counts its 0 entry
// too).
const UINT kVersionButtons[] = {kAddVersion, kVersionCombo};

// A titled dockable bar with nothing added, for the library and parameter-group bars.
class PlainBar : public SECControlBar {};

class AssembledFrame : public SECWorkbook {
public:
    SECStatusBar m_status;
    CUID_Overview m_overview;
    CUID_Output m_output;
    PlainBar m_library;
    PlainBar m_groups;

    // The frame makes its own tool-bar manager and frees it in the destructor; OnCreate casts the
    // base pointer back to SECToolBarManager.
    AssembledFrame() { m_pControlBarManager = new SECToolBarManager(this); }
    ~AssembledFrame() override { delete m_pControlBarManager; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        // A failed base creation returns -1 at once, so none of the bars below is built.
        if (SECWorkbook::OnCreate(lpCreateStruct) == -1)
            return -1;
        SetWorkbookMode(TRUE);
        // A single separator indicator gives the status bar one message pane, which SetMessageText
        // fills in the test.
        const UINT indicators[] = {ID_SEPARATOR};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 1))
            return -1;
        auto& manager = *static_cast<SECToolBarManager*>(m_pControlBarManager);
        // The images and the button map are supplied before the two tool bars that name their
        // commands are defined.
        manager.LoadToolBarResource(MAKEINTRESOURCE(kImages));
        manager.SetButtonMap(kButtonMap);
        manager.DefineDefaultToolBar(kStandardBar, "Standard", 5, kStandardButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP);
        manager.DefineDefaultToolBar(kVersionBar, "Design Version", 2, kVersionButtons, CBRS_ALIGN_TOP,
                                     AFX_IDW_DOCKBAR_TOP, kStandardBar);
        // Frame docking is enabled before the default dock state is applied and before any
        // DockControlBarEx call.
        EnableDocking(CBRS_ALIGN_ANY);
        manager.SetDefaultDockState();

        // Any failed Create aborts the frame. Unlike the other three, the overview is created
        // without WS_VISIBLE, yet the test later expects it to be visible.
        if (!m_overview.Create(this, IDD_OVERVIEW, CBRS_LEFT, CBRS_EX_STDCONTEXTMENU, 0xE810) ||
            !m_output.Create(this, CUID_Output::IDD, CBRS_BOTTOM | WS_VISIBLE, CBRS_EX_STDCONTEXTMENU, 0xE830) ||
            !m_library.Create(this, "Component Library", WS_CHILD | WS_VISIBLE | CBRS_LEFT, CBRS_EX_STDCONTEXTMENU,
                              0xE840) ||
            !m_groups.Create(this, "Parameter Groups", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CBRS_EX_STDCONTEXTMENU,
                             0xE850))
            return -1;
        // FALSE moves the output bar's member data into its controls.
        m_output.UpdateData(FALSE);
        for (SECControlBar* bar : {static_cast<SECControlBar*>(&m_overview), static_cast<SECControlBar*>(&m_output),
                                   static_cast<SECControlBar*>(&m_library), static_cast<SECControlBar*>(&m_groups)})
            bar->EnableDocking(CBRS_ALIGN_ANY);
        // Each side holds a pair: overview and library on the left, output and groups at the
        // bottom; the third argument is 0 or 1 within a pair and the fractions 0.6 and 0.4 add up
        // to 1.0.
        DockControlBarEx(&m_overview, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.6f, 200);
        DockControlBarEx(&m_library, AFX_IDW_DOCKBAR_LEFT, 1, 0, 0.4f, 200);
        DockControlBarEx(&m_output, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.6f, 110);
        DockControlBarEx(&m_groups, AFX_IDW_DOCKBAR_BOTTOM, 1, 0, 0.4f, 110);
        return 0;
    }
};

class ProjectWindow : public CMDIChildWnd {};

TEST(MainFrameAssemblyTest, WorkbookBarsToolBarsAndAZoomedViewScrolledThroughItsOverview)
{
    auto* frame = new AssembledFrame; // goes with its window
    ASSERT_TRUE(frame->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 620)));
    // Kept so the end of the test can check whether this frame object still owns the window before
    // destroying it.
    const HWND frameHandle = frame->GetSafeHwnd();

    CWnd component;
    // The docker is given the component before the component has a window; that window is made at
    // the next steps as the docker's child.
    CUID_DockerDlg docker(&component, nullptr, 0);
    ASSERT_TRUE(docker.Create(frame, CUID_DockerDlg::IDD, 0x4114, 0xF31, static_cast<UINT>(CUID_DockerDlg::GetLastDockerID())));
    docker.SetWindowText("Scope");
    ASSERT_TRUE(component.Create(nullptr, "Scope", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &docker, 1));
    docker.EnableDocking(CBRS_ALIGN_ANY);
    // The docker docks alone on the right, so its fraction is 1.0.
    frame->DockControlBarEx(&docker, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 180);

    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(StandInLayoutView);
    auto* child = new ProjectWindow;
    ASSERT_TRUE(child->Create(nullptr, "demo.vkd", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                              frame, &context));
    auto* view = dynamic_cast<StandInLayoutView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    child->InitialUpdateFrame(nullptr, TRUE);
    child->MDIMaximize();
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    // The overview is tied to the view only after the view exists and the frame has been laid out.
    frame->m_overview.SetPanView(view);
    frame->m_output.AddLine("Calculating Project: demo, Design Version: 1, Iteration 1 of 1 ...");
    frame->m_output.AddLine("Calculation finished.");
    frame->SetMessageText("Ready");
    QApplication::processEvents();

    // Zoom in with the overview's button, then drag the overview's rectangle: the view follows.
    frame->m_overview.SendDlgItemMessage(IDC_OVERVIEW_ZOOMIN, BM_CLICK);
    // Zooming in is what lets the view scroll, so there is a position for the drag to change.
    EXPECT_GT(view->GetZoomLevel(), 1.0f);
    const CPoint before = view->GetDeviceScrollPosition();
    SECPanWnd* overview = frame->m_overview.GetPanWnd();
    ASSERT_NE(overview, nullptr);
    const CPoint grab = overview->GetVisibleOutline().CenterPoint();
    // Dragging the outline 30 pixels right and 20 down should raise both scroll coordinates.
    const CPoint drop = grab + CSize(30, 20);
    // Down and move carry MK_LBUTTON, while the button-up carries no keys; coordinates are packed
    // as 16-bit words.
    const auto mouse = [overview](UINT message, CPoint point) {
        overview->SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                              MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    };
    mouse(WM_LBUTTONDOWN, grab);
    mouse(WM_MOUSEMOVE, drop);
    mouse(WM_LBUTTONUP, drop);
    QApplication::processEvents();
    const CPoint after = view->GetDeviceScrollPosition();
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);

    EXPECT_EQ(frame->m_overview.IsVisible(), TRUE);
    EXPECT_EQ(docker.IsVisible(), TRUE);
    const QImage picture = vell::test::GrabWidget(*frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "assembled_main_frame", {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();

    // DestroyWindow runs only when the handle still maps to this frame, so a frame that has
    // already gone is not destroyed twice.
    if (CWnd::FromHandle(frameHandle) == frame)
        frame->DestroyWindow();
    // Widgets queued for deferred deletion are deleted before the test returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

/*
 * Tests a Qt-backed frame window layer with MFC-style classes. They cover command routing through
 * view, document, child frame, main frame and application; idle updates of menu actions and status
 * panes; workbook tabs and plain MDI children; scroll view coordinate mapping; a static splitter;
 * docking bars (layout, drag resizing, context menu, saved dock state); and a dialog bar. Every
 * handler appends to the shared Log list, which the FrameTest SetUp clears, so the order of
 * entries shows which target took a command. The fixture builds an 800x600 MainFrame before each
 * test, and TearDown destroys it only if the window still exists.
 */
#include "platform/qt/FrameWnd.h"

#include "platform/qt/CmdUI.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/Document.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Edit.h"
#include "platform/qt/SECControlBar.h"
#include "platform/qt/SECDialogBar.h"
#include "platform/qt/ScrollView.h"
#include "platform/qt/SplitterWnd.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/WindowHooks.h"
#include "platform/qt/Workbook.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/PaintDC.h"
#include "platform/base/tests/RegistryTestSupport.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <limits>
#include <string>
#include <vector>

namespace {

// Who handled a command, in the order of the route.
std::vector<std::string>& Log()
{
    // A function-local static, so handlers of every class append to the same list, in the order
    // they run.
    static std::vector<std::string> log;
    return log;
}

// Command kBase + k is handled by the targets from level k of the route on (view 0, document 1,
// child frame 2, main frame 3, application 4), so the first one to see it is level k.
constexpr UINT kBase = 34000;
// Only RouteDoc handles and updates this command, so an idle update both checks and enables its
// menu action.
constexpr UINT kCheckedByDocument = 34010;
// No message map has an entry for this id, so an idle update disables its menu action.
constexpr UINT kNobodyHandles = 34011;
// The status bar's second pane; its text comes only from MainFrame::OnUpdateIndicator.
constexpr UINT kStatusIndicator = 34012;
// The File menu entry that toggles the bottom docking bar, through MainFrame's command and update
// handlers.
constexpr UINT kOutputBarCommand = 118;
// One id shared by the menu, the accelerator table, the title string added in SetUp and LoadFrame,
// so a single LoadFrame call picks up all three.
constexpr UINT kMenuId = 9401;
// Its string resource holds a prompt before the newline; the message pane shows that part while
// the menu item is highlighted.
constexpr UINT kPromptedCommand = 34020;

// The File popup must stay first on the menu bar, because the prompt test takes the menu of the
// bar's first action.
const vell::MenuResource kFrameMenu(vell::ApplicationResources(), kMenuId, {
    vell::MenuPopup("&File", {
        vell::MenuCommand("&Prompted", kPromptedCommand),
        vell::MenuCommand("&Checked", kCheckedByDocument),
        vell::MenuCommand("&Nobody", kNobodyHandles),
        vell::MenuCommand("&Output Window", kOutputBarCommand),
    }),
    vell::MenuPopup("&View", {vell::MenuCommand("&Status Bar", ID_VIEW_STATUS_BAR)}),
});

// F7 maps to kBase + 4, which only the application handles, and F8 maps to kBase, which the view
// takes first; so pressing F7 then F8 logs "app" then "view".
const vell::AcceleratorResource kFrameKeys(vell::ApplicationResources(), kMenuId, {{"F7", kBase + 4}, {"F8", kBase}});

class RouteApp : public CWinApp {
public:
    RouteApp() : CWinApp("FrameTest") {}
    void OnAny(UINT) { Log().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
// The range covers all five commands, but the application comes last on the route, so it logs only
// those that no earlier target took.
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
    ON_COMMAND_RANGE(kBase, kBase + 4, OnAny)
END_MESSAGE_MAP()

class RouteDoc : public CDocument {
public:
    // On the test's stack: it must not delete itself when its last view goes.
    RouteDoc() { m_bAutoDelete = FALSE; }
    // Counts every time the document is asked to close and answers with m_mayClose, so a test can
    // make a child or the frame refuse to close.
    BOOL SaveModified() override
    {
        ++m_asked;
        return m_mayClose;
    }
    // Set to FALSE to veto closing; SaveModified returns it unchanged.
    BOOL m_mayClose = TRUE;
    int m_asked = 0;
    // The document's range is kBase..kBase+1, but the view takes kBase first, so the document logs
    // only for kBase + 1.
    void OnAny(UINT) { Log().push_back("document"); }
    void OnChecked() {}
    // Always checks the item; having this entry also leaves the action enabled during idle
    // updates.
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
    ON_COMMAND_RANGE(kBase, kBase + 1, OnAny)
    ON_COMMAND(kCheckedByDocument, OnChecked)
    ON_UPDATE_COMMAND_UI(kCheckedByDocument, OnUpdateChecked)
END_MESSAGE_MAP()

// A scroll view drawing a grid of cells with a diagonal, so its pictures show where it scrolled.
class GridView : public CScrollView {
    // Dynamic creation lets CCreateContext and CSplitterWnd::CreateView build this view from
    // RUNTIME_CLASS alone.
    DECLARE_DYNCREATE(GridView)
public:
    // Starts with a 900x700 text-mode scroll area; tests needing other sizes or mapping modes call
    // SetScrollSizes again.
    GridView() { SetScrollSizes(MM_TEXT, CSize(900, 700)); }
    // Paints the whole scroll area white, draws grey grid lines every 50 units including both
    // edges (19 vertical lines for 900), then a 3-pixel blue diagonal from the origin to the far
    // corner and a red 50x50 square at 100,100.
    void OnDraw(CDC* pDC) override
    {
        const CSize total = GetTotalSize();
        CBrush white(RGB(255, 255, 255));
        pDC->FillRect(CRect(0, 0, total.cx, total.cy), &white);
        CPen grey(PS_SOLID, 1, RGB(190, 200, 215));
        CPen* old = pDC->SelectObject(&grey);
        for (int x = 0; x <= total.cx; x += 50) {
            pDC->MoveTo(x, 0);
            pDC->LineTo(x, total.cy);
        }
        for (int y = 0; y <= total.cy; y += 50) {
            pDC->MoveTo(0, y);
            pDC->LineTo(total.cx, y);
        }
        CPen blue(PS_SOLID, 3, RGB(30, 80, 200));
        pDC->SelectObject(&blue);
        pDC->MoveTo(0, 0);
        pDC->LineTo(total.cx, total.cy);
        // Restores the previous pen before blue and grey go out of scope at the end of the
        // function.
        pDC->SelectObject(old);
        CBrush red(RGB(220, 60, 40));
        pDC->FillRect(CRect(100, 100, 150, 150), &red);
    }
    // Mapped to kBase alone, so the view is the first and only target for that command when it is
    // active.
    void OnAny(UINT) { Log().push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(GridView, CScrollView)
BEGIN_MESSAGE_MAP(GridView, CScrollView)
    ON_COMMAND_RANGE(kBase, kBase, OnAny)
END_MESSAGE_MAP()

class RouteChild : public SECWorksheet {
    // Dynamic creation lets a child frame be made by class, like the view.
    DECLARE_DYNCREATE(RouteChild)
public:
    // Handles kBase..kBase+2, but with a view and document in front of it, it logs only kBase + 2.
    void OnAny(UINT) { Log().push_back("child"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteChild, SECWorksheet)
BEGIN_MESSAGE_MAP(RouteChild, SECWorksheet)
    ON_COMMAND_RANGE(kBase, kBase + 2, OnAny)
END_MESSAGE_MAP()

class TestBar : public SECControlBar {};

// A main frame as the application's: a workbook with a status bar and docking bars, and a View
// command whose check mark follows one bar's visibility.
class MainFrame : public SECWorkbook {
public:
    // Created in OnCreate with a message pane (0) and the kStatusIndicator pane (1).
    SECStatusBar m_status;
    // The three docking bars are members, so they live exactly as long as the MainFrame object.
    TestBar m_left;
    TestBar m_bottom;
    TestBar m_right;

    // Takes kBase..kBase+3; with no active child frame, all four reach it first.
    void OnAny(UINT) { Log().push_back("main"); }
    // Flips the bottom bar's visibility from its current state, so the menu command acts as a
    // toggle.
    void OnOutputBar() { ShowControlBar(&m_bottom, m_bottom.IsVisible() ? FALSE : TRUE, FALSE); }
    // The check mark is read from the bar's visibility at each update, so it also follows hiding
    // by the close box or a floating window's close.
    void OnUpdateOutputBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bottom.IsVisible() ? 1 : 0); }
    void OnUpdateIndicator(CCmdUI* pCmdUI) { pCmdUI->SetText("Ln 7"); }

    // Any failing step returns -1, which fails LoadFrame and the SetUp assertion.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        // The base class must create the frame first, since the status bar and bars are created as
        // its children.
        if (SECWorkbook::OnCreate(lpCreateStruct) == -1)
            return -1;
        // ID_SEPARATOR makes pane 0 the message pane; kStatusIndicator becomes pane 1, set to 60
        // wide just below.
        const UINT indicators[] = {ID_SEPARATOR, kStatusIndicator};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2))
            return -1;
        m_status.SetPaneInfo(1, kStatusIndicator, SBPS_NORMAL, 60);
        // Docking must be enabled on the frame before any bar can be docked to it.
        EnableDocking(CBRS_ALIGN_ANY);
        // Left is a full-height column 170 wide; bottom and right share the bottom side as columns
        // 0 and 1, splitting its width 0.3 to 0.7, both 90 high.
        const struct {
            TestBar& bar;
            const char* title;
            UINT id;
            UINT side;
            int column;
            float share;
            int size;
        } bars[] = {
            {m_left, "Project Overview", 0xE810, AFX_IDW_DOCKBAR_LEFT, 0, 1.0f, 170},
            {m_bottom, "Calculation Output", 0xE811, AFX_IDW_DOCKBAR_BOTTOM, 0, 0.3f, 90},
            {m_right, "Parameter Groups", 0xE812, AFX_IDW_DOCKBAR_BOTTOM, 1, 0.7f, 90},
        };
        for (const auto& each : bars) {
            // All three are created with CBRS_LEFT; where each ends up comes from
            // DockControlBarEx, as the bottom-bar test confirms.
            if (!each.bar.Create(this, each.title, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CBRS_EX_STDCONTEXTMENU, each.id))
                return -1;
            each.bar.EnableDocking(CBRS_ALIGN_ANY);
            // Arguments after the side are column, row, share and size, as DockPlacement().row
            // reads back in the dock-state test.
            DockControlBarEx(&each.bar, each.side, each.column, 0, each.share, each.size);
        }
        // Turned on last, after the bars are docked; tests that need plain MDI children turn it
        // off again.
        SetWorkbookMode(TRUE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, SECWorkbook)
    ON_COMMAND_RANGE(kBase, kBase + 3, OnAny)
    ON_COMMAND(kOutputBarCommand, OnOutputBar)
    ON_UPDATE_COMMAND_UI(kOutputBarCommand, OnUpdateOutputBar)
    ON_UPDATE_COMMAND_UI(kStatusIndicator, OnUpdateIndicator)
END_MESSAGE_MAP()

class FrameTest : public TemporaryRegistryTest {
protected:
    void SetUp() override
    {
        // The base class sets up the temporary registry before anything writes profile data.
        TemporaryRegistryTest::SetUp();
        // Clears the shared log so each test sees only its own routed commands.
        Log().clear();
        m_app.SetRegistryKey("Vellichord Frame Test");
        // The kMenuId string becomes the frame title prefix ("Frame Test - alpha.vkd"); the
        // kPromptedCommand string supplies the status prompt.
        vell::ApplicationResources().AddStrings({
            {kMenuId, "Frame Test"},
            {kPromptedCommand, "Opens the prompted thing\nPrompted"},
        });
        m_frame = new MainFrame;
        // FWS_ADDTOTITLE appends the active document's title to the frame title, which the
        // workbook test checks after renaming.
        ASSERT_TRUE(m_frame->LoadFrame(kMenuId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // Pixel expectations such as a pane right edge of 800 - 100 depend on this size.
        m_frame->MoveWindow(0, 0, 800, 600);
        m_frame->ShowWindow(SW_SHOW);
        // Makes the frame the application's main window, the target for application-level routing
        // and idle updates.
        m_app.m_pMainWnd = m_frame;
        // Kept so tests and TearDown can tell through CWnd::FromHandle whether the frame window
        // still exists.
        m_frameHandle = m_frame->GetSafeHwnd();
    }
    void TearDown() override
    {
        // Tests that close or destroy the frame leave the handle no longer mapping to m_frame;
        // destroying it again is skipped.
        if (CWnd::FromHandle(m_frameHandle) == m_frame)
            m_frame->DestroyWindow();
        // Runs queued deferred deletions now, so widgets of destroyed windows go before the
        // registry and the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TemporaryRegistryTest::TearDown();
    }

    // Sets the title first so the new tab and frame title carry it; the context makes Create build
    // a GridView tied to the document. It uses EXPECT rather than ASSERT because gtest's fatal
    // assertions cannot be used in a function returning a value.
    RouteChild* OpenChild(RouteDoc& document, const char* title)
    {
        document.SetTitle(title);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(GridView);
        context.m_pCurrentDoc = &document;
        auto* child = new RouteChild;
        EXPECT_TRUE(child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                                  CFrameWnd::rectDefault, m_frame, &context));
        // Shows the child and makes it active, so the most recently opened child is the active
        // one.
        child->InitialUpdateFrame(&document, TRUE);
        return child;
    }

    // Every command enters at the main frame; the log then shows which target on the route handled
    // it first.
    void SendCommand(UINT id) { m_frame->SendMessage(WM_COMMAND, id, 0); }
    // Returns nullptr when the frame made no action for the id, so tests assert on it before use.
    QAction* Action(UINT id) { return m_frame->Actions().Find(id); }

    RouteApp m_app;
    MainFrame* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
};

TEST_F(FrameTest, CommandsRouteThroughViewDocumentChildFrameMainFrameAndApplication)
{
    // Each kBase + k is first taken at route level k, so the log holds one entry per level in
    // route order.
    RouteDoc document;
    OpenChild(document, "Project");
    for (UINT level = 0; level <= 4; ++level)
        SendCommand(kBase + level);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view", "document", "child", "main", "app"}));
}

TEST_F(FrameTest, WithoutAChildFrameCommandsGoToTheMainFrameAndTheApplication)
{
    // With no child frame there is no view, document or child, so the main frame takes levels 0 to
    // 3 and only level 4 reaches the application.
    for (UINT level = 0; level <= 4; ++level)
        SendCommand(kBase + level);
    EXPECT_EQ(Log(), (std::vector<std::string>{"main", "main", "main", "main", "app"}));
}

TEST_F(FrameTest, FrameAcceleratorsTurnKeysInAViewIntoRoutedCommands)
{
    RouteDoc document;
    RouteChild* child = OpenChild(document, "Project");
    // Keys go straight to the view's widget; the frame's accelerator table must still turn them
    // into routed commands.
    QWidget* view = child->GetActiveView()->GetWidget();
    for (const int key : {Qt::Key_F7, Qt::Key_F8}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
    }
    EXPECT_EQ(Log(), (std::vector<std::string>{"app", "view"}));
}

TEST_F(FrameTest, IdleUpdateRunsTheRoutesUpdateHandlersForMenusAndStatusPanes)
{
    RouteDoc document;
    OpenChild(document, "Project");
    // One idle pass runs the update handlers along the route for menu actions and status panes
    // alike.
    m_app.OnIdle(0);
    ASSERT_NE(Action(kCheckedByDocument), nullptr);
    EXPECT_TRUE(Action(kCheckedByDocument)->isChecked());
    EXPECT_TRUE(Action(kCheckedByDocument)->isEnabled());
    EXPECT_FALSE(Action(kNobodyHandles)->isEnabled());
    EXPECT_EQ(m_frame->m_status.GetPaneText(1), CString("Ln 7"));
}

TEST_F(FrameTest, MessagePaneShowsTheHighlightedCommandsPromptAndReadyAfterwards)
{
    // Lets pending events run, so the message pane shows its idle text before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->m_status.GetPaneText(0), CString("Ready"));
    QMenu* file = m_frame->MenuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));
    // Emitting hovered directly simulates highlighting the item without real mouse movement.
    Q_EMIT file->hovered(Action(kPromptedCommand));
    EXPECT_EQ(m_frame->m_status.GetPaneText(0), CString("Opens the prompted thing"));
    file->hide();
    // Hiding the menu must put the idle text back in the message pane.
    EXPECT_EQ(m_frame->m_status.GetPaneText(0), CString("Ready"));
    m_frame->SetMessageText("Placing a component");
    EXPECT_EQ(m_frame->m_status.GetPaneText(0), CString("Placing a component"));
}

TEST_F(FrameTest, WorkbookTabsFollowTheChildFrames)
{
    RouteDoc first;
    RouteDoc second;
    RouteChild* one = OpenChild(first, "alpha.vkd");
    RouteChild* two = OpenChild(second, "beta.vkd");
    // Tabs follow opening order, and the child opened last is active.
    EXPECT_EQ(m_frame->WorkbookTabs(), (std::vector<CString>{"alpha.vkd", "beta.vkd"}));
    EXPECT_EQ(m_frame->MDIGetActive(), two);
    EXPECT_EQ(m_frame->ActiveWorkbookTab(), 1);

    m_frame->MDIActivate(one);
    EXPECT_EQ(m_frame->ActiveWorkbookTab(), 0);
    CString title;
    m_frame->GetWindowText(title);
    // The title joins the kMenuId string and the active document's title.
    EXPECT_EQ(title, CString("Frame Test - alpha.vkd"));

    // The user picks a tab: the child frame goes active with it.
    QTabBar* tabs = m_frame->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Picking a tab in the tab bar must activate the matching child frame.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(m_frame->MDIGetActive(), two);

    // Renaming a document must reach both its tab and the frame title.
    second.SetTitle("gamma.vkd");
    EXPECT_EQ(m_frame->WorkbookTabs(), (std::vector<CString>{"alpha.vkd", "gamma.vkd"}));
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, CString("Frame Test - gamma.vkd"));

    RouteDoc third;
    RouteChild* three = OpenChild(third, "delta.vkd");
    // Closing two removes its tab; delta moves to index 1.
    m_frame->MDIActivate(two);
    two->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_frame->WorkbookTabs(), (std::vector<CString>{"alpha.vkd", "delta.vkd"}));
    CMDIChildWnd* next = m_frame->MDIGetActive();
    ASSERT_NE(next, nullptr);
    // Which child becomes active after the close is not fixed, so only agreement between the
    // active child and the active tab index is checked.
    EXPECT_EQ(m_frame->ActiveWorkbookTab(), next == one ? 0 : 1);
    three->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_frame->WorkbookTabs(), (std::vector<CString>{"alpha.vkd"}));
    EXPECT_EQ(m_frame->MDIGetActive(), one);

    // Leaving workbook mode removes every tab, but the remaining child keeps its sub-window.
    m_frame->SetWorkbookMode(FALSE);
    EXPECT_TRUE(m_frame->WorkbookTabs().empty());
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
}

TEST_F(FrameTest, PlainMdiChildrenMaximizeRestoreAndCycle)
{
    m_frame->SetWorkbookMode(FALSE);
    RouteDoc first;
    RouteDoc second;
    RouteChild* one = OpenChild(first, "one");
    RouteChild* two = OpenChild(second, "two");
    EXPECT_EQ(m_frame->MDIGetActive(), two);
    // With two children, moving to the next from two lands on one.
    m_frame->MDINext();
    EXPECT_EQ(m_frame->MDIGetActive(), one);
    EXPECT_EQ(m_frame->GetActiveFrame(), one);
    EXPECT_EQ(m_frame->GetActiveFrame()->GetActiveDocument(), &first);

    m_frame->MDIMaximize(one);
    BOOL maximized = FALSE;
    // The out parameter reports whether the active child is maximized.
    m_frame->MDIGetActive(&maximized);
    EXPECT_TRUE(maximized);
    m_frame->MDIRestore(one);
    m_frame->MDIGetActive(&maximized);
    EXPECT_FALSE(maximized);

    // Sent through the frame as a command; cascading must give the two children different top-left
    // corners.
    SendCommand(ID_WINDOW_CASCADE);
    CRect cascadedOne, cascadedTwo;
    one->GetWindowRect(&cascadedOne);
    two->GetWindowRect(&cascadedTwo);
    EXPECT_NE(cascadedOne.TopLeft(), cascadedTwo.TopLeft());
}

TEST_F(FrameTest, TheChildLeftWhenTheActiveOneClosesKeepsItsState)
{
    m_frame->SetWorkbookMode(FALSE);
    RouteDoc first;
    RouteDoc second;
    RouteDoc third;
    RouteChild* one = OpenChild(first, "one");
    // Maximizing the first child makes the later ones open maximized too.
    m_frame->MDIMaximize(one);
    OpenChild(second, "two");
    RouteChild* three = OpenChild(third, "three");
    BOOL maximized = FALSE;
    ASSERT_EQ(m_frame->MDIGetActive(&maximized), three);
    ASSERT_TRUE(maximized) << "a child opened over a maximized one shows maximized";

    // Maximized: the child that goes active in its place fills the area as it did.
    three->SendMessage(WM_CLOSE);
    CMDIChildWnd* next = m_frame->MDIGetActive(&maximized);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(maximized);
    // The child left active fills the MDI area's whole viewport, as the closed one did.
    EXPECT_EQ(next->SubWindow()->geometry(), m_frame->MdiArea()->viewport()->rect());

    // Restored: the one left stays a window among others.
    m_frame->MDIRestore(next);
    next->SendMessage(WM_CLOSE);
    // Three children were opened and two closed, leaving one.
    ASSERT_EQ(m_frame->MDIChildren().size(), 1u);
    ASSERT_EQ(m_frame->MDIGetActive(&maximized), m_frame->MDIChildren().front());
    EXPECT_FALSE(maximized);
}

TEST_F(FrameTest, AChildMadeHiddenAndMaximizedShowsMaximizedOutsideTheWorkbook)
{
    // As a document template makes it: hidden, maximised by its class, shown by InitialUpdateFrame.
    m_frame->SetWorkbookMode(FALSE);
    RouteDoc document;
    document.SetTitle("maximized");
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(GridView);
    context.m_pCurrentDoc = &document;
    auto* child = new RouteChild;
    // Created without WS_VISIBLE but with WS_MAXIMIZE; only InitialUpdateFrame shows it.
    ASSERT_TRUE(child->Create(nullptr, "maximized", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | FWS_ADDTOTITLE,
                              CFrameWnd::rectDefault, m_frame, &context));
    child->InitialUpdateFrame(&document, TRUE);
    BOOL maximized = FALSE;
    EXPECT_EQ(m_frame->MDIGetActive(&maximized), child);
    EXPECT_TRUE(maximized);
    // Restored, it keeps a usable size rather than its title bar's.
    m_frame->MDIRestore(child);
    CRect restored;
    child->GetWindowRect(&restored);
    // After restoring, the child must keep at least 200x150 rather than collapsing to its title
    // bar.
    EXPECT_GE(restored.Width(), 200);
    EXPECT_GE(restored.Height(), 150);
}

TEST_F(FrameTest, ClosingAsksTheDocumentsFirst)
{
    RouteDoc kept;
    RouteDoc other;
    RouteChild* keptChild = OpenChild(kept, "kept.vkd");
    OpenChild(other, "other.vkd");
    // From here the kept document refuses every close request.
    kept.m_mayClose = FALSE;

    // The refused child close asks kept once, and both tabs stay.
    keptChild->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_frame->WorkbookTabs().size(), 2u);
    // Closing the frame asks kept again (two asks in all), and the refusal keeps the frame window
    // alive.
    m_frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(CWnd::FromHandle(m_frameHandle), m_frame);
    EXPECT_EQ(kept.m_asked, 2);

    kept.m_mayClose = TRUE;
    // Now every document agrees, so the window goes and TearDown skips DestroyWindow; other ends
    // up asked exactly once over both frame closes.
    m_frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(CWnd::FromHandle(m_frameHandle), nullptr);
    EXPECT_EQ(other.m_asked, 1);
}

TEST_F(FrameTest, ScrollViewConvertsWithItsScrollPosition)
{
    RouteDoc document;
    OpenChild(document, "Project");
    auto* view = dynamic_cast<GridView*>(m_frame->GetActiveFrame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Total 1000x800 with a page of 200x100 and a line of 10x10; the 800x600 frame leaves a
    // smaller client area, asserted next.
    view->SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(200, 100), CSize(10, 10));
    CRect client;
    view->GetClientRect(&client);
    ASSERT_LT(client.Width(), 1000);
    ASSERT_LT(client.Height(), 800);
    // Takes the second scroll bar child as the vertical one; the client width excludes that bar.
    auto* vertical = view->GetWidget()->findChildren<QScrollBar*>().at(1);
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_EQ(client.Width(), view->GetWidget()->width() - vertical->width());

    // The vertical bar's value must match the y scroll position of 150.
    view->ScrollToPosition(CPoint(250, 150));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(250, 150));
    EXPECT_EQ(vertical->value(), 150);
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        CPoint point(300, 200);
        dc.LPtoDP(&point);
        // Device point = logical point minus scroll position: (300 - 250, 200 - 150) = (50, 50).
        EXPECT_EQ(point, CPoint(50, 50));
    }
    // Out-of-range positions are clamped: x to at most 1000 - client width, y to at least 0.
    view->ScrollToPosition(CPoint(5000, -20));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(1000 - client.Width(), 0));

    // The high byte carries the vertical code and the low byte 0xFF leaves x alone; a line down
    // adds the line size, so y goes from 0 to 10.
    view->OnScroll((SB_LINEDOWN << 8) | 0xFF, 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(1000 - client.Width(), 10));
    // A page down adds the page size of 100, so y goes from 10 to 110.
    view->OnScroll((SB_PAGEDOWN << 8) | 0xFF, 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(1000 - client.Width(), 110));

    // A scroll area smaller than the window: what lies outside it is filled.
    view->SetScrollSizes(MM_TEXT, CSize(100, 80));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        CBrush brush(RGB(255, 0, 0));
        view->FillOutsideRect(&dc, &brush);
    }
    // Red at (150, 40), to the right of the 100x80 area, and at (40, 120), below it; (40, 40) lies
    // inside, so it is not filled.
    EXPECT_EQ(view->BackBuffer().pixelColor(150, 40), QColor(255, 0, 0));
    EXPECT_EQ(view->BackBuffer().pixelColor(40, 120), QColor(255, 0, 0));
    EXPECT_NE(view->BackBuffer().pixelColor(40, 40), QColor(255, 0, 0));

    // A metric mode: y grows upwards, so positions below the top are negative.
    view->SetScrollSizes(MM_LOMETRIC, CSize(2000, 2000));
    view->ScrollToPosition(CPoint(0, -500));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 189));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, -500));
}

TEST_F(FrameTest, StaticSplitterLaysOutViewsMadeByClass)
{
    RouteDoc document;
    RouteChild* child = OpenChild(document, "Project");
    auto* splitter = new CSplitterWnd;
    // A 2x2 static splitter inside the child frame; its panes must all be created before layout.
    ASSERT_TRUE(splitter->CreateStatic(child, 2, 2, WS_CHILD | WS_VISIBLE, 0xEA00));
    CCreateContext context;
    context.m_pCurrentDoc = &document;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col)
            ASSERT_TRUE(splitter->CreateView(row, col, RUNTIME_CLASS(GridView), CSize(100, 60), &context));
    }
    // Creating a view in an occupied pane must fail.
    EXPECT_FALSE(splitter->CreateView(0, 0, RUNTIME_CLASS(GridView), CSize(100, 60), &context));
    // Column 0 gets width 150 and minimum 10; rows keep the 60 height given to CreateView.
    splitter->SetColumnInfo(0, 150, 10);
    splitter->MoveWindow(0, 0, 400, 300);
    splitter->RecalcLayout();
    CRect pane;
    splitter->GetPane(0, 0)->GetWindowRect(&pane);
    EXPECT_EQ(pane.Size(), CSize(150, 60));
    splitter->GetPane(1, 1)->GetWindowRect(&pane);
    // The last pane gets what is left after column 0, row 0 and one gap each way: (400 - 150 -
    // gap) by (300 - 60 - gap).
    EXPECT_EQ(pane.Size(), CSize(400 - 150 - CSplitterWnd::kSplitterGap, 300 - 60 - CSplitterWnd::kSplitterGap));
    // Pane ids are AFX_IDW_PANE_FIRST + 16 * row + column, so row 1, column 1 gives +17.
    EXPECT_EQ(splitter->GetPane(1, 1)->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST) + 17);
    int views = 0;
    for (POSITION position = document.GetFirstViewPosition(); position; document.GetNextView(position))
        ++views;
    // The child's own GridView plus the four pane views are all attached to the document.
    EXPECT_EQ(views, 5);
    splitter->DestroyWindow();
    delete splitter;
}

TEST_F(FrameTest, BarsDockBySideRowAndColumnAroundThePane)
{
    CRect left, bottom, right, pane = m_frame->GetPaneArea();
    m_frame->m_left.GetWindowRect(&left);
    m_frame->m_bottom.GetWindowRect(&bottom);
    m_frame->m_right.GetWindowRect(&right);
    m_frame->ScreenToClient(&left);
    m_frame->ScreenToClient(&bottom);
    m_frame->ScreenToClient(&right);
    // The left column keeps its 170 docking width, and the bottom row its 90 height.
    EXPECT_EQ(left.Width(), 170);
    EXPECT_EQ(bottom.Height(), 90);
    // The bottom row starts at x 0, under the left column, which ends at or above its top.
    EXPECT_EQ(bottom.left, 0);
    EXPECT_EQ(right.left, bottom.right);
    // Column shares of 0.3 and 0.7 make bottom:right about 3:7; bottom * 7 must be within 20
    // pixels of right * 3.
    EXPECT_NEAR(bottom.Width() * 7.0, right.Width() * 3.0, 20.0);
    // The central pane lies right of the left bar and above the bottom row.
    EXPECT_EQ(pane.left, left.right);
    EXPECT_EQ(pane.bottom, bottom.top);
    EXPECT_LE(left.bottom, bottom.top);
}

TEST_F(FrameTest, DraggingABarsInnerEdgeResizesItsRow)
{
    TestBar& bar = m_frame->m_bottom;
    const auto mouse = [&bar](UINT message, int y) {
        // Coordinates are client-relative to the bar; y goes through short to WORD so negative
        // values survive packing into the LPARAM.
        bar.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(10, static_cast<WORD>(static_cast<short>(y))));
    };
    // Pressing at y 0 grabs the inner (top) edge; dragging up 40 grows the row from 90 to 130.
    mouse(WM_LBUTTONDOWN, 0);
    mouse(WM_MOUSEMOVE, -40);
    mouse(WM_LBUTTONUP, -40);
    EXPECT_EQ(bar.DockPlacement().size, 130);
    // The right bar shares the row, so its size and height follow.
    EXPECT_EQ(m_frame->m_right.DockPlacement().size, 130);
    CRect rect;
    m_frame->m_right.GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), 130);
    // Releasing the button must release the mouse capture.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Away from the edge the bar's own handling stays.
    mouse(WM_LBUTTONDOWN, 50);
    mouse(WM_MOUSEMOVE, 10);
    mouse(WM_LBUTTONUP, 10);
    EXPECT_EQ(bar.DockPlacement().size, 130);
}

TEST_F(FrameTest, CheckMarkFollowsTheBarAlsoAfterItsCloseBox)
{
    m_app.OnIdle(0);
    ASSERT_NE(Action(kOutputBarCommand), nullptr);
    EXPECT_TRUE(Action(kOutputBarCommand)->isChecked());

    QToolButton* closeBox = m_frame->m_bottom.GetWidget()->findChild<QToolButton*>();
    ASSERT_NE(closeBox, nullptr);
    // The docked bar's own close box hides it without the menu command; the next idle pass clears
    // the check.
    closeBox->click();
    EXPECT_FALSE(m_frame->m_bottom.IsVisible());
    m_app.OnIdle(0);
    EXPECT_FALSE(Action(kOutputBarCommand)->isChecked());

    // The menu action runs OnOutputBar, which shows the hidden bar again.
    Action(kOutputBarCommand)->trigger();
    EXPECT_TRUE(m_frame->m_bottom.IsWindowVisible());
    m_app.OnIdle(0);
    EXPECT_TRUE(Action(kOutputBarCommand)->isChecked());

    // A floating bar's tool window has a close box of its own.
    m_frame->FloatControlBar(&m_frame->m_bottom, CPoint(100, 100));
    QWidget* floatWindow = m_frame->m_bottom.GetWidget()->window();
    ASSERT_NE(floatWindow, m_frame->GetWidget());
    EXPECT_TRUE(floatWindow->isVisible());
    // Closing that tool window hides the bar; triggering the action shows the same window again.
    floatWindow->close();
    EXPECT_FALSE(floatWindow->isVisible());
    m_app.OnIdle(0);
    EXPECT_FALSE(Action(kOutputBarCommand)->isChecked());
    Action(kOutputBarCommand)->trigger();
    EXPECT_TRUE(floatWindow->isVisible());

    // The class library's own bar command: the status bar.
    m_app.OnIdle(0);
    EXPECT_TRUE(Action(ID_VIEW_STATUS_BAR)->isChecked());
    // ID_VIEW_STATUS_BAR is handled without any entry in the shown message maps and toggles the
    // status bar.
    Action(ID_VIEW_STATUS_BAR)->trigger();
    m_app.OnIdle(0);
    EXPECT_FALSE(Action(ID_VIEW_STATUS_BAR)->isChecked());
    EXPECT_FALSE(m_frame->m_status.IsWindowVisible());
}

TEST_F(FrameTest, StandardContextMenuOffersAllowDockingAndHide)
{
    CMenu menu;
    m_frame->m_left.BuildStandardContextMenu(menu);
    CString text;
    // Two items: Allow Docking, checked while the bar is docked, then Hide.
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(0), ID_SEC_ALLOWDOCKING);
    EXPECT_EQ(menu.GetMenuItemID(1), ID_SEC_HIDE);
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("Allow Docking"));
    EXPECT_EQ(menu.GetMenuState(ID_SEC_ALLOWDOCKING, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // The first toggle floats the bar; the second redocks it on the left side it came from.
    m_frame->m_left.OnStandardContextCommand(ID_SEC_ALLOWDOCKING);
    EXPECT_TRUE(m_frame->m_left.IsFloating());
    m_frame->m_left.OnStandardContextCommand(ID_SEC_ALLOWDOCKING);
    EXPECT_FALSE(m_frame->m_left.IsFloating());
    EXPECT_EQ(m_frame->m_left.DockPlacement().side, AFX_IDW_DOCKBAR_LEFT);

    m_frame->m_left.OnStandardContextCommand(ID_SEC_HIDE);
    EXPECT_FALSE(m_frame->m_left.IsVisible());
    // With the left bar hidden, the central pane reaches the frame's left edge.
    EXPECT_EQ(m_frame->GetPaneArea().left, 0);
}

TEST_F(FrameTest, BarsDeletedWithoutTheirWindowLeaveTheFrame)
{
    auto* docker = new TestBar;
    ASSERT_TRUE(docker->Create(m_frame, "Component", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, CBRS_EX_STDCONTEXTMENU, 0xE820));
    docker->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBarEx(docker, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 100);
    // A 100-wide bar on the right of the 800-wide frame leaves the pane ending at 700.
    ASSERT_EQ(m_frame->GetPaneArea().right, 800 - 100);
    // The bar is deleted without DestroyWindow; after the next layout the frame must neither find
    // it by id nor keep room for it.
    delete docker;
    m_frame->RecalcLayout();
    EXPECT_EQ(m_frame->GetControlBar(0xE820), nullptr);
    EXPECT_EQ(m_frame->GetPaneArea().right, 800);

    // Bars outliving their frame's window do not report to it any more.
    auto* orphan = new TestBar;
    ASSERT_TRUE(orphan->Create(m_frame, "Orphan", WS_CHILD | WS_VISIBLE | CBRS_RIGHT, CBRS_EX_STDCONTEXTMENU, 0xE821));
    // Destroying the frame window while the bar object still exists must clear the bar's link to
    // the frame; TearDown then skips its own DestroyWindow.
    m_frame->DestroyWindow();
    EXPECT_EQ(orphan->GetDockingFrame(), nullptr);
    delete orphan;
}

TEST_F(FrameTest, DockStateRoundTripsThroughTheProfile)
{
    // Hidden, floating and moved to another side.
    m_frame->ShowControlBar(&m_frame->m_left, FALSE, FALSE);
    // Saved: left hidden, bottom floating at 300,200, right moved to the right side in row 1 at
    // size 120.
    m_frame->FloatControlBar(&m_frame->m_bottom, CPoint(300, 200));
    m_frame->DockControlBarEx(&m_frame->m_right, AFX_IDW_DOCKBAR_RIGHT, 0, 1, 0.5f, 120);
    const CRect floating = m_frame->m_bottom.FloatRect();
    m_frame->SaveBarState("Bars");

    // Every saved change is undone here, so the reload below must bring each one back.
    m_frame->ShowControlBar(&m_frame->m_left, TRUE, FALSE);
    m_frame->DockControlBarEx(&m_frame->m_bottom, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.3f, 90);
    m_frame->DockControlBarEx(&m_frame->m_right, AFX_IDW_DOCKBAR_BOTTOM, 1, 0, 0.7f, 90);
    ASSERT_FALSE(m_frame->m_bottom.IsFloating());

    m_frame->LoadBarState("Bars");
    EXPECT_FALSE(m_frame->m_left.IsVisible());
    EXPECT_TRUE(m_frame->m_bottom.IsFloating());
    EXPECT_TRUE(m_frame->m_bottom.IsVisible());
    EXPECT_EQ(m_frame->m_bottom.FloatRect(), floating);
    EXPECT_EQ(m_frame->m_right.DockPlacement().side, AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(m_frame->m_right.DockPlacement().row, 1);
    EXPECT_EQ(m_frame->m_right.DockPlacement().size, 120);
    EXPECT_TRUE(m_frame->m_status.IsVisible());
    CRect right;
    m_frame->m_right.GetWindowRect(&right);
    m_frame->ScreenToClient(&right);
    // The reloaded right bar is 120 wide, and the central pane ends at its left edge.
    EXPECT_EQ(right.Width(), 120);
    EXPECT_EQ(m_frame->GetPaneArea().right, right.left);

    // A stored count of bars past any frame's, and a floating size past any screen's, load at once
    // and within reach; the count took every start before.
    AfxGetApp()->WriteProfileInt("Bars-Summary", "Bars", std::numeric_limits<int>::max());
    // Eight bar sections is more than this frame has bars, so every bar that loads gets the
    // oversized float width and height.
    for (int bar = 0; bar < 8; ++bar) {
        CString section;
        section.Format("Bars-Bar%d", bar);
        for (const char* side : {"FloatWidth", "FloatHeight"})
            AfxGetApp()->WriteProfileInt(section, side, std::numeric_limits<int>::max());
    }
    m_frame->LoadBarState("Bars");
    EXPECT_TRUE(m_frame->m_bottom.IsFloating());
    // The oversized float size is clamped to the desktop resolution.
    EXPECT_LE(m_frame->m_bottom.FloatRect().Width(), vell::DesktopDeviceCaps(HORZRES));
    EXPECT_LE(m_frame->m_bottom.FloatRect().Height(), vell::DesktopDeviceCaps(VERTRES));
    // Docked placement is not touched by the float size values.
    EXPECT_EQ(m_frame->m_right.DockPlacement().size, 120);
}

TEST_F(FrameTest, MainFrameWithBarsAndWorkbookLooksRight)
{
    RouteDoc first;
    RouteDoc second;
    OpenChild(first, "filter.vkd");
    RouteChild* shown = OpenChild(second, "modem.vkd");
    auto* view = dynamic_cast<GridView*>(shown->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Scrolling the active view shows the grid off its origin in the picture.
    view->ScrollToPosition(CPoint(60, 40));
    m_frame->SetMessageText("Ready");
    m_app.OnIdle(0);
    // Idle updates and pending events run before grabbing, so menus, status text and layout are
    // final in the screenshot.
    QCoreApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "workbook_frame", {40, 2500});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

namespace {

constexpr UINT kBarTemplate = 9402;
constexpr UINT kBarEdit = 1020;
constexpr UINT kBarOwnButton = 1200;
// The command for this button has no entry in the bar's map, only in the frame's.
constexpr UINT kFrameButton = 1203;

// A child dialog template: an edit for data exchange, a button the bar handles and a button only
// the frame handles.
const vell::DialogResource kBarDialog(vell::ApplicationResources(), kBarTemplate, {
    "", 120, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"EDIT", "", kBarEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 4, 100, 12},
        {"BUTTON", "Zoom In", kBarOwnButton, BS_PUSHBUTTON | WS_TABSTOP, 4, 30, 40, 14},
        {"BUTTON", "%", kFrameButton, BS_PUSHBUTTON | WS_TABSTOP, 50, 30, 40, 14},
    }});

class OutputBar : public SECDialogBar {
public:
    CString m_text = "first line";
    int m_initDialogs = 0;
    int m_ownClicks = 0;
    // UpdateData(FALSE) copies m_text into the edit; UpdateData(TRUE) copies the edit's text back.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kBarEdit, m_text); }
    // Counts WM_INITDIALOG so the test can check creation from the template sends it exactly once.
    LRESULT OnInitDialog(WPARAM, LPARAM)
    {
        ++m_initDialogs;
        return TRUE;
    }
    void OnOwnButton() { ++m_ownClicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OutputBar, SECDialogBar)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
    ON_BN_CLICKED(kBarOwnButton, OnOwnButton)
END_MESSAGE_MAP()

class FrameWithDialogBar : public CFrameWnd {
public:
    OutputBar m_bar;
    int m_frameClicks = 0;
    // Reached only when the bar passes the button's command on to its parent frame.
    void OnFrameButton() { ++m_frameClicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FrameWithDialogBar, CFrameWnd)
    ON_COMMAND(kFrameButton, OnFrameButton)
END_MESSAGE_MAP()

TEST(DialogBarTest, ControlsOfTheTemplateAreTheBarsAndTheirCommandsReachBarThenFrame)
{
    auto* frame = new FrameWithDialogBar;
    ASSERT_TRUE(frame->Create(nullptr, "Dialog bar", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
    const HWND frameHandle = frame->GetSafeHwnd();
    // Docking must be enabled on the frame before the bar is docked.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    OutputBar& bar = frame->m_bar;
    // 4711 has no dialog resource here, so this Create fails and the same bar can then be created
    // with the real template.
    EXPECT_FALSE(bar.Create(frame, 4711, CBRS_BOTTOM, CBRS_EX_STDCONTEXTMENU, 118));
    ASSERT_TRUE(bar.Create(frame, kBarTemplate, 0x4114, 0xF31, 118));
    bar.SetWindowText("Calculation Output");
    bar.EnableDocking(CBRS_ALIGN_BOTTOM);
    frame->DockControlBarEx(&bar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.3f, 100);
    frame->ShowWindow(SW_SHOW);

    // Exactly once: the failed Create did not count, and docking or showing sends it no second
    // time.
    EXPECT_EQ(bar.m_initDialogs, 1);
    EXPECT_TRUE(bar.IsVisible());
    CWnd* edit = bar.GetDlgItem(kBarEdit);
    ASSERT_NE(edit, nullptr);
    // The template's controls are children of the bar itself, placed at or below the top of the
    // bar's inside rectangle.
    EXPECT_EQ(edit->GetParent(), &bar);
    CRect inside, placed;
    bar.GetInsideRect(inside);
    edit->GetWindowRect(&placed);
    bar.ScreenToClient(&placed);
    EXPECT_GE(placed.top, inside.top);

    ASSERT_TRUE(bar.UpdateData(FALSE));
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(shown, CString("first line"));
    edit->SetWindowText("second line");
    ASSERT_TRUE(bar.UpdateData(TRUE));
    EXPECT_EQ(bar.m_text, CString("second line"));

    // The bar's map takes its own button; the frame button's command, unmatched there, goes on to
    // the frame, so each counter reaches one.
    bar.SendDlgItemMessage(kBarOwnButton, BM_CLICK);
    bar.SendDlgItemMessage(kFrameButton, BM_CLICK);
    EXPECT_EQ(bar.m_ownClicks, 1);
    EXPECT_EQ(frame->m_frameClicks, 1);

    frame->DestroyWindow();
    // Once destroyed, the handle no longer maps to any CWnd.
    EXPECT_EQ(CWnd::FromHandle(frameHandle), nullptr);
}

} // namespace

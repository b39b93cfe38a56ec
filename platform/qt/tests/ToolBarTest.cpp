/*
 * Google Test cases for the tool bar manager of a workbook frame: they check that default bars are
 * built and docked, that clicks and combo changes reach the frame, and that idle updates enable
 * and check buttons. They also cover combo creation notices, the customize sheet, saving and
 * loading bar state, menu switching and a screenshot. The fixture's SetUp registers the command
 * strings before MakeFrame, because the frame's OnCreate builds every bar from the image resource,
 * the button map and the default bar definitions. MainFrame records what reaches it in m_log and
 * m_notices, and the tests check those records against the bars they drive.
 */
#include "platform/qt/SECToolBarManager.h"

#include "platform/base/tests/RegistryTestSupport.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/SECToolBarCustomize.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/ToolBarDrag_p.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/Workbook.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kNoProjectMenu = 9601;
constexpr UINT kProjectMenu = 9602;
constexpr UINT kImages = 9603;
constexpr UINT kLateMenu = 9604;

constexpr UINT kNew = 57600;
constexpr UINT kOpen = 57601;
constexpr UINT kCalculate = 34100;
constexpr UINT kCalculateCaption = 34190;
constexpr UINT kOutputWindow = 118;
constexpr UINT kAddVersion = 34101;
constexpr UINT kVersionCombo = 34102;
constexpr UINT kIterationCombo = 34103;
constexpr UINT kNextIteration = 34104;
constexpr UINT kLayoutTool = 34110;
constexpr UINT kZoomTool = 34111;
constexpr UINT kDrawLine = 34112;
constexpr UINT kVersionComboControl = 133;
constexpr UINT kIterationComboControl = 132;

constexpr UINT kStandardBar = 0xE800;
constexpr UINT kLayoutBar = 0xE804;
constexpr UINT kVersionBar = 0xE808;
constexpr UINT kDockersBar = 0xE807;

// The frame starts with this two-popup menu; tests compare the titles with their ampersands, since
// MenuTitles reads the action texts as they are.
const vell::MenuResource kNoProject(vell::ApplicationResources(), kNoProjectMenu, {
    vell::MenuPopup("&File", {vell::MenuCommand("&New", kNew), vell::MenuCommand("&Open...", kOpen)}),
    vell::MenuPopup("&Help", {vell::MenuCommand("&About", 57664)}),
});
// The menu SwitchMenu(kProjectMenu) and the child worksheet bring in; its Edit items are commands
// that are also on the Layout Tools bar.
const vell::MenuResource kProject(vell::ApplicationResources(), kProjectMenu, {
    vell::MenuPopup("&File", {vell::MenuCommand("&New", kNew), vell::MenuCommand("Ca&lculate...", kCalculate)}),
    vell::MenuPopup("&Edit", {vell::MenuCommand("&Layout Tool", kLayoutTool), vell::MenuCommand("&Zoom Tool", kZoomTool)}),
    vell::MenuPopup("Design&Version", {vell::MenuCommand("&Add Design Version", kAddVersion)}),
});

// A menu that only a child frame loads, after the bars exist.
const vell::MenuResource kLate(vell::ApplicationResources(), kLateMenu, {
    vell::MenuPopup("&Draw", {vell::MenuCommand("&Line", kDrawLine)}),
});

// Our own pictures: "New" is a sheet with a folded corner, the others are discs of their own colours.
void DrawButton(UINT id, CDC& dc, const CRect& rect)
{
    // Every id but kNew gets a disc whose colour comes from its id; for kOpen, 57601 mod 200 is 1,
    // so red is 53, green 97 and blue 120 + 31 = 151. Red and green stay within 0..199 and blue
    // within 120..239.
    if (id != kNew) {
        CBrush fill(RGB((id * 53) % 200, (id * 97) % 200, 120 + (id * 31) % 120));
        // The old brush is selected back before returning, so the caller's DC is left as it was
        // given.
        CBrush* old = dc.SelectObject(&fill);
        dc.Ellipse(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
        dc.SelectObject(old);
        return;
    }
    CBrush paper(RGB(255, 255, 255));
    CPen outline(PS_SOLID, 1, RGB(40, 40, 40));
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&paper);
    // A five-point outline; the cut between the second and third points makes the folded corner.
    const POINT sheet[] = {{rect.left + 3, rect.top + 1}, {rect.left + 10, rect.top + 1}, {rect.left + 13, rect.top + 4},
                           {rect.left + 13, rect.top + 14}, {rect.left + 3, rect.top + 14}};
    dc.Polygon(sheet, 5);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// The painter is called once per id in this list, and these are the commands whose buttons and
// menu items get an image.
const vell::ToolBarResource kImagesResource(vell::ApplicationResources(), kImages,
                                            {kNew, kOpen, kOutputWindow, kAddVersion, kNextIteration, kLayoutTool,
                                             kZoomTool, kDrawLine},
                                            DrawButton);

// kOutputWindow becomes a check button, whose checked state OnUpdateOutputWindow sets. The two
// combos get the child control ids 133 and 132 and a width of 150, which
// BarsAreMadeDockedInTheirDefaultState checks. kCalculate shows the text of kCalculateCaption in
// place of an image.
BEGIN_BUTTON_MAP(kButtonMap)
    STD_BUTTON(kOutputWindow, TBBS_CHECKBOX)
    COMBO_BUTTON(kVersionCombo, kVersionComboControl, 0, CBS_DROPDOWNLIST | WS_VSCROLL, 150, 40, 150)
    COMBO_BUTTON(kIterationCombo, kIterationComboControl, 0, CBS_DROPDOWNLIST | WS_VSCROLL, 150, 40, 150)
    TEXT_BUTTON(kCalculate, kCalculateCaption)
END_BUTTON_MAP()

const UINT kStandardButtons[] = {kNew, kOpen, 0, kCalculate, kOutputWindow};
// Each 0 counts in the length passed to DefineDefaultToolBar and comes back from GetButtons as it
// stands.
const UINT kLayoutButtons[] = {kLayoutTool, kZoomTool, 0, kDrawLine};
const UINT kVersionButtons[] = {kAddVersion, kVersionCombo, 0, kIterationCombo, kNextIteration};
// The Dockers bar holds kOutputWindow only, so that command sits on two bars.
const UINT kDockersButtons[] = {kOutputWindow};

// The manager's bars announce windows they make with this registered message, which the map below
// routes to OnToolBarWndNotify.
const UINT WM_SECTOOLBARWNDNOTIFY = RegisterWindowMessage("WM_SECTOOLBARWNDNOTIFY");

class ToolBarApp : public CWinApp {
public:
    ToolBarApp() : CWinApp("ToolBarTest") {}
};

// A main frame as the application's: a workbook with a menu bar, a status bar and tool bars made by
// its manager, update handlers for some buttons and a combo, and the combos' creation notice.
class MainFrame : public SECWorkbook {
public:
    // The manager must exist before OnCreate, which reaches it through Manager(); the frame owns
    // both objects and deletes them in its destructor.
    MainFrame()
    {
        m_pControlBarManager = new SECToolBarManager(this);
        m_pMenuBar = new SECMDIMenuBar;
    }
    ~MainFrame() override
    {
        delete m_pControlBarManager;
        delete m_pMenuBar;
    }
    // Dereferences without a check; the pointer is set in the constructor and lives as long as the
    // frame.
    SECToolBarManager& Manager() { return *m_pControlBarManager; }

    SECStatusBar m_status;
    // The commands that reached the frame, in order; tests compare the whole list or its last
    // entry.
    std::vector<std::string> m_log;
    // How many creation notices each combo control id has had; a repeat would show as a count of
    // 2.
    std::map<UINT, int> m_notices;
    // Starts at 1, so the first idle pass shows the Output Window button checked.
    int m_outputShown = 1;
    // False until a test sets it, so the version combo starts disabled after idle.
    bool m_versionCombosEnabled = false;

    // Returning -1 at either early exit stops the frame's creation.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (SECWorkbook::OnCreate(lpCreateStruct) == -1)
            return -1;
        // One separator pane: pane 0 shows the message text and the buttons' prompts.
        const UINT indicators[] = {ID_SEPARATOR};
        if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 1))
            return -1;
        SECToolBarManager& manager = Manager();
        // The images go in before the map and the definitions, whose buttons take their pictures
        // from this resource.
        manager.LoadToolBarResource(MAKEINTRESOURCE(kImages));
        manager.SetButtonMap(kButtonMap);
        manager.DefineDefaultToolBar(kStandardBar, "Standard", 5, kStandardButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP);
        manager.DefineDefaultToolBar(kLayoutBar, "Layout Tools", 4, kLayoutButtons,
                                     CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP | CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT);
        // The trailing kStandardBar places Design Version after Standard: the first test expects
        // the same row, with its left edge at Standard's right edge.
        manager.DefineDefaultToolBar(kVersionBar, "Design Version", 5, kVersionButtons, CBRS_ALIGN_TOP,
                                     AFX_IDW_DOCKBAR_TOP, kStandardBar);
        // Placed after Design Version; with the two extra flags it starts hidden, as the first
        // test and the customize test expect.
        manager.DefineDefaultToolBar(kDockersBar, "Dockers", 1, kDockersButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP,
                                     kVersionBar, TRUE, FALSE);
        manager.EnableCoolLook(TRUE, 0x300);
        // Docking is enabled before SetDefaultDockState so that the bars have dock sites to go to.
        EnableDocking(CBRS_ALIGN_ANY);
        manager.SetMenuInfo(2, kNoProjectMenu, kProjectMenu);
        manager.SetDefaultDockState();
        return 0;
    }

    void OnNew() { m_log.push_back("new"); }
    void OnCalculate() { m_log.push_back("calculate"); }
    // Each click flips 1 to 0 or 0 to 1; the button's check follows at the next idle update.
    void OnOutputWindow() { m_outputShown = !m_outputShown; }
    void OnUpdateOutputWindow(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_outputShown); }
    // Always disabled, so a handled update can disable a button just as a missing handler does.
    void OnUpdateAddVersion(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Keyed by the combo's control id, not by kVersionCombo; the iteration combo has no handler of
    // its own and is expected to stay enabled.
    void OnUpdateVersionCombo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_versionCombosEnabled ? TRUE : FALSE); }
    void OnVersionChanged() { m_log.push_back("version changed"); }
    // The high word of wParam carries the notice code and lParam the new window's handle. Only
    // SEC_TBN_WNDCREATED for a known window is counted, keyed by its control id. The handler then
    // asks the combo to select item 0, which on an empty combo leaves the selection at CB_ERR. It
    // returns 0 in every case.
    LRESULT OnToolBarWndNotify(WPARAM wParam, LPARAM lParam)
    {
        auto* window = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        if (HIWORD(wParam) == SEC_TBN_WNDCREATED && window) {
            const UINT id = static_cast<UINT>(window->GetDlgCtrlID());
            ++m_notices[id];
            window->SendMessage(CB_SETCURSEL, 0);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, SECWorkbook)
    ON_COMMAND(kNew, OnNew)
    ON_COMMAND(kCalculate, OnCalculate)
    ON_COMMAND(kOutputWindow, OnOutputWindow)
    ON_UPDATE_COMMAND_UI(kOutputWindow, OnUpdateOutputWindow)
    ON_UPDATE_COMMAND_UI(kAddVersion, OnUpdateAddVersion)
    ON_UPDATE_COMMAND_UI(kVersionComboControl, OnUpdateVersionCombo)
    ON_CBN_SELCHANGE(kVersionComboControl, OnVersionChanged)
    ON_REGISTERED_MESSAGE(WM_SECTOOLBARWNDNOTIFY, OnToolBarWndNotify)
END_MESSAGE_MAP()

class ToolBarTest : public TemporaryRegistryTest {
protected:
    // The strings must be in place before MakeFrame, because the bars read their tips and captions
    // when they are built.
    void SetUp() override
    {
        TemporaryRegistryTest::SetUp();
        m_app.SetRegistryKey("Vellichord ToolBar Test");
        // Each command string is "prompt\ntip": the status pane shows the prompt, and the button
        // shows the tip as its tool tip.
        vell::ApplicationResources().AddStrings({
            {kNoProjectMenu, "Vellichord"},
            {kNew, "Create a new project\nNew"},
            {kOpen, "Open an existing project\nOpen"},
            {kCalculate, "Calculate the design\nCalculate"},
            {kCalculateCaption, "Calculate..."},
            {kOutputWindow, "Show or hide the output window\nOutput Window"},
            {kLayoutTool, "Select and move components\nLayout Tool"},
            {kZoomTool, "Zoom in on the layout\nZoom Tool"},
            {kDrawLine, "Draw a line\nLine"},
            {kAddVersion, "Add a design version\nAdd Design Version"},
            {kNextIteration, "Show the next sweep iteration\nNext Sweep Iteration"},
        });
        m_frame = MakeFrame();
    }
    void TearDown() override
    {
        // The frame is destroyed only if its handle still maps to this object, so a frame that a
        // test already tore down is not destroyed again.
        if (m_frame && CWnd::FromHandle(m_frameHandle) == m_frame)
            m_frame->DestroyWindow();
        // Deferred deletes are flushed while the temporary registry still exists, before the base
        // class takes it down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TemporaryRegistryTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT, so a failed LoadFrame is reported and the frame is still
    // returned.
    MainFrame* MakeFrame()
    {
        auto* frame = new MainFrame;
        EXPECT_TRUE(frame->LoadFrame(kNoProjectMenu, WS_OVERLAPPEDWINDOW));
        frame->MoveWindow(0, 0, 760, 420);
        frame->ShowWindow(SW_SHOW);
        // Setting the main window lets m_app.OnIdle run update handlers against this frame.
        m_app.m_pMainWnd = frame;
        m_frameHandle = frame->GetSafeHwnd();
        // Lets the pending layout and show events run, so that the bar rectangles the tests read
        // are final.
        QCoreApplication::processEvents();
        return frame;
    }

    // Returns null for an id the manager has no bar for, such as a removed user bar.
    SECCustomToolBar* Bar(UINT id) { return m_frame->Manager().ToolBarFromID(id); }

    static QToolButton* Button(SECCustomToolBar* bar, UINT id)
    {
        for (QToolButton* button : bar->GetWidget()->findChildren<QToolButton*>()) {
            // A button is matched by the command id stored in its default action's data; hidden
            // buttons are skipped, and the first visible match wins.
            if (button->defaultAction() && button->defaultAction()->data().toUInt() == id && !button->isHidden())
                return button;
        }
        return nullptr;
    }

    // Converts the bar's screen rectangle to frame client coordinates, so the tests can compare it
    // with GetPaneArea.
    CRect BarRect(CControlBar* bar)
    {
        CRect rect;
        bar->GetWindowRect(&rect);
        m_frame->ScreenToClient(&rect);
        return rect;
    }

    // Drops a command on the bar at a client point of the bar, as a drag from the customize sheet
    // (or from another bar) ends.
    static void Drop(SECCustomToolBar* bar, CPoint at, UINT id, UINT fromBar = 0, int fromIndex = -1)
    {
        QWidget* target = nullptr;
        // The last child that accepts drops becomes the target, and the point is mapped from the
        // bar's widget into that child.
        for (QWidget* child : bar->GetWidget()->findChildren<QWidget*>()) {
            if (child->acceptDrops())
                target = child;
        }
        ASSERT_NE(target, nullptr);
        // The mime data is owned here and lives until both events have been sent synchronously. A
        // fromBar of 0 and a fromIndex of -1 stand for a drag that starts on the customize sheet.
        std::unique_ptr<QMimeData> data(vell::MakeToolBarDragData(id, fromBar, fromIndex));
        const QPoint point = target->mapFrom(bar->GetWidget(), QPoint(at.x, at.y));
        QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // The enter event goes first, since a drop target usually acts only on a drag it has
        // accepted.
        QDragEnterEvent enter(QPoint(point), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QCoreApplication::sendEvent(target, &drop);
    }

    static QStringList MenuTitles(QMenuBar* bar)
    {
        QStringList titles;
        for (QAction* action : bar->actions())
            titles << action->text();
        return titles;
    }

    ToolBarApp m_app;
    MainFrame* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
};

TEST_F(ToolBarTest, BarsAreMadeDockedInTheirDefaultState)
{
    SECCustomToolBar* standard = Bar(kStandardBar);
    SECCustomToolBar* version = Bar(kVersionBar);
    SECCustomToolBar* layout = Bar(kLayoutBar);
    SECCustomToolBar* dockers = Bar(kDockersBar);
    ASSERT_TRUE(standard && version && layout && dockers);
    EXPECT_EQ(m_frame->GetControlBar(kStandardBar), standard);

    CString title;
    version->GetWindowText(title);
    EXPECT_EQ(title, CString("Design Version"));
    EXPECT_EQ(standard->GetButtons(), std::vector<UINT>(std::begin(kStandardButtons), std::end(kStandardButtons)));

    // "Design Version" stands next to "Standard" in the top row; "Layout Tools" is a column on the right.
    EXPECT_TRUE(standard->IsVisible());
    EXPECT_EQ(standard->DockPlacement().side, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(version->DockPlacement().side, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(version->DockPlacement().row, standard->DockPlacement().row);
    const CRect standardRect = BarRect(standard);
    const CRect versionRect = BarRect(version);
    // The docked Standard bar is exactly as long as its buttons need, not stretched across the
    // row.
    EXPECT_EQ(standardRect.Width(), standard->FixedLength(TRUE)) << "as long as its buttons";
    EXPECT_EQ(versionRect.left, standardRect.right);
    EXPECT_EQ(versionRect.top, standardRect.top);
    EXPECT_GT(standardRect.top, 0) << "below the menu bar";
    EXPECT_EQ(layout->DockPlacement().side, AFX_IDW_DOCKBAR_RIGHT);
    const CRect layoutRect = BarRect(layout);
    EXPECT_GT(layoutRect.Height(), layoutRect.Width());
    // Layout Tools sits outside the pane area, flush with its right edge.
    EXPECT_EQ(layoutRect.right, m_frame->GetPaneArea().right + layoutRect.Width());
    EXPECT_EQ(m_frame->GetPaneArea().top, standardRect.bottom);
    EXPECT_FALSE(dockers->IsVisible());

    // The combos are child controls of their bar, as wide as the map says.
    auto* combo = dynamic_cast<CComboBox*>(version->GetDlgItem(kVersionComboControl));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetParent(), version);
    CRect comboRect;
    combo->GetWindowRect(&comboRect);
    EXPECT_EQ(comboRect.Width(), 150);
    EXPECT_NE(version->GetDlgItem(kIterationComboControl), nullptr);
    // Each combo is created only on the bar whose button list holds it.
    EXPECT_EQ(standard->GetDlgItem(kVersionComboControl), nullptr);
}

TEST_F(ToolBarTest, ClickingAButtonSendsItsCommandAlongTheFramesRoute)
{
    // An idle pass runs the update handlers first; kNew has a command handler, so its button can
    // take the click.
    m_app.OnIdle(0);
    QToolButton* button = Button(Bar(kStandardBar), kNew);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QToolButton* text = Button(Bar(kStandardBar), kCalculate);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString("Calculate..."));
    // The button-map TEXT_BUTTON entry shows the caption string and no image.
    EXPECT_EQ(text->toolButtonStyle(), Qt::ToolButtonTextOnly);
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_EQ(m_frame->m_log, (std::vector<std::string>{"new", "calculate"}));

    // The tip is the part of the command's string after the newline; the prompt before it shows in
    // the message pane while the mouse is over the button.
    EXPECT_EQ(button->toolTip(), QString("New"));
    EXPECT_FALSE(button->icon().isNull());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(m_frame->m_status.GetPaneText(0), CString("Create a new project"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(m_frame->m_status.GetPaneText(0), CString("Ready"));

    // A combo's selection change reaches the frame's handler through the bar.
    auto* combo = static_cast<CComboBox*>(Bar(kVersionBar)->GetDlgItem(kVersionComboControl));
    combo->AddString("Version 1");
    // WM_COMMAND is sent to the bar, which passes the combo's notice on to the frame's message
    // map.
    Bar(kVersionBar)->SendMessage(WM_COMMAND, MAKEWPARAM(kVersionComboControl, CBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    EXPECT_EQ(m_frame->m_log.back(), "version changed");
}

TEST_F(ToolBarTest, UpdateHandlersEnableAndCheckButtonsAndCombosWhenIdle)
{
    m_app.OnIdle(0);
    QToolButton* add = Button(Bar(kVersionBar), kAddVersion);
    QToolButton* output = Button(Bar(kStandardBar), kOutputWindow);
    QToolButton* next = Button(Bar(kVersionBar), kNextIteration);
    ASSERT_TRUE(add && output && next);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(output->isChecked());
    // kNextIteration has neither a command nor an update handler, so the idle update disables it.
    EXPECT_FALSE(next->isEnabled()) << "nobody handles the command";
    EXPECT_FALSE(Bar(kVersionBar)->GetDlgItem(kVersionComboControl)->IsWindowEnabled());
    // No handler matches this combo's control id, and it stays enabled.
    EXPECT_TRUE(Bar(kVersionBar)->GetDlgItem(kIterationComboControl)->IsWindowEnabled());

    // The click toggles m_outputShown to 0 and the flag is set; both take effect only on the next
    // OnIdle.
    QTest::mouseClick(output, Qt::LeftButton);
    m_frame->m_versionCombosEnabled = true;
    m_app.OnIdle(0);
    EXPECT_FALSE(output->isChecked());
    EXPECT_TRUE(Bar(kVersionBar)->GetDlgItem(kVersionComboControl)->IsWindowEnabled());
}

TEST_F(ToolBarTest, EachComboWindowIsAnnouncedOnceWithItsControlId)
{
    // Both combos were announced once during OnCreate.
    EXPECT_EQ(m_frame->m_notices, (std::map<UINT, int>{{kIterationComboControl, 1}, {kVersionComboControl, 1}}));
    // Laying the bar out again, adding buttons and restoring the state keep the combo windows.
    SECCustomToolBar* version = Bar(kVersionBar);
    CWnd* combo = version->GetDlgItem(kVersionComboControl);
    // Rebuilding, inserting a button, resetting the dock state and a save and load round trip must
    // all keep the same combo window, with no further notice.
    version->Rebuild();
    version->InsertButton(0, kDrawLine);
    m_frame->Manager().SetDefaultDockState();
    m_frame->Manager().SaveState("Bars");
    m_frame->Manager().LoadState("Bars");
    EXPECT_EQ(version->GetDlgItem(kVersionComboControl), combo);
    EXPECT_EQ(m_frame->m_notices, (std::map<UINT, int>{{kIterationComboControl, 1}, {kVersionComboControl, 1}}));
    // The handler's answer reached the combo.
    auto* made = static_cast<CComboBox*>(combo);
    EXPECT_EQ(made->GetCurSel(), CB_ERR) << "empty combo: nothing to select";

    // A combo whose button leaves the bar loses its window; put back, a new window is announced.
    version->RemoveButton(version->CommandToIndex(kVersionCombo));
    EXPECT_EQ(version->GetDlgItem(kVersionComboControl), nullptr);
    version->InsertButton(1, kVersionCombo);
    EXPECT_NE(version->GetDlgItem(kVersionComboControl), nullptr);
    EXPECT_EQ(m_frame->m_notices[kVersionComboControl], 2);
}

TEST_F(ToolBarTest, CustomizeSheetDragsButtonsOnAndOffBarsAndResets)
{
    SECCustomToolBar* standard = Bar(kStandardBar);
    SECCustomToolBar* version = Bar(kVersionBar);
    SECToolBarSheet sheet("Customize", m_frame);
    SECToolBarsPage bars;
    bars.SetManager(&m_frame->Manager());
    SECToolBarCmdPage commands;
    commands.SetManager(&m_frame->Manager());
    commands.DefineBtnGroup("Standard", 5, kStandardButtons);
    commands.DefineBtnGroup("Layout Tools", 4, kLayoutButtons);
    sheet.AddPage(&bars);
    sheet.AddPage(&commands);

    bool acted = false;
    // If the deadline expires, the guard ends the dialog with -99, so DoModal returns and the test
    // fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { sheet.EndDialog(-99); });
    guard.start(vell::test::DeadlineMs(20000));
    // A zero-delay timer runs inside the modal loop of DoModal, while the sheet is up and the
    // manager is in config mode.
    QTimer::singleShot(0, [&] {
        acted = true;
        EXPECT_TRUE(m_frame->Manager().InConfigMode());
        // The tool bars page lists the bars with their visibility.
        EXPECT_EQ(bars.GetBarCount(), 4);
        EXPECT_EQ(bars.GetBarTitle(3), CString("Dockers"));
        EXPECT_TRUE(bars.IsBarChecked(0));
        EXPECT_FALSE(bars.IsBarChecked(3));
        bars.ShowBar(3, TRUE);
        EXPECT_TRUE(Bar(kDockersBar)->IsVisible());

        // The commands page: a group's buttons, dropped on a bar between two buttons.
        EXPECT_TRUE(sheet.SetActivePage(1));
        commands.SelectGroup(1);
        // Group 1 is Layout Tools; four entries less the 0 leave three buttons.
        EXPECT_EQ(commands.GroupButtons().size(), 3u);
        CRect second;
        standard->GetItemRect(1, &second);
        // Dropped 2 pixels inside button 1, kZoomTool goes in before kOpen, at index 1.
        Drop(standard, CPoint(second.left + 2, second.CenterPoint().y), kZoomTool);
        EXPECT_EQ(standard->GetButtons(), (std::vector<UINT>{kNew, kZoomTool, kOpen, 0, kCalculate, kOutputWindow}));

        // A bar's button dragged to another bar moves there; dragged off every bar, it goes.
        CRect end;
        version->GetItemRect(version->GetButtonCount() - 1, &end);
        // After that insert kOpen is at index 2 (kNew, kZoomTool, kOpen), which is what fromIndex
        // names; the drop past the last button appends it.
        Drop(version, CPoint(end.right + 5, end.CenterPoint().y), kOpen, kStandardBar, 2);
        EXPECT_EQ(version->GetButtons().back(), kOpen);
        EXPECT_EQ(standard->CommandToIndex(kOpen), -1);
        // Index 0 is kNew here; it is dropped off every bar and leaves the bar's list.
        standard->ButtonDraggedOff(0, kNew);
        EXPECT_EQ(standard->GetButtons(), (std::vector<UINT>{kZoomTool, 0, kCalculate, kOutputWindow}));

        // Reset gives the default buttons back; a new bar floats, empty, and takes drops.
        EXPECT_TRUE(sheet.SetActivePage(0));
        bars.ResetBar(0);
        EXPECT_EQ(standard->GetButtons(), std::vector<UINT>(std::begin(kStandardButtons), std::end(kStandardButtons)));
        SECCustomToolBar* mine = bars.NewBar("Mine");
        ASSERT_NE(mine, nullptr);
        EXPECT_TRUE(mine->IsFloating());
        EXPECT_EQ(bars.GetBarCount(), 5);
        Drop(mine, CPoint(4, 4), kDrawLine);
        EXPECT_EQ(mine->GetButtons(), std::vector<UINT>{kDrawLine});
        // Index 4 is the bar made as "Mine"; resetting a user bar removes it, so the count falls
        // back to 4.
        bars.ResetBar(4);
        EXPECT_EQ(bars.GetBarCount(), 4) << "a bar the user made goes on reset";
        bars.SetToolTips(FALSE);
        EXPECT_TRUE(Button(standard, kNew)->toolTip().isEmpty());
        bars.SetToolTips(TRUE);
        EXPECT_EQ(Button(standard, kNew)->toolTip(), QString("New"));
        // OK ends DoModal with IDOK, after which config mode must be off.
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(acted);
    EXPECT_FALSE(m_frame->Manager().InConfigMode());
}

TEST_F(ToolBarTest, ChangedAndNewBarsRoundTripWithTheBarState)
{
    SECCustomToolBar* standard = Bar(kStandardBar);
    standard->RemoveButton(standard->CommandToIndex(kOpen));
    standard->InsertButton(0, kDrawLine);
    SECCustomToolBar* mine = m_frame->Manager().CreateUserToolBar("Mine");
    ASSERT_NE(mine, nullptr);
    // The user bar's id is kept, so that the restored bar can be found on the new frame.
    const UINT mineId = static_cast<UINT>(mine->GetDlgCtrlID());
    mine->SetButtons(std::vector<UINT>{kZoomTool, 0, kLayoutTool});
    m_frame->ShowControlBar(Bar(kVersionBar), FALSE, FALSE);
    // Docking Layout Tools on the left is part of the state that LoadState must bring back.
    m_frame->DockControlBarEx(Bar(kLayoutBar), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 30);
    m_frame->Manager().SaveState("Bars");
    const std::vector<UINT> changed = standard->GetButtons();

    // A new frame starts from the defaults, then takes the saved state.
    m_frame->DestroyWindow();
    m_frame = MakeFrame();
    // Before LoadState the new frame has the default buttons; only the load brings the changes
    // back.
    EXPECT_EQ(Bar(kStandardBar)->GetButtons(), std::vector<UINT>(std::begin(kStandardButtons), std::end(kStandardButtons)));
    m_frame->Manager().LoadState("Bars");
    EXPECT_EQ(Bar(kStandardBar)->GetButtons(), changed);
    SECCustomToolBar* restored = Bar(mineId);
    ASSERT_NE(restored, nullptr);
    CString title;
    restored->GetWindowText(title);
    EXPECT_EQ(title, CString("Mine"));
    EXPECT_EQ(restored->GetButtons(), (std::vector<UINT>{kZoomTool, 0, kLayoutTool}));
    EXPECT_TRUE(restored->IsFloating());
    EXPECT_FALSE(Bar(kVersionBar)->IsVisible());
    EXPECT_EQ(Bar(kLayoutBar)->DockPlacement().side, AFX_IDW_DOCKBAR_LEFT);
    // Loading the state must not announce the version combo a second time.
    EXPECT_EQ(m_frame->m_notices[kVersionComboControl], 1);
}

TEST_F(ToolBarTest, MenuBarSwitchesMenusByIdAndShowsTheButtonsImages)
{
    SECMenuBar* menuBar = m_frame->Manager().GetMenuBar();
    ASSERT_EQ(menuBar, m_frame->m_pMenuBar);
    QMenuBar* bar = m_frame->MenuBar();
    EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&Help"}));

    EXPECT_TRUE(menuBar->SwitchMenu(kProjectMenu));
    EXPECT_EQ(menuBar->GetMenuID(), kProjectMenu);
    EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&Edit", "Design&Version"}));
    // An id with no menu resource returns false and leaves the current menu in place.
    EXPECT_FALSE(menuBar->SwitchMenu(4711));
    EXPECT_EQ(menuBar->GetMenuID(), kProjectMenu);

    // The menu items of commands that are buttons too show the buttons' images, and keep their
    // own texts although the buttons made the commands first.
    QMenu* edit = bar->actions().at(1)->menu();
    ASSERT_NE(edit, nullptr);
    QAction* layoutTool = edit->actions().at(0);
    EXPECT_EQ(layoutTool->text(), QString("&Layout Tool"));
    EXPECT_FALSE(layoutTool->icon().isNull());
    // The menu item and the bar button share one QAction, yet the item keeps the menu's text.
    EXPECT_EQ(layoutTool, Button(Bar(kLayoutBar), kLayoutTool)->defaultAction());

    // A menu loaded after the bars made their commands' actions still shows its texts.
    CMenu late;
    // kLateMenu is loaded only here, after the bars have already made the actions for their
    // commands.
    ASSERT_TRUE(m_frame->Actions().LoadMenu(late, kLateMenu));
    CString text;
    late.GetMenuString(kDrawLine, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("&Line"));

    EXPECT_TRUE(menuBar->SwitchMenu(kNoProjectMenu));
    EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&Help"}));

    // A project window's menu shows while it is active, the frame's own once it is gone.
    auto* child = new SECWorksheet;
    // A child frame built with kProjectMenu switches the menu bar to that menu while it is active.
    ASSERT_TRUE(child->LoadFrame(kProjectMenu, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
    child->InitialUpdateFrame(nullptr, TRUE);
    QCoreApplication::processEvents();
    EXPECT_EQ(menuBar->GetMenuID(), kProjectMenu);
    EXPECT_EQ(MenuTitles(bar), QStringList({"&File", "&Edit", "Design&Version"}));
    child->DestroyWindow();
    QCoreApplication::processEvents();
    // Once the child is destroyed, the frame's own menu id comes back.
    EXPECT_EQ(menuBar->GetMenuID(), kNoProjectMenu);
}

TEST_F(ToolBarTest, FrameWithTwoToolBarsAndTheMenuBarLooksRight)
{
    // Layout Tools is hidden and the version combo is filled and enabled, so the picture shows the
    // two top bars with a selected combo.
    m_frame->ShowControlBar(Bar(kLayoutBar), FALSE, FALSE);
    auto* combo = static_cast<CComboBox*>(Bar(kVersionBar)->GetDlgItem(kVersionComboControl));
    combo->AddString("Design Version 1");
    combo->SetCurSel(0);
    m_frame->m_versionCombosEnabled = true;
    m_frame->SetMessageText("Ready");
    m_app.OnIdle(0);
    QCoreApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "toolbar_frame", {40, 2500});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

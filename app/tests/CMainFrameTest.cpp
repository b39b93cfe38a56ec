// The real main frame, offscreen, with the sample libraries registered and a project window open on
// a project document: its bars and docking windows, the commands that show and hide them, the two
// combos, docker views, script errors, the close sequence and the library folders.
#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/CUID_DockerDlg.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/MainFrameFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "app/tests/ProjectFixtures.h"
#include "framework/IComponentWindow.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Properties.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Menu.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#undef signals

namespace {

using vell::test::mainframe::CommandState;
using vell::test::mainframe::MainFrameTest;

// Counts notifications and reports a fixed preferred size of 120 by 80.
class FakeViewObject : public IComponentViewObject {
public:
    int notified = 0;
    void OnNotify() override { ++notified; }
    void GetPreferredSize(int* cx, int* cy) override
    {
        *cx = 120;
        *cy = 80;
    }
};

// Reference counting is a no-op returning 1, so the stack object's own lifetime decides when it
// goes. GetWindow answers null, and Update calls are counted in updates.
class FakeComponentWindow : public IComponentWindow {
public:
    FakeViewObject object;
    int updates = 0;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    CWnd* GetWindow() override { return nullptr; }
    IComponentViewObject* GetViewObject() override { return &object; }
    void Update() override { ++updates; }
    void OnLinksChanged() override {}
};

TEST_F(MainFrameTest, ToolBarsAndDockingWindowsWithTheirTitlesIdsAndPlaces)
{
    struct Bar {
        UINT id;
        const char* title;
        bool visible;
    };
    const Bar toolBars[] = {
        {0xE800, "Standard", true}, {0xE804, "Layout Tools", true}, {0xE808, "Design Version", true},
        {0xE807, "Dockers", false}, {0xE806, "Tools", false},
    };
    // ToolBars() must list the five bars in the same order as toolBars, because each entry is
    // compared by index.
    const auto& made = m_frame->m_pControlBarManager->ToolBars();
    ASSERT_EQ(made.size(), 5u);
    for (size_t i = 0; i < std::size(toolBars); ++i) {
        SCOPED_TRACE(toolBars[i].title);
        CControlBar* bar = m_frame->GetControlBar(toolBars[i].id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(made[i], bar);
        EXPECT_EQ(m_frame->m_pControlBarManager->GetBarTitle(toolBars[i].id), toolBars[i].title);
        // Visibility is compared as bool, since IsVisible may return any nonzero value.
        EXPECT_EQ(bar->IsVisible() != FALSE, toolBars[i].visible);
    }
    // The list must match exactly, in order and including its zero entry.
    EXPECT_EQ(m_frame->m_pControlBarManager->GetDefaultButtons(0xE808),
              (std::vector<UINT>{32924, 32926, 32983, 32925, 0, 32869, 32868, 32937, 32938}));
    EXPECT_NE(m_frame->GetDesignVersionCombo(), nullptr);
    EXPECT_NE(m_frame->GetSweepIterationCombo(), nullptr);

    const Bar dockingWindows[] = {
        {32920, "Project Overview", true}, {118, "Calculation Output", true}, {0xF007, "Parameter Groups", true},
        {32911, "Component Library", true}, {101, "Project Browser", true},
    };
    for (const Bar& expected : dockingWindows) {
        SCOPED_TRACE(expected.title);
        CControlBar* bar = m_frame->GetControlBar(expected.id);
        ASSERT_NE(bar, nullptr);
        CString title;
        bar->GetWindowText(title);
        EXPECT_EQ(title, expected.title);
        EXPECT_TRUE(bar->IsVisible());
    }
    EXPECT_EQ(m_frame->GetControlBar(32920), m_frame->GetOverviewBar());
    EXPECT_EQ(m_frame->GetControlBar(118), m_frame->GetOutputWindow());
    EXPECT_EQ(m_frame->GetControlBar(32911), m_frame->GetComponentListBar());

    // The overview and the two control bars share the left side; output and groups the bottom.
    CRect client;
    m_frame->GetClientRect(&client);
    // Converts a bar's screen rect to frame-client coordinates, so that bar centres can be
    // compared with the client size.
    const auto rectOf = [this](UINT id) {
        CRect rect;
        m_frame->GetControlBar(id)->GetWindowRect(&rect);
        m_frame->ScreenToClient(&rect);
        return rect;
    };
    // The test counts a bar as on the left when its centre lies in the left third of the client
    // area.
    for (UINT left : {32920u, 32911u, 101u})
        EXPECT_LT(rectOf(left).CenterPoint().x, client.Width() / 3) << left;
    // Bottom bars must have their centre below the client area's midpoint.
    for (UINT bottom : {118u, 0xF007u})
        EXPECT_GT(rectOf(bottom).CenterPoint().y, client.Height() / 2) << bottom;

    // The getters the system manager uses reach the real windows.
    EXPECT_EQ(m_frame->GetOutputBar(), static_cast<IOutputWindowSink*>(m_frame->GetOutputWindow()));
    EXPECT_EQ(m_frame->GetProgressDialog(), static_cast<IProgressWindowSink*>(m_frame->GetProgressWindow()));
    EXPECT_FALSE(m_frame->GetProgressWindow()->IsWindowVisible());
    EXPECT_NE(m_frame->GetProjectBrowser(), nullptr);
    EXPECT_NE(m_frame->GetParameterGroupBar(), nullptr);
    CString title;
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, "Vellichord Nimb");
}

TEST_F(MainFrameTest, ToggleCommandsShowAndHideBarsAndTheirCheckMarksFollow)
{
    const std::pair<UINT, UINT> commands[] = {
        {ID_VIEW_STANDARD_BAR, 0xE800},        {ID_VIEW_LAYOUT_TOOLS_BAR, 0xE804}, {ID_VIEW_DESIGN_VERSION_BAR, 0xE808},
        {ID_VIEW_DOCKERS_BAR, 0xE807},         {ID_VIEW_TOOLS_BAR, 0xE806},        {ID_VIEW_COMPONENT_LIBRARY, 32911},
        {ID_VIEW_PROJECT_BROWSER, 101},        {ID_VIEW_OUTPUT_WINDOW, 118},       {ID_VIEW_PROJECT_OVERVIEW, 32920},
        {ID_VIEW_PARAMETER_GROUPS, 0xF007},
    };
    for (const auto& [command, barId] : commands) {
        SCOPED_TRACE(command);
        CControlBar* bar = m_frame->GetControlBar(barId);
        ASSERT_NE(bar, nullptr);
        // The starting state is read, not assumed, so the check works whichever way the bar
        // starts.
        const bool shown = bar->IsVisible() != FALSE;
        EXPECT_EQ(Update(command).checked, shown ? 1 : 0);
        EXPECT_TRUE(Update(command).enabled);
        m_frame->SendMessage(WM_COMMAND, command);
        EXPECT_EQ(bar->IsVisible() != FALSE, !shown);
        EXPECT_EQ(Update(command).checked, shown ? 0 : 1);
        // Hidden some other way (the close box): the command shows it again, the mark follows.
        m_frame->ShowControlBar(bar, FALSE, FALSE);
        EXPECT_EQ(Update(command).checked, 0);
        m_frame->SendMessage(WM_COMMAND, command);
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_EQ(Update(command).checked, 1);
    }
}

// The View menu as the user opens it: a click on its title in the menu bar and, for a tool bar, on
// "Toolbars", so that the update handlers have run. Answers the item of `command` in the menu that
// shows, or null.
QAction* OpenViewMenuAt(QMenuBar& menuBar, UINT command)
{
    // Clicking the titles, rather than calling the menus directly, makes their update handlers
    // run. Null is returned when a title or submenu is missing, or when a menu fails to show
    // within 5000 ms.
    QAction* viewTitle = vell::test::MenuItemTitled(menuBar.actions(), "&View");
    if (viewTitle == nullptr || viewTitle->menu() == nullptr)
        return nullptr;
    QMenu* view = viewTitle->menu();
    QTest::mouseClick(&menuBar, Qt::LeftButton, {}, menuBar.actionGeometry(viewTitle).center());
    if (!vell::test::WaitUntil([view] { return view->isVisible(); }, 5000))
        return nullptr;
    // Docking-window items sit directly in View; if the command is not there, the Toolbars submenu
    // is searched.
    if (QAction* item = vell::test::MenuItemOfCommand(*view, command))
        return item;
    QAction* toolbarsTitle = vell::test::MenuItemTitled(view->actions(), "&Toolbars");
    if (toolbarsTitle == nullptr || toolbarsTitle->menu() == nullptr)
        return nullptr;
    QMenu* toolbars = toolbarsTitle->menu();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(toolbarsTitle).center());
    if (!vell::test::WaitUntil([toolbars] { return toolbars->isVisible(); }, 5000))
        return nullptr;
    return vell::test::MenuItemOfCommand(*toolbars, command);
}

// An action can belong to several widgets; only the menu that is currently visible is wanted.
QMenu* ShownMenuOf(const QAction& item)
{
    for (QObject* owner : item.associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (menu != nullptr && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// What the shown menu draws left of an item's text: the pixels that stand out from the item's
// background, cut to their bounding box (a check mark, an image, or nothing), black on white.
QImage MarkOf(QAction& item)
{
    QMenu* menu = ShownMenuOf(item);
    if (menu == nullptr)
        return {};
    const QRect row = menu->actionGeometry(&item);
    // Grabs a square of the row's height at its left edge; for a row 22 pixels high, that is 22 by
    // 22 pixels.
    const QImage strip = menu->grab(QRect(row.left(), row.top(), row.height(), row.height())).toImage();
    // Pixel (1,1) is taken as the background, so the mark must not cover that corner.
    const QRgb background = strip.pixel(1, 1);
    // A pixel counts when its gray, red or blue level differs from the background by more than 60;
    // green counts only through gray.
    const auto standsOut = [background](QRgb pixel) {
        return std::abs(qGray(pixel) - qGray(background)) > 60 || std::abs(qRed(pixel) - qRed(background)) > 60 ||
               std::abs(qBlue(pixel) - qBlue(background)) > 60;
    };
    // The item's edges may touch the menu's frame; the mark stands clear of them.
    constexpr int kEdge = 2;
    QRect box;
    // Rows near the top and bottom edges are skipped, and columns are skipped only at the left,
    // where the frame can touch.
    for (int y = kEdge; y < strip.height() - kEdge; ++y) {
        for (int x = kEdge; x < strip.width(); ++x) {
            if (standsOut(strip.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    // An empty box would give a null image; expanding it to 1 by 1 yields one white pixel, so
    // every item without a mark compares equal.
    QImage mark(box.size().expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
    mark.fill(Qt::white);
    // Copies only the standing-out pixels, so two marks drawn alike compare equal regardless of
    // their colours.
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            if (standsOut(strip.pixel(box.left() + x, box.top() + y)))
                mark.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return mark;
}

void ChooseItem(QAction& item)
{
    QMenu* menu = ShownMenuOf(item);
    // On failure, ASSERT returns from this void function before any click is made.
    ASSERT_NE(menu, nullptr) << "the item's menu does not show";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(&item).center());
}

void CloseMenus()
{
    // Escape closes the menus one level at a time.
    while (QWidget* menu = QApplication::activePopupWidget())
        QTest::keyClick(menu, Qt::Key_Escape);
}

TEST_F(MainFrameTest, TheViewMenusCheckMarksFollowTheBarsAsTheMenuShows)
{
    struct Row {
        const char* name;
        UINT command;
        UINT bar;
        bool hasCloseBox;
    };
    const Row rows[] = {
        {"Component Library", ID_VIEW_COMPONENT_LIBRARY, 32911, true},
        {"Project Browser", ID_VIEW_PROJECT_BROWSER, 101, true},
        {"Output Window", ID_VIEW_OUTPUT_WINDOW, 118, true},
        {"Project Overview", ID_VIEW_PROJECT_OVERVIEW, 32920, true},
        {"Parameter Groups", ID_VIEW_PARAMETER_GROUPS, 0xF007, true},
        {"Standard", ID_VIEW_STANDARD_BAR, 0xE800, false},
        {"Layout Tools", ID_VIEW_LAYOUT_TOOLS_BAR, 0xE804, false},
        {"Design Version", ID_VIEW_DESIGN_VERSION_BAR, 0xE808, false},
        {"Dockers", ID_VIEW_DOCKERS_BAR, 0xE807, false},
        {"Tools", ID_VIEW_TOOLS_BAR, 0xE806, false},
    };
    QMenuBar& menuBar = *m_frame->MenuBar();
    // The status bar's item has no image: its mark is the check mark as the menus draw it.
    ASSERT_TRUE(m_frame->GetControlBar(AFX_IDW_STATUS_BAR)->IsVisible());
    // The status bar is visible and its item has no image, so its mark is the plain check mark,
    // the reference for every other item.
    QAction* statusBarItem = OpenViewMenuAt(menuBar, ID_VIEW_STATUS_BAR);
    ASSERT_NE(statusBarItem, nullptr);
    const QImage checkMark = MarkOf(*statusBarItem);
    CloseMenus();
    // Wider than 4 pixels means a real mark was found, not the 1-by-1 blank.
    ASSERT_GT(checkMark.width(), 4);

    // Opens the menu at the row's item and compares its check, as flag and as picture, with the bar.
    const auto openAndCompare = [&](const Row& row, const CControlBar& bar) -> QAction* {
        QAction* item = OpenViewMenuAt(menuBar, row.command);
        if (item == nullptr) {
            ADD_FAILURE() << "no item in the View menu";
            return nullptr;
        }
        const bool shown = bar.IsVisible() != FALSE;
        EXPECT_EQ(item->isChecked(), shown);
        // The drawn mark must equal the reference exactly when the bar shows; an image in its
        // place would fail.
        EXPECT_EQ(MarkOf(*item) == checkMark, shown) << (shown ? "no check mark shows" : "a check mark shows");
        return item;
    };
    // The rows run once without a project and again after one is opened, since the menu can change
    // with it.
    for (const bool withProject : {false, true}) {
        if (withProject)
            OpenProject(IDR_VELLICTYPE);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (withProject ? " with a project" : " without a project"));
            CControlBar* bar = m_frame->GetControlBar(row.bar);
            ASSERT_NE(bar, nullptr);
            const bool shown = bar->IsVisible() != FALSE;
            // The first choice flips the bar and the second restores it; each time, the menu is
            // opened again so its marks are checked afresh.
            for (const bool expected : {!shown, shown}) {
                QAction* item = openAndCompare(row, *bar);
                ASSERT_NE(item, nullptr);
                ChooseItem(*item);
                EXPECT_EQ(bar->IsVisible() != FALSE, expected);
            }
            if (!row.hasCloseBox)
                continue;
            // The close box is taken to be the bar widget's direct-child tool button.
            auto* closeBox = bar->GetWidget()->findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_NE(closeBox, nullptr);
            QTest::mouseClick(closeBox, Qt::LeftButton);
            ASSERT_FALSE(bar->IsVisible());
            QAction* item = openAndCompare(row, *bar);
            ASSERT_NE(item, nullptr);
            ChooseItem(*item);
            EXPECT_TRUE(bar->IsVisible());
            // Once the bar shows again, the check must be back as well.
            ASSERT_NE(openAndCompare(row, *bar), nullptr);
            CloseMenus();
        }
    }
}

TEST_F(MainFrameTest, CustomizeSheetGroupsFollowTheBarsInTheirOrder)
{
    // Each group pairs a title with command ids, and the titles follow an order that differs from
    // the order in which the toolbars were made.
    const auto groups = m_frame->CustomizeGroups();
    std::vector<CString> titles;
    for (const auto& group : groups)
        titles.push_back(group.first);
    EXPECT_EQ(titles, (std::vector<CString>{"Standard", "Tools", "Layout Tools", "Dockers", "Design Version"}));
    // groups[1] is "Tools", whose list includes a zero entry.
    EXPECT_EQ(groups[1].second, (std::vector<UINT>{114, 0, 32870, 32871, 32872}));
    EXPECT_EQ(groups[3].second, (std::vector<UINT>{32911, 32899, 118, 32920, 32989}));
}

TEST_F(MainFrameTest, CustomizeSheetShowsTheBarsAndTheCommandGroups)
{
    QImage barsPage;
    QImage commandsPage;
    // The timer fires only once events run, which happens inside the command sent below while the
    // sheet is open. Closing the sheet there lets SendMessage return.
    QTimer::singleShot(0, [&] {
        // The sheet leaves the frame enabled (buttons are dragged onto its bars), so it is found by
        // its caption rather than as the modal widget.
        QWidget* sheet = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == QStringLiteral("Customize"))
                sheet = window;
        // A failure here only leaves the lambda, and then the null commandsPage stops the test at
        // the assertion below.
        ASSERT_NE(sheet, nullptr);
        QApplication::processEvents();
        barsPage = vell::test::GrabWidget(*sheet);
        auto* tabs = sheet->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // Index 1 is the second tab, the commands page; processEvents lets it paint before the
        // grab.
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        commandsPage = vell::test::GrabWidget(*sheet);
        sheet->close();
    });
    m_frame->SendMessage(WM_COMMAND, 32863);
    ASSERT_FALSE(commandsPage.isNull());
    for (const auto& [picture, name] : {std::pair{barsPage, "customize_toolbars"}, std::pair{commandsPage, "customize_commands"}}) {
        const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), name, {40, 3000});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
}

TEST_F(MainFrameTest, SweepIterationComboFillsAndSelects)
{
    // Three entries with index 1 selected; entry 2 reads "Sweep Iteration 3", so the text numbers
    // from 1.
    m_frame->FillSweepIterationCombo(3, 1);
    CComboBox* combo = m_frame->GetSweepIterationCombo();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3);
    CString text;
    combo->GetLBText(2, text);
    EXPECT_EQ(text, "Sweep Iteration 3");
    EXPECT_EQ(combo->GetCurSel(), 1);
    m_frame->ClearSweepIterationCombo();
    EXPECT_EQ(combo->GetCount(), 0);
}

TEST_F(MainFrameTest, BothCombosShowTheDialogFont)
{
    LOGFONT expected{};
    // GetObject returns the bytes it wrote, and a full LOGFONT means the stock font was read.
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(expected), &expected), static_cast<int>(sizeof(expected)));
    for (CComboBox* combo : {m_frame->GetSweepIterationCombo(), m_frame->GetDesignVersionCombo()}) {
        ASSERT_NE(combo, nullptr);
        CFont* font = combo->GetFont();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(static_cast<HFONT>(*font), static_cast<HFONT>(m_frame->GetComboFont()));
        LOGFONT shown{};
        font->GetLogFont(&shown);
        EXPECT_EQ(shown.lfHeight, expected.lfHeight);
        // lfHeight can be negative, so the widget's pixel size is compared with its magnitude.
        EXPECT_EQ(combo->GetWidget()->font().pixelSize(), std::abs(expected.lfHeight));
    }
}

TEST_F(MainFrameTest, WithoutAProjectTheCombosAreDisabledAndASelectionDoesNothing)
{
    EXPECT_FALSE(Update(CMainFrame::IDC_DESIGN_VERSION_COMBO).enabled);
    EXPECT_FALSE(Update(CMainFrame::IDC_SWEEP_ITERATION_COMBO).enabled);
    CComboBox* combo = m_frame->GetDesignVersionCombo();
    ASSERT_NE(combo, nullptr);
    // These sends carry no expectations; the test only requires that they return while no project
    // is open.
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::IDC_DESIGN_VERSION_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::IDC_SWEEP_ITERATION_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(m_frame->GetSweepIterationCombo()->GetSafeHwnd()));
}

// Design versions may bear the same name: the combo selects the current one by its place.
TEST_F(MainFrameTest, DesignVersionComboSelectsTheCurrentDesignVersionByPlace)
{
    OpenProject();
    CDS_DesignVersionMgr* manager = m_document.GetDesignVersionMgr();
    CDS_DesignVersion* first = manager->GetCurrent();
    // The duplicate keeps the same name, so only position in the combo can tell the two versions
    // apart.
    CDS_DesignVersion* second = manager->DuplicateCurrent(first->GetName());
    ASSERT_NE(second, nullptr);
    CComboBox* combo = m_frame->GetDesignVersionCombo();
    ASSERT_NE(combo, nullptr);

    manager->SetCurrent(second);
    m_frame->FillDesignVersionCombo(&m_document);
    ASSERT_EQ(combo->GetCount(), 2);
    // The second version is current, so selection index 1 is expected.
    EXPECT_EQ(combo->GetCurSel(), 1);

    manager->SetCurrent(first);
    m_frame->FillDesignVersionCombo(&m_document);
    EXPECT_EQ(combo->GetCurSel(), 0);

    // Choosing the later entry makes the later design version current, whatever its name.
    EXPECT_TRUE(Update(CMainFrame::IDC_DESIGN_VERSION_COMBO).enabled);
    // Selecting index 1 and sending CBN_SELCHANGE mimics a user choice in the combo.
    combo->SetCurSel(1);
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::IDC_DESIGN_VERSION_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    EXPECT_EQ(manager->GetCurrent(), second);
    m_frame->ClearDesignVersionCombo();
    EXPECT_EQ(combo->GetCount(), 0);
}

TEST_F(MainFrameTest, DockerViewsToggleUpdateNotifyAndGo)
{
    OpenProject();
    FakeComponentWindow component;
    // The frame takes the record through AddDockerView and later drops it through
    // RemoveDockerView.
    auto* record = new DockerView;
    record->m_pComponentWnd = &component;
    record->m_pDockerDlg = new CUID_DockerDlg(nullptr, &component);
    ASSERT_TRUE(record->m_pDockerDlg->Create(m_frame, CUID_DockerDlg::IDD, 0x4114, 0xF31,
                                             static_cast<UINT>(CUID_DockerDlg::GetLastDockerID())));
    record->m_pDockerDlg->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBarEx(record->m_pDockerDlg, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 180);
    // The bar is hidden before it is added, so the visibility checked next shows that
    // AddDockerView shows it.
    m_frame->ShowControlBar(record->m_pDockerDlg, FALSE, FALSE);
    m_frame->AddDockerView(record);
    EXPECT_TRUE(record->m_pDockerDlg->IsVisible());
    EXPECT_EQ(m_frame->FindDockerView(&component), record);

    // A second double-click toggles the bar; a third shows it again.
    m_frame->ToggleDockerView(&component);
    EXPECT_FALSE(record->m_pDockerDlg->IsVisible());
    m_frame->ToggleDockerView(&component);
    EXPECT_TRUE(record->m_pDockerDlg->IsVisible());
    // Toggling changes visibility only; the record stays listed.
    EXPECT_EQ(m_frame->GetDockerViewCount(), 1);

    m_frame->NotifyDockerViews();
    // NotifyDockerViews reaches the view object of the component, so its counter goes from 0 to 1.
    EXPECT_EQ(component.object.notified, 1);
    // A sweep iteration chosen in the combo refreshes the docked windows.
    m_frame->FillSweepIterationCombo(1, 0);
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::IDC_SWEEP_ITERATION_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(m_frame->GetSweepIterationCombo()->GetSafeHwnd()));
    EXPECT_EQ(component.updates, 1);

    FakeComponentWindow other;
    // Removing a component that was never added leaves the count unchanged.
    m_frame->RemoveDockerView(&other);
    EXPECT_EQ(m_frame->GetDockerViewCount(), 1);
    m_frame->RemoveDockerView(&component);
    EXPECT_EQ(m_frame->GetDockerViewCount(), 0);
    EXPECT_EQ(m_frame->FindDockerView(&component), nullptr);
}

TEST_F(MainFrameTest, AComponentsWindowOpensInABarDockedOnTheRight)
{
    OpenProject();
    CVellich_DesignLayoutView* view = m_child->GetActiveDesignLayoutView();
    ASSERT_NE(view, nullptr);
    // The unique_ptr owns the CWnd object; its window is destroyed explicitly before the test
    // ends.
    auto own = std::make_unique<CWnd>();
    ASSERT_TRUE(own->Create(nullptr, "Scope", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_frame, 1));
    class WindowedComponent : public FakeComponentWindow {
    public:
        CWnd* wnd = nullptr;
        CWnd* GetWindow() override { return wnd; }
    } component;
    component.wnd = own.get();

    const int before = CUID_DockerDlg::GetLastDockerID();
    // The call makes a docking bar, puts the component's window inside it and captions the bar
    // with the given text.
    CUID_DockerDlg* bar = view->EditCommands().OpenComponentWindow(&component, "Scopes");
    ASSERT_NE(bar, nullptr);
    // The frame's record owns the bar, as the select tool hands it over.
    auto* record = new DockerView;
    record->m_pDockerDlg = bar;
    record->m_pComponentWnd = &component;
    m_frame->AddDockerView(record);
    QApplication::processEvents();
    // Each new component bar advances the docker id counter by one.
    EXPECT_EQ(CUID_DockerDlg::GetLastDockerID(), before + 1);
    EXPECT_EQ(own->GetParent(), static_cast<CWnd*>(bar));
    EXPECT_TRUE(bar->IsVisible());
    CString caption;
    bar->GetWindowText(caption);
    EXPECT_EQ(caption, CString("Scopes"));
    CRect barRect;
    CRect frameRect;
    bar->GetWindowRect(&barRect);
    m_frame->GetWindowRect(&frameRect);
    // The bar's left edge lies right of the frame's centre, which the test takes as docked on the
    // right.
    EXPECT_GT(barRect.left, frameRect.CenterPoint().x);

    // Without an interface nothing is made.
    EXPECT_EQ(view->EditCommands().OpenComponentWindow(nullptr, "none"), nullptr);
    own->DestroyWindow();
    // Removing the record releases the bar that the record owns.
    m_frame->RemoveDockerView(&component);
}

TEST_F(MainFrameTest, ScriptErrorWritesOneLineOnlyWithAProjectAndAText)
{
    CListBox& lines = m_frame->GetOutputWindow()->m_ctlOutput;
    const int before = lines.GetCount();
    m_frame->SetScriptErrorText("VB script syntax error: Gain of Amplifier1");
    // OnScriptError returns 0 whether or not it writes anything.
    EXPECT_EQ(m_frame->OnScriptError(vell::ScriptError{}), 0);
    EXPECT_EQ(lines.GetCount(), before); // no project

    OpenProject();
    // With a project open but empty text, still nothing is written.
    m_frame->SetScriptErrorText("");
    EXPECT_EQ(m_frame->OnScriptError(vell::ScriptError{}), 0);
    EXPECT_EQ(lines.GetCount(), before);

    m_frame->SetScriptComponentID(0x10000005);
    m_frame->SetScriptComponentName("Amplifier1");
    m_frame->SetScriptParameterName("Gain");
    m_frame->SetScriptErrorText("VB script syntax error: Gain of Amplifier1");
    EXPECT_EQ(m_frame->OnScriptError(vell::ScriptError{}), 0);
    // Only with a project open and non-empty text does exactly one line appear.
    ASSERT_EQ(lines.GetCount(), before + 1);
    // The extra byte holds GetText's terminating null.
    std::string text(static_cast<size_t>(lines.GetTextLen(before)) + 1, '\0');
    lines.GetText(before, text.data());
    EXPECT_STREQ(text.c_str(), "VB script syntax error: Gain of Amplifier1");
    EXPECT_EQ(m_frame->GetScriptComponentID(), 0x10000005u);
    EXPECT_EQ(m_frame->GetScriptComponentName(), "Amplifier1");
    EXPECT_EQ(m_frame->GetScriptParameterName(), "Gain");
}

void SetSaveWorkspaceOnExit(BOOL on)
{
    // The callback edits the values and returns IDOK, as if the settings sheet had been confirmed.
    CDS_Properties::EditSettings([on](CDS_PropertiesSheetValues& values) {
        values.saveWorkspaceOnExit = on;
        return static_cast<INT_PTR>(IDOK);
    });
}

TEST_F(MainFrameTest, CloseWritesTheComponentListAndTheWorkspaceOnlyWhenAskedTo)
{
    // Saved here and restored after the loop, so the test leaves the setting as it found it.
    const BOOL previous = CDS_Properties::GetSaveWorkspaceOnExit();
    // The fixture's open project keeps the program (it holds the application's lock): the frame
    // runs its close sequence and stays, hidden.
    for (const BOOL saveWorkspace : {FALSE, TRUE}) {
        SCOPED_TRACE(saveWorkspace);
        // Reset to 0 so that reading 1 afterwards shows the close sequence wrote it.
        m_app->WriteProfileInt("Component list", "Number of bars", 0);
        SetSaveWorkspaceOnExit(saveWorkspace);
        FakeComponentWindow component;
        auto* record = new DockerView;
        record->m_pComponentWnd = &component;
        // One docker view is added per round; the close must remove it and record one bar.
        m_frame->AddDockerView(record);
        const int savesBefore = m_frame->workspaceSaves;
        m_frame->SendMessage(WM_CLOSE);
        // The handle still maps to the same frame object, so the frame survived the close.
        ASSERT_EQ(CWnd::FromHandle(m_frameHandle), m_frame);
        // The workspace is saved once only when the setting is on, and not at all otherwise.
        EXPECT_EQ(m_frame->workspaceSaves - savesBefore, saveWorkspace ? 1 : 0);
        EXPECT_EQ(m_frame->GetDockerViewCount(), 0);
        EXPECT_EQ(m_app->GetProfileInt("Component list", "Number of bars", 0), 1u);
    }
    SetSaveWorkspaceOnExit(previous);
}

TEST_F(MainFrameTest, LibraryFoldersNameInstalledAndUserFolders)
{
    std::vector<CString> folders = m_frame->GetLibraryFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.back(), "Custom/");
    // The test takes the head of the catalogue, which must be a system registration, as the source
    // of the first folder.
    const CDS_ComponentRegistration* registration = CDS_ComponentRegistration::GetCatalogue().GetHead();
    ASSERT_NE(registration, nullptr);
    ASSERT_TRUE(registration->IsSystem());
    // The library names itself without a closing "/": its folder gets one, so the panel shows it.
    EXPECT_EQ(folders.front(), "Default/" + registration->GetFolder() + "/");
    // A path is listed once.
    for (const CString& folder : folders)
        EXPECT_EQ(std::count(folders.begin(), folders.end(), folder), 1) << folder.GetString();

    // User registrations name their folder under "Custom/".
    IExtObject* laser = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Single Signal Laser");
    ASSERT_NE(laser, nullptr);
    // The test holds a reference while registering and gives it back afterwards.
    laser->AddRef();
    ASSERT_TRUE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, "Strong laser", laser, "Mine/"));
    laser->Release();
    const size_t count = folders.size();
    // The list is rebuilt on request; without this call, GetLibraryFolders would not see the new
    // registration.
    m_frame->FillLibraryFolders();
    folders = m_frame->GetLibraryFolders();
    ASSERT_EQ(folders.size(), count + 1);
    // The user folder "Mine/" is listed under "Custom/" and appended last.
    EXPECT_EQ(folders.back(), "Custom/Mine/");
}

TEST_F(MainFrameTest, MainFrameWithAProjectOpen)
{
    // The project is filled before it opens, so the panels show its content in the screenshot.
    BuildDemoLikeProject(m_document);
    OpenProject();
    m_frame->FillDesignVersionCombo(&m_document);
    m_frame->FillSweepIterationCombo(1, 0);
    m_frame->GetOutputWindow()->AddLine("Calculation finished.");
    m_frame->SetStatusText("Ready");
    // The layout is recalculated and pending events are processed so the frame has settled before
    // it is grabbed.
    m_frame->RecalcLayout();
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "main_frame_project", {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

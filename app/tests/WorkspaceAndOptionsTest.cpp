// The options sheet's pages and their entry checks, the settings editor's runner, and the workspace
// of the real main frame saved at close and restored at the next start, in a temporary registry.
#include "app/CPropertiesSheet.h"

#include "app/CGD_ResourceManager.h"
#include "app/CMainFrame.h"
#include "app/CUID_LoadingProgress.h"
#include "app/CUI_WorkspaceMgr.h"
#include "app/CVellich_DesignApp.h"
#include "app/resource.h"
#include "model/AppServices.h"
#include "model/CDS_Properties.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/Registry.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/Button.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Edit.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/SpinButtonCtrl.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/ScopedAppServices.h"
#include "testsupport/ScopedRegistry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

// Qt's keyword macro would hide the services' member of that name.
#undef signals

namespace {

// Each test in a registry of its own.
class WorkspaceRegistryTest : public ::testing::Test {
protected:
    // Each test gets its own scoped registry, which TearDown ends before the next test.
    void SetUp() override { m_registry.emplace("vell-workspace"); }
    void TearDown() override { m_registry.reset(); }

    // The REG_SZ value below HKEY_CURRENT_USER, or "<missing>".
    static std::string ReadString(const std::string& path, const char* name)
    {
        HKEY key = nullptr;
        // A key that cannot be opened reads as "<missing>".
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<missing>";
        // The buffer is zeroed, and size goes in as its capacity and comes back as the stored
        // length.
        char text[256] = {};
        DWORD size = sizeof text;
        DWORD type = REG_NONE;
        const LONG result = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        // A query that fails, or a value of any type other than REG_SZ, also reads as "<missing>".
        return result == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : "<missing>";
    }

private:
    // The registry is held in an optional, so SetUp and TearDown choose exactly when its scope
    // starts and ends.
    std::optional<vell::test::ScopedRegistry> m_registry;
};

CDS_PropertiesSheetValues SampleValues()
{
    // Members of the same kind get different values (spacings 12 and 14, the two colours, the two
    // workspace flags), so a value handed back in the wrong member shows up.
    CDS_PropertiesSheetValues values;
    values.gridColor = RGB(1, 2, 3);
    values.horizontalSpacing = 12;
    values.verticalSpacing = 14;
    values.showGrid = TRUE;
    values.snapToGrid = FALSE;
    values.documentBorder = TRUE;
    values.trackerStyle = 2;
    values.zoomPercent = 150;
    values.showSplashScreen = TRUE;
    values.workbookMode = TRUE;
    values.saveGraphData = TRUE;
    values.documentBackground = RGB(4, 5, 6);
    values.saveWorkspaceOnExit = TRUE;
    values.loadWorkspaceOnEnter = FALSE;
    return values;
}

// The sheet of the settings editor, made modeless so the test can work its controls.
class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sheet = std::make_unique<CPropertiesSheet>();
        // The flag is set as the settings editor sets it; test 739 checks that no Apply button
        // exists as a result.
        m_sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
        // Create makes the sheet modeless, so the test can work its controls without a modal loop.
        ASSERT_TRUE(m_sheet->Create());
    }
    void TearDown() override
    {
        m_sheet->DestroyWindow();
        m_sheet.reset();
        // Deferred deletes are flushed, so widgets released by DestroyWindow are gone before the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into the page's edit and tries to leave the page; TRUE when the page let go.
    bool LeaveWith(CPropertyPage& page, UINT editId, const char* text, int nextPage)
    {
        // The page is made active and the text typed in. The result is whether switching to
        // nextPage succeeded, because a page that rejects its entry keeps the sheet on itself.
        EXPECT_TRUE(m_sheet->SetActivePage(&page));
        page.SetDlgItemText(static_cast<int>(editId), text);
        return m_sheet->SetActivePage(nextPage) != FALSE;
    }

    bool HasFocus(CPropertyPage& page, UINT editId) const
    {
        auto* edit = dynamic_cast<vell::ControlWnd*>(page.GetDlgItem(static_cast<int>(editId)));
        // The control's inner widget must be the focus widget of its window. A missing control or
        // a control of another type counts as no focus.
        return edit && edit->GetWidget()->window()->focusWidget() == edit->ControlWidget();
    }

    std::unique_ptr<CPropertiesSheet> m_sheet;
};

TEST_F(OptionsSheetTest, ThreePagesInOrderUnderTheOptionsCaption)
{
    CString caption;
    m_sheet->GetWindowText(caption);
    EXPECT_EQ(caption, "Options");
    ASSERT_EQ(m_sheet->GetPageCount(), 3);
    EXPECT_EQ(m_sheet->GetPage(0), &m_sheet->m_generalPage);
    EXPECT_EQ(m_sheet->GetPage(1), &m_sheet->m_gridPage);
    EXPECT_EQ(m_sheet->GetPage(2), &m_sheet->m_workspacePage);
    EXPECT_EQ(m_sheet->GetDlgItem(ID_APPLY_NOW), nullptr) << "no Apply button";
}

TEST_F(OptionsSheetTest, TheZoomFactorMustLieBetween100And500)
{
    CGeneralPage& general = m_sheet->m_generalPage;
    const struct {
        const char* text;
        bool accepted;
    } rows[] = {{"99", false}, {"100", true}, {"500", true}, {"501", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // A fresh box recorder for each row means Texts holds only that row's message.
        vell::ScriptedMessageBoxes boxes;
        EXPECT_EQ(LeaveWith(general, CGeneralPage::IDC_ZOOM_FACTOR, row.text, 1), row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(boxes.Texts().empty());
            EXPECT_EQ(general.m_nZoomFactor, std::atoi(row.text));
        } else {
            EXPECT_EQ(m_sheet->GetActivePage(), &general);
            EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter a number between 100 and 500."});
            EXPECT_TRUE(HasFocus(general, CGeneralPage::IDC_ZOOM_FACTOR));
        }
    }
}

TEST_F(OptionsSheetTest, AZeroSpacingKeepsTheGridPageWithTheFocusOnItsField)
{
    CGridPage& grid = m_sheet->m_gridPage;
    ASSERT_TRUE(m_sheet->SetActivePage(&grid));
    const struct {
        UINT wrong;
        UINT right;
    } rows[] = {{CGridPage::IDC_HORIZONTAL_SPACING, CGridPage::IDC_VERTICAL_SPACING},
                {CGridPage::IDC_VERTICAL_SPACING, CGridPage::IDC_HORIZONTAL_SPACING}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wrong);
        grid.SetDlgItemText(static_cast<int>(row.right), "100");
        vell::ScriptedMessageBoxes boxes;
        EXPECT_FALSE(LeaveWith(grid, row.wrong, "0", 2));
        EXPECT_EQ(m_sheet->GetActivePage(), &grid);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter a number between 1 and 100."});
        EXPECT_TRUE(HasFocus(grid, row.wrong));
    }
    // The two ends of the range, 1 and 100, are both accepted.
    grid.SetDlgItemText(CGridPage::IDC_HORIZONTAL_SPACING, "1");
    EXPECT_TRUE(LeaveWith(grid, CGridPage::IDC_VERTICAL_SPACING, "100", 2));
}

TEST_F(OptionsSheetTest, TheGeneralPageShowsItsVisibleControlsOnly)
{
    CGeneralPage& general = m_sheet->m_generalPage;
    general.m_nZoomFactor = 175;
    general.m_nTrackerStyle = 3;
    general.m_bWorkbookMode = TRUE;
    // UpdateData(FALSE) pushes the members into the controls before the visibility checks.
    general.UpdateData(FALSE);
    for (const UINT hidden : {CGeneralPage::IDC_DOCUMENT_BORDER, CGeneralPage::IDC_SPLASH_SCREEN,
                              CGeneralPage::IDC_SAVE_GRAPH_DATA, CGeneralPage::IDC_BACKGROUND_COLOR})
        EXPECT_FALSE(general.GetDlgItem(static_cast<int>(hidden))->IsWindowVisible()) << hidden;
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(general.GetDlgItem(CGeneralPage::IDC_ZOOM_SPIN));
    ASSERT_NE(spin, nullptr);
    int lower = 0;
    int upper = 0;
    // The spin's range matches the 100 to 500 check that test 742 exercises on the edit.
    spin->GetRange32(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 500);

}

TEST(OptionsSheetPicture, TheModalSheetShowsItsPagesAndButtons)
{
    // As the settings editor runs it: modal, without the Apply button.
    CPropertiesSheet sheet;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_generalPage.m_nZoomFactor = 175;
    sheet.m_generalPage.m_nTrackerStyle = 3;
    sheet.m_generalPage.m_bWorkbookMode = TRUE;
    QImage picture;
    // A zero-delay single shot runs once DoModal's loop is running. processEvents lets the sheet
    // lay out and paint before the grab, and Cancel then ends the loop.
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        picture = vell::test::GrabWidget(*sheet.GetWidget());
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "options_sheet", {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

// The runner as the settings editor calls it, with the modal loop replaced by `act`.
INT_PTR RunWith(CDS_PropertiesSheetValues& values, const std::function<INT_PTR(CPropertiesSheet&)>& act)
{
    // The modal loop is replaced by a modeless sheet: the flag is checked, the sheet created, act
    // run, and the sheet destroyed. act's return value becomes the runner's result.
    return RunPropertiesSheet(values, [&](CPropertiesSheet& sheet) {
        EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
        EXPECT_TRUE(sheet.Create());
        const INT_PTR result = act(sheet);
        sheet.DestroyWindow();
        return result;
    });
}

TEST(OptionsRunnerTest, PagesShowTheValuesAndOkHandsEveryMemberBack)
{
    CDS_PropertiesSheetValues values = SampleValues();
    const INT_PTR result = RunWith(values, [](CPropertiesSheet& sheet) {
        CGeneralPage& general = sheet.m_generalPage;
        CString zoom;
        general.GetDlgItemText(CGeneralPage::IDC_ZOOM_FACTOR, zoom);
        EXPECT_EQ(zoom, "150");
        // The sample's tracker style 2 is expected to show as the hatched button checked.
        EXPECT_EQ(general.IsDlgButtonChecked(CGeneralPage::IDC_TRACKER_HATCHED), BST_CHECKED);
        EXPECT_EQ(general.IsDlgButtonChecked(CGeneralPage::IDC_WORKBOOK_MODE), BST_CHECKED);
        general.SetDlgItemText(CGeneralPage::IDC_ZOOM_FACTOR, "200");
        general.CheckDlgButton(CGeneralPage::IDC_WORKBOOK_MODE, BST_UNCHECKED);
        // Page 2, the workspace page, is made active before its check boxes are read.
        EXPECT_TRUE(sheet.SetActivePage(2));
        CUIPP_Workspace& workspace = sheet.m_workspacePage;
        EXPECT_EQ(workspace.IsDlgButtonChecked(CUIPP_Workspace::IDC_SAVE_ON_EXIT), BST_CHECKED);
        EXPECT_EQ(workspace.IsDlgButtonChecked(CUIPP_Workspace::IDC_LOAD_ON_ENTER), BST_UNCHECKED);
        workspace.CheckDlgButton(CUIPP_Workspace::IDC_LOAD_ON_ENTER, BST_CHECKED);
        // UpdateData(TRUE) pulls the changed check box into the workspace page's members.
        workspace.UpdateData(TRUE);
        return static_cast<INT_PTR>(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    CDS_PropertiesSheetValues expected = SampleValues();
    expected.zoomPercent = 200;
    expected.workbookMode = FALSE;
    expected.loadWorkspaceOnEnter = TRUE;
    EXPECT_EQ(values.zoomPercent, expected.zoomPercent);
    EXPECT_EQ(values.workbookMode, expected.workbookMode);
    EXPECT_EQ(values.loadWorkspaceOnEnter, expected.loadWorkspaceOnEnter);
    // Untouched and hidden members pass through.
    EXPECT_EQ(values.gridColor, expected.gridColor);
    EXPECT_EQ(values.documentBackground, expected.documentBackground);
    EXPECT_EQ(values.documentBorder, expected.documentBorder);
    EXPECT_EQ(values.saveGraphData, expected.saveGraphData);
    EXPECT_EQ(values.showSplashScreen, expected.showSplashScreen);
    EXPECT_EQ(values.trackerStyle, expected.trackerStyle);
    EXPECT_EQ(values.horizontalSpacing, expected.horizontalSpacing);
    EXPECT_EQ(values.verticalSpacing, expected.verticalSpacing);
    EXPECT_EQ(values.showGrid, expected.showGrid);
    EXPECT_EQ(values.snapToGrid, expected.snapToGrid);

    CDS_PropertiesSheetValues cancelled = SampleValues();
    EXPECT_EQ(RunWith(cancelled,
                      [](CPropertiesSheet& sheet) {
                          sheet.m_generalPage.SetDlgItemText(CGeneralPage::IDC_ZOOM_FACTOR, "300");
                          // Even with the new zoom pulled into the page, IDCANCEL must leave the
                          // caller's values as they were, so zoom stays 150.
                          sheet.m_generalPage.UpdateData(TRUE);
                          return static_cast<INT_PTR>(IDCANCEL);
                      }),
              IDCANCEL);
    EXPECT_EQ(cancelled.zoomPercent, 150);
}

// A plain frame, so the workspace manager saves a frame other than the program's main frame.
class TitleFrame : public CFrameWnd {};

class WorkspaceTitleTest : public WorkspaceRegistryTest {
protected:
    void SetUp() override
    {
        WorkspaceRegistryTest::SetUp();
        // The registry key is set here because the path read back at 930 starts with Software\,
        // the key and the application title.
        m_app.SetRegistryKey(kRegistryKey);
        m_frame = new TitleFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Vellichord"));
        m_manager.reset(SECWorkspaceManagerEx::CreateWorkspaceManager(m_frame, RUNTIME_CLASS(CUI_WorkspaceMgr)));
        // The manager's type is checked, since the tests rely on CUI_WorkspaceMgr's behaviour.
        ASSERT_NE(dynamic_cast<CUI_WorkspaceMgr*>(m_manager.get()), nullptr);
    }
    void TearDown() override
    {
        // The manager is released before its frame is destroyed.
        m_manager.reset();
        m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WorkspaceRegistryTest::TearDown();
    }

    CWinApp m_app{kApplicationTitle};
    TitleFrame* m_frame = nullptr;
    std::unique_ptr<SECWorkspaceManagerEx> m_manager;
};

TEST_F(WorkspaceTitleTest, TheTitleIsStoredUpToTheFirstDash)
{
    const struct {
        const char* text;
        const char* stored;
    } rows[] = {
        {"Vellichord - Demo.vkd", "Vellichord"},
        {"Vellichord - Demo - Copy.vkd", "Vellichord"},
        {"Vellichord", "Vellichord"},
        {"Vellichord-Nimb", "Vellichord-Nimb"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        m_frame->SetWindowText(row.text);
        // Every row saves into the same default workspace, so Title holds only the latest row's
        // result.
        ASSERT_TRUE(m_manager->SaveWorkspace(CUI_WorkspaceMgr::DefaultWorkspace));
        const std::string path = std::string("Software\\") + kRegistryKey + "\\" + kApplicationTitle
                               + "\\Workspaces\\DefaultWorkspace\\WorkState_v1_1\\Frames\\MainFrame";
        EXPECT_EQ(ReadString(path, "Title"), row.stored);
    }
}

// The real program, started offscreen without sample libraries.
class MainFrameWorkspaceTest : public WorkspaceRegistryTest {
protected:
    void SetUp() override
    {
        WorkspaceRegistryTest::SetUp();
        m_dataHome.emplace("vell-data");
        const char* previous = std::getenv("XDG_DATA_HOME");
        // The previous XDG_DATA_HOME is remembered, or its absence, so TearDown can restore it or
        // unset it.
        m_previousDataHome = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_DATA_HOME", m_dataHome->Path().c_str(), 1);
        // Traced, start-up does not wait over the missing user library.
        m_previousTrace = CUID_LoadingProgress::SetTrace([](const CString&) {});
        // The services are created after the data home and the trace are in place.
        m_services.emplace();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the app, the services, the trace, the
        // environment, the data folder, then the registry.
        Stop();
        m_services.reset();
        CUID_LoadingProgress::SetTrace(m_previousTrace);
        if (m_previousDataHome)
            ::setenv("XDG_DATA_HOME", m_previousDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        m_dataHome.reset();
        WorkspaceRegistryTest::TearDown();
    }

    CMainFrame& Start()
    {
        // Each call makes a new application. The tests call CloseFrame between starts, so the old
        // one is already gone.
        m_app = std::make_unique<CVellich_DesignApp>();
        const char* arguments[] = {"vellichord"};
        // The command line holds only the program name.
        m_app->SetCommandLine(1, const_cast<char**>(arguments));
        EXPECT_TRUE(m_app->InitInstance());
        auto* frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        EXPECT_NE(frame, nullptr);
        return *frame;
    }

    // Closed as the user closes it, so the workspace is saved on the way.
    void CloseFrame()
    {
        // WM_CLOSE takes the user's path, so the workspace is saved on the way. Deferred deletes
        // are then flushed, and Stop clears whatever remains.
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Stop();
    }

    void Stop()
    {
        // Stop leaves the window alone when none is left, so TearDown can call it after
        // CloseFrame.
        if (m_app && m_app->m_pMainWnd != nullptr)
            m_app->m_pMainWnd->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
    }

    static CRect Geometry(CWnd& wnd)
    {
        const QRect rect = wnd.GetWidget()->geometry();
        // The right and bottom edges are computed as left plus width and top plus height
        // (exclusive ends), not taken from QRect::right and QRect::bottom.
        return CRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }

    // These members are constructed before SetUp runs and destroyed after TearDown, so they
    // outlive every app the fixture starts.
    CDS_Properties m_settings;
    CGD_ResourceManager m_resources;
    std::optional<vell::test::ScopedAppServices> m_services;
    std::optional<vell::test::TemporaryDirectory> m_dataHome;
    std::optional<std::string> m_previousDataHome;
    CUID_LoadingProgress::Trace m_previousTrace;
    std::unique_ptr<CVellich_DesignApp> m_app;
};

TEST_F(MainFrameWorkspaceTest, ThePlacementSavedAtCloseComesBackAtTheNextStart)
{
    CMainFrame& first = Start();
    first.MoveWindow(33, 44, 700, 450);
    // The geometry read back after the move is what the next start must reproduce.
    const CRect placed = Geometry(first);
    CloseFrame();

    CMainFrame& second = Start();
    ASSERT_NE(second.GetWorkspaceManager(), nullptr);
    EXPECT_EQ(second.GetWorkspaceManager()->GetCurrentWorkspaceName(), "DefaultWorkspace");
    EXPECT_EQ(Geometry(second), placed);
}

TEST_F(MainFrameWorkspaceTest, WithSaveOnExitOffNothingIsSavedAndLoadOnEnterOffRestoresNothing)
{
    CMainFrame& first = Start();
    first.MoveWindow(33, 44, 700, 450);
    // The workspace is saved explicitly while the frame sits at the first placement.
    first.SaveDefaultWorkspace();
    const CRect saved = Geometry(first);
    // EditSettings runs the callback in place of the sheet, and Save writes the changed option to
    // the profile the next start reads.
    CDS_Properties::EditSettings([](CDS_PropertiesSheetValues& shown) {
        shown.saveWorkspaceOnExit = FALSE;
        return static_cast<INT_PTR>(IDOK);
    });
    CDS_Properties::Save(m_app->Profile());
    // The frame is moved after the save, so its geometry at close differs from the saved one.
    first.MoveWindow(60, 70, 500, 300);
    CloseFrame();

    CMainFrame& second = Start();
    EXPECT_EQ(Geometry(second), saved) << "the workspace saved before, not the frame at close";
    CDS_Properties::EditSettings([](CDS_PropertiesSheetValues& shown) {
        shown.loadWorkspaceOnEnter = FALSE;
        return static_cast<INT_PTR>(IDOK);
    });
    CDS_Properties::Save(m_app->Profile());
    CloseFrame();
    CMainFrame& third = Start();
    // An empty workspace name means the third start loaded no workspace.
    EXPECT_TRUE(third.GetWorkspaceManager()->GetCurrentWorkspaceName().IsEmpty());
}

TEST_F(MainFrameWorkspaceTest, SaveNowOnTheWorkspacePageSavesTheDefaultWorkspace)
{
    CMainFrame& frame = Start();
    // A fresh registry holds no workspace for the first start to load.
    ASSERT_TRUE(frame.GetWorkspaceManager()->GetCurrentWorkspaceName().IsEmpty());
    CPropertiesSheet sheet;
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_workspacePage));
    auto* saveNow = sheet.m_workspacePage.GetDlgItem(CUIPP_Workspace::IDC_SAVE_NOW);
    ASSERT_NE(saveNow, nullptr);
    // The message carries the button's id, BN_CLICKED and the button's handle, as a click on it
    // would send.
    sheet.m_workspacePage.SendMessage(WM_COMMAND, MAKEWPARAM(CUIPP_Workspace::IDC_SAVE_NOW, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(saveNow->GetSafeHwnd()));
    EXPECT_EQ(frame.GetWorkspaceManager()->GetCurrentWorkspaceName(), "DefaultWorkspace");
    EXPECT_EQ(ReadString(std::string("Software\\") + kRegistryKey + "\\" + kApplicationTitle
                             + "\\Workspaces\\DefaultWorkspace\\WorkState_v1_1\\Frames\\MainFrame",
                         "Title"),
              "Vellichord Nimb");
    sheet.DestroyWindow();
}

// Works the modal "Options" sheet the frame shows, as the user does: sets the "Workbook mode" check
// box and presses the button named `button`.
class OptionsSheetAnswer {
public:
    // A zero-interval timer polls from whatever event loop runs, including the modal loop the
    // Options sheet starts.
    OptionsSheetAnswer(bool workbookMode, const char* button) : m_workbookMode(workbookMode), m_button(button)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(0);
    }
    bool Answered() const { return m_answered; }

private:
    void Poll()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowTitle() != "Options")
                continue;
            QAbstractButton* check = nullptr;
            QAbstractButton* press = nullptr;
            for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
                if (button->text() == "Workbook mode")
                    check = button;
                else if (button->text() == m_button)
                    press = button;
            }
            // When the sheet's buttons are not there yet, the poll returns and tries again on the
            // next timeout.
            if (!check || !press)
                return;
            // Polling stops and the answer is marked before the clicks, so the sheet is worked
            // once even if clicking runs the event loop again.
            m_poll.stop();
            m_answered = true;
            // The check box is clicked only when its state differs from the wanted one.
            if (check->isChecked() != m_workbookMode)
                check->click();
            press->click();
            return;
        }
    }

    bool m_workbookMode;
    QString m_button;
    // When the object leaves its scope, the timer is destroyed with it, so a sheet that never
    // appeared leaves Answered false and stops any further polling.
    QTimer m_poll;
    bool m_answered = false;
};

TEST_F(MainFrameWorkspaceTest, OptionsOkSavesTheSettingsAndAppliesWorkbookMode)
{
    CMainFrame& frame = Start();
    // The program starts in workbook mode, so switching it off is a visible change.
    ASSERT_TRUE(frame.GetWorkbookMode());
    {
        OptionsSheetAnswer answer(false, "OK");
        frame.SendMessage(WM_COMMAND, ID_VIEW_OPTIONS);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_FALSE(frame.GetWorkbookMode());
    EXPECT_FALSE(CDS_Properties::GetWorkbookMode());
    // A default of 7 tells a missing entry apart from a stored 0.
    EXPECT_EQ(m_app->GetProfileInt(CDS_Properties::Section, "WorkbookMode", 7), 0u);

    // Cancel changes nothing, on screen or stored.
    {
        OptionsSheetAnswer answer(true, "Cancel");
        frame.SendMessage(WM_COMMAND, ID_VIEW_OPTIONS);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_FALSE(frame.GetWorkbookMode());
    EXPECT_EQ(m_app->GetProfileInt(CDS_Properties::Section, "WorkbookMode", 7), 0u);
}

TEST_F(MainFrameWorkspaceTest, OptionsOkMakesTheGridPenAgainFromTheGridColour)
{
    const auto gridPenColour = [] {
        LOGPEN pen{};
        // The pen's colour is read from the resource manager's shared grid pen.
        static_cast<CPen*>(CGD_ResourceManager::GetResource(CGD_ResourceManager::kGridPen))->GetLogPen(&pen);
        return pen.lopnColor;
    };
    const auto setGridColour = [](COLORREF colour) {
        CDS_Properties::EditSettings([colour](CDS_PropertiesSheetValues& values) {
            values.gridColor = colour;
            return static_cast<INT_PTR>(IDOK);
        });
    };
    CMainFrame& frame = Start();
    const COLORREF original = CDS_Properties::GetGridColor();
    setGridColour(RGB(1, 2, 3));
    // Changing the colour through EditSettings alone does not remake the pen.
    ASSERT_NE(gridPenColour(), RGB(1, 2, 3));
    {
        // The sheet's own workbook mode is kept, so OK changes only what the frame's OK handling
        // does with the grid colour.
        OptionsSheetAnswer answer(frame.GetWorkbookMode(), "OK");
        frame.SendMessage(WM_COMMAND, ID_VIEW_OPTIONS);
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_EQ(gridPenColour(), RGB(1, 2, 3));
    // Both the colour and the pen are put back, so later tests see the original grid pen.
    setGridColour(original);
    CGD_ResourceManager::RecreateResource(CGD_ResourceManager::kGridPen);
}

// A file stands where the registry's folder should be: the options accepted with OK and the
// workspace and recent files written at exit cannot land. Each is said where the user acted, once,
// with the hive file and the system's cause; the file in the way is left as it was.
TEST_F(MainFrameWorkspaceTest, SettingsThatCannotBeWrittenAreSaidAtOkAndOnceAtExit)
{
    CMainFrame& frame = Start();
    const vell::test::TemporaryDirectory elsewhere("vell-blocked-registry");
    const std::filesystem::path blocked = elsewhere.Path() / "registry";
    // A plain file is created where the registry folder should be.
    std::ofstream(blocked) << "not a folder";
    vell::SetRegistryDirectory(blocked.c_str());
    vell::ScriptedMessageBoxes boxes;
    // The expected message names the hive file inside the blocked path and the system's cause.
    const std::string expected = "The settings could not be saved.\nThe path is invalid in '"
                               + (blocked / "HKEY_CURRENT_USER.hive").string() + "'. (Not a directory)";
    {
        OptionsSheetAnswer answer(false, "OK");
        frame.SendMessage(WM_COMMAND, ID_VIEW_OPTIONS);
        ASSERT_TRUE(answer.Answered());
    }
    // Exactly one message is shown at OK.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].str(), expected);

    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // ExitInstance is called after the close, and it must add exactly one more message.
    m_app->ExitInstance();
    ASSERT_EQ(boxes.Texts().size(), 2u) << "said once at exit";
    EXPECT_EQ(boxes.Texts()[1].str(), expected);
    std::ifstream in(blocked);
    // The blocking file must still hold its original text.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
    Stop();
    vell::TakeRegistryWriteFailure();
}

} // namespace

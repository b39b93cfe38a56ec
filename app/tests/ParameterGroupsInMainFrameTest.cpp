// The parameter group bar docked in the real main frame, offscreen, over a project of the sample
// library's lasers whose powers form one group in different units: the system manager shows the
// design version in it, the bar converts, spreads and saves through the document.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/ProjectFixtures.h"
#include "dialogs/CUIC_ParameterGrid.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "model/AppServices.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#undef signals

namespace {

using vell::test::project::ProjectTest;

// A real main frame, loaded and shown, with a child frame whose layout view shows the fixture's
// document. Three lasers are placed whose power parameters share one group but not one unit. Each
// test starts with the design version already reported as shown, so the docked parameter group bar
// has taken it in before the test body runs.
class ParameterGroupsInMainFrameTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The global flag is set back to TRUE on every SetUp, so the value an earlier test left in
        // it does not decide what this test's bar shows.
        g_bParameterGroupsDirty = TRUE;
        // The application object is made before the frame loads and is given the frame as its main
        // window right after.
        m_app = std::make_unique<CWinApp>("Vellichord");
        m_app->SetRegistryKey("Corvanta Corporation");
        m_frame = new CMainFrame; // goes with its window
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_app->m_pMainWnd = m_frame;
        // A fixed frame size keeps the grabbed picture the same size on every run, as the
        // screenshot comparison below needs.
        m_frame->MoveWindow(0, 0, 1000, 700);
        m_frame->ShowWindow(SW_SHOW);

        // Three lasers: 0 dBm, 100 mW, and 10 mW.
        CDS_DesignVersion& designVersion = *m_document.GetCurrentDesignVersion();
        designVersion.SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
        m_first = Place(designVersion, "Single Signal Laser", 20);
        m_pump = Place(designVersion, "Pump Laser", 140);
        m_second = Place(designVersion, "Single Signal Laser", 260);
        // The unit is changed through a whole PARAMETER record read from the second laser's Power
        // and applied back to its component. Only after that is the value set, so the 10 is taken
        // as 10 in the new unit.
        PARAMETER record;
        record.ReadFrom(Parameter(m_second, "Power"));
        record.m_strUnit = "mW";
        ComponentOf(m_second)->ApplyParameterRecord(record, nullptr, nullptr);
        Parameter(m_second, "Power")->SetValue(10.0);

        // The document is a member of the fixture, so it must not delete itself when the child
        // frame's last view closes in TearDown.
        m_document.m_bAutoDelete = FALSE;
        // The system manager is pointed at this frame, which holds the parameter group bar that
        // the assertions read through Bar().
        m_document.GetSystemManager()->SetMainFrame(m_frame);
        // The creation context names the layout view class and this document, so the child frame's
        // Create builds a layout view on m_document.
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = &m_document;
        auto* child = new CChildFrame;
        ASSERT_TRUE(child->Create(nullptr, "lasers.vkd", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CFrameWnd::rectDefault, m_frame, &context));
        child->InitialUpdateFrame(&m_document, TRUE);
        child->MDIMaximize();
        // The services are copied from the current ones and only the active system manager is
        // replaced, so code asking the services for the active project gets this document's
        // manager and everything else stays as it was.
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return m_document.GetSystemManager(); };
        vell::SetAppServices(services);
        CDS_SystemManager& manager = *m_document.GetSystemManager();
        // Reporting the current design version as shown is the step that puts it into the bar; the
        // test's first assertion checks the bar's layout against it.
        manager.UpdateDesignVersion(manager.GetCurrentDesignVersionID(), UPDATE_ACTION_SHOWN, 0);
        // The frame lays out its docked bars and the pending events are handled before the test
        // reads the bar or grabs the picture.
        m_frame->RecalcLayout();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The window goes first, then Qt's deferred deletes are run so widgets queued for deletion
        // are gone before the application object is released.
        m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The main window pointer is cleared before the application object is destroyed, because
        // the frame it pointed to no longer exists.
        m_app->m_pMainWnd = nullptr;
        m_app.reset();
        ProjectTest::TearDown();
    }

    CUID_ParameterGroup& Bar() { return *m_frame->GetParameterGroupWindow(); }

    std::unique_ptr<CWinApp> m_app;
    CMainFrame* m_frame = nullptr;
    CVellich_DesignDoc m_document;
    IExtObject* m_first = nullptr;
    IExtObject* m_pump = nullptr;
    IExtObject* m_second = nullptr;
};

TEST_F(ParameterGroupsInMainFrameTest, TheBarShowsConvertsAndSpreadsTheLasersPowers)
{
    ASSERT_EQ(Bar().GetLayout(), m_document.GetCurrentDesignVersion());
    EXPECT_EQ(Bar().GetSelectedGroup(), "Laser power");
    // The combo offers exactly two units, and the group starts in the first laser's unit, dBm.
    CComboBox& units = *Bar().GetUnitsCombo();
    ASSERT_EQ(units.GetCount(), 2);
    // The first laser's own unit is the group's at first.
    EXPECT_EQ(Bar().GetSelectedUnits(), "dBm");
    CUIC_ParameterGrid& grid = *Bar().GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 3u);
    // Showing the group in dBm does not touch the other lasers: the pump still reads 20 and the
    // second laser still reads 10 in its own unit.
    EXPECT_NEAR(FloatValue(m_pump, "Pump power"), 20.0, 1e-9);
    EXPECT_NEAR(FloatValue(m_second, "Power"), 10.0, 1e-9);
    EXPECT_TRUE(m_document.IsModified());

    // The whole frame is grabbed offscreen and compared with the stored picture of that name; on a
    // mismatch the comparison's message is printed.
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "main_frame_parameter_groups",
                                                    {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();

    // Changing the selection alone does not run the bar's handler, so it is called directly. 0 dBm
    // becomes 1 mW, the pump's 20 dBm becomes 100 mW, and the second laser's 10 mW stays 10.
    units.SetCurSel(units.FindStringExact(-1, "mW"));
    Bar().OnUnitsChanged();
    EXPECT_NEAR(FloatValue(m_first, "Power"), 1.0, 1e-9);
    EXPECT_NEAR(FloatValue(m_pump, "Pump power"), 100.0, 1e-9);
    EXPECT_NEAR(FloatValue(m_second, "Power"), 10.0, 1e-9);

    // Rows 1 to 3 are the first laser, the pump and the second laser. Spreading from 1 with a step
    // of 0.5 gives 1, 1.5 and 2.0, all exact in binary, so plain equality is used.
    grid.SetCurrentCell(1, CUIC_ParameterGrid::ColValue);
    grid.SelectRange(CGXRange().SetRows(1, 3));
    grid.SpreadValues("1", "0.5");
    EXPECT_EQ(FloatValue(m_first, "Power"), 1.0);
    EXPECT_EQ(FloatValue(m_pump, "Pump power"), 1.5);
    EXPECT_EQ(FloatValue(m_second, "Power"), 2.0);
    // The spread values are written in the group's unit, so the pump's parameter now carries mW.
    EXPECT_EQ(Parameter(m_pump, "Pump power")->GetUnit(), "mW");
}

} // namespace

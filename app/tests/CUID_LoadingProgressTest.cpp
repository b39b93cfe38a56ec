/*
 * Tests the start-up progress dialog through its text controls, its progress bar, its splash
 * picture, and a trace hook that records status, detail, range, position and wait entries in call
 * order. SetUp installs a hook that appends each entry to m_trace, and TearDown puts the previous
 * hook back. The last test shows that a missing splash bitmap is reported in a message box while
 * the dialog keeps working.
 */
#include "app/CUID_LoadingProgress.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

namespace {

using Dlg = CUID_LoadingProgress;

class LoadingProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousTrace = Dlg::SetTrace([this](const CString& entry) { m_trace.push_back(entry.GetString()); });
    }
    void TearDown() override { Dlg::SetTrace(m_previousTrace); }

    static std::string Text(const CWnd& window, UINT id)
    {
        CString text;
        window.GetDlgItemText(static_cast<int>(id), text);
        return text.GetString();
    }

    Dlg::Trace m_previousTrace;
    std::vector<std::string> m_trace;
};

TEST_F(LoadingProgressTest, StatusClearsTheDetailAndPositionsWaitTwentyMilliseconds)
{
    Dlg progress;
    ASSERT_TRUE(progress.Create());
    progress.SetStatus("Loading component libraries..");
    progress.SetDetail("Gain");
    EXPECT_EQ(Text(progress, Dlg::IDC_DETAIL), "Gain");
    // A new status empties the detail line, so the previous step's detail is not left under it.
    progress.SetStatus("Loading user component library...");
    EXPECT_EQ(Text(progress, Dlg::IDC_STATUS), "Loading user component library...");
    EXPECT_EQ(Text(progress, Dlg::IDC_DETAIL), "");
    progress.SetRange(0, 4);
    progress.SetPosition(3);
    int lower = -1;
    int upper = -1;
    progress.m_ctlProgress.GetRange(lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 4));
    EXPECT_EQ(progress.m_ctlProgress.GetPos(), 3);
    // The trace keeps the call order, and only the position call is followed by a wait of 20, as
    // the test's name states for positions.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"status Loading component libraries..", "detail Gain",
                                                 "status Loading user component library...", "range 0 4",
                                                 "position 3", "wait 20"}));
}

TEST_F(LoadingProgressTest, ShowsItsTitleAndTheSplashPicture)
{
    // Records message boxes, so a failed picture load would appear in Texts rather than block the
    // test.
    vell::ScriptedMessageBoxes boxes;
    Dlg progress;
    ASSERT_TRUE(progress.Create());
    progress.ShowWindow(SW_SHOW);
    progress.ShowPictureAndTitle();
    progress.SetStatus("Registering Vellichord Sample Components...");
    progress.SetDetail("Gain");
    progress.SetRange(0, 4);
    progress.SetPosition(2);

    CString caption;
    progress.GetWindowText(caption);
    EXPECT_EQ(caption, "Vellichord Nimb");
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_NE(progress.m_hBitmap, nullptr);
    const auto shown = vell::BitmapOf(progress.m_ctlPicture.GetBitmap());
    ASSERT_TRUE(shown);
    // The picture control must hold exactly the splash resource's pixels, not just some bitmap.
    EXPECT_EQ(shown->pixels, vell::BitmapResource::Find(Dlg::IDB_SPLASH_NIMB)->Pixels());

    // Pending events are processed first, so the grab shows the dialog as painted after the calls
    // above.
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*progress.GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "loading_progress", {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

TEST_F(LoadingProgressTest, AMissingSplashPictureIsReportedAndStartUpGoesOn)
{
    // Take the picture out of the program's resources for the length of the test.
    const vell::BitmapResource* splash = vell::BitmapResource::Find(Dlg::IDB_SPLASH_NIMB);
    ASSERT_NE(splash, nullptr);
    const HINSTANCE module = vell::ApplicationResources().Handle();
    auto& registry = vell::ResourceRegistry<vell::BitmapResource>::Instance();
    // Removed from the registry so the dialog's lookup fails, and added back right after
    // ShowPictureAndTitle so later tests find it again.
    registry.Remove(module, Dlg::IDB_SPLASH_NIMB, splash);

    vell::ScriptedMessageBoxes boxes;
    Dlg progress;
    ASSERT_TRUE(progress.Create());
    progress.ShowPictureAndTitle();
    registry.Add(module, Dlg::IDB_SPLASH_NIMB, splash);

    // Exactly one message box appears, and both the handle and the control's bitmap stay null.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"FAILED: m_bitmap.LoadBitmap(IDB_SPLASH_NIMB)"});
    EXPECT_EQ(progress.m_hBitmap, nullptr);
    EXPECT_EQ(progress.m_ctlPicture.GetBitmap(), nullptr);
    // Start-up goes on: the dialog still takes status text after the failure.
    progress.SetStatus("Loading signal libraries...");
    EXPECT_EQ(Text(progress, Dlg::IDC_STATUS), "Loading signal libraries...");
}

} // namespace

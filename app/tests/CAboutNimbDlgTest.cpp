/*
 * Checks the about box's links, their cursor, where the licence page is and how the box looks. The
 * fixture puts in a shell-open service that only records each target it is handed, so clicks open
 * nothing real, and it puts the previous service back afterwards. A click on a link is checked to
 * record that link's target once and to turn its text from the link colour to the visited colour.
 * The licence path is checked to sit beside the running executable even when the current folder is
 * elsewhere.
 */
#include "app/CAboutNimbDlg.h"

#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Dlg = CAboutNimbDlg;

// The dialog is created in SetUp after the service has been swapped, so any link it opens during
// creation or in a test goes to the recorder.
class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder answers true, as if every open succeeded. The service it replaces is kept
        // so TearDown can restore it.
        m_previousShell = vell::SetShellOpenService([this](const CString& target) {
            m_opened.push_back(target.GetString());
            return true;
        });
        ASSERT_TRUE(m_about.Create(Dlg::IDD));
    }
    void TearDown() override
    {
        // The dialog is destroyed before the old service comes back, so nothing the dialog does
        // while closing reaches the real shell.
        m_about.DestroyWindow();
        vell::SetShellOpenService(m_previousShell);
    }

    // Reads the text colour from the control widget's palette and turns it into a COLORREF, so it
    // can be compared with the control's colour constants.
    static COLORREF ShownTextColour(CHLinkCtrl& link)
    {
        const QColor colour = link.ControlWidget()->palette().color(QPalette::Text);
        return RGB(colour.red(), colour.green(), colour.blue());
    }

    vell::ShellOpenService m_previousShell;
    std::vector<std::string> m_opened;
    Dlg m_about;
};

TEST_F(AboutBoxTest, AClickedLinkOpensItsTargetAndTurnsVisited)
{
    struct Case {
        const char* name;
        CHLinkCtrl Dlg::*link;
        std::string target;
    };
    // The cases cover the two mail links and the web link. Each case holds a pointer to a member,
    // so one loop drives every link on the same dialog.
    const std::vector<Case> cases{
        {"general mail", &Dlg::m_ctlMailLink, "mailto:info@example.com"},
        {"support mail", &Dlg::m_ctlSupportLink, "mailto:support@example.com"},
        {"web site", &Dlg::m_ctlWebLink, "https://www.example.com/vellichord"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHLinkCtrl& link = m_about.*c.link;
        // The recorder is emptied for each case, so it must hold exactly this link's single
        // target.
        m_opened.clear();
        EXPECT_EQ(ShownTextColour(link), CHLinkCtrl::kLinkColour);
        // A left-button press at (2, 2), inside the control, counts as the click.
        link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_EQ(m_opened, std::vector<std::string>{c.target});
        EXPECT_TRUE(link.IsVisited());
        EXPECT_EQ(ShownTextColour(link), CHLinkCtrl::kVisitedColour);
    }
}

TEST_F(AboutBoxTest, LinksShowTheHandCursor)
{
    // The hand cursor loaded from the program's resources must be the same handle as the system's
    // hand cursor.
    const HCURSOR hand = LoadCursor(vell::ApplicationResources().Handle(), CHLinkCtrl::IDC_HAND_CURSOR);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand, LoadCursor(nullptr, IDC_HAND));
    CHLinkCtrl& link = m_about.m_ctlWebLink;
    // A WM_SETCURSOR for the client area must report TRUE, meaning handled, and must leave the
    // hand cursor as the current one.
    EXPECT_EQ(link.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), hand);
}

TEST_F(AboutBoxTest, TheLicencePageLiesInTheProgramsFolderWhateverTheCurrentFolder)
{
    // The running executable is read from /proc/self/exe. This works on Linux only.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::filesystem::path previous = std::filesystem::current_path();
    vell::test::TemporaryDirectory elsewhere("vell-about");
    // The current folder is moved into a temporary directory so the path cannot come from it. It
    // is put back before any assertion, so a failure cannot leave the process in that folder.
    std::filesystem::current_path(elsewhere.Path());
    const CString path = Dlg::LicensePagePath();
    std::filesystem::current_path(previous);

    EXPECT_EQ(std::string(path.GetString()), (program.parent_path() / "licenses.html").string());
    EXPECT_EQ(m_about.m_ctlLicenseLink.GetTarget(), path);
    // The press comes with position 0, so the exact point does not matter.
    m_about.m_ctlLicenseLink.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(m_opened, std::vector<std::string>{path.GetString()});
}

TEST_F(AboutBoxTest, LinksFitTheirTextAndTheBoxShowsTheMakersDetails)
{
    CRect mail;
    m_about.m_ctlMailLink.GetWindowRect(&mail);
    CRect web;
    m_about.m_ctlWebLink.GetWindowRect(&web);
    // Fitted to their texts: the longer address gets the wider control.
    EXPECT_GT(web.Width(), mail.Width());
    CString product;
    // The product name shown in the box must be the fixed product string.
    m_about.GetDlgItemText(Dlg::IDC_PRODUCT_NAME, product);
    EXPECT_EQ(product, "Vellichord Nimb");

    m_about.ShowWindow(SW_SHOW);
    // Processing events first lets the shown box lay out and paint before it is grabbed.
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_about.GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "about_box", {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

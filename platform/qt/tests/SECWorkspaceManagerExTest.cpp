/*
 * Tests the workspace manager: saving a frame's placement, title and status bar visibility to the
 * registry below the application's profile, restoring them, and keeping the recent-workspace list.
 * The fixture sits on a temporary registry, creates a Frame with a one-pane status bar, makes it
 * the main window and then builds a manager for it. Replacing m_manager with NewManager stands for
 * a new session that reads only what the registry holds. TearDown removes the manager first, then
 * the frame, and then flushes deferred deletes before the registry is torn down.
 */
#include "platform/qt/SECWorkspaceManagerEx.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/RegistryTestSupport.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/WinApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>

namespace {

constexpr const char* kRegistryKey = "Vellichord Workspace Test";
constexpr const char* kProfileKey = "Software\\Vellichord Workspace Test\\WorkspaceTest";

// Adds a status bar so that control bar visibility becomes part of the saved state.
class Frame : public CFrameWnd {
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        const UINT indicators[] = {ID_SEPARATOR};
        // Returns -1 if either step fails, which makes Create fail and the ASSERT in SetUp fire.
        return m_status.Create(this) && m_status.SetIndicators(indicators, 1) ? 0 : -1;
    }

    CStatusBar m_status;
};

class WorkspaceManagerTest : public TemporaryRegistryTest {
protected:
    void SetUp() override
    {
        TemporaryRegistryTest::SetUp();
        m_app.SetRegistryKey(kRegistryKey);
        m_frame = new Frame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Workspace Frame"));
        // A fixed, known rectangle that the placement checks compare against.
        m_frame->MoveWindow(40, 30, 640, 480);
        m_frame->ShowWindow(SW_SHOW);
        m_app.m_pMainWnd = m_frame;
        m_manager.reset(NewManager());
        ASSERT_NE(m_manager, nullptr);
    }

    void TearDown() override
    {
        m_manager.reset();
        m_frame->DestroyWindow();
        // Deletes the widgets that were queued with deleteLater while the application and registry
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TemporaryRegistryTest::TearDown();
    }

    SECWorkspaceManagerEx* NewManager()
    {
        // Every call returns a fresh manager with no memory of the previous one.
        return SECWorkspaceManagerEx::CreateWorkspaceManager(m_frame, RUNTIME_CLASS(SECWorkspaceManagerEx));
    }

    CRect Geometry() const
    {
        const QRect rect = m_frame->GetWidget()->geometry();
        // Converts (x, y, width, height) to (left, top, right, bottom); for example 40, 30, 640,
        // 480 becomes 40, 30, 680, 510.
        return CRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }

    CWinApp m_app{"WorkspaceTest"};
    Frame* m_frame = nullptr;
    std::unique_ptr<SECWorkspaceManagerEx> m_manager;
};

TEST_F(WorkspaceManagerTest, SavedStateLiesBelowTheProfileAndComesBackOnOpen)
{
    // The bar is hidden before saving, so showing it later lets the test check that restore hides
    // it again.
    m_frame->ShowControlBar(&m_frame->m_status, FALSE, FALSE);
    const CRect saved = Geometry();
    ASSERT_TRUE(m_manager->SaveWorkspace("DefaultWorkspace"));
    EXPECT_EQ(m_manager->GetCurrentWorkspaceName(), "DefaultWorkspace");
    EXPECT_TRUE(m_manager->IsWorkspaceSaved());

    const std::string root = std::string(kProfileKey) + "\\Workspaces\\DefaultWorkspace\\WorkState_v1_1";
    HKEY frameKey = CreateKey(HKEY_CURRENT_USER, (root + "\\Frames\\MainFrame").c_str(), KEY_READ);
    ASSERT_NE(frameKey, nullptr);
    const StoredValue placement = QueryValue(frameKey, "WindowPlacement");
    EXPECT_EQ(placement.type, REG_BINARY);
    // 44 bytes is sizeof(WINDOWPLACEMENT): three 4-byte fields, two POINTs of 8 bytes and one
    // 16-byte RECT.
    ASSERT_EQ(placement.data.size(), 44u);
    WINDOWPLACEMENT stored;
    std::memcpy(&stored, placement.data.data(), sizeof stored);
    EXPECT_EQ(stored.length, 44u);
    EXPECT_EQ(stored.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(CRect(stored.rcNormalPosition), saved);
    EXPECT_EQ(QueryValue(frameKey, "Title"), MakeString("Workspace Frame"));
    RegCloseKey(frameKey);
    // The recent list sits directly under the profile; Workspace1 is its first entry.
    HKEY recent = CreateKey(HKEY_CURRENT_USER, (std::string(kProfileKey) + "\\Recent Workspace List").c_str(), KEY_READ);
    EXPECT_EQ(QueryValue(recent, "Workspace1"), MakeString("DefaultWorkspace"));
    RegCloseKey(recent);

    // Moved, retitled and the bar shown again: a new manager (a new session) restores all of it.
    m_frame->MoveWindow(100, 90, 500, 300);
    m_frame->ShowControlBar(&m_frame->m_status, TRUE, FALSE);
    m_frame->SetTitle("Changed");
    // Pushes the new title into the window text, so restore has a changed title to overwrite.
    m_frame->OnUpdateFrameTitle(FALSE);
    m_manager.reset(NewManager());
    // The new manager gets the recent list from the registry alone.
    ASSERT_EQ(m_manager->GetRecentWorkspaces(), std::vector<CString>{"DefaultWorkspace"});
    EXPECT_TRUE(m_manager->OpenMostRecentWorkspace());
    EXPECT_EQ(Geometry(), saved);
    EXPECT_FALSE(m_frame->m_status.IsVisible());
    CString title;
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, "Workspace Frame");
    EXPECT_EQ(m_manager->GetCurrentWorkspaceName(), "DefaultWorkspace");
}

TEST_F(WorkspaceManagerTest, AWorkspaceThatWasNeverSavedLeavesTheRecentList)
{
    ASSERT_TRUE(m_manager->SaveWorkspace("Kept"));
    ASSERT_TRUE(m_manager->SaveWorkspace("Gone"));
    // Deleted behind the manager's back, as another session or the user may do.
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, (std::string(kProfileKey) + "\\Workspaces\\Gone").c_str()),
              ERROR_SUCCESS);
    const CRect before = Geometry();

    {
        // The scope ends this recorder before the second one below starts out empty.
        vell::ScriptedMessageBoxes boxes;
        // A workspace whose key is gone opens without any message box, is dropped from the recent
        // list, and leaves the frame untouched.
        EXPECT_FALSE(m_manager->OpenWorkspace("Gone", TRUE));
        EXPECT_TRUE(boxes.Requests().empty());
    }
    EXPECT_EQ(m_manager->GetRecentWorkspaces(), std::vector<CString>{"Kept"});
    EXPECT_EQ(Geometry(), before);
    m_manager.reset(NewManager());
    // The removal was written to the registry, so a new session also leaves it out.
    EXPECT_EQ(m_manager->GetRecentWorkspaces(), std::vector<CString>{"Kept"});

    vell::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(m_manager->OpenWorkspace("Never", FALSE));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Invalid workspace. Operation has been cancelled.");
    // MB_ICONMASK keeps only the icon bits of the box type.
    EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(WorkspaceManagerTest, AnEmptyNameWithNobodyToAskIsRefusedAndAnEmptyListOpensNothing)
{
    EXPECT_FALSE(m_manager->SaveWorkspace(""));
    EXPECT_FALSE(m_manager->OpenWorkspace("", TRUE));
    // With nothing saved the recent list is empty, so there is nothing to open.
    EXPECT_FALSE(m_manager->OpenMostRecentWorkspace());
    EXPECT_TRUE(m_manager->GetRecentWorkspaces().empty());
}

TEST_F(WorkspaceManagerTest, AMaximisedFrameKeepsItsNormalRectangle)
{
    const CRect normal = Geometry();
    // When maximised, rcNormalPosition still holds the rectangle from before.
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(vell::GetWindowPlacement(*m_frame, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(CRect(placement.rcNormalPosition), normal);

    m_frame->ShowWindow(SW_RESTORE);
    m_frame->MoveWindow(5, 5, 200, 200);
    // Applying the saved placement over the moved frame maximises it again and sets its normal
    // geometry back.
    ASSERT_TRUE(vell::SetWindowPlacement(*m_frame, &placement));
    EXPECT_TRUE(m_frame->GetWidget()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(m_frame->GetWidget()->normalGeometry(), QRect(normal.left, normal.top, normal.Width(), normal.Height()));

    WINDOWPLACEMENT wrongLength = placement;
    // Any length other than 44 is rejected.
    wrongLength.length = 40;
    EXPECT_FALSE(vell::SetWindowPlacement(*m_frame, &wrongLength));
}

} // namespace

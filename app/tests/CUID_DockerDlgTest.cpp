/*
 * Tests the docking bar that hosts an outside component's window: its ID numbering, its sizing
 * from the component's view object, its layout, how it forwards messages and its context menu.
 * ComponentWindow stands in for the component interface and points at ComponentWnd, a plain window
 * that counts and swallows pre-translated messages. The fixture makes an 800 x 600 parent. Each
 * test constructs a CUID_DockerDlg and calls Create, and only then creates the component window as
 * the bar's child.
 */
#include "app/CUID_DockerDlg.h"

#include "framework/IComponentWindow.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kDockerBarStyle = 0x4114;   // aligned right, as the select tool makes it
constexpr DWORD kDockerExBarStyle = 0xF31;  // with the standard context menu

// An outside component's window interface whose view object asks for 240 x 180 pixels.
class ComponentWindow : public IComponentWindow, public IComponentViewObject {
public:
    // QueryInterface refuses every interface, and AddRef and Release keep no count because the
    // object lives as a fixture member for the whole test.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    CWnd* GetWindow() override { return window; }
    IComponentViewObject* GetViewObject() override { return hasViewObject ? this : nullptr; }
    void Update() override {}
    void OnLinksChanged() override {}
    void OnNotify() override {}
    void GetPreferredSize(int* cx, int* cy) override
    {
        *cx = 240;
        *cy = 180;
    }

    CWnd* window = nullptr;
    bool hasViewObject = true;
};

// The component's own window: counts the messages handed to it before dispatch, and eats them.
class ComponentWnd : public CWnd {
public:
    // Returning TRUE marks the message as handled, and the bar passes that result on from its own
    // PreTranslateMessage.
    BOOL PreTranslateMessage(MSG*) override
    {
        ++pretranslated;
        return TRUE;
    }
    int pretranslated = 0;
};

class DockerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        component.window = &componentWnd;
    }
    void TearDown() override
    {
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }

    // Maps the child's screen rectangle into the bar's client coordinates, so it can be compared
    // with GetInsideRect.
    CRect RectInBar(const CWnd& bar, const CWnd& child) const
    {
        CRect rect;
        child.GetWindowRect(&rect);
        bar.ScreenToClient(&rect);
        return rect;
    }

    CWnd parent;
    ComponentWindow component;
    ComponentWnd componentWnd;
};

TEST_F(DockerTest, EachConstructionCountsAndTheCountIsTheNewBarsId)
{
    // The count is static and grows on construction, not on Create: the second bar is never
    // created yet still advances it, while the first keeps the ID it was created with.
    const int before = CUID_DockerDlg::GetLastDockerID();
    CUID_DockerDlg first(&componentWnd, &component, 0);
    EXPECT_EQ(CUID_DockerDlg::GetLastDockerID(), before + 1);
    ASSERT_TRUE(first.Create(&parent, CUID_DockerDlg::IDD, kDockerBarStyle, kDockerExBarStyle,
                             static_cast<UINT>(CUID_DockerDlg::GetLastDockerID())));
    CUID_DockerDlg second(nullptr, nullptr, 0);
    EXPECT_EQ(CUID_DockerDlg::GetLastDockerID(), before + 2);
    EXPECT_EQ(first.GetDlgCtrlID(), before + 1);
}

TEST_F(DockerTest, TheBarTakesThePreferredSizeAndKeepsAStripBelowTheComponentWindow)
{
    CUID_DockerDlg docker(&componentWnd, &component, 0);
    ASSERT_TRUE(docker.Create(&parent, CUID_DockerDlg::IDD, kDockerBarStyle, kDockerExBarStyle, 0xE840));
    CRect client;
    docker.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(240, 180)) << "the view object's preferred size";

    ASSERT_TRUE(componentWnd.Create(nullptr, "Component", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &docker, 1));
    // For each size, including one taller than wide, the component window must fill the bar's
    // inside rectangle except a 10-pixel strip at the bottom; for example, an inside bottom of 170
    // gives a window bottom of 160.
    for (const CSize size : {CSize(300, 200), CSize(160, 400), CSize(240, 180)}) {
        docker.MoveWindow(0, 0, size.cx, size.cy);
        CRect inside;
        docker.GetInsideRect(inside);
        EXPECT_EQ(RectInBar(docker, componentWnd), CRect(inside.left, inside.top, inside.right, inside.bottom - 10))
            << size.cx << " x " << size.cy;
    }
}

TEST_F(DockerTest, MessagesGoToTheComponentWindowFirstAndShowDockerShowsBoth)
{
    CUID_DockerDlg docker(&componentWnd, &component, 0);
    ASSERT_TRUE(docker.Create(&parent, CUID_DockerDlg::IDD, kDockerBarStyle, kDockerExBarStyle, 0xE841));
    // Created without WS_VISIBLE, so the later visibility check shows that ShowDocker made it
    // visible.
    ASSERT_TRUE(componentWnd.Create(nullptr, "Component", WS_CHILD, CRect(0, 0, 10, 10), &docker, 1));
    MSG key{docker.GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, POINT{0, 0}};
    // The key reaches the component window first; because that window swallows it, the bar reports
    // the message as handled.
    EXPECT_TRUE(docker.PreTranslateMessage(&key));
    EXPECT_EQ(componentWnd.pretranslated, 1);

    docker.ShowWindow(SW_HIDE);
    docker.ShowDocker(0x201, 0, 0);
    EXPECT_TRUE(docker.IsVisible());
    EXPECT_TRUE(componentWnd.GetStyle() & WS_VISIBLE);

    CUID_DockerDlg empty(nullptr, nullptr, 0);
    ASSERT_TRUE(empty.Create(&parent, CUID_DockerDlg::IDD, kDockerBarStyle, kDockerExBarStyle, 0xE842));
    // With no component window, the result comes from the bar's own handling, which leaves a plain
    // key press unhandled.
    EXPECT_FALSE(empty.PreTranslateMessage(&key)) << "the bar's own handling";
}

TEST_F(DockerTest, TheContextMenuIsTheDockingLayersStandardMenu)
{
    auto* frame = new CFrameWnd; // goes with its window
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
    // Docking is enabled on both the frame and the bar, which the checked Allow Docking item below
    // reflects.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CUID_DockerDlg docker(nullptr, nullptr, 0);
    ASSERT_TRUE(docker.Create(frame, CUID_DockerDlg::IDD, kDockerBarStyle, kDockerExBarStyle, 0xE843));
    docker.EnableDocking(CBRS_ALIGN_ANY);
    CMenu menu;
    docker.BuildStandardContextMenu(menu);
    std::vector<std::string> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        items.emplace_back(text.GetString());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Allow Docking", "Hide"}));
    EXPECT_EQ(menu.GetMenuState(ID_SEC_ALLOWDOCKING, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    frame->DestroyWindow();
}

} // namespace

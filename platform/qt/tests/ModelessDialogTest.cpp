#include "platform/qt/Dialog.h"

#include "platform/qt/Button.h"
#include "platform/qt/WndPtr.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

constexpr UINT kToolDialog = 9301;

const vell::DialogResource kTool(vell::ApplicationResources(), kToolDialog,
                                 {"Tool", 120, 40, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                  "MS Sans Serif", 8,
                                  {
                                      {"BUTTON", "Close", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 35, 20, 50, 14},
                                  }});

// The usual modeless dialog: Cancel destroys it, and it deletes itself.
class ToolDialog : public CDialog {
public:
    explicit ToolDialog(int& alive) : m_alive(alive) { ++m_alive; }
    ~ToolDialog() override { --m_alive; }
    void OnCancel() override { DestroyWindow(); }

protected:
    void PostNcDestroy() override { delete this; }

private:
    int& m_alive;
};

// An owner that keeps its modeless dialog, as a frame keeps a tool window.
class OwnerWnd : public CWnd {
public:
    vell::WndPtr<ToolDialog> m_pTool;

    void OpenTool(int& alive)
    {
        auto* tool = new ToolDialog(alive);
        ASSERT_TRUE(tool->Create(kToolDialog, this));
        m_pTool = tool;
    }
    // What the owner does with its dialog later, when it is still there.
    bool ToolIsOpen() const { return m_pTool && ::IsWindow(m_pTool->GetSafeHwnd()); }
    BOOL DestroyWindow() override
    {
        // A window the owner still has goes with it; one that went already is not touched.
        if (ToolDialog* tool = m_pTool.get())
            tool->DestroyWindow();
        return CWnd::DestroyWindow();
    }
};

} // namespace

TEST(ModelessDialogTest, DialogThatDeletesItselfLeavesItsOwnerNoDanglingPointer)
{
    int alive = 0;
    OwnerWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    owner.OpenTool(alive);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(owner.ToolIsOpen());

    // The user closes the tool window with its close box.
    owner.m_pTool->GetWidget()->close();
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(owner.ToolIsOpen());
    EXPECT_EQ(owner.m_pTool.get(), nullptr);
    owner.DestroyWindow();

    // Not closed by the user, the dialog ends with its owner.
    OwnerWnd second;
    ASSERT_TRUE(second.CreateEx(0, "Owner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    second.OpenTool(alive);
    EXPECT_EQ(alive, 1);
    second.DestroyWindow();
    EXPECT_EQ(alive, 0);
}

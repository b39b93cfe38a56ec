/*
 * Checks the ControlWnd bridge between a window and its Qt widget, using a control whose widget is
 * a plain QLabel. The widget must follow the window's size and text must flow both ways.
 * NotifyParent must reach a Recorder parent as a command or as a notice. Registered control
 * classes must be found by name whatever the case, and a control made again after DestroyWindow
 * must get a new widget.
 */
#include "platform/qt/ControlWnd.h"

#include "platform/qt/QtText.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class LabelControl : public vell::ControlWnd {
protected:
    // MakeControl both creates the label and keeps it in m_label, so a second Create replaces the
    // pointer.
    QWidget* MakeControl(QWidget* parent) override { return m_label = new QLabel(parent); }
    CString ControlText() const override { return vell::FromQString(m_label->text()); }
    void SetControlText(const CString& text) override { m_label->setText(vell::ToQString(text)); }

public:
    QLabel* m_label = nullptr;
};

class Recorder : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back({wParam, lParam});
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Copies the header and answers 7, which NotifyParent is expected to hand back.
        notified = *reinterpret_cast<NMHDR*>(lParam);
        notifiedId = wParam;
        *pResult = 7;
        return TRUE;
    }
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    NMHDR notified{};
    WPARAM notifiedId = 0;
};

} // namespace

TEST(ControlWndTest, WidgetFillsTheWindowAndTextAndNotificationsTravelAsMessages)
{
    Recorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0));
    LabelControl control;
    // The rectangle from (5, 5) to (105, 35) gives a 100×30 widget; MoveWindow later resizes it to
    // 60×20.
    ASSERT_TRUE(control.Create("STATIC", "first", WS_VISIBLE, CRect(5, 5, 105, 35), &parent, 42));
    EXPECT_EQ(control.m_label->text(), QString("first"));
    EXPECT_EQ(control.m_label->size(), QSize(100, 30));
    control.MoveWindow(0, 0, 60, 20);
    EXPECT_EQ(control.m_label->size(), QSize(60, 20));

    control.SetWindowText("second");
    EXPECT_EQ(control.m_label->text(), QString("second"));
    CString text;
    control.GetWindowText(text);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(control.GetWindowTextLength(), 6);

    // The command arrives with wParam packing id 42 and the code, and lParam holding the control's
    // window handle.
    control.NotifyParent(EN_CHANGE);
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0].first, MAKEWPARAM(42, EN_CHANGE));
    EXPECT_EQ(parent.commands[0].second, reinterpret_cast<LPARAM>(control.GetSafeHwnd()));

    NMHDR header{};
    // NotifyParent fills in the sender's handle, its id and the given code, and returns the
    // parent's result.
    EXPECT_EQ(control.NotifyParent(header, 0xFFF0u), 7);
    EXPECT_EQ(parent.notified.hwndFrom, control.GetSafeHwnd());
    EXPECT_EQ(parent.notified.idFrom, 42u);
    EXPECT_EQ(parent.notified.code, 0xFFF0u);
    EXPECT_EQ(parent.notifiedId, 42u);
    parent.DestroyWindow();
}

TEST(ControlWndTest, TemplatesFindControlClassesByNameWhateverTheCase)
{
    vell::RegisterControlClass("TestLabel", [] { return static_cast<CWnd*>(new LabelControl); });
    // Registered as TestLabel, looked up in lower case.
    std::unique_ptr<CWnd> made(vell::MakeControlOfClass("testlabel"));
    EXPECT_NE(dynamic_cast<LabelControl*>(made.get()), nullptr);
    EXPECT_EQ(vell::MakeControlOfClass("NoSuchClass"), nullptr);
}

TEST(ControlWndTest, ControlMadeAgainAfterItsWindowWasDestroyedGetsAFreshWidget)
{
    // A dialog's member control gets a new window each time the dialog opens.
    Recorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0));
    LabelControl control;
    ASSERT_TRUE(control.Create("STATIC", "first", WS_VISIBLE, CRect(5, 5, 105, 35), &parent, 42));
    control.DestroyWindow();
    // After DestroyWindow the control holds no widget. The second Create must build a new label,
    // sized 60×20 from its rectangle.
    EXPECT_EQ(control.ControlWidget(), nullptr);
    ASSERT_TRUE(control.Create("STATIC", "again", WS_VISIBLE, CRect(5, 5, 65, 25), &parent, 42));
    EXPECT_EQ(control.m_label->text(), QString("again"));
    EXPECT_EQ(control.m_label->size(), QSize(60, 20));
    parent.DestroyWindow();
}

/*
 * Checks CSpinButtonCtrl paired with BuddyEdit, a minimal edit backed by a QLineEdit. MakePair
 * creates the edit and then the spin control, so UDS_AUTOBUDDY takes the edit as the window made
 * just before. The tests cover buddy placement, range and position round trips through the buddy's
 * text, and the UDN_DELTAPOS question that ControlParent can answer or change. They also cover
 * wrapping, reversed ranges, accelerations and horizontal layout. Only user steps notify the
 * parent; setting values from code does not.
 */
#include "platform/qt/SpinButtonCtrl.h"

#include "platform/qt/QtText.h"
#include "platform/qt/ScrollBar.h"

#include "ControlParent.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// A buddy edit of our own: the real edit control is another class's business.
class BuddyEdit : public vell::ControlWnd {
protected:
    // Keeps the QLineEdit so text can be read and set and keys can be sent straight to it.
    QWidget* MakeControl(QWidget* parent) override { return m_edit = new QLineEdit(parent); }
    CString ControlText() const override { return vell::FromQString(m_edit->text()); }
    void SetControlText(const CString& text) override { m_edit->setText(vell::ToQString(text)); }

public:
    QLineEdit* m_edit = nullptr;
};

class SpinButtonCtrlTest : public ::testing::Test {
protected:
    // The iteration dialog's pair: an edit and, made right after it, its up-down control.
    void MakePair(DWORD spinStyle)
    {
        // The edit spans x 10..110; the spin starts 16 wide at the origin and is moved by
        // alignment.
        ASSERT_TRUE(edit.Create("EDIT", "", WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 32), &parent, 1122));
        ASSERT_TRUE(spin.Create(spinStyle | WS_VISIBLE, CRect(0, 0, 16, 22), &parent, 1125));
        QApplication::processEvents();
    }
    CString BuddyText() const
    {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
    // The spin control's arrow buttons in child order; the tests use 0 for up, or left when
    // horizontal, and 1 for down.
    QToolButton* Arrow(int index)
    {
        return spin.ControlWidget()->findChildren<QToolButton*>().at(index);
    }

    ControlParent parent;
    BuddyEdit edit;
    CSpinButtonCtrl spin;
};

TEST_F(SpinButtonCtrlTest, AutoBuddyIsTheWindowBeforeAndGivesUpItsRightEdge)
{
    MakePair(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS);
    EXPECT_EQ(spin.GetBuddy(), &edit);
    EXPECT_EQ(spin.SendMessage(UDM_GETBUDDY), reinterpret_cast<LRESULT>(edit.GetSafeHwnd()));
    CRect editRect;
    edit.GetWindowRect(&editRect);
    parent.ScreenToClient(&editRect);
    CRect spinRect;
    spin.GetWindowRect(&spinRect);
    parent.ScreenToClient(&spinRect);
    // UDS_ALIGNRIGHT takes the spin's 16 pixels from the edit's right: the edit shrinks to 10..94,
    // and the spin fills 94..110 at the edit's height.
    EXPECT_EQ(editRect, CRect(10, 10, 94, 32));
    EXPECT_EQ(spinRect, CRect(94, 10, 110, 32));
}

TEST_F(SpinButtonCtrlTest, PositionShowsInTheBuddyAndIsReadBackFromIt)
{
    MakePair(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS);
    // The range starts as 100 to 0.
    int lower = 0;
    int upper = 0;
    spin.GetRange(lower, upper);
    // GetRange gives lower 100 and upper 0 before any range is set.
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(100, 0));
    spin.SetRange(1, 20);
    // The packed range holds upper in the low word and lower in the high word: MAKELONG(20, 1).
    EXPECT_EQ(spin.GetRange(), static_cast<DWORD>(MAKELONG(20, 1)));
    spin.GetRange32(lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(1, 20));

    // SetPos answers with the old position, 0, and writes the new one into the buddy.
    EXPECT_EQ(spin.SetPos(5), 0);
    EXPECT_STREQ(BuddyText(), "5");
    // 50 is clamped to the upper end, 20, and the answer is the previous 5.
    EXPECT_EQ(spin.SetPos(50), 5);
    EXPECT_EQ(spin.GetPos(), 20);
    struct Row {
        const char* typed;
        int pos;
        bool error;
    };
    // The position is parsed from the buddy's text; letters, 25 outside 1..20, trailing junk or
    // empty text flag an error and keep the last good value, 7.
    const Row rows[] = {{"7", 7, false}, {"abc", 7, true}, {"25", 7, true}, {"12x", 7, true}, {"", 7, true},
                        {"1", 1, false}};
    for (const Row& row : rows) {
        edit.SetWindowText(row.typed);
        // GetPos packs the position in the low word and a nonzero high word on error; GetPos32
        // reports the error through its BOOL.
        const auto answer = static_cast<DWORD>(spin.GetPos());
        EXPECT_EQ(static_cast<short>(LOWORD(answer)), row.pos) << row.typed;
        EXPECT_EQ(HIWORD(answer) != 0, row.error) << row.typed;
        BOOL error = FALSE;
        EXPECT_EQ(spin.GetPos32(&error), row.pos) << row.typed;
        EXPECT_EQ(error != FALSE, row.error) << row.typed;
    }

    spin.SetRange32(0, 100000);
    // Answers with the previous position, 1, left by the last row; the buddy shows thousands
    // separators, and "1,000" parses back to 1000.
    EXPECT_EQ(spin.SetPos32(12345), 1);
    EXPECT_STREQ(BuddyText(), "12,345");
    edit.SetWindowText("1,000");
    EXPECT_EQ(spin.GetPos32(), 1000);
    // Base 16 rewrites the buddy as hex (1000 shows as "0x03E8") and returns the old base, 10;
    // SetBase(8) returns 0 and leaves the base at 16.
    EXPECT_EQ(spin.SetBase(16), 10);
    EXPECT_STREQ(BuddyText(), "0x03E8");
    edit.SetWindowText("0x20");
    EXPECT_EQ(spin.GetPos32(), 32);
    EXPECT_EQ(spin.SetBase(8), 0);
    EXPECT_EQ(spin.GetBase(), 16u);
    EXPECT_EQ(parent.deltas, (std::vector<std::pair<int, int>>{}));
    EXPECT_EQ(parent.scrolls, std::vector<ControlParent::Scroll>{});
}

TEST_F(SpinButtonCtrlTest, ArrowsAskTheParentFirstAndReportThePosition)
{
    MakePair(UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS);
    spin.SetRange(1, 20);
    spin.SetPos(5);
    const HWND self = spin.GetSafeHwnd();
    // From 5, the up arrow asks the parent with (5, +1), then reports the new position 6 as
    // SB_THUMBPOSITION, then SB_ENDSCROLL.
    QTest::mouseClick(Arrow(0), Qt::LeftButton);
    EXPECT_EQ(parent.deltas, (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_EQ(parent.scrolls, (std::vector<ControlParent::Scroll>{{WM_VSCROLL, SB_THUMBPOSITION, 6, self},
                                                                   {WM_VSCROLL, SB_ENDSCROLL, 0, self}}));
    EXPECT_STREQ(BuddyText(), "6");

    // A refused step changes nothing, and the position is reported all the same.
    parent.Clear();
    // A nonzero answer to UDN_DELTAPOS refuses the step.
    parent.onDeltaPos = [](NMUPDOWN&) { return LRESULT{1}; };
    QTest::mouseClick(Arrow(1), Qt::LeftButton);
    EXPECT_EQ(parent.deltas, (std::vector<std::pair<int, int>>{{6, -1}}));
    EXPECT_EQ(parent.scrolls.front(), (ControlParent::Scroll{WM_VSCROLL, SB_THUMBPOSITION, 6, self}));
    EXPECT_STREQ(BuddyText(), "6");

    // The parent may change the step; a typed number is where the step starts.
    parent.Clear();
    // Triples the step; with "10" typed, Up in the edit asks with (10, 1), so the position becomes
    // 10 + 3 = 13.
    parent.onDeltaPos = [](NMUPDOWN& change) {
        change.iDelta *= 3;
        return LRESULT{0};
    };
    edit.SetWindowText("10");
    QTest::keyClick(edit.m_edit, Qt::Key_Up);
    EXPECT_EQ(parent.deltas, (std::vector<std::pair<int, int>>{{10, 1}}));
    EXPECT_EQ(spin.GetPos32(), 13);
    EXPECT_EQ(parent.scrolls.back(), (ControlParent::Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, self}));

    // At the end of the range the step stops there.
    parent.onDeltaPos = nullptr;
    // Without a parent hook, Up from 20 clamps at the upper end of 1..20.
    spin.SetPos(20);
    QTest::keyClick(edit.m_edit, Qt::Key_Up);
    EXPECT_EQ(spin.GetPos32(), 20);
}

TEST_F(SpinButtonCtrlTest, StepsWrapWithUdsWrapAndRunTowardsTheUpperEnd)
{
    struct Row {
        const char* name;
        DWORD style;
        int lower;
        int upper;
        int start;
        int arrow; // 0 up, 1 down
        int delta;
        int end;
    };
    const Row rows[] = {
        {"up at the top stays", 0, 1, 20, 20, 0, 1, 20},
        {"up at the top wraps", UDS_WRAP, 1, 20, 20, 0, 1, 1},
        {"down at the bottom wraps", UDS_WRAP, 1, 20, 1, 1, -1, 20},
        {"reversed range: up counts down", 0, 100, 0, 50, 0, -1, 49},
        {"reversed range: down counts up", 0, 100, 0, 50, 1, 1, 51},
    };
    MakePair(UDS_AUTOBUDDY | UDS_SETBUDDYINT);
    for (const Row& row : rows) {
        spin.DestroyWindow();
        // Each row recreates the spin with its style; without UDS_ALIGNRIGHT it keeps its own
        // rectangle.
        ASSERT_TRUE(spin.Create(row.style | UDS_AUTOBUDDY | UDS_SETBUDDYINT | WS_VISIBLE, CRect(110, 10, 126, 32),
                                &parent, 1125));
        spin.SetRange32(row.lower, row.upper);
        spin.SetPos32(row.start);
        parent.Clear();
        QTest::mouseClick(Arrow(row.arrow), Qt::LeftButton);
        EXPECT_EQ(parent.deltas, (std::vector<std::pair<int, int>>{{row.start, row.delta}})) << row.name;
        EXPECT_EQ(spin.GetPos32(), row.end) << row.name;
        // The reported scroll position is the position after wrapping or clamping.
        EXPECT_EQ(parent.scrolls.front().pos, static_cast<UINT>(row.end)) << row.name;
    }
}

TEST_F(SpinButtonCtrlTest, AccelerationsAndHorizontalControls)
{
    MakePair(UDS_HORZ);
    // Without UDS_AUTOBUDDY there is no buddy.
    EXPECT_EQ(spin.GetBuddy(), nullptr);
    // Each entry is seconds held, then step: 5 from the start and 50 after 3 seconds; GetAccel
    // with room for 3 answers with the 2 it holds.
    UDACCEL accels[] = {{0, 5}, {3, 50}};
    EXPECT_TRUE(spin.SetAccel(2, accels));
    UDACCEL read[3] = {};
    EXPECT_EQ(spin.GetAccel(3, read), 2u);
    EXPECT_EQ(read[1].nInc, 50u);
    spin.SetRange32(0, 100);
    spin.SetPos32(10);
    // SetBuddy answers with the previous buddy, none here.
    EXPECT_EQ(spin.SetBuddy(&edit), nullptr);
    // Left is first and steps down; the first step takes the first acceleration.
    QTest::mouseClick(Arrow(0), Qt::LeftButton);
    // A single click uses the first step of 5, and left counts down: 10 - 5 = 5.
    EXPECT_EQ(spin.GetPos32(), 5);
    EXPECT_EQ(parent.scrolls.front().message, static_cast<UINT>(WM_HSCROLL));
    // Without UDS_SETBUDDYINT the buddy's text is its own.
    EXPECT_STREQ(BuddyText(), "");
}

} // namespace

/*
 * A single test runs CProgressCtrl through its member functions and its PBM_ messages and checks
 * the toolkit bar after each step. The rows form one sequence: each row starts from the position
 * the row before it left, so their order matters. The test also covers a 32-bit range with a
 * negative lower end and an empty range, and checks that none of these steps sends the parent a
 * notification.
 */
#include "platform/qt/ProgressCtrl.h"

#include "ControlParent.h"

#include <gtest/gtest.h>

#include <QProgressBar>

namespace {

TEST(ProgressCtrlTest, PositionStaysInTheRangeAndStepsStartOverPastTheEnd)
{
    ControlParent parent;
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 210, 30), &parent, 1108));
    auto* bar = static_cast<QProgressBar*>(progress.ControlWidget());
    int lower = -1;
    int upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 100));

    // The progress window: 0 to 100 at 50, then set by message.
    progress.SetRange(0, 100);
    // Setting the position returns the previous one: 0 before the first set, then 50.
    EXPECT_EQ(progress.SetPos(50), 0);
    EXPECT_EQ(progress.SendMessage(PBM_SETPOS, 80), 50);
    EXPECT_EQ(progress.GetPos(), 80);
    EXPECT_EQ(bar->value(), 80);
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
        int pos;
    };
    // Worked steps: 150 is clamped to 100 and -7 to 0. A delta of 30 gives 30, and -40 clamps at
    // 0. The default step is 10. A new step returns the old one, 10. Steps of 45 then reach 55 and
    // 100, and the next step past the end comes back to 45.
    const Row rows[] = {
        {"beyond the upper end", PBM_SETPOS, 150, 80, 100},
        {"below the lower end", PBM_SETPOS, static_cast<WPARAM>(-7), 100, 0},
        {"offset", PBM_DELTAPOS, 30, 0, 30},
        {"offset back past the start", PBM_DELTAPOS, static_cast<WPARAM>(-40), 30, 0},
        {"step of 10", PBM_STEPIT, 0, 0, 10},
        {"new step answers the old", PBM_SETSTEP, 45, 10, 10},
        {"step", PBM_STEPIT, 0, 10, 55},
        {"step", PBM_STEPIT, 0, 55, 100},
        {"step past the end starts over", PBM_STEPIT, 0, 100, 45},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(progress.SendMessage(row.message, row.wParam), row.answer) << row.name;
        EXPECT_EQ(progress.GetPos(), row.pos) << row.name;
        EXPECT_EQ(bar->value(), row.pos) << row.name;
    }

    // The old range 0 to 100 comes back packed as low and high words.
    EXPECT_EQ(progress.SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(-50), 50), MAKELONG(0, 100));
    PBRANGE range{};
    // With TRUE the low end is returned and the structure is filled. With FALSE the high end is
    // returned.
    EXPECT_EQ(progress.SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), -50);
    EXPECT_EQ(progress.SendMessage(PBM_GETRANGE, FALSE, 0), 50);
    EXPECT_EQ(std::make_pair(range.iLow, range.iHigh), std::make_pair(-50, 50));
    EXPECT_EQ(progress.GetPos(), 45);
    // 45 - 200 = -155 is clamped to the new lower end -50. The previous position 45 is returned.
    EXPECT_EQ(progress.OffsetPos(-200), 45);
    EXPECT_EQ(progress.GetPos(), -50);
    // An empty range shows an empty bar, not Qt's busy one.
    progress.SetRange32(5, 5);
    EXPECT_EQ(progress.GetPos(), 5);
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0);
    // No step above sent the parent a notification code.
    EXPECT_EQ(parent.codes, std::vector<UINT>{});
}

} // namespace

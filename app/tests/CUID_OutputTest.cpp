/*
 * Tests the output bar's list of lines inside a real frame. Lines go in with AddLine,
 * SelectNewestLine selects the last one by its index and not by its text, and Clear empties the
 * list. The system manager reaches the same list through a main-frame double. Each test starts
 * from a frame with the bar docked at the bottom and its list box bound and empty, and reads the
 * rows back through Lines().
 */
#include "app/CUID_Output.h"

#include "MainFrameDouble.h"

#include "model/CDS_SystemManager.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OutputTest : public ::testing::Test {
protected:
    // The frame is created and given docking before the bar is created inside it.
    // UpdateData(FALSE) runs before Clear, so m_ctlOutput is bound to the list box before it is
    // emptied and before any test reads it.
    void SetUp() override
    {
        // Frames go with their windows.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(output.Create(frame, CUID_Output::IDD, CBRS_BOTTOM | WS_VISIBLE, CBRS_EX_STDCONTEXTMENU, 0xE830));
        // As the main frame does once the bar exists: binds the list box.
        ASSERT_TRUE(output.UpdateData(FALSE));
        output.Clear();
    }
    void TearDown() override
    {
        // GetSafeHwnd is null once the frame's window has been destroyed, so a frame that is
        // already gone is not destroyed a second time.
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
    }

    // Copies every row of the list box, top to bottom, as std::string, so a test can compare the
    // whole contents in one EXPECT_EQ.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < output.m_ctlOutput.GetCount(); ++i) {
            CString line;
            output.m_ctlOutput.GetText(i, line);
            lines.emplace_back(line.GetString());
        }
        return lines;
    }

    CFrameWnd* frame = nullptr;
    CUID_Output output;
};

TEST_F(OutputTest, EachLineIsSelectedAsItArrivesAlsoWhenAnEarlierLineMatches)
{
    struct Row {
        const char* line;
        int selected;
    };
    // Each row gives the text that is added and the index SelectNewestLine must pick right after
    // it. That index is always the newest row, even when an earlier row has the same text or
    // starts the same way in another case. For example, the second "Iteration 1 of 2" must select
    // 1, not the 0 that a search by text from the top would find.
    const Row rows[] = {
        {"Iteration 1 of 2", 0},
        {"Iteration 1 of 2", 1}, // the second copy, not the first
        {"iteration", 2},        // a prefix of earlier lines, in another case
        {"Iteration 1 of 2 done", 3},
    };
    for (const Row& row : rows) {
        output.AddLine(row.line);
        output.SelectNewestLine();
        EXPECT_EQ(output.m_ctlOutput.GetCurSel(), row.selected) << row.line;
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Iteration 1 of 2", "Iteration 1 of 2", "iteration",
                                                  "Iteration 1 of 2 done"}));
}

TEST_F(OutputTest, AfterClearTheNextLineIsFoundFromTheTop)
{
    for (const char* line : {"a", "b", "c"})
        output.AddLine(line);
    // Clear must also reset where the search for the newest line starts. Afterwards, two lines
    // both reading "again" must select 0 and then 1, not the old positions 3 and 4.
    output.Clear();
    EXPECT_EQ(output.m_ctlOutput.GetCount(), 0);
    output.AddLine("again");
    output.SelectNewestLine();
    EXPECT_EQ(output.m_ctlOutput.GetCurSel(), 0);
    output.AddLine("again");
    output.SelectNewestLine();
    EXPECT_EQ(output.m_ctlOutput.GetCurSel(), 1);
}

TEST_F(OutputTest, ManyLinesAddedInOneTurnSelectTheNewestOnceTheLoopTurns)
{
    // Earlier copies of the newest line's text must not be taken for it.
    for (const char* line : {"A... done", "B... done", "A... done", "B... done"})
        output.AddLine(line);
    // AddLine alone puts the rows in the list at once, but nothing is selected yet. The selection
    // comes later, when the event loop turns, so the test waits up to 2000 ms for GetCurSel to
    // leave LB_ERR.
    EXPECT_EQ(Lines().size(), 4u) << "the lines are there at once";
    ASSERT_TRUE(vell::test::WaitUntil([this] { return output.m_ctlOutput.GetCurSel() != LB_ERR; }, 2000));
    // After four lines added in one turn, the selection must be 3, the last row. It must not be 1
    // or 0, the earlier rows with the same texts.
    EXPECT_EQ(output.m_ctlOutput.GetCurSel(), 3);
    output.AddLine("A... done");
    ASSERT_TRUE(vell::test::WaitUntil([this] { return output.m_ctlOutput.GetCurSel() == 4; }, 2000));
}

TEST_F(OutputTest, TheListFillsTheInsideLessThreePixelsRightAndBelow)
{
    for (const CSize size : {CSize(500, 120), CSize(300, 200)}) {
        output.MoveWindow(0, 0, size.cx, size.cy);
        CRect inside;
        output.GetInsideRect(inside);
        CRect list;
        output.m_ctlOutput.GetWindowRect(&list);
        output.ScreenToClient(&list);
        // For both sizes, the list's rectangle in the bar's client coordinates is the inside
        // rectangle less 3 pixels on the right and at the bottom. For example, an inside of (2,
        // 20, 498, 118) gives a list of (2, 20, 495, 115).
        EXPECT_EQ(list, CRect(inside.left, inside.top, inside.right - 3, inside.bottom - 3));
    }
}

TEST_F(OutputTest, TheSystemManagerWritesAndClearsThroughTheBar)
{
    MainFrameDouble mainFrame;
    mainFrame.output = &output;
    CDS_SystemManager manager;
    manager.SetMainFrame(&mainFrame);
    // Two identical lines through OutputText must select index 1. After ClearOutput empties the
    // bar's list, the next line is found at index 0 again.
    manager.OutputText("Calculating Project: demo");
    manager.OutputText("Calculating Project: demo");
    output.SelectNewestLine();
    EXPECT_EQ(output.m_ctlOutput.GetCurSel(), 1);
    manager.ClearOutput();
    EXPECT_EQ(output.m_ctlOutput.GetCount(), 0);
    manager.OutputText("done");
    output.SelectNewestLine();
    EXPECT_EQ(Lines(), std::vector<std::string>{"done"});
    EXPECT_EQ(output.m_ctlOutput.GetCurSel(), 0);
}

} // namespace

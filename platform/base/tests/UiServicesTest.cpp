/*
 * Tests the headless message-box and wait-cursor services. It covers the default answer chosen
 * from a button set and its default-button flag, and headless boxes that log their text and return
 * that default. It covers scripted boxes that answer from a queue, record each request and nest,
 * and the caption that AfxMessageBox carries. It also covers the wait-cursor depth, which nests
 * and reports each change to an installed callback. Tests that change process-wide state (the
 * caption, the wait-cursor service) put it back before asserting, so later tests start from the
 * same state.
 */
#include "platform/base/UiServices.h"

#include "platform/base/Log.h"
#include "platform/base/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(UiServicesTest, DefaultAnswerIsTheDefaultButtonOfTheSet)
{
    // One button set per row, with the answer expected for each of the four default-button flags,
    // kept in the same order as `defaults`.
    struct Row {
        const char* name;
        UINT buttons;
        // The answer with MB_DEFBUTTON1 .. MB_DEFBUTTON4.
        std::array<int, 4> answers;
    };
    // A default button past the end of a set is expected to fall back to the first button: OK
    // Cancel with MB_DEFBUTTON3 gives IDOK, and Abort Retry Ignore with MB_DEFBUTTON4 gives
    // IDABORT. The value 7 is no known set and is expected to give 0 whatever the default flag.
    const Row rows[] = {
        {"OK", MB_OK, {IDOK, IDOK, IDOK, IDOK}},
        {"OK Cancel", MB_OKCANCEL, {IDOK, IDCANCEL, IDOK, IDOK}},
        {"Abort Retry Ignore", MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE, IDABORT}},
        {"Yes No Cancel", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL, IDYES}},
        {"Yes No", MB_YESNO, {IDYES, IDNO, IDYES, IDYES}},
        {"Retry Cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL, IDRETRY, IDRETRY}},
        {"Cancel Try Continue", MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE, IDCANCEL}},
        {"no such set", 7, {0, 0, 0, 0}},
    };
    const UINT defaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3, MB_DEFBUTTON4};
    for (const Row& row : rows) {
        // All four answers are gathered first, so one comparison of whole arrays shows every wrong
        // entry of the row at once, labelled with the row's name.
        std::array<int, 4> answers{};
        for (std::size_t i = 0; i < answers.size(); ++i)
            answers[i] = vell::DefaultMessageBoxAnswer(row.buttons | defaults[i]);
        EXPECT_EQ(answers, row.answers) << row.name;
    }
    // Icons, modality and placement do not move the default.
    EXPECT_EQ(vell::DefaultMessageBoxAnswer(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SYSTEMMODAL | MB_TOPMOST
                                            | MB_SETFOREGROUND),
              IDNO);
}

TEST(UiServicesTest, HeadlessBoxesLogTheirTextAndTakeTheDefault)
{
    // The entries read back below are expected to be exactly one per box, in call order.
    vell::LogCapture log;
    // With only text given, the logged caption is expected to be "Vellichord" and the answer the
    // OK button.
    EXPECT_EQ(AfxMessageBox("Nothing to undo."), IDOK);
    // A null caption is expected to be logged as "Error". MB_DEFBUTTON2 of Yes No selects No,
    // which shows both as IDNO and as "[No]" in the log.
    EXPECT_EQ(MessageBox(nullptr, "Remove parameter 'Gain'?", nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
    // Button set 9 is not a known set, so the expected answer is 0, logged at Warning level with
    // "[none]".
    EXPECT_EQ(MessageBox(nullptr, "broken", "Caption", 9), 0);
    EXPECT_EQ(log.Entries(), (std::vector<vell::LogCapture::Entry>{
                                 {vell::LogLevel::Info, "message box \"Vellichord\": Nothing to undo. [OK]"},
                                 {vell::LogLevel::Info, "message box \"Error\": Remove parameter 'Gain'? [No]"},
                                 {vell::LogLevel::Warning, "message box \"Caption\": broken [none]"},
                             }));
}

TEST(UiServicesTest, ScriptedBoxesAnswerInTurnAndRecordEveryBox)
{
    // A handle made from an integer, used here only as a value to compare with the recorded
    // request.
    const HWND owner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x5000));
    vell::LogCapture log;
    {
        // The constructor's answer and Answer(IDCANCEL) queue two answers, which the next two
        // boxes take in order, whatever their buttons.
        vell::ScriptedMessageBoxes boxes{IDYES};
        boxes.Answer(IDCANCEL);
        // The third argument, 17, is expected as the last field of the recorded request;
        // MessageBox records 0 there.
        EXPECT_EQ(AfxMessageBox("Load it?", MB_YESNO | MB_ICONQUESTION, 17), IDYES);
        EXPECT_EQ(MessageBox(owner, "Cannot open the file", "Error", MB_OKCANCEL | MB_ICONSTOP), IDCANCEL);
        // The queue is empty by now, so this box falls back to its default, No from MB_DEFBUTTON2.
        EXPECT_EQ(AfxMessageBox("Delete this monitor?", MB_YESNO | MB_DEFBUTTON2), IDNO) << "unscripted: default";
        EXPECT_EQ(boxes.UnusedAnswers(), 0);
        EXPECT_EQ(boxes.Requests(), (std::vector<vell::MessageBoxRequest>{
                                        {nullptr, "Load it?", "Vellichord", MB_YESNO | MB_ICONQUESTION, 17},
                                        {owner, "Cannot open the file", "Error", MB_OKCANCEL | MB_ICONSTOP, 0},
                                        {nullptr, "Delete this monitor?", "Vellichord", MB_YESNO | MB_DEFBUTTON2, 0},
                                    }));
        {
            // While the inner script is alive it answers: the box gets IDRETRY, although its
            // default, MB_DEFBUTTON2 of Retry Cancel, would be IDCANCEL.
            vell::ScriptedMessageBoxes inner{IDRETRY};
            EXPECT_EQ(AfxMessageBox("again", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
        }
        // With the inner script gone the outer one answers again; its queue is empty, so the
        // default IDCANCEL comes back, and the request lands in the outer record.
        EXPECT_EQ(AfxMessageBox("outer again", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
        EXPECT_EQ(boxes.Texts().back(), "outer again");
        // Scripted boxes are expected to log nothing; only the headless box after the scope adds
        // an entry.
        EXPECT_TRUE(log.Entries().empty());
    }
    EXPECT_EQ(AfxMessageBox("headless again"), IDOK);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(UiServicesTest, AfxMessageBoxCarriesTheApplicationCaption)
{
    vell::ScriptedMessageBoxes boxes;
    // The caption is restored before the assertions, so a failing ASSERT cannot leave the changed
    // caption to later tests.
    const CString previous = vell::AfxMessageBoxCaption();
    vell::SetAfxMessageBoxCaption("Vellichord Nimb");
    AfxMessageBox("text");
    vell::SetAfxMessageBoxCaption(previous);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].caption, "Vellichord Nimb");
}

TEST(UiServicesTest, WaitCursorNests)
{
    std::vector<int> depths;
    // The callback receives the depth after each change; the service it replaces is handed back
    // and reinstalled at the end.
    const auto previous = vell::SetWaitCursorService([&](int depth) { depths.push_back(depth); });
    BeginWaitCursor();
    {
        CWaitCursor wait;
        EXPECT_EQ(vell::WaitCursorDepth(), 2);
        wait.Restore();
    }
    EndWaitCursor();
    EndWaitCursor(); // unbalanced: stays at 0
    BeginWaitCursor();
    EXPECT_EQ(vell::WaitCursorDepth(), 1);
    EndWaitCursor();
    vell::SetWaitCursorService(previous);

    // Traced: Begin gives 1, CWaitCursor gives 2, Restore reports 2 without changing it, leaving
    // the scope gives 1, End gives 0. The unbalanced End stays at 0 yet is still reported, then
    // Begin gives 1 and End gives 0.
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 2, 1, 0, 0, 1, 0}));
    EXPECT_EQ(vell::WaitCursorDepth(), 0);
}

} // namespace

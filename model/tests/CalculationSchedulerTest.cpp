/*
 * Exercises CDS_CalculationScheduler through a test Project whose dialog turns every message it
 * handles into a log line and whose Step components write each calculation into a shared journal,
 * so that a run's order can be compared line by line. Most tests add steps and order them by port
 * links (Wire) or by waiting without a link (After). They then call Run or Start with a scope, a
 * worker count, the stop-on-errors flag and optionally the optimization flag, and compare the log,
 * the journal and the components' states. Workers reach the dialog only by sent messages, so while
 * a Signal is awaited the test thread keeps handling messages (AwaitPumping, PumpMessagesUntil);
 * otherwise a worker blocked in its send would never return. The detail helpers
 * FindReadyComponents, FindComponentLinks and ScanCandidates are also driven directly, without
 * threads, to check which components a scan queues and in what order.
 */
#include "model/CDS_CalculationScheduler.h"

#include "framework/CDS_Port.h"
#include "framework/IPort.h"
#include "framework/IResult.h"
#include "model/CDS_CalculationScheduler_p.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_Optimization.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/tests/SampleLibrariesFixture.h"
#include "model/tests/SchedulerFixtures.h"
#include "platform/com/ComError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vell::test::Journal;
using vell::test::Project;
using vell::test::Scope;
using vell::test::Signal;
using vell::test::Step;

// The closing lines of an aborted and of a completed run as the dialog logs a text message: the
// word "text" followed by the text.
const std::string kAborted = std::string("text ") + CDS_CalculationScheduler::TextAborted;
const std::string kDone = std::string("text ") + CDS_CalculationScheduler::TextDone;

// One-based iteration and count, e.g. IterationLine(2, 3) ends in "Iteration 2 of 3 ..."; version
// names the design version being calculated.
std::string IterationLine(int iteration, int count, const char* version = "Version 1")
{
    return "text Calculating Project: Demo, Design Version: " + std::string(version) + ", Iteration " +
           std::to_string(iteration) + " of " + std::to_string(count) + " ...";
}

// The lines of one component calculated without messages, as its worker reports it.
std::vector<std::string> Calculated(const std::string& name, const std::string& status = "Completed successfully.")
{
    // Four lines per component: progress 0 when its worker takes it, the row with its name and
    // dots, progress 100 after the calculation, and the row with its status. Tests take the name
    // from the second line and expect two progress lines per component.
    return {"progress 0", "row " + name + " ........... ", "progress 100", "row " + name + "... " + status};
}

// Flattens the groups in order, so an expected log can be written as the run's fixed lines around
// Calculated blocks.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Waits in its calculation until released.
void HoldUntilReleased(Step& step, Signal& entered, Signal& release)
{
    // Raises entered on the worker thread and blocks it inside the calculation until release is
    // raised, keeping the component calculating while the test pauses, aborts or inspects the run.
    step.calculation = [&entered, &release](Step&) {
        entered.Raise();
        release.Await();
        return CALC_RESULT_SUCCESS;
    };
}

// Waits in its calculation until released; on its way out it sends the dialog a message the
// dialog ignores, so that it finishes only once the test thread handles messages again.
void BlockUntilReleased(Step& step, Signal& entered, Signal& release)
{
    // SendMessage returns only once the dialog's thread has handled the message, which the log
    // shows as "ignored". When release is raised from inside Abort, that line proves the test
    // thread handled messages while Abort waited for the worker.
    step.calculation = [&entered, &release](Step& self) {
        entered.Raise();
        release.Await();
        ::SendMessage(self.NotifyWindow(), WM_CALC_IGNORED, 0, 0);
        return CALC_RESULT_SUCCESS;
    };
}

// Links a new output port of `from` to a new input port of `to`, which then comes after `from`.
void Wire(Step& from, Step& to)
{
    // An output port on the right and an input port on the left, both for any signal. The
    // connection orders the pair for the scheduler's link scan, and After also makes `to` wait for
    // `from` in its own readiness check.
    IPort* out = from.AddPort(PORT_SIDE_RIGHT, 0.5, "Out", 1, &GUID_AnySignal);
    IPort* in = to.AddPort(PORT_SIDE_LEFT, 0.5, "In", 0, &GUID_AnySignal);
    // ASSERT_TRUE in a void helper returns only from Wire; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(out != nullptr && in != nullptr && out->Connect(in, FALSE));
    to.After({&from});
}

// Each test starts with a fresh Project; tests with several configurations reset and recreate it
// between them.
class SchedulerTest : public testing::Test {
protected:
    void SetUp() override { project = std::make_unique<Project>(); }
    void TearDown() override
    {
        if (project->scheduler) {
            EXPECT_EQ(project->dialog->strangers, 0) << "every row message names a worker of the run";
            EXPECT_EQ(project->dialog->offThread.load(), 0) << "the threads reach the dialog only by messages";
        }
        project.reset();
    }

    std::unique_ptr<Project> project;
};

// FindReadyComponents asks only idle components whether they are ready and returns the positions
// of the ready ones in list order. Here that is positions 0 and 4: the idle step waiting for
// `never` is asked but refuses, and the queued and calculating ones are never asked.
TEST(FindReadyComponentsTest, QueuesIdleReadyComponentsInListOrderWithoutAskingBusyOnes)
{
    Journal journal;
    struct Case {
        const char* name;
        LONG state;
        bool ready;
    };
    const std::vector<Case> cases{
        {"idle and ready", CALC_STATE_IDLE, true},      {"idle, waiting for input", CALC_STATE_IDLE, false},
        {"queued", CALC_STATE_QUEUED, true},            {"calculating", CALC_STATE_CALCULATING, true},
        {"idle and ready again", CALC_STATE_IDLE, true},
    };
    std::vector<std::unique_ptr<Step>> steps;
    std::vector<ICIDF*> components;
    // Not in the list, so it is never calculated, and any step placed after it never becomes
    // ready.
    Step never("never calculated", journal);
    for (const Case& c : cases) {
        steps.push_back(std::make_unique<Step>(c.name, journal));
        if (!c.ready)
            steps.back()->After({&never});
        steps.back()->SetState(c.state);
        components.push_back(steps.back().get());
    }
    EXPECT_EQ(vell::detail::FindReadyComponents(components), (std::vector<std::size_t>{0, 4}));
    // readyAsked counts the readiness queries: one for each idle case, none for the queued and the
    // calculating one.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(steps[i]->readyAsked.load(), cases[i].state == CALC_STATE_IDLE ? 1 : 0) << cases[i].name;
    // An empty list gives an empty result.
    EXPECT_EQ(vell::detail::FindReadyComponents({}), std::vector<std::size_t>{});
}

// A single component with its hooks journaled. The log shows the fixed opening and closing lines
// around its four report lines. The journal shows each hook once, with the calculation right after
// reset and release and end last.
TEST_F(SchedulerTest, OneComponentRunsThroughEveryMessageAndHookInOrder)
{
    Step* a = project->AddStep("A");
    a->JournalHooks();
    project->Run(Scope::CurrentIteration);

    EXPECT_EQ(project->log, Concat({{"text Calculations started", IterationLine(1, 1), "started"},
                                    Calculated("A"),
                                    {"end of iteration", "design version done", "finished", kDone}}));
    EXPECT_EQ(project->journal.Lines(),
              (std::vector<std::string>{"begin A", "reset A", "A", "C A", "B A", "A A", "release A", "end A"}));
    // One status text and one result refresh for the whole run, not one per component.
    EXPECT_EQ(project->statusTexts, std::vector<std::string>{"Calculations done"});
    EXPECT_EQ(project->systemManager.resultRefreshes, 1);
    // The worker reports to the dialog's window, and its row message carries the worker's thread
    // ID as the handle.
    EXPECT_EQ(a->NotifyWindow(), project->scheduler->GetDialogHwnd());
    EXPECT_EQ(project->dialog->rows.front().second, ULongToHandle(a->ThreadID())) << "the worker names itself";
    // Once Run returns, no thread is left, the component list is empty and the running flag is
    // clear.
    EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
    EXPECT_EQ(project->scheduler->GetComponents(), std::vector<ICIDF*>{}) << "the end of a run empties the list";
    EXPECT_EQ(project->scheduler->IsRunning(), FALSE);
}

// A run lasts from Start to its end-of-run message: between two iterations, while the control
// thread's messages change the model, the scheduler still says it runs (the input filter and
// Calculate go by it); the end-of-run message's handler sees the run over.
TEST_F(SchedulerTest, TheRunningFlagHoldsFromStartToTheEndOfRunMessage)
{
    project->AddStep("A");
    project->AddStep("B");
    project->Current().SetIterationCount(3);
    std::map<std::string, std::vector<BOOL>> runningAt;
    // Called after the message's line is logged, so log.back() is that line and its first word
    // keys the map: "end of iteration" is stored under "end", "design version done" under
    // "design".
    project->dialog->onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_CALC_ITERATION_CHANGED || message == WM_CALC_ITERATION_END || message == WM_CALC_STARTED
            || message == WM_CALC_FINISHED || message == WM_CALC_DESIGN_VERSION)
            runningAt[project->log.back().substr(0, project->log.back().find(' '))].push_back(project->scheduler->IsRunning());
    };
    // Both scopes give three iterations of the single design version. Each of the three keys is
    // recorded three times while running, and "finished" once, when the run is already over.
    for (const Scope scope : {Scope::AllIterations, Scope::WholeProject}) {
        runningAt.clear();
        // Two workers, and stopOnErrors FALSE.
        project->Run(scope, 2, FALSE);
        for (const char* during : {"iteration", "started", "end"}) {
            ASSERT_EQ(runningAt[during].size(), 3u) << during;
            EXPECT_EQ(runningAt[during], std::vector<BOOL>(3, TRUE)) << during;
        }
        EXPECT_EQ(runningAt["finished"], std::vector<BOOL>{FALSE});
        EXPECT_EQ(project->scheduler->IsRunning(), FALSE);
    }
}

// With no component the first scan finds nothing to start, so each iteration ends at once and the
// run still closes done.
TEST_F(SchedulerTest, ADesignVersionWithoutComponentsEndsEachIterationAfterOneScan)
{
    project->Run(Scope::CurrentIteration);
    EXPECT_EQ(project->log, (std::vector<std::string>{"text Calculations started", IterationLine(1, 1), "started",
                                                      "end of iteration", "design version done", "finished", kDone}));
}

// The rows run one after another on the same scheduler, so each row starts from the options the
// row before left.
TEST_F(SchedulerTest, RunOptionsStartAsDocumentedAndEachStartSetsItsScope)
{
    // Before any Start: one worker, stop on errors, and every other flag clear.
    const CDS_CalculationScheduler::RunOptions fresh = project->scheduler->GetRunOptions();
    EXPECT_EQ(fresh.workerCount, 1);
    EXPECT_EQ(fresh.stopOnErrors, TRUE);
    const BOOL clearFlags[] = {fresh.runOptimizations, fresh.allIterations, fresh.wholeProject, fresh.running,
                               fresh.abort, fresh.paused, fresh.noEnabledOptimization};
    for (const BOOL flag : clearFlags)
        EXPECT_EQ(flag, FALSE);

    // The whole project keeps the all-iterations flag of the run before: it calculates every
    // iteration anyway.
    struct Row {
        const char* name;
        Scope scope;
        BOOL allIterations;
        BOOL wholeProject;
    };
    const Row rows[] = {
        {"all iterations", Scope::AllIterations, TRUE, FALSE},
        {"whole project after all iterations", Scope::WholeProject, TRUE, TRUE},
        {"current iteration", Scope::CurrentIteration, FALSE, FALSE},
        {"whole project after current iteration", Scope::WholeProject, FALSE, TRUE},
    };
    // Run's worker count and stop-on-errors argument are kept in the options, and running is FALSE
    // again once Run returns.
    for (const Row& row : rows) {
        project->Run(row.scope, 3, FALSE);
        const CDS_CalculationScheduler::RunOptions options = project->scheduler->GetRunOptions();
        EXPECT_EQ(options.allIterations, row.allIterations) << row.name;
        EXPECT_EQ(options.wholeProject, row.wholeProject) << row.name;
        EXPECT_EQ(options.workerCount, 3) << row.name;
        EXPECT_EQ(options.stopOnErrors, FALSE) << row.name;
        EXPECT_EQ(options.running, FALSE) << row.name;
    }
}

TEST_F(SchedulerTest, MessageLinesFollowTheStatusAndLeaveTheArrayEmpty)
{
    Step* a = project->AddStep("A");
    // CALC_RESULT_MESSAGES makes the status "*ERROR". Each line of the messages array is then sent
    // as a text line after the status row, and the array is emptied.
    a->calculation = [](Step& self) {
        self.GetMessages()->Add("first line");
        self.GetMessages()->Add("second line");
        return CALC_RESULT_MESSAGES;
    };
    project->Run(Scope::CurrentIteration);

    EXPECT_EQ(project->log, Concat({{"text Calculations started", IterationLine(1, 1), "started"},
                                    Calculated("A", "*ERROR"),
                                    {"text first line", "text second line", "end of iteration",
                                     "design version done", "finished", kDone}}));
    EXPECT_EQ(a->GetMessages()->GetSize(), 0);
}

TEST_F(SchedulerTest, AnErrorIsReportedAndTheRunGoesOnUnlessItStopsOnErrors)
{
    Step* a = project->AddStep("A");
    Step* b = project->AddStep("B");
    b->After({a});
    // SetError's return value is the calculation's result, and its text becomes the status "Error
    // in A: broken".
    a->calculation = [](Step& self) { return self.SetError("broken"); };
    const std::string failure = "A... Error in A: broken";

    // Going on after errors: the failure is logged as the error message and then its box, and B,
    // which waits for A, is calculated next.
    project->Run(Scope::CurrentIteration, 1, FALSE);
    EXPECT_EQ(project->log,
              Concat({{"text Calculations started", IterationLine(1, 1), "started"},
                      Calculated("A", "Error in A: broken"), {"error " + failure, "box " + failure}, Calculated("B"),
                      {"end of iteration", "design version done", "finished", kDone}}))
        << "a component that failed counts as calculated";

    // Stopping on errors, the error's handler aborts the run before the box: the dependant is not
    // calculated, and the run ends with its last messages while the failed worker still waits.
    project->log.clear();
    project->Run(Scope::CurrentIteration, 1, TRUE);
    EXPECT_EQ(project->log,
              Concat({{"text Calculations started", IterationLine(1, 1), "started"},
                      Calculated("A", "Error in A: broken"),
                      {"error " + failure, "end of iteration", "design version done", "finished", kAborted,
                       "box " + failure}}));
    // Even aborted, the run ends every thread; B was never queued and stays idle.
    EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
    EXPECT_EQ(b->GetState(), CALC_STATE_IDLE);
}

TEST_F(SchedulerTest, EachWorkersReportsReachTheDialogInTheOrderItSentThemBeforeTheIterationEnds)
{
    // Four workers report at once; every third component has message lines and P5 fails.
    constexpr int kComponents = 48;
    // Four workers report at once, and `arrived` pairs each handled message's log line with the
    // worker it names, so one worker's messages can be followed among the others'.
    for (int i = 0; i < kComponents; ++i) {
        const std::string name = "P" + std::to_string(i);
        Step* step = project->AddStep(name.c_str());
        if (i == 5) {
            step->calculation = [](Step& self) { return self.SetError("broken"); };
        } else if (i % 3 == 0) {
            step->calculation = [name](Step& self) {
                self.GetMessages()->Add((name + " line 1").c_str());
                self.GetMessages()->Add((name + " line 2").c_str());
                return CALC_RESULT_MESSAGES;
            };
        }
    }
    // Every message as the dialog gets it, with the worker it names (0 for the others).
    std::vector<std::pair<std::string, LPARAM>> arrived;
    // Progress and row messages carry the reporting worker's thread handle in lParam; every other
    // message is stored with 0, so it never matches a worker.
    project->dialog->onMessage = [&](UINT message, WPARAM, LPARAM lParam) {
        const bool names = message == WM_CALC_PROGRESS || message == WM_CALC_THREAD_TEXT;
        arrived.emplace_back(project->log.back(), names ? lParam : 0);
    };
    project->Run(Scope::CurrentIteration, 4, FALSE);

    // Index of the first arrival with this line; a line that never arrived fails and yields the
    // end index.
    const auto at = [&](const std::string& line) {
        const auto found = std::find_if(arrived.begin(), arrived.end(), [&](const auto& entry) { return entry.first == line; });
        EXPECT_NE(found, arrived.end()) << line;
        return found - arrived.begin();
    };
    const auto end = at("end of iteration");
    const std::string failure = "P5... Error in P5: broken";
    std::set<std::string> reported;
    // workerLogs groups the report lines by worker, four per component, so a worker's reports on
    // one component must not interleave with another's.
    for (const auto& [worker, lines] : project->dialog->workerLogs) {
        ASSERT_EQ(lines.size() % 4, 0u);
        for (std::size_t i = 0; i < lines.size(); i += 4) {
            // Name from the row line: "row P12 ........... " gives P12, skipping "row " and
            // stopping at the next space.
            const std::string name = lines[i + 1].substr(4, lines[i + 1].find(' ', 4) - 4);
            // Expected status: P5's error text, "*ERROR" for the multiples of three, completed for
            // the rest.
            const std::string status = name == "P5" ? "Error in P5: broken"
                                       : std::stoi(name.substr(1)) % 3 == 0 ? "*ERROR"
                                                                            : "Completed successfully.";
            EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                               lines.begin() + static_cast<std::ptrdiff_t>(i + 4)),
                      Calculated(name, status));
            EXPECT_TRUE(reported.insert(name).second) << name << " reported once";
            // What the worker sends after its last row comes before its next component's reports.
            auto next = static_cast<std::ptrdiff_t>(arrived.size());
            // next is the index of this worker's first report after the status row, or the end;
            // the error or message lines must land strictly between the two, in order.
            const auto done = at("row " + name + "... " + status);
            for (auto j = done + 1; j < static_cast<std::ptrdiff_t>(arrived.size()); ++j) {
                if (arrived[static_cast<std::size_t>(j)].second == reinterpret_cast<LPARAM>(worker)) {
                    next = j;
                    break;
                }
            }
            // Every component's status row comes before the iteration ends.
            EXPECT_LT(done, end) << name;
            std::vector<std::string> after;
            if (name == "P5")
                after = {"error " + failure};
            else if (status == "*ERROR")
                after = {"text " + name + " line 1", "text " + name + " line 2"};
            auto previous = done;
            for (const std::string& line : after) {
                const auto position = at(line);
                EXPECT_GT(position, previous) << line;
                EXPECT_LT(position, next) << line;
                previous = position;
            }
        }
    }
    // All 48 components were reported, each exactly once across the workers.
    EXPECT_EQ(reported.size(), static_cast<std::size_t>(kComponents));
    const auto error = std::find(project->log.begin(), project->log.end(), "error " + failure);
    ASSERT_NE(error, project->log.end());
    // The error's box directly follows the error message, so nothing is handled between them.
    EXPECT_EQ(*(error + 1), "box " + failure) << "the error is handled before anything that follows";
    EXPECT_EQ(std::vector<std::string>(project->log.end() - 4, project->log.end()),
              (std::vector<std::string>{"end of iteration", "design version done", "finished", kDone}));
}

TEST_F(SchedulerTest, AnErrorThatAbortsStopsARunOfSeveralWorkersBeforeTheFailedComponentsDependants)
{
    // A chain whose eleventh link fails, beside independent components that keep the other
    // workers taking components and reporting meanwhile. No link after the failed one starts:
    // nothing is queued or started while its error is reported, and what a component's ports feed
    // is not queued while its worker still reports on it.
    for (const bool throughPorts : {true, false}) {
        // The same chain twice: each link wired to the one before, or waiting for it without a
        // link.
        SCOPED_TRACE(throughPorts ? "linked through ports" : "waiting without a link");
        // A fresh project per shape, so the second shape does not see the first's steps.
        project.reset();
        project = std::make_unique<Project>();
        std::vector<Step*> chain;
        std::vector<std::string> calculatedLinks;
        // Chain links P0 to P29 alternate in the list with independent Q0 to Q29, so the list
        // reads P0, Q0, P1, Q1 and so on.
        for (int i = 0; i < 30; ++i) {
            const std::string name = "P" + std::to_string(i);
            chain.push_back(project->AddStep(name.c_str()));
            if (i > 0 && throughPorts)
                Wire(*chain[static_cast<std::size_t>(i - 1)], *chain.back());
            else if (i > 0)
                chain.back()->After({chain[static_cast<std::size_t>(i - 1)]});
            // P0 to P10 are the links expected in the journal: P10 is calculated and fails, and
            // nothing after it starts.
            if (i <= 10)
                calculatedLinks.push_back(name);
            project->AddStep(("Q" + std::to_string(i)).c_str());
        }
        chain[10]->calculation = [](Step& self) { return self.SetError("broken"); };
        const std::string failure = "P10... Error in P10: broken";

        project->Run(Scope::CurrentIteration, 4, TRUE);

        std::vector<std::string> links;
        // Only the chain links are kept, in calculation order; the Q components may calculate at
        // any time and are left out of the comparison.
        for (const std::string& name : project->journal.Lines()) {
            if (name[0] == 'P')
                links.push_back(name);
        }
        EXPECT_EQ(links, calculatedLinks);
        const auto& log = project->log;
        const auto error = std::find(log.begin(), log.end(), "error " + failure);
        ASSERT_NE(error, log.end());
        // The error line follows P10's status row in the log.
        EXPECT_NE(std::find(log.begin(), error, "row " + failure), error) << "the error follows its worker's last report";
        const std::vector<std::string> tail{"end of iteration", "design version done", "finished", kAborted,
                                            "box " + failure};
        // At least the five closing lines follow the error, and the log ends with exactly them,
        // the box after the aborted line.
        ASSERT_GE(log.end() - error, 5);
        EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end()), tail);
        // Reported once, although other workers were still reporting.
        EXPECT_EQ(std::count(error, log.end(), "error " + failure), 1);
        EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
        // Every link ends idle, whether calculated or not.
        for (Step* link : chain)
            EXPECT_EQ(link->GetState(), CALC_STATE_IDLE) << link->Name();
    }
}

TEST_F(SchedulerTest, AnErrorAbortWhileTheRunIsAwaitedStillEndsTheIterationOnEveryComponent)
{
    Step* a = project->AddStep("A");
    a->JournalHooks();
    a->calculation = [](Step& self) { return self.SetError("broken"); };
    // Start returns at once; WaitForThreads waits for the run, handling what the threads send.
    project->Start(Scope::CurrentIteration);
    // As a closing document does: wait for the threads, handling what they send. The error's
    // handler aborts from inside that wait.
    project->scheduler->WaitForThreads();

    // Even aborted from inside the wait, A's remaining hooks still run, release and end last.
    EXPECT_EQ(project->journal.Lines(),
              (std::vector<std::string>{"begin A", "reset A", "A", "C A", "B A", "A A", "release A", "end A"}));
    // The last six lines: the error and its box come before the iteration ends because the abort
    // is made from the error's handler.
    const std::vector<std::string> tail(project->log.end() - 6, project->log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"error A... Error in A: broken", "box A... Error in A: broken",
                                              "end of iteration", "design version done", "finished", kAborted}));
    EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
}

// Going on, the run calculates every iteration and closes saying it is incomplete; stopping on
// errors, the first iteration that leaves components out is an error like a failed calculation.
TEST_F(SchedulerTest, ComponentsThatNeverBecomeReadyAreNamedAndTheRunIsNotDone)
{
    // The never-ready components are named in list order, after the calculated A.
    const std::string summary = "text Design Version: Version 1: these components never became ready and were not "
                                "calculated: Orphan, Missing input";
    const std::string error = "These components were not calculated: Orphan, Missing input";
    struct Case {
        const char* name;
        BOOL stopOnErrors;
        std::vector<std::string> journal;
        std::vector<std::string> tail;
    };
    // Going on, A is calculated in both iterations, and the run closes incomplete with a single
    // summary. Stopping on errors, only the first iteration runs: the missing components become an
    // error with its box before the design version ends, and the run closes aborted.
    const Case cases[] = {
        {"go on after errors",
         FALSE,
         {"A", "A"},
         {"end of iteration", "design version done", summary, "finished",
          std::string("text ") + CDS_CalculationScheduler::TextIncomplete}},
        {"stop on errors",
         TRUE,
         {"A"},
         {"end of iteration", "error " + error, "box " + error, "design version done", summary, "finished", kAborted}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        project.reset();
        project = std::make_unique<Project>();
        project->AddStep("A");
        Step* orphan = project->AddStep("Orphan");
        Step* missing = project->AddStep("Missing input");
        // Not added to the project, so it is never calculated, and the two steps waiting for it
        // never become ready.
        Step unplaced("Unplaced", project->journal);
        orphan->After({&unplaced});
        missing->After({&unplaced});
        // Two iterations show whether the run goes past the first incomplete one.
        project->Current().SetIterationCount(2);

        project->Run(Scope::AllIterations, 1, row.stopOnErrors);
        EXPECT_EQ(project->journal.Lines(), row.journal);
        const std::vector<std::string> tail(project->log.end() - static_cast<std::ptrdiff_t>(row.tail.size()),
                                            project->log.end());
        EXPECT_EQ(tail, row.tail);
        EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
    }
}

TEST_F(SchedulerTest, OneWorkerCalculatesInTheOrderComponentsBecomeReady)
{
    // A diamond listed bottom up: D after B and C, which come after A.
    Step* d = project->AddStep("D");
    Step* c = project->AddStep("C");
    Step* b = project->AddStep("B");
    Step* a = project->AddStep("A");
    b->After({a});
    c->After({a});
    d->After({b, c});
    project->Run(Scope::CurrentIteration);
    // One worker: the first scan finds only A. After A the scan finds C before B because C is
    // listed first, and D becomes ready only after both.
    EXPECT_EQ(project->journal.Lines(), (std::vector<std::string>{"A", "C", "B", "D"}));
    EXPECT_EQ(project->log, Concat({{"text Calculations started", IterationLine(1, 1), "started"}, Calculated("A"),
                                    Calculated("C"), Calculated("B"), Calculated("D"),
                                    {"end of iteration", "design version done", "finished", kDone}}));
}

// A graph of steps by name: listed in the order given, linked through ports, and waiting for others
// without a link.
struct GraphShape {
    // Shown by SCOPED_TRACE.
    const char* name;
    // Steps in the order they are added to the project.
    std::vector<std::string> listed;
    // Pairs (from, to) connected by ports with Wire.
    std::vector<std::pair<std::string, std::string>> links;
    // Pairs (from, to) where `to` waits for `from` only through After.
    std::vector<std::pair<std::string, std::string>> unlinked;
};

// All listed steps are added first, so links and waits can name any of them; at() throws on a name
// that is not listed.
std::map<std::string, Step*> AddShape(Project& project, const GraphShape& shape)
{
    std::map<std::string, Step*> steps;
    for (const std::string& name : shape.listed)
        steps[name] = project.AddStep(name.c_str());
    for (const auto& [from, to] : shape.links)
        Wire(*steps.at(from), *steps.at(to));
    for (const auto& [from, to] : shape.unlinked)
        steps.at(to)->After({steps.at(from)});
    return steps;
}

TEST_F(SchedulerTest, OneWorkerCalculatesLinkedGraphsInTheOrderAScanOfTheListFindsThem)
{
    // With one worker the order is that of the scans of the list: each queues what became ready,
    // in list order. A step that waits without a link is found by the scans as well.
    struct Case {
        GraphShape shape;
        std::vector<std::string> order;
    };
    // For the backwards layers, the first scan queues a3, a2, a1, and each finish then queues only
    // its own b behind those already waiting: a3, a2, a1, b3, b2, b1, then the c layer likewise.
    // In the last case Z waits for B, so after B finishes one scan finds both Z and C, and Z comes
    // first because it is listed first.
    const std::vector<Case> cases{
        {{"chain listed against the flow", {"D", "C", "B", "A"}, {{"A", "B"}, {"B", "C"}, {"C", "D"}}, {}},
         {"A", "B", "C", "D"}},
        {{"independent", {"P", "Q", "R"}, {}, {}}, {"P", "Q", "R"}},
        {{"diamond listed bottom up", {"D", "C", "B", "A"}, {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}}, {}},
         {"A", "C", "B", "D"}},
        {{"layers of three listed backwards",
          {"a3", "a2", "a1", "b3", "b2", "b1", "c3", "c2", "c1"},
          {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}, {"b1", "c1"}, {"b2", "c2"}, {"b3", "c3"}},
          {}},
         {"a3", "a2", "a1", "b3", "b2", "b1", "c3", "c2", "c1"}},
        {{"a step waiting without a link", {"Z", "A", "B", "C"}, {{"A", "B"}, {"B", "C"}}, {{"B", "Z"}}},
         {"A", "B", "Z", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.name);
        project.reset();
        project = std::make_unique<Project>();
        AddShape(*project, c.shape);
        project->Run(Scope::CurrentIteration, 1);

        EXPECT_EQ(project->journal.Lines(), c.order);
        // The expected log is rebuilt from the order: the opening lines, four report lines per
        // component in that order, and the closing lines.
        std::vector<std::string> expected{"text Calculations started", IterationLine(1, 1), "started"};
        for (const std::string& name : c.order) {
            const std::vector<std::string> lines = Calculated(name);
            expected.insert(expected.end(), lines.begin(), lines.end());
        }
        expected.insert(expected.end(), {"end of iteration", "design version done", "finished", kDone});
        EXPECT_EQ(project->log, expected);
    }
}

TEST_F(SchedulerTest, LinkedComponentsAreAskedWhenOneTheyAreLinkedFromFinishes)
{
    // Each step is asked whether it is ready a bounded number of times, however long the graph: in
    // the first scan, after each finish of a step it is linked from, after its own, and in the scan
    // of the rest of the list at the end.
    struct Case {
        const char* name;
        int components;
        int workers;
        // The positions of the steps linked to the i-th.
        std::function<std::vector<int>(int i)> upstream;
    };
    // Chain against the flow: S(i) is linked from S(i+1), so S299 calculates first and S0 last,
    // 300 finishes apart.
    const std::vector<Case> cases{
        {"chain of 300 listed against the flow, one worker", 300, 1,
         [](int i) { return i + 1 < 300 ? std::vector<int>{i + 1} : std::vector<int>{}; }},
        {"chain of 300, four workers", 300, 4,
         [](int i) { return i > 0 ? std::vector<int>{i - 1} : std::vector<int>{}; }},
        {"30 layers of ten, each fed by two of the layer before, four workers", 300, 4,
         [](int i) {
             // The layer of i is i / 10, fed by the same column and the next one of the layer
             // before, wrapping around: S13 is fed by S3 and S4, S19 by S9 and S0.
             const int layer = i / 10;
             return layer == 0 ? std::vector<int>{}
                               : std::vector<int>{(layer - 1) * 10 + i % 10, (layer - 1) * 10 + (i + 1) % 10};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.reset();
        project = std::make_unique<Project>();
        std::vector<Step*> steps;
        for (int i = 0; i < c.components; ++i)
            steps.push_back(project->AddStep(("S" + std::to_string(i)).c_str()));
        for (int i = 0; i < c.components; ++i) {
            for (const int up : c.upstream(i))
                Wire(*steps[static_cast<std::size_t>(up)], *steps[static_cast<std::size_t>(i)]);
        }
        project->Run(Scope::CurrentIteration, c.workers);

        ASSERT_EQ(project->journal.Lines().size(), static_cast<std::size_t>(c.components));
        for (int i = 0; i < c.components; ++i) {
            // Its upstream finishes plus the first scan, its own finish and the final scan: S13,
            // with two upstream steps, may be asked at most five times.
            const int bound = static_cast<int>(c.upstream(i).size()) + 3;
            ASSERT_LE(steps[static_cast<std::size_t>(i)]->readyAsked.load(), bound) << steps[static_cast<std::size_t>(i)]->Name();
        }
        EXPECT_EQ(project->log.back(), kDone);
    }
}

// Stays ready for a second calculation in the iteration.
class TwiceStep : public Step {
public:
    using Step::Step;
    // Clears calculated after the first calculation so the step is ready again in the same
    // iteration; the second calculation leaves it set, so the journal gets the name twice.
    LONG Calculate() override
    {
        const LONG result = Step::Calculate();
        if (++m_calculations < 2)
            calculated = false;
        return result;
    }
    LONG ResetCalculation() override
    {
        // Each reset allows two calculations again.
        m_calculations = 0;
        return Step::ResetCalculation();
    }

private:
    int m_calculations = 0;
};

TEST(ScanCandidatesTest, ScansAfterAFinishQueueWhatAScanOfTheWholeListWouldInTheSameOrder)
{
    // The dispatch loop without threads: after some finishes the scan of the candidates is compared
    // with a scan of the whole list at the same moment. Up to `workers` components calculate at
    // once; how many of them finish before the next scan, and which, is drawn with a fixed seed.
    struct Case {
        const char* name;
        int count;
        // The positions linked to the i-th step, and those it waits for without a link.
        std::function<std::vector<int>(int i)> links;
        std::function<std::vector<int>(int i)> unlinked;
        // A step that waits for a step it is not linked from while it is linked from another is found
        // only once nothing is queued or calculating: then only the set calculated is compared.
        bool sameAsWholeList;
        // The position of a step that is ready for two calculations, -1 for none.
        int twice = -1;
    };
    // For shapes without such waits.
    const auto none = [](int) { return std::vector<int>{}; };
    const std::vector<Case> cases{
        {"chain listed against the flow", 30, [](int i) { return i + 1 < 30 ? std::vector<int>{i + 1} : std::vector<int>{}; },
         none, true},
        {"independent", 20, none, none, true},
        {"layers of four, each fed by two of the layer before", 24,
         [](int i) {
             // The same layering as above with four per layer: S5 is fed by S1 and S2, S7 by S3
             // and S0.
             const int layer = i / 4;
             return layer == 0 ? std::vector<int>{}
                               : std::vector<int>{(layer - 1) * 4 + i % 4, (layer - 1) * 4 + (i + 1) % 4};
         },
         none, true},
        {"layers of four with a step calculated twice", 24,
         [](int i) {
             // The same layers, with S9, fed by S5 and S6, calculated twice.
             const int layer = i / 4;
             return layer == 0 ? std::vector<int>{}
                               : std::vector<int>{(layer - 1) * 4 + i % 4, (layer - 1) * 4 + (i + 1) % 4};
         },
         none, true, 9},
        {"diamond listed bottom up", 4,
         [](int i) {
             // S0 waits for S1 and S2, both wait for S3, so S3 is listed last but calculated
             // first.
             const std::vector<std::vector<int>> edges{{1, 2}, {3}, {3}, {}};
             return edges[static_cast<std::size_t>(i)];
         },
         none, true},
        {"a chain and a step that waits for its middle without a link", 11,
         [](int i) { return i >= 2 ? std::vector<int>{i - 1} : std::vector<int>{}; },
         [](int i) { return i == 0 ? std::vector<int>{5} : std::vector<int>{}; }, true},
        {"a linked step that also waits for a step without a link", 8,
         [](int i) { return i >= 2 ? std::vector<int>{i - 1} : std::vector<int>{}; },
         [](int i) { return i == 0 ? std::vector<int>{4} : std::vector<int>{}; }, false},
    };
    // The steps are reference counted, so the owning pointers release their reference instead of
    // deleting.
    struct ReleaseStep {
        void operator()(Step* step) const { step->Release(); }
    };
    for (const Case& c : cases) {
        // Every shape with 1, 2 and 4 workers and 20 seeds, so the finishes interleave in many
        // orders, each one reproducible from its trace.
        for (const int workers : {1, 2, 4}) {
            for (unsigned seed = 1; seed <= 20; ++seed) {
                SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers) + ", seed " +
                             std::to_string(seed));
                Journal journal;
                std::vector<std::unique_ptr<Step, ReleaseStep>> steps;
                std::vector<ICIDF*> components;
                for (int i = 0; i < c.count; ++i) {
                    const std::string name = "S" + std::to_string(i);
                    steps.emplace_back(i == c.twice ? new TwiceStep(name.c_str(), journal)
                                                    : new Step(name.c_str(), journal));
                    // Held as a sheet holds it: the scheduler's queries must not delete it.
                    steps.back()->AddRef();
                    components.push_back(steps.back().get());
                }
                for (int i = 0; i < c.count; ++i) {
                    Step& step = *steps[static_cast<std::size_t>(i)];
                    for (const int up : c.links(i))
                        Wire(*steps[static_cast<std::size_t>(up)], step);
                    for (const int up : c.unlinked(i))
                        step.After({steps[static_cast<std::size_t>(up)].get()});
                }

                // The candidates start from the links between the components. Take gives the
                // positions to scan next, and Queued, Finished and AskRest report what happened
                // since.
                vell::detail::ScanCandidates candidates(vell::detail::FindComponentLinks(components));
                std::mt19937 random(seed);
                std::deque<std::size_t> queue;
                std::vector<std::size_t> calculating;
                for (;;) {
                    // Both scans run at the same moment on the same states, so where the case says
                    // so they must agree.
                    const std::vector<std::size_t> whole = vell::detail::FindReadyComponents(components);
                    const std::vector<std::size_t> ready =
                        vell::detail::FindReadyComponents(components, candidates.Take());
                    if (c.sameAsWholeList) {
                        ASSERT_EQ(ready, whole);
                    }
                    // As the dispatcher does: each found position is marked queued and reported to
                    // the candidates before the next scan.
                    for (const std::size_t position : ready) {
                        components[position]->SetState(CALC_STATE_QUEUED);
                        candidates.Queued(position);
                        queue.push_back(position);
                    }
                    // Queued components start in queue order while fewer than `workers` calculate.
                    while (calculating.size() < static_cast<std::size_t>(workers) && !queue.empty()) {
                        components[queue.front()]->SetState(CALC_STATE_CALCULATING);
                        calculating.push_back(queue.front());
                        queue.pop_front();
                    }
                    // With nothing calculating, the loop first asks for a scan of the rest of the
                    // list; once that scan has been taken and still nothing runs, the iteration is
                    // over.
                    if (calculating.empty()) {
                        if (candidates.TookRest())
                            break;
                        candidates.AskRest();
                        continue;
                    }
                    // Several may finish before the dispatcher looks again.
                    for (std::size_t n = 1 + random() % calculating.size(); n > 0; --n) {
                        // Between one and all of the calculating components finish before the next
                        // scan, each picked at random from those left: with three calculating,
                        // random() % 3 + 1 of them.
                        const auto next =
                            calculating.begin() + static_cast<std::ptrdiff_t>(random() % calculating.size());
                        const std::size_t finished = *next;
                        calculating.erase(next);
                        // Calculate journals the name, and the state goes back to idle before
                        // Finished, since only idle components are asked in the next scan.
                        components[finished]->Calculate();
                        components[finished]->SetState(CALC_STATE_IDLE);
                        candidates.Finished(finished);
                    }
                }

                // The first calculation of each.
                std::map<std::string, std::size_t> position;
                const std::vector<std::string> order = journal.Lines();
                // Walking backwards leaves each name's earliest index in the map, so a second
                // calculation does not count.
                for (std::size_t i = order.size(); i-- > 0;)
                    position[order[i]] = i;
                // One journal line per calculation, one more for the step calculated twice, and
                // each step calculated at least once.
                ASSERT_EQ(order.size(), static_cast<std::size_t>(c.twice >= 0 ? c.count + 1 : c.count));
                ASSERT_EQ(position.size(), static_cast<std::size_t>(c.count));
                // Each step's first calculation comes after that of every step it is linked from
                // or waits for.
                for (int i = 0; i < c.count; ++i) {
                    std::vector<int> upstream = c.links(i);
                    const std::vector<int> unlinked = c.unlinked(i);
                    upstream.insert(upstream.end(), unlinked.begin(), unlinked.end());
                    for (const int up : upstream)
                        EXPECT_LT(position["S" + std::to_string(up)], position["S" + std::to_string(i)]);
                }
            }
        }
    }
}

// The steps wait only through After, with no port links, so every order comes from the scans of
// the list.
TEST_F(SchedulerTest, EveryComponentIsCalculatedOnceAfterWhatItNeeds)
{
    struct Case {
        const char* name;
        int components;
        int workers;
        // The positions of the components the i-th of n comes after.
        std::function<std::vector<int>(int i, int n)> upstream;
    };
    const auto independent = [](int, int) { return std::vector<int>{}; };
    const std::vector<Case> cases{
        {"diamond", 4, 4,
         [](int i, int) {
             const std::vector<std::vector<int>> edges{{1, 2}, {3}, {3}, {}};
             return edges[static_cast<std::size_t>(i)];
         }},
        {"chain of 200 listed last first", 200, 4,
         [](int i, int n) { return i + 1 < n ? std::vector<int>{i + 1} : std::vector<int>{}; }},
        {"300 independent, more than ever waited in a ready queue", 300, 3, independent},
        {"300 independent, one worker", 300, 1, independent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.reset();
        project = std::make_unique<Project>();
        std::vector<Step*> steps;
        for (int i = 0; i < c.components; ++i)
            steps.push_back(project->AddStep(("S" + std::to_string(i)).c_str()));
        for (int i = 0; i < c.components; ++i) {
            for (int up : c.upstream(i, c.components))
                steps[static_cast<std::size_t>(i)]->After({steps[static_cast<std::size_t>(up)]});
        }
        // Never ready: how often it is asked counts the dispatcher's scans.
        Step unplaced("Unplaced", project->journal);
        // Waiting, listed after the S steps, waits for `unplaced` and so stays idle, and every
        // scan asks it once.
        Step* waiting = project->AddStep("Waiting");
        waiting->After({&unplaced});

        project->Run(Scope::CurrentIteration, c.workers);

        std::map<std::string, std::size_t> position;
        const std::vector<std::string> order = project->journal.Lines();
        for (std::size_t i = 0; i < order.size(); ++i)
            position[order[i]] = i;
        // Each S step is calculated exactly once, and Waiting never.
        ASSERT_EQ(order.size(), static_cast<std::size_t>(c.components));
        ASSERT_EQ(position.size(), order.size()) << "each calculated once";
        // The step waited for comes first in the journal.
        for (int i = 0; i < c.components; ++i) {
            for (int up : c.upstream(i, c.components))
                EXPECT_LT(position["S" + std::to_string(up)], position["S" + std::to_string(i)]);
        }
        // A scan at the start and at most one per finish: no more than components + 1 queries of
        // Waiting.
        EXPECT_LE(waiting->readyAsked.load(), c.components + 1) << "the dispatcher scans when something finished";
        // Rows pair a text with the worker's handle. Only name rows such as "S12 ........... " are
        // checked; in a status row such as "S12... Completed" the name keeps its dots and is
        // skipped.
        for (const auto& [text, worker] : project->dialog->rows) {
            const std::string name = text.substr(0, text.find(' '));
            if (name.rfind("S", 0) == 0 && name.find("...") == std::string::npos) {
                // The thread ID the step recorded must be the handle of the worker that reported
                // its row.
                EXPECT_EQ(worker, ULongToHandle(steps[std::stoul(name.substr(1))]->ThreadID()));
            }
        }
        EXPECT_EQ(project->dialog->strangers, 0);
    }
}

TEST_F(SchedulerTest, AllIterationsChangeTheIterationBeforeEachAndAskTheCountAgain)
{
    // A sweep of four iterations on two workers whose iteration count drops to three during the
    // second.
    Step* a = project->AddStep("A");
    project->Current().SetIterationCount(4);
    std::vector<int> seen;
    a->calculation = [&seen](Step& self) {
        seen.push_back(static_cast<IExtObject&>(self).GetCurrentIteration());
        return CALC_RESULT_SUCCESS;
    };
    // The sweep shrinks to three iterations while the second is calculated.
    project->dialog->onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
        // wParam of the iteration message is the zero-based iteration, so 1 is the second, and its
        // line already reads "2 of 3".
        if (message == WM_CALC_ITERATION_CHANGED && wParam == 1)
            project->Current().SetIterationCount(3);
    };
    project->Run(Scope::AllIterations, 2);

    // ControlLog leaves out the report lines; each iteration starts with its iteration message,
    // and the count is read again for each iteration's line.
    EXPECT_EQ(project->ControlLog(),
              (std::vector<std::string>{"text Calculations started", "iteration 0", IterationLine(1, 4), "started",
                                        "end of iteration", "iteration 1", IterationLine(2, 3), "started",
                                        "end of iteration", "iteration 2", IterationLine(3, 3), "started",
                                        "end of iteration", "design version done", "finished", kDone}));
    // GetCurrentIteration during each calculation: 0, 1 and 2; the fourth iteration never comes.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

    // The current iteration alone: no iteration message, the line of the current one.
    project->log.clear();
    // The sweep left iteration 2 current, so a single run calculates it again as "3 of 3", with no
    // iteration message.
    project->Run(Scope::CurrentIteration);
    EXPECT_EQ(project->ControlLog(), (std::vector<std::string>{"text Calculations started", IterationLine(3, 3),
                                                               "started", "end of iteration", "design version done",
                                                               "finished", kDone}));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2}));
}

TEST_F(SchedulerTest, WholeProjectCalculatesEveryDesignVersionWithItsOwnScripts)
{
    CDS_DesignVersion* first = &project->Current();
    CDS_DesignVersion* second = project->designVersions->DuplicateCurrent("Version 2");
    project->designVersions->SetCurrent(first);
    // The first design version gets two iterations; the duplicate keeps one and gets its own Bit
    // rate.
    first->SetIterationCount(2);
    second->SetGlobalParameterValue("Bit rate", 5e9);

    project->AddStep("A1", first);
    Step* scripted = project->AddStep("A2", second);
    // A2's gain comes from the script on its own design version's Bit rate: 5e9 / 1e9 gives 5.
    IParameter* gain = scripted->AddGain();
    gain->SetMode(PARAMETER_MODE_SCRIPT);
    gain->SetScript("Bit rate / 1e9");
    double gainSeen = 0.0;
    scripted->calculation = [&gainSeen](Step& self) {
        gainSeen = self.gain;
        return CALC_RESULT_SUCCESS;
    };

    // Whatever the all-iterations flag says, every iteration of every design version.
    project->Run(Scope::WholeProject, 2);
    // Each design version opens with its own line, runs its iterations and closes with "design
    // version done"; the second is counted one of one.
    EXPECT_EQ(project->ControlLog(),
              (std::vector<std::string>{"text Calculations started", "design version Version 1", "iteration 0",
                                        IterationLine(1, 2), "started", "end of iteration", "iteration 1",
                                        IterationLine(2, 2), "started", "end of iteration", "design version done",
                                        "design version Version 2", "iteration 0",
                                        IterationLine(1, 1, "Version 2"), "started", "end of iteration",
                                        "design version done", "finished", kDone}));
    // A1 once per iteration of the first version, A2 once in the second.
    EXPECT_EQ(project->journal.Lines(), (std::vector<std::string>{"A1", "A1", "A2"}));
    EXPECT_EQ(gainSeen, 5.0) << "the scripts of the design version being calculated";
    // No error reached the frame.
    EXPECT_EQ(project->frame.errors, std::vector<std::string>{});
}

// Calculates the design version through the scheduler, as a user optimization does.
class CalculatingOptimization : public CDS_Optimization {
public:
    // Calculates the current design version through the scheduler's iteration run, so A is
    // calculated inside the optimization; it always reports success.
    BOOL Run() override
    {
        GetScheduler()->RunIterations(FALSE);
        return TRUE;
    }
};

TEST_F(SchedulerTest, OptimizationRunsReportWhatTheyRanAndNameTheFailures)
{
    project->AddStep("A");
    project->Current().SetIterationCount(2);

    // Nothing enabled: each iteration says so and the run still ends well.
    project->Run(Scope::AllIterations, 1, TRUE, TRUE);
    // Expected per iteration: the iteration message, the optimizing line, the preparation and the
    // no-enabled-optimization text. No component starts, and the run still closes done.
    std::vector<std::string> expected{"text Calculations started"};
    for (int i = 0; i < 2; ++i) {
        expected.insert(expected.end(),
                        {"iteration " + std::to_string(i),
                         "text Optimizing Project: Demo, Design Version: Version 1, Iteration " +
                             std::to_string(i + 1) + " of 2 ...",
                         "prepare optimizations",
                         std::string("text ") + CDS_CalculationScheduler::TextNoEnabledOptimization});
    }
    expected.insert(expected.end(), {"finished", kDone});
    EXPECT_EQ(project->log, expected);

    CDS_OptimizationMgr* optimizations = project->Current().GetOptimizationMgr();
    // Good calculates A; bad is a plain CDS_Optimization, whose run the log shows as failed;
    // disabled is skipped without a line.
    auto* good = new CalculatingOptimization;
    auto* bad = new CDS_Optimization;
    auto* disabled = new CDS_Optimization;
    for (CDS_Optimization* optimization : {static_cast<CDS_Optimization*>(good), bad, disabled})
        optimizations->AddTailObject(optimization);
    static_cast<IExtObject*>(good)->SetName("Good");
    static_cast<IExtObject*>(bad)->SetName("Bad");
    disabled->SetEnabled(FALSE);

    project->log.clear();
    // The sweep left iteration 2 current, so the line reads "Iteration 2 of 2". A is calculated
    // once inside Good, and the failed optimization is named in a summary before the run finishes.
    project->Run(Scope::CurrentIteration, 1, TRUE, TRUE);
    EXPECT_EQ(project->log,
              Concat({{"text Calculations started",
                       "text Optimizing Project: Demo, Design Version: Version 1, Iteration 2 of 2 ...",
                       "prepare optimizations", "text Starting optimization: Good", "started"},
                      Calculated("A"),
                      {"end of iteration", "text Finished optimization: Good", "text Starting optimization: Bad",
                       std::string("text ") + CDS_CalculationScheduler::TextOptimizationFailed,
                       "text Design Version: Version 1: these optimizations failed: Bad", "finished", kDone}}));
    EXPECT_EQ(project->scheduler->HasNoEnabledOptimization(), FALSE);
}

// A component that throws from any call of the scheduler's fails as one that answers with an error:
// the dialog is told which component failed and why, the run stops on the error, the process lives
// and the next run completes. On a single run, a sweep and an optimization run alike.
TEST_F(SchedulerTest, AComponentThatThrowsFailsTheRunWithItsNameAndTheNextRunCompletes)
{
    // Each exception with the text the error line must contain after "Error in A: ".
    struct Thrown {
        const char* name;
        std::function<void()> raise;
        std::string text;
    };
    const Thrown thrown[] = {
        {"standard exception", [] { throw std::out_of_range("vector::at"); },
         "An internal error occurred: vector::at."},
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"class library memory exception", [] { AfxThrowMemoryException(); }, "Out of memory."},
        {"failed call", [] { throw vell::ComError(E_FAIL, "the port is gone"); }, "the port is gone"},
        {"failed OLE call", [] { AfxThrowOleException(E_NOTIMPL); }, "The operation is not supported."},
    };
    // The names of the calls onCall reports; throwing from any of them must fail A.
    const char* const calls[] = {"calculate", "ready", "begin", "reset", "C", "A", "end"};
    struct Run {
        const char* name;
        Scope scope;
        BOOL optimizations;
    };
    // The same failures in a single run, a sweep and an optimization run, where the optimization
    // calculates through the scheduler.
    const Run runs[] = {
        {"single run", Scope::CurrentIteration, FALSE},
        {"sweep", Scope::AllIterations, FALSE},
        {"optimization", Scope::CurrentIteration, TRUE},
    };
    Step* a = project->AddStep("A");
    Step* b = project->AddStep("B");
    b->After({a});
    project->Current().SetIterationCount(2);
    auto* optimization = new CalculatingOptimization;
    project->Current().GetOptimizationMgr()->AddTailObject(optimization);
    static_cast<IExtObject*>(optimization)->SetName("Sweep");

    // True when any log line contains the text.
    const auto hasLine = [this](const std::string& text) {
        return std::any_of(project->log.begin(), project->log.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Every call and every exception type, in each kind of run; the types take turns over the calls,
    // which keeps the whole within a couple of seconds.
    std::size_t turn = 0;
    for (const Run& run : runs) {
        for (const char* call : calls) {
            // Three runs of seven calls take 21 turns, and turn % 5 gives each exception four or
            // five calls: turn 5 pairs the standard exception with the single run's "A" call.
            const Thrown& row = thrown[turn++ % std::size(thrown)];
            const std::string where = std::string(run.name) + ", " + call + ", " + row.name;
            project->log.clear();
            // Throws only when A makes the named call; B never throws.
            a->onCall = [&row, call](const std::string& made) {
                if (made == call)
                    row.raise();
            };
            // Two workers, stop on errors, and the run's own optimization flag.
            project->Run(run.scope, 2, TRUE, run.optimizations);
            // The dialog saw the run finish although A threw.
            EXPECT_TRUE(project->dialog->finished) << where;
            EXPECT_TRUE(hasLine("error ") && hasLine("Error in A: " + row.text)) << where;
            EXPECT_TRUE(hasLine(kAborted)) << where;
            EXPECT_EQ(project->scheduler->GetThreadCount(), 0) << where;

            // Without the hook the same project must run clean, so nothing left over from the
            // failure carries into the next run.
            a->onCall = nullptr;
            project->log.clear();
            project->Run(run.scope, 2, TRUE, run.optimizations);
            EXPECT_EQ(project->log.back(), kDone) << where << ": the next run";
            EXPECT_FALSE(hasLine("error ")) << where << ": the next run";
        }
    }
}

TEST_F(SchedulerTest, EachReportIsHandledWhileItsComponentIsInTheStateItTellsOf)
{
    // The worker waits while the dialog handles each report: its component is queued while its name
    // is shown, calculating until its progress is full and calculated from its status on. Some are
    // linked, every fifth has message lines and P7 fails.
    for (const int workers : {1, 4}) {
        // One worker and four, each on a fresh project.
        SCOPED_TRACE(std::to_string(workers) + " workers");
        project.reset();
        project = std::make_unique<Project>();
        std::map<std::string, Step*> steps;
        Step* previous = nullptr;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "P" + std::to_string(i);
            Step* step = steps[name] = project->AddStep(name.c_str());
            // Each step whose number is not a multiple of four is wired to the one before, giving
            // chains P0 to P3, P4 to P7 and so on.
            if (i % 4 != 0)
                Wire(*previous, *step);
            previous = step;
            if (i == 7) {
                step->calculation = [](Step& self) { return self.SetError("broken"); };
            } else if (i % 5 == 0) {
                step->calculation = [name](Step& self) {
                    self.GetMessages()->Add((name + " line").c_str());
                    return CALC_RESULT_MESSAGES;
                };
            }
        }
        // The component each worker reports on, found at its first report.
        std::map<LPARAM, Step*> reporting;
        std::vector<std::string> wrong;
        // Records the report when its step is unknown or its state or calculated flag differs from
        // what the report tells of.
        const auto expect = [&wrong](Step* step, LONG state, bool calculated, const std::string& report) {
            if (step == nullptr || step->GetState() != state || step->calculated.load() != calculated)
                wrong.push_back(report);
        };
        // Name up to the first dot or space: "P12... Completed successfully." and "P12 ...........
        // " both give P12.
        const auto named = [&steps](const std::string& text) {
            const auto found = steps.find(text.substr(0, text.find_first_of(". ")));
            return found != steps.end() ? found->second : nullptr;
        };
        project->dialog->onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam) {
            const std::string report = project->log.back();
            const bool carriesText = message == WM_CALC_THREAD_TEXT || message == WM_CALC_ERROR || message == WM_CALC_TEXT;
            // The text messages carry a pointer to a CString in wParam, read while the worker
            // waits for its send to return.
            const std::string text = carriesText ? std::string(*reinterpret_cast<const CString*>(wParam)) : "";
            switch (message) {
            case WM_CALC_PROGRESS:
                // Progress 0 is the first report on a component: the worker's component is the
                // step with its thread ID that is not yet calculated, and it must still be queued.
                if (wParam == 0) {
                    Step*& step = reporting[lParam];
                    step = nullptr;
                    for (const auto& [name, candidate] : steps) {
                        if (candidate->worker.load() == HandleToULong(reinterpret_cast<HANDLE>(lParam)) &&
                            !candidate->calculated.load())
                            step = candidate;
                    }
                    return expect(step, CALC_STATE_QUEUED, false, report);
                }
                // The other progress report, 100, comes after the calculation while the component
                // is still calculating.
                return expect(reporting[lParam], CALC_STATE_CALCULATING, true, report);
            case WM_CALC_THREAD_TEXT:
                if (named(text) != reporting[lParam])
                    wrong.push_back(report + " names another component");
                // The name row, ending in dots, comes before the calculation; the status row comes
                // once the component is idle again.
                if (text.ends_with(" ........... "))
                    return expect(reporting[lParam], CALC_STATE_QUEUED, false, report);
                return expect(reporting[lParam], CALC_STATE_IDLE, true, report);
            case WM_CALC_ERROR:
                // The error names a component that is already idle and calculated.
                return expect(named(text), CALC_STATE_IDLE, true, report);
            case WM_CALC_TEXT:
                // Only message lines, ending in " line", name a component; other text messages are
                // not checked.
                if (text.ends_with(" line"))
                    expect(named(text), CALC_STATE_IDLE, true, report);
                return;
            default:
                return;
            }
        };
        project->Run(Scope::CurrentIteration, workers, FALSE);

        EXPECT_EQ(wrong, std::vector<std::string>{});
        // Two progress reports for each of the 40 components.
        EXPECT_EQ(std::count_if(project->log.begin(), project->log.end(),
                                [](const std::string& line) { return line.rfind("progress", 0) == 0; }),
                  80);
        EXPECT_EQ(project->log.back(), kDone);
    }
}

TEST_F(SchedulerTest, AbortPressedInAReportsHandlerEndsTheRunBeforeAnythingElseOfItsWorker)
{
    // The worker waits in its report while the handler aborts; it sends nothing after it, and its
    // component starts only when the report came after the calculation.
    const std::vector<std::string> reports = Calculated("A");
    // Abort is pressed at each of A's four reports in turn: at "progress 100", index 2, A has been
    // calculated but its status row never comes.
    for (std::size_t pressedAt = 0; pressedAt < reports.size(); ++pressedAt) {
        SCOPED_TRACE(reports[pressedAt]);
        project.reset();
        project = std::make_unique<Project>();
        Step* a = project->AddStep("A");
        Step* b = project->AddStep("B");
        Wire(*a, *b);
        // Aborts from inside the handler of the chosen report while A's worker still waits for it
        // to return.
        project->dialog->onMessage = [&](UINT, WPARAM, LPARAM) {
            if (project->log.back() == reports[pressedAt])
                project->dialog->AbortRun();
        };
        project->Run(Scope::CurrentIteration);

        std::vector<std::string> expected{"text Calculations started", IterationLine(1, 1), "started"};
        expected.insert(expected.end(), reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(pressedAt + 1));
        expected.insert(expected.end(), {"end of iteration", "design version done", "finished", kAborted});
        EXPECT_EQ(project->log, expected);
        // A's calculation lies between its name row and progress 100, so pressing at index 0 or 1
        // keeps it from starting.
        EXPECT_EQ(project->journal.Lines(), pressedAt < 2 ? std::vector<std::string>{} : std::vector<std::string>{"A"});
        EXPECT_EQ(a->GetState(), CALC_STATE_IDLE);
        // B, fed by A, is never queued.
        EXPECT_EQ(b->GetState(), CALC_STATE_IDLE);
        EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
    }
}

TEST_F(SchedulerTest, PausePressedInAReportsHandlerHoldsBeforeTheNextComponentStarts)
{
    // Two workers: C calculates on one while A's worker reports on the other, and B comes after A.
    // Pause is pressed in the handler of one of A's reports; the other worker's reports of C follow
    // and nothing more starts until Resume.
    const std::vector<std::string> reports = Calculated("A");
    for (std::size_t pressedAt = 0; pressedAt < reports.size(); ++pressedAt) {
        SCOPED_TRACE(reports[pressedAt]);
        project.reset();
        project = std::make_unique<Project>();
        // C is listed first, so the first scan gives C and A to the two workers.
        Step* c = project->AddStep("C");
        Step* a = project->AddStep("A");
        Step* b = project->AddStep("B");
        Wire(*a, *b);
        Signal cEntered;
        Signal cRelease;
        // C stays calculating until released, so its worker still has reports to send after Pause.
        HoldUntilReleased(*c, cEntered, cRelease);
        std::atomic<bool> startedWhilePaused = false;
        for (Step* step : {a, b}) {
            // Records whether A or B ever starts while paused.
            step->calculation = [this, &startedWhilePaused](Step&) {
                startedWhilePaused = startedWhilePaused || project->scheduler->IsPaused() != FALSE;
                return CALC_RESULT_SUCCESS;
            };
        }
        bool pressed = false;
        project->dialog->onMessage = [&](UINT, WPARAM, LPARAM lParam) {
            // Only A's reports count; lParam carries the reporting worker's handle.
            const bool fromA = HandleToULong(reinterpret_cast<HANDLE>(lParam)) == a->worker.load();
            if (pressed || !fromA || project->log.back() != reports[pressedAt])
                return;
            // A modal loop in the handler: C's worker reports meanwhile and starts C.
            cEntered.AwaitPumping();
            project->dialog->PressPause();
            pressed = true;
        };
        // Start returns at once, and the test thread handles the run's messages while it waits for
        // the press.
        project->Start(Scope::CurrentIteration, 2);
        vell::PumpMessagesUntil([&] { return pressed; });
        // C is released once Pause is pressed, so its reports arrive while the run is paused.
        cRelease.Raise();
        const auto cReported = [&] {
            const auto& rows = project->dialog->rows;
            return std::any_of(rows.begin(), rows.end(),
                               [](const auto& row) { return row.first == "C... Completed successfully."; });
        };
        vell::PumpMessagesUntil(cReported);

        std::vector<std::string> started = project->journal.Lines();
        std::sort(started.begin(), started.end());
        // A has started only when Pause came after its calculation, at index 2 or 3.
        EXPECT_EQ(started, pressedAt < 2 ? std::vector<std::string>{"C"} : (std::vector<std::string>{"A", "C"}));
        EXPECT_EQ(project->scheduler->IsPaused(), TRUE);
        EXPECT_FALSE(b->calculated.load());
        // Pressed again, Pause resumes the run: B then calculates and the run closes done.
        project->dialog->PressPause();
        project->AwaitEnd();
        project->scheduler->WaitForThreads();

        EXPECT_FALSE(startedWhilePaused.load());
        started = project->journal.Lines();
        std::sort(started.begin(), started.end());
        EXPECT_EQ(started, (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(project->log.back(), kDone);
    }
}

TEST_F(SchedulerTest, PauseHoldsTheWorkersUntilResumed)
{
    Step* a = project->AddStep("A");
    Step* b = project->AddStep("B");
    b->After({a});
    Signal entered;
    Signal release;
    Signal queued;
    HoldUntilReleased(*a, entered, release);
    // Raised when B is queued, which happens after A finishes even while paused.
    b->onQueued = [&queued] { queued.Raise(); };
    bool calculatedWhilePaused = false;
    b->calculation = [this, &calculatedWhilePaused](Step&) {
        calculatedWhilePaused = project->scheduler->IsPaused() != FALSE;
        return CALC_RESULT_SUCCESS;
    };

    // Paused while A calculates: once A is done, its worker must not take B.
    project->Start(Scope::CurrentIteration);
    entered.AwaitPumping();
    project->dialog->PressPause();
    release.Raise();
    // B is queued but not taken: paused workers start nothing from the queue.
    queued.AwaitPumping();
    EXPECT_EQ(project->scheduler->IsPaused(), TRUE);
    EXPECT_FALSE(b->calculated.load());
    project->dialog->PressPause();
    project->AwaitEnd();
    project->scheduler->WaitForThreads();

    EXPECT_FALSE(calculatedWhilePaused);
    // The paused text lands between A's name row and its progress 100, and the resumed text before
    // B's reports.
    EXPECT_EQ(project->log,
              Concat({{"text Calculations started", IterationLine(1, 1), "started", "progress 0", "row A ........... ",
                       "text Calculations paused", "progress 100", "row A... Completed successfully.",
                       "text Calculations resumed"},
                      Calculated("B"), {"end of iteration", "design version done", "finished", kDone}}));
    EXPECT_EQ(project->scheduler->IsPaused(), FALSE);
}

TEST_F(SchedulerTest, AbortLetsARunningCalculationFinishAndDropsItsResult)
{
    Step* a = project->AddStep("A");
    Step* b = project->AddStep("B");
    b->After({a});
    Signal entered;
    Signal release;
    BlockUntilReleased(*a, entered, release);
    // Abort first releases A, so its worker leaves the calculation and sends the ignored message,
    // which the test thread handles inside Abort.
    project->dialog->beforeAbort = [&release] { release.Raise(); };

    project->Start(Scope::CurrentIteration, 2);
    entered.AwaitPumping();
    project->dialog->AbortRun();
    EXPECT_TRUE(a->calculated.load()) << "Abort returns after the calculation it interrupted";
    project->AwaitEnd();
    project->scheduler->WaitForThreads();

    // A's progress 100 and status row never come, so its result is dropped, and B is never queued.
    EXPECT_EQ(project->log,
              (std::vector<std::string>{"text Calculations started", IterationLine(1, 1), "started", "progress 0",
                                        "row A ........... ", "ignored", "end of iteration", "design version done",
                                        "finished", kAborted}));
    EXPECT_EQ(project->journal.Lines(), std::vector<std::string>{"A"});
    EXPECT_EQ(a->GetState(), CALC_STATE_IDLE);
    EXPECT_EQ(b->GetState(), CALC_STATE_IDLE);
    EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
    // The only status text is the aborted one.
    EXPECT_EQ(project->statusTexts, std::vector<std::string>{CDS_CalculationScheduler::TextAborted});
    EXPECT_GE(project->dialog->timerStops, 1);
    EXPECT_GE(project->viewUpdates, 1);
}

TEST_F(SchedulerTest, AbortAtOtherMomentsEndsTheRunWithItsLastMessages)
{
    // Right after Start: the control thread's first message waits for the test thread, which next
    // handles messages inside Abort.
    project->AddStep("A");
    project->Start(Scope::CurrentIteration);
    project->dialog->AbortRun();
    project->AwaitEnd();
    project->scheduler->WaitForThreads();
    EXPECT_EQ(project->log,
              (std::vector<std::string>{"text Calculations started", IterationLine(1, 1), "started", "end of iteration",
                                        "design version done", "finished", kAborted}));
    // Nothing was calculated.
    EXPECT_EQ(project->journal.Lines(), std::vector<std::string>{});

    // While paused, with a component waiting in the queue.
    project.reset();
    project = std::make_unique<Project>();
    Step* a = project->AddStep("A");
    Step* b = project->AddStep("B");
    b->After({a});
    Signal queued;
    b->onQueued = [&queued] { queued.Raise(); };
    Signal aEntered;
    Signal aRelease;
    HoldUntilReleased(*a, aEntered, aRelease);
    // Three workers, yet B cannot start before A; it is queued while paused and aborted without
    // being calculated.
    project->Start(Scope::CurrentIteration, 3);
    aEntered.AwaitPumping();
    project->dialog->PressPause();
    aRelease.Raise();
    queued.AwaitPumping();
    project->dialog->AbortRun();
    project->AwaitEnd();
    project->scheduler->WaitForThreads();
    EXPECT_EQ(project->journal.Lines(), std::vector<std::string>{"A"});
    EXPECT_EQ(project->log.back(), kAborted);
    EXPECT_EQ(project->scheduler->GetThreadCount(), 0);

    // During the second of three iterations: the third never comes.
    project.reset();
    project = std::make_unique<Project>();
    Step* c = project->AddStep("C");
    project->Current().SetIterationCount(3);
    Signal entered;
    Signal release;
    // Only the second iteration, index 1, holds; beforeAbort releases it, and its send is handled
    // inside Abort.
    c->calculation = [&](Step& self) {
        if (static_cast<IExtObject&>(self).GetCurrentIteration() == 1) {
            entered.Raise();
            release.Await();
            ::SendMessage(self.NotifyWindow(), WM_CALC_IGNORED, 0, 0);
        }
        return CALC_RESULT_SUCCESS;
    };
    project->dialog->beforeAbort = [&release] { release.Raise(); };
    project->Start(Scope::AllIterations, 2);
    entered.AwaitPumping();
    project->dialog->AbortRun();
    project->AwaitEnd();
    project->scheduler->WaitForThreads();
    // The third iteration never starts: the run closes after the second one's end.
    EXPECT_EQ(project->ControlLog(),
              (std::vector<std::string>{"text Calculations started", "iteration 0", IterationLine(1, 3), "started",
                                        "end of iteration", "iteration 1", IterationLine(2, 3), "started", "ignored",
                                        "end of iteration", "design version done", "finished", kAborted}));
}

TEST_F(SchedulerTest, NothingOfAnAbortedRunFollowsTheEndOfItsIteration)
{
    // Four workers keep sending reports while the run is stopped, at many different moments: by
    // the Start button, by the error of one component, by the button while a component fails, and
    // by the button pressed in the handler of a worker's report.
    // The reports of the components taken before the stop come before the end of the iteration,
    // and only the error box of the dialog itself may follow the closing line.
    constexpr int kComponents = 200;
    std::vector<Step*> steps;
    for (int i = 0; i < kComponents; ++i)
        steps.push_back(project->AddStep(("P" + std::to_string(i)).c_str()));
    struct Case {
        std::string name;
        // Once this many components have been calculated (or the failing one, with 0), every
        // calculation waits for Start to be pressed, so that the run is still going when it is.
        int holdAtCalculation;
        // The component whose calculation fails, -1 for none.
        int failing;
        // Stopping on errors, the failure aborts; else Start is pressed.
        BOOL stopOnErrors;
        // Start is pressed in the handler of the worker's report with this number, from 1; 0 for
        // none.
        int pressedAtReport = 0;
    };
    // 40 cases, with Start pressed after 1, 3, ... 79 calculations.
    std::vector<Case> cases;
    for (int calculated = 1; calculated <= 80; calculated += 2)
        cases.push_back({"Start pressed after " + std::to_string(calculated) + " calculations", calculated, -1, FALSE});
    // 29 failing components, P0 to P196 by sevens, each aborting the run by its error.
    for (int failing = 0; failing < kComponents; failing += 7)
        cases.push_back({"P" + std::to_string(failing) + " fails", 0, failing, TRUE});
    // 18 components, P3 to P190 by elevens, failing while Start is pressed.
    for (int failing = 3; failing < kComponents; failing += 11)
        cases.push_back({"Start pressed while P" + std::to_string(failing) + " fails", 0, failing, FALSE});
    // 10 presses in a report handler, at reports 1, 42, ... 370.
    for (int report = 1; report <= 400; report += 41)
        cases.push_back({"Start pressed in the handler of report " + std::to_string(report), 0, -1, FALSE, report});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project and its 200 steps are shared by all cases; only the log and the rows are
        // cleared between them.
        project->log.clear();
        project->dialog->rows.clear();
        std::atomic<bool> held = false;
        // Raised with `held`: the test thread may be waiting for messages that no held worker sends.
        Signal holding;
        std::atomic<int> calculations = 0;
        Signal pressed;
        // Sets held and wakes the test thread; from then on every calculation waits for pressed,
        // which beforeAbort raises.
        const auto hold = [&held, &holding] {
            held = true;
            holding.Raise();
        };
        for (Step* step : steps) {
            // A holdAtCalculation of 0 is never reached, since the count starts at 1, so only the
            // failing step or the handler stops those cases.
            step->calculation = [&held, &hold, &calculations, &pressed, &c](Step&) {
                if (++calculations == c.holdAtCalculation)
                    hold();
                if (held)
                    pressed.Await();
                return CALC_RESULT_SUCCESS;
            };
        }
        project->dialog->beforeAbort = [&pressed] { pressed.Raise(); };
        std::string failure;
        if (c.failing >= 0) {
            // Going on after errors, the failing step holds the others so that Start is pressed
            // while it fails; stopping on errors, its error aborts the run.
            steps[static_cast<std::size_t>(c.failing)]->calculation = [&hold, &c](Step& self) {
                if (c.stopOnErrors == FALSE)
                    hold();
                return self.SetError("broken");
            };
            failure = "P" + std::to_string(c.failing) + "... Error in P" + std::to_string(c.failing) + ": broken";
        }

        int reports = 0;
        project->dialog->onMessage = [&](UINT message, WPARAM, LPARAM) {
            const bool report = message == WM_CALC_PROGRESS || message == WM_CALC_THREAD_TEXT;
            // Counts progress and row reports across all workers; at the chosen report it logs
            // "pressed" and aborts inside the handler.
            if (report && ++reports == c.pressedAtReport) {
                project->log.push_back("pressed");
                project->dialog->AbortRun();
            }
        };

        project->Start(Scope::CurrentIteration, 4, c.stopOnErrors);
        // Only the cases stopped by the button outside a handler press it here, once some
        // calculation holds.
        if (c.stopOnErrors == FALSE && c.pressedAtReport == 0) {
            holding.AwaitPumping();
            project->dialog->AbortRun();
        }
        project->AwaitEnd();
        project->scheduler->WaitForThreads();
        // The hooks capture this case's locals by reference and are cleared before those go out of
        // scope.
        project->dialog->beforeAbort = nullptr;
        project->dialog->onMessage = nullptr;

        const auto& log = project->log;
        const auto end = std::find(log.begin(), log.end(), "end of iteration");
        ASSERT_NE(end, log.end());
        std::vector<std::string> tail{"end of iteration", "design version done", "finished", kAborted};
        // Stopping on errors adds the error box after the aborted line and exactly one error line
        // before the iteration ends.
        if (c.stopOnErrors != FALSE) {
            tail.push_back("box " + failure);
            EXPECT_EQ(std::count(log.begin(), end, "error " + failure), 1);
        }
        // Nothing but the closing lines follows the iteration's end.
        EXPECT_EQ(std::vector<std::string>(end, log.end()), tail);
        EXPECT_EQ(project->scheduler->GetThreadCount(), 0);
        for (Step* step : steps)
            ASSERT_EQ(step->GetState(), CALC_STATE_IDLE) << step->Name();
    }
}

TEST_F(SchedulerTest, DestroyingTheSchedulerEndsTheRunFirst)
{
    Step* a = project->AddStep("A");
    project->AddStep("B")->After({a});
    Signal entered;
    Signal release;
    BlockUntilReleased(*a, entered, release);
    project->Start(Scope::CurrentIteration, 2);
    entered.AwaitPumping();
    release.Raise();
    // A has been released and may still be reporting; destroying the scheduler closes that run
    // with the aborted line, and B never starts.
    project->DestroyScheduler();

    EXPECT_EQ(project->log.back(), kAborted);
    EXPECT_EQ(project->journal.Lines(), std::vector<std::string>{"A"});
    EXPECT_EQ(a->GetState(), CALC_STATE_IDLE);
}

// The sample libraries' components on a design version, linked by their ports.
class SchedulerSampleTest : public SampleLibrariesTest {
protected:
    // The project is created after the base fixture's set-up and destroyed before its tear-down.
    void SetUp() override
    {
        SampleLibrariesTest::SetUp();
        project = std::make_unique<Project>();
    }
    void TearDown() override
    {
        project.reset();
        SampleLibrariesTest::TearDown();
    }

    IExtObject* Add(const char* type)
    {
        // A component of the sample library, made by type name and placed on the current design
        // version.
        IExtObject* component = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, type);
        EXPECT_NE(component, nullptr) << type;
        return vell::test::Place(project->Current(), component);
    }
    static IPort* PortOf(IExtObject* component, const char* name)
    {
        // Looks the port up by name among the component's ports.
        return dynamic_cast<IPort*>(ComponentOf(component)->GetPorts()->FindByName(name));
    }
    static void Link(IExtObject* from, IExtObject* to)
    {
        ASSERT_TRUE(PortOf(from, "Out")->Connect(PortOf(to, "In"), FALSE));
    }

    std::unique_ptr<Project> project;
};

TEST_F(SchedulerSampleTest, SweptChainReachesTheReceiverInEveryIteration)
{
    // Listed against the signal flow, so that only the links order the calculation.
    IExtObject* receiver = Add("Receiver");
    // Listed receiver first and linked laser, timed block, attenuator, receiver.
    IExtObject* attenuator = Add("Attenuator");
    IExtObject* timed = Add("Timed Block");
    IExtObject* laser = Add("Single Signal Laser");
    Link(laser, timed);
    Link(timed, attenuator);
    Link(attenuator, receiver);
    project->Current().SetIterationCount(2);
    Parameter(timed, "Work")->SetValue(0.0);
    IParameter* attenuation = Parameter(attenuator, "Attenuation");
    // Attenuation is swept: 10 in the first iteration, 20 in the second.
    attenuation->SetMode(PARAMETER_MODE_SWEEP);
    attenuation->SetIterationValue(0, 10.0);
    attenuation->SetIterationValue(1, 20.0);

    // Four workers over the two iterations.
    project->Run(Scope::AllIterations, 4);
    // The receiver posts its result changes: they may come after the run's messages, which are sent.
    vell::PumpMessages();

    IResult* average = dynamic_cast<IResult*>(ComponentOf(receiver)->GetResults()->FindByName("Average power"));
    ASSERT_NE(average, nullptr);
    int count = 0;
    // One average-power value per iteration: 0.1 with the attenuation of 10, 0.01 with 20.
    const double* values = average->GetValues(&count);
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(values[0], 0.1);
    EXPECT_DOUBLE_EQ(values[1], 0.01);
    // The receiver reports both results after each iteration's calculation, so that the browser's
    // value texts follow the run.
    IExtObject* peak = ComponentOf(receiver)->GetResults()->FindByName("Peak power");
    for (IExtObject* result : {dynamic_cast<IExtObject*>(average), peak})
        EXPECT_EQ(std::count(project->log.begin(), project->log.end(), "result " + std::to_string(result->GetID())), 2);
    std::vector<std::string> sent;
    // Leaving out the result lines, which are posted and may arrive late, the run's last line is
    // the done text.
    std::copy_if(project->log.begin(), project->log.end(), std::back_inserter(sent),
                 [](const std::string& line) { return line.rfind("result ", 0) != 0; });
    EXPECT_EQ(sent.back(), kDone);
    EXPECT_EQ(project->dialog->strangers, 0);
}

} // namespace

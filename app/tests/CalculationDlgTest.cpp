// The calculation dialog on a project's real scheduler, calculating sample components (Timed
// Blocks, a failing Attenuator) offscreen. The scheduler's threads send their messages to this
// thread, which handles them only while a test waits for something: a run therefore stands still
// inside the message the test stopped after, and the dialog's state can be looked at there.
#include "app/CUID_CalculationDlg.h"

#include "MainFrameDouble.h"

#include "app/CVellich_DesignApp.h"
#include "app/EventLoopHooks_p.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/testing/Wait.h"

#include "app/tests/ProjectFixtures.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/Messages.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vell::test::project::ProjectTest;
using Dlg = CUID_CalculationDlg;

// Collects each line the output window is given, in arrival order; Has matches a whole line,
// HasStart only its beginning, and tests also read lines directly for counts and for the last
// line.
class OutputRecorder : public IOutputWindowSink {
public:
    void AddLine(const CString& text) override { lines.emplace_back(text.GetString()); }
    void Clear() override { lines.clear(); }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool HasStart(const std::string& start) const
    {
        // rfind with a start position of 0 can only find `start` at the very beginning, so this is
        // a prefix test: "Calculating Project: Demo.vkd" passes for "Calculating Project: ".
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    // Clear empties the list, so after it only lines that came later are seen.
    std::vector<std::string> lines;
};

// The notification area's side of the dialog's tray icon.
struct TrayRecord {
    // Every tooltip the dialog set, in order; tests take back() as the one showing now.
    std::vector<CString> tips;
    bool visible = false;
    // Filled by the live host so a test can act as the notification area; null while no host
    // exists.
    std::function<void(vell::TrayActivation)> activate;
};

// The tray host the fixture's factory gives the dialog; it writes into a TrayRecord that the
// fixture owns, which therefore has to outlive every host made from it.
class RecordingTrayHost : public vell::TrayHost {
public:
    explicit RecordingTrayHost(TrayRecord& record) : m_record(record)
    {
        // The lambda captures this, so calling m_record.activate hands the activation to this
        // host's onActivated as a click on the real icon would.
        m_record.activate = [this](vell::TrayActivation activation) { onActivated(activation); };
    }
    // Clearing activate keeps the record from holding a callable that points at a destroyed host.
    ~RecordingTrayHost() override { m_record.activate = nullptr; }
    void SetIcon(HICON) override {}
    void SetToolTip(const CString& tip) override { m_record.tips.push_back(tip); }
    void SetVisible(bool visible) override { m_record.visible = visible; }

private:
    TrayRecord& m_record;
};

// Each test gets a fresh document; its scheduler's dialog is m_dialog, its output lines reach
// m_output through the main frame double, and its tray icon reports into m_tray.
class CalculationDlgTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        vell::AppServices services = vell::GetAppServices();
        // The dialog factory is set before MakeDocument, so the document's scheduler builds a
        // CUID_CalculationDlg and the dynamic_cast in MakeDocument succeeds.
        services.createCalculationDialog = &Dlg::MakeFor;
        // m_document is read on each call, so when a test replaces the document this follows the
        // new one.
        services.activeSystemManager = [this] { return m_document ? m_document->GetSystemManager() : nullptr; };
        vell::SetAppServices(services);
        // The factory in place before is kept so TearDown can put it back.
        m_previousTray = vell::SetTrayHostFactory([this] { return std::make_unique<RecordingTrayHost>(m_tray); });
        MakeDocument();
    }
    void TearDown() override
    {
        // The document is released first, while the tray factory it was made with and the base
        // fixture are still in place.
        m_document.reset();
        vell::SetTrayHostFactory(m_previousTray);
        ProjectTest::TearDown();
    }

    // Replaces the document; a test that wants a different setup (another tray factory, an opened
    // project) resets m_document and calls this again.
    void MakeDocument()
    {
        m_document = std::make_unique<CVellich_DesignDoc>();
        m_mainFrame.output = &m_output;
        m_document->GetSystemManager()->SetMainFrame(&m_mainFrame);
        // dynamic_cast gives null if the scheduler's dialog is of another type, and ASSERT_NE then
        // fails the test and returns from this function.
        m_dialog = dynamic_cast<Dlg*>(Scheduler().GetCalculationDialog());
        ASSERT_NE(m_dialog, nullptr);
    }

    CDS_CalculationScheduler& Scheduler() { return *m_document->GetCalculationScheduler(); }
    CDS_DesignVersion& Sheet() { return *m_document->GetCurrentDesignVersion(); }

    // Independent Timed Blocks of `work` ms, over `iterations` sweep iterations.
    void PlaceTimedBlocks(int count, int iterations = 1, double work = 1.0)
    {
        // The iteration count is set on the sheet itself before any block is placed on it.
        static_cast<IExtObject&>(Sheet()).SetIterationCount(iterations);
        for (int i = 0; i < count; ++i) {
            // Each block gets its own offset, 20 + 80 * i: 20, 100 and 180 for three blocks.
            IExtObject* block = Place(Sheet(), "Timed Block", 20 + 80 * i);
            *static_cast<double*>(Parameter(block, "Work")->GetValuePtr()) = work;
        }
    }

    // Sends the BN_CLICKED command with the control's window synchronously, so the dialog's
    // handler has run by the time Press returns, without going through any input filter.
    void Press(UINT id)
    {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(m_dialog->GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
    }
    // The text is set and EN_CHANGE is then sent explicitly, so the dialog's thread-count handler
    // runs on exactly this text.
    void TypeThreads(const char* text)
    {
        m_dialog->SetDlgItemText(Dlg::IDC_THREADS, text);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_THREADS, EN_CHANGE),
                              reinterpret_cast<LPARAM>(m_dialog->m_ctlThreads.GetSafeHwnd()));
    }
    // The document's Calculate, then the scope and thread count set and Start pressed.
    void Start(int scope, int threads, bool stopOnErrors = false)
    {
        // Calculate comes first and shows the dialog; later checks of IsWindowVisible depend on
        // it.
        m_document->OnCalculate();
        // scope counts from IDC_WHOLE_PROJECT: 0, 1 and 2 stand for the whole project, all
        // iterations and the current iteration, as long as the three buttons' IDs are consecutive
        // in that order.
        m_dialog->CheckRadioButton(Dlg::IDC_WHOLE_PROJECT, Dlg::IDC_CURRENT_ITERATION,
                                   static_cast<int>(Dlg::IDC_WHOLE_PROJECT) + scope);
        m_dialog->CheckDlgButton(Dlg::IDC_STOP_ON_ERRORS, stopOnErrors ? 1 : 0);
        TypeThreads(std::to_string(threads).c_str());
        Press(Dlg::IDC_START);
    }
    // Handles the run's messages until `done`; the thread whose message came last then waits in its
    // next one.
    static void HandleUntil(const std::function<bool()>& done) { vell::PumpMessagesUntil(done); }
    // Also true when there are no rows, since none_of over an empty list holds.
    bool AllRowsSay() const
    {
        const std::vector<std::string> texts = RowTexts();
        return std::none_of(texts.begin(), texts.end(), [](const std::string& text) { return text.empty(); });
    }
    // Handles messages until the dialog reports no active run, then joins the scheduler's threads,
    // so thread counts and output are final before the test reads them.
    void AwaitEnd()
    {
        HandleUntil([this] { return !m_dialog->IsRunActive(); });
        Scheduler().WaitForThreads();
    }

    // IsWindowEnabled returns a BOOL; comparing with FALSE turns it into a bool.
    bool Enabled(UINT id) const { return m_dialog->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    std::string Elapsed() const
    {
        CString text;
        m_dialog->GetDlgItemText(Dlg::IDC_ELAPSED, text);
        return text.GetString();
    }
    // A snapshot of the dialog's stored text for each row, from 0 to GetRowCount() - 1.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_dialog->GetRowCount(); ++i)
            texts.emplace_back(m_dialog->GetRowString(i).GetString());
        return texts;
    }
    // Progress positions for the same rows; the tests treat 100 as a full bar and 0 as an empty
    // one.
    std::vector<int> RowPositions() const
    {
        std::vector<int> positions;
        for (int i = 0; i < m_dialog->GetRowCount(); ++i)
            positions.push_back(m_dialog->GetRowPosition(i));
        return positions;
    }

    // Three workers busy, each on a block of `work` ms, with the clock at 41 s: the picture `grab`
    // takes of the dialog, where how far each worker got and the running clock, which depend on the
    // machine's speed, are painted over; the rows, their texts and the controls' states count.
    QImage RunningPicture(QImage (*grab)(QWidget&), double work)
    {
        // Three blocks long enough that each worker takes one before any is done.
        PlaceTimedBlocks(3, 1, work);
        // Scope 2 is the current iteration, run on three threads, so each of the three blocks goes
        // to its own worker.
        Start(2, 3);
        // Waits until every row has text, so each of the three workers has taken its block.
        HandleUntil([this] { return AllRowsSay(); });
        m_dialog->m_nElapsedSeconds = 41;
        // A tick adds a second before showing the clock (3724 shows as 01:02:05 in the clock
        // test), so the field is painted from 41 plus one.
        m_dialog->SendMessage(WM_TIMER, Dlg::kElapsedTimer, 0);
        // The rows are refreshed and Qt's paint events handled so that the grab shows the latest
        // reports.
        m_dialog->RefreshRows();
        QApplication::processEvents();
        QWidget& dialog = *m_dialog->GetWidget();
        // The elapsed field and each row's progress bar, as rectangles in the dialog's own
        // coordinates, are the regions that get masked.
        std::vector<QRect> varying{vell::test::RegionOf(dialog, *m_dialog->GetDlgItem(Dlg::IDC_ELAPSED)->GetWidget())};
        for (int row = 0; row < m_dialog->GetRowCount(); ++row)
            varying.push_back(vell::test::RegionOf(dialog, *m_dialog->GetRowProgress(row)->GetWidget()));
        const QImage picture = grab(dialog);
        // A null picture, from a grab that failed, is passed on unchanged so the caller's
        // comparison reports it.
        return picture.isNull() ? picture : vell::test::MaskRegions(picture, varying);
    }

    TrayRecord m_tray;
    vell::TrayHostFactory m_previousTray;
    OutputRecorder m_output;
    MainFrameDouble m_mainFrame;
    std::unique_ptr<CVellich_DesignDoc> m_document;
    // The scheduler's dialog; the fixture does not own it and takes it again in every
    // MakeDocument.
    Dlg* m_dialog = nullptr;
};

// Which controls are enabled, and the icons of Start and Pause.
struct ControlState {
    // options stands for all option controls together; the state lambda in the enabling test
    // checks that they are never mixed.
    bool start, pause, iconize, close, showOutput, options;
    HICON startIcon, pauseIcon;
    // The defaulted comparison covers every field, the two icons included.
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

// Google Test uses PrintTo in failure messages; the icons are left out of the text.
void PrintTo(const ControlState& state, std::ostream* out)
{
    *out << "start " << state.start << " pause " << state.pause << " iconize " << state.iconize << " close "
         << state.close << " output " << state.showOutput << " options " << state.options;
}

TEST_F(CalculationDlgTest, TheShippedDemoCalculatesEveryIterationThroughTheDialog)
{
    // A new document is made before the demo project is opened, so nothing placed by SetUp's
    // document carries over.
    m_document.reset();
    MakeDocument();
    ASSERT_TRUE(m_document->OnOpenDocument(vell::test::paths::DemoProject()));
    // The title is what the output lines name: "Calculating Project: Demo.vkd, ...".
    m_document->SetTitle("Demo.vkd");
    // Message boxes are recorded instead of shown; an empty list afterwards means no error was
    // raised.
    vell::ScriptedMessageBoxes boxes;
    // Scope 1, every iteration, on two threads.
    Start(1, 2);
    EXPECT_TRUE(m_dialog->IsWindowVisible());
    AwaitEnd();

    EXPECT_TRUE(boxes.Requests().empty());
    for (int iteration = 1; iteration <= 5; ++iteration) {
        const std::string line = "Calculating Project: Demo.vkd, Design Version: Version 1, Iteration " +
                                 std::to_string(iteration) + " of 5 ...";
        EXPECT_TRUE(m_output.Has(line)) << line;
    }
    // The demo's Receiver completes once in each of the five iterations.
    EXPECT_EQ(std::count(m_output.lines.begin(), m_output.lines.end(), "Receiver... Completed successfully."), 5);
    EXPECT_EQ(m_output.lines.back(), CDS_CalculationScheduler::TextDone);
    // The dialog hides itself at the end of a successful run.
    EXPECT_FALSE(m_dialog->IsWindowVisible());
}

TEST_F(CalculationDlgTest, EnablingFollowsIdleRunningPausedAndTheDispatch)
{
    // Reads the controls' enabling and the two icons; the EXPECT_EQ inside fails if some options
    // are enabled and others are not.
    const auto state = [this] {
        const bool options = Enabled(Dlg::IDC_STOP_ON_ERRORS) && Enabled(Dlg::IDC_WHOLE_PROJECT) &&
                             Enabled(Dlg::IDC_ALL_ITERATIONS) && Enabled(Dlg::IDC_CURRENT_ITERATION) &&
                             Enabled(Dlg::IDC_RUN_OPTIMIZATIONS) && Enabled(Dlg::IDC_THREADS) &&
                             Enabled(Dlg::IDC_THREADS_SPIN) && Enabled(Dlg::IDC_THREADS_LABEL);
        const bool anyOption = Enabled(Dlg::IDC_STOP_ON_ERRORS) || Enabled(Dlg::IDC_THREADS) ||
                               Enabled(Dlg::IDC_CURRENT_ITERATION) || Enabled(Dlg::IDC_THREADS_LABEL);
        EXPECT_EQ(options, anyOption) << "the options are enabled together";
        return ControlState{Enabled(Dlg::IDC_START), Enabled(Dlg::IDC_PAUSE), Enabled(Dlg::IDC_ICONIZE),
                            Enabled(Dlg::IDC_CLOSE), Enabled(Dlg::IDC_SHOW_OUTPUT), options,
                            m_dialog->m_ctlStart.GetIcon(), m_dialog->m_ctlPause.GetIcon()};
    };
    const HICON start = m_dialog->m_hStart;
    const HICON stop = m_dialog->m_hStop;
    const HICON pause = m_dialog->m_hPause;
    const HICON resume = m_dialog->m_hResume;
    const ControlState idle{true, false, false, true, true, true, start, pause};
    // While a dispatch runs, Start is enabled and shows the Stop icon; Close, Show Output and the
    // options stay disabled.
    const ControlState dispatching{true, true, true, false, false, false, stop, pause};
    // Between two dispatches Start is disabled, so a stop can only be asked for while workers are
    // dispatched.
    const ControlState betweenDispatches{false, true, true, false, false, false, stop, pause};
    // Paused: Pause shows the Resume icon, and Iconize is disabled as well as Start.
    const ControlState paused{false, true, false, false, false, false, stop, resume};
    EXPECT_EQ(state(), idle);

    // Two iterations give two dispatches, so the between-dispatches state comes up between them.
    PlaceTimedBlocks(2, 2);
    Start(1, 1);
    // Each iteration's line comes before its dispatch begins.
    HandleUntil([this] { return m_output.HasStart("Calculating Project: "); });
    EXPECT_FALSE(m_dialog->IsDispatching());
    EXPECT_EQ(state(), betweenDispatches);
    // The first row's report shows that the first dispatch has begun.
    HandleUntil([this] { return !RowTexts().front().empty(); });
    EXPECT_TRUE(m_dialog->IsDispatching());
    EXPECT_EQ(state(), dispatching);

    Press(Dlg::IDC_PAUSE);
    EXPECT_TRUE(m_dialog->IsRunPaused());
    EXPECT_EQ(state(), paused);
    // A second press of Pause resumes, and the controls go back to the dispatching state.
    Press(Dlg::IDC_PAUSE);
    EXPECT_EQ(state(), dispatching);

    // Waiting for the dispatch's end leaves the run between dispatches.
    HandleUntil([this] { return !m_dialog->IsDispatching(); });
    EXPECT_EQ(state(), betweenDispatches);
    AwaitEnd();
    EXPECT_EQ(state(), idle);
    EXPECT_TRUE(m_output.Has(CDS_CalculationScheduler::TextDone));
    const std::vector<std::string> said{"Calculations started", "Calculations paused", "Calculations resumed"};
    for (const std::string& line : said)
        EXPECT_TRUE(m_output.Has(line)) << line;
    // Once the run is over, the tray tooltip is the idle one again.
    EXPECT_EQ(m_tray.tips.back(), CString(Dlg::TipIdle));
}

TEST_F(CalculationDlgTest, ThreadRowsFollowTheCountAndSizeTheWindow)
{
    // Made with the scheduler's one worker: the first change keeps it without reading the field.
    ASSERT_EQ(m_dialog->GetRowCount(), 1);
    vell::ScriptedMessageBoxes boxes;
    struct Row {
        const char* name;
        const char* typed;
        int rows;
        int boxes;
    };
    // Each row gives the text typed, the rows expected and the boxes it adds: typing 25 gives 20
    // rows and one box, typing 0 gives 1 row and one box, so counts are kept within 1 to 20.
    const Row rows[] = {
        {"four", "4", 4, 0},
        {"down to two", "2", 2, 0},
        {"above the range", "25", 20, 1},
        {"below the range", "0", 1, 1},
    };
    int expectedBoxes = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row windows before the change; all of them must be destroyed, not reused, whenever
        // the count changes.
        std::vector<HWND> previous;
        for (int i = 0; i < m_dialog->GetRowCount(); ++i)
            previous.push_back(m_dialog->GetRowText(i)->GetSafeHwnd());
        TypeThreads(row.typed);
        expectedBoxes += row.boxes;
        EXPECT_EQ(static_cast<int>(boxes.Requests().size()), expectedBoxes);
        ASSERT_EQ(m_dialog->GetRowCount(), row.rows);
        EXPECT_EQ(m_dialog->m_nThreads, row.rows);
        for (HWND gone : previous)
            EXPECT_FALSE(::IsWindow(gone));

        // Rows of line height H, H + 5 apart from the base line B; the window ends 25 below them.
        CRect first;
        m_dialog->GetRowProgress(0)->GetWindowRect(&first);
        m_dialog->ScreenToClient(&first);
        const int base = first.top;
        const int height = first.Height();
        CRect last;
        m_dialog->GetRowText(row.rows - 1)->GetWindowRect(&last);
        m_dialog->ScreenToClient(&last);
        // For example, with B at 100, H at 20 and 4 rows, the last row's top is 100 + 25 * 3 =
        // 175, and the window is 100 + 25 + 100 = 225 high.
        EXPECT_EQ(last.top, base + (height + 5) * (row.rows - 1));
        EXPECT_EQ(last.left, 11);
        CRect window;
        m_dialog->GetWindowRect(&window);
        EXPECT_EQ(window.Height(), base + 25 + (height + 5) * row.rows);
    }

    // A new first change keeps the count whatever the field says.
    m_dialog->m_bFirstChange = 1;
    TypeThreads("3");
    EXPECT_EQ(m_dialog->GetRowCount(), 1);
    EXPECT_EQ(m_dialog->m_nThreads, 1);
}

TEST_F(CalculationDlgTest, TheClockCountsWhileRunningKeepsItsCountOverAPauseAndRestartsWithStart)
{
    // Sends the timer message directly, so the clock moves one tick at a time instead of with real
    // time.
    const auto tick = [this] { m_dialog->SendMessage(WM_TIMER, Dlg::kElapsedTimer, 0); };
    PlaceTimedBlocks(2);
    Start(2, 1);
    HandleUntil([this] { return !RowTexts().front().empty(); });
    // Start resets the counter, so the first report finds it at zero.
    EXPECT_EQ(m_dialog->m_nElapsedSeconds, 0);
    // 3724 s is 1 h 2 min 4 s; the tick adds one and shows 01:02:05.
    m_dialog->m_nElapsedSeconds = 3724;
    tick();
    EXPECT_EQ(Elapsed(), "01:02:05");

    Press(Dlg::IDC_PAUSE);
    // Pausing leaves the counter at 3725; resuming and ticking then shows 01:02:06.
    EXPECT_EQ(m_dialog->m_nElapsedSeconds, 3725);
    Press(Dlg::IDC_PAUSE);
    tick();
    EXPECT_EQ(Elapsed(), "01:02:06");
    AwaitEnd();

    // 359999 plus the tick's second is 360000 s, exactly 100 hours; the timer handler is driven by
    // hand here, after the run has ended.
    m_dialog->m_nElapsedSeconds = 100 * 3600 - 1;
    tick();
    EXPECT_EQ(Elapsed(), "100:00:00") << "hours take as many digits as they need";

    // A new Start sets the counter back to 0, and one tick shows 00:00:01.
    Start(2, 1);
    EXPECT_EQ(m_dialog->m_nElapsedSeconds, 0);
    tick();
    EXPECT_EQ(Elapsed(), "00:00:01");
    AwaitEnd();
}

TEST_F(CalculationDlgTest, WorkersFillTheirRowsAndStrangersChangeNothing)
{
    PlaceTimedBlocks(6);
    Start(2, 3);
    // Either worker may report first: on a busy machine one of them can take every block.
    const auto anyRowSays = [this] {
        const std::vector<std::string> texts = RowTexts();
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) { return !text.empty(); });
    };
    // Also stops if the run ends first, so the check does not hang when no row was filled while
    // the test was waiting.
    HandleUntil([this, &anyRowSays] { return anyRowSays() || !m_dialog->IsRunActive(); });
    const std::vector<int> positions = RowPositions();
    const std::vector<std::string> texts = RowTexts();
    const std::size_t lines = m_output.lines.size();
    const CString stranger("Stranger ........... ");
    // An lParam that stands for none of the workers; progress and text sent with it must leave
    // every row as it was.
    const LPARAM notAWorker = 0x5A5A;
    m_dialog->SendMessage(WM_CALC_PROGRESS, 100, notAWorker);
    // The text is passed by address in wParam; SendMessage returns only after the handler has read
    // it, so a local is enough.
    m_dialog->SendMessage(WM_CALC_THREAD_TEXT, reinterpret_cast<WPARAM>(&stranger), notAWorker);
    EXPECT_EQ(RowPositions(), positions);
    EXPECT_EQ(RowTexts(), texts);
    EXPECT_EQ(m_output.lines.size(), lines + 1) << "the text still goes to the output";

    AwaitEnd();
    // A worker that calculated a block shows its result and a full bar; one that got none is empty.
    const std::vector<std::string> ended = RowTexts();
    const std::vector<int> bars = RowPositions();
    for (std::size_t i = 0; i < ended.size(); ++i) {
        // Only this exact result text counts as a calculated block; any other non-empty text fails
        // the check.
        const bool calculated = ended[i] == "Timed Block... Completed successfully.";
        EXPECT_TRUE(calculated || ended[i].empty()) << ended[i];
        EXPECT_EQ(bars[i], calculated ? 100 : 0);
    }
    EXPECT_NE(std::find(ended.begin(), ended.end(), "Timed Block... Completed successfully."), ended.end());
    // The run's end shows the last reports, however soon after the ones before they came.
    for (int i = 0; i < m_dialog->GetRowCount(); ++i) {
        CString shown;
        m_dialog->GetRowText(i)->GetWindowText(shown);
        EXPECT_EQ(std::string(shown), ended[static_cast<std::size_t>(i)]);
        EXPECT_EQ(m_dialog->GetRowProgress(i)->GetPos(), bars[static_cast<std::size_t>(i)]);
    }
}

TEST_F(CalculationDlgTest, AnErrorThatStopsTheRunHidesTheDialogAndStillShowsTheBox)
{
    // A negative attenuation makes the Attenuator fail during calculation; the box text checked
    // below names the reason.
    IExtObject* attenuator = Place(Sheet(), "Attenuator");
    *static_cast<double*>(Parameter(attenuator, "Attenuation")->GetValuePtr()) = -1.0;
    PlaceTimedBlocks(3);
    vell::ScriptedMessageBoxes boxes;
    // Scope 2 with two threads, and Stop on calculation errors set.
    Start(2, 2, true);
    EXPECT_TRUE(m_dialog->IsWindowVisible());
    EXPECT_EQ(m_tray.tips.back(), CString(Dlg::TipCalculating));
    AwaitEnd();

    EXPECT_FALSE(m_dialog->IsWindowVisible());
    EXPECT_EQ(m_tray.tips.back(), CString(Dlg::TipIdle));
    const std::vector<vell::MessageBoxRequest> requests = boxes.Requests();
    // Exactly one box, although the run has two threads.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(std::string(requests[0].text).find("attenuation must not be negative"), std::string::npos)
        << requests[0].text.GetString();
    EXPECT_EQ(requests[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_TRUE(m_output.Has(CDS_CalculationScheduler::TextAborted));
    // No worker thread is left once the aborted run has been waited for.
    EXPECT_EQ(Scheduler().GetThreadCount(), 0);
}

TEST_F(CalculationDlgTest, StartAbortsInTheMiddleAndAtTheEndOfARun)
{
    // Eight blocks over three iterations: 24 completions in all for a run that reaches its end.
    PlaceTimedBlocks(8, 3);
    struct Case {
        const char* name;
        std::function<bool()> stopAt;
    };
    const std::vector<Case> cases = {
        {"first block of the first iteration", [this] { return !RowTexts().front().empty(); }},
        {"last block of the last iteration",
         [this] {
             const auto finished = std::count(m_output.lines.begin(), m_output.lines.end(),
                                              "Timed Block... Completed successfully.");
             // 8 * 3 completions means the last block of the last iteration has finished while its
             // dispatch is still marked as running.
             return finished == 8 * 3;
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Start(1, 4);
        HandleUntil(row.stopAt);
        ASSERT_TRUE(m_dialog->IsDispatching());
        // Start pressed during a dispatch shows the Stop icon and stops the run at once: the run
        // is no longer active and the dialog is hidden before the threads are joined.
        Press(Dlg::IDC_START);
        EXPECT_FALSE(m_dialog->IsRunActive());
        EXPECT_FALSE(m_dialog->IsWindowVisible());
        AwaitEnd();
        EXPECT_EQ(Scheduler().GetThreadCount(), 0);
        EXPECT_TRUE(m_output.Has(CDS_CalculationScheduler::TextAborted));
    }
}

TEST_F(CalculationDlgTest, IconizeHidesBehindTheTrayIconOrMinimisesWithoutOne)
{
    // The dialog's Iconize hides or minimises the application's main window as well, so this test
    // provides a CWinApp with a real main window.
    CWinApp app("Vellichord");
    CWnd mainWindow;
    ASSERT_TRUE(mainWindow.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    app.m_pMainWnd = &mainWindow;
    mainWindow.ShowWindow(SW_SHOW);
    Scheduler().ShowDialog();

    Press(Dlg::IDC_ICONIZE);
    EXPECT_TRUE(m_tray.visible);
    EXPECT_FALSE(mainWindow.IsWindowVisible());
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    // Acts as a double-click on the tray icon; the messages it causes are handled before the
    // checks.
    m_tray.activate(vell::TrayActivation::DoubleClick);
    vell::PumpMessages();
    EXPECT_FALSE(m_tray.visible);
    EXPECT_TRUE(mainWindow.IsWindowVisible());
    EXPECT_TRUE(m_dialog->IsWindowVisible());

    // The offscreen desktop's own: no notification area.
    vell::SetTrayHostFactory({});
    m_document.reset();
    MakeDocument();
    ASSERT_FALSE(m_dialog->GetTrayIcon().IsCreated());
    Scheduler().ShowDialog();
    Press(Dlg::IDC_ICONIZE);
    // Without a tray icon, Iconize minimises both the main window and the dialog instead of hiding
    // them.
    EXPECT_TRUE(mainWindow.GetWidget()->isMinimized());
    EXPECT_TRUE(m_dialog->GetWidget()->isMinimized());
    // The document's Calculate brings it back.
    Scheduler().ShowDialog();
    EXPECT_FALSE(m_dialog->GetWidget()->isMinimized());
    EXPECT_TRUE(m_dialog->IsWindowVisible());

    // The main window is detached from the app before it is destroyed.
    app.m_pMainWnd = nullptr;
    mainWindow.DestroyWindow();
}

TEST_F(CalculationDlgTest, WhileRunningOnlyTheDialogAndItsButtonsTakeInput)
{
    struct Case {
        const char* name;
        HWND target;
        UINT message;
        BOOL accepted;
    };
    // AcceptsMessage is asked directly with a MSG that carries only a window and a message;
    // nothing is dispatched.
    const HWND dialog = m_dialog->GetSafeHwnd();
    // Mouse input on the dialog and on its four buttons is accepted; keys, even on Start, and
    // mouse input on the option controls are refused.
    const Case cases[] = {
        {"click on the dialog", dialog, WM_LBUTTONDOWN, TRUE},
        {"Start", m_dialog->m_ctlStart.GetSafeHwnd(), WM_LBUTTONUP, TRUE},
        {"Pause", m_dialog->m_ctlPause.GetSafeHwnd(), WM_LBUTTONDOWN, TRUE},
        {"Close", m_dialog->m_ctlClose.GetSafeHwnd(), WM_LBUTTONDOWN, TRUE},
        {"Iconize", m_dialog->m_ctlIconize.GetSafeHwnd(), WM_LBUTTONDOWN, TRUE},
        {"key on the dialog", dialog, WM_KEYDOWN, FALSE},
        {"key on Start", m_dialog->m_ctlStart.GetSafeHwnd(), WM_KEYUP, FALSE},
        {"the thread count", m_dialog->m_ctlThreads.GetSafeHwnd(), WM_LBUTTONDOWN, FALSE},
        {"a scope button", m_dialog->m_ctlCurrentIteration.GetSafeHwnd(), WM_LBUTTONDOWN, FALSE},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MSG msg{};
        msg.hwnd = row.target;
        msg.message = row.message;
        EXPECT_EQ(m_dialog->AcceptsMessage(msg), row.accepted);
    }
}

TEST_F(CalculationDlgTest, ScreenshotOfARunWithThreeWorkers)
{
    // Blocks of 300 ms, long enough that each of the three workers is still busy when the picture
    // is taken.
    const QImage picture = RunningPicture(&vell::test::GrabWidget, 300.0);
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "calculation_dialog_running",
                                                    {40, 300});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    // Lets the blocks finish so the run is over before teardown.
    AwaitEnd();
}

// Run again on the X display (VELL_TEST_PLATFORM=xcb under a virtual X server): the picture the X
// server shows of the dialog during a run.
class XDisplayCalculationDlgTest : public CalculationDlgTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP here skips the test body before the fixture's own SetUp runs.
        if (!vell::test::OnXDisplay())
            GTEST_SKIP() << "runs on the X display only";
        CalculationDlgTest::SetUp();
    }
};

TEST_F(XDisplayCalculationDlgTest, ARunWithThreeWorkersShowsItsStatusLinesWhole)
{
    // The dialog shows on the screen before the run, and the blocks last long enough for the picture
    // to be read back while every worker is still busy.
    m_document->OnCalculate();
    ASSERT_FALSE(vell::test::GrabShown(*m_dialog->GetWidget()).isNull());
    // Blocks of 3000 ms give the X server time to return the picture while every worker is still
    // busy.
    const QImage picture = RunningPicture(&vell::test::GrabShown, 3000.0);
    const auto result = vell::test::CheckXDisplayPicture(
        picture, QString::fromUtf8(vell::test::paths::AppScreenshots()), "calculation_dialog_running");
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    AwaitEnd();
}

} // namespace

TEST_F(CalculationDlgTest, TheUsersScopeThreadsAndStartClickReachTheRun)
{
    PlaceTimedBlocks(3, 2);
    m_document->OnCalculate();
    // Real input is used below, so the test waits until the dialog is actually visible.
    ASSERT_TRUE(vell::test::WaitUntil([this] { return m_dialog->IsWindowVisible() != FALSE; }));
    const auto control = [this](UINT id) -> QWidget& { return *m_dialog->GetDlgItem(static_cast<int>(id))->GetWidget(); };
    vell::test::Click(control(Dlg::IDC_CURRENT_ITERATION), control(Dlg::IDC_CURRENT_ITERATION).rect().center());
    QWidget& threads = control(Dlg::IDC_THREADS);
    vell::test::Click(threads, threads.rect().center());
    // Ctrl+A selects the field's text and 2 replaces it, so the count becomes 2 whatever was
    // there.
    vell::test::Perform(
        {vell::test::KeyStep(threads, Qt::Key_A, Qt::ControlModifier), vell::test::KeyStep(threads, Qt::Key_2)});
    EXPECT_EQ(m_dialog->GetRowCount(), 2) << "a row for each thread typed";
    vell::test::Click(control(Dlg::IDC_START), control(Dlg::IDC_START).rect().center());
    AwaitEnd();
    // With two iterations on the sheet, a single "Calculating Project:" line shows that only the
    // current iteration ran.
    EXPECT_EQ(std::count_if(m_output.lines.begin(), m_output.lines.end(),
                            [](const std::string& line) { return line.rfind("Calculating Project:", 0) == 0; }),
              1)
        << "the current iteration alone";
    EXPECT_EQ(m_output.lines.back(), CDS_CalculationScheduler::TextDone);
}

// The window manager's close box hides the dialog only when no run goes on: during a run it is
// refused, as the disabled Close button is, so the run keeps its Stop and Pause.
TEST_F(CalculationDlgTest, TheCloseBoxIsRefusedDuringARunAndHidesTheDialogAfterIt)
{
    // Blocks of 20 ms over two iterations on two threads keep the run going while the close box is
    // tried.
    PlaceTimedBlocks(2, 2, 20.0);
    Start(1, 2);
    HandleUntil([this] { return AllRowsSay(); });
    m_dialog->GetWidget()->close();
    EXPECT_TRUE(m_dialog->IsWindowVisible());
    EXPECT_TRUE(m_dialog->IsRunActive());
    EXPECT_TRUE(Enabled(Dlg::IDC_PAUSE));
    AwaitEnd();
    EXPECT_EQ(m_output.lines.back(), CDS_CalculationScheduler::TextDone) << "the run went on to its end";

    // After the run, Calculate shows the dialog again, and the close box now hides it.
    m_document->OnCalculate();
    ASSERT_TRUE(m_dialog->IsWindowVisible());
    m_dialog->GetWidget()->close();
    EXPECT_FALSE(m_dialog->IsWindowVisible());
}

// With "Stop on calculation errors" cleared, the error box of each iteration takes its answer (a click
// on OK, Return, Space) while the run's input filter holds everything else, and the run goes on.
TEST_F(CalculationDlgTest, ARunsErrorBoxTakesItsAnswerWhileTheRunHoldsTheRestAndTheRunGoesOn)
{
    // The services are kept here and restored after the block, once the app and its filter are
    // gone.
    const vell::AppServices services = vell::GetAppServices();
    {
        CVellich_DesignApp app;
        app.SetActiveScheduler(&Scheduler());
        QObject* filter = vell::InstallCalculationInputFilter(app);
        // The recording service is taken off and Qt's services installed, so the error shows as a
        // real QMessageBox.
        const vell::MessageBoxService previous = vell::SetMessageBoxService(nullptr);
        vell::InstallQtUiServices();
        IExtObject* attenuator = Place(Sheet(), "Attenuator");
        *static_cast<double*>(Parameter(attenuator, "Attenuation")->GetValuePtr()) = -1.0;
        // The Attenuator fails in each of the three iterations and the Timed Block completes in
        // each, so three boxes and three completions are expected.
        PlaceTimedBlocks(1, 3);

        // A button outside the dialog; it is clicked while each box is up, and with the run's
        // filter holding input it must never register a click.
        QPushButton elsewhere("Elsewhere");
        elsewhere.show();
        int elsewhereClicks = 0;
        QObject::connect(&elsewhere, &QPushButton::clicked, [&elsewhereClicks] { ++elsewhereClicks; });
        struct Answer {
            const char* name;
            std::function<void(QMessageBox&)> give;
        };
        const std::vector<Answer> answers{
            {"a click on OK",
             [](QMessageBox& box) {
                 QAbstractButton* ok = box.button(QMessageBox::Ok);
                 QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
             }},
            {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
            {"Space", [](QMessageBox& box) { QTest::keyClick(box.button(QMessageBox::Ok), Qt::Key_Space); }},
        };
        std::vector<std::string> boxTexts;
        std::size_t answered = 0;
        int forced = 0;
        // The box last answered; QPointer turns null once that box is deleted, so a later box is
        // never taken for it.
        QPointer<QMessageBox> current;
        QElapsedTimer shown;
        // Context object for the connection, so the watch's handler cannot run after the objects
        // it captures are gone.
        QObject answering;
        QTimer watch;
        // The box runs its own loop inside the handler of the worker's report; the answer comes from there.
        QObject::connect(&watch, &QTimer::timeout, &answering, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            // A box already answered, or one that comes after all answers are used, gets no new
            // answer.
            if (box == current || answered >= answers.size()) {
                // A box the answer did not reach is closed past the deadline, so the test fails and ends.
                if (shown.elapsed() > vell::test::DeadlineMs(10000)) {
                    ++forced;
                    box->done(QMessageBox::Ok);
                }
                return;
            }
            current = box;
            shown.start();
            boxTexts.emplace_back(box->text().toStdString());
            // The click elsewhere comes before the answer, while the box is up.
            QTest::mouseClick(&elsewhere, Qt::LeftButton, {}, elsewhere.rect().center());
            answers[answered++].give(*box);
        });
        // The watch fires every millisecond, inside the box's own loop as well as the test's.
        watch.start(1);
        Start(1, 1, false);
        // The same as AwaitEnd, written out so the watch keeps running until the threads are
        // joined.
        HandleUntil([&] { return !m_dialog->IsRunActive(); });
        Scheduler().WaitForThreads();
        watch.stop();

        EXPECT_EQ(answered, answers.size());
        EXPECT_EQ(forced, 0) << "a box did not take its answer";
        ASSERT_EQ(boxTexts.size(), answers.size());
        for (const std::string& text : boxTexts)
            EXPECT_NE(text.find("attenuation must not be negative"), std::string::npos) << text;
        EXPECT_EQ(elsewhereClicks, 0) << "the rest stayed held while a box was up";
        EXPECT_EQ(std::count(m_output.lines.begin(), m_output.lines.end(), "Timed Block... Completed successfully."), 3)
            << "the run went on after each box";
        EXPECT_EQ(m_output.lines.back(), CDS_CalculationScheduler::TextDone);

        // The filter and services are undone in reverse order of installation, and the scheduler
        // is taken off the app before the app goes.
        vell::SetMessageBoxService(previous);
        vell::DeleteCalculationInputFilter(filter);
        app.SetActiveScheduler(nullptr);
        // The application's end unloads the libraries the project's components come from.
        m_document.reset();
    }
    vell::SetAppServices(services);
}

// Runs the calculation of a project: collects the calculable components of a design version's
// active sheet and, for each sweep iteration, lets a control thread hand every component whose
// inputs are ready to a pool of worker threads, which call its calculation. Components are reached
// only through ICIDF. Progress, texts and errors go to the calculation dialog as the messages below,
// every one sent synchronously from the scheduler's threads: the sender waits while the dialog
// handles it, so the dialog sees each component in the state the report tells of, its handlers call
// back into the scheduler on the user-interface thread (every change of the model that a run needs
// happens there while the sending thread waits), and what a handler does to the run (Pause, Abort)
// holds before the sender goes on.
//
// Threads. One control thread per run and 1 to 20 workers, all CWinThread objects, because the
// thread handle is how a worker names itself in its messages and to its components. They are never
// suspended or killed: pause is a gate that workers pass before they take a component and again
// before they start the one they have taken; abort stops the dispatching, lets a running Calculate
// finish, drops its result and joins the threads while handling the messages they send meanwhile.
// A worker looks at the stop after every message it sends and, once stopped, neither sends nor
// touches its component again. The state they share is guarded by one std::mutex, with condition
// variables (work for the workers, the start gate, changes for the dispatcher); a plain mutex and
// predicates say more than the semaphore and events a ready queue could also be built from. No
// component code runs while the mutex is held.
//
// Who waits on what:
// - a worker waits for a queued component while the gate is open, or for the stop;
// - a worker that has taken a component waits before its calculation while the run is paused or
//   the error of a failed component is being reported in a run that stops on errors, or for the
//   stop; while such an error is reported nothing is queued either, and a component is never queued
//   while a component linked to it is still held by its worker;
// - the dispatcher waits until a component has finished since its last scan and the queue has room
//   (fewer queued than workers), or for the stop; after a stop it waits until every component
//   taken before it has been reported, so that nothing of the iteration follows its end, except
//   by a worker whose report the stopping thread is handling (it sends nothing after it);
// - the user-interface thread waits for the threads to end only in Abort, WaitForThreads, the next
//   start and the destructor, handling the messages sent to it meanwhile.
// A worker or the dispatcher that runs out of work watches for it for some microseconds before it
// waits: hand-overs in a chain of short components then need no wake-up. The wait with its
// predicate under the mutex decides as ever.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Messages.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CDS_DesignVersion;
class CDS_DesignVersionMgr;
class CDS_Optimization;
class CDS_OptimizationMgr;
struct ICIDF;
class IModelSystemManager;

// The calculation messages, sent with SendMessage to the calculation dialog's window. A text travels
// as the address of the sender's CString in wParam, valid during the call; a worker names itself by
// its thread handle in lParam.
// Control thread, at the start of an optimization run: the dialog calls PrepareOptimizations.
inline constexpr UINT WM_CALC_PREPARE_OPTIMIZATIONS = WM_USER + 0x07;
// Control thread, before every dispatch: the dialog calls OnCalculationStarted (scripts).
inline constexpr UINT WM_CALC_STARTED = WM_USER + 0x08;
// A line of output (wParam the text); also from workers (a component's message lines), components
// and the dialog itself.
inline constexpr UINT WM_CALC_TEXT = WM_USER + 0x09;
// Never sent by the scheduler; components may send it and the dialog ignores it.
inline constexpr UINT WM_CALC_IGNORED = WM_USER + 0x0A;
// Control thread, the run's last message: the dialog returns to idle, then calls
// OnCalculationsFinished.
inline constexpr UINT WM_CALC_FINISHED = WM_USER + 0x0B;
// Control thread, after every iteration's dispatch: NotifyEndIterationC, NotifyEndIterationB,
// NotifyEndIterationA, ReleaseComponentData.
inline constexpr UINT WM_CALC_ITERATION_END = WM_USER + 0x0C;
// Control thread, before each iteration of an all-iterations loop (wParam the index from 0):
// OnIterationChanged.
inline constexpr UINT WM_CALC_ITERATION_CHANGED = WM_USER + 0x0D;
// Control thread, before each design version of the whole project (wParam the CDS_DesignVersion):
// BuildComponentList.
inline constexpr UINT WM_CALC_DESIGN_VERSION = WM_USER + 0x0E;
// Worker: progress 0 (its component queued, about to start) or 100 (calculated, still in the
// calculating state) of the worker's row (wParam; lParam its handle, GetWorkerIndex).
inline constexpr UINT WM_CALC_PROGRESS = WM_USER + 0x0F;
// Worker: the text (wParam) of its row (lParam its handle), its component's name before the
// calculation and its status after; also appended to the output.
inline constexpr UINT WM_CALC_THREAD_TEXT = WM_USER + 0x10;
// Control thread, after each design version's pass: OnIterationDone.
inline constexpr UINT WM_CALC_DESIGN_VERSION_DONE = WM_USER + 0x16;
// Components: the result (wParam its identifier) changed.
inline constexpr UINT WM_CALC_UPDATE_RESULT = WM_USER + 0x17;
// Worker, after a calculation that failed (wParam the text): the dialog aborts when the scheduler
// stops on errors, then shows the text in an error box.
inline constexpr UINT WM_CALC_ERROR = WM_USER + 0x18;

// The calculation dialog as the scheduler owns it; the user interface makes it (the application's
// createCalculationDialog service) on the user-interface thread, whose messages it handles.
//
// Its Start button aborts while a run is running; it is enabled by the handler of WM_CALC_STARTED
// and disabled by that of WM_CALC_ITERATION_END, so that it can abort only while an iteration is
// dispatched. Abort cannot wait for the thread whose message is being handled, so its handlers may
// call it (and its buttons may be pressed from within them) only while handling a worker's message
// or WM_CALC_FINISHED (through OnCalculationsFinished): a worker sends nothing more once it finds
// the run stopped, and WM_CALC_FINISHED is the control thread's last message, so that nothing of
// either can follow the run's end. Pause and Resume may be called from any handler.
class ICalculationDialog {
public:
    // Destroys the dialog's window.
    virtual ~ICalculationDialog() = default;

    // The window every message goes to; valid until the dialog is destroyed.
    virtual HWND GetSafeHwnd() = 0;
    virtual void ShowDialog() = 0;
    virtual void HideDialog() = 0;
    // Enables the buttons and options by the scheduler's running flag and IsPaused.
    virtual void UpdateControls() = 0;
    virtual void StopTimer() = 0;
    // After StopRun: the dialog shows that no run goes on and hides.
    virtual void RunStopped() {}
    // Whether the message may reach its window while a calculation runs; the application drops
    // the input of every other window. By default only what goes to the dialog window itself, keys
    // excepted; the dialog adds its Start, Pause, Close and Iconize buttons.
    virtual BOOL AcceptsMessage(const MSG& msg)
    {
        return msg.hwnd == GetSafeHwnd() && msg.message != WM_KEYDOWN && msg.message != WM_KEYUP;
    }
};

// What the scheduler needs of the project document that owns it.
class ICalculationDocument {
public:
    virtual CDS_DesignVersionMgr* GetDesignVersionMgr() = 0;
    virtual IModelSystemManager* GetSystemManager() = 0;
    virtual CString GetTitle() = 0;
    // Refreshes every view of the document.
    virtual void UpdateAllViews() = 0;

protected:
    ~ICalculationDocument() = default;
};

class CDS_CalculationScheduler : public CObject {
public:
    // Texts the run writes into the output.
    static constexpr const char* TextAborted = "***********Calculations aborted************";
    static constexpr const char* TextDone = "Calculations done";
    // The root of the place an error box names, as the layout's tab calls it.
    static constexpr const char* MainLayoutName = "Main Layout";
    // In place of TextDone after a run that left components uncalculated.
    static constexpr const char* TextIncomplete = "Calculations incomplete: some components were not calculated";
    static constexpr const char* TextNoEnabledOptimization =
        "There are no enabled optimizations in the current design version. Aborting.";
    static constexpr const char* TextOptimizationFailed = "Optimization failed";

    // The settings the dialog copies in at Start and shows, and the flags of a run that the dialog
    // and the run's threads share. Read as one copy taken under the scheduler's lock, so that the
    // fields a reader looks at together belong to the same moment.
    struct RunOptions {
        // Worker threads of the next run; the dialog keeps it between 1 and 20.
        int workerCount = 1;
        // A component error aborts the run (the dialog's handler of WM_CALC_ERROR).
        BOOL stopOnErrors = TRUE;
        // The run calculates the enabled optimizations instead of plain iterations.
        BOOL runOptimizations = FALSE;
        // The scope, set by the start operations: every iteration of the design version, or every
        // design version of the project.
        BOOL allIterations = FALSE;
        BOOL wholeProject = FALSE;
        // A run is under way: set by the dialog's Start (and by StartThreads), cleared just before
        // the run's end-of-run message and by an abort. It stays set between iterations, while the
        // control thread's messages change the model: whatever asks whether a calculation runs
        // (the input filter, Calculate) gets one answer for the whole run.
        BOOL running = FALSE;
        // Set by the dialog's abort; cleared when a run starts.
        BOOL abort = FALSE;
        // Set by Pause, cleared by Resume and when a run starts.
        BOOL paused = FALSE;
        // The last preparation of optimizations found none enabled.
        BOOL noEnabledOptimization = FALSE;
    };

    // One worker, stopping on errors, not running; creates the calculation dialog when the
    // application offers one.
    CDS_CalculationScheduler();
    // Aborts a run that is still going and waits for its threads (handling the messages they send
    // meanwhile), then destroys the dialog. Not from a handler of the run's messages.
    ~CDS_CalculationScheduler() override;
    CDS_CalculationScheduler(const CDS_CalculationScheduler&) = delete;
    CDS_CalculationScheduler& operator=(const CDS_CalculationScheduler&) = delete;

    // The owning document, set right after construction; not owned.
    void SetDocument(ICalculationDocument* document);
    ICalculationDocument* GetDocument() const { return m_pDocument; }
    // The owning document's system manager, or null.
    IModelSystemManager* GetSystemManager();

    RunOptions GetRunOptions() const;
    // Each setter changes its one field under the lock, so that flags set meanwhile by other
    // threads are kept.
    void SetWorkerCount(int count);
    BOOL GetStopOnErrors() const { return GetRunOptions().stopOnErrors; }
    void SetStopOnErrors(BOOL stop);
    void SetRunOptimizations(BOOL run);
    BOOL IsRunning() const { return GetRunOptions().running; }
    void SetRunning(BOOL running);
    BOOL GetAbortFlag() const { return GetRunOptions().abort; }
    void SetAbortFlag(BOOL abort);
    BOOL HasNoEnabledOptimization() const { return GetRunOptions().noEnabledOptimization; }

    // The design version whose components are listed.
    CDS_DesignVersion* GetDesignVersion();
    // Lists the calculable components of the design version's active sheet (subsystems hand over
    // their inner ones), gives each the dialog's window, remembers the design version and tells the
    // active system manager.
    void BuildComponentList(CDS_DesignVersion* designVersion);
    // Appends one component; subsystems call it for their inner components. Not reference counted.
    void AddComponent(ICIDF* component);
    // The listed components, in order.
    std::vector<ICIDF*> GetComponents();

    // Set the scope and start the threads.
    void StartCurrentIteration();
    void StartAllIterations();
    void StartAllDesignVersions();
    // Starts a worker per the worker count and the control thread. Does nothing while an earlier
    // run is still going; waits for the threads of a finished one first.
    void StartThreads();

    // Pause holds the workers before they take their next component and before they start the one
    // they have taken (a worker reporting it meanwhile holds as soon as the report's handler has
    // returned); the control thread rests until they go on. IsPaused: paused while running.
    void Pause();
    void Resume();
    BOOL IsPaused() const;
    // Stops the run: no more components are handed out, a running Calculate finishes and its
    // result is dropped, the control thread ends the run with its last messages, and the threads
    // are joined while the messages they send are handled. A thread that waits for the very
    // handler that called Abort ends as soon as that handler returns and is joined later. Then
    // stops the dialog's timer, refreshes the document's views and empties the component list.
    void Abort();
    // Stops the run as the dialog's Stop does (whoever asks: the dialog's button, or the application
    // before it quits): the abort flag set, Abort, the running flag cleared, then the dialog told.
    void StopRun();
    // Waits, handling the messages sent to this thread, until the threads of earlier runs have
    // ended, and joins them. Not from a handler of a running run's messages.
    void WaitForThreads();
    // Threads started and not yet joined.
    int GetThreadCount();

    // The row of a worker: its index among this run's workers, -1 when the handle is not one.
    int GetWorkerIndex(HANDLE thread);
    HWND GetDialogHwnd() const { return m_hDialog; }
    // The calculation dialog, null before it was made (or without a user interface).
    ICalculationDialog* GetCalculationDialog() const { return m_pDialog.get(); }
    void ShowDialog();
    void HideDialog();

    // The dialog's handlers, on the user-interface thread.
    void PrepareOptimizations();
    // Evaluates the parameter scripts of the design version being calculated.
    void OnCalculationStarted();
    void OnIterationChanged(int iteration);
    BOOL OnIterationDone();
    // Writes the closing line and refreshes the results; after a run that was not aborted, Abort.
    void OnCalculationsFinished();
    void NotifyEndIterationC();
    void NotifyEndIterationB();
    void NotifyEndIterationA();
    void ReleaseComponentData();

    // Control thread: one design version's iterations (also the evaluations of an optimization).
    void RunIterations(BOOL allIterations);
    void PrepareIteration();
    void BeginRunAll();
    void EndRunAll();
    void RefreshComponentLinks();

private:
    struct RunThread;
    enum class JoinMode { All, ExceptWaitingForCaller };

    static UINT WorkerThreadProc(LPVOID parameter);
    static UINT ControlThreadProc(LPVOID parameter);

    // Control thread.
    void RunControl();
    void RunIterationSteps();
    void Dispatch();
    // The scan state of an iteration; see m_pScan.
    struct Scan;
    // Under m_mutex, by the thread that has just set m_bScanning: takes in the finished components.
    void BeginScanLocked();
    // Asks the candidates and queues the ready ones; without m_mutex, by the thread that scans.
    bool ScanAndPush(bool selfTakes);
    // Queues the ready components that may go now; those held back go into `deferred`.
    bool PushReady(const std::vector<ICIDF*>& components, const std::vector<std::size_t>& ready,
                   std::vector<bool>& queuedOnce, std::vector<std::size_t>& deferred, bool selfTakes);
    void RestoreIdleAfterStop(const std::vector<ICIDF*>& components);
    // Records the components the iteration left out, in m_Problems and m_LeftOut, and clears the
    // iteration's values of their results: no earlier run's figures pass for this run's.
    void RecordNeverReady(const std::vector<ICIDF*>& components, const std::vector<bool>& queuedOnce);
    // With stop on errors set, an iteration that left components out is a calculation error.
    void ReportLeftOut();
    enum class ProblemKind { NeverReady, FedFromOutside, OptimizationFailed };
    void RecordProblem(ProblemKind kind, const CString& name);
    bool LeftComponentsOut() const;
    void SendRunSummary();
    void OptimizeCurrentIteration();
    void OptimizeAllIterations();
    void OptimizeProject();
    void RunOptimizations();
    BOOL RunEnabledOptimizations();
    void SendIterationLine(const char* format);
    void SendFinished();
    bool IsAbortRequested();
    // Runs an enabled optimization; what it throws fails it, told with its name.
    bool RunOptimization(CDS_Optimization& optimization, const CString& name);
    // The run's own steps failed, not a component: the run ends as an aborted one, with the error.
    void EndRunOnFailure(const CString& error);

    // Workers.
    void RunWorker(RunThread& self);
    ICIDF* PopReady(RunThread& self);
    // Waits while the start gate is closed; FALSE once the run is stopped.
    bool AwaitStart();
    void Calculate(RunThread& self, ICIDF* component, CString& text);
    // What the error box of a failing component says: the text as reported, then, for a component
    // inside a subsystem, the path to it, so that components named alike are told apart.
    CString ErrorBoxText(ICIDF* component, const CString& text);
    void HoldForFailure(RunThread& self);
    // What the component's calculation throws is its error result, with the text in `error`.
    LONG CalculateOrFail(ICIDF* component, CString& error);
    // A call into the worker's component other than its calculation threw.
    void FailHeld(RunThread& self, ICIDF* component, const CString& error);
    void FinishComponent(RunThread& self);
    void ScanAfterFinish();
    void AnnounceExit(RunThread& self);

    // Any of the scheduler's threads. A component that throws from a call fails as one that
    // answers its calculation with an error does: the dialog gets WM_CALC_ERROR naming it.
    template <typename Call>
    bool CallComponent(ICIDF* component, Call call);
    void ReportThrown(const CString& name, const CString& error);
    static CString ThrownText(const CString& name, const CString& error);
    static CString NameOf(ICIDF* component);
    // Inside the handler of what a component threw while a scan asked it; see m_ScanFailures.
    void NoteScanFailure(ICIDF* component);
    void ReportScanFailures();
    // What went wrong is not a component's: the run stops, with the error told.
    void StopOnFailure(const CString& error);
    template <typename Change>
    void ChangeRunOptions(Change change);
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendText(const CString& text);
    // A worker's message: FALSE, and nothing sent, once the run is stopped, and FALSE when the
    // handler stopped it.
    bool SendReport(UINT message, WPARAM wParam, LPARAM lParam);

    // User-interface thread.
    bool StartThread(RunThread& thread, UINT (*procedure)(LPVOID));
    void RequestStop();
    // FALSE, without waiting, while a join further up this thread's stack is in progress.
    bool JoinThreads(JoinMode mode);

    template <typename Call>
    void ForEachComponent(Call call);

    // Guarded by m_mutex.
    bool AreThreadsDone(JoinMode mode) const;
    bool HasRoom() const;
    bool DispatcherMayScan() const;
    bool AreTakenComponentsReported() const;
    bool IsDispatcherDue() const;
    bool IsIdle() const;
    bool IsStartHeld() const { return m_Options.paused || m_nFailuresReported > 0; }
    void UpdateStartHeld() { m_bStartHeld = IsStartHeld(); }
    // Whether a component held by a worker is linked to the one at that position of the scan.
    bool IsFedByHeld(std::size_t position) const;

    // What went wrong in a run without stopping it, told before its closing line: per design
    // version, the components that never became ready in an iteration, or the optimizations that
    // failed.
    struct RunProblem {
        CString designVersion;
        ProblemKind kind;
        std::vector<CString> names;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_startGate;
    std::condition_variable m_dispatcherWake;

    // Guarded by m_mutex, except the dialog, its window and the document, which do not change
    // while threads run.
    RunOptions m_Options;
    std::unique_ptr<ICalculationDialog> m_pDialog;
    ICalculationDocument* m_pDocument = nullptr;
    CDS_DesignVersion* m_pDesignVersion = nullptr;
    std::vector<ICIDF*> m_Components;
    // A component handed to the workers, with its position in the dispatcher's list.
    struct QueuedComponent {
        ICIDF* component;
        std::size_t position;
    };
    std::deque<QueuedComponent> m_Ready;
    // Every thread not yet joined, of this run and of earlier ones.
    std::vector<std::unique_ptr<RunThread>> m_Threads;
    // This run's workers in creation order, for GetWorkerIndex.
    std::vector<HANDLE> m_WorkerHandles;
    CDS_OptimizationMgr* m_pOptimizationMgr = nullptr;
    HWND m_hDialog = nullptr;

    // The run in progress.
    bool m_bRunActive = false;
    // Written under the mutex; workers also glance at it between their messages.
    std::atomic<bool> m_bStopRequested = false;
    int m_nRunWorkers = 0;
    // Bumped whenever a worker has finished a component; the dispatcher scans again after it.
    std::uint64_t m_nGeneration = 0;
    std::uint64_t m_nScannedGeneration = 0;
    // Copies of the generation and of the length of the ready queue, written under the mutex, that
    // a thread about to wait glances at without it.
    std::atomic<std::uint64_t> m_nFinishes = 0;
    std::atomic<std::size_t> m_nQueued = 0;
    // Workers between running out of work and looking at the queue under the mutex.
    std::atomic<int> m_nLookingWorkers = 0;
    // Failed components whose error is being reported in a run that stops on errors: until the
    // report's handler has returned (and stopped the run), nothing is queued or started.
    int m_nFailuresReported = 0;
    // IsStartHeld, written under the mutex, for a worker's glance before it starts a component.
    std::atomic<bool> m_bStartHeld = false;
    bool m_bDispatching = false;
    // Components taken by a worker and not yet finished.
    int m_nInFlight = 0;
    // The positions of the components finished since the last scan, in finishing order.
    std::vector<std::size_t> m_Finished;
    // Components whose answers to a scan threw, with the error, for the scanning thread to report
    // once it has ended the scan.
    std::vector<std::pair<ICIDF*, CString>> m_ScanFailures;
    // What the scans of the iteration being dispatched share. One thread scans at a time, the one
    // that set m_bScanning: the dispatcher, or a worker that has just finished a component and
    // found nobody scanning, which then takes a component it made ready itself instead of waking the
    // dispatcher for it and being woken by it in turn.
    std::unique_ptr<Scan> m_pScan;
    bool m_bScanning = false;
    // A worker's scan left nothing queued or calculating: whether the iteration is over is the
    // dispatcher's to decide.
    bool m_bIdleCheckDue = false;
    // The thread that joins, woken by every thread that ends; 0 while nobody joins.
    DWORD m_dwJoiner = 0;
    // Control thread only, set up before it starts: the project's design versions at Start.
    std::vector<CDS_DesignVersion*> m_RunDesignVersions;
    std::vector<RunProblem> m_Problems;
    // Control thread only: the components the last iteration's dispatch left out.
    std::vector<CString> m_LeftOut;
};

// A project to calculate: a document with its design versions, the scheduler, and a stand-in for the
// calculation dialog that records every calculation message it gets and answers as the dialog's
// handlers do. The dialog's window belongs to the test thread, which handles the messages the
// scheduler's threads send while it waits for what it expects (PumpMessagesUntil); nothing sleeps.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/IScriptFrame.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Messages.h"
#include "testsupport/ScopedAppServices.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vell::test {

// Raised on any thread. The test thread awaits it while handling the messages sent to it; a
// component's calculation awaits it on its worker.
class Signal {
public:
    Signal() : m_waiter(GetCurrentThreadId()) {}

    void Raise()
    {
        {
            std::lock_guard lock(m_mutex);
            m_raised = true;
        }
        m_changed.notify_all();
        PostThreadMessage(m_waiter, WM_NULL, 0, 0);
    }
    bool IsRaised()
    {
        std::lock_guard lock(m_mutex);
        return m_raised;
    }
    void AwaitPumping()
    {
        PumpMessagesUntil([this] { return IsRaised(); });
    }
    void Await()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_raised; });
    }

private:
    const DWORD m_waiter;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// Lines written by several threads.
class Journal {
public:
    void Add(std::string line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A component that is ready once the steps it comes after have been calculated in this iteration.
// Its calculation writes its name into the journal, then runs `calculation` (success without one).
class Step : public CDS_Component {
public:
    Step(const char* name, Journal& journal) : m_journal(journal) { SetName(name); }

    void After(std::initializer_list<Step*> upstream) { m_upstream.insert(m_upstream.end(), upstream); }
    // The run and iteration hooks go into the journal too.
    void JournalHooks() { m_journalHooks = true; }
    // A floating-point parameter "Gain" bound to `gain`, for scripts.
    IParameter* AddGain()
    {
        return AddFloatParameter(&gain, "Gain", "", -1e9, 1e9, "Main");
    }

    std::string Name() { return std::string(static_cast<IExtObject*>(this)->GetName()); }
    HWND NotifyWindow() const { return m_hNotifyWindow; }
    DWORD ThreadID() const { return m_dwThread; }

    BOOL IsReady() override
    {
        ++readyAsked;
        Called("ready");
        if (GetState() != CALC_STATE_IDLE || calculated)
            return FALSE;
        return std::all_of(m_upstream.begin(), m_upstream.end(), [](Step* step) { return step->calculated.load(); })
                   ? TRUE
                   : FALSE;
    }
    LONG Calculate() override
    {
        m_journal.Add(Name());
        Called("calculate");
        const LONG result = calculation ? calculation(*this) : CALC_RESULT_SUCCESS;
        calculated = true;
        return result;
    }
    LONG ResetCalculation() override
    {
        calculated = false;
        Hook("reset");
        return CDS_Component::ResetCalculation();
    }
    void SetState(LONG state) override
    {
        CDS_Component::SetState(state);
        if (state == CALC_STATE_QUEUED && onQueued)
            onQueued();
    }
    void SetThreadID(DWORD thread) override
    {
        CDS_Component::SetThreadID(thread);
        worker = thread;
    }
    BOOL BeginRun() override { return Hook("begin"), TRUE; }
    BOOL EndRun() override { return Hook("end"), FALSE; }
    LONG EndIterationC() override { return Hook("C"), 0; }
    LONG EndIterationB() override { return Hook("B"), 0; }
    LONG EndIterationA() override { return Hook("A"), 0; }
    void ReleaseSignals() override
    {
        Hook("release");
        CDS_Component::ReleaseSignals();
    }

    std::function<LONG(Step&)> calculation;
    std::function<void()> onQueued;
    // Runs at each call of the scheduler's, named as the journal names the hooks ("begin", "reset",
    // "C", "B", "A", "release", "end") or "ready" and "calculate".
    std::function<void(const std::string& call)> onCall;
    std::atomic<bool> calculated{false};
    std::atomic<int> readyAsked{0};
    // The worker that took it last, for other threads to read.
    std::atomic<DWORD> worker{0};
    double gain = 0.0;

private:
    void Called(const std::string& what)
    {
        if (onCall)
            onCall(what);
    }
    void Hook(const char* what)
    {
        Called(what);
        if (m_journalHooks)
            m_journal.Add(std::string(what) + " " + Name());
    }

    Journal& m_journal;
    std::vector<Step*> m_upstream;
    bool m_journalHooks = false;
};

// Places the object as the layout tools do: numbered in the design version, listed with the
// reference its creation gave.
template <typename Object>
Object* Place(CDS_DesignVersion& designVersion, Object* object)
{
    IExtObject* asObject = static_cast<IExtObject*>(object);
    asObject->AddRef();
    designVersion.Adopt(asObject);
    designVersion.AddTail(asObject);
    return object;
}

// Finds objects in every design version of the project and makes iterations current, as the
// project's system manager does.
class ProjectManager : public CDS_SystemManager {
public:
    void SetDesignVersions(CDS_DesignVersionMgr* designVersions) { m_designVersions = designVersions; }

    IExtObject* GetObjectFromID(DWORD id) override
    {
        CDS_DesignVersion* designVersion = DesignVersionOf(id);
        if (designVersion == nullptr)
            return nullptr;
        if (IExtObject* global = designVersion->GetParameterMgr()->FindByID(id))
            return global;
        for (POSITION position = designVersion->GetHeadPosition(); position != nullptr;) {
            IExtObject* object = designVersion->GetNext(position);
            if (object->GetID() == id)
                return object;
            if (auto* component = dynamic_cast<IComponent*>(object)) {
                if (IExtObject* parameter = component->GetParameters()->FindByID(id))
                    return parameter;
                if (IExtObject* result = component->GetResults()->FindByID(id))
                    return result;
            }
        }
        return nullptr;
    }
    IExtObject* GetComponentFromID(DWORD id) override
    {
        CDS_DesignVersion* designVersion = DesignVersionOf(id);
        const int number = static_cast<int>((id >> 16) & 0xFFF);
        for (POSITION position = designVersion != nullptr ? designVersion->GetHeadPosition() : nullptr;
             position != nullptr;) {
            IExtObject* object = designVersion->GetNext(position);
            if (object->GetNumber() == number)
                return object;
        }
        return nullptr;
    }
    CDS_DesignVersion* GetCurrentDesignVersion() override
    {
        return m_designVersions != nullptr ? m_designVersions->GetCurrent() : nullptr;
    }
    BOOL SetCurrentIteration(int iteration, CDS_Layout* layout) override
    {
        static_cast<IExtObject*>(layout)->SetCurrentIteration(iteration);
        return TRUE;
    }
    void OutputText(CString text) override { output.emplace_back(text); }
    BOOL RefreshResultViews() override
    {
        ++resultRefreshes;
        return TRUE;
    }

    std::vector<std::string> output;
    int resultRefreshes = 0;

private:
    CDS_DesignVersion* DesignVersionOf(DWORD id)
    {
        return m_designVersions != nullptr ? m_designVersions->FindByNumber(static_cast<int>(id >> 28)) : nullptr;
    }

    CDS_DesignVersionMgr* m_designVersions = nullptr;
};

// The main frame as far as scripts need it.
class QuietFrame : public IScriptFrame {
public:
    HWND GetScriptWindow() override { return nullptr; }
    void SetScriptComponentID(DWORD) override {}
    void SetScriptComponentName(const CString&) override {}
    void SetScriptParameterName(const CString&) override {}
    void SetScriptErrorText(const CString& text) override { m_text = text; }
    int OnScriptError(const ScriptError&) override
    {
        errors.emplace_back(m_text);
        return 0;
    }

    std::vector<std::string> errors;

private:
    CString m_text;
};

enum class Scope { CurrentIteration, AllIterations, WholeProject };

// The calculation dialog's buttons and its handlers of the scheduler's messages. Each message is
// written into the log as a line: "started", "text <text>", "row <text>", "progress <n>",
// "iteration <i>", "design version <name>", "end of iteration", "design version done",
// "finished", "prepare optimizations", "ignored", "error <text>" (then "box <text>" for the error
// box), "result <id>".
class StandInDialog final : public ICalculationDialog, public MessageTarget {
public:
    StandInDialog(CDS_CalculationScheduler& scheduler, std::vector<std::string>& log)
        : m_scheduler(scheduler), m_log(log)
    {
        CreateMessageWindow(this);
    }
    ~StandInDialog() override { DestroyWindow(MessageWindow()); }

    HWND GetSafeHwnd() override { return MessageWindow(); }
    void ShowDialog() override
    {
        CheckThread();
        visible = true;
    }
    void HideDialog() override
    {
        CheckThread();
        visible = false;
    }
    void UpdateControls() override { CheckThread(); }
    void StopTimer() override
    {
        CheckThread();
        ++timerStops;
    }

    // Start, as the button does while no run is running.
    void PressStart(Scope scope, int workers, BOOL stopOnErrors, BOOL runOptimizations)
    {
        finished = false;
        if (m_scheduler.IsRunning()) {
            AbortRun();
            return;
        }
        m_scheduler.SetRunOptimizations(runOptimizations);
        m_scheduler.SetRunning(TRUE);
        Say("Calculations started");
        m_scheduler.SetWorkerCount(workers);
        m_scheduler.SetStopOnErrors(stopOnErrors);
        switch (scope) {
        case Scope::CurrentIteration:
            m_scheduler.StartCurrentIteration();
            break;
        case Scope::AllIterations:
            m_scheduler.StartAllIterations();
            break;
        case Scope::WholeProject:
            m_scheduler.StartAllDesignVersions();
            break;
        }
    }
    void PressPause()
    {
        if (m_scheduler.IsPaused()) {
            m_scheduler.Resume();
            Say("Calculations resumed");
            return;
        }
        m_scheduler.Pause();
        StopTimer();
        Say("Calculations paused");
    }
    // The dialog's abort, as Start does while running and an error does when the run stops on
    // errors. `beforeAbort` runs right before the scheduler's Abort.
    void AbortRun()
    {
        ++aborts;
        m_scheduler.SetAbortFlag(TRUE);
        if (beforeAbort)
            beforeAbort();
        m_scheduler.Abort();
        m_scheduler.SetRunning(FALSE);
        StopTimer();
        HideDialog();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message < WM_CALC_PREPARE_OPTIMIZATIONS || message > WM_CALC_ERROR)
            return 0;
        Record(message, wParam, lParam);
        const int abortsBefore = aborts;
        if (onMessage)
            onMessage(message, wParam, lParam);
        // A worker whose report's handler aborted is no worker of the run any more.
        Handle(message, wParam, lParam, aborts != abortsBefore);
        return 0;
    }

    // Runs after a message is written into the log and before it is handled.
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> onMessage;
    std::function<void()> beforeAbort;
    // The text of every row message and the worker it named.
    std::vector<std::pair<std::string, HANDLE>> rows;
    // The row and progress messages of each worker, as log lines.
    std::map<HANDLE, std::vector<std::string>> workerLogs;
    bool finished = false;
    bool visible = false;
    int timerStops = 0;
    int aborts = 0;
    // Row messages from a handle that is no worker of the run.
    int strangers = 0;
    // Calls of the dialog's own operations from another thread than its window's.
    std::atomic<int> offThread{0};

private:
    static std::string Text(WPARAM wParam) { return std::string(*reinterpret_cast<const CString*>(wParam)); }

    void CheckThread()
    {
        if (GetCurrentThreadId() != m_owner)
            ++offThread;
    }

    void Say(const char* text)
    {
        const CString line(text);
        ::SendMessage(MessageWindow(), WM_CALC_TEXT, reinterpret_cast<WPARAM>(&line), 0);
    }

    void Record(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_CALC_PREPARE_OPTIMIZATIONS:
            return m_log.push_back("prepare optimizations");
        case WM_CALC_STARTED:
            return m_log.push_back("started");
        case WM_CALC_TEXT:
            return m_log.push_back("text " + Text(wParam));
        case WM_CALC_IGNORED:
            return m_log.push_back("ignored");
        case WM_CALC_FINISHED:
            return m_log.push_back("finished");
        case WM_CALC_ITERATION_END:
            return m_log.push_back("end of iteration");
        case WM_CALC_ITERATION_CHANGED:
            return m_log.push_back("iteration " + std::to_string(wParam));
        case WM_CALC_DESIGN_VERSION:
            return m_log.push_back(
                "design version " +
                std::string(static_cast<IExtObject*>(reinterpret_cast<CDS_DesignVersion*>(wParam))->GetName()));
        case WM_CALC_PROGRESS:
            workerLogs[reinterpret_cast<HANDLE>(lParam)].push_back("progress " + std::to_string(wParam));
            return m_log.push_back("progress " + std::to_string(wParam));
        case WM_CALC_THREAD_TEXT:
            rows.emplace_back(Text(wParam), reinterpret_cast<HANDLE>(lParam));
            workerLogs[reinterpret_cast<HANDLE>(lParam)].push_back("row " + Text(wParam));
            return m_log.push_back("row " + Text(wParam));
        case WM_CALC_DESIGN_VERSION_DONE:
            return m_log.push_back("design version done");
        case WM_CALC_UPDATE_RESULT:
            return m_log.push_back("result " + std::to_string(wParam));
        case WM_CALC_ERROR:
            return m_log.push_back("error " + Text(wParam));
        default:
            return;
        }
    }

    void Handle(UINT message, WPARAM wParam, LPARAM lParam, bool abortedMeanwhile)
    {
        switch (message) {
        case WM_CALC_PREPARE_OPTIMIZATIONS:
            return m_scheduler.PrepareOptimizations();
        case WM_CALC_STARTED:
            return m_scheduler.OnCalculationStarted();
        case WM_CALC_FINISHED:
            HideDialog();
            UpdateControls();
            m_scheduler.OnCalculationsFinished();
            finished = true;
            return;
        case WM_CALC_ITERATION_END:
            m_scheduler.NotifyEndIterationC();
            m_scheduler.NotifyEndIterationB();
            m_scheduler.NotifyEndIterationA();
            m_scheduler.ReleaseComponentData();
            return;
        case WM_CALC_ITERATION_CHANGED:
            return m_scheduler.OnIterationChanged(static_cast<int>(wParam));
        case WM_CALC_DESIGN_VERSION:
            return m_scheduler.BuildComponentList(reinterpret_cast<CDS_DesignVersion*>(wParam));
        case WM_CALC_PROGRESS:
        case WM_CALC_THREAD_TEXT:
            if (m_scheduler.GetWorkerIndex(reinterpret_cast<HANDLE>(lParam)) == -1 && !abortedMeanwhile)
                ++strangers;
            return;
        case WM_CALC_DESIGN_VERSION_DONE:
            m_scheduler.OnIterationDone();
            return;
        case WM_CALC_ERROR:
            if (m_scheduler.GetStopOnErrors())
                AbortRun();
            m_log.push_back("box " + Text(wParam));
            return;
        default:
            return;
        }
    }

    CDS_CalculationScheduler& m_scheduler;
    std::vector<std::string>& m_log;
    const DWORD m_owner = GetCurrentThreadId();
};

// The project document: the design versions ("Version 1" to begin with), their system manager, the
// scheduler and its dialog, with the application's services pointing at them for its lifetime.
class Project final : public ICalculationDocument {
public:
    Project()
    {
        AppServices services = GetAppServices();
        services.activeSystemManager = [this] { return &systemManager; };
        services.createCalculationDialog = [this](CDS_CalculationScheduler& owner) {
            auto made = std::make_unique<StandInDialog>(owner, log);
            dialog = made.get();
            return std::unique_ptr<ICalculationDialog>(std::move(made));
        };
        services.setStatusText = [this](const CString& text) { statusTexts.emplace_back(text); };
        services.scriptFrame = &frame;
        m_services.emplace(services);
        designVersions = std::make_unique<CDS_DesignVersionMgr>();
        systemManager.SetDesignVersions(designVersions.get());
        scheduler = std::make_unique<CDS_CalculationScheduler>();
        scheduler->SetDocument(this);
    }
    ~Project()
    {
        DestroyScheduler();
        designVersions.reset();
        m_services.reset();
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return designVersions.get(); }
    CDS_SystemManager* GetSystemManager() override { return &systemManager; }
    CString GetTitle() override { return "Demo"; }
    void UpdateAllViews() override { ++viewUpdates; }

    CDS_DesignVersion& Current() { return *designVersions->GetCurrent(); }

    Step* AddStep(const char* name, CDS_DesignVersion* designVersion = nullptr)
    {
        return Place(designVersion != nullptr ? *designVersion : Current(), new Step(name, journal));
    }

    // The document's Calculate command, then Start.
    void Start(Scope scope, int workers = 1, BOOL stopOnErrors = TRUE, BOOL runOptimizations = FALSE)
    {
        scheduler->BuildComponentList(&Current());
        scheduler->ShowDialog();
        dialog->PressStart(scope, workers, stopOnErrors, runOptimizations);
    }
    void AwaitEnd()
    {
        PumpMessagesUntil([this] { return dialog->finished; });
    }
    // A whole run; afterwards no thread of it is left.
    void Run(Scope scope, int workers = 1, BOOL stopOnErrors = TRUE, BOOL runOptimizations = FALSE)
    {
        Start(scope, workers, stopOnErrors, runOptimizations);
        AwaitEnd();
        scheduler->WaitForThreads();
    }
    void DestroyScheduler()
    {
        scheduler.reset();
        dialog = nullptr;
    }

    // The log without the workers' row and progress messages, whose order depends on the threads.
    std::vector<std::string> ControlLog() const
    {
        std::vector<std::string> lines;
        std::copy_if(log.begin(), log.end(), std::back_inserter(lines), [](const std::string& line) {
            return line.rfind("row ", 0) != 0 && line.rfind("progress ", 0) != 0;
        });
        return lines;
    }

    std::vector<std::string> log;
    std::vector<std::string> statusTexts;
    Journal journal;
    QuietFrame frame;
    ProjectManager systemManager;
    std::unique_ptr<CDS_DesignVersionMgr> designVersions;
    std::unique_ptr<CDS_CalculationScheduler> scheduler;
    StandInDialog* dialog = nullptr;
    int viewUpdates = 0;

private:
    std::optional<vell::test::ScopedAppServices> m_services;
};

} // namespace vell::test

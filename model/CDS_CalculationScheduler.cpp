#include "model/CDS_CalculationScheduler.h"

#include "framework/CDS_Component.h"
#include "framework/ICIDF.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IInputPort.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "framework/IResult.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler_p.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Optimization.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/IModelSystemManager.h"
#include "model/IRelayPort.h"
#include "model/ISubsystem.h"
#include "platform/base/CWinThread.h"
#include "platform/base/KernelObjects.h"
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <optional>
#include <utility>

namespace {

bool ComponentName(ICIDF* component, CString& name)
{
    vell::ComPtr<IExtObject> object;
    if (FAILED(vell::QueryInto(component, IID_IExtObject, object)) || !object)
        return false;
    name = object->GetName();
    return true;
}

// The subsystems from the layout down to the component, and the component, as "S1 / Receiver".
bool PathTo(CDS_Layout& layout, ICIDF* component, CString& path)
{
    for (POSITION position = layout.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = layout.GetNext(position);
        if (object == nullptr)
            continue;
        if (vell::QueryBorrowed<ICIDF>(object, IID_ICIDF) == component) {
            path = object->GetName();
            return true;
        }
        auto* subsystem = vell::QueryBorrowed<ISubsystem>(object, IID_ISubsystem);
        CString inner;
        if (subsystem != nullptr && subsystem->GetInnerLayout() != nullptr
            && PathTo(*subsystem->GetInnerLayout(), component, inner)) {
            path = object->GetName() + " / " + inner;
            return true;
        }
    }
    return false;
}

// A subsystem hands over its inner calculable components itself (ISubsystem::AddCalculableComponents,
// depth first) and is never listed although it answers ICIDF.
bool AddSubsystemComponents(IExtObject* object, CDS_CalculationScheduler& scheduler)
{
    vell::ComPtr<ISubsystem> subsystem;
    if (FAILED(vell::QueryInto(object, IID_ISubsystem, subsystem)) || !subsystem)
        return false;
    subsystem->AddCalculableComponents(&scheduler);
    return true;
}

// How long a thread that runs out of work keeps looking before it falls asleep. A hand-over between
// the dispatcher and a worker takes a few microseconds when both are awake, while waking a thread
// that sleeps costs as much again on every hand-over (tens of microseconds in a virtual machine), so
// a chain of short components would wait mostly for wake-ups.
constexpr std::chrono::microseconds kHandOverSpin{20};

// Looks at `due` until it answers true or the spin time is over; only a hint, after which the caller
// waits for its condition under the lock as ever.
template <typename Due>
void SpinBriefly(Due due)
{
    const auto until = std::chrono::steady_clock::now() + kHandOverSpin;
    while (!due() && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// Runs a thread's work to its end: what escapes it comes back converted, for the run to end with it
// told rather than the process.
template <typename Work>
std::optional<CString> FailureOf(Work work) noexcept
{
    try {
        work();
        return std::nullopt;
    } catch (...) {
        return vell::ConvertCurrentException().text;
    }
}

// The component whose output port an input port reads, through the relay ports on subsystem edges;
// null for an input without a source. Relay input ports restored from a file may join in a circle:
// the walk gives up after as many steps as any real nesting could take.
IExtObject* FeedingComponent(IPort* input)
{
    constexpr int kMaxRelaySteps = 4096;
    IPort* port = input->GetConnectedPort();
    for (int step = 0; port != nullptr && step < kMaxRelaySteps; ++step) {
        if (vell::QueryBorrowed<IRelayInputPort>(port, IID_IRelayInputPort) != nullptr) {
            port = port->GetConnectedPort();
            continue;
        }
        if (IRelayPort* relay = vell::QueryBorrowed<IRelayPort>(port, IID_IRelayPort))
            port = relay->GetEndPort();
        return port != nullptr ? port->GetOwner() : nullptr;
    }
    return nullptr;
}

// Whether an input of the component reads from a component that the run does not calculate: one
// outside the entered subsystem, when only that is calculated.
bool IsFedFromOutside(ICIDF* component, const std::vector<ICIDF*>& listed)
{
    IComponent* asComponent = vell::QueryBorrowed<IComponent>(component, IID_IComponent);
    IExtObjectMgr* ports = asComponent != nullptr ? asComponent->GetPorts() : nullptr;
    for (POSITION position = ports != nullptr ? ports->GetHeadPosition() : nullptr; position != nullptr;) {
        IExtObject* port = ports->GetNext(position);
        IPort* input = vell::QueryBorrowed<IInputPort>(port, IID_IInputPort) != nullptr
                           ? vell::QueryBorrowed<IPort>(port, IID_IPort)
                           : nullptr;
        IExtObject* source = input != nullptr ? FeedingComponent(input) : nullptr;
        if (source == nullptr)
            continue;
        const bool inRun = std::any_of(listed.begin(), listed.end(), [source](ICIDF* other) {
            return vell::QueryBorrowed<IExtObject>(other, IID_IExtObject) == source;
        });
        if (!inRun)
            return true;
    }
    return false;
}

// The iteration's value of every result goes back to the value a result starts with.
void ClearIterationResults(ICIDF* component)
{
    IComponent* asComponent = vell::QueryBorrowed<IComponent>(component, IID_IComponent);
    IExtObject* object = vell::QueryBorrowed<IExtObject>(component, IID_IExtObject);
    IExtObjectMgr* results = asComponent != nullptr ? asComponent->GetResults() : nullptr;
    if (object == nullptr || results == nullptr)
        return;
    const int iteration = object->GetCurrentIteration();
    for (POSITION position = results->GetHeadPosition(); position != nullptr;) {
        IResult* result = vell::QueryBorrowed<IResult>(results->GetNext(position), IID_IResult);
        int count = 0;
        double* values = result != nullptr ? result->GetValues(&count) : nullptr;
        if (values != nullptr && iteration >= 0 && iteration < count)
            values[iteration] = 0.0;
    }
}

CString JoinNames(const std::vector<CString>& names)
{
    CString joined;
    for (const CString& name : names) {
        if (!joined.IsEmpty())
            joined += ", ";
        joined += name;
    }
    return joined;
}

} // namespace

namespace vell::detail {

namespace {

bool IsIdleAndReady(ICIDF* component, const ThrowHandler& onThrow)
{
    if (!onThrow)
        return component->GetState() == CALC_STATE_IDLE && component->IsReady();
    try {
        return component->GetState() == CALC_STATE_IDLE && component->IsReady();
    } catch (...) {
        onThrow(component);
        return false;
    }
}

} // namespace

std::vector<std::size_t> FindReadyComponents(const std::vector<ICIDF*>& components)
{
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (IsIdleAndReady(components[i], {}))
            ready.push_back(i);
    }
    return ready;
}

std::vector<std::size_t> FindReadyComponents(const std::vector<ICIDF*>& components,
                                             const std::vector<std::size_t>& positions, const ThrowHandler& onThrow)
{
    std::vector<std::size_t> ready;
    for (const std::size_t i : positions) {
        if (IsIdleAndReady(components[i], onThrow))
            ready.push_back(i);
    }
    return ready;
}

ComponentLinks FindComponentLinks(const std::vector<ICIDF*>& components)
{
    // A port names its owner by the owner's IExtObject; the listed pointers are ICIDF. Sorted by
    // object, for the lookup of each link's far end.
    std::vector<std::pair<IExtObject*, std::size_t>> positionOf;
    positionOf.reserve(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (IExtObject* object = vell::QueryBorrowed<IExtObject>(components[i], IID_IExtObject))
            positionOf.emplace_back(object, i);
    }
    std::sort(positionOf.begin(), positionOf.end());
    const auto findPosition = [&positionOf](IExtObject* object) {
        const auto found = std::lower_bound(positionOf.begin(), positionOf.end(),
                                            std::pair<IExtObject*, std::size_t>(object, 0));
        return found != positionOf.end() && found->first == object ? found : positionOf.end();
    };
    ComponentLinks links;
    links.first.reserve(components.size() + 1);
    links.feedsUnlisted.assign(components.size(), false);
    for (std::size_t i = 0; i < components.size(); ++i) {
        links.first.push_back(links.targets.size());
        IComponent* component = vell::QueryBorrowed<IComponent>(components[i], IID_IComponent);
        IExtObjectMgr* ports = component != nullptr ? component->GetPorts() : nullptr;
        for (POSITION position = ports != nullptr ? ports->GetHeadPosition() : nullptr; position != nullptr;) {
            IExtObject* port = ports->GetNext(position);
            IOutputPort* output = vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort);
            IPort* asPort = output != nullptr ? vell::QueryBorrowed<IPort>(port, IID_IPort) : nullptr;
            if (asPort == nullptr)
                continue;
            if (output->GetFanout() != nullptr)
                links.feedsUnlisted[i] = true;
            IPort* other = asPort->GetConnectedPort();
            if (other == nullptr)
                continue;
            const auto found = findPosition(other->GetOwner());
            if (found == positionOf.end()) {
                links.feedsUnlisted[i] = true;
                continue;
            }
            links.targets.push_back(found->second);
        }
        const auto begin = links.targets.begin() + static_cast<std::ptrdiff_t>(links.first.back());
        std::sort(begin, links.targets.end());
        links.targets.erase(std::unique(begin, links.targets.end()), links.targets.end());
    }
    links.first.push_back(links.targets.size());
    return links;
}

bool ComponentLinks::Feeds(std::size_t from, std::size_t to) const
{
    const auto begin = targets.begin() + static_cast<std::ptrdiff_t>(first[from]);
    const auto end = targets.begin() + static_cast<std::ptrdiff_t>(first[from + 1]);
    return std::binary_search(begin, end, to);
}

ScanCandidates::ScanCandidates(ComponentLinks links)
    : m_Links(std::move(links)), m_Queued(m_Links.Size(), false), m_IsCandidate(m_Links.Size(), false)
{
    std::vector<bool> fed(m_Links.Size(), false);
    for (const std::size_t target : m_Links.targets)
        fed[target] = true;
    for (std::size_t i = 0; i < fed.size(); ++i) {
        if (!fed[i])
            m_Unlinked.push_back(i);
    }
}

void ScanCandidates::Finished(std::size_t position)
{
    assert(position < m_Links.Size() && "a finished component of this dispatch loop");
    if (m_Links.feedsUnlisted[position]) {
        m_bAll = true;
        return;
    }
    // A component that keeps answering ready after its calculation is queued again.
    AskAgain(position);
    for (std::size_t i = m_Links.first[position]; i < m_Links.first[position + 1]; ++i)
        AskAgain(m_Links.targets[i]);
}

void ScanCandidates::Queued(std::size_t position)
{
    m_Queued[position] = true;
}

void ScanCandidates::AskAgain(std::size_t position)
{
    if (m_IsCandidate[position])
        return;
    m_IsCandidate[position] = true;
    m_Candidates.push_back(position);
}

void ScanCandidates::AskRest()
{
    m_bRest = true;
}

const std::vector<std::size_t>& ScanCandidates::Take()
{
    m_bTookRest = m_bAll || m_bRest;
    if (m_bTookRest) {
        // Nothing has finished since the last scan: what it asked answers the same.
        std::vector<bool> skip(m_Links.Size(), false);
        if (!m_bAll) {
            for (const std::size_t position : m_Scan)
                skip[position] = true;
            for (const std::size_t candidate : m_Candidates)
                skip[candidate] = false;
        }
        m_Scan.clear();
        for (std::size_t i = 0; i < m_Links.Size(); ++i) {
            if (!skip[i])
                m_Scan.push_back(i);
        }
        for (const std::size_t candidate : m_Candidates)
            m_IsCandidate[candidate] = false;
        m_Candidates.clear();
        m_bAll = false;
        m_bRest = false;
    } else {
        TakeTargeted();
    }
    return m_Scan;
}

void ScanCandidates::TakeTargeted()
{
    std::erase_if(m_Unlinked, [this](std::size_t position) { return m_Queued[position]; });
    std::sort(m_Candidates.begin(), m_Candidates.end());
    m_Scan.clear();
    std::set_union(m_Candidates.begin(), m_Candidates.end(), m_Unlinked.begin(), m_Unlinked.end(),
                   std::back_inserter(m_Scan));
    for (const std::size_t candidate : m_Candidates)
        m_IsCandidate[candidate] = false;
    m_Candidates.clear();
}

} // namespace vell::detail

struct CDS_CalculationScheduler::Scan {
    explicit Scan(std::vector<ICIDF*> list)
        : components(std::move(list)), candidates(vell::detail::FindComponentLinks(components)),
          queuedOnce(components.size(), false)
    {
    }

    const std::vector<ICIDF*> components;
    vell::detail::ScanCandidates candidates;
    std::vector<bool> queuedOnce;
};

struct CDS_CalculationScheduler::RunThread {
    CDS_CalculationScheduler* scheduler = nullptr;
    // Not auto-deleting: the scheduler waits for the thread's handle, then deletes the object,
    // which closes the handle.
    std::unique_ptr<CWinThread> thread;
    bool control = false;

    // Guarded by the scheduler's mutex.
    bool exited = false;
    // The component the worker holds, from taking it until its reports are sent, and its position
    // in the dispatcher's list.
    ICIDF* held = nullptr;
    std::size_t heldPosition = 0;
    // The thread that stopped the run was handling a message of this one, which therefore goes on
    // only once that handler has returned: nothing may wait for it until then.
    bool blocksStopper = false;
    // The held component failed in a run that stops on errors, and its error is not yet reported.
    bool failing = false;

    HANDLE Handle() const { return thread->m_hThread; }
    DWORD Id() const { return thread->m_nThreadID; }
};

CDS_CalculationScheduler::CDS_CalculationScheduler()
{
    if (const auto& create = vell::GetAppServices().createCalculationDialog) {
        m_pDialog = create(*this);
        if (m_pDialog)
            m_hDialog = m_pDialog->GetSafeHwnd();
    }
}

CDS_CalculationScheduler::~CDS_CalculationScheduler()
{
    RequestStop();
    JoinThreads(JoinMode::All);
    m_pDialog.reset();
}

void CDS_CalculationScheduler::SetDocument(ICalculationDocument* document)
{
    m_pDocument = document;
}

IModelSystemManager* CDS_CalculationScheduler::GetSystemManager()
{
    return m_pDocument != nullptr ? m_pDocument->GetSystemManager() : nullptr;
}

CDS_CalculationScheduler::RunOptions CDS_CalculationScheduler::GetRunOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_Options;
}

template <typename Change>
void CDS_CalculationScheduler::ChangeRunOptions(Change change)
{
    std::lock_guard lock(m_mutex);
    change(m_Options);
}

void CDS_CalculationScheduler::SetWorkerCount(int count)
{
    ChangeRunOptions([count](RunOptions& options) { options.workerCount = count; });
}

void CDS_CalculationScheduler::SetStopOnErrors(BOOL stop)
{
    ChangeRunOptions([stop](RunOptions& options) { options.stopOnErrors = stop; });
}

void CDS_CalculationScheduler::SetRunOptimizations(BOOL run)
{
    ChangeRunOptions([run](RunOptions& options) { options.runOptimizations = run; });
}

void CDS_CalculationScheduler::SetRunning(BOOL running)
{
    ChangeRunOptions([running](RunOptions& options) { options.running = running; });
}

void CDS_CalculationScheduler::SetAbortFlag(BOOL abort)
{
    ChangeRunOptions([abort](RunOptions& options) { options.abort = abort; });
}

CDS_DesignVersion* CDS_CalculationScheduler::GetDesignVersion()
{
    std::lock_guard lock(m_mutex);
    return m_pDesignVersion;
}

void CDS_CalculationScheduler::BuildComponentList(CDS_DesignVersion* designVersion)
{
    if (designVersion != nullptr)
        designVersion->GetOptimizationMgr()->SetScheduler(this);
    {
        std::lock_guard lock(m_mutex);
        m_Components.clear();
    }
    for (POSITION position = designVersion != nullptr ? designVersion->GetActiveHeadPosition() : nullptr;
         position != nullptr;) {
        IExtObject* object = designVersion->GetActiveNext(position);
        if (AddSubsystemComponents(object, *this))
            continue;
        if (ICIDF* component = vell::QueryBorrowed<ICIDF>(object, IID_ICIDF))
            AddComponent(component);
    }
    for (ICIDF* component : GetComponents())
        component->SetNotifyWindow(m_hDialog);
    {
        std::lock_guard lock(m_mutex);
        m_pDesignVersion = designVersion;
    }
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    if (designVersion != nullptr && systemManager != nullptr)
        systemManager->UpdateDesignVersion(static_cast<IExtObject*>(designVersion)->GetID(), UPDATE_ACTION_SHOWN, 0);
}

void CDS_CalculationScheduler::AddComponent(ICIDF* component)
{
    std::lock_guard lock(m_mutex);
    m_Components.push_back(component);
}

std::vector<ICIDF*> CDS_CalculationScheduler::GetComponents()
{
    std::lock_guard lock(m_mutex);
    return m_Components;
}

void CDS_CalculationScheduler::StartCurrentIteration()
{
    ChangeRunOptions([](RunOptions& options) {
        options.allIterations = FALSE;
        options.wholeProject = FALSE;
    });
    StartThreads();
}

void CDS_CalculationScheduler::StartAllIterations()
{
    ChangeRunOptions([](RunOptions& options) {
        options.allIterations = TRUE;
        options.wholeProject = FALSE;
    });
    StartThreads();
}

// The all-iterations flag stays as it was: the whole project calculates every iteration anyway.
void CDS_CalculationScheduler::StartAllDesignVersions()
{
    ChangeRunOptions([](RunOptions& options) { options.wholeProject = TRUE; });
    StartThreads();
}

void CDS_CalculationScheduler::StartThreads()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bRunActive)
            return;
    }
    // The threads of the last run end by themselves once it has sent its last message.
    JoinThreads(JoinMode::All);

    std::vector<CDS_DesignVersion*> designVersions;
    if (CDS_DesignVersionMgr* manager = m_pDocument != nullptr ? m_pDocument->GetDesignVersionMgr() : nullptr) {
        for (POSITION position = manager->GetHeadPosition(); position != nullptr;)
            designVersions.push_back(manager->GetNext(position));
    }
    int workers = 1;
    {
        std::lock_guard lock(m_mutex);
        m_Options.abort = FALSE;
        m_Options.paused = FALSE;
        m_bStopRequested = false;
        m_bRunActive = true;
        // Whoever starts the threads, the run is under way until its end-of-run message.
        m_Options.running = TRUE;
        m_Ready.clear();
        m_nQueued = 0;
        m_WorkerHandles.clear();
        m_nGeneration = 0;
        m_nFinishes = 0;
        m_nScannedGeneration = 0;
        m_bDispatching = false;
        m_nInFlight = 0;
        m_nFailuresReported = 0;
        UpdateStartHeld();
        m_Finished.clear();
        workers = std::max(1, m_Options.workerCount);
    }
    // Read by the control thread only, which starts after them.
    m_RunDesignVersions = std::move(designVersions);
    m_Problems.clear();

    for (int i = 0; i < workers; ++i) {
        auto worker = std::make_unique<RunThread>();
        if (!StartThread(*worker, &WorkerThreadProc))
            continue;
        std::lock_guard lock(m_mutex);
        m_WorkerHandles.push_back(worker->Handle());
        m_Threads.push_back(std::move(worker));
    }
    auto control = std::make_unique<RunThread>();
    control->control = true;
    bool started = false;
    {
        std::lock_guard lock(m_mutex);
        m_nRunWorkers = static_cast<int>(m_WorkerHandles.size());
        started = m_nRunWorkers > 0;
    }
    started = started && StartThread(*control, &ControlThreadProc);
    if (started) {
        std::lock_guard lock(m_mutex);
        m_Threads.push_back(std::move(control));
        return;
    }

    // Without threads the run ends at once, as an aborted one does.
    RequestStop();
    JoinThreads(JoinMode::All);
    {
        std::lock_guard lock(m_mutex);
        m_bRunActive = false;
    }
    SendText("The calculation threads could not be started");
    SendFinished();
}

bool CDS_CalculationScheduler::StartThread(RunThread& thread, AFX_THREADPROC procedure)
{
    thread.scheduler = this;
    thread.thread = std::make_unique<CWinThread>(procedure, &thread);
    thread.thread->m_bAutoDelete = FALSE;
    return thread.thread->CreateThread() != FALSE;
}

void CDS_CalculationScheduler::Pause()
{
    std::lock_guard lock(m_mutex);
    m_Options.paused = TRUE;
    UpdateStartHeld();
}

void CDS_CalculationScheduler::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_Options.paused = FALSE;
        UpdateStartHeld();
    }
    m_workAvailable.notify_all();
    m_startGate.notify_all();
}

BOOL CDS_CalculationScheduler::IsPaused() const
{
    const RunOptions options = GetRunOptions();
    return options.paused && options.running;
}

void CDS_CalculationScheduler::Abort()
{
    RequestStop();
    // Called again while an Abort further up this thread's stack joins (from a handler of what
    // the threads send meanwhile), it leaves the rest to that one: the run's last messages may
    // still need the component list.
    if (!JoinThreads(JoinMode::ExceptWaitingForCaller))
        return;
    {
        std::lock_guard lock(m_mutex);
        m_WorkerHandles.clear();
        m_Components.clear();
    }
    if (m_pDialog)
        m_pDialog->StopTimer();
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews();
}

void CDS_CalculationScheduler::StopRun()
{
    SetAbortFlag(TRUE);
    Abort();
    SetRunning(FALSE);
    if (m_pDialog)
        m_pDialog->RunStopped();
}

void CDS_CalculationScheduler::WaitForThreads()
{
    JoinThreads(JoinMode::All);
}

int CDS_CalculationScheduler::GetThreadCount()
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_Threads.size());
}

void CDS_CalculationScheduler::RequestStop()
{
    {
        std::lock_guard lock(m_mutex);
        for (const auto& thread : m_Threads) {
            if (vell::IsHandlingMessageFrom(thread->Id()))
                thread->blocksStopper = true;
        }
        m_bStopRequested = true;
        m_Ready.clear();
        m_nQueued = 0;
    }
    m_workAvailable.notify_all();
    m_startGate.notify_all();
    m_dispatcherWake.notify_all();
}

bool CDS_CalculationScheduler::JoinThreads(JoinMode mode)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_dwJoiner != 0) {
            assert(mode == JoinMode::ExceptWaitingForCaller &&
                   "the scheduler's threads are waited for from a handler of what they send");
            return false;
        }
        if (m_Threads.empty())
            return true;
        m_dwJoiner = GetCurrentThreadId();
    }
    for (;;) {
        // Handles what the threads send meanwhile; they may be waiting for exactly that. Filtered
        // to thread messages, so that nothing posted to this thread's windows is dispatched here.
        MSG message;
        ::PeekMessage(&message, vell::kThreadMessagesOnly, WM_NULL, WM_NULL, PM_NOREMOVE);
        {
            std::lock_guard lock(m_mutex);
            if (AreThreadsDone(mode))
                break;
        }
        // Every thread that ends posts to the joiner; what it sends arrives by itself.
        ::WaitMessage();
    }
    std::vector<std::unique_ptr<RunThread>> ended;
    {
        std::lock_guard lock(m_mutex);
        m_dwJoiner = 0;
        const auto firstLive = std::stable_partition(m_Threads.begin(), m_Threads.end(),
                                                     [](const auto& thread) { return thread->exited; });
        std::move(m_Threads.begin(), firstLive, std::back_inserter(ended));
        m_Threads.erase(m_Threads.begin(), firstLive);
    }
    // They have announced their end and are returning from their procedures.
    for (const auto& thread : ended)
        WaitForSingleObject(thread->Handle(), INFINITE);
    return true;
}

bool CDS_CalculationScheduler::AreThreadsDone(JoinMode mode) const
{
    // A thread whose message the caller is handling (a worker's report, the control thread's end of
    // run) waits for the handler that called Abort. Once that returns, it touches neither components
    // nor the model again and ends.
    const auto waitsForCaller = [mode](const RunThread& thread) {
        return mode == JoinMode::ExceptWaitingForCaller && vell::IsHandlingMessageFrom(thread.Id());
    };
    return std::all_of(m_Threads.begin(), m_Threads.end(),
                       [&](const auto& thread) { return thread->exited || waitsForCaller(*thread); });
}

int CDS_CalculationScheduler::GetWorkerIndex(HANDLE thread)
{
    std::lock_guard lock(m_mutex);
    const auto found = std::find(m_WorkerHandles.begin(), m_WorkerHandles.end(), thread);
    return found == m_WorkerHandles.end() ? -1 : static_cast<int>(found - m_WorkerHandles.begin());
}

void CDS_CalculationScheduler::ShowDialog()
{
    if (!m_pDialog)
        return;
    m_pDialog->ShowDialog();
    m_pDialog->UpdateControls();
}

void CDS_CalculationScheduler::HideDialog()
{
    if (m_pDialog)
        m_pDialog->HideDialog();
}

void CDS_CalculationScheduler::PrepareOptimizations()
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    CDS_OptimizationMgr* manager = designVersion != nullptr ? designVersion->GetOptimizationMgr() : nullptr;
    bool noneEnabled = true;
    for (POSITION position = manager != nullptr ? manager->GetHeadPosition() : nullptr; position != nullptr;) {
        IExtObject* object = manager->GetNext(position);
        CDS_Optimization* optimization = DYNAMIC_DOWNCAST(CDS_Optimization, object->GetObject());
        if (optimization == nullptr || !optimization->IsEnabled())
            continue;
        noneEnabled = false;
        optimization->Prepare();
        object->SetSystemManager(GetSystemManager());
    }
    std::lock_guard lock(m_mutex);
    m_pOptimizationMgr = manager;
    m_Options.noEnabledOptimization = noneEnabled ? TRUE : FALSE;
}

void CDS_CalculationScheduler::OnCalculationStarted()
{
    // The design version being calculated, which in the whole project is not the current one.
    if (CDS_DesignVersion* designVersion = GetDesignVersion())
        designVersion->EvaluateScripts();
}

void CDS_CalculationScheduler::OnIterationChanged(int iteration)
{
    if (IModelSystemManager* systemManager = GetActiveModelSystemManager())
        systemManager->SetCurrentIteration(iteration, GetDesignVersion());
}

BOOL CDS_CalculationScheduler::OnIterationDone()
{
    return FALSE;
}

void CDS_CalculationScheduler::OnCalculationsFinished()
{
    bool aborted = false;
    {
        std::lock_guard lock(m_mutex);
        aborted = m_Options.abort || m_bStopRequested;
    }
    const CString text = aborted ? TextAborted : LeftComponentsOut() ? TextIncomplete : TextDone;
    if (const auto& setStatusText = vell::GetAppServices().setStatusText)
        setStatusText(text);
    SendText(text);
    if (IModelSystemManager* systemManager = GetSystemManager())
        systemManager->RefreshResultViews();
    if (aborted)
        return;
    // The control thread waits for this handler: Abort joins the workers and leaves it to end.
    Abort();
}

template <typename Call>
void CDS_CalculationScheduler::ForEachComponent(Call call)
{
    for (ICIDF* component : GetComponents())
        CallComponent(component, [&call, component] { call(component); });
}

void CDS_CalculationScheduler::NotifyEndIterationC()
{
    ForEachComponent([](ICIDF* component) { component->EndIterationC(); });
}

void CDS_CalculationScheduler::NotifyEndIterationB()
{
    ForEachComponent([](ICIDF* component) { component->EndIterationB(); });
}

void CDS_CalculationScheduler::NotifyEndIterationA()
{
    ForEachComponent([](ICIDF* component) { component->EndIterationA(); });
}

void CDS_CalculationScheduler::ReleaseComponentData()
{
    ForEachComponent([](ICIDF* component) { component->ReleaseSignals(); });
}

void CDS_CalculationScheduler::PrepareIteration()
{
    ForEachComponent([](ICIDF* component) {
        component->SetState(CALC_STATE_IDLE);
        component->ResetCalculation();
    });
}

void CDS_CalculationScheduler::BeginRunAll()
{
    ForEachComponent([](ICIDF* component) { component->BeginRun(); });
}

void CDS_CalculationScheduler::EndRunAll()
{
    ForEachComponent([](ICIDF* component) { component->EndRun(); });
}

void CDS_CalculationScheduler::RefreshComponentLinks()
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    for (POSITION position = designVersion != nullptr ? designVersion->GetActiveHeadPosition() : nullptr;
         position != nullptr;) {
        IExtObject* object = designVersion->GetActiveNext(position);
        vell::ComPtr<IComponent> component;
        if (!SUCCEEDED(vell::QueryInto(object, IID_IComponent, component)) || !component)
            continue;
        if (const auto failure = FailureOf([&component] { component->RefreshLinks(); }))
            ReportThrown(object->GetName(), *failure);
    }
}

// --- Control thread ---------------------------------------------------------------------------

UINT CDS_CalculationScheduler::ControlThreadProc(LPVOID parameter)
{
    auto& self = *static_cast<RunThread*>(parameter);
    CDS_CalculationScheduler& scheduler = *self.scheduler;
    if (const auto failure = FailureOf([&scheduler] { scheduler.RunControl(); }))
        scheduler.EndRunOnFailure(*failure);
    {
        std::lock_guard lock(scheduler.m_mutex);
        scheduler.m_bStopRequested = true;
        scheduler.m_bRunActive = false;
    }
    scheduler.m_workAvailable.notify_all();
    scheduler.m_startGate.notify_all();
    scheduler.AnnounceExit(self);
    return 0;
}

bool CDS_CalculationScheduler::IsAbortRequested()
{
    std::lock_guard lock(m_mutex);
    return m_Options.abort || m_bStopRequested;
}

void CDS_CalculationScheduler::RunControl()
{
    const RunOptions options = GetRunOptions();
    if (options.runOptimizations) {
        if (options.wholeProject)
            OptimizeProject();
        else if (options.allIterations)
            OptimizeAllIterations();
        else
            OptimizeCurrentIteration();
    } else if (options.wholeProject) {
        for (CDS_DesignVersion* designVersion : m_RunDesignVersions) {
            if (IsAbortRequested())
                break;
            Send(WM_CALC_DESIGN_VERSION, reinterpret_cast<WPARAM>(designVersion), 0);
            RunIterations(TRUE);
            Send(WM_CALC_DESIGN_VERSION_DONE, 0, 0);
        }
    } else {
        RunIterations(options.allIterations);
        Send(WM_CALC_DESIGN_VERSION_DONE, 0, 0);
    }
    SendRunSummary();
    SendFinished();
}

void CDS_CalculationScheduler::SendFinished()
{
    // The run ends with its end-of-run message: its handler and everything after it see no run.
    SetRunning(FALSE);
    Send(WM_CALC_FINISHED, 0, 0);
}

void CDS_CalculationScheduler::EndRunOnFailure(const CString& error)
{
    RequestStop();
    {
        std::lock_guard lock(m_mutex);
        m_bDispatching = false;
        m_Options.running = FALSE;
    }
    SendText("The calculation failed: " + error);
    Send(WM_CALC_FINISHED, 0, 0);
}

void CDS_CalculationScheduler::StopOnFailure(const CString& error)
{
    if (!m_bStopRequested)
        SendText("The calculation failed: " + error);
    RequestStop();
}

void CDS_CalculationScheduler::ReportThrown(const CString& name, const CString& error)
{
    CString text = ThrownText(name, error);
    SendReport(WM_CALC_ERROR, reinterpret_cast<WPARAM>(&text), 0);
}

CString CDS_CalculationScheduler::ThrownText(const CString& name, const CString& error)
{
    // As the component's own error result reads.
    return "Error in " + name + ": " + error;
}

CString CDS_CalculationScheduler::NameOf(ICIDF* component)
{
    CString name;
    if (FailureOf([&] {
            if (!ComponentName(component, name))
                name = "(unnamed component)";
        }))
        name = "(unnamed component)";
    return name;
}

template <typename Call>
bool CDS_CalculationScheduler::CallComponent(ICIDF* component, Call call)
{
    const auto failure = FailureOf(call);
    if (failure)
        ReportThrown(NameOf(component), *failure);
    return !failure;
}

void CDS_CalculationScheduler::NoteScanFailure(ICIDF* component)
{
    // Reported once the scan is over: while it lasts, a stop waits for it.
    const CString error = vell::ConvertCurrentException().text;
    std::lock_guard lock(m_mutex);
    m_ScanFailures.emplace_back(component, error);
}

void CDS_CalculationScheduler::ReportScanFailures()
{
    std::vector<std::pair<ICIDF*, CString>> failures;
    {
        std::lock_guard lock(m_mutex);
        failures.swap(m_ScanFailures);
    }
    for (const auto& [component, error] : failures)
        ReportThrown(NameOf(component), error);
}

void CDS_CalculationScheduler::RunIterations(BOOL allIterations)
{
    BeginRunAll();
    RefreshComponentLinks();
    if (allIterations) {
        for (int i = 0; !IsAbortRequested(); ++i) {
            CDS_DesignVersion* designVersion = GetDesignVersion();
            if (designVersion == nullptr || i >= static_cast<IExtObject*>(designVersion)->GetIterationCount())
                break;
            Send(WM_CALC_ITERATION_CHANGED, static_cast<WPARAM>(i), 0);
            RunIterationSteps();
        }
    } else {
        RunIterationSteps();
    }
    EndRunAll();
}

void CDS_CalculationScheduler::RunIterationSteps()
{
    if (!GetRunOptions().runOptimizations)
        SendIterationLine("Calculating Project: %s, Design Version: %s, Iteration %d of %d ...");
    PrepareIteration();
    m_LeftOut.clear();
    Dispatch();
    Send(WM_CALC_ITERATION_END, 0, 0);
    ReportLeftOut();
}

// Sent after the iteration's end, so that an abort in its handler finds the iteration's signals
// released.
void CDS_CalculationScheduler::ReportLeftOut()
{
    if (m_LeftOut.empty() || !GetRunOptions().stopOnErrors || IsAbortRequested())
        return;
    CString text;
    text.Format("These components were not calculated: %s", JoinNames(m_LeftOut).GetString());
    Send(WM_CALC_ERROR, reinterpret_cast<WPARAM>(&text), 0);
}

void CDS_CalculationScheduler::SendIterationLine(const char* format)
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    if (designVersion == nullptr)
        return;
    IExtObject* object = designVersion;
    const CString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    CString text;
    text.Format(format, title.GetString(), object->GetName().GetString(), object->GetCurrentIteration() + 1,
                object->GetIterationCount());
    SendText(text);
}

void CDS_CalculationScheduler::Dispatch()
{
    Send(WM_CALC_STARTED, 0, 0);
    std::vector<ICIDF*> components;
    {
        std::lock_guard lock(m_mutex);
        if (m_bStopRequested)
            return;
        m_bDispatching = true;
        m_Finished.clear();
        components = m_Components;
    }
    // Read after the parameter scripts ran; links do not change while components calculate.
    auto scan = std::make_unique<Scan>(std::move(components));
    Scan& shared = *scan;
    {
        std::lock_guard lock(m_mutex);
        m_pScan = std::move(scan);
        m_bIdleCheckDue = false;
    }
    bool stopped = false;
    bool wait = false;
    std::uint64_t scanned = 0;
    for (;;) {
        ReportScanFailures();
        if (wait) {
            SpinBriefly([this, scanned] { return m_bStopRequested || m_nFinishes.load() != scanned; });
        }
        // Woken only because a worker's scan found the iteration idle: that scan was this one's.
        bool checkOnly = false;
        {
            std::unique_lock lock(m_mutex);
            if (wait)
                m_dispatcherWake.wait(lock, [this] { return DispatcherMayScan(); });
            if (m_bStopRequested) {
                stopped = true;
                break;
            }
            checkOnly = m_bIdleCheckDue && IsIdle();
            m_bIdleCheckDue = false;
            if (!checkOnly) {
                m_bScanning = true;
                BeginScanLocked();
                scanned = m_nScannedGeneration;
            }
        }
        const bool pushed = !checkOnly && ScanAndPush(false);
        std::lock_guard lock(m_mutex);
        if (!checkOnly)
            m_bScanning = false;
        if (m_bStopRequested) {
            stopped = true;
            break;
        }
        const bool idle = !pushed && IsIdle();
        wait = !idle;
        if (!idle)
            continue;
        if (shared.candidates.TookRest())
            break;
        // Something may have become ready other than through a link: the rest of the list decides,
        // at once.
        shared.candidates.AskRest();
    }
    {
        // A worker's scan still under way uses the scan state and may queue components.
        std::unique_lock lock(m_mutex);
        m_dispatcherWake.wait(lock, [this, stopped] {
            return !m_bScanning && (!stopped || AreTakenComponentsReported());
        });
    }
    ReportScanFailures();
    // The components taken before the stop have had their reports sent before the iteration ends.
    if (stopped)
        RestoreIdleAfterStop(shared.components);
    else
        RecordNeverReady(shared.components, shared.queuedOnce);
    std::lock_guard lock(m_mutex);
    m_bDispatching = false;
    m_pScan.reset();
}

void CDS_CalculationScheduler::BeginScanLocked()
{
    m_nScannedGeneration = m_nGeneration;
    for (const std::size_t position : m_Finished)
        m_pScan->candidates.Finished(position);
    m_Finished.clear();
}

bool CDS_CalculationScheduler::ScanAndPush(bool selfTakes)
{
    Scan& scan = *m_pScan;
    const std::vector<std::size_t>& take = scan.candidates.Take();
    const std::vector<std::size_t> ready = vell::detail::FindReadyComponents(
        scan.components, take, [this](ICIDF* component) { NoteScanFailure(component); });
    std::vector<std::size_t> deferred;
    const bool pushed = PushReady(scan.components, ready, scan.queuedOnce, deferred, selfTakes);
    for (const std::size_t position : ready) {
        if (scan.queuedOnce[position])
            scan.candidates.Queued(position);
    }
    // Asked again once what held them back has finished, which a scan follows.
    for (const std::size_t position : deferred)
        scan.candidates.AskAgain(position);
    return pushed;
}

bool CDS_CalculationScheduler::PushReady(const std::vector<ICIDF*>& components,
                                         const std::vector<std::size_t>& ready, std::vector<bool>& queuedOnce,
                                         std::vector<std::size_t>& deferred, bool selfTakes)
{
    std::vector<QueuedComponent> batch;
    {
        std::lock_guard lock(m_mutex);
        if (m_bStopRequested)
            return false;
        for (const std::size_t i : ready) {
            // A component that answers ready again while its worker still reports waits for that
            // worker: a component is held by one worker at a time.
            ICIDF* component = components[i];
            const bool held = std::any_of(m_Threads.begin(), m_Threads.end(),
                                          [component](const auto& thread) { return thread->held == component; });
            if (held)
                continue;
            // What a failed component feeds must not start before its error has been handled, which
            // may stop the run. A component linked from one still held by its worker waits until
            // that one's reports are done; its finish has it asked again.
            if (IsFedByHeld(i))
                continue;
            // While a failure is reported in a run that stops on errors, nothing is queued: what it
            // feeds without a link the scheduler knows of may be anything.
            if (m_nFailuresReported > 0) {
                deferred.push_back(i);
                continue;
            }
            batch.push_back({component, i});
            queuedOnce[i] = true;
        }
    }
    if (batch.empty())
        return false;
    for (const QueuedComponent& queued : batch) {
        try {
            queued.component->SetState(CALC_STATE_QUEUED);
        } catch (...) {
            NoteScanFailure(queued.component);
        }
    }
    std::size_t toWake = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_bStopRequested)
            return false;
        m_Ready.insert(m_Ready.end(), batch.begin(), batch.end());
        m_nQueued = m_Ready.size();
        // A worker still looking for work takes a component without being woken, and so does the
        // worker that scans.
        const auto looking = static_cast<std::size_t>(m_nLookingWorkers.load()) + (selfTakes ? 1 : 0);
        toWake = std::min(batch.size(), m_Ready.size() > looking ? m_Ready.size() - looking : 0);
    }
    if (toWake == 1)
        m_workAvailable.notify_one();
    else if (toWake > 1)
        m_workAvailable.notify_all();
    return true;
}

void CDS_CalculationScheduler::RestoreIdleAfterStop(const std::vector<ICIDF*>& components)
{
    // Queued components that no worker took, and those whose calculation was dropped.
    for (ICIDF* component : components) {
        CallComponent(component, [component] {
            if (component->GetState() != CALC_STATE_IDLE)
                component->SetState(CALC_STATE_IDLE);
        });
    }
}

void CDS_CalculationScheduler::RecordNeverReady(const std::vector<ICIDF*>& components,
                                                const std::vector<bool>& queuedOnce)
{
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (queuedOnce[i])
            continue;
        CString name;
        if (!ComponentName(components[i], name))
            name = "(unnamed component)";
        ClearIterationResults(components[i]);
        RecordProblem(IsFedFromOutside(components[i], components) ? ProblemKind::FedFromOutside
                                                                  : ProblemKind::NeverReady,
                      name);
        m_LeftOut.push_back(name);
    }
}

void CDS_CalculationScheduler::RecordProblem(ProblemKind kind, const CString& name)
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    const CString version = designVersion != nullptr ? static_cast<IExtObject*>(designVersion)->GetName() : CString();
    auto entry = std::find_if(m_Problems.begin(), m_Problems.end(), [&](const RunProblem& problem) {
        return problem.kind == kind && problem.designVersion == version;
    });
    if (entry == m_Problems.end())
        entry = m_Problems.insert(m_Problems.end(), RunProblem{version, kind, {}});
    if (std::find(entry->names.begin(), entry->names.end(), name) == entry->names.end())
        entry->names.push_back(name);
}

bool CDS_CalculationScheduler::LeftComponentsOut() const
{
    return std::any_of(m_Problems.begin(), m_Problems.end(),
                       [](const RunProblem& problem) { return problem.kind != ProblemKind::OptimizationFailed; });
}

void CDS_CalculationScheduler::SendRunSummary()
{
    for (const RunProblem& problem : m_Problems) {
        const char* format = nullptr;
        switch (problem.kind) {
        case ProblemKind::NeverReady:
            format = "Design Version: %s: these components never became ready and were not calculated: %s";
            break;
        case ProblemKind::FedFromOutside:
            format = "Design Version: %s: these components were not calculated, as they are fed from outside "
                     "the entered subsystem: %s";
            break;
        case ProblemKind::OptimizationFailed:
            format = "Design Version: %s: these optimizations failed: %s";
            break;
        }
        CString text;
        text.Format(format, problem.designVersion.GetString(), JoinNames(problem.names).GetString());
        SendText(text);
    }
}

void CDS_CalculationScheduler::OptimizeCurrentIteration()
{
    SendIterationLine("Optimizing Project: %s, Design Version: %s, Iteration %d of %d ...");
    RunOptimizations();
}

void CDS_CalculationScheduler::OptimizeAllIterations()
{
    for (int i = 0; !IsAbortRequested(); ++i) {
        CDS_DesignVersion* designVersion = GetDesignVersion();
        if (designVersion == nullptr || i >= static_cast<IExtObject*>(designVersion)->GetIterationCount())
            break;
        Send(WM_CALC_ITERATION_CHANGED, static_cast<WPARAM>(i), 0);
        OptimizeCurrentIteration();
    }
}

void CDS_CalculationScheduler::OptimizeProject()
{
    for (CDS_DesignVersion* designVersion : m_RunDesignVersions) {
        if (IsAbortRequested())
            break;
        Send(WM_CALC_DESIGN_VERSION, reinterpret_cast<WPARAM>(designVersion), 0);
        OptimizeAllIterations();
        Send(WM_CALC_DESIGN_VERSION_DONE, 0, 0);
    }
}

void CDS_CalculationScheduler::RunOptimizations()
{
    SetRunOptimizations(TRUE);
    Send(WM_CALC_PREPARE_OPTIMIZATIONS, 0, 0);
    if (HasNoEnabledOptimization()) {
        SendText(TextNoEnabledOptimization);
        return;
    }
    if (!RunEnabledOptimizations())
        SendText(TextOptimizationFailed);
}

BOOL CDS_CalculationScheduler::RunEnabledOptimizations()
{
    CDS_OptimizationMgr* manager = nullptr;
    {
        std::lock_guard lock(m_mutex);
        manager = m_pOptimizationMgr;
    }
    for (POSITION position = manager != nullptr ? manager->GetHeadPosition() : nullptr; position != nullptr;) {
        // An abort ends the run; the optimizations left have not failed.
        if (IsAbortRequested())
            return TRUE;
        IExtObject* object = manager->GetNext(position);
        CDS_Optimization* optimization = DYNAMIC_DOWNCAST(CDS_Optimization, object->GetObject());
        if (optimization == nullptr || !optimization->IsEnabled())
            continue;
        const CString name = object->GetName();
        CString text;
        text.Format("Starting optimization: %s", name.GetString());
        SendText(text);
        if (!RunOptimization(*optimization, name)) {
            RecordProblem(ProblemKind::OptimizationFailed, name);
            return FALSE;
        }
        text.Format("Finished optimization: %s", name.GetString());
        SendText(text);
    }
    return TRUE;
}

bool CDS_CalculationScheduler::RunOptimization(CDS_Optimization& optimization, const CString& name)
{
    BOOL succeeded = FALSE;
    const auto failure = FailureOf([&] {
        optimization.Reset();
        succeeded = optimization.Run();
    });
    if (failure)
        SendText(ThrownText(name, *failure));
    return !failure && succeeded;
}

LRESULT CDS_CalculationScheduler::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hDialog != nullptr ? ::SendMessage(m_hDialog, message, wParam, lParam) : 0;
}

LRESULT CDS_CalculationScheduler::SendText(const CString& text)
{
    return Send(WM_CALC_TEXT, reinterpret_cast<WPARAM>(&text), 0);
}

// --- Workers ----------------------------------------------------------------------------------

UINT CDS_CalculationScheduler::WorkerThreadProc(LPVOID parameter)
{
    auto& self = *static_cast<RunThread*>(parameter);
    self.scheduler->RunWorker(self);
    return 0;
}

void CDS_CalculationScheduler::RunWorker(RunThread& self)
{
    // Kept from one component to the next: a component without a name reports with the text of
    // the one before.
    CString text;
    while (ICIDF* component = PopReady(self)) {
        if (const auto failure = FailureOf([&] { Calculate(self, component, text); }))
            FailHeld(self, component, *failure);
    }
    AnnounceExit(self);
}

void CDS_CalculationScheduler::FailHeld(RunThread& self, ICIDF* component, const CString& error)
{
    bool held = false;
    {
        std::lock_guard lock(m_mutex);
        held = self.held == component;
    }
    if (!held) {
        StopOnFailure(error);
        return;
    }
    HoldForFailure(self);
    ReportThrown(NameOf(component), error);
    FinishComponent(self);
}

ICIDF* CDS_CalculationScheduler::PopReady(RunThread& self)
{
    ++m_nLookingWorkers;
    SpinBriefly([this] { return m_bStopRequested || m_nQueued.load() > 0; });
    std::unique_lock lock(m_mutex);
    // Counted until here: a component queued meanwhile is seen by the wait's first check.
    --m_nLookingWorkers;
    m_workAvailable.wait(lock, [this] { return m_bStopRequested || (!m_Options.paused && !m_Ready.empty()); });
    if (m_bStopRequested)
        return nullptr;
    const QueuedComponent queued = m_Ready.front();
    m_Ready.pop_front();
    m_nQueued = m_Ready.size();
    self.held = queued.component;
    self.heldPosition = queued.position;
    ++m_nInFlight;
    const bool wake = IsDispatcherDue();
    lock.unlock();
    // Woken after the lock is left, so that the dispatcher does not wake only to wait for it.
    if (wake)
        m_dispatcherWake.notify_one();
    return queued.component;
}

bool CDS_CalculationScheduler::AwaitStart()
{
    if (!m_bStartHeld.load(std::memory_order_acquire))
        return !m_bStopRequested;
    std::unique_lock lock(m_mutex);
    m_startGate.wait(lock, [this] { return m_bStopRequested || !IsStartHeld(); });
    return !m_bStopRequested;
}

bool CDS_CalculationScheduler::SendReport(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bStopRequested)
        return false;
    Send(message, wParam, lParam);
    return !m_bStopRequested;
}

// The order of a component's reports and its state during each: queued while its name is shown,
// calculating until its progress is full, idle (calculated) from its status on.
void CDS_CalculationScheduler::Calculate(RunThread& self, ICIDF* component, CString& text)
{
    const HANDLE handle = self.Handle();
    const LPARAM worker = reinterpret_cast<LPARAM>(handle);
    CString name;
    const bool named = ComponentName(component, name);
    if (named)
        text.Format("%s ........... ", name.GetString());
    component->SetThreadID(HandleToULong(handle));
    // A report's handler may pause or stop the run; a stopped worker leaves its component as it is,
    // for the dispatcher to make idle again.
    if (!SendReport(WM_CALC_PROGRESS, 0, worker) ||
        !SendReport(WM_CALC_THREAD_TEXT, reinterpret_cast<WPARAM>(&text), worker) || !AwaitStart()) {
        FinishComponent(self);
        return;
    }

    CString error;
    const LONG result = CalculateOrFail(component, error);
    if (result == CALC_RESULT_ERROR)
        HoldForFailure(self);
    // After an abort the result is dropped: nothing more is reported.
    if (!SendReport(WM_CALC_PROGRESS, 100, worker)) {
        FinishComponent(self);
        return;
    }
    component->SetState(CALC_STATE_IDLE);
    if (!error.IsEmpty()) {
        name = NameOf(component);
        text.Format("%s... %s", name.GetString(), ThrownText(name, error).GetString());
    } else if (named) {
        text.Format("%s... %s", name.GetString(), component->GetStatusText(result).GetString());
    }
    const CString box = result == CALC_RESULT_ERROR ? ErrorBoxText(component, text) : CString();
    // Taken now, so that nothing of the component is touched after a report that stops the run.
    CStringArray lines;
    if (result == CALC_RESULT_MESSAGES) {
        if (CStringArray* messages = component->GetMessages()) {
            lines.Copy(*messages);
            messages->RemoveAll();
        }
    }
    if (!SendReport(WM_CALC_THREAD_TEXT, reinterpret_cast<WPARAM>(&text), worker)) {
        FinishComponent(self);
        return;
    }
    if (result == CALC_RESULT_ERROR)
        SendReport(WM_CALC_ERROR, reinterpret_cast<WPARAM>(&box), 0);
    for (INT_PTR i = 0; result == CALC_RESULT_MESSAGES && i < lines.GetSize(); ++i) {
        if (!SendReport(WM_CALC_TEXT, reinterpret_cast<WPARAM>(&lines[i]), 0))
            break;
    }
    FinishComponent(self);
}

LONG CDS_CalculationScheduler::CalculateOrFail(ICIDF* component, CString& error)
{
    LONG result = CALC_RESULT_ERROR;
    if (const auto failure = FailureOf([&] {
            component->SetState(CALC_STATE_CALCULATING);
            result = component->Calculate();
        })) {
        error = *failure;
        return CALC_RESULT_ERROR;
    }
    return result;
}

CString CDS_CalculationScheduler::ErrorBoxText(ICIDF* component, const CString& text)
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    CString path;
    // On the main layout the text as the component reports it says enough.
    if (designVersion == nullptr || !PathTo(*designVersion, component, path) || path.Find(" / ") < 0)
        return text;
    return text + "\nComponent: " + MainLayoutName + " / " + path;
}

void CDS_CalculationScheduler::HoldForFailure(RunThread& self)
{
    std::lock_guard lock(m_mutex);
    if (!m_Options.stopOnErrors || m_bStopRequested)
        return;
    self.failing = true;
    ++m_nFailuresReported;
    UpdateStartHeld();
}

void CDS_CalculationScheduler::FinishComponent(RunThread& self)
{
    bool wake = false;
    bool scan = false;
    bool releasesStarts = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_bDispatching)
            m_Finished.push_back(self.heldPosition);
        self.held = nullptr;
        if (self.failing) {
            self.failing = false;
            --m_nFailuresReported;
            UpdateStartHeld();
            releasesStarts = !IsStartHeld();
        }
        --m_nInFlight;
        ++m_nGeneration;
        m_nFinishes = m_nGeneration;
        // Nobody scans: this worker looks for what its component made ready itself.
        scan = m_pScan != nullptr && !m_bScanning && !m_bStopRequested && HasRoom();
        if (scan) {
            m_bScanning = true;
            BeginScanLocked();
        } else {
            wake = IsDispatcherDue();
        }
    }
    if (releasesStarts)
        m_startGate.notify_all();
    if (scan)
        ScanAfterFinish();
    else if (wake)
        m_dispatcherWake.notify_one();
}

void CDS_CalculationScheduler::ScanAfterFinish()
{
    bool pushed = false;
    const auto failure = FailureOf([&] { pushed = ScanAndPush(true); });
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_bScanning = false;
        if (!pushed && IsIdle())
            m_bIdleCheckDue = true;
        // Finishes during the scan, an iteration that may be over, or a stop waiting for the scan.
        wake = m_bIdleCheckDue || IsDispatcherDue() || m_bStopRequested;
    }
    if (wake)
        m_dispatcherWake.notify_one();
    ReportScanFailures();
    if (failure)
        StopOnFailure(*failure);
}

void CDS_CalculationScheduler::AnnounceExit(RunThread& self)
{
    DWORD joiner = 0;
    {
        std::lock_guard lock(m_mutex);
        self.exited = true;
        joiner = m_dwJoiner;
    }
    if (joiner != 0)
        PostThreadMessage(joiner, WM_NULL, 0, 0);
}

bool CDS_CalculationScheduler::HasRoom() const
{
    return static_cast<int>(m_Ready.size()) < m_nRunWorkers;
}

bool CDS_CalculationScheduler::DispatcherMayScan() const
{
    return m_bStopRequested
        || (!m_bScanning && ((m_nGeneration != m_nScannedGeneration && HasRoom()) || m_bIdleCheckDue));
}

// Nothing queued, calculating or reporting, and nothing finished since the last scan began.
bool CDS_CalculationScheduler::IsIdle() const
{
    return m_Ready.empty() && m_nInFlight == 0 && m_nGeneration == m_nScannedGeneration;
}

bool CDS_CalculationScheduler::AreTakenComponentsReported() const
{
    return std::all_of(m_Threads.begin(), m_Threads.end(),
                       [](const auto& thread) { return thread->held == nullptr || thread->blocksStopper; });
}

bool CDS_CalculationScheduler::IsFedByHeld(std::size_t position) const
{
    const vell::detail::ComponentLinks& links = m_pScan->candidates.Links();
    return std::any_of(m_Threads.begin(), m_Threads.end(), [&](const auto& thread) {
        return thread->held != nullptr && links.Feeds(thread->heldPosition, position);
    });
}

bool CDS_CalculationScheduler::IsDispatcherDue() const
{
    return m_bDispatching && DispatcherMayScan();
}

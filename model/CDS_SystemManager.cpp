#include "model/CDS_SystemManager.h"

#include "framework/IComponent.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/ISubsystem.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Messages.h"
#include "platform/base/OwnerThreadCalls.h"

#include <functional>
#include <type_traits>

namespace {

// The bit of the targets word that selects each target flag, in flag order.
constexpr LONG kTargetBits[] = {
    UPDATE_TARGET_PROJECT_BROWSER, UPDATE_TARGET_RESERVED_1,   UPDATE_TARGET_SWEEP_PAGE,
    UPDATE_TARGET_VIEWS,           UPDATE_TARGET_RESERVED_10,  UPDATE_TARGET_REPORT,
    UPDATE_TARGET_RESULTS_PAGE,    UPDATE_TARGET_RESERVED_80,  UPDATE_TARGET_PARAMETER_GROUPS,
};

// Actions and targets words carry nothing above their low 16 bits.
constexpr LONG kLowWord = 0xFFFF;

DWORD ComponentNumberOf(DWORD id)
{
    return (id & OBJECT_ID_COMPONENT_MASK) >> 16;
}

IComponent* QueryComponent(IExtObject& object)
{
    IComponent* component = nullptr;
    if (FAILED(object.QueryInterface(IID_IComponent, reinterpret_cast<void**>(&component))))
        return nullptr;
    // The list that holds the component keeps it alive; the lookup needs no reference of its own.
    if (component)
        component->Release();
    return component;
}

// Subsystems answer ISubsystem; the sheet's list holds the reference that keeps them alive.
ISubsystem* AsSubsystem(IExtObject& object)
{
    ISubsystem* subsystem = nullptr;
    if (FAILED(object.QueryInterface(IID_ISubsystem, reinterpret_cast<void**>(&subsystem))))
        return nullptr;
    if (subsystem)
        subsystem->Release();
    return subsystem;
}

// Calls `visit` for every subsystem placed on the sheet itself; each subsystem reaches those inside
// it on its own.
template <typename Visit>
void ForEachSubsystem(CDS_Layout& sheet, Visit visit)
{
    for (POSITION position = sheet.GetHeadPosition(); position != nullptr;) {
        if (ISubsystem* subsystem = AsSubsystem(*sheet.GetNext(position)))
            visit(*subsystem);
    }
}

} // namespace

template <typename Call>
auto CDS_SystemManager::OnOwnerThread(Call call)
{
    using Result = decltype(call());
    if constexpr (std::is_void_v<Result>) {
        m_pOwnerCalls->Run([&] { call(); });
    } else {
        Result result{};
        m_pOwnerCalls->Run([&] { result = call(); });
        return result;
    }
}

CDS_SystemManager::CDS_SystemManager() : m_pOwnerCalls(std::make_unique<vell::OwnerThreadCalls>())
{
    // Until the first update sets them, SetCurrentIteration and SetIterationCount read flag 9:
    // refreshing is the safe answer.
    for (BOOL& flag : m_bTargets)
        flag = TRUE;
}

CDS_SystemManager::~CDS_SystemManager() = default;

bool CDS_SystemManager::IsOwnerThread() const
{
    return m_pOwnerCalls->IsOwnerThread();
}

HRESULT CDS_SystemManager::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid != IID_ISystemManager) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<ISystemManager*>(this);
    AddRef();
    return S_OK;
}

BOOL CDS_SystemManager::GetSaveMonitorData()
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return GetSaveMonitorData(); });
    return m_pDocument ? m_pDocument->GetSaveMonitorData() : TRUE;
}

void CDS_SystemManager::OutputText(CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { OutputText(text); });
    if (IOutputWindowSink* output = GetOutputWindow())
        output->AddLine(text);
}

LONG CDS_SystemManager::UpdateObject(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateObject(id, action, targets); });
    g_dwObjectID = id;
    switch (GetObjectIDKind()) {
    case OBJECT_KIND_DESIGN_VERSION:
        return UpdateDesignVersion(id, action, targets);
    case OBJECT_KIND_COMPONENT:
        return UpdateComponent(id, action, targets);
    case OBJECT_KIND_PORT:
        return UpdatePort(id, action, targets);
    case OBJECT_KIND_PARAMETER:
        return UpdateParameter(id, action, targets);
    case OBJECT_KIND_RESULT:
        return UpdateResult(id, action, targets);
    case OBJECT_KIND_GRAPH:
    case OBJECT_KIND_EXTERNAL_GRAPH:
        return UpdateGraph(id, action, targets);
    case OBJECT_KIND_VIEW:
        return UpdateProjectObject(id, action, targets);
    case OBJECT_KIND_OPTIMIZATION:
        return UpdateObjectInViews(id, action, targets);
    case OBJECT_KIND_NONE:
    case OBJECT_KIND_MANAGER:
    case OBJECT_KIND_RESERVED_8:
    case OBJECT_KIND_RESERVED_11:
    case OBJECT_KIND_RESERVED_12:
        return 0;
    }
    return 0;
}

LONG CDS_SystemManager::UpdateParameterGroupsForAction(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateParameterGroupsForAction(id, action, targets); });
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
    case UPDATE_ACTION_CHANGED:
        ShowActiveLayoutInGroupBar();
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        ClearGroupBar();
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->ReloadCurrentCell();
        ShowActiveLayoutInGroupBar();
        UpdateAllDocumentViews();
        break;
    default:
        break;
    }
    return 1;
}

LONG CDS_SystemManager::UpdateComponent(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateComponent(id, action, targets); });
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        if (ISweepPageSink* sweep = SweepPageTarget()) {
            if (IExtObject* component = GetObjectFromID(id)) {
                if (AsSubsystem(*component))
                    sweep->AddSweptParametersDeep(component);
                else
                    sweep->AddSweptParameters(component);
            }
        }
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->AddComponent(id);
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        if (IChildFrameSink* childFrame = ViewsTarget()) {
            childFrame->RefreshAllViews();
            IExtObject* component = GetObjectFromID(id);
            if (ISubsystem* subsystem = component ? AsSubsystem(*component) : nullptr)
                childFrame->RenameSubsystemLayout(subsystem);
        }
        if (m_bTargets[FlagViews])
            UpdateAllDocumentViews();
        if (IReportPageSink* report = ReportTarget())
            report->UpdateReport();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->UpdateValues();
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->RemoveParameterIDs(id);
        if (IResultsPageSink* results = ResultsPageTarget())
            results->RemoveResultIDs(id);
        NotifyDesignVersionLists(id, true, true);
        NotifyViewListRemoved(id);
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->RemoveComponent(id);
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->SelectObject(id);
        break;
    default:
        break;
    }
    return 1;
}

LONG CDS_SystemManager::UpdatePort(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdatePort(id, action, targets); });
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED: {
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        RefreshDocumentViews();
        // Graphs and views that follow the port's signal.
        if (IExtObject* owner = GetComponentFromID(id)) {
            if (IComponent* component = QueryComponent(*owner))
                component->GetGraphs()->OnObjectChanged(id);
        }
        if (CDS_ViewMgr* views = GetViewMgr())
            views->OnObjectChanged(id);
        SetModified();
        break;
    }
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        break;
    default:
        break;
    }
    return 1;
}

LONG CDS_SystemManager::UpdateGraph(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateGraph(id, action, targets); });
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        NotifyViewListRemoved(id);
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        break;
    default:
        break;
    }
    return 1;
}

LONG CDS_SystemManager::UpdateResult(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateResult(id, action, targets); });
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        if (IResultsPageSink* results = ResultsPageTarget()) {
            results->AddResultID(id);
            results->Refill();
        }
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        if (IChildFrameSink* childFrame = ViewsTarget())
            childFrame->RefreshAllViews();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        if (IResultsPageSink* results = ResultsPageTarget()) {
            results->RemoveResultIDs(id);
            results->Refill();
        }
        NotifyDesignVersionLists(id, true, true);
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        break;
    default:
        break;
    }
    return 1;
}

LONG CDS_SystemManager::UpdateParameter(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateParameter(id, action, targets); });
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        if (targets & UPDATE_PARAMETER_SWEPT) {
            if (ISweepPageSink* sweep = GetSweepPage())
                sweep->AddParameterID(id);
        }
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        if (IParameterGroupBarSink* bar = GetParameterGroupBar())
            bar->AddParameter(id, 0);
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->UpdateValues();
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        if (ISweepPageSink* sweep = GetSweepPage()) {
            if (targets & UPDATE_PARAMETER_SWEPT)
                sweep->AddParameterID(id);
            else if (targets & UPDATE_PARAMETER_NOT_SWEPT)
                sweep->RemoveParameterIDs(id);
        }
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        RefreshDocumentViews();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->UpdateValues();
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        if (ISweepPageSink* sweep = GetSweepPage()) {
            sweep->RemoveParameterIDs(id);
            if (m_bTargets[FlagSweepPage])
                sweep->Refill();
        }
        if (IResultsPageSink* results = ResultsPageTarget()) {
            results->RemoveResultIDs(id);
            results->Refill();
        }
        if (IParameterGroupBarSink* bar = GetParameterGroupBar()) {
            bar->RemoveParameter(id);
            if (m_bTargets[FlagParameterGroups])
                bar->UpdateValues();
        }
        NotifyDesignVersionLists(id, true, false);
        NotifyViewListRemoved(id);
        NotifyDesignVersionLists(id, false, true);
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        break;
    default:
        break;
    }
    return 1;
}

IExtObject* CDS_SystemManager::FindGlobalObject(const char* name)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return FindGlobalObject(name); });
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    if (!designVersion || !name)
        return nullptr;
    return designVersion->GetParameterMgr()->FindByName(name);
}

void CDS_SystemManager::SetUpdateTargets(LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { SetUpdateTargets(targets); });
    const bool invert = targets == 0 || (targets & UPDATE_TARGETS_INVERT) != 0;
    for (int flag = 0; flag < FlagCount; ++flag) {
        const bool selected = (targets & kTargetBits[flag]) != 0;
        m_bTargets[flag] = selected != invert ? TRUE : FALSE;
    }
}

LRESULT CDS_SystemManager::PostMainFrameUpdate()
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return PostMainFrameUpdate(); });
    if (!m_pMainFrame)
        return 0;
    return SendMessage(m_pMainFrame->GetSafeHwnd(), WM_MAINFRAME_REFRESH_PAGES, 0, 0);
}

void CDS_SystemManager::SetProgress(int position, CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { SetProgress(position, text); });
    if (IProgressWindowSink* progress = GetProgressDialog()) {
        progress->SetProgressPos(position);
        progress->SetProgressText(text);
    }
}

void CDS_SystemManager::SetProgressText(CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { SetProgressText(text); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        progress->SetProgressText(text);
}

void CDS_SystemManager::SetProgressPos(int position)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { SetProgressPos(position); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        progress->SetProgressPos(position);
}

void CDS_SystemManager::HideProgress()
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { HideProgress(); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        progress->HideProgress();
}

void CDS_SystemManager::ShowProgressAnimation(UINT animation, int lastFrame, int position, CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { ShowProgressAnimation(animation, lastFrame, position, text); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        progress->ShowProgressAnimation(animation, lastFrame, position, text);
}

void CDS_SystemManager::ShowProgressImage(HBITMAP bitmap, int position, CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { ShowProgressImage(bitmap, position, text); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        progress->ShowProgress(bitmap, position, text);
}

void CDS_SystemManager::ShowProgressBitmap(UINT bitmap, int position, CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { ShowProgressBitmap(bitmap, position, text); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        progress->ShowProgressBitmap(bitmap, position, text);
}

BOOL CDS_SystemManager::IsUpdateTarget(LONG targetBit) const
{
    for (int flag = 0; flag < FlagCount; ++flag) {
        if (kTargetBits[flag] == targetBit)
            return m_bTargets[flag];
    }
    return FALSE;
}

IExtObject* CDS_SystemManager::GetObjectFromID(DWORD id)
{
    g_dwObjectID = id;
    const EObjectKind kind = GetObjectIDKind();
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    IExtObject* owner = GetComponentFromID(id);
    IComponent* component = owner ? QueryComponent(*owner) : nullptr;

    switch (kind) {
    case OBJECT_KIND_DESIGN_VERSION:
        return designVersion ? m_pDocument->GetDesignVersionMgr()->FindByID(id) : nullptr;
    case OBJECT_KIND_COMPONENT:
        return owner;
    case OBJECT_KIND_PORT:
        return component ? component->GetPorts()->FindByID(id) : nullptr;
    case OBJECT_KIND_PARAMETER:
        if (component)
            return component->GetParameters()->FindByID(id);
        if (designVersion && ComponentNumberOf(id) == 0)
            return designVersion->GetParameterMgr()->FindByID(id);
        return nullptr;
    case OBJECT_KIND_RESULT:
        return component ? component->GetResults()->FindByID(id) : nullptr;
    case OBJECT_KIND_GRAPH:
        return component ? component->GetGraphs()->FindByID(id) : nullptr;
    case OBJECT_KIND_VIEW: {
        CDS_ViewMgr* views = GetViewMgr();
        return views ? views->FindByID(id) : nullptr;
    }
    case OBJECT_KIND_OPTIMIZATION:
        return designVersion ? designVersion->GetOptimizationMgr()->FindByID(id) : nullptr;
    case OBJECT_KIND_EXTERNAL_GRAPH:
        return designVersion ? designVersion->GetExternalGraphMgr()->FindByID(id) : nullptr;
    case OBJECT_KIND_NONE:
    case OBJECT_KIND_MANAGER:
    case OBJECT_KIND_RESERVED_8:
    case OBJECT_KIND_RESERVED_11:
    case OBJECT_KIND_RESERVED_12:
        return nullptr;
    }
    return nullptr;
}

LONG CDS_SystemManager::UpdateObjectInViews(DWORD id, LONG action, LONG targets)
{
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        if (m_bTargets[FlagViews])
            UpdateAllDocumentViews();
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->UpdateValues();
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        SetModified();
        break;
    default:
        break;
    }
    return 1;
}

IExtObject* CDS_SystemManager::GetComponentFromID(DWORD id)
{
    const DWORD number = ComponentNumberOf(id);
    CDS_DesignVersion* designVersion = number != 0 ? GetDesignVersionFromID(id) : nullptr;
    return designVersion ? designVersion->FindByNumber(static_cast<int>(number)) : nullptr;
}

CDS_DesignVersion* CDS_SystemManager::GetCurrentDesignVersion()
{
    CDS_DesignVersionMgr* designVersions = m_pDocument ? m_pDocument->GetDesignVersionMgr() : nullptr;
    return designVersions ? designVersions->GetCurrent() : nullptr;
}

LONG CDS_SystemManager::UpdateDesignVersion(DWORD id, LONG action, LONG targets)
{
    if (id == 0 || !m_pDocument)
        return 0;
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    if (!designVersion)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        if (IReportPageSink* report = ReportTarget())
            report->UpdateReport();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        ShowActiveLayoutInGroupBar();
        SetModified();
        FillCombos(GetCurrentDesignVersion());
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        RefreshDocumentViews();
        if (IReportPageSink* report = ReportTarget())
            report->UpdateReport();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        ShowActiveLayoutInGroupBar();
        SetModified();
        FillCombos(GetCurrentDesignVersion());
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        if (ISweepPageSink* sweep = SweepPageTarget()) {
            sweep->RemoveParameterIDs(id);
            sweep->Refill();
        }
        if (m_bTargets[FlagViews])
            CloseSubsystemLayouts(*designVersion);
        if (IReportPageSink* report = ReportTarget())
            report->UpdateReport();
        if (IResultsPageSink* results = ResultsPageTarget()) {
            results->RemoveResultIDs(id);
            results->Refill();
        }
        ClearGroupBar();
        RemoveDockedWindows(*designVersion);
        NotifyViewListRemoved(id);
        SetModified();
        FillCombos(GetCurrentDesignVersion());
        break;
    case UPDATE_ACTION_SHOWN:
        if (IProjectBrowserSink* browser = BrowserTarget()) {
            browser->RefreshSelectionStates();
            browser->SelectObject(id);
        }
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        if (IResultsPageSink* results = ResultsPageTarget())
            results->Refill();
        ShowActiveLayoutInGroupBar();
        FillCombos(designVersion);
        UpdateAllDocumentViews();
        break;
    default:
        break;
    }
    return 1;
}

BOOL CDS_SystemManager::SetCurrentIteration(int iteration, CDS_Layout* layout)
{
    CDS_Layout* target = layout ? layout : GetCurrentDesignVersion();
    if (target) {
        IExtObject* asObject = static_cast<IExtObject*>(target);
        asObject->SetCurrentIteration(iteration);
        if (m_pMainFrame)
            m_pMainFrame->FillSweepIterationCombo(asObject->GetIterationCount(), asObject->GetCurrentIteration());
        CDS_CalculationScheduler* scheduler = m_pDocument ? m_pDocument->GetCalculationScheduler() : nullptr;
        // During a run the components' results are the run's own; they report after it.
        const bool running = layout && scheduler && scheduler->IsRunning();
        if (!running)
            target->ResetComponents();
    }
    UpdateAllDocumentViews();
    if (IParameterGroupBarSink* bar = GroupBarTarget())
        bar->UpdateValues();
    SetModified();
    return TRUE;
}

BOOL CDS_SystemManager::RefreshResultViews()
{
    if (IResultsPageSink* results = GetResultsPage())
        results->Refill();
    if (IChildFrameSink* childFrame = GetActiveChildFrame())
        childFrame->RefreshAllViews();
    if (m_pMainFrame)
        m_pMainFrame->NotifyDockerViews();
    return TRUE;
}

void CDS_SystemManager::UpdateAllBrowserPages()
{
    if (IProjectBrowserSink* browser = GetProjectBrowser())
        browser->RefreshSelectionStates();
}

void CDS_SystemManager::ShowMainLayout()
{
    if (IChildFrameSink* childFrame = GetActiveChildFrame())
        childFrame->ShowMainLayout();
}

void CDS_SystemManager::UpdateReportTab()
{
    if (IReportPageSink* report = GetReportPage())
        report->UpdateReport();
}

void CDS_SystemManager::RefillResultsTab()
{
    if (IResultsPageSink* results = GetResultsPage())
        results->Refill();
}

void CDS_SystemManager::UpdateSweepPage()
{
    if (ISweepPageSink* sweep = GetSweepPage())
        sweep->Refill();
}

void CDS_SystemManager::UpdateParameterGroups()
{
    if (IParameterGroupBarSink* bar = GetParameterGroupBar())
        bar->UpdateValues();
}

CDS_DesignVersion* CDS_SystemManager::GetDesignVersionFromID(DWORD id)
{
    const int number = static_cast<int>(id >> 28);
    CDS_DesignVersionMgr* designVersions = m_pDocument ? m_pDocument->GetDesignVersionMgr() : nullptr;
    if (number == 0 || !designVersions)
        return nullptr;
    return designVersions->FindByNumber(number);
}

ISubsystem* CDS_SystemManager::GetSubsystemFromID(DWORD id)
{
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    if (!designVersion)
        return nullptr;
    ISubsystem* holder = nullptr;
    ForEachSubsystem(*designVersion, [&](ISubsystem& subsystem) {
        if (!holder)
            holder = subsystem.FindSubsystemOf(id);
    });
    return holder;
}

DWORD CDS_SystemManager::GetCurrentDesignVersionID()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    return designVersion ? static_cast<IExtObject*>(designVersion)->GetID() : 0;
}

CDS_Layout* CDS_SystemManager::GetActiveLayout()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    return designVersion ? designVersion->GetActiveLayout() : nullptr;
}

CDS_OptimizationMgr* CDS_SystemManager::GetOptimizationMgr()
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    return designVersion ? designVersion->GetOptimizationMgr() : nullptr;
}

CDS_ViewMgr* CDS_SystemManager::GetViewMgr()
{
    return m_pDocument ? m_pDocument->GetViewMgr() : nullptr;
}

BOOL CDS_SystemManager::ActivateDesignVersion(DWORD id)
{
    g_dwObjectID = id;
    if (GetObjectIDKind() != OBJECT_KIND_DESIGN_VERSION)
        return FALSE;
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    if (!designVersion)
        return FALSE;
    return ActivateDesignVersionPtr(designVersion);
}

BOOL CDS_SystemManager::ActivateDesignVersionPtr(CDS_DesignVersion* designVersion)
{
    if (!m_pDocument)
        return FALSE;
    m_pDocument->GetDesignVersionMgr()->SetCurrent(designVersion);
    return TRUE;
}

LONG CDS_SystemManager::UpdateLayout(ISystemManagerDocument* document, LONG action, LONG targets)
{
    if (!m_pDocument)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    const auto& setActiveScheduler = vell::GetAppServices().setActiveScheduler;
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->RefillPages(document);
        ShowActiveLayoutInGroupBar();
        FillCombos(GetCurrentDesignVersion());
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->RefillPages(nullptr);
        if (m_bTargets[FlagViews])
            UpdateAllDocumentViews();
        if (IParameterGroupBarSink* bar = GroupBarTarget())
            bar->UpdateValues();
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->ClearPages();
        ClearGroupBar();
        if (setActiveScheduler)
            setActiveScheduler(nullptr);
        SetModified();
        if (m_pMainFrame) {
            m_pMainFrame->ClearSweepIterationCombo();
            m_pMainFrame->ClearDesignVersionCombo();
        }
        break;
    case UPDATE_ACTION_SHOWN:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->RefillPages(nullptr);
        if (ISweepPageSink* sweep = SweepPageTarget())
            sweep->Refill();
        if (m_bTargets[FlagViews])
            UpdateAllDocumentViews();
        ShowActiveLayoutInGroupBar();
        if (setActiveScheduler)
            setActiveScheduler(m_pDocument->GetCalculationScheduler());
        FillCombos(GetCurrentDesignVersion());
        break;
    default:
        break;
    }
    return 1;
}

LONG CDS_SystemManager::UpdateProjectObject(DWORD id, LONG action, LONG targets)
{
    g_dwObjectID = id;
    if (!m_pDocument || GetObjectIDKind() != OBJECT_KIND_VIEW)
        return 0;
    SetUpdateTargets(targets & kLowWord);
    CDS_ViewMgr* views = GetViewMgr();
    IExtObject* found = views ? views->FindByID(id) : nullptr;
    CDS_View* view = found ? DYNAMIC_DOWNCAST(CDS_View, found->GetObject()) : nullptr;
    // The page steps need the view; without one they are skipped.
    IChildFrameSink* childFrame = view ? ViewsTarget() : nullptr;
    switch (action & kLowWord) {
    case UPDATE_ACTION_ADDED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectAdded(id, m_pDocument);
        if (childFrame)
            childFrame->OpenView(view);
        SetModified();
        break;
    case UPDATE_ACTION_CHANGED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRenamed(id, m_pDocument);
        if (childFrame) {
            childFrame->UpdateViewTitle(view);
            childFrame->RefreshView(view);
        }
        SetModified();
        break;
    case UPDATE_ACTION_REMOVED:
        if (IProjectBrowserSink* browser = BrowserTarget())
            browser->OnObjectRemoved(id);
        if (childFrame)
            childFrame->CloseView(view);
        SetModified();
        break;
    case UPDATE_ACTION_SHOWN:
        if (childFrame)
            childFrame->ShowView(view);
        break;
    default:
        break;
    }
    return 1;
}

void CDS_SystemManager::SetIterationCount(int count)
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    if (!designVersion)
        return;
    IExtObject* asObject = static_cast<IExtObject*>(designVersion);
    asObject->SetIterationCount(count);
    if (m_pMainFrame)
        m_pMainFrame->FillSweepIterationCombo(asObject->GetIterationCount(), asObject->GetCurrentIteration());
    if (ISweepPageSink* sweep = GetSweepPage()) {
        sweep->SetIteration(count);
        sweep->Refill();
    }
    if (IResultsPageSink* results = GetResultsPage()) {
        results->SetIteration(count);
        results->Refill();
    }
    UpdateReportTab();
    designVersion->GetExternalGraphMgr()->UpdateAll();
    if (IChildFrameSink* childFrame = GetActiveChildFrame())
        childFrame->RefreshAllViews();
    if (IParameterGroupBarSink* bar = GroupBarTarget())
        bar->UpdateValues();
    SetModified();
    UpdateAllDocumentViews();
}

IChildFrameSink* CDS_SystemManager::GetActiveChildFrame()
{
    return m_pMainFrame ? m_pMainFrame->GetActiveChildFrame() : nullptr;
}

ISweepPageSink* CDS_SystemManager::GetSweepPage()
{
    IChildFrameSink* childFrame = GetActiveChildFrame();
    return childFrame ? childFrame->GetParameterSweepsView() : nullptr;
}

IResultsPageSink* CDS_SystemManager::GetResultsPage()
{
    IChildFrameSink* childFrame = GetActiveChildFrame();
    return childFrame ? childFrame->GetResultsView() : nullptr;
}

IReportPageSink* CDS_SystemManager::GetReportPage()
{
    IChildFrameSink* childFrame = GetActiveChildFrame();
    return childFrame ? childFrame->GetReportView() : nullptr;
}

ILayoutViewSink* CDS_SystemManager::GetActiveLayoutView()
{
    IChildFrameSink* childFrame = GetActiveChildFrame();
    return childFrame ? childFrame->GetActiveLayoutView() : nullptr;
}

BOOL CDS_SystemManager::IsLayoutTabActive()
{
    IChildFrameSink* childFrame = GetActiveChildFrame();
    return childFrame ? childFrame->IsLayoutTabActive() : FALSE;
}

BOOL CDS_SystemManager::IsSweepTabActive()
{
    IChildFrameSink* childFrame = GetActiveChildFrame();
    return childFrame ? childFrame->IsParameterSweepsTabActive() : FALSE;
}

IProjectBrowserSink* CDS_SystemManager::GetProjectBrowser()
{
    return m_pMainFrame ? m_pMainFrame->GetProjectBrowser() : nullptr;
}

IParameterGroupBarSink* CDS_SystemManager::GetParameterGroupBar()
{
    return m_pMainFrame ? m_pMainFrame->GetParameterGroupBar() : nullptr;
}

IOutputWindowSink* CDS_SystemManager::GetOutputWindow()
{
    return m_pMainFrame ? m_pMainFrame->GetOutputBar() : nullptr;
}

IProgressWindowSink* CDS_SystemManager::GetProgressDialog()
{
    return m_pMainFrame ? m_pMainFrame->GetProgressDialog() : nullptr;
}

void CDS_SystemManager::ClearOutput()
{
    if (IOutputWindowSink* output = GetOutputWindow())
        output->Clear();
}

IProjectBrowserSink* CDS_SystemManager::BrowserTarget()
{
    return m_bTargets[FlagProjectBrowser] ? GetProjectBrowser() : nullptr;
}

ISweepPageSink* CDS_SystemManager::SweepPageTarget()
{
    return m_bTargets[FlagSweepPage] ? GetSweepPage() : nullptr;
}

IChildFrameSink* CDS_SystemManager::ViewsTarget()
{
    return m_bTargets[FlagViews] ? GetActiveChildFrame() : nullptr;
}

IReportPageSink* CDS_SystemManager::ReportTarget()
{
    return m_bTargets[FlagReport] ? GetReportPage() : nullptr;
}

IResultsPageSink* CDS_SystemManager::ResultsPageTarget()
{
    return m_bTargets[FlagResultsPage] ? GetResultsPage() : nullptr;
}

IParameterGroupBarSink* CDS_SystemManager::GroupBarTarget()
{
    return m_bTargets[FlagParameterGroups] ? GetParameterGroupBar() : nullptr;
}

void CDS_SystemManager::SetModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(TRUE);
}

void CDS_SystemManager::UpdateAllDocumentViews()
{
    if (m_pDocument)
        m_pDocument->UpdateAllViews();
}

void CDS_SystemManager::RefreshDocumentViews()
{
    if (!m_bTargets[FlagViews])
        return;
    if (IChildFrameSink* childFrame = GetActiveChildFrame())
        childFrame->RefreshAllViews();
    UpdateAllDocumentViews();
}

void CDS_SystemManager::ShowActiveLayoutInGroupBar()
{
    IParameterGroupBarSink* bar = GroupBarTarget();
    CDS_Layout* layout = bar ? GetActiveLayout() : nullptr;
    if (!layout)
        return;
    bar->SetDesignVersion(layout);
    bar->Refresh();
}

void CDS_SystemManager::ClearGroupBar()
{
    if (IParameterGroupBarSink* bar = GroupBarTarget()) {
        bar->SetDesignVersion(nullptr);
        bar->Refresh();
    }
}

void CDS_SystemManager::FillCombos(CDS_DesignVersion* designVersion)
{
    if (!m_pMainFrame)
        return;
    if (designVersion) {
        IExtObject* asObject = static_cast<IExtObject*>(designVersion);
        m_pMainFrame->FillSweepIterationCombo(asObject->GetIterationCount(), asObject->GetCurrentIteration());
    }
    m_pMainFrame->FillDesignVersionCombo(m_pDocument);
}

void CDS_SystemManager::RemoveDockedWindows(CDS_DesignVersion& designVersion)
{
    CDS_Layout* layout = designVersion.GetActiveLayout();
    for (POSITION position = layout->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = layout->GetNext(position);
        IUnknown* window = nullptr;
        if (FAILED(object->QueryInterface(IID_IComponentWindow, reinterpret_cast<void**>(&window))) || !window)
            continue;
        if (m_pMainFrame)
            m_pMainFrame->RemoveDockerView(window);
        window->Release();
    }
}

void CDS_SystemManager::CloseSubsystemLayouts(CDS_DesignVersion& designVersion)
{
    // Each subsystem closes the pages of those inside it first, then its own.
    ForEachSubsystem(designVersion, [](ISubsystem& subsystem) { subsystem.CloseLayoutPages(); });
}

void CDS_SystemManager::NotifyDesignVersionLists(DWORD id, bool externalGraphs, bool optimizations)
{
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    if (!designVersion)
        return;
    if (externalGraphs)
        designVersion->GetExternalGraphMgr()->OnObjectRemoved(id);
    if (optimizations)
        designVersion->GetOptimizationMgr()->OnObjectRemoved(id);
}

void CDS_SystemManager::NotifyViewListRemoved(DWORD id)
{
    if (CDS_ViewMgr* views = GetViewMgr())
        views->OnObjectRemoved(id);
}

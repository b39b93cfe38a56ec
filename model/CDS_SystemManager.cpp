/*
 * Routes change notices about a design's objects to the user-interface sinks (project browser,
 * sweep, results and report pages, parameter group bar, views, combos, progress and output
 * windows) and answers lookups by object id. Each notice carries an id, an action and a targets
 * word: UpdateObject classifies the id, a per-kind table of steps picks the action's step, and
 * RunUpdate first turns the targets word into the m_bTargets flags that the *Target helpers read.
 * Calls made off the owner thread are run again on it through OnOwnerThread. Ids are decoded by
 * bit fields: the top four bits give the design version's number and ComponentNumberOf the
 * component's. Sinks are used only when they serve this manager, except where a layout step takes
 * them over.
 */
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
#include "platform/com/ComPtr.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace {

// The bit of the targets word that selects each target flag, in flag order.
constexpr LONG kTargetBits[] = {
    UPDATE_TARGET_PROJECT_BROWSER, UPDATE_TARGET_RESERVED_1,   UPDATE_TARGET_SWEEP_PAGE,
    UPDATE_TARGET_VIEWS,           UPDATE_TARGET_RESERVED_10,  UPDATE_TARGET_REPORT,
    UPDATE_TARGET_RESULTS_PAGE,    UPDATE_TARGET_RESERVED_80,  UPDATE_TARGET_PARAMETER_GROUPS,
};

// Actions and targets words carry nothing above their low 16 bits.
constexpr LONG kLowWord = 0xFFFF;

// Keeps the bits OBJECT_ID_COMPONENT_MASK selects, moved down by 16. Zero means no component:
// GetComponentFromID then finds nothing, and GetObjectFromID looks for a parameter on the design
// version instead.
DWORD ComponentNumberOf(DWORD id)
{
    return (id & OBJECT_ID_COMPONENT_MASK) >> 16;
}

// Calls `visit` for every subsystem placed on the sheet itself; each subsystem reaches those inside
// it on its own.
template <typename Visit>
void ForEachSubsystem(CDS_Layout& sheet, Visit visit)
{
    // GetNext advances position, so the loop stops after the last object; an object that does not
    // answer IID_ISubsystem is skipped.
    for (POSITION position = sheet.GetHeadPosition(); position != nullptr;) {
        if (ISubsystem* subsystem = vell::QueryBorrowed<ISubsystem>(sheet.GetNext(position), IID_ISubsystem))
            visit(*subsystem);
    }
}

// Reads the count and current iteration from the layout itself, so the combo follows whichever
// layout SetCurrentIteration or SetIterationCount has just changed.
void FillIterationCombo(IMainFrameSink& frame, IExtObject& layout)
{
    frame.FillSweepIterationCombo(layout.GetIterationCount(), layout.GetCurrentIteration());
}

} // namespace

// Runs the call through m_pOwnerCalls and passes back what it returns. The lambdas capture by
// reference, so arguments and result stay in this frame; Result starts value-initialized and takes
// the call's value only if Run runs it. Callers pass a lambda that calls the same method again,
// which passes its IsOwnerThread test when run there.
template <typename Call>
auto CDS_SystemManager::OnOwnerThread(Call call)
{
    using Result = decltype(call());
    // A void call has nothing to carry back, so it gets a plain wrapper; the other branch needs
    // Result to be default-constructible and assignable.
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

// Only ISystemManager is named here; the answer for any other interface id is left to
// vell::AnswerInterface.
HRESULT CDS_SystemManager::QueryInterface(REFIID riid, void** object)
{
    return vell::AnswerInterface<ISystemManager>(this, riid, object, IID_ISystemManager);
}

BOOL CDS_SystemManager::GetSaveMonitorData()
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return GetSaveMonitorData(); });
    // Without a document the answer is TRUE.
    return m_pDocument ? m_pDocument->GetSaveMonitorData() : TRUE;
}

void CDS_SystemManager::OutputText(CString text)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { OutputText(text); });
    // The text is dropped when there is no main frame or it has no output bar.
    if (IOutputWindowSink* output = GetOutputWindow())
        output->AddLine(text);
}

LONG CDS_SystemManager::UpdateObject(DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return UpdateObject(id, action, targets); });
    // GetObjectIDKind is given no id of its own, so g_dwObjectID must hold this one first; the
    // same pairing recurs in GetObjectFromID, UpdateProjectObject and ActivateDesignVersion.
    g_dwObjectID = id;
    // Each case returns what its entry point returns: 1 once RunUpdate ran, 0 when an early check
    // failed. Graphs and external graphs share UpdateGraph.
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
    // Kinds with nothing to update answer 0, as does a value outside the enumeration after the
    // switch.
    case OBJECT_KIND_NONE:
    case OBJECT_KIND_MANAGER:
    case OBJECT_KIND_RESERVED_8:
    case OBJECT_KIND_RESERVED_11:
    case OBJECT_KIND_RESERVED_12:
        return 0;
    }
    return 0;
}

// What an update's steps work on, as its prologue finds it.
struct CDS_SystemManager::UpdateContext {
    // The object the notice is about; layout updates leave it 0 and carry a document instead.
    DWORD id = 0;
    // The whole word: parameter steps read the sweep bits above the nine targets.
    LONG targets = 0;
    // The document whose pages a document-level update refills.
    ISystemManagerDocument* document = nullptr;
    // Set only by UpdateDesignVersion, which returns before RunUpdate when it is null, so the
    // design version steps may dereference it.
    CDS_DesignVersion* designVersion = nullptr;
    // Filled by the view table's prepare step; null when the view manager does not list the id or
    // the object is not a CDS_View.
    CDS_View* view = nullptr;
    // Set for views only: the child frame when the view exists and the views are a target.
    IChildFrameSink* childFrame = nullptr;
};

// The steps of one kind of object, one for each action; a missing step does nothing. As nested
// members they reach the manager's targets and shared steps.
struct CDS_SystemManager::UpdateSteps {
    using Step = void (*)(CDS_SystemManager&, UpdateContext&);

    // Runs once the targets are set, before the action's step.
    Step prepare = nullptr;
    // A field left out of a table's designated initializer stays null and that action does
    // nothing. Designated initializers must follow this declaration order: prepare, added,
    // changed, removed, shown.
    Step added = nullptr;
    Step changed = nullptr;
    Step removed = nullptr;
    Step shown = nullptr;

    // Only the four known actions pick a step; any other value returns null, and RunUpdate still
    // answers 1 for it.
    Step ForAction(LONG action) const
    {
        switch (action) {
        case UPDATE_ACTION_ADDED:
            return added;
        case UPDATE_ACTION_CHANGED:
            return changed;
        case UPDATE_ACTION_REMOVED:
            return removed;
        case UPDATE_ACTION_SHOWN:
            return shown;
        default:
            return nullptr;
        }
    }

    // One table per object kind; UpdateObject and the Update* entry points choose which table
    // RunUpdate runs.
    static const UpdateSteps designVersion, component, port, graph, result, parameter, view, optimization,
        parameterGroups, layout;

    // Pieces several kinds share.
    static void BrowserAdded(CDS_SystemManager& manager, DWORD id)
    {
        // BrowserTarget is null unless the browser flag is set and the browser serves this
        // manager, so these helpers are silent otherwise.
        if (IProjectBrowserSink* browser = manager.BrowserTarget())
            browser->OnObjectAdded(id, &manager);
    }
    static void BrowserRenamed(CDS_SystemManager& manager, DWORD id)
    {
        if (IProjectBrowserSink* browser = manager.BrowserTarget())
            browser->OnObjectRenamed(id, &manager);
    }
    static void BrowserRemoved(CDS_SystemManager& manager, DWORD id)
    {
        if (IProjectBrowserSink* browser = manager.BrowserTarget())
            browser->OnObjectRemoved(id, &manager);
    }
    static void RefillSweepPage(CDS_SystemManager& manager)
    {
        if (ISweepPageSink* sweep = manager.SweepPageTarget())
            sweep->Refill();
    }
    static void RefillResultsPage(CDS_SystemManager& manager)
    {
        if (IResultsPageSink* results = manager.ResultsPageTarget())
            results->Refill();
    }
    static void UpdateReport(CDS_SystemManager& manager)
    {
        if (IReportPageSink* report = manager.ReportTarget())
            report->UpdateReport();
    }
    static void UpdateGroupValues(CDS_SystemManager& manager)
    {
        if (IParameterGroupBarSink* bar = manager.GroupBarTarget())
            bar->UpdateValues();
    }
    static void RemoveFromResultsPage(CDS_SystemManager& manager, DWORD id)
    {
        if (IResultsPageSink* results = manager.ResultsPageTarget()) {
            results->RemoveResultIDs(id);
            results->Refill();
        }
    }
    // Unlike RefreshDocumentViews, this leaves the active child frame's views alone.
    static void UpdateDocumentViewsIfTarget(CDS_SystemManager& manager)
    {
        if (manager.m_bTargets[FlagViews])
            manager.UpdateAllDocumentViews();
    }

    // Whole steps several kinds share.
    static void AddedToBrowser(CDS_SystemManager& manager, UpdateContext& context)
    {
        // Used as the whole added step by ports, graphs and optimizations; the document is marked
        // modified even when the browser is not a target.
        BrowserAdded(manager, context.id);
        manager.SetModified();
    }
    static void RenamedInBrowser(CDS_SystemManager& manager, UpdateContext& context)
    {
        BrowserRenamed(manager, context.id);
        manager.SetModified();
    }
    static void RemovedFromBrowser(CDS_SystemManager& manager, UpdateContext& context)
    {
        BrowserRemoved(manager, context.id);
        manager.SetModified();
    }
    static void SweepPageShown(CDS_SystemManager& manager, UpdateContext&) { RefillSweepPage(manager); }
    static void SweepAndResultsShown(CDS_SystemManager& manager, UpdateContext&)
    {
        RefillSweepPage(manager);
        RefillResultsPage(manager);
    }
};

// Combos are refilled from the design version current after the change, not from the one in the
// notice, except in the shown step.
const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::designVersion = {
    .added =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserAdded(manager, context.id);
            UpdateReport(manager);
            RefillResultsPage(manager);
            manager.ShowActiveLayoutInGroupBar();
            manager.SetModified();
            manager.FillCombos(manager.GetCurrentDesignVersion());
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            RefillSweepPage(manager);
            manager.RefreshDocumentViews();
            UpdateReport(manager);
            RefillResultsPage(manager);
            manager.ShowActiveLayoutInGroupBar();
            manager.SetModified();
            manager.FillCombos(manager.GetCurrentDesignVersion());
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRemoved(manager, context.id);
            if (ISweepPageSink* sweep = manager.SweepPageTarget()) {
                sweep->RemoveParameterIDs(context.id);
                sweep->Refill();
            }
            // Subsystem layout pages close on the views flag alone, without asking for a child
            // frame.
            if (manager.m_bTargets[FlagViews])
                manager.CloseSubsystemLayouts(*context.designVersion);
            UpdateReport(manager);
            RemoveFromResultsPage(manager, context.id);
            manager.ClearGroupBar();
            // Docked windows of the removed design version's active layout leave the main frame
            // whatever the target flags.
            manager.RemoveDockedWindows(*context.designVersion);
            manager.NotifyViewListRemoved(context.id);
            manager.SetModified();
            // Once this design version is gone, FillCombos uses whichever is current; ShowInCombos
            // skips the iteration combo when none is.
            manager.FillCombos(manager.GetCurrentDesignVersion());
        },
    .shown =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            if (IProjectBrowserSink* browser = manager.BrowserTarget()) {
                browser->RefreshSelectionStates();
                browser->SelectObject(context.id);
            }
            RefillSweepPage(manager);
            RefillResultsPage(manager);
            manager.ShowActiveLayoutInGroupBar();
            // The shown design version fills the combos itself, and the document's views update
            // whatever the views flag says.
            manager.FillCombos(context.designVersion);
            manager.UpdateAllDocumentViews();
        },
};

const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::component = {
    .added =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserAdded(manager, context.id);
            if (ISweepPageSink* sweep = manager.SweepPageTarget()) {
                // An id that no longer resolves adds nothing. Objects answering IID_ISubsystem go
                // to AddSweptParametersDeep, all others to AddSweptParameters.
                if (IExtObject* component = manager.GetObjectFromID(context.id)) {
                    if (vell::QueryBorrowed<ISubsystem>(component, IID_ISubsystem))
                        sweep->AddSweptParametersDeep(component);
                    else
                        sweep->AddSweptParameters(component);
                }
            }
            if (IParameterGroupBarSink* bar = manager.GroupBarTarget())
                bar->AddComponent(context.id);
            manager.SetModified();
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            RefillSweepPage(manager);
            // ViewsTarget is null when the views flag is off or no child frame is active; a
            // changed subsystem also has its layout page renamed.
            if (IChildFrameSink* childFrame = manager.ViewsTarget()) {
                childFrame->RefreshAllViews();
                IExtObject* component = manager.GetObjectFromID(context.id);
                if (ISubsystem* subsystem = vell::QueryBorrowed<ISubsystem>(component, IID_ISubsystem))
                    childFrame->RenameSubsystemLayout(subsystem);
            }
            // UpdateViewsOfObject depends only on the views flag and the document, not on a child
            // frame.
            if (manager.m_bTargets[FlagViews] && manager.m_pDocument)
                manager.m_pDocument->UpdateViewsOfObject(context.id);
            UpdateReport(manager);
            RefillResultsPage(manager);
            UpdateGroupValues(manager);
            manager.SetModified();
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRemoved(manager, context.id);
            if (ISweepPageSink* sweep = manager.SweepPageTarget())
                sweep->RemoveParameterIDs(context.id);
            if (IResultsPageSink* results = manager.ResultsPageTarget())
                results->RemoveResultIDs(context.id);
            // Both the external graph and optimization lists drop the id, then the view list does.
            manager.NotifyDesignVersionLists(context.id, true, true);
            manager.NotifyViewListRemoved(context.id);
            if (IParameterGroupBarSink* bar = manager.GroupBarTarget())
                bar->RemoveComponent(context.id);
            manager.SetModified();
        },
    .shown =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            if (IProjectBrowserSink* browser = manager.BrowserTarget())
                browser->SelectObject(context.id);
        },
};

const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::port = {
    .added = AddedToBrowser,
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            manager.RefreshDocumentViews();
            // Graphs and views that follow the port's signal.
            if (IExtObject* owner = manager.GetComponentFromID(context.id)) {
                // A port id carries its owner's component number, so GetComponentFromID reaches
                // it; an owner that does not answer IID_IComponent leaves its graphs unchanged.
                if (auto* component = vell::QueryBorrowed<IComponent>(owner, IID_IComponent))
                    component->GetGraphs()->OnObjectChanged(context.id);
            }
            if (CDS_ViewMgr* views = manager.GetViewMgr())
                views->OnObjectChanged(context.id);
            manager.SetModified();
        },
    .removed = RemovedFromBrowser,
    .shown = SweepPageShown,
};

const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::graph = {
    .added = AddedToBrowser,
    .changed = RenamedInBrowser,
    .removed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRemoved(manager, context.id);
            manager.NotifyViewListRemoved(context.id);
            manager.SetModified();
        },
    .shown = SweepPageShown,
};

const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::result = {
    .added =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserAdded(manager, context.id);
            // The result id joins the page before the refill, so the refill shows it.
            if (IResultsPageSink* results = manager.ResultsPageTarget()) {
                results->AddResultID(context.id);
                results->Refill();
            }
            manager.SetModified();
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            if (IChildFrameSink* childFrame = manager.ViewsTarget())
                childFrame->RefreshAllViews();
            RefillResultsPage(manager);
            manager.SetModified();
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRemoved(manager, context.id);
            RemoveFromResultsPage(manager, context.id);
            manager.NotifyDesignVersionLists(context.id, true, true);
            manager.SetModified();
        },
    .shown = SweepAndResultsShown,
};

// The sweep bits act on the sweep page and the group bar whatever the selection.
const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::parameter = {
    .added =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserAdded(manager, context.id);
            if (context.targets & UPDATE_PARAMETER_SWEPT) {
                if (ISweepPageSink* sweep = manager.GetSweepPage())
                    sweep->AddParameterID(context.id);
            }
            RefillSweepPage(manager);
            // The group bar gets the parameter with 0 as its second argument whenever the bar
            // serves this manager.
            if (IParameterGroupBarSink* bar = manager.OwnGroupBar())
                bar->AddParameter(context.id, 0);
            UpdateGroupValues(manager);
            manager.SetModified();
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            // UPDATE_PARAMETER_SWEPT wins when both bits are set; with neither, the sweep page's
            // list stays as it is before the refill.
            if (ISweepPageSink* sweep = manager.GetSweepPage()) {
                if (context.targets & UPDATE_PARAMETER_SWEPT)
                    sweep->AddParameterID(context.id);
                else if (context.targets & UPDATE_PARAMETER_NOT_SWEPT)
                    sweep->RemoveParameterIDs(context.id);
            }
            RefillSweepPage(manager);
            manager.RefreshDocumentViews();
            RefillResultsPage(manager);
            UpdateGroupValues(manager);
            manager.SetModified();
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRemoved(manager, context.id);
            // The id leaves the sweep page's list whatever the flags; the page refills only when
            // it is a target.
            if (ISweepPageSink* sweep = manager.GetSweepPage()) {
                sweep->RemoveParameterIDs(context.id);
                if (manager.m_bTargets[FlagSweepPage])
                    sweep->Refill();
            }
            RemoveFromResultsPage(manager, context.id);
            if (IParameterGroupBarSink* bar = manager.OwnGroupBar()) {
                bar->RemoveParameter(context.id);
                if (manager.m_bTargets[FlagParameterGroups])
                    bar->UpdateValues();
            }
            // The notices run as external graphs, then views, then optimizations, rather than one
            // call for both design version lists.
            manager.NotifyDesignVersionLists(context.id, true, false);
            manager.NotifyViewListRemoved(context.id);
            manager.NotifyDesignVersionLists(context.id, false, true);
            manager.SetModified();
        },
    .shown = SweepAndResultsShown,
};

const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::view = {
    .prepare =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            // prepare runs after the targets are set and before the action step; a missing view
            // manager or unknown id leaves context.view null.
            CDS_ViewMgr* views = manager.GetViewMgr();
            IExtObject* found = views ? views->FindByID(context.id) : nullptr;
            // DYNAMIC_DOWNCAST yields null when the found object is not a CDS_View, which also
            // leaves childFrame null and so disables every page step below.
            context.view = found ? DYNAMIC_DOWNCAST(CDS_View, found->GetObject()) : nullptr;
            // The page steps need the view; without one they are skipped.
            context.childFrame = context.view ? manager.ViewsTarget() : nullptr;
        },
    .added =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserAdded(manager, context.id);
            if (context.childFrame)
                context.childFrame->OpenView(context.view);
            manager.SetModified();
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            if (context.childFrame) {
                context.childFrame->UpdateViewTitle(context.view);
                context.childFrame->RefreshView(context.view);
            }
            manager.SetModified();
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRemoved(manager, context.id);
            if (context.childFrame)
                context.childFrame->CloseView(context.view);
            manager.SetModified();
        },
    .shown =
        [](CDS_SystemManager&, UpdateContext& context) {
            if (context.childFrame)
                context.childFrame->ShowView(context.view);
        },
};

// Optimizations have no shown step, so a shown notice only sets the targets and answers 1.
const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::optimization = {
    .added = AddedToBrowser,
    .changed =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            BrowserRenamed(manager, context.id);
            UpdateDocumentViewsIfTarget(manager);
            UpdateGroupValues(manager);
            manager.SetModified();
        },
    .removed = RemovedFromBrowser,
};

// These steps work on the active layout; the notice's id is not read.
const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::parameterGroups = {
    .added =
        [](CDS_SystemManager& manager, UpdateContext&) {
            manager.ShowActiveLayoutInGroupBar();
            manager.SetModified();
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext&) {
            manager.ShowActiveLayoutInGroupBar();
            manager.SetModified();
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext&) {
            manager.ClearGroupBar();
            manager.SetModified();
        },
    .shown =
        [](CDS_SystemManager& manager, UpdateContext&) {
            // Shown reloads the sweep page's current cell when that page is a target, and updates
            // the document's views whatever the views flag says.
            if (ISweepPageSink* sweep = manager.SweepPageTarget())
                sweep->ReloadCurrentCell();
            manager.ShowActiveLayoutInGroupBar();
            manager.UpdateAllDocumentViews();
        },
};

// Layout steps carry no id; UpdateLayout supplies the document whose pages the browser refills on
// added.
const CDS_SystemManager::UpdateSteps CDS_SystemManager::UpdateSteps::layout = {
    .added =
        [](CDS_SystemManager& manager, UpdateContext& context) {
            // A new project's layout takes the shared bars over, as does a project window that
            // comes to the front.
            if (IProjectBrowserSink* browser = manager.BrowserTakeover())
                browser->RefillPages(context.document);
            // TakeOverGroupBar and TakeOverCombos attach the shared bar and combos to this manager
            // without asking whether they serve it, unlike the Own* helpers.
            manager.TakeOverGroupBar();
            manager.TakeOverCombos();
        },
    .changed =
        [](CDS_SystemManager& manager, UpdateContext&) {
            // Changed refills only a browser already serving this manager, and passes no document.
            if (IProjectBrowserSink* browser = manager.BrowserTarget())
                browser->RefillPages(nullptr);
            UpdateDocumentViewsIfTarget(manager);
            UpdateGroupValues(manager);
            manager.SetModified();
        },
    .removed =
        [](CDS_SystemManager& manager, UpdateContext&) {
            if (IProjectBrowserSink* browser = manager.BrowserTarget())
                browser->ClearPages();
            manager.ClearGroupBar();
            // m_pDocument is non-null here because RunUpdate returns before any step without it;
            // an empty releaseActiveScheduler function is skipped.
            if (const auto& releaseActiveScheduler = vell::GetAppServices().releaseActiveScheduler)
                releaseActiveScheduler(manager.m_pDocument->GetCalculationScheduler());
            manager.SetModified();
            // Combos are cleared last, and only when they still serve this manager.
            manager.ClearCombos();
        },
    .shown =
        [](CDS_SystemManager& manager, UpdateContext&) {
            if (IProjectBrowserSink* browser = manager.BrowserTakeover())
                browser->RefillPages(nullptr);
            RefillSweepPage(manager);
            UpdateDocumentViewsIfTarget(manager);
            manager.TakeOverGroupBar();
            // An empty setActiveScheduler function is skipped; otherwise it gets this document's
            // scheduler.
            if (const auto& setActiveScheduler = vell::GetAppServices().setActiveScheduler)
                setActiveScheduler(manager.m_pDocument->GetCalculationScheduler());
            manager.TakeOverCombos();
        },
};

// Returns 0 with the targets untouched when there is no document; otherwise sets the targets, lets
// prepare fill the context, runs the action's step if any and returns 1. The context is taken by
// value, so what prepare writes lasts only for this notice.
LONG CDS_SystemManager::RunUpdate(const UpdateSteps& steps, UpdateContext context, LONG action)
{
    if (!m_pDocument)
        return 0;
    // Masking with kLowWord drops any bit from 0x10000 up before SetUpdateTargets sees it, while
    // the steps still read the full word in context.targets.
    SetUpdateTargets(context.targets & kLowWord);
    if (steps.prepare)
        steps.prepare(*this, context);
    // The action is masked the same way before ForAction compares it.
    if (const UpdateSteps::Step step = steps.ForAction(action & kLowWord))
        step(*this, context);
    return 1;
}

// Hops to the owner thread once, then runs RunUpdate there with a fresh context holding only id
// and targets.
LONG CDS_SystemManager::RunUpdateOnOwner(const UpdateSteps& steps, DWORD id, LONG action, LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return RunUpdateOnOwner(steps, id, action, targets); });
    return RunUpdate(steps, {.id = id, .targets = targets}, action);
}

LONG CDS_SystemManager::UpdateParameterGroupsForAction(DWORD id, LONG action, LONG targets)
{
    return RunUpdateOnOwner(UpdateSteps::parameterGroups, id, action, targets);
}

LONG CDS_SystemManager::UpdateComponent(DWORD id, LONG action, LONG targets)
{
    return RunUpdateOnOwner(UpdateSteps::component, id, action, targets);
}

LONG CDS_SystemManager::UpdatePort(DWORD id, LONG action, LONG targets)
{
    return RunUpdateOnOwner(UpdateSteps::port, id, action, targets);
}

LONG CDS_SystemManager::UpdateGraph(DWORD id, LONG action, LONG targets)
{
    return RunUpdateOnOwner(UpdateSteps::graph, id, action, targets);
}

LONG CDS_SystemManager::UpdateResult(DWORD id, LONG action, LONG targets)
{
    return RunUpdateOnOwner(UpdateSteps::result, id, action, targets);
}

LONG CDS_SystemManager::UpdateParameter(DWORD id, LONG action, LONG targets)
{
    return RunUpdateOnOwner(UpdateSteps::parameter, id, action, targets);
}

// This entry point and the design version, layout and view ones call RunUpdate with no
// owner-thread check; through UpdateObject they are reached on the owner thread already.
LONG CDS_SystemManager::UpdateObjectInViews(DWORD id, LONG action, LONG targets)
{
    return RunUpdate(UpdateSteps::optimization, {.id = id, .targets = targets}, action);
}

LONG CDS_SystemManager::UpdateDesignVersion(DWORD id, LONG action, LONG targets)
{
    // Without its design version the update leaves the targets as they are.
    CDS_DesignVersion* designVersion = id != 0 ? GetDesignVersionFromID(id) : nullptr;
    if (!designVersion)
        return 0;
    return RunUpdate(UpdateSteps::designVersion, {.id = id, .targets = targets, .designVersion = designVersion},
                     action);
}

LONG CDS_SystemManager::UpdateLayout(ISystemManagerDocument* document, LONG action, LONG targets)
{
    return RunUpdate(UpdateSteps::layout, {.targets = targets, .document = document}, action);
}

LONG CDS_SystemManager::UpdateProjectObject(DWORD id, LONG action, LONG targets)
{
    // The kind is checked again, so a caller other than UpdateObject that passes a non-view id
    // gets 0 and no targets are set.
    g_dwObjectID = id;
    if (GetObjectIDKind() != OBJECT_KIND_VIEW)
        return 0;
    return RunUpdate(UpdateSteps::view, {.id = id, .targets = targets}, action);
}

IExtObject* CDS_SystemManager::FindGlobalObject(const char* name)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return FindGlobalObject(name); });
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    // Nothing is searched with no current design version or a null name.
    if (!designVersion || !name)
        return nullptr;
    return designVersion->GetParameterMgr()->FindByName(name);
}

void CDS_SystemManager::SetUpdateTargets(LONG targets)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { SetUpdateTargets(targets); });
    // The flags are the selected bits, or their complement when the word is 0 or carries
    // UPDATE_TARGETS_INVERT. Examples: 0 sets all nine flags; UPDATE_TARGET_VIEWS alone sets only
    // the views flag; UPDATE_TARGETS_INVERT | UPDATE_TARGET_VIEWS sets every flag but views.
    const bool invert = targets == 0 || (targets & UPDATE_TARGETS_INVERT) != 0;
    for (int flag = 0; flag < FlagCount; ++flag) {
        const bool selected = (targets & kTargetBits[flag]) != 0;
        // kTargetBits is indexed by flag, so its entries must stay in flag order and number at
        // least FlagCount.
        m_bTargets[flag] = selected != invert ? TRUE : FALSE;
    }
}

LRESULT CDS_SystemManager::PostMainFrameUpdate()
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { return PostMainFrameUpdate(); });
    if (!m_pMainFrame)
        return 0;
    // SendMessage waits for the main frame to handle the message and returns its result; 0 without
    // a main frame.
    return SendMessage(m_pMainFrame->GetSafeHwnd(), WM_MAINFRAME_REFRESH_PAGES, 0, 0);
}

// Shared by the progress methods: hops to the owner thread, then calls show only when the main
// frame has a progress dialog.
template <typename Show>
void CDS_SystemManager::OnProgressDialog(Show show)
{
    if (!IsOwnerThread())
        return OnOwnerThread([&] { OnProgressDialog(show); });
    if (IProgressWindowSink* progress = GetProgressDialog())
        show(*progress);
}

// Position is set before text, on one trip to the owner thread.
void CDS_SystemManager::SetProgress(int position, CString text)
{
    OnProgressDialog([&](IProgressWindowSink& progress) {
        progress.SetProgressPos(position);
        progress.SetProgressText(text);
    });
}

void CDS_SystemManager::SetProgressText(CString text)
{
    OnProgressDialog([&](IProgressWindowSink& progress) { progress.SetProgressText(text); });
}

void CDS_SystemManager::SetProgressPos(int position)
{
    OnProgressDialog([&](IProgressWindowSink& progress) { progress.SetProgressPos(position); });
}

void CDS_SystemManager::HideProgress()
{
    OnProgressDialog([&](IProgressWindowSink& progress) { progress.HideProgress(); });
}

void CDS_SystemManager::ShowProgressAnimation(UINT animation, int lastFrame, int position, CString text)
{
    OnProgressDialog([&](IProgressWindowSink& progress) {
        progress.ShowProgressAnimation(animation, lastFrame, position, text);
    });
}

void CDS_SystemManager::ShowProgressImage(HBITMAP bitmap, int position, CString text)
{
    OnProgressDialog([&](IProgressWindowSink& progress) { progress.ShowProgress(bitmap, position, text); });
}

void CDS_SystemManager::ShowProgressBitmap(UINT bitmap, int position, CString text)
{
    OnProgressDialog([&](IProgressWindowSink& progress) { progress.ShowProgressBitmap(bitmap, position, text); });
}

// Compares each table entry for equality with targetBit, so a word with several bits set is not
// tested bit by bit; a bit with no entry answers FALSE.
BOOL CDS_SystemManager::IsUpdateTarget(LONG targetBit) const
{
    for (int flag = 0; flag < FlagCount; ++flag) {
        if (kTargetBits[flag] == targetBit)
            return m_bTargets[flag];
    }
    return FALSE;
}

// The design version, the owning component and its IComponent are looked up before the switch
// whatever the kind; each case then searches the matching list.
IExtObject* CDS_SystemManager::GetObjectFromID(DWORD id)
{
    g_dwObjectID = id;
    const EObjectKind kind = GetObjectIDKind();
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    IExtObject* owner = GetComponentFromID(id);
    IComponent* component = vell::QueryBorrowed<IComponent>(owner, IID_IComponent);

    switch (kind) {
    case OBJECT_KIND_DESIGN_VERSION:
        // A non-null designVersion means GetDesignVersionFromID found the document's manager, so
        // m_pDocument is non-null here.
        return designVersion ? m_pDocument->GetDesignVersionMgr()->FindByID(id) : nullptr;
    case OBJECT_KIND_COMPONENT:
        return owner;
    case OBJECT_KIND_PORT:
        return component ? component->GetPorts()->FindByID(id) : nullptr;
    // A parameter is looked for on its component first; only an id with component number 0 reaches
    // the design version's own parameters, so a component parameter whose component is gone yields
    // null.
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

// Component number 0 stops before any design version lookup; otherwise the component is found by
// number in the design version the top bits name.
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

// Sets the iteration on the given layout, or on the current design version when layout is null;
// with neither, only the views, group bar and modified flag are touched. Always TRUE.
BOOL CDS_SystemManager::SetCurrentIteration(int iteration, CDS_Layout* layout)
{
    CDS_Layout* target = layout ? layout : GetCurrentDesignVersion();
    if (target) {
        // The layout is used through IExtObject for the iteration calls and the combo fill.
        IExtObject* asObject = static_cast<IExtObject*>(target);
        asObject->SetCurrentIteration(iteration);
        if (IMainFrameSink* frame = OwnCombos())
            FillIterationCombo(*frame, *asObject);
        CDS_CalculationScheduler* scheduler = m_pDocument ? m_pDocument->GetCalculationScheduler() : nullptr;
        // During a run the components' results are the run's own; they report after it.
        const bool running = layout && scheduler && scheduler->IsRunning();
        // Only a call naming a layout during a scheduler run skips the reset; with layout null,
        // running is false and the current design version's components are always reset.
        if (!running)
            target->ResetComponents();
    }
    UpdateAllDocumentViews();
    if (IParameterGroupBarSink* bar = GroupBarTarget())
        bar->UpdateValues();
    SetModified();
    return TRUE;
}

// Refreshes results, views and docked views without consulting the target flags; always TRUE.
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

// Acts only on a browser that serves this manager.
void CDS_SystemManager::UpdateAllBrowserPages()
{
    if (IProjectBrowserSink* browser = OwnBrowser())
        browser->RefreshSelectionStates();
}

// Nested change sets count depth; only the outermost Begin reaches the browser. Example: Begin,
// Begin, End, End calls the browser's BeginChangeSet on the first Begin and EndChangeSet on the
// last End.
void CDS_SystemManager::BeginChangeSet()
{
    if (m_nChangeSetDepth++ > 0)
        return;
    // The browser is kept so the closing call goes to this same browser even if the main frame's
    // browser changes in between; it may be null.
    m_pChangeSetBrowser = GetProjectBrowser();
    if (m_pChangeSetBrowser != nullptr)
        m_pChangeSetBrowser->BeginChangeSet();
}

void CDS_SystemManager::EndChangeSet()
{
    // An End with no open set is ignored, so the depth never goes below zero.
    if (m_nChangeSetDepth == 0 || --m_nChangeSetDepth > 0)
        return;
    // std::exchange clears the stored browser before it is called.
    IProjectBrowserSink* browser = std::exchange(m_pChangeSetBrowser, nullptr);
    if (browser != nullptr)
        browser->EndChangeSet();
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
    if (IParameterGroupBarSink* bar = OwnGroupBar())
        bar->UpdateValues();
}

CDS_DesignVersion* CDS_SystemManager::GetDesignVersionFromID(DWORD id)
{
    // The top four bits hold the design version's number: an id of 0x30000000 gives 3. Number 0
    // means none, so the largest is 15.
    const int number = static_cast<int>(id >> 28);
    CDS_DesignVersionMgr* designVersions = m_pDocument ? m_pDocument->GetDesignVersionMgr() : nullptr;
    if (number == 0 || !designVersions)
        return nullptr;
    return designVersions->FindByNumber(number);
}

ISubsystem* CDS_SystemManager::GetSubsystemFromID(DWORD id)
{
    CDS_DesignVersion* designVersion = GetDesignVersionFromID(id);
    // Most objects sit on the design version's own sheet; a paste of thousands asks for each.
    if (!designVersion || designVersion->ListsOwnComponent(id))
        return nullptr;
    // Only subsystems on the design version's own sheet are asked; each searches inside itself.
    // The first that finds the id wins; later ones are still visited but not asked.
    ISubsystem* holder = nullptr;
    ForEachSubsystem(*designVersion, [&](ISubsystem& subsystem) {
        if (!holder)
            holder = subsystem.FindSubsystemOf(id);
    });
    return holder;
}

// 0 when there is no current design version.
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

// FALSE for an id of another kind or a design version number that is not found.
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
    // SetCurrent alone switches; no update notice is sent from here.
    m_pDocument->GetDesignVersionMgr()->SetCurrent(designVersion);
    return TRUE;
}

// Does nothing without a current design version. The sweep and results pages take the new count
// and refill whether or not they are targets, while the group bar updates only as a target.
void CDS_SystemManager::SetIterationCount(int count)
{
    CDS_DesignVersion* designVersion = GetCurrentDesignVersion();
    if (!designVersion)
        return;
    IExtObject* asObject = static_cast<IExtObject*>(designVersion);
    asObject->SetIterationCount(count);
    if (IMainFrameSink* frame = OwnCombos())
        FillIterationCombo(*frame, *asObject);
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

// Sink getters chain from the main frame through the active child frame; any missing link gives
// null.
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

// Target helpers return a sink only when its flag was set by the last SetUpdateTargets.
IProjectBrowserSink* CDS_SystemManager::BrowserTarget()
{
    return m_bTargets[FlagProjectBrowser] ? OwnBrowser() : nullptr;
}

// Skips the Serves check, so a layout update can claim a browser that currently serves another
// manager.
IProjectBrowserSink* CDS_SystemManager::BrowserTakeover()
{
    return m_bTargets[FlagProjectBrowser] ? GetProjectBrowser() : nullptr;
}

IProjectBrowserSink* CDS_SystemManager::OwnBrowser()
{
    IProjectBrowserSink* browser = GetProjectBrowser();
    // A browser whose Serves(this) answers false is treated as absent.
    return browser != nullptr && browser->Serves(this) ? browser : nullptr;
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
    return m_bTargets[FlagParameterGroups] ? OwnGroupBar() : nullptr;
}

IParameterGroupBarSink* CDS_SystemManager::OwnGroupBar()
{
    IParameterGroupBarSink* bar = GetParameterGroupBar();
    return bar != nullptr && bar->Serves(this) ? bar : nullptr;
}

// Nothing happens without a document.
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

// Refreshes the active child frame's views and the document's views, only when the views flag is
// set.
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
    ShowActiveLayoutIn(GroupBarTarget());
}

void CDS_SystemManager::TakeOverGroupBar()
{
    ShowActiveLayoutIn(m_bTargets[FlagParameterGroups] ? GetParameterGroupBar() : nullptr);
}

// Callers pass null when their flag is off; a missing bar or active layout leaves the bar
// untouched. The bar is given this manager, then the active layout as its design version, then
// refreshed.
void CDS_SystemManager::ShowActiveLayoutIn(IParameterGroupBarSink* bar)
{
    CDS_Layout* layout = bar ? GetActiveLayout() : nullptr;
    if (!layout)
        return;
    bar->SetSystemManager(this);
    bar->SetDesignVersion(layout);
    bar->Refresh();
}

// Detaches only a targeted bar that serves this manager.
void CDS_SystemManager::ClearGroupBar()
{
    if (IParameterGroupBarSink* bar = GroupBarTarget()) {
        bar->SetSystemManager(nullptr);
        bar->SetDesignVersion(nullptr);
        bar->Refresh();
    }
}

// The main frame's combos count as this manager's only when CombosServe(this) holds.
IMainFrameSink* CDS_SystemManager::OwnCombos()
{
    return m_pMainFrame != nullptr && m_pMainFrame->CombosServe(this) ? m_pMainFrame : nullptr;
}

void CDS_SystemManager::FillCombos(CDS_DesignVersion* designVersion)
{
    if (IMainFrameSink* frame = OwnCombos())
        ShowInCombos(*frame, designVersion);
}

void CDS_SystemManager::TakeOverCombos()
{
    if (m_pMainFrame)
        ShowInCombos(*m_pMainFrame, GetCurrentDesignVersion());
}

// The combos are attached to this manager first; the iteration combo is filled only with a design
// version, the design version combo always.
void CDS_SystemManager::ShowInCombos(IMainFrameSink& frame, CDS_DesignVersion* designVersion)
{
    frame.SetCombosSystemManager(this);
    if (designVersion)
        FillIterationCombo(frame, *static_cast<IExtObject*>(designVersion));
    frame.FillDesignVersionCombo(m_pDocument);
}

// Detaches and empties combos that serve this manager, and nothing else.
void CDS_SystemManager::ClearCombos()
{
    if (IMainFrameSink* frame = OwnCombos()) {
        frame->SetCombosSystemManager(nullptr);
        frame->ClearSweepIterationCombo();
        frame->ClearDesignVersionCombo();
    }
}

// Walks only the active layout of the design version and takes each object answering
// IID_IComponentWindow off the main frame's docked views.
void CDS_SystemManager::RemoveDockedWindows(CDS_DesignVersion& designVersion)
{
    CDS_Layout* layout = designVersion.GetActiveLayout();
    for (POSITION position = layout->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = layout->GetNext(position);
        IUnknown* window = nullptr;
        // A successful QueryInterface adds a reference; the Release below gives it back, also when
        // there is no main frame.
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

// Nothing is told when the id names no design version; each flag selects one list.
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

// Without a view manager, as without a document, nobody is told.
void CDS_SystemManager::NotifyViewListRemoved(DWORD id)
{
    if (CDS_ViewMgr* views = GetViewMgr())
        views->OnObjectRemoved(id);
}

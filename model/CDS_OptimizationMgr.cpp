/*
 * Keeps a design version's optimizations in an owning list. It creates user optimizations through
 * the class it finds by name, writes each with a kind word, and reads them back onto the tail. It
 * drops optimizations when a message or an object removal calls for it. A removal either deletes
 * the optimization or, while a removal keeper is set, hands it over with its list index so that
 * Restore can put it back. Every child is taken as a CDS_Optimization, and AsOptimization asserts
 * that it is one.
 */
#include "model/CDS_OptimizationMgr.h"

#include "framework/CExtMessage.h"
#include "framework/EntryCount.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_Optimization.h"
#include "model/IModelSystemManager.h"
#include "platform/base/CArchive.h"

#include <cassert>
#include <memory>

IMPLEMENT_DYNAMIC(CDS_OptimizationMgr, CExtObjectMgr)

namespace {

constexpr int kMaxOptimizationNumber = 4095;

// A kind word and an optimization record with empty strings: the least an entry takes, which bounds
// the count a record can claim before anything is created.
constexpr ULONGLONG kSmallestEntry = 4 + 24 + 1 + 4;

constexpr const char* kUserOptimizationClass = "CDS_UserOptimization";

// The user optimization's class when a loaded module brings one that can stand in the list.
CRuntimeClass* UserOptimizationClass()
{
    CRuntimeClass* found = CRuntimeClass::FromName(kUserOptimizationClass);
    // Each check matters: a class of that name may be missing, may not be creatable, or may not
    // derive from CDS_Optimization, and any of these would make the static_cast in
    // NewUserOptimization wrong.
    if (!found || !found->m_pfnCreateObject || !found->IsDerivedFrom(RUNTIME_CLASS(CDS_Optimization)))
        return nullptr;
    return found;
}

CDS_Optimization* NewUserOptimization()
{
    CRuntimeClass* userClass = UserOptimizationClass();
    return userClass ? static_cast<CDS_Optimization*>(userClass->CreateObject()) : nullptr;
}

CDS_Optimization* AsOptimization(IExtObject* child)
{
    CDS_Optimization* optimization = DYNAMIC_DOWNCAST(CDS_Optimization, child->GetObject());
    assert(optimization && "an optimization list holds optimizations only");
    return optimization;
}

} // namespace

CDS_OptimizationMgr::CDS_OptimizationMgr() : CExtObjectMgr(Ownership::Owns)
{
}

CDS_OptimizationMgr::~CDS_OptimizationMgr()
{
    // The design version's other parts may already be gone: optimizations must not reach for them
    // on their way out.
    for (POSITION position = GetHeadPosition(); position;)
        AsOptimization(GetNext(position))->SetClosing();
}

void CDS_OptimizationMgr::SetScheduler(CDS_CalculationScheduler* scheduler)
{
    for (POSITION position = GetHeadPosition(); position;)
        AsOptimization(GetNext(position))->SetScheduler(scheduler);
}

void CDS_OptimizationMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i) {
        // Stops at the first failure, so nothing is created while the class is absent. Each new
        // optimization goes to the head, so n of them end up at the front in reverse creation
        // order.
        CDS_Optimization* optimization = NewUserOptimization();
        if (!optimization)
            return;
        static_cast<IExtObject*>(optimization)->SetSystemManager(GetSystemManager());
        AddHeadObject(optimization);
    }
}

LONG CDS_OptimizationMgr::KindOf(CDS_Optimization& optimization) const
{
    CRuntimeClass* userClass = UserOptimizationClass();
    // The class is looked up on each call, and without it every optimization is written as plain.
    return userClass && optimization.IsKindOf(userClass) ? OPTIMIZATION_KIND_USER : OPTIMIZATION_KIND_PLAIN;
}

CDS_Optimization* CDS_OptimizationMgr::NewOptimization(LONG kind, CArchive& ar)
{
    // Any kind but OPTIMIZATION_KIND_USER, unknown values included, loads as a plain optimization.
    if (kind != OPTIMIZATION_KIND_USER)
        return new CDS_Optimization;
    // A plain optimization cannot skip the user optimization's record that follows its own.
    CDS_Optimization* optimization = NewUserOptimization();
    // Throws instead of answering null, so the load loop never dereferences a null optimization.
    if (!optimization)
        ThrowCorruptArchive(ar, "optimization list: a user optimization that cannot be made", CArchiveException::badClass);
    return optimization;
}

void CDS_OptimizationMgr::Serialize(CArchive& ar)
{
    SerializeVersion(ar);
    if (ar.IsStoring()) {
        // The load loop reads this count first, then a kind word followed by the optimization's
        // own record for each entry.
        ar << LONG{GetCount()};
        for (POSITION position = GetHeadPosition(); position;) {
            CDS_Optimization* optimization = AsOptimization(GetNext(position));
            ar << KindOf(*optimization);
            optimization->Serialize(ar);
        }
        return;
    }

    // The smallest entry size lets ReadEntryCount bound the claimed count by what the archive can
    // hold, before any optimization is made.
    const LONG count = ReadEntryCount(ar, "optimization list", kSmallestEntry);
    for (LONG i = 0; i < count; ++i) {
        LONG kind = 0;
        ar >> kind;
        // If Serialize throws, the unique_ptr deletes the half-read optimization; the list takes
        // ownership only after a complete read.
        std::unique_ptr<CDS_Optimization> optimization(NewOptimization(kind, ar));
        // The optimization gets its system manager before its record is read, as in
        // CreateChildren.
        static_cast<IExtObject*>(optimization.get())->SetSystemManager(GetSystemManager());
        optimization->Serialize(ar);
        AddTailObject(optimization.release());
    }
}

void CDS_OptimizationMgr::OnMessage(CExtMessage& message)
{
    // Read once before the switch, because both codes act on this tail optimization.
    IExtObject* last = GetTail();
    switch (message.m_nCode) {
    case OPTIMIZATION_MESSAGE_DISCARD:
        // An empty list still selects the discard tool.
        if (last)
            Delete(AsOptimization(last));
        // The tool is selected only when the application services provide a selectLayoutTool
        // callback.
        if (const auto& selectTool = vell::GetAppServices().selectLayoutTool)
            selectTool(OPTIMIZATION_DISCARD_TOOL);
        return;
    case OPTIMIZATION_MESSAGE_FORWARD:
        if (!last)
            return;
        // The optimization may rewrite the message code. DROP_ME after the call deletes it, and
        // any other code leaves it in the list.
        last->OnMessage(message);
        if (message.m_nCode == OPTIMIZATION_MESSAGE_DROP_ME)
            Delete(AsOptimization(last));
        return;
    default:
        return;
    }
}

DWORD CDS_OptimizationMgr::GetID()
{
    return ManagerIDFromParent(m_dwParentID, OBJECT_MANAGER_OPTIMIZATIONS);
}

CString CDS_OptimizationMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

void CDS_OptimizationMgr::OnObjectRemoved(DWORD id)
{
    // GetObjectIDKind reads the kind from the shared g_dwObjectID, so the ID is stored there
    // first.
    g_dwObjectID = id;
    if (GetObjectIDKind() != OBJECT_KIND_COMPONENT) {
        // For objects that are not components, each optimization decides through DependsOn.
        RemoveDependents([id](CDS_Optimization& optimization) { return optimization.DependsOn(id) != FALSE; });
        return;
    }
    auto* systemManager = dynamic_cast<IModelSystemManager*>(GetSystemManager());
    // Nothing is removed when the system manager is not an IModelSystemManager or no longer finds
    // the component.
    IExtObject* component = systemManager ? systemManager->GetObjectFromID(id) : nullptr;
    if (!component)
        return;
    RemoveDependents([component](CDS_Optimization& optimization) {
        return optimization.ReferencesComponent(component) != FALSE;
    });
}

template <typename Depends>
void CDS_OptimizationMgr::RemoveDependents(Depends depends)
{
    auto* systemManager = dynamic_cast<IModelSystemManager*>(GetSystemManager());
    // index is the optimization's place in the list as it stands at its removal, which is the
    // place Restore inserts it at.
    int index = 0;
    for (POSITION position = GetHeadPosition(); position; ++index) {
        CDS_Optimization* optimization = AsOptimization(GetNext(position));
        if (!depends(*optimization))
            continue;
        if (systemManager)
            systemManager->UpdateObjectInViews(optimization->GetID(), UPDATE_ACTION_REMOVED, 0);
        // With a keeper, the entries record indexes at removal time. Removing B and C from A,B,C,D
        // keeps (1,B) and then (1,C), because C moved up to 1 once B was gone.
        if (m_pRemovalKeeper == nullptr) {
            Delete(optimization);
        } else {
            Remove(optimization);
            m_pRemovalKeeper->push_back({index, optimization});
        }
        // The ones after it have moved up into its place.
        --index;
    }
}

void CDS_OptimizationMgr::Restore(std::vector<RemovedOptimization>& removed)
{
    auto* systemManager = dynamic_cast<IModelSystemManager*>(GetSystemManager());
    // Walks backwards so each reinsertion sees the list its index was taken from. For (1,B),(1,C),
    // C goes back to 1 first, then B goes to 1 and pushes C to 2.
    for (auto entry = removed.rbegin(); entry != removed.rend(); ++entry) {
        IExtObject* object = entry->optimization;
        InsertBefore(entry->index, object);
        if (systemManager)
            systemManager->UpdateObjectInViews(object->GetID(), UPDATE_ACTION_ADDED, 0);
    }
    // The list owns these optimizations again; clearing keeps the caller from holding them as
    // well.
    removed.clear();
}

void CDS_OptimizationMgr::Delete(CDS_Optimization* optimization)
{
    // Taken off the list before the delete, so the list never holds a freed pointer.
    Remove(optimization);
    delete optimization;
}

int CDS_OptimizationMgr::GetMaxNumber()
{
    return kMaxOptimizationNumber;
}

DWORD CDS_OptimizationMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

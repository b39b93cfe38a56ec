#include "model/CDS_ViewMgr.h"

#include "framework/CExtCategoryMgr.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_View.h"
#include "model/IModelSystemManager.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"

#include <cassert>
#include <set>

IMPLEMENT_DYNAMIC(CDS_ViewMgr, CExtObjectMgr)

namespace {

constexpr int kMaxViewNumber = 4095;

CDS_View* AsView(IExtObject* child)
{
    CDS_View* view = DYNAMIC_DOWNCAST(CDS_View, child->GetObject());
    assert(view && "a view list holds views only");
    return view;
}

EObjectKind KindOf(DWORD id)
{
    g_dwObjectID = id;
    return GetObjectIDKind();
}

bool InSameDesignVersion(DWORD a, DWORD b)
{
    return (a & OBJECT_ID_DESIGN_VERSION_MASK) == (b & OBJECT_ID_DESIGN_VERSION_MASK);
}

// Same design version and same component number: an object of that component (or the component).
bool InSameComponent(DWORD a, DWORD b)
{
    constexpr DWORD mask = OBJECT_ID_DESIGN_VERSION_MASK | OBJECT_ID_COMPONENT_MASK;
    return (a & mask) == (b & mask);
}

// Removing a view finds it by its identifier and deletes by the number the identifier carries: two
// views that one identifier names would be taken for each other.
bool HasViewsNamedAlike(CExtObjectMgr& views)
{
    std::set<DWORD> ids;
    for (POSITION position = views.GetHeadPosition(); position != nullptr;) {
        if (!ids.insert(views.GetNext(position)->GetID()).second)
            return true;
    }
    return false;
}

// Moves the children in order; the numbering of `to` goes on where it was.
void MoveChildren(CExtObjectMgr& from, CExtObjectMgr& to)
{
    while (IExtObject* child = from.RemoveHead())
        to.AddTailObject(child->GetObject());
}

} // namespace

CDS_ViewMgr::CDS_ViewMgr() : CExtObjectMgr(Ownership::Owns)
{
}

void CDS_ViewMgr::OpenAllViews()
{
    IModelSystemManager* systemManager = ProjectSystemManager();
    if (!systemManager)
        return;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const DWORD viewId = GetNext(position)->GetID();
        systemManager->UpdateProjectObject(viewId, UPDATE_ACTION_ADDED, UPDATE_TARGET_VIEWS);
    }
}

void CDS_ViewMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i)
        AddHeadObject(new CDS_View);
}

void CDS_ViewMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        CExtObjectMgr::Serialize(ar);
        SerializeVersion(ar);
        return;
    }
    // Read into a list of its own, so that a record refused as corrupt leaves this one as it was.
    CDS_ViewMgr loaded;
    loaded.CExtObjectMgr::Serialize(ar);
    loaded.SerializeVersion(ar);
    if (HasViewsNamedAlike(loaded))
        ThrowCorruptArchive(ar, "view list: two views of the same name");
    TakeOver(loaded);
}

void CDS_ViewMgr::TakeOver(CDS_ViewMgr& loaded)
{
    // The current view goes with the views it is one of.
    m_pCurrentView = nullptr;
    DeleteAll();
    CExtObject::operator=(loaded);
    m_strLoadedVersion = loaded.m_strLoadedVersion;
    // A record without a category list leaves the one the list has, as reading in place would.
    if (CExtCategoryMgr* categories = loaded.GetCategories()) {
        EnableCategories(TRUE);
        CExtCategoryMgr* own = GetCategories();
        own->DeleteAll();
        own->CExtObject::operator=(*categories);
        MoveChildren(*categories, *own);
    }
    MoveChildren(loaded, *this);
}

DWORD CDS_ViewMgr::GetID()
{
    // The view list belongs to the project: no design version, component or kind.
    return ManagerIDFromParent(0, static_cast<DWORD>(m_nNumber));
}

CString CDS_ViewMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

void CDS_ViewMgr::OnObjectRemoved(DWORD id)
{
    const EObjectKind kind = KindOf(id);
    switch (kind) {
    case OBJECT_KIND_VIEW:
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            CDS_View* view = AsView(GetNext(position));
            if (view->GetID() == id)
                CloseAndDelete(*view);
        }
        return;
    case OBJECT_KIND_COMPONENT: {
        // A component that is already gone can no longer be told apart from a new one that took
        // its number.
        IModelSystemManager* systemManager = ProjectSystemManager();
        if (!systemManager || !systemManager->GetObjectFromID(id))
            return;
        break;
    }
    case OBJECT_KIND_DESIGN_VERSION:
    case OBJECT_KIND_PARAMETER:
    case OBJECT_KIND_RESULT:
    case OBJECT_KIND_RESERVED_11:
    case OBJECT_KIND_GRAPH:
    case OBJECT_KIND_EXTERNAL_GRAPH:
        break;
    case OBJECT_KIND_NONE:
    case OBJECT_KIND_MANAGER:
    case OBJECT_KIND_PORT:
    case OBJECT_KIND_RESERVED_8:
    case OBJECT_KIND_OPTIMIZATION:
    case OBJECT_KIND_RESERVED_12:
        return;
    }

    // Both walks take their next position before an entry or a view goes.
    for (POSITION listPosition = GetHeadPosition(); listPosition != nullptr;) {
        CDS_View* view = AsView(GetNext(listPosition));
        for (POSITION mapPosition = view->GetStartPosition(); mapPosition != nullptr;) {
            const DWORD entry = view->GetNextId(mapPosition);
            if (IsDroppedBy(id, kind, entry) && DropEntry(*view, entry))
                break;
        }
    }
}

int CDS_ViewMgr::GetMaxNumber()
{
    return kMaxViewNumber;
}

DWORD CDS_ViewMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

IModelSystemManager* CDS_ViewMgr::ProjectSystemManager()
{
    if (ISystemManager* own = GetSystemManager())
        return dynamic_cast<IModelSystemManager*>(own);
    return GetActiveModelSystemManager();
}

bool CDS_ViewMgr::IsDroppedBy(DWORD removed, int removedKind, DWORD entry)
{
    const EObjectKind entryKind = KindOf(entry);
    if (removedKind == OBJECT_KIND_GRAPH || removedKind == OBJECT_KIND_EXTERNAL_GRAPH)
        return entry == removed;

    if (entryKind == OBJECT_KIND_GRAPH) {
        if (removedKind == OBJECT_KIND_DESIGN_VERSION)
            return InSameDesignVersion(entry, removed);
        if (removedKind == OBJECT_KIND_COMPONENT)
            return InSameComponent(entry, removed);
        return false;
    }
    if (entryKind != OBJECT_KIND_EXTERNAL_GRAPH)
        return false;

    IModelSystemManager* systemManager = ProjectSystemManager();
    IExtObject* object = systemManager ? systemManager->GetObjectFromID(entry) : nullptr;
    CDS_ExternalGraph* graph = object ? DYNAMIC_DOWNCAST(CDS_ExternalGraph, object->GetObject()) : nullptr;
    if (!graph)
        return false;
    const DWORD sources[] = {graph->GetXId(), graph->GetYId()};
    for (const DWORD source : sources) {
        switch (removedKind) {
        case OBJECT_KIND_DESIGN_VERSION:
            if (InSameDesignVersion(entry, removed) && InSameDesignVersion(source, removed))
                return true;
            break;
        case OBJECT_KIND_COMPONENT:
            // An external graph plots objects of its own design version; a component of another
            // design version that has the same number is not one of its sources.
            if (InSameComponent(source, removed))
                return true;
            break;
        default:
            if (source == removed)
                return true;
            break;
        }
    }
    return false;
}

bool CDS_ViewMgr::DropEntry(CDS_View& view, DWORD entry)
{
    view.RemoveId(entry);
    if (IModelSystemManager* systemManager = ProjectSystemManager()) {
        if (IChildFrameSink* childFrame = systemManager->GetActiveChildFrame())
            childFrame->RemoveGraphFromViews(&view, entry);
    }
    if (!view.IsEmpty())
        return false;
    CloseAndDelete(view);
    return true;
}

void CDS_ViewMgr::CloseAndDelete(CDS_View& view)
{
    const DWORD viewId = view.GetID();
    if (IModelSystemManager* systemManager = ProjectSystemManager())
        systemManager->UpdateProjectObject(viewId, UPDATE_ACTION_REMOVED, 0);
    if (m_pCurrentView == &view)
        m_pCurrentView = nullptr;
    DeleteByMaskedNumber(viewId);
}

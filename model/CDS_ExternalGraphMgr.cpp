/*
 * Owns the external graphs of one design version, numbered up to 4095 in the index field. It
 * creates blank graphs for loading, updates them all, and removes the graphs whose sources go
 * away. OnObjectRemoved decodes the removed identifier's kind through the shared g_dwObjectID,
 * then tests every graph against it; for each match it notifies the system manager, then removes
 * and deletes the graph.
 */
#include "model/CDS_ExternalGraphMgr.h"

#include "framework/ObjectID.h"
#include "model/CDS_ExternalGraph.h"
#include "model/IModelSystemManager.h"

#include <cassert>

IMPLEMENT_DYNAMIC(CDS_ExternalGraphMgr, CExtObjectMgr)

namespace {

constexpr int kMaxGraphNumber = 4095;

CDS_ExternalGraph* AsGraph(IExtObject* child)
{
    CDS_ExternalGraph* graph = DYNAMIC_DOWNCAST(CDS_ExternalGraph, child->GetObject());
    assert(graph && "an external graph list holds external graphs only");
    return graph;
}

int ComponentField(DWORD id)
{
    // The component number is the field taken by the mask and shifted down 16 bits.
    return static_cast<int>((id & OBJECT_ID_COMPONENT_MASK) >> 16);
}

} // namespace

CDS_ExternalGraphMgr::CDS_ExternalGraphMgr() : CExtObjectMgr(Ownership::Owns)
{
}

void CDS_ExternalGraphMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i) {
        auto* graph = new CDS_ExternalGraph;
        // A loaded graph looks its sources up through its own project's system manager.
        static_cast<IExtObject*>(graph)->SetSystemManager(GetSystemManager());
        AddHeadObject(graph);
    }
}

BOOL CDS_ExternalGraphMgr::UpdateAll()
{
    BOOL all = TRUE;
    for (POSITION position = GetHeadPosition(); position;) {
        // Every graph is updated even after one fails; the result is TRUE only if none failed, and
        // TRUE for an empty list.
        if (!AsGraph(GetNext(position))->Update())
            all = FALSE;
    }
    return all;
}

DWORD CDS_ExternalGraphMgr::GetID()
{
    // The parent's component field is cleared before the manager identifier is derived from it.
    return ManagerIDFromParent(m_dwParentID & ~OBJECT_ID_COMPONENT_MASK, OBJECT_MANAGER_EXTERNAL_GRAPHS);
}

void CDS_ExternalGraphMgr::OnObjectRemoved(DWORD id)
{
    g_dwObjectID = id;
    const EObjectKind kind = GetObjectIDKind();
    IExtObject* component = nullptr;
    if (kind == OBJECT_KIND_COMPONENT) {
        auto* systemManager = dynamic_cast<IModelSystemManager*>(GetSystemManager());
        component = systemManager ? systemManager->GetObjectFromID(id) : nullptr;
        // If the component cannot be resolved, no graph is removed.
        if (!component)
            return;
    }

    const auto dependsOnRemoved = [&](CDS_ExternalGraph& graph) {
        switch (kind) {
        case OBJECT_KIND_COMPONENT:
            // A graph depends on the component when the component reports the component number of
            // either source's identifier as used.
            return component->IsNumberUsed(ComponentField(graph.GetXId())) != FALSE
                || component->IsNumberUsed(ComponentField(graph.GetYId())) != FALSE;
        case OBJECT_KIND_PARAMETER:
        case OBJECT_KIND_RESULT:
            return id == graph.GetXId() || id == graph.GetYId();
        case OBJECT_KIND_EXTERNAL_GRAPH:
            // This case matches the graph whose own identifier is the one removed.
            return id == graph.GetID();
        case OBJECT_KIND_NONE:
        case OBJECT_KIND_DESIGN_VERSION:
        case OBJECT_KIND_MANAGER:
        case OBJECT_KIND_PORT:
        case OBJECT_KIND_GRAPH:
        case OBJECT_KIND_RESERVED_8:
        case OBJECT_KIND_VIEW:
        case OBJECT_KIND_OPTIMIZATION:
        case OBJECT_KIND_RESERVED_11:
        case OBJECT_KIND_RESERVED_12:
            return false;
        }
        return false;
    };

    // GetNext has already moved the position past the graph, so removing that graph keeps the walk
    // going to the next one.
    for (POSITION position = GetHeadPosition(); position;) {
        CDS_ExternalGraph* graph = AsGraph(GetNext(position));
        if (!dependsOnRemoved(*graph))
            continue;
        if (ISystemManager* systemManager = GetSystemManager())
            systemManager->UpdateGraph(graph->GetID(), UPDATE_ACTION_REMOVED, 0);
        // A graph's Release does nothing: the manager that owns it deletes it.
        Remove(graph);
        delete graph;
    }
}

int CDS_ExternalGraphMgr::GetMaxNumber()
{
    return kMaxGraphNumber;
}

DWORD CDS_ExternalGraphMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

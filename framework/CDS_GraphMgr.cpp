/*
 * Implements the graph container: it creates component graphs for its owner and refreshes every
 * listed graph in one pass.
 */
#include "framework/CDS_GraphMgr.h"

#include "framework/CDS_ComponentGraph.h"

IMPLEMENT_DYNAMIC(CDS_GraphMgr, CExtObjectMgr)

CDS_GraphMgr::CDS_GraphMgr() = default;

void CDS_GraphMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i) {
        // Each new graph takes the manager's owner at creation, so SetOwner must come first.
        // AddHeadObject lists each at the front, so the graphs end up in reverse creation order.
        auto* graph = new CDS_ComponentGraph;
        graph->SetOwner(m_pOwner);
        AddHeadObject(graph);
    }
}

BOOL CDS_GraphMgr::UpdateGraphs()
{
    // Every child is visited even after a failure. Children that do not answer IGraph are skipped,
    // any failed Update makes the result FALSE, and an empty list gives TRUE.
    BOOL all = TRUE;
    IExtObjectMgr* list = this;
    for (POSITION position = list->GetHeadPosition(); position;) {
        IExtObject* child = list->GetNext(position);
        IGraph* graph = nullptr;
        if (FAILED(child->QueryInterface(IID_IGraph, reinterpret_cast<void**>(&graph))) || !graph)
            continue;
        if (!graph->Update())
            all = FALSE;
        graph->Release();
    }
    return all;
}

IUnknown* CDS_GraphMgr::GetOwner()
{
    return m_pOwner;
}

void CDS_GraphMgr::SetOwner(IUnknown* owner)
{
    m_pOwner = owner;
}

#include "model/CDS_SplitterView.h"

#include "framework/CDS_Graph.h"
#include "platform/base/CArchive.h"

IMPLEMENT_DYNAMIC(CDS_SplitterView, CObject)

CDS_SplitterView::CDS_SplitterView() = default;

CDS_SplitterView::~CDS_SplitterView() = default;

void CDS_SplitterView::SetGraph(int pane, CDS_Graph* graph)
{
    if (!IsPane(pane))
        return;
    m_pGraph[pane - 1] = graph;
    if (graph)
        m_dwGraphId[pane - 1] = static_cast<IExtObject*>(graph)->GetID();
}

CDS_Graph* CDS_SplitterView::GetGraph(int pane) const
{
    return IsPane(pane) ? m_pGraph[pane - 1] : nullptr;
}

DWORD CDS_SplitterView::GetGraphId(int pane) const
{
    return IsPane(pane) ? m_dwGraphId[pane - 1] : 0;
}

void CDS_SplitterView::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (const DWORD id : m_dwGraphId)
            ar << id;
        return;
    }
    for (DWORD& id : m_dwGraphId)
        ar >> id;
    for (CDS_Graph*& graph : m_pGraph)
        graph = nullptr;
}

/*
 * Keeps a view pointer and an identifier for each of four panes, with pane numbers 1 to 4 stored
 * at array indexes 0 to 3. Only the identifiers reach the archive, and loading clears every view
 * pointer.
 */
#include "model/CDS_SplitterView.h"

#include "model/CDS_View.h"
#include "platform/base/CArchive.h"

IMPLEMENT_DYNAMIC(CDS_SplitterView, CObject)

CDS_SplitterView::CDS_SplitterView() = default;

CDS_SplitterView::~CDS_SplitterView() = default;

void CDS_SplitterView::SetGraph(int pane, CDS_View* view)
{
    if (!IsPane(pane))
        return;
    // Pane 4 lands at index 3.
    m_pView[pane - 1] = view;
    if (view)
        m_dwViewId[pane - 1] = static_cast<IExtObject*>(view)->GetID();
}

CDS_View* CDS_SplitterView::GetGraph(int pane) const
{
    return IsPane(pane) ? m_pView[pane - 1] : nullptr;
}

DWORD CDS_SplitterView::GetGraphId(int pane) const
{
    return IsPane(pane) ? m_dwViewId[pane - 1] : 0;
}

void CDS_SplitterView::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (const DWORD id : m_dwViewId)
            ar << id;
        return;
    }
    for (DWORD& id : m_dwViewId)
        ar >> id;
    // Pointers are never stored, so after loading each pane has only its identifier until SetGraph
    // is called again.
    for (CDS_View*& view : m_pView)
        view = nullptr;
}

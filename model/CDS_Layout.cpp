#include "model/CDS_Layout.h"

#include "framework/IComponent.h"
#include "model/CDS_UndoRedo.h"

IMPLEMENT_DYNCREATE(CDS_Layout, CDS_ComponentMgr)

CDS_Layout::CDS_Layout()
{
    m_UndoRedoMgr.SetLayout(this);
}

CDS_Layout::~CDS_Layout() = default;

CDS_Layout* CDS_Layout::GetActiveLayout()
{
    return this;
}

void CDS_Layout::GetLayoutSize(CSize& size)
{
    CDS_Layout* active = GetActiveLayout();
    size = CSize(active->m_nWidth, active->m_nHeight);
}

void CDS_Layout::SetLayoutSize(int width, int height)
{
    CDS_Layout* active = GetActiveLayout();
    active->m_nWidth = width;
    active->m_nHeight = height;
}

POSITION CDS_Layout::GetActiveHeadPosition()
{
    return GetActiveLayout()->GetHeadPosition();
}

IExtObject* CDS_Layout::GetActiveNext(POSITION& position)
{
    return GetActiveLayout()->GetNext(position);
}

IExtObject* CDS_Layout::GetActivePrev(POSITION& position)
{
    return GetActiveLayout()->GetPrev(position);
}

void CDS_Layout::CaptureLinksActive(CDS_LinkInfo* links)
{
    GetActiveLayout()->CaptureLinks(links);
}

BOOL CDS_Layout::RestoreLinksActive(CDS_LinkInfo* links)
{
    return GetActiveLayout()->RestoreLinks(links);
}

void CDS_Layout::DisconnectAll()
{
    CDS_Layout* active = GetActiveLayout();
    for (POSITION position = active->GetHeadPosition(); position != nullptr;) {
        if (auto* component = dynamic_cast<IComponent*>(active->GetNext(position)))
            component->ResetPorts();
    }
}

void CDS_Layout::AddUndoRecord(CDS_UndoRedo* record)
{
    CDS_Layout* active = GetActiveLayout();
    record->SetLayout(active);
    active->m_UndoRedoMgr.Add(record);
}

void CDS_Layout::Undo()
{
    GetActiveLayout()->m_UndoRedoMgr.Undo();
}

void CDS_Layout::Redo()
{
    GetActiveLayout()->m_UndoRedoMgr.Redo();
}

#include "model/CDS_Layout.h"

#include "framework/IComponent.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedo.h"
#include "model/IScriptFrame.h"
#include "platform/base/CArchive.h"

IMPLEMENT_DYNCREATE(CDS_Layout, CDS_ComponentMgr)

CDS_Layout::CDS_Layout()
{
    m_UndoRedoMgr.SetLayout(this);
}

CDS_Layout::~CDS_Layout() = default;

void CDS_Layout::Serialize(CArchive& ar)
{
    CDS_ComponentMgr::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nHeight) << static_cast<LONG>(m_nWidth);
        return;
    }
    LONG height = 0;
    LONG width = 0;
    ar >> height >> width;
    m_nHeight = height;
    m_nWidth = width;
}

void CDS_Layout::CopyFrom(CDS_Layout& other)
{
    CDS_ComponentMgr::CopyFrom(other);
    m_nHeight = other.m_nHeight;
    m_nWidth = other.m_nWidth;
}

IExtObject* CDS_Layout::Clone()
{
    auto* copy = new CDS_Layout;
    copy->CopyFrom(*this);
    return static_cast<IExtObject*>(copy);
}

DWORD CDS_Layout::InitChild(CExtObject* child)
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    if (designVersion == nullptr)
        return CDS_ComponentMgr::InitChild(child);
    IExtObject* object = child;
    object->SetNumber(designVersion->GetFreeNumber());
    object->SetParentID(static_cast<IExtObject*>(designVersion)->GetID());
    object->SetIterationCount(GetIterationCount());
    object->SetSystemManager(GetActiveSystemManager());
    return object->GetID();
}

CDS_DesignVersion* CDS_Layout::GetDesignVersion()
{
    if (m_pDesignVersion != nullptr)
        return m_pDesignVersion;
    if (CDS_SystemManager* systemManager = GetActiveSystemManager())
        m_pDesignVersion = systemManager->GetCurrentDesignVersion();
    return m_pDesignVersion;
}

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

void CDS_Layout::RemoveAllActive()
{
    GetActiveLayout()->RemoveAll();
}

IExtObject* CDS_Layout::HitTestActive(CPoint point)
{
    return GetActiveLayout()->HitTest(point);
}

void CDS_Layout::GetObjectsRect(CRect& rect)
{
    GetActiveLayout()->GetBoundingRect(rect);
}

DWORD CDS_Layout::ActiveAdopt(IExtObject* object)
{
    return GetActiveLayout()->Adopt(object);
}

DWORD CDS_Layout::AdoptTree(IExtObject* object)
{
    return object->GetID();
}

IPort* CDS_Layout::HitTestLink(CPoint point)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        auto* component = dynamic_cast<IComponent*>(GetNext(position));
        if (component == nullptr)
            continue;
        if (IPort* port = component->HitTestPortLink(point))
            return port;
    }
    return nullptr;
}

void CDS_Layout::GetLinksRect(CRect& rect, BOOL select)
{
    rect.SetRectEmpty();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        auto* component = dynamic_cast<IComponent*>(GetNext(position));
        if (component == nullptr)
            continue;
        const CRect links = component->GetLinksRect(select);
        rect.UnionRect(&rect, &links);
    }
}

BOOL CDS_Layout::HasSelectedLink()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        auto* component = dynamic_cast<IComponent*>(GetNext(position));
        if (component != nullptr && component->HasSelectedLink())
            return TRUE;
    }
    return FALSE;
}

void CDS_Layout::EvaluateScripts()
{
    m_ScriptEngine.CollectScriptParameters();
    m_ScriptEngine.SetFrameWnd(vell::GetAppServices().scriptFrame);
    m_ScriptEngine.Run();
}

void CDS_Layout::SetParentID(DWORD id)
{
    CExtObject::SetParentID(id);
    for (POSITION position = GetHeadPosition(); position != nullptr;)
        GetNext(position)->SetParentID(id);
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

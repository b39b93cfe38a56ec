#include "framework/CDS_GraphMgr.h"

#include "framework/CDS_ComponentGraph.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_GraphMgr, CExtObjectMgr)

namespace {

constexpr int kMaxGraphNumber = 4095;

} // namespace

CDS_GraphMgr::CDS_GraphMgr() = default;

CDS_GraphMgr::~CDS_GraphMgr() = default;

void CDS_GraphMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i) {
        auto* graph = new CDS_ComponentGraph;
        graph->SetOwner(m_pOwner);
        AddHeadObject(graph);
    }
}

void CDS_GraphMgr::Serialize(CArchive& ar)
{
    CExtObjectMgr::Serialize(ar);
    SerializeVersion(ar);
}

HRESULT CDS_GraphMgr::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (riid == IID_IGraphMgr) {
        *ppvObject = static_cast<IGraphMgr*>(this);
        AddRef();
        return S_OK;
    }
    return CExtObjectMgr::QueryInterface(riid, ppvObject);
}

ULONG CDS_GraphMgr::AddRef()
{
    return 0;
}

ULONG CDS_GraphMgr::Release()
{
    return 0;
}

DWORD CDS_GraphMgr::GetID()
{
    g_dwObjectID = 0;
    const DWORD designVersion = (m_dwParentID & OBJECT_ID_DESIGN_VERSION_MASK) >> 28;
    const DWORD component = (m_dwParentID & OBJECT_ID_COMPONENT_MASK) >> 16;
    return MakeObjectID(designVersion, component, OBJECT_KIND_MANAGER, OBJECT_MANAGER_GRAPHS);
}

CString CDS_GraphMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

int CDS_GraphMgr::GetMaxNumber()
{
    return kMaxGraphNumber;
}

DWORD CDS_GraphMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

BOOL CDS_GraphMgr::UpdateGraphs()
{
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

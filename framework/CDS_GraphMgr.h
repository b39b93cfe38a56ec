// The container of a component's graphs. A listing container: it does not delete them, the owning
// component does, before the manager goes.
#pragma once

#include "framework/CDS_SubObjectMgrT.h"
#include "framework/IGraphMgr.h"

class CDS_ComponentGraph;

struct GraphMgrTraits {
    using Interface = IGraphMgr;
    static constexpr const IID& iid = IID_IGraphMgr;
    using Child = CDS_ComponentGraph;
    static constexpr DWORD managerIndex = OBJECT_MANAGER_GRAPHS;
    static constexpr CExtObjectMgr::Ownership ownership = CExtObjectMgr::Ownership::Lists;
    static constexpr bool answersContainer = true;
};

class CDS_GraphMgr : public CDS_SubObjectMgrT<GraphMgrTraits> {
    DECLARE_DYNAMIC(CDS_GraphMgr)

public:
    CDS_GraphMgr();

    // Creates n component graphs owned by the manager's owner and lists each first; loading calls
    // it when the record holds more graphs.
    void CreateChildren(int n) override;

    // IGraphMgr
    BOOL UpdateGraphs() override;
    IUnknown* GetOwner() override;
    void SetOwner(IUnknown* owner) override;

private:
    IUnknown* m_pOwner = nullptr;
};

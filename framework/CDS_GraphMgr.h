// The container of a component's graphs. It does not delete them: the owning component does, before
// the manager goes.
#pragma once

#include "framework/CExtObjectMgr.h"
#include "framework/IGraphMgr.h"

class CDS_GraphMgr : public CExtObjectMgr, public IGraphMgr {
    DECLARE_DYNAMIC(CDS_GraphMgr)

public:
    CDS_GraphMgr();
    ~CDS_GraphMgr() override;
    CDS_GraphMgr(const CDS_GraphMgr&) = delete;
    CDS_GraphMgr& operator=(const CDS_GraphMgr&) = delete;

    // Creates n component graphs owned by the manager's owner and lists each first; loading calls
    // it when the record holds more graphs.
    void CreateChildren(int n) override;

    // The container record, then the version once more.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IExtObject, where the manager differs
    DWORD GetID() override;
    CString GetVersion() override;

    // IExtObjectMgr, where the manager differs
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

    // IGraphMgr
    BOOL UpdateGraphs() override;
    IUnknown* GetOwner() override;
    void SetOwner(IUnknown* owner) override;

private:
    IUnknown* m_pOwner = nullptr;
};

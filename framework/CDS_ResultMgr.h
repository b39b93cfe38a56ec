// The container of the results of one owner; it owns them and deletes them with itself.
#pragma once

#include "framework/CExtObjectMgr.h"
#include "framework/IResultMgr.h"

#include <memory>
#include <vector>

class CDS_Result;

// NotifyAll reports every result as changed to the results page (targets 2).
constexpr LONG RESULT_UPDATE_TARGETS = 2;

class CDS_ResultMgr : public CExtObjectMgr, public IResultMgr {
    DECLARE_DYNAMIC(CDS_ResultMgr)

public:
    CDS_ResultMgr();
    ~CDS_ResultMgr() override;
    CDS_ResultMgr(const CDS_ResultMgr&) = delete;
    CDS_ResultMgr& operator=(const CDS_ResultMgr&) = delete;

    // Creates n results and lists each first; loading calls it when the record holds more results.
    void CreateChildren(int n) override;
    // Tells the system manager that every result changed, first to last.
    virtual void NotifyAll();

    // Makes this list a copy of the other's: results assigned pairwise, the other's surplus cloned
    // and adopted; categories are not copied. This list's surplus results are unlinked from the tail
    // and handed to `unlinked` when given, else deleted.
    CDS_ResultMgr& CopyFrom(CDS_ResultMgr& other, std::vector<std::unique_ptr<CDS_Result>>* unlinked = nullptr);

    // The container record, then the version once more.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown: IExtObject and IResultMgr, not IExtObjectMgr.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IExtObject, where the manager differs
    DWORD GetID() override;
    CString GetVersion() override;

    // IExtObjectMgr, where the manager differs
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

    // IResultMgr
    IUnknown* GetOwner() override;
    void SetOwner(IUnknown* owner) override;

private:
    IUnknown* m_pOwner = nullptr;
};

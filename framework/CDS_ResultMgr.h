// The container of the results of one owner; it owns them and deletes them with itself.
#pragma once

#include "framework/CDS_SubObjectMgrT.h"
#include "framework/IResultMgr.h"

#include <memory>
#include <vector>

class CDS_Result;

// NotifyAll reports every result as changed to the results page (targets 2).
constexpr LONG RESULT_UPDATE_TARGETS = 2;

struct ResultMgrTraits {
    using Interface = IResultMgr;
    static constexpr const IID& iid = IID_IResultMgr;
    using Child = CDS_Result;
    static constexpr DWORD managerIndex = OBJECT_MANAGER_RESULTS;
    static constexpr CExtObjectMgr::Ownership ownership = CExtObjectMgr::Ownership::Owns;
    static constexpr bool answersContainer = false;
};

class CDS_ResultMgr : public CDS_SubObjectMgrT<ResultMgrTraits> {
    DECLARE_DYNAMIC(CDS_ResultMgr)

public:
    CDS_ResultMgr();

    // Creates n results and lists each first; loading calls it when the record holds more results.
    void CreateChildren(int n) override;
    // Tells the system manager that every result changed, first to last.
    virtual void NotifyAll();

    // Makes this list a copy of the other's: results assigned pairwise, the other's surplus cloned
    // and adopted; categories are not copied. This list's surplus results are unlinked from the tail
    // and handed to `unlinked` when given, else deleted.
    CDS_ResultMgr& CopyFrom(CDS_ResultMgr& other, std::vector<std::unique_ptr<CDS_Result>>* unlinked = nullptr);

    // IResultMgr
    IUnknown* GetOwner() override;
    void SetOwner(IUnknown* owner) override;

private:
    IUnknown* m_pOwner = nullptr;
};

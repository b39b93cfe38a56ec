// The container of the parameters of one owner; it owns them and deletes them with itself.
#pragma once

#include "framework/CDS_SubObjectMgrT.h"
#include "framework/IParameterMgr.h"

#include <memory>
#include <vector>

class CDS_Parameter;

struct ParameterMgrTraits {
    using Interface = IParameterMgr;
    static constexpr const IID& iid = IID_IParameterMgr;
    using Child = CDS_Parameter;
    static constexpr DWORD managerIndex = OBJECT_MANAGER_PARAMETERS;
    static constexpr CExtObjectMgr::Ownership ownership = CExtObjectMgr::Ownership::Owns;
    static constexpr bool answersContainer = true;
};

class CDS_ParameterMgr : public CDS_SubObjectMgrT<ParameterMgrTraits> {
    DECLARE_DYNAMIC(CDS_ParameterMgr)

public:
    CDS_ParameterMgr();

    // Makes this list a copy of the other's for a copied owner: categories cloned, parameters
    // assigned pairwise (each keeps its own binding), the other's surplus parameters cloned (bound to
    // nothing) and adopted. This list's surplus parameters are unlinked from the tail and handed to
    // `unlinked` when given, else deleted.
    CDS_ParameterMgr& CopyFrom(CDS_ParameterMgr& other,
                               std::vector<std::unique_ptr<CDS_Parameter>>* unlinked = nullptr);

    // Appends n integer parameters bound to nothing; loading gives them their real type.
    void CreateChildren(int n) override;

    // Drops each category no parameter uses and moves the categories and parameters above it down
    // by one, until every category is used (or there are none).
    void RemoveEmptyCategories();

    // IExtObjectMgr, beside IParameterMgr's DeleteAll
    using CExtObjectMgr::DeleteAll;

    // IParameterMgr
    void SetAllParameters(BOOL store) override;
    DWORD AddChoiceParameter(CDS_StringList* list, CString name) override;
    DWORD AddStringParameter(CString* value, CString name) override;
    DWORD AddBooleanParameter(BOOL* value, CString name) override;
    DWORD AddIntegerParameter(int* value, CString name, CString unit, int minimum, int maximum) override;
    DWORD AddFloatParameter(double* value, CString name, CString unit, double minimum, double maximum) override;
    void ResetAll() override;
    void DeleteAll(LONG unused) override;
    BOOL HasScriptParameter() override;

private:
    // Mode Normal and the name, once the new parameter is bound.
    static void Name(CDS_Parameter* parameter, const CString& name);
    // Gives the new parameter the iteration count, lists it last and numbers it; its identifier.
    DWORD Enlist(CDS_Parameter* parameter);
    // Names a numeric parameter, gives it its unit and its bounds (as integers for an int Value) and
    // lists it.
    template <typename Value>
    DWORD EnlistRanged(CDS_Parameter* parameter, const CString& name, const CString& unit, Value minimum,
                       Value maximum);
    template <typename Visit>
    void ForEachParameter(Visit visit);
};

// The container of the parameters of one owner; it owns them and deletes them with itself.
#pragma once

#include "framework/CExtObjectMgr.h"
#include "framework/IParameterMgr.h"

#include <memory>
#include <vector>

class CDS_Parameter;

class CDS_ParameterMgr : public CExtObjectMgr, public IParameterMgr {
    DECLARE_DYNAMIC(CDS_ParameterMgr)

public:
    CDS_ParameterMgr();
    ~CDS_ParameterMgr() override;
    CDS_ParameterMgr(const CDS_ParameterMgr&) = delete;
    CDS_ParameterMgr& operator=(const CDS_ParameterMgr&) = delete;

    // Makes this list a copy of the other's for a copied owner: categories cloned, parameters
    // assigned pairwise (each keeps its own binding), the other's surplus parameters cloned (bound to
    // nothing) and adopted. This list's surplus parameters are unlinked from the tail and handed to
    // `unlinked` when given, else deleted.
    CDS_ParameterMgr& CopyFrom(CDS_ParameterMgr& other,
                               std::vector<std::unique_ptr<CDS_Parameter>>* unlinked = nullptr);

    // Appends n integer parameters bound to nothing; loading gives them their real type.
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
    using CExtObjectMgr::DeleteAll;
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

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
    template <typename Visit>
    void ForEachParameter(Visit visit);
};

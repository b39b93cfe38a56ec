/*
 * Scripts reach a component's floating-point parameters through this automation object.
 * FindFloatParameter gets the owner's parameter manager, looks the name up, takes the IParameter
 * interface and keeps it only when the parameter is floating-point and bound. GetParameter reads
 * the bound double and SetParameter overwrites it; each releases the interface it was handed. The
 * static dispatch table maps the two methods to their DISPIDs.
 */
#include "framework/CDS_ComponentAuto.h"

#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNCREATE(CDS_ComponentAuto, CObject)

IParameter* CDS_ComponentAuto::FindFloatParameter(const CString& name)
{
    if (!m_pOwner)
        return nullptr;
    IExtObjectMgr* parameters = m_pOwner->GetParameters();
    if (!parameters)
        return nullptr;
    IExtObject* found = parameters->FindByName(name);
    if (!found)
        return nullptr;
    IParameter* parameter = nullptr;
    // A successful QueryInterface adds a reference, so every later exit either releases it or
    // hands it to a caller who must.
    if (FAILED(found->QueryInterface(IID_IParameter, reinterpret_cast<void**>(&parameter))) || !parameter)
        return nullptr;
    // Only a floating-point parameter's variable is a double.
    if (parameter->GetType() != PARAMETER_TYPE_FLOAT || !parameter->GetValuePtr()) {
        parameter->Release();
        return nullptr;
    }
    return parameter;
}

double CDS_ComponentAuto::GetParameter(CString name)
{
    IParameter* parameter = FindFloatParameter(name);
    if (!parameter)
        return 0.0;
    const double value = *static_cast<const double*>(parameter->GetValuePtr());
    parameter->Release();
    return value;
}

double CDS_ComponentAuto::SetParameter(CString name, double value)
{
    IParameter* parameter = FindFloatParameter(name);
    if (!parameter)
        return 0.0;
    // Validation is off only around SetValue and is then put back to its earlier setting, not
    // forced on.
    const BOOL wasEnabled = parameter->IsValidationEnabled();
    parameter->EnableValidation(FALSE);
    // The old value is read before SetValue overwrites the bound variable.
    const double previous = *static_cast<const double*>(parameter->GetValuePtr());
    parameter->SetValue(value);
    parameter->EnableValidation(wasEnabled);
    parameter->Release();
    return previous;
}

const vell::DispatchTable& CDS_ComponentAuto::GetDispatchTable()
{
    // The function-local static is built once, on the first call, and shared by every instance.
    static const vell::DispatchTable table{
        vell::DispMethod<CDS_ComponentAuto, &CDS_ComponentAuto::GetParameter>("GetParameter",
                                                                              DISPID_COMPONENTAUTO_GETPARAMETER),
        vell::DispMethod<CDS_ComponentAuto, &CDS_ComponentAuto::SetParameter>("SetParameter",
                                                                              DISPID_COMPONENTAUTO_SETPARAMETER),
    };
    return table;
}

/*
 * Lets scripts read and write a parameter's bound value as a VARIANT. GetParameterValue reads
 * through the owner's value pointer and converts by the parameter's type. SetParameterValue sends
 * numeric VARIANTs through AssignNumber and sends booleans and strings straight to the matching
 * setter, with the ValidationOff guard keeping validation off for the assignment. The dispatch
 * table maps the two methods to their DISPIDs. Without an owner, the getter returns VT_EMPTY and
 * the setter does nothing.
 */
#include "framework/CDS_ParameterAuto.h"

#include "framework/IParameter.h"
#include "framework/TruncateToInt_p.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNCREATE(CDS_ParameterAuto, CObject)

namespace {

// Puts the parameter's validation setting back however the assignment ends.
class ValidationOff {
public:
    // Records the current setting before switching validation off, so the destructor puts back
    // what was there and does not simply turn validation on.
    explicit ValidationOff(IParameter& parameter)
        : m_parameter(parameter)
        , m_wasEnabled(parameter.IsValidationEnabled())
    {
        m_parameter.EnableValidation(FALSE);
    }
    // Runs on every return path of SetParameterValue, including each early return in its switch.
    ~ValidationOff() { m_parameter.EnableValidation(m_wasEnabled); }
    ValidationOff(const ValidationOff&) = delete;
    ValidationOff& operator=(const ValidationOff&) = delete;

private:
    IParameter& m_parameter;
    BOOL m_wasEnabled;
};

// Takes the number in both forms so the parameter's own type picks one. A float parameter gets
// asDouble and an integer parameter gets asInt. Boolean, choice and string parameters ignore
// numbers. A type outside the enum matches no case and is left unchanged.
void AssignNumber(IParameter& parameter, double asDouble, int asInt)
{
    switch (static_cast<EParameterType>(parameter.GetType())) {
    case PARAMETER_TYPE_FLOAT:
        parameter.SetValue(asDouble);
        return;
    case PARAMETER_TYPE_INTEGER:
        parameter.SetIntegerValue(asInt);
        return;
    case PARAMETER_TYPE_BOOLEAN:
    case PARAMETER_TYPE_CHOICE:
    case PARAMETER_TYPE_STRING:
        return;
    }
}

} // namespace

VARIANT CDS_ParameterAuto::GetParameterValue()
{
    VARIANT result;
    VariantInit(&result);
    if (!m_pOwner)
        return result;
    const void* bound = m_pOwner->GetValuePtr();
    if (!bound)
        return result;
    // The value pointer is cast to the C++ type that the parameter type implies, so the binding
    // must match: the Add methods bind BOOL, double, int and CString to those types.
    switch (static_cast<EParameterType>(m_pOwner->GetType())) {
    case PARAMETER_TYPE_BOOLEAN:
        result.vt = VT_BOOL;
        // Scripts compare with True, which is VARIANT_TRUE.
        result.boolVal = *static_cast<const BOOL*>(bound) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return result;
    case PARAMETER_TYPE_FLOAT:
        result.vt = VT_R8;
        result.dblVal = *static_cast<const double*>(bound);
        return result;
    case PARAMETER_TYPE_INTEGER:
        // Integers are widened to VT_R8, so scripts see one numeric type; every int converts to
        // double exactly.
        result.vt = VT_R8;
        result.dblVal = *static_cast<const int*>(bound);
        return result;
    case PARAMETER_TYPE_STRING:
        result.vt = VT_BSTR;
        result.bstrVal = vell::AllocSysString(*static_cast<const CString*>(bound));
        return result;
    case PARAMETER_TYPE_CHOICE:
        return result;
    }
    // Reached only when GetType gives a value outside the enum.
    return result;
}

void CDS_ParameterAuto::SetParameterValue(VARIANT value)
{
    if (!m_pOwner)
        return;
    IParameter& parameter = *m_pOwner;
    // Declared before any assignment, so validation stays off through the whole switch and comes
    // back on return.
    const ValidationOff validationOff(parameter);
    // Read here for the VT_BOOL and VT_BSTR cases; the numeric cases let AssignNumber read the
    // type itself.
    const auto type = static_cast<EParameterType>(parameter.GetType());
    switch (value.vt) {
    case VT_R8:
        // For example, 3.9 reaches a float parameter as 3.9 and an integer parameter as
        // TruncateToInt(3.9).
        AssignNumber(parameter, value.dblVal, vell::TruncateToInt(value.dblVal));
        return;
    case VT_R4:
        AssignNumber(parameter, value.fltVal, vell::TruncateToInt(value.fltVal));
        return;
    case VT_I4:
        // Integer VARIANTs pass the same value in both forms; a float parameter receives it
        // converted to double.
        AssignNumber(parameter, value.lVal, value.lVal);
        return;
    case VT_I2:
        AssignNumber(parameter, value.iVal, value.iVal);
        return;
    case VT_BOOL:
        // A VARIANT_BOOL only reaches a boolean parameter, and no number ever sets one.
        if (type == PARAMETER_TYPE_BOOLEAN)
            parameter.SetBooleanValue(value.boolVal);
        return;
    case VT_BSTR:
        if (type == PARAMETER_TYPE_STRING)
            parameter.SetStringValue(vell::StringFromBstr(value.bstrVal));
        return;
    default:
        // Every other VARIANT type, by-reference values included, leaves the parameter unchanged.
        return;
    }
}

const vell::DispatchTable& CDS_ParameterAuto::GetDispatchTable()
{
    // A function-local static, built once on the first call and shared by every later call.
    static const vell::DispatchTable table{
        vell::DispMethod<CDS_ParameterAuto, &CDS_ParameterAuto::GetParameterValue>(
            "GetParameterValue", DISPID_PARAMETERAUTO_GETPARAMETERVALUE),
        vell::DispMethod<CDS_ParameterAuto, &CDS_ParameterAuto::SetParameterValue>(
            "SetParameterValue", DISPID_PARAMETERAUTO_SETPARAMETERVALUE),
    };
    return table;
}

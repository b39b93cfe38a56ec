// The automation object of a parameter: scripts read and write the parameter's value through its
// IDispatch as a VARIANT. Embedded in every parameter and owned by it.
#pragma once

#include "framework/AutomationObject.h"
#include "platform/base/Guid.h"

struct IParameter;

// {B43DDC72-7832-11D4-9422-0050DAB7C5D6}
inline constexpr IID DIID_IParameterAuto{0xB43DDC72, 0x7832, 0x11D4, {0x94, 0x22, 0x00, 0x50, 0xDA, 0xB7, 0xC5, 0xD6}};

constexpr DISPID DISPID_PARAMETERAUTO_GETPARAMETERVALUE = 1;
constexpr DISPID DISPID_PARAMETERAUTO_SETPARAMETERVALUE = 2;

class CDS_ParameterAuto : public AutomationObject<CDS_ParameterAuto, IParameter, DIID_IParameterAuto> {
    DECLARE_DYNCREATE(CDS_ParameterAuto)

public:
    CDS_ParameterAuto() = default;
    ~CDS_ParameterAuto() override = default;
    CDS_ParameterAuto(const CDS_ParameterAuto&) = delete;
    CDS_ParameterAuto& operator=(const CDS_ParameterAuto&) = delete;

    // The bound value: VT_BOOL (VARIANT_TRUE or VARIANT_FALSE), VT_R8 for floating-point and integer
    // parameters, VT_BSTR for strings; VT_EMPTY for choices and for a parameter without a value.
    VARIANT GetParameterValue();
    // Assigns the value with the parameter's validation off, so that a script may set any value;
    // VARIANT types that do not fit the parameter's type leave it unchanged.
    void SetParameterValue(VARIANT value);

    static const vell::DispatchTable& GetDispatchTable();
};

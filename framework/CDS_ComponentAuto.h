// The automation object of a component: scripts read and write the component's floating-point
// parameters by name through its IDispatch. Embedded in every component and owned by it.
#pragma once

#include "framework/AutomationObject.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"

struct IComponent;
struct IParameter;

// {0F5D41E1-2B29-11D4-9054-00105AA73BE7}
inline constexpr IID DIID_IComponentAuto{0x0F5D41E1, 0x2B29, 0x11D4, {0x90, 0x54, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};

constexpr DISPID DISPID_COMPONENTAUTO_GETPARAMETER = 1;
constexpr DISPID DISPID_COMPONENTAUTO_SETPARAMETER = 2;

class CDS_ComponentAuto : public AutomationObject<CDS_ComponentAuto, IComponent, DIID_IComponentAuto> {
    DECLARE_DYNCREATE(CDS_ComponentAuto)

public:
    CDS_ComponentAuto() = default;
    ~CDS_ComponentAuto() override = default;
    CDS_ComponentAuto(const CDS_ComponentAuto&) = delete;
    CDS_ComponentAuto& operator=(const CDS_ComponentAuto&) = delete;

    // The bound value of the component's first floating-point parameter of that exact name; 0.0 when
    // there is none or it has no value. Parameters of other types are not read: their variables are
    // not doubles.
    double GetParameter(CString name);
    // Sets that parameter's value with validation off and answers the previous value; 0.0 and
    // nothing written when there is no such floating-point parameter.
    double SetParameter(CString name, double value);

    static const vell::DispatchTable& GetDispatchTable();

private:
    // The named parameter when it is floating-point and bound, else null; the caller releases it.
    IParameter* FindFloatParameter(const CString& name);
};

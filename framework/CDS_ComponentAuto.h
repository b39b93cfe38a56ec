// The automation object of a component: scripts read and write the component's floating-point
// parameters by name through its IDispatch. Embedded in every component and owned by it.
//
// Built on CObject with a dispatch table in place of the class library's command target. The
// reference count only serves the COM contract: an embedded object is never deleted by Release, and
// one made by dynamic creation belongs to whoever created it.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/com/DispatchTable.h"

struct IComponent;
struct IParameter;

// {0F5D41E1-2B29-11D4-9054-00105AA73BE7}
inline constexpr IID DIID_IComponentAuto{0x0F5D41E1, 0x2B29, 0x11D4, {0x90, 0x54, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};

constexpr DISPID DISPID_COMPONENTAUTO_GETPARAMETER = 1;
constexpr DISPID DISPID_COMPONENTAUTO_SETPARAMETER = 2;

class CDS_ComponentAuto : public CObject, public vell::DispatchImpl<CDS_ComponentAuto> {
    DECLARE_DYNCREATE(CDS_ComponentAuto)

public:
    CDS_ComponentAuto() = default;
    ~CDS_ComponentAuto() override = default;
    CDS_ComponentAuto(const CDS_ComponentAuto&) = delete;
    CDS_ComponentAuto& operator=(const CDS_ComponentAuto&) = delete;

    // Not counted: the component embeds this object.
    void SetOwner(IComponent* owner) { m_pOwner = owner; }
    IComponent* GetOwner() const { return m_pOwner; }

    // The bound value of the component's first floating-point parameter of that exact name; 0.0 when
    // there is none or it has no value. Parameters of other types are not read: their variables are
    // not doubles.
    double GetParameter(CString name);
    // Sets that parameter's value with validation off and answers the previous value; 0.0 and
    // nothing written when there is no such floating-point parameter.
    double SetParameter(CString name, double value);

    static const vell::DispatchTable& GetDispatchTable();

    // IUnknown: IUnknown, IDispatch and the dispatch interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

private:
    // The named parameter when it is floating-point and bound, else null; the caller releases it.
    IParameter* FindFloatParameter(const CString& name);

    IComponent* m_pOwner = nullptr;
    ULONG m_nRefCount = 1;
};

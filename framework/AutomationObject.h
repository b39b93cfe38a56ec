// What the automation objects embedded in design objects share: IDispatch over the derived class's
// dispatch table, an owner they do not count, and a reference count that only serves the COM
// contract: an embedded object is never deleted by Release, and one made by dynamic creation
// belongs to whoever created it.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Guid.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"

template <class Derived, class Owner, const IID& DispatchIid>
class AutomationObject : public CObject, public vell::DispatchImpl<Derived> {
public:
    // Not counted: the owner embeds this object.
    void SetOwner(Owner* owner) { m_pOwner = owner; }
    Owner* GetOwner() const { return m_pOwner; }

    // IUnknown: IUnknown, IDispatch and the dispatch interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return vell::AnswerInterface<IDispatch>(this, riid, ppvObject, IID_IUnknown, IID_IDispatch, DispatchIid);
    }
    ULONG AddRef() override { return ++m_nRefCount; }
    ULONG Release() override { return m_nRefCount > 0 ? --m_nRefCount : 0; }

protected:
    AutomationObject() = default;

    Owner* m_pOwner = nullptr;

private:
    ULONG m_nRefCount = 1;
};

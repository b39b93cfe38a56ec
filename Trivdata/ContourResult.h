// What the results of both contour searches share: created only by the data object's searches,
// never by class identifier, each starts with no reference (the creator fills it and hands it out
// through QueryInterface), counts in its module's lock count while it lives and answers its one
// interface and IUnknown.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

template <class Interface, const IID& InterfaceId>
class ContourResult : public vell::ComObject<Interface> {
public:
    // `module` null: the object counts nowhere.
    explicit ContourResult(vell::ServerModule* module) : m_module(module)
    {
        if (m_module)
            m_module->Lock();
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return vell::AnswerInterface<Interface>(this, riid, ppvObject, IID_IUnknown, InterfaceId);
    }

protected:
    ~ContourResult() override
    {
        if (m_module)
            m_module->Unlock();
    }

private:
    vell::ServerModule* m_module;
};

/*
 * Keeps the application's lock count in one module made on first use, so every caller shares the
 * same count. The lock functions and each automation object raise and lower it: an object locks
 * when constructed and unlocks when destroyed, so the program may exit only once none is alive and
 * nothing else holds a lock. The class factory and the dispatch table are built from the same
 * module and the one-member table.
 */
#include "app/CVellichAppObject.h"

vell::ServerModule& ApplicationServerModule()
{
    static vell::ServerModule module;
    return module;
}

void AfxOleLockApp()
{
    ApplicationServerModule().Lock();
}

void AfxOleUnlockApp()
{
    ApplicationServerModule().Unlock();
}

BOOL AfxOleCanExitApp()
{
    // Zero locks means nothing holds the program open.
    return ApplicationServerModule().GetLockCount() == 0 ? TRUE : FALSE;
}

CVellichAppObject::CVellichAppObject(vell::ServerModule& module) : m_module(module)
{
    m_module.Lock();
}

CVellichAppObject::~CVellichAppObject()
{
    m_module.Unlock();
}

const vell::DispatchTable& CVellichAppObject::GetDispatchTable()
{
    // The property "Dummy" maps to m_dummy under DISPID_DUMMY as a double; writing it calls
    // OnDummyChanged.
    static const vell::DispatchTable table{
        vell::DispMember<CVellichAppObject, &CVellichAppObject::m_dummy, &CVellichAppObject::OnDummyChanged>(
            "Dummy", DISPID_DUMMY, VT_R8),
    };
    return table;
}

HRESULT CVellichAppObject::GetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return vell::GetClassFactory<CVellichAppObject>(ApplicationServerModule(), clsid, CLSID_VellichAppObject, riid,
                                                    object);
}

HRESULT CVellichAppObject::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // All three interfaces are answered by the one IDispatch base, so each query returns the same
    // pointer with a new reference.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_IVellichAppObject) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void CVellichAppObject::OnDummyChanged() {}

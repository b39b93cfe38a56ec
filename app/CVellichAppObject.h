// The application's own automation object "VELLICHAppObject": one numeric property, no methods.
// While any exists it holds the application's lock, so the program keeps running when the user
// closes its last window. Served in-process only.
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/com/ServerModule.h"

// {8732C305-31A5-11D4-905B-00105AA73BE7}
inline constexpr IID DIID_IVellichAppObject{0x8732C305, 0x31A5, 0x11D4, {0x90, 0x5B, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};
// {8732C307-31A5-11D4-905B-00105AA73BE7}
inline constexpr CLSID CLSID_VellichAppObject{0x8732C307, 0x31A5, 0x11D4, {0x90, 0x5B, 0x00, 0x10, 0x5A, 0xA7, 0x3B, 0xE7}};
inline constexpr const char* kVellichAppObjectProgId = "VELLICHAppObject";

// The application's lock count: automation objects and open projects raise it while they live.
vell::ServerModule& ApplicationServerModule();
void AfxOleLockApp();
void AfxOleUnlockApp();
// TRUE when nothing holds the application's lock any more.
BOOL AfxOleCanExitApp();

class CVellichAppObject final : public vell::ComObject<vell::DispatchImpl<CVellichAppObject>> {
public:
    static constexpr DISPID DISPID_DUMMY = 1;

    // Takes the application's lock; the class factory passes the module it serves.
    explicit CVellichAppObject(vell::ServerModule& module);

    static const vell::DispatchTable& GetDispatchTable();
    // The class factory of CLSID_VellichAppObject (a new reference); CLASS_E_CLASSNOTAVAILABLE for
    // any other class.
    static HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);

    HRESULT QueryInterface(REFIID riid, void** object) override;

    double m_dummy = 0.0;

private:
    ~CVellichAppObject() override;
    void OnDummyChanged();

    vell::ServerModule& m_module;
};

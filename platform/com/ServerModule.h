// Support for writing in-process servers: the module's living-object count behind DllCanUnloadNow,
// a class factory template, and the registry entries DllRegisterServer writes.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"

#include <atomic>
#include <new>

// Marks the four entry points of a server library: C linkage, visible from outside the library.
#define VELL_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace vell {

// One per server library. Objects and factory locks raise the count while they exist.
class ServerModule {
public:
    void Lock() { m_lockCount.fetch_add(1, std::memory_order_relaxed); }
    void Unlock() { m_lockCount.fetch_sub(1, std::memory_order_acq_rel); }
    LONG GetLockCount() const { return m_lockCount.load(std::memory_order_acquire); }
    HRESULT CanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

private:
    std::atomic<LONG> m_lockCount{0};
};

// The absolute path of the shared library (or program) containing `address`; pass the address of
// a function or variable of the module in question.
CString ModulePath(const void* address);

// A class factory whose objects come from `create`: it makes a new object of the module and answers
// the query for `riid` on it, freeing the object when the query fails. `context` is passed through.
class ClassFactory final : public ComObject<IClassFactory> {
public:
    using CreateFunction = HRESULT (*)(ServerModule& module, void* context, REFIID riid, void** object);

    ClassFactory(ServerModule& module, CreateFunction create, void* context)
        : m_module(module), m_create(create), m_context(context)
    {
        m_module.Lock();
    }
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    // Aggregation is refused.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ~ClassFactory() { m_module.Unlock(); }

    ServerModule& m_module;
    CreateFunction m_create;
    void* m_context;
};

// Hands out a new factory whose CreateInstance runs `create` when `clsid` matches;
// CLASS_E_CLASSNOTAVAILABLE otherwise, so a server's DllGetClassObject can chain one call per class.
HRESULT GetClassFactory(ServerModule& module, REFCLSID requested, REFCLSID clsid, ClassFactory::CreateFunction create,
                        void* context, REFIID riid, void** object);

// The same for a class `T` with a constructor taking the module, whose objects start with a
// reference count of 0 and answer QueryInterface for what they implement.
template <class T>
HRESULT GetClassFactory(ServerModule& module, REFCLSID requested, REFCLSID clsid, REFIID riid, void** object)
{
    const ClassFactory::CreateFunction create = [](ServerModule& owner, void*, REFIID iid, void** made) -> HRESULT {
        T* instance = new (std::nothrow) T(owner);
        if (!instance)
            return E_OUTOFMEMORY;
        // Hold the object across the query so a failed query frees it.
        const ComPtr<T> held(instance);
        return held->QueryInterface(iid, made);
    };
    return GetClassFactory(module, requested, clsid, create, nullptr, riid, object);
}

// What DllRegisterServer writes for one class under HKEY_CLASSES_ROOT.
struct ClassRegistration {
    CLSID clsid;
    const char* description;            // default value of CLSID\{...}
    const char* progId;                 // "Library.Class.1", or nullptr
    const char* versionIndependentProgId; // "Library.Class", or nullptr
    const char* threadingModel;         // "Apartment", "Both", or nullptr
    const char* modulePath;             // absolute path of the server library
    const GUID* typeLib;                // written as CLSID\{...}\TypeLib, or nullptr
    bool programmable;                  // writes the empty key CLSID\{...}\Programmable
    const struct ControlKeys* control = nullptr; // the keys of a control class, or nullptr
};

// What a control class registers besides the keys of every class: the empty key "Control",
// "MiscStatus" (default "0", its subkey "1" the status in decimal), "ToolboxBitmap32" ("<module>, <id>"),
// "Version" and, only when `insertable`, the empty key "Insertable" under the class and its ProgID.
struct ControlKeys {
    DWORD miscStatus = 0;
    UINT toolboxBitmapId = 0;
    const char* version = "1.0";
    bool insertable = false;
};

// Replaces the class's keys and its ProgIDs. Returns SELFREG_E_CLASS when the registry refuses.
HRESULT RegisterClassObject(const ClassRegistration& registration);
// Removes what RegisterClassObject wrote; absent keys are not an error.
HRESULT UnregisterClassObject(const ClassRegistration& registration);

// Type libraries have no binary form here: their registration is the TypeLib\{libid}\<version> key
// with its help string and the library path, so tools and containers can list them.
HRESULT RegisterTypeLibrary(REFGUID libid, const char* version, const char* helpString, const char* modulePath);
HRESULT UnregisterTypeLibrary(REFGUID libid, const char* version);
// Whether library `libid` is registered at `version` ("1.0"), with its help string.
bool FindRegisteredTypeLibrary(REFGUID libid, const char* version, CString* helpString);
// The library a registered class names, and the version its registration gives (1.0 when none).
bool FindClassTypeLibrary(REFCLSID clsid, GUID* libid, CString* version);

} // namespace vell

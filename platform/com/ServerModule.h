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

// A class factory for a class `T` with a default constructor taking the module, whose objects start
// with a reference count of 0 and answer QueryInterface for what they implement. Aggregation is
// refused unless `T` defines `static constexpr bool kAggregatable = true` and a constructor
// `T(ServerModule&, IUnknown* outer)`.
template <class T>
class ClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ClassFactory(ServerModule& module) : m_module(module) { m_module.Lock(); }
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        T* instance = new (std::nothrow) T(m_module);
        if (!instance)
            return E_OUTOFMEMORY;
        // Hold the object across the query so a failed query frees it.
        const ComPtr<T> held(instance);
        return held->QueryInterface(riid, object);
    }

    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            m_module.Lock();
        else
            m_module.Unlock();
        return S_OK;
    }

private:
    ~ClassFactory() { m_module.Unlock(); }

    ServerModule& m_module;
};

// Hands out a new factory of `T` when `clsid` matches; CLASS_E_CLASSNOTAVAILABLE otherwise, so a
// server's DllGetClassObject can chain one call per class.
template <class T>
HRESULT GetClassFactory(ServerModule& module, REFCLSID requested, REFCLSID clsid, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (requested != clsid) {
        *object = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new (std::nothrow) ClassFactory<T>(module);
    if (!factory)
        return E_OUTOFMEMORY;
    const ComPtr<ClassFactory<T>> held(factory);
    return held->QueryInterface(riid, object);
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

} // namespace vell

// See RecordingLibraries.h.
#include "model/tests/RecordingLibraries.h"

#include "framework/IComponentProperties.h"
#include "framework/IExtLibrary.h"
#include "framework/ISignalProperties.h"
#include "platform/com/ServerModule.h"

#include <string>

namespace {

// One call log shared by all four library classes and their entries; the static inside the
// function is built on first use, so records made at any point find it ready, and
// RecordingLibrariesReset empties it.
std::string& callLog()
{
    static std::string log;
    return log;
}

// Appends one line per call, the tag, a space and the call, e.g. tag 'F' with "GetItemName 3" adds
// "F GetItemName 3\n".
void record(char tag, const std::string& call)
{
    callLog() += tag;
    callLog() += ' ';
    callLog() += call;
    callLog() += '\n';
}

// The one server module shared by every library, every signal and the four class factories in
// DllGetClassObject.
vell::ServerModule& module()
{
    static vell::ServerModule instance;
    return instance;
}

// The properties object GetItemProperties hands out for one item; both interfaces share one object
// and one reference count.
class Entry final : public IComponentProperties, public ISignalProperties {
public:
    Entry(char tag, int item) : m_tag(tag), m_item(item) {}

    // A successful answer adds a reference; an entry starts at zero, so the query inside
    // GetItemProperties gives the caller its only reference.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IComponentProperties)
            *object = static_cast<IComponentProperties*>(this);
        else if (riid == IID_ISignalProperties)
            *object = static_cast<ISignalProperties*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Every release is logged, not only the last, so the log shows each time a manager lets
        // go; the record comes before the decrement, while the object still exists.
        record(m_tag, "Release entry " + std::to_string(m_item));
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // IComponentProperties
    IUnknown* GetPrototype() override { return nullptr; }
    CString GetName() override { return CString("Item ") + std::to_string(m_item).c_str(); }
    CString GetMakerName() override { return "Recording"; }
    CString GetMakerInfo() override { return ""; }
    CString GetVersion() override { return "1.0"; }
    CString GetTypeName() override { return "Recorded"; }
    CString GetLibraryName() override { return "Recording library"; }
    CLSID* GetCLSID(CLSID* clsid) override
    {
        *clsid = CLSID_RecordingLibrary;
        return clsid;
    }
    HICON GetIcon() override { return nullptr; }
    LONG GetTypeFlags() override { return 0; }

    // ISignalProperties
    CPen* GetPen() override { return nullptr; }
    void Reserved6() override {}
    void Reserved7() override {}
    // Item k reports RecordingSignalType(k), e.g. item 3 reports the type ending in 3.
    GUID* GetGUID(GUID* type) override
    {
        *type = RecordingSignalType(m_item);
        return type;
    }

private:
    // A private destructor leaves Release as the only way to delete an entry.
    ~Entry() = default;

    char m_tag;
    int m_item;
    ULONG m_refs = 0;
};

class Signal final : public IUnknown {
public:
    // Each live signal holds a lock on the shared module, given back in the destructor.
    Signal() { module().Lock(); }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        // The signal type of item 1 is accepted as an interface identifier, so a request made with
        // that type gets the signal itself.
        if (riid != IID_IUnknown && riid != RecordingSignalType(1))
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ~Signal() { module().Unlock(); }
    ULONG m_refs = 0;
};

// What distinguishes the four libraries.
struct Behaviour {
    char tag;
    // Written to the caller's count by GetCount, whatever result follows.
    LONG count;
    // Returned by GetCount along with the count.
    HRESULT countResult;
    // The index at which GetItemProperties fails.
    int failingEntry;
    // The index at which GetItemName fails.
    int failingName;
    bool makesSignals;
};

// The template takes a reference to one of the four Behaviour objects below, so each Behaviour
// gives a class of its own with its own factory.
template <const Behaviour& B>
class Library final : public IExtLibrary {
public:
    // The library locks the shared module for its whole lifetime; the destructor unlocks it.
    explicit Library(vell::ServerModule& server) : m_module(server) { m_module.Lock(); }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid != IID_IUnknown && riid != IID_IExtLibrary) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IExtLibrary*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            // Only the last release is logged, just before the library is deleted.
            record(B.tag, "Release library");
            delete this;
        }
        return left;
    }

    // Making an item by index is refused, though still logged.
    HRESULT CreateItem(LONG index, REFIID, void** object) override
    {
        record(B.tag, "CreateItem " + std::to_string(index));
        *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CreateItemByName(BSTR name, REFIID riid, void** object) override
    {
        record(B.tag, "CreateItemByName " + std::string(vell::StringFromBstr(name)));
        *object = nullptr;
        if (!B.makesSignals)
            return E_FAIL;
        auto* signal = new Signal;
        // The extra reference keeps the signal alive through the query; the Release then leaves
        // the caller's count: 1, 2, then 1 on success, or 1 then 0 on failure, which deletes the
        // signal.
        signal->AddRef();
        const HRESULT hr = signal->QueryInterface(riid, object);
        signal->Release();
        return hr;
    }
    HRESULT GetCount(LONG* count) override
    {
        record(B.tag, "GetCount");
        *count = B.count;
        return B.countResult;
    }
    HRESULT GetItemName(LONG index, BSTR* name) override
    {
        record(B.tag, "GetItemName " + std::to_string(index));
        if (index == B.failingName) {
            *name = nullptr;
            return E_FAIL;
        }
        *name = vell::BstrFromString(("Item " + std::to_string(index)).c_str());
        return S_OK;
    }
    HRESULT GetLibraryName(BSTR* name) override
    {
        record(B.tag, "GetLibraryName");
        *name = vell::BstrFromString((std::string("Library ") + B.tag).c_str());
        return S_OK;
    }
    HRESULT GetItemProperties(LONG index, REFIID riid, void** object) override
    {
        record(B.tag, "GetItemProperties " + std::to_string(index));
        *object = nullptr;
        if (index == B.failingEntry)
            return E_FAIL;
        auto* entry = new Entry(B.tag, index);
        // The new entry starts at zero references; the query's AddRef gives the caller its one
        // reference.
        return entry->QueryInterface(riid, object);
    }
    HRESULT Reserved() override { return S_OK; }
    HRESULT Initialize() override
    {
        record(B.tag, "Initialize");
        return S_OK;
    }
    HRESULT Uninitialize() override
    {
        record(B.tag, "Uninitialize");
        return S_OK;
    }

private:
    ~Library() { m_module.Unlock(); }

    vell::ServerModule& m_module;
    ULONG m_refs = 0;
};

// The 0 in failingEntry and failingName makes only index 0 fail, outside this library's items.
constexpr Behaviour Recording{'A', 3, S_OK, 0, 0, false};
constexpr Behaviour FaultyItems{'F', 4, S_OK, 2, 3, false};
constexpr Behaviour FailingCount{'C', 1000000, E_FAIL, 0, 0, false};
constexpr Behaviour SecondSignal{'B', 1, S_OK, 0, 0, true};

} // namespace

VELL_SERVER_EXPORT const char* RecordingLibrariesLog()
{
    return callLog().c_str();
}

VELL_SERVER_EXPORT void RecordingLibrariesReset()
{
    callLog().clear();
}

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    // Each library's factory is tried in turn; the chain moves on only while the answer is
    // CLASS_E_CLASSNOTAVAILABLE, so any other answer from an earlier factory, success or failure,
    // is returned as it stands.
    HRESULT hr = vell::GetClassFactory<Library<Recording>>(module(), clsid, CLSID_RecordingLibrary, riid, object);
    if (hr == CLASS_E_CLASSNOTAVAILABLE)
        hr = vell::GetClassFactory<Library<FaultyItems>>(module(), clsid, CLSID_FaultyItemsLibrary, riid, object);
    if (hr == CLASS_E_CLASSNOTAVAILABLE)
        hr = vell::GetClassFactory<Library<FailingCount>>(module(), clsid, CLSID_FailingCountLibrary, riid, object);
    if (hr == CLASS_E_CLASSNOTAVAILABLE)
        hr = vell::GetClassFactory<Library<SecondSignal>>(module(), clsid, CLSID_SecondSignalLibrary, riid, object);
    return hr;
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    // The module's own answer is passed on.
    return module().CanUnloadNow();
}

// A small in-process server, built only against the installed platform headers and libraries as
// an outside library would be.
#include "platform/com/tests/TestServer.h"

#include "platform/com/ClassOwnership.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ServerModule.h"

#include <atomic>

namespace {

// The module whose count DllCanUnloadNow reports; each calculator locks it on construction and
// unlocks it on destruction, so the library reports itself in use while any calculator lives.
vell::ServerModule g_module;

// A calculator whose members are reached through IDispatch by way of a static dispatch table, with
// one outgoing event interface and error info for its dispatch interface; it counts its own
// references and deletes itself on the last Release.
class TestCalculator final : public vell::DispatchImpl<TestCalculator>,
                             public IConnectionPointContainer,
                             public ISupportErrorInfo {
public:
    // m_events gets this object as its container and the event interface id; the module lock taken
    // here is released only in the destructor.
    explicit TestCalculator(vell::ServerModule& module)
        : m_module(module), m_events(this, DIID_DTestCalculatorEvents)
    {
        m_module.Lock();
    }

    static const vell::DispatchTable& GetDispatchTable()
    {
        // Built once on first call and shared by every calculator, each entry binding a dispatch
        // id from TestServer.h to a member; Value is the plain field m_value with OnValueChanged
        // as its change hook, and IsPositive spells out its VT_BOOL result and VT_R8 argument.
        static const vell::DispatchTable table{
            vell::DispMethod<TestCalculator, &TestCalculator::Add>("Add", kDispidAdd),
            vell::DispMethod<TestCalculator, &TestCalculator::Concat>("Concat", kDispidConcat),
            vell::DispProperty<TestCalculator, &TestCalculator::GetName, &TestCalculator::SetName>("Name", kDispidName),
            vell::DispMember<TestCalculator, &TestCalculator::m_value, &TestCalculator::OnValueChanged>("Value",
                                                                                                        kDispidValue),
            vell::DispMethod<TestCalculator, &TestCalculator::IsPositive>("IsPositive", kDispidIsPositive, VT_BOOL,
                                                                          {VT_R8}),
            vell::DispMethod<TestCalculator, &TestCalculator::Fail>("Fail", kDispidFail),
            vell::DispProperty<TestCalculator, &TestCalculator::GetCount>("Count", kDispidCount),
            vell::DispMethod<TestCalculator, &TestCalculator::Scale>("Scale", kDispidScale),
        };
        return table;
    }

    // IUnknown, IDispatch and the calculator's dispinterface all answer with the same IDispatch
    // pointer; any other id clears the out pointer and fails without touching the count.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_DTestCalculator)
            *object = static_cast<IDispatch*>(this);
        else if (riid == IID_IConnectionPointContainer)
            *object = static_cast<IConnectionPointContainer*>(this);
        else if (riid == IID_ISupportErrorInfo)
            *object = static_cast<ISupportErrorInfo*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The caller receives a counted reference and must Release it.
        AddRef();
        return S_OK;
    }
    // Atomic, so AddRef and Release made on different threads do not lose counts.
    ULONG AddRef() override { return ++m_refs; }
    // The decremented count is kept in a local because the members are gone after delete; reaching
    // zero runs the private destructor, which unlocks the module.
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // Connection points cannot be enumerated, so clients must ask for the event interface by id;
    // the out pointer is still cleared when one is given.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override
    {
        if (points)
            *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        // Searches a list holding just m_events.
        return vell::FindConnectionPointIn({&m_events}, iid, point);
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
    {
        // Only the calculator's dispatch interface claims error info, which is the interface Fail
        // reports its error against.
        return riid == DIID_DTestCalculator ? S_OK : S_FALSE;
    }

private:
    // Private so that only Release can destroy the object.
    ~TestCalculator() { m_module.Unlock(); }

    // Each Add call is counted into m_count, which the read-only Count property returns.
    LONG Add(LONG a, LONG b)
    {
        ++m_count;
        return a + b;
    }
    CString Concat(const CString& a, const CString& b) { return a + b; }
    CString GetName() { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    BOOL IsPositive(double value) { return value > 0; }
    // Records error info and throws with the same code, description and source, so a caller
    // reading either one sees the same message.
    void Fail()
    {
        vell::ReportError(E_FAIL, DIID_DTestCalculator, "TestCalculator", "the calculator refuses");
        throw vell::DispatchException{E_FAIL, "the calculator refuses", "TestCalculator"};
    }
    LONG GetCount() { return m_count; }
    // An in-out argument: the caller's double is scaled in place, so 2.5 with factor 4 leaves 10
    // in it.
    void Scale(double* value, double factor) { *value *= factor; }

    // Sinks receive the new value and a veto flag by reference; if any sets the flag, m_value
    // falls back to the last accepted value, so writing 5 over an accepted 3 with a veto leaves 3.
    // Either way m_acceptedValue then matches m_value.
    void OnValueChanged()
    {
        VARIANT_BOOL veto = VARIANT_FALSE;
        m_events.FireDispatch(kDispidValueChanged, m_value, vell::AsBoolRef{&veto});
        if (veto != VARIANT_FALSE)
            m_value = m_acceptedValue;
        m_acceptedValue = m_value;
    }

    // Held by reference, so the module must outlive every calculator.
    vell::ServerModule& m_module;
    std::atomic<ULONG> m_refs{0};
    vell::ConnectionPoint m_events;
    CString m_name = "calculator";
    double m_value = 0.0;
    // The last value no sink vetoed, used to roll m_value back.
    double m_acceptedValue = 0.0;
    LONG m_count = 0;
};

// One record shared by registration and unregistration, so both use the same names and the path of
// the module that contains this function, with the Apartment threading model.
const vell::ClassRegistration& calculatorRegistration()
{
    static const CString path = vell::ModulePath(reinterpret_cast<const void*>(&calculatorRegistration));
    static const vell::ClassRegistration registration{
        CLSID_TestCalculator, "Test Calculator Class", kTestCalculatorProgId, kTestCalculatorIndependentProgId,
        "Apartment",          path,                    nullptr,               true,
    };
    return registration;
}

} // namespace

// The reentrant id is answered by freeing unused libraries and then asking the runtime for the
// calculator's factory; every other id goes to the generic factory together with the one class id
// it serves.
VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (clsid == CLSID_TestReentrantFactory) {
        // Stands for another thread that frees unused libraries while this call runs: nothing of
        // this library is alive yet, so only the call itself keeps it loaded.
        CoFreeUnusedLibraries();
        // Goes back through the runtime's lookup for the calculator's class rather than calling
        // the factory directly, so the request re-enters the registered server for that class.
        return CoGetClassObject(CLSID_TestCalculator, CLSCTX_INPROC_SERVER, nullptr, riid, object);
    }
    return vell::GetClassFactory<TestCalculator>(g_module, clsid, CLSID_TestCalculator, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    // Answers from the lock count that the module keeps.
    return g_module.CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    // The calculator's class is this library's alone, as a component library's object is.
    return vell::RegisterOwnClass(calculatorRegistration());
}

// Removes the entries DllRegisterServer wrote, from the same shared record.
VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return vell::UnregisterOwnClass(calculatorRegistration());
}

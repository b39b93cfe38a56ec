// The sample component and signal libraries as the application meets them: registered with vregsvr
// in a registry of their own, created by class identifier and driven through the plug-in interfaces
// only. Calculations run by hand, the way the scheduler runs an iteration.
#include "samples/SampleIds.h"

#include "framework/CDS_Component.h"
#include "framework/CDS_StringList.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/IExtLibrary.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IGraph.h"
#include "framework/IMatrixGraph.h"
#include "framework/IParameter.h"
#include "framework/IPort.h"
#include "framework/IResult.h"
#include "framework/PARAMETER.h"
#include "framework/ISignal.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Gdi.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/ScopedRegistry.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Registry keys under HKEY_LOCAL_MACHINE in which registration lists each library under its name,
// with its class identifier as text for the value.
constexpr const char* COMPONENT_LIBRARIES_KEY = "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Component libraries";
constexpr const char* SIGNAL_LIBRARIES_KEY = "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Signal libraries";
// The value names under those keys, which are also what each library answers from GetLibraryName.
constexpr const char* COMPONENT_LIBRARY_NAME = "Vellichord Sample Components";
constexpr const char* SIGNAL_LIBRARY_NAME = "Vellichord Sample Signals";

// Wraps text in single quotes so that the shell keeps a path with spaces as one word.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs the registration tool through the shell and discards its output. It returns the tool's exit
// code, or -1 when the process did not exit normally.
int RunRegsvr(const std::string& arguments)
{
    const std::string command = Quoted(VREGSVR_PATH) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both sample library paths, each quoted, as one argument string, so that one tool run registers
// or unregisters both.
std::string BothLibraries()
{
    return Quoted(VELL_SAMPLE_COMPONENTS_PATH) + " " + Quoted(VELL_SAMPLE_SIGNALS_PATH);
}

// Both libraries registered once for every test that creates their objects.
class RegisteredLibraries : public ::testing::Environment {
public:
    // Makes the private registry first, so that registration writes into it and not into the real
    // one. A nonzero exit from the tool fails the environment setup.
    void SetUp() override
    {
        m_registry = std::make_unique<vell::test::ScopedRegistry>("vell-samples");
        ASSERT_EQ(RunRegsvr(BothLibraries()), 0);
    }
    // Unloads the in-process servers that are no longer in use before the private registry is
    // dropped.
    void TearDown() override
    {
        CoFreeUnusedLibraries();
        m_registry.reset();
    }

private:
    std::unique_ptr<vell::test::ScopedRegistry> m_registry;
};

// Added during static initialisation, so the environment wraps every test in this binary. The test
// framework takes ownership of the object.
const auto* const registeredLibraries = ::testing::AddGlobalTestEnvironment(new RegisteredLibraries);

// A library object as the application holds it: Initialize after creation, Uninitialize before the
// last Release.
class Library {
public:
    // Creates the library in process and initialises it only when creation produced an object. The
    // HRESULT is kept in created so that each test can assert on it.
    explicit Library(REFCLSID clsid)
    {
        created = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IExtLibrary,
                                   reinterpret_cast<void**>(&m_library));
        if (m_library)
            m_library->Initialize();
    }
    // Closes on destruction. Close may also be called earlier, and a second call then does nothing
    // because the pointer has been cleared.
    ~Library() { Close(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Uninitialize must come before Release, in the order the application uses. An empty holder
    // returns at once.
    void Close()
    {
        if (!m_library)
            return;
        m_library->Uninitialize();
        m_library->Release();
        m_library = nullptr;
    }

    IExtLibrary* operator->() const { return m_library; }
    IExtLibrary* get() const { return m_library; }

    // Stays E_FAIL until the constructor stores the result of CoCreateInstance.
    HRESULT created = E_FAIL;

private:
    IExtLibrary* m_library = nullptr;
};

// Records any return other than S_OK as a test failure, but still returns whatever the Bstr
// received.
CString LibraryName(IExtLibrary* library)
{
    vell::Bstr name;
    EXPECT_EQ(library->GetLibraryName(name.Receive()), S_OK);
    return name.ToString();
}

// The same for one item. Indices are one-based, and index 0 or one past the count is refused with
// E_INVALIDARG.
CString ItemName(IExtLibrary* library, LONG index)
{
    vell::Bstr name;
    EXPECT_EQ(library->GetItemName(index, name.Receive()), S_OK);
    return name.ToString();
}

// The application's signal library manager reduced to one library: it keeps the entries, finds a
// type's entry by identifier and creates signals by the type's name, as the host does.
class SignalLibraryStandIn final : public ISignalLibraryMgr {
public:
    // Collects the property entry of each item from 1 to GetCount and skips any entry that fails.
    // With a null library the count stays 0 and the list stays empty.
    explicit SignalLibraryStandIn(IExtLibrary* library) : m_library(library)
    {
        LONG count = 0;
        if (library)
            library->GetCount(&count);
        for (LONG index = 1; index <= count; ++index) {
            ISignalProperties* entry = nullptr;
            if (SUCCEEDED(library->GetItemProperties(index, IID_ISignalProperties, reinterpret_cast<void**>(&entry))))
                m_entries.push_back(entry);
        }
    }
    // GetItemProperties hands each entry over with one reference, and that reference is dropped
    // here.
    ~SignalLibraryStandIn()
    {
        for (ISignalProperties* entry : m_entries)
            entry->Release();
    }

    // A linear search by type identifier. The entry returned is borrowed and is still owned by
    // this list. Null when no type matches.
    ISignalProperties* GetSignalProperties(GUID type) override
    {
        for (ISignalProperties* entry : m_entries) {
            GUID entryType{};
            if (*entry->GetGUID(&entryType) == type)
                return entry;
        }
        return nullptr;
    }

    // Finds the entry for the type and asks the library for the item with that entry's name,
    // passing the type as the interface identifier. The caller owns the returned reference. Null
    // on an unknown type or on a failed creation.
    IUnknown* CreateSignal(GUID type) override
    {
        ISignalProperties* entry = GetSignalProperties(type);
        if (!entry)
            return nullptr;
        const vell::Bstr name(entry->GetName());
        IUnknown* signal = nullptr;
        return SUCCEEDED(m_library->CreateItemByName(name, type, reinterpret_cast<void**>(&signal))) ? signal : nullptr;
    }

private:
    IExtLibrary* m_library;
    std::vector<ISignalProperties*> m_entries;
};

// Object names in list order. GetNext advances the position, and a null position ends the walk.
std::vector<CString> Names(IExtObjectMgr* manager)
{
    std::vector<CString> names;
    for (POSITION position = manager->GetHeadPosition(); position;)
        names.push_back(manager->GetNext(position)->GetName());
    return names;
}

// Copies the samples into a vector. Empty when the signal is not a sampled signal or holds no
// samples, so a null sample pointer is never read. The interface is borrowed, so nothing is
// released.
std::vector<double> Samples(ISignal* signal)
{
    ISampledSignal* sampled = vell::QueryBorrowed<ISampledSignal>(signal, IID_ISampledSignal);
    if (!sampled || sampled->GetSampleCount() == 0)
        return {};
    return {sampled->GetSamples(), sampled->GetSamples() + sampled->GetSampleCount()};
}

// GetType fills the local identifier and returns a pointer to it, which is dereferenced here.
GUID TypeOf(ISignal* signal)
{
    GUID type{};
    return *signal->GetType(&type);
}

// One component made by the component library, holding the one reference it was given. Letting go
// releases its signals and disconnects it first, so that no neighbour keeps pointing at it.
class Component {
public:
    // Creates the component by its catalogue name and hands it the signal library manager. A
    // failed creation is a test failure and leaves the holder empty.
    Component(IExtLibrary* library, const char* type, ISignalLibraryMgr* signals)
    {
        const vell::Bstr name(type);
        EXPECT_EQ(library->CreateItemByName(name, IID_IExtObject, reinterpret_cast<void**>(&m_object)), S_OK) << type;
        if (m_object)
            Interface()->SetSignalLibraryMgr(signals);
    }
    // Takes over an object that already holds one reference.
    explicit Component(IExtObject* object) : m_object(object) {}
    // An empty holder, for example after a failed creation or a failed clone, has nothing to undo.
    ~Component()
    {
        if (!m_object)
            return;
        Calculation()->ReleaseSignals();
        Interface()->ResetPorts();
        m_object->Release();
    }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    IExtObject* Object() const { return m_object; }
    // These are borrowed interfaces with no added reference, so they are valid only while this
    // holder keeps its object.
    IComponent* Interface() const { return vell::QueryBorrowed<IComponent>(m_object, IID_IComponent); }
    ICIDF* Calculation() const { return vell::QueryBorrowed<ICIDF>(m_object, IID_ICIDF); }

    // Looks the name up in the component's parameter list and views the object found as an
    // IParameter. Ports, results and graphs below are found the same way.
    IParameter* Parameter(const char* name) const
    {
        return vell::QueryBorrowed<IParameter>(Interface()->GetParameters()->FindByName(name), IID_IParameter);
    }
    IPort* Port(const char* name) const
    {
        return vell::QueryBorrowed<IPort>(Interface()->GetPorts()->FindByName(name), IID_IPort);
    }
    IResult* Result(const char* name) const
    {
        return vell::QueryBorrowed<IResult>(Interface()->GetResults()->FindByName(name), IID_IResult);
    }
    IGraph* Graph(const char* name) const
    {
        return vell::QueryBorrowed<IGraph>(Interface()->GetGraphs()->FindByName(name), IID_IGraph);
    }
    // The signal on an output port in the current iteration.
    ISignal* Output(const char* port) const { return Port(port)->GetSignal(0, -1); }
    // The status text of the error result, which the tests compare with the exact expected
    // message.
    CString Error() const { return Calculation()->GetStatusText(CALC_RESULT_ERROR); }

    // Goes straight to the object. Sweeps and per-iteration results follow the iteration count and
    // the current iteration.
    void SetIterationCount(int count) { m_object->SetIterationCount(count); }
    void SetCurrentIteration(int iteration) { m_object->SetCurrentIteration(iteration); }

private:
    IExtObject* m_object = nullptr;
};

// A clone holding one reference.
std::unique_ptr<Component> CloneOf(const Component& original)
{
    // Clone hands back an object with no references, as a test below checks, so one is added
    // before the holder takes it over.
    IExtObject* clone = original.Object()->Clone();
    if (clone)
        clone->AddRef();
    return std::make_unique<Component>(clone);
}

// Stops the test at once when either port is missing. A failed compatibility check or a failed
// connection is only recorded.
void Connect(Component& from, const char* output, Component& to, const char* input)
{
    IPort* out = from.Port(output);
    IPort* in = to.Port(input);
    ASSERT_TRUE(out && in) << output << " -> " << input;
    EXPECT_TRUE(out->IsCompatible(in)) << output << " -> " << input;
    EXPECT_TRUE(out->Connect(in, FALSE));
}

// One iteration as the scheduler runs it: every component made idle and reset, then whichever is
// ready calculated until none is. Each component's result, -1 for one that never ran.
std::vector<LONG> RunIteration(const std::vector<Component*>& components)
{
    // Every component is made idle and reset before any of them runs, so no component starts from
    // a state left over from an earlier iteration.
    for (Component* component : components) {
        component->Calculation()->SetState(CALC_STATE_IDLE);
        component->Calculation()->ResetCalculation();
    }
    // -1 marks a component that never became ready in this iteration, such as one downstream of a
    // failure.
    std::vector<LONG> results(components.size(), -1);
    // The passes repeat until a pass calculates nothing, which relies on a calculated component no
    // longer being ready. For laser, fiber and receiver given in reverse order, pass one runs the
    // laser, pass two the fiber, pass three the receiver, and pass four ends the loop.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < components.size(); ++i) {
            ICIDF* calculation = components[i]->Calculation();
            if (!calculation->IsReady())
                continue;
            // The state is CALCULATING only around the call. It goes back to idle afterwards,
            // because IsReady also requires the idle state.
            calculation->SetState(CALC_STATE_CALCULATING);
            results[i] = calculation->Calculate();
            calculation->SetState(CALC_STATE_IDLE);
            progress = true;
        }
    }
    return results;
}

// Releases every component's signals, ending the iteration so that the next one starts with empty
// ports.
void EndIteration(const std::vector<Component*>& components)
{
    for (Component* component : components)
        component->Calculation()->ReleaseSignals();
}

} // namespace

TEST(SampleRegistrationTest, RegisteringListsEachLibraryByClassAndUnregisteringRemovesIt)
{
    // A registry of its own, apart from the shared environment's, so that unregistering here
    // leaves the other tests their registrations.
    const vell::test::ScopedRegistry registry("vell-samples-registration");
    struct Row {
        const char* path;
        CLSID clsid;
        const char* listKey;
        const char* name;
    };
    const Row rows[] = {
        {VELL_SAMPLE_COMPONENTS_PATH, CLSID_SampleComponentLibrary, COMPONENT_LIBRARIES_KEY, COMPONENT_LIBRARY_NAME},
        {VELL_SAMPLE_SIGNALS_PATH, CLSID_SampleSignalLibrary, SIGNAL_LIBRARIES_KEY, SIGNAL_LIBRARY_NAME},
    };
    // Reads one library's list value. Fixed texts stand in for a missing key or a missing value,
    // so a mismatch shows which one it was. The buffer is zero-filled, so the text read is
    // terminated.
    const auto listValue = [](const Row& row, DWORD& type) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, row.listKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::string("(no key)");
        char data[100] = {};
        DWORD size = sizeof(data);
        const LONG found = RegQueryValueEx(key, row.name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        return found == ERROR_SUCCESS ? std::string(data) : std::string("(no value)");
    };

    ASSERT_EQ(RunRegsvr(BothLibraries()), 0);
    for (const Row& row : rows) {
        DWORD type = REG_NONE;
        // The list value holds the class identifier in string form, and the server path is the
        // library's canonical path.
        EXPECT_EQ(listValue(row, type), std::string(vell::GuidToString(row.clsid))) << row.name;
        EXPECT_EQ(type, REG_SZ) << row.name;
        EXPECT_EQ(vell::InprocServerPath(row.clsid), CString(std::filesystem::canonical(row.path).c_str())) << row.name;
    }

    // After unregistering, the key is still there but the value is gone (the result is "(no
    // value)", not "(no key)"), and the server path is empty.
    ASSERT_EQ(RunRegsvr("-u " + BothLibraries()), 0);
    for (const Row& row : rows) {
        DWORD type = REG_NONE;
        EXPECT_EQ(listValue(row, type), "(no value)") << row.name;
        EXPECT_TRUE(vell::InprocServerPath(row.clsid).IsEmpty()) << row.name;
    }
}

TEST(SignalLibraryTest, OffersOpticalPowerAndElectricalTypesWithDistinctPens)
{
    Library library(CLSID_SampleSignalLibrary);
    ASSERT_EQ(library.created, S_OK);
    EXPECT_EQ(LibraryName(library.get()), SIGNAL_LIBRARY_NAME);
    LONG count = 0;
    EXPECT_EQ(library->GetCount(&count), S_OK);
    // Two types: optical power is item 1 and electrical is item 2.
    EXPECT_EQ(count, 2);

    struct Row {
        LONG index;
        const char* name;
        GUID type;
        UINT penStyle;
        LONG penWidth;
        COLORREF penColor;
    };
    // The two pens differ in style, width and colour, which the checks below confirm one field at
    // a time.
    const Row rows[] = {
        {1, SAMPLE_OPTICAL_SIGNAL_NAME, GUID_OpticalPowerSignal, PS_SOLID, 2, RGB(200, 0, 0)},
        {2, SAMPLE_ELECTRICAL_SIGNAL_NAME, GUID_ElectricalSignal, PS_DASH, 1, RGB(0, 0, 200)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ItemName(library.get(), row.index), row.name);
        ISignalProperties* entry = nullptr;
        ASSERT_EQ(library->GetItemProperties(row.index, IID_ISignalProperties, reinterpret_cast<void**>(&entry)), S_OK);
        EXPECT_EQ(entry->GetName(), row.name);
        GUID type{};
        EXPECT_EQ(*entry->GetGUID(&type), row.type) << row.name;
        LOGPEN pen{};
        ASSERT_TRUE(entry->GetPen());
        entry->GetPen()->GetLogPen(&pen);
        EXPECT_EQ(pen.lopnStyle, row.penStyle) << row.name;
        EXPECT_EQ(pen.lopnWidth.x, row.penWidth) << row.name;
        EXPECT_EQ(pen.lopnColor, row.penColor) << row.name;
        // The entry came with a reference of its own, which is released here.
        entry->Release();

        IUnknown* unknown = nullptr;
        EXPECT_EQ(library->GetItemProperties(row.index, IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        if (unknown)
            unknown->Release();
        // The out pointer starts non-null, so the check below sees the refusal clear it. The out
        // pointers further down are set up the same way.
        void* other = &unknown;
        EXPECT_EQ(library->GetItemProperties(row.index, IID_IComponentProperties, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
    }

    // Both 0 and one past the count are refused by all three calls, and each refusal nulls the out
    // value it was given.
    for (LONG index : {0, 3}) {
        void* object = &count;
        BSTR name = nullptr;
        EXPECT_EQ(library->GetItemProperties(index, IID_ISignalProperties, &object), E_INVALIDARG) << index;
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(library->CreateItem(index, IID_ISignal, &object), E_INVALIDARG) << index;
        EXPECT_EQ(library->GetItemName(index, &name), E_INVALIDARG) << index;
        EXPECT_EQ(name, nullptr);
    }
}

TEST(SignalLibraryTest, CreatesSignalsByNameAnsweringTheirTypeAndCloningTheirSamples)
{
    Library library(CLSID_SampleSignalLibrary);
    ASSERT_EQ(library.created, S_OK);
    const vell::Bstr optical(SAMPLE_OPTICAL_SIGNAL_NAME);

    IUnknown* created = nullptr;
    ASSERT_EQ(library->CreateItemByName(optical, GUID_OpticalPowerSignal, reinterpret_cast<void**>(&created)), S_OK);
    ISignal* signal = vell::QueryBorrowed<ISignal>(created, IID_ISignal);
    ASSERT_TRUE(signal);
    EXPECT_EQ(TypeOf(signal), GUID_OpticalPowerSignal);
    ISampledSignal* sampled = vell::QueryBorrowed<ISampledSignal>(created, IID_ISampledSignal);
    ASSERT_TRUE(sampled);
    // A newly created signal holds no samples and has a null sample pointer.
    EXPECT_EQ(sampled->GetSampleCount(), 0);
    EXPECT_EQ(sampled->GetSamples(), nullptr);
    const double values[] = {1.0, 2.5, -3.0};
    EXPECT_EQ(sampled->SetSamples(values, 3), S_OK);
    // A negative count, or null data with a positive count, is refused. The three samples set just
    // before stay in place, as the clone shows.
    EXPECT_EQ(sampled->SetSamples(values, -1), E_INVALIDARG);
    EXPECT_EQ(sampled->SetSamples(nullptr, 2), E_INVALIDARG);

    ISignal* copy = signal->Clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, signal);
    EXPECT_EQ(TypeOf(copy), GUID_OpticalPowerSignal);
    EXPECT_EQ(Samples(copy), std::vector<double>({1.0, 2.5, -3.0}));
    // Release returning 0 shows that the clone carried exactly one reference.
    EXPECT_EQ(copy->Release(), 0u) << "the clone carries one reference";
    // created holds the only reference taken here. signal and sampled were borrowed from it.
    created->Release();

    struct Refusal {
        const char* why;
        const char* name;
        GUID type;
        HRESULT expected;
    };
    // Name and type must agree: a known name with another type gives E_NOINTERFACE, and an unknown
    // name gives E_INVALIDARG.
    const Refusal refusals[] = {
        {"another type than the name's", SAMPLE_OPTICAL_SIGNAL_NAME, GUID_ElectricalSignal, E_NOINTERFACE},
        {"unknown name", "Microwave", GUID_OpticalPowerSignal, E_INVALIDARG},
    };
    for (const Refusal& row : refusals) {
        void* object = &created;
        EXPECT_EQ(library->CreateItemByName(vell::Bstr(row.name), row.type, &object), row.expected) << row.why;
        EXPECT_EQ(object, nullptr) << row.why;
    }
}

TEST(SampleSignalTest, RecordIsTheCountThenTheSamplesAndReadsBack)
{
    Library library(CLSID_SampleSignalLibrary);
    ASSERT_EQ(library.created, S_OK);
    ISignal* stored = nullptr;
    ISignal* loaded = nullptr;
    // Item 1 is the optical power type. Two signals are made, one to store and one to load into.
    ASSERT_EQ(library->CreateItem(1, IID_ISignal, reinterpret_cast<void**>(&stored)), S_OK);
    ASSERT_EQ(library->CreateItem(1, IID_ISignal, reinterpret_cast<void**>(&loaded)), S_OK);
    const double values[] = {0.5, -2.0, 1e300};
    vell::QueryBorrowed<ISampledSignal>(stored, IID_ISampledSignal)->SetSamples(values, 3);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        stored->Serialize(&ar);
        ar.Close();
    }
    // Four bytes of count, then eight bytes per double: 4 + 3 × 8 = 28 bytes.
    ASSERT_EQ(file.GetLength(), 4u + 3 * 8u);
    file.SeekToBegin();
    BYTE count[4] = {};
    file.Read(count, 4);
    // The count 3 is stored with its least significant byte first.
    EXPECT_EQ(std::vector<BYTE>(count, count + 4), std::vector<BYTE>({3, 0, 0, 0}));

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    loaded->Serialize(&ar);
    // 1e300 comes back unchanged, so each sample is stored as a full double.
    EXPECT_EQ(Samples(loaded), std::vector<double>({0.5, -2.0, 1e300}));
    stored->Release();
    loaded->Release();
}

TEST(SampleSignalTest, LoadingRefusesACountTheDataCannotHoldBeforeSizingAnything)
{
    Library library(CLSID_SampleSignalLibrary);
    ASSERT_EQ(library.created, S_OK);
    struct Row {
        const char* why;
        LONG count;
        int bytesAfter;
    };
    // Each count asks for more than the bytes that follow it: -1; 3 samples needing 24 bytes
    // against 16; INT_MAX against 8. The kept sample 7.0 must survive every refusal, which means
    // nothing may be resized before the check.
    const Row rows[] = {
        {"negative", -1, 16},
        {"one sample more than the data", 3, 16},
        {"largest count", INT_MAX, 8},
    };
    for (const Row& row : rows) {
        ISignal* signal = nullptr;
        ASSERT_EQ(library->CreateItem(1, IID_ISignal, reinterpret_cast<void**>(&signal)), S_OK);
        const double kept = 7.0;
        vell::QueryBorrowed<ISampledSignal>(signal, IID_ISampledSignal)->SetSamples(&kept, 1);

        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << row.count;
            for (int i = 0; i < row.bytesAfter; ++i)
                ar << BYTE{0};
            ar.Close();
        }
        file.SeekToBegin();
        bool refused = false;
        // A refused load arrives as a thrown CArchiveException pointer, which the catch must
        // Delete.
        try {
            CArchive ar(&file, CArchive::load);
            signal->Serialize(&ar);
        } catch (CArchiveException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused) << row.why;
        EXPECT_EQ(Samples(signal), std::vector<double>({7.0})) << row.why;
        signal->Release();
    }
}

TEST(ComponentLibraryTest, CatalogueOffersTheElevenTypesInOrderWithTheirEntries)
{
    Library library(CLSID_SampleComponentLibrary);
    ASSERT_EQ(library.created, S_OK);
    EXPECT_EQ(LibraryName(library.get()), COMPONENT_LIBRARY_NAME);
    const std::vector<CString> expected = {"Single Signal Laser", "Pump Laser",   "Receiver",   "Erbium Doped Fiber",
                                           "Pump Coupler",        "Photodiode",   "Signal Probe", "Attenuator",
                                           "Timed Block",         "Optical Splitter", "Gain Map"};
    LONG count = 0;
    EXPECT_EQ(library->GetCount(&count), S_OK);
    ASSERT_EQ(count, static_cast<LONG>(expected.size()));

    // The centre pixel of each icon. The size of the set shows that no two types share a colour.
    std::set<vell::Pixel> iconColours;
    for (LONG index = 1; index <= count; ++index) {
        const CString& name = expected[static_cast<std::size_t>(index - 1)];
        EXPECT_EQ(ItemName(library.get(), index), name);
        IComponentProperties* entry = nullptr;
        ASSERT_EQ(library->GetItemProperties(index, IID_IComponentProperties, reinterpret_cast<void**>(&entry)), S_OK);
        EXPECT_EQ(entry->GetName(), name);
        EXPECT_EQ(entry->GetLibraryName(), COMPONENT_LIBRARY_NAME);
        EXPECT_EQ(entry->GetVersion(), "1.0");
        EXPECT_FALSE(entry->GetTypeName().IsEmpty()) << name;
        EXPECT_FALSE(entry->GetMakerName().IsEmpty()) << name;
        EXPECT_EQ(entry->GetPrototype(), nullptr);
        CLSID clsid{};
        EXPECT_EQ(*entry->GetCLSID(&clsid), CLSID_SampleComponentLibrary) << name;
        const auto icon = vell::IconOf(entry->GetIcon());
        ASSERT_TRUE(icon && icon->color) << name;
        EXPECT_EQ(icon->color->pixels.Width(), 32) << name;
        EXPECT_EQ(icon->color->pixels.Height(), 32) << name;
        iconColours.insert(icon->color->pixels.At(16, 16));

        IExtObject* object = nullptr;
        ASSERT_EQ(library->CreateItem(index, IID_IExtObject, reinterpret_cast<void**>(&object)), S_OK) << name;
        // The holder takes over the one reference and, at the end of each pass of the loop,
        // releases signals and disconnects.
        Component component(object);
        EXPECT_EQ(object->GetName(), name);
        // The component reports the very same entry object that the catalogue handed out.
        EXPECT_EQ(component.Interface()->GetComponentProperties(), entry) << name;
        entry->Release();
    }
    EXPECT_EQ(iconColours.size(), expected.size()) << "each type has an icon colour of its own";

    // Item 1 can also be created by asking directly for IComponent or for ICIDF.
    for (REFIID riid : {IID_IComponent, IID_ICIDF}) {
        IUnknown* object = nullptr;
        EXPECT_EQ(library->CreateItem(1, riid, reinterpret_cast<void**>(&object)), S_OK);
        if (object)
            object->Release();
    }
    struct Refusal {
        const char* why;
        LONG index;
        IID riid;
        HRESULT expected;
    };
    // Bad indices give E_INVALIDARG, and an interface the component lacks gives E_NOINTERFACE.
    // Each refusal nulls the out pointer.
    const Refusal refusals[] = {
        {"index 0", 0, IID_IExtObject, E_INVALIDARG},
        {"index past the count", count + 1, IID_IExtObject, E_INVALIDARG},
        {"interface the component lacks", 1, IID_IGraph, E_NOINTERFACE},
    };
    for (const Refusal& row : refusals) {
        void* object = &count;
        EXPECT_EQ(library->CreateItem(row.index, row.riid, &object), row.expected) << row.why;
        EXPECT_EQ(object, nullptr) << row.why;
    }
    void* object = &count;
    // An unknown name is refused in the same way as a bad index.
    EXPECT_EQ(library->CreateItemByName(vell::Bstr("Modulator"), IID_IExtObject, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
}

// Components from the component library, with the signal library behind a stand-in manager.
class SampleComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The libraries are members created before each test. The test fails here when either
        // could not be made.
        ASSERT_EQ(m_signalLibrary.created, S_OK);
        ASSERT_EQ(m_componentLibrary.created, S_OK);
    }

    std::unique_ptr<Component> Make(const char* type)
    {
        return std::make_unique<Component>(m_componentLibrary.get(), type, &m_signals);
    }
    // A laser with its power in dBm and its sample count, the two settings most tests need.
    std::unique_ptr<Component> MakeLaser(double dBm, int samples)
    {
        auto laser = Make("Single Signal Laser");
        laser->Parameter("Power")->SetValue(dBm);
        laser->Parameter("Samples")->SetIntegerValue(samples);
        return laser;
    }

    Library m_signalLibrary{CLSID_SampleSignalLibrary};
    SignalLibraryStandIn m_signals{m_signalLibrary.get()};
    Library m_componentLibrary{CLSID_SampleComponentLibrary};
};

TEST_F(SampleComponentTest, AmplifiedLaserReachesTheReceiverOnceItsInputsAreThere)
{
    auto laser = MakeLaser(0.0, 16);
    auto fiber = Make("Erbium Doped Fiber");
    auto receiver = Make("Receiver");
    fiber->Parameter("Gain")->SetValue(10.0);
    Connect(*laser, "Out", *fiber, "In");
    Connect(*fiber, "Out", *receiver, "In");

    // Reset by hand instead of through RunIteration, so that readiness can be watched step by
    // step.
    for (Component* component : {laser.get(), fiber.get(), receiver.get()})
        component->Calculation()->ResetCalculation();
    EXPECT_TRUE(laser->Calculation()->IsReady());
    EXPECT_FALSE(fiber->Calculation()->IsReady()) << "its connected input holds nothing yet";
    EXPECT_EQ(laser->Calculation()->Calculate(), CALC_RESULT_SUCCESS);
    EXPECT_FALSE(laser->Calculation()->IsReady()) << "calculated in this iteration";
    EXPECT_TRUE(fiber->Calculation()->IsReady());
    // Any state other than idle blocks readiness, even when the inputs hold signals.
    fiber->Calculation()->SetState(CALC_STATE_QUEUED);
    EXPECT_FALSE(fiber->Calculation()->IsReady()) << "not idle";
    fiber->Calculation()->SetState(CALC_STATE_IDLE);
    EXPECT_EQ(fiber->Calculation()->Calculate(), CALC_RESULT_SUCCESS);
    EXPECT_EQ(receiver->Calculation()->Calculate(), CALC_RESULT_SUCCESS);

    // 0 dBm is 1 mW, and 10 dB of gain makes it 10 mW at each of the 16 samples.
    EXPECT_DOUBLE_EQ(receiver->Result("Average power")->GetValue(), 10.0);
    EXPECT_DOUBLE_EQ(receiver->Result("Peak power")->GetValue(), 10.0);
    IGraph* graph = receiver->Graph("Received power");
    ASSERT_EQ(graph->GetPointCount(), 16);
    EXPECT_EQ(std::vector<double>(graph->GetYData(), graph->GetYData() + 16), std::vector<double>(16, 10.0));
    // The x data are the sample indices 0 to 15.
    EXPECT_EQ(graph->GetXData()[15], 15.0);

    // A new iteration after a reset, reporting in dBm.
    const std::vector<Component*> chain = {laser.get(), fiber.get(), receiver.get()};
    // The signals of the first run are released before the second iteration starts.
    EndIteration(chain);
    fiber->Parameter("Gain")->SetValue(20.0);
    receiver->Parameter("Report in dBm")->SetBooleanValue(TRUE);
    EXPECT_EQ(RunIteration(chain), std::vector<LONG>(3, CALC_RESULT_SUCCESS));
    // 0 dBm plus 20 dB of gain, reported in dBm, is 20.
    EXPECT_DOUBLE_EQ(receiver->Result("Average power")->GetValue(), 20.0);
}

TEST_F(SampleComponentTest, LaserPowersFormAGroupAndConvertWhenARecordChangesTheirUnit)
{
    auto laser = MakeLaser(10.0, 4);
    auto pump = Make("Pump Laser");
    auto receiver = Make("Receiver");
    // Both power parameters share one group and offer the same two units.
    for (const auto& [component, name] : {std::pair{laser.get(), "Power"}, std::pair{pump.get(), "Pump power"}}) {
        EXPECT_EQ(component->Parameter(name)->GetGroupName(), "Laser power") << name;
        EXPECT_EQ(component->Parameter(name)->GetUnitChoices(), "mW\ndBm\n") << name;
    }
    EXPECT_EQ(receiver->Parameter("Report in dBm")->GetGroupName(), "");

    // 10 dBm is 10 mW: the value, the bounds and every sweep iteration follow the unit.
    laser->SetIterationCount(2);
    // Two iterations, so that the sweep below has a value for iteration 1.
    receiver->SetIterationCount(2);
    IParameter* power = laser->Parameter("Power");
    power->SetMode(PARAMETER_MODE_SWEEP);
    // Iteration 1 sweeps to 20 dBm, which becomes 100 mW after the change of unit.
    power->SetIterationValue(1, 20.0);
    // A record read from the parameter with only its unit changed. Applying it converts the value,
    // the bounds and the sweep values.
    PARAMETER record;
    record.ReadFrom(power);
    record.m_strUnit = "mW";
    EXPECT_TRUE(laser->Interface()->ApplyParameterRecord(record, nullptr, nullptr));
    EXPECT_EQ(power->GetUnit(), "mW");
    EXPECT_NEAR(*static_cast<double*>(power->GetValuePtr()), 10.0, 1e-9);
    // The bounds -50 dBm and 30 dBm become 1e-5 mW and 1000 mW.
    EXPECT_NEAR(power->GetMinimum(), 1e-5, 1e-15);
    EXPECT_NEAR(power->GetMaximum(), 1000.0, 1e-9);
    int count = 0;
    const double* iterations = power->GetFloatValues(&count);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(iterations[1], 100.0, 1e-9);

    // The calculation reads the power in its present unit.
    Connect(*laser, "Out", *receiver, "In");
    EXPECT_EQ(RunIteration({laser.get(), receiver.get()}), std::vector<LONG>(2, CALC_RESULT_SUCCESS));
    // The laser now puts out 10 mW with no gain, and the receiver reports in mW.
    EXPECT_NEAR(receiver->Result("Average power")->GetValue(), 10.0, 1e-9);

    // A record that keeps the unit, or names one that is no power unit, converts nothing.
    record.ReadFrom(pump->Parameter("Pump power"));
    // The pump power is held in mW at 100, and W is neither of the offered units, so the value
    // stays as it was.
    record.m_strUnit = "W";
    pump->Interface()->ApplyParameterRecord(record, nullptr, nullptr);
    EXPECT_EQ(*static_cast<double*>(pump->Parameter("Pump power")->GetValuePtr()), 100.0);
}

TEST_F(SampleComponentTest, SweptGainGivesEveryIterationItsOwnResultAndCurve)
{
    auto laser = MakeLaser(0.0, 4);
    auto fiber = Make("Erbium Doped Fiber");
    auto receiver = Make("Receiver");
    Connect(*laser, "Out", *fiber, "In");
    Connect(*fiber, "Out", *receiver, "In");
    const std::vector<Component*> chain = {laser.get(), fiber.get(), receiver.get()};
    // Every component gets the count, so that each keeps its values per iteration.
    for (Component* component : chain)
        component->SetIterationCount(2);
    IParameter* gain = fiber->Parameter("Gain");
    gain->SetMode(PARAMETER_MODE_SWEEP);
    gain->SetIterationValue(0, 10.0);
    gain->SetIterationValue(1, 20.0);

    // For each iteration, all components are set to it, calculated, and their signals released
    // before the next.
    for (int iteration = 0; iteration < 2; ++iteration) {
        for (Component* component : chain)
            component->SetCurrentIteration(iteration);
        EXPECT_EQ(RunIteration(chain), std::vector<LONG>(3, CALC_RESULT_SUCCESS)) << iteration;
        EndIteration(chain);
    }

    int count = 0;
    const double* averages = receiver->Result("Average power")->GetValues(&count);
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(averages[0], 10.0);
    // 1 mW with 10 dB of gain is 10 mW, and with 20 dB it is 100 mW.
    EXPECT_DOUBLE_EQ(averages[1], 100.0);
    IGraph* graph = receiver->Graph("Received power");
    for (const auto& [iteration, power] : {std::pair{0, 10.0}, std::pair{1, 100.0}}) {
        // The graph answers for the current iteration, so switching the iteration shows that
        // iteration's curve.
        receiver->SetCurrentIteration(iteration);
        ASSERT_EQ(graph->GetPointCount(), 4) << iteration;
        EXPECT_DOUBLE_EQ(graph->GetYData()[3], power) << iteration;
    }
}

TEST_F(SampleComponentTest, PumpCouplerAddsItsInputsAndRefusesInputsOfDifferentLengths)
{
    auto laser = MakeLaser(0.0, 16);
    auto pump = Make("Pump Laser");
    auto coupler = Make("Pump Coupler");
    auto receiver = Make("Receiver");
    Connect(*laser, "Out", *coupler, "Signal");
    Connect(*pump, "Out", *coupler, "Pump");
    Connect(*coupler, "Out", *receiver, "In");
    const std::vector<Component*> all = {laser.get(), pump.get(), coupler.get(), receiver.get()};

    EXPECT_EQ(RunIteration(all), std::vector<LONG>(4, CALC_RESULT_SUCCESS));
    // The 1 mW signal plus the pump's 100 mW gives 101 at each of the 16 samples.
    EXPECT_EQ(Samples(coupler->Output("Out")), std::vector<double>(16, 101.0));
    EndIteration(all);

    pump->Parameter("Samples")->SetIntegerValue(8);
    // With 16 samples against 8 the coupler errors, and the receiver, never fed, stays at -1.
    EXPECT_EQ(RunIteration(all), std::vector<LONG>({CALC_RESULT_SUCCESS, CALC_RESULT_SUCCESS, CALC_RESULT_ERROR, -1}));
    EXPECT_EQ(coupler->Error(), "Error in Pump Coupler: the inputs differ in length: Signal has 16 samples, Pump 8");
}

TEST_F(SampleComponentTest, PhotodiodeMakesAnElectricalSignalAndTheProbeTakesEitherType)
{
    auto laser = MakeLaser(0.0, 16);
    auto diode = Make("Photodiode");
    auto electricalProbe = Make("Signal Probe");
    auto opticalProbe = Make("Signal Probe");
    auto receiver = Make("Receiver");
    EXPECT_FALSE(diode->Port("Out")->IsCompatible(receiver->Port("In"))) << "a receiver takes light only";
    Connect(*laser, "Out", *diode, "In");
    Connect(*diode, "Out", *electricalProbe, "In");
    // The laser's output has one connection; a second laser feeds the other probe.
    auto secondLaser = MakeLaser(0.0, 16);
    // Each output takes one connection, so the optical probe needs a second laser of its own.
    Connect(*secondLaser, "Out", *opticalProbe, "In");
    EXPECT_TRUE(electricalProbe->Parameter("Data file")->IsFileName());

    const std::vector<Component*> all = {laser.get(), diode.get(), electricalProbe.get(), secondLaser.get(),
                                         opticalProbe.get()};
    // Each probe returns MESSAGES instead of SUCCESS, because it leaves one message line.
    EXPECT_EQ(RunIteration(all), std::vector<LONG>({CALC_RESULT_SUCCESS, CALC_RESULT_SUCCESS, CALC_RESULT_MESSAGES,
                                                    CALC_RESULT_SUCCESS, CALC_RESULT_MESSAGES}));
    EXPECT_EQ(TypeOf(diode->Output("Out")), GUID_ElectricalSignal);
    // 1 mW of light becomes 0.8 in every sample of the electrical signal, and the probe's mean
    // echoes this.
    EXPECT_EQ(Samples(diode->Output("Out")), std::vector<double>(16, 0.8));

    struct Row {
        Component* probe;
        const char* message;
        double mean;
    };
    for (const Row& row : {Row{electricalProbe.get(), "16 samples, mean 0.800000", 0.8},
                           Row{opticalProbe.get(), "16 samples, mean 1.000000", 1.0}}) {
        // Each probe holds exactly one message: the sample count and the mean to six decimals.
        CStringArray* messages = row.probe->Calculation()->GetMessages();
        ASSERT_EQ(messages->GetSize(), 1) << row.message;
        EXPECT_EQ(messages->GetAt(0), row.message);
        EXPECT_EQ(row.probe->Result("Sample count")->GetValue(), 16.0) << row.message;
        EXPECT_DOUBLE_EQ(row.probe->Result("Mean")->GetValue(), row.mean) << row.message;
    }
}

TEST_F(SampleComponentTest, TimedBlockPassesItsInputOnAfterItsWorkOrMakesAnEmptySignal)
{
    auto laser = MakeLaser(0.0, 4);
    auto timed = Make("Timed Block");
    auto unfed = Make("Timed Block");
    timed->Parameter("Work")->SetValue(2.0);
    // Zero work and no input: the block emits its empty signal at once.
    unfed->Parameter("Work")->SetValue(0.0);
    Connect(*laser, "Out", *timed, "In");

    laser->Calculation()->ResetCalculation();
    ASSERT_EQ(laser->Calculation()->Calculate(), CALC_RESULT_SUCCESS);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(timed->Calculation()->Calculate(), CALC_RESULT_SUCCESS);
    // At least the 2 ms of busy work has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2));
    // Pointer equality shows that the output is the laser's own signal.
    EXPECT_EQ(timed->Output("Out"), laser->Output("Out")) << "the same signal, not a copy";

    EXPECT_EQ(unfed->Calculation()->Calculate(), CALC_RESULT_SUCCESS);
    ISignal* made = unfed->Output("Out");
    ASSERT_TRUE(made);
    EXPECT_EQ(TypeOf(made), GUID_OpticalPowerSignal);
    EXPECT_EQ(Samples(made), std::vector<double>());
}

TEST_F(SampleComponentTest, CalculationErrorsNameTheComponentAndTheCause)
{
    auto laser = MakeLaser(0.0, 16);
    auto attenuator = Make("Attenuator");
    // A negative attenuation makes the calculation fail after the laser has succeeded.
    attenuator->Parameter("Attenuation")->SetValue(-3.0);
    Connect(*laser, "Out", *attenuator, "In");
    EXPECT_EQ(RunIteration({laser.get(), attenuator.get()}),
              std::vector<LONG>({CALC_RESULT_SUCCESS, CALC_RESULT_ERROR}));
    EXPECT_EQ(attenuator->Error(), "Error in Attenuator: attenuation must not be negative");

    const auto unmanaged = Make("Single Signal Laser");
    // With the manager removed, the laser has no way to make its output signal.
    unmanaged->Interface()->SetSignalLibraryMgr(nullptr);
    EXPECT_EQ(unmanaged->Calculation()->Calculate(), CALC_RESULT_ERROR);
    EXPECT_EQ(unmanaged->Error(), "Error in Single Signal Laser: no signal library");

    const auto lonely = Make("Receiver");
    // An unconnected receiver counts as ready, but then fails because no signal is there.
    EXPECT_TRUE(lonely->Calculation()->IsReady()) << "an unconnected input does not hold it back";
    EXPECT_EQ(lonely->Calculation()->Calculate(), CALC_RESULT_ERROR);
    EXPECT_EQ(lonely->Error(), "Error in Receiver: no signal at input In");
}

TEST_F(SampleComponentTest, SplitterRebuildsOutputsAndResultsWhenItsPropertiesAreApplied)
{
    auto laser = MakeLaser(0.0, 16);
    auto splitter = Make("Optical Splitter");
    auto receiver = Make("Receiver");
    // The names are read afresh from the component at each call, so they show the present ports
    // and results.
    const auto portNames = [&] { return Names(splitter->Interface()->GetPorts()); };
    const auto resultNames = [&] { return Names(splitter->Interface()->GetResults()); };
    EXPECT_EQ(portNames(), std::vector<CString>({"In", "Out 1", "Out 2"}));
    EXPECT_EQ(resultNames(), std::vector<CString>({"Power 1", "Power 2"}));
    Connect(*laser, "Out", *splitter, "In");
    Connect(*splitter, "Out 2", *receiver, "In");
    const std::vector<Component*> all = {laser.get(), splitter.get(), receiver.get()};

    // Setting Outputs alone leaves the ports as they were, so the splitter errors until
    // PropertiesApplied rebuilds them.
    splitter->Parameter("Outputs")->SetIntegerValue(4);
    EXPECT_EQ(RunIteration(all)[1], CALC_RESULT_ERROR) << "the ports have not followed yet";
    EndIteration(all);
    splitter->Interface()->PropertiesApplied();
    EXPECT_EQ(portNames(), std::vector<CString>({"In", "Out 1", "Out 2", "Out 3", "Out 4"}));
    EXPECT_EQ(resultNames(), std::vector<CString>({"Power 1", "Power 2", "Power 3", "Power 4"}));
    EXPECT_EQ(splitter->Port("Out 2")->GetConnectedPort(), receiver->Port("In")) << "kept its connection";
    EXPECT_DOUBLE_EQ(splitter->Port("Out 4")->GetPosition(), 0.8);

    EXPECT_EQ(RunIteration(all), std::vector<LONG>(3, CALC_RESULT_SUCCESS));
    // 1 mW split four ways is 0.25 mW per output, seen both at Out 2 through the receiver and in
    // Power 4.
    EXPECT_DOUBLE_EQ(receiver->Result("Average power")->GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(splitter->Result("Power 4")->GetValue(), 0.25);
    EndIteration(all);

    // Shrinking to one output removes Out 2 and, with it, the receiver's connection.
    splitter->Parameter("Outputs")->SetIntegerValue(1);
    splitter->Interface()->PropertiesApplied();
    EXPECT_EQ(portNames(), std::vector<CString>({"In", "Out 1"}));
    EXPECT_EQ(resultNames(), std::vector<CString>({"Power 1"}));
    EXPECT_EQ(receiver->Port("In")->GetConnectedPort(), nullptr) << "its peer was removed";
}

TEST_F(SampleComponentTest, CloneKeepsEveryTypesSettingsModesAndContents)
{
    std::vector<std::unique_ptr<Component>> originals;
    LONG count = 0;
    m_componentLibrary->GetCount(&count);
    // One component of every catalogue type, each with two iterations, so that iteration 1 values
    // are compared too.
    for (LONG index = 1; index <= count; ++index) {
        vell::Bstr name;
        m_componentLibrary->GetItemName(index, name.Receive());
        originals.push_back(Make(name.ToString()));
        originals.back()->SetIterationCount(2);
    }
    // The first component whose object name matches, or null when none does.
    const auto find = [&](const char* name) {
        for (const auto& component : originals)
            if (component->Object()->GetName() == name)
                return component.get();
        return static_cast<Component*>(nullptr);
    };
    find("Single Signal Laser")->Parameter("Power")->SetValue(5.0);
    find("Single Signal Laser")->Parameter("Samples")->SetIntegerValue(8);
    IParameter* gain = find("Erbium Doped Fiber")->Parameter("Gain");
    gain->SetMode(PARAMETER_MODE_SWEEP);
    gain->SetIterationValue(0, 12.0);
    gain->SetIterationValue(1, 24.0);
    CDS_StringList wavelength;
    wavelength.SetSelection(1);
    find("Pump Laser")->Parameter("Wavelength")->SetChoiceValue(wavelength);
    find("Receiver")->Parameter("Report in dBm")->SetBooleanValue(TRUE);
    find("Receiver")->Parameter("Label")->SetStringValue("far end");
    find("Optical Splitter")->Parameter("Outputs")->SetIntegerValue(3);
    // Applied so that the splitter's three outputs exist before it is copied.
    find("Optical Splitter")->Interface()->PropertiesApplied();

    for (const auto& original : originals) {
        const CString name = original->Object()->GetName();
        IExtObject* cloned = original->Object()->Clone();
        ASSERT_TRUE(cloned) << name;
        // AddRef returning 1 shows that the clone came with no references. The holder then owns
        // that one reference.
        EXPECT_EQ(cloned->AddRef(), 1u) << "a clone starts without references";
        const Component clone(cloned);
        EXPECT_EQ(cloned->GetName(), name);
        // The copy shares its catalogue entry and its signal library manager with the original.
        EXPECT_EQ(clone.Interface()->GetComponentProperties(), original->Interface()->GetComponentProperties()) << name;
        EXPECT_EQ(clone.Interface()->GetSignalLibraryMgr(), &m_signals) << name;
        EXPECT_EQ(Names(clone.Interface()->GetPorts()), Names(original->Interface()->GetPorts())) << name;
        EXPECT_EQ(Names(clone.Interface()->GetResults()), Names(original->Interface()->GetResults())) << name;

        IExtObjectMgr* parameters = original->Interface()->GetParameters();
        ASSERT_EQ(clone.Interface()->GetParameters()->GetCount(), parameters->GetCount()) << name;
        // Each parameter is matched by name and compared in its mode and in its value text for
        // both iterations.
        for (POSITION position = parameters->GetHeadPosition(); position;) {
            IExtObject* object = parameters->GetNext(position);
            IParameter* mine = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
            IParameter* copy = clone.Parameter(object->GetName());
            ASSERT_TRUE(copy) << name << ": " << object->GetName();
            EXPECT_EQ(copy->GetMode(), mine->GetMode()) << name << ": " << object->GetName();
            for (int iteration : {0, 1})
                EXPECT_EQ(copy->GetValueText(iteration), mine->GetValueText(iteration))
                    << name << ": " << object->GetName() << " in iteration " << iteration;
        }
    }

    // The copies calculate with the copied values.
    const auto laser = CloneOf(*find("Single Signal Laser"));
    const auto receiver = CloneOf(*find("Receiver"));
    // Clones of the laser (5 dBm, 8 samples) and of the receiver (reporting in dBm), connected to
    // each other.
    Connect(*laser, "Out", *receiver, "In");
    EXPECT_EQ(RunIteration({laser.get(), receiver.get()}), std::vector<LONG>(2, CALC_RESULT_SUCCESS));
    // 5 dBm with no gain, reported in dBm, is 5, and the 8 points come from the copied sample
    // count.
    EXPECT_NEAR(receiver->Result("Average power")->GetValue(), 5.0, 1e-12) << "5 dBm, reported in dBm";
    EXPECT_EQ(receiver->Graph("Received power")->GetPointCount(), 8);
}

TEST_F(SampleComponentTest, GainMapGraphAnswersItsDocumentedMatrixAlsoInCopiesAndAfterLoading)
{
    const auto map = Make("Gain Map");
    struct Expected {
        LONG rows = 4;
        LONG columns = 5;
        double xStart = 0, xStep = 50, yStart = 5, yStep = 5;
        const char* x = "Pump power (mW)";
        const char* y = "Fiber length (m)";
        const char* z = "Gain (dB)";
    } const expected;
    // Checks one component's Gain map graph against the expected matrix, axes and labels. which
    // names the case in failures.
    const auto check = [&](const Component& component, const char* which) {
        IExtObject* graph = component.Interface()->GetGraphs()->FindByName("Gain map");
        ASSERT_NE(graph, nullptr) << which;
        EXPECT_NE(vell::QueryBorrowed<IGraph>(graph, IID_IGraph), nullptr) << which;
        IMatrixGraph* matrix = nullptr;
        // QueryInterface adds a reference, which is released at the end of the check.
        ASSERT_EQ(graph->QueryInterface(IID_IMatrixGraph, reinterpret_cast<void**>(&matrix)), S_OK) << which;
        ASSERT_EQ(matrix->GetRowCount(), expected.rows) << which;
        ASSERT_EQ(matrix->GetColumnCount(), expected.columns) << which;
        // Row-major with five values per row, so row r starts at index r × 5.
        const double* values = matrix->GetMatrix();
        ASSERT_NE(values, nullptr) << which;
        // Row r, column c holds (r + 1) x c: the second row reads 0 2 4 6 8.
        EXPECT_EQ(std::vector<double>(values + 5, values + 10), (std::vector<double>{0, 2, 4, 6, 8})) << which;
        // The last cell is row 3, column 4: (3 + 1) × 4 = 16.
        EXPECT_EQ(values[19], 16.0) << which;
        EXPECT_EQ(matrix->GetXStart(), expected.xStart) << which;
        EXPECT_EQ(matrix->GetXStep(), expected.xStep) << which;
        EXPECT_EQ(matrix->GetYStart(), expected.yStart) << which;
        EXPECT_EQ(matrix->GetYStep(), expected.yStep) << which;
        EXPECT_EQ(matrix->GetXLabel(), expected.x) << which;
        EXPECT_EQ(matrix->GetYLabel(), expected.y) << which;
        EXPECT_EQ(matrix->GetZLabel(), expected.z) << which;
        matrix->Release();
    };
    check(*map, "made");
    // The clone lives only for the duration of the check.
    check(*CloneOf(*map), "copied");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        map->Object()->Serialize(&ar);
        ar.Close();
    }
    file.SeekToBegin();
    // A new map of the same type loads the stored record.
    const auto loaded = Make("Gain Map");
    {
        CArchive ar(&file, CArchive::load);
        loaded->Object()->Serialize(&ar);
    }
    // Loading replaces the graph instead of adding a second one.
    EXPECT_EQ(loaded->Interface()->GetGraphs()->GetCount(), 1);
    check(*loaded, "loaded");
    // Nothing to wait for and nothing to calculate.
    EXPECT_EQ(RunIteration({map.get()}), std::vector<LONG>{CALC_RESULT_SUCCESS});
}

TEST(SampleLibraryLifetimeTest, ServersStayLoadedWhileAnythingOfThemLives)
{
    struct Server {
        const char* path;
        CLSID clsid;
        IID item;
    };
    for (const Server& server : {Server{VELL_SAMPLE_COMPONENTS_PATH, CLSID_SampleComponentLibrary, IID_IExtObject},
                                 Server{VELL_SAMPLE_SIGNALS_PATH, CLSID_SampleSignalLibrary, IID_ISignal}}) {
        auto library = std::make_unique<Library>(server.clsid);
        ASSERT_EQ(library->created, S_OK) << server.path;
        // RTLD_NOLOAD only finds a library that is already loaded and loads nothing new. The
        // handle must still be closed.
        void* handle = dlopen(server.path, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_TRUE(handle) << server.path;
        // The server's own unload check, called directly to see what keeps the module loaded.
        const auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
        ASSERT_TRUE(canUnloadNow);

        EXPECT_EQ(canUnloadNow(), S_FALSE) << server.path << ": the library object lives";
        IUnknown* item = nullptr;
        ASSERT_EQ((*library)->CreateItem(1, server.item, reinterpret_cast<void**>(&item)), S_OK);
        IUnknown* entry = nullptr;
        ASSERT_EQ((*library)->GetItemProperties(1, IID_IUnknown, reinterpret_cast<void**>(&entry)), S_OK);
        // With the library object gone, only the item and the entry still hold the module.
        library.reset();
        EXPECT_EQ(canUnloadNow(), S_FALSE) << server.path << ": an item and an entry live";
        // When the item has IComponent, its entry is read after the library object is gone.
        if (IComponent* component = vell::QueryBorrowed<IComponent>(item, IID_IComponent)) {
            EXPECT_EQ(component->GetComponentProperties()->GetName(), "Single Signal Laser")
                << "the entry outlives the library object";
        }
        item->Release();
        EXPECT_EQ(canUnloadNow(), S_FALSE) << server.path << ": an entry is held";
        entry->Release();
        // Only after the last entry is released may the module unload.
        EXPECT_EQ(canUnloadNow(), S_OK) << server.path;
        dlclose(handle);
    }
}

// An author's library from outside the tree, built only against the SDK installed into a prefix of
// its own with find_package(Vellichord 1.0), registered with that SDK's vregsvr, then loaded and
// calculated with the sample signals.
TEST(OutsideLibraryTest, BuiltAgainstTheInstalledSdkAloneItRegistersLoadsAndCalculates)
{
    // A scratch directory for the SDK prefix, the build and a log of every step.
    const vell::test::TemporaryDirectory scratch("vell-outside-library");
    const std::filesystem::path prefix = scratch / "prefix";
    const std::filesystem::path build = scratch / "build";
    const std::string log = Quoted((scratch / "steps.log").string());
    // Runs a shell command and appends its output to the log. It returns the exit code, or -1 when
    // the process did not exit normally.
    const auto run = [&log](const std::string& command) {
        const int status = std::system((command + " >>" + log + " 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The whole log, shown when a step fails.
    const auto steps = [&scratch] {
        std::ifstream in(scratch / "steps.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string cmake = Quoted(vell::test::paths::CMakeCommand());
    // Installs only the SDK component of the current build, into the scratch prefix.
    ASSERT_EQ(run(cmake + " --install " + Quoted(vell::test::paths::BuildDirectory()) + " --component sdk --prefix "
                  + Quoted(prefix.string())),
              0)
        << steps();
    // Headers of the tests' own scaffolding (which include the test framework) stay out of the SDK.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix / "include")) {
        const std::string path = entry.path().string();
        EXPECT_EQ(path.find("/testing/"), std::string::npos) << path;
        EXPECT_EQ(path.find("/tests/"), std::string::npos) << path;
    }
    // Configures the outside source with Ninja and the same compiler. The SDK can be found only
    // through the prefix.
    std::string configure = cmake + " -S " + Quoted(vell::test::paths::OutsideLibrarySource()) + " -B "
                            + Quoted(build.string()) + " -G Ninja -DCMAKE_PREFIX_PATH=" + Quoted(prefix.string())
                            + " -DCMAKE_CXX_COMPILER=" + Quoted(vell::test::paths::CxxCompiler());
    // The build's compiler cache serves this build too; its launcher's words become a CMake list.
    if (std::string launcher = vell::test::paths::CompilerLauncher(); !launcher.empty()) {
        // Spaces become semicolons, so a launcher with arguments reaches CMake as one list.
        std::replace(launcher.begin(), launcher.end(), ' ', ';');
        configure += " -DCMAKE_CXX_COMPILER_LAUNCHER=" + Quoted(launcher);
    }
    ASSERT_EQ(run(configure), 0) << steps();
    ASSERT_EQ(run(cmake + " --build " + Quoted(build.string())), 0) << steps();
    // The built library in the build directory.
    const std::string library = (build / "OutsideComponents.so").string();
    // Registered with the tool installed in the prefix, not the one from the build.
    ASSERT_EQ(run(Quoted((prefix / "bin" / "vregsvr").string()) + " " + Quoted(library)), 0) << steps();

    // {3C1E9F62-8B4D-4A57-9E0F-6D2A41B7C805}, the library's class.
    CLSID outside = GUID_NULL;
    // The outside library's class identifier, parsed from its text form.
    ASSERT_TRUE(vell::GuidFromString("{3C1E9F62-8B4D-4A57-9E0F-6D2A41B7C805}", outside));
    // Registration recorded the canonical path of the built library.
    EXPECT_EQ(std::string(vell::InprocServerPath(outside)), std::filesystem::canonical(library).string());
    {
        // The scope ends every object before the library is unregistered.
        Library components(outside);
        ASSERT_EQ(components.created, S_OK);
        EXPECT_EQ(LibraryName(components.get()), "Outside Components");
        Library signalLibrary(CLSID_SampleSignalLibrary);
        SignalLibraryStandIn signals(signalLibrary.get());

        Component source(components.get(), "Power Source", &signals);
        Component meter(components.get(), "Power Meter", &signals);
        source.Parameter("Power")->SetValue(1.5);
        source.Parameter("Samples")->SetIntegerValue(6);
        Connect(source, "Out", meter, "In");
        EXPECT_EQ(RunIteration({&source, &meter}), (std::vector<LONG>{CALC_RESULT_SUCCESS, CALC_RESULT_SUCCESS}));
        // 1.5 mW summed over six samples is 9.
        EXPECT_DOUBLE_EQ(meter.Result("Total power")->GetValue(), 9.0);
        EXPECT_EQ(Samples(source.Output("Out")), std::vector<double>(6, 1.5));
        EndIteration({&source, &meter});

        // A copy carries the settings bound to the parameters.
        const auto copy = CloneOf(source);
        // The clone's bound power value reads 1.5, the value set on the source.
        EXPECT_EQ(*static_cast<double*>(copy->Parameter("Power")->GetValuePtr()), 1.5);
    }
    // Unregisters with the same installed tool once every object is gone.
    EXPECT_EQ(run(Quoted((prefix / "bin" / "vregsvr").string()) + " -u " + Quoted(library)), 0) << steps();
}

/*
 * Tests the component's defaults and interfaces, how ports are found, numbering and parent ids,
 * iteration settings, saved parameter records, the byte layout of the archive record, copying, and
 * a component made by a separately loaded shared library. FilledComponent builds a component with
 * every setting, two ports, a result, a graph and one saved parameter per record type; each
 * parameter is bound to a field of a PARAMETER record, which is stored under the parameter's
 * number. The archive test rebuilds the expected bytes piece by piece, from the base-class record,
 * the component's own fields, the records and the four managers, and then loads them back into a
 * new component.
 */
#include "framework/CDS_InputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/IParameter.h"
#include "framework/ObjectID.h"
#include "framework/tests/ComponentFixtures.h"
#include "framework/tests/PortFixtures.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/tests/ArchiveTestSupport.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <memory>

using namespace vell::test;

namespace {

// Returns the interface, holding the reference the query added, or null; the caller releases it.
template <typename Interface>
Interface* Ask(IUnknown* object, REFIID riid)
{
    Interface* answer = nullptr;
    if (FAILED(object->QueryInterface(riid, reinterpret_cast<void**>(&answer))))
        return nullptr;
    return answer;
}

// A component with a parameter of every type that has a saved record, a result, a graph and ports.
class FilledComponent : public PlacedComponent {
public:
    FilledComponent()
    {
        SetName("Filter");
        SetNumber(4);
        SetRect(CRect(10, 20, 90, 70), FALSE);
        SetLibraryName("Filters");
        SetComponentName("Low pass");
        SetFileFilter("Settings (*.set)|*.set||");
        SetFileExtension("set");
        SetLabel("lost on the way");
        SetLabelFlag(6);
        SetCalcFlag(0);
        SetCost(12.5);
        AddPort(0, 0.5, "In", 0, &kTestSignalType);
        AddPort(2, 0.5, "Out", 1, &kTestSignalType);
        AddResult("Level");
        AddGraph("Response", "f", "dB");
        // Each parameter is bound to a field inside its record, so the record must live as long as
        // the parameter; AddSaved hands the record to the component.
        AddSaved(MakeRecord("Flag", [](PARAMETER& r) { r.m_bValue = TRUE; }), [&](PARAMETER& r) {
            return AddBooleanParameter(&r.m_bValue, r.m_strName, "User");
        });
        AddSaved(MakeRecord("Cutoff", [](PARAMETER& r) { r.m_dValue = 440.0; }), [&](PARAMETER& r) {
            return AddFloatParameter(&r.m_dValue, r.m_strName, "Hz", 1.0, 1000.0, "User");
        });
        AddSaved(MakeRecord("Order", [](PARAMETER& r) { r.m_nValue = 3; }), [&](PARAMETER& r) {
            // The record's integer field is reached through an int pointer, the type
            // AddIntegerParameter takes.
            return AddIntegerParameter(reinterpret_cast<int*>(&r.m_nValue), r.m_strName, "", 1, 8, "User");
        });
        AddSaved(MakeRecord("Tag", [](PARAMETER& r) { r.m_strValue = "lp"; }), [&](PARAMETER& r) {
            return AddStringParameter(&r.m_strValue, r.m_strName, "User");
        });
    }

private:
    template <typename Fill>
    static std::unique_ptr<PARAMETER> MakeRecord(const char* name, Fill fill)
    {
        // Every record gets the bounds 1 to 1000 before fill sets its value.
        auto record = std::make_unique<PARAMETER>();
        record->m_strName = name;
        record->m_dMin = 1.0;
        record->m_dMax = 1000.0;
        fill(*record);
        return record;
    }
    template <typename Add>
    void AddSaved(std::unique_ptr<PARAMETER> record, Add add)
    {
        // The parameter is made first so its number can serve as the record's key; the component
        // takes the record, hence release.
        IParameter* parameter = add(*record);
        const DWORD number = static_cast<DWORD>(dynamic_cast<IExtObject*>(parameter)->GetNumber());
        StoreParameterRecord(number, record.release());
    }
};

CString ValueOf(IComponent& component, const char* name)
{
    // Finds the parameter by name and returns its value text for iteration 0, or "missing" when
    // there is none.
    IExtObject* found = static_cast<CExtObjectMgr*>(component.GetParameters())->FindByName(name);
    return found ? dynamic_cast<IParameter*>(found)->GetValueText(0) : CString("missing");
}

IExtObject* AsObject(IExtObjectMgr* manager)
{
    return dynamic_cast<IExtObject*>(manager);
}

// Returns the bytes that write puts into an archive.
Bytes Record(const std::function<void(CArchive&)>& write)
{
    return Store(write);
}

} // namespace

TEST(ComponentTest, NewComponentDefaultsAndInterfaces)
{
    PlacedComponent component;
    IComponent& asComponent = component;
    EXPECT_TRUE(asComponent.IsNotCalculated());
    EXPECT_EQ(asComponent.GetFileFilter(), CString("All Files (*.*)|*.*||"));
    EXPECT_EQ(asComponent.GetFileExtension(), CString(""));
    EXPECT_EQ(component.GetTrackerStyle(), 3);
    EXPECT_EQ(component.GetVersion(), CString("$VER 1.0"));

    struct Case {
        const char* name;
        IID iid;
        bool answered;
    };
    // IUnknown is the one identifier not answered.
    const Case cases[] = {
        {"object", IID_IExtObject, true}, {"layout", IID_ILayoutObject, true}, {"component", IID_IComponent, true},
        {"calculation", IID_ICIDF, true}, {"unknown", IID_IUnknown, false},
    };
    for (const Case& row : cases) {
        void* out = nullptr;
        EXPECT_EQ(SUCCEEDED(asComponent.QueryInterface(row.iid, &out)), row.answered) << row.name;
        // An answered query added a reference, which is dropped again.
        if (out)
            component.Release();
    }
}

TEST(ComponentTest, PortsAreFoundByKindNumberAndPoint)
{
    TestComponent component(CRect(0, 0, 80, 60));
    component.AddPort<CDS_InputPort>(0, 0.5);
    component.AddPort<CDS_OutputPort>(2, 0.5);
    component.AddPort<CDS_InputPort>(1, 0.5);
    IComponent& asComponent = component;

    struct Case {
        const char* name;
        int n;
        int input;
        int output;
    };
    // Three ports numbered 1 to 3 in the order added: inputs 1 and 3, the only output 2. n counts
    // from 1 within each kind, and 0 or a number past the end gives 0.
    const Case cases[] = {{"none before the first", 0, 0, 0}, {"first", 1, 1, 2}, {"second", 2, 3, 0}, {"past the end", 3, 0, 0}};
    for (const Case& row : cases) {
        EXPECT_EQ(asComponent.GetInputPortNumber(row.n), row.input) << row.name;
        EXPECT_EQ(asComponent.GetOutputPortNumber(row.n), row.output) << row.name;
    }
    IPort* second = asComponent.GetPortByNumber(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSide(), 2);
    EXPECT_EQ(asComponent.GetPortByNumber(9), nullptr);
    RECT rect{};
    // The centre of the port's own rectangle finds the port; the component's centre, (40, 30),
    // finds none.
    EXPECT_EQ(asComponent.GetPortAtPoint(CRect(*second->CalcRect(&rect)).CenterPoint()), second);
    EXPECT_EQ(asComponent.GetPortAtPoint(CPoint(40, 30)), nullptr);
}

TEST(ComponentTest, NumberAndParentReachTheManagersInTheirOwnWays)
{
    PlacedComponent component;
    component.SetParentID(MakeObjectID(2, 0, OBJECT_KIND_DESIGN_VERSION, 0));
    const DWORD parametersBefore = AsObject(component.GetParameters())->GetParentID();
    component.SetNumber(5);
    // The new id keeps the parent's first field, 2, and takes number 5 and the component kind.
    EXPECT_EQ(component.GetID(), MakeObjectID(2, 5, OBJECT_KIND_COMPONENT, 0));
    EXPECT_EQ(AsObject(component.GetPorts())->GetParentID(), component.GetID());
    EXPECT_EQ(AsObject(component.GetParameters())->GetParentID(), parametersBefore) << "only the ports follow a new number";
    // Setting the parent again brings every manager, parameters included, to the component's
    // current id.
    component.SetParentID(MakeObjectID(2, 0, OBJECT_KIND_DESIGN_VERSION, 0));
    for (IExtObjectMgr* manager :
         {component.GetPorts(), component.GetGraphs(), component.GetParameters(), component.GetResults()})
        EXPECT_EQ(AsObject(manager)->GetParentID(), component.GetID());
    // 5 was given with SetNumber; 4 was not.
    EXPECT_TRUE(component.IsNumberUsed(5));
    EXPECT_FALSE(component.IsNumberUsed(4));
}

TEST(ComponentTest, IterationSettingsReachEveryManagerBeforeTheHook)
{
    class Watching : public PlacedComponent {
    public:
        // The parameters manager's current iteration, read inside the hook, shows whether the
        // managers were set before the hook ran.
        void OnIterationChanged() override { seen = AsObject(GetParameters())->GetCurrentIteration(); }
        int seen = -1;
    };
    RecordingSystemManager manager;
    Watching component;
    component.SetSystemManager(&manager);
    component.SetIterationCount(4);
    component.SetCurrentIteration(3);
    EXPECT_EQ(component.seen, 3);
    for (IExtObjectMgr* sub : {component.GetPorts(), component.GetGraphs(), component.GetParameters(), component.GetResults()}) {
        EXPECT_EQ(AsObject(sub)->GetIterationCount(), 4);
        EXPECT_EQ(AsObject(sub)->GetCurrentIteration(), 3);
        EXPECT_EQ(AsObject(sub)->GetSystemManager(), &manager);
    }
}

TEST(ComponentTest, SavedRecordsBelongToTheComponent)
{
    PlacedComponent component;
    IComponent& asComponent = component;
    // The component takes each stored record; storing a new record under key 1 replaces the first
    // one.
    EXPECT_TRUE(asComponent.StoreParameterRecord(1, new PARAMETER));
    auto* replacement = new PARAMETER;
    replacement->m_strName = "New";
    EXPECT_TRUE(asComponent.StoreParameterRecord(1, replacement));
    EXPECT_EQ(component.FindParameterRecord(1), replacement);
    EXPECT_TRUE(asComponent.StoreParameterRecord(1, replacement)) << "storing the same record again keeps it";
    EXPECT_TRUE(asComponent.StoreParameterRecord(2, new PARAMETER));
    EXPECT_TRUE(asComponent.RemoveParameterRecord(2));
    // Removing a key that was never stored also returns true.
    EXPECT_TRUE(asComponent.RemoveParameterRecord(7));
    EXPECT_EQ(component.GetParameterRecordCount(), 1);
    // The sanitizer's leak check sees any record the component failed to free.
}

TEST(ComponentTest, RecordIsByteExactAndRoundTripsWithoutTheLabel)
{
    FilledComponent component;
    CDS_Component& base = component;
    // Serializes through the CDS_Component reference, so the whole component record is written.
    const Bytes bytes = Record([&](CArchive& ar) { base.Serialize(ar); });

    // The expected bytes start with the layout object's record, written by the base-class
    // Serialize alone.
    Bytes expected = Record([&](CArchive& ar) { base.CDS_LayoutObject::Serialize(ar); });
    // Then the component's own fields: version, library name, the rectangle as four 32-bit ints,
    // component name, file filter, extension, label flag, calc flag, cost as a double and a last
    // 32-bit 4. The label is not among them.
    const Bytes own = Concat({Str("$VER 1.0"), Str("Filters"), Le32(10), Le32(20), Le32(90), Le32(70), Str("Low pass"),
                              Str("Settings (*.set)|*.set||"), Str("set"), Le32(6), Le32(0), F64(12.5), Le32(4)});
    expected.insert(expected.end(), own.begin(), own.end());
    // Keys 1 to 4 share a bucket (the hash drops the low four bits), newest first.
    for (DWORD key = 4; key >= 1; --key) {
        // Each record entry is its key as a 32-bit int followed by the record's own bytes.
        const Bytes entry = Concat({Le32(key), Record([&](CArchive& ar) { component.FindParameterRecord(key)->Serialize(ar); })});
        expected.insert(expected.end(), entry.begin(), entry.end());
    }
    // Last the four managers, in the order parameters, graphs, results, ports.
    for (IExtObjectMgr* manager :
         {component.GetParameters(), component.GetGraphs(), component.GetResults(), component.GetPorts()}) {
        const Bytes sub = Record([&](CArchive& ar) { static_cast<CExtObjectMgr*>(manager)->Serialize(ar); });
        expected.insert(expected.end(), sub.begin(), sub.end());
    }
    EXPECT_EQ(bytes, expected);

    PlacedComponent loaded;
    // A record stored before loading is gone afterwards: the load leaves only the 4 saved records,
    // and key 9 is not among them.
    loaded.StoreParameterRecord(9, new PARAMETER);
    Load(bytes, [&](CArchive& ar) { static_cast<CDS_Component&>(loaded).Serialize(ar); });
    EXPECT_EQ(loaded.GetLibraryName(), CString("Filters"));
    EXPECT_EQ(loaded.GetComponentName(), CString("Low pass"));
    EXPECT_EQ(loaded.GetFileFilter(), CString("Settings (*.set)|*.set||"));
    EXPECT_EQ(loaded.GetFileExtension(), CString("set"));
    EXPECT_EQ(loaded.GetLabelFlag(), 6);
    EXPECT_EQ(loaded.GetCalcFlag(), 0);
    EXPECT_EQ(loaded.GetCost(), 12.5);
    // The label was not written, so it loads empty.
    EXPECT_EQ(loaded.GetLabel(), CString(""));
    EXPECT_EQ(loaded.GetParameterRecordCount(), 4);
    EXPECT_EQ(loaded.FindParameterRecord(9), nullptr);
    EXPECT_EQ(loaded.GetPorts()->GetCount(), 2);
    EXPECT_EQ(loaded.GetGraphs()->GetCount(), 1);
    EXPECT_EQ(loaded.GetResults()->GetCount(), 1);
    for (const char* name : {"Flag", "Cutoff", "Order", "Tag"})
        EXPECT_EQ(ValueOf(loaded, name), ValueOf(component, name)) << name;

    // The loaded parameters are bound to the loaded records.
    const CString before = ValueOf(loaded, "Cutoff");
    // Key 2 is Cutoff, the second saved parameter; changing its record changes the loaded
    // parameter's value text.
    loaded.FindParameterRecord(2)->m_dValue = 50.0;
    EXPECT_NE(ValueOf(loaded, "Cutoff"), before);
}

TEST(ComponentTest, CopyTakesSavedParametersAndSettingsButNotGraphs)
{
    FilledComponent original;
    PlacedComponent copy;
    copy.CopyFrom(original);
    EXPECT_EQ(copy.GetRect(), original.GetRect());
    EXPECT_EQ(copy.GetName(), CString("Filter"));
    EXPECT_EQ(copy.GetLibraryName(), CString("Filters"));
    EXPECT_EQ(copy.GetComponentName(), CString("Low pass"));
    EXPECT_EQ(copy.GetFileFilter(), CString("Settings (*.set)|*.set||"));
    EXPECT_EQ(copy.GetFileExtension(), CString("set"));
    // Unlike the archive record, a copy keeps the label.
    EXPECT_EQ(copy.GetLabel(), CString("lost on the way"));
    EXPECT_EQ(copy.GetLabelFlag(), 6);
    EXPECT_EQ(copy.GetCalcFlag(), 0);
    EXPECT_EQ(copy.GetCost(), 12.5);
    EXPECT_EQ(copy.GetPorts()->GetCount(), 2);
    EXPECT_EQ(copy.GetResults()->GetCount(), 1);
    // Graphs are not copied.
    EXPECT_EQ(copy.GetGraphs()->GetCount(), 0);
    EXPECT_EQ(copy.GetParameters()->GetCount(), 4);
    EXPECT_EQ(copy.GetParameterRecordCount(), 4);
    for (const char* name : {"Flag", "Cutoff", "Order", "Tag"})
        EXPECT_EQ(ValueOf(copy, name), ValueOf(original, name)) << name;
    EXPECT_NE(copy.FindParameterRecord(2), original.FindParameterRecord(2)) << "the copy keeps records of its own";
}

TEST(ComponentTest, CopiesSavedIntegerParametersWhoseRecordBoundsLeaveTheIntRange)
{
    // The copy makes each saved integer parameter again from its record's double bounds; a plain
    // conversion of these to int is undefined (the test build traps it).
    struct Row {
        const char* name;
        double minimum;
        double maximum;
    };
    // -1e12 and 1e12 lie outside the int range and NaN has no int value; in each case the copy
    // must still keep the value 3.
    const Row rows[] = {
        {"beyond both ends", -1e12, 1e12},
        {"not a number", std::nan(""), 5.9},
    };
    for (const Row& row : rows) {
        PlacedComponent original;
        auto record = std::make_unique<PARAMETER>();
        record->m_strName = "Order";
        record->m_nValue = 3;
        record->m_dMin = row.minimum;
        record->m_dMax = row.maximum;
        IParameter* parameter =
            original.AddIntegerParameter(reinterpret_cast<int*>(&record->m_nValue), "Order", "", 0, 9, "User");
        original.StoreParameterRecord(static_cast<DWORD>(dynamic_cast<IExtObject*>(parameter)->GetNumber()),
                                      record.release());

        PlacedComponent copy;
        copy.CopyFrom(original);
        EXPECT_EQ(copy.GetParameterRecordCount(), 1) << row.name;
        EXPECT_EQ(ValueOf(copy, "Order"), "3") << row.name;
        // The only parameter gets number 1, so its record is stored under key 1.
        EXPECT_NE(copy.FindParameterRecord(1), original.FindParameterRecord(1)) << row.name;
    }
}

TEST(ComponentTest, OutsideLibraryComponentWorksThroughTheInterfaces)
{
    // The library's path comes from the test build; RTLD_LOCAL keeps its symbols out of the global
    // namespace, so the factory is reached only through dlsym.
    void* library = dlopen(TEST_COMPONENT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Factory = IUnknown* (*)();
    auto create = reinterpret_cast<Factory>(dlsym(library, "CreateGainComponent"));
    ASSERT_NE(create, nullptr);
    {
        IUnknown* made = create();
        IComponent* component = Ask<IComponent>(made, IID_IComponent);
        ICIDF* calculation = Ask<ICIDF>(made, IID_ICIDF);
        ASSERT_TRUE(component && calculation);
        EXPECT_EQ(component->GetParameters()->GetCount(), 1);
        EXPECT_EQ(component->GetInputPortNumber(1), 1);
        EXPECT_EQ(component->GetOutputPortNumber(1), 2);
        EXPECT_EQ(component->GetResults()->GetCount(), 1);
        EXPECT_TRUE(calculation->IsReady());
        // A working gain calculation reports messages rather than plain success, with exactly one
        // message.
        EXPECT_EQ(calculation->Calculate(), CALC_RESULT_MESSAGES);
        ASSERT_EQ(calculation->GetMessages()->GetSize(), 1);
        EXPECT_EQ(calculation->GetMessages()->GetAt(0), CString("gain applied"));

        PARAMETER negative;
        negative.m_strName = "Gain";
        negative.m_dValue = -3.0;
        negative.m_dMin = -10.0;
        negative.m_dMax = 10.0;
        // Applies a record found by name, setting Gain to -3 within its bounds of -10 to 10; the
        // next calculation fails, and the status text names the component and the cause.
        EXPECT_TRUE(component->ApplyParameterRecord(negative, nullptr, nullptr));
        EXPECT_EQ(calculation->Calculate(), CALC_RESULT_ERROR);
        EXPECT_EQ(calculation->GetStatusText(CALC_RESULT_ERROR), CString("Error in Gain block: negative gain"));
        // Each Ask added a reference; these are released along with the factory's reference.
        calculation->Release();
        component->Release();
        made->Release();
    }
    // The library is unloaded only after every object it made has been released inside the block
    // above.
    dlclose(library);
}

/*
 * Tests building a component at run time through IComponentDynamic: adding and removing
 * parameters, ports, graphs and results, what each new object takes over from the component, and
 * which changes are told to the system manager. A RecordingSystemManager set on the component
 * keeps every notification as kind, id, action and targets, so the tests compare exactly what was
 * announced. IdOf reads an object's id through IExtObject and gives 0 for an object that does not
 * answer that interface.
 */
#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_InputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/CDS_StringList.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/IComponentGraph.h"
#include "framework/IGraph.h"
#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "framework/tests/ComponentFixtures.h"
#include "framework/tests/PortFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vell::test;

namespace {

DWORD IdOf(IUnknown* object)
{
    IExtObject* asObject = nullptr;
    if (FAILED(object->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&asObject))))
        return 0;
    asObject->Release();
    return asObject->GetID();
}

} // namespace

TEST(ComponentDynamicTest, ParametersAreBoundNumberedFiledAndAnnounced)
{
    RecordingSystemManager manager;
    PlacedComponent component;
    // Set before anything is added, so every new parameter takes the iteration count 3.
    component.SetIterationCount(3);
    component.SetSystemManager(&manager);
    IComponentDynamic& dynamic = component;

    double gain = 1.5;
    int taps = 4;
    BOOL enabled = TRUE;
    IParameter* first = dynamic.AddFloatParameter(&gain, "Gain", "dB", 0.0, 10.0, "Main");
    IParameter* second = dynamic.AddIntegerParameter(&taps, "Taps", "", 1, 64, "Main");
    IParameter* third = dynamic.AddBooleanParameter(&enabled, "Enabled", "Switches");
    ASSERT_TRUE(first && second && third);
    // A null value pointer is refused: no parameter is made and nothing is announced, so the count
    // and the notifications both stay at 3.
    EXPECT_EQ(dynamic.AddFloatParameter(nullptr, "Lost", "", 0.0, 1.0, "Main"), nullptr);
    EXPECT_EQ(component.GetParameters()->GetCount(), 3);

    auto* firstObject = dynamic_cast<IExtObject*>(first);
    EXPECT_EQ(first->GetUnit(), CString("dB"));
    EXPECT_EQ(firstObject->GetIterationCount(), 3);
    // Parameters with the same category name share one category code; a different name gets a
    // different one.
    EXPECT_EQ(firstObject->GetCategory(), dynamic_cast<IExtObject*>(second)->GetCategory())
        << "one category name, one code";
    EXPECT_NE(firstObject->GetCategory(), dynamic_cast<IExtObject*>(third)->GetCategory());
    // Parameters are numbered from 1 in the order they are added.
    EXPECT_EQ(dynamic_cast<IExtObject*>(third)->GetNumber(), 3);

    ASSERT_EQ(manager.told.size(), 3u);
    // An add is announced as kind "parameter" with the object's id, action 1 and targets 0.
    EXPECT_EQ(manager.told[0], (Notification{"parameter", firstObject->GetID(), 1, 0}));
}

TEST(ComponentDynamicTest, ChoiceParameterTakesTheChoicesOutOfTheCallersList)
{
    PlacedComponent component;
    LONG selection = 1;
    CDS_StringList choices;
    choices.GetArray().Add("Low");
    choices.GetArray().Add("High");
    choices.SetSelectionPtr(&selection);
    IParameter* parameter = static_cast<IComponentDynamic&>(component).AddChoiceParameter(&choices, "Range", "Main");
    ASSERT_NE(parameter, nullptr);
    // The choices are moved out of the caller's list, which ends empty, and the selection pointer
    // still chooses the value: selection 1 reads "High".
    EXPECT_EQ(choices.GetArray().GetSize(), 0);
    EXPECT_EQ(parameter->GetValueText(0), CString("High"));
}

TEST(ComponentDynamicTest, RemovingTellsTheSystemManagerOnlyOfWhatWasThere)
{
    RecordingSystemManager manager;
    PlacedComponent component;
    component.SetSystemManager(&manager);
    IComponentDynamic& dynamic = component;
    double values[3] = {1, 2, 3};
    const char* names[3] = {"A", "B", "C"};
    DWORD thirdId = 0;
    for (int i = 0; i < 3; ++i)
        thirdId = IdOf(dynamic.AddFloatParameter(&values[i], names[i], "", 0.0, 10.0, "Main"));
    // Clears the notifications of the adds, so only the removals are counted.
    manager.told.clear();

    EXPECT_TRUE(dynamic.RemoveParameter(thirdId));
    // A second removal of the same id finds nothing, returns false and announces nothing.
    EXPECT_FALSE(dynamic.RemoveParameter(thirdId));
    EXPECT_TRUE(dynamic.RemoveParameterByName("A"));
    EXPECT_FALSE(dynamic.RemoveParameterByName("A"));
    EXPECT_EQ(component.GetParameters()->GetCount(), 1);
    ASSERT_EQ(manager.told.size(), 2u);
    // A removal is announced with the removed object's id and action 3.
    EXPECT_EQ(manager.told[0], (Notification{"parameter", thirdId, 3, 0}));
    EXPECT_EQ(manager.told[1].action, 3);
}

TEST(ComponentDynamicTest, PortsOfKnownKindsAreNumberedAndAnnounced)
{
    RecordingSystemManager manager;
    PlacedComponent component;
    component.SetSystemManager(&manager);
    IComponentDynamic& dynamic = component;
    // Kind 0 makes an input and kind 1 an output; kind 2 is refused.
    EXPECT_EQ(dynamic.AddPort(0, 0.5, "Odd", 2, &kTestSignalType), nullptr);
    IPort* in = dynamic.AddPort(0, 0.25, "In", 0, &kTestSignalType);
    IPort* out = dynamic.AddPort(2, 0.75, "Out", 1, &kTestSignalType);
    ASSERT_TRUE(in && out);
    // Port numbers run over all ports, so the first input is port 1 and the first output is port
    // 2.
    EXPECT_EQ(static_cast<IComponent&>(component).GetInputPortNumber(1), 1);
    EXPECT_EQ(static_cast<IComponent&>(component).GetOutputPortNumber(1), 2);
    EXPECT_EQ(in->GetSide(), 0);
    EXPECT_EQ(in->GetPosition(), 0.25);
    EXPECT_EQ(in->GetOwner(), static_cast<IExtObject*>(&component));
    GUID type{};
    EXPECT_EQ(*out->GetSignalType(&type), kTestSignalType);
    EXPECT_EQ(manager.told, (std::vector<Notification>{{"port", IdOf(in), 1, 0}, {"port", IdOf(out), 1, 0}}));

    // AddPortOfKind returns a nonzero value for a new port but, unlike AddPort, announces nothing.
    EXPECT_NE(component.AddPortOfKind(1, 0.5, "Quiet", TRUE, kTestSignalType), 0u);
    EXPECT_EQ(manager.told.size(), 2u) << "the class operation tells no one";
}

TEST(ComponentDynamicTest, RemovingAnOutputDisconnectsItsPeerAndItsVisualizers)
{
    TestComponent source(CRect(0, 0, 80, 60), 1);
    TestComponent target(CRect(200, 0, 280, 60), 2);
    TestComponent viewer(CRect(200, 100, 280, 160), 3);
    IPort* out = static_cast<IComponentDynamic&>(source).AddPort(2, 0.5, "Out", 1, &kTestSignalType);
    auto* in = target.AddPort<CDS_InputPort>(0, 0.5);
    auto* visualizer = viewer.AddPort<CDS_FanoutInputPort>(0, 0.5);
    ASSERT_TRUE(out->Connect(in, TRUE));
    auto* output = dynamic_cast<IOutputPort*>(out);
    // Sets fanout mode 1 and creates the fanout, then attaches the visualizer as a second reader
    // of the output.
    output->SetFanoutMode(1);
    output->CreateFanout();
    ASSERT_TRUE(output->AttachInput(visualizer));

    // After removal neither the connected input nor the visualizer still points at the output.
    EXPECT_TRUE(static_cast<IComponentDynamic&>(source).RemovePort(IdOf(out)));
    EXPECT_EQ(static_cast<IPort*>(in)->GetConnectedPort(), nullptr);
    EXPECT_EQ(static_cast<IPort*>(visualizer)->GetConnectedPort(), nullptr);
    // The port is already gone, so removing it by name finds nothing.
    EXPECT_FALSE(static_cast<IComponentDynamic&>(source).RemovePortByName("Out"));
}

TEST(ComponentDynamicTest, GraphsAndResultsWithoutASystemManager)
{
    PlacedComponent component;
    component.SetIterationCount(4);
    component.SetCurrentIteration(2);
    IComponentDynamic& dynamic = component;
    // A graph without a name is refused.
    EXPECT_EQ(dynamic.AddGraph(nullptr, "x", "y"), nullptr);
    IComponentGraph* graph = dynamic.AddGraph("Spectrum", "Frequency", "Power");
    IResult* result = dynamic.AddResult("Level");
    ASSERT_TRUE(graph && result);
    auto* graphObject = dynamic_cast<IGraph*>(graph);
    EXPECT_EQ(graphObject->GetXAxisTitle(), CString("Frequency"));
    EXPECT_EQ(graphObject->GetYAxisTitle(), CString("Power"));
    EXPECT_EQ(graph->GetPointCount(), 0);
    auto* resultObject = dynamic_cast<IExtObject*>(result);
    // A new result takes the component's iteration count and current iteration even with no system
    // manager set.
    EXPECT_EQ(resultObject->GetIterationCount(), 4);
    EXPECT_EQ(resultObject->GetCurrentIteration(), 2);

    const DWORD graphId = IdOf(graph);
    // An id one past the graph's matches nothing.
    EXPECT_FALSE(dynamic.RemoveGraph(graphId + 1));
    EXPECT_TRUE(dynamic.RemoveGraphByName("Spectrum"));
    EXPECT_TRUE(dynamic.RemoveResult(resultObject->GetID()));
    // The result was already removed by id, so it is not found by name.
    EXPECT_FALSE(dynamic.RemoveResultByName("Level"));
    EXPECT_EQ(component.GetGraphs()->GetCount() + component.GetResults()->GetCount(), 0);
}

TEST(ComponentDynamicTest, FullManagersTakeNothingMoreAndAnnounceNothing)
{
    struct Row {
        const char* name;
        std::function<bool(IComponentDynamic&)> add;
        IExtObjectMgr* (IComponent::*list)();
    };
    // Static, so the lambdas below can use it without capturing anything.
    static double value = 0.0;
    const Row rows[] = {
        {"parameter",
         [](IComponentDynamic& c) { return c.AddFloatParameter(&value, "P", "", 0.0, 1.0, "Main") != nullptr; },
         &IComponent::GetParameters},
        {"port", [](IComponentDynamic& c) { return c.AddPort(2, 0.5, "P", 1, &kTestSignalType) != nullptr; },
         &IComponent::GetPorts},
        {"result", [](IComponentDynamic& c) { return c.AddResult("R") != nullptr; }, &IComponent::GetResults},
        {"graph", [](IComponentDynamic& c) { return c.AddGraph("G", "x", "y") != nullptr; }, &IComponent::GetGraphs},
    };
    for (const Row& row : rows) {
        PlacedComponent component;
        // Fills the manager with 4095 objects before any system manager is set, so the adds are
        // not recorded.
        for (int i = 0; i < 4095; ++i)
            ASSERT_TRUE(row.add(component)) << row.name << " " << i;
        RecordingSystemManager manager;
        component.SetSystemManager(&manager);

        // The 4096th add fails for every kind, leaves the count at 4095 and announces nothing.
        EXPECT_FALSE(row.add(component)) << row.name;
        IExtObjectMgr* list = (component.*row.list)();
        EXPECT_EQ(list->GetCount(), 4095) << row.name;
        // Number 0 is given to no object, even when the numbers run out.
        EXPECT_EQ(list->FindByNumber(0), nullptr) << row.name;
        EXPECT_TRUE(manager.told.empty()) << row.name;
        // The manager is local to this pass of the loop, so it is taken off the component before
        // it is destroyed.
        component.SetSystemManager(nullptr);
    }
}

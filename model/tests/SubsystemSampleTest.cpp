// Subsystems holding the sample library's components: calculated through their relay ports, stored
// and loaded, copied and pasted.
#include "model/CDS_Subsystem.h"
#include "model/tests/SampleLibrariesFixture.h"
#include "model/tests/SchedulerFixtures.h"
#include "model/tests/SubsystemFixtures.h"

#include "framework/CDS_Port.h"
#include "framework/IResult.h"
#include "model/CDS_ComponentMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vell::test::subsystem;
using vell::test::Bytes;
using vell::test::Project;
using vell::test::Scope;

// laser -> [Outer: Input -> [Nested: Input -> attenuator -> Output] -> Output] -> receiver
struct Design {
    IExtObject* laser = nullptr;
    CDS_Subsystem* outer = nullptr;
    IExtObject* receiver = nullptr;
};

class SubsystemSampleTest : public SampleLibrariesTest {
protected:
    void SetUp() override
    {
        SampleLibrariesTest::SetUp();
        project = std::make_unique<Project>();
    }
    void TearDown() override
    {
        project.reset();
        SampleLibrariesTest::TearDown();
    }

    static IExtObject* Create(const CLSID& clsid, const char* type)
    {
        IExtObject* object = CDS_ComponentRegistration::CreateComponent(clsid, type);
        EXPECT_NE(object, nullptr) << type;
        return object;
    }
    static CDS_Subsystem* NewSubsystem(CDS_Layout& layout)
    {
        IExtObject* object = PlaceOn(layout, Create(CLSID_SubsystemComponent, CDS_Subsystem::RegistrationName));
        auto* subsystem = dynamic_cast<CDS_Subsystem*>(object);
        RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
        RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_OUTPUT, "Output", PORT_SIDE_RIGHT);
        return subsystem;
    }

    Design Build(double attenuation)
    {
        CDS_DesignVersion& sheet = project->Current();
        Design design;
        design.laser = PlaceOn(sheet, Create(CLSID_SampleComponentLibrary, "Single Signal Laser"));
        design.outer = NewSubsystem(sheet);
        design.receiver = PlaceOn(sheet, Create(CLSID_SampleComponentLibrary, "Receiver"));
        CDS_Subsystem* nested = NewSubsystem(*design.outer->GetInnerLayout());
        IExtObject* attenuator =
            PlaceOn(*nested->GetInnerLayout(), Create(CLSID_SampleComponentLibrary, "Attenuator"));
        Parameter(attenuator, "Attenuation")->SetValue(attenuation);

        EXPECT_TRUE(PortNamed(design.laser, "Out")->Connect(PortNamed(design.outer, "Input"), TRUE));
        EXPECT_TRUE(PortNamed(design.receiver, "In")->Connect(PortNamed(design.outer, "Output"), TRUE));
        Pair(design.outer, PortNamed(design.outer, "Input"), PortNamed(nested, "Input"));
        Pair(design.outer, PortNamed(design.outer, "Output"), PortNamed(nested, "Output"));
        Pair(nested, PortNamed(nested, "Input"), PortNamed(attenuator, "In"));
        Pair(nested, PortNamed(nested, "Output"), PortNamed(attenuator, "Out"));
        return design;
    }

    static CDS_Subsystem* NestedIn(CDS_Subsystem* subsystem)
    {
        return dynamic_cast<CDS_Subsystem*>(subsystem->GetInnerLayout()->GetHead());
    }

    // Every link and pairing of the design as Build made them.
    static void ExpectWired(const Design& design)
    {
        IPort* input = PortNamed(design.outer, "Input");
        IPort* output = PortNamed(design.outer, "Output");
        EXPECT_EQ(PortNamed(design.laser, "Out")->GetConnectedPort(), input);
        EXPECT_EQ(input->GetConnectedPort(), PortNamed(design.laser, "Out"));
        EXPECT_EQ(PortNamed(design.receiver, "In")->GetConnectedPort(), output);
        CDS_Subsystem* nested = NestedIn(design.outer);
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(RelayOf(input)->GetPartner(), PortNamed(nested, "Input"));
        EXPECT_EQ(PortNamed(nested, "Input")->GetConnectedPort(), input);
        EXPECT_EQ(RelayOf(output)->GetPartner(), PortNamed(nested, "Output"));
        EXPECT_EQ(PortNamed(nested, "Output")->GetConnectedPort(), output);
        IExtObject* attenuator = nested->GetInnerLayout()->GetHead();
        ASSERT_NE(attenuator, nullptr);
        EXPECT_EQ(RelayOf(PortNamed(nested, "Input"))->GetPartner(), PortNamed(attenuator, "In"));
        EXPECT_EQ(PortNamed(attenuator, "In")->GetConnectedPort(), PortNamed(nested, "Input"));
        EXPECT_EQ(RelayOf(PortNamed(nested, "Output"))->GetPartner(), PortNamed(attenuator, "Out"));
        EXPECT_EQ(PortNamed(attenuator, "Out")->GetConnectedPort(), PortNamed(nested, "Output"));
    }

    static double AveragePower(IExtObject* receiver)
    {
        auto* average = dynamic_cast<IResult*>(ComponentOf(receiver)->GetResults()->FindByName("Average power"));
        int count = 0;
        const double* values = average != nullptr ? average->GetValues(&count) : nullptr;
        return count > 0 ? values[0] : -1.0;
    }

    std::unique_ptr<Project> project;
};

TEST_F(SubsystemSampleTest, InnerComponentsTwoLevelsDownAreCalculatedThroughTheRelayPorts)
{
    const Design design = Build(10.0);

    project->scheduler->BuildComponentList(&project->Current());
    std::vector<std::string> listed;
    for (ICIDF* component : project->scheduler->GetComponents())
        listed.emplace_back(dynamic_cast<IExtObject*>(component)->GetName());
    EXPECT_EQ(listed, (std::vector<std::string>{"Single Signal Laser", "Attenuator", "Receiver"}));

    project->Run(Scope::CurrentIteration, 2);

    EXPECT_DOUBLE_EQ(AveragePower(design.receiver), 0.1);
    EXPECT_EQ(project->log.back(), std::string("text ") + CDS_CalculationScheduler::TextDone);
}

TEST_F(SubsystemSampleTest, ARecordBringsBackInnerLinksAndPairingsWithTheRelayPortsReversed)
{
    const Design design = Build(10.0);
    CDS_Layout& sheet = project->Current();
    const auto store = [](CDS_Layout& layout) {
        return StoreBytes([&](CArchive& ar) { layout.CDS_Layout::Serialize(ar); });
    };
    const auto find = [](CDS_Layout& layout, IExtObject* original) {
        return layout.FindByNumber(original->GetNumber());
    };

    CDS_Layout loaded;
    LoadBytes(store(sheet), [&](CArchive& ar) { loaded.Serialize(ar); });
    const Design first{find(loaded, design.laser), dynamic_cast<CDS_Subsystem*>(find(loaded, design.outer)),
                       find(loaded, design.receiver)};
    ASSERT_NE(first.outer, nullptr);
    ExpectWired(first);
    EXPECT_EQ(PortNames(first.outer), (std::vector<std::string>{"Output", "Input"}));
    EXPECT_EQ(PortNames(NestedIn(first.outer)), (std::vector<std::string>{"Output", "Input"}));

    CDS_Layout again;
    LoadBytes(store(loaded), [&](CArchive& ar) { again.Serialize(ar); });
    const Design second{find(again, design.laser), dynamic_cast<CDS_Subsystem*>(find(again, design.outer)),
                        find(again, design.receiver)};
    ASSERT_NE(second.outer, nullptr);
    ExpectWired(second);
    EXPECT_EQ(PortNames(second.outer), (std::vector<std::string>{"Input", "Output"}));
}

TEST_F(SubsystemSampleTest, CopiesKeepTheirLinksAndPairingsAndPasteAsNewObjects)
{
    const Design design = Build(10.0);
    CDS_DesignVersion& sheet = project->Current();

    // A clone pairs its relay ports with its own inner ports, never with the source's.
    IExtObject* clone = static_cast<IExtObject*>(design.outer)->Clone();
    clone->AddRef();
    auto* copy = dynamic_cast<CDS_Subsystem*>(clone);
    CDS_Subsystem* copyNested = NestedIn(copy);
    ASSERT_NE(copyNested, nullptr);
    EXPECT_NE(copyNested, NestedIn(design.outer));
    EXPECT_EQ(RelayOf(PortNamed(copy, "Input"))->GetPartner(), PortNamed(copyNested, "Input"));
    EXPECT_EQ(PortNamed(copyNested, "Input")->GetConnectedPort(), PortNamed(copy, "Input"));
    EXPECT_EQ(PortNamed(NestedIn(design.outer), "Input")->GetConnectedPort(), PortNamed(design.outer, "Input"));
    clone->Release();

    // Copy, the clipboard's record, paste: the objects are numbered anew, wired as the originals.
    CDS_ComponentMgr selection;
    selection.CopyFrom(sheet);
    const Bytes clipboard = StoreBytes([&](CArchive& ar) { selection.Serialize(ar); });
    CDS_ComponentMgr pasted;
    LoadBytes(clipboard, [&](CArchive& ar) { pasted.Serialize(ar); });
    std::vector<IExtObject*> objects;
    while (IExtObject* object = pasted.RemoveHead()) {
        if (dynamic_cast<ISubsystem*>(object) != nullptr)
            sheet.AdoptTree(object);
        else
            sheet.ActiveAdopt(object);
        sheet.AddTail(object);
        objects.push_back(object);
    }
    ASSERT_EQ(objects.size(), 3u);
    const Design paste{objects[0], dynamic_cast<CDS_Subsystem*>(objects[1]), objects[2]};
    ExpectWired(paste);

    std::vector<int> numbers;
    const std::function<void(CDS_Layout&)> collect = [&](CDS_Layout& layout) {
        for (POSITION position = layout.GetHeadPosition(); position != nullptr;) {
            IExtObject* object = layout.GetNext(position);
            numbers.push_back(object->GetNumber());
            if (auto* subsystem = dynamic_cast<CDS_Subsystem*>(object))
                collect(*subsystem->GetInnerLayout());
        }
    };
    collect(sheet);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
    EXPECT_EQ(numbers.size(), 10u);

    // Both the original and the pasted copy calculate.
    project->Run(Scope::CurrentIteration, 2);
    EXPECT_DOUBLE_EQ(AveragePower(design.receiver), 0.1);
    EXPECT_DOUBLE_EQ(AveragePower(paste.receiver), 0.1);
}

} // namespace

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
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vell::test::subsystem;
using vell::test::Bytes;
using vell::test::Project;
using vell::test::Scope;

// laser -> [Outer: Input -> [Nested: Input -> attenuator -> Output] -> Output] -> receiver
struct Design {
    // Placed on the main sheet; its Out feeds the outer subsystem's Input relay.
    IExtObject* laser = nullptr;
    // Holds the nested subsystem in its inner layout, which holds the attenuator.
    CDS_Subsystem* outer = nullptr;
    // Fed from the outer subsystem's Output relay; its Average power result is what the tests
    // read.
    IExtObject* receiver = nullptr;
};

// Each test gets a fresh Project on top of the sample library setup; TearDown drops the project
// before the library teardown, the reverse of SetUp.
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

    // Creates a registered component by class and type name; a null result fails the test with the
    // type name but is still returned to the caller.
    static IExtObject* Create(const CLSID& clsid, const char* type)
    {
        IExtObject* object = CDS_ComponentRegistration::CreateComponent(clsid, type);
        EXPECT_NE(object, nullptr) << type;
        return object;
    }
    // Places a subsystem on the given layout and gives it an Input relay on the left and an Output
    // relay on the right; Build, BuildNesting and the port lookups rely on these names.
    static CDS_Subsystem* NewSubsystem(CDS_Layout& layout)
    {
        IExtObject* object = PlaceOn(layout, Create(CLSID_SubsystemComponent, CDS_Subsystem::RegistrationName));
        auto* subsystem = dynamic_cast<CDS_Subsystem*>(object);
        RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
        RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_OUTPUT, "Output", PORT_SIDE_RIGHT);
        return subsystem;
    }

    // Builds laser, outer, nested, attenuator and back out to the receiver. Links between objects
    // on one layout use Connect, while each relay is joined to the port inside through Pair, which
    // enters the subsystem only for that call. The later expectation of 0.1 with 10 dB is a tenth
    // of 1, the tenfold loss of 10 dB.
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
        // The first object of the inner layout; Build places the nested subsystem first, and a
        // layout starting with any other object gives null.
        return dynamic_cast<CDS_Subsystem*>(subsystem->GetInnerLayout()->GetHead());
    }

    // Every link and pairing of the design as Build made them.
    static void ExpectWired(const Design& design)
    {
        // Checks each link from both ends and each relay's partner level by level, reaching the
        // nested subsystem and attenuator through layout heads, so it also fits loaded or pasted
        // copies whose pointers differ from the originals.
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
        // Returns the first value of the Average power result, or -1 when the result is missing or
        // holds no values, so a missing figure never equals a real power.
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

    // The scheduler lists only the calculable components, flattened across both subsystem levels
    // in signal order; neither subsystem is listed itself.
    project->scheduler->BuildComponentList(&project->Current());
    std::vector<std::string> listed;
    for (ICIDF* component : project->scheduler->GetComponents())
        listed.emplace_back(dynamic_cast<IExtObject*>(component)->GetName());
    EXPECT_EQ(listed, (std::vector<std::string>{"Single Signal Laser", "Attenuator", "Receiver"}));

    project->Run(Scope::CurrentIteration, 2);

    // The laser's power arrives cut by the 10 dB attenuation two levels down.
    EXPECT_DOUBLE_EQ(AveragePower(design.receiver), 0.1);
    EXPECT_EQ(project->log.back(), std::string("text ") + CDS_CalculationScheduler::TextDone);
}

TEST_F(SubsystemSampleTest, ErrorBoxesOfComponentsNamedAlikeSayWhereEachLies)
{
    const Design design = Build(10.0);
    static_cast<IExtObject*>(design.outer)->SetName("S1");
    CDS_Subsystem* nested = NestedIn(design.outer);
    ASSERT_NE(nested, nullptr);
    static_cast<IExtObject*>(nested)->SetName("S2");
    // Two more receivers with nothing at their input fail alike; the fed one does not.
    PlaceOn(project->Current(), Create(CLSID_SampleComponentLibrary, "Receiver"));
    PlaceOn(*nested->GetInnerLayout(), Create(CLSID_SampleComponentLibrary, "Receiver"));

    // FALSE lets the run go on after the first failure, so both unfed receivers report.
    project->Run(Scope::CurrentIteration, 1, FALSE);

    // Only box lines count; the multiset keeps the two identical box texts apart by count.
    std::multiset<std::string> boxes;
    for (const std::string& line : project->log) {
        if (line.rfind("box ", 0) == 0)
            boxes.insert(line.substr(4));
    }
    // The receiver inside S2 gets a location line naming each layout from the main sheet down; the
    // one on the main sheet gets none, and the fed receiver no box.
    const std::string failure = "Receiver... Error in Receiver: no signal at input In";
    EXPECT_EQ(boxes, (std::multiset<std::string>{failure, failure + "\nComponent: Main Layout / S1 / S2 / Receiver"}));
}

TEST_F(SubsystemSampleTest, ARecordBringsBackInnerLinksAndPairingsWithTheRelayPortsReversed)
{
    const Design design = Build(10.0);
    CDS_Layout& sheet = project->Current();
    // Calls the CDS_Layout implementation directly, so even for the design version the record is
    // that of a plain layout and loads into one.
    const auto store = [](CDS_Layout& layout) {
        return StoreBytes([&](CArchive& ar) { layout.CDS_Layout::Serialize(ar); });
    };
    // Loading makes new objects, so originals are matched by their object numbers.
    const auto find = [](CDS_Layout& layout, IExtObject* original) {
        return layout.FindByNumber(original->GetNumber());
    };

    CDS_Layout loaded;
    LoadBytes(store(sheet), [&](CArchive& ar) { loaded.Serialize(ar); });
    const Design first{find(loaded, design.laser), dynamic_cast<CDS_Subsystem*>(find(loaded, design.outer)),
                       find(loaded, design.receiver)};
    ASSERT_NE(first.outer, nullptr);
    ExpectWired(first);
    // Each round trip reverses the order of the relay ports: Input, Output becomes Output, Input
    // here and is restored by the next store and load, while links and pairings survive both.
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
    // The extra reference keeps the clone alive until the Release below.
    clone->AddRef();
    auto* copy = dynamic_cast<CDS_Subsystem*>(clone);
    CDS_Subsystem* copyNested = NestedIn(copy);
    ASSERT_NE(copyNested, nullptr);
    EXPECT_NE(copyNested, NestedIn(design.outer));
    EXPECT_EQ(RelayOf(PortNamed(copy, "Input"))->GetPartner(), PortNamed(copyNested, "Input"));
    EXPECT_EQ(PortNamed(copyNested, "Input")->GetConnectedPort(), PortNamed(copy, "Input"));
    // Cloning leaves the source's nested Input pointing back at the source's own relay.
    EXPECT_EQ(PortNamed(NestedIn(design.outer), "Input")->GetConnectedPort(), PortNamed(design.outer, "Input"));
    clone->Release();

    // Copy, the clipboard's record, paste: the objects are numbered anew, wired as the originals.
    CDS_ComponentMgr selection;
    // Copies every object of the sheet; storing and loading the selection stands in for the
    // clipboard's record.
    selection.CopyFrom(sheet);
    const Bytes clipboard = StoreBytes([&](CArchive& ar) { selection.Serialize(ar); });
    CDS_ComponentMgr pasted;
    LoadBytes(clipboard, [&](CArchive& ar) { pasted.Serialize(ar); });
    std::vector<IExtObject*> objects;
    // Subsystems go through AdoptTree, which also covers the objects of their inner layouts; other
    // objects use ActiveAdopt. Pasted objects come out in the sheet's order: laser, outer,
    // receiver.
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
    // Collects numbers recursively through inner layouts: the original has five objects (laser,
    // outer, nested, attenuator, receiver) and the paste five more, giving 10, and after sorting
    // adjacent_find finds no duplicate.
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

// Sheet -> Outer -> Nested -> Attenuator. The laser sits on the main sheet or inside Outer; the
// receiver inside Outer reads what Nested hands out.
struct Nesting {
    // Either on the main sheet or in the outer subsystem's inner layout, depending on
    // laserOutside.
    IExtObject* laser = nullptr;
    CDS_Subsystem* outer = nullptr;
    // Inside outer; its relays pair with the attenuator's ports.
    CDS_Subsystem* nested = nullptr;
    // Inside outer, fed from the nested subsystem's Output relay.
    IExtObject* receiver = nullptr;
};

class SubsystemScopeTest : public SubsystemSampleTest {
protected:
    // The nested subsystem's relays pair with the attenuator, and its Output feeds the receiver
    // inside outer. With the laser outside, the signal enters through outer's Input, paired with
    // nested's Input; with the laser inside, it connects straight to nested's Input. Outer's
    // Output relay stays unpaired in both.
    Nesting BuildNesting(bool laserOutside)
    {
        CDS_DesignVersion& sheet = project->Current();
        Nesting design;
        design.outer = NewSubsystem(sheet);
        CDS_Layout& inner = *design.outer->GetInnerLayout();
        design.laser = PlaceOn(laserOutside ? static_cast<CDS_Layout&>(sheet) : inner,
                               Create(CLSID_SampleComponentLibrary, "Single Signal Laser"));
        design.nested = NewSubsystem(inner);
        design.receiver = PlaceOn(inner, Create(CLSID_SampleComponentLibrary, "Receiver"));
        IExtObject* attenuator =
            PlaceOn(*design.nested->GetInnerLayout(), Create(CLSID_SampleComponentLibrary, "Attenuator"));
        Pair(design.nested, PortNamed(design.nested, "Input"), PortNamed(attenuator, "In"));
        Pair(design.nested, PortNamed(design.nested, "Output"), PortNamed(attenuator, "Out"));
        EXPECT_TRUE(PortNamed(design.receiver, "In")->Connect(PortNamed(design.nested, "Output"), TRUE));
        if (laserOutside) {
            EXPECT_TRUE(PortNamed(design.laser, "Out")->Connect(PortNamed(design.outer, "Input"), TRUE));
            Pair(design.outer, PortNamed(design.outer, "Input"), PortNamed(design.nested, "Input"));
        } else {
            EXPECT_TRUE(PortNamed(design.laser, "Out")->Connect(PortNamed(design.nested, "Input"), TRUE));
        }
        return design;
    }

    // As the layout page of the subsystem does when it is shown: only that one is entered.
    void Enter(CDS_Subsystem* subsystem)
    {
        // Leaves the subsystem entered before, so at most one is entered at a time; null means the
        // main sheet.
        if (CDS_Subsystem* entered = project->Current().GetEnteredSubsystem())
            static_cast<ISubsystem*>(entered)->SetEntered(FALSE);
        project->Current().SetEnteredSubsystem(subsystem);
        if (subsystem != nullptr)
            static_cast<ISubsystem*>(subsystem)->SetEntered(TRUE);
    }

    // The components whose calculation reported success, by name.
    std::set<std::string> Calculated() const
    {
        // Keeps lines of the form "row <name>... Completed successfully." and returns the names:
        // "row Receiver... Completed successfully." gives Receiver. The length check keeps a line
        // with an empty name from matching.
        std::set<std::string> names;
        const std::string done = "... Completed successfully.";
        for (const std::string& line : project->log) {
            if (line.rfind("row ", 0) == 0 && line.size() > done.size() + 4 &&
                line.compare(line.size() - done.size(), done.size(), done) == 0)
                names.insert(line.substr(4, line.size() - 4 - done.size()));
        }
        return names;
    }

    bool Logged(const std::string& line) const
    {
        // Exact match against any single log line.
        return std::find(project->log.begin(), project->log.end(), line) != project->log.end();
    }
};

// Every scope in every subsystem level, after a run of another scope of the whole design: the signals
// of the first run are gone, what is fed from outside the entered subsystem is not calculated, and
// the run says so instead of "Calculations done".
TEST_F(SubsystemScopeTest, EveryScopeAfterAnotherSaysWhatItCalculated)
{
    // What a run with nothing entered calculates.
    const std::set<std::string> all{"Single Signal Laser", "Attenuator", "Receiver"};
    struct Case {
        const char* name;
        bool laserOutside;
        // 0 is the main sheet, 1 the outer subsystem, 2 the nested one.
        int level;
        std::set<std::string> calculated;
        // The summary lines after the run's last iteration; none when everything was calculated.
        std::vector<std::string> leftOut;
    };
    const std::string outside =
        "text Design Version: Version 1: these components were not calculated, as they are fed from outside the "
        "entered subsystem: Attenuator";
    // With the laser outside, entering outer leaves the attenuator fed from outside, so the
    // receiver never becomes ready; entering nested calculates nothing, the attenuator being fed
    // from beyond it. With the laser inside outer, only entering nested cuts the attenuator off.
    const Case cases[] = {
        {"fed from outside, main sheet", true, 0, all, {}},
        {"fed from outside, outer subsystem", true, 1, {},
         {outside, "text Design Version: Version 1: these components never became ready and were not calculated: "
                   "Receiver"}},
        {"fed from outside, nested subsystem", true, 2, {}, {outside}},
        {"fed from inside, main sheet", false, 0, all, {}},
        {"fed from inside, outer subsystem", false, 1, all, {}},
        {"fed from inside, nested subsystem", false, 2, {}, {outside}},
    };
    // Each checked scope runs after scopes[(scope + 1) % 3], a different one, so the first run's
    // signals exist when the checked run starts.
    const Scope scopes[] = {Scope::CurrentIteration, Scope::AllIterations, Scope::WholeProject};
    for (const Case& row : cases) {
        for (std::size_t scope = 0; scope < std::size(scopes); ++scope) {
            for (const BOOL stopOnErrors : {TRUE, FALSE}) {
                SCOPED_TRACE(std::string(row.name) + ", scope " + std::to_string(scope) +
                             (stopOnErrors ? ", stop on errors" : ", go on after errors"));
                // The last project gives back the services it took before the next takes them.
                project.reset();
                project = std::make_unique<Project>();
                // The preparatory run has nothing entered and must calculate everything and give
                // the receiver a positive power; otherwise the checks below would show nothing
                // about stale signals.
                const Nesting design = BuildNesting(row.laserOutside);
                project->scheduler->BuildComponentList(&project->Current());
                project->Run(scopes[(scope + 1) % std::size(scopes)], 2, stopOnErrors);
                ASSERT_EQ(Calculated(), all);
                ASSERT_GT(AveragePower(design.receiver), 0.0);

                // Enters the subsystem of the case's level, or none for level 0.
                Enter(row.level == 0 ? nullptr : row.level == 1 ? design.outer : design.nested);
                // Clearing the log keeps the checks to the second run's lines.
                project->log.clear();
                project->scheduler->BuildComponentList(&project->Current());
                project->Run(scopes[scope], 2, stopOnErrors);

                EXPECT_EQ(Calculated(), row.calculated);
                for (const std::string& line : row.leftOut)
                    EXPECT_TRUE(Logged(line)) << line;
                const bool leftOut = !row.leftOut.empty();
                // Done when nothing was left out; otherwise aborted when stopping on errors and
                // incomplete when going on.
                const std::string closing = !leftOut        ? CDS_CalculationScheduler::TextDone
                                            : stopOnErrors ? CDS_CalculationScheduler::TextAborted
                                                           : CDS_CalculationScheduler::TextIncomplete;
                EXPECT_EQ(project->log.back(), "text " + closing);
                // The box listing uncalculated components is expected only when something was left
                // out and the run stops on errors.
                const bool boxed = std::any_of(project->log.begin(), project->log.end(), [](const std::string& line) {
                    return line.rfind("box These components were not calculated: ", 0) == 0;
                });
                EXPECT_EQ(boxed, leftOut && stopOnErrors);
                // A receiver left out shows no figure of the first run as this run's.
                if (row.laserOutside && row.level == 1) {
                    // 0 rather than -1: the result is still there, but the first run's figure has
                    // been cleared.
                    EXPECT_DOUBLE_EQ(AveragePower(design.receiver), 0.0);
                }
                // Leaves the subsystem before the next row replaces the project.
                Enter(nullptr);
            }
        }
    }
}

} // namespace

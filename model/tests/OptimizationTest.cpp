/*
 * Tests CDS_OptimizationMgr against a small project of two components, Laser numbered 2 and
 * Amplifier numbered 3: moves, removals caused by deleted project objects, keeping and restoring
 * removed entries, messages to the last entry, stored records and handing out the scheduler. The
 * fixture appends each optimization through Add and reads the list back with Names as name#number
 * strings. Probe is a counted optimization tied to one identifier, so TearDown can check that
 * destroying the manager leaves no Probe alive. Table-driven tests call DeleteAll and
 * ResetNumbering before each case, so numbering starts again at 1.
 */
#include "model/CDS_Optimization.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UserOptimization.h"

#include "framework/CExtMessage.h"
#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "model/tests/ProjectFixtures.h"
#include "platform/base/CArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vell::test::Block;
using vell::test::Bytes;
using vell::test::Concat;
using vell::test::kDesignVersion1;
using vell::test::Le32;
using vell::test::ObjectRecord;
using vell::test::ProjectSystemManager;
using vell::test::Str;
using vell::test::Told;

// Probes constructed and not yet destroyed. The counter is a function-local static shared by every
// test, so TearDown can require it to be back at 0 once the manager is gone.
int& LiveProbes()
{
    static int live = 0;
    return live;
}

// OnMessage calls received by any Probe. The message cases set it to 0 before each case and
// compare it with the expected forward count.
int& MessagesReceived()
{
    static int received = 0;
    return received;
}

// An optimization that works on one parameter, as user optimizations do: it references that
// parameter's component and depends on the parameter. Counted, so that a test sees the manager
// delete it.
class Probe : public CDS_Optimization {
public:
    // A parameter of 0 is the default for tests that never remove a project object, such as the
    // moves and messages.
    explicit Probe(const char* name, DWORD parameter = 0)
        : m_dwParameter(parameter)
    {
        SetName(name);
        ++LiveProbes();
    }
    ~Probe() override { --LiveProbes(); }

    BOOL ReferencesComponent(IExtObject* component) override
    {
        // Masks the component bits out of the parameter identifier, shifts them down by 16 and
        // asks the component whether that number is used. The removal cases expect Probes on the
        // Laser's Length and Power to go when the Laser goes, and none to go for a component
        // numbered 9 that is not in the project.
        return component->IsNumberUsed(static_cast<int>((m_dwParameter & OBJECT_ID_COMPONENT_MASK) >> 16));
    }
    // Only an exact identifier match counts, so removing the Laser's Count, on which no Probe
    // depends, leaves every Probe in place.
    BOOL DependsOn(DWORD id) override { return id == m_dwParameter; }
    // A Probe asks to be removed by writing OPTIMIZATION_MESSAGE_DROP_ME into the message the
    // manager passed in. The "forward, dropped" case expects the manager to remove it after the
    // call.
    void OnMessage(CExtMessage& message) override
    {
        ++MessagesReceived();
        if (askToBeDropped)
            message.m_nCode = OPTIMIZATION_MESSAGE_DROP_ME;
    }

    // Set only on the last Probe of a message case, and only when that case asks for it.
    bool askToBeDropped = false;

private:
    DWORD m_dwParameter;
};


// The stored form of one plain optimization: its object record with the given name and number,
// then the version string, then the enabled flag as a 32-bit word.
Bytes OptimizationRecord(const std::string& name, DWORD number, LONG enabled)
{
    return Concat({ObjectRecord(name, number, 0x10000005, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(enabled)});
}

class OptimizationTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_optimizations->SetParentID(kDesignVersion1);
        m_optimizations->SetSystemManager(&m_project);
    }
    void TearDown() override
    {
        // Clears the application services before the manager is destroyed, because the message
        // cases leave a callback that captures a vector local to the finished test.
        vell::SetAppServices({});
        m_optimizations.reset();
        // Runs after the manager has been destroyed, so any Probe still alive here was neither
        // deleted with the list nor deleted when it was dropped.
        EXPECT_EQ(LiveProbes(), 0) << "the manager deletes the optimizations it holds and those it drops";
    }

    // Appends first and then calls InitChild on the entry already in the list. The names the tests
    // expect show entries added this way numbered in order: a#1, b#2, c#3.
    template <typename Optimization>
    Optimization* Add(Optimization* optimization)
    {
        m_optimizations->AddTailObject(optimization);
        m_optimizations->InitChild(optimization);
        return optimization;
    }

    // Walks the list from head to tail with GetNext, which advances the position and ends it at
    // the tail. The result is the order as "name#number" strings, so a test can check both order
    // and numbering.
    static std::vector<std::string> Names(CDS_OptimizationMgr& optimizations)
    {
        std::vector<std::string> names;
        for (POSITION position = optimizations.GetHeadPosition(); position;) {
            IExtObject* optimization = optimizations.GetNext(position);
            names.push_back(std::string(optimization->GetName()) + "#" + std::to_string(optimization->GetNumber()));
        }
        return names;
    }

    Block m_laser{"Laser", 2, 1};
    Block m_amplifier{"Amplifier", 3, 1};
    // The system manager keeps pointers to both blocks, so the blocks are declared before it and
    // live as long as it does.
    ProjectSystemManager m_project{{&m_laser, &m_amplifier}};
    std::unique_ptr<CDS_OptimizationMgr> m_optimizations = std::make_unique<CDS_OptimizationMgr>();
};

TEST_F(OptimizationTest, PlainOptimizationIsEnabledAndRunsNothing)
{
    // A manager built here has no InitChild and no system manager, so the test sets the number and
    // the parent identifier of the optimization by hand.
    CDS_OptimizationMgr optimizations;
    optimizations.SetParentID(0x20000000);
    auto* optimization = new CDS_Optimization;
    optimizations.AddTailObject(optimization);
    optimization->SetNumber(3);
    optimization->SetParentID(optimizations.GetID());

    EXPECT_EQ(optimizations.GetID(), 0x20000005u);
    EXPECT_EQ(optimization->GetID(), 0x20008003u);
    // The base optimization is enabled, prepares successfully, runs nothing, references no
    // component and has no scheduler until one is handed out.
    EXPECT_EQ(optimization->IsEnabled(), TRUE);
    EXPECT_EQ(optimization->Prepare(), TRUE);
    EXPECT_EQ(optimization->Run(), FALSE);
    EXPECT_EQ(optimization->ReferencesComponent(&m_laser), FALSE);
    EXPECT_EQ(optimization->GetScheduler(), nullptr);
    EXPECT_STREQ(optimization->GetRuntimeClass()->m_lpszClassName, "CDS_Optimization");
}

TEST_F(OptimizationTest, MovesExchangeNeighboursInPlace)
{
    struct Case {
        const char* name;
        bool up;
        int moved;
        BOOL answer;
        std::vector<std::string> order;
    };
    // Moving the first entry up or the last one down returns FALSE and leaves the order alone. A
    // middle entry changes places with its neighbour, and each number stays with its own
    // optimization, so b#2 ends up first.
    const Case cases[] = {
        {"first up", true, 0, FALSE, {"a#1", "b#2", "c#3"}},
        {"last down", false, 2, FALSE, {"a#1", "b#2", "c#3"}},
        {"middle up", true, 1, TRUE, {"b#2", "a#1", "c#3"}},
        {"middle down", false, 1, TRUE, {"a#1", "c#3", "b#2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_optimizations->DeleteAll();
        // ResetNumbering after DeleteAll makes the new a, b and c take numbers 1, 2 and 3 again in
        // every case.
        m_optimizations->ResetNumbering();
        Probe* probes[] = {Add(new Probe("a")), Add(new Probe("b")), Add(new Probe("c"))};

        IExtObject* moved = probes[c.moved];
        EXPECT_EQ(c.up ? m_optimizations->MoveUp(moved) : m_optimizations->MoveDown(moved), c.answer);
        EXPECT_EQ(Names(*m_optimizations), c.order);
    }
}

TEST_F(OptimizationTest, RemovalsDropTheOptimizationsThatReferenceTheRemovedObject)
{
    struct Case {
        const char* name;
        DWORD removed;
        std::vector<std::string> left;
    };
    // Probe 1 depends on the Laser's Length, Probe 2 on the Amplifier's Power and Probe 3 on the
    // Laser's Power, and 4 is a plain optimization. Removing the Laser drops 1 and 3, removing the
    // Amplifier drops 2, and removing the Length or the Power drops only the Probe that depends on
    // it.
    const Case cases[] = {
        {"component of two", static_cast<IExtObject&>(m_laser).GetID(), {"2#2", "4#4"}},
        {"component of one", static_cast<IExtObject&>(m_amplifier).GetID(), {"1#1", "3#3", "4#4"}},
        {"component not in the project", MakeObjectID(1, 9, OBJECT_KIND_COMPONENT, 0), {"1#1", "2#2", "3#3", "4#4"}},
        {"parameter", m_laser.LengthID(), {"2#2", "3#3", "4#4"}},
        {"result", m_laser.PowerID(), {"1#1", "2#2", "4#4"}},
        {"object of none", m_laser.CountID(), {"1#1", "2#2", "3#3", "4#4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_optimizations->DeleteAll();
        m_optimizations->ResetNumbering();
        m_project.told.clear();
        Add(new Probe("1", m_laser.LengthID()));
        Add(new Probe("2", m_amplifier.PowerID()));
        Add(new Probe("3", m_laser.PowerID()));
        Add(new CDS_Optimization)->SetName("4");
        // Built in list order from the entries missing from the expected list, so the test also
        // requires one removal notice per dropped optimization, given in list order.
        std::vector<Told> announced;
        for (POSITION position = m_optimizations->GetHeadPosition(); position;) {
            IExtObject* optimization = m_optimizations->GetNext(position);
            const std::string name = std::string(optimization->GetName()) + "#" + std::to_string(optimization->GetNumber());
            if (std::find(c.left.begin(), c.left.end(), name) == c.left.end())
                announced.push_back({"optimization", optimization->GetID(), UPDATE_ACTION_REMOVED, 0});
        }

        m_optimizations->OnObjectRemoved(c.removed);

        EXPECT_EQ(Names(*m_optimizations), c.left);
        EXPECT_EQ(m_project.told, announced);
    }
}

// What an undo record of a deletion relies on: kept instead of deleted, and listed again as they were,
// so that the project file is the same as before the deletion.
TEST_F(OptimizationTest, KeptRemovalsAreListedAgainAtTheirPlacesByteIdentical)
{
    Probe* first = Add(new Probe("1", m_laser.LengthID()));
    Add(new Probe("2", m_amplifier.PowerID()));
    Probe* third = Add(new Probe("3", m_laser.PowerID()));
    Add(new CDS_Optimization)->SetName("4");
    // Disabling the first entry makes the byte comparison after Restore also cover the enabled
    // flag of an entry that was kept.
    first->SetEnabled(FALSE);
    const Bytes before = vell::test::Store([&](CArchive& ar) { m_optimizations->Serialize(ar); });
    const int liveBefore = LiveProbes();

    std::vector<CDS_OptimizationMgr::RemovedOptimization> kept;
    // The keeper is set only around this single removal, so later removals go back to deleting
    // what they drop.
    m_optimizations->SetRemovalKeeper(&kept);
    m_optimizations->OnObjectRemoved(static_cast<IExtObject&>(m_laser).GetID());
    m_optimizations->SetRemovalKeeper(nullptr);

    EXPECT_EQ(Names(*m_optimizations), (std::vector<std::string>{"2#2", "4#4"}));
    // Neither Probe has been destroyed, because the keeper now holds both entries instead of the
    // manager deleting them.
    EXPECT_EQ(LiveProbes(), liveBefore) << "kept, not deleted";
    ASSERT_EQ(kept.size(), 2u);
    m_project.told.clear();

    // Restore empties the keeper and puts each entry back at its old place. The notices expected
    // afterwards announce third before first, the reverse of list order.
    m_optimizations->Restore(kept);

    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(Names(*m_optimizations), (std::vector<std::string>{"1#1", "2#2", "3#3", "4#4"}));
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { m_optimizations->Serialize(ar); }), before);
    EXPECT_EQ(m_project.told,
              (std::vector<Told>{{"optimization", static_cast<IExtObject*>(third)->GetID(), UPDATE_ACTION_ADDED, 0},
                                 {"optimization", static_cast<IExtObject*>(first)->GetID(), UPDATE_ACTION_ADDED, 0}}));
}

TEST_F(OptimizationTest, MessagesActOnTheLastOptimization)
{
    struct Case {
        const char* name;
        int code;
        int listed;
        bool lastAsksToBeDropped;
        std::vector<std::string> left;
        int forwarded;
        std::vector<int> toolsSelected;
    };
    // Discard removes the last entry and selects OPTIMIZATION_DISCARD_TOOL even when the list is
    // empty. Forward hands the message to the last entry, which is dropped only if it asks. Any
    // other code changes nothing and reaches no Probe.
    const Case cases[] = {
        {"discard", OPTIMIZATION_MESSAGE_DISCARD, 2, false, {"a#1"}, 0, {OPTIMIZATION_DISCARD_TOOL}},
        {"discard with none", OPTIMIZATION_MESSAGE_DISCARD, 0, false, {}, 0, {OPTIMIZATION_DISCARD_TOOL}},
        {"forward, dropped", OPTIMIZATION_MESSAGE_FORWARD, 2, true, {"a#1"}, 1, {}},
        {"forward, kept", OPTIMIZATION_MESSAGE_FORWARD, 2, false, {"a#1", "b#2"}, 1, {}},
        {"forward to none", OPTIMIZATION_MESSAGE_FORWARD, 0, false, {}, 0, {}},
        {"other code", 3, 2, true, {"a#1", "b#2"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_optimizations->DeleteAll();
        m_optimizations->ResetNumbering();
        MessagesReceived() = 0;
        std::vector<int> toolsSelected;
        vell::AppServices services;
        services.selectLayoutTool = [&toolsSelected](int tool) { toolsSelected.push_back(tool); };
        vell::SetAppServices(services);
        // With two entries they are named a and b, and only the last one, b, may ask to be
        // dropped.
        for (int i = 0; i < c.listed; ++i)
            Add(new Probe(i == 0 ? "a" : "b"))->askToBeDropped = c.lastAsksToBeDropped && i == c.listed - 1;

        CExtMessage message;
        message.m_nCode = c.code;
        // The message is sent through the manager's IExtObject interface.
        static_cast<IExtObject*>(m_optimizations.get())->OnMessage(message);

        EXPECT_EQ(Names(*m_optimizations), c.left);
        EXPECT_EQ(MessagesReceived(), c.forwarded);
        EXPECT_EQ(toolsSelected, c.toolsSelected);
    }
}

TEST_F(OptimizationTest, RecordHoldsAKindWordBeforeEachOptimization)
{
    Add(new CDS_Optimization)->SetName("a");
    Add(new CDS_Optimization)->SetName("b");
    Add(new CDS_Optimization)->SetName("c");
    // Disabling b puts a FALSE enabled word into the middle record, so a flag lost on loading
    // would show up when the record is stored again.
    dynamic_cast<CDS_Optimization*>(m_optimizations->FindByName("b"))->SetEnabled(FALSE);
    const Bytes record = Concat({
        Str("$VER 1.0"), Le32(3),
        Le32(OPTIMIZATION_KIND_PLAIN), OptimizationRecord("a", 1, TRUE),
        Le32(OPTIMIZATION_KIND_PLAIN), OptimizationRecord("b", 2, FALSE),
        Le32(OPTIMIZATION_KIND_PLAIN), OptimizationRecord("c", 3, TRUE),
    });

    const Bytes stored = vell::test::Store([&](CArchive& ar) { m_optimizations->Serialize(ar); });
    EXPECT_EQ(stored, record);

    // Each source in kAllSources must load the same three entries and store them back to exactly
    // the same bytes.
    for (const auto source : vell::test::kAllSources) {
        SCOPED_TRACE(vell::test::SourceName(source));
        CDS_OptimizationMgr loaded;
        vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); }, source);
        EXPECT_EQ(Names(loaded), (std::vector<std::string>{"a#1", "b#2", "c#3"}));
        EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), record);
    }
}

TEST_F(OptimizationTest, UserOptimizationsAreWrittenAsKindOneAndLoadAsTheirClass)
{
    auto* user = Add(new CDS_UserOptimization);
    user->SetName("u");
    user->SetMode(CDS_UserOptimization::ModeMaximize);
    user->SetMinimumValue(1.0);
    user->SetMaximumValue(4.0);
    user->SetParameterID(0x10015003);
    user->SetResultID(0x10016001);
    Add(new CDS_Optimization)->SetName("p");
    // The extra record a user optimization writes after its common optimization record.
    const Bytes userRecord = Concat({Str("$VER 1.0"), Le32(2), vell::test::F64(4.0), vell::test::F64(1.0),
                                     vell::test::F64(0.5), vell::test::F64(0.0), Le32(3), Le32(0x10015003),
                                     Le32(0x10016001)});
    const Bytes record = Concat({
        Str("$VER 1.0"), Le32(2),
        Le32(OPTIMIZATION_KIND_USER), OptimizationRecord("u", 1, TRUE), userRecord,
        Le32(OPTIMIZATION_KIND_PLAIN), OptimizationRecord("p", 2, TRUE),
    });
    const Bytes stored = vell::test::Store([&](CArchive& ar) { m_optimizations->Serialize(ar); });
    EXPECT_EQ(stored, record);

    CDS_OptimizationMgr loaded;
    // The loaded manager gets the project's system manager first, and the test expects the user
    // optimization it creates while loading to have the same system manager.
    loaded.SetSystemManager(&m_project);
    vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* loadedUser = dynamic_cast<CDS_UserOptimization*>(loaded.GetHead());
    ASSERT_NE(loadedUser, nullptr);
    EXPECT_EQ(loadedUser->GetMode(), CDS_UserOptimization::ModeMaximize);
    EXPECT_EQ(loadedUser->GetResultID(), 0x10016001u);
    EXPECT_EQ(static_cast<IExtObject*>(loadedUser)->GetSystemManager(), &m_project);
    EXPECT_STREQ(loaded.GetTail()->GetObject()->GetRuntimeClass()->m_lpszClassName, "CDS_Optimization");

    // Any kind other than 1 loads as a plain optimization.
    Bytes otherKind = record;
    // Skips the version string, the count word, u's kind word, u's record and u's extra record to
    // reach the first byte of p's kind word, and sets it to 7.
    otherKind[Str("$VER 1.0").size() + 4 + 4 + OptimizationRecord("u", 1, TRUE).size() + userRecord.size()] = 7;
    CDS_OptimizationMgr fromOtherKind;
    vell::test::Load(otherKind, [&](CArchive& ar) { fromOtherKind.Serialize(ar); });
    EXPECT_STREQ(fromOtherKind.GetTail()->GetObject()->GetRuntimeClass()->m_lpszClassName, "CDS_Optimization");
}

TEST_F(OptimizationTest, CreateChildrenPutsNewUserOptimizationsFirst)
{
    Add(new Probe("kept"));

    // The two new user optimizations go in front of the Probe already listed. Each of them gets
    // the manager's system manager.
    m_optimizations->CreateChildren(2);

    ASSERT_EQ(m_optimizations->GetCount(), 3);
    POSITION position = m_optimizations->GetHeadPosition();
    for (int i = 0; i < 2; ++i) {
        IExtObject* created = m_optimizations->GetNext(position);
        EXPECT_NE(dynamic_cast<CDS_UserOptimization*>(created), nullptr);
        EXPECT_EQ(created->GetSystemManager(), &m_project);
    }
    EXPECT_EQ(m_optimizations->GetNext(position)->GetName(), "kept");
}

TEST_F(OptimizationTest, CorruptRecordsRaiseTheArchiveExceptionAndLeakNothing)
{
    struct Case {
        const char* name;
        Bytes record;
        int cause;
        int loaded;
    };
    // A count of 0xFFFFFFFF is rejected with a generic exception. A count of 1000 with only one
    // word after it reaches the end of the file. In the third case p loads fully, and the missing
    // extra record of u ends the file, leaving only p listed.
    const Case cases[] = {
        {"negative count", Concat({Str("$VER 1.0"), Le32(0xFFFFFFFF)}), CArchiveException::genericException, 0},
        {"more entries than bytes", Concat({Str("$VER 1.0"), Le32(1000), Le32(0)}), CArchiveException::endOfFile, 0},
        {"user record cut short",
         Concat({Str("$VER 1.0"), Le32(2), Le32(OPTIMIZATION_KIND_PLAIN), OptimizationRecord("p", 1, TRUE),
                 Le32(OPTIMIZATION_KIND_USER), OptimizationRecord("u", 2, TRUE)}),
         CArchiveException::endOfFile, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_OptimizationMgr loaded;
        EXPECT_EQ(vell::test::ArchiveCause(
                      [&] { vell::test::Load(c.record, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
                  c.cause);
        EXPECT_EQ(loaded.GetCount(), c.loaded);
    }
}

TEST_F(OptimizationTest, EveryOptimizationGetsTheScheduler)
{
    Probe* first = Add(new Probe("a"));
    Probe* second = Add(new Probe("b"));
    int stand_in = 0;
    auto* scheduler = reinterpret_cast<CDS_CalculationScheduler*>(&stand_in);

    // Setting the scheduler on the manager passes it on to each optimization already in the list.
    m_optimizations->SetScheduler(scheduler);

    EXPECT_EQ(first->GetScheduler(), scheduler);
    EXPECT_EQ(second->GetScheduler(), scheduler);
}

} // namespace

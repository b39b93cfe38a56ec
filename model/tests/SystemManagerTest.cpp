/*
 * Tests CDS_SystemManager against the fake document and windows. It covers finding objects by
 * identifier across design versions, activating a design version, selecting update targets, and
 * fanning updates out to the windows by object kind and action. It also covers removing what
 * depends on a removed object, subsystems, iterations, and calls made from a worker thread. Each
 * test starts from the fixture's Project, with components A and B on design version 1 and C on
 * design version 2. Most tests clear the shared call log just before the step they check and then
 * compare the whole log in order, so both which windows hear an update and the order they hear it
 * in are fixed.
 */
#include "model/CDS_SystemManager.h"

#include "framework/CDS_ResultMgr.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_Subsystem.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/base/KernelObjects.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vell::test;

namespace {

using Calls = std::vector<std::string>;

// Gives the design version's IExtObject side, which is what GetObjectFromID returns and what
// carries the iteration settings.
IExtObject* AsObject(CDS_DesignVersion& designVersion)
{
    return static_cast<IExtObject*>(&designVersion);
}

// Collects a list's IDs by walking its POSITIONs; a set is used, so order and duplicates do not
// matter.
std::set<DWORD> IDsOf(IExtObjectMgr& list)
{
    std::set<DWORD> ids;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        ids.insert(list.GetNext(position)->GetID());
    return ids;
}

// Maps each view's ID to the set of IDs it shows; a view removed from the list also drops out of
// the map. Every entry must be a CDS_View, since the cast result is dereferenced.
std::map<DWORD, std::set<DWORD>> ViewContents(CDS_ViewMgr& views)
{
    std::map<DWORD, std::set<DWORD>> contents;
    for (POSITION position = views.GetHeadPosition(); position != nullptr;) {
        auto* view = dynamic_cast<CDS_View*>(views.GetNext(position)->GetObject());
        std::set<DWORD>& ids = contents[view->GetID()];
        for (POSITION at = view->GetStartPosition(); at != nullptr;)
            ids.insert(view->GetNextId(at));
    }
    return contents;
}

// project must be declared first, because manager's and the units' initializers use it and members
// are initialized in declaration order.
class SystemManagerTest : public testing::Test {
protected:
    Project project;
    CDS_SystemManager& manager = project.systemManager;
    // 0x10010000, 0x10020000 and, in design version 2, 0x20010000: the same number as A.
    Unit& a = project.Place(1, "A");
    Unit& b = project.Place(1, "B");
    Unit& c = project.Place(2, "C");
};

TEST_F(SystemManagerTest, ObjectsAreFoundByIdentifierAcrossDesignVersions)
{
    // C's external graph goes on version 2 and A's optimization on version 1, so the table can
    // check that each kind is found only in its own design version.
    CDS_ExternalGraph& graph = project.AddExternalGraph(2, c.GainID(), c.PowerID());
    UnitOptimization& optimization = project.AddOptimization(1, a.GainID());
    CDS_View& view = project.AddView({});
    IExtObject* bitRate1 = project.Version(1).GetParameterMgr()->FindByName(GLOBAL_BIT_RATE);
    IExtObject* bitRate2 = project.Version(2).GetParameterMgr()->FindByName(GLOBAL_BIT_RATE);
    // These assertions fix the numbering the table relies on. The bit-rate check shows that the
    // two versions' global parameters differ only in the top four bits.
    ASSERT_EQ(a.ID(), 0x10010000u);
    ASSERT_EQ(c.ID(), 0x20010000u);
    ASSERT_EQ(bitRate1->GetID() & 0x0FFFFFFFu, bitRate2->GetID() & 0x0FFFFFFFu);

    struct Case {
        const char* name;
        DWORD id;
        IExtObject* expected;
    };
    // Each row gives an identifier and the expected object. The expected object is null where the
    // number names nothing, belongs to another design version, is a sub-object the component
    // lacks, or is a kind the manager does not resolve, such as a component's parameter manager.
    const Case cases[] = {
        {"design version", 0x10000000, AsObject(project.Version(1))},
        {"second design version", 0x20000000, AsObject(project.Version(2))},
        {"missing design version", 0x30000000, nullptr},
        {"component", 0x10010000, &a},
        {"component of design version 2 with the same number", 0x20010000, &c},
        {"missing component", 0x10090000, nullptr},
        {"component of a missing design version", 0x30010000, nullptr},
        {"port", 0x10014001, a.Out()},
        {"parameter", 0x10015001, a.Gain()},
        {"parameter of design version 2", 0x20015001, c.Gain()},
        {"result", 0x10016001, a.Power()},
        {"component graph", 0x10017001, a.Spectrum()},
        {"component graph that does not exist", 0x10017002, nullptr},
        {"parameter of a missing component", 0x10095001, nullptr},
        {"global parameter", bitRate1->GetID(), bitRate1},
        {"global parameter of design version 2", bitRate2->GetID(), bitRate2},
        {"view", view.GetID(), &view},
        {"missing view", 0x00001009, nullptr},
        {"optimization", 0x10008001, &optimization},
        {"external graph", 0x2000D001, &graph},
        {"external graph number of the other design version", 0x1000D001, nullptr},
        {"no kind", 0, nullptr},
        {"a component's parameter manager", 0x10010002, nullptr},
        {"reserved kind 8", 0x1000B001, nullptr},
        {"reserved kind 11", 0x1001A001, nullptr},
        {"reserved kind 12", 0x10009001, nullptr},
    };
    for (const Case& test : cases)
        EXPECT_EQ(manager.GetObjectFromID(test.id), test.expected) << test.name;
}

TEST_F(SystemManagerTest, CurrentDesignVersionAnswersGlobalLookupsAndOnlyDesignVersionsActivate)
{
    IExtObject* bitRate2 = project.Version(2).GetParameterMgr()->FindByName(GLOBAL_BIT_RATE);
    EXPECT_EQ(manager.GetCurrentDesignVersionID(), 0x10000000u);
    EXPECT_EQ(manager.FindGlobalObject(GLOBAL_BIT_RATE),
              project.Version(1).GetParameterMgr()->FindByName(GLOBAL_BIT_RATE));

    // A component's ID and a missing design version are both refused, and design version 1 stays
    // current.
    EXPECT_FALSE(manager.ActivateDesignVersion(c.ID())) << "a component's identifier";
    EXPECT_FALSE(manager.ActivateDesignVersion(0x30000000)) << "no design version 3";
    EXPECT_EQ(manager.GetCurrentDesignVersion(), &project.Version(1));

    // Activating version 2 moves the active layout, the optimization list and global lookups along
    // with it.
    EXPECT_TRUE(manager.ActivateDesignVersion(0x20000000));
    EXPECT_EQ(manager.GetCurrentDesignVersion(), &project.Version(2));
    EXPECT_EQ(manager.GetActiveLayout(), &project.Version(2));
    EXPECT_EQ(manager.GetOptimizationMgr(), project.Version(2).GetOptimizationMgr());
    EXPECT_EQ(manager.FindGlobalObject(GLOBAL_BIT_RATE), bitRate2);
    EXPECT_EQ(manager.FindGlobalObject("bit rate"), nullptr) << "names compare exactly";
}

TEST_F(SystemManagerTest, UpdateTargetsSelectTheNineFlags)
{
    // These are the nine flags IsUpdateTarget is asked about; selected() returns the subset it
    // reports as on.
    const LONG bits[] = {UPDATE_TARGET_PROJECT_BROWSER, UPDATE_TARGET_RESERVED_1,   UPDATE_TARGET_SWEEP_PAGE,
                         UPDATE_TARGET_VIEWS,           UPDATE_TARGET_RESERVED_10,  UPDATE_TARGET_REPORT,
                         UPDATE_TARGET_RESULTS_PAGE,    UPDATE_TARGET_RESERVED_80,  UPDATE_TARGET_PARAMETER_GROUPS};
    const auto selected = [&] {
        std::set<LONG> on;
        for (LONG bit : bits) {
            if (manager.IsUpdateTarget(bit))
                on.insert(bit);
        }
        return on;
    };
    const std::set<LONG> all(std::begin(bits), std::end(bits));
    // A fresh manager selects every target.
    EXPECT_EQ(selected(), all) << "before the first update";

    struct Case {
        const char* name;
        LONG targets;
        std::set<LONG> expected;
    };
    std::set<LONG> allButBrowser = all;
    allButBrowser.erase(UPDATE_TARGET_PROJECT_BROWSER);
    // 0x8000 inverts the selection, and inverting nothing still leaves everything selected. 0x81FF
    // inverts all nine flags, so all nine lie within 0x01FF. 0x0600 lies outside them and selects
    // nothing, unlike zero, which selects all.
    const Case cases[] = {
        {"only the browser", 0x0002, {UPDATE_TARGET_PROJECT_BROWSER}},
        {"zero selects all", 0x0000, all},
        {"inversion alone selects all", 0x8000, all},
        {"inversion of the browser", 0x8002, allButBrowser},
        {"browser and group bar", 0x0102, {UPDATE_TARGET_PROJECT_BROWSER, UPDATE_TARGET_PARAMETER_GROUPS}},
        {"inversion of every target", 0x81FF, {}},
        {"parameter bits are not targets", 0x0600, {}},
        {"the three unread flags", 0x0091,
         {UPDATE_TARGET_RESERVED_1, UPDATE_TARGET_RESERVED_10, UPDATE_TARGET_RESERVED_80}},
    };
    for (const Case& test : cases) {
        // The same manager is reused, so each SetUpdateTargets replaces the previous selection
        // rather than adding to it.
        manager.SetUpdateTargets(test.targets);
        EXPECT_EQ(selected(), test.expected) << test.name;
    }

    // An update stores its targets, and only their low 16 bits count: 0x10000 & 0xFFFF is 0, and
    // zero selects every target.
    manager.UpdateComponent(a.ID(), UPDATE_ACTION_SHOWN, 0x10000);
    EXPECT_EQ(selected(), all) << "an update passes only the low 16 bits of its targets";
}

// The refreshes each kind of object and each action reach with every target selected.
TEST_F(SystemManagerTest, UpdatesFanOutByKindAndAction)
{
    // Adds view 0x1001, optimization 0x10008001 and external graph 0x1000D001 on version 1.
    // Version 2 gets three iterations with current 2, so its shown row reports "frame iterations 3
    // 2".
    project.AddView({});
    project.AddOptimization(1, b.GainID());
    project.AddExternalGraph(1, b.GainID(), b.PowerID());
    IExtObject* second = AsObject(project.Version(2));
    second->SetIterationCount(3);
    second->SetCurrentIteration(2);
    project.log.Clear();

    struct Case {
        const char* name;
        DWORD id;
        LONG action;
        LONG result;
        Calls calls;
    };
    // Design version updates end by refilling the combos; version 1 keeps its default of one
    // iteration with current 0.
    const Calls combos{"frame iterations 1 0", "frame versions"};
    const auto with = [](Calls calls, const Calls& more) {
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    };
    // Actions 1 to 4 are added, changed, removed and shown. A result of 0 means the ID names
    // nothing the manager updates, and then no window hears anything. Showing version 2 puts the
    // active layout in the bar, which is still version 1.
    const Case cases[] = {
        {"design version added", 0x10000000, 1, 1,
         with({"browser added 10000000", "report", "results refill", "group layout 10000000", "group refresh",
               "doc modified"},
              combos)},
        {"design version changed", 0x10000000, 2, 1,
         with({"browser renamed 10000000", "sweep refill", "child refresh all", "doc views", "report",
               "results refill", "group layout 10000000", "group refresh", "doc modified"},
              combos)},
        {"design version removed", 0x10000000, 3, 1,
         with({"browser removed 10000000", "sweep remove 10000000", "sweep refill", "report",
               "results remove 10000000", "results refill", "group layout none", "group refresh", "doc modified"},
              combos)},
        {"other design version shown: its iterations, the active layout in the bar", 0x20000000, 4, 1,
         {"browser selection", "browser select 20000000", "sweep refill", "results refill", "group layout 10000000",
          "group refresh", "frame iterations 3 2", "frame versions", "doc views"}},
        {"missing design version", 0x30000000, 1, 0, {}},
        {"component added", 0x10010000, 1, 1,
         {"browser added 10010000", "sweep swept 10010000", "group add component 10010000", "doc modified"}},
        {"component changed", 0x10010000, 2, 1,
         {"browser renamed 10010000", "sweep refill", "child refresh all", "doc views", "report", "results refill",
          "group values", "doc modified"}},
        {"component removed", 0x10010000, 3, 1,
         {"browser removed 10010000", "sweep remove 10010000", "results remove 10010000",
          "group remove component 10010000", "doc modified"}},
        {"component shown", 0x10010000, 4, 1, {"browser select 10010000"}},
        {"port added", 0x10014001, 1, 1, {"browser added 10014001", "doc modified"}},
        {"port changed", 0x10014001, 2, 1,
         {"browser renamed 10014001", "child refresh all", "doc views", "doc modified"}},
        {"port removed", 0x10014001, 3, 1, {"browser removed 10014001", "doc modified"}},
        {"port shown", 0x10014001, 4, 1, {"sweep refill"}},
        {"parameter added", 0x10015001, 1, 1,
         {"browser added 10015001", "sweep refill", "group add 10015001 0", "group values", "doc modified"}},
        {"parameter changed", 0x10015001, 2, 1,
         {"browser renamed 10015001", "sweep refill", "child refresh all", "doc views", "results refill",
          "group values", "doc modified"}},
        {"parameter removed", 0x10015001, 3, 1,
         {"browser removed 10015001", "sweep remove 10015001", "sweep refill", "results remove 10015001",
          "results refill", "group remove 10015001", "group values", "doc modified"}},
        {"parameter shown", 0x10015001, 4, 1, {"sweep refill", "results refill"}},
        {"result added", 0x10016001, 1, 1,
         {"browser added 10016001", "results add 10016001", "results refill", "doc modified"}},
        {"result changed", 0x10016001, 2, 1,
         {"browser renamed 10016001", "child refresh all", "results refill", "doc modified"}},
        {"result removed", 0x10016001, 3, 1,
         {"browser removed 10016001", "results remove 10016001", "results refill", "doc modified"}},
        {"result shown", 0x10016001, 4, 1, {"sweep refill", "results refill"}},
        {"graph added", 0x10017001, 1, 1, {"browser added 10017001", "doc modified"}},
        {"graph changed", 0x10017001, 2, 1, {"browser renamed 10017001", "doc modified"}},
        {"graph removed", 0x10017001, 3, 1, {"browser removed 10017001", "doc modified"}},
        {"graph shown", 0x10017001, 4, 1, {"sweep refill"}},
        {"external graph changed", 0x1000D001, 2, 1, {"browser renamed 1000D001", "doc modified"}},
        {"view added", 0x00001001, 1, 1, {"browser added 1001", "child open view 1001", "doc modified"}},
        {"view changed", 0x00001001, 2, 1,
         {"browser renamed 1001", "child title 1001", "child refresh view 1001", "doc modified"}},
        {"view removed", 0x00001001, 3, 1, {"browser removed 1001", "child close view 1001", "doc modified"}},
        {"view shown", 0x00001001, 4, 1, {"child show view 1001"}},
        {"optimization added", 0x10008001, 1, 1, {"browser added 10008001", "doc modified"}},
        {"optimization changed", 0x10008001, 2, 1,
         {"browser renamed 10008001", "doc views", "group values", "doc modified"}},
        {"optimization removed", 0x10008001, 3, 1, {"browser removed 10008001", "doc modified"}},
        {"optimization shown", 0x10008001, 4, 1, {}},
        {"no kind", 0, 1, 0, {}},
        {"manager", 0x10010002, 1, 0, {}},
        {"reserved kind 8", 0x1000B001, 2, 0, {}},
        {"reserved kind 11", 0x1001A001, 2, 0, {}},
        {"reserved kind 12", 0x10009001, 2, 0, {}},
    };
    for (const Case& test : cases) {
        // Cleared for each row, so each expectation holds only that update's calls.
        project.log.Clear();
        EXPECT_EQ(manager.UpdateObject(test.id, test.action, 0), test.result) << test.name;
        EXPECT_EQ(project.log.calls, test.calls) << test.name;
    }
}

TEST_F(SystemManagerTest, TargetsGateTheirPartsAndSweepBitsActWhateverTheSelection)
{
    struct Case {
        const char* name;
        LONG (CDS_SystemManager::*update)(DWORD, LONG, LONG);
        DWORD id;
        LONG action;
        LONG targets;
        Calls calls;
    };
    // Targets are the third argument. On a parameter update, 0x0200 adds the parameter to the
    // sweep page and 0x0400 removes it, even when the sweep page is not selected, as 0x0402 and
    // 0x83FF show. The group bar's parameter add and remove also run under a browser-only
    // selection or no selection at all.
    const Case cases[] = {
        {"now swept, sweep page only", &CDS_SystemManager::UpdateParameter, 0x10015001, 2, 0x0204,
         {"sweep add 10015001", "sweep refill", "doc modified"}},
        {"no longer swept, browser only", &CDS_SystemManager::UpdateParameter, 0x10015001, 2, 0x0402,
         {"browser renamed 10015001", "sweep remove 10015001", "doc modified"}},
        {"added and swept with nothing selected", &CDS_SystemManager::UpdateParameter, 0x10015001, 1, 0x83FF,
         {"sweep add 10015001", "group add 10015001 0", "doc modified"}},
        {"removed, browser only", &CDS_SystemManager::UpdateParameter, 0x10015001, 3, 0x0002,
         {"browser removed 10015001", "sweep remove 10015001", "group remove 10015001", "doc modified"}},
        {"component changed, views only", &CDS_SystemManager::UpdateComponent, 0x10010000, 2, 0x0008,
         {"child refresh all", "doc views", "doc modified"}},
        {"design version changed, all but the views", &CDS_SystemManager::UpdateDesignVersion, 0x10000000, 2,
         0x8008,
         {"browser renamed 10000000", "sweep refill", "report", "results refill", "group layout 10000000",
          "group refresh", "doc modified", "frame iterations 1 0", "frame versions"}},
        {"action above 16 bits", &CDS_SystemManager::UpdateComponent, 0x10010000, 0x10004, 0x0002,
         {"browser select 10010000"}},
        {"result changed as components report it", &CDS_SystemManager::UpdateResult, 0x10016001, 2,
         RESULT_UPDATE_TARGETS, {"browser renamed 10016001", "doc modified"}},
    };
    for (const Case& test : cases) {
        project.log.Clear();
        // Each row is called through its member pointer and returns 1. The row with action 0x10004
        // is handled as action 4, shown, because only the low 16 bits count.
        EXPECT_EQ((manager.*test.update)(test.id, test.action, test.targets), 1) << test.name;
        EXPECT_EQ(project.log.calls, test.calls) << test.name;
    }
}

TEST_F(SystemManagerTest, MissingWindowsAndAMissingDocumentAreSkipped)
{
    project.log.Clear();
    // Without a child frame, the changed component skips "child refresh all" and keeps the other
    // calls in the same order.
    project.frame.hasChildFrame = false;
    EXPECT_EQ(manager.UpdateComponent(a.ID(), UPDATE_ACTION_CHANGED, 0), 1);
    EXPECT_EQ(project.log.calls, (Calls{"browser renamed 10010000", "doc views", "group values", "doc modified"}));

    project.log.Clear();
    // Without a main frame only the document hears the update, the post returns 0, and output text
    // is dropped.
    manager.SetMainFrame(nullptr);
    EXPECT_EQ(manager.UpdateParameter(a.GainID(), UPDATE_ACTION_REMOVED, 0), 1);
    EXPECT_EQ(manager.PostMainFrameUpdate(), 0);
    manager.OutputText("lost");
    EXPECT_EQ(project.log.calls, Calls{"doc modified"});

    // A manager never given a document returns 0 from updates, resolves no ID and reports TRUE for
    // saving monitor data. The project's manager reports the document's FALSE.
    CDS_SystemManager alone;
    EXPECT_EQ(alone.UpdateComponent(a.ID(), UPDATE_ACTION_ADDED, 0), 0);
    EXPECT_EQ(alone.UpdateObject(0x10000000, UPDATE_ACTION_ADDED, 0), 0);
    EXPECT_EQ(alone.UpdateProjectObject(0x00001001, UPDATE_ACTION_ADDED, 0), 0);
    EXPECT_EQ(alone.GetObjectFromID(a.ID()), nullptr);
    EXPECT_EQ(alone.GetSaveMonitorData(), TRUE);
    EXPECT_EQ(manager.GetSaveMonitorData(), FALSE) << "the document's flag";
}

TEST_F(SystemManagerTest, DesignVersionUpdateWithoutADesignVersionLeavesTheTargets)
{
    manager.SetUpdateTargets(UPDATE_TARGET_PROJECT_BROWSER);
    project.log.Clear();
    // Neither 0 nor a missing design version is updated, and the targets stay browser-only; had
    // the zero targets been stored, the sweep page would read as selected.
    EXPECT_EQ(manager.UpdateDesignVersion(0, UPDATE_ACTION_ADDED, 0), 0);
    EXPECT_EQ(manager.UpdateDesignVersion(0x30000000, UPDATE_ACTION_ADDED, 0), 0);
    EXPECT_EQ(manager.UpdateProjectObject(a.ID(), UPDATE_ACTION_ADDED, 0), 0) << "not a view";
    EXPECT_EQ(manager.IsUpdateTarget(UPDATE_TARGET_SWEEP_PAGE), FALSE);
    EXPECT_TRUE(project.log.calls.empty());
}

TEST_F(SystemManagerTest, DocumentUpdatesRefillTheBrowserAndHandTheSchedulerOn)
{
    // A local scheduler is handed to the document; the release logs "released" only when the
    // scheduler given back is this one.
    CDS_CalculationScheduler scheduler;
    project.scheduler = &scheduler;
    struct Case {
        LONG action;
        Calls calls;
    };
    // Action 1 refills the browser for the document and 2 for the active project. Action 3 clears
    // the browser and combos and releases the scheduler, and 4 also activates the scheduler.
    const Case cases[] = {
        {1,
         {"browser refill document", "group layout 10000000", "group refresh", "frame iterations 1 0",
          "frame versions"}},
        {2, {"browser refill active", "doc views", "group values", "doc modified"}},
        {3,
         {"browser clear", "group layout none", "group refresh", "app scheduler released", "doc modified",
          "frame clear iterations", "frame clear versions"}},
        {4,
         {"browser refill active", "sweep refill", "doc views", "group layout 10000000", "group refresh",
          "app scheduler", "frame iterations 1 0", "frame versions"}},
    };
    for (const Case& test : cases) {
        project.log.Clear();
        EXPECT_EQ(manager.UpdateLayout(&project, test.action, 0), 1) << test.action;
        EXPECT_EQ(project.log.calls, test.calls) << test.action;
    }
}

TEST_F(SystemManagerTest, BarsServingAnotherProjectHearOnlyWhatMakesThemServeThisOne)
{
    // All three bars claim to show another project.
    project.frame.browser.serves = FALSE;
    project.frame.groupBar.serves = FALSE;
    project.frame.combosServe = FALSE;
    const DWORD version = AsObject(project.Version(1))->GetID();
    struct Case {
        const char* name;
        std::function<LONG()> update;
        Calls bars;
    };
    // Only a new project (action 1) or the project window coming to the front (4) rebinds the
    // bars, and only then do they hear anything. The rows run in order on one manager, so earlier
    // rows leave the iteration count at 3 and the current iteration at 2. That is why those rows
    // show "frame iterations 3 2". The "iteration count" row returns 1 itself.
    const Case cases[] = {
        {"component added", [&] { return manager.UpdateComponent(b.ID(), UPDATE_ACTION_ADDED, 0); }, {}},
        {"component renamed", [&] { return manager.UpdateComponent(b.ID(), UPDATE_ACTION_CHANGED, 0); }, {}},
        {"component shown", [&] { return manager.UpdateComponent(b.ID(), UPDATE_ACTION_SHOWN, 0); }, {}},
        {"parameter added", [&] { return manager.UpdateParameter(b.PowerID(), UPDATE_ACTION_ADDED, 0); }, {}},
        {"parameter removed", [&] { return manager.UpdateParameter(b.PowerID(), UPDATE_ACTION_REMOVED, 0); }, {}},
        {"layout changed", [&] { return manager.UpdateLayout(&project, UPDATE_ACTION_CHANGED, 0); }, {}},
        {"layout closed", [&] { return manager.UpdateLayout(&project, UPDATE_ACTION_REMOVED, 0); }, {}},
        {"design version added", [&] { return manager.UpdateDesignVersion(version, UPDATE_ACTION_ADDED, 0); }, {}},
        {"design version renamed", [&] { return manager.UpdateDesignVersion(version, UPDATE_ACTION_CHANGED, 0); }, {}},
        {"design version shown", [&] { return manager.UpdateDesignVersion(version, UPDATE_ACTION_SHOWN, 0); }, {}},
        {"design version removed", [&] { return manager.UpdateDesignVersion(version, UPDATE_ACTION_REMOVED, 0); }, {}},
        {"parameter groups changed",
         [&] { return manager.UpdateParameterGroupsForAction(0, UPDATE_ACTION_CHANGED, 0); },
         {}},
        {"iteration count", [&] { manager.SetIterationCount(3); return LONG{1}; }, {}},
        {"current iteration", [&] { return manager.SetCurrentIteration(2, nullptr); }, {}},
        {"new project", [&] { return manager.UpdateLayout(&project, UPDATE_ACTION_ADDED, 0); },
         {"browser refill document", "group layout 10000000", "group refresh", "frame iterations 3 2",
          "frame versions"}},
        {"project window in front", [&] { return manager.UpdateLayout(&project, UPDATE_ACTION_SHOWN, 0); },
         {"browser refill active", "group layout 10000000", "group refresh", "frame iterations 3 2",
          "frame versions"}},
    };
    // Keeps the calls of the browser, the group bar and both combos, and drops those of views,
    // pages and the document.
    const auto isBar = [](const std::string& call) {
        return call.starts_with("browser") || call.starts_with("group") || call.starts_with("frame versions") ||
               call.starts_with("frame iterations") || call.starts_with("frame clear");
    };
    for (const Case& test : cases) {
        project.log.Clear();
        EXPECT_EQ(test.update(), 1) << test.name;
        Calls bars;
        std::copy_if(project.log.calls.begin(), project.log.calls.end(), std::back_inserter(bars), isBar);
        EXPECT_EQ(bars, test.bars) << test.name;
    }
}

TEST_F(SystemManagerTest, ParameterGroupsForActionFollowTheActiveLayout)
{
    // Actions 1 to 3 mark the document modified, and 3 leaves no layout in the bar. Action 4
    // reloads the sweep cell and refreshes the views instead.
    const std::pair<LONG, Calls> cases[] = {
        {1, {"group layout 10000000", "group refresh", "doc modified"}},
        {2, {"group layout 10000000", "group refresh", "doc modified"}},
        {3, {"group layout none", "group refresh", "doc modified"}},
        {4, {"sweep reload", "group layout 10000000", "group refresh", "doc views"}},
    };
    for (const auto& [action, calls] : cases) {
        project.log.Clear();
        EXPECT_EQ(manager.UpdateParameterGroupsForAction(0, action, 0), 1) << action;
        EXPECT_EQ(project.log.calls, calls) << action;
    }
}

// Components report their results while the iteration changes; those updates leave the targets at
// the browser alone, so the group bar is not refreshed afterwards.
TEST_F(SystemManagerTest, CurrentIterationOfTheCurrentDesignVersionResetsItsComponents)
{
    // Version 1 is current, so a null layout makes the change apply to it. Then A's result
    // 0x10016001 and B's 0x10026001 are reported in turn.
    AsObject(project.Version(1))->SetIterationCount(3);
    project.log.Clear();

    EXPECT_EQ(manager.SetCurrentIteration(2, nullptr), TRUE);
    EXPECT_EQ(AsObject(project.Version(1))->GetCurrentIteration(), 2);
    EXPECT_EQ(project.log.calls,
              (Calls{"frame iterations 3 2", "browser renamed 10016001", "doc modified", "browser renamed 10026001",
                     "doc modified", "doc views", "doc modified"}));
}

TEST_F(SystemManagerTest, CurrentIterationOfALayoutSparesItsComponentsWhileACalculationRuns)
{
    CDS_CalculationScheduler scheduler;
    project.scheduler = &scheduler;
    // Version 2 is not current; passing it changes the iteration there and leaves version 1 at 0.
    AsObject(project.Version(2))->SetIterationCount(4);
    // While the scheduler runs, no component result is reported; only the views and the group
    // values refresh.
    scheduler.SetRunning(TRUE);
    project.log.Clear();

    EXPECT_EQ(manager.SetCurrentIteration(3, &project.Version(2)), TRUE);
    EXPECT_EQ(AsObject(project.Version(2))->GetCurrentIteration(), 3);
    EXPECT_EQ(AsObject(project.Version(1))->GetCurrentIteration(), 0);
    EXPECT_EQ(project.log.calls, (Calls{"frame iterations 4 3", "doc views", "group values", "doc modified"}));

    // Once the scheduler stops, the result of C, the only component on version 2, is reported as
    // 0x20016001.
    scheduler.SetRunning(FALSE);
    project.log.Clear();
    manager.SetCurrentIteration(1, &project.Version(2));
    EXPECT_EQ(project.log.calls, (Calls{"frame iterations 4 1", "browser renamed 20016001", "doc modified",
                                        "doc views", "doc modified"}));
}

TEST_F(SystemManagerTest, IterationCountRefreshesEveryPageWhateverTheTargets)
{
    // With browser-only targets every page is still refreshed. The count goes to the current
    // design version 1, whose current iteration stays 0.
    manager.SetUpdateTargets(UPDATE_TARGET_PROJECT_BROWSER);
    project.log.Clear();
    manager.SetIterationCount(4);
    EXPECT_EQ(AsObject(project.Version(1))->GetIterationCount(), 4);
    EXPECT_EQ(project.log.calls, (Calls{"frame iterations 4 0", "sweep iteration 4", "sweep refill",
                                        "results iteration 4", "results refill", "report", "child refresh all",
                                        "doc modified", "doc views"}));
}

TEST_F(SystemManagerTest, OutputProgressAndSingleRefreshesReachTheirWindows)
{
    // 0x81FF deselects every target, yet every call below still reaches its window, so these calls
    // ignore the selection.
    manager.SetUpdateTargets(0x81FF);
    project.log.Clear();
    ISystemManager* plugIn = &manager;
    plugIn->OutputText("Calculations done");
    // SetProgress logs its position before its text.
    plugIn->SetProgress(40, "Loading");
    plugIn->SetProgressText("Saving");
    plugIn->SetProgressPos(90);
    plugIn->ShowProgressAnimation(5, 12, 30, "Undo");
    plugIn->ShowProgressImage(nullptr, 10, "Image");
    plugIn->ShowProgressBitmap(7, 20, "Bitmap");
    plugIn->HideProgress();
    // 7 is what FakeMainFrame's window procedure answers for the refresh message, so the value
    // comes back through the window.
    EXPECT_EQ(plugIn->PostMainFrameUpdate(), 7) << "the main frame's answer";
    manager.ClearOutput();
    manager.UpdateAllBrowserPages();
    manager.ShowMainLayout();
    manager.UpdateSweepPage();
    manager.RefillResultsTab();
    manager.UpdateReportTab();
    manager.UpdateParameterGroups();
    // Refreshes the results page, all child views and the docker views, and returns TRUE.
    EXPECT_EQ(manager.RefreshResultViews(), TRUE);

    EXPECT_EQ(project.log.calls,
              (Calls{"output Calculations done", "progress pos 40", "progress text Loading", "progress text Saving",
                     "progress pos 90", "progress animation 5 12 30 Undo", "progress image 10 Image",
                     "progress bitmap 7 20 Bitmap", "progress hide", "frame refresh pages", "output clear",
                     "browser selection", "child main layout", "sweep refill", "results refill", "report",
                     "group values", "results refill", "child refresh all", "frame dockers"}));
}

// Removals reach the lists that hold what depends on the removed object: the design version's
// external graphs and optimizations and the project's views. Design version 2's component C has A's
// number and must keep what plots it.
TEST_F(SystemManagerTest, RemovalsReachTheListsThatDependOnTheObject)
{
    struct Expected {
        std::set<DWORD> externalGraphs1;
        std::set<DWORD> optimizations1;
        std::map<DWORD, std::set<DWORD>> views;
    };
    struct Case {
        const char* name;
        DWORD removed;
        Expected expected;
    };
    // x1 plots A, x2 plots B, y1 plots C; the optimizations work on A's gain, A's power, B's gain.
    constexpr DWORD x1 = 0x1000D001, x2 = 0x1000D002, y1 = 0x2000D001;
    constexpr DWORD gainA = 0x10015001, powerA = 0x10016001, spectrumA = 0x10017001, spectrumC = 0x20017001;
    const std::set<DWORD> allGraphs{x1, x2};
    const std::set<DWORD> allOptimizations{0x10008001, 0x10008002, 0x10008003};
    // Removing a component graph, an external graph or a design version only clears views; the
    // lists of version 1 stay whole.
    const Case cases[] = {
        {"component", 0x10010000,
         {{x2}, {0x10008003}, {{0x1002, {spectrumC, y1}}, {0x1003, {x2}}}}},
        {"result", powerA,
         {{x2},
          {0x10008001, 0x10008003},
          {{0x1001, {spectrumA}}, {0x1002, {spectrumA, spectrumC, y1}}, {0x1003, {x2}}}}},
        {"parameter", gainA,
         {{x2},
          {0x10008002, 0x10008003},
          {{0x1001, {spectrumA}}, {0x1002, {spectrumA, spectrumC, y1}}, {0x1003, {x2}}}}},
        {"component graph", spectrumA,
         {allGraphs, allOptimizations, {{0x1002, {spectrumC, x1, y1}}, {0x1003, {x2}}}}},
        {"external graph", x2,
         {allGraphs, allOptimizations, {{0x1001, {spectrumA}}, {0x1002, {spectrumA, spectrumC, x1, y1}}}}},
        {"design version", 0x10000000, {allGraphs, allOptimizations, {{0x1002, {spectrumC, y1}}}}},
    };
    // A fresh project for each row, since a removal changes the lists. It installs its own app
    // services and clears them when it is destroyed.
    for (const Case& test : cases) {
        Project fresh;
        Unit& ua = fresh.Place(1, "A");
        Unit& ub = fresh.Place(1, "B");
        Unit& uc = fresh.Place(2, "C");
        fresh.AddExternalGraph(1, ua.GainID(), ua.PowerID());
        fresh.AddExternalGraph(1, ub.GainID(), ub.PowerID());
        fresh.AddExternalGraph(2, uc.GainID(), uc.PowerID());
        fresh.AddOptimization(1, ua.GainID());
        fresh.AddOptimization(1, ua.PowerID());
        fresh.AddOptimization(1, ub.GainID());
        // These views are numbered 0x1001, 0x1002 and 0x1003, in this order.
        fresh.AddView({ua.SpectrumID()});
        fresh.AddView({ua.SpectrumID(), uc.SpectrumID(), x1, y1});
        fresh.AddView({x2});

        // Tracing component A: x1 goes with A's gain and power, and so do the optimizations on
        // them. 0x1001 loses its only ID and disappears. 0x1002 loses A's spectrum and x1 but
        // keeps C's spectrum 0x20017001 and y1.
        EXPECT_EQ(fresh.systemManager.UpdateObject(test.removed, UPDATE_ACTION_REMOVED, 0), 1) << test.name;
        EXPECT_EQ(IDsOf(*fresh.Version(1).GetExternalGraphMgr()), test.expected.externalGraphs1) << test.name;
        EXPECT_EQ(IDsOf(*fresh.Version(2).GetExternalGraphMgr()), std::set<DWORD>{y1}) << test.name;
        EXPECT_EQ(IDsOf(*fresh.Version(1).GetOptimizationMgr()), test.expected.optimizations1) << test.name;
        EXPECT_EQ(ViewContents(fresh.views), test.expected.views) << test.name;
        EXPECT_THAT(fresh.log.calls, testing::Contains("doc modified")) << test.name;
    }
}

TEST_F(SystemManagerTest, RemovingAComponentTellsEachListInTurn)
{
    // One graph, one optimization and two views depend on A; view 0x1002 also holds C's spectrum.
    project.AddExternalGraph(1, a.GainID(), a.PowerID());
    project.AddOptimization(1, a.GainID());
    project.AddView({a.SpectrumID()});
    project.AddView({a.SpectrumID(), c.SpectrumID(), 0x1000D001});
    project.log.Clear();

    // The page removals come first, then each dependent list in turn with its own "doc modified",
    // and the group bar last.
    manager.UpdateComponent(a.ID(), UPDATE_ACTION_REMOVED, 0);
    EXPECT_EQ(project.log.calls,
              (Calls{"browser removed 10010000", "sweep remove 10010000", "results remove 10010000",
                     // the external graph list drops its graph and says so
                     "browser removed 1000D001", "child remove graph 1002 1000D001", "doc modified",
                     // the optimization list
                     "browser removed 10008001", "doc modified",
                     // the view list: the first view loses its only graph and closes
                     "child remove graph 1001 10017001", "browser removed 1001", "child close view 1001",
                     "doc modified", "child remove graph 1002 10017001",
                     "group remove component 10010000", "doc modified"}));
}

// A subsystem (3) on design version 1 holding a subsystem (4) that holds a component (5).
TEST_F(SystemManagerTest, SubsystemsAreSearchedAndTheirPagesFollowTheirChanges)
{
    // Holds an extra reference, adopts, then appends, as Project::Place does for units.
    const auto placeOn = [](CDS_Layout& sheet, IExtObject* object) {
        object->AddRef();
        sheet.Adopt(object);
        sheet.AddTail(object);
    };
    auto* outer = new CDS_Subsystem;
    placeOn(project.Version(1), outer);
    auto* nested = new CDS_Subsystem;
    placeOn(*outer->GetInnerLayout(), nested);
    Unit* inner = new Unit("Inner");
    placeOn(*nested->GetInnerLayout(), inner);
    // Numbering continues on design version 1 through the nesting: outer 0x10030000, nested
    // 0x10040000, inner 0x10050000.
    ASSERT_EQ(inner->ID(), 0x10050000u);

    // Gives the subsystem that directly holds the object, or null for objects on the sheet itself.
    EXPECT_EQ(manager.GetSubsystemFromID(inner->ID()), static_cast<ISubsystem*>(nested));
    EXPECT_EQ(manager.GetSubsystemFromID(0x10040000), static_cast<ISubsystem*>(outer));
    EXPECT_EQ(manager.GetSubsystemFromID(a.ID()), nullptr);
    EXPECT_EQ(manager.GetSubsystemFromID(0x10030000), nullptr) << "the outer subsystem sits on the sheet itself";
    EXPECT_EQ(manager.GetObjectFromID(inner->GainID()), inner->Gain()) << "components inside are found too";

    const std::pair<LONG, std::vector<std::string>> cases[] = {
        {UPDATE_ACTION_ADDED, {"sweep swept deep 10030000"}},
        {UPDATE_ACTION_CHANGED, {"child refresh all", "child rename subsystem 10030000", "doc views"}},
    };
    for (const auto& [action, calls] : cases) {
        project.log.Clear();
        // An added subsystem has its parameters swept deeply, and a changed one has its page
        // renamed. IsSupersetOf allows other calls around these.
        manager.UpdateComponent(0x10030000, action, UPDATE_TARGET_SWEEP_PAGE | UPDATE_TARGET_VIEWS);
        EXPECT_THAT(project.log.calls, testing::IsSupersetOf(calls)) << action;
    }

    project.log.Clear();
    // With the views inverted out of the selection no subsystem page closes; with the views
    // selected, the pages close innermost first.
    manager.UpdateDesignVersion(0x10000000, UPDATE_ACTION_REMOVED, UPDATE_TARGETS_INVERT | UPDATE_TARGET_VIEWS);
    EXPECT_THAT(project.log.calls, testing::Not(testing::Contains(testing::StartsWith("child close subsystem"))));
    project.log.Clear();
    manager.UpdateDesignVersion(0x10000000, UPDATE_ACTION_REMOVED, UPDATE_TARGET_VIEWS);
    EXPECT_EQ(project.log.calls, (Calls{"child close subsystem 10040000", "child close subsystem 10030000",
                                        "doc modified", "frame iterations 1 0", "frame versions"}))
        << "the nested subsystem's page, then the outer one's";
}

TEST_F(SystemManagerTest, CallsFromAWorkerRunOnTheOwnerThreadWhileTheWorkerWaits)
{
    // Both forms of the owner thread's id: the std form to compare with the log, the native form
    // for posting.
    const auto owner = std::this_thread::get_id();
    const DWORD ownerThread = GetCurrentThreadId();
    std::latch queued(1);
    std::atomic<bool> first = true;
    // The hook runs for the owner thread; only its first run counts the latch down, since a
    // std::latch must not be counted below zero.
    vell::SetMessageWakeHook(ownerThread, [&] {
        if (first.exchange(false))
            queued.count_down();
    });
    project.log.Clear();

    ISystemManager* plugIn = &manager;
    std::atomic<bool> returned = false;
    LONG updated = 0;
    IExtObject* found = nullptr;
    const DWORD power = a.PowerID();
    // The worker calls the manager through ISystemManager; each call waits until the owner thread
    // has run it.
    std::thread worker([&] {
        plugIn->OutputText("Iteration 1 done");
        updated = plugIn->UpdateResult(power, UPDATE_ACTION_CHANGED, RESULT_UPDATE_TARGETS);
        found = plugIn->FindGlobalObject(GLOBAL_BIT_RATE);
        returned = true;
        // Wakes the owner's pump after the last call, so PumpMessagesUntil checks returned again.
        PostThreadMessage(ownerThread, WM_NULL, 0, 0);
    });
    // Blocks until the worker's first call is queued; the owner thread has not pumped yet.
    queued.wait();
    EXPECT_FALSE(returned) << "the worker waits for the owner thread";
    EXPECT_TRUE(project.log.calls.empty()) << "nothing runs before the owner thread handles it";

    // Pumping runs the queued calls one by one on this thread until the worker has returned.
    vell::PumpMessagesUntil([&] { return returned.load(); });
    worker.join();
    // The hook captures locals, so it is removed before they go out of scope.
    vell::SetMessageWakeHook(ownerThread, {});

    EXPECT_EQ(project.log.calls, (Calls{"output Iteration 1 done", "browser renamed 10016001", "doc modified"}));
    EXPECT_EQ(project.log.threads, std::vector<std::thread::id>(3, owner));
    EXPECT_EQ(updated, 1) << "the owner thread's answer";
    EXPECT_EQ(found, project.Version(1).GetParameterMgr()->FindByName(GLOBAL_BIT_RATE));
}

} // namespace

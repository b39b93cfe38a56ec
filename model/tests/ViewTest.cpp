/*
 * Tests views, which hold sets of graph identifiers, together with the view list and the four-pane
 * splitter view. The record tests compare stored bytes exactly and then load them back. Other
 * tests cover set operations and cloning, the refusal of corrupt list records without any change,
 * and how OnObjectRemoved prunes graphs and deletes views it leaves empty. The removal tests run
 * on the project built by ViewScene and read its call log.
 */
#include "model/CDS_SplitterView.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"

#include "framework/CDS_Graph.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"
#include "model/tests/SystemManagerFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vell::test;

namespace {

using Calls = std::vector<std::string>;

// Walks the view's positions until GetNextId returns a null position, so the identifiers come out
// in the view's internal map order.
std::vector<DWORD> IdsInOrder(const CDS_View& view)
{
    std::vector<DWORD> ids;
    for (POSITION position = view.GetStartPosition(); position != nullptr;)
        ids.push_back(view.GetNextId(position));
    return ids;
}

// Ignores order, for comparisons where only membership matters.
std::set<DWORD> Ids(const CDS_View& view)
{
    const std::vector<DWORD> ids = IdsInOrder(view);
    return {ids.begin(), ids.end()};
}

// Walks index steps from the head, so index must be below GetCount(). Each call starts from the
// head again.
CDS_View& ViewAt(CDS_ViewMgr& views, int index)
{
    POSITION position = views.GetHeadPosition();
    for (int i = 0; i < index; ++i)
        views.GetNext(position);
    return *dynamic_cast<CDS_View*>(views.GetNext(position)->GetObject());
}

// Maps each view's ID to its identifier set. Two lists compare equal when the same view IDs hold
// the same sets, whatever their order.
std::map<DWORD, std::set<DWORD>> Contents(CDS_ViewMgr& views)
{
    std::map<DWORD, std::set<DWORD>> contents;
    for (int i = 0; i < views.GetCount(); ++i)
        contents[ViewAt(views, i).GetID()] = Ids(ViewAt(views, i));
    return contents;
}

// The view record writes every entry as the identifier twice, each as a little-endian 32-bit word.
Bytes PairsOf(const std::vector<DWORD>& ids)
{
    Bytes bytes;
    for (DWORD id : ids)
        bytes = Concat({bytes, Le32(id), Le32(id)});
    return bytes;
}

// Two identifiers share bucket 14 of the map (id >> 4 modulo 17) and come out newest first; the
// others come out by bucket, whatever the order they were added in.
constexpr DWORD kBucket14Old = 0x1000D001;
constexpr DWORD kBucket7 = 0x10017001;
constexpr DWORD kBucket14New = 0x1000D002;
constexpr DWORD kBucket6 = 0x10027001;
// This is the order the record must hold: by bucket, with the newer of the two bucket-14
// identifiers first.
const std::vector<DWORD> kMapOrder{kBucket6, kBucket7, kBucket14New, kBucket14Old};

TEST(ViewTest, RecordHoldsTheIdentifiersInTheMapsOrder)
{
    CDS_View view;
    view.SetName("Eye diagrams");
    view.SetNumber(3);
    // The identifiers are added in an order unlike the map order, so the record's order cannot
    // come from insertion.
    for (DWORD id : {kBucket14Old, kBucket7, kBucket14New, kBucket6})
        view.AddId(id);
    EXPECT_EQ(view.AddId(kBucket7), 4) << "each identifier once";

    const Bytes bytes = Store([&](CArchive& ar) { view.Serialize(ar); });
    // After the object record and version string comes a 16-bit little-endian count of 4, then the
    // identifier pairs.
    EXPECT_EQ(bytes, Concat({ObjectRecord("Eye diagrams", 3, 0, 0, 1, "", "", 0), Str("$VER 1.0"),
                             Bytes{0x04, 0x00}, PairsOf(kMapOrder)}));

    CDS_View loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Ids(loaded), Ids(view));
    EXPECT_EQ(loaded.GetName(), "Eye diagrams");
    EXPECT_EQ(loaded.GetID(), 0x00001003u);
    // GetObjectIDKind reads the global g_dwObjectID, which must be set before the call.
    g_dwObjectID = loaded.GetID();
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_VIEW);
}

TEST(ViewTest, SetOperationsAndCloneKeepTheIdentifiersOnly)
{
    CDS_View view;
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(view.GetStartPosition(), nullptr);
    view.SetName("Spectra");
    view.SetNumber(4);
    for (DWORD id : {kBucket6, kBucket7, kBucket14Old})
        view.AddId(id);

    // The clone copies the identifiers but neither the name nor the number, as the next lines
    // check.
    std::unique_ptr<CDS_View> clone(dynamic_cast<CDS_View*>(view.Clone()->GetObject()));
    EXPECT_EQ(Ids(*clone), Ids(view));
    EXPECT_EQ(clone->GetName(), "");
    EXPECT_EQ(clone->GetNumber(), 0);

    EXPECT_TRUE(view.DependsOn(kBucket7));
    // RemoveId reports true only when the identifier was present, so a second removal returns
    // false.
    EXPECT_TRUE(view.RemoveId(kBucket7));
    EXPECT_FALSE(view.RemoveId(kBucket7));
    EXPECT_FALSE(view.DependsOn(kBucket7));
    EXPECT_TRUE(clone->DependsOn(kBucket7)) << "the clone holds its own identifiers";
    EXPECT_EQ(Ids(view), (std::set<DWORD>{kBucket6, kBucket14Old}));
}

TEST(ViewTest, ListRecordIsTheContainerRecordThenTheVersion)
{
    CDS_ViewMgr views;
    views.SetNumber(1);
    // InitChild numbers the views 1 and 2 in the order they are added, and that numbering appears
    // in their records below.
    for (const std::vector<DWORD>& ids : {std::vector<DWORD>{kBucket7}, std::vector<DWORD>{kBucket6, kBucket14Old}}) {
        auto* view = new CDS_View;
        views.AddTailObject(view);
        views.InitChild(view);
        for (DWORD id : ids)
            view->AddId(id);
    }
    EXPECT_EQ(views.GetID(), 0x00000001u);
    g_dwObjectID = views.GetID();
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_NONE);

    const Bytes bytes = Store([&](CArchive& ar) { views.Serialize(ar); });
    const Bytes view1 = Concat({ObjectRecord("", 1, 1, 0, 1, "", "", 0), Str("$VER 1.0"), Bytes{1, 0},
                                PairsOf({kBucket7})});
    const Bytes view2 = Concat({ObjectRecord("", 2, 1, 0, 1, "", "", 0), Str("$VER 1.0"), Bytes{2, 0},
                                PairsOf({kBucket6, kBucket14Old})});
    // The list record is the container's own record and version, then a 32-bit view count, then
    // each view's record, then a trailing zero word and a second version string.
    EXPECT_EQ(bytes, Concat({ObjectRecord("", 1, 0, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(2), view1, view2,
                             Le32(0), Str("$VER 1.0")}));

    CDS_ViewMgr loaded;
    // The list already holds a view that is also the current view. Loading must replace the
    // content and leave no current view.
    auto* stale = new CDS_View;
    loaded.AddTailObject(stale);
    loaded.SetCurrentView(stale);
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetCurrentView(), nullptr);
    EXPECT_EQ(Contents(loaded), Contents(views));
}

TEST(ViewTest, AListRecordWithTwoViewsOfOneIdentifierIsRefusedAndChangesNothing)
{
    CDS_ViewMgr source;
    source.SetNumber(1);
    source.EnableCategories(TRUE);
    source.GetCategories()->AddCategory("Eye diagrams");
    for (DWORD id : {kBucket7, kBucket6}) {
        auto* view = new CDS_View;
        source.AddTailObject(view);
        source.InitChild(view);
        view->AddId(id);
    }
    const Bytes sound = Store([&](CArchive& ar) { source.Serialize(ar); });

    // Builds a list record whose views all hold kBucket14Old under the given numbers. The two
    // corrupt records both yield two views with one identifier.
    const auto listOf = [](std::initializer_list<int> numbers) {
        Bytes views;
        for (int number : numbers)
            views = Concat({views, ObjectRecord("", number, 1, 0, 1, "", "", 0), Str("$VER 1.0"), Bytes{1, 0},
                            PairsOf({kBucket14Old})});
        return Concat({ObjectRecord("", 1, 0, 0, 1, "", "", 0), Str("$VER 1.0"),
                       Le32(static_cast<std::uint32_t>(numbers.size())), views, Le32(0), Str("$VER 1.0")});
    };
    struct Case {
        const char* name;
        Bytes record;
    };
    const Case corrupt[] = {
        {"one number twice", listOf({2, 1, 2})},
        {"numbers beyond the identifier's field that name the same view", listOf({1, 0x1001})},
    };

    CDS_ViewMgr views;
    auto* held = new CDS_View;
    views.AddTailObject(held);
    views.InitChild(held);
    held->AddId(kBucket14New);
    views.SetCurrentView(held);
    const auto before = Contents(views);
    // Each corrupt load must throw a generic archive exception and leave the held view, the
    // current view and the absent category list exactly as they were.
    for (const Case& test : corrupt) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ArchiveCause([&] { Load(test.record, [&](CArchive& ar) { views.Serialize(ar); }); }),
                  CArchiveException::genericException);
        EXPECT_EQ(Contents(views), before);
        EXPECT_EQ(views.GetCurrentView(), held);
        EXPECT_EQ(views.GetCategories(), nullptr);
    }

    // The sound record does replace everything. It clears the current view, and storing it again
    // reproduces the source's bytes, category list included.
    Load(sound, [&](CArchive& ar) { views.Serialize(ar); });
    EXPECT_EQ(views.GetCurrentView(), nullptr);
    EXPECT_EQ(Contents(views), Contents(source));
    EXPECT_EQ(Store([&](CArchive& ar) { views.Serialize(ar); }), sound) << "category list and all";
}

TEST(ViewTest, SplitterRecordIsTheFourPaneViewIdentifiers)
{
    CDS_View a;
    a.SetNumber(1);
    CDS_View c;
    c.SetNumber(3);
    const DWORD idA = a.GetID();
    const DWORD idC = c.GetID();
    ASSERT_NE(idA, idC);

    CDS_SplitterView splitter;
    splitter.SetGraph(1, &a);
    splitter.SetGraph(3, &c);
    // Pane 5 lands in none of the four panes: the record below holds only idA and idC in panes 1
    // and 3.
    splitter.SetGraph(5, &a);
    // Clearing pane 1's view keeps its identifier, so the record still writes idA for it.
    splitter.SetGraph(1, nullptr);
    EXPECT_EQ(splitter.GetGraph(1), nullptr);
    EXPECT_EQ(splitter.GetGraphId(1), idA) << "no view keeps the identifier";
    EXPECT_EQ(splitter.GetGraph(3), &c);
    EXPECT_EQ(splitter.GetGraphId(3), idC);
    EXPECT_EQ(splitter.GetGraph(5), nullptr);
    EXPECT_EQ(splitter.GetGraphId(0), 0u);

    const Bytes bytes = Store([&](CArchive& ar) { splitter.Serialize(ar); });
    // Empty panes are written as zero.
    EXPECT_EQ(bytes, Concat({Le32(idA), Le32(0), Le32(idC), Le32(0)}));

    CDS_SplitterView loaded;
    // A view set before loading is dropped: after the load every pane keeps only its identifier,
    // with no view attached.
    loaded.SetGraph(2, &a);
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    for (int pane = 1; pane <= 4; ++pane) {
        EXPECT_EQ(loaded.GetGraphId(pane), splitter.GetGraphId(pane)) << pane;
        EXPECT_EQ(loaded.GetGraph(pane), nullptr) << pane;
    }
}

constexpr DWORD gA = 0x10017001, gB = 0x10027001, gC = 0x20017001;
constexpr DWORD x1 = 0x1000D001, x2 = 0x1000D002, y1 = 0x2000D001;
constexpr DWORD kStale = 0x10097001;
constexpr DWORD v1 = 0x1001, v2 = 0x1002, v3 = 0x1003, v4 = 0x1004;

// Design version 1: A (graph gA, parameter pA, result rA) and B (graph gB, result rB), external graph
// x1 = pA against rA and x2 = a global parameter against rB. Design version 2: C, numbered as A, with
// gC and external graph y1 = pC against rC. Four views over them.
struct ViewScene {
    ViewScene()
    {
        project.AddExternalGraph(1, a.GainID(), a.PowerID());
        project.AddExternalGraph(1, project.GlobalID(1, GLOBAL_BIT_RATE), b.PowerID());
        project.AddExternalGraph(2, c.GainID(), c.PowerID());
        project.AddView({gA});
        project.AddView({gA, gB, gC});
        project.AddView({x1, y1});
        // The last is a graph of a component that no longer exists.
        project.AddView({x2, gC, kStale});
        // Clearing the log leaves only the calls made by the test itself.
        project.log.Clear();
    }

    Project project;
    // The members are built in declaration order, after project. The constructor body runs after
    // all of them, so a, b and c exist when the external graphs and views are added.
    Unit& a = project.Place(1, "A");
    Unit& b = project.Place(1, "B");
    Unit& c = project.Place(2, "C");
};

class ViewListTest : public testing::Test {
protected:
    ViewScene scene;
    Project& project = scene.project;
};

TEST(ViewListRemovalTest, RemovedObjectsTakeTheGraphsThatDependOnThem)
{
    ViewScene scene;
    Project& project = scene.project;
    Unit& a = scene.a;
    Unit& b = scene.b;
    Unit& c = scene.c;
    using ViewMap = std::map<DWORD, std::set<DWORD>>;
    // The expected view IDs v1 to v4 follow the order in which ViewScene adds the views.
    const ViewMap before{{v1, {gA}}, {v2, {gA, gB, gC}}, {v3, {x1, y1}}, {v4, {x2, gC, kStale}}};
    ASSERT_EQ(Contents(project.views), before);
    const auto changed = [&](std::initializer_list<std::pair<const DWORD, std::set<DWORD>>> changes,
                             std::initializer_list<DWORD> deleted = {}) {
        ViewMap after = before;
        for (const auto& [view, ids] : changes)
            after[view] = ids;
        for (DWORD view : deleted)
            after.erase(view);
        return after;
    };

    struct Case {
        const char* name;
        DWORD removed;
        ViewMap expected;
    };
    // For example, removing the design version drops gA, gB, x1, x2 and kStale. v1 becomes empty
    // and is deleted, while v2 and v4 keep gC and v3 keeps y1.
    const Case cases[] = {
        {"component graph, the only one of a view", gA, changed({{v2, {gB, gC}}}, {v1})},
        {"external graph", y1, changed({{v3, {x1}}})},
        {"result plotted", a.PowerID(), changed({{v3, {y1}}})},
        {"parameter plotted", c.GainID(), changed({{v3, {x1}}})},
        {"global parameter plotted", project.GlobalID(1, GLOBAL_BIT_RATE), changed({{v4, {gC, kStale}}})},
        {"component: its graphs and what plots it", a.ID(), changed({{v2, {gB, gC}}, {v3, {y1}}}, {v1})},
        {"component of the other design version with the same number", c.ID(),
         changed({{v2, {gA, gB}}, {v3, {x1}}, {v4, {x2, kStale}}})},
        {"component that no longer exists", 0x10090000, before},
        {"design version", 0x10000000, changed({{v2, {gC}}, {v3, {y1}}, {v4, {gC}}}, {v1})},
        {"view, whatever it holds", v2, changed({}, {v2})},
        {"port", a.OutID(), before},
        {"parameter not plotted", b.GainID(), before},
        {"optimization", 0x10008001, before},
        {"no kind", 0, before},
    };
    // Each case removes one object from a fresh scene, since removal changes the views.
    for (const Case& test : cases) {
        ViewScene fresh;
        fresh.project.views.OnObjectRemoved(test.removed);
        EXPECT_EQ(Contents(fresh.project.views), test.expected) << test.name;
    }
}

TEST_F(ViewListTest, AViewLeftEmptyIsClosedAndDeleted)
{
    CDS_View& first = ViewAt(project.views, 0);
    project.views.SetCurrentView(&first);

    // gA is removed from view 1001 first; emptying that view removes it from the browser, closes
    // it and marks the document modified before view 1002 is handled.
    project.views.OnObjectRemoved(gA);
    EXPECT_EQ(project.log.calls, (Calls{"child remove graph 1001 10017001", "browser removed 1001",
                                        "child close view 1001", "doc modified", "child remove graph 1002 10017001"}));
    EXPECT_EQ(project.views.GetCurrentView(), nullptr) << "the current view went with it";
    EXPECT_EQ(project.views.GetCount(), 3);
}

TEST_F(ViewListTest, OpenAllViewsOpensAPageForEachInListOrder)
{
    // Every view gets its own open call and modified mark, in list order.
    project.views.OpenAllViews();
    EXPECT_EQ(project.log.calls, (Calls{"child open view 1001", "doc modified", "child open view 1002", "doc modified",
                                        "child open view 1003", "doc modified", "child open view 1004",
                                        "doc modified"}));
}

} // namespace

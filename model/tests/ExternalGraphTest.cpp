/*
 * Tests the external graph manager and its graphs, each of which plots one source object's values
 * against another's over a project's iterations. Tests list graphs through Add, which hands them
 * to the fixture's manager, ties them to the fixture project and updates them. CountedGraph and
 * LiveGraphs let TearDown check that the manager deleted every graph it held or dropped. Points
 * are read as a view reads them, with Fetched, and compared with LengthAgainstPower. Other tests
 * store and load the manager record, feed it corrupt point counts and clone graphs.
 */
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_ExternalGraphMgr.h"

#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "model/tests/ProjectFixtures.h"
#include "platform/base/CArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vell::test::Block;
using vell::test::Bytes;
using vell::test::Concat;
using vell::test::F64;
using vell::test::kDesignVersion1;
using vell::test::Le32;
using vell::test::ObjectRecord;
using vell::test::ProjectSystemManager;
using vell::test::Str;
using vell::test::Told;

using Points = std::vector<std::pair<double, double>>;

// A function-local static shared by every CountedGraph and never reset, so each test must end with
// all of its graphs destroyed for the next TearDown check to hold.
int& LiveGraphs()
{
    static int live = 0;
    return live;
}

// Counted, so that a test sees the manager delete every graph it drops or holds.
class CountedGraph : public CDS_ExternalGraph {
public:
    // Counts up on construction and down in the destructor, which runs when the manager deletes
    // the graph.
    CountedGraph(DWORD x, DWORD y)
        : CDS_ExternalGraph(x, y)
    {
        ++LiveGraphs();
    }
    ~CountedGraph() override { --LiveGraphs(); }
};

// What a graph view reads: both arrays, then the count.
Points Fetched(IGraph& graph)
{
    // Both arrays are fetched before GetPointCount is asked, in the order a view uses, and the
    // count then bounds the reads of both.
    const double* x = graph.GetXData();
    const double* y = graph.GetYData();
    Points points;
    for (int i = 0; i < graph.GetPointCount(); ++i)
        points.emplace_back(x[i], y[i]);
    return points;
}

// Length against Power of a block numbered `number`, over n iterations.
Points LengthAgainstPower(int number, int n)
{
    Points points;
    // x is 100 times the block number plus the iteration, and y is the iteration squared; for
    // block 2 at iteration 9 that gives 209 and 81.
    for (int i = 0; i < n; ++i)
        points.emplace_back(100.0 * number + i, static_cast<double>(i) * i);
    return points;
}

class ExternalGraphTest : public testing::Test {
protected:
    // The parent and project are set before any graph is added, because listed graphs read their
    // sources through this project.
    void SetUp() override
    {
        m_graphs->SetParentID(kDesignVersion1);
        m_graphs->SetSystemManager(&m_project);
    }
    void TearDown() override
    {
        // Clears any active project a test installed and destroys the manager, whose graphs must
        // all be gone by the count check.
        vell::SetAppServices({});
        m_graphs.reset();
        EXPECT_EQ(LiveGraphs(), 0) << "the manager deletes the graphs it holds and those it drops";
    }

    // Lists a graph of the two sources, updated as the graph builder leaves it.
    CDS_ExternalGraph* Add(DWORD x, DWORD y)
    {
        // The manager takes the raw pointer and later deletes it, which TearDown's count confirms.
        // InitChild runs before Update so the first fetch goes through the manager's project.
        auto* graph = new CountedGraph(x, y);
        m_graphs->AddTailObject(graph);
        m_graphs->InitChild(graph);
        graph->Update();
        return graph;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (POSITION position = m_graphs->GetHeadPosition(); position;)
            names.emplace_back(m_graphs->GetNext(position)->GetName());
        return names;
    }

    static void MakeActive(CDS_SystemManager* systemManager)
    {
        vell::AppServices services;
        services.activeSystemManager = [systemManager] { return systemManager; };
        vell::SetAppServices(services);
    }

    Block m_laser{"Laser", 2, 10};
    Block m_amplifier{"Amplifier", 3, 10};
    Block m_preamp{"Preamp", 4, 5};
    ProjectSystemManager m_project{{&m_laser, &m_amplifier, &m_preamp}};
    std::unique_ptr<CDS_ExternalGraphMgr> m_graphs = std::make_unique<CDS_ExternalGraphMgr>();
};

// The name and the axis titles come from the two sources. The ten points come from the Laser's ten
// iterations, and the graph depends only on its own two sources.
TEST_F(ExternalGraphTest, GraphOfAResultAgainstASweptParameterTakesPointsTitlesAndName)
{
    CDS_ExternalGraph* graph = Add(m_laser.LengthID(), m_laser.PowerID());

    EXPECT_EQ(graph->IsEnabled(), 1);
    EXPECT_EQ(graph->GetName(), "Power vs. Length");
    EXPECT_EQ(graph->GetXAxisTitle(), "Length");
    EXPECT_EQ(graph->GetYAxisTitle(), "Power");
    EXPECT_EQ(graph->GetPointCount(), 10);
    EXPECT_EQ(Fetched(*graph), LengthAgainstPower(2, 10));
    EXPECT_EQ(m_graphs->GetID(), 0x10000006u);
    EXPECT_EQ(graph->GetID(), 0x1000D001u);
    EXPECT_EQ(graph->DependsOn(m_laser.LengthID()), TRUE);
    EXPECT_EQ(graph->DependsOn(m_laser.CountID()), FALSE);
}

TEST_F(ExternalGraphTest, UpdateOfSourcesThatDoNotFitDisablesTheGraphAndKeepsWhatItHad)
{
    struct Case {
        const char* name;
        DWORD x;
        DWORD y;
        bool disableFirst;
        // What a view reads afterwards: the sources' present values, as far as both have them.
        int fetchedPoints;
    };
    // An integer parameter, an unknown ID and a component cannot be plotted. The mismatched pair
    // sets the Preamp's 5 iterations against the Laser's 10, and the last case disables the graph
    // before updating.
    const Case cases[] = {
        {"integer parameter", m_laser.CountID(), m_laser.PowerID(), false, 0},
        {"no such object", MakeObjectID(1, 9, OBJECT_KIND_RESULT, 1), m_laser.PowerID(), false, 0},
        {"component", static_cast<IExtObject&>(m_laser).GetID(), m_laser.PowerID(), false, 0},
        {"different lengths", m_laser.LengthID(), m_preamp.PowerID(), false, 5},
        {"disabled graph", m_laser.LengthID(), m_laser.PowerID(), true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a graph that updated fine, so the kept name, titles and ten points
        // are the Amplifier's.
        CDS_ExternalGraph* graph = Add(m_amplifier.LengthID(), m_amplifier.PowerID());
        graph->SetXId(c.x);
        graph->SetYId(c.y);
        if (c.disableFirst)
            graph->SetEnabled(0);

        EXPECT_EQ(graph->Update(), FALSE);
        EXPECT_EQ(graph->IsEnabled(), 0);
        EXPECT_EQ(graph->GetName(), "Power vs. Length");
        EXPECT_EQ(graph->GetXAxisTitle(), "Length");
        EXPECT_EQ(graph->GetPointCount(), 10) << "the points fetched before stay";
        // Fetching reads the sources again: no points for sources that cannot be plotted, 5 for
        // the mismatched pair (the shorter of 5 and 10), and all 10 for the disabled graph.
        EXPECT_EQ(Fetched(*graph).size(), static_cast<size_t>(c.fetchedPoints));
        EXPECT_EQ(graph->Update(), FALSE) << "only SetEnabled brings a disabled graph back";
    }
}

TEST_F(ExternalGraphTest, SourcesOfDifferentLengthsHandOutXAndYAtOneCount)
{
    // The x source already has the new iteration count, the y source not yet.
    CDS_ExternalGraph* graph = Add(m_laser.LengthID(), m_amplifier.PowerID());
    m_laser.Resize(20);

    const double* x = graph->GetXData();
    const double* y = graph->GetYData();
    ASSERT_EQ(graph->GetPointCount(), 10);
    // 209 is 100 times block 2 plus 9 from the resized Laser; 81 is 9 squared from the Amplifier,
    // which still has 10 iterations.
    EXPECT_EQ(x[9], 209.0);
    EXPECT_EQ(y[9], 81.0);

    // After the swap the count stays at 10 and y serves the Laser's Length values, 209 at index 9.
    graph->SetXId(m_amplifier.PowerID());
    graph->SetYId(m_laser.LengthID());
    EXPECT_EQ(graph->GetYData()[9], 209.0);
    EXPECT_EQ(graph->GetPointCount(), 10);
}

TEST_F(ExternalGraphTest, SourcesAreReadThroughTheGraphsOwnProject)
{
    Block otherLaser{"Laser", 2, 4};
    ProjectSystemManager otherProject{{&otherLaser}};
    // The active project holds a Laser of only 4 iterations, so reading through it gives different
    // points from the fixture project.
    MakeActive(&otherProject);

    CDS_ExternalGraph* listed = Add(m_laser.LengthID(), m_laser.PowerID());
    EXPECT_EQ(Fetched(*listed), LengthAgainstPower(2, 10)) << "the manager's project, not the active one";

    // The graph builder updates a graph before it lists it: it belongs to the active project.
    CountedGraph unlisted(m_laser.LengthID(), m_laser.PowerID());
    EXPECT_EQ(unlisted.Update(), TRUE);
    EXPECT_EQ(Fetched(unlisted), LengthAgainstPower(2, 4));
}

// With no graphs UpdateAll returns TRUE. A disabled graph's Update returns FALSE, so UpdateAll
// reports FALSE here, yet it still brings the enabled graph to 20 points while the disabled one
// keeps its 10.
TEST_F(ExternalGraphTest, UpdateAllAfterTheIterationCountGrew)
{
    EXPECT_EQ(m_graphs->UpdateAll(), TRUE) << "no graph";

    CDS_ExternalGraph* enabled = Add(m_laser.LengthID(), m_laser.PowerID());
    CDS_ExternalGraph* disabled = Add(m_amplifier.LengthID(), m_amplifier.PowerID());
    disabled->SetEnabled(0);
    m_laser.Resize(20);
    m_amplifier.Resize(20);

    EXPECT_EQ(m_graphs->UpdateAll(), FALSE);
    EXPECT_EQ(enabled->GetPointCount(), 20);
    EXPECT_EQ(disabled->GetPointCount(), 10);
}

// A removal drops each graph that has the removed object as a source, or a component owning either
// source, and the graph whose own ID is removed. The project is told of each drop in list order.
TEST_F(ExternalGraphTest, RemovalsDropTheGraphsThatDependOnTheRemovedObject)
{
    struct Case {
        const char* name;
        DWORD removed;
        std::vector<std::string> left;
    };
    // Graphs 1 and 2 plot objects of one component each, graph 3 one of each.
    const Case cases[] = {
        {"component of both sources", static_cast<IExtObject&>(m_laser).GetID(), {"2"}},
        {"component of one source", static_cast<IExtObject&>(m_amplifier).GetID(), {"1"}},
        {"component of no source", static_cast<IExtObject&>(m_preamp).GetID(), {"1", "2", "3"}},
        {"component not in the project", MakeObjectID(1, 9, OBJECT_KIND_COMPONENT, 0), {"1", "2", "3"}},
        {"x source", m_laser.LengthID(), {"2"}},
        {"y source", m_amplifier.PowerID(), {"1"}},
        {"parameter of no graph", m_laser.CountID(), {"1", "2", "3"}},
        {"the graph itself", MakeObjectID(1, 0, OBJECT_KIND_EXTERNAL_GRAPH, 2), {"1", "3"}},
        {"port", m_laser.PortID(), {"1", "2", "3"}},
        {"design version", kDesignVersion1, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the list and resetting the numbering gives the three graphs the numbers 1 to 3
        // again in each case, which the case removing graph 2 by its ID depends on.
        m_graphs->DeleteAll();
        m_graphs->ResetNumbering();
        m_project.told.clear();
        Add(m_laser.LengthID(), m_laser.PowerID())->SetName("1");
        Add(m_amplifier.LengthID(), m_amplifier.PowerID())->SetName("2");
        Add(m_laser.LengthID(), m_amplifier.PowerID())->SetName("3");
        std::vector<Told> announced;
        // The expected announcements come from the graphs missing from the case's left list, taken
        // in list order.
        for (POSITION position = m_graphs->GetHeadPosition(); position;) {
            IExtObject* graph = m_graphs->GetNext(position);
            if (std::find(c.left.begin(), c.left.end(), std::string(graph->GetName())) == c.left.end())
                announced.push_back({"graph", graph->GetID(), UPDATE_ACTION_REMOVED, 0});
        }

        m_graphs->OnObjectRemoved(c.removed);

        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(m_project.told, announced);
    }
}

TEST_F(ExternalGraphTest, RecordHoldsSourcesAndPointsAndLoadsBack)
{
    Block tap{"Tap", 5, 2};
    ProjectSystemManager project{{&tap}};
    m_graphs->SetSystemManager(&project);
    CDS_ExternalGraph* graph = Add(tap.LengthID(), tap.PowerID());
    graph->SetAttribute2(7);
    // After its layout record, a version string, both axis titles and five Le32 fields holding
    // Attribute2's 7, the graph writes four empty strings and a second version string. Then come
    // both source IDs, the point count, and each point as an x and a y double: 500, 0 and 501, 1
    // for the Tap's two iterations.
    const Bytes graphRecord = Concat({
        ObjectRecord("Power vs. Length", 1, 0x10000006, 0, 1, "", "", 0),
        Str("$VER 1.0"), Str("Length"), Str("Power"), Le32(1), Le32(0), Le32(7), Le32(0), Le32(0),
        Str(""), Str(""), Str(""), Str(""),
        Str("$VER 1.0"), Le32(tap.LengthID()), Le32(tap.PowerID()), Le32(2),
        F64(500.0), F64(0.0), F64(501.0), F64(1.0),
    });
    // The manager wraps the graph records in its own layout record, version string and graph
    // count, with a trailing zero after them.
    const Bytes managerRecord = Concat({
        ObjectRecord("", 0, kDesignVersion1, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(1), graphRecord, Le32(0),
    });

    const Bytes stored = vell::test::Store([&](CArchive& ar) { m_graphs->Serialize(ar); });
    EXPECT_EQ(stored, managerRecord);

    // Loaded where the sources have other values: the points read are kept until the next fetch.
    tap.Resize(3);
    ProjectSystemManager elsewhere;
    MakeActive(&elsewhere);
    CDS_ExternalGraphMgr loaded;
    loaded.SetSystemManager(&project);
    vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), managerRecord);
    auto* loadedGraph = dynamic_cast<CDS_ExternalGraph*>(loaded.GetHead());
    EXPECT_EQ(loadedGraph->GetXId(), tap.LengthID());
    EXPECT_EQ(loadedGraph->GetYId(), tap.PowerID());
    EXPECT_EQ(loadedGraph->Update(), TRUE) << "a loaded graph reads through its manager's project";
    // Only after Update do the points show Tap's three iterations in the manager's project.
    EXPECT_EQ(Fetched(*loadedGraph), LengthAgainstPower(5, 3));
}

TEST_F(ExternalGraphTest, CorruptPointCountsRaiseTheArchiveException)
{
    // A graph record that stops just before the point count, with both source IDs already read.
    const Bytes head = Concat({
        ObjectRecord("g", 1, 0x10000006, 0, 1, "", "", 0),
        Str("$VER 1.0"), Str(""), Str(""), Le32(1), Le32(0), Le32(0), Le32(0), Le32(0),
        Str(""), Str(""), Str(""), Str(""), Str("$VER 1.0"), Le32(0x10025001), Le32(0x10026001),
    });
    struct Case {
        const char* name;
        Bytes tail;
        int cause;
        CString detail;
    };
    // Each detail's offset lies just past the four-byte count, at head.size() + 4. A count of 1000
    // asks for 16000 bytes, two 8-byte doubles per point, while only two doubles follow.
    const Case cases[] = {
        {"negative count", Le32(0xFFFFFFFF), CArchiveException::genericException,
         "external graph points: count -1 at offset " + CString(std::to_string(head.size() + 4).c_str())},
        {"more points than bytes", Concat({Le32(1000), F64(1.0), F64(2.0)}), CArchiveException::endOfFile,
         "16000 bytes wanted, 16 left at offset " + CString(std::to_string(head.size() + 4).c_str())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_ExternalGraph graph;
        const vell::test::ArchiveFailure failure = vell::test::ArchiveFailureOf(
            [&] { vell::test::Load(Concat({head, c.tail}), [&](CArchive& ar) { graph.Serialize(ar); }); });
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_EQ(failure.detail, c.detail);
        EXPECT_EQ(graph.GetXId(), 0x10025001u) << "what was read before the failure stays";
        EXPECT_EQ(graph.GetPointCount(), 0);
    }
}

// A clone carries only the source IDs and the enabled flag. Points, name, axis titles and number
// all start empty, whether the original was enabled or not.
TEST_F(ExternalGraphTest, CloneHasTheSourcesAndEnabledFlagOnly)
{
    for (const LONG enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        CDS_ExternalGraph* graph = Add(m_laser.LengthID(), m_laser.PowerID());
        graph->SetEnabled(enabled);

        // The unique_ptr owns the clone and deletes it directly, outside the manager.
        std::unique_ptr<CDS_ExternalGraph> clone(dynamic_cast<CDS_ExternalGraph*>(graph->Clone()));

        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetXId(), m_laser.LengthID());
        EXPECT_EQ(clone->GetYId(), m_laser.PowerID());
        EXPECT_EQ(clone->IsEnabled(), enabled);
        EXPECT_EQ(clone->GetPointCount(), 0);
        EXPECT_EQ(clone->GetName(), "");
        EXPECT_EQ(clone->GetXAxisTitle(), "");
        EXPECT_EQ(clone->GetNumber(), 0);
    }
}

} // namespace

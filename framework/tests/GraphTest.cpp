/*
 * Checks component graphs and the graph manager. A component graph keeps one curve per iteration:
 * X and Y arrays plus label, style and size array. When enabled, its Update asks its owner's
 * EndIterationA. It stores only its graph fields, and its clones take the curves and the enabled
 * flag. CountingOwner supplies an ICIDF owner that counts EndIterationA calls and records its own
 * deletion. The manager tests cover combining Update answers, creating children at the head with
 * the manager's owner, and the identifiers of the manager and its children, with g_dwObjectID
 * reset between steps.
 */
#include "framework/CDS_ComponentGraph.h"
#include "framework/CDS_GraphMgr.h"
#include "framework/ICIDF.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vell::test::Bytes;

std::vector<double> XValues(IGraph& graph)
{
    const double* values = graph.GetXData();
    // Null X data gives an empty vector. Otherwise only GetPointCount values are copied, which may
    // be fewer than the array holds.
    return values ? std::vector<double>(values, values + graph.GetPointCount()) : std::vector<double>{};
}

// An owner whose reference count starts at 0, as a component's does: a QueryInterface followed by
// Release would delete it.
class CountingOwner : public ICIDF {
public:
    explicit CountingOwner(LONG answer, bool* deleted)
        : m_answer(answer)
        , m_deleted(deleted)
    {
    }
    virtual ~CountingOwner() { *m_deleted = true; }

    // Only IID_ICIDF is answered, and the out pointer is cleared on refusal.
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (riid != IID_ICIDF) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ICIDF*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override
    {
        if (--m_count == 0) {
            delete this;
            return 0;
        }
        return m_count;
    }
    void ReleaseSignals() override {}
    // Counts its calls and returns the configured answer, which Update turns into its result.
    LONG EndIterationA() override
    {
        ++calls;
        return m_answer;
    }
    LONG EndIterationB() override { return 0; }
    LONG ResetCalculation() override { return 0; }
    LONG EndIterationC() override { return 0; }
    LONG Calculate() override { return 0; }
    BOOL IsReady() override { return FALSE; }
    BOOL BeginRun() override { return TRUE; }
    BOOL EndRun() override { return FALSE; }
    CStringArray* GetMessages() override { return nullptr; }
    LONG SetError(CString) override { return 1; }
    CString GetStatusText(LONG) override { return ""; }
    LONG GetState() override { return 2; }
    void SetState(LONG) override {}
    LONG Reserved() override { return 1; }
    void SetCalcFlag(LONG) override {}
    LONG GetCalcFlag() override { return 1; }
    void SetNotifyWindow(HWND) override {}
    void SetThreadID(DWORD) override {}

    int calls = 0;

private:
    ULONG m_count = 0;
    LONG m_answer;
    bool* m_deleted;
};

TEST(GraphTest, NewComponentGraphsHaveOneEmptyEnabledCurve)
{
    CDS_ComponentGraph graph;
    EXPECT_EQ(graph.IsEnabled(), 1);
    EXPECT_EQ(graph.GetIterationCount(), 1);
    // No data is set yet, so the point count is 0 and GetXData is null.
    EXPECT_EQ(graph.GetPointCount(), 0);
    EXPECT_EQ(graph.GetXData(), nullptr);
}

TEST(GraphTest, PointCountIsWhatBothArraysHold)
{
    CDS_ComponentGraph graph;
    double x[] = {1, 2, 3, 4, 5};
    double y[] = {10, 20, 30};
    graph.SetXData(x, 5);
    // 5 X values and no Y values give a point count of 0, so XValues is empty. Setting 3 Y values
    // makes it 3, here the smaller of the two lengths, and only the first three X values show.
    EXPECT_EQ(XValues(graph), (std::vector<double>{}));
    graph.SetYData(y, 3);
    EXPECT_EQ(graph.GetPointCount(), 3);
    EXPECT_EQ(XValues(graph), (std::vector<double>{1, 2, 3}));
    // SetPointCount overrides the derived count, here to 5 although Y holds only 3 values.
    graph.SetPointCount(5);
    EXPECT_EQ(graph.GetPointCount(), 5);
}

TEST(GraphTest, NewIterationsStartWithTheFirstCurveAndKeepTheirOwn)
{
    CDS_ComponentGraph graph;
    double x[] = {1, 2, 3, 4};
    graph.SetXData(x, 4);
    graph.SetYData(x, 4);
    graph.SetLabel("first");
    graph.SetStyle1(7);
    LONG sizes[] = {2, 2};
    graph.SetSizeArray(sizes, 2);
    static_cast<IExtObject&>(graph).SetIterationCount(3);

    static_cast<IExtObject&>(graph).SetCurrentIteration(2);
    // Iteration 2 starts with the first curve's data but not its label, style or size array, which
    // are empty.
    EXPECT_EQ(XValues(graph), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(graph.GetLabel(), "");
    EXPECT_EQ(graph.GetStyle1(), 0);
    EXPECT_EQ(graph.GetSizeArrayCount(), 0);
    double other[] = {9, 9};
    graph.SetXData(other, 2);
    // Back on iteration 0 the X data is still 1 to 4, so the two values set on iteration 2 went to
    // that iteration's own curve.
    static_cast<IExtObject&>(graph).SetCurrentIteration(0);
    EXPECT_EQ(XValues(graph), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(graph.GetSizeArrayCount(), 2);

    // Iteration 5 lies outside the count of 3.
    static_cast<IExtObject&>(graph).SetCurrentIteration(5);
    EXPECT_EQ(graph.GetPointCount(), 0) << "an iteration without a curve has no points";
    EXPECT_EQ(graph.SetXData(other, 2), TRUE);
}

TEST(GraphTest, UpdateAsksTheOwnerWithoutTouchingItsCount)
{
    struct Case {
        const char* name;
        LONG enabled;
        LONG answer;
        BOOL expected;
        int calls;
    };
    // A disabled graph answers FALSE without asking the owner. An enabled one asks once and
    // succeeds only when the answer is 0.
    const Case cases[] = {
        {"disabled", 0, 0, FALSE, 0},
        {"refreshed", 1, 0, TRUE, 1},
        {"refresh failed", 1, 1, FALSE, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        bool deleted = false;
        auto* owner = new CountingOwner(row.answer, &deleted);
        CDS_ComponentGraph graph;
        // The owner is handed over with its count at 0. If Update took and dropped a reference,
        // the owner would delete itself and deleted would turn true.
        graph.SetOwner(owner);
        graph.SetEnabled(row.enabled);
        EXPECT_EQ(graph.Update(), row.expected);
        ASSERT_FALSE(deleted);
        EXPECT_EQ(owner->calls, row.calls);
        // No reference was ever taken, so the test deletes the owner directly.
        delete owner;
    }
    CDS_ComponentGraph withoutOwner;
    // Without an owner there is nothing to ask, and Update succeeds.
    EXPECT_EQ(withoutOwner.Update(), TRUE);
}

TEST(GraphTest, StoresTheGraphRecordWithoutCurvesAndKeepsTheCurrentIteration)
{
    CDS_ComponentGraph graph;
    graph.SetName("Spectrum");
    graph.SetXAxisTitle("f");
    graph.SetYAxisTitle("P");
    graph.SetAttribute1(1);
    graph.SetAttribute4(4);
    graph.SetText2("t2");
    // After the base record come the graph's own version string, the two axis titles, five
    // four-byte values (attribute 1 first, attribute 4 last) and four strings with text 2 second.
    // No curve data is written.
    const Bytes expected = vell::test::Concat(
        {vell::test::ObjectRecord("Spectrum", 0, 0, 0, 1, "", "", 0), vell::test::Str("$VER 1.0"),
         vell::test::Str("f"), vell::test::Str("P"), vell::test::Le32(1), vell::test::Le32(1), vell::test::Le32(0),
         vell::test::Le32(0), vell::test::Le32(4), vell::test::Str(""), vell::test::Str("t2"), vell::test::Str(""),
         vell::test::Str("")});
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { graph.Serialize(ar); });
    EXPECT_EQ(bytes, expected);

    CDS_ComponentGraph loaded;
    double x[] = {1, 2};
    // Curve data set before loading must survive, since the record holds none.
    loaded.SetXData(x, 2);
    loaded.SetYData(x, 2);
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetName(), "Spectrum");
    EXPECT_EQ(loaded.GetYAxisTitle(), "P");
    EXPECT_EQ(loaded.GetAttribute4(), 4);
    EXPECT_EQ(loaded.GetText2(), "t2");
    EXPECT_EQ(XValues(loaded), (std::vector<double>{1, 2}));
}

TEST(GraphTest, ClonesCopyTheCurvesAndTheEnabledFlagOnly)
{
    CDS_ComponentGraph graph;
    graph.SetName("G");
    double x[] = {3, 4};
    graph.SetXData(x, 2);
    graph.SetYData(x, 2);
    static_cast<IExtObject&>(graph).SetIterationCount(3);
    graph.SetEnabled(0);
    IExtObject* clone = graph.Clone();
    // Clone returns an IExtObject, and GetObject reaches the concrete graph so it can be
    // inspected.
    auto* copy = dynamic_cast<CDS_ComponentGraph*>(clone->GetObject());
    ASSERT_NE(copy, nullptr);
    // Name and iteration count are not cloned: the name is empty and the count is back to 1.
    EXPECT_EQ(copy->GetName(), "");
    EXPECT_EQ(copy->IsEnabled(), 0);
    EXPECT_EQ(copy->GetIterationCount(), 1);
    static_cast<IExtObject*>(copy)->SetCurrentIteration(2);
    // Even so, iteration 2 of the copy shows the curve data 3 and 4, so the curves came across.
    EXPECT_EQ(XValues(*copy), (std::vector<double>{3, 4}));
    delete copy;
}

TEST(GraphMgrTest, UpdateGraphsUpdatesEveryGraphAndCombinesTheAnswers)
{
    CDS_GraphMgr manager;
    auto* enabled = new CDS_ComponentGraph;
    auto* disabled = new CDS_ComponentGraph;
    disabled->SetEnabled(0);
    manager.AddTailObject(enabled);
    // With one enabled graph and no owner, UpdateGraphs succeeds. Adding a disabled graph, whose
    // Update answers FALSE, makes the combined answer FALSE.
    EXPECT_EQ(manager.UpdateGraphs(), TRUE);
    manager.AddTailObject(disabled);
    EXPECT_EQ(manager.UpdateGraphs(), FALSE);
    manager.DeleteAll();
}

TEST(GraphMgrTest, CreatesGraphsForLoadingAtTheHeadWithTheOwner)
{
    bool deleted = false;
    CountingOwner owner(0, &deleted);
    CDS_GraphMgr manager;
    manager.SetOwner(&owner);
    // g_dwObjectID is a global, reset to 0 before each identifier step so that a value left by an
    // earlier call cannot leak in.
    g_dwObjectID = 0;
    manager.SetParentID(MakeObjectID(1, 4, OBJECT_KIND_COMPONENT, 0));
    auto* existing = new CDS_ComponentGraph;
    manager.AddTailObject(existing);
    // CreateChildren(1) adds one graph at the head, ahead of the existing one, and gives it the
    // manager's owner.
    manager.CreateChildren(1);
    ASSERT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetTail(), static_cast<IExtObject*>(existing));
    auto* created = dynamic_cast<CDS_ComponentGraph*>(manager.GetHead()->GetObject());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetOwner(), static_cast<IUnknown*>(&owner));

    g_dwObjectID = 0;
    // The manager's identifier keeps the parent's first two parts and takes the manager kind with
    // the graphs-manager constant.
    EXPECT_EQ(manager.GetID(), MakeObjectID(1, 4, OBJECT_KIND_MANAGER, OBJECT_MANAGER_GRAPHS));
    const DWORD id = manager.InitChild(existing);
    g_dwObjectID = 0;
    // InitChild returns the child's identifier: the graph kind with the child's number as its last
    // part.
    EXPECT_EQ(id, MakeObjectID(1, 4, OBJECT_KIND_GRAPH, static_cast<DWORD>(existing->GetNumber())));
    void* out = nullptr;
    // The manager answers both its graph-manager interface and the generic manager interface.
    EXPECT_EQ(manager.QueryInterface(IID_IGraphMgr, &out), S_OK);
    EXPECT_EQ(manager.QueryInterface(IID_IExtObjectMgr, &out), S_OK);
    manager.DeleteAll();
}

} // namespace

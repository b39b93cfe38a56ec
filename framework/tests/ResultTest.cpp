/*
 * Tests for CDS_Result and CDS_ResultMgr, driven only through their public and interface methods.
 * Result tests cover the per-iteration value list, GetValue bounds, cloning, and the stored
 * record, which is compared byte for byte against the hand-built bytes from RecordBytes.h. Manager
 * tests cover loading more results than the manager holds, copying, interface answers, identifier
 * composition and NotifyAll. RecordingSystemManager captures each UpdateResult call so the
 * notifications can be compared as a list. Tests that read identifiers set the global g_dwObjectID
 * before calling GetID or GetObjectIDKind.
 */
#include "framework/CDS_Result.h"
#include "framework/CDS_ResultMgr.h"
#include "framework/tests/NullSystemManager.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

using vell::test::Bytes;

// Copies the result's values into a vector so whole lists can be compared. A null pointer from
// GetValues becomes an empty vector, which is what a result built with 1 gives.
std::vector<double> Values(IResult& result)
{
    int count = 0;
    // The count comes back through the out-parameter; other tests pass nullptr when they only need
    // the pointer.
    const double* values = result.GetValues(&count);
    return values ? std::vector<double>(values, values + count) : std::vector<double>{};
}

class RecordingSystemManager : public vell::test::NullSystemManager {
public:
    // Keeps every call in order so a test can compare the exact sequence; always answers 1.
    LONG UpdateResult(DWORD id, LONG action, LONG targets) override
    {
        results.emplace_back(id, action, targets);
        return 1;
    }

    std::vector<std::tuple<DWORD, LONG, LONG>> results;
};

// A default result starts with one zero value. Growing to 4 keeps the first value and pads with
// zeros, and shrinking to 2 truncates. A result built with 1 keeps no values at any count.
TEST(ResultTest, KeepsOneValuePerIterationWhenItStoresValues)
{
    CDS_Result result;
    EXPECT_EQ(Values(result), (std::vector<double>{0.0}));
    static_cast<IExtObject&>(result).SetIterationCount(4);
    result.GetValues(nullptr)[0] = 1.0;
    EXPECT_EQ(Values(result), (std::vector<double>{1.0, 0.0, 0.0, 0.0}));
    static_cast<IExtObject&>(result).SetIterationCount(2);
    EXPECT_EQ(Values(result), (std::vector<double>{1.0, 0.0}));

    CDS_Result withoutValues(1);
    static_cast<IExtObject&>(withoutValues).SetIterationCount(5);
    EXPECT_EQ(Values(withoutValues), std::vector<double>{});
}

// With values {1, 2, 3}, iteration 2 reads 3. Iteration 7 lies past the three stored values and
// reads NaN, as does a result that stores none.
TEST(ResultTest, GetValueReadsTheCurrentIterationAndFailsOutsideTheStoredOnes)
{
    CDS_Result result;
    static_cast<IExtObject&>(result).SetIterationCount(3);
    double* values = result.GetValues(nullptr);
    values[0] = 1.0;
    values[1] = 2.0;
    values[2] = 3.0;
    static_cast<IExtObject&>(result).SetCurrentIteration(2);
    EXPECT_EQ(result.GetValue(), 3.0);
    static_cast<IExtObject&>(result).SetCurrentIteration(7);
    EXPECT_TRUE(std::isnan(result.GetValue()));

    CDS_Result withoutValues(1);
    EXPECT_TRUE(std::isnan(withoutValues.GetValue()));
}

// After the common object record (name "Power", iteration count 3) come the result's own version
// string, the listed flag 1, the storage flag 0 and, because that flag is 0, the three values as
// little-endian doubles.
TEST(ResultTest, StoresItsRecordByteForByteAndReadsItBack)
{
    CDS_Result result;
    result.SetName("Power");
    result.SetListed(1);
    static_cast<IExtObject&>(result).SetIterationCount(3);
    double* values = result.GetValues(nullptr);
    values[0] = 0.5;
    values[1] = -1.0;
    values[2] = 2.0;
    const Bytes expected =
        vell::test::Concat({vell::test::ObjectRecord("Power", 0, 0, 0, 3, "", "", 0), vell::test::Str("$VER 1.0"),
                            vell::test::Le32(1), vell::test::Le32(0), vell::test::F64(0.5), vell::test::F64(-1.0),
                            vell::test::F64(2.0)});
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { result.Serialize(ar); });
    EXPECT_EQ(bytes, expected);

    // A result that kept no values takes the archive's values all the same.
    CDS_Result loaded(1);
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    // The storage flag is taken from the record, so the constructor's 1 becomes 0 and the values
    // are read.
    EXPECT_EQ(loaded.GetStorageFlag(), 0);
    EXPECT_EQ(loaded.IsListed(), 1);
    EXPECT_EQ(Values(loaded), (std::vector<double>{0.5, -1.0, 2.0}));

    // Storage flag 1 is written and no doubles follow it; the object record carries the default
    // iteration count of 1.
    CDS_Result withoutValues(1);
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { withoutValues.Serialize(ar); }),
              vell::test::Concat({vell::test::ObjectRecord("", 0, 0, 0, 1, "", "", 0), vell::test::Str("$VER 1.0"),
                                  vell::test::Le32(0), vell::test::Le32(1)}));
}

TEST(ResultTest, ClonesCopyFlagsAndValues)
{
    CDS_Result result;
    static_cast<IExtObject&>(result).SetIterationCount(2);
    result.GetValues(nullptr)[1] = 4.0;
    result.SetListed(1);
    IExtObject* clone = result.Clone();
    IResult* copy = nullptr;
    ASSERT_EQ(clone->QueryInterface(IID_IResult, reinterpret_cast<void**>(&copy)), S_OK);
    EXPECT_EQ(Values(*copy), (std::vector<double>{0.0, 4.0}));
    EXPECT_EQ(copy->IsListed(), 1);
    // The clone is freed through GetObject, the object behind the interface pointer.
    delete clone->GetObject();
}

// The source holds three results, "first" at the head. The target holds two, so loading adds one;
// the test expects it at the head with "first", and a and b keep their places after it.
TEST(ResultMgrTest, LoadingMoreResultsThanExistCreatesThemAtTheHead)
{
    CDS_ResultMgr source;
    for (int i = 0; i < 3; ++i) {
        auto* result = new CDS_Result;
        result->SetName(i == 0 ? "first" : "other");
        source.AddTailObject(result);
        source.InitChild(result);
    }
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });

    CDS_ResultMgr target;
    auto* a = new CDS_Result;
    auto* b = new CDS_Result;
    target.AddTailObject(a);
    target.AddTailObject(b);
    vell::test::Load(bytes, [&](CArchive& ar) { target.Serialize(ar); });
    ASSERT_EQ(target.GetCount(), 3);
    IExtObjectMgr& list = target;
    POSITION position = list.GetHeadPosition();
    IExtObject* head = list.GetNext(position);
    EXPECT_EQ(head->GetName(), "first");
    EXPECT_EQ(list.GetNext(position), static_cast<IExtObject*>(a));
    EXPECT_EQ(list.GetNext(position), static_cast<IExtObject*>(b));
}

// The manager answers IResultMgr and IExtObject but not IExtObjectMgr. GetID keeps the parent's 2
// and 5 and puts the manager kind and OBJECT_MANAGER_RESULTS in the last two parts.
TEST(ResultMgrTest, AnswersNoContainerInterfaceAndComposesItsIdentifier)
{
    CDS_ResultMgr manager;
    g_dwObjectID = 0;
    manager.SetParentID(MakeObjectID(2, 5, OBJECT_KIND_COMPONENT, 0));
    void* out = nullptr;
    EXPECT_EQ(manager.QueryInterface(IID_IExtObjectMgr, &out), E_NOINTERFACE);
    EXPECT_EQ(manager.QueryInterface(IID_IResultMgr, &out), S_OK);
    EXPECT_EQ(manager.QueryInterface(IID_IExtObject, &out), S_OK);
    g_dwObjectID = 0;
    EXPECT_EQ(manager.GetID(), MakeObjectID(2, 5, OBJECT_KIND_MANAGER, OBJECT_MANAGER_RESULTS));
}

// NotifyAll calls UpdateResult once per result, in list order, with the ID InitChild returned and
// with 2 for both action and targets. Loading that ID into g_dwObjectID shows its kind is
// OBJECT_KIND_RESULT.
TEST(ResultMgrTest, NotifyAllReportsEveryResultAsChanged)
{
    RecordingSystemManager systemManager;
    CDS_ResultMgr manager;
    g_dwObjectID = 0;
    manager.SetParentID(MakeObjectID(1, 2, OBJECT_KIND_COMPONENT, 0));
    manager.SetSystemManager(&systemManager);
    std::vector<DWORD> ids;
    for (int i = 0; i < 2; ++i) {
        auto* result = new CDS_Result;
        manager.AddTailObject(result);
        ids.push_back(manager.InitChild(result));
    }
    manager.NotifyAll();
    EXPECT_EQ(systemManager.results, (std::vector<std::tuple<DWORD, LONG, LONG>>{{ids[0], 2, 2}, {ids[1], 2, 2}}));
    g_dwObjectID = ids[1];
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_RESULT);
}

// CopyFrom copies the first of the other's results into the existing object, so the same pointer
// now carries "A". The other's surplus "B" is cloned onto the tail.
TEST(ResultMgrTest, CopyAssignsPairsAndClonesTheOthersSurplus)
{
    CDS_ResultMgr other;
    for (const char* name : {"A", "B"}) {
        auto* result = new CDS_Result;
        result->SetName(name);
        other.AddTailObject(result);
        other.InitChild(result);
    }
    CDS_ResultMgr copy;
    auto* mine = new CDS_Result;
    copy.AddTailObject(mine);
    copy.CopyFrom(other);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetHead(), static_cast<IExtObject*>(mine));
    EXPECT_EQ(mine->GetName(), "A");
    EXPECT_EQ(copy.GetTail()->GetName(), "B");
}

// None of the 4096 results is numbered. The copy keeps 4095 of them, and none of those is found
// under number 0.
TEST(ResultMgrTest, CopyingMoreResultsThanNumbersListsNoneUnnumbered)
{
    CDS_ResultMgr other;
    // Loading lists stored results without numbering them, so a record may hold more than fit.
    for (int i = 0; i < 4096; ++i)
        other.AddTailObject(new CDS_Result);
    CDS_ResultMgr copy;
    copy.CopyFrom(other);
    EXPECT_EQ(copy.GetCount(), 4095);
    EXPECT_EQ(copy.FindByNumber(0), nullptr);
}

} // namespace

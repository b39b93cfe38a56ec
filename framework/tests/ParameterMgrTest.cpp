/*
 * Tests of CDS_ParameterMgr: adding bound parameters of every type, their identifiers,
 * per-iteration storage, script detection, the interfaces it answers, loading from an archive,
 * copying, and the cap of 4095 parameters. ParameterAt walks the manager's list to reach a
 * parameter by its zero-based position and views it through IParameter. ComponentParent clears
 * g_dwObjectID and then builds a component identifier to serve as parent. GetObjectIDKind reads
 * g_dwObjectID, so the tests set that global before asking for an identifier's kind.
 */
#include "framework/CDS_Parameter.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/CDS_StringList.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/base/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes index + 1 steps from the head. An empty list gives null, and an index past the end stops
// at the last child.
IParameter* ParameterAt(CDS_ParameterMgr& manager, int index)
{
    IExtObjectMgr& list = manager;
    POSITION position = list.GetHeadPosition();
    IExtObject* child = nullptr;
    for (int i = 0; i <= index && position; ++i)
        child = list.GetNext(position);
    IParameter* parameter = nullptr;
    if (child)
        child->QueryInterface(IID_IParameter, reinterpret_cast<void**>(&parameter));
    return parameter;
}

DWORD ComponentParent(DWORD designVersion, DWORD component)
{
    g_dwObjectID = 0;
    return MakeObjectID(designVersion, component, OBJECT_KIND_COMPONENT, 0);
}

TEST(ParameterMgrTest, AddsParametersOfEachTypeBoundNamedAndNumbered)
{
    CDS_ParameterMgr manager;
    manager.SetParentID(ComponentParent(1, 2));
    // The iteration count set on the manager is passed on to every parameter added later, as the
    // check on rateObject shows.
    static_cast<IExtObject&>(manager).SetIterationCount(3);
    IParameterMgr& add = manager;

    double rate = 1e6;
    int taps = 4;
    BOOL on = TRUE;
    CString file = "a.dat";
    LONG selected = 1;
    CDS_StringList choices;
    choices.GetArray().Add("BPSK");
    choices.GetArray().Add("QPSK");
    choices.GetArray().Add("8PSK");
    // The choice list points at selected, so index 1 picks the second entry, "QPSK".
    choices.SetSelectionPtr(&selected);

    // Each Add returns the new parameter's identifier. The first parameter has index field 1, so
    // numbering starts at 1.
    const DWORD rateId = add.AddFloatParameter(&rate, "Rate", "Bits/s", 1.0, 1e12);
    add.AddIntegerParameter(&taps, "Taps", "", 1, 64);
    add.AddBooleanParameter(&on, "On");
    add.AddStringParameter(&file, "File");
    add.AddChoiceParameter(&choices, "Modulation");

    // Loads the rate identifier into the global so GetObjectIDKind reads its kind.
    g_dwObjectID = rateId;
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_PARAMETER);
    EXPECT_EQ(rateId & OBJECT_ID_INDEX_MASK, 1u);
    // Masking off the index and kind fields leaves exactly the parent's bits.
    EXPECT_EQ(rateId & ~OBJECT_ID_INDEX_MASK & ~OBJECT_ID_KIND_MASK, ComponentParent(1, 2));
    EXPECT_EQ(manager.GetCount(), 5);

    IParameter* rateParameter = ParameterAt(manager, 0);
    EXPECT_EQ(rateParameter->GetType(), PARAMETER_TYPE_FLOAT);
    EXPECT_EQ(rateParameter->GetMode(), PARAMETER_MODE_NORMAL);
    EXPECT_EQ(rateParameter->GetControlType(), PARAMETER_CONTROL_VALUE);
    EXPECT_EQ(rateParameter->GetValuePtr(), &rate);
    EXPECT_EQ(rateParameter->GetUnit(), "Bits/s");
    EXPECT_EQ(rateParameter->GetMaximum(), 1e12);
    EXPECT_EQ(ParameterAt(manager, 1)->GetMaximumInt(), 64);
    EXPECT_EQ(ParameterAt(manager, 2)->GetValuePtr(), &on);
    EXPECT_EQ(ParameterAt(manager, 3)->GetValueText(0), "a.dat");

    IParameter* choice = ParameterAt(manager, 4);
    EXPECT_EQ(choice->GetType(), PARAMETER_TYPE_CHOICE);
    EXPECT_EQ(choice->GetValueText(0), "QPSK");
    // AddChoiceParameter empties the caller's entries but keeps its selection pointer, so one list
    // object can be filled again for the next choice.
    EXPECT_EQ(choices.GetArray().GetSize(), 0) << "the caller's list is ready for the next choice parameter";
    EXPECT_EQ(choices.GetSelectionPtr(), &selected);

    IExtObject* rateObject = manager.GetHead();
    EXPECT_EQ(rateObject->GetIterationCount(), 3);
    EXPECT_EQ(rateObject->GetName(), "Rate");
}

TEST(ParameterMgrTest, SetAllParametersStoresTheBoundValuesOfPerIterationParameters)
{
    CDS_ParameterMgr manager;
    static_cast<IExtObject&>(manager).SetIterationCount(2);
    double swept = 1.0;
    double plain = 2.0;
    manager.AddFloatParameter(&swept, "Swept", "", 0.0, 10.0);
    manager.AddFloatParameter(&plain, "Plain", "", 0.0, 10.0);
    ParameterAt(manager, 0)->SetMode(PARAMETER_MODE_SWEEP);
    swept = 3.0;
    manager.SetAllParameters(TRUE);
    int count = 0;
    const double* values = ParameterAt(manager, 0)->GetFloatValues(&count);
    EXPECT_EQ(std::vector<double>(values, values + count), (std::vector<double>{3.0, 1.0}));
    EXPECT_EQ(ParameterAt(manager, 1)->GetFloatValues(&count), nullptr);
}

// One parameter in script mode is enough for HasScriptParameter. ResetAll brings every parameter
// back out of script mode, and DeleteAll empties the list.
TEST(ParameterMgrTest, ReportsScriptParametersAndResetsAll)
{
    CDS_ParameterMgr manager;
    EXPECT_FALSE(manager.HasScriptParameter());
    int a = 0;
    int b = 0;
    manager.AddIntegerParameter(&a, "A", "", 0, 1);
    manager.AddIntegerParameter(&b, "B", "", 0, 1);
    EXPECT_FALSE(manager.HasScriptParameter());
    ParameterAt(manager, 1)->SetMode(PARAMETER_MODE_SCRIPT);
    EXPECT_TRUE(manager.HasScriptParameter());
    manager.ResetAll();
    EXPECT_FALSE(manager.HasScriptParameter());
    manager.DeleteAll(0);
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST(ParameterMgrTest, AnswersItsInterfacesAndIdentifier)
{
    CDS_ParameterMgr manager;
    manager.SetParentID(ComponentParent(3, 7));
    void* out = nullptr;
    EXPECT_EQ(manager.QueryInterface(IID_IParameterMgr, &out), S_OK);
    EXPECT_EQ(out, static_cast<IParameterMgr*>(&manager));
    EXPECT_EQ(manager.QueryInterface(IID_IExtObjectMgr, &out), S_OK);
    // The manager answers its own two interfaces but refuses IID_IUnknown.
    EXPECT_EQ(manager.QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    g_dwObjectID = 0;
    // The manager's own identifier has the manager kind and the parameters slot under its parent.
    // The largest parameter number is 4095, which fits the index mask.
    EXPECT_EQ(manager.GetID(), MakeObjectID(3, 7, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PARAMETERS));
    EXPECT_EQ(manager.GetMaxNumber(), 4095);
    EXPECT_EQ(manager.GetIDFieldMask(), OBJECT_ID_INDEX_MASK);
}

// Four stored parameters are loaded into a manager that holds two. The two existing objects stay
// in place with their bindings, and the extra two are made at the tail, unbound but carrying their
// stored settings, such as the unit "last".
TEST(ParameterMgrTest, LoadingMoreParametersThanExistCreatesThemAtTheTail)
{
    CDS_ParameterMgr source;
    int values[4] = {1, 2, 3, 4};
    for (int& value : values)
        source.AddIntegerParameter(&value, "P", "", 0, 9);
    ParameterAt(source, 3)->SetUnit("last");
    const vell::test::Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });

    CDS_ParameterMgr target;
    int mine[2] = {0, 0};
    target.AddIntegerParameter(&mine[0], "A", "", 0, 9);
    target.AddIntegerParameter(&mine[1], "B", "", 0, 9);
    IExtObject* first = target.GetHead();
    vell::test::Load(bytes, [&](CArchive& ar) { target.Serialize(ar); });
    EXPECT_EQ(target.GetCount(), 4);
    EXPECT_EQ(target.GetHead(), first);
    EXPECT_EQ(ParameterAt(target, 0)->GetValuePtr(), &mine[0]);
    EXPECT_EQ(ParameterAt(target, 3)->GetUnit(), "last");
    EXPECT_EQ(ParameterAt(target, 3)->GetValuePtr(), nullptr);
}

// CopyFrom assigns the other's settings over parameters at matching positions but keeps their
// bindings. Extra parameters from the other side come as unbound clones, and enabled categories
// are copied. Copying from a shorter manager moves this manager's surplus into the given vector
// rather than dropping it.
TEST(ParameterMgrTest, CopyAssignsPairsClonesTheOthersSurplusAndHandsOutItsOwn)
{
    CDS_ParameterMgr other;
    double a = 1.0;
    double b = 2.0;
    other.AddFloatParameter(&a, "A", "V", 0.0, 5.0);
    other.AddFloatParameter(&b, "B", "W", 0.0, 5.0);
    other.EnableCategories(TRUE);

    CDS_ParameterMgr copy;
    double mine = 9.0;
    copy.AddFloatParameter(&mine, "Mine", "", 0.0, 1.0);
    copy.CopyFrom(other);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.GetCategories(), nullptr);
    EXPECT_EQ(ParameterAt(copy, 0)->GetUnit(), "V");
    EXPECT_EQ(ParameterAt(copy, 0)->GetValuePtr(), &mine) << "a copied parameter keeps its binding";
    EXPECT_EQ(ParameterAt(copy, 1)->GetUnit(), "W");
    EXPECT_EQ(ParameterAt(copy, 1)->GetValuePtr(), nullptr);

    CDS_ParameterMgr shorter;
    double only = 0.0;
    shorter.AddFloatParameter(&only, "Only", "", 0.0, 1.0);
    std::vector<std::unique_ptr<CDS_Parameter>> unlinked;
    copy.CopyFrom(shorter, &unlinked);
    EXPECT_EQ(copy.GetCount(), 1);
    ASSERT_EQ(unlinked.size(), 1u);
    EXPECT_EQ(unlinked[0]->GetUnit(), "W");
}

// When the paired parameter's type differs, the copy takes the other's type but stops exposing the
// owner's int, so nothing reads or writes taps through a double pointer.
TEST(ParameterMgrTest, CopyOfAnotherTypeStopsHandingOutTheOwnersVariable)
{
    CDS_ParameterMgr other;
    double gain = 2.0;
    other.AddFloatParameter(&gain, "Gain", "dB", 0.0, 5.0);

    CDS_ParameterMgr copy;
    int taps = 7;
    copy.AddIntegerParameter(&taps, "Taps", "", 1, 64);
    copy.CopyFrom(other);
    IParameter* parameter = ParameterAt(copy, 0);
    EXPECT_EQ(parameter->GetType(), PARAMETER_TYPE_FLOAT);
    EXPECT_EQ(parameter->GetValuePtr(), nullptr) << "an int is no double";
    EXPECT_EQ(parameter->GetAutomationObject()->GetParameterValue().vt, VT_EMPTY);
    EXPECT_EQ(taps, 7);
}

// Numbers 1 to 4095 are all used, so every Add of any type returns 0 and adds nothing.
// FindByNumber(0) and FindByName("Over") both finding nothing show that no parameter got number 0
// or was added.
TEST(ParameterMgrTest, FullManagerAddsNoParameter)
{
    CDS_ParameterMgr manager;
    manager.SetParentID(ComponentParent(1, 2));
    std::vector<int> values(4096, 0);
    for (int i = 0; i < 4095; ++i)
        ASSERT_NE(manager.AddIntegerParameter(&values[i], "P", "", 0, 9), 0u) << i;

    CDS_StringList choices;
    choices.GetArray().Add("one");
    CString text;
    BOOL flag = FALSE;
    double value = 0.0;
    EXPECT_EQ(manager.AddIntegerParameter(&values[4095], "Over", "", 0, 9), 0u);
    EXPECT_EQ(manager.AddFloatParameter(&value, "Over", "", 0.0, 1.0), 0u);
    EXPECT_EQ(manager.AddStringParameter(&text, "Over"), 0u);
    EXPECT_EQ(manager.AddBooleanParameter(&flag, "Over"), 0u);
    EXPECT_EQ(manager.AddChoiceParameter(&choices, "Over"), 0u);
    EXPECT_EQ(manager.GetCount(), 4095);
    EXPECT_EQ(manager.FindByNumber(0), nullptr);
    EXPECT_EQ(manager.FindByName("Over"), nullptr);
}

TEST(ParameterMgrTest, CopyingMoreParametersThanNumbersListsNoneUnnumbered)
{
    CDS_ParameterMgr other;
    IExtObjectMgr& list = other;
    // Loading lists stored parameters without numbering them, so a record may hold more than fit.
    for (int i = 0; i < 4096; ++i)
        list.AddTail(new CDS_Parameter(PARAMETER_TYPE_INTEGER));

    // CopyFrom takes no more than 4095 and numbers each one, so no parameter is left at number 0.
    CDS_ParameterMgr copy;
    copy.CopyFrom(other);
    EXPECT_EQ(copy.GetCount(), 4095);
    EXPECT_EQ(copy.FindByNumber(0), nullptr);
}

// Copying swaps the category list wholesale: the two held categories are gone and only "Theirs"
// remains.
TEST(ParameterMgrTest, CopyReplacesTheCategoriesItHeld)
{
    CDS_ParameterMgr other;
    other.EnableCategories(TRUE);
    other.GetCategories()->AddCategory("Theirs");
    CDS_ParameterMgr copy;
    copy.EnableCategories(TRUE);
    copy.GetCategories()->AddCategory("Mine 1");
    copy.GetCategories()->AddCategory("Mine 2");

    copy.CopyFrom(other);
    ASSERT_EQ(copy.GetCategories()->GetCount(), 1) << "the categories held before are gone, not kept beside";
    EXPECT_EQ(copy.GetCategories()->GetHead()->GetName(), "Theirs");
}

} // namespace

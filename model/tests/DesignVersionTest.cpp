/*
 * Tests CDS_DesignVersion through gtest. The fixture installs application services whose active
 * system manager is the fixture's own DesignSystemManager. Each test builds a design version and
 * drives it through one area: numbering and IDs, cloning, serializing, header drawing, component
 * labels, costs, property editing, or the parameter record map. It then checks only what the
 * object reports or records. Some tests replace the services with SetAppServices for a frame, a
 * pen resource or a properties dialog. TearDown resets the scoped services held in m_services.
 */
#include "model/CDS_DesignVersion.h"

#include "framework/IParameter.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "model/CDS_Rectangle.h"
#include "model/IScriptFrame.h"
#include "model/tests/DesignVersionFixtures.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/RecordingDC.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vell::test::AddUserFloat;
using vell::test::AddUserString;
using vell::test::Bytes;
using vell::test::DesignSystemManager;
using vell::test::Part;
using vell::test::Place;

// Script frame with no window that ignores every call and returns 0 from OnScriptError.
// NewDesignVersionState uses it to check that the script engine takes its frame from the
// application services.
class NullFrame : public IScriptFrame {
public:
    HWND GetScriptWindow() override { return nullptr; }
    void SetScriptComponentID(DWORD) override {}
    void SetScriptComponentName(const CString&) override {}
    void SetScriptParameterName(const CString&) override {}
    void SetScriptErrorText(const CString&) override {}
    int OnScriptError(const vell::ScriptError&) override { return 0; }
};

// dynamic_cast turns a null from FindByName into null, and also gives null for an object that is
// not an IParameter, so callers assert before dereferencing where it matters.
IParameter* ParameterNamed(CDS_DesignVersion& designVersion, const char* name)
{
    return dynamic_cast<IParameter*>(designVersion.GetParameterMgr()->FindByName(name));
}

// Numbers the design version as its manager does.
void Number(CDS_DesignVersion& designVersion, int number)
{
    // The number goes in through the IExtObject interface. The tests then read it back as the top
    // four bits of the ID: number 3 gives 0x30000000 and number 2 gives 0x20000000.
    IExtObject* asObject = &designVersion;
    asObject->SetNumber(number);
    asObject->SetParentID(0);
}

// m_services is declared before systemManager, so systemManager would be destroyed first; TearDown
// resets the services beforehand so the lambda never points at a destroyed manager.
class DesignVersionTest : public testing::Test {
protected:
    void SetUp() override
    {
        vell::AppServices services;
        // The lambda captures this, so every design version made in a test reaches this fixture's
        // manager, whose told list StoreLoadStore checks.
        services.activeSystemManager = [this] { return &systemManager; };
        // Kept in an optional so the scoped services live exactly from SetUp to TearDown.
        m_services.emplace(services);
    }
    void TearDown() override { m_services.reset(); }

    std::optional<vell::test::ScopedAppServices> m_services;

    DesignSystemManager systemManager;
};

TEST_F(DesignVersionTest, NewDesignVersionState)
{
    NullFrame frame;
    vell::AppServices services;
    services.scriptFrame = &frame;
    // This replaces the fixture's services, so no active system manager is set for the rest of
    // this test.
    vell::SetAppServices(services);

    // Reading the clock before and after construction brackets the creation date, so it is checked
    // without knowing the exact time.
    const COleDateTime before = COleDateTime::GetCurrentTime();
    CDS_DesignVersion designVersion;
    const COleDateTime after = COleDateTime::GetCurrentTime();

    IExtObject* asObject = &designVersion;
    EXPECT_EQ(asObject->GetIterationCount(), 1);
    EXPECT_EQ(asObject->GetCurrentIteration(), 0);
    EXPECT_EQ(designVersion.GetAuthor(), "");
    EXPECT_EQ(designVersion.GetVersionDescription(), "");
    EXPECT_EQ(designVersion.GetCreationDate().GetStatus(), COleDateTime::valid);
    EXPECT_LE(before, designVersion.GetCreationDate());
    EXPECT_LE(designVersion.GetCreationDate(), after);
    EXPECT_TRUE(designVersion.GetParameterRecords().empty());
    // A new version already holds 11 parameters in its manager but no records; adding Gain and Tag
    // later brings the count to 13.
    EXPECT_EQ(designVersion.GetParameterMgr()->GetCount(), 11);
    EXPECT_EQ(designVersion.GetObjectCount(), 0);
    EXPECT_EQ(designVersion.GetResultMgr()->GetCount(), 0);
    EXPECT_EQ(designVersion.GetOptimizationMgr()->GetCount(), 0);
    EXPECT_EQ(designVersion.GetExternalGraphMgr()->GetCount(), 0);
    EXPECT_EQ(designVersion.GetScriptEngine()->GetFrameWnd(), &frame);
    // A design version answers itself as its own design version.
    EXPECT_EQ(designVersion.GetDesignVersion(), &designVersion) << "its sheet numbers within itself";
    EXPECT_EQ(asObject->GetVersion(), "$VER 1.0");
}

TEST_F(DesignVersionTest, IdentifierCarriesTheNumberDownToEveryManager)
{
    CDS_DesignVersion designVersion;
    Number(designVersion, 3);
    IExtObject* asObject = &designVersion;
    // Number 3 with parent 0 gives 0x30000000, and both lookup paths find the version by that ID.
    EXPECT_EQ(asObject->GetID(), 0x30000000u);
    EXPECT_EQ(asObject->FindObjectByID(0x30000000), asObject);
    EXPECT_EQ(designVersion.FindByID(0x30000000), asObject);

    const DWORD managers[] = {designVersion.GetExternalGraphMgr()->GetID(), designVersion.GetResultMgr()->GetID(),
                              designVersion.GetOptimizationMgr()->GetID(), designVersion.GetParameterMgr()->GetID()};
    // Every manager's ID carries the version's number in the masked bits, and so does the first
    // parameter inside the parameter manager.
    for (DWORD id : managers)
        EXPECT_EQ(id & OBJECT_ID_DESIGN_VERSION_MASK, 0x30000000u) << std::hex << id;
    IExtObject* first = designVersion.GetParameterMgr()->GetHead();
    EXPECT_EQ(first->GetID() & OBJECT_ID_DESIGN_VERSION_MASK, 0x30000000u);

    Part* part = Place(designVersion, new Part);
    const DWORD partID = static_cast<IExtObject*>(part)->GetID();
    // The first object placed on the sheet of version 3 gets 0x30010000.
    EXPECT_EQ(partID, 0x30010000u);
    EXPECT_EQ(asObject->FindObjectByID(partID), static_cast<IExtObject*>(part));
    // FindObjectByID searches the version and its sheet objects; a parameter ID fails even though
    // it carries the right version bits.
    EXPECT_EQ(asObject->FindObjectByID(first->GetID()), nullptr) << "the managers are not searched";
    EXPECT_EQ(asObject->FindObjectByID(0x40000000), nullptr);
}

TEST_F(DesignVersionTest, CloneIsIndependentWithUserParametersBoundToRecordsOfItsOwn)
{
    CDS_DesignVersion source;
    Number(source, 1);
    source.SetName("Version 1");
    source.SetAuthor("Ada");
    source.SetVersionDescription("baseline");
    source.SetCreationDate(COleDateTime(2021, 6, 1, 8, 30, 0));
    static_cast<IExtObject&>(source).SetIterationCount(4);
    static_cast<IExtObject&>(source).SetCurrentIteration(2);
    source.SetLayoutSize(800, 600);
    CString message;
    LONG flags = 0;
    PARAMETER bitRate;
    bitRate.m_strName = "Bit rate";
    bitRate.m_dValue = 1e10;
    bitRate.m_dMin = 1;
    bitRate.m_dMax = 1e12;
    source.ValidateAndCouple(bitRate, message, flags);
    const DWORD gainID = AddUserFloat(source, "Gain", 3.5);
    const DWORD tagID = AddUserString(source, "Tag", "first");
    Place(source, new Part("Pump", 2.0));

    // Clone hands back an IExtObject; the unique_ptr made from GetObject owns the copy and deletes
    // it at the end of the test.
    IExtObject* cloned = source.Clone();
    ASSERT_NE(cloned, nullptr);
    std::unique_ptr<CDS_DesignVersion> copy(dynamic_cast<CDS_DesignVersion*>(cloned->GetObject()));
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(cloned->GetName(), "Version 1");
    EXPECT_EQ(cloned->GetNumber(), 1) << "the manager numbers the copy";
    EXPECT_EQ(copy->GetAuthor(), "Ada");
    EXPECT_EQ(copy->GetVersionDescription(), "baseline");
    EXPECT_EQ(copy->GetCreationDate(), COleDateTime(2021, 6, 1, 8, 30, 0));
    EXPECT_EQ(cloned->GetIterationCount(), 4);
    EXPECT_EQ(cloned->GetCurrentIteration(), 2);
    // The iteration count reaches the copy's parameter manager as well as the copy itself.
    EXPECT_EQ(copy->GetParameterMgr()->GetIterationCount(), 4) << "the managers take the copied iterations";
    CSize size;
    copy->GetLayoutSize(size);
    EXPECT_EQ(size, CSize(800, 600));
    EXPECT_EQ(copy->GetObjectCount(), 1);
    EXPECT_NE(copy->GetHead(), source.GetHead()) << "the sheet's objects are cloned";
    EXPECT_EQ(copy->GetGlobalParameters().m_dBitRate, 1e10);
    // 11 built-in parameters plus Gain and Tag give 13.
    EXPECT_EQ(copy->GetParameterMgr()->GetCount(), 13);

    const struct {
        const char* name;
        DWORD id;
    } users[] = {{"Gain", gainID}, {"Tag", tagID}};
    for (const auto& user : users) {
        // The record key is the low 12 bits of the parameter's ID, and the copy's manager numbers
        // each user parameter with that key.
        const DWORD key = user.id & 0xFFF;
        PARAMETER* own = copy->GetParameter(key);
        ASSERT_NE(own, nullptr) << user.name;
        EXPECT_NE(own, source.GetParameter(key)) << user.name;
        IParameter* parameter = ParameterNamed(*copy, user.name);
        ASSERT_NE(parameter, nullptr) << user.name;
        EXPECT_EQ(static_cast<IExtObject*>(copy->GetParameterMgr()->FindByName(user.name))->GetNumber(),
                  static_cast<int>(key));
        // A float parameter must point at m_dValue and a string parameter at m_strValue of the
        // copy's own record, not of the source's.
        const void* field = user.id == gainID ? static_cast<void*>(&own->m_dValue) : &own->m_strValue;
        EXPECT_EQ(parameter->GetValuePtr(), field) << user.name;
    }
    EXPECT_EQ(copy->GetParameter(gainID & 0xFFF)->m_dValue, 3.5);
    EXPECT_EQ(copy->GetParameter(tagID & 0xFFF)->m_strValue, "first");
    EXPECT_EQ(ParameterNamed(*copy, "Gain")->GetUnit(), "dB");

    // Changing every kind of value in the copy must leave the source as it was.
    ParameterNamed(*copy, "Gain")->SetValue(-7);
    ParameterNamed(*copy, "Tag")->SetStringValue("second");
    copy->SetGlobalParameterValue("Bit rate", 2e9);
    copy->SetAuthor("Grace");
    EXPECT_EQ(source.GetParameter(gainID & 0xFFF)->m_dValue, 3.5);
    EXPECT_EQ(source.GetParameter(tagID & 0xFFF)->m_strValue, "first");
    EXPECT_EQ(source.GetGlobalParameters().m_dBitRate, 1e10);
    EXPECT_EQ(source.GetAuthor(), "Ada");
}

TEST_F(DesignVersionTest, StoreLoadStoreIsByteStableWithUserParameters)
{
    CDS_DesignVersion original;
    Number(original, 2);
    original.SetName("Version 2");
    original.SetAuthor("Ada");
    original.SetVersionDescription("two parameters");
    original.SetCreationDate(COleDateTime(2023, 1, 31, 12, 0, 0));
    CString message;
    LONG flags = 0;
    PARAMETER length;
    length.m_strName = "Sequence length";
    length.m_nValue = 512;
    length.m_dMin = 1;
    length.m_dMax = 1e9;
    original.ValidateAndCouple(length, message, flags);
    const DWORD gainID = AddUserFloat(original, "Gain", 3.5);
    const DWORD tagID = AddUserString(original, "Tag", "first");

    // Storing first shows the main layout and then refreshes the browser pages through the system
    // manager, in that order.
    const Bytes stored = vell::test::Store([&](CArchive& ar) { original.Serialize(ar); });
    EXPECT_EQ(systemManager.told, (std::vector<std::string>{"main layout", "browser pages"}))
        << "storing shows the main layout and refreshes the browser first";

    CDS_DesignVersion loaded;
    vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    // Storing the loaded version again must reproduce the first bytes exactly, so nothing is lost
    // or reordered on load.
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), stored);

    IExtObject* asObject = &loaded;
    // The ID comes back from the stored number 2 as 0x20000000.
    EXPECT_EQ(asObject->GetID(), 0x20000000u);
    EXPECT_EQ(asObject->GetName(), "Version 2");
    EXPECT_EQ(loaded.GetAuthor(), "Ada");
    EXPECT_EQ(loaded.GetVersionDescription(), "two parameters");
    EXPECT_EQ(loaded.GetCreationDate(), COleDateTime(2023, 1, 31, 12, 0, 0));
    EXPECT_EQ(loaded.GetGlobalParameters().m_nSequenceLength, 512);
    EXPECT_EQ(loaded.GetGlobalParameters().m_nNumberOfSamples, 512 * 64);
    EXPECT_EQ(loaded.GetParameterMgr()->GetID(), original.GetParameterMgr()->GetID());
    // Only the two user parameters have records; Sequence length lives in the global block, where
    // its parameter stays bound.
    ASSERT_EQ(loaded.GetParameterRecords().size(), 2u);
    PARAMETER* gain = loaded.GetParameter(gainID & 0xFFF);
    PARAMETER* tag = loaded.GetParameter(tagID & 0xFFF);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(gain->m_dValue, 3.5);
    EXPECT_EQ(tag->m_strValue, "first");
    EXPECT_EQ(ParameterNamed(loaded, "Gain")->GetType(), PARAMETER_TYPE_FLOAT);
    EXPECT_EQ(ParameterNamed(loaded, "Gain")->GetValuePtr(), &gain->m_dValue);
    EXPECT_EQ(ParameterNamed(loaded, "Tag")->GetValuePtr(), &tag->m_strValue);
    EXPECT_EQ(ParameterNamed(loaded, "Sequence length")->GetValuePtr(),
              &loaded.GetGlobalParameters().m_nSequenceLength);
    ParameterNamed(loaded, "Gain")->SetValue(9);
    EXPECT_EQ(gain->m_dValue, 9) << "bound to its record";
}

TEST_F(DesignVersionTest, TruncatedRecordRaisesTheArchiveException)
{
    CDS_DesignVersion original;
    AddUserFloat(original, "Gain", 3.5);
    Bytes stored = vell::test::Store([&](CArchive& ar) { original.Serialize(ar); });
    // Cutting 20 bytes off the end makes the load run out of data inside the stream.
    stored.resize(stored.size() - 20);
    CDS_DesignVersion loaded;
    EXPECT_EQ(vell::test::ArchiveCause([&] { vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    // The Gain record read before the end of the data stays in the loaded map.
    EXPECT_EQ(loaded.GetParameterRecords().size(), 1u) << "the parts read before the failure stay";
}

TEST_F(DesignVersionTest, RecordUnderAGlobalParametersNumberIsRefusedAsCorrupt)
{
    const struct {
        const char* global;
        DWORD key;
    } cases[] = {{"Simulation window", 1}, {"Bit rate", 3}, {"Number of samples", 8}, {"Convert noise bins", 11}};
    for (const auto& c : cases) {
        CDS_DesignVersion original;
        AddUserFloat(original, "Gain", 3.5);
        auto* record = new PARAMETER;
        record->m_strName = c.global;
        record->m_dValue = 7;
        record->m_nValue = 7;
        // The record goes straight into the map under that key, beside the Gain user record.
        original.SetParameter(c.key, record);
        const Bytes stored = vell::test::Store([&](CArchive& ar) { original.Serialize(ar); });

        CDS_DesignVersion loaded;
        EXPECT_EQ(vell::test::ArchiveCause([&] {
                      vell::test::Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
                  }),
                  CArchiveException::genericException)
            << c.global;
        const CDS_DesignVersion::CDS_GlobalParameters& block = loaded.GetGlobalParameters();
        // After the refused load, Bit rate, Number of samples and Convert noise bins must still
        // point into the version's global block.
        EXPECT_EQ(ParameterNamed(loaded, "Bit rate")->GetValuePtr(), &block.m_dBitRate) << c.global;
        EXPECT_EQ(ParameterNamed(loaded, "Number of samples")->GetValuePtr(), &block.m_nNumberOfSamples) << c.global;
        EXPECT_EQ(ParameterNamed(loaded, "Convert noise bins")->GetValuePtr(), &block.m_bConvertNoiseBins)
            << c.global;
    }
}

TEST_F(DesignVersionTest, HeaderCellsAndTextsAboveTheSheet)
{
    CPen headerPen(PS_SOLID, 1, RGB(0, 100, 80));
    vell::AppServices services;
    // Only resource index 3 answers; it is the pen the header is drawn with.
    services.getResource = [&](int index) -> CGdiObject* { return index == 3 ? &headerPen : nullptr; };
    vell::SetAppServices(services);

    CDS_DesignVersion designVersion;
    designVersion.SetName("Version 1");
    designVersion.SetAuthor("Ada");
    designVersion.SetCreationDate(COleDateTime(2024, 3, 5, 10, 0, 0));
    vell::RecordingDC dc;
    designVersion.Draw(&dc);

    const long long vcenter = DT_VCENTER;
    const vell::DrawCall pen{"SelectObject", {OBJ_PEN, PS_SOLID, 1, RGB(0, 100, 80)}, {}};
    // With the default layout the header spans 0..640 by 15. It has four cells 161 wide starting
    // every 160, so neighbouring borders overlap by one pixel. Text is inset 3 pixels at the sides
    // and 1 at top and bottom: for example 3..158 inside 0..161.
    const std::vector<vell::DrawCall> header{
        pen,
        {"Rectangle", {0, 0, 640, 15}, {}},
        {"Rectangle", {0, 0, 161, 15}, {}},
        {"DrawText", {3, 1, 158, 14, vcenter}, {"Design Version: Version 1"}},
        {"Rectangle", {160, 0, 321, 15}, {}},
        {"DrawText", {163, 1, 318, 14, vcenter}, {"Author: Ada"}},
        {"Rectangle", {320, 0, 481, 15}, {}},
        {"DrawText", {323, 1, 478, 14, vcenter}, {"Tuesday, March 5, 2024"}},
        {"Rectangle", {480, 0, 641, 15}, {}},
        {"DrawText", {483, 1, 638, 14, vcenter}, {"Sweep Iteration: 1/1"}},
    };
    const std::vector<vell::DrawCall>& calls = dc.Calls();
    ASSERT_GE(calls.size(), header.size() + 1);
    EXPECT_EQ(std::vector<vell::DrawCall>(calls.begin(), calls.begin() + header.size()), header);
    EXPECT_EQ(calls[header.size()].op, "SelectObject") << "the previous pen is selected again";
    EXPECT_EQ(calls[header.size() + 1], pen) << "then the sheet draws with its own pen";

    // Current iteration 6 of 10 reads 7/10.
    static_cast<IExtObject&>(designVersion).SetIterationCount(10);
    static_cast<IExtObject&>(designVersion).SetCurrentIteration(6);
    // With width 101 the quarter is 25, so the fourth cell's text starts at 3 * 25 + 3 = 78.
    designVersion.SetLayoutSize(101, 80);
    dc.ClearCalls();
    designVersion.Draw(&dc);
    const std::vector<vell::DrawCall> texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], (vell::DrawCall{"DrawText", {78, 1, 99, 14, vcenter}, {"Sweep Iteration: 7/10"}}))
        << "a quarter of 101 is 25";
}

TEST_F(DesignVersionTest, UniqueLabelsSkipOnlyOtherComponents)
{
    CDS_DesignVersion designVersion;
    Part* pump = Place(designVersion, new Part("PumpLaser"));
    Place(designVersion, new Part("Laser_3"));
    Place(designVersion, new CDS_Rectangle);
    const DWORD pumpID = static_cast<IExtObject*>(pump)->GetID();

    // The counter's start is not fixed, so the test reads it from the first label and predicts the
    // later suffixes relative to it.
    const CString first = designVersion.MakeUniqueComponentLabel("", 0);
    ASSERT_EQ(first.Left(4), "CID_");
    const int counter = std::stoi(std::string(first.Mid(4)));
    EXPECT_GE(counter, 1);
    // Builds text_n, the form a suffixed label takes.
    auto suffixed = [](const char* text, int n) { return CString(text) + "_" + CString(std::to_string(n).c_str()); };

    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("", 0), suffixed("CID", counter + 1))
        << "an empty text always gets a suffix, though no component is labelled CID";
    // Blanks are dropped, and the component's own ID is passed so its current label does not count
    // as a clash.
    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("Pump Laser", pumpID), "PumpLaser")
        << "a component's own label does not collide";
    // Labels that need no suffix do not advance the counter; the next suffix is still counter + 2.
    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("Seed Laser", 0), "SeedLaser");
    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("pumplaser", 0), "pumplaser") << "case-sensitive";
    // PumpLaser is taken by the pump, so the shared counter adds the next suffix.
    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("Pump Laser", 0), suffixed("PumpLaser", counter + 2));
    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("Laser_3", 0), suffixed("Laser_3", counter + 3))
        << "a collision appends a further suffix";
    // Blanks are removed first, leaving an empty text that takes the CID form.
    EXPECT_EQ(designVersion.MakeUniqueComponentLabel("  ", 0), suffixed("CID", counter + 4))
        << "only blanks leave an empty text";
}

TEST_F(DesignVersionTest, CostsSumTheComponentsOfTheOwnList)
{
    CDS_DesignVersion designVersion;
    EXPECT_EQ(designVersion.GetTotalCost(), 0);

    Part* pump = Place(designVersion, new Part("Pump", 1.5));
    Place(designVersion, new Part("Fibre", 2.25));
    CDS_Rectangle* frame = Place(designVersion, new CDS_Rectangle);
    // The rectangle counts as a sheet object but contributes no cost.
    EXPECT_EQ(designVersion.GetObjectCount(), 3);
    EXPECT_EQ(designVersion.GetComponentCost(static_cast<IExtObject*>(pump)), 1.5);
    EXPECT_EQ(designVersion.GetComponentCost(static_cast<IExtObject*>(frame)), 0) << "drawing objects cost nothing";
    EXPECT_EQ(designVersion.GetComponentCost(nullptr), 0);
    // 1.5 + 2.25 = 3.75.
    EXPECT_EQ(designVersion.GetTotalCost(), 3.75);
    // AddRef returning 2 shows one reference held before, that of the sheet. The Release below
    // puts the count back.
    EXPECT_EQ(static_cast<IExtObject*>(pump)->AddRef(), 2u) << "the cost query keeps no reference";
    static_cast<IExtObject*>(pump)->Release();
}

TEST_F(DesignVersionTest, PropertiesDialogWritesBackOnlyOnOk)
{
    CDS_DesignVersion designVersion;
    designVersion.SetName("Version 1");
    designVersion.SetAuthor("Ada");
    const COleDateTime created = designVersion.GetCreationDate();
    // With no editDesignVersionProperties service, EditProperties returns false and changes
    // nothing.
    EXPECT_FALSE(designVersion.EditProperties()) << "no dialog to show";

    int answer = IDCANCEL;
    vell::AppServices services;
    // The dialog sees the current name and author, and writes new values into all four fields
    // whatever it answers.
    services.editDesignVersionProperties = [&](CString& name, CString& author, COleDateTime& date,
                                               CString& description) -> INT_PTR {
        EXPECT_EQ(name, "Version 1");
        EXPECT_EQ(author, "Ada");
        name = "Final";
        author = "Grace";
        date = COleDateTime(2020, 2, 29, 0, 0, 0);
        description = "reviewed";
        return answer;
    };
    vell::SetAppServices(services);
    // On IDCANCEL the written fields are discarded: name, author and date stay as before.
    EXPECT_FALSE(designVersion.EditProperties());
    EXPECT_EQ(static_cast<IExtObject&>(designVersion).GetName(), "Version 1");
    EXPECT_EQ(designVersion.GetAuthor(), "Ada");
    EXPECT_EQ(designVersion.GetCreationDate(), created);

    answer = IDOK;
    // On IDOK all four fields are taken over, and EditProperties returns true.
    EXPECT_TRUE(designVersion.EditProperties());
    EXPECT_EQ(static_cast<IExtObject&>(designVersion).GetName(), "Final");
    EXPECT_EQ(designVersion.GetAuthor(), "Grace");
    EXPECT_EQ(designVersion.GetCreationDate(), COleDateTime(2020, 2, 29, 0, 0, 0));
    EXPECT_EQ(designVersion.GetVersionDescription(), "reviewed");
}

TEST_F(DesignVersionTest, RecordsStayAliveAfterLeavingTheMap)
{
    CDS_DesignVersion designVersion;
    const DWORD id = AddUserFloat(designVersion, "Gain", 1);
    PARAMETER* record = designVersion.GetParameter(id & 0xFFF);
    // RemoveParameter returns true whether or not the key is present.
    EXPECT_TRUE(designVersion.RemoveParameter(id & 0xFFF));
    EXPECT_TRUE(designVersion.RemoveParameter(id & 0xFFF)) << "also for a key not present";
    EXPECT_EQ(designVersion.GetParameter(id & 0xFFF), nullptr);
    // Removal from the map does not free the record, so the Gain parameter still writes into it.
    ParameterNamed(designVersion, "Gain")->SetValue(5);
    EXPECT_EQ(record->m_dValue, 5) << "the parameter still bound to it writes into a live record";

    auto* replacement = new PARAMETER;
    // Setting a second record under the same key replaces the first in the map, and the first
    // stays readable.
    designVersion.SetParameter(id & 0xFFF, record);
    designVersion.SetParameter(id & 0xFFF, replacement);
    EXPECT_EQ(designVersion.GetParameter(id & 0xFFF), replacement);
    EXPECT_EQ(record->m_dValue, 5);
}

TEST_F(DesignVersionTest, OnlyItsOwnParametersWithAKeptRecordAreTheUsers)
{
    CDS_DesignVersion designVersion;
    CDS_DesignVersion other;
    const DWORD id = AddUserFloat(designVersion, "Gain", 1);
    // The same number in another design version, where it has a record too.
    ASSERT_EQ(AddUserFloat(other, "Gain", 1) & 0xFFF, id & 0xFFF);
    EXPECT_TRUE(designVersion.IsUserDefinedParameter(ParameterNamed(designVersion, "Gain")));
    EXPECT_FALSE(designVersion.IsUserDefinedParameter(ParameterNamed(designVersion, GLOBAL_BIT_RATE)));
    // A parameter of another version is refused even when this version has a record under the same
    // key.
    EXPECT_FALSE(designVersion.IsUserDefinedParameter(ParameterNamed(other, "Gain")));
    EXPECT_FALSE(designVersion.IsUserDefinedParameter(nullptr));
    designVersion.RemoveParameter(id & 0xFFF);
    // Once its record is removed, the parameter no longer counts as user-defined.
    EXPECT_FALSE(designVersion.IsUserDefinedParameter(ParameterNamed(designVersion, "Gain")));
}

} // namespace

/*
 * Tests the design version manager: the version it starts with, duplicating the current version,
 * deleting and adopting versions, and how numbers are given out up to the limit. It also covers
 * saving and loading the list, including empty, negative-count and truncated archives. The fixture
 * installs application services whose active system manager is a recording DesignSystemManager, so
 * tests can check which updates a duplicate reports and which project a copy joins. Helpers read
 * back names, numbers and object identifiers in list order. An identifier holds its version's
 * number in the top four bits and an object's number in the bits just above 0xFFFF, and a user
 * parameter's number is its low twelve bits.
 */
#include "model/CDS_DesignVersionMgr.h"

#include "framework/IParameter.h"
#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "model/tests/DesignVersionFixtures.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::DesignSystemManager;
using vell::test::Le32;
using vell::test::Part;
using vell::test::Place;
using vell::test::Str;

// GetNext returns the element and advances the position, which becomes null after the tail and
// ends the loop; the same walk serves Numbers and ObjectIDs.
std::vector<std::string> Names(CDS_DesignVersionMgr& manager)
{
    std::vector<std::string> names;
    for (POSITION position = manager.GetHeadPosition(); position;)
        names.emplace_back(static_cast<IExtObject*>(manager.GetNext(position))->GetName());
    return names;
}

std::vector<int> Numbers(CDS_DesignVersionMgr& manager)
{
    std::vector<int> numbers;
    for (POSITION position = manager.GetHeadPosition(); position;)
        numbers.push_back(static_cast<IExtObject*>(manager.GetNext(position))->GetNumber());
    return numbers;
}

std::vector<DWORD> ObjectIDs(CDS_DesignVersion& designVersion)
{
    std::vector<DWORD> ids;
    for (POSITION position = designVersion.GetHeadPosition(); position;)
        ids.push_back(designVersion.GetNext(position)->GetID());
    return ids;
}

DWORD IDOf(CDS_DesignVersion* designVersion)
{
    return static_cast<IExtObject*>(designVersion)->GetID();
}

class DesignVersionMgrTest : public testing::Test {
protected:
    // The services are built locally and then copied into the optional, so activeSystemManager is
    // set before any manager can ask for it.
    void SetUp() override
    {
        vell::AppServices services;
        services.activeSystemManager = [this] { return &systemManager; };
        m_services.emplace(services);
    }
    // Members are destroyed in reverse order, so without this reset systemManager would die first
    // while the installed services still return its address.
    void TearDown() override { m_services.reset(); }

    std::optional<vell::test::ScopedAppServices> m_services;
    DesignSystemManager systemManager;
};

TEST_F(DesignVersionMgrTest, NewManagerHoldsVersionOneAsCurrent)
{
    CDS_DesignVersionMgr manager;
    EXPECT_EQ(Names(manager), std::vector<std::string>{"Version 1"});
    CDS_DesignVersion* first = manager.GetCurrent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<IExtObject*>(manager.GetHead()), static_cast<IExtObject*>(first));
    // Version 1 puts its number into the top four bits, giving 0x10000000, and its parameter
    // manager carries the same top bits.
    EXPECT_EQ(IDOf(first), 0x10000000u);
    EXPECT_EQ(first->GetParameterMgr()->GetID() & 0xF0000000u, 0x10000000u) << "the number reaches the managers";
    EXPECT_EQ(manager.FindByNumber(1), first);
    EXPECT_EQ(manager.FindByNumber(2), nullptr);
    // Four bits of version number allow at most 0xF, that is 15, versions, matching the mask.
    EXPECT_EQ(manager.GetMaxNumber(), 15);
    EXPECT_EQ(manager.GetIDFieldMask(), 0xF0000000u);
    EXPECT_EQ(manager.GetID(), 0u);
}

TEST_F(DesignVersionMgrTest, DuplicateNumbersTheCopyAndItsObjectsAboveTheSource)
{
    CDS_DesignVersionMgr manager;
    CDS_DesignVersion* source = manager.GetCurrent();
    source->SetCreationDate(COleDateTime(2022, 5, 4, 0, 0, 0));
    for (const char* label : {"A", "B", "C"})
        Place(*source, new Part(label));
    ASSERT_EQ(ObjectIDs(*source), (std::vector<DWORD>{0x10010000, 0x10020000, 0x10030000}));
    // Cleared so that only what the duplicate reports is compared, not anything placing the parts
    // reported.
    systemManager.told.clear();

    // The source's parts are numbered 1 to 3. The copy's parts continue at 4 to 6 under version 2,
    // so objects of the copy are numbered above every object of the source.
    CDS_DesignVersion* copy = manager.DuplicateCurrent("Version 2");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(manager.GetCurrent(), copy);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"Version 1", "Version 2"}));
    EXPECT_EQ(IDOf(copy), 0x20000000u);
    EXPECT_EQ(copy->GetCreationDate(), COleDateTime(2022, 5, 4, 0, 0, 0)) << "the source's date, not the copy's";
    EXPECT_EQ(ObjectIDs(*copy), (std::vector<DWORD>{0x20040000, 0x20050000, 0x20060000}));
    EXPECT_EQ(ObjectIDs(*source), (std::vector<DWORD>{0x10010000, 0x10020000, 0x10030000})) << "source unchanged";
    EXPECT_EQ(IDOf(source), 0x10000000u);
    EXPECT_EQ(static_cast<IExtObject*>(copy->GetHead())->GetSystemManager(), &systemManager);
    // The copy reports one update per copied component, each with action 1 and targets 0. It then
    // refreshes the report, results, sweep and parameter groups, in that order.
    EXPECT_EQ(systemManager.told,
              (std::vector<std::string>{"component " + std::to_string(0x20040000) + " 1 0",
                                        "component " + std::to_string(0x20050000) + " 1 0",
                                        "component " + std::to_string(0x20060000) + " 1 0", "report", "results",
                                        "sweep", "groups"}));
}

TEST_F(DesignVersionMgrTest, CopyBelongsToItsSourcesProjectWhileAnotherIsActive)
{
    CDS_DesignVersionMgr manager;
    DesignSystemManager project;
    manager.SetSystemManager(&project);

    // The manager was given its own project while the fixture's recorder is active. The copy, its
    // parameter manager and its external graph manager must all join the manager's project, not
    // the active one.
    CDS_DesignVersion* copy = manager.DuplicateCurrent("Version 2");
    EXPECT_EQ(static_cast<IExtObject*>(copy)->GetSystemManager(), &project);
    EXPECT_EQ(copy->GetParameterMgr()->GetSystemManager(), &project);
    EXPECT_EQ(copy->GetExternalGraphMgr()->GetSystemManager(), &project);
}

TEST_F(DesignVersionMgrTest, CopiedUserParametersKeepTheirValuesThroughSaveAndReopen)
{
    // Two parameters added and the first removed, as the parameter dialog does: the numbers of the
    // source's user parameters have a gap.
    CDS_DesignVersionMgr manager;
    CDS_DesignVersion* source = manager.GetCurrent();
    // The record is stored under the identifier's low twelve bits, which are the parameter's
    // number.
    const DWORD removedID = vell::test::AddUserFloat(*source, "Gain", 3.5);
    const DWORD keptID = vell::test::AddUserFloat(*source, "Loss", 1.25);
    const DWORD tagID = vell::test::AddUserString(*source, "Tag", "kept");
    // Parameter and record are removed separately, so both must go to leave records only for Loss
    // and Tag.
    ASSERT_TRUE(source->GetParameterMgr()->DeleteByNumber(static_cast<int>(removedID & 0xFFF)));
    source->RemoveParameter(removedID & 0xFFF);

    CDS_DesignVersion* copy = manager.DuplicateCurrent("Version 2");
    // Each parameter found in the copy by its number must have a record under that same number,
    // distinct from the source's record.
    for (const DWORD id : {keptID, tagID}) {
        IExtObject* parameter = copy->GetParameterMgr()->FindByNumber(static_cast<int>(id & 0xFFF));
        ASSERT_NE(parameter, nullptr);
        PARAMETER* record = copy->GetParameter(id & 0xFFF);
        ASSERT_NE(record, nullptr) << parameter->GetName() << ": the record follows the copied parameter's number";
        EXPECT_EQ(record->m_strName, parameter->GetName());
        EXPECT_NE(record, source->GetParameter(id & 0xFFF));
    }
    // Removing Gain leaves only two records to copy.
    EXPECT_EQ(copy->GetParameterRecords().size(), 2u);

    const Bytes bytes = vell::test::Store([&](CArchive& ar) { manager.Serialize(ar); });
    CDS_DesignVersionMgr reopened;
    vell::test::Load(bytes, [&](CArchive& ar) { reopened.Serialize(ar); });
    CDS_DesignVersion* loaded = reopened.FindByNumber(2);
    ASSERT_NE(loaded, nullptr);
    auto* loss = dynamic_cast<IParameter*>(loaded->GetParameterMgr()->FindByName("Loss"));
    auto* tag = dynamic_cast<IParameter*>(loaded->GetParameterMgr()->FindByName("Tag"));
    ASSERT_NE(loss, nullptr);
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(loaded->GetParameter(keptID & 0xFFF), nullptr);
    ASSERT_NE(loaded->GetParameter(tagID & 0xFFF), nullptr);
    // After reopening, each parameter's value pointer must point into the record of the same
    // number, so the loaded values are the records' values.
    EXPECT_EQ(loss->GetValuePtr(), &loaded->GetParameter(keptID & 0xFFF)->m_dValue);
    EXPECT_EQ(tag->GetValuePtr(), &loaded->GetParameter(tagID & 0xFFF)->m_strValue);
    EXPECT_EQ(*static_cast<double*>(loss->GetValuePtr()), 1.25);
    EXPECT_EQ(*static_cast<CString*>(tag->GetValuePtr()), "kept");
}

TEST_F(DesignVersionMgrTest, DeleteCurrentMakesTheFirstCurrentAndNumbersRiseBeforeReuse)
{
    CDS_DesignVersionMgr manager;
    manager.DuplicateCurrent("Version 2");
    manager.DuplicateCurrent("Version 3");
    ASSERT_EQ(Numbers(manager), (std::vector<int>{1, 2, 3}));

    manager.SetCurrent(manager.FindByNumber(2));
    // Deleting version 2 while it is current returns the first version's identifier and makes
    // version 1 current.
    EXPECT_EQ(manager.DeleteCurrent(), 0x10000000u);
    EXPECT_EQ(manager.GetCurrent(), manager.FindByNumber(1));
    EXPECT_EQ(manager.FindByNumber(2), nullptr);

    // Version 1 is current again, so this copies it, and the new version gets the next unused
    // number, 4, rather than the freed 2.
    CDS_DesignVersion* fourth = manager.DuplicateCurrent("Version 4");
    EXPECT_EQ(static_cast<IExtObject*>(fourth)->GetNumber(), 4) << "number 2 is reused only after 15";
    EXPECT_EQ(Numbers(manager), (std::vector<int>{1, 3, 4}));

    // The new copy became current, so this deletes version 4, leaving 1 and 3 with version 1
    // current.
    EXPECT_EQ(manager.DeleteCurrent(), 0x10000000u);
    EXPECT_EQ(manager.GetCurrent(), manager.FindByNumber(1));
    EXPECT_EQ(Numbers(manager), (std::vector<int>{1, 3}));
}

TEST_F(DesignVersionMgrTest, AdoptNumbersWithoutHandingDownAndRefusesWhenFull)
{
    CDS_DesignVersionMgr manager;
    CDS_DesignVersion loose;
    static_cast<IExtObject&>(loose).SetIterationCount(5);
    // Adopt gives the loose version the next number, 2, as identifier 0x20000000. It leaves the
    // parent, the iteration count and the system manager as they were and does not add it to the
    // list.
    EXPECT_EQ(manager.Adopt(&loose), 0x20000000u);
    EXPECT_EQ(static_cast<IExtObject&>(loose).GetParentID(), 0u);
    EXPECT_EQ(static_cast<IExtObject&>(loose).GetIterationCount(), 5);
    EXPECT_EQ(static_cast<IExtObject&>(loose).GetSystemManager(), nullptr);
    EXPECT_EQ(manager.GetCount(), 1) << "not listed";

    // Duplicates are added until the list holds 15 versions, after which Adopt must answer 0 and
    // leave the number untouched.
    while (manager.GetCount() < manager.GetMaxNumber())
        manager.DuplicateCurrent("copy");
    CDS_DesignVersion extra;
    EXPECT_EQ(manager.Adopt(&extra), 0u);
    EXPECT_EQ(static_cast<IExtObject&>(extra).GetNumber(), 0) << "left as it is";
}

TEST_F(DesignVersionMgrTest, LoadingReplacesEveryDesignVersionAndLeavesTheLastCurrent)
{
    CDS_DesignVersionMgr stored;
    stored.DuplicateCurrent("Second");
    stored.DuplicateCurrent("Third");
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { stored.Serialize(ar); });
    // The first 13 bytes are the version string as Str encodes it, followed by the version count 3
    // as a four-byte little-endian value.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 13), Concat({Str("$VER 1.0"), Le32(3)}));

    CDS_DesignVersionMgr loaded;
    // This extra version must be discarded, since loading replaces the whole list.
    loaded.DuplicateCurrent("Replaced");
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Version 1", "Second", "Third"}));
    EXPECT_EQ(Numbers(loaded), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loaded.GetCurrent(), loaded.FindByNumber(3));
    // Storing the loaded list again must give the same bytes.
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
}

TEST_F(DesignVersionMgrTest, ListWithoutDesignVersionsIsRefusedAsCorrupt)
{
    const struct {
        const char* row;
        Bytes bytes;
    } cases[] = {
        {"no design versions", Concat({Str("$VER 1.0"), Le32(0)})},
        {"negative count", Concat({Str("$VER 1.0"), Le32(0xFFFFFFFFu)})},
    };
    for (const auto& c : cases) {
        CDS_DesignVersionMgr manager;
        CDS_DesignVersion* held = manager.GetCurrent();
        EXPECT_EQ(vell::test::ArchiveCause([&] {
                      vell::test::Load(c.bytes, [&](CArchive& ar) { manager.Serialize(ar); });
                  }),
                  CArchiveException::genericException)
            << c.row;
        EXPECT_EQ(manager.GetCurrent(), held) << c.row << ": nothing is replaced";
        EXPECT_EQ(Names(manager), std::vector<std::string>{"Version 1"}) << c.row;
    }
}

TEST_F(DesignVersionMgrTest, TruncatedListKeepsWhatWasAppendedWithTheLastCurrent)
{
    CDS_DesignVersionMgr stored;
    stored.DuplicateCurrent("Second");
    Bytes bytes = vell::test::Store([&](CArchive& ar) { stored.Serialize(ar); });
    // Dropping the last 10 bytes cuts the second version's record short, so loading stops with
    // endOfFile.
    bytes.resize(bytes.size() - 10);

    CDS_DesignVersionMgr loaded;
    EXPECT_EQ(vell::test::ArchiveCause([&] { vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    // The list still holds two entries after the failure, and the last appended is current.
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(static_cast<IExtObject*>(loaded.GetCurrent()), loaded.GetTail());
}

TEST_F(DesignVersionMgrTest, CalculationWindowReachesTheComponentsOfEveryDesignVersion)
{
    CDS_DesignVersionMgr manager;
    Part* first = Place(*manager.GetCurrent(), new Part);
    CDS_DesignVersion* second = manager.DuplicateCurrent("Version 2");
    Part* copied = dynamic_cast<Part*>(second->GetHead()->GetObject());
    ASSERT_NE(copied, nullptr);

    // The handle is only stored and compared, never used as a real window.
    HWND window = reinterpret_cast<HWND>(0x42);
    // The window must reach the components of every version, including the part copied into
    // version 2.
    manager.SetCalculationWindow(window);
    EXPECT_EQ(first->NotifyWindow(), window);
    EXPECT_EQ(copied->NotifyWindow(), window);
}

} // namespace

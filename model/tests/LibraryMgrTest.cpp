/*
 * Tests the component and signal library managers against libraries from a shared object that
 * records each call made to them. The fixture registers four classes from that object as servers.
 * Each test lists class identifiers under a manager's registry key, loads them, and compares three
 * things: the recorded calls, the records the manager keeps and the log messages. calls() drains
 * the record, so each check sees only the calls since the previous one. records() and itemNames()
 * copy the managers' position-walked lists into vectors so they can be compared whole.
 */
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/tests/LibraryFixtures.h"
#include "model/tests/RecordingLibraries.h"

#include "platform/base/Log.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// {5D1F6E0A-0B7C-4C33-9E55-0123456789AB}: listed but registered by no server.
constexpr CLSID CLSID_NotRegistered{0x5D1F6E0A, 0x0B7C, 0x4C33, {0x9E, 0x55, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}};

class LibraryMgrTest : public LibraryRegistryTest {
protected:
    // The base SetUp runs first so the temporary registry exists before RegisterServerClass writes
    // to it.
    void SetUp() override
    {
        LibraryRegistryTest::SetUp();
        // The same handle the server loader gets, so the log read here is the one the libraries write.
        m_module = ::dlopen(RECORDING_LIBRARIES_PATH, RTLD_NOW);
        // dlerror() gives the loader's reason when the recording library cannot be opened.
        ASSERT_NE(m_module, nullptr) << ::dlerror();
        m_log = reinterpret_cast<RecordingLibrariesLogFunction>(::dlsym(m_module, "RecordingLibrariesLog"));
        m_reset = reinterpret_cast<RecordingLibrariesResetFunction>(::dlsym(m_module, "RecordingLibrariesReset"));
        // Both entry points must resolve, since calls() reads the log through one and clears it
        // through the other.
        ASSERT_TRUE(m_log && m_reset);
        // Clears whatever the library recorded before this test, so the first calls() holds only
        // this test's calls.
        m_reset();
        // Each class is made creatable from the same file, so creating any of them runs code in
        // the module opened above and logs into the same record.
        for (const CLSID& clsid : {CLSID_RecordingLibrary, CLSID_FaultyItemsLibrary, CLSID_FailingCountLibrary,
                                   CLSID_SecondSignalLibrary})
            RegisterServerClass(clsid, RECORDING_LIBRARIES_PATH);
    }
    void TearDown() override
    {
        // COM is shut down and the registry removed while the module is still open; the handle is
        // closed last.
        LibraryRegistryTest::TearDown();
        // m_module stays null when dlopen failed, because the ASSERT in SetUp returned before any
        // later step.
        if (m_module)
            ::dlclose(m_module);
    }

    // The calls recorded since the last look, one string each.
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        // Each line of the log is one call.
        std::istringstream log(m_log());
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        // Resetting after reading means a bare calls() discards the calls so far, as the signal
        // test does after loading.
        m_reset();
        return lines;
    }

    // Names come out in list order, which for the recording library is the reverse of the order
    // the items were asked for: Item 3, Item 2, Item 1.
    template <class Manager>
    static std::vector<std::string> itemNames(const typename Manager::Record& record)
    {
        std::vector<std::string> names;
        for (POSITION position = record.GetItems().GetHeadPosition(); position != nullptr;) {
            auto* entry = record.GetItems().GetNext(position);
            names.emplace_back(entry->GetName());
        }
        return names;
    }

    void* m_module = nullptr;
    RecordingLibrariesLogFunction m_log = nullptr;
    RecordingLibrariesResetFunction m_reset = nullptr;
};

// Records come out in list order, which these tests expect to follow the order the values were
// listed.
template <class Manager>
std::vector<const typename Manager::Record*> records(const Manager& manager)
{
    std::vector<const typename Manager::Record*> list;
    for (POSITION position = manager.GetLibraries().GetHeadPosition(); position != nullptr;)
        list.push_back(manager.GetLibraries().GetNext(position));
    return list;
}

} // namespace

// With no key at all, and then with the key present but empty, loading reports success and keeps
// nothing.
TEST_F(LibraryMgrTest, MissingOrEmptyKeyLoadsNothing)
{
    CDS_ComponentLibraryMgr components;
    CDS_SignalLibraryMgr signals;
    EXPECT_TRUE(components.LoadLibraries());
    EXPECT_TRUE(signals.LoadLibraries());

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, COMPONENT_LIBRARIES_KEY, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(components.LoadLibraries());
    EXPECT_TRUE(components.GetLibraries().IsEmpty());
    EXPECT_TRUE(signals.GetLibraries().IsEmpty());
}

TEST_F(LibraryMgrTest, LoadsEveryListedLibraryAndKeepsFailedOnes)
{
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Recording", CLSID_RecordingLibrary);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Not installed", CLSID_NotRegistered);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Broken", "{not a class identifier}");
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Faulty", CLSID_FaultyItemsLibrary);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Failing count", CLSID_FailingCountLibrary);

    // Collects the log entries written while it lives; they are checked after the calls and
    // records.
    vell::LogCapture log;
    auto manager = std::make_unique<CDS_ComponentLibraryMgr>();
    // False because some listed library failed, yet the other records are still kept.
    EXPECT_FALSE(manager->LoadLibraries());

    // Initialize comes first; items are asked in rising order, entry before name; an item whose
    // entry or name fails is left out (its entry released), and a failed count means no items.
    EXPECT_THAT(calls(), testing::ElementsAre(
        "A Initialize", "A GetCount", "A GetItemProperties 1", "A GetItemName 1", "A GetItemProperties 2",
        "A GetItemName 2", "A GetItemProperties 3", "A GetItemName 3", "A GetLibraryName",
        "F Initialize", "F GetCount", "F GetItemProperties 1", "F GetItemName 1", "F GetItemProperties 2",
        "F GetItemProperties 3", "F GetItemName 3", "F Release entry 3", "F GetItemProperties 4",
        "F GetItemName 4", "F GetLibraryName",
        "C Initialize", "C GetCount", "C GetLibraryName"));

    const auto list = records(*manager);
    // Five values were listed: the unparsable one is only logged, and the unregistered class keeps
    // a record.
    ASSERT_EQ(list.size(), 4u) << "the value that is no class identifier leaves no record";
    EXPECT_EQ(list[0]->GetCLSID(), CLSID_RecordingLibrary);
    EXPECT_FALSE(list[0]->IsLoadFailed());
    EXPECT_EQ(std::string(list[0]->GetLibraryName()), "Library A");
    EXPECT_EQ(itemNames<CDS_ComponentLibraryMgr>(*list[0]), (std::vector<std::string>{"Item 3", "Item 2", "Item 1"}));
    // FindItem returns the very entry at list index 1, so a lookup by name and the list share
    // their objects.
    EXPECT_EQ(list[0]->FindItem("Item 2"), list[0]->GetItems().GetAt(list[0]->GetItems().FindIndex(1)));

    EXPECT_EQ(list[1]->GetCLSID(), CLSID_NotRegistered);
    // The class that no server registers is kept as a failed record without a library, and
    // FindLibrary still finds it.
    EXPECT_TRUE(list[1]->IsLoadFailed());
    EXPECT_EQ(list[1]->GetLibrary(), nullptr);
    EXPECT_EQ(manager->FindLibrary(CLSID_NotRegistered), list[1]);

    // Item 2 of the faulty library failed at its entry and item 3 at its name, so only items 1 and
    // 4 remain.
    EXPECT_EQ(itemNames<CDS_ComponentLibraryMgr>(*list[2]), (std::vector<std::string>{"Item 4", "Item 1"}));
    // A failed count leaves a record with no items that is not marked as failed.
    EXPECT_EQ(list[3]->GetItemCount(), 0);
    EXPECT_FALSE(list[3]->IsLoadFailed());

    const auto entries = log.Entries();
    // One entry for the unregistered class and one for the unparsable value, in listing order.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(std::string(entries[0].second), testing::HasSubstr(std::string(vell::GuidToString(CLSID_NotRegistered))));
    EXPECT_THAT(std::string(entries[1].second), testing::HasSubstr("Broken"));

    CStringArray installed;
    // Three identifiers: the libraries that loaded, without the failed record.
    manager->GetInstalledLibraryCLSIDs(installed);
    ASSERT_EQ(installed.GetSize(), 3);
    EXPECT_EQ(installed[0], vell::GuidToString(CLSID_RecordingLibrary));

    // Every entry goes before any library; failed records are not called.
    manager.reset();
    EXPECT_THAT(calls(), testing::ElementsAre(
        "A Release entry 3", "A Release entry 2", "A Release entry 1", "F Release entry 4", "F Release entry 1",
        "A Uninitialize", "A Release library", "F Uninitialize", "F Release library",
        "C Uninitialize", "C Release library"));
}

// For each row, the unregistered class is registered anew with that row's file, which the loader
// cannot open. AddLibrary then keeps a failed record whose text names the file and the loader's
// reason, and says it once in the log together with the class identifier.
TEST_F(LibraryMgrTest, LibraryThatDoesNotLoadIsNamedWithItsFileAndTheLoadersReason)
{
    // A file in a subdirectory of the registry's temporary directory that was never created.
    const std::string missing = (m_directory / "deleted" / "Amplifiers.so").string();
    const struct {
        const char* name;
        std::string file;
        const char* reason;
    } rows[] = {
        {"file deleted", missing, "No such file"},
        {"built against a symbol nothing defines", vell::test::paths::UndefinedSymbolLibrary(), "undefined symbol"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RegisterServerClass(CLSID_NotRegistered, row.file.c_str());
        vell::LogCapture log;
        CDS_ComponentLibraryMgr manager;
        EXPECT_FALSE(manager.AddLibrary(CLSID_NotRegistered));

        const auto* record = manager.FindLibrary(CLSID_NotRegistered);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->IsLoadFailed());
        const std::string failure(record->GetLoadFailure());
        EXPECT_THAT(failure, testing::HasSubstr(row.file));
        EXPECT_THAT(failure, testing::HasSubstr(row.reason));
        // The lookup by identifier string gives the same text as the record.
        EXPECT_EQ(manager.GetLoadFailure(vell::GuidToString(CLSID_NotRegistered)), record->GetLoadFailure());

        const auto texts = log.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_THAT(std::string(texts[0]), testing::HasSubstr(failure));
        EXPECT_THAT(std::string(texts[0]), testing::HasSubstr(std::string(vell::GuidToString(CLSID_NotRegistered))));
    }
}

// Two values name the same class: one record, one Initialize, and loading still reports success.
// The single log text quotes both value names and gives the server path.
TEST_F(LibraryMgrTest, ClassListedTwiceIsLoadedOnceAndSaidOnce)
{
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Recording", CLSID_RecordingLibrary);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Recording again", CLSID_RecordingLibrary);
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Failing count", CLSID_FailingCountLibrary);

    vell::LogCapture log;
    CDS_ComponentLibraryMgr manager;
    EXPECT_TRUE(manager.LoadLibraries());

    const auto list = records(manager);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetCLSID(), CLSID_RecordingLibrary);
    EXPECT_EQ(list[1]->GetCLSID(), CLSID_FailingCountLibrary);
    const auto initialized = calls();
    EXPECT_EQ(std::count(initialized.begin(), initialized.end(), "A Initialize"), 1);

    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 1u);
    for (const char* said : {"\"Recording\"", "\"Recording again\"", RECORDING_LIBRARIES_PATH})
        EXPECT_THAT(std::string(texts[0]), testing::HasSubstr(said));
}

// Unlike the component manager, the signal manager drops a class it cannot create, yet loading
// returns false and logs one entry.
TEST_F(LibraryMgrTest, SignalLibrariesThatCannotBeCreatedLeaveNoRecord)
{
    ListLibrary(SIGNAL_LIBRARIES_KEY, "Not installed", CLSID_NotRegistered);
    ListLibrary(SIGNAL_LIBRARIES_KEY, "Recording", CLSID_RecordingLibrary);

    vell::LogCapture log;
    CDS_SignalLibraryMgr manager;
    EXPECT_FALSE(manager.LoadLibraries());
    const auto list = records(manager);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetCLSID(), CLSID_RecordingLibrary);
    EXPECT_EQ(manager.FindLibrary(CLSID_NotRegistered), nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(LibraryMgrTest, SignalTypesAreFoundAndMadeByTheFirstLibraryThatCan)
{
    ListLibrary(SIGNAL_LIBRARIES_KEY, "Recording", CLSID_RecordingLibrary);
    ListLibrary(SIGNAL_LIBRARIES_KEY, "Second", CLSID_SecondSignalLibrary);
    CDS_SignalLibraryMgr manager;
    ASSERT_TRUE(manager.LoadLibraries());
    // Discards the calls made while loading, so the checks below see only creation calls.
    calls();

    const auto list = records(manager);
    ASSERT_EQ(list.size(), 2u);
    // The lookups go through the manager's ISignalLibraryMgr interface.
    ISignalLibraryMgr& signals = manager;
    // Both libraries offer the type of item 1: the first listed answers.
    EXPECT_EQ(signals.GetSignalProperties(RecordingSignalType(1)), list[0]->FindItem("Item 1"));
    EXPECT_EQ(signals.GetSignalProperties(RecordingSignalType(3)), list[0]->FindItem("Item 3"));
    // No listed library offers type 9, so there is no properties entry for it.
    EXPECT_EQ(signals.GetSignalProperties(RecordingSignalType(9)), nullptr);

    // The first library cannot make it, so the second is asked.
    IUnknown* signal = signals.CreateSignal(RecordingSignalType(1));
    ASSERT_NE(signal, nullptr);
    signal->Release();
    // The first library's attempt comes first in the record, then the second library's, which
    // returns the signal.
    EXPECT_THAT(calls(), testing::ElementsAre("A CreateItemByName Item 1", "B CreateItemByName Item 1"));

    EXPECT_EQ(signals.CreateSignal(RecordingSignalType(9)), nullptr);
    EXPECT_EQ(signals.CreateSignal(RecordingSignalType(2)), nullptr);
    // Type 9 asks no library at all; for type 2 only the first library is asked, and its failure
    // gives null.
    EXPECT_THAT(calls(), testing::ElementsAre("A CreateItemByName Item 2"));
}

TEST_F(LibraryMgrTest, BrowserRunsThroughTheUserInterfaceHook)
{
    CDS_ComponentLibraryMgr manager;
    // No runner has been set yet, so this call must do nothing.
    manager.ShowBrowser(); // nothing without a user interface
    int shown = 0;
    // The runner gets the manager being shown. The previous runner is returned and put back
    // afterwards, so other tests see the default.
    const auto previous = CDS_ComponentLibraryMgr::SetBrowserRunner([&](auto& shownManager) {
        EXPECT_EQ(&shownManager, &manager);
        ++shown;
    });
    manager.ShowBrowser();
    CDS_ComponentLibraryMgr::SetBrowserRunner(previous);
    EXPECT_EQ(shown, 1);
}

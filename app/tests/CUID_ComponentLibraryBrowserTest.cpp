/*
 * Tests that the component library browser shows, as top-level tree items, the libraries the
 * manager loaded from the registry, sorted by name. Loaded and failed libraries get different
 * images. Each test follows the same order: register servers, write registry values, build a fresh
 * CDS_ComponentLibraryMgr with LoadLibraries, then open the browser on it. Open creates the dialog
 * modeless and reads its tree. The last test instead runs a separate browser modally and compares
 * its picture.
 */
#include "app/CUID_ComponentLibraryBrowser.h"

#include "app/tests/ModalDialogTesting.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/tests/LibraryFixtures.h"
#include "model/tests/RecordingLibraries.h"
#include "platform/base/Log.h"
#include "platform/qt/Button.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Dlg = CUID_ComponentLibraryBrowser;

// {3F6A2B91-7C4D-4E8F-A1B2-C3D4E5F60718}: listed, but no server offers it.
constexpr CLSID CLSID_NotInstalled{0x3F6A2B91, 0x7C4D, 0x4E8F, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18}};
constexpr const char* kSampleLibrary = "Vellichord Sample Components";

struct ShownLibrary {
    std::string name;
    int image;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of shown items, and PrintTo,
    // found by argument-dependent lookup, makes a failure print each name and image.
    bool operator==(const ShownLibrary&) const = default;
};

void PrintTo(const ShownLibrary& shown, std::ostream* out)
{
    *out << '{' << shown.name << ", image " << shown.image << '}';
}

class ComponentLibraryBrowserTest : public LibraryRegistryTest {
protected:
    void TearDown() override
    {
        // The browser was handed the manager's raw pointer, so its window is destroyed before the
        // manager is reset, and both go before the base class tears down.
        if (m_browser.GetSafeHwnd())
            m_browser.DestroyWindow();
        m_manager.reset();
        LibraryRegistryTest::TearDown();
    }

    static void RegisterSampleComponents()
    {
        // Both paths are wrapped in single quotes for the shell and all output is discarded; the
        // assertion passes only when the tool exited normally with status 0, so a crash or signal
        // also fails the test.
        const std::string command = std::string("'") + VREGSVR_PATH + "' '" + VELL_SAMPLE_COMPONENTS_PATH
                                    + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // The manager loads what the registry lists now, as at start-up.
    void LoadLibraries()
    {
        m_manager = std::make_unique<CDS_ComponentLibraryMgr>();
        m_manager->LoadLibraries();
    }

    // The browser on the manager, modeless, so that the test reads its tree.
    std::vector<ShownLibrary> Open()
    {
        m_browser.SetLibraryMgr(m_manager.get());
        EXPECT_TRUE(m_browser.Create(Dlg::IDD));
        std::vector<ShownLibrary> shown;
        CTreeCtrl& tree = m_browser.m_ctlTree;
        // Walks the root level only: each library must be a childless root item whose selected
        // image equals its normal image, so the returned image alone tells loaded from not loaded.
        for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item)) {
            int image = -1;
            int selected = -1;
            tree.GetItemImage(item, image, selected);
            EXPECT_EQ(selected, image);
            EXPECT_FALSE(tree.ItemHasChildren(item));
            shown.push_back({tree.GetItemText(item).GetString(), image});
        }
        return shown;
    }

    // The managers' warnings about the libraries that cannot be loaded.
    vell::LogCapture m_log;
    std::unique_ptr<CDS_ComponentLibraryMgr> m_manager;
    Dlg m_browser;
};

// A value under the libraries key: the library's name and its class identifier's text.
struct Listed {
    const char* name;
    CString classId;
};

const Listed kRecording{"zeta recording", vell::GuidToString(CLSID_RecordingLibrary)};
const Listed kNotInstalled{"Not installed", vell::GuidToString(CLSID_NotInstalled)};
// Not in the manager, so nothing tells whether it would load: not shown.
const Listed kMisspelt{"misspelt", "{not a class identifier}"};

struct ListingOrder {
    const char* name;
    std::vector<Listed> values;
};

class ComponentLibraryOrderTest : public ComponentLibraryBrowserTest,
                                  public testing::WithParamInterface<ListingOrder> {};

TEST_P(ComponentLibraryOrderTest, ListsTheRegisteredLibrariesByNameMarkingThoseThatFailed)
{
    RegisterSampleComponents();
    RegisterServerClass(CLSID_RecordingLibrary, RECORDING_LIBRARIES_PATH);
    RegisterServerClass(CLSID_SecondSignalLibrary, RECORDING_LIBRARIES_PATH);
    for (const Listed& listed : GetParam().values)
        ListLibrary(COMPONENT_LIBRARIES_KEY, listed.name, listed.classId);
    LoadLibraries();
    // Registered while the program runs: the manager has no record of it.
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Listed later", CLSID_SecondSignalLibrary);

    // Sorted by name whatever the registry order: the misspelt entry is dropped, the class no
    // server offers is marked not loaded, and the library listed after LoadLibraries is absent
    // because the browser shows what the manager loaded.
    EXPECT_EQ(Open(), (std::vector<ShownLibrary>{{"Not installed", Dlg::kNotLoadedImage},
                                                 {kSampleLibrary, Dlg::kLoadedImage},
                                                 {"zeta recording", Dlg::kLoadedImage}}));
}

// Each listing order is a named instance, so a failure reports which order broke the sort.
INSTANTIATE_TEST_SUITE_P(RegistryOrders, ComponentLibraryOrderTest,
                         testing::Values(ListingOrder{"Backwards", {kRecording, kMisspelt, kNotInstalled}},
                                         ListingOrder{"Mixed", {kNotInstalled, kRecording, kMisspelt}}),
                         [](const testing::TestParamInfo<ListingOrder>& info) { return info.param.name; });

TEST_F(ComponentLibraryBrowserTest, NoLibrariesKeyLeavesTheTreeEmpty)
{
    LoadLibraries();
    EXPECT_TRUE(Open().empty());
    // GetCount counts nested items as well, so this confirms that nothing sits below an empty root
    // level.
    EXPECT_EQ(m_browser.m_ctlTree.GetCount(), 0u);
}

TEST_F(ComponentLibraryBrowserTest, ShowsItsLegendAndCloses)
{
    RegisterSampleComponents();
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Not installed", CLSID_NotInstalled);
    LoadLibraries();
    Dlg browser;
    browser.SetLibraryMgr(m_manager.get());
    // RunModal calls the lambda while the dialog is up; the lambda compares it with the stored
    // picture and clicks OK, so the run must end with IDOK.
    EXPECT_EQ(vell::test::RunModal(browser,
                                       [](CDialog& shown) {
                                           vell::test::CheckDialogPicture(shown, "component_library_browser");
                                           shown.SendDlgItemMessage(IDOK, BM_CLICK);
                                       }),
              IDOK);
}

} // namespace

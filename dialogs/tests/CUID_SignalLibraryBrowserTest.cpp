/*
 * Tests the signal library browser, whose tree lists each library of a signal library manager with
 * that library's types below it. Each type's icon is added to the tree's image list in turn, so
 * image numbers count up across libraries after the one shared library image, and a type without
 * an icon takes no image. The manager is either built in the test from one-colour types or loaded
 * from registered libraries. The browser is then opened modeless so the test can read its tree, or
 * run modal to be looked at and closed with the mouse and keys.
 */
#include "dialogs/CUID_SignalLibraryBrowser.h"

#include "app/tests/ModalDialogTesting.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/tests/LibraryFixtures.h"
#include "model/tests/RecordingLibraries.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Button.h"
#include "platform/qt/QtIcons.h"
#include "testsupport/TestPaths.h"

#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Dlg = CUID_SignalLibraryBrowser;

// A signal type whose icon is a square of one colour; the manager's record holds its only reference.
class ColouredType final : public ISignalProperties {
public:
    // Fills a 32×32 square with one colour and turns it into an icon, which this object destroys
    // when its count reaches zero.
    ColouredType(const char* name, QRgb colour) : m_name(name)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        m_icon = vell::IconFromQImage(image);
    }
    // Offers no interface beyond the type's own methods: callers get null and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    // Deletes itself when the last reference goes; the private destructor leaves Release as the
    // only way to end the object.
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    CPen* GetPen() override { return nullptr; }
    CString GetName() override { return m_name; }
    HICON GetIcon() override { return m_icon; }
    void Reserved6() override {}
    void Reserved7() override {}
    GUID* GetGUID(GUID* type) override
    {
        *type = GUID_NULL;
        return type;
    }

private:
    ~ColouredType() { DestroyIcon(m_icon); }

    CString m_name;
    HICON m_icon = nullptr;
    // Starts at one, the reference that the manager's record takes over.
    ULONG m_refs = 1;
};

// Records made in the test rather than by loading libraries.
class MadeSignalLibraries : public CDS_SignalLibraryMgr {
public:
    // The types as the record lists them, first to last.
    void Add(const char* name, const std::vector<const char*>& types)
    {
        // Names are walked from last to first, so with each added at the head the record ends up
        // in the given order; the icon's red part is 60 + 30 × index, e.g. 60, 90, 120, so each
        // type's icon differs.
        auto* record = new Record;
        record->SetLibraryName(name);
        // Each item goes to the head of the record's list.
        for (std::size_t k = types.size(); k-- > 0;)
            record->AddItem(new ColouredType(types[k], qRgb(60 + 30 * static_cast<int>(k), 90, 160)), types[k]);
        // Libraries keep the order in which Add was called.
        m_Libraries.AddTail(record);
    }
};

struct ShownItem {
    std::string text;
    int image;
    std::vector<ShownItem> children;
    bool operator==(const ShownItem&) const = default;
};

// gtest uses this to print a tree in failure messages, with children nested in braces.
void PrintTo(const ShownItem& item, std::ostream* out)
{
    *out << '{' << item.text << ", image " << item.image;
    for (const ShownItem& child : item.children) {
        *out << ", ";
        PrintTo(child, out);
    }
    *out << '}';
}

std::vector<ShownItem> ItemsBelow(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<ShownItem> items;
    // TVI_ROOT stands for the top of the tree, whose items come from GetRootItem rather than
    // GetChildItem.
    HTREEITEM item = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent);
    for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        int image = -1;
        int selected = -1;
        tree.GetItemImage(item, image, selected);
        // An item must show the same image whether or not it is selected.
        EXPECT_EQ(selected, image) << tree.GetItemText(item).GetString();
        items.push_back({tree.GetItemText(item).GetString(), image, ItemsBelow(tree, item)});
    }
    return items;
}

class SignalLibraryBrowserTest : public LibraryRegistryTest {
protected:
    void TearDown() override
    {
        // The browser window goes before the manager it reads, and the manager goes before the
        // base fixture's own teardown.
        if (m_browser.GetSafeHwnd())
            m_browser.DestroyWindow();
        m_manager.reset();
        LibraryRegistryTest::TearDown();
    }

    // The browser on the manager, modeless, so that the test reads its tree.
    std::vector<ShownItem> Open(CDS_SignalLibraryMgr& manager)
    {
        // The manager must be set before Create, because the tree is read right after Create
        // returns.
        m_browser.SetLibraryManager(&manager);
        EXPECT_TRUE(m_browser.Create(Dlg::IDD));
        return ItemsBelow(m_browser.m_ctlTree, TVI_ROOT);
    }

    // The sample signal library and a library that offers no types, listed and loaded as at start-up.
    void LoadSampleSetup(bool withIconlessTypes = false)
    {
        // The paths are single-quoted for the shell and the tool's output is discarded; only its
        // exit status counts.
        const std::string command = std::string("'") + VREGSVR_PATH + "' '" + VELL_SAMPLE_SIGNALS_PATH
                                    + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // Only a normal exit with status 0 counts as registered.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        RegisterServerClass(CLSID_FailingCountLibrary, RECORDING_LIBRARIES_PATH);
        ListLibrary(SIGNAL_LIBRARIES_KEY, "No types", CLSID_FailingCountLibrary);
        if (withIconlessTypes) {
            RegisterServerClass(CLSID_RecordingLibrary, RECORDING_LIBRARIES_PATH);
            ListLibrary(SIGNAL_LIBRARIES_KEY, "No icons", CLSID_RecordingLibrary);
        }
        m_manager = std::make_unique<CDS_SignalLibraryMgr>();
        ASSERT_TRUE(m_manager->LoadLibraries());
    }

    std::unique_ptr<CDS_SignalLibraryMgr> m_manager;
    Dlg m_browser;
};

TEST_F(SignalLibraryBrowserTest, TypesGetTheirIconsInOrderAcrossLibraries)
{
    MadeSignalLibraries manager;
    manager.Add("Optical", {"Carrier", "Pump"});
    manager.Add("Empty", {});
    manager.Add("Electrical", {"Current", "Voltage", "Noise"});

    EXPECT_EQ(Open(manager), (std::vector<ShownItem>{
                                 {"Optical", Dlg::kLibraryImage, {{"Carrier", 1, {}}, {"Pump", 2, {}}}},
                                 {"Empty", Dlg::kLibraryImage, {}},
                                 {"Electrical", Dlg::kLibraryImage,
                                  {{"Current", 3, {}}, {"Voltage", 4, {}}, {"Noise", 5, {}}}},
                             }));
    // One library image plus one image per type icon: 1 + 2 + 0 + 3 = 6.
    EXPECT_EQ(m_browser.m_ctlTree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 6);
}

TEST_F(SignalLibraryBrowserTest, NoLibrariesLeaveTheTreeEmpty)
{
    CDS_SignalLibraryMgr manager;
    ASSERT_TRUE(manager.LoadLibraries());
    EXPECT_TRUE(Open(manager).empty());
}

TEST_F(SignalLibraryBrowserTest, ShowsTheRegisteredLibrariesInTheManagersOrder)
{
    LoadSampleSetup(true);
    // A library's types come as its record lists them: the last item first. Types without an icon
    // show none and take no image.
    EXPECT_EQ(Open(*m_manager), (std::vector<ShownItem>{
                                    {"Vellichord Sample Signals", Dlg::kLibraryImage,
                                     {{"Electrical", 1, {}}, {"Optical Power", 2, {}}}},
                                    {"Library C", Dlg::kLibraryImage, {}},
                                    {"Library A", Dlg::kLibraryImage,
                                     {{"Item 3", -1, {}}, {"Item 2", -1, {}}, {"Item 1", -1, {}}}},
                                }));
    // The library image and the sample's two icons; the iconless items add none.
    EXPECT_EQ(m_browser.m_ctlTree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 3);
}

TEST_F(SignalLibraryBrowserTest, ShowsTheTypesIconsAndCloses)
{
    LoadSampleSetup();
    Dlg browser;
    browser.SetLibraryManager(m_manager.get());
    EXPECT_EQ(vell::test::RunModal(browser,
                                       [&browser](CDialog& shown) {
                                           CTreeCtrl& tree = browser.m_ctlTree;
                                           // The first library is expanded so that the picture
                                           // shows its types.
                                           tree.Expand(tree.GetRootItem(), TVE_EXPAND);
                                           QApplication::processEvents();
                                           vell::test::CheckDialogPicture(shown, "signal_library_browser");
                                           shown.SendDlgItemMessage(IDOK, BM_CLICK);
                                       }),
              IDOK);
}

TEST_F(SignalLibraryBrowserTest, ALibraryOpenedAndATypeClickedShowSelectedUntilReturnOrEscapeCloses)
{
    MadeSignalLibraries manager;
    manager.Add("Optical", {"Carrier", "Pump"});
    manager.Add("Electrical", {"Current"});
    for (const auto& [closing, answer] : {std::pair{Qt::Key_Return, IDOK}, std::pair{Qt::Key_Escape, IDCANCEL}}) {
        SCOPED_TRACE(answer);
        Dlg browser;
        browser.SetLibraryManager(&manager);
        const INT_PTR result = vell::test::RunModal(browser, [&browser, closing](CDialog&) {
            CTreeCtrl& tree = browser.m_ctlTree;
            // The path {0, 1} is the first library's second type, Pump; the test expects clicking
            // it to leave its library expanded.
            HTREEITEM pump = vell::test::ClickTreeItem(tree, {0, 1});
            ASSERT_NE(pump, nullptr);
            EXPECT_NE(tree.GetItemState(tree.GetParentItem(pump), TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
            EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Pump");
            vell::test::PressKey(tree.ControlWidget(), closing);
        });
        // Return closes the dialog with IDOK and Escape with IDCANCEL.
        EXPECT_EQ(result, answer);
    }
}

} // namespace

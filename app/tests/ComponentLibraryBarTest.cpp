// The component library bar in the real main frame, offscreen, over the sample libraries: folders
// loaded by root, the bar set kept in the profile, the lists' menu and commands, the folder panel
// laid over a list, drags out of a list and a type chosen for the draw tool.
#include "app/CUID_ComponentList.h"

#include "app/CUI_CustomListControl.h"
#include "app/CUI_CustomShortcutBar.h"
#include "app/CGM_DrawTool.h"
#include "app/CGM_UserTool.h"
#include "app/tests/MainFrameFixture.h"
#include "dialogs/CUID_LibraryFolderSelection.h"
#include "dialogs/CUID_NewFolder.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/IExtObject.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_ComponentRegistration.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Menu.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QApplication>
#include <QLineEdit>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using vell::test::mainframe::MainFrameTest;
using List = CUI_CustomListControl;
using DraggedType = CUI_CustomListControl::DraggedType;

// The sample library's folder under the Default root. The trailing slash is part of it: the same
// path without it lists nothing.
constexpr const char* kSampleFolder = "Default/Vellichord Sample Components/";

// The sample types in the order the list shows them. The tests compare whole vectors, so both the
// names and their order must match.
std::vector<CString> SampleTypeNames()
{
    return {"Single Signal Laser", "Pump Laser", "Receiver", "Erbium Doped Fiber", "Pump Coupler",
            "Photodiode", "Signal Probe", "Attenuator", "Timed Block", "Optical Splitter", "Gain Map"};
}

// SetUp swaps the message box service for one that records each box's text and answers OK. A
// refusal therefore shows up in m_boxes instead of waiting for a click, and TearDown puts the
// previous service back.
class ComponentLibraryBarTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_previousBoxes = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            m_boxes.push_back(request.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        vell::SetMessageBoxService(m_previousBoxes);
        MainFrameTest::TearDown();
    }

    CUID_ComponentList& Bar() { return *m_frame->GetComponentListBar(); }
    CUI_CustomShortcutBar& Shortcuts() { return Bar().GetShortcutBar(); }
    List& ActiveList() { return *Bar().GetActiveList(); }
    CUID_LibraryFolderSelection& Panel() { return *m_frame->GetLibraryFolderPanel(); }

    static std::vector<CString> Texts(const List& list)
    {
        // The first column of every item, in list order.
        std::vector<CString> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, 0));
        return texts;
    }
    static int IndexOf(const List& list, const char* text)
    {
        // The index of the first item whose text matches, or -1 when none does.
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemText(i, 0) == text)
                return i;
        }
        return -1;
    }
    // A user component of the sample library's type filed under the folder.
    static void AddUserComponent(const char* name, const char* type, const char* folder)
    {
        // The component is made from the sample library's type and registered under the given name
        // and folder. The reference the test takes with AddRef is given back once registration is
        // done.
        IExtObject* source = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, type);
        ASSERT_NE(source, nullptr);
        source->AddRef();
        EXPECT_TRUE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, name, source, folder));
        source->Release();
    }
    // The frame made again on the profile as it stands.
    void RemakeFrame()
    {
        // Posted deferred deletions are delivered right after DestroyWindow, so objects it
        // scheduled for deletion are gone before MakeFrame reads the profile and builds a new
        // frame.
        m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MakeFrame();
    }
    void WriteBars(const std::vector<CString>& paths, int active)
    {
        // Writes the profile layout a frame starts from: "Number of bars", one path per bar under
        // the keys "0", "1" and so on, and "Active bar". For three paths with active 2, it writes
        // keys 0 to 2 and Active bar 2.
        m_app->WriteProfileInt(CUID_ComponentList::kProfileSection, "Number of bars", static_cast<int>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i) {
            CString key;
            key.Format("%d", static_cast<int>(i));
            m_app->WriteProfileString(CUID_ComponentList::kProfileSection, key, paths[i]);
        }
        m_app->WriteProfileInt(CUID_ComponentList::kProfileSection, "Active bar", active);
    }
    CString SavedPath(int index)
    {
        CString key;
        key.Format("%d", index);
        // The default "(none)" tells a missing key apart from a saved empty path.
        return m_app->GetProfileString(CUID_ComponentList::kProfileSection, key, "(none)");
    }
    std::vector<CString> Headers()
    {
        std::vector<CString> headers;
        // The shortcut bars' labels in bar order. A bar with no folder shows a label such as the
        // hint rather than an empty string.
        for (int i = 0; i < Shortcuts().GetBarCount(); ++i)
            headers.push_back(Shortcuts().GetBar(i)->GetLabel());
        return headers;
    }

    std::vector<CString> m_boxes;
    vell::MessageBoxService m_previousBoxes;
};

TEST_F(ComponentLibraryBarTest, AFolderListsTheTypesOfItsRootAndOtherRootsListNothing)
{
    // Two components are filed under "Mine/" and one under "Other/". Custom/Mine/ must list only
    // the first two, in the order added, while Custom/Nothing/ lists nothing.
    AddUserComponent("Strong laser", "Single Signal Laser", "Mine/");
    AddUserComponent("Quiet receiver", "Receiver", "Mine/");
    AddUserComponent("Elsewhere", "Receiver", "Other/");
    struct Row {
        const char* path;
        std::vector<CString> texts;
    };
    // Each path becomes the current path and the first bar's header whether or not it lists
    // anything. The empty lists come from an unknown library, a folder without its trailing slash,
    // the sample folder under a root other than Default, and the select label.
    const std::vector<Row> rows = {
        {kSampleFolder, SampleTypeNames()},
        {"Custom/Mine/", {"Strong laser", "Quiet receiver"}},
        {"Custom/Nothing/", {}},
        {"Default/Nobody's Library/", {}},
        {"Default/Vellichord Sample Components", {}},
        {"Samples/Vellichord Sample Components/", {}},
        {"Select folder...", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        Shortcuts().LoadFolder(row.path);
        List& list = ActiveList();
        EXPECT_EQ(Texts(list), row.texts);
        EXPECT_EQ(Bar().GetCurrentFolderPath(), row.path);
        EXPECT_EQ(Headers().front(), row.path);
        const CUI_CustomBar* bar = Shortcuts().GetActiveCustomBar();
        // Both image lists hold one image per item, and each item uses the image at its own index,
        // so item 3 shows image 3.
        EXPECT_EQ(bar->m_LargeImageList.GetImageCount(), list.GetItemCount());
        EXPECT_EQ(bar->m_SmallImageList.GetImageCount(), list.GetItemCount());
        for (int i = 0; i < list.GetItemCount(); ++i) {
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            ASSERT_TRUE(list.GetItem(&item));
            EXPECT_EQ(item.iImage, i);
            DraggedType type;
            // Every item, user components included, carries the sample library's class id and a
            // name registered under it.
            ASSERT_TRUE(list.GetItemType(i, type));
            EXPECT_EQ(type.clsid, CLSID_SampleComponentLibrary);
            EXPECT_NE(CDS_ComponentRegistration::FindByCLSID(type.clsid, type.name), nullptr) << type.name.GetString();
        }
    }

    // An empty path shows the hint, which is no folder.
    Shortcuts().LoadFolder("");
    EXPECT_EQ(Headers().front(), CUI_CustomShortcutBar::kBrowseHint);
    EXPECT_EQ(Bar().GetCurrentFolderPath(), "");
    // The hint loads no items.
    EXPECT_EQ(ActiveList().GetItemCount(), 0);
}

TEST_F(ComponentLibraryBarTest, TheBarSetComesBackFromTheProfileAndTheHintIsNeverSaved)
{
    // The fixture's frame started without a profile: one bar with the hint.
    EXPECT_EQ(Headers(), (std::vector<CString>{CUI_CustomShortcutBar::kBrowseHint}));
    // Saving that frame writes one bar with an empty path, not the hint's text.
    Bar().SaveState();
    EXPECT_EQ(m_app->GetProfileInt(CUID_ComponentList::kProfileSection, "Number of bars", 0), 1u);
    EXPECT_EQ(SavedPath(0), "");

    struct Row {
        const char* name;
        std::vector<CString> paths;
        int active;
        std::vector<CString> headers;
    };
    // Each row writes a profile, remakes the frame from it and checks the bars that come back. An
    // empty saved path returns as a bar showing the hint.
    const std::vector<Row> rows = {
        // One saved bar keeps its folder.
        {"one bar", {kSampleFolder}, 0, {kSampleFolder}},
        {"one empty bar", {""}, 0, {CUI_CustomShortcutBar::kBrowseHint}},
        {"three bars", {"Custom/", "", kSampleFolder}, 2, {"Custom/", CUI_CustomShortcutBar::kBrowseHint, kSampleFolder}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBars(row.paths, row.active);
        RemakeFrame();
        EXPECT_EQ(Headers(), row.headers);
        EXPECT_EQ(Shortcuts().GetActiveIndex(), row.active);
        EXPECT_EQ(Bar().GetCurrentFolderPath(), row.paths[static_cast<size_t>(row.active)]);
        if (row.paths[static_cast<size_t>(row.active)] == kSampleFolder) {
            EXPECT_EQ(Texts(ActiveList()), SampleTypeNames());
        }

        // The profile is overwritten with four other bars before saving, so the checks below see
        // only what SaveState wrote. For "three bars" that is a count of 3, the paths "Custom/",
        // "" and the sample folder, and Active bar 2.
        WriteBars({"x", "y", "z", "w"}, 3);
        Bar().SaveState();
        EXPECT_EQ(m_app->GetProfileInt(CUID_ComponentList::kProfileSection, "Number of bars", 0), row.paths.size());
        for (size_t i = 0; i < row.paths.size(); ++i)
            EXPECT_EQ(SavedPath(static_cast<int>(i)), row.paths[i]) << i;
        // The default of 9 matches no row's active index, so a missing key fails.
        EXPECT_EQ(m_app->GetProfileInt(CUID_ComponentList::kProfileSection, "Active bar", 9),
                  static_cast<UINT>(row.active));
    }
}

// A stored number of bars makes windows: beyond what a bar can show it is held to the most, and
// none or fewer still give the one bar that offers the panel. The largest took every start.
TEST_F(ComponentLibraryBarTest, AStoredNumberOfBarsIsHeldToWhatTheBarCanShow)
{
    struct Row {
        const char* name;
        int stored;
        int bars;
    };
    const Row rows[] = {
        {"largest", std::numeric_limits<int>::max(), CUID_ComponentList::kMostBars},
        {"one past the most", CUID_ComponentList::kMostBars + 1, CUID_ComponentList::kMostBars},
        {"zero", 0, 1},
        {"minus one", -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Active bar gets the same value, which is out of range in every row. Only the bar counts
        // are checked.
        m_app->WriteProfileInt(CUID_ComponentList::kProfileSection, "Number of bars", row.stored);
        m_app->WriteProfileInt(CUID_ComponentList::kProfileSection, "Active bar", row.stored);
        RemakeFrame();
        // The shortcut bar and the library bar must agree on the count.
        EXPECT_EQ(Shortcuts().GetBarCount(), row.bars);
        EXPECT_EQ(Bar().GetBarCount(), row.bars);
    }
}

TEST_F(ComponentLibraryBarTest, AddFolderFilesUnderCustomAndAnEmptyNameAddsTheBase)
{
    struct Row {
        const char* from;
        const char* name;
        const char* added;
        bool refused;
    };
    // From the sample folder, "Lasers" is refused with a box and filed under Custom with the
    // sample folder's own name. From Custom/, "Mine" adds Custom/Mine/. An empty name from
    // Custom/Mine/ keeps that folder, and an empty name from Default/ gives Custom/ with the box.
    const std::vector<Row> rows = {
        {kSampleFolder, "Lasers", "Custom/Vellichord Sample Components/Lasers/", true},
        {"Custom/", "Mine", "Custom/Mine/", false},
        {"Custom/Mine/", "", "Custom/Mine/", false},
        {"Default/", "", "Custom/", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        Shortcuts().LoadFolder(row.from);
        m_boxes.clear();
        const CString typed = row.name;
        // The New Folder dialog is modal, so OnAddFolder does not return until it closes. The zero
        // timer fires inside that modal loop: after processEvents the dialog is the active modal
        // widget, and the lambda types the row's name and clicks OK. An ASSERT inside the lambda
        // ends only the lambda.
        QTimer::singleShot(0, [typed] {
            QApplication::processEvents();
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            EXPECT_EQ(modal->windowTitle(), QString("New Folder"));
            auto* edit = modal->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromUtf8(typed.GetString()));
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
                if (button->text() == "OK")
                    button->click();
            }
        });
        Bar().OnAddFolder();
        EXPECT_EQ(m_boxes, row.refused ? std::vector<CString>{"Cannot modify Default folders.\nFolder path will be added to Custom category."}
                                       : std::vector<CString>{});
        EXPECT_EQ(Bar().GetCurrentFolderPath(), row.added);
        const std::vector<CString> folders = m_frame->GetLibraryFolders();
        // The added folder appears in the frame's folder list exactly once, so re-adding
        // Custom/Mine/ does not list it twice.
        EXPECT_EQ(std::count(folders.begin(), folders.end(), CString(row.added)), 1);
    }
}

TEST_F(ComponentLibraryBarTest, TheMenuOffersWhatThePathTheSelectionAndTheBarsAllow)
{
    AddUserComponent("Strong laser", "Single Signal Laser", "Mine/");
    // The component filed with an empty folder gives Custom/ an item to select.
    AddUserComponent("Custom root laser", "Single Signal Laser", "");
    struct Row {
        const char* path;
        bool select;
        bool deleteFolder;
        bool deleteComponent;
    };
    // Delete folder is offered for Custom/Mine/ and Elsewhere/ but never for the sample folder or
    // Custom/. Delete component is offered only where a Custom path has an item selected.
    const std::vector<Row> rows = {
        {kSampleFolder, true, false, false},
        {kSampleFolder, false, false, false},
        {"Custom/", true, false, true},
        {"Custom/", false, false, false},
        {"Custom/Mine/", true, true, true},
        {"Custom/Mine/", false, true, false},
        {"Elsewhere/", false, true, false},
    };
    const auto state = [](CMenu& popup, UINT id) { return popup.GetMenuState(id, MF_BYCOMMAND); };
    for (const int bars : {1, 2}) {
        // The second pass adds a bar and runs the same rows in it. Only then is Delete bar
        // offered.
        if (bars == 2)
            Bar().OnAddBar();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.path) + (row.select ? " selected" : "") + " bars " + std::to_string(bars));
            Shortcuts().LoadFolder(row.path);
            if (row.select) {
                ASSERT_TRUE(ActiveList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
            }
            // A fresh menu is loaded for each row, so nothing set by an earlier PrepareContextMenu
            // carries over.
            CMenu menu;
            ASSERT_TRUE(menu.LoadMenu(List::IDR_LIBRARY_MENU));
            CMenu& popup = *menu.GetSubMenu(0);
            ActiveList().PrepareContextMenu(popup);
            EXPECT_EQ((state(popup, ID_LIBRARY_DELETE_CURRENT_BAR) & MF_GRAYED) == 0, bars == 2);
            EXPECT_EQ((state(popup, ID_LIBRARY_DELETE_CURRENT_FOLDER) & MF_GRAYED) == 0, row.deleteFolder);
            EXPECT_EQ((state(popup, ID_LIBRARY_DELETE_COMPONENT) & MF_GRAYED) == 0, row.deleteComponent);
            for (const UINT always : {ID_LIBRARY_ADD_BAR, ID_LIBRARY_ADD_FOLDER, ID_LIBRARY_BROWSE})
                EXPECT_EQ(state(popup, always) & MF_GRAYED, 0u) << always;
        }
    }

    // The radio mark follows the view mode: large icons in 0, small icons in 2, none in 1.
    const std::vector<std::pair<int, std::pair<bool, bool>>> marks = {
        {CUID_ComponentList::kLargeIcons, {true, false}},
        {CUID_ComponentList::kSmallIcons, {false, false}},
        {CUID_ComponentList::kList, {false, true}},
    };
    // Each mode is set on the bar and judged on a freshly loaded and prepared menu.
    for (const auto& [mode, expected] : marks) {
        Bar().SetViewMode(mode);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(List::IDR_LIBRARY_MENU));
        CMenu& popup = *menu.GetSubMenu(0);
        ActiveList().PrepareContextMenu(popup);
        EXPECT_EQ((state(popup, ID_LIBRARY_LARGE_ICONS) & MF_CHECKED) != 0, expected.first) << mode;
        EXPECT_EQ((state(popup, ID_LIBRARY_SMALL_ICONS) & MF_CHECKED) != 0, expected.second) << mode;
    }
}

TEST_F(ComponentLibraryBarTest, BarsComeAndGoButTheLastStays)
{
    Shortcuts().LoadFolder(kSampleFolder);
    // With one bar, deleting leaves that bar in place.
    Bar().DeleteCurrentBar();
    EXPECT_EQ(Bar().GetBarCount(), 1);

    // Commands of a list's menu reach the bar once the list's handling is over.
    ActiveList().SendMessage(WM_COMMAND, ID_LIBRARY_ADD_BAR);
    EXPECT_EQ(Bar().GetBarCount(), 1);
    QApplication::processEvents();
    ASSERT_EQ(Bar().GetBarCount(), 2);
    // The new bar shows the select label. Activating it keeps the sample folder as the current
    // path until Custom/ is loaded into it.
    EXPECT_EQ(Headers(), (std::vector<CString>{kSampleFolder, CUI_CustomShortcutBar::kSelectFolderLabel}));
    Shortcuts().ActivateBar(1);
    EXPECT_EQ(Bar().GetCurrentFolderPath(), kSampleFolder);
    Shortcuts().LoadFolder("Custom/");

    // Deleting goes through the list that is deleted.
    ActiveList().SendMessage(WM_COMMAND, ID_LIBRARY_DELETE_CURRENT_BAR);
    QApplication::processEvents();
    ASSERT_EQ(Bar().GetBarCount(), 1);
    EXPECT_EQ(Headers(), (std::vector<CString>{kSampleFolder}));
    EXPECT_EQ(Bar().GetList(0), Bar().GetActiveList());
    // Called directly on the last bar, it changes nothing.
    Bar().OnDeleteCurrentBar();
    EXPECT_EQ(Bar().GetBarCount(), 1);
}

TEST_F(ComponentLibraryBarTest, DeletingComponentsAndFoldersRemovesTheUserRegistrationsAndWritesTheFile)
{
    // The user component library goes to a directory of the test's own.
    const std::string dataHome = TempPath("data");
    // XDG_DATA_HOME points the user library's file at a temporary directory holding a vellichord
    // folder. Its previous value, or its absence, is kept and put back at the end.
    std::filesystem::create_directories(std::filesystem::path(dataHome) / "vellichord");
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previousDataHome = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

    AddUserComponent("Strong laser", "Single Signal Laser", "Mine/");
    AddUserComponent("Quiet receiver", "Receiver", "Mine/");
    AddUserComponent("Kept", "Receiver", "Other/");
    // FillLibraryFolders puts the user folders into the frame's list, so Custom/Mine/ and
    // Custom/Other/ are there before anything is deleted.
    m_frame->FillLibraryFolders();
    Shortcuts().LoadFolder("Custom/Mine/");
    ASSERT_EQ(Texts(ActiveList()), (std::vector<CString>{"Strong laser", "Quiet receiver"}));
    // Item 0, "Strong laser", is selected and deleted. It leaves both the list and the registry,
    // and afterwards the user library's file exists on disk.
    ActiveList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Bar().OnDeleteComponent();
    EXPECT_EQ(Texts(ActiveList()), (std::vector<CString>{"Quiet receiver"}));
    EXPECT_EQ(CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Strong laser"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(CDS_ComponentRegistration::GetUserLibraryPath().GetString()));

    // The folder goes with its registrations, out of the panel, and its bar goes.
    Bar().CreateBar("");
    Shortcuts().ActivateBar(1);
    Shortcuts().LoadFolder("Custom/Mine/");
    Bar().OnDeleteCurrentFolder();
    EXPECT_EQ(Bar().GetBarCount(), 1);
    EXPECT_EQ(CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Quiet receiver"), nullptr);
    EXPECT_NE(CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Kept"), nullptr);
    const std::vector<CString> folders = m_frame->GetLibraryFolders();
    EXPECT_EQ(std::count(folders.begin(), folders.end(), CString("Custom/Mine/")), 0);
    EXPECT_EQ(std::count(folders.begin(), folders.end(), CString("Custom/Other/")), 1);
    // None of these deletions showed a message box.
    EXPECT_TRUE(m_boxes.empty());

    if (previousDataHome)
        ::setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ComponentLibraryBarTest, SmallIconsAndBackKeepTheFolderWithOneSelectionAtATime)
{
    Shortcuts().LoadFolder(kSampleFolder);
    // Each command switches the list's type: small icons gives LVS_LIST and large icons gives
    // LVS_ICON. The folder, its items, the header and the background stay the same.
    const std::vector<std::pair<UINT, DWORD>> steps = {{ID_LIBRARY_SMALL_ICONS, LVS_LIST}, {ID_LIBRARY_LARGE_ICONS, LVS_ICON}};
    for (const auto& [command, type] : steps) {
        SCOPED_TRACE(command);
        Bar().SendMessage(WM_COMMAND, command);
        List& list = ActiveList();
        EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, type);
        EXPECT_NE(list.GetStyle() & LVS_SINGLESEL, 0u);
        EXPECT_EQ(Texts(list), SampleTypeNames());
        EXPECT_EQ(Headers(), (std::vector<CString>{kSampleFolder}));
        EXPECT_EQ(list.GetBkColor(), CUID_ComponentList::kListBackground);
        // Selecting a second item drops the first, since the list keeps single selection in either
        // style.
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(list.GetSelectedCount(), 1u);
    }
    // After the last step, the bar's mode is large icons.
    EXPECT_EQ(Bar().GetViewMode(), CUID_ComponentList::kLargeIcons);
}

TEST_F(ComponentLibraryBarTest, AClickedTypeWaitsForTheDrawToolWhichPlacesItOnce)
{
    BuildDemoLikeProject(m_document);
    OpenProject();
    CVellich_DesignLayoutView* view = m_frame->ActiveLayoutView();
    ASSERT_NE(view, nullptr);
    Shortcuts().LoadFolder(kSampleFolder);

    // Choosing twice: the first component, never placed, is let go (the sanitizer sees no leak).
    ASSERT_TRUE(ActiveList().ChooseItemForPlacing(IndexOf(ActiveList(), "Receiver")));
    ASSERT_TRUE(ActiveList().ChooseItemForPlacing(IndexOf(ActiveList(), "Attenuator")));
    ASSERT_NE(view->m_pPlaceObject, nullptr);
    // QueryBorrowed asks the held object for IExtObject, and the component behind it must be the
    // Attenuator.
    auto* held = dynamic_cast<IComponent*>(static_cast<IExtObject*>(vell::QueryBorrowed<IExtObject>(view->m_pPlaceObject, IID_IExtObject)));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetComponentName(), "Attenuator");
    // The sample types have no extent of their own: the component takes its icon's size.
    auto* placing = dynamic_cast<ILayoutObject*>(held);
    ASSERT_NE(placing, nullptr);
    EXPECT_EQ(placing->GetRect().Size(), CSize(32, 32));
    EXPECT_EQ(view->GetLayoutTool()->GetCurrentToolIndex(), ToolDraw);
    EXPECT_FALSE(view->m_bLayoutToolChosen);

    // A click on the layout places it; a second click places nothing more.
    CDS_DesignVersion& designVersion = *m_document.GetCurrentDesignVersion();
    const int before = designVersion.GetCount();
    CGM_UserTool* tool = view->GetLayoutTool()->GetCurrentTool();
    const CPoint at = view->LogicalToDevicePoint(CPoint(300, 300));
    // Down and up are sent straight to the current tool twice at the same device point. The object
    // count rises by one, and the held object is cleared.
    for (int click = 0; click < 2; ++click) {
        tool->OnLButtonDown(view, MK_LBUTTON, at.x, at.y);
        tool->OnLButtonUp(view, 0, at.x, at.y);
    }
    EXPECT_EQ(designVersion.GetCount(), before + 1);
    EXPECT_EQ(view->m_pPlaceObject, nullptr);
    // Near the click: the draw tool's ghost and the grid move it by less than a ghost's width.
    const CPoint centre = placing->GetRect().CenterPoint();
    // The distance is |dx| + |dy| of the centre from (300, 300). A centre at (305, 298) is 7 away,
    // and it must be within twice GhostWidth.
    EXPECT_LE(std::abs(centre.x - 300) + std::abs(centre.y - 300), 2 * CGM_DrawTool::GhostWidth) << centre.x << "," << centre.y;

    // No project window: nothing to hand the type to.
    ActiveList().SetItemState(0, 0, LVIS_SELECTED);
    // The child window is destroyed and the queue run before choosing, so the choice finds no
    // window and returns false.
    m_child->DestroyWindow();
    QApplication::processEvents();
    EXPECT_FALSE(ActiveList().ChooseItemForPlacing(0));
}

TEST_F(ComponentLibraryBarTest, ATypeClickedInTheListIsPlacedWhereTheLayoutIsClickedNext)
{
    BuildDemoLikeProject(m_document);
    OpenProject();
    CVellich_DesignLayoutView* view = m_frame->ActiveLayoutView();
    ASSERT_NE(view, nullptr);
    Shortcuts().LoadFolder(kSampleFolder);
    QApplication::processEvents();
    List& list = ActiveList();
    const int attenuator = IndexOf(list, "Attenuator");
    // The type lies below the rows the list shows: the list scrolls to it first.
    vell::test::ClickListItem(list, attenuator);
    EXPECT_EQ(list.GetItemState(attenuator, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(view->GetLayoutTool()->GetCurrentToolIndex(), ToolDraw);

    // A click on the layout places the type there; a second click places nothing more.
    CDS_DesignVersion& designVersion = *m_document.GetCurrentDesignVersion();
    // The active objects before the clicks, so the placed one can be told apart by pointer
    // afterwards.
    std::vector<IExtObject*> before;
    for (POSITION position = designVersion.GetActiveHeadPosition(); position != nullptr;)
        before.push_back(designVersion.GetActiveNext(position));
    const CPoint target(300, 300);
    const CPoint device = view->LogicalToDevicePoint(target);
    QWidget& layout = *view->GetWidget();
    // The target must lie inside the layout widget, or the clicks would land outside it.
    ASSERT_TRUE(layout.rect().contains(QPoint(device.x, device.y)));
    // The widget's picture before placing, to compare the component's area against afterwards.
    const QImage empty = vell::test::GrabWidget(layout);
    for (int click = 0; click < 2; ++click)
        vell::test::Click(layout, QPoint(device.x, device.y));
    std::vector<IExtObject*> placed;
    for (POSITION position = designVersion.GetActiveHeadPosition(); position != nullptr;) {
        IExtObject* object = designVersion.GetActiveNext(position);
        if (std::find(before.begin(), before.end(), object) == before.end())
            placed.push_back(object);
    }
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(dynamic_cast<IComponent*>(placed.front())->GetComponentName(), "Attenuator");
    EXPECT_EQ(view->m_pPlaceObject, nullptr);
    // Near the click: the draw tool's ghost and the grid move it by less than a ghost's width.
    const CRect rect = dynamic_cast<ILayoutObject*>(placed.front())->GetRect();
    EXPECT_LE(std::abs(rect.CenterPoint().x - target.x) + std::abs(rect.CenterPoint().y - target.y),
              2 * CGM_DrawTool::GhostWidth);
    // And the layout shows it there.
    const CRect shown = view->LogicalToDevice(rect);
    const QRect area(shown.left, shown.top, shown.Width(), shown.Height());
    const QImage after = vell::test::GrabWidget(layout);
    // More than a tenth of the component's device area must differ from the empty picture. For a
    // 32 by 32 area, that is more than 102 of its 1024 pixels.
    EXPECT_GT(vell::test::CompareImages(after.copy(area), empty.copy(area), {24, 0}).differingPixels,
              area.width() * area.height() / 10);
}

TEST_F(ComponentLibraryBarTest, ADragOffersTheTypeUnderComponentListAndTheListTakesNothing)
{
    Shortcuts().LoadFolder(kSampleFolder);
    List& list = ActiveList();
    const int attenuator = IndexOf(list, "Attenuator");
    DraggedType dragged;
    DWORD offered = 0;
    // The drag loop is replaced for the test. The runner records the effects offered, decodes the
    // type from the component list format and answers no drop, so nothing is placed. The previous
    // runner is restored right after.
    const vell::DragDropRunner previous = vell::SetDragDropRunner([&](COleDataSource& source, DWORD effects) {
        offered = effects;
        EXPECT_TRUE(List::LoadDraggedType(source.PeekGlobalData(List::ComponentListFormat()), dragged));
        // The layout refuses a library type dropped on it.
        COleDataObject data(&source);
        EXPECT_EQ(vell::FindDropTarget(&list)->OnDragOver(&list, &data, 0, CPoint(5, 5)), DROPEFFECT_NONE);
        return DROPEFFECT_NONE;
    });
    NMLISTVIEW notice{};
    notice.iItem = attenuator;
    // LVN_BEGINDRAG for the Attenuator's row starts the drag the runner sees, and the list offers
    // copy only.
    list.NotifyParent(notice.hdr, LVN_BEGINDRAG);
    vell::SetDragDropRunner(previous);
    EXPECT_EQ(offered, DROPEFFECT_COPY);
    EXPECT_EQ(dragged.clsid, CLSID_SampleComponentLibrary);
    EXPECT_EQ(dragged.name, "Attenuator");

    // The list answers a dragged layout component with the copy effect, and keeps what it has.
    COleDataSource component;
    // A layout component's format with a 4-byte block. The list answers copy on enter and over,
    // but its drop returns false and its items stay as they were.
    component.CacheGlobalData(List::ComponentFormat(), GlobalAlloc(GMEM_MOVEABLE, 4));
    COleDataObject data(&component);
    COleDropTarget* target = vell::FindDropTarget(&list);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->OnDragEnter(&list, &data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(target->OnDragOver(&list, &data, 0, CPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_FALSE(target->OnDrop(&list, &data, DROPEFFECT_COPY, CPoint(5, 5)));
    EXPECT_EQ(Texts(list), SampleTypeNames());

    // A block that cannot hold a type is refused.
    HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE, 16);
    // LoadDraggedType returns false for this block, which is then freed since nothing took it.
    EXPECT_FALSE(List::LoadDraggedType(shortBlock, dragged));
    GlobalFree(shortBlock);
}

TEST_F(ComponentLibraryBarTest, TheActiveBarsHeaderOpensThePanelWhoseChoiceLoadsTheBar)
{
    // A header click message toggles the panel. The first one shows it over the active list with
    // the same window rectangle, and a second one hides it.
    Shortcuts().SendMessage(WM_SHORTCUTBAR_BARCLICKED, 0, 0);
    ASSERT_TRUE(Panel().IsWindowVisible());
    CRect panel;
    CRect list;
    Panel().GetWindowRect(&panel);
    ActiveList().GetWindowRect(&list);
    EXPECT_EQ(panel, list);
    // A second click takes it away.
    Shortcuts().SendMessage(WM_SHORTCUTBAR_BARCLICKED, 0, 0);
    EXPECT_FALSE(Panel().IsWindowVisible());

    // ToggleFolderPanel shows it the same way. The tree's first root is "Custom" and the next root
    // holds the sample folder as its first child. Selecting that child hides the panel and loads
    // the folder into the active bar.
    Bar().ToggleFolderPanel();
    ASSERT_TRUE(Panel().IsWindowVisible());
    CTreeCtrl& tree = Panel().GetTree();
    HTREEITEM root = tree.GetChildItem(TVI_ROOT);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetItemText(root), "Custom");
    HTREEITEM installed = tree.GetNextSiblingItem(root);
    ASSERT_NE(installed, nullptr);
    HTREEITEM samples = tree.GetChildItem(installed);
    ASSERT_NE(samples, nullptr);
    ASSERT_TRUE(tree.SelectItem(samples));
    EXPECT_FALSE(Panel().IsWindowVisible());
    EXPECT_EQ(Bar().GetCurrentFolderPath(), kSampleFolder);
    EXPECT_EQ(Texts(ActiveList()), SampleTypeNames());

    // Resizing the bar takes the panel away. It keeps its least height in a smaller frame: a taller
    // one resizes it.
    Bar().ToggleFolderPanel();
    ASSERT_TRUE(Panel().IsWindowVisible());
    CRect before;
    Bar().GetWindowRect(&before);
    // The frame is resized to 980 by 1000 and laid out again. The ASSERT makes sure the bar's
    // height really changed, so the hidden panel comes from the resize.
    m_frame->MoveWindow(0, 0, 980, 1000);
    m_frame->RecalcLayout();
    QApplication::processEvents();
    CRect after;
    Bar().GetWindowRect(&after);
    ASSERT_NE(after.Height(), before.Height());
    EXPECT_FALSE(Panel().IsWindowVisible());
}

TEST_F(ComponentLibraryBarTest, AtTheDefaultWindowSizeTheStripShowsTwoRowsOfWholeNames)
{
    // The frame is set to 1280 by 800 and laid out. The picture is saved under a fixed name for
    // looking at, with no comparison made.
    m_frame->MoveWindow(0, 0, 1280, 800);
    m_frame->RecalcLayout();
    Shortcuts().LoadFolder(kSampleFolder);
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    vell::test::SavePicture(picture, "main_frame_1280x800_library.png");

    // The items wholly inside the list, by row, and the names the list had to cut.
    List& list = ActiveList();
    CRect client;
    list.GetClientRect(&client);
    const QFontMetrics metrics(list.GetWidget()->font());
    std::map<LONG, std::vector<CString>> rows;
    std::vector<CString> cut;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CRect bounds;
        CRect label;
        ASSERT_TRUE(list.GetItemRect(i, &bounds, LVIR_BOUNDS));
        ASSERT_TRUE(list.GetItemRect(i, &label, LVIR_LABEL));
        CRect inside;
        // Only items wholly inside the client area count: their intersection with the client must
        // equal their bounds. They are grouped by top edge, so each key of rows is one row of
        // icons.
        if (!inside.IntersectRect(&bounds, &client) || inside != bounds)
            continue;
        const CString name = list.GetItemText(i, 0);
        rows[bounds.top].push_back(name);
        // A name is cut when its width in the list's font exceeds its label's width.
        if (metrics.horizontalAdvance(QString::fromUtf8(name.GetString())) > label.Width())
            cut.push_back(name);
    }
    // At least two rows of whole items must fit the list's height at this size.
    EXPECT_GE(rows.size(), 2u) << "rows wholly shown in a list of " << client.Height() << " pixels";
    EXPECT_EQ(cut, std::vector<CString>{});
}

TEST_F(ComponentLibraryBarTest, LibraryBarWithItsFolderPanelOpenLooksRight)
{
    // The library takes the project browser's room, and a second bar shows the sample folder.
    m_frame->ShowControlBar(m_frame->GetProjectBrowserBar(), FALSE, FALSE);
    Bar().CreateBar("");
    Shortcuts().ActivateBar(1);
    Shortcuts().LoadFolder(kSampleFolder);
    m_frame->RecalcLayout();
    QApplication::processEvents();
    const QImage icons = vell::test::GrabWidget(*Bar().GetWidget());
    // The bar's picture is compared with the stored screenshot of that name, within the given
    // tolerance.
    const auto shown = vell::test::CheckScreenshot(icons, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                   vell::test::ScreenshotOutputDir(), "library_bar_icons", {40, 300});
    EXPECT_TRUE(shown.matches) << shown.message.toStdString();

    Bar().ToggleFolderPanel();
    ASSERT_TRUE(Panel().IsWindowVisible());
    CTreeCtrl& tree = Panel().GetTree();
    // The panel opens with the bar's current folder selected in its tree, and that selection on
    // showing does not reload the bar.
    EXPECT_EQ(Panel().PathOfItem(tree.GetSelectedItem()), kSampleFolder);
    QApplication::processEvents();
    EXPECT_EQ(Bar().GetCurrentFolderPath(), kSampleFolder) << "showing the panel loads nothing";

    // The panel is a window of its own: it is laid over the frame's picture where it stands.
    QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const QImage panel = vell::test::GrabWidget(*Panel().GetWidget());
    CRect frame;
    CRect where;
    m_frame->GetWindowRect(&frame);
    Panel().GetWindowRect(&where);
    {
        QPainter painter(&picture);
        // The panel's picture is drawn at its offset within the frame. A frame at (100, 50) with
        // the panel at (130, 200) draws it at (30, 150).
        painter.drawImage(QPoint(where.left - frame.left, where.top - frame.top), panel);
    }
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "library_bar_folder_panel",
                                                    {40, 3000});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

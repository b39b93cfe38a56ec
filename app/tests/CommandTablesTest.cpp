// The command tables of the program's folders: what their rows promise (one command per id unless
// both rows say why not, keys that read as keys, help pages that exist, a row behind every menu
// item), and every key of every table pressed where the user presses it, its command's effect seen
// and its menu item showing that key.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CUI_CustomListControl.h"
#include "app/CUID_CalculationDlg.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/ProjectKeysFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "browser/CUI_ProjectBrowser.h"
#include "browser/CUI_ViewPrPage.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_DesignVersion.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/CommandTable.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Menu.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace command_tables_test {

using vell::CommandRow;
using vell::test::WaitUntil;

// A folder's name with a view over its command rows. The span owns nothing, so the rows it points
// to must outlive every Table and every row pointer taken from it, as KeyedRows and the tests keep
// such pointers after the Table is gone.
struct Table {
    const char* folder;
    std::span<const CommandRow> rows;
};

// The three folders in a fixed order: app, then browser, then dialogs. A search that stops at its
// first hit, such as PressKeyOfCommand, therefore takes the app row of an id that several folders
// hold.
std::vector<Table> Tables()
{
    return {{"app", AppCommands()}, {"browser", BrowserCommands()}, {"dialogs", DialogCommands()}};
}

// The rows whose key is in the key table, with their folders.
std::vector<std::pair<const char*, const CommandRow*>> KeyedRows(unsigned keyTable)
{
    std::vector<std::pair<const char*, const CommandRow*>> keyed;
    for (const Table& table : Tables()) {
        for (const CommandRow& row : table.rows) {
            // keyTables is a bit set, so a row named in both the frame and the document tables is
            // returned by both calls. A row with no key is left out whatever its bits say. The
            // result keeps folder order, then row order.
            if (row.key != nullptr && (row.keyTables & keyTable) != 0)
                keyed.emplace_back(table.folder, &row);
        }
    }
    return keyed;
}

// ---- What the rows promise.

TEST(CommandTables, AnIdNamesTwoCommandsOnlyWhereBothRowsSaySo)
{
    // Every row of an id across all folders, with its folder's name, so an id shared between
    // folders can be judged on all of its rows at once.
    std::map<UINT, std::vector<std::pair<std::string, const CommandRow*>>> byId;
    for (const Table& table : Tables()) {
        // Rebuilt for each table. A repeated id inside one folder fails here outright, while the
        // same id in two folders passes this check and is judged below by its rows' shared field.
        std::set<UINT> inThisTable;
        for (const CommandRow& row : table.rows) {
            EXPECT_TRUE(inThisTable.insert(row.id).second) << table.folder << " has two rows of " << row.id;
            byId[row.id].emplace_back(table.folder, &row);
        }
    }
    // The ids found in two or more folders. The closing loop asks that certain ids the menus share
    // are still among them, so dropping one of their rows from a folder also fails.
    std::set<UINT> shared;
    for (const auto& [id, rows] : byId) {
        // An id with one row needs no reason. With two or more, every row must carry a non-null
        // shared field. If one row says why and another does not, the test still fails, on the
        // silent row.
        if (rows.size() < 2)
            continue;
        shared.insert(id);
        for (const auto& [folder, row] : rows)
            EXPECT_NE(row->shared, nullptr) << id << " in " << folder << " is another folder's too without saying so";
    }
    // The ones the menus have always shared.
    for (const UINT id : {32838u, 32841u, 32920u})
        EXPECT_TRUE(shared.count(id)) << id;
}

TEST(CommandTables, EveryKeyReadsAsKeysAndATableHoldsEachKeyOnce)
{
    // The frame table is checked against the IDR_MAINFRAME accelerator resource and the document
    // table against IDR_VELLICTYPE.
    for (const unsigned keyTable : {vell::kFrameKeys, vell::kDocumentKeys}) {
        HACCEL loaded = LoadAccelerators(nullptr, keyTable == vell::kFrameKeys ? IDR_MAINFRAME : IDR_VELLICTYPE);
        ASSERT_NE(loaded, nullptr);
        // Keys are told apart by the pair of modifier flags and virtual key. The same letter with
        // and without Shift counts as two keys, while two rows spelling one key differently still
        // collide once parsed.
        std::set<std::pair<BYTE, WORD>> seen;
        for (const auto& [folder, row] : KeyedRows(keyTable)) {
            ACCEL accel{};
            // ASSERT ends the test at the first key that does not parse, since the accelerator it
            // would fill means nothing to the two checks after it.
            ASSERT_TRUE(vell::ParseAcceleratorKeys(row->key, accel)) << folder << ": " << row->key;
            EXPECT_TRUE(seen.insert({accel.fVirt, accel.key}).second) << row->key << " twice in table " << keyTable;
            // The loaded resource must send the parsed key to this row's id, so the rows and the
            // accelerator resource cannot drift apart. A key the resource gives to another command
            // fails here.
            EXPECT_EQ(vell::AcceleratorCommand(loaded, accel.key, accel.fVirt), row->id) << row->key;
        }
    }
}

TEST(CommandTables, EveryHelpTopicHasItsPage)
{
    for (const Table& table : Tables()) {
        for (const CommandRow& row : table.rows) {
            if (row.help != nullptr) {
                // The page is looked up among the Qt resources: a row whose help is "topic" needs
                // ":/help/topic.html". Rows with a null help have nothing to check.
                EXPECT_TRUE(QFile::exists(QString(":/help/") + row.help + ".html")) << row.id << ": " << row.help;
            }
        }
    }
}

// Walks a menu template depth first. path grows into a trail such as "main frame > File > Open"
// that is used only in failure messages. A popup has no command of its own and is only descended
// into, and separators are skipped. Every other item needs a row with its id in some folder, and
// any folder is enough.
void ExpectRowsBehind(const std::vector<vell::MenuItemTemplate>& items, const std::string& path)
{
    for (const vell::MenuItemTemplate& item : items) {
        const std::string here = path + " > " + item.text.GetString();
        if (item.flags & MF_POPUP) {
            ExpectRowsBehind(item.items, here);
        } else if (!(item.flags & MF_SEPARATOR)) {
            bool found = false;
            // Once found is true the || skips further lookups, though the loop still runs to its
            // end.
            for (const Table& table : Tables())
                found = found || vell::FindCommand(table.rows, item.id) != nullptr;
            EXPECT_TRUE(found) << here << " (" << item.id << ") has no row";
        }
    }
}

TEST(CommandTables, EveryMenuItemOfTheProgramHasARow)
{
    // Every menu resource of the program, each named for the messages. An item found in none of
    // the tables fails with its full trail under one of these names.
    const std::vector<std::pair<const char*, UINT>> menus{
        {"main frame", IDR_MAINFRAME},
        {"project window", IDR_VELLICTYPE},
        {"context menus", IDR_CONTEXT_MENUS},
        {"views page", CUI_ViewPrPage::IDR_VIEW_MENUS},
        {"component library", CUI_CustomListControl::IDR_LIBRARY_MENU},
        {"zoom percent", IDR_ZOOM_PERCENT},
    };
    for (const auto& [name, id] : menus) {
        // Find gives null for an id with no menu resource. ASSERT then ends the test, so the menus
        // after that one go unchecked.
        const vell::MenuResource* menu = vell::MenuResource::Find(id);
        ASSERT_NE(menu, nullptr) << name;
        ExpectRowsBehind(menu->Items(), name);
    }
}

// ---- Every key pressed.

using vell::test::keys::kChosenTotal;
using vell::test::keys::ProjectKeysFixture;
using vell::test::keys::ShownItemView;

// Finds the menu bar's item for a command, depth first: a submenu's actions are searched before
// the next sibling. An item matches when its data, read as an unsigned number, equals the id. The
// first match in menu order wins, and the result is null when no item carries the id.
QAction* MenuBarItemOf(const QList<QAction*>& actions, UINT id)
{
    for (QAction* action : actions) {
        if (action->menu() != nullptr) {
            if (QAction* found = MenuBarItemOf(action->menu()->actions(), id))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

// What a key's command does, seen after the key: the keys of `before` pressed first.
struct Effect {
    // Commands whose keys are pressed first, in order, to build the state the tested key needs.
    // Undo needs a Delete to undo, and Redo needs a Delete and an Undo.
    std::vector<UINT> before;
    std::function<void()> check;
};

class CommandKeysTest : public ProjectKeysFixture {
protected:
    void TearDown() override
    {
        // Projects a test left open are closed before the fixture's own teardown runs.
        CloseProjects();
        ProjectKeysFixture::TearDown();
    }

    // A new project as File > New makes it, a laser and an attenuator on it, the laser selected by
    // a click.
    void OpenProject()
    {
        // OpenDocumentFile with no path makes an empty project, as File > New does. An iteration
        // count of 3 gives the next and previous sweep keys room to move. The click at logical
        // (50, 70) is turned into device pixels for the view's widget and must select exactly one
        // object. The modified flag is cleared last, so the set-up alone leaves the project
        // unchanged.
        m_project = dynamic_cast<CVellich_DesignDoc*>(m_template->OpenDocumentFile(nullptr));
        ASSERT_NE(m_project, nullptr);
        m_project->GetSystemManager()->SetMainFrame(m_frame);
        m_laser = Place(Sheet(), "Single Signal Laser", 20);
        Place(Sheet(), "Attenuator", 140);
        static_cast<IExtObject&>(Sheet()).SetIterationCount(3);
        m_view = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive())->GetActiveDesignLayoutView();
        ASSERT_NE(m_view, nullptr);
        m_view->Invalidate();
        const CPoint device = m_view->LogicalToDevicePoint(CPoint(50, 70));
        vell::test::Click(ViewWidget(), {device.x, device.y});
        ASSERT_EQ(m_view->GetSelectionCount(), 1);
        m_project->SetModifiedFlag(FALSE);
    }

    int OpenProjects()
    {
        // Counts open documents by walking the template's positions. GetNextDoc advances the
        // position and the loop adds one per step, so a second project after File > New gives 2.
        int projects = 0;
        for (POSITION position = m_template->GetFirstDocPosition(); position != nullptr; ++projects)
            m_template->GetNextDoc(position);
        return projects;
    }
    QAbstractItemView& ItemViewOf(CWnd& bar)
    {
        QAbstractItemView* view = ShownItemView(bar);
        EXPECT_NE(view, nullptr);
        return *view;
    }

    // The row's key pressed with the focus in `focus`, as a user presses it.
    static void PressKeyOf(const CommandRow& row, QWidget& focus)
    {
        ACCEL accel{};
        // The row's key text is parsed into a virtual key and modifier flags. The key is mapped to
        // its Qt key, and FCONTROL, FSHIFT and FALT become the Control, Shift and Alt modifiers. A
        // virtual key with no Qt counterpart maps to 0 and stops the test.
        ASSERT_TRUE(vell::ParseAcceleratorKeys(row.key, accel)) << row.key;
        const auto key = static_cast<Qt::Key>(vell::QtKeyFromVirtualKey(accel.key));
        ASSERT_NE(key, 0) << row.key;
        Qt::KeyboardModifiers modifiers;
        if (accel.fVirt & FCONTROL)
            modifiers |= Qt::ControlModifier;
        if (accel.fVirt & FSHIFT)
            modifiers |= Qt::ShiftModifier;
        if (accel.fVirt & FALT)
            modifiers |= Qt::AltModifier;
        // A window a key showed before (the calculation dialog) may hold the activation.
        if (QApplication::activeWindow() != focus.window()) {
            // The focus widget's window is activated and waited for before focus is set, so the
            // key lands in the window the user would be typing in.
            focus.window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(focus.window()));
        }
        focus.setFocus(Qt::OtherFocusReason);
        // The test waits until the widget reports focus rather than pressing at once, so the key
        // is not sent to the widget that held focus before.
        ASSERT_TRUE(WaitUntil([&focus] { return focus.hasFocus(); })) << "the focus did not go to the widget";
        vell::test::Perform({vell::test::KeyStep(focus, key, modifiers)});
    }
    void PressKeyOfCommand(UINT id, QWidget& focus)
    {
        const CommandRow* row = nullptr;
        // Finds the id's row in the first folder that has one: once row is set, the ternary keeps
        // it. Used for the keys an Effect presses before its own.
        for (const Table& table : Tables())
            row = row != nullptr ? row : vell::FindCommand(table.rows, id);
        ASSERT_NE(row, nullptr) << id;
        PressKeyOf(*row, focus);
    }

    // The menu bar's item of the row's command shows the row's key (a menu that has never shown
    // its key shows none).
    void ExpectMenuShowsKey(const CommandRow& row)
    {
        QAction* item = MenuBarItemOf(m_frame->MenuBar()->actions(), row.id);
        ASSERT_NE(item, nullptr) << "no menu item";
        const QString text = item->text();
        // The key shown follows the first tab of the item's text. A row whose keyText is an empty
        // string promises no key in the menu, so no tab may appear. A null keyText asks for the
        // row's key to be shown.
        const qsizetype tab = text.indexOf('\t');
        if (row.keyText != nullptr && *row.keyText == '\0') {
            EXPECT_EQ(tab, -1) << text.toStdString();
            return;
        }
        ASSERT_NE(tab, -1) << text.toStdString() << " shows no key";
        // The menus spell some keys with blanks ("Ctrl + Page Up").
        QString shown = text.mid(tab + 1);
        shown.remove(' ');
        // Blanks are removed before comparing, so a menu showing "Ctrl + Page Up" is read as
        // "Ctrl+PageUp", which must equal the row's key text exactly.
        EXPECT_EQ(shown.toStdString(), row.key);
    }

    // The docking bars the View keys show and hide, by command.
    std::map<UINT, CControlBar*> DockingBars()
    {
        // The five bars whose View commands are tested by toggling rather than by an Effect. A row
        // with one of these ids is never looked up among the effects.
        return {
            {ID_VIEW_COMPONENT_LIBRARY, m_frame->GetComponentListBar()},
            {ID_VIEW_PROJECT_BROWSER, m_frame->GetProjectBrowserBar()},
            {ID_VIEW_OUTPUT_WINDOW, m_frame->GetOutputWindow()},
            {ID_VIEW_PROJECT_OVERVIEW, m_frame->GetOverviewBar()},
            {ID_VIEW_PARAMETER_GROUPS, m_frame->GetParameterGroupWindow()},
        };
    }
    // The bar's key hides it and shows it again, pressed in `focus` (another bar's view when the
    // bar would hide the focus).
    void ExpectKeyTogglesBar(const CommandRow& row, CControlBar& bar, const std::function<QWidget&()>& focus)
    {
        // Each bar must start shown, and two presses leave it shown again, so the next row starts
        // from the same layout. focus is called on each press, so the widget is looked up again
        // after the first press changed the docking.
        ASSERT_TRUE(bar.IsVisible());
        PressKeyOf(row, focus());
        EXPECT_FALSE(bar.IsVisible()) << "the key did not hide the bar";
        PressKeyOf(row, focus());
        EXPECT_TRUE(bar.IsVisible()) << "the key did not show the bar again";
    }

};

TEST_F(CommandKeysTest, EveryKeyOfTheMainFramesTableWorksWithNoProjectOpen)
{
    // Effects of the frame keys that are not bar toggles. Each runs right after its key, and the
    // previous row ends with a fresh dialog record, so one file request means this key's request.
    const std::map<UINT, std::function<void()>> effects{
        {ID_FILE_OPEN, [this] { EXPECT_EQ(m_dialogs->FileRequests().size(), 1u) << "a project file is asked for"; }},
        {ID_FILE_NEW, [this] { EXPECT_TRUE(ProjectOpen()); }},
    };
    const auto bars = DockingBars();
    // Pressed in the project browser's tree; its own key in the parameter groups' grid.
    const auto focusFor = [this](UINT id) -> QWidget& {
        return ItemViewOf(id == ID_VIEW_PROJECT_BROWSER ? static_cast<CWnd&>(*m_frame->GetParameterGroupWindow())
                                                        : static_cast<CWnd&>(*m_frame->GetProjectBrowserBar()));
    };
    for (const auto& [folder, row] : KeyedRows(vell::kFrameKeys)) {
        SCOPED_TRACE(std::string(folder) + ": " + row->key);
        // Checked at the start of each row, so a key whose effect opened a project that was not
        // closed again fails the next row.
        ASSERT_FALSE(ProjectOpen());
        ExpectMenuShowsKey(*row);
        // Bar commands are checked first. A command that neither toggles a bar nor has an effect
        // fails, so a new frame key needs an entry here.
        if (const auto bar = bars.find(row->id); bar != bars.end()) {
            ExpectKeyTogglesBar(*row, *bar->second, [&, id = row->id]() -> QWidget& { return focusFor(id); });
        } else if (const auto effect = effects.find(row->id); effect != effects.end()) {
            PressKeyOf(*row, focusFor(row->id));
            effect->second();
        } else {
            ADD_FAILURE() << "no effect known for the key of command " << row->id;
        }
        // CloseProjects undoes File > New, and emplace replaces the scripted dialogs so request
        // counts restart at zero for the next key.
        CloseProjects();
        m_dialogs.emplace();
    }
}

TEST_F(CommandKeysTest, EveryKeyOfTheProjectWindowsTableWorksInTheLayout)
{
    // Effects of the document keys, on the project OpenProject makes: two components with the
    // laser selected. Paste after Copy and Duplicate both give 2 + 1 = 3 components, and Flip must
    // move the laser's left edge beyond 20. Previous after Next takes the iteration from 1 back to
    // 0, and New makes a second project, so 2 are open.
    const std::map<UINT, Effect> effects{
        {ID_LAYOUT_DELETE, {{}, [this] { EXPECT_FALSE(Listed(m_laser)); }}},
        {ID_EDIT_UNDO, {{ID_LAYOUT_DELETE}, [this] { EXPECT_TRUE(Listed(m_laser)); }}},
        {ID_EDIT_REDO, {{ID_LAYOUT_DELETE, ID_EDIT_UNDO}, [this] { EXPECT_FALSE(Listed(m_laser)); }}},
        {ID_EDIT_CUT,
         {{},
          [this] {
              EXPECT_FALSE(Listed(m_laser));
              EXPECT_TRUE(IsClipboardFormatAvailable(g_nCopySelectionFormat));
          }}},
        {ID_EDIT_COPY,
         {{},
          [this] {
              EXPECT_TRUE(Listed(m_laser));
              EXPECT_TRUE(IsClipboardFormatAvailable(g_nCopySelectionFormat));
          }}},
        {ID_EDIT_PASTE, {{ID_EDIT_COPY}, [this] { EXPECT_EQ(Sheet().GetCount(), 3); }}},
        {ID_EDIT_DUPLICATE, {{}, [this] { EXPECT_EQ(Sheet().GetCount(), 3); }}},
        {ID_LAYOUT_FLIP, {{}, [this] { EXPECT_GT(dynamic_cast<ILayoutObject*>(m_laser)->GetRect().left, 20); }}},
        {ID_SET_TOTAL_SWEEP_ITERATIONS,
         {{},
          [this] {
              EXPECT_EQ(m_totalAsked, 1);
              EXPECT_EQ(static_cast<IExtObject&>(Sheet()).GetIterationCount(), kChosenTotal);
          }}},
        {ID_NEXT_SWEEP_ITERATION, {{}, [this] { EXPECT_EQ(Iteration(), 1); }}},
        {ID_PREVIOUS_SWEEP_ITERATION, {{ID_NEXT_SWEEP_ITERATION}, [this] { EXPECT_EQ(Iteration(), 0); }}},
        {ID_REFRESH_LAYOUT, {{}, [this] { EXPECT_TRUE(ProjectOpen()); }}},
        {ID_CALCULATE,
         {{},
          [this] {
              CWnd* dialog = CWnd::FromHandle(m_project->GetCalculationScheduler()->GetDialogHwnd());
              ASSERT_NE(dialog, nullptr);
              EXPECT_TRUE(dialog->IsWindowVisible());
              // The calculation dialog is hidden again inside the check, so it does not stay shown
              // for the rows after.
              m_project->GetCalculationScheduler()->HideDialog();
          }}},
        {ID_FILE_PRINT, {{}, [this] { EXPECT_EQ(m_dialogs->PrintRequests().size(), 1u); }}},
        {ID_FILE_SAVE, {{}, [this] { EXPECT_EQ(m_dialogs->FileRequests().size(), 1u) << "where to save is asked"; }}},
        {ID_FILE_OPEN, {{}, [this] { EXPECT_EQ(m_dialogs->FileRequests().size(), 1u) << "a project file is asked for"; }}},
        {ID_FILE_NEW, {{}, [this] { EXPECT_EQ(OpenProjects(), 2); }}},
        {ID_FILE_CLOSE, {{}, [this] { EXPECT_FALSE(ProjectOpen()); }}},
    };
    const auto bars = DockingBars();
    // Each row gets a project of its own from OpenProject and loses it again at the end, so one
    // key's effect never reaches the next key's check.
    for (const auto& [folder, row] : KeyedRows(vell::kDocumentKeys)) {
        SCOPED_TRACE(std::string(folder) + ": " + row->key);
        OpenProject();
        ExpectMenuShowsKey(*row);
        if (const auto bar = bars.find(row->id); bar != bars.end()) {
            ExpectKeyTogglesBar(*row, *bar->second, [this]() -> QWidget& { return ViewWidget(); });
        } else if (const auto effect = effects.find(row->id); effect != effects.end()) {
            // The set-up keys are pressed in the layout view too, in the listed order, before the
            // key under test.
            for (const UINT before : effect->second.before)
                PressKeyOfCommand(before, ViewWidget());
            PressKeyOf(*row, ViewWidget());
            effect->second.check();
        } else {
            ADD_FAILURE() << "no effect known for the key of command " << row->id;
        }
        CloseProjects();
        m_dialogs.emplace();
        // Reset because the Set Total check expects exactly one ask in its own row.
        m_totalAsked = 0;
    }
}

} // namespace command_tables_test

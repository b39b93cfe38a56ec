// The menus of the main frame as the user meets them, without and with a project window: every item's
// text and command, a status-bar prompt behind every command, and the prompt showing while the mouse
// rests on an item.
#include "app/tests/MainFrameFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <vector>

namespace {

using vell::test::mainframe::MainFrameTest;

// The menu bar as text, one item a line, indented by popup: a popup's title, "---" for a separator,
// a command's text (a tab shown as \t) and " = " its id.
void RenderMenu(const QList<QAction*>& actions, const QString& indent, QString& out)
{
    // Walks the actions in menu order and recurses into each popup with two more spaces of indent,
    // so the text nests like the menu tree; for example "&Toolbars" under "&View" gets two spaces
    // and its "&Standard" gets four.
    for (const QAction* action : actions) {
        QString text = action->text();
        // Escaping the tab keeps each item on one line and lets the raw-string expectations spell
        // the accelerator gap as the two characters \t.
        text.replace('\t', "\\t");
        // A popup is recognised by its attached menu before the separator test, and its title is
        // printed without " = id" because only commands carry an id.
        if (action->menu()) {
            out += indent + text + '\n';
            RenderMenu(action->menu()->actions(), indent + "  ", out);
        } else if (action->isSeparator()) {
            out += indent + "---\n";
        } else {
            // The command id is read from the action's data as an unsigned number; an action with
            // no data prints 0, since an invalid QVariant converts to 0.
            out += indent + text + " = " + QString::number(action->data().toUInt()) + '\n';
        }
    }
}

// Flattens the menu tree into its leaf commands in menu order and skips popup titles and
// separators; it appends to the vector and never clears it.
void CollectCommands(const QList<QAction*>& actions, std::vector<QAction*>& commands)
{
    for (QAction* action : actions) {
        if (action->menu())
            CollectCommands(action->menu()->actions(), commands);
        else if (!action->isSeparator())
            commands.push_back(action);
    }
}

bool IsRecentFile(UINT id)
{
    // The range is inclusive at both ends, so both ID_FILE_MRU_FILE1 and ID_FILE_MRU_FILE16 count
    // as recent-file slots and are skipped by the prompt check.
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16;
}

// Menu 128, shown while no project is open.
constexpr const char* kNoProjectMenu = R"(&File
  &New\tCtrl+N = 57600
  &Open...\tCtrl+O = 57601
  ---
  P&rint Setup = 57606
  ---
  Recent File = 57616
  ---
  E&xit = 57665
&View
  &Toolbars
    &Standard = 32859
    &Layout Tools = 32978
    Design &Version = 32980
    &Dockers = 32979
    &Tools = 32865
  &Component Library\tCtrl+1 = 32911
  Project &Browser\tCtrl+2 = 32899
  &Output Window\tCtrl+3 = 118
  Project O&verview\tCtrl+4 = 32920
  Parameter &Groups\tCtrl+5 = 32989
  &Status Bar = 59393
&Tools
  &Component Library Browser... = 32889
  &Signal Library Browser... = 32888
  ---
  Cu&stomize... = 32863
  &Options... = 32861
&Help
  &Help Topics = 57667
  ---
  &About Vellichord = 57664
)";

// Menu 130, shown while a project window is active.
constexpr const char* kProjectMenu = R"(&File
  &New\tCtrl+N = 57600
  &Open...\tCtrl+O = 57601
  &Close = 57602
  &Save\tCtrl+S = 57603
  Save &As... = 57604
  ---
  &Print...\tCtrl+P = 57607
  P&rint Setup = 57606
  ---
  Ca&lculate...\tCtrl+F5 = 32821
  ---
  Recent File = 57616
  ---
  E&xit = 57665
&Edit
  &Undo\tCtrl+Z = 57643
  &Redo\tCtrl+Y = 57644
  ---
  Cu&t\tCtrl+X = 57635
  &Copy\tCtrl+C = 57634
  &Paste\tCtrl+V = 57637
  Du&plicate\tCtrl+D = 32838
  &Delete\tDel = 32906
  ---
  &Layout Tools
    &Layout = 32828
    Monitor = 32912
    Draw &Input Port = 32946
    Draw &Output Port = 32947
    &Zoom = 32831
    ---
    Draw &Rectangle = 32949
    Draw &Circle = 32950
    Draw Li&ne = 32952
    Draw &Text Label = 32953
    Draw &Bitmap = 32954
  C&omponent
    &Create Subsystem = 32941
    Look &inside = 32942
    &Close subsystem = 32955
    ---
    B&ack One = 32976
    F&orward One = 32977
    To &Back = 32957
    To &Front = 32958
    ---
    Component &Properties = 32918
    ---
    Load component... = 32960
    Save component As... = 32961
  &Flip\tCtrl+F = 32860
  Layout Size... = 32984
&View
  &Toolbars
    &Standard = 32859
    &Layout Tools = 32978
    Design &Version = 32980
    &Dockers = 32979
    &Tools = 32865
  &Component Library\tCtrl+1 = 32911
  Project &Browser\tCtrl+2 = 32899
  &Output Window\tCtrl+3 = 118
  Project O&verview\tCtrl+4 = 32920
  Parameter &Groups\tCtrl+5 = 32989
  &Status Bar = 59393
  ---
  &Zoom Percent
    10% = 32782
    50% = 32784
    75% = 32808
    100% = 32810
    150% = 32812
    200% = 32814
    400% = 32816
    800% = 32820
  Zoom &In = 32772
  Zoom Ou&t = 32773
  Zoom to &Window = 32840
  Zoom &1:1 = 32841
  ---
  &Refresh Layout\tCtrl+W = 32965
&DesignVersion
  &Add Design Version = 32924
  Du&plicate Current Design Version = 32926
  &Delete Current Design Version = 32925
  ---
  Set &Total Sweep Iterations...\tCtrl + Home = 32869
  Set &Current Sweep Iteration... = 32868
  P&revious Sweep Iteration\tCtrl + Page Up = 32937
  &Next Sweep Iteration\tCtrl + Page Down = 32938
  ---
  Propertie&s... = 32923
  Para&meters... = 32985
  New Optimization.... = 32988
&Tools
  &Graph Builder... = 114
  Sweep Iteration &Spread
    Linear = 32870
    1 - log = 32871
    log = 32872
  ---
  &Component Library Browser... = 32889
  &Signal Library Browser... = 32888
  ---
  Cu&stomize... = 32863
  &Options... = 32861
&Window
  &Cascade = 57650
  &Tile = 57651
&Help
  &Help Topics = 57667
  ---
  &About Vellichord = 57664
)";

// Each helper reads m_frame at the moment it is called, so every result reflects whichever menu
// the frame has installed at that point in the test.
class MenuTextsTest : public MainFrameTest {
protected:
    std::string MenuBarText() const
    {
        QString text;
        // Starting with an empty indent puts top-level titles in column zero, which matches the
        // raw strings: they begin with "&File" right after the delimiter and end with a newline.
        RenderMenu(m_frame->MenuBar()->actions(), "", text);
        return text.toStdString();
    }

    // The menu bar's commands without a prompt before the first line break, as "text = id".
    std::vector<std::string> CommandsWithoutPrompt() const
    {
        std::vector<QAction*> commands;
        CollectCommands(m_frame->MenuBar()->actions(), commands);
        std::vector<std::string> missing;
        for (const QAction* command : commands) {
            // The id is taken from the action's data, the same value RenderMenu prints after " =
            // ".
            const UINT id = command->data().toUInt();
            if (IsRecentFile(id))
                continue;
            CString prompt;
            // GetMessageString fills the prompt for the id, and an empty result marks the command
            // as missing; each entry keeps "text = id" so a failure names the exact items.
            m_frame->GetMessageString(id, prompt);
            if (prompt.IsEmpty())
                missing.push_back(command->text().toStdString() + " = " + std::to_string(id));
        }
        return missing;
    }


    // Pane 0 is the pane the last test reads for both the hovered item's prompt and the "Ready"
    // idle text.
    CString StatusText() { return m_frame->GetStatusBar().GetPaneText(0); }
};

TEST_F(MenuTextsTest, TheMenuBarShowsTheProgramsItemsWithAndWithoutAProject)
{
    EXPECT_EQ(MenuBarText(), kNoProjectMenu);

    // Opening a project swaps in the longer menu, which adds the Edit, DesignVersion and Window
    // popups and more File commands.
    OpenProject(IDR_VELLICTYPE);
    EXPECT_EQ(MenuBarText(), kProjectMenu);

    m_child->DestroyWindow();
    // The comparison waits until after processEvents so the frame has handled the child window's
    // destruction before the menu is read.
    QApplication::processEvents();
    EXPECT_EQ(MenuBarText(), kNoProjectMenu);
}

TEST_F(MenuTextsTest, EveryCommandOfBothMenusHasAStatusBarPrompt)
{
    // Comparing against an empty vector prints the missing "text = id" lines on failure, and the
    // streamed label tells which menu was being checked.
    EXPECT_EQ(CommandsWithoutPrompt(), std::vector<std::string>{}) << "without a project";
    OpenProject(IDR_VELLICTYPE);
    EXPECT_EQ(CommandsWithoutPrompt(), std::vector<std::string>{}) << "with a project window";

    // Where the layout's own texts give them, the prompts are those texts.
    const std::vector<std::pair<UINT, const char*>> given = {
        {32860, "Flip the selection horizontally."},
        {32984, "Change layout size"},
        {32960, "Load a component from a file."},
        {32961, "Save a component to a file."},
        {32813, "Overview Window."},
        {32809, "Pan Delay."},
        {32811, "Pan Instant."},
        {32870, "Linear parameter value spread"},
        {32871, "1 - log Parameter Value spread"},
        {32872, "log Parameter Value Spread"},
        {32829, "Use the Draw Tool to draw components."},
    };
    // Some ids in this table, such as 32813, 32809, 32811 and 32829, appear in neither expected
    // menu, so their prompts are asked of the frame directly rather than reached through a menu
    // item.
    for (const auto& [id, text] : given) {
        CString prompt;
        m_frame->GetMessageString(id, prompt);
        // The comparison is exact, so punctuation and case must match as written, for example
        // "Change layout size" with no final period.
        EXPECT_EQ(prompt, CString(text)) << id;
    }
}

TEST_F(MenuTextsTest, RestingTheMouseOnAMenuItemShowsItsPromptInTheStatusBar)
{
    // The Edit popup exists only in the project menu, so a project is opened first.
    OpenProject(IDR_VELLICTYPE);
    QMenuBar* bar = m_frame->MenuBar();
    QAction* editTitle = vell::test::MenuItemTitled(bar->actions(), "&Edit");
    ASSERT_NE(editTitle, nullptr);
    QMenu* edit = editTitle->menu();
    // Clicking the title's centre in the bar opens the popup the way a user does instead of
    // calling it open directly.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editTitle).center());
    // The popup appears asynchronously, so the test waits for it to be visible before looking up
    // its items.
    ASSERT_TRUE(vell::test::WaitUntil([edit] { return edit->isVisible(); }, 5000));

    QAction* flip = vell::test::MenuItemTitled(edit->actions(), "&Flip\tCtrl+F");
    ASSERT_NE(flip, nullptr);
    // The mouse only moves onto the item and never clicks, so the command does not run and only
    // the hover prompt is tested.
    QTest::mouseMove(edit, edit->actionGeometry(flip).center());
    EXPECT_TRUE(vell::test::WaitUntil([this] { return StatusText() == "Flip the selection horizontally."; }, 5000))
        << StatusText();
    // Leaving the menu gives the bar back its idle message.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(vell::test::WaitUntil([this] { return StatusText() == "Ready"; }, 5000)) << StatusText();

    // A grayed item still tells what it would do.
    QAction* designVersionTitle = vell::test::MenuItemTitled(bar->actions(), "&DesignVersion");
    ASSERT_NE(designVersionTitle, nullptr);
    QMenu* designVersion = designVersionTitle->menu();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(designVersionTitle).center());
    ASSERT_TRUE(vell::test::WaitUntil([designVersion] { return designVersion->isVisible(); }, 5000));
    QAction* optimization = vell::test::MenuItemTitled(designVersion->actions(), "New Optimization....");
    ASSERT_NE(optimization, nullptr);
    // Asserting that the item is disabled guarantees this half really covers a grayed item; if it
    // were enabled the check would add nothing.
    ASSERT_FALSE(optimization->isEnabled());
    QTest::mouseMove(designVersion, designVersion->actionGeometry(optimization).center());
    EXPECT_TRUE(vell::test::WaitUntil([this] { return StatusText() == "Create a new optimization"; }, 5000))
        << StatusText();
    // Escape closes the popup before the test ends.
    QTest::keyClick(designVersion, Qt::Key_Escape);
}

} // namespace

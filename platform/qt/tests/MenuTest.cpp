/*
 * Tests CMenu and its Qt helpers against the menu table kMenus, registered under kMenuId in the
 * application's resources. The tests load that table into menus of QActions and edit them with the
 * Win32-style calls. They fill menus through update handlers in a CCmdTarget message map before a
 * popup shows. They run TrackPopupMenu with a PopupChooser that picks an entry once the popup's
 * event loop runs, and share one action per command across a frame's menus through CommandActions.
 * Messages to an owner are recorded by OwnerWindow. The command arrives through the queue, so
 * those tests call PumpMessages before reading it.
 */
#include "platform/qt/Menu.h"

#include "platform/qt/CmdTarget.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Wnd.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

constexpr UINT kMenuId = 9250;
constexpr UINT kFileOpen = 57601;
constexpr UINT kExit = 57665;
constexpr UINT kCut = 32903;
constexpr UINT kPaste = 32905;
constexpr UINT kSortByName = 33100;
constexpr UINT kUndo = 57643;
constexpr UINT kGrid = 32910;
constexpr UINT kMode2D = 32801;
constexpr UINT kMode3D = 32802;

using vell::MenuCommand;
using vell::MenuPopup;
using vell::MenuSeparator;

// Three popups. "E&xit" shows in both File and View, which the shared-action test needs; Paste
// starts greyed; and Components holds a nested Sort popup.
const vell::MenuResource kMenus(vell::ApplicationResources(), kMenuId, {
    MenuPopup("&File", {
        MenuCommand("&Open...\tCtrl+O", kFileOpen),
        MenuSeparator(),
        MenuCommand("E&xit", kExit),
    }),
    MenuPopup("Components", {
        MenuCommand("Cut", kCut),
        MenuCommand("Paste", kPaste, MF_GRAYED),
        MenuPopup("&Sort", {MenuCommand("By &name", kSortByName)}),
    }),
    MenuPopup("&View", {
        MenuCommand("&Undo\tCtrl+Z", kUndo),
        MenuCommand("&Grid", kGrid),
        MenuCommand("&2D Mode\tALT-2", kMode2D),
        MenuCommand("&3D Mode\tALT-3", kMode3D),
        MenuCommand("E&xit", kExit),
    }),
});

// Collects the id at each position. A popup reads as UINT(-1) and a separator as 0.
std::vector<UINT> ItemIds(const CMenu& menu)
{
    std::vector<UINT> ids;
    for (int index = 0; index < menu.GetMenuItemCount(); ++index)
        ids.push_back(menu.GetMenuItemID(index));
    return ids;
}

QAction* ActionOf(CMenu& menu, int position)
{
    return menu.GetQMenu()->actions().at(position);
}

TEST(MenuTest, LoadedMenuHasTheTableTextsIdsAndStates)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    // The loaded top level holds only the three popups, so a submenu past them is null.
    EXPECT_EQ(ItemIds(menu), (std::vector<UINT>{UINT(-1), UINT(-1), UINT(-1)}));
    EXPECT_EQ(menu.GetSubMenu(3), nullptr);

    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ItemIds(*file), (std::vector<UINT>{kFileOpen, 0, kExit}));
    CString text;
    // The returned count is the length of the text: "&File" is 5 characters, and
    // "&Open...\tCtrl+O" with its ampersand and tab is 15. An unknown command returns 0.
    EXPECT_EQ(menu.GetMenuString(0, text, MF_BYPOSITION), 5);
    EXPECT_EQ(text, "&File");
    EXPECT_EQ(menu.GetMenuString(kFileOpen, text, MF_BYCOMMAND), 15);
    EXPECT_EQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(menu.GetMenuString(UINT(12345), text, MF_BYCOMMAND), 0);
    // QMenu shows what follows the tab in its shortcut column.
    EXPECT_EQ(ActionOf(*file, 0)->text(), QString("&Open...\tCtrl+O"));
    EXPECT_TRUE(ActionOf(*file, 1)->isSeparator());
    EXPECT_EQ(file->GetMenuState(1, MF_BYPOSITION), MF_SEPARATOR);

    CMenu* components = menu.GetSubMenu(1);
    EXPECT_EQ(components->GetMenuState(kPaste, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_FALSE(ActionOf(*components, 1)->isEnabled());
    // For a popup, the state carries MF_POPUP and, from bit 8 up, the number of items in the
    // submenu: one for Sort.
    EXPECT_EQ(components->GetMenuState(2, MF_BYPOSITION), MF_POPUP | (1U << 8));
    EXPECT_EQ(components->GetSubMenu(2)->GetMenuItemID(0), kSortByName);
    // Found by command from the top level, the search reaches into the nested Sort popup.
    EXPECT_EQ(menu.GetMenuState(kSortByName, MF_BYCOMMAND), MF_ENABLED);

    CMenu missing;
    // A menu id with no table fails to load and leaves the menu without items; the count is -1.
    EXPECT_FALSE(missing.LoadMenu(kMenuId + 1));
    EXPECT_EQ(missing.GetMenuItemCount(), -1);
}

TEST(MenuTest, ServerModuleMenuIsFoundOnlyWhileItsModuleIsCurrent)
{
    // A second module registers a menu under the same id. Which table loads depends on the
    // resource handle that is current at the LoadMenu call.
    vell::ResourceModule server("server");
    const vell::MenuResource serverMenu(server, kMenuId, {MenuPopup("Server", {MenuCommand("Only here", 1)})});

    CMenu application;
    ASSERT_TRUE(application.LoadMenu(kMenuId));
    EXPECT_EQ(application.GetMenuItemCount(), 3);

    AfxSetResourceHandle(server.Handle());
    CMenu fromServer;
    ASSERT_TRUE(fromServer.LoadMenu(kMenuId));
    // Puts the handle back so later tests load the application's table.
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(fromServer.GetMenuItemCount(), 1);
}

TEST(MenuTest, EditingCallsAnswerTheClassLibrarysValues)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 10, "Ten"));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING | MF_CHECKED, 30, "Thirty"));
    // InsertMenu by command inserts in front of the named item, and by position in front of that
    // index. A command that is not in the menu fails.
    EXPECT_TRUE(menu.InsertMenu(30, MF_BYCOMMAND, 20, "Twenty"));
    EXPECT_TRUE(menu.InsertMenu(0, MF_BYPOSITION, 5, "Five"));
    EXPECT_FALSE(menu.InsertMenu(99, MF_BYCOMMAND, 6, "Six"));
    EXPECT_EQ(ItemIds(menu), (std::vector<UINT>{5, 10, 0, 20, 30}));

    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 41, "Inner");
    // The popup's handle is passed as the item id; Detach gives up the local CMenu's hold on it.
    EXPECT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "&More"));
    EXPECT_EQ(menu.GetMenuItemID(5), UINT(-1));
    EXPECT_EQ(menu.GetSubMenu(5)->GetMenuItemID(0), 41U);

    // CheckMenuItem and EnableMenuItem return the previous state, or UINT(-1) when no item
    // matches. By command they also reach item 41 inside the appended popup.
    EXPECT_EQ(menu.CheckMenuItem(30, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.CheckMenuItem(30, MF_UNCHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.CheckMenuItem(41, MF_CHECKED), MF_UNCHECKED);
    EXPECT_TRUE(menu.GetSubMenu(5)->GetQMenu()->actions().at(0)->isChecked());
    EXPECT_EQ(menu.CheckMenuItem(99, MF_CHECKED), UINT(-1));
    EXPECT_EQ(menu.EnableMenuItem(10, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(10, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(6, MF_BYPOSITION | MF_DISABLED | MF_GRAYED), UINT(-1));
    EXPECT_EQ(menu.EnableMenuItem(5, MF_BYPOSITION | MF_DISABLED | MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(ActionOf(menu, 5)->isEnabled());
    EXPECT_EQ(menu.GetMenuState(5, MF_BYPOSITION), MF_POPUP | MF_DISABLED | MF_GRAYED | (1U << 8));
    menu.EnableMenuItem(5, MF_BYPOSITION | MF_ENABLED);

    EXPECT_TRUE(menu.ModifyMenu(20, MF_BYCOMMAND | MF_STRING, 21, "Twenty-one"));
    CString text;
    menu.GetMenuString(21, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Twenty-one");
    // Position 2 holds the separator. After it goes, item 5 is removed by command, and a second
    // removal of 5 fails.
    EXPECT_TRUE(menu.DeleteMenu(2, MF_BYPOSITION));
    EXPECT_TRUE(menu.DeleteMenu(5, MF_BYCOMMAND));
    EXPECT_FALSE(menu.DeleteMenu(5, MF_BYCOMMAND));
    EXPECT_EQ(ItemIds(menu), (std::vector<UINT>{10, 21, 30, UINT(-1)}));

    // RemoveMenu takes the popup out without destroying it, so its QMenu can still be attached as
    // a menu and still holds item 41.
    QMenu* more = menu.GetSubMenu(3)->GetQMenu();
    EXPECT_TRUE(menu.RemoveMenu(3, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    CMenu kept;
    ASSERT_TRUE(kept.Attach(reinterpret_cast<HMENU>(more)));
    EXPECT_EQ(kept.GetMenuItemID(0), 41U);
}

// A main frame that answers the update requests of a menu.
class UpdatingFrame : public CCmdTarget {
public:
    bool m_grid = true;
    // 0 means the 2D mode and 1 the 3D mode, matching each id's offset from kMode2D.
    int m_mode = 1;
    CString m_undoText = "&Undo Move\tCtrl+Z";

protected:
    void OnCommand() {}
    void OnUpdateUndo(CCmdUI* pCmdUI) { pCmdUI->SetText(m_undoText); }
    void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_grid); }
    // The radio mark goes to the item whose offset from kMode2D equals m_mode. With m_mode 1, 3D
    // (offset 1) is marked and 2D is not. 2D is always enabled; 3D only while the mode is 1.
    void OnUpdateMode(CCmdUI* pCmdUI)
    {
        pCmdUI->SetRadio(static_cast<int>(pCmdUI->m_nID - kMode2D) == m_mode);
        pCmdUI->Enable(pCmdUI->m_nID == kMode2D || m_mode == 1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdatingFrame, CCmdTarget)
    ON_COMMAND(kUndo, OnCommand)
    ON_COMMAND(kGrid, OnCommand)
    ON_UPDATE_COMMAND_UI(kUndo, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(kGrid, OnUpdateGrid)
    ON_UPDATE_COMMAND_UI_RANGE(kMode2D, kMode3D, OnUpdateMode)
END_MESSAGE_MAP()

TEST(MenuTest, UpdateHandlersRunBeforeThePopupShows)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    UpdatingFrame frame;
    // Hooks the frame's update handlers to each popup of the menu, to run as the popup is about to
    // show.
    vell::UpdateBeforeShow(menu, &frame);
    CMenu* view = menu.GetSubMenu(2);
    QMenu* popup = view->GetQMenu();

    // Showing and hiding the popup is enough to run the handlers.
    popup->popup(QPoint(10, 10));
    popup->hide();
    EXPECT_EQ(ActionOf(*view, 0)->text(), QString("&Undo Move\tCtrl+Z"));
    EXPECT_TRUE(ActionOf(*view, 1)->isChecked());
    EXPECT_EQ(view->GetMenuState(kMode3D, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_TRUE(ActionOf(*view, 3)->actionGroup() && ActionOf(*view, 3)->actionGroup()->isExclusive());
    EXPECT_FALSE(ActionOf(*view, 2)->isChecked());
    // No handler on the route: greyed.
    EXPECT_FALSE(ActionOf(*view, 4)->isEnabled());

    // Changing the frame's state has no effect until the popup shows again. Unchecking then leaves
    // Grid not even checkable, and mode 0 moves the radio to 2D and disables 3D.
    frame.m_grid = false;
    frame.m_mode = 0;
    frame.m_undoText = "&Undo\tCtrl+Z";
    popup->popup(QPoint(10, 10));
    popup->hide();
    EXPECT_EQ(ActionOf(*view, 0)->text(), QString("&Undo\tCtrl+Z"));
    EXPECT_FALSE(ActionOf(*view, 1)->isChecked());
    EXPECT_FALSE(ActionOf(*view, 1)->isCheckable());
    EXPECT_TRUE(ActionOf(*view, 2)->isChecked());
    EXPECT_FALSE(ActionOf(*view, 3)->isChecked());
    EXPECT_FALSE(ActionOf(*view, 3)->isEnabled());
}

// Chooses in the popup that TrackPopupMenu opens, once the event loop runs; a guard closes every popup
// should the choice never come, so a failing test ends.
class PopupChooser {
public:
    // The zero-delay timer fires only once an event loop runs, which is inside TrackPopupMenu. It
    // acts on whichever popup is active then and does nothing if none is.
    explicit PopupChooser(std::function<void(QMenu*)> choose)
    {
        QTimer::singleShot(0, [choose] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup)
                choose(popup);
        });
        m_guard.setSingleShot(true);
        // Closes every open popup once the deadline passes, so a popup that never gets its choice
        // cannot hang the test. The timer is a member, so it lives as long as the chooser.
        QObject::connect(&m_guard, &QTimer::timeout, [] {
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        m_guard.start(vell::test::DeadlineMs(10000));
    }

private:
    QTimer m_guard;
};

// Triggers each non-separator action whose data holds the id.
void Choose(QMenu* popup, UINT id)
{
    for (QAction* action : popup->actions()) {
        if (action->data().toUInt() == id && !action->isSeparator())
            action->trigger();
    }
}

TEST(MenuTest, TrackPopupMenuReturnsTheChosenCommand)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    CMenu* components = menu.GetSubMenu(1);

    PopupChooser choose([](QMenu* popup) { Choose(popup, kCut); });
    // With TPM_RETURNCMD the call returns the chosen id; when the popup is closed without a
    // choice, it returns 0.
    EXPECT_EQ(components->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, 200, 200,
                                         HWND{}),
              static_cast<BOOL>(kCut));

    PopupChooser dismiss([](QMenu* popup) { popup->close(); });
    EXPECT_EQ(components->TrackPopupMenu(TPM_RETURNCMD, 200, 200, HWND{}), 0);
}

// A press that opens a menu leaves its window holding the capture; the menu takes the mouse, so
// that the window a chosen command opens gets the clicks.
TEST(MenuTest, TrackPopupMenuTakesTheCaptureFromTheWindowThatHeldIt)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // The owner holds the capture when the menu opens; after TrackPopupMenu neither the library's
    // capture nor Qt's mouse grab stays with it.
    window.SetCapture();
    ASSERT_EQ(QWidget::mouseGrabber(), window.GetWidget());
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    PopupChooser dismiss([](QMenu* popup) { popup->close(); });
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 10, 10, window.GetSafeHwnd());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_NE(QWidget::mouseGrabber(), window.GetWidget());
    window.DestroyWindow();
}

// The owner of a context menu: records the messages it gets.
class OwnerWindow : public vell::MessageTarget {
public:
    // Records each message with its wParam and answers 0.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        messages.push_back({message, wParam});
        return 0;
    }
    std::vector<std::pair<UINT, WPARAM>> messages;
};

TEST(MenuTest, TrackPopupMenuPostsTheChoiceToItsOwner)
{
    OwnerWindow owner;
    const HWND hwnd = vell::CreateMessageWindow(&owner);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    CMenu* file = menu.GetSubMenu(0);

    PopupChooser choose([](QMenu* popup) { Choose(popup, kExit); });
    // Without TPM_RETURNCMD the call returns TRUE and the choice is posted to the owner.
    EXPECT_TRUE(file->TrackPopupMenu(TPM_RIGHTBUTTON, 50, 50, hwnd));
    // The menu's update request comes first and at once, the closing notice when the menu closes;
    // the command arrives through the queue.
    ASSERT_EQ(owner.messages.size(), 2U);
    EXPECT_EQ(owner.messages[0], std::make_pair(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu)));
    // A WPARAM of 0 and 0xFFFF with no menu is the notice that the menu has closed.
    EXPECT_EQ(owner.messages[1], std::make_pair(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)));
    vell::PumpMessages();
    ASSERT_EQ(owner.messages.size(), 3U);
    EXPECT_EQ(owner.messages[2], std::make_pair(WM_COMMAND, MAKEWPARAM(kExit, 0)));

    owner.messages.clear();
    PopupChooser quiet([](QMenu* popup) { Choose(popup, kExit); });
    // TPM_NONOTIFY suppresses the update request, the closing notice and the posted command alike.
    EXPECT_TRUE(file->TrackPopupMenu(TPM_NONOTIFY, 50, 50, hwnd));
    vell::PumpMessages();
    EXPECT_TRUE(owner.messages.empty());
    DestroyWindow(hwnd);
}

TEST(MenuTest, FrameMenusShareOneActionPerCommand)
{
    OwnerWindow frameWindow;
    const HWND hwnd = vell::CreateMessageWindow(&frameWindow);
    QWidget frame;
    vell::CommandActions actions(&frame, hwnd);
    CMenu menu;
    // A menu can be loaded through the actions only once; the second load fails.
    ASSERT_TRUE(actions.LoadMenu(menu, kMenuId));
    EXPECT_FALSE(actions.LoadMenu(menu, kMenuId));

    // "E&xit" shows in File and in View: one action.
    QAction* exitInFile = ActionOf(*menu.GetSubMenu(0), 2);
    EXPECT_EQ(exitInFile, ActionOf(*menu.GetSubMenu(2), 4));
    EXPECT_EQ(exitInFile, actions.Find(kExit));
    EXPECT_EQ(exitInFile->text(), QString("E&xit"));
    EXPECT_FALSE(actions.Find(kPaste)->isEnabled());

    // Triggering the shared action sends the WM_COMMAND to the frame at once, with no pump needed.
    exitInFile->trigger();
    EXPECT_EQ(frameWindow.messages, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, MAKEWPARAM(kExit, 0)}}));

    // The idle update reaches every place the command shows.
    UpdatingFrame target;
    // UpdateAll runs the target's handlers for every command. Exit has no handler, so its one
    // action is greyed wherever it shows.
    actions.UpdateAll(&target);
    EXPECT_FALSE(exitInFile->isEnabled());
    EXPECT_TRUE(actions.Find(kGrid)->isChecked());
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuState(kExit, MF_BYCOMMAND), MF_DISABLED | MF_GRAYED);

    // Chosen from a popup, the shared action delivers the command once; removing it from one menu
    // leaves it in the other.
    frameWindow.messages.clear();
    PopupChooser choose([](QMenu* popup) { Choose(popup, kUndo); });
    CMenu* view = menu.GetSubMenu(2);
    EXPECT_TRUE(view->TrackPopupMenu(TPM_RIGHTBUTTON, 5, 5, hwnd));
    vell::PumpMessages();
    // Here the command comes before the closing notice, and only once, though the action sits in
    // two menus.
    EXPECT_EQ(frameWindow.messages, (std::vector<std::pair<UINT, WPARAM>>{
                                        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view->m_hMenu)},
                                        {WM_COMMAND, MAKEWPARAM(kUndo, 0)},
                                        {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)}}));
    // Deleting View's Exit at position 4 leaves four items in View, and the same action still in
    // File.
    EXPECT_TRUE(menu.GetSubMenu(2)->DeleteMenu(4, MF_BYPOSITION));
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemCount(), 4);
    EXPECT_EQ(ActionOf(*menu.GetSubMenu(0), 2), exitInFile);
    DestroyWindow(hwnd);
}

} // namespace

// The control's window set, its menu and accelerator commands, the keyboard and the cursor over the
// views, on a control of the registered server running the recording engine.
#include "trivista/CGD_GraphObject.h"
#include "trivista/CoLabel.h"
#include "trivista/CoMarker.h"
#include "trivista/CoRegion.h"
#include "trivista/CRegistryKey.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/tests/ControlArchiveBytes.h"
#include "trivista/control/tests/EmbeddedControlFixture.h"
#include "platform/com/DispatchDriver.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Menu.h"
#include "platform/qt/OlePropertyFrame.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/ManualClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace trivista {

namespace {

using trivista_test::AnswerPopup;

// Every window of the set, as one mask.
constexpr long kAll = CUI_WindowSet::kAll;

// Each test works on a newly embedded control. When the info window has no window of its own, its
// setting is turned off and its bit is left out of `settable`. Every check masks by `settable`, so
// a bit that no command can change never fails a comparison.
class CommandsTest : public trivista_test::EmbeddedControlFixture {
protected:
    void SetUp() override
    {
        trivista_test::EmbeddedControlFixture::SetUp();
        control = Embed();
        ASSERT_NE(control, nullptr);
        // Without a window of its own the info window counts as its setting says, which no window
        // command changes: it is left out.
        if (!control->InfoWnd().GetSafeHwnd()) {
            control->Settings().m_bInfoVisible = FALSE;
            settable = kAll & ~CUI_WindowSet::kInfoWindow;
        }
    }

    // The dispatch drivers below all work on this pointer.
    IDispatch* Dispatch() const { return static_cast<IDispatch*>(control); }

    // Dispatch id 603 is read here as a long window mask. SetWindowsVisible writes the same id,
    // and the first test checks that the two agree.
    long WindowsVisible() const
    {
        vell::DispatchDriver driver(Dispatch(), false);
        return driver.GetProperty<long>(603);
    }
    void SetWindowsVisible(long mask) const
    {
        vell::DispatchDriver driver(Dispatch(), false);
        driver.SetProperty(603, mask);
    }
    // Dispatch id 543 is a method that takes the mask and the visibility as two longs, so the BOOL
    // is cast to long for the call.
    void ShowWindows(long mask, BOOL visible) const
    {
        vell::DispatchDriver driver(Dispatch(), false);
        driver.InvokeHelper(543, DISPATCH_METHOD, mask, static_cast<long>(visible));
    }
    // The id goes in the low word, with notification 0 and no control handle, the way a chosen
    // menu item or accelerator arrives.
    void Command(UINT id) const { control->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); }
    CString MaximizeAnsweringHint() const
    {
        return AnsweringHint([this] { Command(ID_VIEW_MAXIMIZE); });
    }
    // Runs `maximize`, pressing OK in the full-view hint when it shows; the hint's caption, or empty.
    static CString AnsweringHint(const std::function<void()>& maximize)
    {
        // The caption is filled by the timer and read once `maximize` returns. The timer is tied
        // to `scope`, so it cannot run after this frame is gone.
        CString caption;
        // Gone when no hint showed, which cancels the answer.
        QObject scope;
        QTimer::singleShot(0, &scope, [&caption] {
            // Events are processed first, so a hint still being set up has shown before
            // ShownDialog looks. With no hint, ShownDialog is null and nothing is clicked.
            QApplication::processEvents();
            if (CDialog* hint = vell::test::ShownDialog()) {
                hint->GetWindowText(caption);
                vell::test::Click(*hint, IDOK);
            }
        });
        maximize();
        return caption;
    }

    // A data set of 6 by 6 values, handed over as an array.
    void CopyData() const
    {
        // The array has two dimensions of 6, each with lower bound 0. Each value is index % 7, so
        // the 36 values run 0 to 6 and start again; index 8, for example, holds 1. Dispatch method
        // 1000 takes the array, and the tests then need an active data set.
        SAFEARRAYBOUND bounds[2] = {{6, 0}, {6, 0}};
        VARIANT array;
        array.vt = VT_ARRAY | VT_R8;
        array.parray = SafeArrayCreate(VT_R8, 2, bounds);
        for (int index = 0; index < 36; ++index)
            static_cast<double*>(array.parray->pvData)[index] = index % 7;
        VARIANT result;
        VariantInit(&result);
        vell::DispatchException error;
        vell::DispatchDriver driver(Dispatch(), false);
        EXPECT_EQ(driver.InvokeVariants(1000, DISPATCH_METHOD, &array, 1, &result, &error), S_OK);
        // The array is destroyed after the call in every case. The ASSERT below stops the caller's
        // test when no set became active.
        SafeArrayDestroy(array.parray);
        ASSERT_NE(control->GetGraphObjectList()->GetActive(), nullptr);
    }

    // Every shown window as a mask, read from the windows themselves.
    long ShownWindows() const
    {
        // A window counts as shown only when it exists and has WS_VISIBLE. The navigator is asked
        // of the 3D view instead. The title counts only when its text, the menu strip and the
        // legend strip are all shown, since ShowWindows hides all three together.
        auto shown = [](CWnd& window) { return window.GetSafeHwnd() && (window.GetStyle() & WS_VISIBLE); };
        long mask = 0;
        if (shown(control->Legend()))
            mask |= CUI_WindowSet::kLegend;
        if (control->View3D().IsNavigatorVisible())
            mask |= CUI_WindowSet::kNavigator;
        if (shown(control->TitleText()) && shown(control->MenuStrip()) && shown(control->LegendStrip()))
            mask |= CUI_WindowSet::kTitle;
        if (shown(control->HintText()))
            mask |= CUI_WindowSet::kInfoBar;
        if (shown(control->InfoWnd()))
            mask |= CUI_WindowSet::kInfoWindow;
        return mask & settable;
    }

    // The states the update handlers give the control menu's items, by command.
    std::map<UINT, UINT> MenuStates()
    {
        // The resource scope is held only while loading, because the menu template lives in the
        // control's resources. WM_INITMENUPOPUP then lets the control's update handlers set each
        // item's state, as they would before the menu opens.
        CMenu menu;
        {
            const ControlResourceScope resources;
            EXPECT_TRUE(menu.LoadMenu(IDR_CONTROL_MENU));
        }
        control->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.GetSubMenu(0)->GetSafeHmenu()), 0);
        std::map<UINT, UINT> states;
        Collect(*menu.GetSubMenu(0), states);
        return states;
    }
    // Submenus are walked recursively and separators, which have id 0, are skipped. Only the
    // grayed and checked bits are kept, so a state compares as 0, MF_GRAYED, MF_CHECKED or both.
    static void Collect(CMenu& menu, std::map<UINT, UINT>& states)
    {
        for (int index = 0; index < menu.GetMenuItemCount(); ++index) {
            if (CMenu* popup = menu.GetSubMenu(index)) {
                Collect(*popup, states);
                continue;
            }
            const UINT id = menu.GetMenuItemID(index);
            if (id != 0)
                states[id] = menu.GetMenuState(index, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED);
        }
    }

    // The user clicks the graph: the keys typed next go where that click leaves the focus, which it
    // answers (null when the click left none).
    QWidget* ClickTheGraph() const
    {
        // The top-level window is activated first and waited for, because a click in an inactive
        // window need not move the focus. A failed wait answers null, which the callers assert
        // against.
        QWidget* view = control->View3D().GetWidget();
        if (view == nullptr)
            return nullptr;
        view->window()->activateWindow();
        if (!vell::test::WaitUntil([view] { return QApplication::activeWindow() == view->window(); }))
            return nullptr;
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        return QApplication::focusWidget();
    }

    // The legend hides itself a second after it shows: on a slow machine it went while a test still
    // looked at the windows a command had shown. The fixture's time stands still unless a test moves it.
    vell::test::ManualClock clock;
    CUI_TrivistaCtrl* control = nullptr;
    // All windows, unless SetUp finds no info window.
    long settable = kAll;
};

// kAll comes last again, so showing everything after a partial mask is checked too, not only at
// the start. Each mask is checked both against the windows themselves and against the property
// read back.
TEST_F(CommandsTest, WindowsVisibleShowsExactlyTheWindowsOfItsMask)
{
    for (const long mask : {kAll, 0L, CUI_WindowSet::kTitle | CUI_WindowSet::kLegend, kAll}) {
        SCOPED_TRACE(mask);
        SetWindowsVisible(mask);
        EXPECT_EQ(ShownWindows(), mask & settable);
        EXPECT_EQ(WindowsVisible() & settable, mask & settable);
    }
}

// The views sit 25 pixels down while the title row shows. Once it is hidden they move to the top,
// and the menu and legend strips are hidden along with the title text.
TEST_F(CommandsTest, ShowWindowsHidesTheTitleStripAloneAndTheViewsMoveUp)
{
    SetWindowsVisible(kAll);
    CRect view;
    control->View3D().GetWindowRect(&view);
    control->ScreenToClient(&view);
    EXPECT_EQ(view.top, 25);

    ShowWindows(CUI_WindowSet::kTitle, FALSE);
    EXPECT_EQ(ShownWindows(), settable & ~CUI_WindowSet::kTitle);
    EXPECT_FALSE(control->MenuStrip().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(control->LegendStrip().GetStyle() & WS_VISIBLE);
    control->View3D().GetWindowRect(&view);
    control->ScreenToClient(&view);
    EXPECT_EQ(view.top, 0);
}

// The first maximize shows a hint captioned with the control's name, hides all windows and checks
// the menu item. The plain Command for the fourth maximize relies on a restore showing no hint,
// since a hint there would wait unanswered.
TEST_F(CommandsTest, MaximizeHidesEveryWindowAndASecondMaximizeBringsThemBack)
{
    // No window command before: the first maximize still knows what to bring back.
    SetWindowsVisible(kAll);
    ASSERT_EQ(control->Commands().OwnWindowSet(), nullptr);
    EXPECT_EQ(MaximizeAnsweringHint(), "Corvanta Trivista Control");
    EXPECT_EQ(ShownWindows(), 0);
    EXPECT_EQ(MenuStates()[ID_VIEW_MAXIMIZE], static_cast<UINT>(MF_CHECKED));

    // Bringing the windows back shows no hint.
    EXPECT_EQ(MaximizeAnsweringHint(), "");
    EXPECT_EQ(ShownWindows(), settable);

    // Twice more: the same again.
    MaximizeAnsweringHint();
    Command(ID_VIEW_MAXIMIZE);
    EXPECT_EQ(ShownWindows(), settable);
}

TEST_F(CommandsTest, AWindowHiddenBeforeMaximizingStaysHiddenAfterwards)
{
    SetWindowsVisible(kAll);
    // A window command records its state; the hidden legend is what the record remembers.
    Command(ID_VIEW_STATUSBAR);
    // On screen the second status bar command undoes the first; the pair is there only so that a
    // record exists.
    Command(ID_VIEW_STATUSBAR);
    ShowWindows(CUI_WindowSet::kLegend, FALSE);

    MaximizeAnsweringHint();
    EXPECT_EQ(ShownWindows(), 0);
    Command(ID_VIEW_MAXIMIZE);
    EXPECT_EQ(ShownWindows(), settable & ~CUI_WindowSet::kLegend);
}

// With every window shown, title and status bar are checked and maximize is not. The info item's
// check depends on the stored setting, so it is read rather than assumed. Switching all three
// commands hides their windows, writes the info setting's opposite to "Visible" and flips each
// check mark.
TEST_F(CommandsTest, ViewCommandsSwitchTheirWindowAndTheirCheckMarksFollow)
{
    SetWindowsVisible(kAll);
    std::map<UINT, UINT> states = MenuStates();
    for (const UINT id : {ID_VIEW_TITLE, ID_VIEW_STATUSBAR})
        EXPECT_EQ(states[id], static_cast<UINT>(MF_CHECKED)) << id;
    EXPECT_EQ(states[ID_VIEW_MAXIMIZE], 0u);
    const UINT infoChecked = states[ID_TOOL_INFO];

    Command(ID_VIEW_TITLE);
    Command(ID_VIEW_STATUSBAR);
    Command(ID_TOOL_INFO);
    EXPECT_EQ(ShownWindows(), settable & ~(CUI_WindowSet::kTitle | CUI_WindowSet::kInfoBar | CUI_WindowSet::kInfoWindow));
    // The value is 0 when the info window was checked before, and so is now hidden, and 1
    // otherwise.
    EXPECT_EQ(StoredDWord("", "Visible"), infoChecked ? 0u : 1u);
    ASSERT_NE(control->Commands().OwnWindowSet(), nullptr);
    // The command record's mask matches what is shown.
    EXPECT_EQ(control->Commands().OwnWindowSet()->Mask() & settable, ShownWindows());
    states = MenuStates();
    for (const UINT id : {ID_VIEW_TITLE, ID_VIEW_STATUSBAR})
        EXPECT_EQ(states[id], 0u) << id;
    EXPECT_EQ(states[ID_TOOL_INFO], infoChecked ^ MF_CHECKED);
}

// In 3D, mode 1, the navigator item is enabled. In 2D, mode 0, it is greyed, and its command shows
// or hides nothing.
TEST_F(CommandsTest, TheNavigatorCommandIsForTheThreeDViewOnly)
{
    Command(ID_VIEW_3D);
    ASSERT_EQ(control->ViewMode(), 1);
    EXPECT_EQ(MenuStates()[ID_VIEW_3D] & MF_GRAYED, 0u);
    EXPECT_EQ(MenuStates()[ID_VIEW_NAVIGATOR] & MF_GRAYED, 0u);
    Command(ID_VIEW_2D);
    ASSERT_EQ(control->ViewMode(), 0);
    EXPECT_EQ(MenuStates()[ID_VIEW_NAVIGATOR], static_cast<UINT>(MF_GRAYED));
    const long before = ShownWindows();
    Command(ID_VIEW_NAVIGATOR);
    EXPECT_EQ(ShownWindows(), before);
}

// With no data set, the commands that need one are greyed. Loading, palettes, properties, grid and
// about stay enabled.
TEST_F(CommandsTest, WithoutDataTheDataCommandsAreGreyedAndTheOthersNot)
{
    const std::map<UINT, UINT> states = MenuStates();
    for (const UINT id : {ID_SAVE_DATA, ID_SERIALIZE_SAVE, ID_TOOL_SELECT, ID_TOOL_PAN, ID_TOOL_ZOOM, ID_TOOL_MARKER,
                          ID_TOOL_MESH, ID_EXTERNAL_RESAMPLING, ID_PRINT, ID_PRINT_SETUP, ID_EXPORT_BMP, ID_EXPORT_EMF,
                          ID_COPY_CLIPBOARD})
        EXPECT_TRUE(states.at(id) & MF_GRAYED) << id;
    for (const UINT id : {ID_LOAD_DATA, ID_PALETTE_LOAD, ID_PALETTE_SAVE, ID_PALETTE_EDIT, ID_CONTROL_PROPERTIES,
                          ID_TOOL_GRID, ID_APP_ABOUT})
        EXPECT_FALSE(states.at(id) & MF_GRAYED) << id;
    // The grid starts on.
    EXPECT_TRUE(states.at(ID_TOOL_GRID) & MF_CHECKED);
}

// After CopyData the data commands are enabled. Mesh starts unchecked, and one mesh command checks
// it.
TEST_F(CommandsTest, WithDataTheDataCommandsAreEnabledAndMeshShowsTheActiveSetsLines)
{
    CopyData();
    std::map<UINT, UINT> states = MenuStates();
    for (const UINT id : {ID_SAVE_DATA, ID_SERIALIZE_SAVE, ID_TOOL_SELECT, ID_TOOL_MARKER, ID_PRINT, ID_EXPORT_EMF})
        EXPECT_FALSE(states.at(id) & MF_GRAYED) << id;
    EXPECT_FALSE(states.at(ID_TOOL_MESH) & MF_CHECKED);
    Command(ID_TOOL_MESH);
    EXPECT_TRUE(MenuStates().at(ID_TOOL_MESH) & MF_CHECKED);
}

// Holding Shift switches the checked tool from select to pan, and releasing it switches back. The
// keys are sent to the control itself.
TEST_F(CommandsTest, KeysGoToTheToolManager)
{
    CopyData();
    CGD_ToolManager& tools = *control->GetToolManager();
    ASSERT_EQ(tools.GetToolMenu().GetCheckedItem(), static_cast<UINT>(ID_TOOL_SELECT));
    control->SendMessage(WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), static_cast<UINT>(ID_TOOL_PAN));
    control->SendMessage(WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), static_cast<UINT>(ID_TOOL_SELECT));
}

// The six grid values are deleted first, so the grid command writes each of them anew.
// RegEnumValue is called with rising indices until it fails, and only these names are kept.
TEST_F(CommandsTest, ToolCommandsGoToTheToolManager)
{
    // The grid settings written anew take their places in the key in the order the handlers ran.
    const char* const grids[] = {"X-Axis Major Grid", "Y-Axis Major Grid", "Z-Axis Major Grid",
                                 "X-Axis Minor Grid", "Y-Axis Minor Grid", "Z-Axis Minor Grid"};
    CRegistryKey root;
    ASSERT_NE(root.Open(CString()), 0);
    for (const char* name : grids)
        RegDeleteValue(root.GetKey(), name);
    Command(ID_TOOL_GRID);
    std::vector<std::string> written;
    char name[256];
    for (DWORD index = 0;; ++index) {
        // RegEnumValue overwrites the size with the name's length, so the size is reset to the
        // buffer's size for each index.
        DWORD size = sizeof(name);
        if (RegEnumValue(root.GetKey(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (std::find(std::begin(grids), std::end(grids), std::string(name)) != std::end(grids))
            written.emplace_back(name);
    }
    EXPECT_EQ(written, std::vector<std::string>(std::begin(grids), std::end(grids)));
    // The grid starts checked, so one command unchecks it and a second checks it again.
    EXPECT_FALSE(MenuStates()[ID_TOOL_GRID] & MF_CHECKED);
    Command(ID_TOOL_GRID);
    EXPECT_TRUE(MenuStates()[ID_TOOL_GRID] & MF_CHECKED);
}

TEST_F(CommandsTest, TheMenuKeyAndCtrlF10OpenTheControlMenuAtTheMenuButtonOrNearTheCorner)
{
    // Ctrl+F10 maps to command 105, which the second case sends directly. Ctrl+F11 maps to
    // maximize, and Ctrl+Alt+O to loading a saved control.
    const HACCEL table = control->Accelerators();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(vell::AcceleratorCommand(table, VK_F10, FCONTROL | FVIRTKEY), 105);
    EXPECT_EQ(vell::AcceleratorCommand(table, VK_F11, FCONTROL | FVIRTKEY), ID_VIEW_MAXIMIZE);
    EXPECT_EQ(vell::AcceleratorCommand(table, 'O', FCONTROL | FALT | FVIRTKEY), ID_SERIALIZE_LOAD);

    CRect button;
    control->MenuStrip().GetWindowRect(&button);
    CRect whole;
    control->GetWindowRect(&whole);
    struct Case {
        const char* name;
        bool titleShown;
        bool byKey;
        QPoint expected;
    };
    // With the title row shown, the menu opens at the bottom-left corner of the menu button. With
    // the title row hidden, it opens 5 pixels in from the control's top-left corner.
    const std::vector<Case> cases = {
        {"menu key", true, true, QPoint(button.left, button.bottom)},
        {"Ctrl+F10", true, false, QPoint(button.left, button.bottom)},
        {"title hidden", false, true, QPoint(whole.left + 5, whole.top + 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindows(CUI_WindowSet::kTitle, c.titleShown);
        QPoint shownAt;
        std::vector<std::string> items;
        AnswerPopup([&](QMenu* popup) {
            shownAt = popup->pos();
            for (QAction* action : popup->actions())
                items.push_back(action->text().toStdString());
            // An image of each menu is saved in the working directory for looking at.
            popup->grab().save("trivista_control_menu.png");
            popup->close();
        });
        if (c.byKey)
            control->SendMessage(WM_KEYDOWN, VK_APPS, 0);
        else
            Command(105);
        EXPECT_EQ(shownAt, c.expected);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.front(), "&View");
    }
}

// Real key clicks go through the top-level window. The repeating closer records and closes every
// popup that shows, so a second menu would be counted rather than block. Exactly one menu must
// open: the control menu for the menu key and Ctrl+F10, and the tool menu for Shift+F10.
TEST_F(CommandsTest, TheUsersMenuKeyOpensOnlyTheControlMenuAndShiftF10TheToolMenuOnTheControl)
{
    CRect whole;
    control->GetWindowRect(&whole);
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool controlMenu;
    };
    const std::vector<Case> cases = {
        {"Menu key", Qt::Key_Menu, Qt::NoModifier, true},
        {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, false},
    };
    vell::test::Activate(control->GetWidget());
    control->SetFocus();
    QWindow* window = vell::test::TopLevel(*control->GetWidget());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every menu that opens is written down and closed, so a second one shows too.
        std::vector<std::string> firstItems;
        std::vector<QRect> shownAt;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup || popup->actions().isEmpty())
                return;
            firstItems.push_back(popup->actions().front()->text().toStdString());
            shownAt.push_back(popup->geometry());
            popup->close();
        });
        closer.start(0);
        QTest::keyClick(window, c.key, c.modifiers);
        // Posted messages are delivered before the closer stops, so a menu they open is still
        // seen.
        trivista_test::DeliverPosted();
        closer.stop();
        ASSERT_EQ(firstItems.size(), 1u) << "one menu, not the control menu and the tool menu";
        EXPECT_EQ(firstItems[0] == "&View", c.controlMenu) << firstItems[0];
        // Beside the control, never at the screen's corner.
        EXPECT_TRUE(shownAt[0].intersects(QRect(whole.left, whole.top, whole.Width(), whole.Height())));
    }
}

// A press and release on the menu strip opens the control menu. The first item's submenu is View,
// and there the status bar item is found by its command id and triggered.
TEST_F(CommandsTest, AChosenCommandOfTheMenuButtonReachesTheControl)
{
    SetWindowsVisible(kAll);
    AnswerPopup([](QMenu* popup) {
        // View > Status Bar.
        QMenu* view = popup->actions().front()->menu();
        for (QAction* action : view->actions()) {
            if (action->data().toUInt() == ID_VIEW_STATUSBAR)
                action->trigger();
        }
    });
    control->MenuStrip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    control->MenuStrip().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The chosen command arrives posted, so it is delivered before the check that only the info
    // bar went.
    trivista_test::DeliverPosted();
    EXPECT_EQ(ShownWindows(), settable & ~CUI_WindowSet::kInfoBar);
}

// Selecting a menu item puts its status text in the info bar as stored, including any second line
// after a newline. Id 0 clears the text.
TEST_F(CommandsTest, TheHoveredCommandsStatusTextShowsInTheInfoBar)
{
    struct Case {
        UINT id;
        const char* text;
    };
    const std::vector<Case> cases = {
        {ID_LOAD_DATA, "Load data from a file\nLoad Data"},
        {ID_EXTERNAL_RESAMPLING, "Call external resample"},
        {ID_TOOL_SELECT, "Selector Tool\nSelect"},
        {0, ""},
    };
    for (const Case& c : cases) {
        control->SendMessage(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(c.id), 0), 0);
        CString text;
        control->HintText().GetWindowText(text);
        EXPECT_EQ(text, c.text) << c.id;
    }
}

// Moving the legend strip and announcing the move writes its left and top to the registry and to
// the settings. A second control embedded afterwards reads them and places its legend strip at
// 200.
TEST_F(CommandsTest, MovingAStripButtonIsRememberedInTheRegistryAndUsedAtTheNextStart)
{
    control->LegendStrip().MoveWindow(200, 0, 25, 25);
    control->SendMessage(WM_TOOLSCTRL_MOVED, kLegendStripId, 0);
    EXPECT_EQ(StoredDWord("", "LegendControlLeft"), 200u);
    EXPECT_EQ(StoredDWord("", "LegendControlTop"), 0u);
    EXPECT_EQ(control->Settings().m_ptLegendStrip.x, 200);

    CUI_TrivistaCtrl* second = Embed();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Settings().m_ptLegendStrip.x, 200);
    CRect rect;
    second->LegendStrip().GetWindowRect(&rect);
    second->ScreenToClient(&rect);
    EXPECT_EQ(rect.left, 200);
}

// The requested system cursor becomes the control's current cursor, the cross, as checked.
// WM_SETCURSOR sets it only over the 2D and 3D views, not over the menu strip. Each try starts
// from the arrow, so the check sees what the message did.
TEST_F(CommandsTest, TheToolCursorShowsOverTheViewsOnlyAndOnlyWhileAllowed)
{
    const HCURSOR cross = LoadStandardCursor(IDC_CROSS);
    control->SetSystemCursor(32515);
    EXPECT_EQ(control->CurrentCursor(), cross);

    ::SetCursor(LoadStandardCursor(IDC_ARROW));
    control->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(control->MenuStrip().GetSafeHwnd()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(::GetCursor(), cross);
    for (CWnd* view : {static_cast<CWnd*>(&control->View3D()), static_cast<CWnd*>(&control->View2D())}) {
        ::SetCursor(LoadStandardCursor(IDC_ARROW));
        control->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(view->GetSafeHwnd()),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), cross);
    }

    // With cursor changes turned off, a further request leaves the current cursor as it was.
    control->EnableCursorChanges(FALSE);
    control->SetSystemCursor(32512);
    EXPECT_EQ(control->CurrentCursor(), cross);
}

// The about box runs modal. The texts of all its child windows are joined with "|", and both the
// name with its version and OK are looked for in the result.
TEST_F(CommandsTest, TheAboutBoxNamesTheControlAndItsVersion)
{
    CString shown;
    vell::test::WhileShown(
        [this] {
            Command(ID_APP_ABOUT);
            return INT_PTR{0};
        },
        [&shown](CDialog& about) {
            for (CWnd* child = about.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
                CString text;
                child->GetWindowText(text);
                shown += text + "|";
            }
            about.EndDialog(IDOK);
        });
    EXPECT_NE(std::string(shown).find("Trivista ActiveX Control, Version 1.0"), std::string::npos) << shown;
    EXPECT_NE(std::string(shown).find("OK"), std::string::npos) << shown;
}

// With no active set, loading asks nothing. After CopyData it asks a yes/no question, and after
// the answer No the count stays 1 because the file dialog is then cancelled.
TEST_F(CommandsTest, LoadDataAsksToReplaceOnlyWhileASetIsActive)
{
    // The file dialogs are cancelled here: only the question is looked at.
    Command(ID_LOAD_DATA);
    EXPECT_TRUE(m_boxes.Requests().empty());

    CopyData();
    m_boxes.Answer(IDNO);
    Command(ID_LOAD_DATA);
    ASSERT_EQ(m_boxes.Requests().size(), 1u);
    EXPECT_EQ(m_boxes.Requests()[0].text, "Replace active graph object?");
    // 0xF keeps only the button-type bits of the box's style.
    EXPECT_EQ(m_boxes.Requests()[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 1);
}

// The legend's row menu is read from the control's resources in order; the 0 entries are
// separators.
TEST_F(CommandsTest, TheLegendsRowMenuHoldsItsCommandsInOrder)
{
    CMenu menu;
    {
        const ControlResourceScope resources;
        ASSERT_TRUE(menu.LoadMenu(IDR_LEGEND_MENU));
    }
    CMenu* rows = menu.GetSubMenu(0);
    ASSERT_NE(rows, nullptr);
    std::vector<UINT> ids;
    for (int index = 0; index < rows->GetMenuItemCount(); ++index)
        ids.push_back(rows->GetMenuItemID(index));
    EXPECT_EQ(ids, (std::vector<UINT>{ID_LEGEND_ACTIVATE, ID_LEGEND_VISIBLE, 0, ID_DATA_EDIT, ID_LEGEND_PROPERTIES, 0,
                                      ID_LEGEND_DELETE}));
}

// Two reads of dispatch id 607 answer the same object, and each read adds a reference, so both are
// released.
TEST_F(CommandsTest, MarkersAnswersTheSameCollectionWithAReferenceForEachCall)
{
    vell::DispatchDriver driver(Dispatch(), false);
    IDispatch* first = driver.GetProperty<IDispatch*>(607);
    IDispatch* second = driver.GetProperty<IDispatch*>(607);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
}

// Ids 607, 608 and 609 give the three collections, and each collection adds one object through
// kDispidCollectionAdd. Adopt takes over the reference that each call returned.
TEST_F(CommandsTest, TheSceneCollectionsAndTheirObjectsAnswerTheirOwnInterfacesAndNoOther)
{
    CopyData();
    vell::DispatchDriver driver(Dispatch(), false);
    const auto adopt = [](IDispatch* object) { return vell::ComPtr<IDispatch>::Adopt(object); };
    const vell::ComPtr<IDispatch> markers = adopt(driver.GetProperty<IDispatch*>(607));
    const vell::ComPtr<IDispatch> regions = adopt(driver.GetProperty<IDispatch*>(608));
    const vell::ComPtr<IDispatch> labels = adopt(driver.GetProperty<IDispatch*>(609));
    ASSERT_TRUE(markers && regions && labels);
    vell::DispatchDriver markersDriver(markers.get(), false);
    vell::DispatchDriver regionsDriver(regions.get(), false);
    vell::DispatchDriver labelsDriver(labels.get(), false);
    const vell::ComPtr<IDispatch> marker
        = adopt(markersDriver.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0));
    const vell::ComPtr<IDispatch> region = adopt(
        regionsDriver.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 1.0, 0.0, 3.0, 3.0, 6.0));
    const vell::ComPtr<IDispatch> label = adopt(
        labelsDriver.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, CString("peak"), 2.0, 2.0, 5.0));
    ASSERT_TRUE(marker && region && label);

    const IID* const interfaces[] = {&DIID_IMarkers, &DIID_IRegions, &DIID_ILabels,
                                     &DIID_IMarker,  &DIID_IRegion,  &DIID_ILabel};
    // One digit per interface above: 1 when the object answers it with its own dispatch pointer.
    const auto answered = [&](IDispatch* object) {
        std::string digits;
        for (const IID* iid : interfaces) {
            void* asked = nullptr;
            const HRESULT hr = object->QueryInterface(*iid, &asked);
            // S_OK alone is not enough: the pointer answered must be the object itself.
            digits += hr == S_OK && asked == object ? '1' : '0';
            // The pointer is released whenever one came back, matched or not, so no reference
            // stays.
            if (asked)
                static_cast<IUnknown*>(asked)->Release();
        }
        return digits;
    };
    // Each object answers its own interface and no other. The markers collection, for example,
    // gives "100000".
    EXPECT_EQ(answered(markers.get()), "100000");
    EXPECT_EQ(answered(regions.get()), "010000");
    EXPECT_EQ(answered(labels.get()), "001000");
    EXPECT_EQ(answered(marker.get()), "000100");
    EXPECT_EQ(answered(region.get()), "000010");
    EXPECT_EQ(answered(label.get()), "000001");
}

// Every accelerator is pressed as a real key on the focused graph, and its effect is checked.
// Afterwards the pressed keys are compared with the control's accelerator table, so a table entry
// without a row, or a row without an entry, fails.
TEST_F(CommandsTest, EveryAcceleratorKeyDoesItsCommandWhenPressedOnTheGraph)
{
    SetWindowsVisible(kAll);
    CopyData();
    const vell::test::TemporaryDirectory files("vell-trivista-keys");
    const std::filesystem::path graphFile = files / "keys.3do";
    const std::filesystem::path dataFile = files / "keys.tvx";
    vell::ScriptedCommonDialogs dialogs;
    // The data sets, which the loading and saving rows below count.
    CGD_GraphObjectList& sets = *control->GetGraphObjectList();

    // The user clicks the graph and types.
    QWidget* focus = ClickTheGraph();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(control->GetWidget()->isAncestorOf(focus) || focus == control->GetWidget());

    // Waits until the focus is back on the widget that the click gave it.
    auto focusIsBack = [focus] {
        return vell::test::WaitUntil([focus] { return QApplication::focusWidget() == focus; });
    };

    // What a key that no handler takes must leave as it was.
    auto state = [&] {
        // View mode, shown windows, number of sets, and the counts of file dialogs, print dialogs
        // and message boxes: everything that a key without a handler must leave alone.
        return std::vector<long>{control->ViewMode(),
                                 ShownWindows(),
                                 sets.GetCount(),
                                 static_cast<long>(dialogs.FileRequests().size()),
                                 static_cast<long>(dialogs.PrintRequests().size()),
                                 static_cast<long>(m_boxes.Requests().size())};
    };
    // Used for Enter and Tab. After the key and the posted messages, nothing in `state` may
    // change, the focus must stay put and no modal window may be open.
    auto leavesAllAsItWas = [&](const std::function<void()>& press) {
        const std::vector<long> before = state();
        press();
        trivista_test::DeliverPosted();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };

    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
        std::function<void(const std::function<void()>& press)> pressAndCheck;
    };
    // In an order where each row's check can build on the rows before it.
    const std::vector<Row> rows = {
        {"Alt+2", Qt::Key_2, Qt::AltModifier, ID_VIEW_2D,
         [&](const auto& press) {
             press();
             EXPECT_EQ(control->ViewMode(), 0);
         }},
        {"Alt+3", Qt::Key_3, Qt::AltModifier, ID_VIEW_3D,
         [&](const auto& press) {
             press();
             EXPECT_EQ(control->ViewMode(), 1);
         }},
        {"Ctrl+F11", Qt::Key_F11, Qt::ControlModifier, ID_VIEW_MAXIMIZE,
         [&](const auto& press) {
             // Maximize runs twice with the hint answered: once to hide all windows, once to bring
             // them back. The focus must return to the graph in between, since the second press
             // goes to the focused widget.
             AnsweringHint(press);
             EXPECT_EQ(ShownWindows(), 0);
             ASSERT_TRUE(focusIsBack());
             AnsweringHint(press);
             EXPECT_EQ(ShownWindows(), settable);
         }},
        {"Ctrl+Alt+S", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, ID_SERIALIZE_SAVE,
         [&](const auto& press) {
             // The file answer is queued before the press because the save dialog opens during it.
             // The graph file saved here is loaded back by the Ctrl+Alt+O row.
             dialogs.AnswerFile(graphFile.c_str());
             press();
             EXPECT_GT(std::filesystem::file_size(graphFile), 0u);
         }},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, ID_SAVE_DATA,
         [&](const auto& press) {
             dialogs.AnswerFile(dataFile.c_str());
             press();
             EXPECT_GT(std::filesystem::file_size(dataFile), 0u);
         }},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, ID_LOAD_DATA,
         [&](const auto& press) {
             // Not into the active set: the file comes in as a second one.
             m_boxes.Answer(IDNO);
             dialogs.AnswerFile(dataFile.c_str());
             press();
             ASSERT_EQ(sets.GetCount(), 2);
             // GetDataSize fills two ints, and the loaded set's sizes must equal the saved set's.
             int saved[2] = {};
             int loaded[2] = {};
             sets.GetAt(0)->GetDataSize(saved);
             sets.GetAt(1)->GetDataSize(loaded);
             EXPECT_EQ(std::vector<int>(loaded, loaded + 2), std::vector<int>(saved, saved + 2));
         }},
        {"Ctrl+Alt+O", Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, ID_SERIALIZE_LOAD,
         [&](const auto& press) {
             // The graph saved above held one set.
             dialogs.AnswerFile(graphFile.c_str());
             press();
             // Loading the saved graph replaces the two sets with the one it held.
             EXPECT_EQ(sets.GetCount(), 1);
         }},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, ID_PRINT,
         [&](const auto& press) {
             // The print dialog is cancelled but still counted as a request.
             dialogs.CancelPrint();
             press();
             EXPECT_EQ(dialogs.PrintRequests().size(), 1u);
         }},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, ID_CONTROL_PROPERTIES,
         [&](const auto& press) {
             CString caption;
             vell::test::WhileShown(
                 [&] {
                     press();
                     return INT_PTR{0};
                 },
                 [&caption](CDialog& page) {
                     // The page's parent is the property frame. Its caption is read and the frame
                     // is cancelled, after which the control no longer marks a frame as open.
                     auto* frame = dynamic_cast<vell::PropertyFrame*>(page.GetParent());
                     ASSERT_NE(frame, nullptr);
                     frame->GetWindowText(caption);
                     frame->EndDialog(IDCANCEL);
                 });
             EXPECT_EQ(caption, "Trivista Control Properties");
             EXPECT_FALSE(control->m_bPropertyFrameOpen);
         }},
        {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, kMenuStripId,
         [&](const auto& press) {
             // Ctrl+F10's command here is kMenuStripId. The press must open the control menu,
             // whose first item is View.
             std::string first;
             AnswerPopup([&first](QMenu* popup) {
                 first = popup->actions().front()->text().toStdString();
                 popup->close();
             });
             press();
             EXPECT_EQ(first, "&View");
         }},
        {"Enter", Qt::Key_Return, Qt::NoModifier, ID_ENTER_KEY, leavesAllAsItWas},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, ID_TAB_KEY, leavesAllAsItWas},
    };

    std::vector<ACCEL> pressed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The focus is back in the control after the dialogs and menus before; waiting for it comes
        // before a row arms its answers, which the wait's event loop would otherwise spend.
        ASSERT_TRUE(focusIsBack());
        // Each key goes to the widget that has the focus, which the wait above found to be the
        // graph's widget.
        row.pressAndCheck([&] { QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers); });
        // The Qt modifiers become accelerator flags, with FVIRTKEY always set, so `pressed` takes
        // the table's own form for the comparison below.
        BYTE modifiers = FVIRTKEY;
        if (row.modifiers & Qt::ControlModifier)
            modifiers |= FCONTROL;
        if (row.modifiers & Qt::AltModifier)
            modifiers |= FALT;
        pressed.push_back(
            {modifiers, static_cast<WORD>(vell::VirtualKeyFromQtKey(row.key)), static_cast<WORD>(row.command)});
    }
    // Every queued file answer was used, so each key that should open a file dialog did.
    EXPECT_EQ(dialogs.UnusedAnswers(), 0);

    // A key added to the table later needs its row here; the control runs that table.
    const vell::AcceleratorResource* table = vell::ResourceRegistry<vell::AcceleratorResource>::Instance().FindIn(
        CTrivistaCtrlApp::Instance().Resources().Handle(), IDR_ACCELERATORS);
    ASSERT_NE(table, nullptr);
    // Every table entry must also map to its command through the control's own accelerators.
    std::vector<ACCEL> entries = table->Entries();
    for (const ACCEL& entry : entries)
        EXPECT_EQ(vell::AcceleratorCommand(control->Accelerators(), entry.key, entry.fVirt), entry.cmd) << entry.key;
    auto byKey = [](const ACCEL& a, const ACCEL& b) {
        return std::tie(a.key, a.fVirt, a.cmd) < std::tie(b.key, b.fVirt, b.cmd);
    };
    // Both lists are sorted by key, flags and command, so the comparison ignores order and only
    // the contents must match.
    std::sort(entries.begin(), entries.end(), byKey);
    std::sort(pressed.begin(), pressed.end(), byKey);
    EXPECT_EQ(pressed, entries);
}

// The user loads files that cannot be taken in, with the keys and the menu: each refusal names the
// file and the cause, and the graph, its data and its palette stay as they were.
TEST_F(CommandsTest, RefusedFilesNameTheFileAndTheCauseAndLeaveTheGraphAsItWas)
{
    // Four files the control must refuse: pipes made with mkfifo, which are not regular files, a
    // one-line text file, and 512 zero bytes named as a saved control.
    CopyData();
    const vell::test::TemporaryDirectory files("vell-trivista-refusals");
    const std::string pipe = (files / "pipe.tvx").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string text = (files / "text.tvx").string();
    std::ofstream(text) << "1 2 3\n";
    const std::string zeros = (files / "zeros.3do").string();
    std::ofstream(zeros, std::ios::binary) << std::string(512, '\0');
    const std::string palette = (files / "pipe.plt").string();
    ASSERT_EQ(::mkfifo(palette.c_str(), 0600), 0);
    vell::ScriptedCommonDialogs dialogs;
    CGD_GraphObjectList& sets = *control->GetGraphObjectList();

    QWidget* focus = ClickTheGraph();
    ASSERT_NE(focus, nullptr);
    // Every press first waits for the focus to return to the graph, since the previous refusal's
    // message box took it.
    const auto press = [focus](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ASSERT_TRUE(vell::test::WaitUntil([focus] { return QApplication::focusWidget() == focus; }));
        QTest::keyClick(focus, key, modifiers);
    };
    // The control's stored bytes before any load; each refusal must leave them equal.
    const control_archive::Bytes graph = control_archive::Stored(control);
    // The latest message box text, or empty when none showed.
    const auto lastBox = [this] { return m_boxes.Texts().empty() ? std::string() : m_boxes.Texts().back().str(); };
    // The path in single quotes followed by a space, which starts each data and palette refusal.
    const auto quoted = [](const std::string& path) { return "'" + path + "' "; };

    // Ctrl+Alt+O on 512 zero bytes: no saved control is that, so the graph stays.
    dialogs.AnswerFile(zeros.c_str());
    press(Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    // The graph refusal gives a fixed first line, then the cause, with the file named in quotes.
    EXPECT_EQ(lastBox(), std::string(CUI_TrivistaCtrl::kGraphNotReadText) + "\nThe archive has an unexpected format in '"
                             + zeros + "'.");
    EXPECT_EQ(control_archive::Stored(control), graph);
    EXPECT_EQ(sets.GetCount(), 1);

    // Ctrl+O on a pipe and on a text file, into the active set (Yes) and as a new one (No).
    struct DataCase {
        const char* name;
        // A reference to the strings above, which outlive the loop.
        const std::string& path;
        int answer;
        const char* cause;
    };
    // Each load answers the replace question one way: Yes loads into the active set, No adds a
    // set. Either way the count stays 1 and the stored bytes stay unchanged.
    for (const DataCase& c : {DataCase{"pipe, replacing", pipe, IDYES, "is not a regular file."},
                              DataCase{"pipe, added", pipe, IDNO, "is not a regular file."},
                              DataCase{"text, replacing", text, IDYES, "is not a Trivista data file."},
                              DataCase{"text, added", text, IDNO, "is not a Trivista data file."}}) {
        SCOPED_TRACE(c.name);
        m_boxes.Answer(c.answer);
        dialogs.AnswerFile(c.path.c_str());
        press(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(lastBox(), quoted(c.path) + c.cause);
        EXPECT_EQ(sets.GetCount(), 1);
        EXPECT_EQ(control_archive::Stored(control), graph);
    }

    // Palette > Load Palette from the control's menu, on a pipe.
    dialogs.AnswerFile(palette.c_str());
    // The palette item is found in whichever submenu holds its id, and is triggered there;
    // Ctrl+F10 opens the menu that this handler runs in.
    AnswerPopup([](QMenu* popup) {
        for (QAction* item : popup->actions()) {
            if (QMenu* sub = item->menu()) {
                for (QAction* action : sub->actions()) {
                    if (action->data().toUInt() == ID_PALETTE_LOAD)
                        action->trigger();
                }
            }
        }
    });
    press(Qt::Key_F10, Qt::ControlModifier);
    trivista_test::DeliverPosted();
    EXPECT_EQ(lastBox(), quoted(palette) + "is not a regular file.");
    // The graph's record holds the palette too.
    EXPECT_EQ(control_archive::Stored(control), graph);
    // Every queued file answer was taken.
    EXPECT_EQ(dialogs.UnusedAnswers(), 0);
}

} // namespace

} // namespace trivista

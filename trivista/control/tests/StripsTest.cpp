// The control's strip buttons and the owner-drawn tool menu: clicks, cancelled presses, dragging
// along the strip, the archive record, and the menu's columns and checked item.
#include "trivista/CImageMenu.h"
#include "trivista/control/CToolsCtrl.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/tests/EmbeddedControlFixture.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_test::AnswerPopup;

// A parent that records what its strip buttons tell it.
class RecordingParent : public CWnd {
public:
    // Every notification the parent received, in arrival order, as text; the tests compare the
    // whole list.
    std::vector<std::string> log;

protected:
    // Records the four strip notifications and WM_CONTEXTMENU and answers 0 for them, so none
    // reaches the default handling; every other message goes on to CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_TOOLSCTRL_DRAGSTART: log.push_back("drag start " + std::to_string(wParam)); return 0;
        case WM_TOOLSCTRL_MOVED: log.push_back("moved " + std::to_string(wParam)); return 0;
        case WM_TOOLSCTRL_LDBLCLK: log.push_back("left double click"); return 0;
        case WM_TOOLSCTRL_CLICKED: log.push_back("clicked " + std::to_string(wParam)); return 0;
        case WM_CONTEXTMENU: log.push_back("context menu"); return 0;
        default: return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

// Packs client coordinates into a mouse message's lParam; the WORD casts keep the low 16 bits,
// which is how negative positions such as -400 still fit.
LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

class StripsTest : public ::testing::Test {
protected:
    // The parent's client area is 400 x 200, placed on the screen at 100, 100; the button starts
    // at 50, 0 in it, 25 pixels square, with its menu opening on a click and dragging limited to
    // the horizontal.
    StripsTest()
    {
        parent.CreateEx(0, nullptr, "Strip parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 300), nullptr, 0);
        // Keeps the control's resources reachable while the button loads its picture and, below,
        // its menu.
        const ControlResourceScope resources;
        strip.Create(WS_EX_TOPMOST, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CToolsCtrl::kFlatStrip,
                     CRect(50, 0, 75, 25), &parent, kMenuStripId, IDB_MENU_STRIP);
        strip.SetMenu(IDR_CONTROL_MENU, CToolsCtrl::kMenuOnClick);
        strip.SetStripMode(CToolsCtrl::kDragHorizontal);
    }
    // The button goes first because it is a child of the parent window.
    ~StripsTest() override
    {
        strip.DestroyWindow();
        parent.DestroyWindow();
    }

    // The button's rectangle in the parent's client coordinates, the frame every position check in
    // these tests uses.
    CRect StripInParent() const
    {
        CRect rect;
        strip.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    }

    RecordingParent parent;
    CToolsCtrl strip;
};

TEST_F(StripsTest, AClickOpensTheMenuBelowTheButtonAndThenNotifiesTheParent)
{
    CRect screen;
    strip.GetWindowRect(&screen);
    QPoint shownAt;
    // The callback runs while the popup is shown; it records where the menu appeared and closes it
    // so that the button's handling of the press can go on.
    AnswerPopup([&](QMenu* popup) {
        shownAt = popup->pos();
        parent.log.push_back("menu");
        popup->close();
    });
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    EXPECT_TRUE(strip.IsPressed());
    strip.SendMessage(WM_LBUTTONUP, 0, At(10, 10));

    // The menu comes before the click notification, so the parent hears of the click only once the
    // menu has closed; the notification carries 105 as wParam.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"menu", "clicked 105"}));
    // The menu's top-left corner sits on the button's bottom-left corner, both in screen
    // coordinates.
    EXPECT_EQ(shownAt, QPoint(screen.left, screen.bottom));
    EXPECT_FALSE(strip.IsPressed());
}

TEST_F(StripsTest, AClickStillCountsAfterTheButtonWasMovedByItsParent)
{
    // The parent moves on the screen and lays the button out anew after the button's creation.
    parent.MoveWindow(300, 250, 400, 200);
    // The button now lies at 200, 0 in a parent that itself sits at 300, 250 on the screen; a
    // press and release at the button's own 10, 10 must still count as a click.
    strip.MoveWindow(200, 0, 25, 25);
    AnswerPopup([](QMenu* popup) { popup->close(); });
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    strip.SendMessage(WM_LBUTTONUP, 0, At(10, 10));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"clicked 105"}));
}

TEST_F(StripsTest, APressThatLeavesTheButtonIsCancelled)
{
    bool menuOpened = false;
    AnswerPopup([&](QMenu* popup) {
        menuOpened = true;
        popup->close();
    });
    strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    // x = 200 lies far outside the 25-pixel button, so the move alone cancels the press and the
    // hover, before any release arrives.
    strip.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(200, 10));
    EXPECT_FALSE(strip.IsPressed());
    EXPECT_FALSE(strip.IsHover());
    strip.SendMessage(WM_LBUTTONUP, 0, At(200, 10));
    // Lets anything the release queued run before the checks, so a menu opened late would still be
    // seen.
    QApplication::processEvents();

    EXPECT_FALSE(menuOpened);
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(StripsTest, ARightDragMovesTheButtonAlongTheStripInsideTheParent)
{
    struct Case {
        const char* name;
        int mouseX; // in the button's client coordinates, the button starting at 50 in the parent
        int expectedLeft;
    };
    // The parent's client area is 400 wide; the grab point is 5 pixels into the button.
    const std::vector<Case> cases = {
        {"within", 100, 145},
        {"past the right edge", 800, 375},
        {"past the left edge", -400, 0},
    };
    // The left edge is the cursor in the parent minus the grab point, clamped to the client: 50 +
    // 100 - 5 = 145; 50 + 800 - 5 = 845 becomes 400 - 25 = 375; 50 - 400 - 5 = -355 becomes 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same place with an empty log, so the cases do not depend on
        // each other.
        strip.MoveWindow(50, 0, 25, 25);
        parent.log.clear();
        // A move with the right button held starts the drag and fixes the grab point at 5, 5 in
        // the button.
        strip.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, At(5, 5));
        EXPECT_TRUE(strip.IsDragging());
        // Well below the strip: the button still moves only sideways.
        const CPoint target(c.mouseX, 80);
        strip.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, At(target.x, target.y));
        strip.SendMessage(WM_RBUTTONUP, 0, At(target.x, target.y));

        EXPECT_FALSE(strip.IsDragging());
        EXPECT_EQ(StripInParent(), CRect(c.expectedLeft, 0, c.expectedLeft + 25, 25));
        // Every drag in the table sends exactly one start and one move notification, both carrying
        // 105 as wParam, however far the cursor went.
        EXPECT_EQ(parent.log, (std::vector<std::string>{"drag start 105", "moved 105"}));
    }
}

TEST_F(StripsTest, ARightClickOpensNoContextMenuOverTheButton)
{
    // Neither the context menu message nor the right button's release reaches the parent while the
    // cursor is over the button.
    strip.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(strip.GetSafeHwnd()), At(60, 110));
    strip.SendMessage(WM_RBUTTONUP, 0, At(5, 5));
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(StripsTest, StripModesAndMenusAreTakenOnlyWhenValid)
{
    // Out-of-range modes are refused and leave the mode as it was; the next loop only checks
    // acceptance, and after it the last mode set is 1.
    for (const int mode : {-1, 3, 100})
        EXPECT_FALSE(strip.SetStripMode(mode)) << mode;
    EXPECT_EQ(strip.GetStripMode(), CToolsCtrl::kDragHorizontal);
    for (const int mode : {0, 2, 1})
        EXPECT_TRUE(strip.SetStripMode(mode)) << mode;

    // The strip's menu is attached already: a second one is refused.
    EXPECT_FALSE(strip.SetMenu(IDR_CONTROL_MENU, CToolsCtrl::kMenuOnClick));
    // A second button with no picture resource and no menu yet, to test what SetMenu accepts on a
    // fresh button.
    CToolsCtrl other;
    other.Create(0, WS_CHILD, CToolsCtrl::kFlatStrip, CRect(0, 0, 25, 25), &parent, kLegendStripId, 0);
    const ControlResourceScope resources;
    // Mode 0 and an unknown menu resource are refused, and a refused call attaches nothing, since
    // the hover mode still succeeds after them.
    EXPECT_FALSE(other.SetMenu(IDR_CONTROL_MENU, 0));
    EXPECT_FALSE(other.SetMenu(9999, CToolsCtrl::kMenuOnClick));
    EXPECT_TRUE(other.SetMenu(IDR_CONTROL_MENU, CToolsCtrl::kMenuOnHover));
    EXPECT_EQ(other.GetBitmap(), nullptr);
    other.DestroyWindow();
}

TEST_F(StripsTest, ThePicturesBackgroundBecomesTheButtonFace)
{
    ASSERT_NE(strip.GetBitmap(), nullptr);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    // The button's bitmap is selected into a memory DC so its pixels can be read, and the old
    // bitmap is selected back before the DC goes.
    CBitmap* previous = memory.SelectObject(CBitmap::FromHandle(strip.GetBitmap()));
    EXPECT_EQ(memory.GetPixel(0, 0), GetSysColor(COLOR_BTNFACE));
    // The menu lines stay black.
    EXPECT_EQ(memory.GetPixel(3, 2), RGB(0, 0, 0));
    memory.SelectObject(previous);
}

TEST_F(StripsTest, TheRecordIsWrittenFieldByFieldAndPlacesTheButtonWhenRead)
{
    strip.SetCaption("M");
    CMemFile file;
    {
        // The archive is closed at the end of the block, which writes its buffer into the file
        // before the length is read.
        CArchive ar(&file, CArchive::store);
        strip.Serialize(ar);
    }
    const std::vector<BYTE> expected = {
        9,    'T', 'o', 'o', 'l', 's', 'C', 't', 'r', 'l', // tag
        12,   0,   0,   0,                                 // strip flags
        2,    0,   0,   0,                                 // state
        1,    'M',                                         // caption
        0,    0,   0,   0,   25, 0, 0, 0,                  // top, bottom
        50,   0,   0,   0,   75, 0, 0, 0,                  // left, right
        0,    0,   0,   0,                                 // no drag limits
        0,    0,   0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2,    0,   0,   0, // menu mode
    };
    const ULONGLONG length = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    EXPECT_EQ(bytes, expected);

    // GetRecord gives the button's current record; only the caption and the rectangle change, so
    // reading it back tests that Serialize applies both.
    CToolsCtrl::Record moved = strip.GetRecord();
    moved.caption = "Z";
    moved.rect = RECT{120, 0, 145, 25};
    CMemFile other;
    {
        CArchive ar(&other, CArchive::store);
        moved.Write(ar);
    }
    // Rewound so the load reads the record from its start.
    other.SeekToBegin();
    {
        CArchive ar(&other, CArchive::load);
        strip.Serialize(ar);
    }
    EXPECT_EQ(strip.GetCaption(), "Z");
    EXPECT_EQ(StripInParent(), CRect(120, 0, 145, 25));
}

TEST_F(StripsTest, AShortRecordLeavesTheButtonAsItWas)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // Only the tag and the flags: the record ends before the state and everything after it.
        ar << CString("ToolsCtrl") << DWORD{12};
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    bool threw = false;
    // Serialize reports the record that runs out by throwing a CException pointer; the catch must
    // Delete it.
    try {
        strip.Serialize(ar);
    } catch (CException* error) {
        error->Delete();
        threw = true;
    }
    EXPECT_TRUE(threw);
    // The failed read left the button where the fixture placed it.
    EXPECT_EQ(StripInParent(), CRect(50, 0, 75, 25));
}

// ---- the tool menu ------------------------------------------------------------------------

class ToolMenuTest : public ::testing::Test {
protected:
    ToolMenuTest()
    {
        // The owner window's text receives the menu's hint, which the choosing test reads back.
        owner.CreateEx(0, nullptr, "Hint", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 20), nullptr, 0);
        menu.SetOwnerWnd(owner.GetSafeHwnd());
        // Builds the menu from a toolbar resource with 3 items per column, the grouping the next
        // test counts.
        menu.CreateFromToolBar(218, nullptr, 3);
    }
    ~ToolMenuTest() override { owner.DestroyWindow(); }

    CWnd owner;
    CImageMenu menu;
};

TEST_F(ToolMenuTest, TwelveButtonsWithThreePerColumnMakeFourColumnsOfThree)
{
    ASSERT_EQ(menu.GetMenuItemCount(), 12);
    const std::vector<RECT> rects = vell::MenuItemRects(menu);
    ASSERT_EQ(rects.size(), 12u);
    std::map<int, int> perColumn;
    for (const RECT& rect : rects) {
        // Items that share a left edge share a column; the map counts them per column, keyed by
        // that edge.
        ++perColumn[rect.left];
        EXPECT_EQ(rect.bottom - rect.top, CImageMenu::kItemHeight);
    }
    EXPECT_EQ(perColumn.size(), 4u);
    for (const auto& [left, count] : perColumn)
        EXPECT_EQ(count, 3) << "column at " << left;
    EXPECT_EQ(menu.GetImageList().GetImageCount(), 12);
    // The first button, the select tool, comes checked.
    EXPECT_EQ(menu.GetCheckedItem(), 32908u);
    // Exactly one item is checked after creation, and it is 32908.
    EXPECT_TRUE(menu.GetMenuState(32908, MF_BYCOMMAND) & MF_CHECKED);
    // A toolbar resource that does not exist is refused and leaves the existing 12 items in place.
    EXPECT_FALSE(menu.CreateFromToolBar(4711, nullptr, 3));
    EXPECT_EQ(menu.GetMenuItemCount(), 12);
}

TEST_F(ToolMenuTest, CheckingAGreyedItemEnablesItAndReleasesThePreviousOne)
{
    menu.EnableItem(32901, FALSE);
    menu.EnableItem(32908, FALSE);
    EXPECT_FALSE(menu.IsItemEnabled(32901));
    // 32908 was checked and greyed; checking the greyed 32901 enables it and moves the check to
    // it, and 32908 comes out enabled and unchecked.
    menu.SetCheckedItem(32901);

    EXPECT_TRUE(menu.IsItemEnabled(32901));
    EXPECT_TRUE(menu.GetMenuState(32901, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(menu.IsItemEnabled(32908));
    EXPECT_FALSE(menu.GetMenuState(32908, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(ToolMenuTest, ChoosingAnItemAnswersItsCommandAndDrawingWritesTheHint)
{
    // The pan tool is the first item of the second column.
    const RECT pan = vell::MenuItemRects(menu)[3];
    // The move highlights the pan item, which is when the hint is written; the picture is grabbed
    // while the menu is open, and the release then chooses the item.
    AnswerPopup([pan](QMenu* popup) {
        const QPoint inside((pan.left + pan.right) / 2, (pan.top + pan.bottom) / 2);
        QMouseEvent move(QEvent::MouseMove, inside, popup->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
        popup->grab().save("trivista_tool_menu_columns.png");
        QMouseEvent release(QEvent::MouseButtonRelease, inside, popup->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &release);
    });
    // TPM_RETURNCMD makes the call return the chosen command id instead of sending it, and
    // TPM_NONOTIFY keeps the owner from being notified.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 300, 300, owner.GetSafeHwnd()));
    EXPECT_EQ(chosen, 32901u);
    CString hint;
    owner.GetWindowText(hint);
    EXPECT_FALSE(hint.IsEmpty());

    const QImage picture("trivista_tool_menu_columns.png");
    ASSERT_FALSE(picture.isNull());
    // Four columns wide: each column is kItemWidth plus 15 pixels, with 6 more pixels for the menu
    // as a whole.
    EXPECT_EQ(picture.width(), 4 * (CImageMenu::kItemWidth + 15) + 6);
    // Some pixels of the pictures differ from the face.
    std::set<QRgb> colours;
    // Every other pixel in both directions is sampled; more than six distinct colours means the
    // item pictures were drawn, not only the face.
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 6u);
}

// ---- on the control -----------------------------------------------------------------------

using ControlStripsTest = trivista_test::EmbeddedControlFixture;

TEST_F(ControlStripsTest, TheControlsButtonsShowTheirPicturesOnTheTitleStrip)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // The control's menu button shows "M" and its legend button "L"; the menu button drags
    // sideways and has both its menu and its picture.
    EXPECT_EQ(control->MenuStrip().GetCaption(), "M");
    EXPECT_EQ(control->LegendStrip().GetCaption(), "L");
    EXPECT_EQ(control->MenuStrip().GetStripMode(), CToolsCtrl::kDragHorizontal);
    ASSERT_NE(control->MenuStrip().GetMenu(), nullptr);
    ASSERT_NE(control->MenuStrip().GetBitmap(), nullptr);
    ASSERT_NE(control->LegendStrip().GetBitmap(), nullptr);
    EXPECT_EQ(control->GetToolManager()->GetToolMenu().GetMenuItemCount(), 12);

    // Hover over the menu button so that its frame shows.
    control->MenuStrip().SendMessage(WM_MOUSEMOVE, 0, At(10, 10));
    EXPECT_TRUE(control->MenuStrip().IsHover());
    // Only the top 25 rows are kept: the strip where the buttons sit.
    QImage picture = vell::test::GrabWidget(*control->GetWidget()).copy(0, 0, 600, 25);
    picture.save("trivista_strip_buttons.png");
    CRect menu;
    control->MenuStrip().GetWindowRect(&menu);
    control->ScreenToClient(&menu);
    // The button's top-left frame is light, its bottom-right dark, its picture black lines.
    EXPECT_EQ(picture.pixelColor(menu.left, menu.top + 10).rgb() & 0xFFFFFF,
              QColor(GetRValue(GetSysColor(COLOR_BTNHIGHLIGHT)), GetGValue(GetSysColor(COLOR_BTNHIGHLIGHT)),
                     GetBValue(GetSysColor(COLOR_BTNHIGHLIGHT)))
                      .rgb()
                  & 0xFFFFFF);
    int black = 0;
    for (int y = menu.top; y < menu.bottom; ++y)
        for (int x = menu.left; x < menu.right; ++x)
            black += picture.pixelColor(x, y) == Qt::black ? 1 : 0;
    // More than 20 exactly black pixels inside the button show that its picture was drawn.
    EXPECT_GT(black, 20);
}

} // namespace

} // namespace trivista

// Owner-drawn popup menus: the menu object measures and draws its items, the items stand in columns
// that start at each MF_MENUBREAK, and the mouse and the keys choose over that layout.
#include "platform/qt/Menu.h"

#include "platform/gdi/CDC.h"
#include "platform/qt/Menu_p.h"
#include "platform/qt/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace {

// Items 40 by 20, each filled with the colour given as its item data; the items drawn are recorded.
class SwatchMenu : public CMenu {
public:
    // Each draw call's structure is copied here in arrival order, so the tests can read the item
    // ID, state and control type of every item drawn.
    std::vector<DRAWITEMSTRUCT> drawn;

    void MeasureItem(LPMEASUREITEMSTRUCT measure) override
    {
        measure->itemWidth = 40;
        measure->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT draw) override
    {
        drawn.push_back(*draw);
        CDC* dc = CDC::FromHandle(draw->hDC);
        // The item data is the colour that was passed in the string-pointer argument when the item
        // was appended, so each item is filled with its own colour and a pixel read from the
        // picture tells which item was drawn there.
        dc->FillSolidRect(&draw->rcItem, static_cast<COLORREF>(draw->itemData));
    }
};

// An owner window that records the items the menu reports under the mouse.
class HintOwner : public CWnd {
public:
    std::vector<UINT> selected;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the command ID of the item under the mouse or keys. The menu's
        // close is reported as 0, which is why the expected list ends with 0.
        if (message == WM_MENUSELECT)
            selected.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A zero-delay single shot runs only once control is back in an event loop, which here is the
// popup's own loop inside TrackPopupMenu. If the active popup is not a ColumnMenu, act is not run.
void WhenShown(std::function<void(vell::menu_detail::ColumnMenu&)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto* popup = dynamic_cast<vell::menu_detail::ColumnMenu*>(QApplication::activePopupWidget()))
            act(*popup);
    });
}

void Press(QWidget& widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

class OwnerDrawnMenuTest : public ::testing::Test {
protected:
    OwnerDrawnMenuTest()
    {
        owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
        menu.CreatePopupMenu();
        const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};
        // Items 100 to 104. The break on index 3 starts a second column, so 100, 101 and 102 stand
        // in the first column and 103 and 104 in the second.
        for (UINT index = 0; index < 5; ++index) {
            UINT flags = MF_OWNERDRAW;
            if (index == 3)
                flags |= MF_MENUBREAK;
            // With MF_OWNERDRAW the pointer argument carries no text: the colour value rides in it
            // and comes back as the item data.
            menu.AppendMenu(flags, 100 + index, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(colours[index])));
        }
    }
    ~OwnerDrawnMenuTest() override { owner.DestroyWindow(); }

    vell::menu_detail::ColumnMenu& Popup() { return dynamic_cast<vell::menu_detail::ColumnMenu&>(*menu.GetQMenu()); }

    HintOwner owner;
    SwatchMenu menu;
};

TEST_F(OwnerDrawnMenuTest, ItemsStandInColumnsFromEachBreakAndAreDrawnByTheMenuObject)
{
    const std::vector<QRect> rects = Popup().ItemRects();
    // Worked layout: each item is 55 wide (40 measured plus the check mark's 15) and 20 high. The
    // first column is at x 3 with rows at y 3, 23 and 43. The second column is at x 3 + 55 = 58.
    // The whole popup is 58 + 55 + 3 = 116 wide and 3 + 3 × 20 + 3 = 66 high.
    ASSERT_EQ(rects.size(), 5u);
    // The platform adds a check mark's room to the measured width.
    EXPECT_EQ(rects[0], QRect(3, 3, 55, 20));
    EXPECT_EQ(rects[2], QRect(3, 43, 55, 20));
    EXPECT_EQ(rects[3], QRect(58, 3, 55, 20));
    EXPECT_EQ(rects[4], QRect(58, 23, 55, 20));
    EXPECT_EQ(Popup().sizeHint(), QSize(116, 66));

    menu.CheckMenuItem(101, MF_BYCOMMAND | MF_CHECKED);
    menu.EnableMenuItem(102, MF_BYCOMMAND | MF_GRAYED);
    // The popup is sized to its hint before grabbing, so every item is laid out inside the picture
    // and all five draw calls happen.
    Popup().resize(Popup().sizeHint());
    const QImage picture = Popup().grab().toImage();
    ASSERT_EQ(menu.drawn.size(), 5u);
    std::map<UINT, UINT> states;
    for (const DRAWITEMSTRUCT& draw : menu.drawn) {
        EXPECT_EQ(draw.CtlType, ODT_MENU);
        states[draw.itemID] = draw.itemState;
    }
    EXPECT_EQ(states[101], ODS_CHECKED);
    // A greyed item is reported as both grayed and disabled.
    EXPECT_EQ(states[102], ODS_GRAYED | ODS_DISABLED);
    // The point (60, 25) falls inside the fifth item's rectangle, x 58 to 113 and y 23 to 43, so
    // it shows item 104's cyan.
    EXPECT_EQ(picture.pixelColor(60, 25), QColor(0, 255, 255));
}

TEST_F(OwnerDrawnMenuTest, TheKeysMoveAlongAndAcrossColumnsAndChoose)
{
    menu.EnableMenuItem(101, MF_BYCOMMAND | MF_GRAYED);
    WhenShown([](vell::menu_detail::ColumnMenu& popup) {
        Press(popup, Qt::Key_Down);  // 100
        Press(popup, Qt::Key_Down);  // 101, greyed: the mouse and the keys reach it, choosing does not
        Press(popup, Qt::Key_Right); // 104, beside it
        Press(popup, Qt::Key_Up);    // 103
        Press(popup, Qt::Key_Return);
    });
    // With TPM_RETURNCMD the chosen command comes back as the return value, here 103 after the key
    // walk.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, owner.GetSafeHwnd()), 103);
    EXPECT_EQ(owner.selected, (std::vector<UINT>{100, 101, 104, 103, 0}));

    // Two Downs land on the greyed 101. Return on it chooses nothing, so only Escape closes the
    // menu and the return value is 0.
    WhenShown([](vell::menu_detail::ColumnMenu& popup) {
        Press(popup, Qt::Key_Down);
        Press(popup, Qt::Key_Down);
        Press(popup, Qt::Key_Return); // greyed: nothing
        Press(popup, Qt::Key_Escape);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, owner.GetSafeHwnd()), 0);
}

TEST_F(OwnerDrawnMenuTest, SetMenuItemStateChecksAndEnablesAtOnce)
{
    menu.EnableMenuItem(103, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_TRUE(menu.SetMenuItemState(103, MFS_CHECKED));
    EXPECT_EQ(menu.GetMenuState(103, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), static_cast<UINT>(MF_CHECKED));
    EXPECT_TRUE(menu.SetMenuItemState(103, MFS_ENABLED | MFS_UNCHECKED));
    EXPECT_EQ(menu.GetMenuState(103, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED | MF_MENUBREAK),
              static_cast<UINT>(MF_MENUBREAK));
    EXPECT_FALSE(menu.SetMenuItemState(999, MFS_CHECKED));
}

} // namespace

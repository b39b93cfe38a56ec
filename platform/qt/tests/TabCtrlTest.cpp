/*
 * Checks CTabCtrl with three tabs under a NotifyRecorder parent. For each notification the fixture
 * also records the tab selected at that moment. Tabs set from code must send nothing. A click or a
 * key must ask with TCN_SELCHANGING, which the parent may refuse, and then tell with
 * TCN_SELCHANGE. AdjustRect must convert between the window and the display area both ways.
 */
#include "platform/qt/TabCtrl.h"

#include "CommonControlsTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

using vell::test::NotifyRecorder;

struct TabFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, 0));
        ASSERT_TRUE(tabs.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 310, 190), &parent, 5));
        parent.ShowWindow(SW_SHOW);
        for (int i = 0; i < 3; ++i) {
            const char* names[] = {"General", "Axes", "Colours"};
            // Each tab's item data is 100 plus its index, so item 1 reads back 101.
            tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, i, names[i], 0, 100 + i);
        }
        // Records each notification's code along with the tab selected while it is handled.
        parent.onNotify = [this](LPARAM lParam) {
            selectionSeen.push_back({reinterpret_cast<NMHDR*>(lParam)->code, tabs.GetCurSel()});
        };
    }
    void TearDown() override { parent.DestroyWindow(); }

    // The QTabBar inside the control, which receives the test's mouse and key events.
    QTabBar* Bar() { return tabs.ControlWidget()->findChild<QTabBar*>(); }

    NotifyRecorder parent;
    CTabCtrl tabs;
    std::vector<std::pair<UINT, int>> selectionSeen;
};

} // namespace

TEST_F(TabFixture, TabsKeepTheirItemsAndTheProgramChangesTabsSilently)
{
    EXPECT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetCurSel(), 0) << "the first tab is selected";
    char text[16] = {};
    TCITEM item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, sizeof text, 0, 0};
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_STREQ(text, "Axes");
    EXPECT_EQ(item.lParam, 101);

    // SetCurSel answers with the old selection, 0, and with -1 for an index past the end.
    EXPECT_EQ(tabs.SetCurSel(2), 0);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(tabs.SetCurSel(7), -1);
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetItemCount(), 2);
    // Neither selecting nor deleting from code notifies the parent.
    EXPECT_TRUE(parent.codes.empty());
    EXPECT_TRUE(tabs.DeleteAllItems());
    // With no items left, nothing is selected.
    EXPECT_EQ(tabs.GetCurSel(), -1);
}

TEST_F(TabFixture, TheUsersChangeOfTabIsAskedForAndTold)
{
    struct Case {
        const char* name;
        LRESULT answer;
        int expectedTab;
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"allowed", 0, 2, {TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}},
        {"refused", TRUE, 0, {TCN_SELCHANGING, NM_CLICK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabs.SetCurSel(0);
        parent.Clear();
        selectionSeen.clear();
        // A TRUE answer to TCN_SELCHANGING refuses the change, so TCN_SELCHANGE is left out and
        // tab 0 stays; NM_CLICK follows either way.
        parent.answers[TCN_SELCHANGING] = c.answer;
        CRect tab;
        ASSERT_TRUE(tabs.GetItemRect(2, &tab));
        TCHITTESTINFO hit{tab.CenterPoint(), 0};
        EXPECT_EQ(tabs.HitTest(&hit), 2);
        EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
        // A press and then a release with no buttons left held, at the centre of tab 2.
        vell::test::SendMouse(tabs.ControlWidget(), Bar(), QEvent::MouseButtonPress, tab.CenterPoint());
        vell::test::SendMouse(tabs.ControlWidget(), Bar(), QEvent::MouseButtonRelease, tab.CenterPoint(),
                              Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(parent.codes, c.codes);
        EXPECT_EQ(tabs.GetCurSel(), c.expectedTab);
        ASSERT_FALSE(selectionSeen.empty());
        EXPECT_EQ(selectionSeen[0], std::make_pair(TCN_SELCHANGING, 0)) << "still the old tab while asking";
    }

    parent.Clear();
    parent.answers.clear();
    selectionSeen.clear();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(Bar(), &right);
    // The Right key first sends TCN_KEYDOWN, then asks and tells, moving the selection from 0 to
    // 1.
    EXPECT_EQ((std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}), parent.codes);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(selectionSeen.back(), std::make_pair(TCN_SELCHANGE, 1));

    parent.Clear();
    // Unlike SetCurSel, SetCurFocus sends the same ask and tell as the user.
    tabs.SetCurFocus(2);
    EXPECT_EQ((std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}), parent.codes);
}

TEST_F(TabFixture, AdjustRectConvertsBetweenWindowAndDisplayArea)
{
    CRect window;
    tabs.GetClientRect(&window);
    CRect display = window;
    // FALSE turns the window rectangle into the display area inside the frame and below the tabs;
    // TRUE turns it back exactly.
    tabs.AdjustRect(FALSE, &display);
    CRect tab;
    ASSERT_TRUE(tabs.GetItemRect(0, &tab));
    EXPECT_GE(display.top, tab.bottom) << "the display area lies below the tabs";
    EXPECT_GT(display.left, window.left);
    EXPECT_LT(display.right, window.right);
    EXPECT_LT(display.bottom, window.bottom);
    tabs.AdjustRect(TRUE, &display);
    EXPECT_EQ(display, window);
}

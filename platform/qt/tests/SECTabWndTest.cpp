/*
 * Tests the Qt tab windows SEC3DTabWnd and SECTabWnd through their QTabBar strip and the page
 * windows they show. The fixture makes a shown NoticeRecorder frame as the tab window's parent and
 * points its source at the tab window, so each tab-selected notice records which tab was active
 * when it arrived. Clicks reach the strip as press and release events at a tab's centre. That is
 * how the tests tell a user's selection apart from a program's ActivateTab calls.
 */
#include "platform/qt/SEC3DTabWnd.h"
#include "platform/qt/SECTabWnd.h"

#include "platform/gdi/Gdi.h"
#include "platform/qt/QtIcons_p.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// A page window; the creation context arrives as the creation parameter, as views get it.
class TabTestPage : public CWnd {
    DECLARE_DYNCREATE(TabTestPage)
public:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        // Keeps the creation parameter, so a test can check that AddTab passed its CCreateContext
        // through unchanged.
        context = lpCreateStruct->lpCreateParams;
        return CWnd::OnCreate(lpCreateStruct);
    }
    void* context = nullptr;
};
// The window classes have no run-time record of their own: the page's names CObject as its base.
IMPLEMENT_DYNCREATE(TabTestPage, CObject)

namespace {

using Page = TabTestPage;

// A top-level window that counts the tab-selected notices it gets and what was active then.
class NoticeRecorder : public CWnd {
public:
    // Only the tab-selected notice is taken here. Every other message goes on to CWnd's handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TABWND_TABSELECTED)
            return CWnd::WindowProc(message, wParam, lParam);
        // The logged value stays -1 when no source has been set.
        int active = -1;
        if (source)
            source->GetActiveTab(active);
        activeAtNotice.push_back(active);
        return 1;
    }
    SECTabWndBase* source = nullptr;
    std::vector<int> activeAtNotice;
};

// The parameter tab window's way: it handles the notice itself and shows the active tab.
class SelfShowingTabWnd : public SEC3DTabWnd {
public:
    int notices = 0;

protected:
    // Counts the notice, then shows the page of the tab that is already marked active. If
    // GetActiveTab fails, nothing is shown.
    LRESULT OnTabSelected(WPARAM, LPARAM)
    {
        ++notices;
        int index = -1;
        if (GetActiveTab(index))
            ActivateTab(index);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfShowingTabWnd, SEC3DTabWnd)
    ON_MESSAGE(WM_TABWND_TABSELECTED, OnTabSelected)
END_MESSAGE_MAP()

HICON MakeIcon(COLORREF color)
{
    // Fills a 16 by 16 bitmap with the single pixel value that vell::ColorToPixel derives from
    // color.
    std::vector<DWORD> colorBits(16 * 16, vell::ColorToPixel(color));
    std::vector<DWORD> maskBits(16 * 16, 0); // black mask: every pixel is the icon's
    HBITMAP colorBitmap = CreateBitmap(16, 16, 1, 32, colorBits.data());
    HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 32, maskBits.data());
    // TRUE marks the result as an icon rather than a cursor.
    ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
    HICON icon = CreateIconIndirect(&info);
    // Deleting the bitmaps here relies on the icon not needing them once it exists.
    DeleteObject(colorBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

QTabBar* StripOf(SECTabWndBase& tabs)
{
    // The first QTabBar among the widget's children. The helpers below assume there is one.
    return tabs.GetWidget()->findChild<QTabBar*>();
}

// What the user does: press and release the left button on the tab.
void ClickTab(SECTabWndBase& tabs, int index)
{
    // Sent straight to the strip with sendEvent, so the strip handles the click before ClickTab
    // returns.
    QTabBar* strip = StripOf(tabs);
    const QPointF at = strip->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &release);
}

// Reads each label through GetTabInfo and discards the other outputs.
std::vector<std::string> Labels(const SECTabWndBase& tabs)
{
    std::vector<std::string> labels;
    for (int i = 0; i < tabs.GetTabCount(); ++i) {
        LPCTSTR label = nullptr;
        BOOL selected = FALSE;
        CWnd* wnd = nullptr;
        void* extra = nullptr;
        tabs.GetTabInfo(i, label, selected, wnd, extra);
        labels.emplace_back(label);
    }
    return labels;
}

std::vector<int> VisiblePages(const std::vector<std::unique_ptr<Page>>& pages)
{
    std::vector<int> visible;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i]->IsWindowVisible())
            visible.push_back(static_cast<int>(i));
    }
    return visible;
}

class SECTabWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateEx(0, "Frame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr, 0));
        frame.ShowWindow(SW_SHOW);
        // The fixture's tab window is the 3D class, with no edge bits, so its strip sits along the
        // top.
        ASSERT_TRUE(tabs.Create(&frame, WS_CHILD | WS_VISIBLE, 0xE900));
        tabs.MoveWindow(0, 0, 320, 200);
        // Lets the recorder ask the tab window which tab is active when a notice arrives.
        frame.source = &tabs;
    }
    void TearDown() override { frame.DestroyWindow(); }

    // Pages named "A", "B", ... as children of the tab window.
    void AddPages(int count)
    {
        // Page i has control id 100 + i and label 'A' + i, so the fourth page is "D" with id 103.
        for (int i = 0; i < count; ++i) {
            pages.push_back(std::make_unique<Page>());
            ASSERT_TRUE(pages.back()->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &tabs, 100 + i));
            tabs.AddTab(pages.back().get(), std::string(1, static_cast<char>('A' + i)).c_str());
        }
    }

    NoticeRecorder frame;
    SEC3DTabWnd tabs;
    std::vector<std::unique_ptr<Page>> pages;
};

} // namespace

TEST_F(SECTabWndTest, TabsKeepLabelsDataAndIconsAndShowOnlyTheActivePageBesideTheStrip)
{
    AddPages(3);
    ASSERT_EQ(tabs.GetTabCount(), 3);
    EXPECT_EQ(Labels(tabs), (std::vector<std::string>{"A", "B", "C"}));
    int active = -1;
    ASSERT_TRUE(tabs.GetActiveTab(active));
    EXPECT_EQ(active, 0) << "the first tab added is the active one";
    EXPECT_EQ(VisiblePages(pages), (std::vector<int>{0}));

    int payload = 7;
    EXPECT_TRUE(tabs.SetTabData(1, &payload));
    // Index 3 is one past the last of three tabs, so SetTabData reports failure. Index -1 does the
    // same for SetTabIcon.
    EXPECT_FALSE(tabs.SetTabData(3, &payload));
    HICON icon = MakeIcon(RGB(200, 0, 0));
    EXPECT_TRUE(tabs.SetTabIcon(2, icon));
    EXPECT_FALSE(tabs.SetTabIcon(-1, icon));
    // The icon is destroyed before the strip is checked, so the strip has to keep its own picture.
    DestroyIcon(icon);
    // The centre pixel of the tab's picture, drawn at 16 by 16, must be the red the icon was made
    // from. Tab 0 got no icon, so its icon is null.
    EXPECT_EQ(StripOf(tabs)->tabIcon(2).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(200, 0, 0));
    EXPECT_TRUE(StripOf(tabs)->tabIcon(0).isNull());

    // RenameTab finds the tab by its page window, which here is tab 1.
    tabs.RenameTab(pages[1].get(), "Renamed");
    tabs.ActivateTab(1);
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* wnd = nullptr;
    void* extra = nullptr;
    ASSERT_TRUE(tabs.GetTabInfo(1, label, selected, wnd, extra));
    EXPECT_STREQ(label, "Renamed");
    EXPECT_TRUE(selected);
    EXPECT_EQ(wnd, pages[1].get());
    // The extra output of GetTabInfo is the pointer that SetTabData stored.
    EXPECT_EQ(extra, &payload);
    EXPECT_EQ(tabs.GetTabData(1), &payload);
    EXPECT_EQ(StripOf(tabs)->tabText(1), QString("Renamed"));
    EXPECT_FALSE(tabs.GetTabInfo(3, label, selected, wnd, extra));
    EXPECT_EQ(VisiblePages(pages), (std::vector<int>{1}));

    // The page fills the window but for the strip along the top.
    CRect page;
    pages[1]->GetClientRect(&page);
    const int strip = StripOf(tabs)->height();
    EXPECT_GT(strip, 10);
    // With the strip along the top, a 320 by 200 window leaves a page 200 minus the strip's height
    // tall. For a 24-pixel strip that is 320 by 176.
    EXPECT_EQ(page.Size(), CSize(320, 200 - strip));

    // ClearSelection drops tab 1's selected mark, yet GetActiveTab still returns the shown page.
    tabs.ClearSelection();
    ASSERT_TRUE(tabs.GetTabInfo(1, label, selected, wnd, extra));
    EXPECT_FALSE(selected);
    ASSERT_TRUE(tabs.GetActiveTab(wnd));
    EXPECT_EQ(wnd, pages[1].get()) << "clearing the marks keeps the active page";

    int found = -1;
    EXPECT_TRUE(tabs.FindTab(pages[2].get(), found));
    EXPECT_EQ(found, 2);
    // The frame is not any tab's page, so FindTab fails.
    EXPECT_FALSE(tabs.FindTab(&frame, found));
    EXPECT_TRUE(tabs.TabExists(2));
    EXPECT_FALSE(tabs.TabExists(3));
    // None of the calls above is a click, so the frame got no notice.
    EXPECT_TRUE(frame.activeAtNotice.empty()) << "nothing the program did is a user's selection";
}

TEST_F(SECTabWndTest, RemovingATabHidesItsPageAndKeepsAnActiveTab)
{
    struct Row {
        const char* name;
        int activeBefore;
        int removed;
        std::vector<std::string> labels;
        int activeAfter;
    };
    // With four tabs A to D, removing a tab before the active one shifts the active index down by
    // one. Removing the active tab activates whatever then sits at its index, or the previous tab
    // when it was the last one (3 becomes 2). Removing a tab after it changes nothing.
    const Row rows[] = {
        {"before the active one", 2, 0, {"B", "C", "D"}, 1},
        {"the active one: the next takes its place", 1, 1, {"A", "C", "D"}, 1},
        {"the active last one: the previous takes its place", 3, 3, {"A", "B", "C"}, 2},
        {"after the active one", 1, 2, {"A", "B", "D"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The tabs are removed before pages.clear() deletes their windows, so no tab is left
        // holding a deleted page.
        while (tabs.GetTabCount() > 0)
            tabs.RemoveTab(0);
        pages.clear();
        AddPages(4);
        tabs.ActivateTab(row.activeBefore);
        tabs.RemoveTab(row.removed);
        EXPECT_EQ(Labels(tabs), row.labels);
        int active = -1;
        ASSERT_TRUE(tabs.GetActiveTab(active));
        EXPECT_EQ(active, row.activeAfter);
        // The strip's current index must agree with the tab window's own active index.
        EXPECT_EQ(StripOf(tabs)->currentIndex(), row.activeAfter);
        CWnd* shown = nullptr;
        tabs.GetActiveTab(shown);
        for (const auto& page : pages)
            EXPECT_EQ(page->IsWindowVisible() != FALSE, page.get() == shown) << page->GetDlgCtrlID();
        // RemoveTab only detaches the page. Its window still exists, and the test's unique_ptr
        // deletes it later.
        EXPECT_NE(pages[static_cast<size_t>(row.removed)]->GetSafeHwnd(), nullptr) << "the page is its owner's";
    }
    // After the last row the tabs are A, B and D, so pages[2] is no longer a tab. Removing by
    // window must still bring the count to zero.
    tabs.RemoveTab(pages[0].get());
    tabs.RemoveTab(pages[1].get());
    tabs.RemoveTab(pages[2].get());
    tabs.RemoveTab(pages[3].get());
    int active = -1;
    EXPECT_EQ(tabs.GetTabCount(), 0);
    // With no tabs left, GetActiveTab reports failure.
    EXPECT_FALSE(tabs.GetActiveTab(active));
    EXPECT_TRUE(frame.activeAtNotice.empty());
}

TEST_F(SECTabWndTest, AUsersTabClickNotifiesOnceWithTheTabAlreadyActiveAndActivateTabDoesNot)
{
    AddPages(3);
    ClickTab(tabs, 2);
    // There is exactly one notice, and tab 2 was already active when it arrived, so a handler can
    // read the new selection.
    EXPECT_EQ(frame.activeAtNotice, (std::vector<int>{2}));
    EXPECT_EQ(VisiblePages(pages), (std::vector<int>{2}));

    // Neither the index form nor the window form of ActivateTab sends a notice.
    tabs.ActivateTab(0);
    tabs.ActivateTab(pages[1].get());
    EXPECT_EQ(frame.activeAtNotice, (std::vector<int>{2}));
    EXPECT_EQ(VisiblePages(pages), (std::vector<int>{1}));

    // A notify window takes the notices from the parent.
    NoticeRecorder other;
    ASSERT_TRUE(other.CreateEx(0, "Other", "Other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, 0));
    other.source = &tabs;
    // After SetNotifyWnd, notices go to the other window instead of the parent frame.
    tabs.SetNotifyWnd(&other);
    ClickTab(tabs, 0);
    EXPECT_EQ(other.activeAtNotice, (std::vector<int>{0}));
    EXPECT_EQ(frame.activeAtNotice, (std::vector<int>{2}));
    other.DestroyWindow();
}

TEST_F(SECTabWndTest, AClassThatHandlesTheNoticeItselfShowsThePageThroughActivateTab)
{
    SelfShowingTabWnd own;
    ASSERT_TRUE(own.Create(&frame, WS_CHILD | WS_VISIBLE | TWS_TABS_ON_BOTTOM, 0xE901));
    own.MoveWindow(0, 0, 200, 100);
    Page first;
    Page second;
    ASSERT_TRUE(first.Create(nullptr, nullptr, WS_CHILD, CRect(), &own, 1));
    ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD, CRect(), &own, 2));
    own.AddTab(&first, "First");
    own.AddTab(&second, "Second");
    // The class's own message map takes the click's notice. The handler runs once, its ActivateTab
    // call shows the second page, and the frame receives nothing.
    ClickTab(own, 1);
    EXPECT_EQ(own.notices, 1);
    EXPECT_TRUE(second.IsWindowVisible());
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_TRUE(frame.activeAtNotice.empty()) << "the handler took the notice";
}

TEST_F(SECTabWndTest, TheStyleDecidesTheStripsEdge)
{
    struct Row {
        const char* name;
        DWORD style;
        QTabBar::Shape threeD;
        QTabBar::Shape flat;
    };
    // The 3D class takes its edge from the creation style and draws rounded tabs. The flat class
    // is created without edge bits, gets them from SetTabStyle, and draws triangular tabs.
    const Row rows[] = {
        {"top by default", 0, QTabBar::RoundedNorth, QTabBar::TriangularNorth},
        {"bottom", TWS_TABS_ON_BOTTOM, QTabBar::RoundedSouth, QTabBar::TriangularSouth},
        {"left, reading upwards", TWS_TABS_ON_LEFT, QTabBar::RoundedWest, QTabBar::TriangularWest},
        {"unknown bits change nothing", 0x0420, QTabBar::RoundedNorth, QTabBar::TriangularNorth},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SEC3DTabWnd raised;
        SECTabWnd flat;
        ASSERT_TRUE(raised.Create(&frame, WS_CHILD | WS_VISIBLE | row.style, 1));
        ASSERT_TRUE(flat.Create(&frame, WS_CHILD | WS_VISIBLE, 2));
        flat.SetTabStyle(row.style);
        EXPECT_EQ(StripOf(raised)->shape(), row.threeD);
        EXPECT_EQ(StripOf(flat)->shape(), row.flat);

        raised.MoveWindow(0, 0, 200, 120);
        Page page;
        ASSERT_TRUE(page.Create(nullptr, nullptr, WS_CHILD, CRect(), &raised, 1));
        raised.AddTab(&page, "Page");
        const QRect strip = StripOf(raised)->geometry();
        CRect area;
        page.GetWindowRect(&area);
        raised.ScreenToClient(&area);
        const QRect pageArea(area.left, area.top, area.Width(), area.Height());
        EXPECT_FALSE(strip.intersects(pageArea));
        // Whichever edge holds the strip, strip and page tile the 200 by 120 window with no
        // overlap.
        EXPECT_EQ(strip.united(pageArea), QRect(0, 0, 200, 120)) << "strip and page share the window";
        // QRect's bottom() is inclusive, so a strip on the bottom edge of a 120-row window ends at
        // row 119.
        if (row.style & TWS_TABS_ON_LEFT)
            EXPECT_EQ(strip.left(), 0);
        else if (row.style & TWS_TABS_ON_BOTTOM)
            EXPECT_EQ(strip.bottom(), 119);
        else
            EXPECT_EQ(strip.top(), 0);
    }
}

TEST_F(SECTabWndTest, ATurnedStripShowsPicturesAloneUntilEveryTabFitsWithoutScrolling)
{
    // The project browser's strip: labels along the left edge, the longest one active.
    tabs.SetTabStyle(TWS_TABS_ON_LEFT);
    const char* labels[] = {"Layout", "Results", "Graphs", "Views", "Optimizations"};
    for (const char* label : labels) {
        pages.push_back(std::make_unique<Page>());
        ASSERT_TRUE(pages.back()->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &tabs, 100));
        tabs.AddTab(pages.back().get(), label);
        HICON icon = MakeIcon(RGB(0, 120, 0));
        tabs.SetTabIcon(tabs.GetTabCount() - 1, icon);
        DestroyIcon(icon);
    }
    // Tab 4, which has the longest label, is made active.
    tabs.ActivateTab(4);
    struct Row {
        const char* name;
        int height;
        std::vector<std::string> shown; // the labels the strip shows; the others are tool tips
    };
    // At 700 rows every label fits. At 300 rows only the active tab keeps its label beside the
    // others' pictures. At 160 rows every tab shows its picture alone.
    const Row rows[] = {
        {"every label fits", 700, {"Layout", "Results", "Graphs", "Views", "Optimizations"}},
        {"the active label beside the others' pictures", 300, {"", "", "", "", "Optimizations"}},
        {"pictures alone", 160, {"", "", "", "", ""}},
    };
    QTabBar* strip = StripOf(tabs);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tabs.MoveWindow(0, 0, 320, row.height);
        std::vector<std::string> shown;
        for (int i = 0; i < strip->count(); ++i) {
            shown.push_back(strip->tabText(i).toStdString());
            // A tab whose label is hidden carries that label as its tool tip. A tab that shows its
            // label has no tool tip.
            EXPECT_EQ(strip->tabToolTip(i).toStdString(), shown.back().empty() ? labels[i] : "") << i;
        }
        EXPECT_EQ(shown, row.shown);
        // The strip's preferred height must fit inside the window, so no tab sits behind scroll
        // arrows.
        EXPECT_LE(strip->sizeHint().height(), row.height) << "no tab behind the scroll arrows";
    }
}

TEST_F(SECTabWndTest, ATabMadeFromARunTimeClassIsAHiddenChildThatGetsTheCreationContext)
{
    AddPages(1);
    int context = 0;
    // AddTab creates a TabTestPage as a child of the tab window and hands the context pointer on
    // to its OnCreate.
    CWnd* made = tabs.AddTab(RUNTIME_CLASS(TabTestPage), "Made", reinterpret_cast<CCreateContext*>(&context));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), &tabs);
    EXPECT_EQ(static_cast<Page*>(made)->context, &context);
    EXPECT_EQ(made->GetDlgCtrlID(), 0xE901) << "pane ids count on from the first pane's";
    // A page made this way starts hidden until ActivateTab shows it.
    EXPECT_FALSE(made->IsWindowVisible());
    EXPECT_EQ(Labels(tabs), (std::vector<std::string>{"A", "Made"}));
    tabs.ActivateTab(made);
    EXPECT_TRUE(made->IsWindowVisible());
    // CObject isn't a window class, so AddTab returns nullptr and adds no tab.
    EXPECT_EQ(tabs.AddTab(RUNTIME_CLASS(CObject), "Not a window"), nullptr);
    EXPECT_EQ(tabs.GetTabCount(), 2);
    // The test deletes the made page itself, before TearDown destroys the frame.
    delete made;
}

namespace {

// The parameter tab window's clean-up: on WM_DESTROY it takes every tab away and deletes its page
// before the tab window's own handling.
class OwningTabWnd : public SEC3DTabWnd {
public:
    int deleted = 0;
    void OnDestroy() override
    {
        // Clears the selected marks first, then keeps taking tab 0 until TabExists reports that no
        // tab is left.
        ClearSelection();
        while (TabExists(0)) {
            LPCTSTR label = nullptr;
            BOOL selected = FALSE;
            CWnd* wnd = nullptr;
            void* extra = nullptr;
            // The page pointer is read before RemoveTab, while tab 0 still describes it. A tab
            // without a window yields nullptr, which is not counted and which delete ignores.
            GetTabInfo(0, label, selected, wnd, extra);
            RemoveTab(0);
            if (wnd)
                ++deleted;
            delete wnd;
        }
        // The base handling runs last, once the tab window has no tabs left.
        SEC3DTabWnd::OnDestroy();
    }
};

} // namespace

TEST_F(SECTabWndTest, PagesMayBeDeletedWhileTheTabWindowIsDestroyed)
{
    auto* owning = new OwningTabWnd;
    ASSERT_TRUE(owning->Create(&frame, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0420, 0xE900));
    owning->MoveWindow(10, 10, 200, 150);
    for (int i = 0; i < 3; ++i) {
        auto* grid = new Page;
        ASSERT_TRUE(grid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), owning, static_cast<UINT>(i + 1)));
        owning->AddTab(grid, "Category");
    }
    // The cast picks the window overload of AddTab, since a bare nullptr would also match the
    // run-time-class one. This tab has no window, so only three pages get deleted.
    owning->AddTab(static_cast<CWnd*>(nullptr), "No window");
    owning->ActivateTab(1);
    // DestroyWindow brings on WM_DESTROY, whose override deletes the three pages and empties the
    // tab list while the C++ object stays alive.
    owning->DestroyWindow();
    EXPECT_EQ(owning->deleted, 3);
    EXPECT_EQ(owning->GetTabCount(), 0);
    // The C++ object outlives its window, and the test deletes it here.
    delete owning;
}

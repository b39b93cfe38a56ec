/*
 * Tests the Qt shortcut bar by building it in a shown frame, giving each bar a new hidden child
 * window, and checking layout, activation, removal and header clicks through the real widgets.
 * Headers are found as the visible push buttons that carry a bar's label. Clicks reach them as
 * press and release mouse events. RecordingShortcutBar lets the base class handle each bar-clicked
 * message first and then logs it, so a test can compare the notice with the active index that
 * results. Window indexes in the fixture match bar indexes because bars are added in the same
 * order.
 */
#include "platform/qt/SECShortcutBar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// A bar class of a program: it keeps a folder path with each bar.
class ShortcutTestBar : public SECBar {
    DECLARE_DYNCREATE(ShortcutTestBar)
public:
    // Set by a test after creation, to show the made bar is a usable ShortcutTestBar.
    CString m_path;
};
IMPLEMENT_DYNCREATE(ShortcutTestBar, SECBar)

namespace {

// Records each header click after the handling of the shortcut bar, as a program's bar does.
class RecordingShortcutBar : public SECShortcutBar {
public:
    // One logged notice: the bar clicked (wParam), the active index the message carried (lParam),
    // and the active index read after the base handling ran.
    struct Click {
        int clicked;
        int activeBefore;
        int activeAfter;
        friend bool operator==(const Click&, const Click&) = default;
    };
    std::vector<Click> clicks;

protected:
    LRESULT OnClicked(WPARAM wParam, LPARAM lParam)
    {
        // The base handler runs first, so activeAfter shows the index it chose rather than the one
        // before the click.
        OnBarClicked(wParam, lParam);
        clicks.push_back({static_cast<int>(wParam), static_cast<int>(lParam), GetActiveIndex()});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingShortcutBar, SECShortcutBar)
    ON_MESSAGE(WM_SHORTCUTBAR_BARCLICKED, OnClicked)
END_MESSAGE_MAP()

std::ostream& operator<<(std::ostream& out, const RecordingShortcutBar::Click& click)
{
    return out << "{clicked " << click.clicked << ", before " << click.activeBefore << ", after "
               << click.activeAfter << "}";
}

// Returns the first visible push button in the bar's widget whose text equals label, or nullptr
// when there is none. Hidden buttons with the same text are passed over.
QPushButton* Header(SECShortcutBar& bar, const char* label)
{
    for (QPushButton* header : bar.GetWidget()->findChildren<QPushButton*>()) {
        if (header->text() == QString(label) && header->isVisible())
            return header;
    }
    return nullptr;
}

// A missing header fails the test and returns early. The press and the release both go to the
// button's centre, because a push button reports a click on a release that follows a press inside
// it.
void ClickHeader(SECShortcutBar& bar, const char* label)
{
    QPushButton* header = Header(bar, label);
    ASSERT_NE(header, nullptr) << label;
    const QPointF at = header->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(header, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(header, &release);
}

class SECShortcutBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateEx(0, "Frame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 160, 300, nullptr, 0));
        frame.ShowWindow(SW_SHOW);
        ASSERT_TRUE(bar.Create(&frame, 0x50000011, 1));
        bar.MoveWindow(0, 0, 160, 300);
    }
    void TearDown() override { frame.DestroyWindow(); }

    // Each label gets a new hidden child window of the bar, whose control id is its 1-based
    // position. Adding stops at the first window or bar that can't be made.
    void AddBars(const std::vector<const char*>& labels)
    {
        for (const char* label : labels) {
            windows.push_back(std::make_unique<CWnd>());
            ASSERT_TRUE(windows.back()->Create(nullptr, nullptr, WS_CHILD, CRect(), &bar,
                                               static_cast<UINT>(windows.size())));
            ASSERT_NE(bar.AddBar(windows.back().get(), label), nullptr);
        }
    }

    std::vector<int> VisibleWindows() const
    {
        std::vector<int> visible;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (windows[i]->IsWindowVisible())
                visible.push_back(static_cast<int>(i));
        }
        return visible;
    }

    // The top edge of each bar's header, in bar order.
    std::vector<int> HeaderTops()
    {
        std::vector<int> tops;
        // Looks each header up by its bar's current label, so the labels must be unique and their
        // headers visible.
        for (int i = 0; i < bar.GetBarCount(); ++i)
            tops.push_back(Header(bar, bar.GetBar(i)->GetLabel())->y());
        return tops;
    }

    CWnd frame;
    RecordingShortcutBar bar;
    std::vector<std::unique_ptr<CWnd>> windows;
};

} // namespace

TEST_F(SECShortcutBarTest, TheOpenBarsWindowFillsTheRoomBetweenTheHeadersAboveAndBelowIt)
{
    AddBars({"One", "Two", "Three"});
    ASSERT_EQ(bar.GetBarCount(), 3);
    EXPECT_EQ(bar.GetActiveIndex(), 0) << "the first bar added is open";
    EXPECT_EQ(VisibleWindows(), (std::vector<int>{0}));
    const int header = Header(bar, "One")->height();
    EXPECT_GT(header, 10);
    // With header height h in a 300-pixel bar, One's header sits at 0 and the two closed headers
    // stack at the bottom, at 300 - 2h and 300 - h. With h = 20 that gives {0, 260, 280}.
    EXPECT_EQ(HeaderTops(), (std::vector<int>{0, 300 - 2 * header, 300 - header}));
    CRect area;
    windows[0]->GetWindowRect(&area);
    bar.ScreenToClient(&area);
    // The open window fills the room between its own header and the next one: for h = 20, from row
    // 20 to row 260.
    EXPECT_EQ(area, CRect(0, header, 160, 300 - 2 * header));

    bar.ActivateBar(1);
    EXPECT_EQ(bar.GetActiveIndex(), 1);
    EXPECT_EQ(VisibleWindows(), (std::vector<int>{1}));
    // Opening Two moves its header up under One's, to h, while Three's header stays at the bottom.
    EXPECT_EQ(HeaderTops(), (std::vector<int>{0, header, 300 - header}));
    windows[1]->GetWindowRect(&area);
    bar.ScreenToClient(&area);
    EXPECT_EQ(area, CRect(0, 2 * header, 160, 300 - header));

    // An index past the last bar is ignored, and Two stays open.
    bar.ActivateBar(3);
    EXPECT_EQ(bar.GetActiveIndex(), 1) << "no such bar";
    EXPECT_EQ(bar.GetBar(3), nullptr);
    EXPECT_EQ(bar.GetBar(2)->GetWnd(), windows[2].get());
    bar.GetBar(2)->SetLabel("Renamed");
    EXPECT_NE(Header(bar, "Renamed"), nullptr);
    // ActivateBar, SetLabel and the other calls above send no bar-clicked notice.
    EXPECT_TRUE(bar.clicks.empty()) << "nothing the program did is a click";
}

TEST_F(SECShortcutBarTest, BarsComeFromTheBarClassAndTheHeadersUseTheBarFont)
{
    // The second call names a class that isn't an SECBar. The test expects it to leave
    // ShortcutTestBar as the bar class.
    bar.SetBarClass(RUNTIME_CLASS(ShortcutTestBar));
    bar.SetBarClass(RUNTIME_CLASS(CObject));
    bar.SetBarFont("Arial", 14);
    AddBars({"Select folder..."});
    auto* made = dynamic_cast<ShortcutTestBar*>(bar.GetBar(0));
    ASSERT_NE(made, nullptr);
    made->m_path = "Default/Sources/";
    // The header font takes the size given to SetBarFont as a pixel size.
    EXPECT_EQ(Header(bar, "Select folder...")->font().pixelSize(), 14);
}

TEST_F(SECShortcutBarTest, RemovingABarHidesItsWindowAndOpensTheOneInItsPlace)
{
    struct Row {
        const char* name;
        int activeBefore;
        int removed;
        std::vector<std::string> labels;
        int activeAfter;
    };
    // Removing a bar before the open one shifts the open index down, from 2 to 1. Removing the
    // open bar opens whatever then sits at its index, or the previous bar when it was the last
    // one.
    const Row rows[] = {
        {"before the open one", 2, 0, {"B", "C"}, 1},
        {"the open one: the next takes its place", 1, 1, {"A", "C"}, 1},
        {"the open last one: the previous takes its place", 2, 2, {"A", "B"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bars are removed before windows.clear() deletes their windows, so the bar no longer
        // lists a window when that window is deleted.
        while (bar.GetBarCount() > 0)
            bar.RemoveBar(0);
        windows.clear();
        AddBars({"A", "B", "C"});
        bar.ActivateBar(row.activeBefore);
        bar.RemoveBar(row.removed);
        std::vector<std::string> labels;
        for (int i = 0; i < bar.GetBarCount(); ++i)
            labels.emplace_back(bar.GetBar(i)->GetLabel().GetString());
        EXPECT_EQ(labels, row.labels);
        EXPECT_EQ(bar.GetActiveIndex(), row.activeAfter);
        for (const auto& window : windows)
            EXPECT_EQ(window->IsWindowVisible() != FALSE, window.get() == bar.GetBar(row.activeAfter)->GetWnd());
    }
    // The last row leaves two bars. Removing both leaves none open, which is reported as -1.
    bar.RemoveBar(0);
    bar.RemoveBar(0);
    EXPECT_EQ(bar.GetActiveIndex(), -1);
}

TEST_F(SECShortcutBarTest, AHeaderClickOpensThatBarAndSendsTheNoticeOnce)
{
    AddBars({"One", "Two", "Three"});
    ClickHeader(bar, "Three");
    // Clicking Three while One was open gives clicked 2, before 0, after 2.
    EXPECT_EQ(bar.clicks, (std::vector<RecordingShortcutBar::Click>{{2, 0, 2}}));
    EXPECT_EQ(VisibleWindows(), (std::vector<int>{2}));

    // The open bar's header clicked again: the notice tells that it was open already.
    ClickHeader(bar, "Three");
    // Clicking the open bar's header again still sends a notice, with before and after both 2.
    ClickHeader(bar, "One");
    EXPECT_EQ(bar.clicks, (std::vector<RecordingShortcutBar::Click>{{2, 0, 2}, {2, 2, 2}, {0, 2, 0}}));
    EXPECT_EQ(VisibleWindows(), (std::vector<int>{0}));
}

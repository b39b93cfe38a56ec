/*
 * Checks the Qt-backed CScrollBar from the outside. The fixture makes a vertical bar under a
 * ControlParent that records each scroll message it gets. The first test sets the range, page and
 * position from code and expects them to be clamped without telling the parent. The second test
 * clicks, presses keys and drags the thumb, and expects the parent to be told while the bar stays
 * put unless the parent moves it.
 */
#include "platform/qt/ScrollBar.h"

#include "ControlParent.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

namespace {

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A vertical bar 20 wide and 200 high with id 9; processing events first lets the widget
        // settle before the tests measure its parts.
        ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, CRect(10, 10, 30, 210), &parent, 9));
        QApplication::processEvents();
    }
    QScrollBar* Qt() { return static_cast<QScrollBar*>(bar.ControlWidget()); }
    // Fills a style option from the widget's current range, position and steps, so the style's
    // subControlRect gives where that part is drawn now, in widget coordinates; the tests click or
    // press at its centre.
    QRect Part(QStyle::SubControl part)
    {
        QStyleOptionSlider option;
        option.initFrom(Qt());
        option.orientation = Qt()->orientation();
        option.minimum = Qt()->minimum();
        option.maximum = Qt()->maximum();
        option.sliderPosition = Qt()->sliderPosition();
        option.sliderValue = Qt()->value();
        option.singleStep = Qt()->singleStep();
        option.pageStep = Qt()->pageStep();
        option.upsideDown = Qt()->invertedAppearance();
        return Qt()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, Qt());
    }

    ControlParent parent;
    CScrollBar bar;
};

TEST_F(ScrollBarTest, PositionStaysWithinTheRangeLessThePage)
{
    // Range 0 to 99 with a page of 10 leaves 99 - 10 + 1 = 90 as the highest position, so asking
    // for 95 gives 90, and the track position reads the same.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    bar.SetScrollInfo(&info);
    EXPECT_EQ(bar.GetScrollPos(), 90);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    SCROLLINFO read{};
    ASSERT_TRUE(bar.GetScrollInfo(&read));
    EXPECT_EQ(std::make_tuple(read.nMin, read.nMax, read.nPage, read.nPos, read.nTrackPos),
              std::make_tuple(0, 99, 10u, 90, 90));
    // SetScrollPos answers with the old position, 90, and clamps -3 up to the minimum, 0.
    EXPECT_EQ(bar.SetScrollPos(-3), 90);
    EXPECT_EQ(bar.GetScrollPos(), 0);
    // Narrowing the range to 10..20 pulls the position of 0 up to the new minimum, 10.
    bar.SetScrollRange(10, 20);
    int low = 0;
    int high = 0;
    bar.GetScrollRange(&low, &high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(10, 20));
    EXPECT_EQ(bar.GetScrollPos(), 10);
    EXPECT_EQ(parent.scrolls, std::vector<ControlParent::Scroll>{});
}

TEST_F(ScrollBarTest, UsersActionsAskTheParentWhichMovesTheBar)
{
    bar.SetScrollRange(0, 50);
    bar.SetScrollPos(20);
    const HWND self = bar.GetSafeHwnd();
    // A click on the down arrow and then PageUp: each action sends its code with position 0, then
    // SB_ENDSCROLL.
    QTest::mouseClick(Qt(), ::Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarAddLine).center());
    QTest::keyClick(Qt(), ::Qt::Key_PageUp);
    EXPECT_EQ(parent.scrolls, (std::vector<ControlParent::Scroll>{{WM_VSCROLL, SB_LINEDOWN, 0, self},
                                                                   {WM_VSCROLL, SB_ENDSCROLL, 0, self},
                                                                   {WM_VSCROLL, SB_PAGEUP, 0, self},
                                                                   {WM_VSCROLL, SB_ENDSCROLL, 0, self}}));
    // Nobody moved it.
    EXPECT_EQ(bar.GetScrollPos(), 20);
    EXPECT_EQ(Qt()->sliderPosition(), 20);

    // A parent that answers SB_LINEDOWN by stepping the bar itself, so the Down key takes it from
    // 20 to 21.
    parent.onScroll = [&](UINT code) {
        if (code == SB_LINEDOWN)
            bar.SetScrollPos(bar.GetScrollPos() + 1);
    };
    QTest::keyClick(Qt(), ::Qt::Key_Down);
    EXPECT_EQ(bar.GetScrollPos(), 21);
    parent.onScroll = nullptr;

    // A dragged thumb tracks, ends with its position and goes back where the bar is.
    parent.Clear();
    const QPoint from = Part(QStyle::SC_ScrollBarSlider).center();
    const QPoint to = from + QPoint(0, 40);
    QTest::mousePress(Qt(), ::Qt::LeftButton, {}, from);
    // The move is sent directly with the left button held, 40 pixels below the thumb's centre.
    QMouseEvent move(QEvent::MouseMove, to, Qt()->mapToGlobal(to), ::Qt::NoButton, ::Qt::LeftButton, {});
    QApplication::sendEvent(Qt(), &move);
    QTest::mouseRelease(Qt(), ::Qt::LeftButton, {}, to);
    ASSERT_EQ(parent.scrolls.size(), 3u);
    // Where the drag lands depends on the style's geometry, so the position is read from the first
    // message and only has to be past 21.
    const UINT dragged = parent.scrolls[0].pos;
    EXPECT_GT(dragged, 21u);
    EXPECT_EQ(parent.scrolls, (std::vector<ControlParent::Scroll>{{WM_VSCROLL, SB_THUMBTRACK, dragged, self},
                                                                   {WM_VSCROLL, SB_THUMBPOSITION, dragged, self},
                                                                   {WM_VSCROLL, SB_ENDSCROLL, 0, self}}));
    // Nobody set the dragged position, so after release the bar and its widget are back at 21.
    EXPECT_EQ(bar.GetScrollPos(), 21);
    EXPECT_EQ(Qt()->sliderPosition(), 21);
}

} // namespace

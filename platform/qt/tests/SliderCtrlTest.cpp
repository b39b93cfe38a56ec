/*
 * Checks CSliderCtrl against trackbar behaviour: default and clamped ranges and positions, the
 * TBM_ messages that stand for each method, keyboard steps and thumb drags. MakeSlider creates
 * each slider under a ControlParent that records the scroll messages. ThumbCenter asks the style
 * where the handle is drawn, so a drag can start on it. Programmatic changes must send nothing.
 * Keys and drags must send their code and then TB_ENDTRACK.
 */
#include "platform/qt/SliderCtrl.h"

#include "ControlParent.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

namespace {

constexpr UINT kSliderId = 1216;

class SliderCtrlTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    std::unique_ptr<CSliderCtrl> MakeSlider(DWORD style, const CRect& rect = CRect(10, 10, 210, 50))
    {
        auto slider = std::make_unique<CSliderCtrl>();
        EXPECT_TRUE(slider->Create(style | WS_VISIBLE | WS_TABSTOP, rect, &parent, kSliderId));
        QApplication::processEvents();
        return slider;
    }
    static QSlider* Qt(CSliderCtrl& slider) { return static_cast<QSlider*>(slider.ControlWidget()); }
    // Where the thumb is now, in the slider widget.
    static QPoint ThumbCenter(QSlider& slider)
    {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.subControls = QStyle::SC_None;
        option.activeSubControls = QStyle::SC_None;
        option.orientation = slider.orientation();
        option.maximum = slider.maximum();
        option.minimum = slider.minimum();
        option.tickPosition = slider.tickPosition();
        option.tickInterval = slider.tickInterval();
        // The same rule QSlider uses for its own option: a vertical slider counts as upside down
        // unless inverted, so the computed handle matches the painted one.
        option.upsideDown = slider.orientation() == ::Qt::Horizontal ? slider.invertedAppearance()
                                                                     : !slider.invertedAppearance();
        option.sliderPosition = slider.sliderPosition();
        option.sliderValue = slider.value();
        option.singleStep = slider.singleStep();
        option.pageStep = slider.pageStep();
        return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
    }

    ControlParent parent;
};

TEST_F(SliderCtrlTest, RangePositionAndStepsAgreeWithTheMessagesAndNotifyNobody)
{
    // With no settings the slider has a range of 0 to 100, a page of 20 and a line of 1.
    auto slider = MakeSlider(TBS_AUTOTICKS);
    int low = -1;
    int high = -1;
    slider->GetRange(low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 100));
    EXPECT_EQ(slider->GetPageSize(), 20);
    EXPECT_EQ(slider->GetLineSize(), 1);

    // The port dialog's scale: tenths of a side.
    slider->SetRange(0, 10, TRUE);
    slider->SetPos(3);
    EXPECT_EQ(slider->GetPos(), 3);
    EXPECT_EQ(slider->SendMessage(TBM_GETPOS), 3);
    // 25 is clamped to the maximum of 10, and -4 sent through TBM_SETPOS is clamped to 0.
    slider->SetPos(25);
    EXPECT_EQ(slider->GetPos(), 10);
    slider->SendMessage(TBM_SETPOS, TRUE, -4);
    EXPECT_EQ(slider->GetPos(), 0);
    // The low word carries -5 as a WORD; reading -5 back shows the minimum is sign-extended.
    slider->SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-5), 5));
    EXPECT_EQ(slider->GetRangeMin(), -5);
    EXPECT_EQ(slider->SendMessage(TBM_GETRANGEMAX), 5);
    // Lowering the maximum to 2 makes a later SetPos(4) land on 2.
    slider->SetRangeMax(2);
    slider->SetPos(4);
    EXPECT_EQ(slider->GetPos(), 2);
    // Both setters answer with the old size: a page of 20 and a line of 1.
    EXPECT_EQ(slider->SetPageSize(3), 20);
    EXPECT_EQ(slider->SetLineSize(2), 1);
    EXPECT_EQ(slider->SendMessage(TBM_GETLINESIZE), 2);
    slider->SetTicFreq(5);
    EXPECT_EQ(Qt(*slider)->tickInterval(), 5);
    QApplication::processEvents();
    EXPECT_EQ(parent.scrolls, std::vector<ControlParent::Scroll>{});
}

TEST_F(SliderCtrlTest, KeysMoveTheThumbAndTellTheParentWhichWay)
{
    // Starting at 5 in 0..10 with a page of 3, the rows run on from each other:
    // 5→6→7→6→5→8→5→10→0.
    auto slider = MakeSlider(0);
    slider->SetRange(0, 10);
    slider->SetPos(5);
    slider->SetPageSize(3);
    std::vector<int> positionsSeen;
    // Records the position the parent reads while handling each message.
    parent.onScroll = [&](UINT) { positionsSeen.push_back(slider->GetPos()); };
    struct Row {
        ::Qt::Key key;
        UINT code;
        int pos;
    };
    const Row rows[] = {
        {::Qt::Key_Right, TB_LINEDOWN, 6}, {::Qt::Key_Down, TB_LINEDOWN, 7}, {::Qt::Key_Left, TB_LINEUP, 6},
        {::Qt::Key_Up, TB_LINEUP, 5},      {::Qt::Key_PageDown, TB_PAGEDOWN, 8}, {::Qt::Key_PageUp, TB_PAGEUP, 5},
        {::Qt::Key_End, TB_BOTTOM, 10},    {::Qt::Key_Home, TB_TOP, 0},
    };
    const HWND self = slider->GetSafeHwnd();
    for (const Row& row : rows) {
        parent.Clear();
        positionsSeen.clear();
        QTest::keyClick(Qt(*slider), row.key);
        // Keyboard steps carry position 0 in the message; the parent must read the position
        // itself.
        EXPECT_EQ(parent.scrolls, (std::vector<ControlParent::Scroll>{{WM_HSCROLL, row.code, 0, self},
                                                                       {WM_HSCROLL, TB_ENDTRACK, 0, self}}))
            << row.code;
        // The parent reads the new position already with the step's code.
        EXPECT_EQ(positionsSeen, (std::vector<int>{row.pos, row.pos})) << row.code;
    }
}

TEST_F(SliderCtrlTest, DraggingTheThumbTracksAndEndsWithItsPosition)
{
    // Runs once horizontally and once vertically, each time with a fresh slider.
    for (const DWORD style : {TBS_HORZ, TBS_VERT}) {
        parent.Clear();
        const CRect rect = style == TBS_VERT ? CRect(10, 10, 50, 210) : CRect(10, 10, 210, 50);
        auto slider = MakeSlider(style, rect);
        slider->SetRange(0, 10);
        QSlider* qt = Qt(*slider);
        const QPoint from = ThumbCenter(*qt);
        // Towards the maximum: right, or down on the desktop's vertical slider.
        const QPoint to = style == TBS_VERT ? QPoint(from.x(), 150) : QPoint(150, from.y());
        QTest::mousePress(qt, ::Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, qt->mapToGlobal(to), ::Qt::NoButton, ::Qt::LeftButton, {});
        QApplication::sendEvent(qt, &move);
        QTest::mouseRelease(qt, ::Qt::LeftButton, {}, to);

        const int pos = slider->GetPos();
        EXPECT_GT(pos, 5) << style;
        const UINT message = style == TBS_VERT ? WM_VSCROLL : WM_HSCROLL;
        const HWND self = slider->GetSafeHwnd();
        // The track and final messages both carry the dropped position, then TB_ENDTRACK carries
        // 0.
        EXPECT_EQ(parent.scrolls,
                  (std::vector<ControlParent::Scroll>{{message, TB_THUMBTRACK, static_cast<UINT>(pos), self},
                                                      {message, TB_THUMBPOSITION, static_cast<UINT>(pos), self},
                                                      {message, TB_ENDTRACK, 0, self}}))
            << style;
        // Destroys the window before the next pass makes a new slider with the same id.
        slider->DestroyWindow();
    }
}

} // namespace

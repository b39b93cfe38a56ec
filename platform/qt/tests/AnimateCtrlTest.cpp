/*
 * Tests the animation control against a picture strip whose frames are known colours. Open loads a
 * bitmap resource and cuts it into frames, and Play shows a range of frames on a timer until Stop
 * or the end of the range. The current frame appears as the pixmap of the control's QLabel. The
 * fixture creates the control on a ControlParent that records notification codes, so the tests can
 * check that ACN_START and ACN_STOP come once per playback. ShownColour samples that pixmap to
 * tell the frames apart.
 */
#include "platform/qt/AnimateCtrl.h"

#include "ControlParent.h"

#include "platform/gdi/BitmapResource.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

constexpr UINT kStrip = 9301;
constexpr UINT kNotAStrip = 9302;
const COLORREF kFrameColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// Three 8 x 8 frames: red, green, blue.
vell::PixelBuffer DrawStrip()
{
    // x / 8 picks the frame: columns 0 to 7 are red, 8 to 15 green and 16 to 23 blue. With an
    // 8-pixel-high strip this makes three frames.
    vell::PixelBuffer strip(24, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            strip.At(x, y) = vell::ColorToPixel(kFrameColours[x / 8]);
    return strip;
}

// Taller than wide: no whole frame.
vell::PixelBuffer DrawNarrow()
{
    return vell::PixelBuffer(4, 8);
}

// Both resources are registered during static initialisation, before any test opens them by id.
const vell::BitmapResource kStripResource(vell::ApplicationResources(), kStrip, &DrawStrip);
const vell::BitmapResource kNarrowResource(vell::ApplicationResources(), kNotAStrip, &DrawNarrow);

class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(std::function<void()> painted) : m_painted(std::move(painted)) {}

protected:
    // The filter runs before the label paints, so the pixmap already holds the new frame.
    // Returning false lets the paint go ahead as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

class AnimateCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(animation.Create(WS_VISIBLE | ACS_CENTER, CRect(10, 10, 50, 30), &parent, 1112));
    }

    // The colour of the frame shown, or 0xFFFFFFFF when nothing shows.
    COLORREF ShownColour() const
    {
        const QPixmap shown = static_cast<QLabel*>(animation.ControlWidget())->pixmap();
        // 0xFFFFFFFF cannot come from RGB, whose top byte is always zero, so it never equals a
        // frame colour.
        if (shown.isNull())
            return 0xFFFFFFFF;
        // Pixel (4, 4) is the middle of an 8 x 8 frame.
        const QRgb pixel = shown.toImage().pixel(4, 4);
        return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
    }

    ControlParent parent;
    CAnimateCtrl animation;
};

TEST_F(AnimateCtrlTest, OpenShowsTheFirstFrameAndCloseShowsNothing)
{
    // Failed opens leave nothing shown and nothing to play.
    EXPECT_FALSE(animation.Open(9399)) << "no such picture";
    EXPECT_FALSE(animation.Open(kNotAStrip)) << "no whole frame";
    EXPECT_EQ(ShownColour(), 0xFFFFFFFFu);
    EXPECT_FALSE(animation.Play(0, 0xFFFF, 1)) << "nothing open";

    ASSERT_TRUE(animation.Open(kStrip));
    EXPECT_EQ(ShownColour(), kFrameColours[0]);
    EXPECT_FALSE(animation.IsPlaying());
    // Frames run from 0 to 2 here, so an end of 3 is refused, as is a start after the end.
    EXPECT_FALSE(animation.Play(1, 3, 1)) << "past the last frame";
    EXPECT_FALSE(animation.Play(2, 1, 1)) << "backwards";

    // 0xFFFF as the end means the last frame, and a repeat count of -1 keeps the control playing
    // until Stop. Play shows its first frame, green, at once.
    EXPECT_TRUE(animation.Play(1, 0xFFFF, static_cast<UINT>(-1)));
    EXPECT_EQ(ShownColour(), kFrameColours[1]);
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_TRUE(animation.Stop());
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(ShownColour(), kFrameColours[1]) << "Stop keeps the frame";

    EXPECT_TRUE(animation.Close());
    EXPECT_EQ(ShownColour(), 0xFFFFFFFFu);
    EXPECT_FALSE(animation.Play(0, 0xFFFF, 1));
    // The one playback sent ACN_START and ACN_STOP once each. The failed Play calls and Close sent
    // nothing.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{ACN_START, ACN_STOP}));
}

TEST_F(AnimateCtrlTest, PlayStepsThroughTheRangeAsOftenAsAskedAndStopsAtItsEnd)
{
    ASSERT_TRUE(animation.Open(kStrip));
    std::vector<COLORREF> shown;
    QEventLoop loop;
    // The loop ends on ACN_STOP, which comes when the last repeat finishes.
    parent.onCommand = [&](UINT code) {
        if (code == ACN_STOP)
            loop.quit();
    };
    // Each new frame repaints the control.
    PaintWatcher watcher([&] {
        // A colour is recorded only when it differs from the last one, since one frame may be
        // painted more than once.
        if (shown.empty() || shown.back() != ShownColour())
            shown.push_back(ShownColour());
    });
    animation.ControlWidget()->installEventFilter(&watcher);
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        loop.quit();
    });
    // Frames 1 to 2 played twice give green, blue, green, blue.
    ASSERT_TRUE(animation.Play(1, 2, 2));
    // If ACN_STOP never comes, the guard ends the loop, so the test fails instead of hanging.
    guard.start(vell::test::DeadlineMs(20000));
    loop.exec();
    ASSERT_FALSE(timedOut);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(shown, (std::vector<COLORREF>{kFrameColours[1], kFrameColours[2], kFrameColours[1], kFrameColours[2]}));
    EXPECT_EQ(parent.codes, (std::vector<UINT>{ACN_START, ACN_STOP}));
}

} // namespace

// Placement helpers and the event-loop window animation on real windows of the offscreen platform.
#include "trivista/WindowUtils.h"

#include "platform/qt/Static.h"
#include "platform/qt/WindowAnimation.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/ManualClock.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

namespace trivista {

namespace {

class WindowUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    void TearDown() override
    {
        m_children.clear();
        if (m_parent.GetSafeHwnd())
            m_parent.DestroyWindow();
    }
    // Where the window stands in its parent.
    CRect Placed(CWnd* child)
    {
        CRect rect;
        child->GetWindowRect(&rect);
        m_parent.ScreenToClient(&rect);
        return rect;
    }
    CWnd* AddChild(const CRect& rect)
    {
        auto child = std::make_unique<CWnd>();
        EXPECT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE, rect, &m_parent,
                                  static_cast<UINT>(100 + m_children.size())));
        m_children.push_back(std::move(child));
        return m_children.back().get();
    }

    CWnd m_parent;
    std::vector<std::unique_ptr<CWnd>> m_children;
};

TEST_F(WindowUtilsTest, EnableNextControlsStopsAtTheLastSibling)
{
    std::vector<CWnd*> controls;
    for (int i = 0; i < 4; ++i)
        controls.push_back(AddChild(CRect(0, i * 20, 50, i * 20 + 15)));
    EnableNextControls(controls[1], FALSE, 10);
    EXPECT_TRUE(controls[0]->IsWindowEnabled());
    EXPECT_TRUE(controls[1]->IsWindowEnabled());
    EXPECT_FALSE(controls[2]->IsWindowEnabled());
    EXPECT_FALSE(controls[3]->IsWindowEnabled());
    EnableNextControls(controls[0], TRUE, 2);
    EXPECT_TRUE(controls[1]->IsWindowEnabled());
    EXPECT_TRUE(controls[2]->IsWindowEnabled());
    EXPECT_FALSE(controls[3]->IsWindowEnabled());
    EnableNextControls(controls[3], TRUE, 1); // nothing follows the last one
    EXPECT_FALSE(controls[3]->IsWindowEnabled());
}

TEST_F(WindowUtilsTest, CentringKeepsTheSizeAndTheOtherCoordinate)
{
    CWnd* child = AddChild(CRect(10, 20, 110, 60));
    CenterWindowHorz(child, TRUE);
    CRect rect;
    child->GetWindowRect(&rect);
    m_parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(100, 20, 200, 60));
    CenterWindowVert(child, FALSE);
    child->GetWindowRect(&rect);
    m_parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(100, 80, 200, 120));
}

TEST(WindowAnimationFrameTest, FramesFollowTheDirectionAndSlideFlags)
{
    struct Case {
        DWORD flags;
        double hidden;
        RECT visible;
        POINT source;
    };
    const DWORD hide = AW_HIDE;
    const std::vector<Case> cases{
        {AW_CENTER, 0.5, {25, 10, 75, 30}, {25, 10}},
        {AW_HOR_NEGATIVE, 0.25, {25, 0, 100, 40}, {25, 0}},                 // show, roll
        {AW_HOR_NEGATIVE | AW_SLIDE, 0.25, {25, 0, 100, 40}, {0, 0}},       // show, slide
        {AW_HOR_NEGATIVE | hide, 0.25, {0, 0, 75, 40}, {0, 0}},             // hide, roll
        {AW_HOR_NEGATIVE | AW_SLIDE | hide, 0.25, {0, 0, 75, 40}, {25, 0}}, // hide, slide
        {AW_HOR_POSITIVE, 0.5, {0, 0, 50, 40}, {0, 0}},
        {AW_HOR_POSITIVE | AW_HOR_NEGATIVE, 0.5, {50, 0, 100, 40}, {50, 0}}, // the negative one wins
        {AW_VER_POSITIVE | hide, 0.5, {0, 20, 100, 40}, {0, 20}},
        {AW_VER_NEGATIVE | AW_SLIDE, 0.5, {0, 20, 100, 40}, {0, 0}},
        {AW_HOR_POSITIVE, 1.5, {0, 0, 0, 40}, {0, 0}}, // the fraction is kept within 0 to 1
        {AW_BLEND, 0.5, {0, 0, 100, 40}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.hidden);
        const vell::AnimationFrame frame = vell::WindowAnimationFrame(100, 40, c.hidden, c.flags);
        EXPECT_EQ(CRect(frame.visible), CRect(c.visible));
        EXPECT_EQ(CPoint(frame.source), CPoint(c.source));
    }
}

TEST_F(WindowUtilsTest, AnimationRunsFromTheEventLoopAndStopsWhenTheWindowGoes)
{
    using std::chrono::milliseconds;
    vell::test::ManualClock clock;
    CWnd* child = AddChild(CRect(50, 50, 150, 90));
    QWidget* widget = child->GetWidget();
    // The call returns at once; the window is still shown, masked, while frames come.
    EXPECT_TRUE(AnimateWindowCompat(child, 200, AW_HOR_NEGATIVE | AW_SLIDE | AW_HIDE));
    EXPECT_TRUE(vell::IsWindowAnimating(child));
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_EQ(widget->mask(), QRegion(0, 0, 100, 40));

    // Half way the right half shows, slid to the left by half the width.
    clock.Advance(milliseconds(100));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return widget->mask() == QRegion(50, 0, 50, 40); }));
    EXPECT_TRUE(vell::IsWindowAnimating(child));
    EXPECT_EQ(Placed(child), CRect(0, 50, 100, 90));
    clock.Advance(milliseconds(99));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return widget->mask() == QRegion(99, 0, 1, 40); }));
    EXPECT_TRUE(vell::IsWindowAnimating(child));

    clock.Advance(milliseconds(2));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return !vell::IsWindowAnimating(child); }));
    EXPECT_FALSE(child->IsWindowVisible());
    EXPECT_EQ(Placed(child), CRect(50, 50, 150, 90)); // back in place for the next show
    EXPECT_TRUE(widget->mask().isEmpty());

    // A show ends visible and unmasked.
    AnimateWindowCompat(child, 50, AW_CENTER);
    EXPECT_TRUE(vell::IsWindowAnimating(child));
    clock.Advance(milliseconds(51));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return !vell::IsWindowAnimating(child); }));
    EXPECT_TRUE(child->IsWindowVisible());
    EXPECT_TRUE(widget->mask().isEmpty());

    // A window destroyed in the middle takes its animation with it.
    AnimateWindowCompat(child, 500, AW_VER_POSITIVE | AW_HIDE);
    child->DestroyWindow();
    EXPECT_FALSE(vell::IsWindowAnimating(child));
}

TEST_F(WindowUtilsTest, AWindowMovedWhileItSlidesEndsWhereTheProgramPutIt)
{
    using std::chrono::milliseconds;
    vell::test::ManualClock clock;
    CWnd* child = AddChild(CRect(50, 50, 150, 90));
    AnimateWindowCompat(child, 300, AW_HOR_POSITIVE | AW_SLIDE | AW_ACTIVATE);
    // A tenth of the way in, a tenth of the window shows at its home.
    clock.Advance(milliseconds(30));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return Placed(child) == CRect(-40, 50, 60, 90); }));
    // Moved and slid in again before the first slide is over, as an auto-hide window is.
    child->SetWindowPos(nullptr, 120, 20, 100, 40, SWP_NOZORDER);
    AnimateWindowCompat(child, 100, AW_HOR_POSITIVE | AW_SLIDE | AW_ACTIVATE);
    clock.Advance(milliseconds(101));
    EXPECT_TRUE(vell::test::WaitUntil([&] { return !vell::IsWindowAnimating(child); }));
    EXPECT_EQ(Placed(child), CRect(120, 20, 220, 60));
}

} // namespace

} // namespace trivista

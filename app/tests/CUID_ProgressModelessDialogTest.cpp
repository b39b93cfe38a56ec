/*
 * Tests the modeless progress window, which is created hidden under a plain parent window. It
 * shows a bar running from 0 to 100, a line of text, and either a picture or an animation. The
 * show calls set the position and text, choose between picture and animation, and show the window
 * and set m_bVisible; HideProgress undoes this. The system manager reaches the same window through
 * a main-frame double. A picture counts as shown when its pixels equal those of the module's
 * bitmap resource.
 */
#include "app/CUID_ProgressModelessDialog.h"

#include "MainFrameDouble.h"

#include "model/CDS_SystemManager.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Dlg = CUID_ProgressModelessDialog;

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent window is created before the dialog that needs it. TearDown destroys them in
        // the reverse order.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0));
        // As the main frame makes it at start-up: hidden.
        ASSERT_TRUE(progress.Create(Dlg::IDD, &parent));
    }
    void TearDown() override
    {
        progress.DestroyWindow();
        parent.DestroyWindow();
    }

    // Whether the picture control shows the module's picture `id`.
    bool ShowsPicture(UINT id) const
    {
        // Answers true only when the control shows a bitmap, the resource exists, and their pixels
        // are equal. A missing resource or an empty control answers false.
        const auto shown = vell::BitmapOf(progress.m_ctlPicture.GetBitmap());
        const vell::BitmapResource* resource = vell::BitmapResource::Find(id);
        return shown && resource && shown->pixels == resource->Pixels();
    }

    std::string Text() const
    {
        CString text;
        progress.GetDlgItemText(Dlg::IDC_TEXT, text);
        return text.GetString();
    }

    // Reads WS_VISIBLE from the window's own style, so a child counts as shown even while its
    // parent is hidden.
    bool Shows(const CWnd& window) const { return (window.GetStyle() & WS_VISIBLE) != 0; }

    CWnd parent;
    CUID_ProgressModelessDialog progress;
};

TEST_F(ProgressTest, StartsHiddenAtFiftyWithTheStartPicture)
{
    EXPECT_EQ(progress.m_bVisible, 0);
    EXPECT_FALSE(Shows(progress));
    int lower = -1;
    int upper = -1;
    progress.m_ctlProgress.GetRange(lower, upper);
    // At creation the bar's range is 0 to 100 and it stands half way, at 50.
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 100));
    EXPECT_EQ(progress.m_ctlProgress.GetPos(), 50);
    EXPECT_EQ(Text(), "Initializing...");
    EXPECT_TRUE(ShowsPicture(Dlg::IDB_PROGRESS_START));
    EXPECT_FALSE(Shows(progress.m_ctlAnimation));
}

TEST_F(ProgressTest, BitmapResourceZeroShowsTheDefaultPictureUntilAnotherReplacesIt)
{
    // Resource 0 chooses the default picture. The same call also shows the window, sets m_bVisible
    // to 1, and sets the position and text.
    progress.ShowProgressBitmap(0, 30, "Calculating");
    EXPECT_TRUE(ShowsPicture(Dlg::IDB_PROGRESS_DEFAULT));
    EXPECT_EQ(progress.m_bVisible, 1);
    EXPECT_TRUE(Shows(progress));
    EXPECT_EQ(progress.m_ctlProgress.GetPos(), 30);
    EXPECT_EQ(Text(), "Calculating");

    // No bitmap: the picture stays.
    progress.ShowProgress(nullptr, 40, "Still calculating");
    EXPECT_TRUE(ShowsPicture(Dlg::IDB_PROGRESS_DEFAULT));
    progress.ShowProgressBitmap(Dlg::IDB_PROGRESS_START, 45, "Again");
    EXPECT_TRUE(ShowsPicture(Dlg::IDB_PROGRESS_START));
}

TEST_F(ProgressTest, AnimationTakesThePlaceOfTheBarUntilHidden)
{
    // In animation mode the bar still takes the position but is hidden and disabled, and the
    // animation plays in its place.
    progress.ShowProgressAnimation(Dlg::IDR_PROGRESS_ANIMATION, Dlg::kProgressAnimationLastFrame, 20, "Optimizing");
    EXPECT_TRUE(Shows(progress));
    EXPECT_EQ(progress.m_bVisible, 1);
    EXPECT_FALSE(Shows(progress.m_ctlProgress));
    EXPECT_FALSE(progress.m_ctlProgress.IsWindowEnabled());
    EXPECT_TRUE(Shows(progress.m_ctlAnimation));
    EXPECT_TRUE(progress.m_ctlAnimation.IsPlaying());
    EXPECT_EQ(progress.m_ctlProgress.GetPos(), 20);
    EXPECT_EQ(Text(), "Optimizing");

    // Hiding stops the animation as well as hiding the window.
    progress.HideProgress();
    EXPECT_FALSE(progress.m_ctlAnimation.IsPlaying());
    EXPECT_FALSE(Shows(progress));
    EXPECT_EQ(progress.m_bVisible, 0);

    // Bitmap mode brings the bar back.
    progress.ShowProgressBitmap(0, 60, "Calculating");
    EXPECT_TRUE(Shows(progress.m_ctlProgress));
    EXPECT_TRUE(progress.m_ctlProgress.IsWindowEnabled());
}

TEST_F(ProgressTest, TheSystemManagersProgressSlotsDriveTheWindow)
{
    MainFrameDouble mainFrame;
    mainFrame.progress = &progress;
    CDS_SystemManager manager;
    manager.SetMainFrame(&mainFrame);

    // Each of the manager's progress calls ends in this same window: position and text together or
    // apart, an animation, hiding, and a caller's own bitmap.
    manager.ShowProgressBitmap(0, 10, "Loading");
    EXPECT_TRUE(ShowsPicture(Dlg::IDB_PROGRESS_DEFAULT));
    EXPECT_TRUE(Shows(progress));
    manager.SetProgress(70, "Iteration 7 of 10");
    EXPECT_EQ(progress.m_ctlProgress.GetPos(), 70);
    EXPECT_EQ(Text(), "Iteration 7 of 10");
    manager.SetProgressPos(80);
    manager.SetProgressText("Iteration 8 of 10");
    EXPECT_EQ(progress.m_ctlProgress.GetPos(), 80);
    EXPECT_EQ(Text(), "Iteration 8 of 10");
    manager.ShowProgressAnimation(Dlg::IDR_PROGRESS_ANIMATION, 3, 0, "Sweeping");
    EXPECT_TRUE(progress.m_ctlAnimation.IsPlaying());
    manager.HideProgress();
    EXPECT_FALSE(Shows(progress));

    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(Dlg::IDB_PROGRESS_START));
    manager.ShowProgressImage(picture, 5, "Own picture");
    // The control must hold the caller's bitmap by that very handle.
    EXPECT_EQ(progress.m_ctlPicture.GetBitmap(), static_cast<HBITMAP>(picture));
    EXPECT_EQ(progress.m_bVisible, 1);
}

} // namespace

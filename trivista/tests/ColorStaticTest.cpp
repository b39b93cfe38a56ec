// The colour field: painted in its colour, a click picks a colour and tells the parent.
#include "trivista/CColorStatic.h"

#include "platform/gdi/ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <vector>

namespace trivista {

namespace {

// A parent that keeps the swatch notifications it is sent.
class NotifiedParent : public CWnd {
public:
    // Records the identifier each swatch notification carries in wParam, then passes the message
    // on so the window still behaves normally.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kColorStaticNotify)
            notifications.push_back(static_cast<UINT>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> notifications;
};

// Grabs the widget as an image and reads its centre pixel, so the check sees what is painted
// rather than the stored value.
QColor ShownColour(CColorStatic& swatch)
{
    QWidget* widget = swatch.GetWidget();
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

void Click(CColorStatic& swatch)
{
    // The click must reach the label inside the swatch widget; without that child there is nothing
    // to click.
    QWidget* target = swatch.GetWidget()->findChild<QLabel*>();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(ColorStaticTest, PaintsItsColourAndReportsEveryConfirmedPick)
{
    NotifiedParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CColorStatic swatch;
    EXPECT_EQ(swatch.GetColor(), RGB(255, 255, 255));
    // 266 is used both as the control identifier and as the notification id, so the parent's list
    // shows which swatch reported.
    ASSERT_TRUE(swatch.CreateSwatch(CRect(10, 10, 60, 40), &parent, 266));
    swatch.m_nNotifyId = 266;
    EXPECT_EQ(ShownColour(swatch), QColor(255, 255, 255));
    swatch.SetColor(RGB(200, 10, 20));
    EXPECT_EQ(swatch.GetColor(), RGB(200, 10, 20));
    EXPECT_EQ(ShownColour(swatch), QColor(200, 10, 20));

    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerColor(RGB(0, 128, 255));
    Click(swatch);
    EXPECT_EQ(swatch.GetColor(), RGB(0, 128, 255));
    EXPECT_EQ(ShownColour(swatch), QColor(0, 128, 255));
    ASSERT_EQ(parent.notifications, (std::vector<UINT>{266}));
    ASSERT_EQ(dialogs.ColorRequests().size(), 1u);
    // The dialog is opened with the colour held before the pick, not the one it returns.
    EXPECT_EQ(dialogs.ColorRequests()[0].color, RGB(200, 10, 20));

    // The same colour confirmed again is still reported; a cancelled dialog says nothing.
    dialogs.AnswerColor(RGB(0, 128, 255));
    Click(swatch);
    EXPECT_EQ(parent.notifications, (std::vector<UINT>{266, 266}));
    dialogs.CancelColor();
    Click(swatch);
    EXPECT_EQ(parent.notifications.size(), 2u);
    EXPECT_EQ(swatch.GetColor(), RGB(0, 128, 255));
    // Every scripted answer was consumed, so each click opened exactly one dialog.
    EXPECT_EQ(dialogs.UnusedAnswers(), 0);
    parent.DestroyWindow();
}

} // namespace

} // namespace trivista

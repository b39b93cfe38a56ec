/*
 * Tests a date-time picker control on top of toolkit widgets. The fixture creates a parent window
 * that copies each DTN_DATETIMECHANGE notice it receives, and a picker child with a check box for
 * "no date". The tests set and read times both as SYSTEMTIME and as COleDateTime, limit them with
 * a range and show them through format pictures. Edits made directly on the inner Qt widgets stand
 * for the user, and only those send notices. The last test puts an SECDateTimeCtrl in place of a
 * placeholder control in a dialog.
 */
#include "platform/qt/DateTimeCtrl.h"

#include "CommonControlsTestSupport.h"

#include <QCheckBox>
#include <QDateTimeEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using vell::test::NotifyRecorder;

struct DateTimeFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, 0));
        // DTS_SHOWNONE adds the "no date" check box that the notice test clicks. The id 1044 comes
        // back in each notice's idFrom.
        ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_SHOWNONE, CRect(5, 5, 200, 30), &parent, 1044));
        // The handler copies each change notice into changes, so the test can read it after the
        // notifying call has returned. Other notice codes are ignored.
        parent.onNotify = [this](LPARAM lParam) {
            if (reinterpret_cast<NMHDR*>(lParam)->code == DTN_DATETIMECHANGE)
                changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(lParam));
        };
    }
    void TearDown() override { parent.DestroyWindow(); }

    // This is the Qt editor inside the control's widget; calls on it stand for the user's edits.
    QDateTimeEdit* Edit() { return picker.ControlWidget()->findChild<QDateTimeEdit*>(); }

    NotifyRecorder parent;
    CDateTimeCtrl picker;
    std::vector<NMDATETIMECHANGE> changes;
};

} // namespace

TEST_F(DateTimeFixture, TimesGoRoundInEveryForm)
{
    // The day of the week is given as 0; GetTime answers the real weekday, 4, below.
    const SYSTEMTIME set{2024, 2, 0, 29, 13, 45, 30, 0};
    ASSERT_TRUE(picker.SetTime(&set));
    SYSTEMTIME got{};
    ASSERT_EQ(picker.GetTime(&got), GDT_VALID);
    EXPECT_EQ((std::vector<WORD>{2024, 2, 4, 29, 13, 45, 30}),
              (std::vector<WORD>{got.wYear, got.wMonth, got.wDayOfWeek, got.wDay, got.wHour, got.wMinute, got.wSecond}))
        << "29 February 2024 is a Thursday";

    const COleDateTime date(1999, 12, 31, 23, 59, 58);
    ASSERT_TRUE(picker.SetTime(date));
    COleDateTime back;
    ASSERT_TRUE(picker.GetTime(back));
    EXPECT_EQ(back, date);

    // A null COleDateTime sets "no date". Read as a SYSTEMTIME it then answers GDT_NONE, and read
    // as a COleDateTime it succeeds with null status.
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    ASSERT_TRUE(picker.SetTime(none));
    EXPECT_EQ(picker.GetTime(&got), GDT_NONE);
    ASSERT_TRUE(picker.GetTime(back));
    EXPECT_EQ(back.GetStatus(), COleDateTime::null);
    // Setting a real date again brings back GDT_VALID.
    ASSERT_TRUE(picker.SetTime(date));
    EXPECT_EQ(picker.GetTime(&got), GDT_VALID);

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // A date with invalid status is refused.
    EXPECT_FALSE(picker.SetTime(invalid));
    const SYSTEMTIME february30{2023, 2, 0, 30, 0, 0, 0, 0};
    // 30 February is refused as well.
    EXPECT_FALSE(picker.SetTime(&february30));
    // None of the changes above came from the user, so none was announced.
    EXPECT_TRUE(changes.empty()) << "the program's changes send no notice";
}

TEST_F(DateTimeFixture, RangesLimitTimesAndFormatsFollowTheDesktopsPictures)
{
    const COleDateTime low(2020, 1, 1, 0, 0, 0);
    const COleDateTime high(2020, 12, 31, 0, 0, 0);
    // With no range set, no limit flag is answered.
    EXPECT_EQ(picker.GetRange(nullptr, nullptr), 0u);
    ASSERT_TRUE(picker.SetRange(&low, &high));
    COleDateTime gotLow;
    COleDateTime gotHigh;
    EXPECT_EQ(picker.GetRange(&gotLow, &gotHigh), GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(gotLow, low);
    EXPECT_EQ(gotHigh, high);
    // 1 January 2021 lies past the upper limit, so SetTime fails.
    EXPECT_FALSE(picker.SetTime(COleDateTime(2021, 1, 1, 0, 0, 0)));
    // A null upper limit removes it and leaves only the minimum, which is why 2021 can be set
    // below.
    ASSERT_TRUE(picker.SetRange(&low, nullptr));
    EXPECT_EQ(picker.GetRange(nullptr, nullptr), GDTR_MIN);

    ASSERT_TRUE(picker.SetTime(COleDateTime(2021, 3, 4, 17, 5, 9)));
    struct Case {
        const char* picture;
        const char* shown;
    };
    // The pictures cover quoted literal text, d against dd padding, the abbreviated month MMM and
    // a time-only picture, all for 4 March 2021 17:05:09.
    const Case cases[] = {
        {"dd'.'MM'.'yyyy", "04.03.2021"},
        {"d MMM yy", "4 Mar 21"},
        {"HH:mm:ss", "17:05:09"},
        {"'Date: 'yyyy-MM-dd", "Date: 2021-03-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_TRUE(picker.SetFormat(c.picture));
        CString text;
        picker.GetWindowText(text);
        EXPECT_EQ(text, CString(c.shown));
    }
    // A picture without the time still keeps it.
    const COleDateTime evening(2021, 3, 5, 18, 30, 0);
    // The last picture, "'Date: 'yyyy-MM-dd", shows no time, yet the 18:30 set here still comes
    // back whole.
    ASSERT_TRUE(picker.SetTime(evening));
    COleDateTime back;
    ASSERT_TRUE(picker.GetTime(back));
    EXPECT_EQ(back, evening);
}

TEST_F(DateTimeFixture, TheUsersChangesAreAnnounced)
{
    ASSERT_TRUE(picker.SetTime(COleDateTime(2022, 6, 1, 8, 0, 0)));
    // The user changes only the day, so the notice carries 2 June with the 8 o'clock hour kept.
    Edit()->setDate(QDate(2022, 6, 2));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].dwFlags, GDT_VALID);
    EXPECT_EQ((std::vector<WORD>{2022, 6, 2, 8}),
              (std::vector<WORD>{changes[0].st.wYear, changes[0].st.wMonth, changes[0].st.wDay, changes[0].st.wHour}));
    EXPECT_EQ(changes[0].nmhdr.idFrom, 1044u);

    // Clicking the "no date" check box sends a second notice with GDT_NONE.
    picker.ControlWidget()->findChild<QCheckBox*>()->click();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].dwFlags, GDT_NONE);
}

TEST(SECDateTimeCtrlTest, TakesThePlaceOfTheDialogControl)
{
    NotifyRecorder dialog;
    ASSERT_TRUE(dialog.CreateEx(0, "Dialog", "Dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, 0));
    auto* placeholder = new CWnd;
    // The placeholder stands for a template control: id 1044 at (20, 30, 180, 52) in the dialog.
    ASSERT_TRUE(placeholder->Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(20, 30, 180, 52), &dialog, 1044));
    SECDateTimeCtrl date;
    // The attached control takes the placeholder's id and place. After the placeholder is deleted,
    // item 1044 is the new control, with the same rectangle.
    ASSERT_TRUE(date.AttachDateTimeCtrl(1044, &dialog, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    delete placeholder;
    EXPECT_EQ(dialog.GetDlgItem(1044), &date);
    CRect area;
    date.GetWindowRect(&area);
    dialog.ScreenToClient(&area);
    EXPECT_EQ(area, CRect(20, 30, 180, 52));
    const COleDateTime when(2001, 9, 8, 0, 0, 0);
    ASSERT_TRUE(date.SetDateTime(when));
    COleDateTime back;
    ASSERT_TRUE(date.GetDateTime(back));
    EXPECT_EQ(back, when);
    dialog.DestroyWindow();
}

/*
 * Builds one window in the dialog colour holding two combo boxes, a multiple-selection list, a
 * slider, an edit with a spin button, a progress bar and a horizontal scroll bar, each set to a
 * value, then grabs the window and compares the picture with the stored screenshot. Panel paints
 * the background the controls stand on; Edit gives the spin button a buddy. Every control is
 * created and filled before the panel is shown, and events are processed before the grab so the
 * picture shows the laid-out, painted window.
 */
#include "platform/qt/ComboBox.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/ProgressCtrl.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SliderCtrl.h"
#include "platform/qt/SpinButtonCtrl.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace {

// A window in the dialog colour.
class Panel : public CWnd {
public:
    void OnPaint() override
    {
        // The fill goes into the back buffer, the surface the window paints from, so nothing is
        // drawn straight to the screen.
        QPainter painter(&BackBuffer());
        painter.fillRect(BackBuffer().rect(), QApplication::palette().color(QPalette::Window));
    }
};

// A control that keeps the line edit it makes, so that its text calls read and write that widget;
// they need MakeControl to have run first.
class Edit : public vell::ControlWnd {
protected:
    QWidget* MakeControl(QWidget* parent) override { return m_edit = new QLineEdit(parent); }
    CString ControlText() const override { return vell::FromQString(m_edit->text()); }
    void SetControlText(const CString& text) override { m_edit->setText(vell::ToQString(text)); }

private:
    QLineEdit* m_edit = nullptr;
};

TEST(ListAndRangeControlsScreenshotTest, WindowWithEachControl)
{
    Panel panel;
    ASSERT_TRUE(panel.CreateEx(0, "Panel", "Controls", WS_OVERLAPPEDWINDOW, 0, 0, 360, 200, nullptr, 0));
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

    CComboBox sources;
    // CBS_SORT puts "Parameter" before "Result", so SetCurSel(0) shows "Parameter".
    ASSERT_TRUE(sources.Create(kChild | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 170, 70), &panel, 1));
    sources.AddString("Result");
    sources.AddString("Parameter");
    sources.SetCurSel(0);
    CComboBox units;
    ASSERT_TRUE(units.Create(kChild | CBS_DROPDOWN, CRect(10, 40, 170, 100), &panel, 2));
    units.AddString("dBm");
    // CBS_DROPDOWN is editable, so "mW" shows though it is not one of the items.
    units.SetWindowText("mW");

    CListBox types;
    ASSERT_TRUE(types.Create(kChild | LBS_MULTIPLESEL | LBS_SORT | WS_VSCROLL | WS_BORDER, CRect(10, 72, 170, 160),
                             &panel, 3));
    for (const char* type : {"Laser", "Laser Array", "Fiber", "Modulator", "Photodiode", "Amplifier"})
        types.AddString(type);
    // Sorted, the items run Amplifier, Fiber, Laser, Laser Array, Modulator, Photodiode, so
    // indices 1 and 3 select Fiber and Laser Array.
    types.SetSel(1);
    types.SetSel(3);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(kChild | TBS_AUTOTICKS, CRect(180, 10, 350, 45), &panel, 4));
    slider.SetRange(0, 10);
    slider.SetPos(7);

    Edit edit;
    ASSERT_TRUE(edit.Create("EDIT", "", kChild, CRect(180, 55, 260, 77), &panel, 5));
    CSpinButtonCtrl spin;
    // UDS_AUTOBUDDY takes the sibling created just before, the edit, as buddy, and UDS_SETBUDDYINT
    // writes the position 12 into it; so the edit must be created right before the spin.
    ASSERT_TRUE(spin.Create(kChild | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 18, 22), &panel, 6));
    spin.SetRange(1, 20);
    spin.SetPos(12);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(kChild | PBS_SMOOTH, CRect(180, 90, 350, 110), &panel, 7));
    progress.SetPos(60);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(kChild | SBS_HORZ, CRect(180, 125, 350, 142), &panel, 8));
    // Range 0 to 99 with a page of 20 and the position at 30: a thumb a fifth of the track long,
    // just under a third along.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 20, 30, 0};
    bar.SetScrollInfo(&info);

    panel.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*panel.GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "list-and-range-controls", {48, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    panel.DestroyWindow();
}

} // namespace

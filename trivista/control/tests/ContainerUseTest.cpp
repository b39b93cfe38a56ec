// What a container's user sees right after switching the control's engine or its view.
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <utility>

namespace trivista {

namespace trivista_control_test {
namespace {

// Each real engine shades the same surface its own way, so the picture tells which one drew last.
TEST_F(EmbeddedControlTest, TheViewShowsTheNewEnginesPictureAsSoonAsTheEngineIsSwitched)
{
    UseEngine("OpenGL");
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(30);
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    control->Redraw(TRUE);
    const QImage first = vell::test::GrabWidget(*control->GetWidget());

    driver.SetProperty(4, CString("DirectX"));
    const QImage switched = vell::test::GrabWidget(*control->GetWidget());
    control->SetRedrawNeeded();
    control->Redraw(TRUE);
    const QImage redrawn = vell::test::GrabWidget(*control->GetWidget());

    ASSERT_NE(redrawn, first) << "both engines draw alike: the check below proves nothing";
    EXPECT_EQ(switched, redrawn);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(EmbeddedControlTest, TheTitleNamesTheViewShownAfterEverySwitch)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    const vell::ComPtr<ITrivistaDataObject> data = DataObject("Field");
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    CWnd* title = CWnd::FromHandle(control->GetPositionTextHwnd());
    ASSERT_NE(title, nullptr);
    // SetGraphMode: 4 the 2D colour map, 1 the solid 3D surface.
    for (const auto& [mode, expected] : {std::pair{4L, "Field - 2Dview"}, std::pair{1L, "Field - 3Dview"}}) {
        driver.InvokeHelper(504, DISPATCH_METHOD, mode);
        CString text;
        title->GetWindowText(text);
        EXPECT_EQ(text, CString(expected)) << "mode " << mode;
    }
}

} // namespace
} // namespace trivista_control_test

} // namespace trivista

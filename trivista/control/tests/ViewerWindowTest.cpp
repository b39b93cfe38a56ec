// The viewer's window as a new user first meets it: made at its default size around the control,
// a data file shown in 3D.
#include "trivista/control/tests/EmbeddedControl.h"
#include "trivista/viewer/CViewerFrame.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace trivista_control_test {
namespace {

// The rows at the bottom of a picture that carry something other than the background (labels, the
// surface, the box): none when the scene stands clear of the edge.
int DrawnPixelsAlongTheBottom(const QImage& picture, int rows)
{
    const QRgb background = picture.pixel(0, picture.height() - 1);
    int drawn = 0;
    for (int y = picture.height() - rows; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixel(x, y) != background ? 1 : 0;
    }
    return drawn;
}

TEST_F(EmbeddedControlTest, TheViewersDefaultWindowShowsTheWholeSceneAndTheHintLine)
{
    UseEngine("OpenGL");
    auto* frame = new CViewerFrame; // goes with its window
    ASSERT_TRUE(frame->CreateViewer());
    frame->ShowWindow(SW_SHOW);
    // The sample file scripts/run-viewer opens, written by the same program.
    const vell::test::TemporaryDirectory folder("vell-viewer");
    const std::string file = (folder / "Hills.tvx").string();
    ASSERT_EQ(std::system(("\"" + std::string(vell::test::paths::ViewerSample()) + "\" \"" + file + "\"").c_str()), 0);
    ASSERT_TRUE(frame->OpenDataFile(file.c_str()));
    auto* control = dynamic_cast<CUI_TrivistaCtrl*>(frame->Control());
    ASSERT_NE(control, nullptr);
    control->Redraw(TRUE);
    vell::test::SavePicture(vell::test::GrabWidget(*frame->GetWidget()), "viewer_default_window.png");

    // The hint line: inside the window and wide enough for its whole text.
    CWnd& hint = *CWnd::FromHandle(control->GetHintTextHwnd());
    CString text;
    hint.GetWindowText(text);
    ASSERT_FALSE(text.IsEmpty());
    CRect line;
    hint.GetWindowRect(&line);
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    CRect inside;
    inside.IntersectRect(&line, &client);
    EXPECT_EQ(inside, line) << "the hint line reaches past the window";
    const int textWidth = QFontMetrics(hint.GetWidget()->font()).horizontalAdvance(QString::fromUtf8(text.GetString()));
    EXPECT_LE(textWidth, line.Width()) << text.GetString();

    // The scene with its bottom axis labels stands clear of the 3D view's lower edge.
    const QImage view = vell::test::GrabWidget(*CWnd::FromHandle(control->Get3DViewHwnd())->GetWidget());
    EXPECT_EQ(DrawnPixelsAlongTheBottom(view, 4), 0);
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace trivista_control_test

// The main frame's output bar with a calculation's lines, a component's docking bar and the progress
// window standing over the frame, as the user sees them during a calculation.
#include "app/CUID_DockerDlg.h"
#include "app/CUID_Output.h"
#include "app/CUID_ProgressModelessDialog.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace {

// A visualizer's own window: a damped oscillation on a white plot.
class ScopeWnd : public CWnd {
protected:
    // Paints a white plot with a grey axis across the middle and a blue damped sine that starts on
    // the axis. Its height is (middle - 8) * exp(-t/8) * sin(t), with t growing by one for every
    // 12 pixels. With a client 200 high, middle is 100. Near x = 23, where t is about 1.57, the
    // trace reaches its peak of about 76 pixels above the axis. The factor stays below 1, so the
    // trace keeps inside the window's edges.
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CBrush white(RGB(255, 255, 255));
        dc.FillRect(&client, &white);
        CPen axis(PS_SOLID, 1, RGB(160, 160, 160));
        CPen trace(PS_SOLID, 2, RGB(0, 90, 170));
        // The pen that was selected before is kept and put back at the end. Without that, the DC
        // would keep one of the local pens after they are destroyed.
        CPen* old = dc.SelectObject(&axis);
        const int middle = client.Height() / 2;
        dc.MoveTo(4, middle);
        dc.LineTo(client.right - 4, middle);
        dc.SelectObject(&trace);
        for (int x = 4; x < client.right - 4; ++x) {
            const double t = (x - 4) / 12.0;
            const int y = middle - static_cast<int>(std::lround((middle - 8) * std::exp(-t / 8) * std::sin(t)));
            // The first point only moves the pen. Drawing a line there would join the axis's right
            // end to the start of the trace.
            if (x == 4)
                dc.MoveTo(x, y);
            else
                dc.LineTo(x, y);
        }
        dc.SelectObject(old);
    }
};

TEST(BarsScreenshotTest, FrameWithOutputBarDockerAndProgressWindowLooksRight)
{
    auto* frame = new CFrameWnd; // goes with its window
    ASSERT_TRUE(frame->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 420)));
    frame->EnableDocking(CBRS_ALIGN_ANY);

    CUID_Output output;
    // The output bar is docked along the bottom edge, and UpdateData(FALSE) fills its controls
    // before it is docked and filled with lines.
    ASSERT_TRUE(output.Create(frame, CUID_Output::IDD, CBRS_BOTTOM | WS_VISIBLE, CBRS_EX_STDCONTEXTMENU, 0xE830));
    ASSERT_TRUE(output.UpdateData(FALSE));
    output.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(&output, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 130);
    // The bar is cleared first so the picture holds exactly the five lines below.
    output.Clear();
    for (const char* line : {"Calculating Project: demo, Design Version: 1, Iteration 1 of 5 ...",
                             "Filter: 2048 samples", "Calculating Project: demo, Design Version: 1, Iteration 2 of 5 ...",
                             "Filter: 2048 samples", "Calculating Project: demo, Design Version: 1, Iteration 3 of 5 ..."})
        output.AddLine(line);

    ScopeWnd scope;
    // The docker wraps the scope window. The scope is created only after the docker, because the
    // docker's window must exist to be the scope's parent.
    CUID_DockerDlg docker(&scope, nullptr, 0);
    ASSERT_TRUE(docker.Create(frame, CUID_DockerDlg::IDD, 0x4114, 0xF31, static_cast<UINT>(CUID_DockerDlg::GetLastDockerID())));
    docker.SetWindowText("Scope");
    docker.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(scope.Create(nullptr, "Scope", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &docker, 1));
    frame->DockControlBarEx(&docker, AFX_IDW_DOCKBAR_RIGHT, 0, 0, 0.3f, 220);
    docker.ShowDocker(0x201, 0, 0);

    CUID_ProgressModelessDialog progress;
    // The progress window is modeless and has the frame as its parent, so it stays up without a
    // loop of its own.
    ASSERT_TRUE(progress.Create(CUID_ProgressModelessDialog::IDD, frame));
    progress.ShowProgressBitmap(0, 60, "Calculating Project: demo, Iteration 3 of 5 ...");

    // The frame is shown before its layout is recalculated so the docked bars get their final
    // places. Processing events then lets everything paint before the grab.
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    QApplication::processEvents();

    // The progress window is a window of its own: it stands over the middle of the frame.
    QImage picture = vell::test::GrabWidget(*frame->GetWidget());
    // The progress window is a top-level window, so grabbing the frame does not include it. It is
    // grabbed on its own and drawn onto the frame's picture, centred across the frame and 60
    // pixels down. With a frame 640 wide and a window 300 wide, it lands at x = 170.
    const QImage window = vell::test::GrabWidget(*progress.GetWidget());
    ASSERT_FALSE(window.isNull());
    {
        QPainter painter(&picture);
        painter.drawImage(QPoint((picture.width() - window.width()) / 2, 60), window);
    }
    // The picture is compared with the stored reference under the given tolerance, and the message
    // says how it differs when it does not match.
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "output_docker_progress", {40, 2500});
    EXPECT_TRUE(result.matches) << result.message.toStdString();

    // The progress window is destroyed first, then the frame, which takes its docked bars with it.
    // All of this happens while the stack objects that wrap those windows are still alive.
    progress.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace

// The graph control embedded, as a container does, in a 640 x 440 top-level window: the control
// 600 x 400 at its origin, made and torn down by the test fixtures that drive its dialogs.
#pragma once

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include <gtest/gtest.h>

namespace graph2d {

class EmbeddedGraphControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0));
        control = new CVELL2dGraphControlCtrl;
        control->AddRef();
        HWND window = nullptr;
        ASSERT_EQ(control->CreateControlWindow(frame.GetSafeHwnd(), CRect(0, 0, 600, 400), 1, WS_CHILD | WS_VISIBLE,
                                               "Graph", &window),
                  S_OK);
        view = control->GetView();
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override
    {
        control->DestroyWindow();
        control->Release();
        frame.DestroyWindow();
    }

    CWnd frame;
    CVELL2dGraphControlCtrl* control = nullptr;
    CCustomGraphView* view = nullptr;
};

} // namespace graph2d

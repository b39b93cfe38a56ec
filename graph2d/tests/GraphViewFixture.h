// The real control embedded under offscreen Qt with its view, for tests that drive the tools with
// Qt's mouse events, and a sink for the MarkerPlaced events it fires.
#pragma once

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "platform/com/EventSink.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

namespace graph2d {

// The MarkerPlaced events the control fires: x, y and the marker's id.
class MarkerSink final : public vell::EventSink {
public:
    // Subscribes to the control's event interface, so OnEvent receives each event the control
    // fires.
    MarkerSink() : vell::EventSink(DIID__DVELL2dGraphControlEvents) {}
    struct Placed {
        double x;
        double y;
        LONG id;
    };
    // One entry per MarkerPlaced event, in the order the events were fired.
    std::vector<Placed> placed;

protected:
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        // DISPPARAMS holds its arguments in reverse order, so rgvarg[2] is the first argument (x)
        // and rgvarg[0] is the last (id). Events with any other argument count are ignored.
        if (dispid == eventidMarkerPlaced && params->cArgs == 3)
            placed.push_back({params->rgvarg[2].dblVal, params->rgvarg[1].dblVal, params->rgvarg[0].lVal});
        return S_OK;
    }
};

// Builds a 600x400 control inside a 640x440 popup frame before each test and tears both down after
// it.
class GraphToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0));
        control = new CVELL2dGraphControlCtrl;
        // Holds a reference for the test's lifetime. Release in TearDown balances it.
        control->AddRef();
        HWND window = nullptr;
        ASSERT_EQ(control->CreateControlWindow(frame.GetSafeHwnd(), CRect(0, 0, 600, 400), 1, WS_CHILD | WS_VISIBLE,
                                               "Graph", &window),
                  S_OK);
        view = control->GetView();
        ASSERT_NE(view, nullptr);
        // Painting once lays out the plot, so GetPlotRect and the axes have real values before any
        // test reads them.
        view->Invalidate(FALSE);
        vell::test::GrabWidget(*widget());
    }

    void TearDown() override
    {
        // The control's window goes before the frame that parents it.
        control->DestroyWindow();
        control->Release();
        frame.DestroyWindow();
    }

    CDS_UserToolMgr& tools() { return *control->GetToolMgr(); }
    CGD_2DGraph& plot() { return *control->GetPlot(); }
    CGD_Axis& xAxis() { return *plot().GetActiveDisplay()->GetXAxis(); }
    CGD_Axis& yAxis() { return *plot().GetActiveDisplay()->GetYAxis(); }
    QWidget* widget() { return view->GetWidget(); }
    QPoint Centre()
    {
        const CRect r = plot().GetPlotRect();
        // Integer midpoint. For example, left 30 and right 571 give x 300.
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // QTest's moves carry no key modifiers.
    void MoveWithButton(QPoint to, Qt::KeyboardModifiers modifiers)
    {
        // The button is NoButton but the buttons held are LeftButton, so the widget sees a drag
        // with the left button down and the given modifiers.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), widget()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(widget(), &move);
    }

    CWnd frame;
    CVELL2dGraphControlCtrl* control = nullptr;
    CCustomGraphView* view = nullptr;
};

} // namespace graph2d

// The 2D graph control's view drawing its graph with the curves marked for redrawing, offscreen into
// an 800 x 600 image: one curve of 10^6 points, and 100 curves of 10^4 points; and one curve of 10^4
// points with the Y axis's minor count at 5, 10^7 and 2^31-1, with the process's peak memory. Where QCustomPlot is
// installed, it replots the same data into an image of the same size as the yardstick; both draw
// without antialiasing, QCustomPlot otherwise with its defaults.
//
// Then a graph of a sweep's receiver opened as the browser opens it, one curve per iteration added
// through the control's methods and tagged with the graph's identifier (Quick View fills an emptied
// control, Add to View replaces the graph's curves among another graph's), with 1 000 and 10 000
// curves of 100 points, drawn once; reported as CPU time per curve.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "platform/qt/ToolkitDC.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QVector>

#ifdef VELL_HAVE_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

using graph2d::CCustomGraphView;
using graph2d::CDS_CurveMgr;
using graph2d::CDS_CurveObject;
using graph2d::CVELL2dGraphControlCtrl;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct CurveData {
    std::vector<double> x;
    std::vector<double> y;
};

// Noisy, slowly drifting signals, so that many points fall into each pixel column.
std::vector<CurveData> MakeCurves(int curves, int points)
{
    std::vector<CurveData> data(static_cast<size_t>(curves));
    for (int c = 0; c < curves; ++c) {
        CurveData& curve = data[static_cast<size_t>(c)];
        curve.x.resize(static_cast<size_t>(points));
        curve.y.resize(static_cast<size_t>(points));
        for (int i = 0; i < points; ++i) {
            const double t = static_cast<double>(i) / points;
            curve.x[static_cast<size_t>(i)] = t * 1000.0;
            curve.y[static_cast<size_t>(i)] =
                c * 0.1 + std::sin(6.283 * 3 * t + c) + 0.2 * std::sin(i * 0.7311 + c * 1.3);
        }
    }
    return data;
}

// A control embedded in a window, with its view drawing into an image of its own size.
class GraphHost {
public:
    GraphHost()
    {
        m_frame.CreateEx(0, nullptr, "Graph", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0);
        m_control = new CVELL2dGraphControlCtrl;
        m_control->AddRef();
        HWND window = nullptr;
        m_control->CreateControlWindow(m_frame.GetSafeHwnd(), CRect(0, 0, kWidth, kHeight), 1, WS_CHILD | WS_VISIBLE,
                                       "Graph", &window);
        m_control->SetTitle("Benchmark");
    }
    ~GraphHost()
    {
        m_control->DestroyWindow();
        m_control->Release();
        m_frame.DestroyWindow();
    }
    GraphHost(const GraphHost&) = delete;
    GraphHost& operator=(const GraphHost&) = delete;

    void SetCurves(const std::vector<CurveData>& data)
    {
        CDS_CurveMgr& curves = *m_control->GetCurveMgr();
        curves.RemoveAll();
        int index = 0;
        for (const CurveData& curve : data) {
            const CString signature = CString("curve ") + CString(std::to_string(index++).c_str());
            curves.AddCurve(new CDS_CurveObject(signature, curve.x.data(), curve.y.data(),
                                                static_cast<int>(curve.x.size()), FALSE, 0, PS_SOLID,
                                                RGB(0, 0, 160 + index % 90)));
        }
    }

    void SetMinorCount(int count)
    {
        graph2d::CGD_2DGraph& plot = *m_control->GetPlot();
        for (int i = 0; i < plot.GetDisplayCount(); ++i)
            plot.GetDisplayAt(i)->GetYAxis()->SetMinorCount(count);
    }

    CVELL2dGraphControlCtrl& Control() { return *m_control; }

    void Draw(QImage& image)
    {
        vell::ToolkitImageDC dc(image);
        CCustomGraphView& view = *m_control->GetView();
        view.SetRedrawFlag(TRUE);
        view.DrawGraph(&dc, FALSE);
    }

private:
    CWnd m_frame;
    CVELL2dGraphControlCtrl* m_control = nullptr;
};

GraphHost* g_host = nullptr;

void DrawGraph(benchmark::State& state, int curves, int points)
{
    const std::vector<CurveData> data = MakeCurves(curves, points);
    g_host->SetCurves(data);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        g_host->Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * curves * static_cast<int64_t>(points));
}

void BM_DrawGraph_OneCurveOf1e6(benchmark::State& state)
{
    DrawGraph(state, 1, 1000000);
}
BENCHMARK(BM_DrawGraph_OneCurveOf1e6)->Unit(benchmark::kMillisecond);

void BM_DrawGraph_100CurvesOf1e4(benchmark::State& state)
{
    DrawGraph(state, 100, 10000);
}
BENCHMARK(BM_DrawGraph_100CurvesOf1e4)->Unit(benchmark::kMillisecond);

void BM_DrawGraph_YMinorCount(benchmark::State& state)
{
    const std::vector<CurveData> data = MakeCurves(1, 10000);
    g_host->SetCurves(data);
    g_host->SetMinorCount(static_cast<int>(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        g_host->Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    g_host->SetMinorCount(5);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_DrawGraph_YMinorCount)->Arg(5)->Arg(10000000)->Arg(2147483647)->Unit(benchmark::kMillisecond);

// The curves added as the browser adds a graph's iterations: each with its legend, its colour group,
// then tagged; the graph then drawn once.
void AddIterations(CVELL2dGraphControlCtrl& control, std::vector<CurveData>& data, LONG tag)
{
    control.SetGroupMode(TRUE);
    int group = 0;
    for (CurveData& curve : data) {
        CString legend;
        legend.Format("Version 1 Receiver [ %d ] Power ", group + 1);
        control.AddMultiCurveData(legend, curve.x.data(), curve.y.data(), static_cast<LONG>(curve.x.size()), FALSE,
                                  TRUE, TRUE, 0, static_cast<LONG>(RGB(0, 0, 160 + group % 90)), nullptr, 0, group);
        control.SetCurveDWORD(legend, tag);
        ++group;
    }
}

void BM_QuickView(benchmark::State& state)
{
    const auto curves = static_cast<int>(state.range(0));
    std::vector<CurveData> data = MakeCurves(curves, 100);
    CVELL2dGraphControlCtrl& control = g_host->Control();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        control.RemoveAllCurves();
        AddIterations(control, data, 0x10012007);
        g_host->Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["curves"] = control.GetCurveMgr()->GetCount();
    state.counters["per curve"] = benchmark::Counter(static_cast<double>(curves),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    control.RemoveAllCurves();
}
BENCHMARK(BM_QuickView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddToView(benchmark::State& state)
{
    const auto curves = static_cast<int>(state.range(0));
    std::vector<CurveData> shown = MakeCurves(curves, 100);
    std::vector<CurveData> data = MakeCurves(curves, 100);
    CVELL2dGraphControlCtrl& control = g_host->Control();
    control.RemoveAllCurves();
    AddIterations(control, shown, 0x10012007);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        control.RemoveCurveFromDWORD(0x10022007);
        AddIterations(control, data, 0x10022007);
        g_host->Draw(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["curves"] = control.GetCurveMgr()->GetCount();
    state.counters["per curve"] = benchmark::Counter(static_cast<double>(curves),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    control.RemoveAllCurves();
}
BENCHMARK(BM_AddToView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VELL_HAVE_QCUSTOMPLOT
void QCustomPlotReplot(benchmark::State& state, int curves, int points)
{
    const std::vector<CurveData> data = MakeCurves(curves, points);
    QCustomPlot plot;
    plot.resize(kWidth, kHeight);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0, new QCPTextElement(&plot, "Benchmark"));
    for (const CurveData& curve : data) {
        QCPGraph* graph = plot.addGraph();
        graph->setData(QVector<double>(curve.x.begin(), curve.x.end()), QVector<double>(curve.y.begin(), curve.y.end()),
                       true);
    }
    plot.rescaleAxes();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QCPPainter painter(&image);
        plot.toPainter(&painter, kWidth, kHeight);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * curves * static_cast<int64_t>(points));
}

void BM_QCustomPlot_OneCurveOf1e6(benchmark::State& state)
{
    QCustomPlotReplot(state, 1, 1000000);
}
BENCHMARK(BM_QCustomPlot_OneCurveOf1e6)->Unit(benchmark::kMillisecond);

void BM_QCustomPlot_100CurvesOf1e4(benchmark::State& state)
{
    QCustomPlotReplot(state, 100, 10000);
}
BENCHMARK(BM_QCustomPlot_100CurvesOf1e4)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

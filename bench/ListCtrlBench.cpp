// The list control filled as the program fills its lists, offscreen: each row inserted with its label,
// then its second column's text written, the report view laid out and drawn once the event loop has
// its turn. 10 000 and 100 000 rows: the time per row should not grow with the rows (at most 1.5x);
// BM_ListFillPerRowRatio fills both in each iteration and reports the two times per row side by side
// with their ratio.
// Then the 2D graph's Data Export dialog opened on a curve of 2 000 000 points: the seconds until it
// shows, and what the user does next in it: selecting a row by a click, going to the last row by the
// End key, closing it by OK.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CUID_DataTableDialog.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"
#include "platform/qt/ListCtrl.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using graph2d::CDS_CurveObject;
using graph2d::CUID_DataTableDialog;
using graph2d::CVELL2dGraphControlCtrl;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCurvePoints = 2000000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

QAbstractItemView* CurrentView(CListCtrl& list)
{
    return static_cast<QAbstractItemView*>(static_cast<QStackedWidget*>(list.ControlWidget())->currentWidget());
}

class Host {
public:
    Host()
    {
        m_frame.CreateEx(0, nullptr, "Lists", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, 0);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, kWidth, kHeight),
                      &m_frame, 1);
        m_list.InsertColumn(0, "X Values", LVCFMT_LEFT, 125);
        m_list.InsertColumn(1, "Y Values", LVCFMT_LEFT, 125);
        m_frame.ShowWindow(SW_SHOW);

        m_graphFrame.CreateEx(0, nullptr, "Graph", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, 0);
        m_control = new CVELL2dGraphControlCtrl;
        m_control->AddRef();
        HWND window = nullptr;
        m_control->CreateControlWindow(m_graphFrame.GetSafeHwnd(), CRect(0, 0, kWidth, kHeight), 1,
                                       WS_CHILD | WS_VISIBLE, "Graph", &window);
        QApplication::processEvents();
    }
    ~Host()
    {
        m_control->DestroyWindow();
        m_control->Release();
        m_graphFrame.DestroyWindow();
        m_frame.DestroyWindow();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The rows as the Data Export dialog writes them: the label inserted, the second text set.
    void Fill(int rows)
    {
        char text[32];
        for (int i = 0; i < rows; ++i) {
            std::snprintf(text, sizeof text, "%.12G", i * 0.001);
            m_list.InsertItem(i, text);
            std::snprintf(text, sizeof text, "%.12G", i * 0.37);
            m_list.SetItemText(i, 1, text);
        }
        QApplication::processEvents();
        CurrentView(m_list)->viewport()->render(&m_image);
    }
    void Empty()
    {
        m_list.DeleteAllItems();
        QApplication::processEvents();
    }

    void SetCurve()
    {
        std::vector<double> x(static_cast<std::size_t>(kCurvePoints));
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = static_cast<double>(i) * 0.5;
            y[i] = static_cast<double>(i % 977) / 3.0;
        }
        graph2d::CDS_CurveMgr& curves = *m_control->GetCurveMgr();
        curves.RemoveAll();
        curves.AddCurve(
            new CDS_CurveObject("imported", x.data(), y.data(), kCurvePoints, FALSE, 0, PS_SOLID, RGB(0, 0, 200)));
    }

    // Runs `act` once the dialog shows, then closes it by OK: the dialog as the view's Export Data...
    // command runs it.
    void RunDataExport(const std::function<void(CUID_DataTableDialog&)>& act)
    {
        const graph2d::ControlResourceScope scope;
        // The timer must not outlive the dialog it reaches, should DoModal return before it fires.
        QObject context;
        CUID_DataTableDialog dialog(m_control, m_control->GetView());
        QTimer::singleShot(0, &context, [&dialog, act] {
            act(dialog);
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
    }

    QImage& Image() { return m_image; }

private:
    CWnd m_frame;
    CListCtrl m_list;
    CWnd m_graphFrame;
    CVELL2dGraphControlCtrl* m_control = nullptr;
    QImage m_image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

Host* host = nullptr;

void BM_ListFill(benchmark::State& state)
{
    const auto rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        host->Fill(rows);
        state.PauseTiming();
        host->Empty();
        state.ResumeTiming();
    }
    // Seconds per iteration over millionths of the rows: microseconds per row.
    state.counters["us/row"] =
        benchmark::Counter(rows / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ListFillPerRowRatio(benchmark::State& state)
{
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        for (auto [rows, total] : {std::pair{10000, &small}, std::pair{100000, &large}}) {
            const Clock::time_point start = Clock::now();
            host->Fill(rows);
            *total += Seconds(start) / rows;
            host->Empty();
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["us/row@10000"] = small / iterations * 1e6;
    state.counters["us/row@100000"] = large / iterations * 1e6;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_ListFillPerRowRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// One opening: the seconds until the dialog shows, and what the user's next steps take in it.
void BM_DataExportOf2000000Points(benchmark::State& state)
{
    host->SetCurve();
    double shown = 0;
    double click = 0;
    double toEnd = 0;
    double close = 0;
    int rows = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        Clock::time_point closing;
        host->RunDataExport([&](CUID_DataTableDialog& dialog) {
            shown = Seconds(start);
            auto& table = *static_cast<CListCtrl*>(dialog.GetDlgItem(CUID_DataTableDialog::IDC_POINT_TABLE));
            rows = table.GetItemCount();
            QAbstractItemView* view = CurrentView(table);
            const QRect second = view->visualRect(view->model()->index(1, 0));
            start = Clock::now();
            QMouseEvent press(QEvent::MouseButtonPress, second.center(), view->viewport()->mapToGlobal(second.center()),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, second.center(),
                                view->viewport()->mapToGlobal(second.center()), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &press);
            QApplication::sendEvent(view->viewport(), &release);
            QApplication::processEvents();
            view->viewport()->render(&host->Image());
            click = Seconds(start);
            if (table.GetNextItem(-1, LVNI_SELECTED) != 1)
                state.SkipWithError("the click did not select the row");
            start = Clock::now();
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            QApplication::sendEvent(view, &end);
            QApplication::processEvents();
            view->viewport()->render(&host->Image());
            toEnd = Seconds(start);
            if (table.GetNextItem(-1, LVNI_SELECTED) != rows - 1)
                state.SkipWithError("the End key did not select the last row");
            closing = Clock::now();
        });
        close = Seconds(closing);
    }
    if (rows != kCurvePoints)
        state.SkipWithError("the table does not show every point");
    state.counters["s to show"] = shown;
    state.counters["s click"] = click;
    state.counters["s End key"] = toEnd;
    state.counters["s close"] = close;
}
BENCHMARK(BM_DataExportOf2000000Points)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return vell::bench::RunWithQtHost(argc, argv, host); }

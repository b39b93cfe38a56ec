// The grid kit offscreen at the size the sweep page needs: 2 000 rows x 100 columns of number texts.
// What the user waits for: filling the table (the program writes every cell, updates locked) and the
// first screen painted after it. The yardstick is Qt's own QStandardItemModel in a QTableView of the
// same size, filled with the same texts and painted the same way.
// Then a table filled row by row as the report page fills it, updates not locked, 1 000 and 10 000
// rows of a name and a value: the time per row should not grow with the rows (at most 1.5x).
#include "platform/qt/GXGrid.h"
#include "platform/qt/QtText.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr ROWCOL kRows = 2000;
constexpr ROWCOL kCols = 100;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class Host : public CWnd {};

// The grid and the yardstick side by side, each in a window of its own.
class GridHost {
public:
    GridHost()
    {
        for (ROWCOL r = 0; r < kRows; ++r) {
            for (ROWCOL c = 0; c < kCols; ++c) {
                char text[40];
                std::snprintf(text, sizeof text, "%.13g", 0.001 * (r + 1) * (c + 3));
                m_texts.emplace_back(text);
                m_qtTexts.push_back(vell::ToQString(m_texts.back()));
            }
        }
        m_host.CreateEx(0, "Host", "Grid", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, 0);
        m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, kWidth, kHeight), &m_host, 1);
        m_grid.Initialize();
        m_rowsHost.CreateEx(0, "Host", "Rows", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, 0);
        m_rows.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, kWidth, kHeight), &m_rowsHost, 1);
        m_rows.Initialize();
        m_rows.SetColCount(2);
        m_rows.SetColWidth(1, 2, 300);
        m_rowsHost.ShowWindow(SW_SHOW);
        m_host.ShowWindow(SW_SHOW);
        m_yardstick.resize(kWidth, kHeight);
        m_yardstick.show();
        QApplication::processEvents();
    }

    // The table filled as a sweep page fills it: updates locked, every cell written, no redraw yet.
    void FillGrid()
    {
        const BOOL locked = m_grid.LockUpdate(TRUE);
        m_grid.SetRowCount(0, GX_NOREDRAW);
        m_grid.SetRowCount(kRows, GX_NOREDRAW);
        m_grid.SetColCount(kCols, GX_NOREDRAW);
        size_t i = 0;
        for (ROWCOL r = 1; r <= kRows; ++r)
            for (ROWCOL c = 1; c <= kCols; ++c)
                m_grid.SetValueRange(CGXRange(r, c), m_texts[i++], gxOverride, 0, GX_NOREDRAW);
        m_grid.LockUpdate(locked);
    }

    // Each row's cells written one by one, each write shown as it comes, and the table drawn once
    // the event loop has its turn.
    void FillRowByRow(ROWCOL rows)
    {
        m_rows.SetRowCount(0);
        m_rows.SetRowCount(rows);
        const CGXStyle name = CGXStyle().SetFont(CGXFont().SetBold(FALSE)).SetHorizontalAlignment(DT_LEFT);
        const CGXStyle value = CGXStyle(name).SetHorizontalAlignment(DT_RIGHT);
        for (ROWCOL r = 1; r <= rows; ++r) {
            m_rows.SetStyleRange(CGXRange(r, 1), CGXStyle(name).SetValue(m_texts[r % m_texts.size()]));
            m_rows.SetStyleRange(CGXRange(r, 2), CGXStyle(value).SetValue(m_texts[(r * 7) % m_texts.size()]));
        }
        QApplication::processEvents();
        m_rows.GetGridWidget()->render(&m_image);
    }

    void PaintGrid()
    {
        m_grid.Redraw();
        m_grid.GetGridWidget()->render(&m_image);
    }

    std::unique_ptr<QStandardItemModel> FillYardstick()
    {
        auto model = std::make_unique<QStandardItemModel>(static_cast<int>(kRows), static_cast<int>(kCols));
        size_t i = 0;
        for (int r = 0; r < static_cast<int>(kRows); ++r)
            for (int c = 0; c < static_cast<int>(kCols); ++c)
                model->setItem(r, c, new QStandardItem(m_qtTexts[i++]));
        return model;
    }

    void PaintYardstick(std::unique_ptr<QStandardItemModel> model)
    {
        m_yardstick.setModel(model.get());
        m_model = std::move(model);
        m_yardstick.render(&m_image);
    }

private:
    std::vector<CString> m_texts;
    std::vector<QString> m_qtTexts;
    Host m_host;
    CGXGridWnd m_grid;
    Host m_rowsHost;
    CGXGridWnd m_rows;
    QTableView m_yardstick;
    std::unique_ptr<QStandardItemModel> m_model;
    QImage m_image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

GridHost* host = nullptr;

void BM_GridFill(benchmark::State& state)
{
    for (auto _ : state)
        host->FillGrid();
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

void BM_YardstickFill(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = host->FillYardstick();
        benchmark::DoNotOptimize(model.get());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_YardstickFill)->Unit(benchmark::kMillisecond);

// The first screen after a fill: the view takes the new table and paints it.
void BM_GridFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        host->FillGrid();
        state.ResumeTiming();
        host->PaintGrid();
    }
}
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond);

void BM_YardstickFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto model = host->FillYardstick();
        state.ResumeTiming();
        host->PaintYardstick(std::move(model));
    }
}
BENCHMARK(BM_YardstickFirstPaint)->Unit(benchmark::kMillisecond);

void BM_GridFillRowByRow(benchmark::State& state)
{
    const auto rows = static_cast<ROWCOL>(state.range(0));
    for (auto _ : state)
        host->FillRowByRow(rows);
    // Seconds per iteration over millionths of the rows: microseconds per row.
    state.counters["us/row"] =
        benchmark::Counter(rows / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridFillRowByRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return vell::bench::RunWithQtHost(argc, argv, host); }

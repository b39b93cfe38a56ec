// The component parameter grid over a component of 2 000 parameters, offscreen: the rebuild the
// component dialog runs when it opens or refreshes a tab (layout, then every row filled from its
// parameter), and that rebuild with its first paint. The yardstick fills a QStandardItemModel shown
// in a QTableView with the same texts.
#include "dialogs/CUIC_ComponentGrid.h"
#include "framework/CDS_Component.h"
#include "framework/CDS_StringList.h"
#include "framework/IParameter.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParameters = 2000;

// A component with kParameters parameters of the five types in turn, all in one category.
class LargeComponent : public CDS_Component {
public:
    LargeComponent()
    {
        CDS_Component::AddRef();
        for (int i = 0; i < kParameters; ++i) {
            const std::string name = "Parameter " + std::to_string(i);
            // Parameters cycle through the five types by index: 0 float, 1 integer, 2 boolean, 3
            // choice, 4 string, so parameter 7 is a boolean (7 % 5 = 2).
            switch (i % 5) {
            case 0:
                // Each parameter is given the address of its element in a member vector; the
                // vectors are filled by their initialisers before this body runs and are never
                // resized, so those addresses stay fixed.
                AddFloatParameter(&m_floats[i], name.c_str(), "dB", -100.0, 100.0, "Settings")
                    ->SetUnitChoices("dB\ndBm\n");
                break;
            case 1:
                AddIntegerParameter(&m_integers[i], name.c_str(), "", 0, 1000, "Settings");
                break;
            case 2:
                AddBooleanParameter(&m_booleans[i], name.c_str(), "Settings");
                break;
            case 3: {
                // The choice offers three texts, and its selection points at m_choices[i], which
                // starts at 1.
                CDS_StringList list;
                for (const char* text : {"BPSK", "QPSK", "8PSK"})
                    list.GetArray().Add(text);
                list.SetSelectionPtr(&m_choices[i]);
                AddChoiceParameter(&list, name.c_str(), "Settings");
                break;
            }
            default:
                // The string is set before the parameter is added, so that parameter 4 reads
                // "label 4".
                m_strings[i] = ("label " + std::to_string(i)).c_str();
                AddStringParameter(&m_strings[i], name.c_str(), "Settings");
                break;
            }
        }
        // Every parameter was added under "Settings", so the first one's category is the one they
        // all share.
        m_category = GetParameters()->GetHead()->GetCategory();
    }
    LONG Category() const { return m_category; }

private:
    // Each vector has one slot per parameter, but only the indices of its own type are used; the
    // starting values 1.5, 7 and 1 match the texts the yardstick shows.
    std::vector<double> m_floats = std::vector<double>(kParameters, 1.5);
    std::vector<int> m_integers = std::vector<int>(kParameters, 7);
    std::vector<BOOL> m_booleans = std::vector<BOOL>(kParameters, 1);
    std::vector<LONG> m_choices = std::vector<LONG>(kParameters, 1);
    std::vector<CString> m_strings = std::vector<CString>(kParameters);
    LONG m_category = 0;
};

// Members are built in declaration order, so the component exists before the grid is pointed at
// it; they are destroyed in reverse order, so the grid goes before the dialog and the component.
class GridHost {
public:
    GridHost()
    {
        m_dialog.CreateEx(0, nullptr, "Parameters", WS_OVERLAPPEDWINDOW, CRect(0, 0, 520, 400), nullptr, 0);
        m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 500, 380), &m_dialog,
                      1);
        // The grid is initialised before it gets its parameter manager, owner and category.
        m_grid.Initialize();
        m_grid.SetParameterMgr(m_component.GetParameters());
        m_grid.SetOwner(static_cast<IExtObject*>(&m_component));
        m_grid.SetCategory(m_component.Category());
        m_dialog.ShowWindow(SW_SHOW);
        // Handles the show before any timing starts.
        QApplication::processEvents();
    }
    CUIC_ComponentGrid& Grid() { return m_grid; }
    CWnd& Dialog() { return m_dialog; }

private:
    LargeComponent m_component;
    CWnd m_dialog;
    CUIC_ComponentGrid m_grid;
};

GridHost* g_host = nullptr;

void BM_RebuildComponentGrid2000(benchmark::State& state)
{
    CUIC_ComponentGrid& grid = g_host->Grid();
    for (auto _ : state)
        grid.Rebuild();
    // The row count comes from the last rebuild, after the loop.
    state.counters["rows"] = static_cast<double>(grid.GetRowCount());
}
BENCHMARK(BM_RebuildComponentGrid2000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RebuildAndPaintComponentGrid2000(benchmark::State& state)
{
    CUIC_ComponentGrid& grid = g_host->Grid();
    for (auto _ : state) {
        grid.Rebuild();
        // The repaint paints straight away, and processEvents then drains whatever the rebuild and
        // paint queued.
        g_host->Dialog().GetWidget()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RebuildAndPaintComponentGrid2000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 2 000 x 5 texts in the standard item model of a table view.
void BM_YardstickStandardItemModel2000(benchmark::State& state)
{
    // The view is made once, outside the timing; only the model and its items are built again in
    // each iteration.
    QTableView view;
    view.resize(500, 380);
    view.show();
    const std::array<const char*, 5> values = {"1.5", "7", "1", "QPSK", "label"};
    for (auto _ : state) {
        // The model owns the items passed to setItem and deletes them with itself.
        auto model = std::make_unique<QStandardItemModel>(kParameters, 5);
        for (int row = 0; row < kParameters; ++row) {
            model->setItem(row, 0, new QStandardItem("1"));
            model->setItem(row, 1, new QStandardItem(QString("Parameter %1").arg(row)));
            model->setItem(row, 2, new QStandardItem(values[static_cast<size_t>(row % 5)]));
            model->setItem(row, 3, new QStandardItem(row % 5 == 0 ? "dB" : ""));
            model->setItem(row, 4, new QStandardItem("Normal"));
        }
        view.setModel(model.get());
        view.repaint();
        QApplication::processEvents();
        // Detaches the view before the unique_ptr deletes the model at the end of the iteration,
        // so the view never holds a deleted model.
        view.setModel(nullptr);
    }
}
BENCHMARK(BM_YardstickStandardItemModel2000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

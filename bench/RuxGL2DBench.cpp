// RuxGL's 2D view on Mesa's llvmpipe: building the colour map of a matrix (once per data set) and
// redrawing a zoomed view of it (on every zoom, pan and resize), each for a small and a large
// matrix. A redraw only changes the mapping and calls the surface's one display list, so its time
// should hardly grow with the matrix, while the build grows with the cells.
#include "RUX/RuxGL/RuxGLServer.h"
#include "platform/gdi/HandleValues.h"

#include "platform/base/Messages.h"
#include "platform/gdi/VirtualWindow.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

tagVertex At(double x, double y)
{
    return {x, y, 0.0, 0};
}

struct View {
    vell::ServerModule module;
    HWND window = vell::CreateVirtualWindow(640, 480);
    vell::ComPtr<IVellDraw2D> side{new ruxgl::GD_VellDraw2D(module)};
    vell::ComPtr<IVellDrawPalette> palette{new ruxgl::GD_OpenGLPalette(module)};
    std::vector<double> matrix;
    ULONG size;

    explicit View(ULONG cells) : size(cells)
    {
        palette->CreatePalette();
        side->Initialize(vell::handles::HandleToLong(window));
        side->SetPalette(palette.get());
        side->SetClippingRect({60, 20, 30, 50});
        side->Update(0);
        matrix.resize(static_cast<std::size_t>(cells) * cells);
        for (std::size_t i = 0; i < matrix.size(); ++i)
            matrix[i] = std::sin(static_cast<double>(i) * 0.001);
        side->SetDataRange(At(0, 0), At(1, 1));
    }
    ~View()
    {
        side->Shutdown();
        side.Reset();
        DestroyWindow(window);
    }

    void Build() { side->CreateSurface(matrix.data(), {1, 0, 0, 1}, -1.0, 1.0, size, size, nullptr, 0); }
};

void BM_BuildColourMap(benchmark::State& state)
{
    View view(static_cast<ULONG>(state.range(0)));
    for (auto _ : state) {
        view.Build();
        view.side->DestroySurface();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_BuildColourMap)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_RedrawZoomedColourMap(benchmark::State& state)
{
    View view(static_cast<ULONG>(state.range(0)));
    view.Build();
    double shift = 0.0;
    for (auto _ : state) {
        shift = shift > 0.5 ? 0.0 : shift + 0.01;
        view.side->SetViewRect(At(0.1 + shift, 0.8), At(0.4 + shift, 0.2));
        view.side->ClearLayout();
        view.side->Redraw();
    }
}
BENCHMARK(BM_RedrawZoomedColourMap)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The Drawlet 3D view drawing a 500 × 500 value grid in an 800 × 600 window on the software
// Direct3D device: one frame is ClearLayout, DrawObject and Redraw, for a lit smooth surface, flat
// shading and a wire mesh, the same three frames the RuxGL 3D benchmark times on Mesa.
// Counters: frames per second (fps) and time per frame.
#include "RUX/Drawlet/DrawletServer.h"
#include "bench/SurfaceGrid.h"
#include "platform/gdi/HandleValues.h"

#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/VirtualWindow.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vell::bench;

// One renderer on one window, with the grid, for the whole program.
class Scene {
public:
    Scene()
    {
        m_window = vell::CreateVirtualWindow(kWindowWidth, kWindowHeight);
        vell::ComPtr<IClassFactory> factory;
        drawlet::GetClassObject(drawlet::CLSID_GD_VellDraw3D, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf());
        factory->CreateInstance(nullptr, IID_IVellDraw3D, m_draw.ReleaseAndGetVoidAddressOf());
        drawlet::GetClassObject(drawlet::CLSID_GD_DirectDrawPalette, IID_IClassFactory,
                                factory.ReleaseAndGetVoidAddressOf());
        factory->CreateInstance(nullptr, IID_IVellDrawPalette, m_palette.ReleaseAndGetVoidAddressOf());
        m_palette->CreatePalette();
        m_ready = m_draw->Initialize(vell::handles::HandleToLong(m_window)) == S_OK;
        m_draw->SetPalette(m_palette.get());
    }
    ~Scene()
    {
        m_draw->Shutdown();
        m_draw.Reset();
        m_palette.Reset();
        vell::RemoveVirtualWindow(m_window);
    }

    bool Ready() const { return m_ready; }
    IVellDraw3D& Draw() { return *m_draw; }
    double** Matrix() { return m_grid.Matrix(); }

private:
    HWND m_window = nullptr;
    vell::ComPtr<IVellDraw3D> m_draw;
    vell::ComPtr<IVellDrawPalette> m_palette;
    bool m_ready = false;
    SurfaceGrid m_grid;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void DrawletFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.Ready()) {
        state.SkipWithError("the Drawlet 3D view did not start");
        return;
    }
    const int flags = static_cast<int>(state.range(0));
    for (auto _ : state) {
        scene.Draw().ClearLayout(1);
        scene.Draw().DrawObject(scene.Matrix(), kGrid, kGrid, 0, 1, 0, 1, flags, 0, 0);
        scene.Draw().Redraw();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(DrawletFrame)
    ->ArgName("flags")
    ->Arg(kLitSmooth)
    ->Arg(kFlat)
    ->Arg(kWireMesh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// A 3D view's renderer and palette on a virtual window of the benchmarks' size, with the grid, and the
// frame the 3D benchmarks time, so that the engines' figures come from the same work. Each engine's
// scene makes its renderer and palette and starts them in its own order.
#pragma once

#include "RUX/IVellDraw.h"
#include "bench/SurfaceGrid.h"
#include "platform/base/Messages.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/VirtualWindow.h"

#include <benchmark/benchmark.h>

namespace vell::bench {

class SurfaceScene {
public:
    SurfaceScene(const SurfaceScene&) = delete;
    SurfaceScene& operator=(const SurfaceScene&) = delete;

    bool Ready() const { return m_ready; }
    IVellDraw3D& Draw() { return *m_draw; }
    double** Matrix() { return m_grid.Matrix(); }
    double At(long i, long j) const { return m_grid.At(i, j); }

protected:
    SurfaceScene() = default;
    // Makes the renderer and its palette through the engine's class objects; the palette has its
    // colours, neither is started.
    void CreateRendererAndPalette(HRESULT (*getClassObject)(REFCLSID, REFIID, void**), REFCLSID renderer,
                                  REFCLSID palette)
    {
        vell::ComPtr<IClassFactory> factory;
        getClassObject(renderer, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf());
        factory->CreateInstance(nullptr, IID_IVellDraw3D, m_draw.ReleaseAndGetVoidAddressOf());
        getClassObject(palette, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf());
        factory->CreateInstance(nullptr, IID_IVellDrawPalette, m_palette.ReleaseAndGetVoidAddressOf());
        m_palette->CreatePalette();
    }
    // The renderer shuts down before its window goes.
    ~SurfaceScene()
    {
        m_draw->Shutdown();
        m_draw.Reset();
        m_palette.Reset();
        DestroyWindow(m_window);
    }

    HWND m_window = vell::CreateVirtualWindow(kWindowWidth, kWindowHeight);
    vell::ComPtr<IVellDraw3D> m_draw;
    vell::ComPtr<IVellDrawPalette> m_palette;
    bool m_ready = false;

private:
    SurfaceGrid m_grid;
};

inline void ReportFrameRate(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One frame per iteration as the view draws one: cleared, the grid drawn in the style `flags`, shown.
// `failure` is the error a scene that did not start reports.
inline void RunFrames(benchmark::State& state, SurfaceScene& scene, int flags, const char* failure)
{
    if (!scene.Ready()) {
        state.SkipWithError(failure);
        return;
    }
    for (auto _ : state) {
        scene.Draw().ClearLayout(1);
        scene.Draw().DrawObject(scene.Matrix(), kGrid, kGrid, 0, 1, 0, 1, flags, 0, 0);
        scene.Draw().Redraw();
    }
    ReportFrameRate(state);
}

} // namespace vell::bench

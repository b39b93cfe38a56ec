// The Drawlet 3D view drawing a 500 × 500 value grid in an 800 × 600 window on the software
// Direct3D device: one frame is ClearLayout, DrawObject and Redraw, for a lit smooth surface, flat
// shading and a wire mesh, the same three frames the RuxGL 3D benchmark times on Mesa.
// Counters: frames per second (fps) and time per frame.
#include "RUX/Drawlet/DrawletServer.h"
#include "bench/SurfaceScene.h"
#include "platform/gdi/HandleValues.h"

#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/VirtualWindow.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vell::bench;

// One renderer on one window, with the grid, for the whole program.
class Scene : public SurfaceScene {
public:
    Scene()
    {
        CreateRendererAndPalette(drawlet::GetClassObject, drawlet::CLSID_GD_VellDraw3D,
                                 drawlet::CLSID_GD_DirectDrawPalette);
        m_ready = m_draw->Initialize(vell::handles::HandleToLong(m_window)) == S_OK;
        m_draw->SetPalette(m_palette.get());
    }
};

void DrawletFrame(benchmark::State& state)
{
    static Scene scene;
    RunFrames(state, scene, static_cast<int>(state.range(0)), "the Drawlet 3D view did not start");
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

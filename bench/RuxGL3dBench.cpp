// The RuxGL 3D view drawing a 500 × 500 value grid in an 800 × 600 window on Mesa's software
// rasteriser: one frame is ClearLayout, DrawObject and Redraw, for a lit smooth surface, flat
// shading and a wire mesh. The renderer sends every vertex in immediate mode; the yardstick draws
// the same vertices, colours, texture coordinates and normals from client-side vertex arrays
// (OpenGL 1.1) in the same context, the arrays built once outside the timing.
// Counters: frames per second (fps) and time per frame.
#include "RUX/RuxGL/RuxGLServer.h"
#include "bench/SurfaceScene.h"
#include "platform/gdi/HandleValues.h"

#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace vell::bench;

// One renderer on one window, with the grid and the palette's colours, for the whole program.
class Scene : public SurfaceScene {
public:
    Scene()
    {
        CreateRendererAndPalette(ruxgl::GetClassObject, ruxgl::CLSID_GD_VellDraw3D, ruxgl::CLSID_GD_OpenGLPalette);
        m_draw->SetPalette(m_palette.get());
        m_ready = m_draw->Initialize(vell::handles::HandleToLong(m_window)) == S_OK;
        m_palette->GetPalette(&m_colours, &m_count);
    }

    const ULONG* Colours() const { return m_colours; }
    ULONG Count() const { return m_count; }

private:
    ULONG* m_colours = nullptr;
    ULONG m_count = 0;
};

std::unique_ptr<Scene> g_scene;

Scene& TheScene()
{
    if (!g_scene)
        g_scene = std::make_unique<Scene>();
    return *g_scene;
}

void Renderer(benchmark::State& state, int flags)
{
    RunFrames(state, TheScene(), flags, "no OpenGL context");
}

// The grid as arrays in scene units over the unit data box (scales 10, −10, 10): vertex (i, j) at
// (10·i/(n − 1), 10·v, −10·j/(n − 1)), its palette colour, its texture coordinate and the normal of
// the forward differences.
struct Arrays {
    std::vector<GLfloat> positions;
    std::vector<GLubyte> colours;
    std::vector<GLfloat> texture;
    std::vector<GLfloat> normals;
    std::vector<GLuint> surfaceStrips; // per column pair: (i, j), (i + 1, j) for every row
    std::vector<GLuint> columnLines;
    std::vector<GLuint> rowLines;
};

Arrays BuildArrays(const Scene& scene)
{
    Arrays arrays;
    const double lo = 0.0;
    const double span = 1.0;
    const double k = scene.Count() / span;
    const auto index = [&](long i, long j) { return static_cast<GLuint>(i * kGrid + j); };
    for (long i = 0; i < kGrid; ++i)
        for (long j = 0; j < kGrid; ++j) {
            const double v = scene.At(i, j);
            arrays.positions.insert(arrays.positions.end(),
                                    {static_cast<GLfloat>(10.0 * i / (kGrid - 1)), static_cast<GLfloat>(10.0 * v),
                                     static_cast<GLfloat>(-10.0 * j / (kGrid - 1))});
            const double t = k * v - (k * lo + 0.5);
            const long colourIndex = std::clamp<long>(static_cast<long>(t), 0, static_cast<long>(scene.Count()) - 1);
            const ULONG colour = scene.Colours()[colourIndex];
            arrays.colours.insert(arrays.colours.end(), {GetRValue(colour), GetGValue(colour), GetBValue(colour)});
            arrays.texture.push_back(static_cast<GLfloat>((t + 0.5) / scene.Count()));
            const long i1 = std::min(i + 1, kGrid - 1);
            const long j1 = std::min(j + 1, kGrid - 1);
            const double nx = (v - scene.At(i1, j)) / (kGrid - 1);
            const double ny = span / ((kGrid - 1.0) * (kGrid - 1.0));
            const double nz = -(v - scene.At(i, j1)) / (kGrid - 1);
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            arrays.normals.insert(arrays.normals.end(), {static_cast<GLfloat>(nx / length),
                                                         static_cast<GLfloat>(ny / length),
                                                         static_cast<GLfloat>(nz / length)});
        }
    for (long i = 0; i + 1 < kGrid; ++i)
        for (long j = 0; j < kGrid; ++j)
            arrays.surfaceStrips.insert(arrays.surfaceStrips.end(), {index(i, j), index(i + 1, j)});
    for (long i = 0; i < kGrid; ++i)
        for (long j = 0; j < kGrid; ++j)
            arrays.columnLines.push_back(index(i, j));
    for (long j = 0; j < kGrid; ++j)
        for (long i = 0; i < kGrid; ++i)
            arrays.rowLines.push_back(index(i, j));
    return arrays;
}

void DrawArrays(const Arrays& arrays, int flags)
{
    const bool lit = (flags & 0x10) != 0;
    glShadeModel((flags & 0x20) ? GL_FLAT : GL_SMOOTH);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, arrays.positions.data());
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        glEnable(GL_TEXTURE_1D);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, arrays.normals.data());
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(1, GL_FLOAT, 0, arrays.texture.data());
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, arrays.colours.data());
    }
    if (flags & 0x01) {
        for (long k = 0; k < kGrid; ++k) {
            glDrawElements(GL_LINE_STRIP, kGrid, GL_UNSIGNED_INT, arrays.columnLines.data() + k * kGrid);
            glDrawElements(GL_LINE_STRIP, kGrid, GL_UNSIGNED_INT, arrays.rowLines.data() + k * kGrid);
        }
    } else {
        for (long i = 0; i + 1 < kGrid; ++i)
            glDrawElements(GL_QUAD_STRIP, 2 * kGrid, GL_UNSIGNED_INT, arrays.surfaceStrips.data() + i * 2 * kGrid);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    glFlush();
}

void VertexArrays(benchmark::State& state, int flags)
{
    Scene& scene = TheScene();
    if (!scene.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    static const Arrays arrays = BuildArrays(scene);
    for (auto _ : state) {
        // ClearLayout makes the renderer's context current, so the arrays draw into its frame.
        scene.Draw().ClearLayout(1);
        DrawArrays(arrays, flags);
        scene.Draw().Redraw();
    }
    ReportFrameRate(state);
}

BENCHMARK_CAPTURE(Renderer, LitSmooth, kLitSmooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VertexArrays, LitSmooth, kLitSmooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Renderer, Flat, kFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VertexArrays, Flat, kFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Renderer, WireMesh, kWireMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VertexArrays, WireMesh, kWireMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Mesa's software rasteriser, whatever hardware the machine has: the figures compare with it.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_scene.reset();
    benchmark::Shutdown();
    return 0;
}

// The 3D graph control's interactive steps on a 500 × 500 surface in an 800 × 600 control, offscreen:
// one rotation step as the select tool makes it on a mouse move (RotateWorld on the engine's 3D side,
// SetRedrawNeeded, Redraw(TRUE)), on the OpenGL engine (RuxGL on Mesa's software rasteriser) and on
// the DirectX one (Drawlet's software device), and one pan step of the 2D view as the pan tool makes
// it (the visible range shifted, SetRedrawNeeded, Redraw(TRUE)). The control is the registered server
// created by class id, as containers get it; the data come through the registered data object.
// Yardstick: the same surface triangles, with their colours and normals, drawn from vertex buffers
// with one draw call into the OpenGL engine's own Mesa context, cleared and shown by the engine as
// in a step. Goals: the OpenGL step within 2× the yardstick, the DirectX step within 3× the OpenGL one.
// Counters: steps per second (steps/s) and time per step.
// Also the redraw of the 2D view in contour mode right after the number of contour levels is set (3,
// the properties dialog's largest 128, and 2^31-1), each one tracing its levels afresh, with the
// process's peak memory (peak_rss_MB).
#include "bench/QtBenchMain.h"
#include "bench/ScratchFolder.h"
#include "bench/SurfaceGrid.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/TrivistaIds.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchDriver.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Wnd.h"
#include "testsupport/TestPaths.h"

#include <sys/resource.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using trivista::CLSID_Trivista;
using trivista::CUI_TrivistaCtrl;

namespace {

using vell::bench::kGrid;
constexpr int kControlWidth = 800;
constexpr int kControlHeight = 600;
// The control's members called through IDispatch.
constexpr DISPID kDispidGraphEngine = 4;
constexpr DISPID kDispidSetData = 500;
constexpr DISPID kDispidSetGraphMode = 504;
constexpr long kSolidSurface = 1;
constexpr long kColourMap = 4;
// What the select tool turns on a mouse move of four pixels (it turns 0.02 per pixel).
constexpr double kTurn = 0.02 * 4;


// The control in a frame, its servers registered in a registry of the program's own.
class Host {
public:
    Host()
        : m_registry(vell::bench::MakeScratchFolder("vell-trivista-rotate-bench"))
    {
        using namespace vell::test::paths;
        ::setenv("VELLICHORD_REGISTRY", m_registry.c_str(), 1);
        vell::SetRegistryDirectory(CString(m_registry.c_str()));
        CoInitialize(nullptr);
        for (const char* library : {TrivistaControl(), TrivdataServer(), RuxGLServer(), DrawletServer()}) {
            const std::string command = std::string("'") + Vregsvr() + "' '" + library + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return;
        }
        if (!m_frame.CreateEx(0, nullptr, "Bench", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, kControlWidth + 20, kControlHeight + 20), nullptr, 0)
            || !m_wrapper.CreateControl(CLSID_Trivista, "Trivista", WS_VISIBLE,
                                        CRect(0, 0, kControlWidth, kControlHeight), &m_frame, 7))
            return;
        m_control = dynamic_cast<CUI_TrivistaCtrl*>(m_wrapper.GetControlWnd());
        if (!m_control)
            return;
        m_driver.AttachDispatch(static_cast<IDispatch*>(m_control), false);
        m_ready = LoadData();
    }

    ~Host()
    {
        m_data.Reset();
        m_driver.DetachDispatch();
        if (CWnd* window = m_wrapper.GetControlWnd(); window && window->GetSafeHwnd())
            window->DestroyWindow();
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
        CoFreeUnusedLibraries();
        CoUninitialize();
        vell::SetRegistryDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(m_registry, ignored);
    }

    bool Ready() const { return m_ready; }
    // A cell put again with its own value: the grid is new to the data object, which traces its
    // contour levels afresh on the next redraw.
    void TouchData()
    {
        double value = 0.0;
        if (SUCCEEDED(m_data->get_DataCell(0, 0, &value)))
            m_data->put_DataCell(0, 0, value);
    }
    CUI_TrivistaCtrl& Control() { return *m_control; }
    const vell::DispatchDriver& Driver() const { return m_driver; }

    // The engine by name and the view (kSolidSurface or kColourMap), drawn once; false when the
    // engine did not start.
    bool Use(const char* engine, long view)
    {
        try {
            Driver().SetProperty(kDispidGraphEngine, engine);
            Driver().InvokeHelper(kDispidSetGraphMode, DISPATCH_METHOD, view);
        } catch (const vell::DispatchException&) {
            return false;
        }
        m_control->SetRedrawNeeded();
        m_control->Redraw(TRUE);
        return view == kColourMap ? m_control->Draw2D() != nullptr : m_control->Draw3D() != nullptr;
    }

private:
    bool LoadData()
    {
        if (FAILED(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                                    m_data.ReleaseAndGetVoidAddressOf())))
            return false;
        SAFEARRAYBOUND bounds[2] = {{kGrid, 0}, {kGrid, 0}};
        SAFEARRAY* values = SafeArrayCreate(VT_R8, 2, bounds);
        SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, kGrid);
        for (long i = 0; i < kGrid; ++i) {
            static_cast<double*>(ticks->pvData)[i] = static_cast<double>(i);
            for (long j = 0; j < kGrid; ++j)
                static_cast<double*>(values->pvData)[i * kGrid + j] = vell::bench::SurfaceValue(i, j);
        }
        const bool filled = SUCCEEDED(m_data->putref_Data(values)) && SUCCEEDED(m_data->putref_TicksX(ticks))
                            && SUCCEEDED(m_data->putref_TicksY(ticks));
        SafeArrayDestroy(values);
        SafeArrayDestroy(ticks);
        if (!filled)
            return false;
        try {
            Driver().InvokeHelper(kDispidSetData, DISPATCH_METHOD, static_cast<IUnknown*>(m_data.get()));
        } catch (const vell::DispatchException&) {
            return false;
        }
        return m_control->GetGraphObjectList()->GetCount() == 1;
    }

    std::filesystem::path m_registry;
    CWnd m_frame;
    CWnd m_wrapper;
    CUI_TrivistaCtrl* m_control = nullptr;
    vell::DispatchDriver m_driver;
    vell::ComPtr<ITrivistaDataObject> m_data;
    bool m_ready = false;
};

Host* g_host = nullptr;

void Report(benchmark::State& state)
{
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The select tool's step on a mouse move with the left button down.
void RotateStep(benchmark::State& state, const char* engine)
{
    if (!g_host->Ready() || !g_host->Use(engine, kSolidSurface)) {
        state.SkipWithError("the control or its engine did not start");
        return;
    }
    CUI_TrivistaCtrl& control = g_host->Control();
    double direction = 1.0;
    long steps = 0;
    for (auto _ : state) {
        // To and fro, so that the view stays on the surface however long the run.
        if (++steps % 45 == 0)
            direction = -direction;
        IVellDraw3D* side = nullptr;
        IVellDraw* draw = control.GetVellDraw();
        if (draw && SUCCEEDED(draw->GetVellDraw3D(&side)) && side) {
            side->RotateWorld(direction * kTurn, 0.5 * direction * kTurn);
            side->Release();
        }
        control.SetRedrawNeeded();
        control.Redraw(TRUE);
    }
    Report(state);
}

// The pan tool's step on a mouse move: the visible range, half the data's wide, moved a few cells.
void PanStep2D(benchmark::State& state, const char* engine)
{
    if (!g_host->Ready() || !g_host->Use(engine, kColourMap)) {
        state.SkipWithError("the control or its engine did not start");
        return;
    }
    CUI_TrivistaCtrl& control = g_host->Control();
    tagVertex dataMin{};
    tagVertex dataMax{};
    control.GetDataRange(&dataMin, &dataMax);
    tagVertex low = dataMin;
    tagVertex high = dataMax;
    high.x = dataMin.x + (dataMax.x - dataMin.x) / 2;
    high.y = dataMin.y + (dataMax.y - dataMin.y) / 2;
    control.SetVisibleRange(low, high);
    double shift = 3.0;
    for (auto _ : state) {
        if (high.x + shift > dataMax.x || low.x + shift < dataMin.x)
            shift = -shift;
        low.x += shift;
        high.x += shift;
        low.y += shift / 2;
        high.y += shift / 2;
        control.SetVisibleRange(low, high);
        control.SetRedrawNeeded();
        control.Redraw(TRUE);
    }
    control.SetVisibleRange(dataMin, dataMax);
    Report(state);
}

void ContourRedraw2D(benchmark::State& state, const char* engine)
{
    if (!g_host->Ready() || !g_host->Use(engine, kColourMap)) {
        state.SkipWithError("the control or its engine did not start");
        return;
    }
    CUI_TrivistaCtrl& control = g_host->Control();
    trivista::CGD_GraphObject* set = control.GetGraphObjectList()->GetAt(0);
    set->m_bContoursOnly = 1;
    set->m_nContourLevels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        g_host->TouchData();
        state.ResumeTiming();
        control.SetRedrawNeeded();
        control.Redraw(TRUE);
    }
    set->m_bContoursOnly = 0;
    set->m_nContourLevels = 3;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The surface as one triangle list in scene units over the unit data box (scales 10, −10, 10), with
// palette colours and the normals of the forward differences.
struct Buffers {
    GLuint names[2] = {0, 0};
    GLsizei indexCount = 0;
    std::size_t normalsOffset = 0;
    std::size_t coloursOffset = 0;
};

Buffers BuildBuffers()
{
    std::vector<GLfloat> positions;
    std::vector<GLfloat> normals;
    std::vector<GLubyte> colours;
    std::vector<GLuint> indices;
    for (long i = 0; i < kGrid; ++i)
        for (long j = 0; j < kGrid; ++j) {
            const double v = vell::bench::SurfaceValue(i, j);
            positions.insert(positions.end(), {static_cast<GLfloat>(10.0 * i / (kGrid - 1)),
                                               static_cast<GLfloat>(10.0 * v),
                                               static_cast<GLfloat>(-10.0 * j / (kGrid - 1))});
            const double nx = (v - vell::bench::SurfaceValue(std::min(i + 1, kGrid - 1), j)) / (kGrid - 1);
            const double ny = 1.0 / ((kGrid - 1.0) * (kGrid - 1.0));
            const double nz = -(v - vell::bench::SurfaceValue(i, std::min(j + 1, kGrid - 1))) / (kGrid - 1);
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            normals.insert(normals.end(), {static_cast<GLfloat>(nx / length), static_cast<GLfloat>(ny / length),
                                           static_cast<GLfloat>(nz / length)});
            // Blue to red through green over the value range, as a palette would give it.
            const auto level = static_cast<GLubyte>(std::clamp(v, 0.0, 1.0) * 255);
            // Four bytes a vertex: the layout Mesa takes as it is, without converting on every draw.
            colours.insert(colours.end(), {level, static_cast<GLubyte>(255 - std::abs(2 * level - 255)),
                                           static_cast<GLubyte>(255 - level), 255});
        }
    const auto index = [](long i, long j) { return static_cast<GLuint>(i * kGrid + j); };
    for (long i = 0; i + 1 < kGrid; ++i)
        for (long j = 0; j + 1 < kGrid; ++j)
            indices.insert(indices.end(), {index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j),
                                           index(i + 1, j + 1), index(i, j + 1)});
    Buffers buffers;
    glGenBuffers(2, buffers.names);
    const std::size_t positionBytes = positions.size() * sizeof(GLfloat);
    const std::size_t normalBytes = normals.size() * sizeof(GLfloat);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.names[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes + normalBytes + colours.size()), nullptr,
                 GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positionBytes), positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes), static_cast<GLsizeiptr>(normalBytes),
                    normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positionBytes + normalBytes),
                    static_cast<GLsizeiptr>(colours.size()), colours.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.names[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    buffers.indexCount = static_cast<GLsizei>(indices.size());
    buffers.normalsOffset = positionBytes;
    buffers.coloursOffset = positionBytes + normalBytes;
    return buffers;
}

void DrawBuffers(const Buffers& buffers)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.names[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.names[1]);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(buffers.normalsOffset));
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, reinterpret_cast<const void*>(buffers.coloursOffset));
    glDrawElements(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glFlush();
}

// The pixels of the current frame that differ from its corner, where the surface never is.
long CoveredPixels()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<GLubyte> pixels(static_cast<std::size_t>(viewport[2]) * static_cast<std::size_t>(viewport[3]) * 4);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    long covered = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        covered += std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(i),
                              pixels.begin() + static_cast<std::ptrdiff_t>(i) + 3, pixels.begin())
                       ? 0
                       : 1;
    return covered;
}

// The yardstick step: the engine clears its frame (which makes its context current), one draw call
// of the buffers, the engine shows the frame.
void VertexBufferYardstick(benchmark::State& state)
{
    if (!g_host->Ready() || !g_host->Use("OpenGL", kSolidSurface)) {
        state.SkipWithError("the control or its engine did not start");
        return;
    }
    IVellDraw3D* side = g_host->Control().Draw3D();
    side->ClearLayout(1);
    const Buffers buffers = BuildBuffers();
    if (glGetError() != GL_NO_ERROR || buffers.indexCount == 0) {
        state.SkipWithError("the Mesa context has no vertex buffers");
        return;
    }
    for (auto _ : state) {
        side->ClearLayout(1);
        DrawBuffers(buffers);
        side->Redraw();
    }
    // The triangles must land in the frame, or the yardstick times clipping alone.
    side->ClearLayout(1);
    DrawBuffers(buffers);
    const long covered = CoveredPixels();
    side->ClearLayout(1);
    glDeleteBuffers(2, buffers.names);
    if (covered < 10000) {
        state.SkipWithError("the yardstick's triangles miss the frame");
        return;
    }
    state.counters["pixels"] = static_cast<double>(covered);
    Report(state);
}

BENCHMARK_CAPTURE(RotateStep, OpenGL, "OpenGL")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VertexBufferYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RotateStep, DirectX, "DirectX")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PanStep2D, OpenGL, "OpenGL")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PanStep2D, DirectX, "DirectX")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ContourRedraw2D, OpenGL, "OpenGL")
    ->Arg(3)
    ->Arg(128)
    ->Arg(2147483647)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Mesa's software rasteriser, whatever hardware the machine has: the figures compare with it.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    return vell::bench::RunWithQtHost<Host>(argc, argv, g_host);
}

// The parameter group bar over a project of 2 500 sample fibers, offscreen: the refresh that runs when
// a project opens or another design version comes to the front, which looks every component of the
// sheet up by its identifier. Once with the fibers placed as the placement tool numbers them, whose
// identifiers the system manager resolves, and once listed as a sheet written elsewhere may list them,
// numbered in list order with no design version in their identifiers, so that the system manager's
// lookup misses every one and the bar finds them on the sheet. A miss should cost what a hit costs.
#include "bench/ActiveProject.h"
#include "bench/QtBenchMain.h"
#include "bench/SampleLibraries.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/FrameWnd.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kComponents = 2500;

// The main frame's bar, docked at the bottom of a frame of its own.
class BarHost {
public:
    BarHost()
    {
        vell::bench::Libraries("parameter-group-bar");
        m_frame = new CFrameWnd; // goes with its window
        m_frame->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_bar.Create(m_frame, CUID_ParameterGroup::IDD, 0x4114, 0xF31, 0xF007);
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBarEx(&m_bar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 260);
        m_bar.InitialUpdate();
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
    }
    ~BarHost() { m_frame->DestroyWindow(); }
    BarHost(const BarHost&) = delete;
    BarHost& operator=(const BarHost&) = delete;

    CUID_ParameterGroup& Bar() { return m_bar; }

private:
    CFrameWnd* m_frame = nullptr;
    CUID_ParameterGroup m_bar;
};

BarHost* g_host = nullptr;

void RunRefresh(benchmark::State& state, const std::function<void(CDS_Layout&, int)>& build)
{
    vell::bench::Project project;
    CDS_DesignVersion& designVersion = project.Current();
    build(designVersion, kComponents);
    int misses = 0;
    for (POSITION position = designVersion.GetHeadPosition(); position != nullptr;) {
        if (project.SystemManager().GetObjectFromID(designVersion.GetNext(position)->GetID()) == nullptr)
            ++misses;
    }
    CUID_ParameterGroup& bar = g_host->Bar();
    bar.SetSystemManager(&project.SystemManager());
    bar.SetDesignVersion(&designVersion);
    for (auto _ : state)
        bar.Refresh();
    state.counters["lookup misses"] = misses;
    vell::bench::ReportPerElement(state, kComponents, "per component");
    bar.SetSystemManager(nullptr);
    bar.SetDesignVersion(nullptr);
    bar.Refresh();
}

void BM_GroupBarRefreshPlaced(benchmark::State& state)
{
    RunRefresh(state, vell::bench::PlaceFiberChain);
}
BENCHMARK(BM_GroupBarRefreshPlaced)->Unit(benchmark::kMillisecond);

void BM_GroupBarRefreshListedElsewhere(benchmark::State& state)
{
    RunRefresh(state, vell::bench::ListFiberChain);
}
BENCHMARK(BM_GroupBarRefreshListedElsewhere)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

// What a calculation costs beyond the components' own work: the scheduler's dispatch overhead per
// component, and how independent components of 1 ms scale over worker threads. The same graphs run
// on a TBB flow graph, limited to the same number of threads, as the yardstick.
//
// The 1 ms components keep the processor busy as the sample library's "Timed Block" does (Work
// 1 ms), but are defined here: the benchmark then needs no registered library.
#include "framework/CDS_Component.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "platform/base/Messages.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/flow_graph.h>
#include <oneapi/tbb/global_control.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kTrivialComponents = 10000;
constexpr int kTimedComponents = 64;
constexpr double kWorkMilliseconds = 1.0;

void KeepBusyFor(double milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::chrono::duration<double, std::milli> work(milliseconds);
    while (Clock::now() - start < work) {
    }
}

// Ready once per iteration, independent of every other component. It holds one reference of itself,
// as the sheet it would be placed on does, and goes with the last Release.
class BenchComponent : public CDS_Component {
public:
    explicit BenchComponent(double work) : m_work(work)
    {
        SetName("Block");
        CDS_Component::AddRef();
    }

    BOOL IsReady() override { return GetState() == CALC_STATE_IDLE && !m_calculated ? TRUE : FALSE; }
    LONG Calculate() override
    {
        if (m_work > 0)
            KeepBusyFor(m_work);
        m_calculated = true;
        return CALC_RESULT_SUCCESS;
    }
    LONG ResetCalculation() override
    {
        m_calculated = false;
        return CDS_Component::ResetCalculation();
    }

private:
    const double m_work;
    std::atomic<bool> m_calculated{false};
};

struct ReleaseComponent {
    void operator()(BenchComponent* component) const { component->Release(); }
};
using ComponentPtr = std::unique_ptr<BenchComponent, ReleaseComponent>;

// The calculation dialog as far as a run needs it: the end of each iteration and of the run.
class BenchDialog final : public ICalculationDialog, public vell::MessageTarget {
public:
    explicit BenchDialog(CDS_CalculationScheduler& scheduler) : m_scheduler(scheduler)
    {
        vell::CreateMessageWindow(this);
    }
    ~BenchDialog() override { DestroyWindow(MessageWindow()); }

    HWND GetSafeHwnd() override { return MessageWindow(); }
    void ShowDialog() override {}
    void HideDialog() override {}
    void UpdateControls() override {}
    void StopTimer() override {}

    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_CALC_ITERATION_END)
            m_scheduler.ReleaseComponentData();
        if (message == WM_CALC_FINISHED)
            finished = true;
        return 0;
    }

    bool finished = false;

private:
    CDS_CalculationScheduler& m_scheduler;
};

// A scheduler listing `count` components, with or without a dialog that handles its messages on
// this thread.
class SchedulerRun {
public:
    SchedulerRun(int count, double work, bool withDialog)
    {
        vell::AppServices services;
        if (withDialog) {
            services.createCalculationDialog = [this](CDS_CalculationScheduler& scheduler) {
                auto dialog = std::make_unique<BenchDialog>(scheduler);
                m_dialog = dialog.get();
                return std::unique_ptr<ICalculationDialog>(std::move(dialog));
            };
        }
        vell::SetAppServices(services);
        m_scheduler = std::make_unique<CDS_CalculationScheduler>();
        vell::SetAppServices({});
        for (int i = 0; i < count; ++i)
            m_components.emplace_back(new BenchComponent(work));
    }

    // One run of the current iteration: threads started, every component calculated, threads joined.
    void Run(int workers)
    {
        m_scheduler->SetWorkerCount(workers);
        for (const auto& component : m_components)
            m_scheduler->AddComponent(component.get());
        if (m_dialog != nullptr)
            m_dialog->finished = false;
        m_scheduler->StartCurrentIteration();
        if (m_dialog != nullptr)
            vell::PumpMessagesUntil([this] { return m_dialog->finished; });
        m_scheduler->WaitForThreads();
        // Empties the component list for the next run.
        m_scheduler->Abort();
    }

private:
    std::vector<ComponentPtr> m_components;
    std::unique_ptr<CDS_CalculationScheduler> m_scheduler;
    BenchDialog* m_dialog = nullptr;
};

// Arguments: the number of workers, and 1 for a run whose dialog handles every message on this
// thread as the user interface does, 0 for the scheduler's own cost (its messages go nowhere).
void BM_SchedulerDispatch(benchmark::State& state)
{
    SchedulerRun run(kTrivialComponents, 0.0, state.range(1) != 0);
    for (auto _ : state)
        run.Run(static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kTrivialComponents);
    state.counters["us_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kTrivialComponents * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchedulerDispatch)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ArgNames({"workers", "dialog"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SchedulerTimedComponents(benchmark::State& state)
{
    SchedulerRun run(kTimedComponents, kWorkMilliseconds, state.range(1) != 0);
    for (auto _ : state)
        run.Run(static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kTimedComponents);
}
BENCHMARK(BM_SchedulerTimedComponents)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"workers", "dialog"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same graph of independent components on a flow graph: a start node feeding one node per
// component, on at most `threads` threads.
void FlowGraph(benchmark::State& state, int count, double work)
{
    namespace flow = oneapi::tbb::flow;
    const auto threads = static_cast<std::size_t>(state.range(0));
    oneapi::tbb::global_control limit(oneapi::tbb::global_control::max_allowed_parallelism, threads);
    std::vector<ComponentPtr> components;
    for (int i = 0; i < count; ++i)
        components.emplace_back(new BenchComponent(work));

    flow::graph graph;
    flow::broadcast_node<flow::continue_msg> start(graph);
    std::vector<std::unique_ptr<flow::continue_node<flow::continue_msg>>> nodes;
    for (const auto& component : components) {
        BenchComponent* target = component.get();
        nodes.push_back(std::make_unique<flow::continue_node<flow::continue_msg>>(
            graph, [target](const flow::continue_msg&) {
                target->ResetCalculation();
                target->SetState(CALC_STATE_CALCULATING);
                target->Calculate();
                target->SetState(CALC_STATE_IDLE);
                return flow::continue_msg();
            }));
        flow::make_edge(start, *nodes.back());
    }
    for (auto _ : state) {
        start.try_put(flow::continue_msg());
        graph.wait_for_all();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FlowGraphDispatch(benchmark::State& state)
{
    FlowGraph(state, kTrivialComponents, 0.0);
}
BENCHMARK(BM_FlowGraphDispatch)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlowGraphTimedComponents(benchmark::State& state)
{
    FlowGraph(state, kTimedComponents, kWorkMilliseconds);
}
BENCHMARK(BM_FlowGraphTimedComponents)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

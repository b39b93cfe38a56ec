// What a calculation costs beyond the components' own work: the scheduler's dispatch overhead per
// component on graphs of the shapes designs have (independent blocks, one long chain, layers of ten
// fed by the layer before), how that cost grows with the size of the design, and how independent
// components of 1 ms scale over worker threads. The same graphs run on a TBB flow graph, limited to
// the same number of threads, as the yardstick.
//
// The components are linked through their ports as a layout links them, and are ready once every
// component they are linked from has been calculated. The 1 ms components keep the processor busy
// as the sample library's "Timed Block" does (Work 1 ms), but are defined here: the benchmark then
// needs no registered library.
#include "bench/CalculatedComponent.h"
#include "framework/CDS_Component.h"
#include "framework/CDS_Port.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "platform/base/Messages.h"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/flow_graph.h>
#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTimedComponents = 64;
constexpr double kWorkMilliseconds = 1.0;
constexpr int kLayerWidth = 10;

void KeepBusyFor(double milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::chrono::duration<double, std::milli> work(milliseconds);
    while (Clock::now() - start < work) {
    }
}

// Ready once per iteration, once the components it is linked from are calculated. It holds one
// reference of itself, as the sheet it would be placed on does, and goes with the last Release.
class BenchComponent : public CalculatedComponent {
public:
    explicit BenchComponent(double work) : m_work(work) {}

    // Links a new output port of this component to a new input port of `downstream`.
    void LinkTo(BenchComponent& downstream)
    {
        const std::string number = std::to_string(m_outputs++);
        IPort* out = AddPort(PORT_SIDE_RIGHT, 0.5, ("Out " + number).c_str(), 1, &GUID_AnySignal);
        IPort* in = downstream.AddPort(PORT_SIDE_LEFT, 0.5, ("In " + number).c_str(), 0, &GUID_AnySignal);
        out->Connect(in, FALSE);
        downstream.m_upstream.push_back(this);
    }
    const std::vector<BenchComponent*>& Upstream() const { return m_upstream; }

    BOOL IsReady() override
    {
        if (!CalculatedComponent::IsReady())
            return FALSE;
        return std::all_of(m_upstream.begin(), m_upstream.end(),
                           [](BenchComponent* upstream) { return upstream->Calculated(); })
                   ? TRUE
                   : FALSE;
    }

protected:
    void Work() override
    {
        if (m_work > 0)
            KeepBusyFor(m_work);
    }

private:
    const double m_work;
    std::vector<BenchComponent*> m_upstream;
    int m_outputs = 0;
};

using ComponentPtr = std::unique_ptr<BenchComponent, ReleaseComponent>;

enum class Shape { Independent, Chain, Layered };

// `count` components listed in signal order. A chain links each to the next; layers of ten feed
// component j of a layer from components j and j+1 (wrapping round) of the layer before.
std::vector<ComponentPtr> MakeGraph(Shape shape, int count, double work)
{
    std::vector<ComponentPtr> components;
    for (int i = 0; i < count; ++i)
        components.emplace_back(new BenchComponent(work));
    for (int i = 0; i < count; ++i) {
        BenchComponent& component = *components[static_cast<std::size_t>(i)];
        switch (shape) {
        case Shape::Independent:
            break;
        case Shape::Chain:
            if (i > 0)
                components[static_cast<std::size_t>(i - 1)]->LinkTo(component);
            break;
        case Shape::Layered: {
            const int layerStart = i - i % kLayerWidth;
            if (layerStart == 0)
                break;
            const int previous = layerStart - kLayerWidth;
            for (const int j : {i % kLayerWidth, (i % kLayerWidth + 1) % kLayerWidth})
                components[static_cast<std::size_t>(previous + j)]->LinkTo(component);
            break;
        }
        }
    }
    return components;
}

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

// A scheduler listing the components of a graph, with or without a dialog that handles its
// messages on this thread.
class SchedulerRun {
public:
    SchedulerRun(Shape shape, int count, double work, bool withDialog) : m_components(MakeGraph(shape, count, work))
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

void CountComponents(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["us_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: the number of workers, the number of components, and 1 for a run whose dialog handles
// every message on this thread as the user interface does, 0 for the scheduler's own cost (its
// messages go nowhere).
template <Shape shape>
void BM_Scheduler(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(1));
    SchedulerRun run(shape, count, 0.0, state.range(2) != 0);
    for (auto _ : state)
        run.Run(static_cast<int>(state.range(0)));
    CountComponents(state, count);
}

void GraphArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgsProduct({{1, 4}, {250, 1000, 4000, 16000}, {0, 1}})
        ->ArgNames({"workers", "components", "dialog"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK_TEMPLATE(BM_Scheduler, Shape::Independent)->Name("BM_SchedulerIndependent")->Apply(GraphArguments);
BENCHMARK_TEMPLATE(BM_Scheduler, Shape::Chain)->Name("BM_SchedulerChain")->Apply(GraphArguments);
BENCHMARK_TEMPLATE(BM_Scheduler, Shape::Layered)->Name("BM_SchedulerLayered")->Apply(GraphArguments);

void BM_SchedulerTimedComponents(benchmark::State& state)
{
    SchedulerRun run(Shape::Independent, kTimedComponents, kWorkMilliseconds, state.range(1) != 0);
    for (auto _ : state)
        run.Run(static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * kTimedComponents);
}
BENCHMARK(BM_SchedulerTimedComponents)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"workers", "dialog"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same graph on a flow graph, on at most `threads` threads: a start node feeds every component
// without upstream, and each link becomes an edge.
void FlowGraph(benchmark::State& state, Shape shape, int count, double work)
{
    namespace flow = oneapi::tbb::flow;
    const auto threads = static_cast<std::size_t>(state.range(0));
    oneapi::tbb::global_control limit(oneapi::tbb::global_control::max_allowed_parallelism, threads);
    const std::vector<ComponentPtr> components = MakeGraph(shape, count, work);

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
    }
    std::unordered_map<BenchComponent*, std::size_t> position;
    for (std::size_t i = 0; i < components.size(); ++i)
        position.emplace(components[i].get(), i);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto& upstream = components[i]->Upstream();
        if (upstream.empty())
            flow::make_edge(start, *nodes[i]);
        for (BenchComponent* from : upstream)
            flow::make_edge(*nodes[position.at(from)], *nodes[i]);
    }
    for (auto _ : state) {
        start.try_put(flow::continue_msg());
        graph.wait_for_all();
    }
    CountComponents(state, count);
}

template <Shape shape>
void BM_FlowGraph(benchmark::State& state)
{
    FlowGraph(state, shape, static_cast<int>(state.range(1)), 0.0);
}

void FlowGraphArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgsProduct({{1, 4}, {250, 1000, 4000, 16000}})
        ->ArgNames({"threads", "components"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
BENCHMARK_TEMPLATE(BM_FlowGraph, Shape::Independent)->Name("BM_FlowGraphIndependent")->Apply(FlowGraphArguments);
BENCHMARK_TEMPLATE(BM_FlowGraph, Shape::Chain)->Name("BM_FlowGraphChain")->Apply(FlowGraphArguments);
BENCHMARK_TEMPLATE(BM_FlowGraph, Shape::Layered)->Name("BM_FlowGraphLayered")->Apply(FlowGraphArguments);

void BM_FlowGraphTimedComponents(benchmark::State& state)
{
    FlowGraph(state, Shape::Independent, kTimedComponents, kWorkMilliseconds);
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

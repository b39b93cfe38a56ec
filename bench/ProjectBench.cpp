// Saving and opening a project of 10 000 components through the project document: the same chain of
// the sample library's fibers as BM_SaveSheet and BM_LoadSheet of LayoutBench.cpp, placed on the
// document's design version, written and read with the document's Serialize through a memory file.
// The difference to the sheet's figures is what the project file adds around the layouts: the
// envelope with its library list, the other model parts and the layout size.
#include "app/CVellich_DesignDoc.h"
#include "bench/SampleLibraries.h"
#include "framework/CDS_Component.h"
#include "framework/ILayoutObject.h"
#include "framework/IPort.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "samples/SampleIds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kComponents = 10000;

IPort* PortOf(IExtObject* component, const char* name)
{
    return dynamic_cast<IPort*>(dynamic_cast<IComponent*>(component)->GetPorts()->FindByName(name));
}

// Fibers in a chain on the document's design version, as BM_SaveSheet's sheet.
std::unique_ptr<CVellich_DesignDoc> MakeProject()
{
    // The sample libraries loaded and registered as at start-up, for the whole run.
    vell::bench::Libraries("project");
    auto document = std::make_unique<CVellich_DesignDoc>();
    CDS_DesignVersion& sheet = *document->GetCurrentDesignVersion();
    IExtObject* previous = nullptr;
    for (int i = 0; i < kComponents; ++i) {
        IExtObject* fiber = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Erbium Doped Fiber");
        fiber->AddRef();
        fiber->SetNumber(i + 1);
        dynamic_cast<ILayoutObject*>(fiber)->SetRect(CRect(i * 40, 0, i * 40 + 32, 32), FALSE);
        sheet.AddTail(fiber);
        if (previous != nullptr)
            PortOf(previous, "Out")->Connect(PortOf(fiber, "In"), TRUE);
        previous = fiber;
    }
    return document;
}

std::vector<BYTE> Store(CVellich_DesignDoc& document)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        document.Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

void BM_SaveProject(benchmark::State& state)
{
    const auto document = MakeProject();
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = Store(*document).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["components/s"] =
        benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    std::vector<BYTE> bytes = Store(*MakeProject());
    for (auto _ : state) {
        // A new project window's document is made before the file is read.
        state.PauseTiming();
        auto document = std::make_unique<CVellich_DesignDoc>();
        state.ResumeTiming();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        document->Serialize(ar);
        benchmark::DoNotOptimize(document->GetCurrentDesignVersion()->GetCount());
        // Closing the project is not part of opening it.
        state.PauseTiming();
        ar.Close();
        document.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    state.counters["components/s"] =
        benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

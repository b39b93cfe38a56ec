// Saving and opening a project of 10 000 components through the project document: the same chain of
// the sample library's fibers as BM_SaveSheet and BM_LoadSheet of LayoutBench.cpp, placed on the
// document's design version, written and read with the document's Serialize through a memory file.
// The difference to the sheet's figures is what the project file adds around the layouts: the
// envelope with its library list, the other model parts and the layout size.
#include "app/CVellich_DesignDoc.h"
#include "bench/SampleLibraries.h"
#include "bench/ScratchFolder.h"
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
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kComponents = 10000;

// Fibers in a chain on the document's design version, as BM_SaveSheet's sheet.
std::unique_ptr<CVellich_DesignDoc> MakeProject()
{
    // The sample libraries loaded and registered as at start-up, for the whole run.
    vell::bench::Libraries("project");
    auto document = std::make_unique<CVellich_DesignDoc>();
    vell::bench::PlaceFiberChain(*document->GetCurrentDesignVersion(), kComponents);
    return document;
}

std::vector<BYTE> Store(CVellich_DesignDoc& document)
{
    return vell::bench::StoreBytes([&](CArchive& ar) { document.Serialize(ar); });
}

void BM_SaveProject(benchmark::State& state)
{
    const auto document = MakeProject();
    vell::bench::RunSave(state, *document, kComponents);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

// The same project saved as File > Save does it: to a file beside the project's, synced and renamed
// over it. The yardstick is BM_SaveProject.
void BM_SaveProjectFile(benchmark::State& state)
{
    const auto document = MakeProject();
    const std::filesystem::path folder = vell::bench::MakeScratchFolder("vell-project-bench-save");
    document->SetPathName((folder / "Large.vdp").c_str(), FALSE);
    for (auto _ : state) {
        if (!document->DoFileSave())
            state.SkipWithError("the project was not saved");
    }
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(folder / "Large.vdp")) / 1e6;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveProjectFile)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    std::vector<BYTE> bytes = Store(*MakeProject());
    vell::bench::RunLoad(state, bytes, [&state] {
        // A new project window's document is made before the file is read.
        state.PauseTiming();
        auto document = std::make_unique<CVellich_DesignDoc>();
        state.ResumeTiming();
        return document;
    });
    vell::bench::ReportThroughput(state, bytes.size(), kComponents);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

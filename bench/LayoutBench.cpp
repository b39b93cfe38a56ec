// Saving and loading a project-sized sheet: 10 000 components of the sample library in one chain of
// links, through a memory file, as a project file's layouts are written and read.
#include "framework/CDS_Component.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_Layout.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "samples/SampleIds.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kComponents = 10000;

// The sample libraries registered in a registry of the benchmark's own, loaded and registered as
// the application does at start-up.
class SampleLibraries {
public:
    SampleLibraries()
    {
        m_registry = std::filesystem::temp_directory_path() / ("vell-layout-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_registry);
        vell::SetRegistryDirectory(m_registry.c_str());
        CoInitialize(nullptr);
        for (const char* path : {VELL_SAMPLE_SIGNALS_PATH, VELL_SAMPLE_COMPONENTS_PATH})
            Register(path);
        m_signals.LoadLibraries();
        m_components.LoadLibraries();
        vell::AppServices services;
        services.components = &m_components;
        services.signals = &m_signals;
        vell::SetAppServices(services);
        CDS_ComponentRegistration::RegisterLibraryComponents(m_components);
    }
    ~SampleLibraries()
    {
        CDS_ComponentRegistration::RemoveAll();
        vell::SetAppServices({});
        std::filesystem::remove_all(m_registry);
    }

private:
    static void Register(const char* path)
    {
        void* library = ::dlopen(path, RTLD_NOW);
        auto registerServer = library ? reinterpret_cast<HRESULT (*)()>(::dlsym(library, "DllRegisterServer")) : nullptr;
        if (registerServer == nullptr || FAILED(registerServer())) {
            std::fprintf(stderr, "cannot register %s\n", path);
            std::exit(1);
        }
    }

    std::filesystem::path m_registry;
    CDS_SignalLibraryMgr m_signals;
    CDS_ComponentLibraryMgr m_components;
};

SampleLibraries& Libraries()
{
    static SampleLibraries libraries;
    return libraries;
}

IPort* PortOf(IExtObject* component, const char* name)
{
    return dynamic_cast<IPort*>(dynamic_cast<IComponent*>(component)->GetPorts()->FindByName(name));
}

// Fibers in a chain, each one's output linked to the next one's input, numbered in list order.
std::unique_ptr<CDS_Layout> MakeSheet()
{
    Libraries();
    auto sheet = std::make_unique<CDS_Layout>();
    IExtObject* previous = nullptr;
    for (int i = 0; i < kComponents; ++i) {
        IExtObject* fiber = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Erbium Doped Fiber");
        fiber->AddRef();
        fiber->SetNumber(i + 1);
        dynamic_cast<ILayoutObject*>(fiber)->SetRect(CRect(i * 40, 0, i * 40 + 32, 32), FALSE);
        sheet->AddTail(fiber);
        if (previous != nullptr)
            PortOf(previous, "Out")->Connect(PortOf(fiber, "In"), TRUE);
        previous = fiber;
    }
    return sheet;
}

std::vector<BYTE> Store(CDS_Layout& sheet)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        sheet.Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

void BM_SaveSheet(benchmark::State& state)
{
    const auto sheet = MakeSheet();
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = Store(*sheet).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["components/s"] =
        benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveSheet)->Unit(benchmark::kMillisecond);

void BM_LoadSheet(benchmark::State& state)
{
    std::vector<BYTE> bytes = Store(*MakeSheet());
    for (auto _ : state) {
        auto sheet = std::make_unique<CDS_Layout>();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        sheet->Serialize(ar);
        benchmark::DoNotOptimize(sheet->GetCount());
        // Closing the project is not part of loading it.
        state.PauseTiming();
        ar.Close();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    state.counters["components/s"] =
        benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadSheet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

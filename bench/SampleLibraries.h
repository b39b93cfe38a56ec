// The sample libraries registered in a registry of the benchmark's own, loaded and registered as
// the application does at start-up, once per benchmark program.
#pragma once

#include "bench/ScratchFolder.h"
#include "framework/CDS_Component.h"
#include "framework/ILayoutObject.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/CDS_Layout.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "samples/SampleIds.h"
#include "testsupport/TestPaths.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vell::bench {

class SampleLibraries {
public:
    explicit SampleLibraries(const char* name)
    {
        m_registry = MakeScratchFolder(std::string("vell-") + name + "-bench");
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

// The libraries of the program, made on first use.
inline SampleLibraries& Libraries(const char* name)
{
    static SampleLibraries libraries(name);
    return libraries;
}

inline IPort* PortOf(IExtObject* component, const char* name)
{
    return dynamic_cast<IPort*>(dynamic_cast<IComponent*>(component)->GetPorts()->FindByName(name));
}

// A fiber of the sample library at place `i` of a row, counted, not yet numbered or listed. The
// libraries must be loaded.
inline IExtObject* NewFiber(int i)
{
    IExtObject* fiber = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Erbium Doped Fiber");
    fiber->AddRef();
    dynamic_cast<ILayoutObject*>(fiber)->SetRect(CRect(i * 40, 0, i * 40 + 32, 32), FALSE);
    return fiber;
}

// `count` fibers of the sample library in a chain on the sheet, each one's output linked to the next
// one's input, each given its number by `number` before it is listed. The libraries must be loaded.
template <typename Number>
void ChainFibers(CDS_Layout& sheet, int count, Number number)
{
    IExtObject* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        IExtObject* fiber = NewFiber(i);
        number(fiber, i);
        sheet.AddTail(fiber);
        if (previous != nullptr)
            PortOf(previous, "Out")->Connect(PortOf(fiber, "In"), TRUE);
        previous = fiber;
    }
}

// The chain placed as the placement tool places components: numbered in the sheet's design version
// (the sheet's own numbering without one), its identifier naming the design version, then listed.
// Past the largest number the placement tool leaves components unnumbered, and so does this.
inline void PlaceFiberChain(CDS_Layout& sheet, int count)
{
    ChainFibers(sheet, count, [&sheet](IExtObject* fiber, int) { sheet.Adopt(fiber); });
}

// The chain as a sheet written elsewhere may list it: numbered 1, 2, ... in list order past the
// largest number too, no design version in the identifiers, so that the system manager's lookups by
// identifier miss every one of them.
inline void ListFiberChain(CDS_Layout& sheet, int count)
{
    ChainFibers(sheet, count, [](IExtObject* fiber, int i) { fiber->SetNumber(i + 1); });
}

// What `store` writes through an archive into a memory file.
inline std::vector<BYTE> StoreBytes(const std::function<void(CArchive&)>& store)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

// The rate of a run over `bytes` per iteration and `components` per iteration.
inline void ReportThroughput(benchmark::State& state, size_t bytes, int components)
{
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["components/s"] =
        benchmark::Counter(static_cast<double>(components) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// Time per element: the mean time of one element's share of the work, under the counter `name`.
inline void ReportPerElement(benchmark::State& state, int64_t elementsPerIteration, const char* name = "per element")
{
    state.counters[name] =
        benchmark::Counter(static_cast<double>(elementsPerIteration) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Writes the object (anything with Serialize) through an archive into memory, once per iteration.
template <class Object>
void RunSave(benchmark::State& state, Object& object, int components)
{
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = StoreBytes([&](CArchive& ar) { object.Serialize(ar); }).size();
        benchmark::DoNotOptimize(bytes);
    }
    ReportThroughput(state, bytes, components);
    state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}

// Reads the bytes through an archive into what `make` returns (a std::unique_ptr to anything with
// Serialize), once per iteration. Closing what was read is not part of reading it and is not timed.
template <class Make>
void RunLoad(benchmark::State& state, std::vector<BYTE>& bytes, Make make)
{
    for (auto _ : state) {
        auto object = make();
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        object->Serialize(ar);
        benchmark::DoNotOptimize(object.get());
        state.PauseTiming();
        ar.Close();
        object.reset();
        state.ResumeTiming();
    }
}

} // namespace vell::bench

// Saving and loading a project-sized sheet: 10 000 components of the sample library in one chain of
// links, through a memory file, as a project file's layouts are written and read. Then the editing
// work that grows with the design: placing components, duplicating a design version, finding objects
// by identifier and undoing through the history, each over a range of sizes and reported per element,
// so that a cost that rises with the size shows as a rising time per element.
#include "framework/CDS_Component.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoMove.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "bench/ActiveProject.h"
#include "bench/SampleLibraries.h"
#include "samples/SampleIds.h"
#include "testsupport/TestPaths.h"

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

using vell::bench::Project;
using vell::bench::ReportPerElement;

constexpr int kComponents = 10000;

vell::bench::SampleLibraries& Libraries()
{
    return vell::bench::Libraries("layout");
}

// Fibers in a chain, each one's output linked to the next one's input, placed as the placement tool
// places them.
std::unique_ptr<CDS_Layout> MakeSheet()
{
    Libraries();
    auto sheet = std::make_unique<CDS_Layout>();
    vell::bench::PlaceFiberChain(*sheet, kComponents);
    return sheet;
}

std::vector<BYTE> Store(CDS_Layout& sheet)
{
    return vell::bench::StoreBytes([&](CArchive& ar) { sheet.Serialize(ar); });
}

void BM_SaveSheet(benchmark::State& state)
{
    const auto sheet = MakeSheet();
    vell::bench::RunSave(state, *sheet, kComponents);
}
BENCHMARK(BM_SaveSheet)->Unit(benchmark::kMillisecond);

void BM_LoadSheet(benchmark::State& state)
{
    std::vector<BYTE> bytes = Store(*MakeSheet());
    vell::bench::RunLoad(state, bytes, [] { return std::make_unique<CDS_Layout>(); });
    vell::bench::ReportThroughput(state, bytes.size(), kComponents);
}
BENCHMARK(BM_LoadSheet)->Unit(benchmark::kMillisecond);

// --- Editing at size -----------------------------------------------------------------------------

// A component with nothing of its own that copies itself, so that a design version holding it can be
// duplicated.
class TrivialComponent : public CDS_Component {
public:
    IExtObject* Clone() override
    {
        auto* copy = new TrivialComponent;
        copy->CopyFrom(*this);
        return static_cast<IExtObject*>(copy);
    }
};

// A component as the placement tool makes it, not yet numbered or listed.
IExtObject* NewComponent(int index)
{
    auto* component = new TrivialComponent;
    IExtObject* object = static_cast<IExtObject*>(static_cast<CExtObject*>(component));
    object->AddRef();
    static_cast<ILayoutObject*>(component)->SetRect(CRect(index * 40, 0, index * 40 + 32, 32), FALSE);
    return object;
}

// Places the component as the placement tool does: numbered in the design version, then listed.
IExtObject* Place(CDS_Layout& layout, IExtObject* object)
{
    layout.ActiveAdopt(object);
    layout.AddTail(object);
    return object;
}

void Fill(CDS_Layout& layout, int count)
{
    for (int i = 0; i < count; ++i)
        Place(layout, NewComponent(i));
}

// Design object numbers run to 4095: past that, placed components are left unnumbered.
void EditingSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int size : {250, 1000, 4000, 16000})
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond);
}

// Numbering and listing only: how long the allocator takes for many new objects depends on what
// it was given back before, which is not the placing's doing.
void BM_PlaceComponents(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Project project;
    for (auto _ : state) {
        state.PauseTiming();
        auto designVersion = std::make_unique<CDS_DesignVersion>();
        std::vector<IExtObject*> components;
        for (int i = 0; i < count; ++i)
            components.push_back(NewComponent(i));
        state.ResumeTiming();
        for (IExtObject* component : components)
            Place(*designVersion, component);
        benchmark::DoNotOptimize(designVersion->GetCount());
        state.PauseTiming();
        designVersion.reset();
        state.ResumeTiming();
    }
    ReportPerElement(state, count);
}
BENCHMARK(BM_PlaceComponents)->Apply(EditingSizes);

void BM_DuplicateDesignVersion(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Project project;
    CDS_DesignVersion* source = &project.Current();
    Fill(*source, count);
    CDS_DesignVersionMgr* designVersions = project.GetDesignVersionMgr();
    for (auto _ : state) {
        benchmark::DoNotOptimize(designVersions->DuplicateCurrent("Copy"));
        state.PauseTiming();
        designVersions->DeleteCurrent();
        designVersions->SetCurrent(source);
        state.ResumeTiming();
    }
    ReportPerElement(state, count);
}
BENCHMARK(BM_DuplicateDesignVersion)->Apply(EditingSizes);

// The copy of the sheet alone, numbering nothing: the part of duplicating that is cloning objects,
// for comparison.
void BM_CloneSheet(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Project project;
    CDS_DesignVersion& source = project.Current();
    Fill(source, count);
    for (auto _ : state) {
        CDS_Layout copy;
        copy.CopyFrom(source);
        benchmark::DoNotOptimize(copy.GetCount());
        state.PauseTiming();
        copy.ReleaseAll();
        state.ResumeTiming();
    }
    ReportPerElement(state, count);
}
BENCHMARK(BM_CloneSheet)->Apply(EditingSizes);

// The identifiers of the design version's numbered components, in list order.
std::vector<DWORD> NumberedIDs(CDS_DesignVersion& designVersion)
{
    std::vector<DWORD> ids;
    for (POSITION position = designVersion.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = designVersion.GetNext(position);
        if (object->GetNumber() != 0)
            ids.push_back(object->GetID());
    }
    return ids;
}

// One lookup per iteration, cycling through every numbered component, so that the time is the mean
// over all places in the list.
template <typename Lookup>
void LookUpEveryComponent(benchmark::State& state, Lookup lookup)
{
    Project project;
    Fill(project.Current(), static_cast<int>(state.range(0)));
    const std::vector<DWORD> ids = NumberedIDs(project.Current());
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(project.SystemManager(), ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}

void BM_GetComponentFromID(benchmark::State& state)
{
    LookUpEveryComponent(state, [](CDS_SystemManager& manager, DWORD id) { return manager.GetComponentFromID(id); });
}
BENCHMARK(BM_GetComponentFromID)->Apply(EditingSizes)->Unit(benchmark::kMicrosecond);

void BM_GetObjectFromID(benchmark::State& state)
{
    LookUpEveryComponent(state, [](CDS_SystemManager& manager, DWORD id) { return manager.GetObjectFromID(id); });
}
BENCHMARK(BM_GetObjectFromID)->Apply(EditingSizes)->Unit(benchmark::kMicrosecond);

// Every object of the sheet, as select-all selects them.
void SelectAll(CDS_Layout& layout, CDS_ComponentMgr& selection)
{
    for (POSITION position = layout.GetHeadPosition(); position != nullptr;)
        selection.AddTail(layout.GetNext(position));
}

// The selection moved by (dx, dy), recorded as a drag records it.
CDS_UndoRedoMove* MoveRecorded(CDS_ComponentMgr& selection, int dx, int dy)
{
    auto* record = new CDS_UndoRedoMove;
    record->SetOldPositions(&selection);
    for (POSITION position = selection.GetHeadPosition(); position != nullptr;) {
        auto* object = dynamic_cast<ILayoutObject*>(selection.GetNext(position));
        CRect rect = object->GetRect();
        rect.OffsetRect(dx, dy);
        object->SetRect(rect, TRUE);
    }
    record->SetNewPositions(&selection);
    return record;
}

// A project whose design version holds `count` components, all of them selected as select-all selects
// them; the selection lets go of them before the project closes.
struct SelectedSheet {
    explicit SelectedSheet(int count)
    {
        Fill(designVersion, count);
        SelectAll(designVersion, selection);
    }
    ~SelectedSheet() { selection.RemoveAll(); }
    SelectedSheet(const SelectedSheet&) = delete;
    SelectedSheet& operator=(const SelectedSheet&) = delete;

    Project project;
    CDS_DesignVersion& designVersion = project.Current();
    CDS_ComponentMgr selection;
};

// `records` moves of the selection one unit to the right, each added to the history.
void AddOneStepMoves(CDS_Layout& layout, CDS_ComponentMgr& selection, int records)
{
    for (int i = 0; i < records; ++i)
        layout.AddUndoRecord(MoveRecorded(selection, 1, 0));
}

// Every object of the sheet moved at once, as a select-all drag records it; each iteration undoes
// and redoes the move.
void BM_UndoSelectAllMove(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SelectedSheet sheet(count);
    CDS_UndoRedoMove* record = MoveRecorded(sheet.selection, 0, 100);
    sheet.selection.RemoveAll();
    sheet.designVersion.AddUndoRecord(record);
    for (auto _ : state) {
        sheet.designVersion.Undo();
        sheet.designVersion.Redo();
    }
    ReportPerElement(state, 2 * static_cast<int64_t>(count));
}
BENCHMARK(BM_UndoSelectAllMove)->Apply(EditingSizes);

// A history of one-object moves as long as the size, on a sheet of one object; each iteration undoes
// the whole history and redoes it.
void BM_UndoRedoLongHistory(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    SelectedSheet sheet(1);
    AddOneStepMoves(sheet.designVersion, sheet.selection, records);
    sheet.selection.RemoveAll();
    for (auto _ : state) {
        for (int i = 0; i < records; ++i)
            sheet.designVersion.Undo();
        for (int i = 0; i < records; ++i)
            sheet.designVersion.Redo();
    }
    ReportPerElement(state, 2 * static_cast<int64_t>(records));
}
BENCHMARK(BM_UndoRedoLongHistory)->Apply(EditingSizes);

// Every object of the sheet moved at once as a select-all drag does it: the old places recorded, each
// object offset, the new places recorded and the record added to the history, which grows by one
// record an iteration as it does while the user keeps dragging.
void BM_SelectAllMove(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SelectedSheet sheet(count);
    int step = 1;
    for (auto _ : state) {
        sheet.designVersion.AddUndoRecord(MoveRecorded(sheet.selection, 0, step));
        step = -step;
    }
    ReportPerElement(state, count);
}
BENCHMARK(BM_SelectAllMove)->Apply(EditingSizes);

// Closing a sheet whose history holds as many one-object moves as the size: the records are
// dropped one by one, last first.
void BM_CloseLongHistory(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    SelectedSheet sheet(1);
    for (auto _ : state) {
        state.PauseTiming();
        AddOneStepMoves(sheet.designVersion, sheet.selection, records);
        state.ResumeTiming();
        sheet.designVersion.GetUndoRedoMgr().DeleteAll();
    }
    ReportPerElement(state, records);
}
BENCHMARK(BM_CloseLongHistory)->Apply(EditingSizes);

// The yardstick of BM_CloseLongHistory: the records' memory as the general heap would hold them, one
// block for each record, each of its two position arrays and its list node, made in the same order
// and freed last first, with nothing else done. It shows what the allocator and the memory behind it
// cost at each size on this machine at this moment, for the history's figures to be read against.
void BM_FreeLikeALongHistory(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    constexpr std::size_t kBlockSizes[] = {sizeof(CDS_UndoRedoMove), sizeof(CDS_UndoRedoMove::sComponent),
                                           sizeof(CDS_UndoRedoMove::sComponent), 4 * sizeof(void*)};
    std::vector<void*> blocks;
    blocks.reserve(std::size(kBlockSizes) * static_cast<std::size_t>(records));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < records; ++i)
            for (std::size_t size : kBlockSizes)
                blocks.push_back(::operator new(size));
        state.ResumeTiming();
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
            ::operator delete(*block);
        blocks.clear();
    }
    ReportPerElement(state, records);
}
BENCHMARK(BM_FreeLikeALongHistory)->Apply(EditingSizes);

// The sizes of the placing and loading of the sample library's components, up to a large design.
void LargeSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int size : {2500, 10000, 40000})
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond);
}

// `count` fibers of the sample library, each with its parameters, results and ports, made and placed
// as the placement tool does.
std::unique_ptr<CDS_DesignVersion> PlaceFibers(int count)
{
    auto designVersion = std::make_unique<CDS_DesignVersion>();
    for (int i = 0; i < count; ++i)
        Place(*designVersion, vell::bench::NewFiber(i));
    return designVersion;
}

// The design version is closed untimed. One untimed round first: memory the process touches for the
// first time costs a page fault per page (tens of microseconds under a loaded virtual machine), which
// would be paid only by the sizes that run one iteration, and is the machine's cost, not the placing's.
void BM_PlaceSampleComponents(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Libraries();
    Project project;
    PlaceFibers(count).reset();
    for (auto _ : state) {
        auto designVersion = PlaceFibers(count);
        benchmark::DoNotOptimize(designVersion->GetCount());
        state.PauseTiming();
        designVersion.reset();
        state.ResumeTiming();
    }
    ReportPerElement(state, count);
}
BENCHMARK(BM_PlaceSampleComponents)->Apply(LargeSizes);

// A design version of a chain of fibers read from memory, as opening a project reads each one.
void BM_LoadDesignVersion(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Libraries();
    std::vector<BYTE> bytes;
    {
        CDS_DesignVersion source;
        vell::bench::PlaceFiberChain(source, count);
        bytes = vell::bench::StoreBytes([&](CArchive& ar) { source.Serialize(ar); });
    }
    vell::bench::RunLoad(state, bytes, [] { return std::make_unique<CDS_DesignVersion>(); });
    ReportPerElement(state, count);
}
BENCHMARK(BM_LoadDesignVersion)->Apply(LargeSizes);

} // namespace

BENCHMARK_MAIN();

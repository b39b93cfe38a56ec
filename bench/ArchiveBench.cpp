// Saving and loading large projects is archive traffic: many small integers, doubles, strings of
// mixed lengths and collection counts through a memory file.
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRecords = 1000000;

struct Texts {
    std::vector<CString> values;
    Texts()
    {
        // Mostly short names, some descriptions, now and then a long note past the one-byte length.
        for (int length : {0, 3, 8, 12, 20, 40, 100, 300})
            values.emplace_back(std::string(static_cast<std::size_t>(length), 'n'));
    }
};

const Texts& SampleTexts()
{
    static const Texts texts;
    return texts;
}

void WriteRecords(CArchive& ar)
{
    const auto& texts = SampleTexts().values;
    for (int i = 0; i < kRecords; ++i) {
        ar << static_cast<LONG>(i) << i * 0.5;
        ar << texts[static_cast<std::size_t>(i) % texts.size()];
        ar.WriteCount(static_cast<DWORD_PTR>(i) & 0x1FFFF);
    }
}

CMemFile& StoredRecords()
{
    static CMemFile file(64 * 1024);
    if (file.GetLength() == 0) {
        CArchive ar(&file, CArchive::store);
        WriteRecords(ar);
        ar.Close();
    }
    return file;
}

void BM_ArchiveStore(benchmark::State& state)
{
    ULONGLONG bytes = 0;
    for (auto _ : state) {
        CMemFile file(64 * 1024);
        CArchive ar(&file, CArchive::store);
        WriteRecords(ar);
        ar.Close();
        bytes = file.GetLength();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);

// The same into a file whose memory is already there: the archive's own cost, without the page
// faults of fresh memory that dominate the first store.
void BM_ArchiveStoreReusingMemory(benchmark::State& state)
{
    CMemFile file(64 * 1024);
    for (auto _ : state) {
        file.SetLength(0);
        CArchive ar(&file, CArchive::store);
        WriteRecords(ar);
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.GetLength()));
}
BENCHMARK(BM_ArchiveStoreReusingMemory)->Unit(benchmark::kMillisecond);

void BM_ArchiveLoad(benchmark::State& state)
{
    CMemFile& file = StoredRecords();
    for (auto _ : state) {
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        LONG integer = 0;
        double number = 0;
        CString text;
        for (int i = 0; i < kRecords; ++i) {
            ar >> integer >> number >> text;
            benchmark::DoNotOptimize(ar.ReadCount());
        }
        benchmark::DoNotOptimize(integer);
        benchmark::DoNotOptimize(number);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.GetLength()));
}
BENCHMARK(BM_ArchiveLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The registry with one large key: a burst of writes while a handle is open, reading a hive file
// afresh, and look-ups by name. The argument is the number of values in the key; the items are the
// writes, the values parsed or the look-ups, so the time per item shows how cost grows with size.
#include "bench/ScratchFolder.h"
#include "platform/base/CString.h"
#include "platform/base/Registry.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kWritesPerBurst = 1000;
constexpr const char* kKeyPath = "Software\\Bench";

std::string valueName(int index)
{
    return "Value number " + std::to_string(index);
}

// The name as a caller might spell it: the registry folds case, so look-ups pay for that too.
std::string shouted(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// A registry directory of the benchmark's own whose current-user hive holds one key with `values`
// REG_DWORD values. The file is written here directly, so that setting up a large key costs the
// same whatever the registry's own write path costs.
class BenchRegistry {
public:
    BenchRegistry(int values, const char* name)
    {
        m_directory =
            vell::bench::MakeScratchFolder(std::string("vell-registry-bench-") + name + "-" + std::to_string(values));
        std::ofstream hive(m_directory / "HKEY_CURRENT_USER.hive", std::ios::binary);
        hive << "VellichordRegistry 1\n[Software]\n[Software\\Bench]\n";
        for (int i = 0; i < values; ++i)
            hive << '"' << valueName(i) << "\"=dword:00000000\n";
    }
    ~BenchRegistry()
    {
        vell::SetRegistryDirectory("");
        std::filesystem::remove_all(m_directory);
    }
    BenchRegistry(const BenchRegistry&) = delete;
    BenchRegistry& operator=(const BenchRegistry&) = delete;

    const std::filesystem::path& Directory() const { return m_directory; }
    void Use() const { vell::SetRegistryDirectory(CString(m_directory.string())); }

private:
    std::filesystem::path m_directory;
};

HKEY openBenchKey(REGSAM access)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kKeyPath, 0, access, &key) != ERROR_SUCCESS)
        std::abort();
    return key;
}

// Opens the key, changes 1 000 of its values (round the key when it has fewer) and closes it again,
// as a dialog saving its settings does.
void BM_RegistryWriteBurst(benchmark::State& state)
{
    const int values = static_cast<int>(state.range(0));
    const BenchRegistry registry(values, "write");
    registry.Use();
    std::vector<std::string> names;
    for (int i = 0; i < values; ++i)
        names.push_back(valueName(i));
    DWORD round = 0;
    for (auto _ : state) {
        ++round;
        HKEY key = openBenchKey(KEY_ALL_ACCESS);
        for (int i = 0; i < kWritesPerBurst; ++i) {
            const DWORD data = round * kWritesPerBurst + static_cast<DWORD>(i);
            const std::string& name = names[static_cast<std::size_t>(i % values)];
            if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data)
                != ERROR_SUCCESS)
                std::abort();
        }
        RegCloseKey(key);
    }
    state.SetItemsProcessed(state.iterations() * kWritesPerBurst);
}
BENCHMARK(BM_RegistryWriteBurst)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond);

// Reads the hive from its file each time: the registry is pointed at one of two equal copies in
// turn, which drops what it had read before.
void BM_RegistryOpenAndParse(benchmark::State& state)
{
    const int values = static_cast<int>(state.range(0));
    const BenchRegistry first(values, "parse-a");
    const BenchRegistry second(values, "parse-b");
    bool useFirst = false;
    for (auto _ : state) {
        useFirst = !useFirst;
        (useFirst ? first : second).Use();
        HKEY key = openBenchKey(KEY_READ);
        DWORD data = 0;
        DWORD size = sizeof data;
        if (RegQueryValueEx(key, "Value number 0", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size)
            != ERROR_SUCCESS)
            std::abort();
        RegCloseKey(key);
    }
    state.SetItemsProcessed(state.iterations() * values);
}
BENCHMARK(BM_RegistryOpenAndParse)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

// Queries every value of the key once, by a name spelt in another case than it was stored.
void BM_RegistryLookups(benchmark::State& state)
{
    const int values = static_cast<int>(state.range(0));
    const BenchRegistry registry(values, "lookup");
    registry.Use();
    std::vector<std::string> names;
    for (int i = 0; i < values; ++i)
        names.push_back(shouted(valueName(i)));
    HKEY key = openBenchKey(KEY_READ);
    for (auto _ : state) {
        for (const std::string& name : names) {
            DWORD data = 0;
            DWORD size = sizeof data;
            if (RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size)
                != ERROR_SUCCESS)
                std::abort();
        }
    }
    RegCloseKey(key);
    state.SetItemsProcessed(state.iterations() * values);
}
BENCHMARK(BM_RegistryLookups)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Start-up as the user meets it: the program launched offscreen on the demo project, set up the way
// scripts/run sets it up (the sample libraries and the graph controls registered, the demo copied to
// the user's data folder, an empty user component library beside it), timed from the launch to the
// first moment its event loop has nothing left to do with the main window painted (the program says
// so on standard output when VELL_STARTUP_PROBE is set). Resident memory is read at that moment.
//
// The second case starts without the user component library, the first start of a user who never
// ran scripts/run: the loading window then holds its message for a second.
#include "bench/ScratchFolder.h"
#include "testsupport/TestPaths.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kStartLimit(120);
constexpr const char* kReadyLine = "started up: ";

// Runs a program to its end; false when it could not be started or failed.
bool RunToEnd(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A home of its own, which this process and the programs it starts use: the registry, the data
// folder with the demo and the user library.
class StartupHome {
public:
    StartupHome()
    {
        m_root = vell::bench::MakeScratchFolder("vell-startup");
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("VELL_STARTUP_PROBE", "1", 1);
        const std::string vregsvr = vell::test::paths::Vregsvr();
        if (!RunToEnd({vregsvr, vell::test::paths::SampleComponents(), vell::test::paths::SampleSignals()}) ||
            !RunToEnd({vregsvr, vell::test::paths::Graph2dControl(), vell::test::paths::MatrixViewControl()}))
            throw std::runtime_error("registering the servers failed");
        fs::create_directories(DataFolder());
        fs::copy_file(vell::test::paths::DemoProject(), Demo(), fs::copy_options::overwrite_existing);
    }
    ~StartupHome()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    StartupHome(const StartupHome&) = delete;
    StartupHome& operator=(const StartupHome&) = delete;

    fs::path DataFolder() const { return m_root / "data" / "vellichord"; }
    fs::path Demo() const { return DataFolder() / "Demo.vkd"; }

    // As scripts/run leaves it: no required libraries and no user components.
    void SetUserLibrary(bool present) const
    {
        const fs::path library = DataFolder() / "Vellich_Design.clb";
        if (!present) {
            fs::remove(library);
            return;
        }
        std::ofstream file(library, std::ios::binary);
        const char empty[8] = {};
        file.write(empty, sizeof empty);
    }

private:
    fs::path m_root;
};

StartupHome& Home()
{
    static StartupHome home;
    return home;
}

struct Started {
    double seconds = 0;
    double residentMegabytes = 0;
    std::string title;
};

double ResidentMegabytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Launches the program on the demo and waits for its line; the program is ended afterwards.
Started StartOnce(benchmark::State& state)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        state.SkipWithError("no pipe");
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string program = vell::test::paths::Vellichord();
    const std::string demo = Home().Demo().string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--open"), const_cast<char*>(demo.c_str()),
                    nullptr};
    const auto launched = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    Started result;
    if (spawned != 0) {
        close(output[0]);
        state.SkipWithError("the program did not start");
        return result;
    }

    std::string text;
    const auto deadline = launched + kStartLimit;
    while (text.find('\n', text.find(kReadyLine)) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output[0], POLLIN, 0};
        char buffer[512];
        const ssize_t got = left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) > 0
                                ? read(output[0], buffer, sizeof buffer)
                                : 0;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    const auto started = std::chrono::steady_clock::now();
    const std::size_t at = text.find(kReadyLine);
    if (at == std::string::npos) {
        state.SkipWithError("the program never reported its main window ready");
    } else {
        result.seconds = std::chrono::duration<double>(started - launched).count();
        result.residentMegabytes = ResidentMegabytes(child);
        const std::size_t from = at + std::char_traits<char>::length(kReadyLine);
        result.title = text.substr(from, text.find('\n', from) - from);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(output[0]);
    return result;
}

void BM_StartOnTheDemo(benchmark::State& state)
{
    Home().SetUserLibrary(state.range(0) != 0);
    double resident = 0;
    std::string title;
    for (auto _ : state) {
        const Started started = StartOnce(state);
        if (started.title.empty())
            break;
        state.SetIterationTime(started.seconds);
        resident = std::max(resident, started.residentMegabytes);
        title = started.title;
    }
    state.counters["resident_MB"] = resident;
    state.SetLabel(title);
}
BENCHMARK(BM_StartOnTheDemo)
    ->ArgName("userLibrary")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

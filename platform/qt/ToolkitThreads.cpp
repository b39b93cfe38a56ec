#include "platform/qt/ToolkitThreads.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace vell {

namespace {

// The name Qt gives every pool thread, as the kernel keeps it (15 characters at most).
constexpr const char* kPoolThreadName = "Thread (pooled)";

bool PoolThreadRuns()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kPoolThreadName)
            return true;
    }
    return false;
}

} // namespace

void AwaitToolkitPoolThreadsEnded(std::chrono::milliseconds limit)
{
    // A detached thread leaves nothing to join or wait on: its entry in /proc goes once it has ended
    // whole, after its thread data is freed, so the wait reads that.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (PoolThreadRuns() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace vell

#include "FifoGuard.h"

#include "platform/base/tests/Deadline.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <utility>

namespace trivdata_test {

bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, std::function<void()> call)
{
    std::future<void> done = std::async(std::launch::async, std::move(call));
    if (done.wait_for(vell::test::Deadline(std::chrono::seconds(30))) == std::future_status::ready)
        return true;
    // A reader waiting in open counts as the pipe's reader, so this open does not wait; the reader's
    // open returns even though the writer is gone again at once, and its reads then see the end.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    done.wait();
    return false;
}

} // namespace trivdata_test

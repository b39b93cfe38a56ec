// Calls that open a named pipe must not wait for a writer. A test runs such a call on a thread; when
// the call hangs anyway, the guard lets it go by opening the pipe for writing, so that the test
// reports the fault instead of hanging.
#pragma once

#include <filesystem>
#include <functional>

namespace trivdata_test {

// True when `call` returned on its own. Only a call that hangs ever reaches the guard's bound; one
// that behaves returns at once.
bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, std::function<void()> call);

} // namespace trivdata_test

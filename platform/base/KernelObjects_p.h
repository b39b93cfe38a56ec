// Thread creation for the layer's own thread classes, which must record the new thread's handle and
// identifier before the thread can run (and, for an auto-deleting thread object, delete itself).
#pragma once

#include "platform/base/KernelObjects.h"

#include <functional>

namespace vell::detail {

// Creates the thread's handle and identifier, hands them to `announce` on the calling thread, then
// starts `body`, whose result becomes the exit code. The flags are CreateThread's. Null with the
// last error set on failure; the caller then forgets whatever `announce` recorded, as the body
// never runs.
HANDLE StartThread(std::function<DWORD()> body, DWORD creationFlags,
                   const std::function<void(HANDLE, DWORD)>& announce);

// The exit code of a thread whose body let an exception escape. Nothing a thread throws ends the
// process: its own code catches what it can tell the user of; what still escapes ends the thread,
// logged, with this code.
constexpr DWORD kThreadFailedExitCode = 0xE0000001;

// Logs the exception being handled as the end of a thread, and deletes it when it is a CException.
// Call it only inside a catch handler.
void LogThreadFailure() noexcept;

} // namespace vell::detail

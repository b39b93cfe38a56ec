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

} // namespace vell::detail

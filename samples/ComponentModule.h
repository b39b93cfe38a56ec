// The component library's server module: every component, catalogue entry reference, library object
// and class factory holds it, so DllCanUnloadNow answers S_OK only when none is left.
#pragma once

#include "platform/com/ServerModule.h"

namespace samples {

vell::ServerModule& ComponentModule();

} // namespace samples

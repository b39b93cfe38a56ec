// The project's system manager, as the design objects know it: they are handed its pointer by their
// container and keep it without a reference. Its operations come with the system manager itself;
// until then the framework only stores and passes the pointer.
#pragma once

#include "platform/com/Unknown.h"

struct ISystemManager : IUnknown {
};

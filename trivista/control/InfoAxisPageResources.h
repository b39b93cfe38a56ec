// The templates and texts of the Info-Window page and the three axis pages.
#pragma once

#include "platform/base/ResourceModule.h"

namespace trivista {

// Registers them in the control's module; once, from AddControlResources.
void AddInfoAxisPageResources(vell::ResourceModule& module);

} // namespace trivista


// The templates and texts of the Info-Window page and the three axis pages.
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"

// Registers them in the control's module; once, from AddControlResources.
void AddInfoAxisPageResources(vell::ResourceModule& module);

// The help every page of the control names.
inline constexpr const char* kPageHelpDocString = "Names to appear in the control";
inline constexpr const char* kPageHelpFile = "TRIVISTA CONTROL.HLP";

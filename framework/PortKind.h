// The kinds of port IComponentDynamic::AddPort makes (its `kind` argument).
#pragma once

#include "platform/base/WinTypes.h"

inline constexpr LONG PORT_KIND_INPUT = 0;
inline constexpr LONG PORT_KIND_OUTPUT = 1;

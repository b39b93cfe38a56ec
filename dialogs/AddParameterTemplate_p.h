// The template both add-parameter dialogs share; only id and caption differ.
#pragma once

#include "platform/qt/DialogTemplate.h"

namespace vell {

DialogTemplate AddParameterTemplate(const char* caption);

} // namespace vell

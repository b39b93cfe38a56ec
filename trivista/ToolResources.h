// The resources of the 3D graph's tools: the tool toolbar (its commands in order, with their
// pictures) and the status and tip texts of the tool commands. They live in a module of their own,
// so the tool menu finds them whichever module's resources are current.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace vell {
class ToolBarResource;
}

namespace trivista {

// The toolbar `id` of the tools' module, else of the current resources; null when neither has it.
const vell::ToolBarResource* FindToolBar(UINT id);
// The text `id` of the tools' module, else of the current resources: "status\ntip" for a tool
// command; empty when there is none.
CString LoadCommandString(UINT id);

} // namespace trivista

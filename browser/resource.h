// Command ids of the program's menus that the project browser's pages and views route, shared with
// the frames above them: the class library's edit and print commands and the browser's own
// (browser/Commands.h).
#pragma once

#include "browser/Commands.h"
#include "dialogs/resource.h"
#include "platform/qt/StandardCommands.h"

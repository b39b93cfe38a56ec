// Resource ids of the program's own module, shared by the application object, its frames and
// dialogs. The commands are in app/Commands.h (and the browser's and dialogs' in theirs); ids that
// belong to one class alone live in that class's header.
#pragma once

#include "app/Commands.h"
#include "browser/resource.h"
#include "dialogs/LibraryIcons.h"
#include "platform/base/WinTypes.h"

// The main frame's menu, accelerators, icon and title (no project open), and the project window's
// menu and document template string.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_VELLICTYPE = 130;

// Images of the tool bars' buttons.
inline constexpr UINT IDR_STANDARD_BAR_IMAGES = 128;
inline constexpr UINT IDR_LAYOUT_BAR_IMAGES = 166;
inline constexpr UINT IDR_PROJECT_BAR_IMAGES = 211;
inline constexpr UINT IDW_STANDARD_BAR = 0xE800;

// The caption of the "Calculate" text button: our own id, since the class library's all-files
// filter already holds the string at 61446.
inline constexpr UINT IDS_CALCULATE_CAPTION = 4821;

// The application's title (string 128).
inline constexpr const char* kApplicationTitle = "Vellichord";
// The profile's registry key below "Software".
inline constexpr const char* kRegistryKey = "Corvanta Corporation\\Vellichord Nimb\\1.0";

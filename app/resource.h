// Resource and command ids of the program's own module, shared by the application object, its frames
// and dialogs. Ids that belong to one class alone live in that class's header.
#pragma once

#include "platform/base/WinTypes.h"

// The main frame's menu, accelerators, icon and title (no project open), and the project window's
// menu and document template string.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_VELLICTYPE = 130;

// Images of the "Standard" tool bar.
inline constexpr UINT IDR_STANDARD_BAR_IMAGES = 128;
inline constexpr UINT IDW_STANDARD_BAR = 0xE800;

// Commands of the menus that are not the class library's own.
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_SIGNAL_LIBRARY_BROWSER = 32888;
inline constexpr UINT ID_COMPONENT_LIBRARY_BROWSER = 32889;
inline constexpr UINT ID_CALCULATE = 32821;
inline constexpr UINT ID_VIEW_STANDARD_BAR = 32859;
// The options sheet (Tools menu).
inline constexpr UINT ID_OPTIONS = 32861;

// The application's title (string 128).
inline constexpr const char* kApplicationTitle = "Vellichord";
// The profile's registry key below "Software".
inline constexpr const char* kRegistryKey = "Corvanta Corporation\\Vellichord Nimb\\1.0";

// Resource and command ids of the program's own module, shared by the application object, its frames
// and dialogs; those the browser and the dialogs use as well come from their folders' headers. Ids
// that belong to one class alone live in that class's header.
#pragma once

#include "browser/resource.h"
#include "dialogs/LibraryIcons.h"
#include "platform/base/WinTypes.h"

// The main frame's menu, accelerators, icon and title (no project open), and the project window's
// menu and document template string.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_VELLICTYPE = 130;
// Commands of the layout's context menu that the project window's menu bar does not offer, and its
// Delete, which the Edit menu shares.
inline constexpr UINT ID_LAYOUT_CUT = 32903;
inline constexpr UINT ID_LAYOUT_COPY = 32904;
inline constexpr UINT ID_LAYOUT_PASTE = 32905;
inline constexpr UINT ID_LAYOUT_DELETE = 32906;
inline constexpr UINT ID_LAYOUT_DUPLICATE = 32907;
inline constexpr UINT ID_PORT_PROPERTIES = 32948;
// Commands of the project window's menu that no class names: the layout view flips, resizes the
// sheet and shows the design version's parameters; New Optimization has no handler and shows grayed.
inline constexpr UINT ID_LAYOUT_FLIP = 32860;
inline constexpr UINT ID_LAYOUT_SIZE = 32984;
inline constexpr UINT ID_DESIGN_VERSION_PARAMETERS = 32985;
inline constexpr UINT ID_DESIGN_VERSION_NEW_OPTIMIZATION = 32988;

// Images of the tool bars' buttons.
inline constexpr UINT IDR_STANDARD_BAR_IMAGES = 128;
inline constexpr UINT IDR_LAYOUT_BAR_IMAGES = 166;
inline constexpr UINT IDR_PROJECT_BAR_IMAGES = 211;
inline constexpr UINT IDW_STANDARD_BAR = 0xE800;

// Commands of the menus that are not the class library's own.
inline constexpr UINT ID_SIGNAL_LIBRARY_BROWSER = 32888;
inline constexpr UINT ID_COMPONENT_LIBRARY_BROWSER = 32889;
inline constexpr UINT ID_CALCULATE = 32821;
inline constexpr UINT ID_VIEW_STANDARD_BAR = 32859;
inline constexpr UINT ID_VIEW_TOOLS_BAR = 32865;
inline constexpr UINT ID_VIEW_LAYOUT_TOOLS_BAR = 32978;
inline constexpr UINT ID_VIEW_DOCKERS_BAR = 32979;
inline constexpr UINT ID_VIEW_DESIGN_VERSION_BAR = 32980;
inline constexpr UINT ID_VIEW_COMPONENT_LIBRARY = 32911;
inline constexpr UINT ID_VIEW_PROJECT_BROWSER = 32899;
inline constexpr UINT ID_VIEW_OUTPUT_WINDOW = 118;
inline constexpr UINT ID_VIEW_PROJECT_OVERVIEW = 32920;
inline constexpr UINT ID_VIEW_PARAMETER_GROUPS = 32989;
inline constexpr UINT ID_VIEW_CUSTOMIZE = 32863;
inline constexpr UINT ID_VIEW_OPTIONS = 32861;
// The caption of the "Calculate" text button: our own id, since the class library's all-files
// filter already holds the string at 61446.
inline constexpr UINT IDS_CALCULATE_CAPTION = 4821;
// The tool-bar buttons that hold the design-version and sweep-iteration combos.
inline constexpr UINT ID_DESIGN_VERSION_COMBO = 32983;
inline constexpr UINT ID_SWEEP_ITERATION_COMBO = 32868;

// The application's title (string 128).
inline constexpr const char* kApplicationTitle = "Vellichord";
// The profile's registry key below "Software".
inline constexpr const char* kRegistryKey = "Corvanta Corporation\\Vellichord Nimb\\1.0";

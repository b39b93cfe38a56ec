// The control's menus (204, the control menu; 232, the legend's row menu), its accelerator table
// (228), the pictures of its strip buttons, the status texts of its commands and its
// about box, as resources of the control's module.
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"

namespace trivista {

inline constexpr UINT IDR_CONTROL_MENU = 204;
inline constexpr UINT IDR_ACCELERATORS = 228;
inline constexpr UINT IDR_LEGEND_MENU = 232;
inline constexpr UINT IDB_MENU_STRIP = 298;
inline constexpr UINT IDB_LEGEND_STRIP = 299;
inline constexpr UINT IDD_ABOUTBOX = 1;

// Commands of the control menu.
inline constexpr UINT ID_SERIALIZE_LOAD = 32798;
inline constexpr UINT ID_SERIALIZE_SAVE = 32799;
inline constexpr UINT ID_DATA_EDIT = 32800;
inline constexpr UINT ID_VIEW_2D = 32801;
inline constexpr UINT ID_VIEW_3D = 32802;
inline constexpr UINT ID_PALETTE_EDIT = 32805;
inline constexpr UINT ID_PALETTE_LOAD = 32806;
inline constexpr UINT ID_PALETTE_SAVE = 32807;
inline constexpr UINT ID_LOAD_DATA = 32808;
inline constexpr UINT ID_SAVE_DATA = 32809;
inline constexpr UINT ID_CONTROL_PROPERTIES = 32810;
inline constexpr UINT ID_VIEW_LEGEND = 32812;
inline constexpr UINT ID_VIEW_NAVIGATOR = 32813;
inline constexpr UINT ID_VIEW_STATUSBAR = 32814;
inline constexpr UINT ID_VIEW_TITLE = 32815;
inline constexpr UINT ID_VIEW_MAXIMIZE = 32816;
inline constexpr UINT ID_LEGEND_ACTIVATE = 32850;
inline constexpr UINT ID_LEGEND_VISIBLE = 32851;
inline constexpr UINT ID_LEGEND_DELETE = 32852;
inline constexpr UINT ID_LEGEND_PROPERTIES = 32853;
inline constexpr UINT ID_EXTERNAL_RESAMPLING = 32909;
inline constexpr UINT ID_PRINT = 32913;
inline constexpr UINT ID_PRINT_SETUP = 32914;
inline constexpr UINT ID_EXPORT_BMP = 32915;
inline constexpr UINT ID_EXPORT_EMF = 32916;
inline constexpr UINT ID_COPY_CLIPBOARD = 32917;
inline constexpr UINT ID_TAB_KEY = 33000;
inline constexpr UINT ID_ENTER_KEY = 33001;
inline constexpr UINT ID_APP_ABOUT = 57664;

// Registers the resources in the module; once, from the module's construction.
void AddControlResources(vell::ResourceModule& module);

// Makes the control's module the current resources while it lives, so that lookups by id find the
// control's menus and pictures before the program's.
class ControlResourceScope {
public:
    ControlResourceScope();
    ~ControlResourceScope();
    ControlResourceScope(const ControlResourceScope&) = delete;
    ControlResourceScope& operator=(const ControlResourceScope&) = delete;

private:
    HINSTANCE m_previous;
};

} // namespace trivista

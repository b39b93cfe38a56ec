// The Colors dialog's template and the context menu of its markers and bar.
#include "trivista/control/CUID_ColorsDlg.h"

#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Static.h"

namespace trivista {

// Registers the Colors dialog template and its menu in the module. Both are static locals, so they
// are built and registered on the first call only and stay alive until the program ends.
void AddColorsDlgResources(vell::ResourceModule& module)
{
    using vell::MenuCommand;
    using vell::MenuPopup;
    // Makes a modal popup with a caption and a system menu, using the template's font.
    constexpr DWORD kStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The palette combo box is 90 units high, its dropped-down list included, and sits on one row
    // with OK and Cancel at y 65.
    static const vell::DialogResource dialog(module, IDD_COLORS, {
        "Colors", 250, 86, kStyle, "MS Sans Serif", 8, {
            {"STATIC", "Palette &Type", IDC_STATIC, SS_LEFT, 7, 67, 48, 8},
            {"COMBOBOX", "", CUID_ColorsDlg::IDC_PALETTE_TYPE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
             56, 65, 82, 90},
            {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 146, 65, 46, 14},
            {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 197, 65, 46, 14},
        }});
    static const vell::MenuResource menu(module, IDR_COLORS_MENU, {
        MenuPopup("&Base Color Marker", {
            MenuCommand("&Modify Color ...", CUID_ColorsDlg::ID_MODIFY_COLOR),
            MenuCommand("&Delete", CUID_ColorsDlg::ID_DELETE_COLOR),
        }),
        MenuPopup("&Color Bmp", {
            MenuCommand("&Add New Color ...", CUID_ColorsDlg::ID_ADD_COLOR),
            MenuCommand("&Equal Color Distance", CUID_ColorsDlg::ID_EQUAL_DISTANCE),
        }),
    });
}

} // namespace trivista

// Dialog templates: C++ tables in the module that owns them, keyed by the template id, that
// CDialog(nIDTemplate) finds through the current resource module and then the program's own:
//
//     const vell::DialogResource kNewFolder(vell::ApplicationResources(), 262, {
//         "New Folder", 186, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8, {
//             {"STATIC", "Enter new folder name:", IDC_STATIC, SS_LEFT, 7, 7, 120, 8},
//             {"EDIT", "", 1175, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 172, 14},
//             {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 41, 50, 14},
//             {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 129, 41, 50, 14},
//         }});
//
// Sizes and positions are in dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height down.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"
#include "platform/qt/Wnd.h"

#include <vector>

// Dialog styles of a template.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The id of the controls nobody asks for by id (labels, group boxes).
constexpr UINT IDC_STATIC = 0xFFFF;

namespace vell {

// One control of a template. The control is made with WS_CHILD and, unless `hidden`, WS_VISIBLE
// added to `style`, as resource scripts do.
struct DialogItem {
    CString className; // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "SysTreeView32", ...
    CString text;
    UINT id = IDC_STATIC;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD exStyle = 0;
    bool hidden = false;
};

struct DialogTemplate {
    CString caption;
    int cx = 0; // the client area, in dialog units
    int cy = 0;
    DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    CString fontFace = "MS Sans Serif";
    int fontPointSize = 8;
    std::vector<DialogItem> items{};
    DWORD exStyle = 0;
    int x = 0; // where a child dialog goes in its parent, in dialog units
    int y = 0;
};

// A template of a module, found while it lives.
class DialogResource {
public:
    DialogResource(const ResourceModule& module, UINT id, DialogTemplate dialogTemplate);
    ~DialogResource();
    DialogResource(const DialogResource&) = delete;
    DialogResource& operator=(const DialogResource&) = delete;

    // The template `id` of the current resource module, else of the application's; null when
    // neither has it.
    static const DialogResource* Find(UINT id);

    const DialogTemplate& Template() const { return m_template; }

private:
    HINSTANCE m_module;
    UINT m_id;
    DialogTemplate m_template;
};

// The average character width (rounded up) and the height of a font, in pixels: what one dialog unit
// is four (across) and eight (down) of. An empty face is the desktop's dialog font; a face the desktop lacks
// falls back to its sans-serif font.
CSize DialogBaseUnits(const CString& fontFace, int pointSize);
// The base units of the template's font (the desktop's when the template sets none), wider where a
// one-line text of the template would not fit its control in that font.
CSize DialogBaseUnits(const DialogTemplate& dialogTemplate);
// Dialog units to pixels, rounded as the desktop does.
void MapDialogUnits(CSize baseUnits, LPRECT lpRect);

} // namespace vell

// The desktop dialog font's base units: the width in the low word, the height in the high word.
LONG GetDialogBaseUnits();

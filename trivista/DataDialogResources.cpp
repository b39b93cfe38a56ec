/*
 * Builds the templates of the graph properties dialog and the data editor in code and registers
 * them in a resource module named TRIVISTA_DATA. The dialogs run with that module as the current
 * resource handle. Templates creates the module and both dialog resources once, on first use.
 * CurrentResources swaps the resource handle in for the length of one DoModal or Create call and
 * restores the previous handle afterwards. RunDataDialog and CreateDataDialog are the two entry
 * points, and each wraps the base CDialog call in that swap.
 */
#include "trivista/DataDialogResources_p.h"

#include "trivista/CUID_DataEditorDlg.h"
#include "trivista/CUID_GraphPropertiesDlg.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/ProgressCtrl.h"
#include "platform/qt/SpinButtonCtrl.h"
#include "platform/qt/Static.h"

#include <cstddef>
#include <vector>

namespace trivista {

using namespace vell;

namespace {

using Props = CUID_GraphPropertiesDlg;
using Editor = CUID_DataEditorDlg;

// These style sets are shared by the items: editable fields, read-only value fields, drop-down
// lists, and spin buttons that take the preceding control as buddy and write its value as an
// integer. The last two are check boxes and bordered colour swatches that report clicks.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kSwatch = SS_NOTIFY | WS_BORDER;

// The X, Y and Z rows of the range table, 17 dialog units apart: the axis letter, its label and the
// shown minimum, maximum and, for X and Y, number of entries.
std::vector<DialogItem> RangeRows()
{
    struct Axis {
        const char* letter;
        UINT label;
        UINT min;
        UINT max;
        // Z uses 0 here, so its row gets four items where X and Y get five.
        UINT count; // 0: none
    };
    const Axis axes[] = {
        {"&X:", Props::IDC_X_LABEL, Props::IDC_X_MIN, Props::IDC_X_MAX, Props::IDC_X_COUNT},
        {"&Y:", Props::IDC_Y_LABEL, Props::IDC_Y_MIN, Props::IDC_Y_MAX, Props::IDC_Y_COUNT},
        {"&Z:", Props::IDC_Z_LABEL, Props::IDC_Z_MIN, Props::IDC_Z_MAX, 0},
    };
    std::vector<DialogItem> rows;
    // Rows start at y 41, below the column headers at y 30. With the 17-unit step, Y sits at 58
    // and Z at 75, so Z's 14-unit edits end at 89, above the contour check box at 100.
    int top = 41;
    for (const Axis& axis : axes) {
        // The letter sits 2 units lower than the 14-unit-high edits so that its 8-unit text lines
        // up with theirs.
        rows.push_back({"STATIC", axis.letter, IDC_STATIC, SS_LEFT, 7, top + 2, 10, 8});
        rows.push_back({"EDIT", "", axis.label, kEdit, 20, top, 80, 14});
        // The value columns at x 105, 162 and 219 match the x of the Minimum Value, Maximum Value
        // and Number of Entries headers.
        rows.push_back({"EDIT", "", axis.min, kShown, 105, top, 52, 14});
        rows.push_back({"EDIT", "", axis.max, kShown, 162, top, 52, 14});
        if (axis.count != 0)
            rows.push_back({"EDIT", "", axis.count, kShown, 219, top, 45, 14});
        top += 17;
    }
    return rows;
}

DialogTemplate GraphPropertiesTemplate()
{
    // The dialog is 345 by 292 dialog units, and each item gives x, y, width and height in the
    // same units. For example, OK at 288 with width 50 ends at 338, 7 units from the right edge,
    // matching the 7-unit left margin.
    DialogTemplate dialogTemplate{"Graph Properties", 345, 292,
            DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8, {
        {"STATIC", "Graph &Title:", IDC_STATIC, SS_LEFT, 7, 9, 44, 8},
        {"EDIT", "", Props::IDC_TITLE, kEdit, 55, 7, 210, 14},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 288, 7, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 288, 24, 50, 14},

        {"STATIC", "Label:", IDC_STATIC, SS_LEFT, 20, 30, 60, 8},
        {"STATIC", "Minimum Value:", IDC_STATIC, SS_LEFT, 105, 30, 55, 8},
        {"STATIC", "Maximum Value:", IDC_STATIC, SS_LEFT, 162, 30, 55, 8},
        {"STATIC", "Number of Entries:", IDC_STATIC, SS_LEFT, 219, 30, 64, 8},

        {"BUTTON", "Dr&aw in Contour Mode", Props::IDC_CONTOUR_MODE, kCheck, 7, 100, 110, 10},
        {"STATIC", "&Number of Contour Lines:", Props::IDC_CONTOUR_LINES_LABEL, SS_LEFT, 7, 118, 90, 8},
        {"EDIT", "", Props::IDC_CONTOUR_LINES, kEdit | ES_NUMBER, 108, 116, 36, 14},
        {"msctls_updown32", "", Props::IDC_CONTOUR_LINES_SPIN, kSpin, 144, 116, 10, 14},
        {"STATIC", "Default Contour Line &Color:", Props::IDC_CONTOUR_COLOR_LABEL, SS_LEFT, 7, 135, 92, 8},
        {"STATIC", "", Props::IDC_CONTOUR_COLOR, kSwatch, 108, 132, 24, 14},
        {"STATIC", "Contour projection", IDC_STATIC, SS_LEFT, 180, 104, 80, 8},
        {"COMBOBOX", "", Props::IDC_CONTOUR_PROJECTION, kList, 180, 116, 90, 60},

        {"BUTTON", "Use Low Data &Resolution for Better 3D Graphic Performace", Props::IDC_LOW_RESOLUTION, kCheck,
         7, 157, 240, 10},
        {"BUTTON", "Use &Light in 3D-Mode", Props::IDC_USE_LIGHT, kCheck, 7, 171, 120, 10},
        {"BUTTON", "Solid", Props::IDC_SOLID, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 186, 45, 10},
        {"BUTTON", "Wireframe", Props::IDC_WIREFRAME, BS_AUTORADIOBUTTON, 55, 186, 50, 10},
        {"BUTTON", "Dots", Props::IDC_DOTS, BS_AUTORADIOBUTTON, 110, 186, 40, 10},
        {"BUTTON", "Flat shading", Props::IDC_FLAT, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 180, 186, 60, 10},
        {"BUTTON", "Smooth shading", Props::IDC_SMOOTH, BS_AUTORADIOBUTTON, 245, 186, 70, 10},
        {"STATIC", "When drawing this object in 3D Mode &generate its palette using:", IDC_STATIC,
         SS_LEFT | WS_GROUP, 7, 202, 250, 8},
        {"COMBOBOX", "", Props::IDC_PALETTE_RANGE, kList, 7, 213, 331, 60},

        {"BUTTON", "Draw Mesh", Props::IDC_DRAW_MESH, kCheck, 7, 235, 55, 10},
        {"STATIC", "X Density:", Props::IDC_MESH_X_LABEL, SS_LEFT, 70, 236, 38, 8},
        {"EDIT", "", Props::IDC_MESH_X, kEdit, 108, 233, 36, 14},
        {"msctls_updown32", "", Props::IDC_MESH_X_SPIN, kSpin, 144, 233, 10, 14},
        {"STATIC", "Y Density:", Props::IDC_MESH_Y_LABEL, SS_LEFT, 180, 236, 38, 8},
        {"EDIT", "", Props::IDC_MESH_Y, kEdit, 218, 233, 36, 14},
        {"msctls_updown32", "", Props::IDC_MESH_Y_SPIN, kSpin, 254, 233, 10, 14},

        {"STATIC", "In &1D Mode Show:", IDC_STATIC, SS_LEFT, 7, 255, 64, 8},
        {"COMBOBOX", "", Props::IDC_1D_MODE, kList, 72, 253, 80, 60},
        {"STATIC", "&Plot Style:", Props::IDC_PLOT_STYLE_LABEL, SS_LEFT, 7, 273, 38, 8},
        {"COMBOBOX", "", Props::IDC_PLOT_STYLE, kList, 45, 271, 65, 70},
        {"STATIC", "P&oint Style:", Props::IDC_POINT_STYLE_LABEL, SS_LEFT, 120, 273, 42, 8},
        {"COMBOBOX", "", Props::IDC_POINT_STYLE, kList, 162, 271, 65, 90},
        {"STATIC", "Line Color:", Props::IDC_LINE_COLOR_LABEL, SS_LEFT, 240, 273, 38, 8},
        {"STATIC", "", Props::IDC_LINE_COLOR, kSwatch, 280, 270, 24, 14},
    }};
    // The range rows stand after the table's headers in the tab order.
    constexpr std::ptrdiff_t kAfterHeaders = 8;
    const std::vector<DialogItem> rows = RangeRows();
    // Index 8 counts the title static and edit, OK, Cancel and the four header statics. The 14
    // range items (five each for X and Y, four for Z) go right after them, ahead of the contour
    // controls.
    dialogTemplate.items.insert(dialogTemplate.items.begin() + kAfterHeaders, rows.begin(), rows.end());
    return dialogTemplate;
}

// The editor lays its controls out in pixels on every size change; the template only makes them.
DialogTemplate DataEditorTemplate()
{
    // WS_THICKFRAME and the minimize and maximize boxes let the user resize the editor. The 300 by
    // 180 unit rectangles are only its first layout.
    return {"Data Editor", 300, 180,
            DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
            "MS Sans Serif", 8, {
        {"STATIC", "", Editor::IDC_TITLE, SS_LEFT, 3, 1, 290, 9},
        {"SysListView32", "", Editor::IDC_GRID, WS_BORDER | WS_TABSTOP, 3, 12, 294, 120},
        {"msctls_progress32", "", Editor::IDC_PROGRESS, WS_BORDER, 60, 140, 180, 10, 0, true},
        {"STATIC", "Loading data...", Editor::IDC_LOADING, SS_LEFT, 60, 152, 100, 8, 0, true},
        {"BUTTON", "Save Data", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 3, 160, 50, 14},
        {"BUTTON", "Exit", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 57, 160, 50, 14},
        {"BUTTON", "Show ToolTips", Editor::IDC_SHOW_TOOLTIPS, kCheck, 180, 160, 55, 14},
        {"STATIC", "Color:", Editor::IDC_COLOR_LABEL, SS_LEFT, 245, 162, 20, 8},
        {"STATIC", "", Editor::IDC_COLOR, kSwatch, 272, 155, 20, 20},
    }};
}

struct DataDialogTemplates {
    // Member order matters here. module is declared first, so it is constructed before the two
    // DialogResource members that take it in their constructors, and it is destroyed after them.
    DataDialogTemplates()
        : module("TRIVISTA_DATA"),
          properties(module, Props::IDD, GraphPropertiesTemplate()),
          editor(module, Editor::IDD, DataEditorTemplate())
    {
    }
    ResourceModule module;
    DialogResource properties;
    DialogResource editor;
};

DataDialogTemplates& Templates()
{
    // As a function-local static, the module and both templates are built on the first dialog call
    // and reused afterwards, and the language makes that first construction thread-safe.
    static DataDialogTemplates templates;
    return templates;
}

class CurrentResources {
public:
    // The previous handle is read before the switch so that the destructor can restore it,
    // including when DoModal or Create throws.
    CurrentResources() : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(Templates().module.Handle()); }
    ~CurrentResources() { AfxSetResourceHandle(m_previous); }
    // Copying is deleted so that no second object can restore the same saved handle again.
    CurrentResources(const CurrentResources&) = delete;
    CurrentResources& operator=(const CurrentResources&) = delete;

private:
    HINSTANCE m_previous;
};

} // namespace

INT_PTR RunDataDialog(CDialog& dialog)
{
    CurrentResources resources;
    // The qualified call runs CDialog::DoModal itself, bypassing any override in the dialog's
    // class, while the data module is current. The old handle comes back when resources leaves
    // scope.
    return dialog.CDialog::DoModal();
}

BOOL CreateDataDialog(CDialog& dialog, UINT id, CWnd* parent)
{
    CurrentResources resources;
    // The handle is restored as soon as Create returns, so only the creation, not the modeless
    // dialog's later work, runs with the data module current.
    return dialog.CDialog::Create(id, parent);
}

} // namespace trivista

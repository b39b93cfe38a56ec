#include "graph2d/GraphDialogTemplates.h"

#include "graph2d/CUID_DataTableDialog.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/Static.h"

namespace {

constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

vell::DialogTemplate DataExportTemplate()
{
    using D = CUID_DataTableDialog;
    return {"Data Export",
            333,
            295,
            kModal,
            "MS Sans Serif",
            8,
            {
                {"STATIC", "Display", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
                {"COMBOBOX", "", D::IDC_DISPLAY_LIST, kDropList, 50, 7, 120, 100},
                {"BUTTON", "Data Selection", IDC_STATIC, BS_GROUPBOX, 7, 25, 319, 202},
                {"STATIC", "Curve:", IDC_STATIC, SS_LEFT, 14, 40, 34, 8},
                {"COMBOBOX", "", D::IDC_CURVE_LIST, kDropList, 50, 38, 200, 100},
                {"SysListView32", "", D::IDC_POINT_TABLE, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 14,
                 56, 305, 164},
                {"BUTTON", "Export Data", IDC_STATIC, BS_GROUPBOX, 7, 232, 319, 34},
                {"STATIC", "Export Format:", IDC_STATIC, SS_LEFT, 14, 248, 50, 8},
                {"COMBOBOX", "", D::IDC_EXPORT_FORMAT, kDropList, 66, 246, 80, 60},
                {"BUTTON", "Export Curve...", D::IDC_EXPORT_CURVE, kPush, 160, 245, 75, 14},
                {"BUTTON", "Export Display...", D::IDC_EXPORT_DISPLAY, kPush, 244, 245, 75, 14},
                {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 276, 274, 50, 14},
            }};
}

} // namespace

GraphDialogTemplates::GraphDialogTemplates(const vell::ResourceModule& module)
{
    m_templates.push_back(std::make_unique<vell::DialogResource>(module, CUID_DataTableDialog::IDD, DataExportTemplate()));
}

GraphDialogTemplates::~GraphDialogTemplates() = default;

#include "graph2d/GraphDialogTemplates.h"

#include "graph2d/CUID_ActiveDisplay.h"
#include "graph2d/CUID_DataTableDialog.h"
#include "graph2d/ModalGraphDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Edit.h"
#include "platform/qt/ListBox.h"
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

constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

vell::DialogItem OkButton(int x, int y)
{
    return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, 50, 14};
}

vell::DialogItem CancelButton(int x, int y)
{
    return {"BUTTON", "Cancel", IDCANCEL, kPush, x, y, 50, 14};
}

vell::DialogTemplate Modal(const char* caption, int cx, int cy, std::vector<vell::DialogItem> items)
{
    return {caption, cx, cy, kModal, "MS Sans Serif", 8, std::move(items)};
}

using namespace GraphDialogItems;

vell::DialogTemplate CurveSelectionTemplate()
{
    return Modal("Please Select a Curve", 186, 140,
                 {
                     {"LISTBOX", "", IDC_CURVE_LIST, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 172, 102},
                     OkButton(75, 119),
                     CancelButton(129, 119),
                 });
}

vell::DialogTemplate LabelTemplate()
{
    return Modal("Label", 230, 64,
                 {
                     {"STATIC", "New Label Text:", IDC_STATIC, SS_LEFT, 7, 10, 60, 8},
                     {"EDIT", "", IDC_LABEL_TEXT, kEdit, 70, 7, 153, 14},
                     {"BUTTON", "Append Coordinates", IDC_LABEL_APPEND, kCheck, 70, 26, 100, 10},
                     OkButton(119, 43),
                     CancelButton(173, 43),
                 });
}

vell::DialogTemplate LabelPropertiesTemplate()
{
    return Modal("Label Properties", 240, 104,
                 {
                     {"STATIC", "Text:", IDC_STATIC, SS_LEFT, 7, 10, 30, 8},
                     {"EDIT", "", IDC_LABEL_TEXT, kEdit, 40, 7, 193, 14},
                     {"STATIC", "X:", IDC_STATIC, SS_LEFT, 7, 31, 30, 8},
                     {"EDIT", "", IDC_PROPERTIES_X, kEdit, 40, 28, 75, 14},
                     {"STATIC", "Y:", IDC_STATIC, SS_LEFT, 125, 31, 10, 8},
                     {"EDIT", "", IDC_PROPERTIES_Y, kEdit, 138, 28, 75, 14},
                     {"BUTTON", "Append Coordinates", IDC_PROPERTIES_APPEND, kCheck, 40, 48, 100, 10},
                     {"BUTTON", "Font...", IDC_PROPERTIES_FONT, kPush, 40, 62, 50, 14},
                     OkButton(73, 83),
                     CancelButton(128, 83),
                     {"BUTTON", "Delete", IDC_DELETE, kPush, 183, 83, 50, 14},
                 });
}

vell::DialogTemplate MarkerTemplate()
{
    return Modal("Marker properties", 200, 104,
                 {
                     {"STATIC", "X:", IDC_STATIC, SS_LEFT, 7, 10, 12, 8},
                     {"EDIT", "", IDC_MARKER_X, kEdit, 22, 7, 70, 14},
                     {"STATIC", "Y:", IDC_STATIC, SS_LEFT, 102, 10, 12, 8},
                     {"EDIT", "", IDC_MARKER_Y, kEdit, 117, 7, 70, 14},
                     {"BUTTON", "Marker display", IDC_STATIC, BS_GROUPBOX, 7, 27, 186, 48},
                     {"BUTTON", "Both", IDC_MARKER_BOTH, kRadio | WS_GROUP | WS_TABSTOP, 15, 39, 80, 10},
                     {"BUTTON", "Horizontal", IDC_MARKER_HORIZONTAL, kRadio, 15, 50, 80, 10},
                     {"BUTTON", "Vertical", IDC_MARKER_VERTICAL, kRadio, 15, 61, 80, 10},
                     OkButton(33, 83),
                     CancelButton(88, 83),
                     {"BUTTON", "Delete", IDC_MARKER_DELETE, kPush | WS_GROUP, 143, 83, 50, 14},
                 });
}

vell::DialogTemplate RegionTemplate()
{
    return Modal("Region properties", 200, 80,
                 {
                     {"STATIC", "X1:", IDC_STATIC, SS_LEFT, 7, 10, 14, 8},
                     {"EDIT", "", IDC_REGION_X1, kEdit, 24, 7, 70, 14},
                     {"STATIC", "Y1:", IDC_STATIC, SS_LEFT, 102, 10, 14, 8},
                     {"EDIT", "", IDC_REGION_Y1, kEdit, 119, 7, 70, 14},
                     {"STATIC", "X2:", IDC_STATIC, SS_LEFT, 7, 31, 14, 8},
                     {"EDIT", "", IDC_REGION_X2, kEdit, 24, 28, 70, 14},
                     {"STATIC", "Y2:", IDC_STATIC, SS_LEFT, 102, 31, 14, 8},
                     {"EDIT", "", IDC_REGION_Y2, kEdit, 119, 28, 70, 14},
                     OkButton(33, 59),
                     CancelButton(88, 59),
                     {"BUTTON", "Delete", IDC_DELETE, kPush, 143, 59, 50, 14},
                 });
}

vell::DialogTemplate RegionToolTemplate()
{
    return Modal("Region tool properties", 170, 80,
                 {
                     {"BUTTON", "Rectangular region", IDC_TOOL_RECTANGULAR, kRadio | WS_GROUP | WS_TABSTOP, 12, 10, 100, 10},
                     {"BUTTON", "Vertical region", IDC_TOOL_VERTICAL, kRadio, 12, 25, 100, 10},
                     {"BUTTON", "Horizontal region", IDC_TOOL_HORIZONTAL, kRadio, 12, 40, 100, 10},
                     {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 58, 59, 50, 14},
                     CancelButton(113, 59),
                 });
}

vell::DialogTemplate InfoWindowTemplate()
{
    return Modal("Info-Window", 170, 110,
                 {
                     {"BUTTON", "Settings", IDC_STATIC, BS_GROUPBOX, 7, 7, 156, 74},
                     {"BUTTON", "Difference Tracer Info", IDC_INFO_DIFF_TRACER, kCheck, 15, 19, 130, 10},
                     {"BUTTON", "Marker Data", IDC_INFO_MARKER, kCheck, 15, 31, 130, 10},
                     {"BUTTON", "Current Position", IDC_INFO_POSITION, kCheck, 15, 43, 130, 10},
                     {"BUTTON", "Region Info.", IDC_INFO_REGION, kCheck, 15, 55, 130, 10},
                     {"BUTTON", "Tracer Info.", IDC_INFO_TRACER, kCheck, 15, 67, 130, 10},
                     OkButton(58, 89),
                     CancelButton(113, 89),
                 });
}

vell::DialogTemplate ActiveDisplayTemplate()
{
    return Modal("Active Display", 160, 130,
                 {
                     {"SysListView32", "", CUID_ActiveDisplay::IDC_DISPLAY_LIST,
                      LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 146, 96},
                     OkButton(48, 109),
                     CancelButton(103, 109),
                 });
}

} // namespace

GraphDialogTemplates::GraphDialogTemplates(const vell::ResourceModule& module)
{
    const auto add = [&](UINT id, vell::DialogTemplate dialogTemplate) {
        m_templates.push_back(std::make_unique<vell::DialogResource>(module, id, std::move(dialogTemplate)));
    };
    add(CUID_DataTableDialog::IDD, DataExportTemplate());
    add(CUID_ActiveDisplay::IDD, ActiveDisplayTemplate());
    add(IDD_CURVE_SELECTION, CurveSelectionTemplate());
    add(IDD_LABEL, LabelTemplate());
    add(IDD_LABEL_PROPERTIES, LabelPropertiesTemplate());
    add(IDD_MARKER_PROPERTIES, MarkerTemplate());
    add(IDD_REGION_PROPERTIES, RegionTemplate());
    add(IDD_REGION_TOOL_PROPERTIES, RegionToolTemplate());
    add(IDD_INFO_WINDOW_PROPERTIES, InfoWindowTemplate());
}

GraphDialogTemplates::~GraphDialogTemplates() = default;

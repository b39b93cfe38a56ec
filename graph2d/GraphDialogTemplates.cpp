/*
 * Builds, in code, the dialog templates of the graph control's dialogs and property-sheet pages,
 * and registers each under its resource id in the control's module. Each builder returns a
 * vell::DialogTemplate: caption, width and height in dialog units, window style, font, and a list
 * of items. Each item is given as window class, text, id, style, x, y, width and height. Modal
 * dialogs go through Modal and sheet pages through Page, which fix the style and font. The
 * constructor wraps every template in a vell::DialogResource that it keeps for the object's
 * lifetime.
 */
#include "graph2d/GraphDialogTemplates.h"

#include "graph2d/CUID_ActiveDisplay.h"
#include "graph2d/CUID_DataTableDialog.h"
#include "graph2d/CUID_PropertiesDlg.h"
#include "graph2d/ModalGraphDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Edit.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/Static.h"

namespace graph2d {

namespace {

// Frame, caption and system menu of a modal dialog; DS_SETFONT makes the template's font apply,
// and that font is what the dialog-unit coordinates are measured in.
constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A drop-down list that takes no typed text; the height given with it is the height of the opened
// list, not of the closed box.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// WS_TABSTOP lets Tab reach each push button.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// The point table is a report-style list view that keeps its selection shown when focus leaves it.
vell::DialogTemplate DataExportTemplate()
{
    using D = CUID_DataTableDialog;
    // Layout example: the dialog is 333 units wide, and both group boxes start at x 7 and are 319
    // wide, ending at 326, leaving a 7-unit margin on each side; the OK button at 276 with width
    // 50 also ends at 326.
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

// Edit boxes scroll their text sideways instead of stopping when it fills their width.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Radio buttons carry no tab stop or group of their own: a group's first button adds WS_GROUP and
// WS_TABSTOP, and the next control with WS_GROUP ends the group.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;

vell::DialogItem OkButton(int x, int y)
{
    // BS_DEFPUSHBUTTON makes OK the button that Enter presses; every OK and Cancel here is 50 by
    // 14 units.
    return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, 50, 14};
}

vell::DialogItem CancelButton(int x, int y)
{
    return {"BUTTON", "Cancel", IDCANCEL, kPush, x, y, 50, 14};
}

vell::DialogTemplate Modal(const char* caption, int cx, int cy, std::vector<vell::DialogItem> items)
{
    // Every modal template shares kModal and the same 8-point font; only the caption, size and
    // items differ.
    return {caption, cx, cy, kModal, "MS Sans Serif", 8, std::move(items)};
}

using namespace GraphDialogItems;

vell::DialogTemplate CurveSelectionTemplate()
{
    // LBS_NOTIFY makes the list box report selection changes and double-clicks to the dialog. The
    // list ends at y 109 and the buttons sit 10 units below it.
    return Modal("Please Select a Curve", 186, 140,
                 {
                     {"LISTBOX", "", IDC_CURVE_LIST, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 172, 102},
                     OkButton(75, 119),
                     CancelButton(129, 119),
                 });
}

vell::DialogTemplate LabelTemplate()
{
    // The check box lines up with the edit box's left edge at x 70, just under it.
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
    // Delete shares the row of OK and Cancel, and its id IDC_DELETE is the same one the region
    // dialog uses.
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
    // The radio group starts at "Both", which carries WS_GROUP and is the only one of the three
    // radio buttons with a tab stop.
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
    // The four edits stand in two rows, X1 and Y1 above X2 and Y2, each 70 units wide.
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
    // OK carries WS_GROUP, which ends the radio group begun at the rectangular option, so arrow
    // keys move only among the three region kinds.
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
    // The five check boxes are 12 units apart, from y 19 to 67, inside the group box that spans y
    // 7 to 81.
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
    // LVS_LIST with LVS_SINGLESEL shows the displays in list view and lets at most one be
    // selected.
    return Modal("Active Display", 160, 130,
                 {
                     {"SysListView32", "", CUID_ActiveDisplay::IDC_DISPLAY_LIST,
                      LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 146, 96},
                     OkButton(48, 109),
                     CancelButton(103, 109),
                 });
}

// A page is a child control, not a popup: DS_CONTROL lets it sit inside the sheet's dialog and
// join its Tab order.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL | DS_SETFONT;
// A sunken static that shows a bitmap; each one sits beside a "..." button.
constexpr DWORD kSwatch = SS_BITMAP | SS_SUNKEN;

vell::DialogTemplate Page(std::vector<vell::DialogItem> items)
{
    // Pages have no caption, and all of them share 250 by 190 units.
    return {"", 250, 190, kPage, "MS Sans Serif", 8, std::move(items)};
}

vell::DialogTemplate PropertiesTemplate()
{
    // The template holds only OK and Cancel, stacked at x 264 so that their right edge is at 314
    // of the 317-unit width.
    return Modal("Properties", 317, 218,
                 {
                     OkButton(264, 7),
                     CancelButton(264, 25),
                 });
}

vell::DialogTemplate AxisPageTemplate()
{
    using P = CUI_AxisTAB;
    // The Min and Max edits sit under the Automatic range check, and the tickmark group box to
    // their right spans x 140 to 225.
    return Page({
        {"STATIC", "Axis Color:", IDC_STATIC, SS_LEFT, 7, 10, 45, 8},
        {"STATIC", "", P::IDC_COLOUR, kSwatch, 55, 7, 30, 13},
        {"BUTTON", "...", P::IDC_CHOOSE_COLOUR, kPush, 90, 7, 16, 13},
        {"BUTTON", "Visible", P::IDC_VISIBLE, kCheck, 7, 27, 60, 10},
        {"BUTTON", "Crosspoint visible", P::IDC_CROSSPOINT, kCheck, 80, 27, 90, 10},
        {"STATIC", "Scale Type", IDC_STATIC, SS_LEFT, 7, 46, 45, 8},
        {"COMBOBOX", "", P::IDC_SCALE_TYPE, kDropList, 55, 44, 80, 60},
        {"STATIC", "Format:", IDC_STATIC, SS_LEFT, 7, 64, 45, 8},
        {"COMBOBOX", "", P::IDC_SCALE_FORMAT, kDropList, 55, 62, 80, 70},
        {"STATIC", "Prefix:", IDC_STATIC, SS_LEFT, 7, 82, 45, 8},
        {"EDIT", "", P::IDC_PREFIX, kEdit, 55, 80, 60, 13},
        {"STATIC", "Suffix:", IDC_STATIC, SS_LEFT, 125, 82, 30, 8},
        {"EDIT", "", P::IDC_SUFFIX, kEdit, 158, 80, 60, 13},
        {"BUTTON", "Automatic range", P::IDC_AUTO_RANGE, kCheck, 7, 100, 90, 10},
        {"STATIC", "Min Value:", IDC_STATIC, SS_LEFT, 7, 119, 45, 8},
        {"EDIT", "", P::IDC_MIN, kEdit, 55, 117, 70, 13},
        {"STATIC", "Max Value:", IDC_STATIC, SS_LEFT, 7, 137, 45, 8},
        {"EDIT", "", P::IDC_MAX, kEdit, 55, 135, 70, 13},
        {"BUTTON", "Tickmarks", IDC_STATIC, BS_GROUPBOX, 140, 105, 85, 50},
        {"STATIC", "Major:", IDC_STATIC, SS_LEFT, 148, 120, 30, 8},
        {"EDIT", "", P::IDC_MAJOR, kEdit, 182, 118, 34, 13},
        {"STATIC", "Minor:", IDC_STATIC, SS_LEFT, 148, 138, 30, 8},
        {"EDIT", "", P::IDC_MINOR, kEdit, 182, 136, 34, 13},
    });
}

vell::DialogTemplate CurvePageTemplate()
{
    using P = CUI_CurveTAB;
    // The report-style curve list allows one selection; the colour, visibility and style controls
    // sit below it.
    return Page({
        {"STATIC", "Curves:", IDC_STATIC, SS_LEFT, 7, 5, 60, 8},
        {"SysListView32", "", P::IDC_CURVES, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
         15, 230, 80},
        {"STATIC", "Color:", IDC_STATIC, SS_LEFT, 7, 104, 30, 8},
        {"STATIC", "", P::IDC_COLOUR, kSwatch, 40, 101, 30, 13},
        {"BUTTON", "...", P::IDC_CHOOSE_COLOUR, kPush, 74, 101, 16, 13},
        {"BUTTON", "Visible", P::IDC_VISIBLE, kCheck, 110, 103, 60, 10},
        {"STATIC", "Line Style:", IDC_STATIC, SS_LEFT, 7, 123, 50, 8},
        {"COMBOBOX", "", P::IDC_LINE_STYLE, kDropList, 7, 133, 110, 80},
        {"STATIC", "Line Thickness:", IDC_STATIC, SS_LEFT, 127, 123, 60, 8},
        {"COMBOBOX", "", P::IDC_THICKNESS, kDropList, 127, 133, 110, 90},
        {"STATIC", "Plot Style:", IDC_STATIC, SS_LEFT, 7, 152, 50, 8},
        {"COMBOBOX", "", P::IDC_PLOT_STYLE, kDropList, 7, 162, 110, 90},
        {"STATIC", "Point Style:", IDC_STATIC, SS_LEFT, 127, 152, 60, 8},
        {"COMBOBOX", "", P::IDC_POINT_STYLE, kDropList, 127, 162, 110, 90},
    });
}

vell::DialogTemplate GridPageTemplate()
{
    using P = CUI_GridTAB;
    // The four grid check boxes step down 16 units each, from y 10 to 58.
    return Page({
        {"BUTTON", "Grid lines at major tickmarks on X axis", P::IDC_X_MAJOR, kCheck, 10, 10, 200, 10},
        {"BUTTON", "Grid lines at minor tickmarks on X axis", P::IDC_X_MINOR, kCheck, 10, 26, 200, 10},
        {"BUTTON", "Grid lines at major tickmarks on Y axis", P::IDC_Y_MAJOR, kCheck, 10, 42, 200, 10},
        {"BUTTON", "Grid lines at minor tickmarks on Y axis", P::IDC_Y_MINOR, kCheck, 10, 58, 200, 10},
        {"BUTTON", "Show active display grid only", P::IDC_ACTIVE_ONLY, kCheck, 10, 78, 200, 10},
        {"BUTTON", "Grid color", IDC_STATIC, BS_GROUPBOX, 7, 98, 160, 52},
        {"STATIC", "Major lines", IDC_STATIC, SS_LEFT, 15, 114, 50, 8},
        {"STATIC", "", P::IDC_MAJOR_COLOUR, kSwatch, 70, 111, 30, 13},
        {"BUTTON", "...", P::IDC_CHOOSE_MAJOR, kPush, 105, 111, 16, 13},
        {"STATIC", "Minor lines", IDC_STATIC, SS_LEFT, 15, 133, 50, 8},
        {"STATIC", "", P::IDC_MINOR_COLOUR, kSwatch, 70, 130, 30, 13},
        {"BUTTON", "...", P::IDC_CHOOSE_MINOR, kPush, 105, 130, 16, 13},
    });
}

vell::DialogTemplate FontsPageTemplate()
{
    using P = CUI_FontsTAB;
    // Ids come from the page class's kSampleIds and kSelectIds tables indexed by row, so each
    // row's sample and Select button take the same index. Each sample static is 22 units high and
    // sits 34 units below the one before.
    return Page({
        {"STATIC", "Axis fonts:", IDC_STATIC, SS_LEFT, 7, 14, 60, 8},
        {"STATIC", "Axis fonts", P::kSampleIds[P::AxisRow], SS_LEFT | SS_SUNKEN, 70, 8, 110, 22},
        {"BUTTON", "Select", P::kSelectIds[P::AxisRow], kPush, 188, 11, 45, 14},
        {"STATIC", "Title font:", IDC_STATIC, SS_LEFT, 7, 48, 60, 8},
        {"STATIC", "Title font", P::kSampleIds[P::TitleRow], SS_LEFT | SS_SUNKEN, 70, 42, 110, 22},
        {"BUTTON", "Select", P::kSelectIds[P::TitleRow], kPush, 188, 45, 45, 14},
        {"STATIC", "Axis title fonts:", IDC_STATIC, SS_LEFT, 7, 82, 60, 8},
        {"STATIC", "Axis title fonts", P::kSampleIds[P::AxisTitleRow], SS_LEFT | SS_SUNKEN, 70, 76, 110, 22},
        {"BUTTON", "Select", P::kSelectIds[P::AxisTitleRow], kPush, 188, 79, 45, 14},
    });
}

vell::DialogTemplate LegendPageTemplate()
{
    // The legend page holds a single Visible check box.
    return Page({{"BUTTON", "Visible", CUI_LegendTab::IDC_VISIBLE, kCheck, 10, 10, 80, 10}});
}

vell::DialogTemplate GeneralPageTemplate()
{
    using P = CUI_GeneralTAB;
    // The four axis title edits are 16 units apart inside the Axis Titles group box, which spans y
    // 30 to 112.
    return Page({
        {"STATIC", "Graph Title:", IDC_STATIC, SS_LEFT, 7, 10, 45, 8},
        {"EDIT", "", P::IDC_GRAPH_TITLE, kEdit, 55, 8, 180, 13},
        {"BUTTON", "Axis Titles:", IDC_STATIC, BS_GROUPBOX, 7, 30, 235, 82},
        {"STATIC", "Top:", IDC_STATIC, SS_LEFT, 15, 46, 35, 8},
        {"EDIT", "", P::IDC_TOP, kEdit, 55, 44, 175, 13},
        {"STATIC", "Bottom:", IDC_STATIC, SS_LEFT, 15, 62, 35, 8},
        {"EDIT", "", P::IDC_BOTTOM, kEdit, 55, 60, 175, 13},
        {"STATIC", "Left:", IDC_STATIC, SS_LEFT, 15, 78, 35, 8},
        {"EDIT", "", P::IDC_LEFT, kEdit, 55, 76, 175, 13},
        {"STATIC", "Right:", IDC_STATIC, SS_LEFT, 15, 94, 35, 8},
        {"EDIT", "", P::IDC_RIGHT, kEdit, 55, 92, 175, 13},
    });
}

vell::DialogTemplate LabelPageTemplate()
{
    using P = UI_LABELTAB;
    // Remove Label and Properties... are stacked to the right of the list of current labels.
    return Page({
        {"STATIC", "Current Labels:", IDC_STATIC, SS_LEFT, 7, 7, 80, 8},
        {"LISTBOX", "", P::IDC_LABELS, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 170, 120},
        {"BUTTON", "Remove Label", P::IDC_REMOVE, kPush, 185, 18, 55, 14},
        {"BUTTON", "Properties...", P::IDC_PROPERTIES, kPush, 185, 36, 55, 14},
    });
}

} // namespace

GraphDialogTemplates::GraphDialogTemplates(const vell::ResourceModule& module)
{
    // Each resource is made from the same module, its id and the template moved into it, and
    // m_templates keeps it owned.
    const auto add = [&](UINT id, vell::DialogTemplate dialogTemplate) {
        m_templates.push_back(std::make_unique<vell::DialogResource>(module, id, std::move(dialogTemplate)));
    };
    // Some ids come from the dialog classes' IDD members, the others from GraphDialogItems through
    // the using directive.
    add(CUID_DataTableDialog::IDD, DataExportTemplate());
    add(CUID_ActiveDisplay::IDD, ActiveDisplayTemplate());
    add(IDD_CURVE_SELECTION, CurveSelectionTemplate());
    add(IDD_LABEL, LabelTemplate());
    add(IDD_LABEL_PROPERTIES, LabelPropertiesTemplate());
    add(IDD_MARKER_PROPERTIES, MarkerTemplate());
    add(IDD_REGION_PROPERTIES, RegionTemplate());
    add(IDD_REGION_TOOL_PROPERTIES, RegionToolTemplate());
    add(IDD_INFO_WINDOW_PROPERTIES, InfoWindowTemplate());
    add(CUID_PropertiesDlg::IDD, PropertiesTemplate());
    add(CUI_AxisTAB::IDD, AxisPageTemplate());
    add(CUI_CurveTAB::IDD, CurvePageTemplate());
    add(CUI_GridTAB::IDD, GridPageTemplate());
    add(CUI_FontsTAB::IDD, FontsPageTemplate());
    add(CUI_LegendTab::IDD, LegendPageTemplate());
    add(CUI_GeneralTAB::IDD, GeneralPageTemplate());
    add(UI_LABELTAB::IDD, LabelPageTemplate());
}

// Defaulted here, where the included headers make vell::DialogResource complete, so the vector's
// unique_ptr elements can be destroyed.
GraphDialogTemplates::~GraphDialogTemplates() = default;

} // namespace graph2d

/*
 * Builds the control's own resources in code and registers them in the control's module. These are
 * two strip-button pictures drawn on a magenta key, the control and legend menus, the accelerator
 * table, the about box and the commands' status texts. The Resources struct holds these objects
 * and is created once, as a static local, on the first call to AddControlResources. That call also
 * has the Colors dialog, the message box and the property pages register theirs.
 * ControlResourceScope makes the control's module the current resource handle for its lifetime,
 * then puts back the previous handle.
 */
#include "trivista/control/ControlResources.h"

#include "trivista/CGD_ToolManager.h"
#include "trivista/control/CMessageBoxExt.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/CUID_ColorsDlg.h"
#include "trivista/control/InfoAxisPageResources.h"
#include "trivista/control/TrivistaIds.h"
#include "trivista/control/PropPageResources.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Static.h"

#include <memory>

namespace trivista {

namespace {

using vell::MenuCommand;
using vell::MenuPopup;
using vell::MenuSeparator;

// The pictures' background: the strip buttons turn it into the button face.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Fills the half-open rectangle, with right and bottom excluded; e.g. (2, 2, 14, 4) fills 12 x 2
// pixels. Callers keep it within the 16 x 16 buffer.
void FillRect(vell::PixelBuffer& pixels, int left, int top, int right, int bottom, COLORREF color)
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            pixels.At(x, y) = vell::ColorToPixel(color);
    }
}

// Three lines of a menu over a small arrow pointing down.
vell::PixelBuffer DrawMenuStrip()
{
    vell::PixelBuffer pixels(16, 16, vell::ColorToPixel(kKey));
    // Draws three bars 2 pixels high at y 2, 5 and 8, with one key pixel between them.
    for (const int y : {2, 5, 8})
        FillRect(pixels, 2, y, 14, y + 2, RGB(0, 0, 0));
    // Each row is one pixel narrower on each side: 8 pixels wide at y 11, then 6, 4 and 2 at y 14,
    // so the arrow points down.
    for (int row = 0; row < 4; ++row)
        FillRect(pixels, 4 + row, 11 + row, 12 - row, 12 + row, RGB(0, 0, 128));
    return pixels;
}

// Three legend rows: a coloured swatch with a line of text beside it.
vell::PixelBuffer DrawLegendStrip()
{
    vell::PixelBuffer pixels(16, 16, vell::ColorToPixel(kKey));
    FillRect(pixels, 1, 1, 15, 15, RGB(255, 255, 255));
    const COLORREF swatches[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
    for (int row = 0; row < 3; ++row) {
        // Rows start 5 pixels apart, at y 2, 7 and 12. Each holds a 4 x 3 swatch with a one-pixel
        // text line beside its middle.
        const int top = 2 + 5 * row;
        FillRect(pixels, 2, top, 6, top + 3, swatches[row]);
        FillRect(pixels, 8, top + 1, 14, top + 2, RGB(64, 64, 64));
    }
    return pixels;
}

std::vector<vell::MenuItemTemplate> ControlMenu()
{
    // Everything hangs under one popup, the menu's only top-level item. The shortcut after each
    // tab is only text, and the keys themselves come from the accelerator table in Resources, so
    // the two must be kept alike by hand.
    return {MenuPopup("Control", {
        MenuPopup("&View", {
            MenuCommand("&2D Mode\tALT-2", ID_VIEW_2D),
            MenuCommand("&3D Mode\tALT-3", ID_VIEW_3D),
            MenuSeparator(),
            MenuCommand("Graph &Title", ID_VIEW_TITLE),
            MenuCommand("&Info Window", ID_TOOL_INFO),
            MenuCommand("&Legend Window", ID_VIEW_LEGEND),
            MenuCommand("&Navigator Window", ID_VIEW_NAVIGATOR),
            MenuCommand("&Status Bar", ID_VIEW_STATUSBAR),
            MenuSeparator(),
            MenuCommand("Maximize &View\tCtrl+F11", ID_VIEW_MAXIMIZE),
        }),
        MenuPopup("&Tools", {
            MenuCommand("&Select", ID_TOOL_SELECT),
            MenuCommand("P&an", ID_TOOL_PAN),
            MenuCommand("Z&oom", ID_TOOL_ZOOM),
            MenuCommand("&Label", ID_TOOL_LABEL),
            MenuCommand("&Marker", ID_TOOL_MARKER),
            MenuCommand("&Tracer", ID_TOOL_TRACER),
            MenuCommand("&Difference Tracer", ID_TOOL_DIFFTRACER),
            MenuCommand("Reg&ion", ID_TOOL_REGION),
            MenuSeparator(),
            MenuCommand("&Grid", ID_TOOL_GRID),
            MenuCommand("Mes&h", ID_TOOL_MESH),
        }),
        MenuCommand("&External Resampling", ID_EXTERNAL_RESAMPLING),
        MenuSeparator(),
        MenuCommand("Lo&ad Data\tCtrl+O", ID_LOAD_DATA),
        MenuCommand("Sav&e Data\tCtrl+S", ID_SAVE_DATA),
        MenuPopup("Seriali&ze", {
            MenuCommand("&Load Trivista\tAlt+Ctrl+O", ID_SERIALIZE_LOAD),
            MenuCommand("&Save Trivista\tAlt+Ctrl+S", ID_SERIALIZE_SAVE),
        }),
        MenuPopup("Palette", {
            MenuCommand("Load Palette", ID_PALETTE_LOAD),
            MenuCommand("Save Palette", ID_PALETTE_SAVE),
            MenuCommand("Edit Palette", ID_PALETTE_EDIT),
        }),
        MenuSeparator(),
        MenuCommand("&Print...\tCtrl+P", ID_PRINT),
        MenuCommand("Pri&nt setup...", ID_PRINT_SETUP),
        MenuCommand("&Copy to clipboard", ID_COPY_CLIPBOARD),
        MenuPopup("E&xport", {
            MenuCommand("Export to &BMP...", ID_EXPORT_BMP),
            MenuCommand("Export to &EMF...", ID_EXPORT_EMF),
        }),
        MenuSeparator(),
        MenuCommand("Control P&roperties\tAlt+Enter", ID_CONTROL_PROPERTIES),
        MenuPopup("&Help", {MenuCommand("&About", ID_APP_ABOUT)}),
    })};
}

std::vector<vell::MenuItemTemplate> LegendMenu()
{
    return {MenuPopup("Legend", {
        MenuCommand("&Activate", ID_LEGEND_ACTIVATE),
        MenuCommand("&Visible", ID_LEGEND_VISIBLE),
        MenuSeparator(),
        MenuCommand("&Data", ID_DATA_EDIT),
        MenuCommand("&Properties", ID_LEGEND_PROPERTIES),
        MenuSeparator(),
        MenuCommand("De&lete", ID_LEGEND_DELETE),
    })};
}

// The icon static has no text; OK sits at the top right of the 217 x 55 unit box.
vell::DialogTemplate AboutBox()
{
    return {"About Trivista", 217, 55, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            "MS Sans Serif", 8, {
        {"STATIC", "", IDC_STATIC, SS_ICON, 10, 10, 20, 20},
        {"STATIC", "Trivista ActiveX Control, Version 1.0", IDC_STATIC, SS_LEFT | SS_NOPREFIX, 40, 10, 119, 8},
        {"STATIC", "Corvanta Corporation", IDC_STATIC, SS_LEFT, 40, 25, 119, 8},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 7, 32, 14},
    }};
}

// Holds every resource object built here, so they all share one lifetime. Members are initialised
// in declaration order, and the initialiser list follows that order.
struct Resources {
    // Ctrl+F10, Enter and Tab are the accelerators that have no menu item.
    explicit Resources(const vell::ResourceModule& module)
        : menuStrip(module, IDB_MENU_STRIP, &DrawMenuStrip),
          legendStrip(module, IDB_LEGEND_STRIP, &DrawLegendStrip),
          controlMenu(module, IDR_CONTROL_MENU, ControlMenu()),
          legendMenu(module, IDR_LEGEND_MENU, LegendMenu()),
          accelerators(module, IDR_ACCELERATORS, {
              {"Alt+2", ID_VIEW_2D},
              {"Alt+3", ID_VIEW_3D},
              {"Ctrl+O", ID_LOAD_DATA},
              {"Ctrl+Alt+O", ID_SERIALIZE_LOAD},
              {"Ctrl+P", ID_PRINT},
              {"Ctrl+S", ID_SAVE_DATA},
              {"Ctrl+Alt+S", ID_SERIALIZE_SAVE},
              {"Ctrl+F10", kMenuStripId},
              {"Ctrl+F11", ID_VIEW_MAXIMIZE},
              {"Enter", ID_ENTER_KEY},
              {"Alt+Enter", ID_CONTROL_PROPERTIES},
              {"Tab", ID_TAB_KEY},
          }),
          about(module, IDD_ABOUTBOX, AboutBox())
    {
    }
    vell::BitmapResource menuStrip;
    vell::BitmapResource legendStrip;
    vell::MenuResource controlMenu;
    vell::MenuResource legendMenu;
    vell::AcceleratorResource accelerators;
    vell::DialogResource about;
};

} // namespace

// The function-local static builds and registers these resources once, however often this is
// called, and keeps them alive until the program ends. The calls and AddStrings below still run on
// every call.
void AddControlResources(vell::ResourceModule& module)
{
    static const Resources resources(module);
    // The other parts register their resources in the same module as the control's own.
    AddColorsDlgResources(module);
    AddMessageBoxResources(module);
    AddInfoAxisPageResources(module);
    AddPropPageResources(module);
    // The status text of each command, then after the line break its tip.
    module.AddStrings({
        {ID_SERIALIZE_LOAD, "Load the graph from a file\nLoad Trivista"},
        {ID_SERIALIZE_SAVE, "Save the graph to a file\nSave Trivista"},
        {ID_VIEW_2D, "Show the graph in 2D\n2D Mode"},
        {ID_VIEW_3D, "Show the graph in 3D\n3D Mode"},
        {ID_PALETTE_EDIT, "Edit Palette"},
        {ID_PALETTE_LOAD, "Load palette"},
        {ID_PALETTE_SAVE, "Save palette"},
        {ID_LOAD_DATA, "Load data from a file\nLoad Data"},
        {ID_SAVE_DATA, "Save the active data to a file\nSave Data"},
        {ID_CONTROL_PROPERTIES, "Edit the control's properties\nProperties"},
        {ID_VIEW_LEGEND, "Show or hide the legend window\nLegend"},
        {ID_VIEW_NAVIGATOR, "Show or hide the navigator window\nNavigator"},
        {ID_VIEW_STATUSBAR, "Show or hide the status bar\nStatus Bar"},
        {ID_VIEW_TITLE, "Show or hide the graph title\nTitle"},
        {ID_VIEW_MAXIMIZE, "Hide every window but the graph\nMaximize View"},
        {ID_EXTERNAL_RESAMPLING, "Call external resample"},
        {ID_PRINT, "Print the graph\nPrint"},
        {ID_PRINT_SETUP, "Change the printer and the printing options\nPrint Setup"},
        {ID_EXPORT_BMP, "Export the graph to a bitmap file\nExport BMP"},
        {ID_EXPORT_EMF, "Export the graph to a metafile\nExport EMF"},
        {ID_COPY_CLIPBOARD, "Copy the graph to the clipboard\nCopy"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    });
}

// The previous handle is read in the initialiser, before the switch, so that the destructor can
// restore it. Nested scopes therefore unwind in reverse order.
ControlResourceScope::ControlResourceScope() : m_previous(AfxGetResourceHandle())
{
    AfxSetResourceHandle(CTrivistaCtrlApp::Instance().Resources().Handle());
}

// Restores the handle saved at construction, whatever other code set in between.
ControlResourceScope::~ControlResourceScope()
{
    AfxSetResourceHandle(m_previous);
}

} // namespace trivista

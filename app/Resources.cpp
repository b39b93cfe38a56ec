// The program's menus, accelerators, strings, tool-bar images, cursor and icons. Dialog templates and
// their pictures live with their dialogs.
#include "app/Resources.h"

#include "app/CGM_DrawTool.h"
#include "app/CGM_DrawObjectTools.h"
#include "app/CGM_MonitorTool.h"
#include "app/CGM_ZoomTool.h"
#include "app/CUID_Overview.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"

#include "app/resource.h"
#include "model/CDS_Subsystem.h"
#include "platform/base/ResourceModule.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/SECToolBarManager.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>

namespace {

using vell::MenuCommand;
using vell::MenuPopup;
using vell::MenuSeparator;

constexpr UINT ID_HELP_INDEX = 57667;
constexpr UINT IDC_HAND_CURSOR = 261;

struct Strings {
    Strings()
    {
        vell::ApplicationResources().AddStrings({
            {IDR_MAINFRAME, kApplicationTitle},
            {IDR_VELLICTYPE, "\nProject\nProject\nVellichord Projects (*.vkd)\n.vkd\nVellichordProject\nVellichord Project"},
            {ID_FILE_NEW, "Create a new project\nNew"},
            {ID_FILE_OPEN, "Open an existing project\nOpen"},
            {ID_FILE_CLOSE, "Close the active project\nClose"},
            {ID_FILE_SAVE, "Save the active project\nSave"},
            {ID_FILE_SAVE_AS, "Save the active project with a new name\nSave As"},
            {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
            {ID_APP_EXIT, "Quit the application; prompts to save projects\nExit"},
            {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
            {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
            {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
            {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
            {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
            {ID_SIGNAL_LIBRARY_BROWSER, "Browse the installed signal libraries\nSignal Library Browser"},
            {ID_COMPONENT_LIBRARY_BROWSER, "Browse the installed component libraries\nComponent Library Browser"},
            {IDS_CALCULATE_CAPTION, "Calculate..."},
            {20538, "Customize"},
            {110, "Commands"},
            {ID_VIEW_COMPONENT_LIBRARY, "Show or hide the component library\nComponent Library"},
            {ID_VIEW_PROJECT_BROWSER, "Show or hide the project browser\nProject Browser"},
            {ID_VIEW_OUTPUT_WINDOW, "Show or hide the calculation output\nOutput Window"},
            {ID_VIEW_PROJECT_OVERVIEW, "Show or hide the project overview\nProject Overview"},
            {ID_VIEW_PARAMETER_GROUPS, "Show or hide the parameter groups\nParameter Groups"},
            {ID_CALCULATE, "Calculate the project\nCalculate"},
            {ID_FILE_PRINT, "Print the active layout\nPrint"},
            {ID_EDIT_CUT, "Cut the selection\nCut"},
            {ID_EDIT_COPY, "Copy the selection\nCopy"},
            {ID_EDIT_PASTE, "Insert the clipboard's contents\nPaste"},
            {ID_EDIT_UNDO, "Undo the last action\nUndo"},
            {ID_EDIT_REDO, "Redo the action undone last\nRedo"},
            {CVellich_DesignDoc::ID_DRAW_TOOL, "Use the Draw Tool to draw components.\nDraw Tool"},
            {CVellich_DesignDoc::ID_MONITOR_TOOL, "Monitor Tool: Create/destroy monitors on Output ports.\nMonitor Tool"},
            {CVellich_DesignDoc::ID_ZOOM_TOOL,
             "Zoom Tool: Left mouse button to zoom in. Right mouse button to zoom out.\nZoom Tool"},
            {CVellich_DesignDoc::ID_DRAW_INPUT_PORT,
             "Draw Input Port Tool: Draw Input ports on subsystems.\nDraw - Input Port Tool"},
            {CVellich_DesignDoc::ID_DRAW_OUTPUT_PORT,
             "Draw Output Port Tool: Draw Output ports on subsystems.\nDraw - Output Port Tool"},
            {CVellich_DesignDoc::ID_LAYOUT_TOOL, "Layout Tool: Select, move and link components.\nLayout Tool"},
            {CVellich_DesignDoc::ID_DRAW_CIRCLE, "Draw Circle on the Layout.\nDraw - Circle Tool"},
            {CVellich_DesignDoc::ID_DRAW_RECTANGLE, "Draw Rectangle on the Layout.\nDraw - Rectangle Tool"},
            {CVellich_DesignDoc::ID_DRAW_LINE, "Draw Line on the Layout.\nDraw - Line Tool"},
            {CVellich_DesignDoc::ID_DRAW_TEXT_LABEL, "Draw Text Label on the Layout.\nDraw - Text Label Tool"},
            {CVellich_DesignDoc::ID_DRAW_BITMAP, "Draw Bitmap on the Layout.\nDraw - Bitmap Tool"},
            // The layout view's commands.
            {ID_LAYOUT_FLIP, "Flip the selection horizontally.\nFlip"},
            {ID_LAYOUT_SIZE, "Change layout size\nLayout size"},
            {CVellich_DesignLayoutView::ID_LOAD_COMPONENT, "Load a component from a file."},
            {CVellich_DesignLayoutView::ID_SAVE_COMPONENT_AS, "Save a component to a file."},
            {CVellich_DesignLayoutView::ID_OVERVIEW_WINDOW, "Overview Window."},
            {CVellich_DesignLayoutView::ID_PAN_DELAY, "Pan Delay."},
            {CVellich_DesignLayoutView::ID_PAN_INSTANT, "Pan Instant."},
            {ID_LAYOUT_DELETE, "Delete the selection\nDelete"},
            {CVellich_DesignLayoutView::ID_EDIT_DUPLICATE, "Duplicate the selection\nDuplicate"},
            {CVellich_DesignDoc::ID_BACK_ONE, "Move the selected object one place toward the back\nBack One"},
            {CVellich_DesignDoc::ID_FORWARD_ONE, "Move the selected object one place toward the front\nForward One"},
            {CVellich_DesignDoc::ID_TO_BACK, "Move the selected object behind all others\nTo Back"},
            {CVellich_DesignDoc::ID_TO_FRONT, "Move the selected object in front of all others\nTo Front"},
            {CVellich_DesignDoc::ID_CREATE_SUBSYSTEM, "Add an empty subsystem to the layout\nCreate subsystem"},
            {CVellich_DesignDoc::ID_LOOK_INSIDE, "Show the layout inside the selected subsystem\nLook inside"},
            {CVellich_DesignDoc::ID_CLOSE_SUBSYSTEM,
             "Close the subsystem shown and return to its outer layout\nClose subsystem"},
            {CVellich_DesignDoc::ID_COMPONENT_PROPERTIES,
             "Change the properties of the selected object\nComponent Properties"},
            {ID_DESIGN_VERSION_PARAMETERS, "Change the parameters of the current design version\nParameters"},
            {CVellich_DesignDoc::ID_ZOOM_IN, "Zoom in on the layout\nZoom In"},
            {CVellich_DesignDoc::ID_ZOOM_OUT, "Zoom out of the layout\nZoom Out"},
            {CVellich_DesignDoc::ID_ZOOM_TO_WINDOW, "Fit the whole layout into the window\nZoom to Window"},
            {CVellich_DesignLayoutView::ID_ZOOM_ONE_TO_ONE, "Show the layout at its actual size\nZoom 1:1"},
            {CVellich_DesignDoc::ID_ZOOM_PERCENT, "Choose the zoom percentage of the layout\nZoom Percent"},
            {ID_ZOOM_10, "Show the layout at 10 percent\n10%"},
            {ID_ZOOM_50, "Show the layout at 50 percent\n50%"},
            {ID_ZOOM_75, "Show the layout at 75 percent\n75%"},
            {ID_ZOOM_100, "Show the layout at 100 percent\n100%"},
            {ID_ZOOM_150, "Show the layout at 150 percent\n150%"},
            {ID_ZOOM_200, "Show the layout at 200 percent\n200%"},
            {ID_ZOOM_400, "Show the layout at 400 percent\n400%"},
            {ID_ZOOM_800, "Show the layout at 800 percent\n800%"},
            // The project's commands.
            {CVellich_DesignDoc::ID_REFRESH_LAYOUT, "Redraw every view of the project\nRefresh Layout"},
            {CVellich_DesignDoc::ID_ADD_DESIGN_VERSION, "Add a new design version to the project\nAdd Design Version"},
            {CVellich_DesignDoc::ID_DUPLICATE_DESIGN_VERSION,
             "Copy the current design version into a new one\nDuplicate Design Version"},
            {CVellich_DesignDoc::ID_DELETE_DESIGN_VERSION, "Delete the current design version\nDelete Design Version"},
            {CVellich_DesignDoc::ID_SET_TOTAL_SWEEP_ITERATIONS,
             "Set the number of sweep iterations of the current design version\nSet Total Sweep Iterations"},
            {CVellich_DesignDoc::ID_SET_CURRENT_SWEEP_ITERATION, "Choose the current sweep iteration\nSweep Iteration"},
            {CVellich_DesignDoc::ID_PREVIOUS_SWEEP_ITERATION,
             "Go to the previous sweep iteration\nPrevious Sweep Iteration"},
            {CVellich_DesignDoc::ID_NEXT_SWEEP_ITERATION, "Go to the next sweep iteration\nNext Sweep Iteration"},
            {CVellich_DesignDoc::ID_DESIGN_VERSION_PROPERTIES,
             "Change the properties of the current design version\nDesign Version Properties"},
            {ID_DESIGN_VERSION_NEW_OPTIMIZATION, "Create a new optimization\nNew Optimization"},
            {CVellich_DesignDoc::ID_GRAPH_BUILDER,
             "Make a graph of one quantity of the project against another\nGraph Builder"},
            {CVellich_DesignDoc::ID_SPREAD_LINEAR, "Linear parameter value spread\nLinear"},
            {CVellich_DesignDoc::ID_SPREAD_ONE_MINUS_LOG, "1 - log Parameter Value spread\n1-log"},
            {CVellich_DesignDoc::ID_SPREAD_LOG, "log Parameter Value Spread\nlog"},
            // The main frame's own commands.
            {ID_VIEW_STANDARD_BAR, "Show or hide the Standard tool bar\nStandard"},
            {ID_VIEW_LAYOUT_TOOLS_BAR, "Show or hide the Layout Tools tool bar\nLayout Tools"},
            {ID_VIEW_DESIGN_VERSION_BAR, "Show or hide the Design Version tool bar\nDesign Version"},
            {ID_VIEW_DOCKERS_BAR, "Show or hide the Dockers tool bar\nDockers"},
            {ID_VIEW_TOOLS_BAR, "Show or hide the Tools tool bar\nTools"},
            {ID_VIEW_CUSTOMIZE, "Customize the tool bars and their buttons\nCustomize"},
            {ID_VIEW_OPTIONS, "Change the program's options\nOptions"},
            {ID_HELP_INDEX, "List the help topics\nHelp Topics"},
        });
    }
} const kStrings;

vell::MenuItemTemplate FileMenu(bool projectOpen)
{
    std::vector<vell::MenuItemTemplate> items{
        MenuCommand("&New\tCtrl+N", ID_FILE_NEW),
        MenuCommand("&Open...\tCtrl+O", ID_FILE_OPEN),
    };
    if (projectOpen) {
        items.push_back(MenuCommand("&Close", ID_FILE_CLOSE));
        items.push_back(MenuCommand("&Save\tCtrl+S", ID_FILE_SAVE));
        items.push_back(MenuCommand("Save &As...", ID_FILE_SAVE_AS));
        items.push_back(MenuSeparator());
        items.push_back(MenuCommand("&Print...\tCtrl+P", ID_FILE_PRINT));
    } else {
        items.push_back(MenuSeparator());
    }
    items.push_back(MenuCommand("P&rint Setup", ID_FILE_PRINT_SETUP));
    if (projectOpen) {
        items.push_back(MenuSeparator());
        items.push_back(MenuCommand("Ca&lculate...\tCtrl+F5", ID_CALCULATE));
    }
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("Recent File", ID_FILE_MRU_FILE1, MF_STRING | MF_GRAYED));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("E&xit", ID_APP_EXIT));
    return MenuPopup("&File", std::move(items));
}

vell::MenuItemTemplate ViewMenu(bool projectOpen)
{
    std::vector<vell::MenuItemTemplate> items{
        MenuPopup("&Toolbars", {
            MenuCommand("&Standard", ID_VIEW_STANDARD_BAR),
            MenuCommand("&Layout Tools", ID_VIEW_LAYOUT_TOOLS_BAR),
            MenuCommand("Design &Version", ID_VIEW_DESIGN_VERSION_BAR),
            MenuCommand("&Dockers", ID_VIEW_DOCKERS_BAR),
            MenuCommand("&Tools", ID_VIEW_TOOLS_BAR),
        }),
        MenuCommand("&Component Library\tCtrl+1", ID_VIEW_COMPONENT_LIBRARY),
        MenuCommand("Project &Browser\tCtrl+2", ID_VIEW_PROJECT_BROWSER),
        MenuCommand("&Output Window\tCtrl+3", ID_VIEW_OUTPUT_WINDOW),
        MenuCommand("Project O&verview\tCtrl+4", ID_VIEW_PROJECT_OVERVIEW),
        MenuCommand("Parameter &Groups\tCtrl+5", ID_VIEW_PARAMETER_GROUPS),
        MenuCommand("&Status Bar", ID_VIEW_STATUS_BAR),
    };
    if (projectOpen) {
        items.push_back(MenuSeparator());
        items.push_back(MenuPopup("&Zoom Percent", {
            MenuCommand("10%", ID_ZOOM_10),
            MenuCommand("50%", ID_ZOOM_50),
            MenuCommand("75%", ID_ZOOM_75),
            MenuCommand("100%", ID_ZOOM_100),
            MenuCommand("150%", ID_ZOOM_150),
            MenuCommand("200%", ID_ZOOM_200),
            MenuCommand("400%", ID_ZOOM_400),
            MenuCommand("800%", ID_ZOOM_800),
        }));
        items.push_back(MenuCommand("Zoom &In", CVellich_DesignDoc::ID_ZOOM_IN));
        items.push_back(MenuCommand("Zoom Ou&t", CVellich_DesignDoc::ID_ZOOM_OUT));
        items.push_back(MenuCommand("Zoom to &Window", CVellich_DesignDoc::ID_ZOOM_TO_WINDOW));
        items.push_back(MenuCommand("Zoom &1:1", CVellich_DesignLayoutView::ID_ZOOM_ONE_TO_ONE));
        items.push_back(MenuSeparator());
        items.push_back(MenuCommand("&Refresh Layout\tCtrl+W", CVellich_DesignDoc::ID_REFRESH_LAYOUT));
    }
    return MenuPopup("&View", std::move(items));
}

vell::MenuItemTemplate ToolsMenu(bool projectOpen)
{
    std::vector<vell::MenuItemTemplate> items;
    if (projectOpen) {
        items.push_back(MenuCommand("&Graph Builder...", CVellich_DesignDoc::ID_GRAPH_BUILDER));
        items.push_back(MenuPopup("Sweep Iteration &Spread", {
            MenuCommand("Linear", CVellich_DesignDoc::ID_SPREAD_LINEAR),
            MenuCommand("1 - log", CVellich_DesignDoc::ID_SPREAD_ONE_MINUS_LOG),
            MenuCommand("log", CVellich_DesignDoc::ID_SPREAD_LOG),
        }));
        items.push_back(MenuSeparator());
    }
    items.push_back(MenuCommand("&Component Library Browser...", ID_COMPONENT_LIBRARY_BROWSER));
    items.push_back(MenuCommand("&Signal Library Browser...", ID_SIGNAL_LIBRARY_BROWSER));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("Cu&stomize...", ID_VIEW_CUSTOMIZE));
    items.push_back(MenuCommand("&Options...", ID_VIEW_OPTIONS));
    return MenuPopup("&Tools", std::move(items));
}

vell::MenuItemTemplate HelpMenu()
{
    return MenuPopup("&Help", {
        MenuCommand("&Help Topics", ID_HELP_INDEX),
        MenuSeparator(),
        MenuCommand("&About Vellichord", ID_APP_ABOUT),
    });
}

const vell::MenuResource kMainMenu(vell::ApplicationResources(), IDR_MAINFRAME, {
    FileMenu(false),
    ViewMenu(false),
    ToolsMenu(false),
    HelpMenu(),
});

const vell::MenuResource kProjectMenu(vell::ApplicationResources(), IDR_VELLICTYPE, {
    FileMenu(true),
    MenuPopup("&Edit", {
        MenuCommand("&Undo\tCtrl+Z", ID_EDIT_UNDO),
        MenuCommand("&Redo\tCtrl+Y", ID_EDIT_REDO),
        MenuSeparator(),
        MenuCommand("Cu&t\tCtrl+X", ID_EDIT_CUT),
        MenuCommand("&Copy\tCtrl+C", ID_EDIT_COPY),
        MenuCommand("&Paste\tCtrl+V", ID_EDIT_PASTE),
        MenuCommand("Du&plicate\tCtrl+D", CVellich_DesignLayoutView::ID_EDIT_DUPLICATE),
        MenuCommand("&Delete\tDel", ID_LAYOUT_DELETE),
        MenuSeparator(),
        MenuPopup("&Layout Tools", {
            MenuCommand("&Layout", CVellich_DesignDoc::ID_LAYOUT_TOOL),
            MenuCommand("Monitor", CVellich_DesignDoc::ID_MONITOR_TOOL),
            MenuCommand("Draw &Input Port", CVellich_DesignDoc::ID_DRAW_INPUT_PORT),
            MenuCommand("Draw &Output Port", CVellich_DesignDoc::ID_DRAW_OUTPUT_PORT),
            MenuCommand("&Zoom", CVellich_DesignDoc::ID_ZOOM_TOOL),
            MenuSeparator(),
            MenuCommand("Draw &Rectangle", CVellich_DesignDoc::ID_DRAW_RECTANGLE),
            MenuCommand("Draw &Circle", CVellich_DesignDoc::ID_DRAW_CIRCLE),
            MenuCommand("Draw Li&ne", CVellich_DesignDoc::ID_DRAW_LINE),
            MenuCommand("Draw &Text Label", CVellich_DesignDoc::ID_DRAW_TEXT_LABEL),
            MenuCommand("Draw &Bitmap", CVellich_DesignDoc::ID_DRAW_BITMAP),
        }),
        MenuPopup("C&omponent", {
            MenuCommand("&Create Subsystem", CVellich_DesignDoc::ID_CREATE_SUBSYSTEM),
            MenuCommand("Look &inside", CVellich_DesignDoc::ID_LOOK_INSIDE),
            MenuCommand("&Close subsystem", CVellich_DesignDoc::ID_CLOSE_SUBSYSTEM),
            MenuSeparator(),
            MenuCommand("B&ack One", CVellich_DesignDoc::ID_BACK_ONE),
            MenuCommand("F&orward One", CVellich_DesignDoc::ID_FORWARD_ONE),
            MenuCommand("To &Back", CVellich_DesignDoc::ID_TO_BACK),
            MenuCommand("To &Front", CVellich_DesignDoc::ID_TO_FRONT),
            MenuSeparator(),
            MenuCommand("Component &Properties", CVellich_DesignDoc::ID_COMPONENT_PROPERTIES),
        }),
        MenuCommand("&Flip\tCtrl+F", ID_LAYOUT_FLIP),
        MenuCommand("Layout Size...", ID_LAYOUT_SIZE),
    }),
    ViewMenu(true),
    MenuPopup("&DesignVersion", {
        MenuCommand("&Add Design Version", CVellich_DesignDoc::ID_ADD_DESIGN_VERSION),
        MenuCommand("Du&plicate Current Design Version", CVellich_DesignDoc::ID_DUPLICATE_DESIGN_VERSION),
        MenuCommand("&Delete Current Design Version", CVellich_DesignDoc::ID_DELETE_DESIGN_VERSION),
        MenuSeparator(),
        MenuCommand("Set &Total Sweep Iterations...\tCtrl + Home", CVellich_DesignDoc::ID_SET_TOTAL_SWEEP_ITERATIONS),
        MenuCommand("Set &Current Sweep Iteration...", CVellich_DesignDoc::ID_SET_CURRENT_SWEEP_ITERATION),
        MenuCommand("P&revious Sweep Iteration\tCtrl + Page Up", CVellich_DesignDoc::ID_PREVIOUS_SWEEP_ITERATION),
        MenuCommand("&Next Sweep Iteration\tCtrl + Page Down", CVellich_DesignDoc::ID_NEXT_SWEEP_ITERATION),
        MenuSeparator(),
        MenuCommand("Propertie&s...", CVellich_DesignDoc::ID_DESIGN_VERSION_PROPERTIES),
        MenuCommand("Para&meters...", ID_DESIGN_VERSION_PARAMETERS),
        MenuCommand("New Optimization....", ID_DESIGN_VERSION_NEW_OPTIMIZATION, MF_STRING | MF_GRAYED),
    }),
    ToolsMenu(true),
    MenuPopup("&Window", {
        MenuCommand("&Cascade", ID_WINDOW_CASCADE),
        MenuCommand("&Tile", ID_WINDOW_TILE_HORZ),
    }),
    HelpMenu(),
});

// The context menus, one popup per place: the graphs of the project browser, the layout's and the
// browser's components, the browser's results and optimizations.
const vell::MenuResource kContextMenus(vell::ApplicationResources(), IDR_CONTEXT_MENUS, {
    MenuPopup("Graph", {
        MenuCommand("Quick View", 32917),
        MenuCommand("Add to View", 32902),
        MenuCommand("Remove", 32989),
    }),
    MenuPopup("Components", {
        MenuCommand("Cut", ID_LAYOUT_CUT),
        MenuCommand("Copy", ID_LAYOUT_COPY),
        MenuCommand("Paste", ID_LAYOUT_PASTE),
        MenuCommand("Delete", ID_LAYOUT_DELETE),
        MenuCommand("Duplicate", ID_LAYOUT_DUPLICATE),
        MenuSeparator(),
        MenuCommand("Create subsystem", CVellich_DesignDoc::ID_CREATE_SUBSYSTEM),
        MenuCommand("Look inside", CVellich_DesignDoc::ID_LOOK_INSIDE),
        MenuCommand("Close subsystem", CVellich_DesignDoc::ID_CLOSE_SUBSYSTEM),
        MenuSeparator(),
        MenuCommand("Port Properties", ID_PORT_PROPERTIES),
        MenuCommand("Component Properties", CVellich_DesignDoc::ID_COMPONENT_PROPERTIES),
        MenuCommand("Design Version Properties", CVellich_DesignDoc::ID_DESIGN_VERSION_PROPERTIES),
        MenuSeparator(),
        MenuCommand("Back One", CVellich_DesignDoc::ID_BACK_ONE),
        MenuCommand("Forward One", CVellich_DesignDoc::ID_FORWARD_ONE),
        MenuCommand("To Back", CVellich_DesignDoc::ID_TO_BACK),
        MenuCommand("To Front", CVellich_DesignDoc::ID_TO_FRONT),
    }),
    // The project browser's pages show it for a design version item.
    MenuPopup("Design Version", {
        MenuCommand("New", 32922),
        MenuCommand("Rename", 32920),
        MenuCommand("Paste", 32864),
        MenuCommand("Delete", 32919),
        MenuCommand("Duplicate", 32921),
        MenuSeparator(),
        MenuCommand("Set Current iteration...", 32881),
        MenuCommand("Set Total iterations...", 32882),
        MenuSeparator(),
        MenuCommand("Properties", 32923),
    }),
    // The parameter group grid finds its popup by this title.
    MenuPopup("Parameter Group", {
        MenuCommand("&Assign multiple...", 32967),
        MenuCommand("Sp&read...", 32972),
        MenuCommand("&Load from file...", 32966),
        MenuSeparator(),
        MenuCommand("&Copy", 32973),
        MenuCommand("&Paste", 32974),
        MenuSeparator(),
        MenuCommand("&Filter...", 32968),
        MenuPopup("&Sort", {
            MenuCommand("By &Layout Order", 126),
            MenuCommand("By &Value", 127),
            MenuCommand("By &Component Name", 128),
            MenuCommand("By Vertical &Position", 129),
        }),
    }),
    // No page shows this place; it keeps the browser's popups after it where the pages look.
    MenuPopup("Reserved", {}),
    MenuPopup("Results", {
        MenuCommand("Add to Display Table", 32836),
        MenuCommand("Remove From Table", 32837),
        MenuCommand("Delete Result", 32851),
    }),
    MenuPopup("Optimizations", {
        MenuCommand("Enable", 32841),
        MenuCommand("Disable", 32842),
        MenuCommand("Move Up", 32843),
        MenuCommand("Move Down", 32844),
        MenuCommand("Delete", 32846),
        MenuCommand("Properties", 32845),
    }),
    // The Optimizations page's own design-version commands.
    MenuPopup("Design Version", {
        MenuCommand("Delete", 32992),
        MenuCommand("Rename", 32993),
        MenuCommand("Duplicate", 32994),
        MenuCommand("New", 32995),
        MenuCommand("New optimization...", 32838),
    }),
});

const vell::AcceleratorResource kMainKeys(vell::ApplicationResources(), IDR_MAINFRAME, {
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+1", ID_VIEW_COMPONENT_LIBRARY},
    {"Ctrl+2", ID_VIEW_PROJECT_BROWSER},
    {"Ctrl+3", ID_VIEW_OUTPUT_WINDOW},
    {"Ctrl+4", ID_VIEW_PROJECT_OVERVIEW},
    {"Ctrl+5", ID_VIEW_PARAMETER_GROUPS},
});

const vell::AcceleratorResource kProjectKeys(vell::ApplicationResources(), IDR_VELLICTYPE, {
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+F4", ID_FILE_CLOSE},
    {"Ctrl+Z", ID_EDIT_UNDO},
    {"Ctrl+Y", ID_EDIT_REDO},
    {"Ctrl+X", ID_EDIT_CUT},
    {"Ctrl+C", ID_EDIT_COPY},
    {"Ctrl+V", ID_EDIT_PASTE},
    {"Del", ID_LAYOUT_DELETE},
    {"Ctrl+D", CVellich_DesignLayoutView::ID_EDIT_DUPLICATE},
    {"Ctrl+F", CVellich_DesignLayoutView::ID_EDIT_FLIP},
    {"Ctrl+Home", CVellich_DesignDoc::ID_SET_TOTAL_SWEEP_ITERATIONS},
    {"Ctrl+PageUp", CVellich_DesignDoc::ID_PREVIOUS_SWEEP_ITERATION},
    {"Ctrl+PageDown", CVellich_DesignDoc::ID_NEXT_SWEEP_ITERATION},
    {"Ctrl+W", CVellich_DesignDoc::ID_REFRESH_LAYOUT},
    {"Ctrl+P", ID_FILE_PRINT},
    {"Ctrl+F5", ID_CALCULATE},
    {"Ctrl+1", ID_VIEW_COMPONENT_LIBRARY},
    {"Ctrl+2", ID_VIEW_PROJECT_BROWSER},
    {"Ctrl+3", ID_VIEW_OUTPUT_WINDOW},
    {"Ctrl+4", ID_VIEW_PROJECT_OVERVIEW},
    {"Ctrl+5", ID_VIEW_PARAMETER_GROUPS},
});

constexpr COLORREF kInk = RGB(0x2B, 0x57, 0x9A);
constexpr COLORREF kAccent = RGB(0xE8, 0x8A, 0x1A);

// Tool-bar images, drawn on a 16-unit grid scaled to the size the bar asks for.
void DrawButton(UINT id, CDC& dc, const CRect& rect)
{
    const double scale = rect.Width() / 16.0;
    const auto at = [&](double x, double y) {
        return CPoint(rect.left + static_cast<int>(x * scale + 0.5), rect.top + static_cast<int>(y * scale + 0.5));
    };
    const auto box = [&](double left, double top, double right, double bottom) {
        const CPoint a = at(left, top);
        const CPoint b = at(right, bottom);
        return CRect(a.x, a.y, b.x, b.y);
    };
    CPen ink(PS_SOLID, 1, kInk);
    CPen* previousPen = dc.SelectObject(&ink);
    CBrush white(RGB(255, 255, 255));
    CBrush accent(kAccent);
    CBrush inkBrush(kInk);
    CBrush* previousBrush = dc.SelectObject(&white);
    switch (id) {
    case ID_FILE_NEW: {
        const POINT page[] = {at(3, 1), at(10, 1), at(13, 4), at(13, 15), at(3, 15)};
        dc.Polygon(page, 5);
        dc.MoveTo(at(10, 1));
        dc.LineTo(at(10, 4));
        dc.LineTo(at(13, 4));
        break;
    }
    case ID_FILE_OPEN: {
        dc.SelectObject(&accent);
        const POINT folder[] = {at(1, 4), at(6, 4), at(7, 6), at(14, 6), at(14, 14), at(1, 14)};
        dc.Polygon(folder, 6);
        break;
    }
    case ID_FILE_SAVE:
        dc.SelectObject(&inkBrush);
        dc.Rectangle(box(2, 2, 14, 14));
        dc.SelectObject(&white);
        dc.Rectangle(box(4, 2, 12, 7));
        dc.Rectangle(box(5, 9, 11, 14));
        break;
    case ID_APP_ABOUT: {
        dc.SelectObject(&inkBrush);
        dc.Ellipse(box(1, 1, 15, 15));
        CPen mark(PS_SOLID, std::max(1, static_cast<int>(2 * scale)), RGB(255, 255, 255));
        dc.SelectObject(&mark);
        dc.MoveTo(at(6, 6));
        dc.LineTo(at(7, 4));
        dc.LineTo(at(10, 4));
        dc.LineTo(at(10, 7));
        dc.LineTo(at(8, 8));
        dc.LineTo(at(8, 10));
        dc.Rectangle(box(7.5, 11.5, 8.5, 12.5));
        dc.SelectObject(&ink);
        break;
    }
    default:
        break;
    }
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
}

const vell::ToolBarResource kStandardImages(vell::ApplicationResources(), IDR_STANDARD_BAR_IMAGES,
                                            {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_APP_ABOUT}, &DrawButton);
// The layout tools' images and the project's (design versions, sweeps, docking windows, graphs):
// tiles marked with each command's first letter until drawn images exist.
const vell::ToolBarResource kLayoutImages(vell::ApplicationResources(), IDR_LAYOUT_BAR_IMAGES,
                                          {32828, 32912, 32947, 32946, 32831, 32949, 32950, 32952, 32953, 32954});
const vell::ToolBarResource kProjectImages(vell::ApplicationResources(), IDR_PROJECT_BAR_IMAGES,
                                           {ID_FILE_PRINT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO,
                                            ID_EDIT_REDO, 32924, 32926, 32925, 32869, 32937, 32938, ID_VIEW_COMPONENT_LIBRARY,
                                            ID_VIEW_PROJECT_BROWSER, ID_VIEW_OUTPUT_WINDOW, ID_VIEW_PROJECT_OVERVIEW,
                                            ID_VIEW_PARAMETER_GROUPS, 114, 32870, 32871, 32872});

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// An icon of `size` pixels drawn by `paint`; transparent pixels stay see-through.
template <class Paint>
HICON MakeIcon(int size, Paint paint)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return vell::IconFromQImage(image);
}

// A block with ports on both sides: a subsystem of components.
HICON MakeSubsystemIcon()
{
    return MakeIcon(32, [](QPainter& painter) {
        painter.setPen(QPen(ToQColor(kInk), 2));
        painter.setBrush(QColor(0xDD, 0xE8, 0xF5));
        painter.drawRect(QRectF(7, 6, 18, 20));
        painter.setBrush(ToQColor(kAccent));
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(2, 10, 5, 4));
        painter.drawRect(QRectF(2, 18, 5, 4));
        painter.drawRect(QRectF(25, 14, 5, 4));
        painter.setPen(QPen(ToQColor(kInk), 1.5));
        painter.drawLine(QPointF(11, 12), QPointF(21, 12));
        painter.drawLine(QPointF(11, 16), QPointF(21, 16));
        painter.drawLine(QPointF(11, 20), QPointF(18, 20));
    });
}

// A plain folder: a library.
void PaintFolder(QPainter& painter)
{
    painter.setPen(QPen(ToQColor(kInk), 1.5));
    painter.setBrush(QColor(0xF4, 0xC8, 0x5A));
    QPainterPath folder;
    folder.moveTo(3, 8);
    folder.lineTo(12, 8);
    folder.lineTo(15, 11);
    folder.lineTo(29, 11);
    folder.lineTo(29, 26);
    folder.lineTo(3, 26);
    folder.closeSubpath();
    painter.drawPath(folder);
}

// The folder crossed out: a library that could not be loaded.
void PaintFailedLibrary(QPainter& painter)
{
    PaintFolder(painter);
    painter.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 12), QPointF(23, 26));
    painter.drawLine(QPointF(23, 12), QPointF(9, 26));
}

// The program: a signal over a circle.
HICON MakeApplicationIcon()
{
    return MakeIcon(32, [](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(kInk));
        painter.drawEllipse(QRectF(1, 1, 30, 30));
        QPainterPath wave;
        wave.moveTo(5, 16);
        wave.cubicTo(10, 2, 13, 2, 16, 16);
        wave.cubicTo(19, 30, 22, 30, 27, 16);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ToQColor(kAccent), 3));
        painter.drawPath(wave);
    });
}

struct HandCursor {
    HandCursor()
    {
        vell::RegisterCursorResource(vell::ApplicationResources().Handle(), IDC_HAND_CURSOR, LoadStandardCursor(IDC_HAND));
    }
} const kHandCursor;

// The port tools' cursors: the border arrows, marked with a filled dot for an input port and a ring
// for an output port.
HCURSOR MakePortCursor(vell::DrawnCursor arrow, bool input)
{
    int hotX = 0;
    int hotY = 0;
    QImage image = vell::DrawCursorImage(arrow, &hotX, &hotY);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(input ? QBrush(ToQColor(kAccent)) : QBrush(Qt::white));
    painter.drawEllipse(QPointF(25.5, 25.5), 4, 4);
    painter.end();
    return vell::CreateCursorFromImage(image, hotX, hotY);
}

struct PortToolCursors {
    PortToolCursors()
    {
        using vell::DrawnCursor;
        struct Entry {
            UINT input;
            UINT output;
            DrawnCursor arrow;
        };
        const Entry entries[] = {
            {CGM_DrawInputPortTool::IDC_INPUT_PORT_LEFT, CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_LEFT,
             DrawnCursor::PortLeft},
            {CGM_DrawInputPortTool::IDC_INPUT_PORT_RIGHT, CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_RIGHT,
             DrawnCursor::PortRight},
            {CGM_DrawInputPortTool::IDC_INPUT_PORT_TOP, CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_TOP,
             DrawnCursor::PortTop},
            {CGM_DrawInputPortTool::IDC_INPUT_PORT_BOTTOM, CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_BOTTOM,
             DrawnCursor::PortBottom},
            {CGM_DrawInputPortTool::IDC_INPUT_PORT_NONE, CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_NONE,
             DrawnCursor::PortNone},
        };
        const void* module = vell::ApplicationResources().Handle();
        for (const Entry& entry : entries) {
            vell::RegisterCursorResource(module, entry.input, MakePortCursor(entry.arrow, true));
            vell::RegisterCursorResource(module, entry.output, MakePortCursor(entry.arrow, false));
        }
    }
} const kPortToolCursors;
struct DrawObjectCursor {
    DrawObjectCursor()
    {
        vell::RegisterCursorResource(vell::ApplicationResources().Handle(), IDC_DRAW_OBJECT_CURSOR,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::Pencil));
    }
} const kDrawObjectCursor;
// The cursors of the monitor and zoom tools.
struct ToolCursors {
    ToolCursors()
    {
        const void* module = vell::ApplicationResources().Handle();
        vell::RegisterCursorResource(module, CGM_MonitorTool::IDC_MONITOR_CREATE,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::Monitor));
        vell::RegisterCursorResource(module, CGM_MonitorTool::IDC_MONITOR_DESTROY,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::MonitorRemove));
        vell::RegisterCursorResource(module, CGM_MonitorTool::IDC_MONITOR_NONE,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::Forbidden));
        vell::RegisterCursorResource(module, CGM_ZoomTool::IDC_ZOOM, vell::LoadDrawnCursor(vell::DrawnCursor::Zoom));
    }
} const kToolCursors;

} // namespace

HICON LoadProgramIcon(UINT id)
{
    static std::map<UINT, HICON> icons;
    const auto kept = icons.find(id);
    if (kept != icons.end())
        return kept->second;
    HICON icon = nullptr;
    if (id == IDI_SUBSYSTEM)
        icon = MakeSubsystemIcon();
    else if (id == IDR_MAINFRAME)
        icon = MakeApplicationIcon();
    else if (id == IDI_LIBRARY)
        icon = MakeIcon(32, &PaintFolder);
    else if (id == IDI_LIBRARY_NOT_LOADED)
        icon = MakeIcon(32, &PaintFailedLibrary);
    if (icon != nullptr)
        icons[id] = icon;
    return icon;
}

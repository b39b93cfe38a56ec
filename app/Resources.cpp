// The program's menus, accelerators, strings, tool-bar images, cursor and icons. Dialog templates and
// their pictures live with their dialogs.
#include "app/Resources.h"

#include "app/CGM_DrawTool.h"
#include "app/CGM_DrawObjectTools.h"
#include "app/CGM_MonitorTool.h"
#include "app/CGM_ZoomTool.h"
#include "app/resource.h"
#include "model/CDS_Subsystem.h"
#include "platform/base/ResourceModule.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Help.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/SECToolBarManager.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

using vell::MenuCommand;
using vell::MenuPopup;
using vell::MenuSeparator;

// Menu items of the commands, their texts (and keys) from the rows of the folder that owns them.
vell::MenuItemTemplate Item(UINT id, UINT flags = MF_STRING)
{
    // Looks the command up in the application's rows to get its text and key. Flags default to an
    // enabled string item, and callers pass MF_GRAYED to add it disabled.
    return vell::MenuItemOf(AppCommands(), id, flags);
}
vell::MenuItemTemplate BrowserItem(UINT id)
{
    // Same lookup in the browser's rows, with MenuItemOf's default flags.
    return vell::MenuItemOf(BrowserCommands(), id);
}
vell::MenuItemTemplate DialogItem(UINT id)
{
    // Same lookup in the dialogs' rows; only the Parameter Group popup uses it.
    return vell::MenuItemOf(DialogCommands(), id);
}
vell::MenuItemTemplate ContextItem(UINT id)
{
    // A command can appear through Item in a menu bar and through ContextItem in a context menu,
    // as ID_LAYOUT_DELETE and ID_CREATE_SUBSYSTEM do.
    return vell::ContextItemOf(AppCommands(), id);
}
vell::MenuItemTemplate BrowserContextItem(UINT id)
{
    // Browser counterpart of ContextItem, for the commands the Components popup takes from the
    // browser's rows.
    return vell::ContextItemOf(BrowserCommands(), id);
}

// HandCursor below registers the system hand cursor under this id.
constexpr UINT IDC_HAND_CURSOR = 261;

// The program's own strings; the commands' prompts and tool tips come from their rows.
struct Strings {
    // kStrings is a namespace-scope const object, so this runs once, while the program's static
    // objects are being constructed.
    Strings()
    {
        vell::ResourceModule& resources = vell::ApplicationResources();
        // IDR_VELLICTYPE's text is one string of newline-separated fields, the first left empty,
        // giving the project document's names, its file filter and its .vkd extension.
        resources.AddStrings({
            {IDR_MAINFRAME, kApplicationTitle},
            {IDR_VELLICTYPE, "\nProject\nProject\nVellichord Projects (*.vkd)\n.vkd\nVellichordProject\nVellichord Project"},
            {IDS_CALCULATE_CAPTION, "Calculate..."},
            {20538, "Customize"},
            {110, "Commands"},
        });
        // Then each command row adds its own prompt and tool tip: the dialogs' rows first, then
        // the browser's, and the application's last.
        for (const auto rows : {DialogCommands(), BrowserCommands(), AppCommands()})
            vell::AddCommandStrings(resources, rows);
    }
} const kStrings;

vell::MenuItemTemplate FileMenu(bool projectOpen)
{
    // Builds the File popup for both menu bars. With no project it leaves out Close, Save, Save
    // As, Print and Calculate, and the separator in the else branch keeps Print Setup apart from
    // Open. The no-project order is New, Open, separator, Print Setup, separator, recent file,
    // separator, Exit.
    std::vector<vell::MenuItemTemplate> items{
        Item(ID_FILE_NEW),
        Item(ID_FILE_OPEN),
    };
    if (projectOpen) {
        items.push_back(Item(ID_FILE_CLOSE));
        items.push_back(Item(ID_FILE_SAVE));
        items.push_back(Item(ID_FILE_SAVE_AS));
        items.push_back(MenuSeparator());
        items.push_back(Item(ID_FILE_PRINT));
    } else {
        items.push_back(MenuSeparator());
    }
    items.push_back(Item(ID_FILE_PRINT_SETUP));
    if (projectOpen) {
        items.push_back(MenuSeparator());
        items.push_back(Item(ID_CALCULATE));
    }
    items.push_back(MenuSeparator());
    // The recent-file entry is added grayed in both versions of the menu.
    items.push_back(Item(ID_FILE_MRU_FILE1, MF_STRING | MF_GRAYED));
    items.push_back(MenuSeparator());
    items.push_back(Item(ID_APP_EXIT));
    return MenuPopup("&File", std::move(items));
}

vell::MenuItemTemplate ViewMenu(bool projectOpen)
{
    // The toolbar and docking-window items show in both menu bars. The zoom items and Refresh
    // Layout appear only with a project open, where the layout view handles them.
    std::vector<vell::MenuItemTemplate> items{
        MenuPopup("&Toolbars", {
            Item(ID_VIEW_STANDARD_BAR),
            Item(ID_VIEW_LAYOUT_TOOLS_BAR),
            Item(ID_VIEW_DESIGN_VERSION_BAR),
            Item(ID_VIEW_DOCKERS_BAR),
            Item(ID_VIEW_TOOLS_BAR),
        }),
        Item(ID_VIEW_COMPONENT_LIBRARY),
        Item(ID_VIEW_PROJECT_BROWSER),
        Item(ID_VIEW_OUTPUT_WINDOW),
        Item(ID_VIEW_PROJECT_OVERVIEW),
        Item(ID_VIEW_PARAMETER_GROUPS),
        Item(ID_VIEW_STATUS_BAR),
    };
    if (projectOpen) {
        items.push_back(MenuSeparator());
        // These eight ids match the layout view's zoom table, which maps each one to its percent.
        items.push_back(MenuPopup("&Zoom Percent", {
            Item(ID_ZOOM_10),
            Item(ID_ZOOM_50),
            Item(ID_ZOOM_75),
            Item(ID_ZOOM_100),
            Item(ID_ZOOM_150),
            Item(ID_ZOOM_200),
            Item(ID_ZOOM_400),
            Item(ID_ZOOM_800),
        }));
        items.push_back(Item(ID_ZOOM_IN));
        items.push_back(Item(ID_ZOOM_OUT));
        items.push_back(Item(ID_ZOOM_TO_WINDOW));
        items.push_back(Item(ID_ZOOM_ONE_TO_ONE));
        items.push_back(MenuSeparator());
        items.push_back(Item(ID_REFRESH_LAYOUT));
    }
    return MenuPopup("&View", std::move(items));
}

vell::MenuItemTemplate ToolsMenu(bool projectOpen)
{
    std::vector<vell::MenuItemTemplate> items;
    // With a project open the menu starts with the graph builder and the spread popup; the library
    // browsers, Customize and Options are always there.
    if (projectOpen) {
        items.push_back(Item(ID_GRAPH_BUILDER));
        // The spread commands come from the browser's rows, so their text and keys live there.
        items.push_back(MenuPopup("Sweep Iteration &Spread", {
            BrowserItem(ID_SPREAD_LINEAR),
            BrowserItem(ID_SPREAD_ONE_MINUS_LOG),
            BrowserItem(ID_SPREAD_LOG),
        }));
        items.push_back(MenuSeparator());
    }
    items.push_back(Item(ID_COMPONENT_LIBRARY_BROWSER));
    items.push_back(Item(ID_SIGNAL_LIBRARY_BROWSER));
    items.push_back(MenuSeparator());
    items.push_back(Item(ID_VIEW_CUSTOMIZE));
    items.push_back(Item(ID_VIEW_OPTIONS));
    return MenuPopup("&Tools", std::move(items));
}

vell::MenuItemTemplate HelpMenu()
{
    // Both menu bars use this popup unchanged.
    return MenuPopup("&Help", {
        Item(ID_HELP_FINDER),
        MenuSeparator(),
        Item(ID_APP_ABOUT),
    });
}

// The menu bar shown with no project, built once at static construction under IDR_MAINFRAME. That
// is the same id as the frame's key table and title string.
const vell::MenuResource kMainMenu(vell::ApplicationResources(), IDR_MAINFRAME, {
    FileMenu(false),
    ViewMenu(false),
    ToolsMenu(false),
    HelpMenu(),
});

// The project window's menu bar, under IDR_VELLICTYPE; the document string and the project key
// table use the same id. Its Edit popup mixes rows: entering and leaving subsystems, stacking
// order and component properties come from the browser's rows.
const vell::MenuResource kProjectMenu(vell::ApplicationResources(), IDR_VELLICTYPE, {
    FileMenu(true),
    MenuPopup("&Edit", {
        Item(ID_EDIT_UNDO),
        Item(ID_EDIT_REDO),
        MenuSeparator(),
        Item(ID_EDIT_CUT),
        Item(ID_EDIT_COPY),
        Item(ID_EDIT_PASTE),
        Item(ID_EDIT_DUPLICATE),
        Item(ID_LAYOUT_DELETE),
        MenuSeparator(),
        MenuPopup("&Layout Tools", {
            Item(ID_LAYOUT_TOOL),
            Item(ID_MONITOR_TOOL),
            Item(ID_DRAW_INPUT_PORT),
            Item(ID_DRAW_OUTPUT_PORT),
            Item(ID_ZOOM_TOOL),
            MenuSeparator(),
            Item(ID_DRAW_RECTANGLE),
            Item(ID_DRAW_CIRCLE),
            Item(ID_DRAW_LINE),
            Item(ID_DRAW_TEXT_LABEL),
            Item(ID_DRAW_BITMAP),
        }),
        MenuPopup("C&omponent", {
            Item(ID_CREATE_SUBSYSTEM),
            BrowserItem(ID_LOOK_INSIDE),
            BrowserItem(ID_CLOSE_SUBSYSTEM),
            MenuSeparator(),
            BrowserItem(ID_BACK_ONE),
            BrowserItem(ID_FORWARD_ONE),
            BrowserItem(ID_TO_BACK),
            BrowserItem(ID_TO_FRONT),
            MenuSeparator(),
            BrowserItem(ID_COMPONENT_PROPERTIES),
            MenuSeparator(),
            Item(ID_LOAD_COMPONENT),
            Item(ID_SAVE_COMPONENT_AS),
        }),
        Item(ID_LAYOUT_FLIP),
        Item(ID_LAYOUT_SIZE),
    }),
    ViewMenu(true),
    MenuPopup("&DesignVersion", {
        Item(ID_ADD_DESIGN_VERSION),
        Item(ID_DUPLICATE_DESIGN_VERSION),
        Item(ID_DELETE_DESIGN_VERSION),
        MenuSeparator(),
        Item(ID_SET_TOTAL_SWEEP_ITERATIONS),
        Item(ID_SET_CURRENT_SWEEP_ITERATION),
        Item(ID_PREVIOUS_SWEEP_ITERATION),
        Item(ID_NEXT_SWEEP_ITERATION),
        MenuSeparator(),
        BrowserItem(ID_DESIGN_VERSION_PROPERTIES),
        Item(ID_DESIGN_VERSION_PARAMETERS),
        Item(ID_DESIGN_VERSION_NEW_OPTIMIZATION, MF_STRING | MF_GRAYED),
    }),
    ToolsMenu(true),
    MenuPopup("&Window", {
        Item(ID_WINDOW_CASCADE),
        Item(ID_WINDOW_TILE_HORZ),
    }),
    HelpMenu(),
});

// The context menus, one popup per place: the graphs of the project browser, the layout's and the
// browser's components, the browser's results and optimizations.
const vell::MenuResource kContextMenus(vell::ApplicationResources(), IDR_CONTEXT_MENUS, {
    MenuPopup("Graph", {
        BrowserItem(ID_GRAPH_QUICK_VIEW),
        BrowserItem(ID_GRAPH_ADD_TO_VIEW),
        BrowserItem(ID_GRAPH_REMOVE),
    }),
    MenuPopup("Components", {
        Item(ID_LAYOUT_CUT),
        Item(ID_LAYOUT_COPY),
        Item(ID_LAYOUT_PASTE),
        ContextItem(ID_LAYOUT_DELETE),
        Item(ID_LAYOUT_DUPLICATE),
        MenuSeparator(),
        ContextItem(ID_CREATE_SUBSYSTEM),
        BrowserContextItem(ID_LOOK_INSIDE),
        BrowserContextItem(ID_CLOSE_SUBSYSTEM),
        MenuSeparator(),
        BrowserItem(ID_PORT_PROPERTIES),
        BrowserContextItem(ID_COMPONENT_PROPERTIES),
        BrowserContextItem(ID_DESIGN_VERSION_PROPERTIES),
        MenuSeparator(),
        BrowserContextItem(ID_BACK_ONE),
        BrowserContextItem(ID_FORWARD_ONE),
        BrowserContextItem(ID_TO_BACK),
        BrowserContextItem(ID_TO_FRONT),
    }),
    // The project browser's pages show it for a design version item.
    MenuPopup("Design Version", {
        BrowserItem(ID_DV_NEW),
        BrowserItem(ID_DV_RENAME),
        BrowserItem(ID_DV_PASTE),
        BrowserItem(ID_DV_DELETE),
        BrowserItem(ID_DV_DUPLICATE),
        MenuSeparator(),
        BrowserItem(ID_DV_SET_CURRENT_ITERATION),
        BrowserItem(ID_DV_SET_TOTAL_ITERATIONS),
        MenuSeparator(),
        // The popup's title says what the properties are of.
        MenuCommand("Properties", ID_DESIGN_VERSION_PROPERTIES),
    }),
    // The parameter group grid finds its popup by this title.
    MenuPopup("Parameter Group", {
        DialogItem(ID_PARAMETER_ASSIGN_MULTIPLE),
        DialogItem(ID_PARAMETER_SPREAD),
        DialogItem(ID_PARAMETER_LOAD_FROM_FILE),
        MenuSeparator(),
        DialogItem(ID_PARAMETER_COPY),
        DialogItem(ID_PARAMETER_PASTE),
        MenuSeparator(),
        DialogItem(ID_PARAMETER_FILTER),
        MenuPopup("&Sort", {
            DialogItem(ID_SORT_LAYOUT_ORDER),
            DialogItem(ID_SORT_VALUE),
            DialogItem(ID_SORT_COMPONENT_NAME),
            DialogItem(ID_SORT_VERTICAL_POSITION),
        }),
    }),
    // No page shows this place; it keeps the browser's popups after it where the pages look.
    MenuPopup("Reserved", {}),
    MenuPopup("Results", {
        BrowserItem(ID_RESULT_ADD_TO_DISPLAY_TABLE),
        BrowserItem(ID_RESULT_REMOVE_FROM_TABLE),
        BrowserItem(ID_RESULT_DELETE),
    }),
    MenuPopup("Optimizations", {
        BrowserItem(ID_OPTIMIZATION_ENABLE),
        BrowserItem(ID_OPTIMIZATION_DISABLE),
        BrowserItem(ID_OPTIMIZATION_MOVE_UP),
        BrowserItem(ID_OPTIMIZATION_MOVE_DOWN),
        BrowserItem(ID_OPTIMIZATION_DELETE),
        BrowserItem(ID_OPTIMIZATION_PROPERTIES),
    }),
    // The Optimizations page's own design-version commands.
    MenuPopup("Design Version", {
        BrowserItem(ID_OPT_DV_DELETE),
        BrowserItem(ID_OPT_DV_RENAME),
        BrowserItem(ID_OPT_DV_DUPLICATE),
        BrowserItem(ID_OPT_DV_NEW),
        BrowserItem(ID_OPTIMIZATION_NEW),
    }),
});

// The key tables of the main frame and of the project window, from the rows' keys.
std::vector<vell::AcceleratorKey> KeysOf(unsigned table)
{
    // Collects the keys that belong to `table` from all three row sets, appending them in the
    // order application, browser, dialog.
    std::vector<vell::AcceleratorKey> keys;
    for (const auto rows : {AppCommands(), BrowserCommands(), DialogCommands()}) {
        const std::vector<vell::AcceleratorKey> more = vell::CommandKeys(rows, table);
        keys.insert(keys.end(), more.begin(), more.end());
    }
    return keys;
}

// Frame keys go under IDR_MAINFRAME and document keys under IDR_VELLICTYPE, the same ids as the
// two menu bars.
const vell::AcceleratorResource kMainKeys(vell::ApplicationResources(), IDR_MAINFRAME, KeysOf(vell::kFrameKeys));
const vell::AcceleratorResource kProjectKeys(vell::ApplicationResources(), IDR_VELLICTYPE, KeysOf(vell::kDocumentKeys));

// These three colours are shared by the tool-bar pictures, the drawn icons and the port cursors'
// markers.
constexpr COLORREF kInk = RGB(0x2B, 0x57, 0x9A);
constexpr COLORREF kAccent = RGB(0xE8, 0x8A, 0x1A);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// A place on the pictures' 16-unit grid.
struct GridPoint {
    double x;
    double y;
};

// One tool-bar picture being drawn: the 16-unit grid scaled to the image, pens and brushes in the
// pictures' colours. Outlines stay one pixel wide at every size; strokes grow with the image. The
// DC gets its pen and brush back when the picture is done.
class Pictogram {
public:
    // None selects the stock null brush, so closed shapes draw only their outline and leave what
    // lies below them visible.
    enum class Paint { None, White, Ink, Accent };

    // m_scale is device pixels per grid unit, taken from the width only, so a 24-pixel button
    // gives 1.5. The current pen and brush are saved before any are selected. Each picture starts
    // with a one-pixel ink outline and a white fill.
    Pictogram(CDC& dc, const CRect& rect)
        : m_dc(dc), m_rect(rect), m_scale(rect.Width() / 16.0), m_previousPen(dc.GetCurrentPen()),
          m_previousBrush(dc.GetCurrentBrush())
    {
        Outline(kInk);
        Fill(Paint::White);
    }
    ~Pictogram()
    {
        // Member vectors are destroyed after this body runs, so the DC gets its old brush and pen
        // back here before the pens and brushes it still holds are deleted.
        m_dc.SelectObject(m_previousBrush);
        m_dc.SelectObject(m_previousPen);
    }
    // A copy would share the DC and restore its pen and brush a second time.
    Pictogram(const Pictogram&) = delete;
    Pictogram& operator=(const Pictogram&) = delete;

    // What is drawn from here on is mirrored left to right: a command and its opposite.
    void MirrorLeftRight() { m_mirrored = true; }

    // Outlines stay one pixel wide at any scale; Stroke scales instead.
    void Outline(COLORREF colour) { UsePen(colour, 1); }
    // `weight` in grid units.
    void Stroke(COLORREF colour, double weight = 2)
    {
        // Rounds weight times scale to the nearest pixel, with a minimum of 1. Weight 2 on a
        // 24-pixel button is 2 × 1.5 + 0.5 = 3.5, truncated to 3. Weight 1 on an 8-pixel button is
        // 0.5 + 0.5, so 1.
        UsePen(colour, std::max(1, static_cast<int>(weight * m_scale + 0.5)));
    }
    void Fill(Paint paint)
    {
        // Each colour case makes a new brush through UseBrush rather than reusing one.
        switch (paint) {
        case Paint::None:
            m_dc.SelectStockObject(NULL_BRUSH);
            return;
        case Paint::White:
            UseBrush(kWhite);
            return;
        case Paint::Ink:
            UseBrush(kInk);
            return;
        case Paint::Accent:
            UseBrush(kAccent);
            return;
        }
    }

    // Corners go through Box, so a mirrored rectangle still has left below right.
    void Rect(double left, double top, double right, double bottom)
    {
        m_dc.Rectangle(Box(left, top, right, bottom));
    }
    void Ellipse(double left, double top, double right, double bottom)
    {
        m_dc.Ellipse(Box(left, top, right, bottom));
    }
    void Line(GridPoint from, GridPoint to) { Polyline({from, to}); }
    void Polyline(std::initializer_list<GridPoint> points) { Polyline(std::vector<GridPoint>(points)); }
    void Polyline(const std::vector<GridPoint>& points)
    {
        // Each point is mapped to device pixels, and mirrored if set, before the DC draws the line
        // through them.
        const std::vector<POINT> device = Device(points);
        m_dc.Polyline(device.data(), static_cast<int>(device.size()));
    }
    void Polygon(std::initializer_list<GridPoint> points)
    {
        const std::vector<POINT> device = Device(std::vector<GridPoint>(points));
        m_dc.Polygon(device.data(), static_cast<int>(device.size()));
    }

private:
    CPoint At(GridPoint point) const
    {
        // Mirroring flips x about the grid's width of 16. Each coordinate is then scaled and
        // rounded by adding 0.5 before truncation; grid coordinates are never negative, so
        // truncation rounds correctly. On a 24-pixel button at left 0, grid x 3 becomes 5
        // unmirrored (4.5 + 0.5) and 20 mirrored (13 × 1.5 = 19.5, + 0.5).
        const double x = m_mirrored ? 16 - point.x : point.x;
        return CPoint(m_rect.left + static_cast<int>(x * m_scale + 0.5),
                      m_rect.top + static_cast<int>(point.y * m_scale + 0.5));
    }
    CRect Box(double left, double top, double right, double bottom) const
    {
        const CPoint a = At({left, top});
        const CPoint b = At({right, bottom});
        // Mirroring swaps which corner is leftmost, so x is ordered with min and max, while y is
        // taken as given. Rect(1.5, 3, 4.5, 13) mirrored at scale 1 maps x to 15 and 12, which are
        // stored as 12 to 15.
        return CRect(std::min(a.x, b.x), a.y, std::max(a.x, b.x), b.y);
    }
    std::vector<POINT> Device(const std::vector<GridPoint>& points) const
    {
        std::vector<POINT> device;
        for (const GridPoint point : points)
            device.push_back(At(point));
        return device;
    }
    // The DC keeps using a pen or brush until the picture is done, so each one made is kept.
    void UsePen(COLORREF colour, int width)
    {
        // The new pen is stored in m_pens before it is selected and lives there until the
        // Pictogram is destroyed, so the DC never holds a deleted pen. Every Outline or Stroke
        // call adds one more.
        m_dc.SelectObject(m_pens.emplace_back(std::make_unique<CPen>(PS_SOLID, width, colour)).get());
    }
    void UseBrush(COLORREF colour)
    {
        // Brushes are kept the same way in m_brushes for the same reason.
        m_dc.SelectObject(m_brushes.emplace_back(std::make_unique<CBrush>(colour)).get());
    }

    CDC& m_dc;
    CRect m_rect;
    double m_scale;
    bool m_mirrored = false;
    // The destructor hands these back to the DC.
    CPen* m_previousPen;
    CBrush* m_previousBrush;
    std::vector<std::unique_ptr<CPen>> m_pens;
    std::vector<std::unique_ptr<CBrush>> m_brushes;
};

using Paint = Pictogram::Paint;

// The standard commands' own pictures, shown where the desktop theme has none.

void DrawNewPage(Pictogram& p)
{
    p.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
    // The polyline is drawn over the page to mark the folded corner at its cut.
    p.Polyline({{10, 1}, {10, 4}, {13, 4}});
}

void DrawOpenFolder(Pictogram& p)
{
    p.Fill(Paint::Accent);
    p.Polygon({{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 14}, {1, 14}});
}

void DrawDisk(Pictogram& p)
{
    // Later shapes paint over earlier ones, so the two white rectangles cut into the ink body.
    p.Fill(Paint::Ink);
    p.Rect(2, 2, 14, 14);
    p.Fill(Paint::White);
    p.Rect(4, 2, 12, 7);
    p.Rect(5, 9, 11, 14);
}

void DrawPrinter(Pictogram& p)
{
    p.Rect(4, 1, 12, 6);
    p.Fill(Paint::Ink);
    p.Rect(1, 5, 15, 12);
    p.Fill(Paint::White);
    p.Rect(4, 9, 12, 15);
    // Switching the outline to the accent colour keeps the small accent box free of an ink border.
    p.Outline(kAccent);
    p.Fill(Paint::Accent);
    p.Rect(12, 6.5, 14, 8);
}

void DrawScissors(Pictogram& p)
{
    // The blades use a thick stroke. Outline then returns to a one-pixel pen for the handle rings,
    // and their white inner ellipses are drawn last, over the accent.
    p.Stroke(kInk);
    p.Line({5, 1}, {10.5, 10});
    p.Line({11, 1}, {5.5, 10});
    p.Outline(kInk);
    p.Fill(Paint::Accent);
    p.Ellipse(1, 9, 7.5, 15.5);
    p.Ellipse(8.5, 9, 15, 15.5);
    p.Fill(Paint::White);
    p.Ellipse(3, 11, 5.5, 13.5);
    p.Ellipse(10.5, 11, 13, 13.5);
}

void DrawTwoPages(Pictogram& p)
{
    p.Rect(1, 1, 10, 11);
    p.Rect(6, 5, 15, 15);
    p.Outline(kAccent);
    // Three text lines on the front page, drawn in the accent colour.
    for (const double y : {8.0, 10.0, 12.0})
        p.Line({8, y}, {13, y});
}

void DrawClipboard(Pictogram& p)
{
    p.Fill(Paint::Accent);
    p.Rect(2, 2, 13, 15);
    p.Fill(Paint::Ink);
    p.Rect(5, 1, 10, 4);
    p.Fill(Paint::White);
    p.Rect(7, 6, 15, 15);
    for (const double y : {9.0, 11.0})
        p.Line({9, y}, {13, y});
}

// A bent arrow pointing back; mirrored, redo.
void DrawUndoArrow(Pictogram& p)
{
    // The shaft is a thick open polyline. Its end at 5, 6.5 runs into the filled head, whose point
    // is at x 1.
    p.Stroke(kInk);
    p.Polyline({{13, 14}, {13, 10}, {11.5, 7.5}, {9, 6.5}, {5, 6.5}});
    p.Fill(Paint::Accent);
    p.Polygon({{1, 6.5}, {6, 2}, {6, 11}});
}

void DrawQuestionMark(Pictogram& p)
{
    p.Fill(Paint::Ink);
    p.Ellipse(1, 1, 15, 15);
    // The stroke pen also draws the dot: a one-unit square whose thick white outline covers its
    // ink fill.
    p.Stroke(kWhite);
    p.Polyline({{6, 6}, {7, 4}, {10, 4}, {10, 7}, {8, 8}, {8, 10}});
    p.Rect(7.5, 11.5, 8.5, 12.5);
}

// The layout tools.

void DrawSelectArrow(Pictogram& p)
{
    p.Fill(Paint::Ink);
    p.Polygon({{4, 1}, {4, 14}, {7, 11}, {9.5, 15.5}, {11.5, 14.5}, {9, 10}, {13, 10}});
}

void DrawMonitorScreen(Pictogram& p)
{
    p.Fill(Paint::Ink);
    p.Rect(1, 1, 15, 12);
    p.Rect(6, 12, 10, 14);
    p.Rect(3, 14, 13, 15.5);
    p.Fill(Paint::White);
    p.Rect(2.5, 2.5, 13.5, 10.5);
    p.Stroke(kAccent, 1);
    p.Polyline({{3.5, 6.5}, {5, 4.5}, {6.5, 4.5}, {8, 6.5}, {9.5, 8.5}, {11, 8.5}, {12.5, 6.5}});
}

// A block's side with a port on it: a signal arrow entering it (input) or leaving it (output),
// the port marked as the port tools' cursors mark it, a filled dot for an input, a ring for an
// output.
void DrawInputPort(Pictogram& p)
{
    // The block runs to the right edge at x 16. The arrow comes in from the left, and the accent
    // dot is centred on the block's side at x 11.
    p.Rect(11, 1, 16, 15);
    p.Stroke(kInk);
    p.Line({1, 8}, {7, 8});
    p.Outline(kInk);
    p.Fill(Paint::Ink);
    p.Polygon({{4.5, 5}, {8, 8}, {4.5, 11}});
    p.Fill(Paint::Accent);
    p.Ellipse(8.5, 5.5, 13.5, 10.5);
}

void DrawOutputPort(Pictogram& p)
{
    // The input port reversed: block at the left edge, arrow leaving to the right, and a white
    // ring with a 1.5-unit outline centred on the block's side at x 5.
    p.Rect(0, 1, 5, 15);
    p.Stroke(kInk);
    p.Line({7, 8}, {13, 8});
    p.Outline(kInk);
    p.Fill(Paint::Ink);
    p.Polygon({{12, 5}, {15.5, 8}, {12, 11}});
    p.Fill(Paint::White);
    p.Stroke(kInk, 1.5);
    p.Ellipse(2.5, 5.5, 7.5, 10.5);
}

void DrawMagnifier(Pictogram& p)
{
    // The handle is drawn first so that the lens, filled with the default white brush, covers its
    // inner end. The accent box inside the lens has no fill.
    p.Stroke(kInk, 3);
    p.Line({10, 10}, {14.5, 14.5});
    p.Stroke(kInk, 1.5);
    p.Ellipse(1, 1, 12, 12);
    p.Outline(kAccent);
    p.Fill(Paint::None);
    p.Rect(4, 4.5, 9, 8.5);
}

void DrawRectangleShape(Pictogram& p)
{
    p.Fill(Paint::Accent);
    p.Rect(1, 3, 15, 13);
}

void DrawCircleShape(Pictogram& p)
{
    p.Fill(Paint::Accent);
    p.Ellipse(1, 1, 15, 15);
}

void DrawLineShape(Pictogram& p)
{
    p.Stroke(kInk);
    // The line is drawn before the end handles, so the accent squares sit on top of its ends.
    p.Line({3, 13}, {13, 3});
    p.Outline(kInk);
    p.Fill(Paint::Accent);
    p.Rect(1, 11, 5, 15);
    p.Rect(11, 1, 15, 5);
}

// A capital A drawn in strokes and a text caret: a text label.
void DrawTextShape(Pictogram& p)
{
    p.Stroke(kInk);
    // The A's legs are one open polyline and its bar a separate line; the caret is thinner and in
    // the accent colour.
    p.Polyline({{1.5, 14}, {6, 2}, {10.5, 14}});
    p.Line({3.5, 10}, {8.5, 10});
    p.Stroke(kAccent, 1.5);
    p.Line({13.5, 1.5}, {13.5, 15});
}

void DrawPicture(Pictogram& p)
{
    // The frame keeps the default ink outline and white fill, and the accent polygon and ink
    // ellipse are drawn inside it.
    p.Rect(1, 2, 15, 14);
    p.Outline(kAccent);
    p.Fill(Paint::Accent);
    p.Polygon({{2, 13}, {6, 7}, {9, 10}, {11, 8}, {14, 13}});
    p.Outline(kInk);
    p.Fill(Paint::Ink);
    p.Ellipse(10, 4, 13, 7);
}

// The design versions: a layout sheet with two linked blocks.

void DrawLayoutSheet(Pictogram& p, double left, double top)
{
    // Sets its own outline and fill first, so it draws the same whatever pen or brush came before.
    // The sheet is 10 by 11 units from the given corner, so at 5, 4.5 it reaches 15, 15.5.
    p.Outline(kInk);
    p.Fill(Paint::White);
    p.Rect(left, top, left + 10, top + 11);
    p.Fill(Paint::Ink);
    p.Rect(left + 1.5, top + 3, left + 4, top + 5.5);
    p.Rect(left + 6, top + 5.5, left + 8.5, top + 8);
    p.Outline(kAccent);
    p.Polyline({{left + 4, top + 4}, {left + 7, top + 4}, {left + 7, top + 5.5}});
}

void DrawAddDesignVersion(Pictogram& p)
{
    DrawLayoutSheet(p, 1, 1);
    // The thick stroke is set after DrawLayoutSheet because the sheet leaves a one-pixel outline
    // selected.
    p.Stroke(kAccent, 2.5);
    p.Line({12, 8.5}, {12, 15.5});
    p.Line({8.5, 12}, {15.5, 12});
}

void DrawDuplicateDesignVersion(Pictogram& p)
{
    DrawLayoutSheet(p, 1, 1);
    // The second sheet is drawn after the first, so its white fill hides the overlapped part of
    // the first.
    DrawLayoutSheet(p, 5, 4.5);
}

void DrawDeleteDesignVersion(Pictogram& p)
{
    DrawLayoutSheet(p, 1, 1);
    // A cross where the add picture puts its plus sign.
    p.Stroke(kAccent, 2.5);
    p.Line({9, 9}, {15, 15});
    p.Line({15, 9}, {9, 15});
}

// Bars of a sweep's values under a bracket that spans them all.
void DrawTotalSweepIterations(Pictogram& p)
{
    // The bars rise from left to right, all resting on y 15. The bracket is an open polyline, so
    // its ends point down toward the bars.
    p.Fill(Paint::Accent);
    p.Rect(1.5, 10, 5, 15);
    p.Rect(6.5, 7.5, 10, 15);
    p.Rect(11.5, 5, 15, 15);
    p.Stroke(kInk, 1.5);
    p.Polyline({{1, 4}, {1, 1.5}, {15.5, 1.5}, {15.5, 4}});
}

// A step back to the edge; mirrored, the next iteration.
void DrawPreviousIteration(Pictogram& p)
{
    // A bar at the left edge with a triangle pointing at it; mirroring puts the bar on the right
    // for the next iteration.
    p.Fill(Paint::Ink);
    p.Rect(1.5, 3, 4.5, 13);
    p.Fill(Paint::Accent);
    p.Polygon({{14, 2}, {6, 8}, {14, 14}});
}

// The docking windows.

void DrawBooks(Pictogram& p)
{
    // Four spines side by side, with a shelf line drawn last across the full width.
    p.Fill(Paint::Ink);
    p.Rect(1, 3, 4.5, 14);
    p.Rect(11.5, 2, 15, 14);
    p.Fill(Paint::Accent);
    p.Rect(4.5, 1, 8, 14);
    p.Fill(Paint::White);
    p.Rect(8, 4, 11.5, 14);
    p.Stroke(kInk, 1.5);
    p.Line({0, 15}, {16, 15});
}

void DrawTree(Pictogram& p)
{
    p.Outline(kInk);
    // The branch lines are drawn before the boxes, so the boxes cover their ends.
    p.Polyline({{3.5, 4}, {3.5, 12.5}, {7, 12.5}});
    p.Line({3.5, 7.5}, {7, 7.5});
    p.Fill(Paint::Accent);
    p.Rect(1, 1, 7, 4.5);
    p.Fill(Paint::White);
    p.Rect(7, 5.5, 15, 9.5);
    p.Rect(7, 10.5, 15, 14.5);
}

// A window with a title bar.
void DrawWindowFrame(Pictogram& p)
{
    // The frame has the default white fill, and its top three units are filled ink as a title bar.
    // Callers draw their contents below y 5.
    p.Rect(1, 2, 15, 14);
    p.Fill(Paint::Ink);
    p.Rect(1, 2, 15, 5);
}

void DrawOutputLines(Pictogram& p)
{
    DrawWindowFrame(p);
    p.Outline(kInk);
    p.Line({3, 7.5}, {12, 7.5});
    p.Line({3, 9.5}, {9, 9.5});
    p.Outline(kAccent);
    p.Line({3, 11.5}, {11, 11.5});
}

void DrawOverview(Pictogram& p)
{
    DrawWindowFrame(p);
    p.Fill(Paint::Ink);
    p.Rect(3, 7, 5, 9);
    p.Rect(7.5, 9.5, 9.5, 11.5);
    p.Rect(11, 7, 13, 9);
    // The viewport box has no fill, so the blocks show through it.
    p.Stroke(kAccent, 1.2);
    p.Fill(Paint::None);
    p.Rect(6, 6, 14, 12.5);
}

void DrawParameterTable(Pictogram& p)
{
    DrawWindowFrame(p);
    // The highlighted row is drawn first with an accent outline, and the grid lines are then drawn
    // over it in ink.
    p.Fill(Paint::Accent);
    p.Outline(kAccent);
    p.Rect(7, 8.5, 14.5, 10.5);
    p.Outline(kInk);
    p.Line({6.5, 5}, {6.5, 14});
    p.Line({1, 8.5}, {15, 8.5});
    p.Line({1, 11}, {15, 11});
}

// Graphs and spreads.

void DrawGraphBuilder(Pictogram& p)
{
    p.Outline(kInk);
    p.Polyline({{1.5, 1}, {1.5, 14.5}, {15, 14.5}});
    p.Stroke(kAccent, 1.5);
    p.Polyline({{3, 12}, {4.5, 6}, {6.5, 3.5}, {8.5, 6}, {10.5, 11}, {12.5, 12}, {15, 5}});
}

// The sweep values as ticks along the range, the first at the left, and the curve of value against
// iteration that they follow.
void DrawSpread(Pictogram& p, std::initializer_list<double> ticks)
{
    // Each tick adds a curve point 2.25 units higher than the one before, starting at y 10. Five
    // ticks therefore span y 10 to 1, and only their x spacing shapes the curve: the linear ticks
    // at 2, 5, 8, 11, 14 give a straight line.
    p.Outline(kInk);
    p.Line({1, 15}, {15.5, 15});
    for (const double x : ticks)
        p.Line({x, 12}, {x, 15});
    std::vector<GridPoint> curve;
    double y = 10;
    for (const double x : ticks) {
        curve.push_back({x, y});
        y -= 2.25;
    }
    p.Stroke(kAccent, 1.5);
    p.Polyline(curve);
}

void DrawLinearSpread(Pictogram& p)
{
    DrawSpread(p, {2, 5, 8, 11, 14});
}

// Values dense at the top of their range.
void DrawOneMinusLogSpread(Pictogram& p)
{
    DrawSpread(p, {2, 8, 11, 13, 14});
}

// Values dense at the bottom of their range.
void DrawLogSpread(Pictogram& p)
{
    DrawSpread(p, {2, 3, 5, 8, 14});
}

const std::map<UINT, void (*)(Pictogram&)>& Pictures()
{
    // The map is built once, on first call. Redo and next reuse the undo and previous pictures
    // through capture-free lambdas, which convert to the function pointer type and set the mirror
    // before drawing. Each button gets a fresh Pictogram, so the mirror never reaches another
    // picture.
    static const std::map<UINT, void (*)(Pictogram&)> pictures = {
        {ID_FILE_NEW, &DrawNewPage},
        {ID_FILE_OPEN, &DrawOpenFolder},
        {ID_FILE_SAVE, &DrawDisk},
        {ID_FILE_PRINT, &DrawPrinter},
        {ID_EDIT_CUT, &DrawScissors},
        {ID_EDIT_COPY, &DrawTwoPages},
        {ID_EDIT_PASTE, &DrawClipboard},
        {ID_EDIT_UNDO, &DrawUndoArrow},
        {ID_EDIT_REDO, [](Pictogram& p) { p.MirrorLeftRight(); DrawUndoArrow(p); }},
        {ID_APP_ABOUT, &DrawQuestionMark},
        {ID_LAYOUT_TOOL, &DrawSelectArrow},
        {ID_MONITOR_TOOL, &DrawMonitorScreen},
        {ID_DRAW_INPUT_PORT, &DrawInputPort},
        {ID_DRAW_OUTPUT_PORT, &DrawOutputPort},
        {ID_ZOOM_TOOL, &DrawMagnifier},
        {ID_DRAW_RECTANGLE, &DrawRectangleShape},
        {ID_DRAW_CIRCLE, &DrawCircleShape},
        {ID_DRAW_LINE, &DrawLineShape},
        {ID_DRAW_TEXT_LABEL, &DrawTextShape},
        {ID_DRAW_BITMAP, &DrawPicture},
        {ID_ADD_DESIGN_VERSION, &DrawAddDesignVersion},
        {ID_DUPLICATE_DESIGN_VERSION, &DrawDuplicateDesignVersion},
        {ID_DELETE_DESIGN_VERSION, &DrawDeleteDesignVersion},
        {ID_SET_TOTAL_SWEEP_ITERATIONS, &DrawTotalSweepIterations},
        {ID_PREVIOUS_SWEEP_ITERATION, &DrawPreviousIteration},
        {ID_NEXT_SWEEP_ITERATION, [](Pictogram& p) { p.MirrorLeftRight(); DrawPreviousIteration(p); }},
        {ID_VIEW_COMPONENT_LIBRARY, &DrawBooks},
        {ID_VIEW_PROJECT_BROWSER, &DrawTree},
        {ID_VIEW_OUTPUT_WINDOW, &DrawOutputLines},
        {ID_VIEW_PROJECT_OVERVIEW, &DrawOverview},
        {ID_VIEW_PARAMETER_GROUPS, &DrawParameterTable},
        {ID_GRAPH_BUILDER, &DrawGraphBuilder},
        {ID_SPREAD_LINEAR, &DrawLinearSpread},
        {ID_SPREAD_ONE_MINUS_LOG, &DrawOneMinusLogSpread},
        {ID_SPREAD_LOG, &DrawLogSpread},
    };
    return pictures;
}

// Tool-bar images, drawn on a 16-unit grid scaled to the size the bar asks for.
void DrawButton(UINT id, CDC& dc, const CRect& rect)
{
    const auto found = Pictures().find(id);
    // An id with no picture draws nothing and leaves the DC's pen and brush as they were.
    if (found == Pictures().end())
        return;
    // The Pictogram goes out of scope at return, which restores the DC's pen and brush.
    Pictogram pictogram(dc, rect);
    found->second(pictogram);
}

// The standard commands take the desktop theme's pictures where it has them.
const vell::ToolBarThemeNames kThemeNames = {
    {ID_FILE_NEW, "document-new"},    {ID_FILE_OPEN, "document-open"}, {ID_FILE_SAVE, "document-save"},
    {ID_FILE_PRINT, "document-print"}, {ID_EDIT_CUT, "edit-cut"},       {ID_EDIT_COPY, "edit-copy"},
    {ID_EDIT_PASTE, "edit-paste"},    {ID_EDIT_UNDO, "edit-undo"},     {ID_EDIT_REDO, "edit-redo"},
    {ID_APP_ABOUT, "help-about"},
};

// Only the standard and project image sets get kThemeNames, so the layout tools always use the
// drawn pictures. Each id in the three sets has an entry in Pictures.
const vell::ToolBarResource kStandardImages(vell::ApplicationResources(), IDR_STANDARD_BAR_IMAGES,
                                            {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_APP_ABOUT}, &DrawButton,
                                            kThemeNames);
// The layout tools' images and the project's (design versions, sweeps, docking windows, graphs).
const vell::ToolBarResource kLayoutImages(vell::ApplicationResources(), IDR_LAYOUT_BAR_IMAGES,
                                          {ID_LAYOUT_TOOL, ID_MONITOR_TOOL, ID_DRAW_OUTPUT_PORT, ID_DRAW_INPUT_PORT, ID_ZOOM_TOOL,
                                           ID_DRAW_RECTANGLE, ID_DRAW_CIRCLE, ID_DRAW_LINE, ID_DRAW_TEXT_LABEL, ID_DRAW_BITMAP},
                                          &DrawButton);
// Shares the print, edit, undo and redo pictures and their theme names with the standard set.
const vell::ToolBarResource kProjectImages(vell::ApplicationResources(), IDR_PROJECT_BAR_IMAGES,
                                           {ID_FILE_PRINT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO,
                                            ID_EDIT_REDO, ID_ADD_DESIGN_VERSION, ID_DUPLICATE_DESIGN_VERSION, ID_DELETE_DESIGN_VERSION,
                                            ID_SET_TOTAL_SWEEP_ITERATIONS, ID_PREVIOUS_SWEEP_ITERATION, ID_NEXT_SWEEP_ITERATION,
                                            ID_VIEW_COMPONENT_LIBRARY,
                                            ID_VIEW_PROJECT_BROWSER, ID_VIEW_OUTPUT_WINDOW, ID_VIEW_PROJECT_OVERVIEW,
                                            ID_VIEW_PARAMETER_GROUPS, ID_GRAPH_BUILDER, ID_SPREAD_LINEAR, ID_SPREAD_ONE_MINUS_LOG,
                                            ID_SPREAD_LOG},
                                           &DrawButton, kThemeNames);

QColor ToQColor(COLORREF colour)
{
    // A COLORREF holds red, green and blue in separate bytes; the macros extract them to make an
    // opaque QColor.
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// An icon of `size` pixels drawn by `paint`; transparent pixels stay see-through.
template <class Paint>
HICON MakeIcon(int size, Paint paint)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // ARGB32 keeps an alpha channel, so filling with transparent before painting leaves every
    // pixel the painter does not touch see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // The painter is ended before the image is converted, so all its drawing is finished.
    painter.end();
    return vell::IconFromQImage(image);
}

// A block with ports on both sides: a subsystem of components.
HICON MakeSubsystemIcon()
{
    return MakeIcon(32, [](QPainter& painter) {
        // Coordinates here are pixels of the 32-pixel image, not grid units. The block spans x 7
        // to 25, with two port tabs on its left side and one on its right.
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

// The program: a signal over a circle.
HICON MakeApplicationIcon()
{
    return MakeIcon(32, [](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(kInk));
        painter.drawEllipse(QRectF(1, 1, 30, 30));
        QPainterPath wave;
        // The wave runs from 5, 16 to 27, 16, crossing the middle at 16, 16, above it on the left
        // and below it on the right, all inside the 30-pixel disc.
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
        // Runs while static objects are constructed and registers the system hand cursor under
        // IDC_HAND_CURSOR in the application's resources.
        vell::RegisterCursorResource(vell::ApplicationResources().Handle(), IDC_HAND_CURSOR, LoadStandardCursor(IDC_HAND));
    }
} const kHandCursor;

// The port tools' cursors: the border arrows, marked with a filled dot for an input port and a ring
// for an output port.
HCURSOR MakePortCursor(vell::DrawnCursor arrow, bool input)
{
    int hotX = 0;
    int hotY = 0;
    // The hotspot comes from the drawn arrow and is passed on unchanged, so the marker does not
    // move the point the cursor acts at.
    QImage image = vell::DrawCursorImage(arrow, &hotX, &hotY);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(input ? QBrush(ToQColor(kAccent)) : QBrush(Qt::white));
    // The marker is a circle of radius 4 centred at 25.5, 25.5: accent-filled for an input port
    // and white for an output port.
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
        // Five arrow directions, each registered once per tool, so ten cursors in all.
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
        // The draw-object tools share the drawn pencil under IDC_DRAW_OBJECT_CURSOR.
        vell::RegisterCursorResource(vell::ApplicationResources().Handle(), IDC_DRAW_OBJECT_CURSOR,
                                     vell::LoadDrawnCursor(vell::DrawnCursor::Pencil));
    }
} const kDrawObjectCursor;
// The cursors of the monitor and zoom tools.
struct ToolCursors {
    ToolCursors()
    {
        const void* module = vell::ApplicationResources().Handle();
        // The monitor tool gets create, remove and refusal cursors, and the zoom tool one, each
        // under the tool's own id.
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
    // Icons are cached per id for the rest of the run. Only non-null results are stored, so an id
    // that failed to load is tried again on the next call.
    static std::map<UINT, HICON> icons;
    const auto kept = icons.find(id);
    if (kept != icons.end())
        return kept->second;
    HICON icon = nullptr;
    // The subsystem and program icons are drawn here, and any other id goes to LoadLibraryIcon.
    if (id == IDI_SUBSYSTEM)
        icon = MakeSubsystemIcon();
    else if (id == IDR_MAINFRAME)
        icon = MakeApplicationIcon();
    else
        icon = LoadLibraryIcon(id);
    if (icon != nullptr)
        icons[id] = icon;
    return icon;
}

vell::PixelBuffer PixelsOfImage(const QImage& image)
{
    // Converts to ARGB32 first so every row has the same pixel layout. Each row is then copied
    // separately, width × sizeof(vell::Pixel) bytes at a time, which does not depend on the
    // image's bytes per line. This relies on vell::Pixel being the size of one ARGB32 pixel.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    vell::PixelBuffer pixels(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(pixels.Row(y), argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * sizeof(vell::Pixel));
    return pixels;
}

// The program's menus, accelerators, strings, tool-bar images, cursor and icons. Dialog templates and
// their pictures live with their dialogs.
#include "app/Resources.h"

#include "app/CVellich_DesignDoc.h"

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
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Menu.h"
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
    }
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("P&rint Setup", ID_FILE_PRINT_SETUP));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("Recent File", ID_FILE_MRU_FILE1, MF_STRING | MF_GRAYED));
    items.push_back(MenuSeparator());
    items.push_back(MenuCommand("E&xit", ID_APP_EXIT));
    return MenuPopup("&File", std::move(items));
}

vell::MenuItemTemplate ViewMenu()
{
    return MenuPopup("&View", {
        MenuPopup("&Toolbars", {MenuCommand("&Standard", ID_VIEW_STANDARD_BAR)}),
        MenuCommand("&Status Bar", ID_VIEW_STATUS_BAR),
    });
}

vell::MenuItemTemplate ToolsMenu()
{
    return MenuPopup("&Tools", {
        MenuCommand("&Component Library Browser...", ID_COMPONENT_LIBRARY_BROWSER),
        MenuCommand("&Signal Library Browser...", ID_SIGNAL_LIBRARY_BROWSER),
        MenuSeparator(),
        MenuCommand("&Options...", ID_OPTIONS),
    });
}

vell::MenuItemTemplate HelpMenu()
{
    return MenuPopup("&Help", {MenuCommand("&About Vellichord", ID_APP_ABOUT)});
}

const vell::MenuResource kMainMenu(vell::ApplicationResources(), IDR_MAINFRAME, {
    FileMenu(false),
    ViewMenu(),
    ToolsMenu(),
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
    }),
    ViewMenu(),
    // The project's own commands that work without the windows still to come.
    MenuPopup("&Design", {
        MenuCommand("&Add Design Version", CVellich_DesignDoc::ID_ADD_DESIGN_VERSION),
        MenuCommand("Du&plicate Current Design Version", CVellich_DesignDoc::ID_DUPLICATE_DESIGN_VERSION),
        MenuCommand("&Delete Current Design Version", CVellich_DesignDoc::ID_DELETE_DESIGN_VERSION),
        MenuSeparator(),
        MenuCommand("P&revious Sweep Iteration\tCtrl + Page Up", CVellich_DesignDoc::ID_PREVIOUS_SWEEP_ITERATION),
        MenuCommand("&Next Sweep Iteration\tCtrl + Page Down", CVellich_DesignDoc::ID_NEXT_SWEEP_ITERATION),
        MenuSeparator(),
        MenuCommand("&Refresh Layout\tCtrl+W", CVellich_DesignDoc::ID_REFRESH_LAYOUT),
    }),
    ToolsMenu(),
    MenuPopup("&Window", {
        MenuCommand("&Cascade", ID_WINDOW_CASCADE),
        MenuCommand("&Tile", ID_WINDOW_TILE_HORZ),
    }),
    HelpMenu(),
});

const vell::AcceleratorResource kMainKeys(vell::ApplicationResources(), IDR_MAINFRAME, {
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
});

const vell::AcceleratorResource kProjectKeys(vell::ApplicationResources(), IDR_VELLICTYPE, {
    {"Ctrl+N", ID_FILE_NEW},
    {"Ctrl+O", ID_FILE_OPEN},
    {"Ctrl+S", ID_FILE_SAVE},
    {"Ctrl+PageUp", CVellich_DesignDoc::ID_PREVIOUS_SWEEP_ITERATION},
    {"Ctrl+PageDown", CVellich_DesignDoc::ID_NEXT_SWEEP_ITERATION},
    {"Ctrl+W", CVellich_DesignDoc::ID_REFRESH_LAYOUT},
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
    vell::PixelBuffer colour(size, size);
    vell::PixelBuffer mask(size, size, vell::kOpaqueAlpha);
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) < 128) {
                colour.At(x, y) = 0;
                mask.At(x, y) = 0xFFFFFFFFu;
                continue;
            }
            colour.At(x, y) = vell::kOpaqueAlpha | (row[x] & 0x00FFFFFFu);
        }
    }
    const HBITMAP maskBitmap = vell::CreateBitmapFromPixels(std::move(mask), 1);
    const HBITMAP colourBitmap = vell::CreateBitmapFromPixels(std::move(colour));
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    return icon;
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
    if (icon != nullptr)
        icons[id] = icon;
    return icon;
}

/*
 * Builds the 2D graph control's module, of which Instance makes a single copy on first call. The
 * module owns a named resource module and fills its string table with the type names, the property
 * page caption and the print error. The private Templates struct attaches the about box, the
 * general property page, the drawn tool-box bitmap and the graph dialogs to that same resource
 * module. LoadString reads strings back from it, and InitInstance and ExitInstance defer to the
 * base module.
 */
#include "graph2d/CVELL2dGraphControlApp.h"

#include "graph2d/GraphControlResource.h"
#include "graph2d/GraphDialogTemplates.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Static.h"

#include <cmath>
#include <numbers>

namespace graph2d {

namespace {

// The tool-box picture, 16 x 15 as tool boxes show them: two axes and a damped wave.
vell::PixelBuffer DrawToolboxBitmap()
{
    // The wave is sampled once per column from x = 2 to x = 14, so t = (x - 2) / 13 runs from 0 to
    // 1. Since exp(-2t)·cos(3πt) stays within ±1, the row stays between 1 and 11, above the axis
    // row 13. At x = 2 the value is 1, giving row 1. Near t = 1/3 the value is about -0.51, giving
    // row 9. At x = 14 it is about -0.14, giving row 7.
    constexpr int width = 16;
    constexpr int height = 15;
    vell::PixelBuffer pixels(width, height, vell::ColorToPixel(RGB(255, 255, 255)));
    const vell::Pixel axis = vell::ColorToPixel(RGB(0, 0, 0));
    const vell::Pixel wave = vell::ColorToPixel(RGB(0, 0, 192));
    for (int y = 1; y < height - 1; ++y)
        pixels.At(1, y) = axis;
    for (int x = 1; x < width - 1; ++x)
        pixels.At(x, height - 2) = axis;
    for (int x = 2; x < width - 1; ++x) {
        const double t = (x - 2) / static_cast<double>(width - 3);
        const double value = std::exp(-2.0 * t) * std::cos(3.0 * std::numbers::pi * t);
        const int y = static_cast<int>(std::lround(6.0 - 5.0 * value));
        pixels.At(x, y) = wave;
    }
    return pixels;
}

} // namespace

// It is given the module by reference, so every template, the bitmap and the graph dialogs are
// tied to the resource module the App owns.
struct CVELL2dGraphControlApp::Templates {
    explicit Templates(const vell::ResourceModule& module)
        : about(module, IDD_ABOUTBOX_VELL2DGRAPHCONTROL,
                {"About VELL2dGraphControl Control",
                 180,
                 60,
                 DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                 "MS Sans Serif",
                 8,
                 {
                     {"STATIC", "", IDC_ABOUT_ICON, SS_BITMAP | SS_CENTERIMAGE, 10, 10, 20, 20},
                     {"STATIC", "VELL2dGraphControl Control, Version 1.0", IDC_ABOUT_TEXT, SS_LEFT, 40, 14, 130, 8},
                     {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 38, 50, 14},
                 }}),
          page(module, IDD_PROPPAGE_VELL2DGRAPHCONTROL,
               {"General",
                250,
                62,
                WS_CHILD | DS_SETFONT,
                "MS Sans Serif",
                8,
                {
                    {"STATIC",
                     "TODO: Place controls to manipulate properties of VELL2dGraphControl Control on this dialog.",
                     IDC_PROPPAGE_TEXT, SS_CENTER, 23, 25, 200, 16},
                }}),
          toolbox(module, IDB_VELL2DGRAPHCONTROL, &DrawToolboxBitmap), dialogs(module)
    {
    }

    vell::DialogResource about;
    vell::DialogResource page;
    vell::BitmapResource toolbox;
    GraphDialogTemplates dialogs;
};

CVELL2dGraphControlApp& CVELL2dGraphControlApp::Instance()
{
    // A function-local static is built the first time Instance runs and lives until the program
    // ends.
    static CVELL2dGraphControlApp app;
    return app;
}

CVELL2dGraphControlApp::CVELL2dGraphControlApp()
    : COleControlModule(&m_resources), m_resources("VELL2DGRAPHCONTROL"), m_templates(new Templates(m_resources))
{
    m_resources.AddStrings({
        {IDS_VELL2DGRAPHCONTROL, "VELL2dGraphControl Control"},
        {IDS_VELL2DGRAPHCONTROL_PPG, "VELL2dGraphControl Property Page"},
        {IDS_VELL2DGRAPHCONTROL_PPG_CAPTION, "General"},
        {AFX_IDP_FAILED_TO_START_PRINT, "The printout could not be started: the printer or its file cannot be opened."},
    });
}

CVELL2dGraphControlApp::~CVELL2dGraphControlApp()
{
    // Templates is reached only through this raw pointer, so the destructor must free it.
    delete m_templates;
}

BOOL CVELL2dGraphControlApp::InitInstance()
{
    return COleControlModule::InitInstance();
}

int CVELL2dGraphControlApp::ExitInstance()
{
    return COleControlModule::ExitInstance();
}

CString CVELL2dGraphControlApp::LoadString(UINT id) const
{
    // The text starts empty. The lookup's result is not checked, so the string returned is
    // whatever the lookup left in it.
    CString text;
    vell::FindStringResource(m_resources.Handle(), id, text);
    return text;
}

} // namespace graph2d

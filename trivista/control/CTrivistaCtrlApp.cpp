/*
 * Builds the control module's single instance and fills its resource module: the engine message
 * strings, the control's resources, a tool-box bitmap drawn in code and the general dialog's
 * template. The constructor fills the resources before it calls InitInstance, which sets the
 * registry names for the profile; LoadString reads strings back from the same module.
 */
#include "trivista/control/CTrivistaCtrlApp.h"

#include "trivista/control/CUID_GeneralDlg.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/gdi/BitmapResource.h"

namespace trivista {

namespace {

// The tool-box picture, 16 x 15: a small height field in blue to red.
vell::PixelBuffer DrawToolboxBitmap()
{
    constexpr int width = 16;
    constexpr int height = 15;
    vell::PixelBuffer pixels(width, height, vell::ColorToPixel(RGB(255, 255, 255)));
    for (int x = 1; x < width - 1; ++x) {
        // A hump over the columns: x = 7 gives top 13 - 49/6 = 5, while x = 1 and x = 13 give 11,
        // so the field peaks in the middle.
        const int top = height - 2 - (x * (width - 2 - x)) / 6;
        for (int y = top; y < height - 1; ++y) {
            // Colour by height: row 13 gives level 17, nearly pure blue, and row 5 gives 153,
            // redder towards the top.
            const int level = (height - 1 - y) * 255 / height;
            pixels.At(x, y) = vell::ColorToPixel(RGB(level, 0, 255 - level));
        }
    }
    return pixels;
}

} // namespace

// Holds the resource objects for the module's lifetime; they are built against m_resources.
struct CTrivistaCtrlApp::Templates {
    explicit Templates(const vell::ResourceModule& module)
        : toolbox(module, IDB_TRIVISTA, &DrawToolboxBitmap), general(module, IDD_TRIVISTA_GENERAL, CUID_GeneralDlg::Template())
    {
    }
    vell::BitmapResource toolbox;
    vell::DialogResource general;
};

CTrivistaCtrlApp& CTrivistaCtrlApp::Instance()
{
    // Built on the first call and kept until the program ends.
    static CTrivistaCtrlApp app;
    return app;
}

// m_templates is declared after m_resources, so the module exists by the time Templates is built
// from it.
CTrivistaCtrlApp::CTrivistaCtrlApp()
    : COleControlModule(&m_resources), m_resources("TRIVISTA"), m_templates(new Templates(m_resources))
{
    m_resources.AddStrings({
        {IDS_TRIVISTA, "CtrlTrivista Control"},
        {IDS_ENGINE_NOT_INITIALIZED, "VellDraw graph engine couldn't be initialized.\nTry another one."},
        {IDS_SELECT_ENGINE, "You must select graph engine.\nProgram cannot run."},
        {IDS_ENGINE_NOT_INSTANTIATED, "Cannot instantiate graph engine.\nProgram cannot run."},
    });
    AddControlResources(m_resources);
    // InitInstance runs inside the constructor, so the registry names are set by the time Instance
    // returns.
    InitInstance();
}

CTrivistaCtrlApp::~CTrivistaCtrlApp()
{
    delete m_templates;
}

BOOL CTrivistaCtrlApp::InitInstance()
{
    const BOOL base = COleControlModule::InitInstance();
    m_registryKey = "Corvanta Corporation";
    // The profile name is kept to ten bytes, as its holder was.
    m_profileName = CString("Trivista").Left(10);
    return base;
}

CString CTrivistaCtrlApp::LoadString(UINT id) const
{
    CString text;
    // text starts empty and holds whatever FindStringResource puts into it.
    vell::FindStringResource(m_resources.Handle(), id, text);
    return text;
}

} // namespace trivista

/*
 * Builds the Properties dialog. At start-up it creates a tab window over a fixed area given in
 * dialog units, creates the eight pages as its children, adds each as a tab with a coloured square
 * icon made here, and shows the first tab. OK has every page read its controls, and only if all
 * succeed does the Curve page write its copies back and the dialog close. The destructor destroys
 * the icons that were made.
 */
#include "graph2d/CUID_PropertiesDlg.h"

#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"

namespace graph2d {

namespace {

struct TabEntry {
    const char* label;
    // Icons 211, 273, 210, 274, 247, 280, 282 and 235: a small coloured badge per tab.
    COLORREF colour;
};

// Entry i labels and colours tab i, so this order must match the pages array in OnInitDialog: X
// Axis, Y Axis, Curve, Grid, Fonts, Legend, General, Label.
constexpr TabEntry kTabs[CUID_PropertiesDlg::kTabCount] = {
    {"X Axis", RGB(0, 96, 192)},  {"Y Axis", RGB(0, 144, 96)},   {"Curve", RGB(192, 0, 0)},
    {"Grid", RGB(128, 128, 128)}, {"Fonts", RGB(160, 96, 0)},    {"Legend", RGB(96, 0, 160)},
    {"General", RGB(0, 0, 0)},    {"Label", RGB(0, 128, 160)},
};

HICON MakeTabIcon(COLORREF colour)
{
    // A 16 by 16 white picture with a 10 by 10 square of the tab's colour covering pixels 3 to 12.
    vell::PixelBuffer pixels(16, 16, vell::ColorToPixel(RGB(255, 255, 255)));
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            pixels.At(x, y) = vell::ColorToPixel(colour);
    CBitmap picture;
    picture.Attach(vell::CreateBitmapFromPixels(std::move(pixels)));
    CBitmap mask;
    // An all-black mask makes every pixel of the picture opaque, so the white border shows too.
    mask.Attach(vell::CreateBitmapFromPixels(vell::PixelBuffer(16, 16, vell::ColorToPixel(RGB(0, 0, 0)))));
    ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(mask.GetSafeHandle()), static_cast<HBITMAP>(picture.GetSafeHandle())};
    // The icon is stored in m_icons by the caller and destroyed in the destructor.
    return CreateIconIndirect(&info);
}

} // namespace

CUID_PropertiesDlg::CUID_PropertiesDlg(CVELL2dGraphControlCtrl* owner, CWnd* parent)
    : CDialog(IDD, parent), m_pOwner(owner)
{
    // The Curve and Label pages copy the owner's curves and labels in their own OnInitDialog, so
    // they need the owner before they are created.
    m_curvePage.SetOwner(owner);
    m_labelPage.SetOwner(owner);
}

CUID_PropertiesDlg::~CUID_PropertiesDlg()
{
    for (HICON icon : m_icons) {
        if (icon)
            DestroyIcon(icon);
    }
}

BOOL CUID_PropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect area(5, 5, 260, 215);
    // Converted from dialog units to pixels, so the tab window scales with the dialog's font.
    MapDialogRect(&area);
    m_tabWnd.Create(this, kTabWindowStyle, IDC_TAB_WINDOW);
    m_tabWnd.MoveWindow(&area);

    m_xAxisPage.Create(CUI_AxisTAB::IDD, &m_tabWnd);
    m_yAxisPage.Create(CUI_AxisTAB::IDD, &m_tabWnd);
    m_curvePage.Create(CUI_CurveTAB::IDD, &m_tabWnd);
    m_fontsPage.Create(CUI_FontsTAB::IDD, &m_tabWnd);
    m_gridPage.Create(CUI_GridTAB::IDD, &m_tabWnd);
    m_legendPage.Create(CUI_LegendTab::IDD, &m_tabWnd);
    m_generalPage.Create(CUI_GeneralTAB::IDD, &m_tabWnd);
    m_labelPage.Create(UI_LABELTAB::IDD, &m_tabWnd);

    CWnd* const pages[kTabCount] = {&m_xAxisPage, &m_yAxisPage,  &m_curvePage,   &m_gridPage,
                                    &m_fontsPage, &m_legendPage, &m_generalPage, &m_labelPage};
    for (int i = 0; i < kTabCount; ++i) {
        m_tabWnd.AddTab(pages[i], kTabs[i].label);
        m_icons[static_cast<std::size_t>(i)] = MakeTabIcon(kTabs[i].colour);
        m_tabWnd.SetTabIcon(i, m_icons[static_cast<std::size_t>(i)]);
    }
    m_tabWnd.ActivateTab(0);
    return TRUE;
}

void CUID_PropertiesDlg::OnOK()
{
    CDialog* const pages[] = {&m_xAxisPage, &m_yAxisPage, &m_curvePage,   &m_gridPage,
                              &m_fontsPage, &m_legendPage, &m_generalPage, &m_labelPage};
    for (CDialog* page : pages) {
        // UpdateData(TRUE) moves a page's controls into its members and fails on invalid input;
        // the first failure keeps the dialog open with nothing applied.
        if (!page->UpdateData(TRUE))
            return;
    }
    // The curves change only now, so that Cancel leaves them as they were.
    m_curvePage.ApplyToCurves();
    EndDialog(IDOK);
}

// The tabs are the dialog's pages: the page keys act wherever the focus is in the dialog, on its
// buttons too, not only inside a page.
BOOL CUID_PropertiesDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tab window sees every message first, and a message it handles goes no further.
    if (m_tabWnd.GetSafeHwnd() && m_tabWnd.PreTranslateMessage(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

} // namespace graph2d

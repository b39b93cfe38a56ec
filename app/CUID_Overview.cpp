/*
 * Hosts a pan view's overview window in a dialog bar, with a frame above a row of four zoom
 * buttons. SetPanView reparents the view's overview window into the bar and hides the one it
 * replaces. GetPanWnd gives the hosted window only while its stored handle still maps to the same
 * object. LayOut places the frame, overview and buttons on every size and sets the three painted
 * icons once. The buttons reach the hosted window's view: zoom in and out through its zoom
 * interface, fit directly, and percentages through a popup menu whose commands go to this bar.
 */
#include "app/CUID_Overview.h"

#include "app/ILayoutViewZoom.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Button.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SECPanView.h"
#include "platform/qt/SECPanWnd.h"
#include "platform/qt/Static.h"

#include <map>

namespace {

// The fourth button shows its "%" text; the first three get painted icons in LayOut.
const vell::DialogResource kOverviewTemplate(vell::ApplicationResources(), IDD_OVERVIEW, {
    "Project Overview", 120, 140, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"STATIC", "", IDC_OVERVIEW_FRAME, SS_ETCHEDFRAME, 0, 0, 120, 126},
        {"BUTTON", "Zoom In", IDC_OVERVIEW_ZOOMIN, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 0, 128, 29, 12},
        {"BUTTON", "Zoom Out", IDC_OVERVIEW_ZOOMOUT, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 30, 128, 29, 12},
        {"BUTTON", "Zoom window", IDC_OVERVIEW_ZOOMWINDOW, BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 60, 128, 29, 12},
        {"BUTTON", "%", IDC_OVERVIEW_ZOOMPERCENT, BS_PUSHBUTTON | WS_TABSTOP, 90, 128, 30, 12},
    }});

// The menu's commands go to the bar as its popup's owner.
const vell::MenuResource kZoomPercentMenu(vell::ApplicationResources(), IDR_ZOOM_PERCENT, {
    vell::MenuPopup("Zoom Percent", {
        vell::MenuItemOf(AppCommands(), ID_ZOOM_10),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_50),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_75),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_100),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_150),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_200),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_400),
        vell::MenuItemOf(AppCommands(), ID_ZOOM_800),
    }),
});

// The buttons' row along the bottom of the inside rectangle, and the frame above it.
constexpr int kButtonRowHeight = 20;
constexpr int kIconSize = 16;
// The key colour fills each icon before drawing; pixels still in it become transparent.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// A magnifier: a lens with a handle toward the lower right.
void DrawMagnifier(CDC& dc)
{
    CPen handle(PS_SOLID, 3, RGB(90, 60, 30));
    CPen* old = dc.SelectObject(&handle);
    dc.MoveTo(10, 10);
    dc.LineTo(14, 14);
    CPen rim(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&rim);
    CBrush glass(RGB(210, 235, 255));
    CBrush* oldBrush = dc.SelectObject(&glass);
    dc.Ellipse(0, 0, 12, 12);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
}

void DrawIcon(UINT id, CDC& dc)
{
    CBrush black(RGB(0, 0, 0));
    switch (id) {
    case IDI_OVERVIEW_ZOOMIN:
        DrawMagnifier(dc);
        // A horizontal bar through the lens; the zoom-in icon adds a vertical bar, making a plus.
        dc.FillRect(CRect(3, 5, 9, 7), &black);
        dc.FillRect(CRect(5, 3, 7, 9), &black);
        break;
    case IDI_OVERVIEW_ZOOMOUT:
        DrawMagnifier(dc);
        dc.FillRect(CRect(3, 5, 9, 7), &black);
        break;
    // Every id other than the two magnifiers gets the zoom-to-window picture.
    default: {
        // A window with its corners pushed outwards: the whole sheet into the window.
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        CBrush paper(RGB(255, 255, 255));
        CBrush* oldBrush = dc.SelectObject(&paper);
        dc.Rectangle(1, 1, 15, 15);
        CBrush blue(RGB(30, 90, 200));
        dc.FillRect(CRect(2, 2, 14, 4), &blue);
        dc.Rectangle(5, 7, 11, 12);
        const POINT corners[4][2] = {{{3, 5}, {5, 7}}, {{12, 5}, {10, 7}}, {{3, 13}, {5, 11}}, {{12, 13}, {10, 11}}};
        for (const auto& line : corners) {
            dc.MoveTo(line[0]);
            dc.LineTo(line[1]);
        }
        dc.SelectObject(oldBrush);
        dc.SelectObject(old);
        break;
    }
    }
}

HICON MakeIcon(UINT id)
{
    // The device context starts filled with the key colour.
    vell::BitmapDC dc(kIconSize, kIconSize, kTransparent);
    DrawIcon(id, dc);
    vell::PixelBuffer colour = dc.Pixels();
    vell::PixelBuffer mask(kIconSize, kIconSize, vell::kOpaqueAlpha);
    const vell::Pixel key = vell::ColorToPixel(kTransparent);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // Only pixels still in the key colour are changed. Their colour becomes zero and their
            // mask bits become all ones, which shows the screen through them. Every other pixel
            // keeps the opaque mask.
            if (colour.At(x, y) != key)
                continue;
            colour.At(x, y) = 0;
            mask.At(x, y) = 0xFFFFFFFFu;
        }
    }
    // The mask is built at one bit per pixel.
    const HBITMAP maskBitmap = vell::CreateBitmapFromPixels(std::move(mask), 1);
    const HBITMAP colourBitmap = vell::CreateBitmapFromPixels(std::move(colour));
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    const HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so deleting them afterwards leaves the icon intact.
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    return icon;
}

// The icons of the program's own: made once, kept for the process's life.
HICON LoadOverviewIcon(UINT id)
{
    static std::map<UINT, HICON> icons;
    // The map's operator[] adds a null entry for a new id, so each id is drawn once and cached.
    // Icons are never destroyed.
    HICON& icon = icons[id];
    if (!icon)
        icon = MakeIcon(id);
    return icon;
}

} // namespace

IMPLEMENT_DYNAMIC(CUID_Overview, SECDialogBar)

BEGIN_MESSAGE_MAP(CUID_Overview, SECDialogBar)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
    ON_BN_CLICKED(IDC_OVERVIEW_ZOOMIN, OnZoomIn)
    ON_BN_CLICKED(IDC_OVERVIEW_ZOOMOUT, OnZoomOut)
    ON_BN_CLICKED(IDC_OVERVIEW_ZOOMWINDOW, OnZoomWindow)
    ON_BN_CLICKED(IDC_OVERVIEW_ZOOMPERCENT, OnZoomPercent)
END_MESSAGE_MAP()

CUID_Overview::CUID_Overview() = default;

CUID_Overview::~CUID_Overview() = default;

SECPanWnd* CUID_Overview::GetPanWnd() const
{
    // If the overview window has been destroyed or its handle reused, the handle no longer maps to
    // the stored object and null comes back.
    if (!m_pPanWnd || CWnd::FromHandle(m_hPanWnd) != m_pPanWnd)
        return nullptr;
    return m_pPanWnd;
}

void CUID_Overview::SetPanView(SECPanView* pView)
{
    SECPanWnd* previous = GetPanWnd();
    // The stored window is dropped first, so a null view, or a view without an overview window,
    // leaves the bar hosting none.
    m_pPanWnd = nullptr;
    m_hPanWnd = nullptr;
    if (!pView)
        return;
    CRect inside;
    GetInsideRect(inside);
    CRect screen = inside;
    // The view is given the inside rectangle in screen coordinates.
    ClientToScreen(&screen);
    pView->ShowOverviewWnd(screen);
    SECPanWnd* panWnd = pView->GetOverviewWnd();
    // Another view's overview stays in the bar, out of sight, until its view is active again.
    if (previous && previous != panWnd)
        previous->ShowWindow(SW_HIDE);
    if (!panWnd)
        return;
    m_pPanWnd = panWnd;
    m_hPanWnd = panWnd->GetSafeHwnd();
    // The view's window is reparented into the bar before it is shown and placed in bar
    // coordinates.
    panWnd->SetParent(this);
    panWnd->ShowWindow(SW_SHOW);
    PlacePanWnd(inside);
}

void CUID_Overview::PlacePanWnd(const CRect& inside)
{
    if (SECPanWnd* panWnd = GetPanWnd())
        panWnd->MoveWindow(inside.left + 4, inside.top + 4, inside.Width() - 9, inside.Height() - 29);
}

LRESULT CUID_Overview::OnInitDialog(WPARAM, LPARAM)
{
    // The template's controls exist only from now on; the sizes that came before found none.
    LayOut();
    return TRUE;
}

void CUID_Overview::OnSize(UINT nType, int cx, int cy)
{
    SECDialogBar::OnSize(nType, cx, cy);
    LayOut();
}

void CUID_Overview::LayOut()
{
    CRect inside;
    GetInsideRect(inside);
    if (CWnd* frame = GetDlgItem(IDC_OVERVIEW_FRAME))
        frame->MoveWindow(inside.left, inside.top, inside.Width(), inside.Height() - kButtonRowHeight);
    PlacePanWnd(inside);
    // Example: a width of 120 gives quarter 30 and buttons at x 0, 31, 61 and 91, each 30 wide.
    const int quarter = inside.Width() / 4;
    const struct {
        UINT id;
        int x;
    } buttons[] = {
        {IDC_OVERVIEW_ZOOMIN, inside.left},
        {IDC_OVERVIEW_ZOOMOUT, inside.left + quarter + 1},
        {IDC_OVERVIEW_ZOOMWINDOW, inside.left + 2 * quarter + 1},
        {IDC_OVERVIEW_ZOOMPERCENT, inside.left + 3 * quarter + 1},
    };
    for (const auto& button : buttons) {
        if (CWnd* control = GetDlgItem(button.id))
            control->MoveWindow(button.x, inside.bottom - 19, quarter, kButtonRowHeight);
    }
    // The icons are set once, only after the template's controls exist; earlier sizes leave the
    // flag set.
    if (!m_bIconsNotLoaded || !GetDlgItem(IDC_OVERVIEW_ZOOMIN))
        return;
    const UINT icons[][2] = {{IDC_OVERVIEW_ZOOMIN, IDI_OVERVIEW_ZOOMIN},
                             {IDC_OVERVIEW_ZOOMOUT, IDI_OVERVIEW_ZOOMOUT},
                             {IDC_OVERVIEW_ZOOMWINDOW, IDI_OVERVIEW_ZOOMWINDOW}};
    for (const auto& [control, icon] : icons)
        SendDlgItemMessage(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(LoadOverviewIcon(icon)));
    m_bIconsNotLoaded = 0;
}

ILayoutViewZoom* CUID_Overview::PannedViewZoom() const
{
    SECPanWnd* panWnd = GetPanWnd();
    // Null when no overview window is hosted or its view does not implement the zoom interface.
    return panWnd ? dynamic_cast<ILayoutViewZoom*>(panWnd->GetPanView()) : nullptr;
}

void CUID_Overview::OnZoomIn()
{
    if (ILayoutViewZoom* zoom = PannedViewZoom())
        zoom->ZoomIn();
}

void CUID_Overview::OnZoomOut()
{
    if (ILayoutViewZoom* zoom = PannedViewZoom())
        zoom->ZoomOut();
}

void CUID_Overview::OnZoomWindow()
{
    SECPanWnd* panWnd = GetPanWnd();
    SECPanView* view = panWnd ? panWnd->GetPanView() : nullptr;
    if (!view)
        return;
    // Fitting goes straight to the pan view, so a view without the zoom interface can still be
    // fitted.
    view->ZoomToFitOnce();
}

void CUID_Overview::OnZoomPercent()
{
    if (!GetPanWnd())
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_ZOOM_PERCENT))
        return;
    CMenu* percents = menu.GetSubMenu(0);
    if (!percents)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    // Tracking ends when the menu closes, and a chosen percentage arrives as a command to this
    // bar.
    percents->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

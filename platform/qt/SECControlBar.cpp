/*
 * A dockable control bar that, while docked, draws a caption with a close box. It offers a
 * standard context menu to hide the bar or turn docking off and on, and a double click floats or
 * docks it. Dragging the edge that faces away from its dock side resizes its dock row.
 * OnLButtonDown, OnMouseMove and OnLButtonUp share m_bSizing with the press-time screen point and
 * size, while OnSetCursor shows the sizing arrows. While docking is off, the Allow Docking command
 * keeps the dock style in m_dwDockStyleBeforeFloat so it can be restored.
 */
#include "platform/qt/SECControlBar.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/QtText.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// Used for the docked caption strip, for the close box, which is four pixels smaller, and for the
// caption test in OnLButtonDblClk.
constexpr int kCaptionHeight = 18;
constexpr int kBorder = 2;
constexpr int kSizingEdge = 4;
// The smallest row size that dragging the sizing edge can give.
constexpr int kSmallestRow = 24;
const QColor kFace(0xF0, 0xF0, 0xF0);
const QColor kCaption(0xD6, 0xDB, 0xE4);
const QColor kEdge(0xA0, 0xA0, 0xA0);

// Loads the resource string and falls back to the given text when the resource is absent.
CString StringOr(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id))
        text = fallback;
    return text;
}

} // namespace

IMPLEMENT_DYNAMIC(SECControlBar, CControlBar)

SECControlBar::SECControlBar() = default;

SECControlBar::~SECControlBar() = default;

BOOL SECControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           CCreateContext*)
{
    // OnContextMenu reads this later to decide whether the standard context menu is used.
    m_dwExBarStyle = dwExStyle;
    // Until the owner docks it, the bar stands at the side its style aligns it to.
    vell::DockPlace place;
    // The first matching flag wins, in the order top, bottom, right, left, and no alignment means
    // left: CBRS_ALIGN_TOP together with CBRS_ALIGN_LEFT gives the top.
    const DWORD align = dwStyle & CBRS_ALIGN_ANY;
    if (align & CBRS_ALIGN_TOP)
        place.side = AFX_IDW_DOCKBAR_TOP;
    else if (align & CBRS_ALIGN_BOTTOM)
        place.side = AFX_IDW_DOCKBAR_BOTTOM;
    else if (align & CBRS_ALIGN_RIGHT)
        place.side = AFX_IDW_DOCKBAR_RIGHT;
    else
        place.side = AFX_IDW_DOCKBAR_LEFT;
    // The placement is recorded before the window exists; CalcFixedLayout and the dock commands
    // read it later through DockPlacement.
    DockAt(place);
    return CreateBar(lpszWindowName, dwStyle, pParentWnd, nID);
}

int SECControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The button is a child widget of the bar's widget, so Qt deletes it along with its parent.
    m_closeBox = new QToolButton(GetWidget());
    m_closeBox->setText(QStringLiteral("\u00D7"));
    m_closeBox->setAutoRaise(true);
    m_closeBox->setFocusPolicy(Qt::NoFocus);
    m_closeBox->setToolTip(vell::ToQString(StringOr(ID_SEC_HIDE, "Hide")));
    // The handler captures the window handle rather than this and looks the bar up at each click,
    // so a click after the bar has been destroyed does nothing.
    const HWND self = m_hWnd;
    QObject::connect(m_closeBox, &QToolButton::clicked, m_closeBox, [self] {
        auto* bar = dynamic_cast<SECControlBar*>(CWnd::FromHandle(self));
        if (bar)
            bar->OnStandardContextCommand(ID_SEC_HIDE);
    });
    PlaceCloseBox();
    return 0;
}

int SECControlBar::CaptionHeight() const
{
    // A floating bar draws no caption, so its inside starts directly under the border.
    return IsFloating() ? 0 : kCaptionHeight;
}

CPoint SECControlBar::InsideOrigin() const
{
    return CPoint(kBorder, CaptionHeight() + kBorder);
}

void SECControlBar::GetInsideRect(CRect& rectInside) const
{
    CRect client;
    GetClientRect(&client);
    const CPoint origin = InsideOrigin();
    // The max keeps the inside rectangle from turning over when the client is narrower than the
    // borders: a client 3 wide gives right = max(1, 2) = 2, a width of 0.
    rectInside = CRect(origin.x, origin.y, std::max(static_cast<int>(client.right) - kBorder, origin.x),
                       std::max(static_cast<int>(client.bottom) - kBorder, origin.y));
}

CSize SECControlBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    const int size = DockPlacement().size;
    // The dock placement's size is the bar's thickness across its dock side; the other dimension
    // is returned as 0.
    return bHorz ? CSize(0, size) : CSize(size, 0);
}

void SECControlBar::PlaceCloseBox()
{
    if (!m_closeBox)
        return;
    CRect client;
    GetClientRect(&client);
    const int box = kCaptionHeight - 4;
    // The box is 14 pixels square, two pixels in from the top and right edges, and it is hidden
    // while the bar floats.
    m_closeBox->setGeometry(client.right - box - 2, 2, box, box);
    m_closeBox->setVisible(!IsFloating());
}

void SECControlBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    PlaceCloseBox();
    Invalidate();
}

BOOL SECControlBar::OnEraseBkgnd(CDC*)
{
    // Returns TRUE without erasing, because OnPaint fills the whole client area itself.
    return TRUE;
}

void SECControlBar::OnPaint()
{
    QPainter painter(&BackBuffer());
    CRect client;
    GetClientRect(&client);
    const QRect all(0, 0, client.Width(), client.Height());
    painter.fillRect(all, kFace);
    painter.setPen(kEdge);
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    if (IsFloating())
        return;
    const QRect caption(1, 1, client.Width() - 2, kCaptionHeight - 2);
    painter.fillRect(caption, kCaption);
    CString title;
    GetWindowText(title);
    painter.setPen(Qt::black);
    // The title leaves a caption height free at the right for the close box.
    painter.drawText(caption.adjusted(4, 0, -kCaptionHeight, 0), Qt::AlignVCenter | Qt::AlignLeft, vell::ToQString(title));
}

void SECControlBar::BuildStandardContextMenu(CMenu& menu)
{
    menu.CreatePopupMenu();
    // Allow Docking is checked only when all four alignments are enabled.
    const bool docks = (m_dwDockStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_ANY;
    menu.AppendMenu(MF_STRING | (docks ? MF_CHECKED : MF_UNCHECKED), ID_SEC_ALLOWDOCKING,
                    StringOr(ID_SEC_ALLOWDOCKING, "Allow Docking"));
    menu.AppendMenu(MF_STRING, ID_SEC_HIDE, StringOr(ID_SEC_HIDE, "Hide"));
    // A hook for derived bars to add their own items to the menu.
    OnExtendContextMenu(&menu);
}

void SECControlBar::OnExtendContextMenu(CMenu*) {}

BOOL SECControlBar::OnStandardContextCommand(UINT nID)
{
    CFrameWnd* frame = GetDockingFrame();
    switch (nID) {
    case ID_SEC_HIDE:
        if (frame)
            frame->ShowControlBar(this, FALSE, FALSE);
        else
            ShowWindow(SW_HIDE);
        return TRUE;
    case ID_SEC_ALLOWDOCKING:
        if (!frame)
            return TRUE;
        // Docking is currently on, so this choice turns it off.
        if (m_dwDockStyle & CBRS_ALIGN_ANY) {
            // Docking off: the bar floats where it stands and stays floating.
            m_dwDockStyleBeforeFloat = m_dwDockStyle;
            EnableDocking(0);
            CRect window;
            GetWindowRect(&window);
            frame->FloatControlBar(this, window.TopLeft());
            return TRUE;
        }
        // A style saved when docking was turned off is restored; without one, all sides are
        // allowed.
        EnableDocking(m_dwDockStyleBeforeFloat ? m_dwDockStyleBeforeFloat : CBRS_ALIGN_ANY);
        // The bar returns to the side, column, row, share and size of its remembered placement.
        frame->DockControlBarEx(this, DockPlacement().side, DockPlacement().column, DockPlacement().row,
                                static_cast<float>(DockPlacement().share), DockPlacement().size);
        return TRUE;
    default:
        return FALSE;
    }
}

void SECControlBar::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    if (!(m_dwExBarStyle & CBRS_EX_STDCONTEXTMENU)) {
        CControlBar::OnContextMenu(pWnd, pos);
        return;
    }
    // The position (-1,-1) gets a point a quarter across and 10 down in the client area: a bar 200
    // wide gives (50,10) before the conversion to screen coordinates.
    if (pos.x == -1 && pos.y == -1) {
        CRect client;
        GetClientRect(&client);
        pos = CPoint(client.Width() / 4, 10);
        ClientToScreen(&pos);
    }
    CMenu menu;
    BuildStandardContextMenu(menu);
    const HWND self = m_hWnd;
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pos.x, pos.y, this));
    // The bar may be gone once the menu's loop returns.
    auto* bar = dynamic_cast<SECControlBar*>(CWnd::FromHandle(self));
    if (!bar || chosen == 0)
        return;
    // A command the standard handler does not take is sent to the bar as WM_COMMAND.
    if (!bar->OnStandardContextCommand(chosen))
        bar->SendMessage(WM_COMMAND, chosen, 0);
}

void SECControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click on the caption floats the bar; on a floating bar's client it docks it again.
    CFrameWnd* frame = GetDockingFrame();
    // Without a docking frame, or with docking turned off, the base class handles the double
    // click.
    if (!frame || !(m_dwDockStyle & CBRS_ALIGN_ANY)) {
        CControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (IsFloating()) {
        frame->DockControlBarEx(this, DockPlacement().side, DockPlacement().column, DockPlacement().row,
                                static_cast<float>(DockPlacement().share), DockPlacement().size);
        return;
    }
    // Only a double click within the caption strip (y < 18) floats a docked bar.
    if (point.y < kCaptionHeight) {
        CRect window;
        GetWindowRect(&window);
        frame->FloatControlBar(this, window.TopLeft());
    }
}

bool SECControlBar::IsOnSizingEdge(CPoint point) const
{
    if (IsFloating() || !GetDockingFrame())
        return false;
    CRect client;
    GetClientRect(&client);
    // The sizing edge is the four-pixel strip on the side away from the dock side: a bar docked
    // left resizes from its right edge.
    switch (DockPlacement().side) {
    case AFX_IDW_DOCKBAR_LEFT:
        return point.x >= client.right - kSizingEdge;
    case AFX_IDW_DOCKBAR_RIGHT:
        return point.x < kSizingEdge;
    case AFX_IDW_DOCKBAR_TOP:
        return point.y >= client.bottom - kSizingEdge;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return point.y < kSizingEdge;
    default:
        return false;
    }
}

void SECControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsOnSizingEdge(point)) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    m_bSizing = true;
    // The start is kept in screen coordinates, because resizing a bar docked right or bottom moves
    // its own client origin.
    m_sizingStart = point;
    ClientToScreen(&m_sizingStart);
    m_sizingStartSize = DockPlacement().size;
    SetCapture();
}

void SECControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CFrameWnd* frame = GetDockingFrame();
    if (!m_bSizing || !frame) {
        CControlBar::OnMouseMove(nFlags, point);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    const CSize moved(screen.x - m_sizingStart.x, screen.y - m_sizingStart.y);
    int size = m_sizingStartSize;
    // Worked example: a bar docked right that started at 150 with the mouse moved 30 left (cx =
    // -30) becomes 180. Any side not listed is treated as the bottom.
    switch (DockPlacement().side) {
    case AFX_IDW_DOCKBAR_LEFT:
        size += moved.cx;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        size -= moved.cx;
        break;
    case AFX_IDW_DOCKBAR_TOP:
        size += moved.cy;
        break;
    default:
        size -= moved.cy;
        break;
    }
    // The row never shrinks below kSmallestRow.
    frame->SetDockRowSize(this, std::max(size, kSmallestRow));
}

void SECControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bSizing) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    m_bSizing = false;
    ReleaseCapture();
}

BOOL SECControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The cursor position is read from Qt because the message carries no point.
    const QPoint cursor = QCursor::pos();
    CPoint point(cursor.x(), cursor.y());
    ScreenToClient(&point);
    if (!m_bSizing && !IsOnSizingEdge(point))
        return CControlBar::OnSetCursor(pWnd, nHitTest, message);
    // Bars docked left or right resize horizontally, while those docked top or bottom resize
    // vertically.
    const bool across = DockPlacement().side == AFX_IDW_DOCKBAR_LEFT || DockPlacement().side == AFX_IDW_DOCKBAR_RIGHT;
    ::SetCursor(LoadStandardCursor(across ? IDC_SIZEWE : IDC_SIZENS));
    return TRUE;
}

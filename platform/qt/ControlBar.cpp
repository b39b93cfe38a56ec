/*
 * Keeps a bar's widget either as a child of the frame's widget or inside a FloatWindow's layout,
 * and DockAt and FloatAt move it between the two. A BarWatcher on the widget reports each show or
 * hide by the owner to VisibilityChanged, which makes the float window follow and asks the frame
 * for a new layout. m_quiet silences the watcher while a move reparents the widget. Destruction
 * unregisters the bar from its frame and clears the float window's pointer back to it.
 */
#include "platform/qt/ControlBar.h"

#include "platform/qt/FrameWnd.h"
#include "platform/qt/QtText.h"

#include <QCloseEvent>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace vell {

// Follows what the owner does with the bar's widget: shown or hidden by itself (not through its
// parent), whatever the frame's own visibility.
class BarWatcher : public QObject {
public:
    explicit BarWatcher(CControlBar* bar) : m_bar(bar) {}
    // Set by DockAt and FloatAt around a reparenting, so the hides and shows it causes are not
    // taken as the owner's.
    bool m_quiet = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (!m_quiet && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            m_bar->VisibilityChanged();
        return false;
    }

private:
    CControlBar* m_bar;
};

// The small tool window a floating bar stands in; its close box hides the bar.
class FloatWindow : public QWidget {
public:
    FloatWindow(CControlBar* bar, QWidget* frame) : QWidget(frame, Qt::Tool), m_bar(bar)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    CControlBar* m_bar;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The window never closes itself; the bar decides, and m_bar is null once the bar is gone.
        event->ignore();
        if (m_bar)
            m_bar->FloatWindowClosed();
    }
};

} // namespace vell

using namespace vell;

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // Owners delete bars without destroying their windows first: the frame must forget the bar
    // while it is still one.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    // The float window is not deleted here and may outlive the bar.
    if (m_pFloatWindow)
        m_pFloatWindow->m_bar = nullptr;
}

BOOL CControlBar::CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    // The low word holds bar styles and the high word window styles: WS_VISIBLE | CBRS_TOP gives
    // bar style 0x2200 and a hidden child window, shown at the end only after the frame knows the
    // bar.
    m_dwBarStyle = dwStyle & 0xFFFF;
    m_pDockSite = frame;
    const DWORD windowStyle = (dwStyle & 0xFFFF0000) | WS_CHILD;
    if (!CWnd::CreateEx(0, nullptr, lpszWindowName, windowStyle & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The watcher needs the widget, which exists only after CreateEx.
    m_pWatcher = std::make_unique<BarWatcher>(this);
    GetWidget()->installEventFilter(m_pWatcher.get());
    if (frame)
        frame->AddControlBar(this);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    if (frame)
        frame->RecalcLayout();
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    m_dwBarStyle = dwStyle;
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    // Keeps only the side bits: 0x2200 becomes 0x2000.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsVisible() const
{
    QWidget* widget = GetWidget();
    // isHidden, not isVisible: a bar its owner showed counts as visible while the frame is hidden.
    return widget && !widget->isHidden() ? TRUE : FALSE;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect rect;
    GetWindowRect(&rect);
    return rect.Size();
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

CRect CControlBar::FloatRect() const
{
    // While floating, the live window's geometry; while docked, the rectangle saved when it last
    // docked.
    if (m_pFloatWindow && m_bFloating) {
        const QRect geometry = m_pFloatWindow->geometry();
        return CRect(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                     geometry.top() + geometry.height());
    }
    return m_rcFloat;
}

void CControlBar::DockAt(const DockPlace& place)
{
    m_dock = place;
    if (m_bFloating && GetWidget() && m_pDockSite) {
        // Saved before the float window hides, so a later FloatAt or FloatRect finds it.
        m_rcFloat = FloatRect();
        const bool shown = IsVisible();
        m_pWatcher->m_quiet = true;
        m_pFloatWindow->layout()->removeWidget(GetWidget());
        // setParent hides the widget; setVisible restores the owner's visibility, with the watcher
        // quiet throughout.
        GetWidget()->setParent(m_pDockSite->GetWidget());
        GetWidget()->setVisible(shown);
        m_pWatcher->m_quiet = false;
        m_pFloatWindow->hide();
    }
    m_bFloating = false;
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // The bar lays out its content again at its new size; each side is cut to 16 bits.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
}

void CControlBar::FloatAt(const CRect& screenRect)
{
    QWidget* widget = GetWidget();
    if (!widget || !m_pDockSite)
        return;
    if (!m_pFloatWindow)
        m_pFloatWindow = new FloatWindow(this, m_pDockSite->GetWidget());
    CString title;
    GetWindowText(title);
    m_pFloatWindow->setWindowTitle(ToQString(title));
    // The widget moves only on the first float; floating again just moves the window.
    if (!m_bFloating) {
        const bool shown = IsVisible();
        m_pWatcher->m_quiet = true;
        m_pFloatWindow->layout()->addWidget(widget);
        widget->setVisible(shown);
        m_pWatcher->m_quiet = false;
    }
    m_bFloating = true;
    m_rcFloat = screenRect;
    m_pFloatWindow->setGeometry(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height());
    m_pFloatWindow->setVisible(IsVisible() != FALSE);
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
}

void CControlBar::VisibilityChanged()
{
    if (m_bFloating && m_pFloatWindow)
        m_pFloatWindow->setVisible(IsVisible() != FALSE);
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
}

void CControlBar::FloatWindowClosed()
{
    if (m_pDockSite)
        m_pDockSite->ShowControlBar(this, FALSE, FALSE);
    else
        ShowWindow(SW_HIDE);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only commands and notifications of a bar with a frame take the route below.
    if ((message != WM_COMMAND && message != WM_NOTIFY) || !m_pDockSite)
        return CWnd::WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    if (OnWndMsgTable(message, wParam, lParam, &result))
        return result;
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 1;
    if (message == WM_NOTIFY && OnNotify(wParam, lParam, &result))
        return result;
    // Anything the bar does not handle goes to its frame.
    return m_pDockSite->SendMessage(message, wParam, lParam);
}

LRESULT CControlBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT && m_pFloatWindow)
        m_pFloatWindow->setWindowTitle(ToQString(reinterpret_cast<LPCTSTR>(lParam)));
    return result;
}

void CControlBar::OnDestroy()
{
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    CWnd::OnDestroy();
    if (m_pFloatWindow) {
        m_pFloatWindow->m_bar = nullptr;
        // deleteLater, since this may run inside the window's own event; the null m_bar stops its
        // close box calling the bar.
        m_pFloatWindow->deleteLater();
        m_pFloatWindow = nullptr;
    }
}

/*
 * Builds a window's DCs on its back buffer. The paint DC records the paint rectangle and clips to
 * it, while the client and window DCs carry a callback that asks the widget to repaint, so the
 * buffer shows again. The window DC draws on the frame buffer when the window draws its own frame.
 * InstallToolkitWindowDCs registers a maker of toolkit DCs over the back buffer.
 */
#include "platform/qt/PaintDC.h"

#include "platform/qt/Wnd.h"

#include <QWidget>

#include <memory>

namespace {

// Shows the buffer again without a new paint, so what was drawn outside OnPaint stays.
std::function<void()> ShowAgain(CWnd* window)
{
    QWidget* widget = window->GetWidget();
    // A window without a widget gets an empty callback, so its DC asks for nothing when it goes.
    if (widget == nullptr)
        return {};
    return [widget] { widget->update(); };
}

} // namespace

// No callback here, because the paint itself shows the buffer when it ends.
CPaintDC::CPaintDC(CWnd* pWnd) : vell::BackBufferDC(pWnd->BackBuffer(), {}), m_hWnd(pWnd->GetSafeHwnd())
{
    m_ps.hdc = GetSafeHdc();
    m_ps.rcPaint = pWnd->GetPaintRect();
    // An empty paint rectangle sets no clip, so the whole buffer stays drawable.
    if (!IsRectEmpty(&m_ps.rcPaint))
        IntersectClipRect(m_ps.rcPaint.left, m_ps.rcPaint.top, m_ps.rcPaint.right, m_ps.rcPaint.bottom);
}

CClientDC::CClientDC(CWnd* pWnd) : CClientDC(pWnd, pWnd->BackBuffer())
{
}

CClientDC::CClientDC(CWnd* pWnd, QImage& buffer)
    : vell::BackBufferDC(buffer, ShowAgain(pWnd)), m_hWnd(pWnd->GetSafeHwnd())
{
}

CWindowDC::CWindowDC(CWnd* pWnd) : CClientDC(pWnd, pWnd->HasDrawnFrame() ? pWnd->WindowBuffer() : pWnd->BackBuffer())
{
}

namespace vell {

void InstallToolkitWindowDCs()
{
    SetBackBufferDCFactory(
        [](CWnd& window) -> std::unique_ptr<CDC> { return std::make_unique<ToolkitImageDC>(window.BackBuffer()); });
}

} // namespace vell

#include "platform/qt/OleDragDrop.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/MouseLoop_p.h"
#include "platform/qt/View.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr DROPEFFECT kDropEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

std::map<HWND, COleDropTarget*>& Targets()
{
    static std::map<HWND, COleDropTarget*> targets;
    return targets;
}

vell::DragDropRunner& Runner()
{
    static vell::DragDropRunner runner;
    return runner;
}

// A copy the caller owns; null for a block that is gone.
HGLOBAL CopyBlock(HGLOBAL block)
{
    const std::size_t size = GlobalSize(block);
    const void* from = GlobalLock(block);
    if (!from)
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* to = copy ? GlobalLock(copy) : nullptr) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(block);
    return copy;
}

// A registered target and its window.
struct DropPlace {
    COleDropTarget* target = nullptr;
    CWnd* window = nullptr;
};

// The registered window at the screen point (or holding the window there), and the point in its
// client coordinates.
DropPlace DropPlaceAt(CPoint screen, CPoint* client)
{
    for (QWidget* widget = QApplication::widgetAt(QPoint(screen.x, screen.y)); widget;
         widget = widget->parentWidget()) {
        for (const auto& [handle, target] : Targets()) {
            CWnd* window = target->GetWindow();
            if (CWnd::FromHandle(handle) != window || window->GetWidget() != widget)
                continue;
            *client = screen;
            window->ScreenToClient(client);
            return {target, window};
        }
        if (widget->isWindow())
            break;
    }
    return {};
}

Qt::CursorShape EffectCursor(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::DragMoveCursor;
    if (effect & DROPEFFECT_COPY)
        return Qt::DragCopyCursor;
    if (effect & DROPEFFECT_LINK)
        return Qt::DragLinkCursor;
    return Qt::ForbiddenCursor;
}

// The targets' side of one drag: which window the mouse is over, and what its target last answered.
class DragSession {
public:
    DragSession(const COleDataSource& source, DWORD allowedEffects) : m_data(&source), m_allowed(allowedEffects) {}

    // The mouse is over the place's window (none: over no drop target) at a client point of it.
    void Over(DropPlace place, CPoint client, DWORD keyState)
    {
        if (place.window != CurrentWindow()) {
            Leave();
            if (!place.window)
                return;
            m_place = place;
            m_windowHandle = place.window->GetSafeHwnd();
            m_effect = Allowed(place.target->OnDragEnter(place.window, &m_data, keyState, client));
        }
        // The enter handler may have closed the window.
        if (CWnd* current = CurrentWindow())
            m_effect = Allowed(m_place.target->OnDragOver(current, &m_data, keyState, client));
    }

    void Leave()
    {
        if (CWnd* window = CurrentWindow())
            m_place.target->OnDragLeave(window);
        m_place = {};
        m_effect = DROPEFFECT_NONE;
    }

    // Ends the drag with the button released at the client point of the current window.
    DROPEFFECT Drop(CPoint client)
    {
        CWnd* window = CurrentWindow();
        const DROPEFFECT effect = m_effect;
        if (!window || effect == DROPEFFECT_NONE) {
            Leave();
            return DROPEFFECT_NONE;
        }
        COleDropTarget* target = m_place.target;
        m_place = {};
        m_effect = DROPEFFECT_NONE;
        return target->OnDrop(window, &m_data, effect, client) ? effect : DROPEFFECT_NONE;
    }

    CWnd* CurrentWindow() const
    {
        return m_place.window && CWnd::FromHandle(m_windowHandle) == m_place.window ? m_place.window : nullptr;
    }
    DROPEFFECT Effect() const { return m_effect; }

private:
    // One effect among those the source allows; a target that offers several gets the move first.
    DROPEFFECT Allowed(DROPEFFECT answered) const
    {
        const DROPEFFECT usable = answered & m_allowed & kDropEffects;
        for (const DROPEFFECT effect : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK}) {
            if (usable & effect)
                return effect;
        }
        return DROPEFFECT_NONE;
    }

    COleDataObject m_data;
    DWORD m_allowed;
    DropPlace m_place;
    HWND m_windowHandle = nullptr;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};

// The drag on the mouse: begins when the mouse leaves the start area with the left button held and
// follows it over the registered views until the button comes up (a drop), or Escape or the right
// button (cancelled).
class DragLoop {
public:
    DragLoop(const COleDataSource& source, DWORD allowedEffects, LPCRECT startArea)
        : m_session(source, allowedEffects)
    {
        if (startArea) {
            m_startArea = *startArea;
            return;
        }
        CPoint cursor;
        GetCursorPos(&cursor);
        const int reach = QApplication::startDragDistance();
        m_startArea = CRect(cursor.x - reach, cursor.y - reach, cursor.x + reach + 1, cursor.y + reach + 1);
    }

    DROPEFFECT Run()
    {
        vell::RunMouseLoop([this](const vell::MouseLoopInput& input) { return Step(input); });
        if (m_begun)
            QGuiApplication::restoreOverrideCursor();
        return m_result;
    }

private:
    bool Step(const vell::MouseLoopInput& input)
    {
        switch (input.kind) {
        case vell::MouseLoopInput::Kind::Move:
            // The button came up where no release reached us.
            if (!(input.keyState & MK_LBUTTON))
                return Release(input.screen);
            Follow(input.screen, input.keyState);
            return true;
        case vell::MouseLoopInput::Kind::Press:
            if (input.button != MK_RBUTTON)
                return true;
            Cancel();
            return false;
        case vell::MouseLoopInput::Kind::Release:
            return input.button == MK_LBUTTON ? Release(input.screen) : true;
        case vell::MouseLoopInput::Kind::Escape:
        case vell::MouseLoopInput::Kind::DoubleClick:
            Cancel();
            return false;
        }
        return true;
    }

    void Follow(CPoint screen, DWORD keyState)
    {
        if (!m_begun) {
            if (m_startArea.PtInRect(screen))
                return;
            m_begun = true;
            QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
        }
        CPoint client;
        const DropPlace place = DropPlaceAt(screen, &client);
        m_session.Over(place, client, keyState);
        m_lastScreen = screen;
        m_lastKeyState = keyState;
        QGuiApplication::changeOverrideCursor(QCursor(EffectCursor(m_session.Effect())));
    }

    bool Release(CPoint screen)
    {
        if (!m_begun)
            return false;
        // The targets have not seen where the button came up yet.
        if (screen != m_lastScreen)
            Follow(screen, m_lastKeyState);
        CPoint client;
        if (DropPlaceAt(screen, &client).window == m_session.CurrentWindow())
            m_result = m_session.Drop(client);
        else
            m_session.Leave();
        return false;
    }

    void Cancel() { m_session.Leave(); }

    DragSession m_session;
    CRect m_startArea;
    bool m_begun = false;
    CPoint m_lastScreen;
    DWORD m_lastKeyState = MK_LBUTTON;
    DROPEFFECT m_result = DROPEFFECT_NONE;
};

} // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const
{
    return m_source && m_source->PeekGlobalData(format) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const
{
    HGLOBAL block = m_source ? m_source->PeekGlobalData(format) : nullptr;
    return block ? CopyBlock(block) : nullptr;
}

COleDataSource::~COleDataSource()
{
    Empty();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block)
{
    if (!block)
        return;
    HGLOBAL& held = m_blocks[format];
    if (held && held != block)
        GlobalFree(held);
    held = block;
}

void COleDataSource::Empty()
{
    for (const auto& [format, block] : m_blocks)
        GlobalFree(block);
    m_blocks.clear();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag)
{
    // A copy, so a runner that replaces itself while it runs stays alive until it returns.
    if (const vell::DragDropRunner runner = Runner())
        return runner(*this, dwEffects);
    return DragLoop(*this, dwEffects, lpRectStartDrag).Run();
}

HGLOBAL COleDataSource::PeekGlobalData(CLIPFORMAT format) const
{
    const auto found = m_blocks.find(format);
    return found == m_blocks.end() ? nullptr : found->second;
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // Targets are found by their window, so it must have one.
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    Revoke();
    m_window = pWnd;
    Targets()[pWnd->GetSafeHwnd()] = this;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    std::erase_if(Targets(), [this](const auto& entry) { return entry.second == this; });
    m_window = nullptr;
}

CView* COleDropTarget::GetView() const
{
    return dynamic_cast<CView*>(m_window);
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* view = dynamic_cast<CView*>(pWnd);
    return view ? view->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* view = dynamic_cast<CView*>(pWnd);
    return view ? view->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (CView* view = dynamic_cast<CView*>(pWnd))
        view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    CView* view = dynamic_cast<CView*>(pWnd);
    return view ? view->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

namespace vell {

COleDropTarget* FindDropTarget(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return nullptr;
    const auto found = Targets().find(window->GetSafeHwnd());
    if (found == Targets().end() || found->second->GetWindow() != window)
        return nullptr;
    return found->second;
}

DragDropRunner SetDragDropRunner(DragDropRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

DROPEFFECT DropOnView(CView* view, COleDataSource& source, DWORD allowedEffects, CPoint point, DWORD keyState)
{
    if (!view || !view->GetSafeHwnd())
        return DROPEFFECT_NONE;
    // The view's own handlers, as an unregistered target hands over to them.
    COleDropTarget viewHandlers;
    DragSession session(source, allowedEffects);
    session.Over({&viewHandlers, view}, point, keyState);
    return session.Drop(point);
}

} // namespace vell

/*
 * Runs the scroll bar control on a QScrollBar, keeping its own range, page and position in
 * ScrollBarParts rather than in the Qt widget. Each public member sends an SBM_ message to the
 * control itself. DefWindowProc hands that message to the handler it finds in the Messages table.
 * Setters change the parts and then call Apply, which clamps the position and copies the state
 * into the Qt bar inside a QuietScope. MakeControl creates the parts; until then DefWindowProc
 * passes every message to ControlWnd. The user's actions reach the parent through ScrollActions
 * and SendScroll.
 */
#include "platform/qt/ScrollBar.h"

#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"

#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace vell {

// The stored values are what SBM_GET* messages report; the Qt bar only mirrors them, and the
// QPointer becomes null if the widget is deleted.
struct ScrollBarParts {
    // Owns what calls back into the control object.
    QObject context;
    QPointer<QScrollBar> bar;
    int minimum = 0;
    int maximum = 100;
    // 0 means no page, so the last position is maximum itself.
    UINT page = 0;
    int pos = 0;
};

} // namespace vell

using namespace vell;

namespace {

// The last position the bar takes: a page shows the positions from pos to pos + page - 1.
int LastPosition(const ScrollBarParts& parts)
{
    // Example: range 0 to 100 with page 10 gives 91, so positions 91 to 100 fill the last page; a
    // page wider than the range gives a value below minimum, which the next line raises to
    // minimum.
    const int last = parts.page > 0 ? parts.maximum - static_cast<int>(parts.page) + 1 : parts.maximum;
    return std::max(parts.minimum, last);
}

} // namespace

CScrollBar::CScrollBar() : ControlWnd("SCROLLBAR") {}

CScrollBar::~CScrollBar()
{
    if (m_hWnd)
        DestroyWindow();
}

QWidget* CScrollBar::MakeControl(QWidget* parent)
{
    // The parts exist only from here on, so messages sent before the widget is made are not
    // handled by the Messages table.
    m_parts = std::make_unique<ScrollBarParts>();
    const bool vertical = (GetStyle() & SBS_VERT) != 0;
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    m_parts->bar = bar;
    bar->setAutoFillBackground(true);
    // Copies the defaults (0 to 100, no page, position 0) into the new bar before ScrollActions is
    // attached.
    Apply();
    new ScrollActions(&m_parts->context, bar, false,
                      [this, vertical](ScrollCode code, int pos) { return SendScroll(*this, vertical, code, pos); });
    return bar;
}

void CScrollBar::Apply()
{
    QuietScope quiet(*this);
    ScrollBarParts& parts = *m_parts;
    // Clamped even without a bar, so GetPos reports a valid position; e.g. 95 on 0 to 100 with
    // page 10 becomes 91.
    parts.pos = std::clamp(parts.pos, parts.minimum, LastPosition(parts));
    if (!parts.bar)
        return;
    // The Qt maximum is the last position, not maximum, because Qt does not take the page step out
    // of its range.
    parts.bar->setRange(parts.minimum, LastPosition(parts));
    parts.bar->setPageStep(static_cast<int>(parts.page));
    parts.bar->setValue(parts.pos);
}

// The SBM_ messages, one handler each.
struct CScrollBar::Messages {
    using Message = ControlMessage<CScrollBar, ScrollBarParts>;

    static Message::Handler Find(UINT message);

    // Returns the old position; the stored one is the clamped result of Apply, not necessarily the
    // requested value.
    static LRESULT SetPos(const Message& m)
    {
        const int previous = m.parts.pos;
        m.parts.pos = m.Index();
        m.control.Apply();
        return previous;
    }
    static LRESULT GetPos(const Message& m) { return m.parts.pos; }
    // Serves both SBM_SETRANGE and SBM_SETRANGEREDRAW; the page is kept as it was, and Apply
    // re-clamps the position to the new range.
    static LRESULT SetRange(const Message& m)
    {
        const int previous = m.parts.pos;
        m.parts.minimum = m.Index();
        m.parts.maximum = static_cast<int>(m.lParam);
        m.control.Apply();
        return previous;
    }
    // Either pointer may be null and is then skipped; the result is TRUE in every case.
    static LRESULT GetRange(const Message& m)
    {
        if (auto* minimum = reinterpret_cast<int*>(m.wParam))
            *minimum = m.parts.minimum;
        if (auto* maximum = reinterpret_cast<int*>(m.lParam))
            *maximum = m.parts.maximum;
        return TRUE;
    }
    // With a null SCROLLINFO nothing changes and the current position is returned; otherwise the
    // position after Apply's clamp is returned.
    static LRESULT SetScrollInfo(const Message& m)
    {
        ScrollBarParts& parts = m.parts;
        const auto* info = reinterpret_cast<LPCSCROLLINFO>(m.lParam);
        if (!info)
            return parts.pos;
        if (info->fMask & SIF_RANGE) {
            parts.minimum = info->nMin;
            parts.maximum = info->nMax;
        }
        if (info->fMask & SIF_PAGE)
            parts.page = std::min(info->nPage, static_cast<UINT>(std::max(parts.maximum - parts.minimum + 1, 0)));
        if (info->fMask & SIF_POS)
            parts.pos = info->nPos;
        m.control.Apply();
        return parts.pos;
    }
    static LRESULT GetScrollInfo(const Message& m)
    {
        const ScrollBarParts& parts = m.parts;
        auto* info = reinterpret_cast<LPSCROLLINFO>(m.lParam);
        if (!info)
            return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = parts.minimum;
            info->nMax = parts.maximum;
        }
        if (info->fMask & SIF_PAGE)
            info->nPage = parts.page;
        if (info->fMask & SIF_POS)
            info->nPos = parts.pos;
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = parts.bar && parts.bar->isSliderDown() ? parts.bar->sliderPosition() : parts.pos;
        return TRUE;
    }
};

CScrollBar::Messages::Message::Handler CScrollBar::Messages::Find(UINT message)
{
    // The redraw variant shares the SetRange handler, so the redraw flag has no effect.
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {SBM_SETPOS, &SetPos},
        {SBM_GETPOS, &GetPos},
        {SBM_SETRANGE, &SetRange},
        {SBM_SETRANGEREDRAW, &SetRange},
        {SBM_GETRANGE, &GetRange},
        {SBM_SETSCROLLINFO, &SetScrollInfo},
        {SBM_GETSCROLLINFO, &GetScrollInfo},
    });
    return table.Find(message);
}

LRESULT CScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_parts)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *m_parts, message, wParam, lParam}.Run(Messages::Find(message));
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    // The position travels in wParam; bRedraw goes in lParam, which the SetPos handler does not
    // read.
    return static_cast<int>(SendToSelf(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
}

int CScrollBar::GetScrollPos() const
{
    return static_cast<int>(SendToSelf(SBM_GETPOS));
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SendToSelf(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    SendToSelf(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    SendToSelf(SBM_SETSCROLLINFO, static_cast<WPARAM>(bRedraw), reinterpret_cast<LPARAM>(lpScrollInfo));
    // TRUE whatever the handler returned.
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    // The caller's cbSize and fMask are overwritten, so only nMask decides which fields are
    // filled.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(SendToSelf(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO info{};
    GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    // Matches LastPosition: 0 to 100 with page 10 gives 100 - 9 = 91; page 0 gives 100.
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

namespace {

// The comma expression runs the registration during static initialization, giving the constant
// something to hold.
[[maybe_unused]] const bool s_registered = (RegisterControlClass("SCROLLBAR", &MakeTemplateControl<CScrollBar>), true);

} // namespace

/*
 * Keeps a status bar's panes as a vector of id, style, width and text, lays them out left to
 * right, and paints them into the back buffer. The space left over after every pane's fixed width
 * is shared evenly among the stretching panes. SetIndicators builds the panes and sizes each one
 * from the width of its string, and the setters repaint only when something changes. OnUpdateCmdUI
 * passes each non-separator pane through a StatusCmdUI, so update handlers can set its text,
 * enabled state and raised look. The window-text messages read and write pane 0.
 */
#include "platform/qt/StatusBar.h"

#include "platform/qt/CmdUI.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/QtText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// kGap is the space between panes and around the row; kPadding is the margin on each side of a
// pane's text.
constexpr int kGap = 2;
constexpr int kPadding = 4;
// Fixed colours for the face, shadow and light edges, not read from the palette.
const QColor kFace(0xF0, 0xF0, 0xF0);
const QColor kShadow(0xA0, 0xA0, 0xA0);
const QColor kLight(0xFF, 0xFF, 0xFF);

// The update state of one pane: its text, and whether it shows it at all.
class StatusCmdUI : public CCmdUI {
public:
    // Fills in the index, count and id that the base DoUpdate uses to find this pane's update
    // handler.
    StatusCmdUI(CStatusBar& bar, int index) : m_bar(bar)
    {
        m_nIndex = static_cast<UINT>(index);
        m_nIndexMax = static_cast<UINT>(bar.GetCount());
        m_nID = bar.GetItemID(index);
    }

    // Disabled is only a style bit: the pane keeps its text, but OnPaint skips drawing it.
    // m_bEnableChanged tells DoUpdate that a handler answered.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        const int index = static_cast<int>(m_nIndex);
        const UINT style = m_bar.GetPaneStyle(index) & ~SBPS_DISABLED;
        m_bar.SetPaneStyle(index, bOn ? style : style | SBPS_DISABLED);
    }
    // Any nonzero nCheck counts as checked, and a checked pane is drawn raised (SBPS_POPOUT)
    // instead of sunken.
    void SetCheck(int nCheck) override
    {
        const int index = static_cast<int>(m_nIndex);
        const UINT style = m_bar.GetPaneStyle(index) & ~SBPS_POPOUT;
        m_bar.SetPaneStyle(index, nCheck ? style | SBPS_POPOUT : style);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Goes through SetPaneText, which repaints only when the text differs.
    void SetText(LPCTSTR lpszText) override { m_bar.SetPaneText(static_cast<int>(m_nIndex), lpszText); }

private:
    CStatusBar& m_bar;
};

} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(SECStatusBar, CStatusBar)

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

// The bar starts with one separator pane, which as pane 0 is borderless and stretching; if
// CreateBar fails, FALSE comes back before any pane exists.
BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    const UINT separator = ID_SEPARATOR;
    if (!CreateBar(nullptr, dwStyle, pParentWnd, nID))
        return FALSE;
    return SetIndicators(&separator, 1);
}

// Replaces every pane. A null array makes nIDCount separator panes. Each other pane starts with
// its id's string and is as wide as that string in the bar's font, or in the default font before
// the widget exists.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    const QFontMetrics metrics(GetWidget() ? GetWidget()->font() : QFont());
    for (int index = 0; index < nIDCount; ++index) {
        Pane pane;
        pane.id = lpIDArray ? lpIDArray[index] : ID_SEPARATOR;
        if (pane.id != ID_SEPARATOR) {
            pane.text.LoadString(pane.id);
            pane.width = metrics.horizontalAdvance(vell::ToQString(pane.text));
        }
        // Only pane 0 and separators get a style here: pane 0 becomes borderless and stretching,
        // other separators normal; the rest keep Pane's default SBPS_NORMAL.
        if (pane.id == ID_SEPARATOR || index == 0)
            pane.style = index == 0 ? SBPS_NOBORDERS | SBPS_STRETCH : SBPS_NORMAL;
        m_panes.push_back(pane);
    }
    Invalidate();
    return TRUE;
}

// Linear search, so when ids repeat the first pane with the id wins.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t index = 0; index < m_panes.size(); ++index) {
        if (m_panes[index].id == nIDFind)
            return static_cast<int>(index);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

// Null text counts as empty. Unchanged text returns TRUE without repainting; with bUpdate set,
// UpdateWindow repaints at once instead of at the next paint.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString text = lpszNewText ? lpszNewText : "";
    if (pane.text == text)
        return TRUE;
    pane.text = text;
    if (bUpdate) {
        Invalidate();
        UpdateWindow();
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

// An out-of-range index does nothing, and a negative cxWidth is clamped to 0. The new id affects
// later CommandToIndex calls and which update handler the pane gets.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.id = nID;
    pane.style = nStyle;
    pane.width = std::max(cxWidth, 0);
    Invalidate();
}

// An out-of-range index leaves all three outputs untouched.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.id;
    nStyle = pane.style;
    cxWidth = pane.width;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

// Repaints only on a real change, so update handlers that run at every idle cycle cost nothing
// while the style stays the same.
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[static_cast<size_t>(nIndex)].style == nStyle)
        return;
    m_panes[static_cast<size_t>(nIndex)].style = nStyle;
    Invalidate();
}

// Each pane takes its width plus padding on both sides and a gap; what is left after one more
// trailing gap goes in equal shares to the stretching panes, and the remainder of the division is
// unused. Example: client 300 wide, panes of width 0 (stretching) and 50: fixed = 10 + 60 = 70,
// extra = 300 - 70 - 2 = 228, so pane 0 spans x 2..238 and pane 1 spans 240..298.
std::vector<CRect> CStatusBar::PaneRects() const
{
    CRect client;
    GetClientRect(&client);
    int fixed = 0;
    int stretching = 0;
    for (const Pane& pane : m_panes) {
        fixed += pane.width + 2 * kPadding + kGap;
        stretching += (pane.style & SBPS_STRETCH) ? 1 : 0;
    }
    // Clamped at 0, so on a narrow bar the panes run past the right edge rather than shrinking.
    const int extra = std::max(client.Width() - fixed - kGap, 0);
    std::vector<CRect> rects;
    int x = kGap;
    for (const Pane& pane : m_panes) {
        int width = pane.width + 2 * kPadding;
        if ((pane.style & SBPS_STRETCH) && stretching > 0)
            width += extra / stretching;
        rects.emplace_back(x, kGap, x + width, client.bottom - 1);
        x += width + kGap;
    }
    return rects;
}

// Recomputes every rectangle on each call; an out-of-range index gives an empty rectangle.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const std::vector<CRect> rects = PaneRects();
    *lpRect = nIndex >= 0 && nIndex < GetCount() ? rects[static_cast<size_t>(nIndex)] : CRect();
}

// Only the height counts: one line of text, a gap above and below, and 4 more pixels. The width of
// 0 leaves the width to the frame.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    const QFontMetrics metrics(GetWidget() ? GetWidget()->font() : QFont());
    return CSize(0, metrics.height() + 2 * kGap + 4);
}

// Separators have no update handler and are skipped. DoUpdate gets FALSE whatever the caller
// passed, so a pane with no handler is left as it is rather than disabled.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    for (int index = 0; index < GetCount(); ++index) {
        if (GetItemID(index) == ID_SEPARATOR)
            continue;
        StatusCmdUI state(*this, index);
        state.DoUpdate(pTarget, FALSE);
    }
}

// Nothing is erased here because OnPaint fills the whole client area.
BOOL CStatusBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The stretching panes' widths depend on the client width, so the whole bar repaints.
void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    Invalidate();
}

// Fills the face and draws a shadow line along the top. Then each pane gets an edge (sunken, or
// raised with SBPS_POPOUT) unless it is borderless, followed by its text, left-aligned and
// vertically centred inside the padding. A disabled pane keeps its edge but shows no text.
void CStatusBar::OnPaint()
{
    QPainter painter(&BackBuffer());
    CRect client;
    GetClientRect(&client);
    painter.fillRect(QRect(0, 0, client.Width(), client.Height()), kFace);
    painter.setPen(kShadow);
    painter.drawLine(0, 0, client.Width(), 0);
    const std::vector<CRect> rects = PaneRects();
    for (size_t index = 0; index < m_panes.size(); ++index) {
        const Pane& pane = m_panes[index];
        const CRect& rect = rects[index];
        const QRect box(rect.left, rect.top, rect.Width(), rect.Height());
        if (!(pane.style & SBPS_NOBORDERS)) {
            const bool raised = (pane.style & SBPS_POPOUT) != 0;
            painter.setPen(raised ? kLight : kShadow);
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(raised ? kShadow : kLight);
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        }
        if (pane.style & SBPS_DISABLED)
            continue;
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         vell::ToQString(pane.text));
    }
}

// The window text is the message pane's; one handler each.
struct CStatusBar::TextMessages {
    using Handler = LRESULT (*)(CStatusBar&, WPARAM, LPARAM);

    static Handler Find(UINT message);

    // Answers TRUE whatever SetPaneText reports.
    static LRESULT SetText(CStatusBar& bar, WPARAM, LPARAM lParam)
    {
        bar.SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    }
    static LRESULT GetText(CStatusBar& bar, WPARAM wParam, LPARAM lParam)
    {
        return vell::AnswerGetText(bar.GetPaneText(0), wParam, lParam);
    }
    static LRESULT GetTextLength(CStatusBar& bar, WPARAM, LPARAM) { return bar.GetPaneText(0).GetLength(); }
};

// A null handler means the message is not one of the three text messages.
CStatusBar::TextMessages::Handler CStatusBar::TextMessages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_SETTEXT, &SetText},
        {WM_GETTEXT, &GetText},
        {WM_GETTEXTLENGTH, &GetTextLength},
    });
    return table.Find(message);
}

// Text messages act on pane 0 instead of a window title; every other message goes to the control
// bar.
LRESULT CStatusBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const TextMessages::Handler handler = TextMessages::Find(message);
    return handler ? handler(*this, wParam, lParam) : CControlBar::DefWindowProc(message, wParam, lParam);
}

/*
 * A disabled tool-window pop-up that draws one line of text on a pale background in its own
 * 12-pixel Arial font. OnCreate makes the font and SetText stores the text and repaints. MoveTo
 * places the window at the size GetSize measures, and OnPaint draws the text, then resizes the
 * window if the text no longer fits.
 */
#include "app/CUIW_Label.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/SECPanWnd.h"

#include <algorithm>
#include <memory>

namespace {

constexpr LPCTSTR kLabelClass = "CUIW_Label";

} // namespace

CUIW_Label::~CUIW_Label() = default;

BOOL CUIW_Label::Create(CWnd* pParent)
{
    const DWORD style = WS_POPUP | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER;
    if (!CreateEx(WS_EX_TOOLWINDOW, kLabelClass, "", style, CRect(0, 0, 0, 0), pParent, 0)) {
        // OnCreate may already have made the font before creation failed; it is deleted so that a
        // failed label holds none.
        m_Font.DeleteObject();
        return FALSE;
    }
    // A tip only: the mouse and the keyboard stay with the view beneath.
    EnableWindow(FALSE);
    return TRUE;
}

void CUIW_Label::SetText(const CString& text)
{
    m_strText = text;
    // Before Create there is no window to invalidate; the text then appears at the first paint.
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

CSize CUIW_Label::GetSize()
{
    // Measured as OnPaint measures, on the window's own DC; before the window exists on a DC like
    // the screen.
    std::unique_ptr<CDC> dc;
    if (GetSafeHwnd() != nullptr) {
        dc = std::make_unique<CClientDC>(this);
    } else {
        dc = std::make_unique<CDC>();
        dc->CreateCompatibleDC(nullptr);
    }
    CFont* oldFont = m_Font.GetSafeHandle() != nullptr ? dc->SelectObject(&m_Font) : nullptr;
    const CSize text = dc->GetTextExtent(m_strText);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    // For example, text 6 px wide gives max(6, 10) + 8 = 18, while text 50 px wide gives 58.
    return CSize(std::max(static_cast<int>(text.cx), m_nMinTextWidth) + 2 * m_nMargin, text.cy);
}

void CUIW_Label::MoveTo(int x, int y)
{
    const CSize size = GetSize();
    SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

int CUIW_Label::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_Font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FF_SWISS, "Arial");
    return 0;
}

void CUIW_Label::OnPaint()
{
    CSize wanted;
    {
        // The window's back buffer is the off-screen bitmap: the label shows only when painted whole.
        CPaintDC dc(this);
        const int saved = dc.SaveDC();
        dc.SetBkColor(m_crBackground);
        dc.SetTextColor(m_crText);
        if (m_Font.GetSafeHandle() != nullptr)
            dc.SelectObject(&m_Font);
        const CSize text = dc.GetTextExtent(m_strText);
        wanted = CSize(std::max(static_cast<int>(text.cx), m_nMinTextWidth) + 2 * m_nMargin, text.cy);
        dc.FillSolidRect(0, 0, wanted.cx, wanted.cy, m_crBackground);
        // Short text is centred in the minimum width: 6 px of text starts at 4 + (10 - 6) / 2 = 6.
        // Wider text starts at 3.
        const int x = text.cx < m_nMinTextWidth ? m_nMargin + (m_nMinTextWidth - text.cx) / 2 : m_nMargin - 1;
        dc.TextOut(x, 0, m_strText);
        dc.RestoreDC(saved);
    }
    CRect client;
    GetClientRect(&client);
    // SetWindowPos runs only when the size has changed, so a paint that finds the size right ends
    // there.
    if (client.Size() != wanted)
        SetWindowPos(nullptr, 0, 0, wanted.cx, wanted.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIW_Label::OnDestroy()
{
    CWnd::OnDestroy();
    // The font goes together with the window; a later Create makes it again.
    m_Font.DeleteObject();
}

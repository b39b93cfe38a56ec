/*
 * Shows a multi-line tip above the mouse pointer within its parent. ShowText hides the window,
 * splits the text into m_Lines while keeping the longest line, measures that line in m_Font and
 * places the box with PlaceAt. OnPaint then draws each line one text height below the last, using
 * the same font and longest line, so the drawing matches the size that was placed. m_Font is made
 * in Create, so measuring or painting needs Create first. Any mouse move over the tip hides it.
 */
#include "trivista/CUIW_ToolTipWnd.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/SysColors.h"

#include <algorithm>

namespace trivista {

BOOL CUIW_ToolTipWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CWnd::Create(nullptr, "ToolTip", style, rect, parent, id);
    // The font is made whether or not the window was created.
    m_Font.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
    return created;
}

void CUIW_ToolTipWnd::SplitLines(const CString& text)
{
    m_Lines.RemoveAll();
    m_strLongest.Empty();
    int start = 0;
    const int length = text.GetLength();
    // The `<=` lets a piece that starts at the very end be examined. For "a\nb\n" the pieces are
    // "a" and "b", and the empty third piece stops the loop; "a\n\nb" keeps its empty middle line.
    while (start <= length) {
        int end = text.Find('\n', start);
        const bool last = end < 0;
        if (last)
            end = length;
        CString piece = text.Mid(start, end - start);
        start = end + 1;
        // An empty text gives no lines at all.
        if (last && piece.IsEmpty())
            break;
        piece.Replace("\t", "   ");
        if (piece.GetLength() > m_strLongest.GetLength())
            m_strLongest = piece;
        m_Lines.AddTail(piece);
        if (last)
            break;
    }
}

RECT CUIW_ToolTipWnd::PlaceAt(POINT pointer, SIZE line, int lineCount, int parentWidth)
{
    const int width = line.cx + 10;
    const int height = line.cy * lineCount + 10;
    // The box ends at the pointer's height. For a pointer at y 100 with three 16-pixel lines, top
    // is 42 and bottom is 100. A pointer near the top clamps top to 0, so the box then covers the
    // pointer.
    const int top = std::max(0, static_cast<int>(pointer.y) - line.cy * lineCount - 10);
    int left = pointer.x;
    if (pointer.x + line.cx + 10 > parentWidth)
        left = parentWidth - line.cx - 10;
    return RECT{left, top, left + width, top + height};
}

SIZE CUIW_ToolTipWnd::MeasureLongest()
{
    CClientDC dc(this);
    CFont* former = dc.SelectObject(&m_Font);
    const CSize size = dc.GetTextExtent(m_strLongest);
    dc.SelectObject(former);
    return SIZE{size.cx, size.cy};
}

BOOL CUIW_ToolTipWnd::ShowText(CString text)
{
    Hide();
    m_strText = std::move(text);
    SplitLines(m_strText);
    const SIZE line = MeasureLongest();
    POINT pointer{};
    GetCursorPos(&pointer);
    CWnd* parent = GetParent();
    int parentWidth = 0;
    if (parent) {
        // The pointer is placed in the parent's client coordinates, while the width comes from the
        // parent's window rectangle.
        parent->ScreenToClient(&pointer);
        RECT bounds{};
        parent->GetWindowRect(&bounds);
        parentWidth = bounds.right - bounds.left;
    }
    const RECT place = PlaceAt(pointer, line, static_cast<int>(m_Lines.GetCount()), parentWidth);
    SetWindowPos(&CWnd::wndTop, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CUIW_ToolTipWnd::Hide()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void CUIW_ToolTipWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_BackColor);
    dc.Draw3dRect(&client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CFont* former = dc.SelectObject(&m_Font);
    // The row height comes from the longest line, as in MeasureLongest. Rows start 2 pixels inside
    // the border.
    const int height = dc.GetTextExtent(m_strLongest).cy;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_TextColor);
    int row = 0;
    for (POSITION pos = m_Lines.GetHeadPosition(); pos; ++row)
        dc.TextOut(2, 2 + row * height, m_Lines.GetNext(pos));
    dc.SelectObject(former);
}

void CUIW_ToolTipWnd::OnMouseMove(UINT, CPoint)
{
    Hide();
}

} // namespace trivista

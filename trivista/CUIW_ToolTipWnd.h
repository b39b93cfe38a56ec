// The small yellow tip shown next to the mouse pointer over the views, with the text of the scene
// object under it. It sizes itself to its longest line and hides as soon as the mouse reaches it.
#pragma once

#include "platform/base/CList.h"
#include "platform/gdi/CFont.h"
#include "platform/qt/Wnd.h"

namespace trivista {

class CUIW_ToolTipWnd : public CWnd {
public:
    CUIW_ToolTipWnd() = default;
    ~CUIW_ToolTipWnd() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Shows the text just above the mouse pointer, inside the parent; always TRUE.
    BOOL ShowText(CString text);
    void Hide();

    // Cuts the text at line feeds, tabs as three blanks; a trailing line feed adds no empty line.
    void SplitLines(const CString& text);
    // The window's place in the parent's client area for a pointer, the size of the longest line, the
    // number of lines and the parent's width: above the pointer, never above the top, never past the
    // right edge.
    static RECT PlaceAt(POINT pointer, SIZE line, int lineCount, int parentWidth);

    CString m_strText;
    CList<CString> m_Lines;
    CString m_strLongest;
    COLORREF m_BackColor = 0x0000FFFF;
    COLORREF m_TextColor = 0;
    CFont m_Font;

protected:
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    SIZE MeasureLongest();
};

} // namespace trivista

// The small pale-yellow label the layout tools show beside the cursor (the link tool's port tip). It
// never takes the mouse or the keyboard and sizes itself to its text.
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/CFont.h"
#include "platform/qt/Wnd.h"

class CUIW_Label : public CWnd {
public:
    CUIW_Label() = default;
    ~CUIW_Label() override;

    // A disabled pop-up child of the parent, empty and hidden; FALSE (and no font) when it fails.
    BOOL Create(CWnd* pParent);
    void SetText(const CString& text);
    const CString& GetText() const { return m_strText; }
    // (max(text width, minimum width) + 2 margins, text height), measured with the label's font.
    CSize GetSize();
    // Places and sizes the window at (x, y) in its parent's client coordinates, without activating it.
    void MoveTo(int x, int y);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    int m_nMargin = 4;
    int m_nMinTextWidth = 10;
    COLORREF m_crBackground = RGB(255, 255, 231);
    COLORREF m_crText = RGB(0, 0, 0);
    CString m_strText;
    CFont m_Font;
    int m_nOrientation = 0;
};

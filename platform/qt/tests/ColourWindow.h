// A window that paints its client area in one colour, so that a picture shows where it is and what
// the windows over it leave of it.
#pragma once

#include "platform/qt/PaintDC.h"
#include "platform/qt/Wnd.h"

class ColourWindow : public CWnd {
public:
    explicit ColourWindow(COLORREF colour) : m_colour(colour) {}
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect area;
        GetClientRect(&area);
        dc.FillSolidRect(&area, m_colour);
    }

private:
    COLORREF m_colour;
};

// The layout grid: drawn with the shared grid pen over the sheet, and the snapping of points and
// rectangles to it. The spacings and both switches are the user's settings, read at every use.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"

class CDC;

class CGD_Grid : public CObject {
public:
    CGD_Grid() = default;

    void SetSize(int cx, int cy);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // Draws the grid lines when "ShowGrid" is on.
    void Draw(CDC* pDC);

    int SnapX(int x);
    int SnapY(int y);
    CPoint SnapPoint(int x, int y);
    // Snaps the top-left corner and keeps the size.
    CRect SnapRect(int l, int t, int r, int b);

    BOOL IsSnapOn();
    BOOL IsGridShown();

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
};

#include "app/CGD_Grid.h"

#include "app/CGD_ResourceManager.h"
#include "model/CDS_Properties.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/ToolkitDC.h"

#include <algorithm>

namespace {

// The options page keeps the spacings within 1..100, but the profile is outside input: a spacing
// below 1 would never advance the grid loops and would divide by zero when snapping.
int HorizontalStep()
{
    return std::max(CDS_Properties::GetHorizontalSpacing(), 1);
}

int VerticalStep()
{
    return std::max(CDS_Properties::GetVerticalSpacing(), 1);
}

// The first grid line at or after `from`, which is on the sheet (not negative).
long long FirstLineFrom(long long from, long long step)
{
    return (from + step - 1) / step * step;
}

int SnapToStep(int value, int step)
{
    const int remainder = value % step;
    if (remainder <= step / 2)
        return value - remainder;
    return value - remainder + step;
}

} // namespace

void CGD_Grid::SetSize(int cx, int cy)
{
    m_nWidth = cx;
    m_nHeight = cy;
}

void CGD_Grid::Draw(CDC* pDC)
{
    if (!IsGridShown())
        return;
    // Before the shared pens exist there is no grid colour to draw with.
    auto* pen = static_cast<CPen*>(CGD_ResourceManager::GetResource(CGD_ResourceManager::kGridPen));
    if (pen == nullptr)
        return;
    // Only the lines over the part of the sheet that can be seen: a sheet may be far larger than the
    // window, and a whole sheet's lines would take as long to draw as it is large.
    CRect visible(0, 0, m_nWidth, m_nHeight);
    CRect clip;
    if (pDC->GetClipBox(&clip) != ERROR && !visible.IntersectRect(&visible, &clip))
        return;
    CPen* oldPen = pDC->SelectObject(pen);
    const vell::LineBatch lines(pDC);
    // Counted wide: a step past the last line may lie beyond the largest int.
    const long long horizontal = HorizontalStep();
    for (long long x = FirstLineFrom(visible.left, horizontal); x < visible.right; x += horizontal) {
        pDC->MoveTo(static_cast<int>(x), visible.top);
        pDC->LineTo(static_cast<int>(x), visible.bottom);
    }
    const long long vertical = VerticalStep();
    for (long long y = FirstLineFrom(visible.top, vertical); y < visible.bottom; y += vertical) {
        pDC->MoveTo(visible.left, static_cast<int>(y));
        pDC->LineTo(visible.right, static_cast<int>(y));
    }
    pDC->SelectObject(oldPen);
}

int CGD_Grid::SnapX(int x)
{
    return IsSnapOn() ? SnapToStep(x, HorizontalStep()) : x;
}

int CGD_Grid::SnapY(int y)
{
    return IsSnapOn() ? SnapToStep(y, VerticalStep()) : y;
}

CPoint CGD_Grid::SnapPoint(int x, int y)
{
    if (!IsSnapOn())
        return CPoint(x, y);
    return CPoint(SnapX(x), SnapY(y));
}

CRect CGD_Grid::SnapRect(int l, int t, int r, int b)
{
    if (!IsSnapOn())
        return CRect(l, t, r, b);
    const CPoint corner = SnapPoint(l, t);
    return CRect(corner.x, corner.y, corner.x + (r - l), corner.y + (b - t));
}

BOOL CGD_Grid::IsSnapOn()
{
    return CDS_Properties::GetSnapToGrid();
}

BOOL CGD_Grid::IsGridShown()
{
    return CDS_Properties::GetShowGrid();
}

// Points, sizes and rectangles with 32-bit coordinates, as plain records (POINT, SIZE, RECT) and as
// the convenience classes CPoint, CSize and CRect. A rectangle contains its left and top edges, not
// its right and bottom ones.
#pragma once

#include "platform/base/WinTypes.h"

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Stored as edges, not origin and size: the width is right minus left.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Member-wise equality, which EqualRect uses, so two empty rectangles at different places compare
// unequal.
constexpr bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
constexpr bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// The writing functions store edges as given and never reorder them.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* destination, const RECT* source);
// TRUE for a null pointer too.
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* first, const RECT* second);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Moves each edge outward, so the width grows by 2*dx: {0,0,10,10} with 2,1 becomes {-2,-1,12,11}.
// Negative values shrink it.
BOOL InflateRect(RECT* rect, int dx, int dy);
// Both return FALSE and leave an empty destination when the result has no area.
BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second);
BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second);

class CSize;

// Adds no members to POINT, so a CPoint passes wherever a POINT or POINT* is taken.
class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x0, int y0) : POINT{x0, y0} {}
    constexpr CPoint(POINT point) : POINT(point) {}
    // Explicit, so a SIZE never turns into a point without being asked.
    constexpr explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void SetPoint(int x0, int y0) { x = x0; y = y0; }

    CPoint& operator+=(SIZE size) { Offset(size.cx, size.cy); return *this; }
    CPoint& operator-=(SIZE size) { Offset(-size.cx, -size.cy); return *this; }
    CPoint& operator+=(POINT point) { Offset(point.x, point.y); return *this; }
    CPoint& operator-=(POINT point) { Offset(-point.x, -point.y); return *this; }
    constexpr CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    constexpr CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    constexpr CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // Defined after CSize is complete, because the difference of two points is a size.
    constexpr CSize operator-(POINT point) const;
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
};

class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    constexpr CSize(SIZE size) : SIZE(size) {}
    constexpr explicit CSize(POINT point) : SIZE{point.x, point.y} {}

    void SetSize(int cx0, int cy0) { cx = cx0; cy = cy0; }

    CSize& operator+=(SIZE size) { cx += size.cx; cy += size.cy; return *this; }
    CSize& operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; return *this; }
    constexpr CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    constexpr CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
};

constexpr CSize CPoint::operator-(POINT point) const { return CSize(x - point.x, y - point.y); }

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}
    constexpr CRect(const RECT* rect) : RECT(*rect) {}
    // (2,3) with size (4,5) gives {2,3,6,8}.
    constexpr CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Lets a CRect be passed straight to the functions that take RECT*.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    // Views left,top (and right,bottom) in place as a CPoint, so writing through the reference
    // moves those edges. This depends on the edge order of RECT.
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: {0,0,5,5} gives (2,2) and {-5,-5,0,0} gives (-2,-2).
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Needs all four edges to be zero: {5,5,5,5} is empty but not null.
    constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    BOOL EqualRect(const RECT* rect) const { return ::EqualRect(this, rect); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* rect) { ::CopyRect(this, rect); }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // Each edge moves outward by its own amount.
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Takes the rectangle's edges as four margins, not as coordinates.
    void InflateRect(const RECT* rect) { InflateRect(rect->left, rect->top, rect->right, rect->bottom); }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void DeflateRect(const RECT* rect) { DeflateRect(rect->left, rect->top, rect->right, rect->bottom); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    // Right is set first because Width reads left. {2,0,7,4} moved to x 10 becomes {10,0,15,4}.
    void MoveToX(int x) { right = x + Width(); left = x; }
    void MoveToY(int y) { bottom = y + Height(); top = y; }
    void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect();
    BOOL IntersectRect(const RECT* first, const RECT* second) { return ::IntersectRect(this, first, second); }
    BOOL UnionRect(const RECT* first, const RECT* second) { return ::UnionRect(this, first, second); }

    CRect& operator+=(POINT point) { OffsetRect(point); return *this; }
    CRect& operator+=(SIZE size) { OffsetRect(size); return *this; }
    CRect& operator-=(POINT point) { OffsetRect(-point.x, -point.y); return *this; }
    CRect& operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); return *this; }
    // When there is no overlap this rectangle becomes {0,0,0,0}.
    CRect& operator&=(const RECT& rect) { IntersectRect(this, &rect); return *this; }
    CRect& operator|=(const RECT& rect) { UnionRect(this, &rect); return *this; }
    CRect operator+(POINT point) const { CRect r(*this); r += point; return r; }
    CRect operator-(POINT point) const { CRect r(*this); r -= point; return r; }
    CRect operator+(SIZE size) const { CRect r(*this); r += size; return r; }
    CRect operator-(SIZE size) const { CRect r(*this); r -= size; return r; }
    // r starts as {0,0,0,0}, and IntersectRect overwrites it in either case.
    CRect operator&(const RECT& rect) const { CRect r; r.IntersectRect(this, &rect); return r; }
    CRect operator|(const RECT& rect) const { CRect r; r.UnionRect(this, &rect); return r; }
};

// Rules out padding, so arrays of these records and the in-place views of TopLeft and BottomRight
// match the layout.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);
static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) && sizeof(CRect) == sizeof(RECT));

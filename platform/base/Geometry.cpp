/*
 * Implements the rectangle functions on RECT records. The writing ones return FALSE for a null
 * pointer. A rectangle is empty when its width or height is zero or negative. IntersectRect and
 * UnionRect build on IsRectEmpty and SetRectEmpty.
 */
#include "platform/base/Geometry.h"

#include <algorithm>

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* destination, const RECT* source)
{
    if (!destination || !source)
        return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null rectangle counts as empty, and so does {5,0,5,10}, which has zero width.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL EqualRect(const RECT* first, const RECT* second)
{
    return first && second && *first == *second;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // In {0,0,10,10} the point (9,9) is inside and (10,0) is not.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Inputs that do not overlap give a zero-width
    // or inverted result, which IsRectEmpty rejects.
    const RECT result{std::max(first->left, second->left), std::max(first->top, second->top),
                      std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    if (IsRectEmpty(&result)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* first, const RECT* second)
{
    if (!destination || !first || !second)
        return FALSE;
    // An empty input is ignored rather than stretching the union to its corner: {0,0,0,0} with
    // {5,5,10,10} gives {5,5,10,10}.
    const bool firstEmpty = IsRectEmpty(first);
    const bool secondEmpty = IsRectEmpty(second);
    if (firstEmpty && secondEmpty) {
        SetRectEmpty(destination);
        return FALSE;
    }
    if (firstEmpty) {
        *destination = *second;
        return TRUE;
    }
    if (secondEmpty) {
        *destination = *first;
        return TRUE;
    }
    *destination = RECT{std::min(first->left, second->left), std::min(first->top, second->top),
                        std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return TRUE;
}

void CRect::NormalizeRect()
{
    // {10,0,0,5} becomes {0,0,10,5}.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

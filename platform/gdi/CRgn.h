/*
 * Declares a region wrapper over the handle its CGdiObject base keeps in m_hObject. The Create
 * methods make a new region of a given shape, and the remaining members query or change a region
 * that already exists. The POINT and RECT overloads only unpack their argument and forward to the
 * int versions.
 */
#pragma once

#include "platform/gdi/CGdiObject.h"

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateEllipticRgnIndirect(LPCRECT rect);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode);

    // This region must exist already; returns the result's complexity or ERROR.
    int CombineRgn(const CRgn* source1, const CRgn* source2, int mode);
    int CopyRgn(const CRgn* source);
    BOOL EqualRgn(const CRgn* other) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    int GetRgnBox(LPRECT rect) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    void SetRectRgn(int left, int top, int right, int bottom);
    // The rectangle is dereferenced at once, so it must not be null.
    void SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }

    // Returns the handle stored in the base unchanged, so the wrapper passes straight into calls
    // that take an HRGN.
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN region);
};

// The rectangle tracker of the class library: a rectangle in a window's client coordinates drawn with
// the chosen style and resize handles, hit-tested, and moved or resized by the user in a modal loop
// that ends at the left button's release (Track), or drawn as a rubber band from a press point
// (TrackRubberBand). The loops run on the window's mouse input with the mouse captured, and draw with
// XOR into the window's back buffer, so the picture is as before when they end.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/base/Geometry.h"

class CDC;
class CWnd;

class CRectTracker {
public:
    // Styles (m_nStyle).
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };

    // Hit codes (HitTest), the handles clockwise from the top-left corner.
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker();
    CRectTracker(LPCRECT rect, UINT style);
    virtual ~CRectTracker();

    // Draws the rectangle in its style with the handles that GetHandleMask allows.
    void Draw(CDC* pDC) const;
    // The rectangle grown by all that Draw paints around it (line, hatched border, handles outside),
    // normalised.
    void GetTrueRect(LPRECT trueRect) const;
    // Sets the cursor for the handle under the point when the hit-test code is HTCLIENT; FALSE when
    // the point is on no handle and not inside.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;

    // Moves (a press inside) or resizes (a press on a handle) the rectangle until the left button is
    // released; TRUE when the rectangle changed and the button was released normally, FALSE when
    // Escape or the right button cancelled (the rectangle is then as before) or it did not change.
    // pWndClipTo, when given, keeps the rectangle inside that window's client area. The user
    // interface may mirror the rectangle (left > right) only when bAllowInvert is set.
    virtual BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // A rubber band from the point to the mouse until the left button's release; TRUE when the band
    // has a size, and m_rect then holds it (normalised unless bAllowInvert). Cancelled, m_rect is the
    // empty rectangle at the point.
    virtual BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);

    // The hit code of a point (client coordinates).
    int HitTest(CPoint point) const;
    // Maps a hit code to its mirror when the rectangle is inverted.
    int NormalizeHit(int nHandle) const;

    // Called while the rectangle changes in Track or TrackRubberBand, after every change (the rectangle
    // is m_rect); a derived tracker may adjust it, e.g. to a grid.
    virtual void OnChangedRect(const CRect& rectOld);
    // Keeps a new rectangle within the minimum size while the user resizes it.
    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    // Which of the eight handles exist: bit n for hit code n; by default all eight unless the style
    // has neither resizeInside nor resizeOutside.
    virtual UINT GetHandleMask() const;
    // Draws the feedback rectangle while tracking (XOR, erased by drawing it again).
    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);

    UINT m_nStyle = 0;
    CRect m_rect;
    CSize m_sizeMin;
    int m_nHandleSize = 0;
};

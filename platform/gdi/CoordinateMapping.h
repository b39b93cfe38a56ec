// The logical-to-device transform of a DC: mapping mode, window origin and extent, viewport origin
// and extent. Every DC back end keeps one of these so that all of them map coordinates alike.
//
// The fixed metric and English modes assume 96 device pixels per logical inch (the DCs answer
// LOGPIXELSX/Y = 96); their y axis points up. Conversions round to nearest, halves away from zero.
#pragma once

#include "platform/base/Geometry.h"

namespace vell {

constexpr int kLogicalPixelsPerInch = 96;

// value × numerator / denominator rounded to nearest, halves away from zero, clamped to 32 bits;
// 0 for a zero denominator.
LONG ScaleRounded(long long value, long long numerator, long long denominator);

class CoordinateMapping {
public:
    int MapMode() const { return m_mapMode; }
    // Returns the previous mode, 0 for an unknown mode (nothing changes then). Fixed modes set their
    // extents; MM_ISOTROPIC entered from another mode starts with the MM_LOMETRIC extents;
    // MM_ANISOTROPIC keeps the extents it finds.
    int SetMapMode(int mode);

    CPoint WindowOrg() const { return m_windowOrg; }
    CSize WindowExt() const { return m_windowExt; }
    CPoint ViewportOrg() const { return m_viewportOrg; }
    CSize ViewportExt() const { return m_viewportExt; }

    // Each returns the previous value.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint OffsetViewportOrg(int dx, int dy);
    // Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC, and never to zero; otherwise false
    // and nothing changes. MM_ISOTROPIC then shrinks one viewport extent so that a logical unit has
    // the same length on both axes.
    bool SetWindowExt(int cx, int cy, CSize* previous = nullptr);
    bool SetViewportExt(int cx, int cy, CSize* previous = nullptr);

    CPoint ToDevice(POINT logical) const;
    CPoint ToLogical(POINT device) const;
    // Lengths: signs follow the axes, so a size in MM_LOMETRIC comes out with a negative cy.
    CSize ToDevice(SIZE logical) const;
    CSize ToLogical(SIZE device) const;
    // Both corners mapped, then normalised.
    CRect ToDevice(const RECT& logical) const;
    CRect ToLogical(const RECT& device) const;

    bool IsIdentity() const;

    friend bool operator==(const CoordinateMapping&, const CoordinateMapping&) = default;

private:
    // SetWindowExt and SetViewportExt: the extent changes only in the modes with free extents, and
    // never to 0 on an axis.
    bool SetExtent(CSize& extent, int cx, int cy, CSize* previous);
    void FixIsotropicExtents();

    int m_mapMode = 1; // MM_TEXT
    CPoint m_windowOrg;
    CSize m_windowExt{1, 1};
    CPoint m_viewportOrg;
    CSize m_viewportExt{1, 1};
};

} // namespace vell

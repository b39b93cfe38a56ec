// A scroll view that zooms: the logical units of its mapping mode are drawn at a zoom level (1.0 is
// the mapping mode's own scale), so OnDraw keeps drawing in logical units whatever the level. The
// scroll sizes, the scroll position and the conversions through OnPrepareDC all follow the level.
//
// Zooming keeps the logical point at the middle of the window where it was (or brings the middle
// of a given rectangle there); every level stays between the view's limits, and a request outside
// them is clamped and reported through ZoomOutOfRange.
#pragma once

#include "platform/qt/ScrollView.h"

// Zoom modes (SetZoomMode).
constexpr UINT SEC_ZOOMOFF = 1;    // no zooming: the level stays 1.0
constexpr UINT SEC_ZOOMNORMAL = 2; // the level changes only when asked
constexpr UINT SEC_ZOOMFIT = 3;    // the whole scroll area fits the window, also when the window resizes

class SECZoomView : public CScrollView {
    DECLARE_DYNAMIC(SECZoomView)
public:
    SECZoomView();
    ~SECZoomView() override;

    // Switching to SEC_ZOOMFIT fits at once, switching to SEC_ZOOMOFF goes back to 1.0; the normal
    // mode keeps the level it finds.
    virtual void SetZoomMode(UINT zoomMode);
    UINT GetZoomMode() const { return m_zoomMode; }

    // The limits of the level (1.0 is 100 %); a current level outside them is brought inside.
    void SetZoomMinMax(float fMin, float fMax);
    void SetZoomMinMaxPercent(int nMin, int nMax);
    float GetZoomMin() const { return m_fZoomMin; }
    float GetZoomMax() const { return m_fZoomMax; }

    float GetZoomLevel() const { return m_fZoomScale; }
    // Keeps the logical point at the middle of the window there. Nothing zooms in SEC_ZOOMOFF.
    virtual void SetZoomLevel(float fNewLevel);
    // One step by the factor, about the middle of pRect (logical units) or of the window when null.
    virtual void ZoomIn(CRect* pRect = nullptr, float fZoomInFactor = 1.25f);
    virtual void ZoomOut(CRect* pRect = nullptr, float fZoomOutFactor = 1.25f);
    // To the percentage, about pCenter (logical units) or the middle of the window when null.
    virtual void ZoomPercent(int nPercent = 100, CPoint* pCenter = nullptr);
    // The logical rectangle fills the window as far as its aspect allows, its middle in the middle.
    virtual void ZoomToRect(CRect rectLogical);
    // Fits the whole scroll area into the window once, then goes back to the normal mode so later
    // zoom steps start from the fitted level.
    void ZoomToFitOnce();
    // Fits the whole scroll area into the window again; only in SEC_ZOOMFIT.
    void ZoomFit();

    // The zoom notification hooks: after every change of the level, and when a request left the
    // limits (bUnderflow for one below the minimum) before the level is clamped.
    virtual void ZoomLevelChanged();
    virtual void ZoomOutOfRange(BOOL bUnderflow, float fAttempted);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

protected:
    vell::CoordinateMapping ScrollMapping() const override;
    void OnSize(UINT nType, int cx, int cy) override;

    UINT m_zoomMode = SEC_ZOOMNORMAL;
    float m_fZoomScale = 1.0f;
    float m_fZoomMin = 0.01f;
    float m_fZoomMax = 100.0f;

private:
    // Sets the level (clamped) and scrolls so that `center` (logical) lands at the window's middle.
    void ZoomAbout(float fLevel, CPoint center);
    // The logical point at the middle of the window.
    CPoint WindowCenter() const;
    float FitLevel() const;
};

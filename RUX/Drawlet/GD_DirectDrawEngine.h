// The 2D view's engine on DirectDraw: owns the DirectDraw object, the primary surface clipped to the
// view's window and, through its canvas, the drawing surface. It keeps the data range, the visible
// range and the plot area's margins, turns them into the canvas's mapping and the part of the
// colour-map surface that shows, stretches that part onto the drawing surface and presents the
// drawing surface in the window.
//
// The canvas and the current surface each hold a reference on the engine, as it holds theirs:
// ShutdownEngine breaks both cycles, so the 2D side calls it before letting go.
#pragma once

#include "RUX/common/EngineBase.h"

#include "platform/base/Messages.h"
#include "platform/soft3d/DDraw.h"

#include <vector>

namespace drawlet {

// One blit of the colour map onto the drawing surface: cells of the map onto canvas pixels.
struct MapBlit {
    RECT cells;
    RECT pixels;
};

// The blits that show the visible part s of a map of nx x ny cells over g, whose whole cells are
// cellRect on the map and screenRect on the canvas: one for the whole cells, and where a cell
// spans more than a pixel, the partly visible cells along each edge and in each corner.
std::vector<MapBlit> ColourMapBlits(const tagDoubleRect& s, const tagDoubleRect& g, ULONG nx, ULONG ny,
                                    const RECT& cellRect, const RECT& screenRect);

class CGD_DirectDraw : public rux::EngineBase {
public:
    explicit CGD_DirectDraw(vell::ServerModule& module) : EngineBase(module) { }

    // E_FAIL for window 0; otherwise the sum of the DirectDraw and canvas results.
    HRESULT InitializeEngine(LONG hwnd) override;
    HRESULT ShutdownEngine() override;
    HRESULT UpdateEngine(LONG lPreserveAspectRatio) override;
    HRESULT RenderScene() override;
    // Flag 0: the DirectDraw object; 1: the canvas; others S_FALSE.
    HRESULT QueryEngine(IUnknown** pUnk, ULONG flag) override;
    HRESULT AddSurface(IUnknown* pSurface) override;
    HRESULT RenderSurfaces(IVellDrawCanvas* pCanvas) override;
    HRESULT RenderCanvas() override;
    // The mapping follows the view rectangle alone: nothing to do.
    HRESULT SetCanvasRange(tagRECT screenpos, tagDoubleRect newrangeval) override;
    HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) override;
    // The mapping follows the new margins at once.
    HRESULT SetScreenOffset(tagRECT screenrect) override;

    // For tests: the blits of the last frame.
    const std::vector<MapBlit>& LastBlits() const { return m_lastBlits; }

protected:
    ~CGD_DirectDraw() override;

private:
    HRESULT SetWorld(const tagDoubleRect& front, const tagDoubleRect& back);
    // The size ExportBitmap fixes.
    bool FixMetafileSize(ULONG height, ULONG width) override;

    vell::ComPtr<IDirectDraw> m_directDraw;
    vell::ComPtr<IDirectDrawSurface> m_primary;
    vell::ComPtr<IDirectDrawClipper> m_clipper;
    std::vector<MapBlit> m_lastBlits;
};

} // namespace drawlet

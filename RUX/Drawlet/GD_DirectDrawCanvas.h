// The 2D view's canvas on DirectDraw: an off-screen drawing surface as large as the view's window
// (at most 2048 pixels either way), drawn on with GDI through the surface's device context, or,
// while a metafile is recorded, into the metafile instead. Data coordinates map to canvas pixels
// through the world viewport: its front rectangle covers the whole canvas, its back rectangle is
// the plot area and clips the primitives that ask for it.
#pragma once

#include "RUX/common/CanvasBase.h"

#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/soft3d/DDraw.h"

#include <memory>
#include <optional>

namespace drawlet {

// The background as a pixel of a screen of the given colour depth: 8-8-8 at 32 bits, 5-6-5 at 16;
// none at other depths, where the stored value is kept.
std::optional<ULONG> BackgroundPixel(COLORREF color, int bitsPerPixel);

// The axis-aligned box a text of extent (cx, cy) fills when drawn at escapement tenths of a degree,
// and how far below the box's top its reference point lies on the box's left edge.
struct TextBox {
    LONG width;
    LONG height;
    LONG drop;
};
TextBox TextBoxOf(LONG escapement, LONG cx, LONG cy);

class GD_DirectDrawCanvas : public rux::CanvasBase {
public:
    explicit GD_DirectDrawCanvas(vell::ServerModule& module) : CanvasBase(module) {}

    static constexpr LONG kMaxSurfaceSide = 2048;
    static constexpr int kTileWidth = 47;
    static constexpr int kTileHeight = 45;

    HRESULT CreateCanvas(tagRECT rct, IVellDrawEngine* engine) override;
    // An empty rectangle keeps the drawing surface.
    HRESULT UpdateCanvas(tagRECT rct) override;
    HRESULT DrawCanvas(IUnknown** pUnk) override;
    HRESULT DestroyCanvas() override;
    HRESULT ClearCanvas() override;
    HRESULT SetWorldViewport(IVellDrawViewport* pViewport) override;
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) override;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) override;
    // Primitives draw into the metafile while one is recorded; otherwise on the drawing surface,
    // and without one they draw nothing and answer E_FAIL.
    HRESULT DrawVertex(tagVertex vertex, LONG clipping) override;
    HRESULT DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping) override;
    HRESULT DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping) override;
    HRESULT DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping) override;
    // Mode 0 dots, 1 grid, 2 inverts, 3 the pattern tile; fills step by transparency pixels, a
    // transparency of 0 by one.
    HRESULT DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                           LONG clipping) override;
    HRESULT DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) override;
    HRESULT SetClippingViewport(IVellDrawViewport* pViewport) override;
    HRESULT GetClippingViewport(IVellDrawViewport** pretViewport) override;
    HRESULT SetBackgroundColor(ULONG bgcolor) override;
    // Font 0 measures in the default font.
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    HRESULT ExportBitmap(LONG* hbitmap) override;
    // opflags > 0 starts recording over the cleared picture, < 0 ends it and hands out the metafile
    // (E_UNEXPECTED and nothing handed out when none is recorded).
    HRESULT ExportMetafile(LONG* hEMF, LONG opflags) override;
    HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                      LONG clipping) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;

    // For tests.
    ULONG BackgroundValue() const { return m_background; }
    IDirectDrawSurface* DrawingSurface() const { return m_drawing.get(); }
    bool Recording() const { return m_recording != nullptr; }

protected:
    ~GD_DirectDrawCanvas() override;

private:
    tagDoubleRect Clip(LONG clipping) { return clipping ? Back() : Front(); }
    POINT ToPixel(double x, double y);
    tagVertex ToData(LONG px, LONG py);
    RECT VisiblePixelRect(const tagVertex& a, const tagVertex& b, const tagDoubleRect& clip);
    // The screen-offset clip of a primitive; none when the margins leave nothing.
    std::optional<RECT> OffsetClip(LONG clipping, LONG extraRight);
    HRESULT CreateDrawingSurface(LONG width, LONG height);
    void FillBackground();
    // Runs draw on the recording DC or on the drawing surface's DC; the status of taking and giving
    // back the DC.
    template <class Draw>
    HRESULT OnTarget(Draw draw);
    HFONT FontOrDefault(LONG hfnt) const;
    // The extent of text in font, measured on the drawing surface; zero without one.
    SIZE Measure(const std::string& text, HFONT font);
    HRESULT DrawBitmapInto(HBITMAP bitmap, const RECT& r);

    vell::ComPtr<IDirectDrawSurface> m_drawing;
    vell::ComPtr<IDirectDraw> m_directDraw;
    DDBLTFX m_fillEffect{};
    DDBLTFX m_patternEffect{};
    vell::ComPtr<IDirectDrawSurface> m_patternTile;
    std::unique_ptr<CMetaFileDC> m_recording;
    ULONG m_background = 0;
    HFONT m_defaultFont = nullptr;
};

} // namespace drawlet

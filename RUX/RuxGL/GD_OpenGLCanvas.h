// The 2D view's canvas on OpenGL 1.1: draws points, lines, fills, bitmaps, text and curves in data
// coordinates into the back buffer of the 2D context (current when it is called), converts between
// window pixels and data, and captures the picture as a bitmap or a metafile.
#pragma once

#include "RUX/common/CanvasBase.h"

#include "platform/gdi/GdiTypes.h"

#include <vector>

struct GLUquadric;

namespace ruxgl {

class GD_OpenGLCanvas : public rux::CanvasBase {
public:
    explicit GD_OpenGLCanvas(vell::ServerModule& module) : CanvasBase(module) {}

    HRESULT CreateCanvas(tagRECT rct, IVellDrawEngine* engine) override;
    HRESULT UpdateCanvas(tagRECT rct) override;
    HRESULT DrawCanvas(IUnknown** pUnk) override;
    HRESULT DestroyCanvas() override;
    HRESULT ClearCanvas() override;
    // Takes the mapping: the front rectangle fills the window.
    HRESULT SetWorldViewport(IVellDrawViewport* pViewport) override;
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) override;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) override;
    HRESULT DrawVertex(tagVertex vertex, LONG clipping) override;
    HRESULT DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping) override;
    HRESULT DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping) override;
    HRESULT DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping) override;
    // Modes 0 and 1 step by transparency pixels (at least 1); 2 inverts; others draw nothing.
    HRESULT DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                           LONG clipping) override;
    HRESULT DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping) override;
    // Always cut at the plot area.
    HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) override;
    HRESULT SetClippingViewport(IVellDrawViewport* pViewport) override;
    HRESULT GetClippingViewport(IVellDrawViewport** pretViewport) override;
    HRESULT SetBackgroundColor(ULONG bgcolor) override;
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    HRESULT ExportBitmap(LONG* hbitmap) override;
    HRESULT ExportMetafile(LONG* hEMF, LONG opflags) override;
    HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                      LONG clipping) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;

    // The display lists of the characters 0..255 of the 2D context's font (ANSI_VAR_FONT), made by
    // the 2D side when it creates the context.
    static constexpr unsigned int kFontListBase = 2000;

protected:
    ~GD_OpenGLCanvas() override;

private:
    SIZE PlotArea() const;
    void ScissorPlotArea(LONG extra) const;
    HRESULT DrawPixels(const tagVertex& topleft, const tagVertex& botright, double rasterY, HBITMAP bitmap,
                       LONG clipping);
    // One row-padded bottom-up 24-bit copy of the frame and its header.
    std::vector<unsigned char> ReadFrame(BITMAPINFO& info) const;

    RECT m_screenOffsets{};
    // One quadric serves every circle of the canvas.
    GLUquadric* m_quadric = nullptr;
};

} // namespace ruxgl

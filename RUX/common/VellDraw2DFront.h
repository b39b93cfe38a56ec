// What the 2D sides of both back ends share: they hold the back end's engine, its canvas, one
// colour-map surface and the palette, and forward the drawing, view and export calls to them. A back
// end adds what talks to its own drawing layer: set-up and shut-down, presenting, the colour map and
// the margins, and makes its drawing context current before a call that draws.
#pragma once

#include "RUX/common/ServerObject.h"

namespace rux {

class VellDraw2DFront : public ServerObject<IVellDraw2D> {
public:
    // How a back end answers a drawing call: what it answers without a canvas, and whether it passes
    // the canvas's own answer on (otherwise S_OK).
    struct DrawAnswers {
        HRESULT withoutCanvas;
        bool canvasAnswer;
    };

    // The palette last handed over, for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_palette.get(); }
    // For tests: the back-end objects and the stored margins.
    IVellDrawEngine* Engine() const { return m_engine.get(); }
    IVellDrawCanvas* Canvas() const { return m_canvas.get(); }
    IVellDrawSurface* Surface() const { return m_surface.get(); }
    const RECT& ClippingRect() const { return m_clippingRect; }

    HRESULT ClearLayout() override;
    HRESULT DrawVertex(tagVertex vertex, LONG clipping) override;
    HRESULT DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping) override;
    HRESULT DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                           LONG clipping) override;
    HRESULT DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping) override;
    HRESULT DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping) override;
    HRESULT DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping) override;
    HRESULT SetBackgroundColor(ULONG bgcolor) override;
    HRESULT DestroySurface() override;
    HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) override;
    HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) override;
    HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) override;
    HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) override;
    HRESULT GetScaledZValueForColor(ULONG color, double* retColor) override;
    HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) override;
    HRESULT GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) override;
    // The size given to the last CreateSurface, even where the map fell back to a placeholder.
    HRESULT GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim) override;
    HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) override;
    HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) override;
    // Reaches the next CreateSurface; null holds none.
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT ShowSurface(ULONG flag) override;
    HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) override;
    HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                      LONG clipping) override;
    HRESULT DrawCircle(tagVertex vertex, double dRadius) override;

protected:
    VellDraw2DFront(vell::ServerModule& module, DrawAnswers answers) : ServerObject(module), m_answers(answers) {}
    ~VellDraw2DFront() override;

    // Before every call that draws: the back end's drawing context made current, where it has one.
    virtual void MakeCurrent() const {}
    // A drawing call on the canvas, answered as the back end answers them.
    template <class Call>
    HRESULT Draw(Call&& call)
    {
        MakeCurrent();
        if (!m_canvas)
            return m_answers.withoutCanvas;
        const HRESULT result = call(*m_canvas);
        return m_answers.canvasAnswer ? result : S_OK;
    }

    vell::ComPtr<IVellDrawEngine> m_engine;
    vell::ComPtr<IVellDrawSurface> m_surface;
    vell::ComPtr<IVellDrawPalette> m_palette;
    vell::ComPtr<IVellDrawCanvas> m_canvas;
    RECT m_clippingRect{};
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    HRESULT m_status = S_OK;
    ULONG m_surfaceHeight = 0;
    ULONG m_surfaceWidth = 0;

private:
    DrawAnswers m_answers;
};

// Creates a T of the module and holds it in held; the creation's result.
template <class T, class Interface>
HRESULT CreateHeld(vell::ServerModule& module, vell::ComPtr<Interface>& held)
{
    Interface* object = nullptr;
    const HRESULT created = CreateServerObject<T>(module, &object);
    if (SUCCEEDED(created))
        held = vell::ComPtr<Interface>(object);
    return created;
}

} // namespace rux

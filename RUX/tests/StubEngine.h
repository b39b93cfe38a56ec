// An engine for tests of the parts an engine drives: it answers a fixed visible range
// (0, 100)-(200, -100) and counts the surfaces handed to it. Not reference counted: it lives on the
// test's stack.
#pragma once

#include "RUX/IVellDraw.h"

namespace rux::test {

// Every call reports S_OK and leaves its arguments alone, except QueryInterface, AddSurface and
// GetViewRect, so parts driven by this engine only ever see success.
class StubEngine final : public IVellDrawEngine {
public:
    // Counts AddSurface calls since construction; nothing resets it.
    int surfacesAdded = 0;

    // Fails for every interface and leaves the out pointer as the caller set it.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // A constant count: Release never deletes, so the object's own scope decides its life.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT InitializeEngine(LONG) override { return S_OK; }
    HRESULT ShutdownEngine() override { return S_OK; }
    HRESULT UpdateEngine(LONG) override { return S_OK; }
    HRESULT RenderScene() override { return S_OK; }
    // Succeeds without writing the out pointer, so a caller reads back only what it put there.
    HRESULT QueryEngine(IUnknown**, ULONG) override { return S_OK; }
    HRESULT AddSurface(IUnknown*) override
    {
        ++surfacesAdded;
        return S_OK;
    }
    HRESULT RenderSurfaces(IVellDrawCanvas*) override { return S_OK; }
    HRESULT RenderCanvas() override { return S_OK; }
    HRESULT ClearLayout() override { return S_OK; }
    HRESULT SetCanvasRange(tagRECT, tagDoubleRect) override { return S_OK; }
    HRESULT GetDataRange(tagVertex*, tagVertex*) override { return S_OK; }
    HRESULT SetViewRect(tagVertex, tagVertex) override { return S_OK; }
    // Writes through both pointers without a null check. Begin is the top left corner and end the
    // bottom right, so a caller that normalises the corners sees left 0, bottom -100, right 200,
    // top 100.
    HRESULT GetViewRect(tagVertex* begin, tagVertex* end) override
    {
        begin->x = 0;
        begin->y = 100;
        end->x = 200;
        end->y = -100;
        return S_OK;
    }
    HRESULT DestroySurface() override { return S_OK; }
    HRESULT GetScreenOffset(tagRECT*) override { return S_OK; }
    HRESULT SetScreenOffset(tagRECT) override { return S_OK; }
    HRESULT ExportBitmap(LONG*, LONG, ULONG, ULONG) override { return S_OK; }
    HRESULT ExportEMF(LONG*, LONG, ULONG, ULONG) override { return S_OK; }
    HRESULT ShowSurface(ULONG) override { return S_OK; }
    // Ignored like SetViewRect: GetViewRect keeps answering the same range.
    HRESULT SetDataRange(tagVertex, tagVertex) override { return S_OK; }
};

} // namespace rux::test

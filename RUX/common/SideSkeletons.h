// Sides of an engine whose drawing is not there yet: each holds the palette it is handed and answers
// E_NOTIMPL to everything else. A server's GD_VellDraw2D and GD_VellDraw3D derive from them until
// their back end draws.
#pragma once

#include "RUX/IVellDraw.h"
#include "RUX/common/ServerObject.h"

#include "platform/com/ComPtr.h"

namespace rux {

// The only state is the palette. Every other IVellDraw2D method answers E_NOTIMPL without reading
// its arguments or writing its outputs, so callers must check the result before using any out
// value. QueryInterface, inherited from ServerObject, answers only IUnknown and IVellDraw2D, and
// the inherited constructor locks the module for the object's life.
class Draw2DSkeleton : public ServerObject<IVellDraw2D> {
public:
    using ServerObject<IVellDraw2D>::ServerObject;

    // The palette last handed over, for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_palette.get(); }

    // Null clears the palette, and an object without IVellDrawPalette leaves none held. The result
    // of the query is returned.
    HRESULT SetPalette(IUnknown* pPalette) override;
    // Initialize and Shutdown change no state, so Redraw and Update have nothing to act on either.
    HRESULT Initialize(LONG) override { return E_NOTIMPL; }
    HRESULT Redraw() override { return E_NOTIMPL; }
    HRESULT Update(LONG) override { return E_NOTIMPL; }
    HRESULT Shutdown() override { return E_NOTIMPL; }
    HRESULT ClearLayout() override { return E_NOTIMPL; }
    // None of the drawing calls records or draws anything.
    HRESULT DrawVertex(tagVertex, LONG) override { return E_NOTIMPL; }
    HRESULT DrawLine(tagVertex, tagVertex, LONG) override { return E_NOTIMPL; }
    HRESULT DrawFilledRect(tagVertex, tagVertex, ULONG, ULONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawBitmap(tagVertex, tagVertex, ULONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawBitmap2(tagVertex, ULONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawString(BSTR, tagVertex, tagVertex, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawString2(BSTR, tagVertex, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SetBackgroundColor(ULONG) override { return E_NOTIMPL; }
    // The ULONG out pointer is not written and no surface is made.
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*, LONG) override
    {
        return E_NOTIMPL;
    }
    // Unlike EngineBase::DestroySurface, which answers S_OK when there is no surface, this answers
    // E_NOTIMPL.
    HRESULT DestroySurface() override { return E_NOTIMPL; }
    HRESULT SetViewRect(tagVertex, tagVertex) override { return E_NOTIMPL; }
    // Unlike EngineBase's unit square, both vertices are left as the caller had them.
    HRESULT GetViewRect(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetClippingRect(tagRECT) override { return E_NOTIMPL; }
    // The screen/data conversions leave their out vertex, point and int untouched.
    HRESULT ScreenToData(tagPOINT, tagVertex*, int*) override { return E_NOTIMPL; }
    HRESULT DataToScreen(tagPOINT*, tagVertex, int*) override { return E_NOTIMPL; }
    HRESULT GetDataRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT GetScaledZValueForColor(ULONG, double*) override { return E_NOTIMPL; }
    HRESULT PolyLine(tagVertex*, ULONG, ULONG, LONG) override { return E_NOTIMPL; }
    HRESULT HardCoreSetSurfacePixel(double, double, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT GetScreenRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT GetVisibleRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT GetTextExtent(BSTR, LONG, tagSIZE*) override { return E_NOTIMPL; }
    HRESULT GetSurfacePixelDimensions(ULONG*, ULONG*) override { return E_NOTIMPL; }
    // The handle pointers are not written by either export.
    HRESULT ExportBitmap(LONG*, LONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT ExportEMF(LONG*, LONG, ULONG, ULONG) override { return E_NOTIMPL; }
    // Unlike EngineBase::ShowSurface, the flag is not stored.
    HRESULT ShowSurface(ULONG) override { return E_NOTIMPL; }
    HRESULT HardCoreSetSurfacePixel2(tagVertex*, ULONG) override { return E_NOTIMPL; }
    HRESULT DrawCurve(tagVertex*, ULONG, ULONG, ULONG, ULONG, LONG) override { return E_NOTIMPL; }
    // Nothing is stored, so GetDataRange afterwards still has no range to give.
    HRESULT SetDataRange(tagVertex, tagVertex) override { return E_NOTIMPL; }
    HRESULT DrawCircle(tagVertex, double) override { return E_NOTIMPL; }

private:
    // Holds its own reference until the next SetPalette or the object's destruction.
    vell::ComPtr<IVellDrawPalette> m_palette;
};

// Mirrors Draw2DSkeleton for IVellDraw3D. Only the palette is kept, and every other method answers
// E_NOTIMPL, leaving its outputs unwritten. Some signatures differ from the 2D side, such as
// ClearLayout taking a LONG and DrawVertex an int.
class Draw3DSkeleton : public ServerObject<IVellDraw3D> {
public:
    using ServerObject<IVellDraw3D>::ServerObject;

    // The palette last handed over, for the tests of the entry object.
    IVellDrawPalette* HeldPalette() const { return m_palette.get(); }

    // Uses the same HoldPalette rule as the 2D side: null clears the palette and a failed query
    // leaves none.
    HRESULT SetPalette(IUnknown* pPalette) override;
    HRESULT Initialize(LONG) override { return E_NOTIMPL; }
    HRESULT Redraw() override { return E_NOTIMPL; }
    HRESULT Update(LONG) override { return E_NOTIMPL; }
    HRESULT Shutdown() override { return E_NOTIMPL; }
    HRESULT ClearLayout(LONG) override { return E_NOTIMPL; }
    HRESULT DrawVertex(tagVertex, int) override { return E_NOTIMPL; }
    HRESULT DrawLine(tagVertex, tagVertex, int) override { return E_NOTIMPL; }
    HRESULT DrawPolyLine(tagVertex*, ULONG, ULONG, int, int) override { return E_NOTIMPL; }
    HRESULT DrawString(BSTR, tagVertex, ULONG, int) override { return E_NOTIMPL; }
    HRESULT DrawCircle(tagVertex, double) override { return E_NOTIMPL; }
    HRESULT SetBackgroundColor(ULONG) override { return E_NOTIMPL; }
    HRESULT GetTextExtent(BSTR, LONG, tagSIZE*) override { return E_NOTIMPL; }
    HRESULT ExportBitmap(LONG*, LONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT ExportEMF(LONG*, LONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT DestroySurface() override { return E_NOTIMPL; }
    HRESULT DrawObject(double**, LONG, LONG, double, double, double, double, int, int, int) override
    {
        return E_NOTIMPL;
    }
    // This is the interface's Reset, not ComPtr::Reset, and it changes nothing.
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT ScreenToData(tagPOINT, tagVertex*, int, int*) override { return E_NOTIMPL; }
    HRESULT DataToScreen(tagPOINT*, tagVertex, int*, int) override { return E_NOTIMPL; }
    HRESULT NearestPoint(tagPOINT, tagVertex, tagVertex, tagVertex*) override { return E_NOTIMPL; }
    HRESULT GetDataRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetDataRange(tagVertex, tagVertex) override { return E_NOTIMPL; }
    HRESULT GetVisibleRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetVisibleRange(tagVertex, tagVertex) override { return E_NOTIMPL; }
    // The camera and world moves keep no state, so the getters that follow still answer E_NOTIMPL.
    HRESULT Roll(double) override { return E_NOTIMPL; }
    HRESULT Rotate(double, double) override { return E_NOTIMPL; }
    HRESULT Move(double, double, double) override { return E_NOTIMPL; }
    HRESULT RotateWorld(double, double) override { return E_NOTIMPL; }
    HRESULT MoveWorld(double, double, double) override { return E_NOTIMPL; }
    HRESULT Home() override { return E_NOTIMPL; }
    HRESULT GetGraphAngles(double*, double*, double*) override { return E_NOTIMPL; }
    HRESULT SetGraphAngles(double, double, double) override { return E_NOTIMPL; }
    HRESULT ToggleGrid(int) override { return E_NOTIMPL; }
    HRESULT LogZScale(int) override { return E_NOTIMPL; }
    // The camera getters leave their out pointers untouched.
    HRESULT GetCamPos(tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetCamPos(tagVertex) override { return E_NOTIMPL; }
    HRESULT GetCamCoi(tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetCamCoi(tagVertex) override { return E_NOTIMPL; }
    HRESULT GetCamAzimuth(float*) override { return E_NOTIMPL; }
    HRESULT SetCamAzimuth(float) override { return E_NOTIMPL; }
    HRESULT GetCamElevation(float*) override { return E_NOTIMPL; }
    HRESULT SetCamElevation(float) override { return E_NOTIMPL; }
    HRESULT GetCamRoll(float*) override { return E_NOTIMPL; }
    HRESULT SetCamRoll(float) override { return E_NOTIMPL; }
    HRESULT GetCamDistance(float*) override { return E_NOTIMPL; }
    HRESULT SetCamDistance(float) override { return E_NOTIMPL; }
    // The float buffer is neither read nor written by either call.
    HRESULT GetArray(float*) override { return E_NOTIMPL; }
    HRESULT SetArray(float*) override { return E_NOTIMPL; }

private:
    // Kept separate from the 2D side's palette, with the same ownership.
    vell::ComPtr<IVellDrawPalette> m_palette;
};

} // namespace rux

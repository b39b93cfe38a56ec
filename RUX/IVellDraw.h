// The drawing engine contract: the eight interfaces through which a client drives an engine server
// and the objects inside one server talk to each other, the records they pass and the identifiers
// both servers share. Every interface derives from IUnknown only, every operation answers an HRESULT
// and the slots keep the order given here: servers and clients built apart agree on it.
//
// Types keep their widths on every platform: `long` of the contract is LONG (32 bits), `unsigned
// long` ULONG. Handles (windows, bitmaps, fonts, metafiles) travel as LONG values of the handle
// tables (platform/gdi/HandleValues.h converts them). Colours are 0x00BBGGRR; bits 24-31 are ignored.
// Data coordinates have y upward, screen points are window pixels with y downward.
//
// Results: S_OK, often whatever happened; S_FALSE when nothing was done; E_POINTER for a null
// out-pointer where an operation checks it; E_FAIL for a set-up that failed; E_UNEXPECTED for an
// operation a back end does not support; E_OUTOFMEMORY when an object could not be created. An
// operation that makes several calls on other engine objects answers CombinedResult of them
// (RUX/common/CombinedResult.h): S_OK when all of them answered S_OK.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/Guid.h"
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

#include <cstddef>
#include <cstdint>

static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4, "the contract's long is 32 bits");

// A point with its colour; z may be the no-value marker.
struct tagVertex {
    double x;
    double y;
    double z;
    ULONG color;
};
static_assert(sizeof(tagVertex) == 32 && offsetof(tagVertex, x) == 0 && offsetof(tagVertex, y) == 8
                  && offsetof(tagVertex, z) == 16 && offsetof(tagVertex, color) == 24,
              "tagVertex: offsets 0, 8, 16, 24 and 4 bytes of padding");

// A data rectangle, in this order. Normalised: top >= bottom and right >= left.
struct tagDoubleRect {
    double top;
    double bottom;
    double left;
    double right;
};
static_assert(sizeof(tagDoubleRect) == 32 && offsetof(tagDoubleRect, top) == 0 && offsetof(tagDoubleRect, bottom) == 8
                  && offsetof(tagDoubleRect, left) == 16 && offsetof(tagDoubleRect, right) == 24,
              "tagDoubleRect: top, bottom, left, right at offsets 0, 8, 16, 24");

using tagRECT = RECT;
using tagPOINT = POINT;
using tagSIZE = SIZE;
static_assert(sizeof(tagRECT) == 16 && sizeof(tagPOINT) == 8 && sizeof(tagSIZE) == 8);

// No value: the z of a point converted from the screen, the value of a colour not in the palette.
inline constexpr double kVellDrawNoValue = 4294967295.0;

inline constexpr IID IID_IVellDraw{0xD99A4491, 0xDF8A, 0x4EE8, {0x90, 0xF4, 0xA2, 0xC1, 0x4D, 0xF8, 0x3D, 0xEB}};
inline constexpr IID IID_IVellDraw2D{0x1075D1D7, 0x42E8, 0x4527, {0xA1, 0x40, 0x65, 0x1B, 0x4E, 0x01, 0xBB, 0x64}};
inline constexpr IID IID_IVellDraw3D{0xDCF86C9C, 0xB856, 0x4F20, {0xA4, 0xB2, 0xCD, 0xC9, 0x8C, 0xCD, 0x3E, 0x0F}};
inline constexpr IID IID_IVellDrawEngine{0xDD8CD539, 0x4F9F, 0x4BF1, {0xB4, 0x9D, 0xE2, 0xCB, 0xE6, 0x0D, 0x11, 0x0A}};
inline constexpr IID IID_IVellDrawCanvas{0x81B15B31, 0x69CB, 0x40A8, {0xAD, 0xDB, 0xB9, 0x41, 0xD6, 0xEA, 0xAB, 0xD3}};
inline constexpr IID IID_IVellDrawSurface{0x8F64D117, 0xD767, 0x429D, {0x9A, 0xC2, 0xE7, 0x06, 0x78, 0xF7, 0x48, 0x6E}};
inline constexpr IID IID_IVellDrawPalette{0xF6D7BCEE, 0x3CED, 0x4B0D, {0xBA, 0x25, 0xB3, 0x27, 0xBB, 0x7B, 0x76, 0xAE}};
inline constexpr IID IID_IVellDrawViewport{
    0x11665C89, 0xC1A3, 0x4D76, {0xBF, 0x73, 0x1C, 0x59, 0xE9, 0x82, 0x6B, 0x65}};

struct IVellDraw;
struct IVellDraw2D;
struct IVellDraw3D;
struct IVellDrawEngine;
struct IVellDrawCanvas;
struct IVellDrawSurface;
struct IVellDrawPalette;
struct IVellDrawViewport;

// The entry object: the one object a client creates by class identifier. It owns the 2D side,
// the 3D side and the palette they share.
struct IVellDraw : public IUnknown {
    // Reserved: does nothing, S_OK.
    virtual HRESULT EnumDrivers(ULONG flag) = 0;
    // Reserved: does nothing, S_OK.
    virtual HRESULT SetActiveMode(ULONG flag) = 0;
    // Creates the 2D side, the 3D side and the palette (default ramp) and hands the palette to both sides.
    virtual HRESULT Initialize() = 0;
    // Replaces the palette's colours and hands it to both sides again; E_FAIL without colours or before
    // Initialize.
    virtual HRESULT SetPalette(ULONG* pColors, ULONG number) = 0;
    // The 2D side with a reference added (null before Initialize); E_POINTER for a null pointer.
    virtual HRESULT GetVellDraw2D(IVellDraw2D** pVellDraw2D) = 0;
    // The 3D side, likewise.
    virtual HRESULT GetVellDraw3D(IVellDraw3D** pVellDraw3D) = 0;
    // Shuts both sides down; the objects stay held.
    virtual HRESULT Shutdown() = 0;

protected:
    ~IVellDraw() = default;
};

// The 2D view: at most one colour-map surface inside a plot area, with overlays in data
// coordinates. The window rectangle less four screen margins is the plot area; the data range bounds
// the visible range shown there; the screen range is the visible range widened to the whole window.
struct IVellDraw2D : public IUnknown {
    // Binds the side to the window and creates its back-end objects; E_FAIL when the window cannot be
    // drawn on.
    virtual HRESULT Initialize(LONG hwnd) = 0;
    // Renders the frame and presents it in the window.
    virtual HRESULT Redraw() = 0;
    // Adapts to the window's current size.
    virtual HRESULT Update(LONG lPreserveAspectRatio) = 0;
    // Releases the window resources.
    virtual HRESULT Shutdown() = 0;
    // Clears to the background colour and draws the surface into the plot area.
    virtual HRESULT ClearLayout() = 0;
    // A point in the vertex's colour.
    virtual HRESULT DrawVertex(tagVertex vertex, LONG clipping) = 0;
    // A line in linestart's colour.
    virtual HRESULT DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping) = 0;
    // Dots (0), grid (1), inversion (2) or pattern (3) in topleft's colour.
    virtual HRESULT DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                   LONG clipping) = 0;
    // The bitmap stretched to the rectangle.
    virtual HRESULT DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping) = 0;
    // The bitmap at its own size.
    virtual HRESULT DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping) = 0;
    // Text inside a rectangle.
    virtual HRESULT DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping) = 0;
    // Text with its top-left corner at topleft.
    virtual HRESULT DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping) = 0;
    // The colour of cleared areas.
    virtual HRESULT SetBackgroundColor(ULONG bgcolor) = 0;
    // Builds the colour-map image of a matrix (column i, row j at i * height + j).
    virtual HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum,
                                  ULONG height, ULONG width, ULONG* surfid, LONG interpolation) = 0;
    // Removes the surface; the z range returns to 0 to 1.
    virtual HRESULT DestroySurface() = 0;
    // Sets the visible range.
    virtual HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) = 0;
    // The visible range: (left, top) and (right, bottom).
    virtual HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) = 0;
    // The four screen margins in pixels.
    virtual HRESULT SetClippingRect(tagRECT screen) = 0;
    // The data point under a window pixel (z the no-value marker).
    virtual HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) = 0;
    // The window pixel of a data point.
    virtual HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) = 0;
    // The data range: (left, bottom) and (right, top).
    virtual HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) = 0;
    // The value a palette colour stands for, or the no-value marker.
    virtual HRESULT GetScaledZValueForColor(ULONG color, double* retColor) = 0;
    // A connected line through the vertices.
    virtual HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) = 0;
    // Changes one pixel of the surface image.
    virtual HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) = 0;
    // The data rectangle covering the whole window.
    virtual HRESULT GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex) = 0;
    // The visible range: (left, bottom) and (right, top).
    virtual HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) = 0;
    // Width and height of the text in pixels.
    virtual HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) = 0;
    // The width and height last given to CreateSurface.
    virtual HRESULT GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim) = 0;
    // Bitmap export protocol.
    virtual HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) = 0;
    // Metafile export protocol.
    virtual HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) = 0;
    // The palette (an IVellDrawPalette) of later surfaces and colour look-ups.
    virtual HRESULT SetPalette(IUnknown* pPalette) = 0;
    // Non-zero shows the surface, 0 hides it.
    virtual HRESULT ShowSurface(ULONG flag) = 0;
    // Changes one pixel of the surface image from a vertex.
    virtual HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) = 0;
    // A curve with a plot style and a point style.
    virtual HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                              LONG clipping) = 0;
    // Sets the data range from two corners.
    virtual HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) = 0;
    // A circle marker in the vertex's colour.
    virtual HRESULT DrawCircle(tagVertex vertex, double dRadius) = 0;

protected:
    ~IVellDraw2D() = default;
};

// The 3D view: a data box with a grid on its back planes, value grids drawn as surfaces and
// overlays at 3D data positions, seen through a camera.
struct IVellDraw3D : public IUnknown {
    // Binds the side to the window and sets up its device; non-zero when the 3D view cannot run.
    virtual HRESULT Initialize(LONG hwnd) = 0;
    // Presents the frame.
    virtual HRESULT Redraw() = 0;
    // Adapts the projection to the window's size.
    virtual HRESULT Update(LONG lPreserveAspectRatio) = 0;
    // Releases the device and the window resources.
    virtual HRESULT Shutdown() = 0;
    // Clears the frame and draws the grid when it is on.
    virtual HRESULT ClearLayout(LONG Erase) = 0;
    // A point at a 3D data position.
    virtual HRESULT DrawVertex(tagVertex vertex, int clipping) = 0;
    // A line between two 3D data positions.
    virtual HRESULT DrawLine(tagVertex linestart, tagVertex lineend, int clipping) = 0;
    // A connected line through 3D data positions.
    virtual HRESULT DrawPolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, int bClip, int bSave) = 0;
    // Text at a 3D data position.
    virtual HRESULT DrawString(BSTR text, tagVertex topleft, ULONG font, int clipping) = 0;
    // A circle marker at a 3D data position.
    virtual HRESULT DrawCircle(tagVertex vertex, double dRadius) = 0;
    // The clear colour.
    virtual HRESULT SetBackgroundColor(ULONG bgcolor) = 0;
    // Text size in pixels.
    virtual HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) = 0;
    // Bitmap export protocol.
    virtual HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) = 0;
    // Metafile export protocol.
    virtual HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) = 0;
    // Reserved on the 3D side.
    virtual HRESULT CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum,
                                  ULONG height, ULONG width, ULONG* surfid) = 0;
    // Reserved on the 3D side.
    virtual HRESULT DestroySurface() = 0;
    // Draws a value grid given as one pointer per column.
    virtual HRESULT DrawObject(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX, double dMinY,
                               double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity) = 0;
    // Data and visible range back to 0..1, the camera home.
    virtual HRESULT Reset() = 0;
    // The data position under a window pixel.
    virtual HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int bUseZValue, int* inClippingRange) = 0;
    // The window pixel of a data position.
    virtual HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange, int bAbs) = 0;
    // The point of a line nearest to the viewing ray of a pixel.
    virtual HRESULT NearestPoint(tagPOINT screen, tagVertex start, tagVertex end, tagVertex* vertex) = 0;
    // The data box.
    virtual HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) = 0;
    // Sets the data box and the visible range to it.
    virtual HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) = 0;
    // The visible (zoomed) box.
    virtual HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) = 0;
    // Zooms to a box.
    virtual HRESULT SetVisibleRange(tagVertex minvertex, tagVertex maxvertex) = 0;
    // Turns the view about the viewing direction.
    virtual HRESULT Roll(double fAngle) = 0;
    // Turns the view.
    virtual HRESULT Rotate(double fHorizontal, double fVertical) = 0;
    // Moves the view.
    virtual HRESULT Move(double fX, double fY, double fZ) = 0;
    // Turns the scene about its own axes.
    virtual HRESULT RotateWorld(double fHorizontal, double fVertical) = 0;
    // Moves the scene.
    virtual HRESULT MoveWorld(double fX, double fY, double fZ) = 0;
    // Camera to its home position.
    virtual HRESULT Home() = 0;
    // The scene's rotation angles.
    virtual HRESULT GetGraphAngles(double* xangle, double* yangle, double* zangle) = 0;
    // Sets the scene's rotation angles.
    virtual HRESULT SetGraphAngles(double xangle, double yangle, double zangle) = 0;
    // The palette (an IVellDrawPalette) colouring value grids.
    virtual HRESULT SetPalette(IUnknown* pPalette) = 0;
    // Grid on the back planes on or off.
    virtual HRESULT ToggleGrid(int bShow) = 0;
    // Logarithmic z scale.
    virtual HRESULT LogZScale(int bLogZ) = 0;
    // Camera position.
    virtual HRESULT GetCamPos(tagVertex* pos) = 0;
    // Camera position.
    virtual HRESULT SetCamPos(tagVertex pos) = 0;
    // The centre of interest.
    virtual HRESULT GetCamCoi(tagVertex* pos) = 0;
    // The centre of interest.
    virtual HRESULT SetCamCoi(tagVertex pos) = 0;
    // Camera azimuth.
    virtual HRESULT GetCamAzimuth(float* azimuth) = 0;
    // Camera azimuth.
    virtual HRESULT SetCamAzimuth(float azimuth) = 0;
    // Camera elevation.
    virtual HRESULT GetCamElevation(float* elevation) = 0;
    // Camera elevation.
    virtual HRESULT SetCamElevation(float elevation) = 0;
    // Camera roll.
    virtual HRESULT GetCamRoll(float* Roll) = 0;
    // Camera roll.
    virtual HRESULT SetCamRoll(float Roll) = 0;
    // Camera distance from the data origin.
    virtual HRESULT GetCamDistance(float* distance) = 0;
    // Camera distance from the data origin.
    virtual HRESULT SetCamDistance(float distance) = 0;
    // The view transformation as 16 floats.
    virtual HRESULT GetArray(float* array) = 0;
    // The view transformation as 16 floats.
    virtual HRESULT SetArray(float* array) = 0;

protected:
    ~IVellDraw3D() = default;
};

// The back-end engine behind a 2D side: window, canvas and current surface.
struct IVellDrawEngine : public IUnknown {
    // Binds to the window and creates the canvas.
    virtual HRESULT InitializeEngine(LONG hwnd) = 0;
    // Drops the canvas's tie and destroys the current surface.
    virtual HRESULT ShutdownEngine() = 0;
    // Re-reads the window rectangle and resizes the canvas.
    virtual HRESULT UpdateEngine(LONG lPreserveAspectRatio) = 0;
    // Renders the frame.
    virtual HRESULT RenderScene() = 0;
    // Flag 1: the canvas; flag 0: the DirectDraw object; else S_FALSE.
    virtual HRESULT QueryEngine(IUnknown** pUnk, ULONG flag) = 0;
    // Makes pSurface the current surface.
    virtual HRESULT AddSurface(IUnknown* pSurface) = 0;
    // Draws the current surface into the plot area.
    virtual HRESULT RenderSurfaces(IVellDrawCanvas* pCanvas) = 0;
    // Brings the canvas's picture into the window.
    virtual HRESULT RenderCanvas() = 0;
    // The canvas's ClearCanvas.
    virtual HRESULT ClearLayout() = 0;
    // No effect.
    virtual HRESULT SetCanvasRange(tagRECT screenpos, tagDoubleRect newrangeval) = 0;
    // The data range.
    virtual HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) = 0;
    // Sets the visible range.
    virtual HRESULT SetViewRect(tagVertex beginvertex, tagVertex endVertex) = 0;
    // The visible range.
    virtual HRESULT GetViewRect(tagVertex* beginvertex, tagVertex* endVertex) = 0;
    // Destroys and releases the current surface.
    virtual HRESULT DestroySurface() = 0;
    // The four margins.
    virtual HRESULT GetScreenOffset(tagRECT* retRect) = 0;
    // Sets the four margins.
    virtual HRESULT SetScreenOffset(tagRECT screenrect) = 0;
    // Bitmap export protocol.
    virtual HRESULT ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width) = 0;
    // Metafile export protocol.
    virtual HRESULT ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width) = 0;
    // Non-zero shows the surface, 0 hides it.
    virtual HRESULT ShowSurface(ULONG flag) = 0;
    // Sets the data range from two corners.
    virtual HRESULT SetDataRange(tagVertex minvertex, tagVertex maxvertex) = 0;

protected:
    ~IVellDrawEngine() = default;
};

// Where a 2D side's primitives are drawn. Its world viewport's front rectangle is the screen
// range, its back rectangle the visible range.
struct IVellDrawCanvas : public IUnknown {
    // Set-up for a window rectangle; E_FAIL for a null engine.
    virtual HRESULT CreateCanvas(tagRECT rct, IVellDrawEngine* engine) = 0;
    // New window rectangle.
    virtual HRESULT UpdateCanvas(tagRECT rct) = 0;
    // The canvas's drawing surface where the back end has one.
    virtual HRESULT DrawCanvas(IUnknown** pUnk) = 0;
    // Releases what the canvas holds and its reference on the engine.
    virtual HRESULT DestroyCanvas() = 0;
    // Clears and lets the engine draw its surface.
    virtual HRESULT ClearCanvas() = 0;
    // Holds the world viewport.
    virtual HRESULT SetWorldViewport(IVellDrawViewport* pViewport) = 0;
    // The world viewport, without an added reference.
    virtual HRESULT GetWorldViewport(IVellDrawViewport** pretViewport) = 0;
    // As on IVellDraw2D.
    virtual HRESULT ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawVertex(tagVertex vertex, LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                   LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping) = 0;
    // Drawlet: as SetWorldViewport; RuxGL: nothing.
    virtual HRESULT SetClippingViewport(IVellDrawViewport* pViewport) = 0;
    // Drawlet: as GetWorldViewport; RuxGL: no output.
    virtual HRESULT GetClippingViewport(IVellDrawViewport** pretViewport) = 0;
    // As on IVellDraw2D.
    virtual HRESULT SetBackgroundColor(ULONG bgcolor) = 0;
    // As on IVellDraw2D.
    virtual HRESULT GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize) = 0;
    // Captures the canvas into a new bitmap.
    virtual HRESULT ExportBitmap(LONG* hbitmap) = 0;
    // Captures the canvas into a new enhanced metafile.
    virtual HRESULT ExportMetafile(LONG* hEMF, LONG opflags) = 0;
    // A curve with plot and point styles.
    virtual HRESULT DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle, ULONG pointstyle,
                              LONG clipping) = 0;
    // As on IVellDraw2D.
    virtual HRESULT DrawCircle(tagVertex vertex, double dRadius) = 0;

protected:
    ~IVellDrawCanvas() = default;
};

// The colour-map image of a value matrix.
struct IVellDrawSurface : public IUnknown {
    // Builds the image and makes itself the engine's current surface; E_FAIL for a null engine.
    virtual HRESULT CreateSurface(IVellDrawEngine* engine, double* matrix, tagDoubleRect rectDataRange, double minimum,
                                  double maximum, ULONG height, ULONG width, IVellDrawPalette* palette,
                                  IVellDrawViewport* viewport, IUnknown* pUnk, LONG interpolation) = 0;
    // Replaces the palette pointer.
    virtual HRESULT SetSurfacePalette(IVellDrawPalette* palette) = 0;
    // Frees the image and releases engine and palette.
    virtual HRESULT DestroySurface() = 0;
    // Holds the viewport.
    virtual HRESULT SetViewport(IVellDrawViewport* viewport) = 0;
    // The viewport without an added reference; E_POINTER for a null pointer.
    virtual HRESULT GetViewport(IVellDrawViewport** viewport) = 0;
    // Draws the image.
    virtual HRESULT DrawSurface(IVellDrawViewport** viewport, IUnknown** pUnk) = 0;
    // Width and height of the matrix, 0.
    virtual HRESULT GetXYZdims(ULONG* px, ULONG* py, ULONG* pz) = 0;
    // Changes one pixel of the image.
    virtual HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG color, ULONG* oldcolor) = 0;
    // Changes one pixel of the image.
    virtual HRESULT HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface) = 0;

protected:
    ~IVellDrawSurface() = default;
};

// A table of colours (0x00BBGGRR) owned by the palette and allocated with the task allocator.
struct IVellDrawPalette : public IUnknown {
    // A new table of 1024 colours with the default ramp.
    virtual HRESULT CreatePalette() = 0;
    // Replaces the table with a copy of size colours.
    virtual HRESULT SetPalette(ULONG* pdwpalette, ULONG size) = 0;
    // The palette's own table (valid until the next change) and its count.
    virtual HRESULT GetPalette(ULONG** pdwpalette, ULONG* psize) = 0;
    // The colour at index; beyond the table color stays untouched.
    virtual HRESULT GetColor(ULONG index, ULONG* color) = 0;

protected:
    ~IVellDrawPalette() = default;
};

// A pair of data rectangles stored as given, neither ordered nor checked.
struct IVellDrawViewport : public IUnknown {
    // Stores the front rectangle.
    virtual HRESULT SetFrontRect(tagDoubleRect frontrect) = 0;
    // Stores the back rectangle.
    virtual HRESULT SetBackRect(tagDoubleRect backrect) = 0;
    // The front rectangle; E_POINTER for a null pointer.
    virtual HRESULT GetFrontRect(tagDoubleRect* frontrect) = 0;
    // The back rectangle; E_POINTER for a null pointer.
    virtual HRESULT GetBackRect(tagDoubleRect* backrect) = 0;

protected:
    ~IVellDrawViewport() = default;
};

// An engine whose two sides write every call the data sets make into one shared log, in order, and
// answer S_OK; the entry object hands them out as the real one does.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/gdi/HandleValues.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/Gdi.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {

using Log = std::vector<std::string>;

// Every member of the side answers E_NOTIMPL unless a recording side overrides it.
class Silent2D : public vell::ComObject<IVellDraw2D> {
public:
    // Answers only IUnknown and IVellDraw2D, both with the same pointer. It takes a reference on
    // success, as COM requires of QueryInterface. Any other interface id clears the out pointer
    // and gives E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IVellDraw2D) {
            *object = static_cast<IVellDraw2D*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Each default below answers E_NOTIMPL and logs nothing. A data set calling a member that no
    // recording side overrides therefore sees a failure rather than a silent success.
    HRESULT Initialize(LONG) override { return E_NOTIMPL; }
    HRESULT Redraw() override { return E_NOTIMPL; }
    HRESULT Update(LONG) override { return E_NOTIMPL; }
    HRESULT Shutdown() override { return E_NOTIMPL; }
    HRESULT ClearLayout() override { return E_NOTIMPL; }
    HRESULT DrawVertex(tagVertex, LONG) override { return E_NOTIMPL; }
    HRESULT DrawLine(tagVertex, tagVertex, LONG) override { return E_NOTIMPL; }
    HRESULT DrawFilledRect(tagVertex, tagVertex, ULONG, ULONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawBitmap(tagVertex, tagVertex, ULONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawBitmap2(tagVertex, ULONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawString(BSTR, tagVertex, tagVertex, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT DrawString2(BSTR, tagVertex, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SetBackgroundColor(ULONG) override { return E_NOTIMPL; }
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*, LONG) override { return E_NOTIMPL; }
    HRESULT DestroySurface() override { return E_NOTIMPL; }
    HRESULT SetViewRect(tagVertex, tagVertex) override { return E_NOTIMPL; }
    HRESULT GetViewRect(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetClippingRect(tagRECT) override { return E_NOTIMPL; }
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
    HRESULT ExportBitmap(LONG*, LONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT ExportEMF(LONG*, LONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT SetPalette(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ShowSurface(ULONG) override { return E_NOTIMPL; }
    HRESULT HardCoreSetSurfacePixel2(tagVertex*, ULONG) override { return E_NOTIMPL; }
    HRESULT DrawCurve(tagVertex*, ULONG, ULONG, ULONG, ULONG, LONG) override { return E_NOTIMPL; }
    HRESULT SetDataRange(tagVertex, tagVertex) override { return E_NOTIMPL; }
    HRESULT DrawCircle(tagVertex, double) override { return E_NOTIMPL; }
};

// Every member of the side answers E_NOTIMPL unless a recording side overrides it.
class Silent3D : public vell::ComObject<IVellDraw3D> {
public:
    // Same rule as the 2D side: only IUnknown and IVellDraw3D are served, with a reference taken.
    // Any other id leaves a null pointer and E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IVellDraw3D) {
            *object = static_cast<IVellDraw3D*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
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
    HRESULT DrawObject(double**, LONG, LONG, double, double, double, double, int, int, int) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT ScreenToData(tagPOINT, tagVertex*, int, int*) override { return E_NOTIMPL; }
    HRESULT DataToScreen(tagPOINT*, tagVertex, int*, int) override { return E_NOTIMPL; }
    HRESULT NearestPoint(tagPOINT, tagVertex, tagVertex, tagVertex*) override { return E_NOTIMPL; }
    HRESULT GetDataRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetDataRange(tagVertex, tagVertex) override { return E_NOTIMPL; }
    HRESULT GetVisibleRange(tagVertex*, tagVertex*) override { return E_NOTIMPL; }
    HRESULT SetVisibleRange(tagVertex, tagVertex) override { return E_NOTIMPL; }
    HRESULT Roll(double) override { return E_NOTIMPL; }
    HRESULT Rotate(double, double) override { return E_NOTIMPL; }
    HRESULT Move(double, double, double) override { return E_NOTIMPL; }
    HRESULT RotateWorld(double, double) override { return E_NOTIMPL; }
    HRESULT MoveWorld(double, double, double) override { return E_NOTIMPL; }
    HRESULT Home() override { return E_NOTIMPL; }
    HRESULT GetGraphAngles(double*, double*, double*) override { return E_NOTIMPL; }
    HRESULT SetGraphAngles(double, double, double) override { return E_NOTIMPL; }
    HRESULT SetPalette(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ToggleGrid(int) override { return E_NOTIMPL; }
    HRESULT LogZScale(int) override { return E_NOTIMPL; }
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
    HRESULT GetArray(float*) override { return E_NOTIMPL; }
    HRESULT SetArray(float*) override { return E_NOTIMPL; }
};

// Every argument arrives as a double, so integer values (LONG, ULONG, BOOL, UINT) passed by
// callers are converted first. The format must therefore use only floating conversions such as %g
// or %.0f; Format("2D Update %g", 1) gives "2D Update 1". Arguments the format does not name are
// ignored, and text past 255 characters is cut off by snprintf.
inline std::string Format(const char* format, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0,
                          double f = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f);
    return text;
}

// Writes a line into the shared log for each drawing call and returns S_OK. Fields let a test
// choose what the query calls answer: data range, screen range, text size, pixel colours and the
// data/screen mapping.
class Recording2D final : public Silent2D {
public:
    explicit Recording2D(Log& log) : m_log(log) {}

    HRESULT Update(LONG preserve) override { return Note(Format("2D Update %g", preserve)); }
    HRESULT ClearLayout() override { return Note("2D ClearLayout"); }
    // Logs nine numbers, more than Format takes at once, so the line is built from two Format
    // calls. The matrix pointer is kept, not copied; it stays readable only as long as the caller
    // keeps that buffer.
    HRESULT CreateSurface(double* matrix, tagDoubleRect rect, double minimum, double maximum, ULONG height, ULONG width,
                          ULONG*, LONG interpolation) override
    {
        lastMatrix = matrix;
        return Note(Format("2D CreateSurface top %g bottom %g left %g right %g", rect.top, rect.bottom, rect.left,
                           rect.right)
                    + Format(" z %g..%g h %g w %g interp %g", minimum, maximum, height, width, interpolation));
    }
    HRESULT DestroySurface() override { return Note("2D DestroySurface"); }
    HRESULT ShowSurface(ULONG flag) override { return Note(Format("2D ShowSurface %g", flag)); }
    // Only the first vertex's colour is logged; the second end's colour is never looked at.
    HRESULT DrawLine(tagVertex a, tagVertex b, LONG clipping) override
    {
        return Note(Format("2D DrawLine (%g,%g)-(%g,%g) colour %.0f clip %g", a.x, a.y, b.x, b.y, a.color, clipping));
    }
    HRESULT DrawVertex(tagVertex v, LONG clipping) override
    {
        return Note(Format("2D DrawVertex (%g,%g) colour %.0f clip %g", v.x, v.y, v.color, clipping));
    }
    // Copies the count vertices into polyLines, so a test can check the points after the caller's
    // array is gone; the log itself gets only the count, colour and clipping.
    HRESULT PolyLine(tagVertex* vertices, ULONG count, ULONG colour, LONG clipping) override
    {
        polyLines.emplace_back(vertices, vertices + count);
        return Note(Format("2D PolyLine n %g colour %.0f clip %g", count, colour, clipping));
    }
    // Answers the test-set range and writes nothing to the log, so queries do not crowd the call
    // sequence.
    HRESULT GetDataRange(tagVertex* low, tagVertex* high) override
    {
        *low = range[0];
        *high = range[1];
        return S_OK;
    }
    HRESULT DrawCurve(tagVertex*, ULONG count, ULONG colour, ULONG plot, ULONG point, LONG clipping) override
    {
        return Note(Format("2D DrawCurve n %g colour %.0f plot %g point %g clip %g", count, colour, plot, point, clipping));
    }
    // Without a toData mapping, every point maps to (1, 2), and the point is always reported as in
    // range.
    HRESULT ScreenToData(tagPOINT point, tagVertex* vertex, int* inRange) override
    {
        *vertex = toData ? toData(point) : tagVertex{1, 2, 0, 0};
        *inRange = 1;
        return S_OK;
    }
    HRESULT DataToScreen(tagPOINT* point, tagVertex vertex, int* inRange) override
    {
        if (!toScreen)
            return E_NOTIMPL;
        *point = toScreen(vertex);
        *inRange = 1;
        return S_OK;
    }
    HRESULT GetScreenRange(tagVertex* low, tagVertex* high) override
    {
        *low = screen[0];
        *high = screen[1];
        return S_OK;
    }
    // Unless logText is set, only the call's name is logged, so tests that do not care about
    // labels are not tied to their text or placement.
    HRESULT DrawString2(BSTR text, tagVertex at, LONG font, LONG clipping) override
    {
        if (!logText)
            return Note("2D DrawString2");
        return Note("2D DrawString2 \"" + std::string(vell::StringFromBstr(text)) + "\""
                    + Format(" (%g,%g) colour %.0f font %g clip %g", at.x, at.y, at.color, FontHeight(font), clipping));
    }
    // The bitmap is logged as 1 or 0, whether a handle was given at all. The log line therefore
    // never carries the handle value itself.
    HRESULT DrawBitmap(tagVertex a, tagVertex b, ULONG mode, LONG bitmap, LONG clipping) override
    {
        return Note(Format("2D DrawBitmap (%g,%g)-(%g,%g) mode %g", a.x, a.y, b.x, b.y, mode)
                    + Format(" bitmap %g clip %g", bitmap != 0, clipping));
    }
    HRESULT DrawBitmap2(tagVertex at, ULONG mode, LONG bitmap, LONG clipping) override
    {
        return Note(Format("2D DrawBitmap2 (%g,%g) mode %g bitmap %g clip %g", at.x, at.y, mode, bitmap != 0, clipping));
    }
    HRESULT DrawFilledRect(tagVertex a, tagVertex b, ULONG style, ULONG spacing, LONG clipping) override
    {
        return Note(Format("2D DrawFilledRect (%g,%g)-(%g,%g) style %g", a.x, a.y, b.x, b.y, style)
                    + Format(" spacing %g colour %.0f clip %g", spacing, a.color, clipping));
    }

    // The height of a font passed as a handle value; 0 for none.
    static double FontHeight(LONG font)
    {
        // Zero-initialised so a failed lookup leaves nothing stale behind.
        LOGFONT logFont{};
        const HFONT handle = vell::handles::FontFromLong(font);
        // A null handle, or a handle GetObject cannot read into a LOGFONT (GetObject returns 0),
        // gives height 0. Otherwise lfHeight is returned as stored, which may be negative under
        // the LOGFONT convention.
        if (!handle || !GetObject(handle, sizeof logFont, &logFont))
            return 0;
        return logFont.lfHeight;
    }
    // Hands back pixelColour as the pixel's former colour, whatever was there, and logs the new
    // colour. The former pointer is written without a null check, so callers must pass one.
    HRESULT HardCoreSetSurfacePixel(double x, double y, ULONG colour, ULONG* former) override
    {
        *former = pixelColour;
        return Note(Format("2D SetPixel (%g,%g) colour %.0f", x, y, colour));
    }
    // Overwrites the caller's vertex colour with previewColour before logging. The data set thus
    // reads back a colour for the previewed value just as it would from a surface.
    HRESULT HardCoreSetSurfacePixel2(tagVertex* vertex, ULONG toSurface) override
    {
        vertex->color = previewColour;
        return Note(Format("2D SetPixel2 (%g,%g,%g) surface %g", vertex->x, vertex->y, vertex->z, toSurface));
    }
    // measure, when set, decides each size from the text and font handle; otherwise every text
    // gets the same textExtent.
    HRESULT GetTextExtent(BSTR text, LONG font, tagSIZE* size) override
    {
        *size = measure ? measure(std::string(vell::StringFromBstr(text)), font) : textExtent;
        return S_OK;
    }
    HRESULT DrawCircle(tagVertex at, double radius) override
    {
        return Note(Format("2D DrawCircle (%g,%g) r %g colour %.0f", at.x, at.y, radius, at.color));
    }

    // Last matrix passed to CreateSurface; not owned, and dangling once the caller frees it.
    double* lastMatrix = nullptr;
    // What the surface answers: a pixel's former colour, the colour of a previewed value, a text's size.
    ULONG pixelColour = 0x00ABCDEF;
    ULONG previewColour = 0x00123456;
    tagSIZE textExtent = {100, 50};
    // When set, measures each text in its font in place of the one size above.
    std::function<tagSIZE(const std::string& text, LONG font)> measure;
    // Defaults to the unit cube (0,0,0)-(1,1,1) until a test sets another range.
    tagVertex range[2] = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    tagVertex screen[2] = {};
    // The mapping between data and view pixels; without it DataToScreen answers E_NOTIMPL and
    // ScreenToData the point (1, 2).
    std::function<tagPOINT(const tagVertex&)> toScreen;
    std::function<tagVertex(tagPOINT)> toData;
    // Strings are logged with their text, place, colour and font height.
    bool logText = false;
    // One entry per PolyLine call, in call order, each holding that call's vertices.
    std::vector<std::vector<tagVertex>> polyLines;

private:
    // Returns S_OK so each override can log and answer in one expression.
    HRESULT Note(std::string call)
    {
        m_log.push_back(std::move(call));
        return S_OK;
    }
    Log& m_log;
};

// 3D counterpart: logs surface, object, line, string, polyline, rotation and circle calls into the
// same log as the 2D side. The log thus shows the order of calls across both sides.
class Recording3D final : public Silent3D {
public:
    explicit Recording3D(Log& log) : m_log(log) {}

    // The surface data and rectangle are not logged, only the height and width.
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG height, ULONG width, ULONG*) override
    {
        return Note(Format("3D CreateSurface h %g w %g", height, width));
    }
    HRESULT DestroySurface() override { return Note("3D DestroySurface"); }
    HRESULT DrawObject(double** columns, LONG width, LONG height, double minX, double maxX, double minY, double maxY,
                       int flags, int meshX, int meshY) override
    {
        // With failure set, DrawObject returns its result (or lets its exception through) before
        // logging anything or touching firstColumn.
        if (failure)
            return failure();
        // Copies height values of the first column; a negative height is clamped to 0, giving an
        // empty copy instead of an invalid range.
        firstColumn.assign(columns[0], columns[0] + std::max(height, LONG{0}));
        // Six doubles fill one Format call; the integer flags and mesh densities go through
        // FlagsText so the flags show in hex.
        return Note(Format("3D DrawObject w %g h %g x %g..%g y %g..%g", width, height, minX, maxX, minY, maxY)
                    + FlagsText(flags, meshX, meshY));
    }
    HRESULT DrawLine(tagVertex a, tagVertex b, int clipping) override
    {
        // Two Format calls because the two points, the colour and the clipping make eight numbers.
        return Note(Format("3D DrawLine (%g,%g,%g)-", a.x, a.y, a.z)
                    + Format("(%g,%g,%g) colour %.0f clip %g", b.x, b.y, b.z, a.color, clipping));
    }
    HRESULT GetDataRange(tagVertex* low, tagVertex* high) override
    {
        *low = range[0];
        *high = range[1];
        return S_OK;
    }
    HRESULT DrawString(BSTR text, tagVertex at, ULONG, int clipping) override
    {
        return Note("3D DrawString \"" + std::string(vell::StringFromBstr(text)) + "\""
                    + Format(" (%g,%g,%g) colour %.0f clip %g", at.x, at.y, at.z, at.color, clipping));
    }
    // Subject to the same failure hook as DrawObject; a failing call is not logged.
    HRESULT DrawPolyLine(tagVertex*, ULONG count, ULONG colour, int clip, int save) override
    {
        if (failure)
            return failure();
        return Note(Format("3D DrawPolyLine n %g colour %.0f clip %g save %g", count, colour, clip, save));
    }
    HRESULT RotateWorld(double horizontal, double vertical) override
    {
        return Note(Format("3D RotateWorld %g %g", horizontal, vertical));
    }
    HRESULT DrawCircle(tagVertex at, double radius) override
    {
        return Note(Format("3D DrawCircle (%g,%g,%g) r %g colour %.0f", at.x, at.y, at.z, radius, at.color));
    }
    HRESULT GetTextExtent(BSTR, LONG, tagSIZE* size) override
    {
        *size = textExtent;
        return S_OK;
    }
    // Without toScreen, the call fails with E_NOTIMPL, so code that needs screen positions can be
    // driven down its failure path.
    HRESULT DataToScreen(tagPOINT* point, tagVertex vertex, int* inRange, int) override
    {
        if (!toScreen)
            return E_NOTIMPL;
        *point = toScreen(vertex);
        *inRange = 1;
        return S_OK;
    }
    // nearest receives the clicked point and the two ends given, and its vertex is returned as is.
    HRESULT NearestPoint(tagPOINT point, tagVertex start, tagVertex end, tagVertex* vertex) override
    {
        if (!nearest)
            return E_NOTIMPL;
        *vertex = nearest(point, start, end);
        return S_OK;
    }

    // The values of the first column drawn, copied while the call lasts.
    std::vector<double> firstColumn;
    // Same fixed size for every text, with no per-text measuring on this side.
    tagSIZE textExtent = {100, 50};
    tagVertex range[2] = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    // The 3D mapping; without it DataToScreen and NearestPoint answer E_NOTIMPL.
    std::function<tagPOINT(const tagVertex&)> toScreen;
    std::function<tagVertex(tagPOINT, tagVertex, tagVertex)> nearest;
    // When set, DrawObject and DrawPolyLine answer it, or raise what it raises, instead of drawing.
    std::function<HRESULT()> failure;

private:
    // Prints flags as two hex digits at least, then both mesh densities as integers; 64 bytes is
    // ample for these three ints.
    static std::string FlagsText(int flags, int meshX, int meshY)
    {
        char text[64];
        std::snprintf(text, sizeof text, " flags 0x%02x mesh %d %d", flags, meshX, meshY);
        return text;
    }
    // Appends the line and returns S_OK, the answer every logged 3D call gives.
    HRESULT Note(std::string call)
    {
        m_log.push_back(std::move(call));
        return S_OK;
    }
    Log& m_log;
};

// Entry object: all of its own calls succeed without logging. Each GetVellDraw call hands out the
// one recording side it created, so every data set shares that side and its log.
class RecordingEngine final : public vell::ComObject<IVellDraw> {
public:
    // Creates one side of each kind, both writing to the same log, and takes a reference on each.
    // That reference is the engine's own, dropped in the destructor.
    explicit RecordingEngine(Log& log) : side2D(new Recording2D(log)), side3D(new Recording3D(log))
    {
        side2D->AddRef();
        side3D->AddRef();
    }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_IVellDraw) {
            *object = static_cast<IVellDraw*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // These setup calls do nothing and log nothing, so engine start-up does not appear in the log.
    HRESULT EnumDrivers(ULONG) override { return S_OK; }
    HRESULT SetActiveMode(ULONG) override { return S_OK; }
    HRESULT Initialize() override { return S_OK; }
    HRESULT SetPalette(ULONG*, ULONG) override { return S_OK; }
    // The same 2D side is returned every time with a new reference, which the caller must release.
    HRESULT GetVellDraw2D(IVellDraw2D** side) override
    {
        *side = side2D;
        side2D->AddRef();
        return S_OK;
    }
    // As for the 2D side: one shared 3D side, one added reference per call.
    HRESULT GetVellDraw3D(IVellDraw3D** side) override
    {
        *side = side3D;
        side3D->AddRef();
        return S_OK;
    }
    // Does not release the sides; they stay alive until the engine itself is destroyed.
    HRESULT Shutdown() override { return S_OK; }

    // Public so tests can reach the recording sides' fields and vertex lists; the engine holds its
    // reference until destruction.
    Recording2D* side2D;
    Recording3D* side3D;

private:
    // Private, so outside code cannot delete the engine or place it on the stack. Releasing here
    // drops the references taken in the constructor.
    ~RecordingEngine() override
    {
        side2D->Release();
        side3D->Release();
    }
};

} // namespace trivista_test

} // namespace trivista

// The back-end side of a DC: what an HDC names. CDC is the class-library wrapper callers draw with;
// it forwards every call to the DeviceContext its handle names. Back ends (the recording DC, the
// image DC, the metafile DC, the toolkit DC) derive from DeviceContext and implement the drawing
// calls; the attributes (DCState) are kept here once for all of them.
//
// Every coordinate a DeviceContext receives is logical; State().Mapping() maps it to the device.
// Attribute calls have base implementations that change the state: a back end that wants to see
// them (to record them) overrides, does its part and calls the base. Calls with a default below are
// composed from the pure ones, so a back end need not implement them; it overrides them only when
// it has a better form (a record of its own, a native call).
#pragma once

#include "platform/gdi/DCState.h"
#include "platform/gdi/TextLayout.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CDC;

namespace vell {

class DeviceContext {
public:
    // objectType is what GetObjectType answers for the handle: OBJ_DC, OBJ_MEMDC or OBJ_ENHMETADC.
    explicit DeviceContext(DWORD objectType = OBJ_DC);
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Gives the device its HDC; the handle names it until Unregister or its destruction.
    static HDC Register(const std::shared_ptr<DeviceContext>& device);
    static void Unregister(HDC dc);
    static std::shared_ptr<DeviceContext> FromHandle(HDC dc);
    HDC Handle() const { return m_handle; }
    DWORD ObjectType() const { return m_objectType; }

    const DCState& State() const { return m_state; }

    // ---- Attributes ----------------------------------------------------------------------------
    // SaveDC returns the new depth (1 for the first save); RestoreDC takes a depth or, when
    // negative, a count back from the latest, and fails for anything not on the stack.
    virtual int SaveDC();
    virtual BOOL RestoreDC(int savedDC);
    // Pens, brushes, fonts and bitmaps; returns the handle replaced, null for a refused handle.
    virtual HGDIOBJ SelectObject(HGDIOBJ object);
    virtual COLORREF SetBkColor(COLORREF color);
    virtual COLORREF SetTextColor(COLORREF color);
    virtual int SetBkMode(int mode);
    virtual int SetROP2(int mode);
    virtual UINT SetTextAlign(UINT align);
    virtual int SetStretchBltMode(int mode);
    virtual int SetPolyFillMode(int mode);
    virtual int SetMapMode(int mode);
    virtual CPoint SetWindowOrg(int x, int y);
    virtual CSize SetWindowExt(int cx, int cy);
    virtual CPoint SetViewportOrg(int x, int y);
    virtual CSize SetViewportExt(int cx, int cy);
    virtual CPoint OffsetWindowOrg(int dx, int dy);
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    // region in device coordinates; null with RGN_COPY removes clipping. Returns the complexity
    // of the new clip region or ERROR.
    virtual int SelectClipRgn(HRGN region, int mode);
    virtual int IntersectClipRect(const RECT& logical);
    virtual int ExcludeClipRect(const RECT& logical);
    virtual CPoint MoveTo(int x, int y);

    // ---- Questions -----------------------------------------------------------------------------
    // The default answers describe a 96-dpi 32-bit display of ScreenSize() pixels.
    virtual int GetDeviceCaps(int index) const;
    // The defaults use the simple metric of SimpleFontMetrics (TextLayout.h).
    virtual BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    virtual CSize GetTextExtent(std::string_view text) const;
    // CLR_INVALID unless the device keeps pixels.
    virtual COLORREF GetPixel(int x, int y) const;
    // The clip box in logical coordinates (the device's extent when not clipped).
    int GetClipBox(RECT* rect) const;
    // DrawText's layout with this device's text measure; DrawText overrides use it to answer alike.
    TextLayout LayoutDrawText(std::string_view text, const RECT& rect, UINT format) const;

    // ---- Drawing with the selected objects and modes --------------------------------------------
    // From the current position; the caller moves the position afterwards.
    virtual BOOL LineTo(int x, int y) = 0;
    virtual BOOL Polyline(const POINT* points, int count) = 0;
    virtual BOOL Polygon(const POINT* points, int count) = 0;
    virtual BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount) = 0;
    virtual BOOL Rectangle(int left, int top, int right, int bottom) = 0;
    virtual BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) = 0;
    virtual BOOL Ellipse(int left, int top, int right, int bottom) = 0;
    // Counterclockwise from the radial through (xStart, yStart) to that through (xEnd, yEnd).
    virtual BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual BOOL FillRect(const RECT& rect, HBRUSH brush) = 0;
    virtual BOOL DrawFocusRect(const RECT& rect) = 0;
    virtual COLORREF SetPixel(int x, int y, COLORREF color) = 0;
    // The text at (x, y) as the text alignment says, with the background mode and colour; dx, when
    // given, holds one advance per character.
    virtual BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx) = 0;
    virtual BOOL PatBlt(int x, int y, int width, int height, DWORD rop) = 0;
    // A negative width or height, of the destination or of the source, mirrors along that axis.
    // source may be null for raster operations that do not read it.
    virtual BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                            int sourceWidth, int sourceHeight, DWORD rop) = 0;
    // Returns the number of scan lines drawn, 0 on failure.
    virtual int StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                              int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) = 0;

    // ---- Béziers and paths -----------------------------------------------------------------------
    // Cubic Béziers: a start point, then two control points and an end point per curve. The
    // defaults draw them flattened with Polyline.
    virtual BOOL PolyBezier(const POINT* points, int count);
    // Curves from the current position, three points each; the caller moves the position.
    virtual BOOL PolyBezierTo(const POINT* points, int count);

    // Back ends that draw leave paths to these defaults: between BeginPath and EndPath, CDC adds
    // the lines and shapes drawn to State().CurrentPath() (see BuildingPath) instead of drawing
    // them. FillPath fills the ended path with FillRect and the selected brush, StrokePath draws
    // it with Polyline, SelectClipPath combines its area into the clip with SelectClipRgn; each
    // uses the path up. Back ends that record override all of them, and then see the drawing
    // calls in between as usual. FALSE when the path is not in the stage the call needs.
    virtual BOOL BeginPath();
    virtual BOOL EndPath();
    virtual BOOL AbortPath();
    virtual BOOL CloseFigure();
    virtual BOOL FillPath();
    virtual BOOL StrokePath();
    virtual BOOL StrokeAndFillPath();
    virtual BOOL SelectClipPath(int mode);
    // The path that drawing goes into now, or null.
    Path* BuildingPath();

    // ---- Drawing with defaults --------------------------------------------------------------
    virtual BOOL FrameRect(const RECT& rect, HBRUSH brush);
    // The region (logical coordinates) filled rectangle by rectangle with FillRect.
    virtual BOOL FillRgn(HRGN region, HBRUSH brush);
    // Inverts the frame of rect, size wide, and the frame of last, when given, in one go, so that
    // drawing the previous frame as last erases it: pixels in both frames are left alone. A null
    // brush inverts the destination (DSTINVERT); a brush inverts with PATINVERT. Different brushes
    // erase the last frame with its brush first, then draw the new one.
    virtual void DrawDragRect(const RECT& rect, SIZE size, const RECT* last, SIZE lastSize, HBRUSH brush,
                              HBRUSH lastBrush);
    virtual BOOL InvertRect(const RECT& rect);
    virtual void FillSolidRect(const RECT& rect, COLORREF color);
    virtual void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    virtual BOOL TextOut(int x, int y, std::string_view text);
    // Lays the text out (TextLayout.h) and draws each line with ExtTextOut, aligned top-left.
    // Returns the text height, or with DT_VCENTER/DT_BOTTOM the offset of its bottom from rect's top.
    virtual int DrawText(std::string_view text, RECT* rect, UINT format);
    virtual BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                        DWORD rop);
    // Draws the mask with SRCAND and the colour bitmap with SRCINVERT through StretchDIBits.
    virtual BOOL DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags);

    // ---- Printing ------------------------------------------------------------------------------
    // The document and page bracket of a printing device; each answers a positive value on success,
    // SP_ERROR otherwise. Devices that do not print refuse all four.
    virtual int StartDoc(const char* documentName);
    virtual int StartPage();
    virtual int EndPage();
    virtual int EndDoc();

    // A new memory device (OBJ_MEMDC) that draws like this one, with the default 1×1 monochrome
    // bitmap selected (CDC::CreateCompatibleDC).
    virtual std::shared_ptr<DeviceContext> CreateCompatible() const = 0;

    // What CDC::CreateCompatibleDC(nullptr) makes: a memory device compatible with the screen, by
    // default the image DC's device (BitmapDC.h); a toolkit back end may install its own. A null
    // factory restores the default.
    using Factory = std::function<std::shared_ptr<DeviceContext>()>;
    static void SetScreenCompatibleFactory(Factory factory);
    static std::shared_ptr<DeviceContext> CreateScreenCompatible();

    // The display's size in pixels for GetDeviceCaps.
    virtual CSize ScreenSize() const;
    // What drawing can reach, in device coordinates: the selected bitmap of a memory DC, else the
    // screen. GetClipBox answers it when nothing clips.
    CRect DeviceArea() const;

    // The current position after LineTo and text drawn with TA_UPDATECP: moved by CDC, not a call
    // of its own, so back ends do not see it.
    void SetCurrentPosition(POINT position) { m_state.SetCurrentPosition(position); }

    // The CDC that FromHandle answers when no wrapper has attached the handle; made on demand and
    // owned by the device.
    CDC* DefaultWrapper();

    // A renderer that draws into the selected bitmap on its own (an OpenGL context) says here how
    // to bring its pixels in; reading the device (a blit from it, GetPixel) calls that first. An
    // empty function removes it.
    void SetPendingPixels(std::function<void()> bringIn) { m_pendingPixels = std::move(bringIn); }
    void BringInPendingPixels() const
    {
        if (m_pendingPixels)
            m_pendingPixels();
    }

protected:
    DCState& MutableState() { return m_state; }

private:
    // Takes the ended path out of the state, or answers false without one.
    bool TakeEndedPath(Path& path);
    void FillArea(const Region& area);
    void StrokeFigures(const Path& path);

    HDC m_handle = nullptr;
    DWORD m_objectType;
    DCState m_state;
    std::vector<DCState> m_saved;
    std::unique_ptr<CDC> m_defaultWrapper;
    std::function<void()> m_pendingPixels;
};

} // namespace vell

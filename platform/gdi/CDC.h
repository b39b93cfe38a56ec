// The device context callers draw with, in the class library's shape. A CDC wraps an HDC, which
// names a vell::DeviceContext back end (DeviceContext.h); every call goes to that device, and the
// device keeps the attributes, so two wrappers of one HDC see the same state.
//
// Back ends come as CDC subclasses that create their device and own it: vell::RecordingDC for
// tests, the image DC, CMetaFileDC, the toolkit DCs. A plain CDC draws nothing until Attach or
// CreateCompatibleDC gives it a device; calls on an empty CDC fail (FALSE, 0 or null).
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"

#include <memory>

namespace vell {
class DeviceContext;
}

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Output and attribute handles; both name the same device here.
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    // Set by the printing DCs.
    BOOL m_bPrinting = FALSE;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    vell::DeviceContext* GetDevice() const { return m_device.get(); }

    // The wrapper that attached the handle, else one kept by the device; null for a stale handle.
    static CDC* FromHandle(HDC dc);
    // Wraps a handle without owning it. Fails when this CDC already has one or the handle is stale.
    BOOL Attach(HDC dc);
    HDC Detach();
    // Ends the device when this CDC owns it (destroying the CDC does the same); detaches otherwise.
    BOOL DeleteDC();
    // Makes this CDC a memory DC that draws like dc (null: like the screen, see
    // vell::DeviceContext::SetScreenCompatibleFactory), with a 1×1 monochrome bitmap selected; owns it.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL IsPrinting() const { return m_bPrinting; }

    // ---- Drawing objects -----------------------------------------------------------------------
    // Each returns the object previously selected (a wrapper from FromHandle), null on failure.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    // Regions select the clip region (a copy); the answer is its complexity or ERROR.
    int SelectObject(CRgn* region);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // ---- Attributes ----------------------------------------------------------------------------
    int SaveDC();
    BOOL RestoreDC(int savedDC);
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);
    int GetROP2() const;
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int GetDeviceCaps(int index) const;

    // ---- Coordinates ---------------------------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    // Sizes are lengths: scaled by the extents' magnitudes, so their signs stay as given.
    void LPtoDP(LPSIZE size) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;

    // ---- Clipping ------------------------------------------------------------------------------
    // A null region removes clipping.
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int GetClipBox(LPRECT rect) const;
    // FALSE only when a clip region is selected and the rectangle (logical) lies wholly outside its
    // bounds; drawing code may then leave out what would not show.
    BOOL RectVisible(LPCRECT rect) const;

    // ---- Lines and shapes ----------------------------------------------------------------------
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount);
    // Cubic Béziers: a start point, then two control points and an end point per curve (1 + 3n
    // points). PolyBezierTo starts at the current position (3n points) and moves it to the end.
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    BOOL RoundRect(LPCRECT rect, POINT corner)
    {
        return RoundRect(rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Chord(LPCRECT rect, POINT start, POINT end);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rect);
    // Rubber-band frames that erase themselves: see vell::DeviceContext::DrawDragRect. A null
    // lastBrush means brush; a null rectLast draws without erasing.
    void DrawDragRect(LPCRECT rect, SIZE size, LPCRECT rectLast, SIZE sizeLast, CBrush* brush = nullptr,
                      CBrush* brushLast = nullptr);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color) { return SetPixel(point.x, point.y, color); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    // SetPixel without the answer of the colour set: TRUE when the pixel was drawn.
    BOOL SetPixelV(int x, int y, COLORREF color);

    // ---- Paths ---------------------------------------------------------------------------------
    // Between BeginPath and EndPath, lines and shapes (MoveTo, LineTo, Polyline, Polygon,
    // PolyPolyline, the Béziers, Rectangle, RoundRect, Ellipse, Arc, Pie, Chord) go into the DC's
    // path instead of being drawn; text and bitmaps are drawn as usual. The calls after EndPath use
    // the path up: FillPath fills it with the brush and the polygon fill mode, StrokePath draws it
    // with the pen, SelectClipPath combines its area into the clip region by mode (RGN_AND ...).
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL FillPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();
    BOOL SelectClipPath(int mode);

    // ---- Text ----------------------------------------------------------------------------------
    // With TA_UPDATECP the text starts at the current position, which then moves past it.
    BOOL TextOut(int x, int y, LPCTSTR text, int length);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT length, LPINT dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT dx)
    {
        return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
    }
    // length -1 takes the text up to its terminator.
    int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return DrawText(text.GetString(), text.GetLength(), rect, format);
    }
    // A text in one of the drawing states (DST_TEXT or DST_PREFIXTEXT with DSS_NORMAL or
    // DSS_DISABLED) with its top-left at pt; a zero size is the text's own. Disabled text is embossed:
    // the highlight one pixel down and right, the shadow on top at pt. textLen 0 takes the whole
    // text; the brush is not used for text.
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR text, UINT flags, BOOL prefixText = TRUE, int textLen = 0,
                   CBrush* brush = nullptr);
    CSize GetTextExtent(LPCTSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR text, int length) const { return GetTextExtent(text, length); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }

    // ---- Bitmaps and icons ---------------------------------------------------------------------
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    // A negative width or height (destination or source) mirrors the image along that axis.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                    int sourceHeight, DWORD rop);
    // At the icon's own size, mask and image.
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon) { return DrawIcon(point.x, point.y, icon); }

protected:
    // For subclasses that create their back end: registers the device and owns it.
    BOOL AttachNewDevice(std::shared_ptr<vell::DeviceContext> device);

private:
    friend class vell::DeviceContext;
    // A wrapper that names device without owning or registering it (the device's default wrapper).
    void BindUnowned(vell::DeviceContext* device);

    std::shared_ptr<vell::DeviceContext> m_device;
    bool m_ownsDevice = false;
};

// The functions of the drawing interface that take a DC handle; a stale handle fails.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int GetDeviceCaps(HDC dc, int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT objectType);
// The width and height of length characters in the DC's font; FALSE for a negative length or a
// null text or size.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE size);

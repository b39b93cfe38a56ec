// A DC that draws nothing and records every call, for tests to compare with EXPECT_EQ. It keeps the
// attributes like any DC (DeviceContext), so calls that depend on them answer as they would
// elsewhere; text is measured with SimpleFontMetrics (TextLayout.h).
//
// Selections are recorded by what is selected, not by handle value, so records compare across
// runs: a pen as (OBJ_PEN, style, width, colour), a brush as (OBJ_BRUSH, style, colour, hatch), a
// font as (OBJ_FONT, height, width, weight, italic) with its face name, a bitmap as (OBJ_BITMAP,
// width, height, bits per pixel), anything refused as (0).
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vell {

struct DrawCall {
    std::string op;
    std::vector<long long> ints;
    std::vector<CString> texts;

    friend bool operator==(const DrawCall& a, const DrawCall& b)
    {
        return a.op == b.op && a.ints == b.ints && a.texts == b.texts;
    }
};

// "LineTo(10, 20)", "DrawText(0, 0, 100, 20, 37; \"Name\")".
std::string ToString(const DrawCall& call);
std::ostream& operator<<(std::ostream& stream, const DrawCall& call);

class RecordingDevice : public DeviceContext {
public:
    explicit RecordingDevice(CSize screenSize = CSize(1920, 1080), DWORD objectType = OBJ_DC);

    const std::vector<DrawCall>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    int SaveDC() override;
    BOOL RestoreDC(int savedDC) override;
    HGDIOBJ SelectObject(HGDIOBJ object) override;
    COLORREF SetBkColor(COLORREF color) override;
    COLORREF SetTextColor(COLORREF color) override;
    int SetBkMode(int mode) override;
    int SetROP2(int mode) override;
    UINT SetTextAlign(UINT align) override;
    int SetStretchBltMode(int mode) override;
    int SetPolyFillMode(int mode) override;
    int SetMapMode(int mode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CSize SetWindowExt(int cx, int cy) override;
    CPoint SetViewportOrg(int x, int y) override;
    CSize SetViewportExt(int cx, int cy) override;
    CPoint OffsetWindowOrg(int dx, int dy) override;
    CPoint OffsetViewportOrg(int dx, int dy) override;
    int SelectClipRgn(HRGN region, int mode) override;
    int IntersectClipRect(const RECT& logical) override;
    int ExcludeClipRect(const RECT& logical) override;
    CPoint MoveTo(int x, int y) override;

    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* points, int count) override;
    BOOL Polygon(const POINT* points, int count) override;
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount) override;
    BOOL PolyBezier(const POINT* points, int count) override;
    BOOL PolyBezierTo(const POINT* points, int count) override;
    // Paths are recorded as calls; the lines and shapes in between are recorded as drawn.
    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL AbortPath() override;
    BOOL CloseFigure() override;
    BOOL FillPath() override;
    BOOL StrokePath() override;
    BOOL StrokeAndFillPath() override;
    BOOL SelectClipPath(int mode) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL FillRect(const RECT& rect, HBRUSH brush) override;
    BOOL FrameRect(const RECT& rect, HBRUSH brush) override;
    BOOL InvertRect(const RECT& rect) override;
    BOOL FillRgn(HRGN region, HBRUSH brush) override;
    void DrawDragRect(const RECT& rect, SIZE size, const RECT* last, SIZE lastSize, HBRUSH brush,
                      HBRUSH lastBrush) override;
    void FillSolidRect(const RECT& rect, COLORREF color) override;
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) override;
    BOOL DrawFocusRect(const RECT& rect) override;
    COLORREF SetPixel(int x, int y, COLORREF color) override;
    BOOL TextOut(int x, int y, std::string_view text) override;
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx) override;
    int DrawText(std::string_view text, RECT* rect, UINT format) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    BOOL BitBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                    int sourceWidth, int sourceHeight, DWORD rop) override;
    int StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                      int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override;
    BOOL DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags) override;

    std::shared_ptr<DeviceContext> CreateCompatible() const override;
    CSize ScreenSize() const override { return m_screenSize; }

private:
    void Record(std::string op, std::vector<long long> ints, std::vector<CString> texts = {});

    CSize m_screenSize;
    std::vector<DrawCall> m_calls;
};

class RecordingDC : public CDC {
public:
    explicit RecordingDC(CSize screenSize = CSize(1920, 1080));

    RecordingDevice& Device() const { return *m_recorder; }
    const std::vector<DrawCall>& Calls() const { return m_recorder->Calls(); }
    void ClearCalls() { m_recorder->ClearCalls(); }
    // The calls of one operation, in order.
    std::vector<DrawCall> CallsNamed(std::string_view op) const;

private:
    RecordingDevice* m_recorder;
};

} // namespace vell

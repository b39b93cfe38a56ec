// The image DC: draws in software into the pixels of the bitmap selected into it, exactly for the
// basic operations (one-pixel lines, rectangles, ellipses, polygons, solid and hatched brushes, all
// sixteen mixing modes, blits with raster operations and mirroring) and approximately for wide pens.
// Text uses a tiny built-in font scaled to the character cells of the DC's text metrics, so what it
// covers is exactly what GetTextExtent reports. Tests and the metafile player draw into it.
//
// Every pixel drawn becomes opaque: mixing modes and raster operations act on the colour bits and
// set alpha to 255. On a monochrome bitmap colours become black or white by their brightness.
#pragma once

#include "platform/gdi/CDC.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/StrokingDevice.h"

namespace vell {

namespace raster {
class Coverage;
}
struct BlitArea;

class ImageDevice : public StrokingDevice {
public:
    // A window's DC (platform/gdi/VirtualWindow.h) draws like a memory DC but answers OBJ_DC.
    explicit ImageDevice(DWORD objectType = OBJ_MEMDC);

    // The pixels drawn into: those of the selected bitmap (a new device has the 1×1 monochrome one).
    PixelBuffer& Surface() const;

    COLORREF GetPixel(int x, int y) const override;

    BOOL Polygon(const POINT* points, int count) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL FillRect(const RECT& rect, HBRUSH brush) override;
    BOOL DrawFocusRect(const RECT& rect) override;
    COLORREF SetPixel(int x, int y, COLORREF color) override;
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                    int sourceWidth, int sourceHeight, DWORD rop) override;
    int StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                      int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override;

    std::shared_ptr<DeviceContext> CreateCompatible() const override;
    CSize ScreenSize() const override;

private:
    bool IsMonochrome() const;
    Pixel Finish(DWORD colorBits) const;
    // Rows and columns worth generating: the surface with room for the widest pen.
    RECT Window(int margin) const;
    template <typename Paint>
    void ForEachVisible(const raster::Coverage& pixels, Paint paint) const;

    void PaintPen(const raster::Coverage& pixels, COLORREF color) const;
    void PaintBrush(const raster::Coverage& pixels, const LOGBRUSH& brush) const;
    Pixel PatternAt(const LOGBRUSH& brush, LONG x, LONG y) const;

    void Stroke(const std::vector<POINT>& points, bool closed) override;
    // Fills a shape with the brush and outlines it with the pen; shape(box) gives the pixels of the
    // shape fitted into a device box.
    template <typename Shape>
    void FillAndFrame(const RECT& box, Shape shape);

    bool Blit(const BlitArea& destination, const PixelBuffer* source, COLORREF sourceBackground,
              const BlitArea& sourceArea, DWORD rop);
};

class BitmapDC : public CDC {
public:
    // Draws into a new width × height 32-bit bitmap filled with background.
    BitmapDC(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~BitmapDC() override;

    ImageDevice& Device() const { return *m_image; }
    // The pixels of the bitmap selected now.
    PixelBuffer& Pixels() const { return m_image->Surface(); }

private:
    ImageDevice* m_image;
    CBitmap m_bitmap;
};

} // namespace vell

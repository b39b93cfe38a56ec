// The toolkit DC: a vell::DeviceContext that draws with QPainter, on an image (a window's back
// buffer or any ARGB32/RGB32 image), on the bitmap selected into a memory DC, or on a printer or PDF
// writer. Coordinates, attributes and clipping are the shared DCState's; fonts are real desktop
// fonts made from the LOGFONT.
//
// Geometry is drawn without antialiasing, so shapes cover the pixels the class library covers.
// Mixing modes other than R2_COPYPEN and raster operations other than a plain copy are worked out
// pixel by pixel on images (RasterOps), so a XOR drawn twice restores the image exactly; printers
// and PDF writers cannot read back what they drew, so there those degrade to plain drawing.
#pragma once

#include "platform/gdi/CDC.h"
#include "platform/gdi/StrokingDevice.h"

#include <memory>
#include <utility>
#include <vector>

class QImage;
class QPainter;
class QPagedPaintDevice;
class QFont;
class QString;

namespace vell {

struct BlitArea;
struct FontMeasures;

class ToolkitDevice : public StrokingDevice {
public:
    // Draws on image, which outlives the device; ARGB32, ARGB32_Premultiplied and RGB32 images.
    // The device keeps a painter open on the image while it lives: code that paints the image with
    // a painter of its own, or replaces it, calls EndToolkitPainting first. Reading it needs nothing.
    explicit ToolkitDevice(QImage* image);
    // Draws on the pages of a printer or PDF writer between StartDoc and EndDoc. The device is
    // presented as a 96-dpi page, so the fixed mapping modes measure true lengths on paper.
    explicit ToolkitDevice(QPagedPaintDevice* pages);
    // A memory device: draws on the bitmap selected into it.
    ToolkitDevice();
    ~ToolkitDevice() override;

    bool IsPaged() const { return m_pages != nullptr; }
    // The image drawn on now (the caller's, or a view of the selected bitmap's pixels), null on
    // paper or without a bitmap.
    QImage* TargetImage() const { return Image(); }

    // The printing bracket; each answers a positive value on success, SP_ERROR (-1) otherwise.
    int StartDoc(const char* documentName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc();

    int GetDeviceCaps(int index) const override;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const override;
    CSize GetTextExtent(std::string_view text) const override;
    COLORREF GetPixel(int x, int y) const override;

    BOOL Polygon(const POINT* points, int count) override;
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL FillRect(const RECT& rect, HBRUSH brush) override;
    void FillSolidRect(const RECT& rect, COLORREF color) override;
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

    // Ends the painter kept open on the caller's image between drawings; the next drawing begins
    // another. The device ends it itself when it goes, or when another device draws on the image.
    void EndPainting();

    // Between these only lines are drawn: one-pixel solid columns are gathered and written row by
    // row at the end, or before anything else is drawn. A grid's hundreds of full-height columns
    // written one by one touch a new cache line and page for every pixel.
    void BeginLineBatch();
    void EndLineBatch();

private:
    struct Private;

    // The image drawn on now, null on a printer or without a bitmap.
    QImage* Image() const;
    bool IsMonochrome() const;
    // The painter kept open on the caller's image, begun on first use; null when it cannot begin.
    QPainter* KeptImagePainter();
    // Brings the kept painter to the DC's clip, untransformed.
    void PrepareKeptPainter(QPainter& painter);
    // The selected font as made for this device; valid until the next call.
    const QFont& MakeFont() const;
    // The measures of the font MakeFont gives.
    const FontMeasures& Measures() const;
    // The text as drawn in the selected font: a symbol font's codes become the signs they stand for.
    QString DisplayText(std::string_view text) const;
    // The text's advance in the selected font, in device pixels.
    double TextWidth(const QString& text) const;
    // The text as drawn in the selected font and its advance there, remembered for the next call.
    std::pair<QString, double> ShownText(std::string_view text) const;
    // Runs draw(QPainter&, bool forMixing) on the target; with mixes, as the mixing mode says.
    template <typename Draw>
    void Paint(bool mixes, Draw draw);
    // Fills the closed shape's inside with the brush and its outline with the pen; shape(box) gives
    // the outline fitted into a device box, centreShape(box) the path a one-pixel pen follows.
    template <typename Shape>
    void FillAndFrame(CRect box, Shape shape);
    // Fills and frames the part of the ellipse in the logical box that the arc from the start to the
    // end radial closes: back through the centre for a pie, straight across for a chord.
    BOOL FillAndFrameArc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd,
                         bool throughCentre);
    void Stroke(const std::vector<POINT>& devicePoints, bool closed) override;
    // True when the device points, grown by the margin, lie wholly outside the image or its clip.
    bool MissesDrawableArea(const std::vector<POINT>& devicePoints, int margin) const;
    // A solid one-pixel segment along a row or a column, drawn at once; false for anything else.
    bool StrokeSolidRowOrColumn(const std::vector<POINT>& devicePoints, bool closed);
    // True when the selected pen draws a solid one-pixel line copied onto an image, which
    // StrokeSolidIntoImage writes itself.
    bool IsThinSolidLineOnImage(int penWidth) const;
    // A solid one-pixel line copied onto an image, written pixel by pixel; false for anything else.
    bool StrokeSolidIntoImage(const std::vector<POINT>& devicePoints, bool closed);
    // Writes the gathered columns, in the order they were drawn.
    void FlushColumns();
    void FillWith(const RECT& rect, const LOGBRUSH& brush);
    // A pattern brush's fill of a device box copied onto an image as Qt would paint it, tile by
    // tile; false where that copy is not what Qt paints (paper, mixing, tiles that let the image
    // show through), which the painter then fills.
    bool FillPatternIntoImage(const CRect& box, const LOGBRUSH& brush, bool mixes);
    bool Blit(const BlitArea& destination, const QImage* source, COLORREF sourceBackground, const BlitArea& sourceArea,
              DWORD rop);

    std::unique_ptr<Private> d;
    QImage* m_image = nullptr;
    QPagedPaintDevice* m_pages = nullptr;
};

// Lines drawn on a toolkit DC while one lives may be written together when it goes (see
// ToolkitDevice::BeginLineBatch); only lines may be drawn on it meanwhile. Other DCs are left be.
class LineBatch {
public:
    explicit LineBatch(CDC* dc);
    ~LineBatch();
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

private:
    ToolkitDevice* m_device;
};

// A DC on an image the caller owns (a window's back buffer, a picture to save).
class ToolkitImageDC : public CDC {
public:
    explicit ToolkitImageDC(QImage& image);
    ~ToolkitImageDC() override;

    ToolkitDevice& Device() const { return *m_toolkit; }

private:
    ToolkitDevice* m_toolkit;
};

// A printing DC on a printer or PDF writer the caller owns; m_bPrinting is set.
class ToolkitPrintDC : public CDC {
public:
    explicit ToolkitPrintDC(QPagedPaintDevice& pages);
    ~ToolkitPrintDC() override;

    ToolkitDevice& Device() const { return *m_toolkit; }
    int StartDoc() { return m_toolkit->StartDoc(nullptr); }
    int StartPage() { return m_toolkit->StartPage(); }
    int EndPage() { return m_toolkit->EndPage(); }
    int EndDoc() { return m_toolkit->EndDoc(); }
    int AbortDoc() { return m_toolkit->AbortDoc(); }

private:
    ToolkitDevice* m_toolkit;
};

// Ends whatever toolkit DC's painter is open on image, before code paints on the image with a
// painter of its own (an image takes one painter at a time) or replaces it.
void EndToolkitPainting(const QImage& image);

// Makes CDC::CreateCompatibleDC(nullptr) give toolkit memory DCs, so that pictures prepared off
// screen use the desktop's fonts like the windows they are shown in. The application calls it once
// at start; DeviceContext::SetScreenCompatibleFactory(nullptr) undoes it.
void UseToolkitForScreenCompatibleDCs();

// Bitmaps to and from images (the clipboard's pictures, icons drawn by Qt): an opaque RGB32 copy
// of the bitmap's pixels, null for a stale bitmap; and a new 32-bit bitmap the caller deletes,
// null for a null image.
QImage ToQImage(const CBitmap& bitmap);
HBITMAP FromQImage(const QImage& image);

} // namespace vell

// The back end of CMetaFileDC: turns calls into enhanced-metafile records and keeps the bounds of
// what was drawn, in pixels of the reference device.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfWriter_p.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vell {

class MetaFileDevice : public DeviceContext {
public:
    // reference may be null (the default display); frame in hundredths of a millimetre or null.
    MetaFileDevice(const DeviceContext* reference, const RECT* frame, std::u16string description);

    // The metafile as recorded so far, closed with the end-of-file record.
    std::vector<BYTE> Finish() const;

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

    int GetDeviceCaps(int index) const override;
    CSize ScreenSize() const override;

    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* points, int count) override;
    BOOL Polygon(const POINT* points, int count) override;
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylineCount) override;
    BOOL PolyBezier(const POINT* points, int count) override;
    BOOL PolyBezierTo(const POINT* points, int count) override;
    // Paths become records; the drawing in between is recorded as it comes.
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
    BOOL DrawFocusRect(const RECT& rect) override;
    COLORREF SetPixel(int x, int y, COLORREF color) override;
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx) override;
    int DrawText(std::string_view text, RECT* rect, UINT format) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                    int sourceWidth, int sourceHeight, DWORD rop) override;
    int StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                      int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override;

    std::shared_ptr<DeviceContext> CreateCompatible() const override;

private:
    static constexpr int kCapabilityCount = 128;

    // Answers previous, the device's answer to the mode.
    int RecordMode(DWORD type, int mode, int previous);
    void RecordPoint(DWORD type, int x, int y);
    void RecordBox(DWORD type, int left, int top, int right, int bottom);
    void RecordBoxAndRadials(DWORD type, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                             int yEnd);
    void RecordPoints(DWORD shortType, DWORD longType, const POINT* points, int count);
    void RecordBlit(DWORD type, const CRect& device, int x, int y, int width, int height, DWORD rop, int xSource,
                    int ySource, int sourceWidth, int sourceHeight, COLORREF sourceBackground,
                    const std::vector<BYTE>& dib, std::size_t infoSize);
    void RecordSelection(HGDIOBJ object, DWORD type);
    // A record that uses the path up, with the bounds of what the path bracket drew.
    BOOL RecordPathUse(DWORD type);
    void ReleaseDeletedObjects();
    DWORD FreeSlot();

    // Bounds of what is drawn, in device pixels.
    int PenExtent() const;
    void IncludeInclusive(LONG left, LONG top, LONG right, LONG bottom);
    // Answers the device bounds of the points, grown on every side.
    CRect IncludeLogicalPoints(const POINT* points, int count, int grow);
    void IncludeLogicalBox(int left, int top, int right, int bottom, int grow);
    CRect TextBox(int x, int y, std::string_view text, const int* dx) const;

    emf::Writer m_writer;
    bool m_hasReference = false;
    std::array<int, kCapabilityCount> m_capabilities{};
    std::optional<RECT> m_frame;
    std::u16string m_description;
    bool m_hasBounds = false;
    RECT m_bounds{0, 0, -1, -1}; // inclusive
    // Bounds of the drawing in the last path bracket, for the records that use the path.
    bool m_recordingPath = false;
    RECT m_pathBounds{0, 0, -1, -1};
    int m_depth = 0;             // saved states, for relative restores
    std::map<HGDIOBJ, DWORD> m_slotOf;
    std::map<DWORD, HGDIOBJ> m_objectIn;
    DWORD m_slotsUsed = 1; // slot 0 is reserved
};

} // namespace vell

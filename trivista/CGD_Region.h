// The box region scene object: two corners in data coordinates. In 2D it fills the box's x/y
// rectangle with a pattern and marks its z range beside the Z colour bar; in 3D it draws the box's
// twelve edges. Eight handles and the inside resize and move it, the mark drags its z range, and each
// finished change can fire the control's DataSelect event. Built as a zoom box it is the zoom tool's
// rubber band: an inverted fill only, without info section or events.
#pragma once

#include "trivista/CGD_Object.h"

#include <array>

namespace trivista {

class CGD_Region : public CGD_Object {
    DECLARE_SERIAL(CGD_Region)
public:
    // The info window's section type of regions.
    static constexpr UINT kInfoSectionType = 16;
    static constexpr COLORREF kSelectedColour = 0x000000FF;
    // What HitHandle finds on the screen rectangle, clockwise from the top-left corner.
    enum Handle {
        kNoHandle = 0,
        kTopLeft = 1,
        kTop = 2,
        kTopRight = 3,
        kRight = 4,
        kBottomRight = 5,
        kBottom = 6,
        kBottomLeft = 7,
        kLeft = 8,
        kInside = 9,
    };

    // Nonzero makes the region the zoom tool's rubber band.
    explicit CGD_Region(int zoomFrame = 0);
    ~CGD_Region() override = default;

    void Serialize(CArchive& ar) override;
    void Draw() override;
    // TRUE when the user confirmed the Region property dialog and its values were applied.
    BOOL Properties() override;
    // 1 on the box or its colour-bar mark; there are no parts.
    int HitTest(int x, int y) override;
    // flags: 1 left button, 2 right button; end is TRUE for the call at the button's release.
    void Move(int x0, int y0, int x, int y, UINT flags, BOOL end) override;
    void SetSelected(BOOL selected) override;
    void SetInfoWindow(CUIW_InfoWnd* window) override;
    // Corner 1 at (x, y); its z is the top of the host's data range when there is a host.
    void SetPosition(double x, double y, double z) override;
    CString GetToolTipText() override;
    void UpdateInfoText() override;
    void RemoveFromInfoWindow() override;
    UINT GetCursor(int x, int y) override;

    // From now on the corners are kept ordered; reports the box when it fires events.
    void FinishPlacement();
    // Orders the corners once placed and caches the box's x/y rectangle in view pixels.
    void UpdateScreenRect();
    // The handle under a view pixel, 3 pixels either way.
    int HitHandle(int x, int y) const;

    COLORREF m_Color = 0x00FFFFFF;
    // The fill pattern: 0 dots, 1 lines, 2 invert, 3 logo.
    int m_nStyle = 0;
    SHORT m_nSpacing = 2;
    BOOL m_bEventEnabled = TRUE;
    // The second corner; the first is the base position.
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    double m_z2 = 0.0;
    BOOL m_bZoomFrame = FALSE;
    BOOL m_bPlaced = FALSE;
    RECT m_ScreenRect{};

private:
    void Draw2D(COLORREF colour);
    void Draw3D(COLORREF colour);
    int HitTest2D(int x, int y);
    int HitTest3D(int x, int y);
    void MoveHandle(int x0, int y0, int x, int y);
    void Move3D(int x0, int y0, int x, int y);
    // Drags z1 or z2, whichever lies nearer the value under the start row.
    void MoveOnColourBar(int y0, int y);
    // The colour-bar rows of z1 and z2 by the 2D side's data range; false where the bar cannot scale.
    bool ValueRows(int* row1, int* row2);
    bool InColourBarZone(int x, int y) const;
    // Whether the pixel lies on a tick of the z mark, counted from `start` pixels right of the bar.
    bool OnTick(int x, int y, int start);
    bool FiresEvents() const;
    void FireDataSelect();
    tagVertex PixelToData(int x, int y, COLORREF colour);
    // The X, Y and Z lines of the info section with the separator between each pair of values.
    std::array<CString, 3> AxisLines(const char* separator) const;
};

// The region's second corner with the z taken from the floor of the 2D engine's data range (the
// region stands on the data), or as given without a 2D engine.
void SetRegionSecondCorner(CGD_Region* region, double x2, double y2, double z2);

} // namespace trivista

// The difference tracer: a fixed point the user places and a current point that follows the mouse,
// both marked in the view and optionally joined by a line, with their delta and distance in the
// info window's "DeltaTracer:" section. The base position is the fixed point. Its record is empty
// (a loaded tracer starts from the defaults), the mouse never hits it and it is never moved.
#pragma once

#include "trivista/CGD_Object.h"

namespace trivista {

class CGD_GraphObjectList;

class CGD_DiffTracer : public CGD_Object {
    DECLARE_SERIAL(CGD_DiffTracer)
public:
    // The info window's section type and title.
    static constexpr UINT kSectionType = 8;
    static constexpr const char* kSectionTitle = "DeltaTracer:";
    // Marker colours in 2D while the tracer is not selected; swapped while it is.
    static constexpr COLORREF kOutline = 0x000000FF;
    static constexpr COLORREF kFill = 0x00FFFFFF;

    CGD_DiffTracer() = default;
    ~CGD_DiffTracer() override;

    void Serialize(CArchive& ar) override;
    void Draw() override;
    BOOL Properties() override;
    int HitTest(int, int) override { return 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}
    void SetInfoWindow(CUIW_InfoWnd* window) override;
    void SetPosition(double x, double y, double z) override;
    void RemoveFromInfoWindow() override;

    // The fixed point in pixels of the 2D view; nothing without a 2D side.
    void UpdateFixedScreenPoint();
    // The point under the mouse while the difference-tracer tool runs.
    void SetCurrentPoint(double x, double y, double z);

    // The control's data sets, for the value look-ups; not owned.
    CGD_GraphObjectList* m_pGraphObjectList = nullptr;
    POINT m_FixedScreenPoint{};
    COLORREF m_Color = 0;
    double m_CurrentX = 0.0;
    double m_CurrentY = 0.0;
    double m_CurrentZ = 0.0;
    BOOL m_bDrawLine = TRUE;

private:
    // The value of the active data set at (x, y), or `z` without one or when the look-up fails.
    double ValueAt(double x, double y, double z) const;
    CString FixedText() const;
    void Draw2D();
    void Draw3D();
    // The data point under a view pixel.
    tagVertex PixelToData(int x, int y, COLORREF colour) const;
    // Five rows widening downwards from the point, as a small filled triangle with its apex there.
    void DrawTriangle(POINT apex, COLORREF outline, COLORREF fill, LONG clipping);
};

} // namespace trivista

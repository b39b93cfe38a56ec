// The tracer: while the tracer tool runs it shows the active data set's value at one point, with the
// contour line of that value, a white tag at the value on the colour bar of the 2D view or a vertical
// line through the point in the 3D view, and x, y and the value in the info window's "Tracer:"
// section. The mouse never hits it, it is never dragged and its record is empty.
#pragma once

#include "trivista/CGD_Object.h"

namespace trivista {

class CGD_GraphObjectList;

class CGD_Tracer : public CGD_Object {
    DECLARE_SERIAL(CGD_Tracer)
public:
    // The info window's section type and title.
    static constexpr UINT kSectionType = 4;
    static constexpr const char* kSectionTitle = "Tracer:";
    static constexpr COLORREF kTagColour = 0x00FFFFFF;

    CGD_Tracer() = default;
    ~CGD_Tracer() override;

    void Serialize(CArchive& ar) override;
    void Draw() override;
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    // A tracer follows the mouse, not a drag.
    void Move(int, int, int, int, UINT, BOOL) override {}
    void SetInfoWindow(CUIW_InfoWnd* window) override;
    void RemoveFromInfoWindow() override;

    // The control's data sets, for the value at the point; not owned.
    CGD_GraphObjectList* m_pGraphObjectList = nullptr;

private:
    // The info line, after taking the value and drawing its contour line.
    CString TraceValue();
    void DrawTag();
    void DrawVerticalLine();
};

} // namespace trivista

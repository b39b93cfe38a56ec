// The box region scene object, as far as the scene object manager and the automation collections
// use it until the region itself is here: its fields and its placement.
#pragma once

#include "trivista/CGD_Object.h"

class CGD_Region : public CGD_Object {
    DECLARE_SERIAL(CGD_Region)
public:
    // Nonzero makes the region the zoom tool's rubber band, which never fires the data-select event.
    explicit CGD_Region(int zoomFrame = 0);
    ~CGD_Region() override = default;

    void Draw() override {}
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}

    // Marks a region made by program as placed and, when it fires events, reports its corners.
    void FinishPlacement();

    COLORREF m_Color = 0x00FFFFFF;
    // 0 to 3.
    int m_nStyle = 0;
    SHORT m_nSpacing = 2;
    BOOL m_bEventEnabled = FALSE;
    // The second corner; the first is the base position.
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    double m_z2 = 0.0;
    BOOL m_bZoomFrame = FALSE;
    BOOL m_bPlaced = FALSE;
};

// The "Graph Properties" dialog of one data set: the set fills the members (texts already
// formatted), runs it and on OK takes the members back. The dialog only shows, checks and returns
// them, and keeps the controls that depend on a choice enabled or disabled with it.
#pragma once

#include "trivista/CColorStatic.h"
#include "platform/qt/Dialog.h"

#include <functional>

namespace trivista {

class CUID_GraphPropertiesDlg : public CDialog {
public:
    static constexpr UINT IDD = 234;

    enum : UINT {
        IDC_CONTOUR_COLOR = 208,
        IDC_LINE_COLOR = 209,
        IDC_Z_MIN = 224,
        IDC_Z_MAX = 225,
        IDC_X_MIN = 226,
        IDC_X_MAX = 227,
        IDC_Y_MIN = 228,
        IDC_Y_MAX = 229,
        IDC_X_LABEL = 230,
        IDC_Y_COUNT = 231,
        IDC_Y_LABEL = 232,
        IDC_Z_LABEL = 233,
        IDC_X_COUNT = 234,
        IDC_LOW_RESOLUTION = 235,
        IDC_SMOOTH = 236,
        IDC_TITLE = 237,
        IDC_CONTOUR_LINES = 240,
        IDC_WIREFRAME = 241,
        IDC_PALETTE_RANGE = 246,
        IDC_DOTS = 249,
        IDC_CONTOUR_MODE = 271,
        IDC_1D_MODE = 289,
        IDC_PLOT_STYLE = 292,
        IDC_POINT_STYLE = 293,
        IDC_USE_LIGHT = 294,
        IDC_CONTOUR_PROJECTION = 295,
        IDC_CONTOUR_LINES_SPIN = 298,
        IDC_MESH_X_SPIN = 299,
        IDC_MESH_Y_SPIN = 300,
        IDC_SOLID = 303,
        IDC_FLAT = 304,
        IDC_DRAW_MESH = 307,
        IDC_MESH_X = 308,
        IDC_MESH_Y = 309,
        IDC_CONTOUR_LINES_LABEL = 311,
        IDC_CONTOUR_COLOR_LABEL = 313,
        IDC_MESH_X_LABEL = 314,
        IDC_MESH_Y_LABEL = 315,
        IDC_PLOT_STYLE_LABEL = 317,
        IDC_POINT_STYLE_LABEL = 318,
        IDC_LINE_COLOR_LABEL = 319,
    };

    // Answers in place of the user where the data set is tested without a display.
    using Script = std::function<INT_PTR(CUID_GraphPropertiesDlg&)>;
    inline static Script s_script;

    explicit CUID_GraphPropertiesDlg(CWnd* parent = nullptr);

    INT_PTR DoModal() override;

    CString m_strTitle;
    CString m_strXLabel;
    CString m_strYLabel;
    CString m_strZLabel;
    // Shown only.
    CString m_strXMin;
    CString m_strXMax;
    CString m_strYMin;
    CString m_strYMax;
    CString m_strZMin;
    CString m_strZMax;
    CString m_strXCount;
    CString m_strYCount;

    BOOL m_bContourMode = FALSE;
    // At least 1 after OK.
    int m_nContourLines = 0;
    COLORREF m_crContourColor = 0;
    // 0 none, 1 above the graph, 2 below it; -1 nothing chosen.
    int m_nContourProjection = -1;
    BOOL m_bLowResolution = FALSE;
    BOOL m_bUseLight = FALSE;
    // 0 solid, 1 wireframe, 2 dots; -1 nothing chosen.
    int m_nDrawingStyle = -1;
    // 0 flat, 1 smooth; -1 nothing chosen.
    int m_nShading = -1;
    // 0 the object's own range, 1 the global range; -1 nothing chosen.
    int m_nPaletteRange = -1;
    BOOL m_bDrawMesh = FALSE;
    UINT m_nMeshDensityX = 1;
    UINT m_nMeshDensityY = 1;
    // 0 the X-Y plane, 1 Y-Z, 2 X-Z.
    int m_n1DMode = 0;
    int m_nPlotStyle = 2;
    int m_nPointStyle = 0;
    COLORREF m_cr1DLineColor = 0;

    CColorStatic m_ContourColor;
    CColorStatic m_LineColor;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnContourMode();
    void OnProjectionChange();
    void OnDrawMesh();
    void On1DModeChange();

private:
    void Enable(std::initializer_list<UINT> ids, BOOL enable);
};

} // namespace trivista

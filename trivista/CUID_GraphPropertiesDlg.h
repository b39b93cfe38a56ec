// The Graph Properties dialog of a data set, as far as the set uses it until the dialog is here: its
// members, filled before it runs and read back after OK. DoModal answers what the installed script
// answers (the script may change the members, as the user would); without a script it is cancelled.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/UiServices.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>

class CUID_GraphPropertiesDlg {
public:
    using Script = std::function<INT_PTR(CUID_GraphPropertiesDlg&)>;

    CUID_GraphPropertiesDlg() = default;
    virtual ~CUID_GraphPropertiesDlg() = default;
    CUID_GraphPropertiesDlg(const CUID_GraphPropertiesDlg&) = delete;
    CUID_GraphPropertiesDlg& operator=(const CUID_GraphPropertiesDlg&) = delete;

    virtual INT_PTR DoModal() { return s_script ? s_script(*this) : IDCANCEL; }

    inline static Script s_script;

    CString m_strTitle;
    CString m_strXLabel;
    CString m_strYLabel;
    CString m_strZLabel;
    // The value range, the first and last ticks and the counts, shown only.
    CString m_strMinValue;
    CString m_strMaxValue;
    CString m_strXFirst;
    CString m_strXLast;
    CString m_strYFirst;
    CString m_strYLast;
    CString m_strXCount;
    CString m_strYCount;
    COLORREF m_crContourColour = 0;
    COLORREF m_cr1DColour = 0;
    BOOL m_bContoursOnly = FALSE;
    int m_nContourLevels = 0;
    int m_nContourProjection = 0;
    int m_nGlobalRange = 0;
    BOOL m_bLowResolution = FALSE;
    BOOL m_bLighting = FALSE;
    // 0 flat, 1 smooth.
    int m_nShading = 0;
    // 0 solid, 1 wireframe, 2 dots.
    int m_nDrawMode = 0;
    BOOL m_bMeshLines = FALSE;
    int m_nMeshDensityX = 0;
    int m_nMeshDensityY = 0;
    int m_n1DMode = 0;
    int m_n1DPlotStyle = 0;
    int m_n1DPointStyle = 0;
};

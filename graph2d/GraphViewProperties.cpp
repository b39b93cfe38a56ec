// The view's Properties command: the sheet's pages filled from the graph, and applied back in one
// fixed order when the sheet is closed with OK.
#include "graph2d/CCustomGraphView.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CUID_PropertiesDlg.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"

namespace graph2d {

namespace {

// Copies one axis's settings into its page; the range fields take the axis's reset minimum and
// maximum, which ApplyAxisLook later writes back as the reset range.
void FillAxisPage(CUI_AxisTAB& page, const CGD_Axis& axis)
{
    page.m_clrAxis = axis.GetAxisColour();
    page.m_bVisible = axis.IsVisible();
    page.m_bCrossPointVisible = axis.IsCrossPointVisible();
    page.m_nScaleType = axis.GetScaleType();
    page.m_nScaleFormat = axis.GetScaleFormat();
    page.m_strPrefix = axis.GetPrefix();
    page.m_strSuffix = axis.GetSuffix();
    page.m_bAutoRange = axis.GetAutoRangeFlag();
    page.m_dMin = axis.GetResetMinimum();
    page.m_dMax = axis.GetResetMaximum();
    page.m_nMajor = axis.GetMajorCount();
    page.m_nMinor = axis.GetMinorCount();
}

// Writes back the look, reset range and tick counts only; the auto-range flag, scale type, format,
// prefix and suffix stay on the page, and the caller applies them later in its own order.
void ApplyAxisLook(const CUI_AxisTAB& page, CGD_Axis& axis)
{
    axis.SetAxisColour(page.m_clrAxis);
    axis.SetVisible(page.m_bVisible);
    axis.SetCrossPointVisible(page.m_bCrossPointVisible);
    axis.SetResetMaximum(page.m_dMax);
    axis.SetResetMinimum(page.m_dMin);
    axis.SetMajorCount(page.m_nMajor);
    axis.SetMinorCount(page.m_nMinor);
}

} // namespace

// Returns FALSE without showing the sheet when there is no control or no active display, and FALSE
// when the sheet is cancelled. Returns TRUE once every page has been applied and a repaint
// requested.
BOOL CCustomGraphView::ShowPropertiesSheet()
{
    if (!m_pControl)
        return FALSE;
    CGD_2DGraph& plot = *m_pControl->GetPlot();
    CGD_2DGraphDisplay* display = plot.GetActiveDisplay();
    if (!display)
        return FALSE;
    // The axis and grid colour edits reach only the active display's two axes.
    CGD_Axis& xAxis = *display->GetXAxis();
    CGD_Axis& yAxis = *display->GetYAxis();

    // Held until the method returns, so building the sheet, its modal run and the apply steps all
    // happen inside this scope.
    const ControlResourceScope scope;
    CUID_PropertiesDlg sheet(m_pControl, this);
    FillAxisPage(sheet.m_xAxisPage, xAxis);
    FillAxisPage(sheet.m_yAxisPage, yAxis);
    CUI_FontsTAB& fonts = sheet.m_fontsPage;
    // The axis label and axis title fonts come from labels reached through CGD_Axis, while their
    // colours are read from the x axis alone.
    CGD_Axis::GetScaleLabel()->GetFont(&fonts.m_fonts[CUI_FontsTAB::AxisRow]);
    fonts.m_colours[CUI_FontsTAB::AxisRow] = xAxis.GetNumberColour();
    m_title.GetFont(&fonts.m_fonts[CUI_FontsTAB::TitleRow]);
    fonts.m_colours[CUI_FontsTAB::TitleRow] = m_clrTitle;
    CGD_Axis::GetTitleLabel()->GetFont(&fonts.m_fonts[CUI_FontsTAB::AxisTitleRow]);
    fonts.m_colours[CUI_FontsTAB::AxisTitleRow] = xAxis.GetTitleColour();
    CUI_GridTAB& grid = sheet.m_gridPage;
    grid.m_bXMajor = xAxis.GetMajorGrid();
    grid.m_bXMinor = xAxis.GetMinorGrid();
    grid.m_bYMajor = yAxis.GetMajorGrid();
    grid.m_bYMinor = yAxis.GetMinorGrid();
    grid.m_bActiveDisplayOnly = plot.GetActiveDisplayGridOnly();
    // One colour per grid kind is shown, read from the x axis; on OK the same colour goes to both
    // axes.
    grid.m_clrMajor = xAxis.GetMajorGridColour();
    grid.m_clrMinor = xAxis.GetMinorGridColour();
    CUI_GeneralTAB& general = sheet.m_generalPage;
    general.m_strTitle = m_strTitle;
    general.m_strTop = m_pControl->GetAxisXTopTitle();
    general.m_strBottom = m_pControl->GetAxisXBottomTitle();
    general.m_strLeft = m_pControl->GetAxisYLeftTitle();
    general.m_strRight = m_pControl->GetAxisYRightTitle();
    sheet.m_legendPage.m_bVisible = m_legend.IsVisible();

    // Cancel applies nothing; the label page's list is cleared on this path and on the OK path
    // alike.
    if (sheet.DoModal() != IDOK) {
        sheet.m_labelPage.ClearList();
        return FALSE;
    }

    sheet.m_labelPage.ApplyToLabels();
    plot.SetScaleFont(&fonts.m_fonts[CUI_FontsTAB::AxisRow], fonts.m_colours[CUI_FontsTAB::AxisRow]);
    plot.SetTitleFont(&fonts.m_fonts[CUI_FontsTAB::AxisTitleRow], fonts.m_colours[CUI_FontsTAB::AxisTitleRow]);
    m_title.SetFont(&fonts.m_fonts[CUI_FontsTAB::TitleRow]);
    m_clrTitle = fonts.m_colours[CUI_FontsTAB::TitleRow];
    plot.SetGridFlags(grid.m_bXMajor, grid.m_bXMinor, grid.m_bYMajor, grid.m_bYMinor);
    plot.SetActiveDisplayGridOnly(grid.m_bActiveDisplayOnly);
    xAxis.SetMajorGridColour(grid.m_clrMajor);
    yAxis.SetMajorGridColour(grid.m_clrMajor);
    xAxis.SetMinorGridColour(grid.m_clrMinor);
    yAxis.SetMinorGridColour(grid.m_clrMinor);
    ApplyAxisLook(sheet.m_xAxisPage, xAxis);
    ApplyAxisLook(sheet.m_yAxisPage, yAxis);
    // The auto-range flags go in after the reset range and before the scale type, so the scale
    // type calls below see the flag the user chose.
    yAxis.SetAutoRangeFlag(sheet.m_yAxisPage.m_bAutoRange);
    xAxis.SetAutoRangeFlag(sheet.m_xAxisPage.m_bAutoRange);
    // Setting the scale type ranges an automatic axis again.
    yAxis.SetScaleType(sheet.m_yAxisPage.m_nScaleType);
    xAxis.SetScaleType(sheet.m_xAxisPage.m_nScaleType);
    yAxis.SetScaleFormat(sheet.m_yAxisPage.m_nScaleFormat);
    xAxis.SetScaleFormat(sheet.m_xAxisPage.m_nScaleFormat);
    yAxis.SetSuffix(sheet.m_yAxisPage.m_strSuffix);
    xAxis.SetSuffix(sheet.m_xAxisPage.m_strSuffix);
    yAxis.SetPrefix(sheet.m_yAxisPage.m_strPrefix);
    xAxis.SetPrefix(sheet.m_xAxisPage.m_strPrefix);
    m_pControl->SetAxisXTopTitle(general.m_strTop);
    m_pControl->SetAxisXBottomTitle(general.m_strBottom);
    m_pControl->SetAxisYLeftTitle(general.m_strLeft);
    m_pControl->SetAxisYRightTitle(general.m_strRight);
    m_pControl->SetTitle(general.m_strTitle);
    m_legend.SetVisible(sheet.m_legendPage.m_bVisible);
    // Runs after every axis setting is in place, so the curves are rescaled against the final
    // axes; the redraw flag and the invalidation then repaint the view.
    m_pControl->GetCurveMgr()->ReapplyAxisScales();
    SetRedrawFlag(TRUE);
    sheet.m_labelPage.ClearList();
    Invalidate(TRUE);
    return TRUE;
}

} // namespace graph2d

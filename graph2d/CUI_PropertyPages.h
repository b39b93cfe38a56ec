// The pages of the graph's Properties sheet. Each is a child dialog of the sheet's tab window whose
// data members the view's Properties command fills before the sheet opens and reads after OK; the
// Curve page edits copies of the curves and writes them back when the sheet is closed with OK.
#pragma once

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_LabelMgr.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/Dialog.h"

#include <array>
#include <memory>

namespace graph2d {

class CVELL2dGraphControlCtrl;

// A page with colour swatches: static pictures filled with a colour.
class CUI_PropertyPage : public CDialog {
public:
    using CDialog::CDialog;

protected:
    // Fills the swatch control with the colour; the page keeps the picture.
    void FillSwatch(UINT id, COLORREF colour);
    // The system colour dialog (initial colour black); FALSE on Cancel.
    BOOL ChooseColour(COLORREF& colour);

private:
    std::array<CBitmap, 4> m_swatches;
    std::array<UINT, 4> m_swatchIds{};
};

class CUI_AxisTAB : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 215;
    static constexpr UINT IDC_COLOUR = 204;
    static constexpr UINT IDC_CHOOSE_COLOUR = 203;
    static constexpr UINT IDC_VISIBLE = 209;
    static constexpr UINT IDC_CROSSPOINT = 210;
    static constexpr UINT IDC_SCALE_TYPE = 249;
    static constexpr UINT IDC_SCALE_FORMAT = 256;
    static constexpr UINT IDC_PREFIX = 259;
    static constexpr UINT IDC_SUFFIX = 260;
    static constexpr UINT IDC_AUTO_RANGE = 248;
    static constexpr UINT IDC_MIN = 213;
    static constexpr UINT IDC_MAX = 212;
    static constexpr UINT IDC_MAJOR = 216;
    static constexpr UINT IDC_MINOR = 217;

    CUI_AxisTAB() : CUI_PropertyPage(IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    COLORREF m_clrAxis = 0;
    BOOL m_bVisible = FALSE;
    BOOL m_bCrossPointVisible = FALSE;
    int m_nScaleType = 0;
    int m_nScaleFormat = 0;
    CString m_strPrefix;
    CString m_strSuffix;
    BOOL m_bAutoRange = FALSE;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    LONG m_nMajor = 0;
    LONG m_nMinor = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableRange();
};

class CUI_CurveTAB : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 216;
    static constexpr UINT IDC_CURVES = 246;
    static constexpr UINT IDC_COLOUR = 204;
    static constexpr UINT IDC_CHOOSE_COLOUR = 208;
    static constexpr UINT IDC_VISIBLE = 209;
    static constexpr UINT IDC_LINE_STYLE = 210;
    static constexpr UINT IDC_THICKNESS = 211;
    static constexpr UINT IDC_PLOT_STYLE = 254;
    static constexpr UINT IDC_POINT_STYLE = 255;

    CUI_CurveTAB() : CUI_PropertyPage(IDD) {}
    // NULL is refused.
    BOOL SetOwner(CVELL2dGraphControlCtrl* owner);
    CVELL2dGraphControlCtrl* GetOwner() const { return m_pOwner; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Writes every copy back to the control's curve of the same id; called when the sheet is
    // closed with OK, never on Cancel.
    void ApplyToCurves();
    CDS_CurveMgr& GetCopies() { return m_copies; }
    CDS_CurveObject* GetSelectedCopy() const { return m_pSelected; }
    // Shows the curve of the list's row.
    void SelectRow(int row);

private:
    void ShowSelected();
    // In group mode the selected copy's look goes to every copy of its group.
    void PropagateToGroup();
    void StoreSelection(UINT id);

    CVELL2dGraphControlCtrl* m_pOwner = nullptr;
    CDS_CurveMgr m_copies;
    CDS_CurveObject* m_pSelected = nullptr;
    COLORREF m_clrShown = 0;
    BOOL m_bVisible = FALSE;
    CImageList m_images;
};

class CUI_GridTAB : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 252;
    static constexpr UINT IDC_X_MAJOR = 237;
    static constexpr UINT IDC_X_MINOR = 238;
    static constexpr UINT IDC_Y_MAJOR = 239;
    static constexpr UINT IDC_Y_MINOR = 240;
    static constexpr UINT IDC_ACTIVE_ONLY = 244;
    static constexpr UINT IDC_MAJOR_COLOUR = 242;
    static constexpr UINT IDC_CHOOSE_MAJOR = 241;
    static constexpr UINT IDC_MINOR_COLOUR = 205;
    static constexpr UINT IDC_CHOOSE_MINOR = 209;

    CUI_GridTAB() : CUI_PropertyPage(IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL m_bXMajor = FALSE;
    BOOL m_bXMinor = FALSE;
    BOOL m_bYMajor = FALSE;
    BOOL m_bYMinor = FALSE;
    BOOL m_bActiveDisplayOnly = FALSE;
    COLORREF m_clrMajor = 0;
    COLORREF m_clrMinor = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CUI_FontsTAB : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 246;
    enum Row { AxisRow, TitleRow, AxisTitleRow, RowCount };
    static constexpr UINT kSampleIds[RowCount] = {235, 237, 239};
    static constexpr UINT kSelectIds[RowCount] = {236, 238, 240};

    CUI_FontsTAB() : CUI_PropertyPage(IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::array<LOGFONT, RowCount> m_fonts{};
    std::array<COLORREF, RowCount> m_colours{};

private:
    void ShowSample(int row);
    std::array<CFont, RowCount> m_sampleFonts;
};

class CUI_LegendTab : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 279;
    static constexpr UINT IDC_VISIBLE = 258;

    CUI_LegendTab() : CUI_PropertyPage(IDD) {}
    BOOL m_bVisible = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CUI_GeneralTAB : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 281;
    static constexpr UINT IDC_GRAPH_TITLE = 265;
    static constexpr UINT IDC_TOP = 261;
    static constexpr UINT IDC_BOTTOM = 262;
    static constexpr UINT IDC_LEFT = 263;
    static constexpr UINT IDC_RIGHT = 264;

    CUI_GeneralTAB() : CUI_PropertyPage(IDD) {}
    CString m_strTitle;
    CString m_strTop;
    CString m_strBottom;
    CString m_strLeft;
    CString m_strRight;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The labels' page: copies of the control's labels, edited and removed here and written back by
// the Properties command after OK.
class UI_LABELTAB : public CUI_PropertyPage {
public:
    static constexpr UINT IDD = 292;
    static constexpr UINT IDC_LABELS = 273;
    static constexpr UINT IDC_REMOVE = 271;
    static constexpr UINT IDC_PROPERTIES = 272;

    UI_LABELTAB() : CUI_PropertyPage(IDD) {}
    // NULL is refused.
    BOOL SetOwner(CVELL2dGraphControlCtrl* owner);
    CVELL2dGraphControlCtrl* GetOwner() const { return m_pOwner; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Every label of the control takes position, id, text and font of its copy; labels whose copy
    // was removed are removed.
    void ApplyToLabels();
    // Deletes the copies and clears the selection.
    void ClearList();
    CDS_LabelMgr& GetCopies() { return m_copies; }
    CDS_Label* GetSelectedCopy() const { return m_pSelected; }

private:
    void FillList();
    void SelectFirst();
    void RemoveSelected();
    void EditSelected();

    CVELL2dGraphControlCtrl* m_pOwner = nullptr;
    CDS_LabelMgr m_copies;
    CDS_Label* m_pSelected = nullptr;
};

} // namespace graph2d

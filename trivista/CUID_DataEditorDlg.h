// The "Data Editor" of one data set: a modeless window with a grid of all the set's values, the X
// ticks as column titles and the Y ticks as row titles (the last Y tick on top). A value the user
// types is previewed on the graph at once and kept as a pending edit; "Save Data" stores the pending
// edits into the data object; "Exit" hides the window, offering to save first. Selecting a cell marks
// it on the graph and asks the host for its tool tip.
//
// The data set makes the editor, creates its window (CreateModeless), hands it the geometry, the
// value range and its data object's arrays (which must stay valid while the editor lives), sets the
// status text, shows it and calls FillGrid. The grid fills in steps from the event loop, a share of
// the cells per step, so the window stays responsive; FillGrid only starts the fill. IsFilling()
// tells whether it still runs. CloseEditor stops a running fill at once: the object may be deleted
// right after it (or at any time the event loop runs).
#pragma once

#include "trivista/CColorStatic.h"
#include "trivista/CDataListCtrl.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ProgressCtrl.h"

#include <memory>
#include <vector>

class QTimer;

namespace trivista {

class CGD_GraphObject;
struct IGraphHost;

// A value typed into the grid and not saved yet: the cell's X and Y ticks and the new value.
struct CEditedValue {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
};

class CUID_DataEditorDlg : public CDialog {
public:
    static constexpr UINT IDD = 263;

    enum : UINT {
        IDC_TITLE = 237,
        IDC_PROGRESS = 285,
        IDC_LOADING = 286,
        IDC_GRID = 291,
        IDC_SHOW_TOOLTIPS = 293,
        IDC_COLOR = 294,
        IDC_COLOR_LABEL = 295,
    };

    // The window is never made smaller than this, in pixels.
    static constexpr int kMinWidth = 400;
    static constexpr int kMinHeight = 200;

    explicit CUID_DataEditorDlg(CWnd* parent = nullptr);
    ~CUID_DataEditorDlg() override;

    // Keeps the data set and the host and makes the window from the template.
    virtual BOOL CreateModeless(UINT templateId, CGD_GraphObject* set, IGraphHost* host, CWnd* parent);
    // Whether the window exists (CloseEditor destroys it).
    virtual BOOL HasWindow() const { return m_hWnd != nullptr; }
    // Sets the caption line and puts the members into the controls.
    void SetStatusText(const CString& text);
    // Whether the grid's tool tips come from the host (the data set's cell tool-tip switch).
    void ShowCellToolTip(BOOL show);
    // Starts filling the grid from the arrays and answers TRUE at once.
    BOOL FillGrid();
    BOOL IsFilling() const { return m_bFilling; }
    // Stops a running fill, destroys the window and removes the cell marking from the graph.
    virtual void CloseEditor();
    // The X tick, Y tick and value of a grid cell (row counted from 0 at the top, column 0 the row
    // titles); FALSE for a cell outside the values or whose text cannot be read.
    BOOL GetCell(int row, int column, double& x, double& y, double& value) const;

    CDataListCtrl m_ListCtrl;
    CProgressCtrl m_Progress;
    CColorStatic m_ColorStatic;
    CString m_strTitle;
    BOOL m_bShowToolTips = TRUE;

    int m_nRows = 0;
    int m_nColumns = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    // The values column by column (X tick c and Y tick r at c x rows + r), the X and the Y ticks.
    const double* m_pValues = nullptr;
    const double* m_pXTicks = nullptr;
    const double* m_pYTicks = nullptr;

    IGraphHost* m_pHost = nullptr;
    CGD_GraphObject* m_pGraphObject = nullptr;
    std::vector<CEditedValue> m_EditedValues;
    BOOL m_bFilling = FALSE;
    BOOL m_bClosing = FALSE;
    BOOL m_bEditable = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "Save Data": stores the pending edits; the editor stays open.
    void OnOK() override;
    // "Exit": offers to save pending edits and hides the window.
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

    void OnShowToolTips();
    void OnCellChanged(int row, int column);
    void OnCellSelected(int row, int column);
    void OnCellHover(int row, int column);

private:
    // Hands the host the cell under the mouse (clicked when `selected`) and shows the tip it answers;
    // FALSE, with nothing shown, for a place that is no value cell. (x, y): the cell's data point.
    BOOL ShowCellTip(int row, int column, BOOL selected, double& x, double& y);
    void SaveEdits();
    void EnableControls(BOOL enable);
    void FillStep();
    void EndFill();
    void KeepSize(bool fixed);
    void StopFillTimer();
    // The width a grid column needs for the text, in pixels.
    int TextWidth(const CString& text) const;

    int m_nFillRow = 0;
    int m_nFillColumn = 0;
    std::unique_ptr<QTimer> m_pFillTimer;
};

} // namespace trivista

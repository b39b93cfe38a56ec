// The Data Editor dialog of a data set, as far as the set uses it until the dialog is here: it keeps
// what the set hands it, writes down the calls it gets, and reads the set's arrays when it fills its
// grid as the dialog does. The set owns the dialog object.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <string>
#include <vector>

class CDataListCtrl;

class CGD_GraphObject;
class CWnd;
struct IGraphHost;

class CUID_DataEditorDlg {
public:
    static constexpr UINT IDD = 263;

    // The grid's control id in the dialog.
    static constexpr UINT kGridId = 291;

    CUID_DataEditorDlg();
    virtual ~CUID_DataEditorDlg();
    CUID_DataEditorDlg(const CUID_DataEditorDlg&) = delete;
    CUID_DataEditorDlg& operator=(const CUID_DataEditorDlg&) = delete;

    // Stores the set and the host and makes the window.
    virtual BOOL CreateModeless(UINT dialogId, CGD_GraphObject* set, IGraphHost* host, CWnd* parent);
    // Whether the dialog's window still exists.
    virtual BOOL HasWindow() const { return m_bWindow; }
    virtual void ShowWindow(int command);
    virtual void SetStatusText(const CString& text);
    virtual void ShowCellToolTip(BOOL show);
    // Lists the ticks and every value of the arrays it was handed.
    virtual void FillGrid();
    // Destroys the window and removes the cell marking.
    virtual void CloseEditor();
    // Switches the dialog's save state and its "Save Data" button.
    virtual void EnableSave(BOOL enable);
    // "Save Data": stores every pending change through the set; answers how many were not stored,
    // which stay pending.
    int SaveData();
    // The grid's messages: a cell got a new value, the current cell moved, the mouse is over
    // another value cell.
    void OnCellChanged(int row, int column);
    void OnCellSelected(int row, int column);
    void OnCellHover(int row, int column);
    // The grid, while the dialog's window exists (only where a user interface runs).
    CDataListCtrl* GetGrid() const;

    // What the set hands the dialog: the data object's own arrays, valid while the set keeps the
    // dialog open.
    int m_nRows = 0;
    int m_nColumns = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    const double* m_pMatrix = nullptr;
    const double* m_pTicksX = nullptr;
    const double* m_pTicksY = nullptr;

    CGD_GraphObject* m_pSet = nullptr;
    IGraphHost* m_pHost = nullptr;
    CString m_strStatus;
    BOOL m_bCellToolTip = FALSE;
    BOOL m_bSave = FALSE;
    // The values the grid lists, column by column, as FillGrid read them.
    std::vector<double> m_values;
    std::vector<double> m_xTicks;
    std::vector<double> m_yTicks;
    std::vector<std::string> m_calls;
    // The colour of the "Color:" control that marks the selected cell.
    COLORREF m_crMark = 0x000000FF;
    // Typed values not stored yet: x and y ticks and the value.
    struct PendingChange {
        double x;
        double y;
        double value;
    };
    std::vector<PendingChange> m_pending;

private:
    class Window;

    BOOL m_bWindow = FALSE;
    std::unique_ptr<Window> m_pWindow;
};

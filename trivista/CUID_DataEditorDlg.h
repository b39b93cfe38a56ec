// The Data Editor dialog of a data set, as far as the set uses it until the dialog is here: it keeps
// what the set hands it, writes down the calls it gets, and reads the set's arrays when it fills its
// grid as the dialog does. The set owns the dialog object.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

class CGD_GraphObject;
class CWnd;
struct IGraphHost;

class CUID_DataEditorDlg {
public:
    static constexpr UINT IDD = 263;

    CUID_DataEditorDlg() = default;
    virtual ~CUID_DataEditorDlg() = default;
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

private:
    BOOL m_bWindow = FALSE;
};

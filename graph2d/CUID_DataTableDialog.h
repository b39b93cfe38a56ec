// "Data Export": the displayed points of one curve in a table, and their export as text, for one
// curve or for every curve of a display.
#pragma once

#include "platform/qt/Dialog.h"

class CComboBox;
class CListCtrl;

namespace graph2d {

class CDS_CurveObject;
class CVELL2dGraphControlCtrl;

class CUID_DataTableDialog : public CDialog {
public:
    static constexpr UINT IDD = 221;
    static constexpr UINT IDC_DISPLAY_LIST = 279;
    static constexpr UINT IDC_CURVE_LIST = 206;
    static constexpr UINT IDC_POINT_TABLE = 202;
    static constexpr UINT IDC_EXPORT_FORMAT = 281;
    static constexpr UINT IDC_EXPORT_CURVE = 216;
    static constexpr UINT IDC_EXPORT_DISPLAY = 280;

    explicit CUID_DataTableDialog(CVELL2dGraphControlCtrl* owner, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    CDS_CurveObject* GetSelectedCurve() const { return m_pCurve; }
    int GetCurveCount() const { return m_nCurveCount; }

protected:
    void OnSelchangeDisplay();
    void OnSelchangeCurve();
    void OnExportCurve();
    void OnExportDisplay();

    DECLARE_MESSAGE_MAP()

private:
    void FillCurveList();
    void ListPoints();
    int SelectedDisplayId() const;
    int SelectedFormat() const;
    // The save dialog both exports use; empty after Cancel.
    CString AskExportPath();
    CComboBox& Combo(UINT id) const;
    CListCtrl& Table() const;

    CVELL2dGraphControlCtrl* m_pOwner;
    CDS_CurveObject* m_pCurve = nullptr;
    int m_nCurveCount = 0;
};

} // namespace graph2d

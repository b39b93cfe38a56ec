#include "graph2d/ModalGraphDialogs.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ListBox.h"

namespace {

using namespace GraphDialogItems;

// One modal run of a dialog on the control's template, over the control's window. Delete buttons
// set the flag and close as Cancel does, so the members keep what they had.
class GraphDialog : public CDialog {
public:
    GraphDialog(UINT templateId, CVELL2dGraphControlCtrl* owner) : CDialog(templateId, owner), m_owner(owner) {}

    int Run()
    {
        const ControlResourceScope scope;
        return DoModal() == IDOK ? IDOK : IDCANCEL;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (m_deleteFlag && LOWORD(wParam) == m_deleteButton && HIWORD(wParam) == BN_CLICKED) {
            *m_deleteFlag = TRUE;
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    void SetDeleteButton(UINT id, BOOL& flag)
    {
        m_deleteButton = id;
        m_deleteFlag = &flag;
    }

    CVELL2dGraphControlCtrl* m_owner;

private:
    UINT m_deleteButton = 0;
    BOOL* m_deleteFlag = nullptr;
};

void ExchangeCheck(CDataExchange* pDX, UINT id, BOOL& value)
{
    int state = value ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(pDX, static_cast<int>(id), state);
    value = state == BST_CHECKED ? TRUE : FALSE;
}

void ExchangeRadio(CDataExchange* pDX, UINT firstId, LONG& value)
{
    int index = static_cast<int>(value);
    DDX_Radio(pDX, static_cast<int>(firstId), index);
    value = index;
}

class CurveSelectionWindow : public GraphDialog {
public:
    CurveSelectionWindow(CVELL2dGraphControlCtrl* owner, CUID_CurveSelectionDialog& data)
        : GraphDialog(IDD_CURVE_SELECTION, owner), m_data(data)
    {
    }

    BOOL OnInitDialog() override
    {
        GraphDialog::OnInitDialog();
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CURVE_LIST));
        const CDS_CurveMgr* curves = m_owner->GetCurveMgr();
        for (int i = 0; i < curves->GetCount(); ++i) {
            const int item = list->AddString(curves->GetAt(i)->GetSignature());
            list->SetItemData(item, static_cast<DWORD_PTR>(curves->GetAt(i)->GetCurveId()));
        }
        return TRUE;
    }

    void OnOK() override
    {
        const auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CURVE_LIST));
        const int selected = list->GetCurSel();
        m_data.m_nCurveId = selected == LB_ERR ? -1 : static_cast<LONG>(list->GetItemData(selected));
        GraphDialog::OnOK();
    }

private:
    CUID_CurveSelectionDialog& m_data;
};

class LabelWindow : public GraphDialog {
public:
    LabelWindow(CVELL2dGraphControlCtrl* owner, CUID_LabelDlg& data) : GraphDialog(IDD_LABEL, owner), m_data(data)
    {
        m_text = m_data.m_strText;
        m_append = m_data.m_bAppendCoordinates;
    }

    BOOL OnInitDialog() override
    {
        m_text = "Label Text Here";
        return GraphDialog::OnInitDialog();
    }

    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        m_data.m_strText = m_text;
        m_data.m_bAppendCoordinates = m_append;
        EndDialog(IDOK);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_LABEL_TEXT, m_text);
        ExchangeCheck(pDX, IDC_LABEL_APPEND, m_append);
    }

private:
    CUID_LabelDlg& m_data;
    CString m_text;
    BOOL m_append = FALSE;
};

class LabelPropertiesWindow : public GraphDialog {
public:
    LabelPropertiesWindow(CVELL2dGraphControlCtrl* owner, CUID_LabelPropertiesDlg& data)
        : GraphDialog(IDD_LABEL_PROPERTIES, owner), m_data(data), m_edit(data)
    {
        data.m_bDelete = FALSE;
        m_edit.m_bDelete = FALSE;
        SetDeleteButton(IDC_DELETE, data.m_bDelete);
    }

    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        m_edit.m_bDelete = m_data.m_bDelete;
        m_data = m_edit;
        EndDialog(IDOK);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_LABEL_TEXT, m_edit.m_strText);
        DDX_Text(pDX, IDC_PROPERTIES_X, m_edit.m_dX);
        DDX_Text(pDX, IDC_PROPERTIES_Y, m_edit.m_dY);
        ExchangeCheck(pDX, IDC_PROPERTIES_APPEND, m_edit.m_bAppendCoordinates);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == IDC_PROPERTIES_FONT && HIWORD(wParam) == BN_CLICKED) {
            ChooseFont();
            return TRUE;
        }
        return GraphDialog::OnCommand(wParam, lParam);
    }

private:
    // The font and its colour change only when the font dialog is closed with OK.
    void ChooseFont()
    {
        CFontDialog dialog(&m_edit.m_logFont, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
        dialog.m_cf.rgbColors = m_edit.m_clrColor;
        if (dialog.DoModal() != IDOK)
            return;
        dialog.GetCurrentFont(&m_edit.m_logFont);
        m_edit.m_clrColor = dialog.GetColor();
    }

    CUID_LabelPropertiesDlg& m_data;
    CUID_LabelPropertiesDlg m_edit;
};

class MarkerWindow : public GraphDialog {
public:
    MarkerWindow(CVELL2dGraphControlCtrl* owner, CUID_Marker& data)
        : GraphDialog(IDD_MARKER_PROPERTIES, owner), m_data(data), m_edit(data)
    {
        SetDeleteButton(IDC_MARKER_DELETE, data.m_bDelete);
    }

    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        m_edit.m_bDelete = m_data.m_bDelete;
        m_data = m_edit;
        EndDialog(IDOK);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_MARKER_X, m_edit.m_dX);
        DDX_Text(pDX, IDC_MARKER_Y, m_edit.m_dY);
        ExchangeRadio(pDX, IDC_MARKER_BOTH, m_edit.m_nLines);
    }

private:
    CUID_Marker& m_data;
    CUID_Marker m_edit;
};

class RegionWindow : public GraphDialog {
public:
    RegionWindow(CVELL2dGraphControlCtrl* owner, CUID_Region& data)
        : GraphDialog(IDD_REGION_PROPERTIES, owner), m_data(data), m_edit(data)
    {
        data.m_bDelete = FALSE;
        m_edit.m_bDelete = FALSE;
        SetDeleteButton(IDC_DELETE, data.m_bDelete);
    }

    BOOL OnInitDialog() override
    {
        // A vertical region spans every y, a horizontal one every x: those edits say nothing.
        if (m_edit.m_nRegionMode == 1) {
            m_edit.m_dY1 = 0.0;
            m_edit.m_dY2 = 0.0;
        } else if (m_edit.m_nRegionMode == 2) {
            m_edit.m_dX1 = 0.0;
            m_edit.m_dX2 = 0.0;
        }
        GraphDialog::OnInitDialog();
        const bool xShown = m_edit.m_nRegionMode != 2;
        const bool yShown = m_edit.m_nRegionMode != 1;
        GetDlgItem(IDC_REGION_X1)->EnableWindow(xShown);
        GetDlgItem(IDC_REGION_X2)->EnableWindow(xShown);
        GetDlgItem(IDC_REGION_Y1)->EnableWindow(yShown);
        GetDlgItem(IDC_REGION_Y2)->EnableWindow(yShown);
        return TRUE;
    }

    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        m_edit.m_bDelete = m_data.m_bDelete;
        m_data = m_edit;
        EndDialog(IDOK);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_REGION_X1, m_edit.m_dX1);
        DDX_Text(pDX, IDC_REGION_X2, m_edit.m_dX2);
        DDX_Text(pDX, IDC_REGION_Y1, m_edit.m_dY1);
        DDX_Text(pDX, IDC_REGION_Y2, m_edit.m_dY2);
    }

private:
    CUID_Region& m_data;
    CUID_Region m_edit;
};

// Dialogs whose members are only exchanged: the edited copy goes back on OK.
template <class Data, UINT TemplateId, void (*Exchange)(CDataExchange*, Data&)>
class ExchangeWindow : public GraphDialog {
public:
    ExchangeWindow(CVELL2dGraphControlCtrl* owner, Data& data) : GraphDialog(TemplateId, owner), m_data(data), m_edit(data)
    {
    }

    void OnOK() override
    {
        if (!UpdateData(TRUE))
            return;
        m_data = m_edit;
        EndDialog(IDOK);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { Exchange(pDX, m_edit); }

private:
    Data& m_data;
    Data m_edit;
};

void ExchangeRegionTool(CDataExchange* pDX, CUID_RegionToolProperties& data)
{
    ExchangeRadio(pDX, IDC_TOOL_RECTANGULAR, data.m_nRegionMode);
}

void ExchangeInfoWindow(CDataExchange* pDX, CUID_InfoWindowPropDialog& data)
{
    ExchangeCheck(pDX, IDC_INFO_DIFF_TRACER, data.m_bDiffTracerInfo);
    ExchangeCheck(pDX, IDC_INFO_MARKER, data.m_bMarkerData);
    ExchangeCheck(pDX, IDC_INFO_POSITION, data.m_bCurrentPosition);
    ExchangeCheck(pDX, IDC_INFO_REGION, data.m_bRegionInfo);
    ExchangeCheck(pDX, IDC_INFO_TRACER, data.m_bTracerInfo);
}

} // namespace

int ModalGraphDialogs::DoCurveSelection(CVELL2dGraphControlCtrl* owner, CUID_CurveSelectionDialog& dialog)
{
    return CurveSelectionWindow(owner, dialog).Run();
}

int ModalGraphDialogs::DoLabel(CVELL2dGraphControlCtrl* owner, CUID_LabelDlg& dialog)
{
    return LabelWindow(owner, dialog).Run();
}

int ModalGraphDialogs::DoLabelProperties(CVELL2dGraphControlCtrl* owner, CUID_LabelPropertiesDlg& dialog)
{
    return LabelPropertiesWindow(owner, dialog).Run();
}

int ModalGraphDialogs::DoMarker(CVELL2dGraphControlCtrl* owner, CUID_Marker& dialog)
{
    return MarkerWindow(owner, dialog).Run();
}

int ModalGraphDialogs::DoRegion(CVELL2dGraphControlCtrl* owner, CUID_Region& dialog)
{
    return RegionWindow(owner, dialog).Run();
}

int ModalGraphDialogs::DoRegionToolProperties(CVELL2dGraphControlCtrl* owner, CUID_RegionToolProperties& dialog)
{
    return ExchangeWindow<CUID_RegionToolProperties, IDD_REGION_TOOL_PROPERTIES, &ExchangeRegionTool>(owner, dialog).Run();
}

int ModalGraphDialogs::DoInfoWindowProperties(CVELL2dGraphControlCtrl* owner, CUID_InfoWindowPropDialog& dialog)
{
    return ExchangeWindow<CUID_InfoWindowPropDialog, IDD_INFO_WINDOW_PROPERTIES, &ExchangeInfoWindow>(owner, dialog).Run();
}

/*
 * Answers each dialog request of the graph control with a modal dialog built on one of the
 * control's templates. Every request wraps the caller's record in a window class and runs it
 * through GraphDialog::Run, which reports only IDOK or IDCANCEL. Editing windows work on a copy of
 * the record and copy it back only when OK's data exchange succeeds, so a cancelled run leaves the
 * record's other members as they were. Delete buttons write the record's delete flag directly and
 * close as Cancel.
 */
#include "graph2d/ModalGraphDialogs.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ListBox.h"

namespace graph2d {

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
        // Any result other than IDOK, an error from DoModal included, is reported as IDCANCEL.
        return DoModal() == IDOK ? IDOK : IDCANCEL;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Active only after SetDeleteButton. The click sets the caller's flag and ends with
        // IDCANCEL, so OnOK never runs and no edits are copied back.
        if (m_deleteFlag && LOWORD(wParam) == m_deleteButton && HIWORD(wParam) == BN_CLICKED) {
            *m_deleteFlag = TRUE;
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // The flag must outlive the dialog; the windows below pass a member of the caller's record,
    // which outlives the single Do call.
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
            // Items follow the curve manager's order. Each item keeps its curve id as item data,
            // so OnOK reads the id from the item rather than from its position.
            const int item = list->AddString(curves->GetAt(i)->GetSignature());
            list->SetItemData(item, static_cast<DWORD_PTR>(curves->GetAt(i)->GetCurveId()));
        }
        return TRUE;
    }

    void OnOK() override
    {
        const auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CURVE_LIST));
        const int selected = list->GetCurSel();
        // No selection gives -1.
        m_data.m_nCurveId = selected == LB_ERR ? -1 : static_cast<LONG>(list->GetItemData(selected));
        GraphDialog::OnOK();
    }

private:
    CUID_CurveSelectionDialog& m_data;
};

// A dialog that edits a copy of the caller's record and hands it back on OK. A Delete button
// writes the record's delete flag itself, so OK keeps that flag as it is.
template <class Data>
class EditingWindow : public GraphDialog {
public:
    // m_edit starts as a copy of the caller's record; the controls edit only that copy.
    EditingWindow(UINT templateId, CVELL2dGraphControlCtrl* owner, Data& data)
        : GraphDialog(templateId, owner), m_data(data), m_edit(data)
    {
    }

    void OnOK() override
    {
        // A failed exchange keeps the dialog open and leaves the caller's record untouched.
        if (!UpdateData(TRUE))
            return;
        if constexpr (requires { m_edit.m_bDelete; })
            m_edit.m_bDelete = m_data.m_bDelete;
        m_data = m_edit;
        EndDialog(IDOK);
    }

protected:
    Data& m_data;
    Data m_edit;
};

class LabelWindow : public EditingWindow<CUID_LabelDlg> {
public:
    LabelWindow(CVELL2dGraphControlCtrl* owner, CUID_LabelDlg& data) : EditingWindow(IDD_LABEL, owner, data) {}

    BOOL OnInitDialog() override
    {
        // The copy's text is replaced before the base initialisation, so the dialog opens on this
        // text whatever the caller's record held.
        m_edit.m_strText = "Label Text Here";
        return EditingWindow::OnInitDialog();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Only the text and the append flag are exchanged; the record's other members pass through
        // the copy unchanged.
        DDX_Text(pDX, IDC_LABEL_TEXT, m_edit.m_strText);
        DDX_Check(pDX, IDC_LABEL_APPEND, m_edit.m_bAppendCoordinates);
    }
};

class LabelPropertiesWindow : public EditingWindow<CUID_LabelPropertiesDlg> {
public:
    LabelPropertiesWindow(CVELL2dGraphControlCtrl* owner, CUID_LabelPropertiesDlg& data)
        : EditingWindow(IDD_LABEL_PROPERTIES, owner, data)
    {
        // Cleared before the run, so TRUE afterwards means the Delete button was pressed.
        data.m_bDelete = FALSE;
        SetDeleteButton(IDC_DELETE, data.m_bDelete);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_LABEL_TEXT, m_edit.m_strText);
        DDX_Text(pDX, IDC_PROPERTIES_X, m_edit.m_dX);
        DDX_Text(pDX, IDC_PROPERTIES_Y, m_edit.m_dY);
        DDX_Check(pDX, IDC_PROPERTIES_APPEND, m_edit.m_bAppendCoordinates);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The font button is handled before the base class, so it never closes the dialog.
        if (LOWORD(wParam) == IDC_PROPERTIES_FONT && HIWORD(wParam) == BN_CLICKED) {
            ChooseFont();
            return TRUE;
        }
        return EditingWindow::OnCommand(wParam, lParam);
    }

private:
    // The font and its colour change only when the font dialog is closed with OK.
    void ChooseFont()
    {
        // The font dialog starts from the copy's font and colour. Its result reaches the caller
        // only if this dialog then closes with OK.
        CFontDialog dialog(&m_edit.m_logFont, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
        dialog.m_cf.rgbColors = m_edit.m_clrColor;
        if (dialog.DoModal() != IDOK)
            return;
        dialog.GetCurrentFont(&m_edit.m_logFont);
        m_edit.m_clrColor = dialog.GetColor();
    }
};

class MarkerWindow : public EditingWindow<CUID_Marker> {
public:
    MarkerWindow(CVELL2dGraphControlCtrl* owner, CUID_Marker& data) : EditingWindow(IDD_MARKER_PROPERTIES, owner, data)
    {
        // The caller's flag is not reset here; it keeps the value the caller set unless Delete is
        // pressed.
        SetDeleteButton(IDC_MARKER_DELETE, data.m_bDelete);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_MARKER_X, m_edit.m_dX);
        DDX_Text(pDX, IDC_MARKER_Y, m_edit.m_dY);
        // m_nLines is the index of the checked button in the radio group that starts at
        // IDC_MARKER_BOTH.
        DDX_Radio(pDX, IDC_MARKER_BOTH, m_edit.m_nLines);
    }
};

class RegionWindow : public EditingWindow<CUID_Region> {
public:
    RegionWindow(CVELL2dGraphControlCtrl* owner, CUID_Region& data) : EditingWindow(IDD_REGION_PROPERTIES, owner, data)
    {
        data.m_bDelete = FALSE;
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
        EditingWindow::OnInitDialog();
        // Mode 2 disables the X edits and mode 1 the Y edits. For example, mode 1 leaves X1 and X2
        // enabled and shows Y1 and Y2 as 0, disabled; other modes enable all four.
        const bool xShown = m_edit.m_nRegionMode != 2;
        const bool yShown = m_edit.m_nRegionMode != 1;
        GetDlgItem(IDC_REGION_X1)->EnableWindow(xShown);
        GetDlgItem(IDC_REGION_X2)->EnableWindow(xShown);
        GetDlgItem(IDC_REGION_Y1)->EnableWindow(yShown);
        GetDlgItem(IDC_REGION_Y2)->EnableWindow(yShown);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_REGION_X1, m_edit.m_dX1);
        DDX_Text(pDX, IDC_REGION_X2, m_edit.m_dX2);
        DDX_Text(pDX, IDC_REGION_Y1, m_edit.m_dY1);
        DDX_Text(pDX, IDC_REGION_Y2, m_edit.m_dY2);
    }
};

// Dialogs whose members are only exchanged.
template <class Data, UINT TemplateId, void (*Exchange)(CDataExchange*, Data&)>
class ExchangeWindow : public EditingWindow<Data> {
public:
    // The template id and exchange function are template arguments, so each dialog of this kind is
    // its own type without a subclass.
    ExchangeWindow(CVELL2dGraphControlCtrl* owner, Data& data) : EditingWindow<Data>(TemplateId, owner, data) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override { Exchange(pDX, this->m_edit); }
};

void ExchangeRegionTool(CDataExchange* pDX, CUID_RegionToolProperties& data)
{
    DDX_Radio(pDX, IDC_TOOL_RECTANGULAR, data.m_nRegionMode);
}

void ExchangeInfoWindow(CDataExchange* pDX, CUID_InfoWindowPropDialog& data)
{
    DDX_Check(pDX, IDC_INFO_DIFF_TRACER, data.m_bDiffTracerInfo);
    DDX_Check(pDX, IDC_INFO_MARKER, data.m_bMarkerData);
    DDX_Check(pDX, IDC_INFO_POSITION, data.m_bCurrentPosition);
    DDX_Check(pDX, IDC_INFO_REGION, data.m_bRegionInfo);
    DDX_Check(pDX, IDC_INFO_TRACER, data.m_bTracerInfo);
}

} // namespace

int ModalGraphDialogs::DoCurveSelection(CVELL2dGraphControlCtrl* owner, CUID_CurveSelectionDialog& dialog)
{
    // Each request builds a temporary window around the caller's record and runs it at once; the
    // window is gone when the call returns.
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

} // namespace graph2d

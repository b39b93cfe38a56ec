/*
 * Lets the user pick a parameter and a result of the project in two tree pages and edit an
 * optimization's name, parameter limits, number of passes, tolerance, mode and target.
 * RunUserOptimizationDialog copies a CDS_UserOptimizationFields record into the dialog's members,
 * runs it modally, and copies the members back only on OK. The picked identifiers are recorded
 * whenever a tree loses the focus and again in OnOK, which also checks that both picks resolve,
 * share a design version and that the parameter is a float. The Generate and Get buttons fill the
 * name, limits and target from the objects currently picked.
 */
#include "browser/CUID_UserOptimization.h"

#include "dialogs/ModalDialogResource.h"
#include "dialogs/ServedProject.h"
#include "framework/IExtObject.h"
#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UserOptimization.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_UserOptimization;

constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Both trees are created already in the picker style, so the pages need not restyle them.
constexpr DWORD kTree = CUI_TreePrPage::kPickerStyle | WS_BORDER | WS_TABSTOP;

// WS_GROUP on the first radio button and on the edit after the last one bounds the radio group,
// and DDX_Radio maps m_nMode to the checked button's position: 0 Target Value, 1 Minimize, 2
// Maximize.
const vell::ModalDialogResource<Dlg> kTemplate("User Optimization", 492, 234, {
    {"STATIC", "Select Parameter", IDC_STATIC, SS_LEFT, 7, 7, 150, 8},
    {"SysTreeView32", "", Dlg::IDC_PARAMETER_TREE, kTree, 7, 17, 150, 210},
    {"STATIC", "Select Result", IDC_STATIC, SS_LEFT, 163, 7, 150, 8},
    {"SysTreeView32", "", Dlg::IDC_RESULT_TREE, kTree, 163, 17, 150, 210},
    {"BUTTON", "Optimization settings", IDC_STATIC, BS_GROUPBOX, 319, 7, 166, 198},
    {"STATIC", "Optimization Name", IDC_STATIC, SS_LEFT, 326, 19, 110, 8},
    {"EDIT", "", Dlg::IDC_NAME, kEdit, 326, 29, 112, 14},
    {"BUTTON", "Generate", Dlg::IDC_GENERATE, BS_PUSHBUTTON | WS_TABSTOP, 442, 29, 36, 14},
    {"STATIC", "Minimum parameter value", IDC_STATIC, SS_LEFT, 326, 49, 110, 8},
    {"EDIT", "", Dlg::IDC_MINIMUM, kEdit, 326, 59, 112, 14},
    {"STATIC", "Maximum parameter value", IDC_STATIC, SS_LEFT, 326, 77, 110, 8},
    {"EDIT", "", Dlg::IDC_MAXIMUM, kEdit, 326, 87, 112, 14},
    // One button fetches both limits.
    {"BUTTON", "Get", Dlg::IDC_GET_LIMITS, BS_PUSHBUTTON | WS_TABSTOP, 442, 59, 36, 42},
    {"STATIC", "Max nr. of passes", IDC_STATIC, SS_LEFT, 326, 107, 60, 8},
    {"EDIT", "", Dlg::IDC_MAX_PASSES, kEdit, 326, 117, 52, 14},
    {"STATIC", "Tolerance", IDC_STATIC, SS_LEFT, 386, 107, 52, 8},
    {"EDIT", "", Dlg::IDC_TOLERANCE, kEdit, 386, 117, 52, 14},
    {"BUTTON", "Target Value", Dlg::IDC_MODE_TARGET, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 326, 141, 58, 10},
    {"BUTTON", "Minimize", Dlg::IDC_MODE_MINIMIZE, BS_AUTORADIOBUTTON, 326, 159, 58, 10},
    {"BUTTON", "Maximize", Dlg::IDC_MODE_MAXIMIZE, BS_AUTORADIOBUTTON, 326, 177, 58, 10},
    {"EDIT", "", Dlg::IDC_TARGET, kEdit | WS_GROUP, 386, 139, 52, 14},
    {"BUTTON", "Get", Dlg::IDC_GET_TARGET, BS_PUSHBUTTON | WS_TABSTOP, 442, 139, 36, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 319, 213, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 377, 213, 50, 14},
    {"BUTTON", "Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 435, 213, 50, 14},
});

DWORD DesignVersionOf(DWORD id)
{
    // Keeps only the design version bits, so two identifiers compare equal exactly when they lie
    // in the same design version.
    return id & OBJECT_ID_DESIGN_VERSION_MASK;
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_UserOptimization, CDialog)
    ON_NOTIFY(NM_KILLFOCUS, CUID_UserOptimization::IDC_PARAMETER_TREE, OnKillFocusParameterTree)
    ON_NOTIFY(NM_KILLFOCUS, CUID_UserOptimization::IDC_RESULT_TREE, OnKillFocusResultTree)
    ON_BN_CLICKED(CUID_UserOptimization::IDC_MODE_TARGET, OnModeClicked)
    ON_BN_CLICKED(CUID_UserOptimization::IDC_MODE_MINIMIZE, OnModeClicked)
    ON_BN_CLICKED(CUID_UserOptimization::IDC_MODE_MAXIMIZE, OnModeClicked)
    ON_BN_CLICKED(CUID_UserOptimization::IDC_GENERATE, OnGenerate)
    ON_BN_CLICKED(CUID_UserOptimization::IDC_GET_LIMITS, OnGetLimits)
    ON_BN_CLICKED(CUID_UserOptimization::IDC_GET_TARGET, OnGetTarget)
END_MESSAGE_MAP()

CUID_UserOptimization::CUID_UserOptimization(CWnd* pParent) : CDialog(IDD, pParent) {}

void CUID_UserOptimization::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DDX_Control ties the two tree pages to the template's tree controls, so they are live before
    // OnInitDialog fills them.
    DDX_Control(pDX, IDC_TARGET, m_TargetEdit);
    DDX_Control(pDX, IDC_RESULT_TREE, m_ResultsPage);
    DDX_Control(pDX, IDC_PARAMETER_TREE, m_ParametersPage);
    // The numeric DDX_Text calls check what was typed; a bad entry makes UpdateData(TRUE) return
    // FALSE.
    DDX_Text(pDX, IDC_MAXIMUM, m_dMaximum);
    DDX_Text(pDX, IDC_MAX_PASSES, m_nPasses);
    DDX_Text(pDX, IDC_MINIMUM, m_dMinimum);
    DDX_Text(pDX, IDC_TARGET, m_dTarget);
    DDX_Text(pDX, IDC_TOLERANCE, m_dTolerance);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Radio(pDX, IDC_MODE_TARGET, m_nMode);
}

BOOL CUID_UserOptimization::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a system manager the trees are refilled with a null document.
    CDS_SystemManager* systemManager = vell::ServedSystemManager(m_pSystemManager);
    CDocument* document = systemManager != nullptr ? CUI_TreePrPage::DocumentOf(systemManager->GetDocument()) : nullptr;
    m_ParametersPage.Refill(document);
    // Selecting the stored identifiers after each refill opens the dialog on the choices the
    // fields came in with.
    m_ParametersPage.SelectObject(m_dwParameterID);
    m_ResultsPage.Refill(document);
    m_ResultsPage.SelectObject(m_dwResultID);
    // Runs after CDialog::OnInitDialog has put m_nMode on screen, so the target edit matches the
    // mode shown.
    EnableTarget();
    return TRUE;
}

IExtObject* CUID_UserOptimization::Resolve(DWORD id) const
{
    // Identifier 0, meaning nothing usable picked, is never looked up.
    CDS_SystemManager* systemManager = id != 0 ? vell::ServedSystemManager(m_pSystemManager) : nullptr;
    return systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
}

DWORD CUID_UserOptimization::GetSelectedParameterID()
{
    HTREEITEM item = m_ParametersPage.GetSelectedItem();
    if (item == nullptr)
        return 0;
    const auto id = static_cast<DWORD>(m_ParametersPage.GetItemData(item));
    // Only a parameter item counts; picking any other item gives 0, which Resolve turns into null.
    return CUI_TreePrPage::GetObjectKind(id) == OBJECT_KIND_PARAMETER ? id : 0;
}

DWORD CUID_UserOptimization::GetSelectedResultID()
{
    HTREEITEM item = m_ResultsPage.GetSelectedItem();
    if (item == nullptr)
        return 0;
    const auto id = static_cast<DWORD>(m_ResultsPage.GetItemData(item));
    const int kind = CUI_TreePrPage::GetObjectKind(id);
    return kind == OBJECT_KIND_RESULT || kind == OBJECT_KIND_RESERVED_11 ? id : 0;
}

void CUID_UserOptimization::OnKillFocusParameterTree(NMHDR*, LRESULT* pResult)
{
    // Kept in the member so that the pick survives into the fields even when OK is never pressed
    // with this tree focused.
    m_dwParameterID = GetSelectedParameterID();
    *pResult = 0;
}

void CUID_UserOptimization::OnKillFocusResultTree(NMHDR*, LRESULT* pResult)
{
    m_dwResultID = GetSelectedResultID();
    *pResult = 0;
}

void CUID_UserOptimization::EnableTarget()
{
    // The target value is editable only in target mode.
    m_TargetEdit.EnableWindow(m_nMode == CDS_UserOptimization::ModeTarget ? TRUE : FALSE);
}

void CUID_UserOptimization::OnModeClicked()
{
    // Reads the dialog first so m_nMode reflects the button just clicked.
    UpdateData(TRUE);
    EnableTarget();
}

void CUID_UserOptimization::GenerateName()
{
    // Typed values are read in before the name is set, so the UpdateData(FALSE) below writes them
    // back unchanged.
    UpdateData(TRUE);
    IExtObject* parameter = Resolve(GetSelectedParameterID());
    IExtObject* result = Resolve(GetSelectedResultID());
    // With either pick missing the name stays as it was.
    if (parameter != nullptr && result != nullptr)
        m_strName.Format("Optimize %s w.r.t. %s", parameter->GetName().GetString(), result->GetName().GetString());
    UpdateData(FALSE);
}

void CUID_UserOptimization::OnGenerate()
{
    GenerateName();
}

void CUID_UserOptimization::OnGetLimits()
{
    UpdateData(TRUE);
    // A pick that does not resolve to an IParameter leaves the limits as typed.
    if (auto* parameter = dynamic_cast<IParameter*>(Resolve(GetSelectedParameterID()))) {
        m_dMinimum = parameter->GetMinimum();
        m_dMaximum = parameter->GetMaximum();
    }
    UpdateData(FALSE);
}

void CUID_UserOptimization::OnGetTarget()
{
    UpdateData(TRUE);
    // A pick that does not resolve to an IResult leaves the target as typed.
    if (auto* result = dynamic_cast<IResult*>(Resolve(GetSelectedResultID())))
        m_dTarget = result->GetValue();
    UpdateData(FALSE);
}

void CUID_UserOptimization::OnOK()
{
    const DWORD parameterID = GetSelectedParameterID();
    const DWORD resultID = GetSelectedResultID();
    IExtObject* parameter = Resolve(parameterID);
    // Both picks must resolve; selecting a folder or nothing on either side stops here.
    if (parameter == nullptr || Resolve(resultID) == nullptr) {
        AfxMessageBox(kSelectBoth, MB_OK);
        return;
    }
    // E.g. a parameter and a result from two different design versions differ after masking and
    // are refused.
    if (DesignVersionOf(parameterID) != DesignVersionOf(resultID)) {
        AfxMessageBox(kSameDesignVersion, MB_OK);
        return;
    }
    auto* typed = dynamic_cast<IParameter*>(parameter);
    // Only a float parameter is accepted; the check needs the pick to be an IParameter as well.
    if (typed == nullptr || typed->GetType() != PARAMETER_TYPE_FLOAT) {
        AfxMessageBox(kNotFloat, MB_OK);
        return;
    }
    // The choices just checked are the ones handed back, whether or not a tree lost the focus.
    m_dwParameterID = parameterID;
    m_dwResultID = resultID;
    // Read what was typed first, so that only a name left empty is generated.
    if (!UpdateData(TRUE))
        return;
    if (m_strName.IsEmpty())
        GenerateName();
    CDialog::OnOK();
}

namespace {

enum class Direction { IntoDialog, OutOfDialog };

// The dialog's fields and the optimization's, paired once for both directions.
void ExchangeFields(CUID_UserOptimization& dialog, CDS_UserOptimizationFields& fields, Direction direction)
{
    // Generic lambda: each pair needs only assignment between the two member types in both
    // directions.
    const auto pass = [direction](auto& inDialog, auto& inFields) {
        if (direction == Direction::IntoDialog)
            inDialog = inFields;
        else
            inFields = inDialog;
    };
    pass(dialog.m_strName, fields.name);
    pass(dialog.m_nMode, fields.mode);
    pass(dialog.m_nPasses, fields.maxPasses);
    pass(dialog.m_dwParameterID, fields.parameter);
    pass(dialog.m_dwResultID, fields.result);
    pass(dialog.m_dTolerance, fields.tolerance);
    pass(dialog.m_dTarget, fields.target);
    pass(dialog.m_dMinimum, fields.minimum);
    pass(dialog.m_dMaximum, fields.maximum);
}

} // namespace

INT_PTR vell::RunUserOptimizationDialog(CDS_UserOptimizationFields& fields, IModelSystemManager* project)
{
    CUID_UserOptimization dialog;
    // A project that is not a CDS_SystemManager gives the dialog null, and its trees open empty.
    dialog.SetSystemManager(dynamic_cast<CDS_SystemManager*>(project));
    ExchangeFields(dialog, fields, Direction::IntoDialog);
    const INT_PTR result = dialog.DoModal();
    // On Cancel the caller's fields are left exactly as they came in.
    if (result == IDOK)
        ExchangeFields(dialog, fields, Direction::OutOfDialog);
    return result;
}

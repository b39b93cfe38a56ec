/*
 * Implements the design-version parameters dialog by filling the hooks of the shared parameter
 * dialog, with the design version in m_pObject supplying the parameter manager, the script engine
 * and the user-defined test. Most hooks return null or do nothing while no design version is set.
 * InitFromObject takes a snapshot before building the tabs, and Cancel undoes edits against it. OK
 * applies the edits, reports the changes and updates the design version. Both ends give the script
 * engine back before closing, and added or detached parameters are registered with or removed from
 * that engine by identifier.
 */
#include "dialogs/CUID_DesignVersion.h"

#include "dialogs/CUIC_DesignVersionGrid.h"
#include "dialogs/CUID_DesignVersionParameter.h"
#include "dialogs/ModalDialogResource.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/IExtObject.h"
#include "framework/IParameter.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_SystemManager.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Help.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_DesignVersion;


// Load, Save As and the Scriptable check box exist in the template, but the message map below
// routes their clicks to EmptyHandler.
const vell::ModalDialogResource<Dlg> kTemplate("Design version parameters", 392, 290, {
    {"STATIC", "Label:", IDC_STATIC, SS_LEFT, 11, 11, 20, 8},
    {"STATIC", "Label", IDC_STATIC, SS_LEFT, 11, 11, 18, 8, 0, true},
    {"EDIT", "", Dlg::IDC_LABEL, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 34, 9, 180, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 335, 9, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 335, 26, 50, 14},
    {"BUTTON", "Verify Scripts", Dlg::IDC_VERIFY_SCRIPTS, BS_PUSHBUTTON | WS_TABSTOP, 335, 43, 50, 14, 0, true},
    {"BUTTON", "Add Param...", Dlg::IDC_ADD_PARAM, BS_PUSHBUTTON | WS_TABSTOP, 335, 65, 50, 14},
    {"BUTTON", "Remove Par", Dlg::IDC_REMOVE_PARAM, BS_PUSHBUTTON | WS_TABSTOP, 335, 82, 50, 14},
    {"BUTTON", "Edit Param...", Dlg::IDC_EDIT_PARAM, BS_PUSHBUTTON | WS_TABSTOP, 335, 99, 50, 14},
    {"BUTTON", "Load...", Dlg::IDC_LOAD, BS_PUSHBUTTON | WS_TABSTOP, 235, 182, 50, 14, 0, true},
    {"BUTTON", "Save As...", Dlg::IDC_SAVE_AS, BS_PUSHBUTTON | WS_TABSTOP, 235, 200, 50, 14, 0, true},
    {"BUTTON", "", Dlg::IDC_SCRIPTABLE, BS_AUTOCHECKBOX | WS_TABSTOP, 79, 95, 16, 8, 0, true},
    {"STATIC", "Script Identifier", IDC_STATIC, SS_LEFT, 137, 95, 52, 8, 0, true},
    {"EDIT", "", Dlg::IDC_SCRIPT_IDENTIFIER, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 193, 93, 75, 12, 0, true},
    {"BUTTON", "Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 335, 269, 50, 14},
    {"BUTTON", "Legend", IDC_STATIC, BS_GROUPBOX, 335, 189, 50, 61},
    {"EDIT", "", Dlg::IDC_MESSAGE, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 15, 255, 307, 28},
});

// Tells the shared dialog which message line and which add, edit and remove buttons it drives, and
// which kind of owner it edits.
const ParameterDialogSettings kSettings{IParameterGridDialog::Kind::DesignVersion, Dlg::IDC_MESSAGE,
                                        Dlg::IDC_ADD_PARAM, Dlg::IDC_EDIT_PARAM, Dlg::IDC_REMOVE_PARAM, false,
                                        "Design Version", true};

} // namespace

// Grid-changed notices go through OnGridNotify to HandleGridNotice, and the three parameter
// buttons go to the shared add, edit and remove code.
BEGIN_MESSAGE_MAP(CUID_DesignVersion, CDesignVersionDlg)
    ON_MESSAGE(WM_PARAMETER_GRID_CHANGED, OnGridNotify)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_ADD_PARAM, OnAddParam)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_EDIT_PARAM, OnEditParam)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_REMOVE_PARAM, OnRemoveParam)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_VERIFY_SCRIPTS, OnVerifyScripts)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_LOAD, EmptyHandler)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_SAVE_AS, EmptyHandler)
    ON_BN_CLICKED(CUID_DesignVersion::IDC_SCRIPTABLE, EmptyHandler)
END_MESSAGE_MAP()

CUID_DesignVersion::CUID_DesignVersion(CWnd* pParent)
    : CUID_ParameterDialogT<CDesignVersionDlg>(IDD, pParent, kSettings)
{
}

// --- Hooks -------------------------------------------------------------------------------------------

IExtObject* CUID_DesignVersion::EditedObject()
{
    // A missing design version yields null, and the callers of this hook treat that as "nothing to
    // edit".
    return m_pObject ? static_cast<IExtObject*>(m_pObject) : nullptr;
}

IExtObjectMgr* CUID_DesignVersion::ParameterContainer()
{
    return m_pObject ? m_pObject->GetParameterMgr() : nullptr;
}

CUIC_ComponentGrid* CUID_DesignVersion::MakeGrid()
{
    return new CUIC_DesignVersionGrid;
}

CDS_ScriptEngine* CUID_DesignVersion::ScriptEngine()
{
    return m_pObject ? m_pObject->GetScriptEngine() : nullptr;
}

INT_PTR CUID_DesignVersion::RunParameterDialog(int mode, IParameter** ppParam, int category)
{
    // The design version is passed as the owner, so in add mode the new record ends up in it and
    // is offered to its scripts (see KeepRecord).
    CUID_DesignVersionParameter dialog(this, mode, m_pObject, ppParam, category);
    dialog.SetSystemManager(SystemManager());
    return dialog.DoModal();
}

void CUID_DesignVersion::DropParameterRecord(DWORD key)
{
    // Deletes the design version's record under this key; without a design version nothing
    // happens.
    if (m_pObject)
        m_pObject->RemoveParameter(key);
}

bool CUID_DesignVersion::IsUserDefined(IExtObject& parameter)
{
    // An object that does not expose IParameter is never counted as user-defined.
    IParameter* asParameter = vell::QueryBorrowed<IParameter>(&parameter, IID_IParameter);
    return m_pObject != nullptr && asParameter != nullptr && m_pObject->IsUserDefinedParameter(asParameter);
}

void CUID_DesignVersion::RemoveEmptyCategories()
{
    // The design version's parameter manager drops the categories that removals left without
    // parameters.
    if (m_pObject)
        m_pObject->GetParameterMgr()->RemoveEmptyCategories();
}

void CUID_DesignVersion::ReadObjectTexts()
{
    IExtObject* object = EditedObject();
    if (object == nullptr)
        return;
    // For a design version named "Base", the caption becomes "Base Parameters" and the label field
    // "Base".
    SetWindowText(object->GetName() + " Parameters");
    m_strLabel = object->GetName();
}

void CUID_DesignVersion::OnParameterAdded(DWORD id)
{
    // Registers the new parameter's identifier with the script engine so that scripts can refer to
    // it.
    m_pObject->GetScriptEngine()->AddNamedItemId(id);
}

void CUID_DesignVersion::OnParameterDetached(DWORD id)
{
    // Drops the identifier from the script engine so that scripts no longer see the detached
    // parameter.
    m_pObject->GetScriptEngine()->RemoveNamedItemId(id);
}

// --- Filling -------------------------------------------------------------------------------------------

void CUID_DesignVersion::DoDataExchange(CDataExchange* pDX)
{
    // The base class exchange runs first, then this dialog binds its own controls and values.
    CDesignVersionDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE, m_MessageEdit);
    DDX_Control(pDX, IDC_ADD_PARAM, m_AddButton);
    DDX_Control(pDX, IDC_EDIT_PARAM, m_EditButton);
    DDX_Control(pDX, IDC_REMOVE_PARAM, m_RemoveButton);
    DDX_Control(pDX, IDC_SCRIPTABLE, m_ScriptableCheck);
    DDX_Control(pDX, IDC_SCRIPT_IDENTIFIER, m_ScriptIdentifierEdit);
    DDX_Text(pDX, IDC_SCRIPT_IDENTIFIER, m_strScriptIdentifier);
    DDX_Check(pDX, IDC_SCRIPTABLE, m_nScriptable);
    DDX_Text(pDX, IDC_LABEL, m_strLabel);
    DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
    // The message colour is applied only when data flows into the controls, so it matches the
    // message just loaded.
    if (!pDX->m_bSaveAndValidate)
        ApplyMessageColor();
}

BOOL CUID_DesignVersion::InitFromObject()
{
    if (m_pObject == nullptr)
        return FALSE;
    // The snapshot comes before any tab or control is built, so Cancel can restore the parameters
    // as they were when the dialog opened. The tab window must exist before the category tabs are
    // added to it.
    TakeSnapshot();
    CreateTabWnd();
    BuildCategoryTabs();
    ReadObjectTexts();
    UpdateControls();
    return TRUE;
}

// --- Scripts -------------------------------------------------------------------------------------------

void CUID_DesignVersion::OnVerifyScripts()
{
    if (m_pObject == nullptr)
        return;
    // Without any script-mode parameter, only an info message is shown and no script is run.
    if (!HasScriptParameter()) {
        ShowMessage("None of the parameters of this design version are using scripts.", PARAMETER_MESSAGE_INFO);
        return;
    }
    // The scripts run first, so the listing shows the values they just gave the script-mode
    // parameters.
    m_pObject->EvaluateScripts();
    ShowMessage(ListScriptParameters(), PARAMETER_MESSAGE_INFO);
}

int CUID_DesignVersion::OnScriptError(const vell::ScriptError&)
{
    CString parameterName;
    CString text;
    int result = 0;
    // When ReadScriptError declines, its own result is returned unchanged. Otherwise the error
    // text is shown in the error style and 0 is returned.
    if (!ReadScriptError(parameterName, text, result))
        return result;
    ShowMessage(text, PARAMETER_MESSAGE_ERROR);
    return 0;
}

// --- OK and Cancel ---------------------------------------------------------------------------------

void CUID_DesignVersion::OnOK()
{
    CWaitCursor wait;
    CDS_SystemManager* manager = nullptr;
    // A false result leaves the dialog open. On success the shared code may hand back the system
    // manager through `manager`.
    if (!ApplyParameterEdits(manager))
        return;
    // Reporting and the design-version update happen only when both a manager and a design version
    // are present.
    if (manager != nullptr && m_pObject != nullptr) {
        ReportChangedParameters(*manager);
        manager->UpdateDesignVersion(EditedObject()->GetID(), 2, 0);
    }
    // The script engine is given back before the dialog ends, on OK as on Cancel.
    GiveScriptEngineBack();
    EndDialog(IDOK);
}

void CUID_DesignVersion::OnCancel()
{
    // The pending grid edit is closed first so that the undo also covers the cell being typed.
    EndGridEdit();
    CDS_SystemManager* manager = SystemManager();
    // Changes are undone against the snapshot only when both a design version and a system manager
    // exist.
    if (m_pObject != nullptr && manager != nullptr)
        UndoParameterChanges(*manager);
    GiveScriptEngineBack();
    EndDialog(IDCANCEL);
}

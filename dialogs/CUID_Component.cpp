/*
 * Runs the modal properties dialog of one component, built from an in-code template and a settings
 * record that give the shared parameter-dialog base its grid kind and its message and
 * parameter-button controls. The hooks answer the base's questions about the edited object: its
 * component and subsystem interfaces, its parameter container, its grids, design version and
 * script engine. InitFromObject must run first; it snapshots the component, builds the category
 * tabs, reads the texts and collects the script names offered by the script menu. While the dialog
 * is open, the script identifier and flag are written straight into the component. OK applies the
 * edits and cost and announces the change; Cancel undoes parameter changes and restores the saved
 * identifier and flag.
 */
#include "dialogs/CUID_Component.h"

#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"
#include "dialogs/CUID_Parameter.h"
#include "dialogs/ModalDialogResource.h"
#include "framework/CDS_Component.h"
#include "framework/CExtObject.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/base/CLocaleText.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Help.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Static.h"

#include <algorithm>

namespace {

using Dlg = CUID_Component;


// Positions and sizes are in dialog units; the labels and the legend group box share IDC_STATIC
// because no code addresses them.
const vell::ModalDialogResource<Dlg> kTemplate("Component Properties", 392, 290, {
    {"STATIC", "Label:", IDC_STATIC, SS_LEFT, 11, 11, 20, 8},
    {"EDIT", "", Dlg::IDC_LABEL, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 34, 9, 180, 12},
    {"STATIC", "Cost$:", IDC_STATIC, SS_LEFT, 258, 11, 22, 8},
    {"EDIT", "", Dlg::IDC_COST, ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 282, 9, 40, 12},
    {"BUTTON", "", Dlg::IDC_SCRIPTABLE, BS_AUTOCHECKBOX | WS_TABSTOP, 55, 100, 16, 8, 0, true},
    {"STATIC", "Scriptable", IDC_STATIC, SS_LEFT, 71, 100, 40, 8, 0, true},
    {"STATIC", "Script Identifier", IDC_STATIC, SS_LEFT, 113, 100, 52, 8, 0, true},
    {"EDIT", "", Dlg::IDC_SCRIPT_IDENTIFIER, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 169,
     98, 75, 12, 0, true},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 335, 9, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 335, 26, 50, 14},
    {"BUTTON", "Verify Scripts", Dlg::IDC_VERIFY_SCRIPTS, BS_PUSHBUTTON | WS_TABSTOP, 335, 43, 50, 14},
    {"BUTTON", "Add Param...", Dlg::IDC_ADD_PARAM, BS_PUSHBUTTON | WS_TABSTOP, 335, 65, 50, 14},
    {"BUTTON", "Remove Par", Dlg::IDC_REMOVE_PARAM, BS_PUSHBUTTON | WS_TABSTOP, 335, 82, 50, 14},
    {"BUTTON", "Edit Param...", Dlg::IDC_EDIT_PARAM, BS_PUSHBUTTON | WS_TABSTOP, 335, 99, 50, 14},
    {"BUTTON", "Load...", Dlg::IDC_LOAD, BS_PUSHBUTTON | WS_TABSTOP, 208, 186, 50, 14, 0, true},
    {"BUTTON", "Save As...", Dlg::IDC_SAVE_AS, BS_PUSHBUTTON | WS_TABSTOP, 208, 203, 50,
     14, 0, true},
    {"BUTTON", "Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 335, 269, 50, 14},
    {"BUTTON", "Legend", IDC_STATIC, BS_GROUPBOX, 335, 189, 50, 61},
    {"EDIT", "", Dlg::IDC_MESSAGE, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 15, 255, 307, 28},
});

// The base reads these to pick the component grid kind and to find the message pane and the add,
// edit and remove buttons.
const ParameterDialogSettings kSettings{IParameterGridDialog::Kind::Component, Dlg::IDC_MESSAGE, Dlg::IDC_ADD_PARAM,
                                        Dlg::IDC_EDIT_PARAM, Dlg::IDC_REMOVE_PARAM, true, "component", false};

template <typename Interface>
Interface* Query(IExtObject* object, REFIID iid)
{
    // A null object yields null without querying, so every hook can call this before an object is
    // set.
    return object ? vell::QueryBorrowed<Interface>(object, iid) : nullptr;
}

} // namespace

// The script-name commands form one id range, so an item's offset from ID_SCRIPT_NAME_FIRST is its
// index in m_ScriptNames.
BEGIN_MESSAGE_MAP(CUID_Component, CComponentDlg)
    ON_MESSAGE(WM_PARAMETER_GRID_CHANGED, OnGridNotify)
    ON_BN_CLICKED(CUID_Component::IDC_ADD_PARAM, OnAddParam)
    ON_BN_CLICKED(CUID_Component::IDC_EDIT_PARAM, OnEditParam)
    ON_BN_CLICKED(CUID_Component::IDC_REMOVE_PARAM, OnRemoveParam)
    ON_BN_CLICKED(CUID_Component::IDC_VERIFY_SCRIPTS, OnVerifyScripts)
    ON_BN_CLICKED(CUID_Component::IDC_LOAD, OnLoad)
    ON_BN_CLICKED(CUID_Component::IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(CUID_Component::IDC_SCRIPTABLE, OnScriptableClicked)
    ON_COMMAND_RANGE(CUID_Component::ID_SCRIPT_NAME_FIRST, CUID_Component::ID_SCRIPT_NAME_LAST, OnInsertScriptName)
END_MESSAGE_MAP()

CUID_Component::CUID_Component(CWnd* pParent) : CUID_ParameterDialogT<CComponentDlg>(IDD, pParent, kSettings) {}

// --- Hooks -------------------------------------------------------------------------------------------

IComponent* CUID_Component::Component()
{
    // Null when there is no object or it has no component interface; most hooks then do nothing.
    return Query<IComponent>(m_pObject, IID_IComponent);
}

bool CUID_Component::IsSubsystem()
{
    return Query<ISubsystem>(m_pObject, IID_ISubsystem) != nullptr;
}

IExtObjectMgr* CUID_Component::ParameterContainer()
{
    IComponent* component = Component();
    // Null when the object is not a component, as well as when the component returns no container.
    return component ? component->GetParameters() : nullptr;
}

CUIC_ComponentGrid* CUID_Component::MakeGrid()
{
    return new CUIC_ComponentGrid;
}

CDS_DesignVersion* CUID_Component::CurrentDesignVersion()
{
    // The manager, design version and script engine are reached in that order, and each step
    // returns null when the one before it is missing.
    CDS_SystemManager* manager = SystemManager();
    return manager ? manager->GetCurrentDesignVersion() : nullptr;
}

CDS_ScriptEngine* CUID_Component::ScriptEngine()
{
    CDS_DesignVersion* designVersion = CurrentDesignVersion();
    return designVersion ? designVersion->GetScriptEngine() : nullptr;
}

bool CUID_Component::TakesNewParameters()
{
    // Only a component that is also a subsystem takes new parameters.
    return Component() != nullptr && IsSubsystem();
}

INT_PTR CUID_Component::RunParameterDialog(int mode, IParameter** ppParam, int category)
{
    CUID_Parameter dialog(this, mode, Component(), ppParam, category);
    // The dialog gets the system manager here, since its constructor takes only the component.
    dialog.SetSystemManager(SystemManager());
    return dialog.DoModal();
}

void CUID_Component::DropParameterRecord(DWORD key)
{
    if (IComponent* component = Component())
        component->RemoveParameterRecord(key);
}

bool CUID_Component::IsUserDefined(IExtObject& parameter)
{
    // The user-defined test lives on the concrete class, so a component of another class gives
    // false.
    auto* component = dynamic_cast<CDS_Component*>(Component());
    IParameter* asParameter = vell::QueryBorrowed<IParameter>(&parameter, IID_IParameter);
    return component != nullptr && asParameter != nullptr && component->IsUserDefinedParameter(asParameter);
}

void CUID_Component::RemoveEmptyCategories()
{
    // Only subsystems keep categories to purge; for other objects this does nothing.
    if (ISubsystem* subsystem = Query<ISubsystem>(m_pObject, IID_ISubsystem))
        subsystem->PurgeUnusedCategories();
}

bool CUID_Component::ShowsParameterButtons()
{
    return IsSubsystem();
}

void CUID_Component::ReadObjectTexts()
{
    IComponent* component = Component();
    if (component == nullptr)
        return;
    // An object named "Pump" gives the title "Pump Properties"; the Label edit starts with the
    // same name.
    SetWindowText(m_pObject->GetName() + " Properties");
    m_strLabel = m_pObject->GetName();
    m_strScriptIdentifier = component->GetLabel();
    // A cost of 12.5 shows as "12.50".
    m_strCost.Format("%.2f", component->GetCost());
    // Any non-zero flag becomes 1, the value DDX_Check expects for a ticked box.
    m_nScriptable = component->GetLabelFlag() != 0 ? 1 : 0;
}

// --- Filling -------------------------------------------------------------------------------------------

void CUID_Component::DoDataExchange(CDataExchange* pDX)
{
    CComponentDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE, m_MessageEdit);
    DDX_Text(pDX, IDC_COST, m_strCost);
    DDX_Control(pDX, IDC_ADD_PARAM, m_AddButton);
    DDX_Control(pDX, IDC_EDIT_PARAM, m_EditButton);
    DDX_Control(pDX, IDC_REMOVE_PARAM, m_RemoveButton);
    DDX_Control(pDX, IDC_SCRIPTABLE, m_ScriptableCheck);
    DDX_Control(pDX, IDC_SCRIPT_IDENTIFIER, m_ScriptIdentifierEdit);
    DDX_Text(pDX, IDC_LABEL, m_strLabel);
    DDX_Text(pDX, IDC_SCRIPT_IDENTIFIER, m_strScriptIdentifier);
    DDX_Check(pDX, IDC_SCRIPTABLE, m_nScriptable);
    DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
    // After the message text is loaded into the pane, its colour is applied; this is skipped while
    // saving controls back.
    if (!pDX->m_bSaveAndValidate)
        ApplyMessageColor();
}

BOOL CUID_Component::InitFromObject()
{
    IComponent* component = Component();
    if (component == nullptr)
        return FALSE;
    // Cleared first so a second initialisation does not append the names again.
    m_ScriptNames.RemoveAll();
    // The snapshot is taken before anything is edited, so Cancel can return to it.
    TakeSnapshot();
    CreateTabWnd();
    BuildCategoryTabs();
    ReadObjectTexts();
    // The identifier and flag read from the component are kept for Cancel to write back.
    m_strSavedScriptIdentifier = m_strScriptIdentifier;
    CollectScriptNames();
    m_nSavedScriptable = m_nScriptable;
    UpdateControls();
    return TRUE;
}

void CUID_Component::CollectScriptNames()
{
    CDS_SystemManager* manager = SystemManager();
    if (manager == nullptr)
        return;
    const auto appendNames = [this](IExtObjectMgr* parameters) {
        if (parameters == nullptr)
            return;
        for (POSITION position = parameters->GetHeadPosition(); position != nullptr;)
            m_ScriptNames.Add(parameters->GetNext(position)->GetName());
    };
    // Names from the subsystem the manager returns for this object's id come first, then the
    // design version's own parameters; menu order follows this order and duplicates are kept.
    if (ISubsystem* holder = manager->GetSubsystemFromID(m_pObject->GetID())) {
        if (auto* component = vell::QueryBorrowed<IComponent>(holder, IID_IComponent))
            appendNames(component->GetParameters());
    }
    if (CDS_DesignVersion* designVersion = manager->GetCurrentDesignVersion())
        appendNames(designVersion->GetParameterMgr());
}

// --- Scripts -------------------------------------------------------------------------------------------

void CUID_Component::ApplyScriptIdentifier()
{
    IComponent* component = Component();
    if (component == nullptr)
        return;
    // The flag is written even when no design version is found for the unique label below.
    component->SetLabelFlag(m_nScriptable);
    if (m_nScriptable == 0) {
        component->SetLabel(m_strScriptIdentifier);
        return;
    }
    CDS_DesignVersion* designVersion = CurrentDesignVersion();
    if (designVersion == nullptr)
        return;
    // When scriptable, the typed identifier may be replaced by a unique one; if it changes, the
    // edit text is updated to match so the dialog shows what the component holds.
    const CString unique = designVersion->MakeUniqueComponentLabel(m_strScriptIdentifier, m_pObject->GetID());
    component->SetLabel(unique);
    if (unique != m_strScriptIdentifier)
        m_strScriptIdentifier = unique;
}

void CUID_Component::OnVerifyScripts()
{
    // Control values are read first; a failed validation stops the check.
    if (!UpdateData(TRUE))
        return;
    CDS_SystemManager* manager = SystemManager();
    if (manager != nullptr)
        manager->ClearOutput();
    // The identifier is applied before evaluation so scripts see the current label.
    ApplyScriptIdentifier();
    IExtObjectMgr* parameters = ParameterContainer();
    // When the container is a parameter manager and no parameter uses a script, only the info
    // message is shown and no script is evaluated.
    if (parameters != nullptr && vell::QueryBorrowed<IParameterMgr>(parameters, IID_IParameterMgr) != nullptr &&
        !HasScriptParameter()) {
        SetMessage("None of the parameters of this component are using scripts.", PARAMETER_MESSAGE_INFO);
        UpdateData(FALSE);
        return;
    }
    if (CDS_DesignVersion* designVersion = CurrentDesignVersion())
        designVersion->EvaluateScripts();
    SetMessage(ListScriptParameters(), PARAMETER_MESSAGE_INFO);
    UpdateData(FALSE);
}

void CUID_Component::ShowScriptMenu(int x, int y)
{
    IParameter* parameter = vell::QueryBorrowed<IParameter>(GetCurrentCellParameter(), IID_IParameter);
    // The menu is offered only when the current cell's parameter is in Script mode.
    if (GetCurrentCellParameter() == nullptr || parameter == nullptr || parameter->GetMode() != PARAMETER_MODE_SCRIPT)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    // The menu holds no more names than there are command ids; with 50 ids and 60 names, only the
    // first 50 appear.
    const INT_PTR count = std::min<INT_PTR>(m_ScriptNames.GetSize(), ID_SCRIPT_NAME_LAST - ID_SCRIPT_NAME_FIRST + 1);
    for (INT_PTR index = 0; index < count; ++index)
        menu.AppendMenu(MF_STRING, ID_SCRIPT_NAME_FIRST + static_cast<UINT>(index), m_ScriptNames[index]);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
    menu.DestroyMenu();
}

void CUID_Component::OnInsertScriptName(UINT nID)
{
    IExtObject* object = GetCurrentCellParameter();
    IParameter* parameter = object ? vell::QueryBorrowed<IParameter>(object, IID_IParameter) : nullptr;
    const INT_PTR index = static_cast<INT_PTR>(nID - ID_SCRIPT_NAME_FIRST);
    // The index is checked against the list again because the names may have changed since the
    // menu was shown.
    if (parameter == nullptr || parameter->GetMode() != PARAMETER_MODE_SCRIPT || index >= m_ScriptNames.GetSize())
        return;
    // The name is appended to the end of the existing script text.
    parameter->SetScript(parameter->GetScript() + m_ScriptNames[index]);
    CUIC_ComponentGrid* grid = ActiveGrid();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (grid == nullptr || !grid->GetCurrentCell(row, col))
        return;
    // The Value cell of the current row receives the new script, and the current cell moves there
    // so the cell shows it.
    grid->SetValueRange(CGXRange(row, CUIC_ComponentGrid::ColValue), parameter->GetScript());
    grid->SetCurrentCell(row, CUIC_ComponentGrid::ColValue);
}

void CUID_Component::OnScriptableClicked()
{
    // When validation fails, the identifier edit is left enabled so the user can correct it.
    if (!UpdateData(TRUE)) {
        m_ScriptIdentifierEdit.EnableWindow(TRUE);
        return;
    }
    m_ScriptIdentifierEdit.EnableWindow(m_nScriptable != 0);
    IComponent* component = Component();
    CDS_DesignVersion* designVersion = CurrentDesignVersion();
    // A label is proposed only when the box has just been ticked and the identifier is empty; the
    // unique label is built from the empty text and shown in the edit.
    if (m_nScriptable == 0 || !m_strScriptIdentifier.IsEmpty() || component == nullptr || designVersion == nullptr)
        return;
    component->SetLabelFlag(m_nScriptable);
    const CString unique = designVersion->MakeUniqueComponentLabel(m_strScriptIdentifier, m_pObject->GetID());
    component->SetLabel(unique);
    if (unique != m_strScriptIdentifier) {
        m_strScriptIdentifier = unique;
        UpdateData(FALSE);
    }
}

int CUID_Component::OnScriptError(const vell::ScriptError&)
{
    CString parameterName;
    CString text;
    int result = 0;
    // When no error can be read, the reader's own result is returned unchanged.
    if (!ReadScriptError(parameterName, text, result))
        return result;
    IExtObjectMgr* parameters = ParameterContainer();
    IExtObject* found = parameters ? parameters->FindByName(parameterName) : nullptr;
    if (found != nullptr && vell::QueryBorrowed<IParameter>(found, IID_IParameter) != nullptr && m_pTabWnd &&
        m_pTabWnd->TabExists(static_cast<int>(found->GetCategory()) - 1)) {
        const int tab = static_cast<int>(found->GetCategory()) - 1;
        m_pTabWnd->ActivateTab(tab);
        if (CUIC_ComponentGrid* grid = GridOfTab(tab))
            grid->MarkParameterInvalid(found);
    }
    // The error text is shown whether or not the parameter was found.
    ShowMessage(text, PARAMETER_MESSAGE_ERROR);
    return 0;
}

// --- Files ---------------------------------------------------------------------------------------------

void CUID_Component::OnSaveAs()
{
    // A cell still being edited is ended first, so its value goes into the saved file.
    EndGridEdit();
    if (!UpdateData(TRUE))
        return;
    if (SaveToFile())
        ShowMessage("Component saved successfully.", PARAMETER_MESSAGE_DONE);
    else
        ShowMessage("Component not saved.", PARAMETER_MESSAGE_DECLINED);
}

void CUID_Component::OnLoad()
{
    if (m_pObject == nullptr)
        return;
    // Parent id and number are kept before the load and written back after it, whether or not it
    // succeeded, so loading does not move the component.
    const DWORD parent = m_pObject->GetParentID();
    const int number = m_pObject->GetNumber();
    if (LoadFromFile())
        ShowMessage("Component loaded successfully.", PARAMETER_MESSAGE_DONE);
    else
        ShowMessage("Component not loaded.", PARAMETER_MESSAGE_DECLINED);
    m_pObject->SetParentID(parent);
    m_pObject->SetNumber(number);
    UpdateData(FALSE);
}

// --- OK and Cancel ---------------------------------------------------------------------------------

void CUID_Component::RefreshActiveGrid()
{
    if (CUIC_ComponentGrid* grid = ActiveGrid())
        grid->Rebuild();
}

void CUID_Component::OnOK()
{
    CWaitCursor wait;
    CDS_SystemManager* manager = nullptr;
    // The base applies the grid edits and fills the manager; a false result keeps the dialog open.
    if (!ApplyParameterEdits(manager))
        return;
    if (IComponent* component = Component()) {
        // The cost is parsed in the C locale, so "12.50" reads as 12.5 whatever the user's locale.
        component->SetCost(vell::StrtodInCLocale(m_strCost.GetString()));
        if (manager != nullptr) {
            // Changed parameters are reported before the component-wide update notice.
            ReportChangedParameters(*manager);
            manager->UpdateComponent(m_pObject->GetID(), UPDATE_ACTION_CHANGED, PARAMETER_NOTICE_EVERY_TARGET);
        }
        // PropertiesApplied is called even when no manager was obtained.
        component->PropertiesApplied();
    }
    RefreshActiveGrid();
    GiveScriptEngineBack();
    EndDialog(IDOK);
}

void CUID_Component::OnCancel()
{
    EndGridEdit();
    if (IComponent* component = Component()) {
        CDS_SystemManager* manager = SystemManager();
        if (component->GetParameters() != nullptr && manager != nullptr) {
            // Subsystems undo their parameter changes through the manager; other components return
            // to the snapshot taken at initialisation.
            if (IsSubsystem())
                UndoParameterChanges(*manager);
            else
                RestoreSnapshot();
        }
        component->PropertiesCancelled();
        // The identifier and flag written straight into the component while the dialog was open
        // are restored to their values at initialisation.
        component->SetLabel(m_strSavedScriptIdentifier);
        component->SetLabelFlag(m_nSavedScriptable);
    }
    // OK and Cancel both give the script engine back before closing.
    GiveScriptEngineBack();
    EndDialog(IDCANCEL);
}

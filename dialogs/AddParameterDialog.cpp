/*
 * Builds and runs a modal dialog that either adds a user parameter to an owner's parameter list or
 * edits one, depending on the mode given at construction. OnInitDialog fills the type and boolean
 * lists, shows an edited parameter's values, fills the categories and fits the entry controls to
 * the selected type. OnOK reads the texts back and validates them. It then either builds a
 * PARAMETER record, registers it with the owner's parameter manager and returns the new parameter
 * through the caller's pointer, or rewrites the edited parameter from a record read from it. The
 * name, value, unit and limit texts live in the m_str fields between UpdateData calls.
 */
#include "dialogs/AddParameterDialog.h"

#include "dialogs/AddParameterTemplate_p.h"
#include "dialogs/ModalDialogResource.h"
#include "dialogs/ParameterCells.h"
#include "dialogs/ServedProject.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/IParameterMgr.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Static.h"

#include <array>

namespace {

using Dlg = AddParameterDialog;
using vell::parametercells::TextToDouble;
using vell::parametercells::TextToLong;

// Listed in combo order. The floating-point entry is the one selected when the dialog opens.
constexpr std::array<const char*, 5> kTypeNames{Dlg::kTypeFloat, Dlg::kTypeInteger, Dlg::kTypeBoolean,
                                                Dlg::kTypeFileName, Dlg::kTypeString};

// What the type decides of the entry controls.
enum class TypeKind { Number, Boolean, Text, Unknown };

// Any other text is Unknown, including the empty text left after the type list is reset.
// UpdateControls then leaves the entry controls as they are.
TypeKind KindOf(const CString& type)
{
    if (type == Dlg::kTypeFloat || type == Dlg::kTypeInteger)
        return TypeKind::Number;
    if (type == Dlg::kTypeBoolean)
        return TypeKind::Boolean;
    if (type == Dlg::kTypeFileName || type == Dlg::kTypeString)
        return TypeKind::Text;
    return TypeKind::Unknown;
}

CString WindowText(const CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return text;
}

// Leaves the current selection unchanged when the text is not in the list.
void SelectExact(CComboBox& combo, const char* text)
{
    const int index = combo.FindStringExact(-1, text);
    if (index != CB_ERR)
        combo.SetCurSel(index);
}

void Show(CWnd& window, bool shown)
{
    window.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd& window, bool enabled)
{
    window.EnableWindow(enabled ? TRUE : FALSE);
}

template <typename Value>
CString Formatted(const char* format, Value value)
{
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

vell::DialogTemplate vell::AddParameterTemplate(const char* caption)
{
    // Labels end at x 59, the entries start at x 63; the drop-down heights are those of the open lists.
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr DWORD kNumber = ES_RIGHT | kEdit;
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // The boolean list sits over the current-value edit (x 63, y 109 against 107) and starts
    // hidden. UpdateControls shows one or the other.
    DialogItem booleanValue{"COMBOBOX", "", Dlg::IDC_BOOLEAN_VALUE, kList, 63, 109, 95, 59};
    booleanValue.hidden = true;
    return vell::ModalDialogTemplate(caption, 237, 149, {
        {"STATIC", "Name", IDC_STATIC, SS_LEFT, 7, 10, 52, 8},
        {"EDIT", "", Dlg::IDC_NAME, kEdit, 63, 7, 95, 14},
        {"STATIC", "Type", IDC_STATIC, SS_LEFT, 7, 30, 52, 8},
        {"COMBOBOX", "", Dlg::IDC_TYPE, kList, 63, 27, 95, 74},
        {"STATIC", "Category", IDC_STATIC, SS_LEFT, 7, 50, 52, 8},
        {"COMBOBOX", "", Dlg::IDC_CATEGORY, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 63, 47, 95, 74},
        {"STATIC", "Minimum value", IDC_STATIC, SS_LEFT, 7, 70, 52, 8},
        {"EDIT", "", Dlg::IDC_MINIMUM, kNumber, 63, 67, 95, 14},
        {"STATIC", "Maximum value", IDC_STATIC, SS_LEFT, 7, 90, 52, 8},
        {"EDIT", "", Dlg::IDC_MAXIMUM, kNumber, 63, 87, 95, 14},
        {"STATIC", "Current value", IDC_STATIC, SS_LEFT, 7, 110, 52, 8},
        {"EDIT", "", Dlg::IDC_CURRENT_VALUE, kNumber, 63, 107, 95, 14},
        booleanValue,
        {"STATIC", "Units", IDC_STATIC, SS_LEFT, 7, 130, 52, 8},
        {"EDIT", "", Dlg::IDC_UNITS, kEdit, 63, 127, 95, 14},
        {"BUTTON", "Add", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 180, 7, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 180, 24, 50, 14},
        {"BUTTON", "Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 180, 42, 50, 14},
    });
}

// Both ends are inclusive, so 10 within 0 to 10 passes. A NaN value fails both comparisons and is
// out of range.
BOOL IsInRange(const double* value, double minimum, double maximum)
{
    return minimum <= *value && *value <= maximum ? TRUE : FALSE;
}

BEGIN_MESSAGE_MAP(AddParameterDialog, CDialog)
    ON_CBN_SELCHANGE(IDC_TYPE, OnSelchangeType)
END_MESSAGE_MAP()

AddParameterDialog::AddParameterDialog(UINT nIDTemplate, CWnd* pParent, int nMode, IParameter** ppParam,
                                       int nCategory)
    : CDialog(nIDTemplate, pParent), m_ppParam(ppParam), m_nMode(nMode), m_nCategory(nCategory)
{
}

AddParameterDialog::~AddParameterDialog() = default;

// Without an owner, the texts are left as they are. Otherwise the defaults are a free name, value
// 0, and limits 0 to 100 with no unit.
void AddParameterDialog::InitTexts(bool hasOwner, int& defaultNameCounter)
{
    if (!hasOwner)
        return;
    m_strName = MakeDefaultName(OwnerParameters(), defaultNameCounter);
    m_strValue = "0";
    m_strUnits.Empty();
    m_strMaximum = "100";
    m_strMinimum = "0";
}

// The counter is incremented before formatting, so 0 gives Param1. If Param1 is taken, Param2 is
// tried, and so on. The counter keeps the last number used. With no list, the first name is taken
// as it is.
CString AddParameterDialog::MakeDefaultName(IExtObjectMgr* parameters, int& counter)
{
    CString name;
    do {
        name.Format("Param%d", ++counter);
    } while (parameters != nullptr && parameters->FindByName(name) != nullptr);
    return name;
}

// Binds the controls first, then exchanges the texts with the m_str fields. The direction depends
// on UpdateData's argument.
void AddParameterDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BOOLEAN_VALUE, m_ValueCombo);
    DDX_Control(pDX, IDC_UNITS, m_UnitsEdit);
    DDX_Control(pDX, IDC_CURRENT_VALUE, m_ValueEdit);
    DDX_Control(pDX, IDC_MAXIMUM, m_MaximumEdit);
    DDX_Control(pDX, IDC_MINIMUM, m_MinimumEdit);
    DDX_Control(pDX, IDC_NAME, m_NameEdit);
    DDX_Control(pDX, IDC_CATEGORY, m_CategoryCombo);
    DDX_Control(pDX, IDOK, m_AddButton);
    DDX_Control(pDX, IDC_TYPE, m_TypeCombo);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_CURRENT_VALUE, m_strValue);
    DDX_Text(pDX, IDC_UNITS, m_strUnits);
    DDX_Text(pDX, IDC_MAXIMUM, m_strMaximum);
    DDX_Text(pDX, IDC_MINIMUM, m_strMinimum);
}

IParameterMgr* AddParameterDialog::OwnerParameterMgr()
{
    return vell::QueryBorrowed<IParameterMgr>(OwnerParameters(), IID_IParameterMgr);
}

IParameter* AddParameterDialog::EditedParameter() const
{
    // Null in add mode or when no pointer was given. Validate, UpdateControls and UpdateParameter
    // all branch on this.
    return m_nMode == kModeEdit && m_ppParam != nullptr ? *m_ppParam : nullptr;
}

CString AddParameterDialog::SelectedType() const
{
    // Read from the combo's text, so it is empty after the type list is reset for a choice
    // parameter.
    return WindowText(m_TypeCombo);
}

BOOL AddParameterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The lists are filled and the float type selected before ShowEditedParameter may select
    // another type. Its texts reach the controls only through the UpdateData(FALSE) at the end.
    for (const char* type : kTypeNames)
        m_TypeCombo.AddString(type);
    SelectExact(m_TypeCombo, kTypeFloat);
    m_ValueCombo.AddString(kTrue);
    m_ValueCombo.AddString(kFalse);
    SelectExact(m_ValueCombo, kTrue);
    if (m_nMode == kModeEdit) {
        // In edit mode the type is fixed, and the Add button and the caption are retitled.
        m_TypeCombo.EnableWindow(FALSE);
        m_AddButton.SetWindowText(kEditButton);
        SetWindowText(kEditCaption);
        if (IParameter* parameter = EditedParameter())
            ShowEditedParameter(parameter);
    }
    // Categories and control states follow the type now selected.
    FillCategories();
    UpdateControls();
    UpdateData(FALSE);
    return TRUE;
}

void AddParameterDialog::ShowEditedParameter(IParameter* parameter)
{
    if (auto* object = vell::QueryBorrowed<IExtObject>(parameter, IID_IExtObject))
        m_strName = object->GetName();
    void* value = parameter->GetValuePtr();
    switch (parameter->GetType()) {
    case PARAMETER_TYPE_BOOLEAN:
        SelectExact(m_TypeCombo, kTypeBoolean);
        if (value != nullptr)
            SelectExact(m_ValueCombo, *static_cast<BOOL*>(value) == 1 ? kTrue : kFalse);
        // Limits and unit are cleared because only number types use them, and UpdateControls
        // disables those edits.
        m_strMinimum.Empty();
        m_strMaximum.Empty();
        m_strUnits.Empty();
        return;
    case PARAMETER_TYPE_FLOAT:
        SelectExact(m_TypeCombo, kTypeFloat);
        // Float values and limits use %g, so 10.0 shows as 10. Integer values below use %d.
        m_strValue = value != nullptr ? Formatted("%g", *static_cast<double*>(value)) : CString();
        m_strMaximum = Formatted("%g", parameter->GetMaximum());
        m_strMinimum = Formatted("%g", parameter->GetMinimum());
        m_strUnits = parameter->GetUnit();
        return;
    case PARAMETER_TYPE_INTEGER:
        SelectExact(m_TypeCombo, kTypeInteger);
        m_strValue = value != nullptr ? Formatted("%d", *static_cast<int*>(value)) : CString();
        m_strMaximum = Formatted("%d", parameter->GetMaximumInt());
        m_strMinimum = Formatted("%d", parameter->GetMinimumInt());
        m_strUnits = parameter->GetUnit();
        return;
    case PARAMETER_TYPE_STRING:
        SelectExact(m_TypeCombo, parameter->IsFileName() ? kTypeFileName : kTypeString);
        m_strValue = value != nullptr ? *static_cast<CString*>(value) : CString();
        m_strMinimum.Empty();
        m_strMaximum.Empty();
        m_strUnits.Empty();
        return;
    case PARAMETER_TYPE_CHOICE:
    default:
        // Choices are neither made nor edited here: no type is offered.
        m_strUnits.Empty();
        m_strMaximum.Empty();
        m_strMinimum.Empty();
        m_strValue.Empty();
        // Emptying the type list leaves SelectedType empty and KindOf Unknown. Validate then skips
        // the range checks, and UpdateParameter changes only the name.
        m_TypeCombo.ResetContent();
        return;
    }
}

void AddParameterDialog::FillCategories()
{
    IExtObjectMgr* parameters = OwnerParameters();
    if (parameters == nullptr)
        return;
    CExtCategoryMgr* categories = parameters->GetCategories();
    if (categories != nullptr && !categories->IsEmpty()) {
        for (POSITION position = categories->GetHeadPosition(); position != nullptr;)
            m_CategoryCombo.AddString(categories->GetNext(position)->GetName());
    } else {
        m_CategoryCombo.AddString(kAllCategory);
    }
    // m_nCategory is one-based, so 1 selects the first entry. Any number outside the list leaves
    // the editable category text empty, which Validate refuses until something is typed.
    if (m_nCategory >= 1 && m_nCategory <= m_CategoryCombo.GetCount())
        m_CategoryCombo.SetCurSel(m_nCategory - 1);
}

void AddParameterDialog::OnSelchangeType()
{
    UpdateControls();
}

void AddParameterDialog::UpdateControls()
{
    // Re-applied on each type change, so add mode keeps the type list usable.
    if (m_nMode == kModeAdd)
        m_TypeCombo.EnableWindow(TRUE);
    else if (m_nMode == kModeEdit)
        m_TypeCombo.EnableWindow(FALSE);

    const TypeKind kind = KindOf(SelectedType());
    if (kind != TypeKind::Unknown) {
        const bool number = kind == TypeKind::Number;
        Enable(m_UnitsEdit, number);
        Enable(m_MinimumEdit, number);
        Enable(m_MaximumEdit, number);
        Show(m_ValueEdit, kind != TypeKind::Boolean);
        Show(m_ValueCombo, kind == TypeKind::Boolean);
        Enable(m_NameEdit, true);
        Enable(m_CategoryCombo, true);
    }

    IParameter* parameter = EditedParameter();
    // A parameter that is not user-defined cannot be changed here. All eight entry controls are
    // disabled after the per-type settings above, overriding them.
    if (parameter == nullptr || IsUserDefined(parameter))
        return;
    for (CWnd* control : std::array<CWnd*, 8>{&m_UnitsEdit, &m_ValueEdit, &m_MaximumEdit, &m_MinimumEdit, &m_NameEdit,
                                              &m_CategoryCombo, &m_TypeCombo, &m_ValueCombo})
        control->EnableWindow(FALSE);
}

void AddParameterDialog::OnOK()
{
    // The typed texts must be in the m_str fields before they are validated.
    if (!UpdateData(TRUE))
        return;
    // Without a result pointer, OK does nothing and the dialog stays open.
    if (m_ppParam == nullptr)
        return;
    CString message;
    // A failed check has already shown its message and focused the field, so the dialog simply
    // stays open.
    if (!Validate(FALSE, message))
        return;
    if (m_nMode == kModeAdd)
        AddParameter();
    else if (m_nMode == kModeEdit)
        UpdateParameter();
    // Closes only after the add or update has run.
    EndDialog(IDOK);
}

BOOL AddParameterDialog::Refuse(BOOL bQuiet, CString& message, const CString& text, CWnd& focus)
{
    // The message is filled even when quiet, so a quiet caller can read why the input was refused.
    message = text;
    if (!bQuiet)
        AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(&focus);
    return FALSE;
}

BOOL AddParameterDialog::Validate(BOOL bQuiet, CString& message)
{
    IExtObjectMgr* parameters = OwnerParameters();
    // With no result pointer or no owner list, nothing is checked and the input is accepted.
    if (m_ppParam == nullptr || parameters == nullptr)
        return TRUE;

    if (m_strName.IsEmpty())
        return Refuse(bQuiet, message, kEnterName, m_NameEdit);
    IExtObject* namesake = parameters->FindByName(m_strName);
    IExtObject* edited = vell::QueryBorrowed<IExtObject>(EditedParameter(), IID_IExtObject);
    // A namesake is allowed only if it is the parameter being edited, so keeping an edited
    // parameter's name passes.
    if (namesake != nullptr && namesake != edited)
        return Refuse(bQuiet, message, kNameExistsBefore + m_strName + kNameExistsAfter, m_NameEdit);
    if (WindowText(m_CategoryCombo).IsEmpty()) {
        Refuse(bQuiet, message, kEnterCategory, m_CategoryCombo);
        // The list is opened so that a category can be picked at once.
        m_CategoryCombo.ShowDropDown(TRUE);
        return FALSE;
    }

    const CString type = SelectedType();
    if (type == kTypeFloat) {
        const double minimum = TextToDouble(m_strMinimum);
        const double maximum = TextToDouble(m_strMaximum);
        const double value = TextToDouble(m_strValue);
        // For example, minimum 5 and maximum 3 give -2 and are refused before the value is
        // checked.
        if (maximum - minimum < 0)
            return Refuse(bQuiet, message, kMinimumAboveMaximum, m_MinimumEdit);
        if (!IsInRange(&value, minimum, maximum)) {
            CString text;
            text.Format(kValueOutsideFloat, minimum, maximum);
            return Refuse(bQuiet, message, text, m_ValueEdit);
        }
    } else if (type == kTypeInteger) {
        const LONG minimum = TextToLong(m_strMinimum);
        const LONG maximum = TextToLong(m_strMaximum);
        // The integer value is parsed as a LONG and compared as a double against the LONG limits.
        // For example, 7 within 0 to 5 is refused.
        const double value = TextToLong(m_strValue);
        if (maximum < minimum)
            return Refuse(bQuiet, message, kMinimumAboveMaximum, m_MinimumEdit);
        if (!IsInRange(&value, minimum, maximum)) {
            CString text;
            text.Format(kValueOutsideInteger, minimum, maximum);
            return Refuse(bQuiet, message, text, m_ValueEdit);
        }
    }
    // Boolean, file-name and string types have no further checks.
    return TRUE;
}

void AddParameterDialog::AddParameter()
{
    IParameterMgr* manager = OwnerParameterMgr();
    // Adds only with a result pointer, a parameter manager, and an owner that takes parameters.
    if (m_ppParam == nullptr || manager == nullptr || !OwnerTakesParameters())
        return;

    auto record = std::make_unique<PARAMETER>();
    record->m_strName = m_strName;
    record->m_nMode = PARAMETER_MODE_NORMAL;
    record->m_strUnit = m_strUnits;
    const CString type = SelectedType();
    DWORD id = 0;
    if (type == kTypeFloat) {
        record->m_dValue = TextToDouble(m_strValue);
        record->m_dMin = TextToDouble(m_strMinimum);
        record->m_dMax = TextToDouble(m_strMaximum);
        // The manager is handed the address of the record's own value field. The record must
        // therefore outlive the parameter, which is why it is kept below.
        id = manager->AddFloatParameter(&record->m_dValue, m_strName, m_strUnits, record->m_dMin, record->m_dMax);
    } else if (type == kTypeInteger) {
        const LONG minimum = TextToLong(m_strMinimum);
        const LONG maximum = TextToLong(m_strMaximum);
        record->m_nValue = TextToLong(m_strValue);
        // Integer limits are also kept in the record's double fields.
        record->m_dMin = minimum;
        record->m_dMax = maximum;
        id = manager->AddIntegerParameter(&record->m_nValue, m_strName, m_strUnits, minimum, maximum);
    } else if (type == kTypeBoolean) {
        record->m_bValue = WindowText(m_ValueCombo) == kTrue ? 1 : 0;
        id = manager->AddBooleanParameter(&record->m_bValue, m_strName);
    } else if (type == kTypeFileName || type == kTypeString) {
        record->m_strValue = m_strValue;
        id = manager->AddStringParameter(&record->m_strValue, m_strName);
    }
    g_dwObjectID = id;
    // No parameter was made (a full list): nothing is bound to the record, so it is not kept.
    if (id == 0)
        return;

    // The owner keeps the record: the parameter is bound to its value and the owner's record under
    // the parameter's number is what makes the parameter the user's.
    PARAMETER* kept = record.get();
    KeepRecord(id, std::move(record));

    CDS_SystemManager* systemManager = vell::ServedSystemManager(m_pSystemManager);
    // If the new parameter cannot be found, the caller's pointer is left unchanged, even though
    // the record is kept.
    IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
    auto* parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
    if (parameter == nullptr)
        return;
    if (type == kTypeFileName || type == kTypeString)
        parameter->SetFileName(type == kTypeFileName ? TRUE : FALSE);
    AssignCategory(object);
    // The record takes the category the object ended up with, after AssignCategory.
    kept->m_nCategory = object->GetCategory();
    // Modes are applied only when non-zero, so zero leaves the control type as it is.
    if (const LONG modes = NewParameterModes(); modes != 0)
        parameter->SetControlType(modes);
    *m_ppParam = parameter;
}

// Reading the record from the parameter first keeps every field the dialog does not set, such as
// mode and category. Only the fields for the selected type are then overwritten.
void AddParameterDialog::UpdateParameter()
{
    IParameter* parameter = EditedParameter();
    if (parameter == nullptr || !IsUserDefined(parameter))
        return;

    PARAMETER record;
    record.ReadFrom(parameter);
    const CString type = SelectedType();
    if (type == kTypeFloat) {
        record.m_dMin = TextToDouble(m_strMinimum);
        record.m_dMax = TextToDouble(m_strMaximum);
        record.m_dValue = TextToDouble(m_strValue);
        record.m_strUnit = m_strUnits;
    } else if (type == kTypeInteger) {
        // Integer limits go into the record's double fields, and the value into its integer field.
        record.m_dMin = TextToLong(m_strMinimum);
        record.m_dMax = TextToLong(m_strMaximum);
        record.m_nValue = TextToLong(m_strValue);
        record.m_strUnit = m_strUnits;
    } else if (type == kTypeBoolean) {
        record.m_dMin = 0;
        record.m_dMax = 0;
        record.m_bValue = WindowText(m_ValueCombo) == kTrue ? 1 : 0;
        record.m_strUnit = m_strUnits;
    } else if (type == kTypeFileName || type == kTypeString) {
        record.m_dMin = 0;
        record.m_dMax = 0;
        record.m_strValue = m_strValue;
        record.m_strUnit.Empty();
    }
    // The name is applied for every type, including a choice parameter whose type list was
    // emptied.
    record.m_strName = m_strName;
    parameter->SetFromRecord(record);
    // The category is reassigned from the combo's text after the record is applied.
    AssignCategory(vell::QueryBorrowed<IExtObject>(parameter, IID_IExtObject));
}

void AddParameterDialog::AssignCategory(IExtObject* parameter)
{
    IExtObjectMgr* parameters = OwnerParameters();
    if (parameters == nullptr || parameter == nullptr)
        return;
    const CString name = WindowText(m_CategoryCombo);
    // Categories are switched on for the list first, so any chosen name can be matched or
    // numbered.
    if (parameters->GetCategories() == nullptr)
        parameters->EnableCategories(TRUE);
    CExtCategoryMgr* categories = parameters->GetCategories();
    if (categories == nullptr)
        return;
    // An existing category of that name gives its code, so equal names share one category.
    if (IExtObject* existing = categories->FindByName(name)) {
        parameter->SetCategory(existing->GetCategory());
        return;
    }
    // A new category is numbered by its place in the list; a full list takes none.
    if (const LONG code = categories->GetCategoryCode(name); code != 0)
        parameter->SetCategory(code);
}

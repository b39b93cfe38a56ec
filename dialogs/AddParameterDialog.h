// The one layout and behaviour of the two add-parameter dialogs: the user names a new parameter of
// a design object, picks its type and category, gives bounds, a current value and a unit, and "Add"
// creates it through the owner's parameter manager, leaves a record of it with the owner and puts it
// into the category (creating the category when needed). In edit mode the dialog shows a parameter
// the user added earlier and writes the changes back to it; a parameter the owner defines itself is
// only shown. The classes CUID_DesignVersionParameter and CUID_Parameter differ only in their owner
// and in what the owner keeps of a new parameter (the hooks below).
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Help.h"

#include <memory>

class CDS_SystemManager;
class PARAMETER;
struct IExtObject;
struct IExtObjectMgr;
struct IParameter;
struct IParameterMgr;

// TRUE when minimum <= *value <= maximum.
BOOL IsInRange(const double* value, double minimum, double maximum);

class AddParameterDialog : public CDialog {
public:
    static constexpr UINT IDC_CURRENT_VALUE = 1178;
    static constexpr UINT IDC_UNITS = 1179;
    static constexpr UINT IDC_MINIMUM = 1180;
    static constexpr UINT IDC_MAXIMUM = 1181;
    static constexpr UINT IDC_NAME = 1231;
    static constexpr UINT IDC_TYPE = 1232;
    static constexpr UINT IDC_CATEGORY = 1233;
    static constexpr UINT IDC_BOOLEAN_VALUE = 1263;

    // The values of the mode argument.
    static constexpr int kModeAdd = 0;
    static constexpr int kModeEdit = 1;

    // The type names, in the order of the type list.
    static constexpr const char* kTypeFloat = "floating-point";
    static constexpr const char* kTypeInteger = "integer";
    static constexpr const char* kTypeBoolean = "boolean";
    static constexpr const char* kTypeFileName = "string-filename";
    static constexpr const char* kTypeString = "string-regular";
    static constexpr const char* kTrue = "true";
    static constexpr const char* kFalse = "false";
    // The one category offered when the owner keeps none.
    static constexpr const char* kAllCategory = "All";

    static constexpr const char* kEditCaption = "Edit parameter";
    static constexpr const char* kEditButton = "OK";
    static constexpr const char* kEnterName = "Please enter the parameter's Name.";
    // The name is put between the two parts.
    static constexpr const char* kNameExistsBefore = "Parameter '";
    static constexpr const char* kNameExistsAfter = "' already exists.\nPlease choose a different Name.";
    static constexpr const char* kEnterCategory = "Please choose a name for the Category.";
    static constexpr const char* kMinimumAboveMaximum =
        "The Minimum value must be less than the Maximum value.\nPlease adjust either the Minimum value or the "
        "Maximum value.";
    static constexpr const char* kValueOutsideFloat =
        "The Current value must be between the Minimum value and the Maximum value.\nPlease enter a number "
        "between %g and %g.";
    static constexpr const char* kValueOutsideInteger =
        "The Current value must be between the Minimum value and the Maximum value.\nPlease enter a number "
        "between %d and %d.";

    ~AddParameterDialog() override;

    // The project of the owner, handed by the dialog that opens this one; a new parameter is looked
    // up there. Without one the dialog serves the active project.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }

    // Fills the type, value and category lists, shows the edited parameter in edit mode, and
    // enables the controls for the type.
    BOOL OnInitDialog() override;
    // "Add" ("OK"): checks the entries with messages, then creates (mode 0) or changes (mode 1) the
    // parameter and closes with IDOK. Stays open when the texts cannot be read, when there is no
    // result slot and when an entry is refused.
    void OnOK() override;

    // Enables and shows the entry controls for the selected type; everything is disabled for a
    // parameter in edit mode that the user did not add.
    void UpdateControls();
    // The checks of the entries, in order; the first that fails fills `message`, shows it (unless
    // quiet), puts the focus on its control and answers FALSE. Valid without a result slot or without
    // a parameter manager.
    BOOL Validate(BOOL bQuiet, CString& message);
    // Mode 0: creates the parameter, leaves its record with the owner and stores it into the result
    // slot. Nothing without a result slot or parameter manager, or when the owner takes no
    // parameters.
    void AddParameter();
    // Mode 1: applies the entries to the parameter of the result slot when the user added it.
    void UpdateParameter();
    // Puts the parameter into the category the category list names, creating the category as the
    // next of the list when the owner has none of that name.
    void AssignCategory(IExtObject* parameter);

    // "Param<n>" with the class's next number that no parameter of the manager carries exactly.
    static CString MakeDefaultName(IExtObjectMgr* parameters, int& counter);

    // Controls.
    CComboBox m_ValueCombo;
    CEdit m_UnitsEdit;
    CEdit m_ValueEdit;
    CEdit m_MaximumEdit;
    CEdit m_MinimumEdit;
    CEdit m_NameEdit;
    CComboBox m_CategoryCombo;
    CButton m_AddButton;
    CComboBox m_TypeCombo;

    // Texts of the edits.
    CString m_strName;
    CString m_strValue;
    CString m_strUnits;
    CString m_strMaximum;
    CString m_strMinimum;

    // In edit mode the parameter to edit; in add mode the new parameter goes here. May be null.
    IParameter** m_ppParam = nullptr;
    int m_nMode = kModeAdd;
    // 1-based position of the category to preselect.
    int m_nCategory = 0;
    CDS_SystemManager* m_pSystemManager = nullptr;

protected:
    AddParameterDialog(UINT nIDTemplate, CWnd* pParent, int nMode, IParameter** ppParam, int nCategory);

    // Called by the derived constructor once its owner is stored: with an owner, the proposed name
    // (which uses up a number of the class's counter) and values; without one, empty texts.
    void InitTexts(bool hasOwner, int& defaultNameCounter);

    // What the two owners differ in.
    // The owner's parameter list, null without an owner or manager.
    virtual IExtObjectMgr* OwnerParameters() = 0;
    // Whether new parameters may be added to the owner (it has a parameter manager, and whatever
    // else the owner asks).
    virtual bool OwnerTakesParameters() = 0;
    // Hands the record of a new parameter to the owner, which keeps it under the parameter's index:
    // the parameter is bound to the record's value.
    virtual void KeepRecord(DWORD id, std::unique_ptr<PARAMETER> record) = 0;
    // The allowed modes a new parameter gets; 0 leaves those its type gave it.
    virtual LONG NewParameterModes() const = 0;
    // Whether the owner keeps a record of the parameter, that is, the user added it.
    virtual bool IsUserDefined(IParameter* parameter) = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelchangeType();

    DECLARE_MESSAGE_MAP()

private:
    IParameterMgr* OwnerParameterMgr();
    // The parameter being edited, or null.
    IParameter* EditedParameter() const;
    CString SelectedType() const;
    void ShowEditedParameter(IParameter* parameter);
    void FillCategories();
    // Check failed: message, focus, FALSE.
    BOOL Refuse(BOOL bQuiet, CString& message, const CString& text, CWnd& focus);
};

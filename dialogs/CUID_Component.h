// "Component Properties": the name, cost and parameters of one component of a layout, one parameter
// grid per category. For a subsystem it also adds, edits and removes the subsystem's own parameters.
// Verify Scripts runs the design version's parameter scripts and lists what the component's
// script-mode parameters received. Everything else is shared with the design-version parameters
// dialog (CUID_ParameterDialogT).
#pragma once

#include "dialogs/CComponentDlg.h"
#include "dialogs/CUID_ParameterDialogT.h"
#include "platform/base/CArray.h"

class CDS_DesignVersion;
struct IComponent;

class CUID_Component : public CUID_ParameterDialogT<CComponentDlg> {
public:
    static constexpr UINT IDD = 233;
    static constexpr UINT IDC_VERIFY_SCRIPTS = 6;
    static constexpr UINT IDC_ADD_PARAM = 7;
    static constexpr UINT IDC_REMOVE_PARAM = 8;
    static constexpr UINT IDC_EDIT_PARAM = 9;
    static constexpr UINT IDC_LOAD = 4;
    static constexpr UINT IDC_SAVE_AS = 5;
    static constexpr UINT IDC_LABEL = 1175;
    static constexpr UINT IDC_COST = 1176;
    static constexpr UINT IDC_SCRIPT_IDENTIFIER = 1178;
    static constexpr UINT IDC_SCRIPTABLE = 1179;
    static constexpr UINT IDC_MESSAGE = 1276;
    // The script menu's commands: one per script name, at most 512.
    static constexpr UINT ID_SCRIPT_NAME_FIRST = 0x0E00;
    static constexpr UINT ID_SCRIPT_NAME_LAST = 0x0FFF;

    explicit CUID_Component(CWnd* pParent = nullptr);

    int OnScriptError(const vell::ScriptError& error) override;
    // Over a parameter in script mode: a menu of the script names, each appended to its script.
    void ShowScriptMenu(int x, int y) override;

    const CStringArray& GetScriptNames() const { return m_ScriptNames; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // The message map's handlers; the shared dialog does the work.
    LRESULT OnGridNotify(WPARAM wParam, LPARAM lParam) { return HandleGridNotice(wParam, lParam); }
    void OnAddParam() { AddParameter(); }
    void OnEditParam() { EditParameter(); }
    void OnRemoveParam() { RemoveParameter(); }
    void OnVerifyScripts();
    void OnLoad();
    void OnSaveAs();
    void OnScriptableClicked();
    void OnInsertScriptName(UINT nID);

    // The hooks of the shared dialog.
    IExtObject* EditedObject() override { return m_pObject; }
    IExtObjectMgr* ParameterContainer() override;
    CUIC_ComponentGrid* MakeGrid() override;
    CDS_ScriptEngine* ScriptEngine() override;
    bool TakesNewParameters() override;
    INT_PTR RunParameterDialog(int mode, IParameter** ppParam, int category) override;
    void DropParameterRecord(DWORD key) override;
    bool IsUserDefined(IExtObject& parameter) override;
    void RemoveEmptyCategories() override;
    void ReadObjectTexts() override;
    BOOL InitFromObject() override;
    bool ShowsParameterButtons() override;

    DECLARE_MESSAGE_MAP()

private:
    IComponent* Component();
    bool IsSubsystem();
    CDS_DesignVersion* CurrentDesignVersion();
    void CollectScriptNames();
    void ApplyScriptIdentifier();
    void RefreshActiveGrid();

    CString m_strCost = "$0.00";
    CString m_strSavedScriptIdentifier;
    int m_nSavedScriptable = 0;
    CStringArray m_ScriptNames;
};

// "Design version parameters": the name and the global parameters of a design version, one grid per
// category; the user adds, edits and removes global parameters of his own. The twin of the component
// properties dialog: snapshot, added and removed lists, message line, legend and OK/Cancel are the
// shared ones (CUID_ParameterDialogT), with the design version as the owner.
#pragma once

#include "dialogs/CDesignVersionDlg.h"
#include "dialogs/CUID_ParameterDialogT.h"

class CUID_DesignVersion : public CUID_ParameterDialogT<CDesignVersionDlg> {
public:
    static constexpr UINT IDD = 306;
    static constexpr UINT IDC_LABEL = 1234;
    static constexpr UINT IDC_VERIFY_SCRIPTS = 1235;
    static constexpr UINT IDC_LOAD = 1236;
    static constexpr UINT IDC_SAVE_AS = 1237;
    static constexpr UINT IDC_ADD_PARAM = 1238;
    static constexpr UINT IDC_REMOVE_PARAM = 1239;
    static constexpr UINT IDC_EDIT_PARAM = 1240;
    static constexpr UINT IDC_SCRIPTABLE = 1242;
    static constexpr UINT IDC_SCRIPT_IDENTIFIER = 1243;
    static constexpr UINT IDC_MESSAGE = 1277;

    explicit CUID_DesignVersion(CWnd* pParent = nullptr);

    int OnScriptError(const vell::ScriptError& error) override;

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
    // Load, Save As and the check box do nothing in this dialog.
    void EmptyHandler() {}

    IExtObject* EditedObject() override;
    IExtObjectMgr* ParameterContainer() override;
    CUIC_ComponentGrid* MakeGrid() override;
    CDS_ScriptEngine* ScriptEngine() override;
    bool TakesNewParameters() override { return true; }
    INT_PTR RunParameterDialog(int mode, IParameter** ppParam, int category) override;
    void DropParameterRecord(DWORD key) override;
    bool IsUserDefined(IExtObject& parameter) override;
    void RemoveEmptyCategories() override;
    void ReadObjectTexts() override;
    BOOL InitFromObject() override;
    bool ShowsParameterButtons() override { return true; }
    void OnParameterAdded(DWORD id) override;
    void OnParameterDetached(DWORD id) override;

    DECLARE_MESSAGE_MAP()
};

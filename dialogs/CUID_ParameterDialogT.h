// What the component properties dialog and the design-version parameters dialog share: one
// parameter grid per category on the tabs of a tab window, a legend of the cell colours, a message
// line coloured by the kind of its text, and the bookkeeping that makes Cancel possible (a record of
// every parameter as it was when the dialog filled itself, and the parameters added and removed
// since). The grids write every finished edit into the parameters at once, so the dialog edits the
// owner in place.
//
// The two dialogs differ in their owner (a component or a design version), their grid class and
// the texts and extra steps of some operations; they derive from this template over their own base
// (CComponentDlg, CDesignVersionDlg) and fill in the hooks below.
#pragma once

#include "dialogs/ParameterGridDialog.h"
#include "model/IModelSystemManager.h"
#include "model/IScriptFrame.h"
#include "platform/base/CString.h"
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"

#include <map>
#include <memory>
#include <vector>

class CDS_ScriptEngine;
class CDS_SystemManager;
class CGXGridWnd;
class CUIC_ComponentGrid;
class CUIC_ComponentTabWnd;
class PARAMETER;
struct IExtObject;
struct IExtObjectMgr;
struct IParameter;

// Message kinds of the message line (the grids send the same values).
constexpr int PARAMETER_MESSAGE_DONE = 2;
constexpr int PARAMETER_MESSAGE_DECLINED = 4;
constexpr int PARAMETER_MESSAGE_ERROR = 8;
constexpr int PARAMETER_MESSAGE_INFO = 16;
constexpr int PARAMETER_MESSAGE_FROM_COMPONENT = 32;

// The text colour of a message kind; black for a kind without a colour of its own.
COLORREF ParameterMessageColor(int kind);

// Modes of the add-parameter dialogs.
constexpr int PARAMETER_DIALOG_ADD = 0;
constexpr int PARAMETER_DIALOG_EDIT = 1;

// Update targets of the OK notices: each parameter updates the project browser and its place on the
// sweep page; only the last refills the sweep page and the parameter group bar.
constexpr LONG PARAMETER_TARGETS_SWEEP = UPDATE_TARGET_PROJECT_BROWSER | UPDATE_PARAMETER_SWEPT;
constexpr LONG PARAMETER_TARGETS_OTHER = UPDATE_TARGET_PROJECT_BROWSER | UPDATE_PARAMETER_NOT_SWEPT;
constexpr LONG PARAMETER_TARGETS_LAST_SWEEP =
    PARAMETER_TARGETS_SWEEP | UPDATE_TARGET_SWEEP_PAGE | UPDATE_TARGET_PARAMETER_GROUPS;
constexpr LONG PARAMETER_TARGETS_LAST_OTHER =
    PARAMETER_TARGETS_OTHER | UPDATE_TARGET_SWEEP_PAGE | UPDATE_TARGET_PARAMETER_GROUPS;
static_assert(PARAMETER_TARGETS_SWEEP == 0x0202 && PARAMETER_TARGETS_OTHER == 0x0402 &&
              PARAMETER_TARGETS_LAST_SWEEP == 0x0306 && PARAMETER_TARGETS_LAST_OTHER == 0x0506);
// Added and removed parameters and the component itself after OK: every part of the user interface.
constexpr LONG PARAMETER_NOTICE_EVERY_TARGET = 0;

// Where the dialogs differ in their controls and texts.
struct ParameterDialogSettings {
    IParameterGridDialog::Kind kind;
    UINT messageId;
    UINT addId;
    UINT editId;
    UINT removeId;
    // The grids show the kit's cell tips.
    bool cellTips;
    // "This component does not have any parameters." and its kin name the owner so.
    const char* ownerPhrase;
    // While a parameter is in script mode every update of the controls clears the message line.
    bool clearMessageWhileScripting;
};

template <class DialogBase>
class CUID_ParameterDialogT : public DialogBase, public IParameterGridDialog, public IScriptFrame {
public:
    // The legend grid object exists from here on; its window, and the tab window, come at start.
    CUID_ParameterDialogT(UINT nIDTemplate, CWnd* pParent, const ParameterDialogSettings& settings);
    // Deletes the snapshot, destroys the tab window (and its grids) and the legend.
    ~CUID_ParameterDialogT() override;

    // IParameterGridDialog
    Kind GetParameterDialogKind() const override { return m_settings.kind; }
    // Moves the controls into the members, sets the message, and moves them back, so that what the
    // user typed survives.
    void ShowMessage(CString text, int kind) override;
    void ShowScriptMenu(int, int) override {}

    // IScriptFrame: the dialog is the window scripts run for while it is open; the context and text
    // of an error go into the main frame's record, which OnScriptError then reads.
    HWND GetScriptWindow() override;
    void SetScriptComponentID(DWORD id) override;
    void SetScriptComponentName(const CString& name) override;
    void SetScriptParameterName(const CString& name) override;
    void SetScriptErrorText(const CString& text) override;

    // Frees the snapshot, destroys the tabs and fills again from the object; the lists of added and
    // removed parameters stay.
    void RefreshFromObject() override;

    // The project the edited owner belongs to, handed by whoever opens the dialog; OK and Cancel
    // report to it. Without one the dialog serves the active project.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }

    // For the caller and the tests.
    const CString& GetMessageText() const { return m_strMessage; }
    int GetMessageKind() const { return m_nMessageKind; }
    CUIC_ComponentTabWnd* GetTabWnd() const { return m_pTabWnd.get(); }
    CGXGridWnd* GetLegend() const { return m_pLegend.get(); }

    // What the Add, Edit and Remove buttons do (the derived dialogs' handlers call them).
    void AddParameter();
    void EditParameter();
    void RemoveParameter();
    // WM_USER+4 of the grids: lParam the flags, wParam the message text or the grid's id.
    LRESULT HandleGridNotice(WPARAM wParam, LPARAM lParam);

protected:
    // The base dialog's start, then the filling from the object (FALSE without one) and the rest of
    // the start.
    BOOL OnInitDialog() override;

    // --- Hooks of the derived dialogs ---
    // The edited owner as an object (name, identifier, the grids' owner); null without one.
    virtual IExtObject* EditedObject() = 0;
    virtual IExtObjectMgr* ParameterContainer() = 0;
    virtual CUIC_ComponentGrid* MakeGrid() = 0;
    // The script engine that has the dialog as its frame window while it is open.
    virtual CDS_ScriptEngine* ScriptEngine() = 0;
    // Snapshot, tabs and texts from the object; FALSE without one.
    virtual BOOL InitFromObject() = 0;
    // Whether the Add, Edit and Remove buttons show.
    virtual bool ShowsParameterButtons() = 0;
    // Whether the Add button does anything for this owner.
    virtual bool TakesNewParameters() = 0;
    // Runs the add-parameter dialog; the dialog's answer.
    virtual INT_PTR RunParameterDialog(int mode, IParameter** ppParam, int category) = 0;
    // Drops the owner's kept record of a parameter the user added (key: its number).
    virtual void DropParameterRecord(DWORD key) = 0;
    // A parameter the user added, as opposed to one the owner defines itself.
    virtual bool IsUserDefined(IExtObject& parameter) = 0;
    // Removes the categories no parameter uses and renumbers the rest.
    virtual void RemoveEmptyCategories() = 0;
    // Caption, label and the other texts read from the object when the tabs are rebuilt.
    virtual void ReadObjectTexts() = 0;
    // After an add, and after a parameter other than an added one was detached.
    virtual void OnParameterAdded(DWORD) {}
    virtual void OnParameterDetached(DWORD) {}

    // --- Shared steps ---
    // The handed system manager, else the active project's; null while no project is open.
    CDS_SystemManager* SystemManager() const;
    // The buttons as the owner and its parameters allow; the scriptable check box set and disabled
    // while a parameter is in script mode.
    void UpdateControls();
    // The rest of the start once the dialog has filled itself: the message line under the tabs, the
    // dialog as the script engine's frame window, the legend, and the members into the controls.
    void FinishInitDialog();
    void SetMessage(const CString& text, int kind);
    // The message line's text colour follows the kind.
    void ApplyMessageColor();
    // Under the tab window, as wide as it, keeping its own height.
    void PlaceMessageUnderTabs();

    void TakeSnapshot();
    void FreeSnapshot();
    void RestoreSnapshot();

    void CreateTabWnd();
    void DestroyTabWnd();
    void BuildCategoryTabs();
    void AddCategoryTab(const CRect& rect, int category, const CString& label);
    void CreateLegend();
    void RebuildTabs();
    void RebuildKeepingTab();

    // -1 without a tab window or an active tab.
    int ActiveTabIndex() const;
    void ActivateTabIfExists(int index);
    CUIC_ComponentGrid* GridOfTab(int index) const;
    CUIC_ComponentGrid* ActiveGrid() const;
    void SelectParameter(IExtObject* parameter);
    IExtObject* GetSelectedParameter() const;
    IExtObject* GetCurrentCellParameter() const;
    void EndGridEdit();
    // FALSE at the first grid that fails: its tab activated and its message shown in red.
    BOOL ValidateGrids();
    void CommitGrids();
    CString CategoryName(LONG number);

    // The script-mode parameters, one line each, by name and value.
    CString ListScriptParameters();
    bool HasScriptParameter();

    // OK: action 1 for each added and 3 for each removed parameter; then action 2 for every
    // parameter with the spread targets.
    void ReportAddedAndRemoved(CDS_SystemManager& manager);
    void ReportChangedParameters(CDS_SystemManager& manager);
    // OK: the removed parameters go for good, and their kept records after them.
    void DestroyRemovedParameters();
    // The shared first steps of OK: the controls into the members, every grid validated (FALSE, the
    // dialog staying open, at the first that fails) and committed, the empty categories removed, the
    // added and removed parameters reported to the dialog's system manager (null when there is none)
    // and the removed ones destroyed, and the owner's new name.
    BOOL ApplyParameterEdits(CDS_SystemManager*& manager);
    // Cancel: the added parameters deleted (their records after them), the removed ones back at
    // their places, every parameter as it was, then the empty categories removed.
    void UndoParameterChanges(CDS_SystemManager& manager);
    // The main frame is the script engine's frame window again.
    void GiveScriptEngineBack();
    // The last script error the main frame holds, when it concerns the object: its parameter name
    // and text. FALSE (and -1 or 0 in `result`) when there is nothing to show.
    BOOL ReadScriptError(CString& parameterName, CString& text, int& result);

    ParameterDialogSettings m_settings;
    CDS_SystemManager* m_pSystemManager = nullptr;
    CEdit m_MessageEdit;
    CButton m_AddButton;
    CButton m_EditButton;
    CButton m_RemoveButton;
    // The hidden scriptable check box and script identifier.
    CButton m_ScriptableCheck;
    CEdit m_ScriptIdentifierEdit;
    CString m_strScriptIdentifier;
    int m_nScriptable = 0;
    CString m_strLabel;
    CString m_strMessage;
    int m_nMessageKind = 0;
    std::unique_ptr<CGXGridWnd> m_pLegend;
    std::unique_ptr<CUIC_ComponentTabWnd> m_pTabWnd;
    std::map<DWORD, std::unique_ptr<PARAMETER>> m_Snapshot;
    std::vector<DWORD> m_AddedParameters;
    std::vector<DWORD> m_RemovedParameters;
    struct RemovedParameter {
        IExtObject* object; // detached from the container; the dialog holds it until OK or Cancel
        int position;       // 0-based place in the container before the removal, -1 when unknown
    };
    std::vector<RemovedParameter> m_RemovedObjects;
};

// The settings of a user optimization: the parameter to vary (picked in a tree of the project's
// parameters) between a minimum and a maximum, the result to watch (picked in a tree of the
// results), and whether the result should reach a target within a tolerance or become as small or
// as large as possible in at most a number of passes. The caller fills the members and reads them
// back after OK.
#pragma once

#include "browser/CUI_ParametersPrPage.h"
#include "browser/CUI_ResultsPrPage.h"
#include "platform/base/CString.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Help.h"

class CDS_SystemManager;
class IModelSystemManager;
struct CDS_UserOptimizationFields;
struct IExtObject;

class CUID_UserOptimization : public CDialog {
public:
    static constexpr UINT IDD = 176;
    static constexpr UINT IDC_PARAMETER_TREE = 1001;
    static constexpr UINT IDC_RESULT_TREE = 1002;
    static constexpr UINT IDC_MAX_PASSES = 1046;
    static constexpr UINT IDC_MINIMUM = 1047;
    static constexpr UINT IDC_MAXIMUM = 1048;
    static constexpr UINT IDC_TARGET = 1049;
    static constexpr UINT IDC_NAME = 1051;
    static constexpr UINT IDC_GENERATE = 1098;
    static constexpr UINT IDC_GET_TARGET = 1099;
    static constexpr UINT IDC_GET_LIMITS = 1100;
    static constexpr UINT IDC_MODE_TARGET = 1126;
    static constexpr UINT IDC_MODE_MINIMIZE = 1127;
    static constexpr UINT IDC_MODE_MAXIMIZE = 1128;
    static constexpr UINT IDC_TOLERANCE = 1130;

    static constexpr const char* kSelectBoth = "Please select a parameter and a result.";
    static constexpr const char* kSameDesignVersion =
        "Please select a parameter and a result that belong to the same design version.";
    static constexpr const char* kNotFloat =
        "The parameter that you have selected to optimize is not of type float.\nPlease select a parameter of type float.";

    explicit CUID_UserOptimization(CWnd* pParent = nullptr);

    // The project the optimization belongs to, handed by its opener; without one the dialog serves
    // the active project.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }

    // Fills both trees for the project and selects the stored parameter and result.
    BOOL OnInitDialog() override;
    // Refuses, with a message, a missing choice, a parameter and a result of different design
    // versions and a parameter that is not floating-point; names an unnamed optimization.
    void OnOK() override;

    // The identifier of the parameter selected in the parameter tree, else 0.
    DWORD GetSelectedParameterID();
    // The identifier of the result selected in the result tree, else 0.
    DWORD GetSelectedResultID();
    // "Optimize <parameter> w.r.t. <result>" for the selected parameter and result.
    void GenerateName();

    DWORD m_dwResultID = 0;
    DWORD m_dwParameterID = 0;
    CEdit m_TargetEdit;
    CUI_ResultsPrPage m_ResultsPage;
    CUI_ParametersPrPage m_ParametersPage;
    double m_dMaximum = 0.0;
    int m_nPasses = 0;
    double m_dMinimum = 0.0;
    double m_dTarget = 0.0;
    double m_dTolerance = 0.0;
    CString m_strName;
    int m_nMode = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKillFocusParameterTree(NMHDR* pNotifyStruct, LRESULT* pResult);
    void OnKillFocusResultTree(NMHDR* pNotifyStruct, LRESULT* pResult);
    void OnModeClicked();
    void OnGenerate();
    void OnGetLimits();
    void OnGetTarget();

    DECLARE_MESSAGE_MAP()

private:
    // The object of the identifier in the dialog's project, or null.
    IExtObject* Resolve(DWORD id) const;
    void EnableTarget();

    CDS_SystemManager* m_pSystemManager = nullptr;
};

namespace vell {
// Runs the dialog on the fields of an optimization of that project, which it changes in place on
// OK; the dialog's answer.
INT_PTR RunUserOptimizationDialog(CDS_UserOptimizationFields& fields, IModelSystemManager* project);
} // namespace vell

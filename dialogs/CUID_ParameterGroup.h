// The "Parameter Groups" bar of the main frame: every parameter that carries a group name, of every
// component of the layout being edited, for editing side by side. The "Group:" combo chooses the
// group the grid shows, the "Units:" combo the unit the group's parameters are converted to. The
// system manager drives the bar through IParameterGroupBarSink whenever the layout, its components
// or their parameters change.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/qt/CoalescedCall.h"
#include "platform/qt/SECDialogBar.h"

#include <memory>

class CComboBox;
class CDS_SystemManager;
class CStatic;
class CUIC_ParameterGrid;

// Set when the group combo must take its selection anew from its contents (the first group met)
// instead of keeping the selected group.
extern BOOL g_bParameterGroupsDirty;

class CUID_ParameterGroup : public SECDialogBar, public IParameterGroupBarSink {
public:
    static constexpr UINT IDD = 315;
    static constexpr UINT IDC_GRID = 121;
    static constexpr UINT IDC_GROUP_COMBO = 122;
    static constexpr UINT IDC_UNITS_COMBO = 123;
    static constexpr UINT IDC_UNITS_LABEL = 124;
    static constexpr UINT IDC_GROUP_LABEL = 125;
    // Pixels: the band above the grid, the controls' sizes, and their rows.
    static constexpr int kGridTop = 45;
    static constexpr int kLabelWidth = 60;
    static constexpr int kLabelHeight = 14;
    static constexpr int kComboWidth = 120;
    static constexpr int kComboDropHeight = 120;
    static constexpr int kLabelTop = 4;
    static constexpr int kComboTop = 20;
    // Docked at the left or right edge the controls stand lower.
    static constexpr int kSideDockedDrop = 10;

    CUID_ParameterGroup();
    ~CUID_ParameterGroup() override;

    // The dialog bar, then the combos, labels and grid.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle = CBRS_LEFT,
                DWORD dwExStyle = CBRS_EX_STDCONTEXTMENU, UINT nID = 0xE800) override;
    // The main frame's post-create step: lists the layout's grouped parameters and fills the bar.
    void InitialUpdate();

    // IParameterGroupBarSink
    void AddParameter(DWORD parameterId, int bForce) override;
    void RemoveParameter(DWORD parameterId) override;
    void AddComponent(DWORD componentId) override;
    void RemoveComponent(DWORD componentId) override;
    void Refresh() override;
    // The combos and the grid show the new values once on the next turn of the event loop, however
    // many notices ask for it before then.
    void UpdateValues() override;
    void SetDesignVersion(CDS_Layout* layout) override { m_pLayout = layout; }
    void SetSystemManager(CDS_SystemManager* systemManager) override { m_pSystemManager = systemManager; }
    BOOL Serves(CDS_SystemManager* systemManager) override
    {
        return m_pSystemManager == nullptr || m_pSystemManager == systemManager;
    }
    // A project that closes while the bar still serves it leaves the bar serving none.
    void ForgetSystemManager(CDS_SystemManager* systemManager);
    // The project whose layout the bar shows; before one was handed, the active project's.
    CDS_SystemManager* GetSystemManager() const;

    // For the grid: a refresh that keeps the chosen group, and a warning box.
    void RefreshKeepGroup();
    void ShowWarning(const CString& text);

    CList<DWORD, DWORD>* GetParameterList() { return &m_parameterList; }
    CDS_Layout* GetLayout() const { return m_pLayout; }
    const CString& GetSelectedGroup() const { return m_strSelectedGroup; }
    const CString& GetSelectedUnits() const { return m_strSelectedUnits; }
    CUIC_ParameterGrid* GetGrid() const { return m_pGrid.get(); }
    CComboBox* GetGroupCombo() const { return m_pGroupCombo.get(); }
    CComboBox* GetUnitsCombo() const { return m_pUnitsCombo.get(); }
    CStatic* GetGroupLabel() const { return m_pGroupLabel.get(); }
    CStatic* GetUnitsLabel() const { return m_pUnitsLabel.get(); }

    // The selection changes of the two combos.
    void OnGroupChanged();
    void OnUnitsChanged();

protected:
    void OnSize(UINT nType, int cx, int cy) override;

    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void CreateGrid();
    void BuildParameterList();
    void RefreshCombos();
    void FillGroupCombo();
    void FillUnitsCombo();
    void FillUnitsComboForGroup();
    // Refills the units combo from the group's unit source; selects the first of the candidates the
    // combo holds, or the first entry when `orFirst`.
    void FillUnits(const CString& previous, bool orFirst);
    // Hands the grid the group, the units and the list, and rebuilds it.
    void RebuildGrid(bool emptyFirst);
    void PlaceControls();
    CRect GridRect() const;
    bool IsDockedAtSide() const;
    template <typename Visit>
    void ForEachGroupedParameterOf(DWORD componentId, Visit visit);

    std::unique_ptr<CUIC_ParameterGrid> m_pGrid;
    std::unique_ptr<CComboBox> m_pGroupCombo;
    std::unique_ptr<CComboBox> m_pUnitsCombo;
    std::unique_ptr<CStatic> m_pGroupLabel;
    std::unique_ptr<CStatic> m_pUnitsLabel;
    CString m_strSelectedGroup;
    CString m_strSelectedUnits;
    CList<DWORD, DWORD> m_parameterList{10};
    CDS_Layout* m_pLayout = nullptr;
    CDS_SystemManager* m_pSystemManager = nullptr;
    vell::CoalescedCall m_valuesUpdate{[this] {
        RefreshCombos();
        RebuildGrid(false);
    }};
};

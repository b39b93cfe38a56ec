/*
 * Shows the grouped parameters of the current layout's components one group at a time in a grid,
 * with a units combo that converts the shown group. Create makes the bar window first, then the
 * labels and combos, then the grid. InitialUpdate and Refresh rebuild m_parameterList from the
 * layout, refill both combos from that list, and then hand the grid the chosen group, the chosen
 * units and the list. The sink calls add or remove single ids in both the list and the grid's
 * filter. The global dirty flag is shared by every bar, and it makes the next group fill select
 * the first group it adds.
 */
#include "dialogs/CUID_ParameterGroup.h"

#include "dialogs/CUIC_ParameterGrid.h"
#include "dialogs/ServedProject.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "model/CDS_Layout.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Static.h"

// Starts TRUE so that the first fill picks a group. Refresh sets it again, and so does
// UpdateValues on an empty list and RemoveParameter when the removed parameter's group is the
// selected one. FillGroupCombo clears it once it has selected a group.
BOOL g_bParameterGroupsDirty = TRUE;

namespace {

// The bar's controls are made in code; the template only gives the bar its first size.
const vell::DialogResource kTemplate(vell::ApplicationResources(), CUID_ParameterGroup::IDD, {
    "", 228, 195, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {}});

// The command prompts of the two combos.
const bool kPromptsAdded = (vell::ApplicationResources().AddStrings({
                                {CUID_ParameterGroup::IDC_GROUP_COMBO,
                                 "Select the group of parameters to display.\nSelect parameters to display"},
                                {CUID_ParameterGroup::IDC_UNITS_COMBO,
                                 "Convert parameter units. Scripted parameters will be ignored.\nConvert Units "
                                 "(scripted parameters ignored)"},
                            }),
                            true);

// Yields null when there is no manager, or when the object with that id does not answer
// IParameter.
IParameter* ParameterOf(CDS_SystemManager* manager, DWORD id)
{
    return manager ? vell::QueryBorrowed<IParameter>(manager->GetObjectFromID(id), IID_IParameter) : nullptr;
}

// Yields an empty string when nothing is selected. Callers read that empty string as having no
// previous choice.
CString SelectedText(const CComboBox& combo)
{
    CString text;
    const int selection = combo.GetCurSel();
    if (selection != CB_ERR)
        combo.GetLBText(selection, text);
    return text;
}

bool HasSelection(const CComboBox& combo)
{
    return combo.GetCurSel() != CB_ERR;
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_ParameterGroup, SECDialogBar)
    ON_CBN_SELCHANGE(IDC_GROUP_COMBO, OnGroupChanged)
    ON_CBN_SELCHANGE(IDC_UNITS_COMBO, OnUnitsChanged)
END_MESSAGE_MAP()

CUID_ParameterGroup::CUID_ParameterGroup()
    : m_pGroupCombo(std::make_unique<CComboBox>()),
      m_pUnitsCombo(std::make_unique<CComboBox>()),
      m_pGroupLabel(std::make_unique<CStatic>()),
      m_pUnitsLabel(std::make_unique<CStatic>())
{
}

CUID_ParameterGroup::~CUID_ParameterGroup() = default;

// The controls need the bar window as their parent and read its inside rect, so they are made only
// after the base Create succeeds. CreateGrid comes last because it fills the combos, and the fills
// do nothing until the combo windows exist.
BOOL CUID_ParameterGroup::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, DWORD dwExStyle, UINT nID)
{
    const BOOL created = SECDialogBar::Create(pParentWnd, nIDTemplate, nStyle, dwExStyle, nID);
    if (!created)
        return created;
    CreateControls();
    CreateGrid();
    return created;
}

// A floating bar counts as not side-docked. Only the left and right dock bars push the controls
// down by kSideDockedDrop.
bool CUID_ParameterGroup::IsDockedAtSide() const
{
    if (IsFloating())
        return false;
    const UINT side = DockPlacement().side;
    return side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
}

// The grid takes the inside rect below the control band. For example, with an inside top of 0 and
// the bar docked at a side, the grid starts at 45 + 10 = 55.
CRect CUID_ParameterGroup::GridRect() const
{
    CRect inside;
    GetInsideRect(inside);
    inside.top += kGridTop + (IsDockedAtSide() ? kSideDockedDrop : 0);
    return inside;
}

// Places the controls for the undocked case; PlaceControls adds the side-dock drop later. The
// units pair is right-aligned at inside.right - kComboWidth, so an inside right of 400 puts it at
// x 280. The group combo is sorted, so the index AddString returns is not the insertion order,
// while the units combo keeps the source's order. Both combos start disabled until a fill finds
// entries.
void CUID_ParameterGroup::CreateControls()
{
    CRect inside;
    GetInsideRect(inside);
    const int left = inside.left;
    const int right = inside.right - kComboWidth;
    const int labelTop = inside.top + kLabelTop;
    const int comboTop = inside.top + kComboTop;
    m_pGroupLabel->Create("Group:", WS_CHILD | WS_VISIBLE | SS_LEFT,
                          CRect(left, labelTop, left + kLabelWidth, labelTop + kLabelHeight), this, IDC_GROUP_LABEL);
    m_pUnitsLabel->Create("Units:", WS_CHILD | WS_VISIBLE | SS_LEFT,
                          CRect(right, labelTop, right + kLabelWidth, labelTop + kLabelHeight), this, IDC_UNITS_LABEL);
    m_pGroupCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
                          CRect(left, comboTop, left + kComboWidth, comboTop + kComboDropHeight), this, IDC_GROUP_COMBO);
    m_pUnitsCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                          CRect(right, comboTop, right + kComboWidth, comboTop + kComboDropHeight), this,
                          IDC_UNITS_COMBO);
    m_pGroupCombo->EnableWindow(FALSE);
    m_pUnitsCombo->EnableWindow(FALSE);
    if (CFont* font = GetFont()) {
        m_pGroupLabel->SetFont(font);
        m_pUnitsLabel->SetFont(font);
    }
}

// RefreshCombos runs while m_pGrid is still null, so the fills skip their grid calls. RebuildGrid
// then hands the new grid whatever group and units they chose.
void CUID_ParameterGroup::CreateGrid()
{
    RefreshCombos();
    m_pGrid = std::make_unique<CUIC_ParameterGrid>();
    m_pGrid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, GridRect(), this,
                    IDC_GRID);
    m_pGrid->Initialize();
    RebuildGrid(false);
}

// The combo height passed here is the height of the dropped list, not of the closed box.
void CUID_ParameterGroup::PlaceControls()
{
    CRect inside;
    GetInsideRect(inside);
    const int drop = IsDockedAtSide() ? kSideDockedDrop : 0;
    const int labelTop = inside.top + kLabelTop + drop;
    const int comboTop = inside.top + kComboTop + drop;
    const int right = inside.right - kComboWidth;
    m_pGroupLabel->MoveWindow(inside.left, labelTop, kLabelWidth, kLabelHeight);
    m_pUnitsLabel->MoveWindow(right, labelTop, kLabelWidth, kLabelHeight);
    m_pGroupCombo->MoveWindow(inside.left, comboTop, kComboWidth, kComboDropHeight);
    m_pUnitsCombo->MoveWindow(right, comboTop, kComboWidth, kComboDropHeight);
}

// Sizes that arrive before CreateGrid has made the grid window are ignored. The controls are
// placed again afterwards because the docking side, and with it the drop, may have changed.
void CUID_ParameterGroup::OnSize(UINT nType, int cx, int cy)
{
    SECDialogBar::OnSize(nType, cx, cy);
    if (!m_pGrid || !m_pGrid->GetSafeHwnd())
        return;
    const CRect grid = GridRect();
    m_pGrid->MoveWindow(&grid);
    m_pGrid->Rebuild();
    PlaceControls();
}

// With emptyFirst the rows and columns are cleared so that no cells of the previous list remain;
// InitialUpdate asks for this after rebuilding the list. The grid gets the address of the bar's
// own list, not a copy.
void CUID_ParameterGroup::RebuildGrid(bool emptyFirst)
{
    if (!m_pGrid || !m_pGrid->GetSafeHwnd())
        return;
    if (emptyFirst) {
        m_pGrid->SetRowCount(0);
        m_pGrid->SetColCount(0);
    }
    m_pGrid->SetGroup(m_strSelectedGroup);
    // Without a chosen unit the grid converts nothing.
    m_pGrid->SetUnits(HasSelection(*m_pUnitsCombo) ? m_strSelectedUnits : CString());
    m_pGrid->SetParameterList(&m_parameterList);
    m_pGrid->Rebuild();
}

CDS_SystemManager* CUID_ParameterGroup::GetSystemManager() const
{
    return vell::ServedSystemManager(m_pSystemManager);
}

// Only a matching manager is cleared, so a different project closing leaves the bar serving its
// own.
void CUID_ParameterGroup::ForgetSystemManager(CDS_SystemManager* systemManager)
{
    if (m_pSystemManager == systemManager)
        m_pSystemManager = nullptr;
}

// The order matters. The combos read the list, and RebuildGrid hands over the group and units that
// the combos have just chosen.
void CUID_ParameterGroup::InitialUpdate()
{
    BuildParameterList();
    RefreshCombos();
    RebuildGrid(true);
}

// Setting the flag first makes the group combo select the first group it meets in list order
// instead of keeping the current one.
void CUID_ParameterGroup::Refresh()
{
    g_bParameterGroupsDirty = TRUE;
    InitialUpdate();
}

// Only the combos and the grid are redone; the list is not rebuilt. An empty list raises the flag
// so that the next fill chooses a group.
void CUID_ParameterGroup::UpdateValues()
{
    if (m_parameterList.IsEmpty())
        g_bParameterGroupsDirty = TRUE;
    m_valuesUpdate.Request();
}

// The list and the grid are cleared before the layout is checked, so a null layout leaves both
// empty. Each parameter found is added with the force flag set.
void CUID_ParameterGroup::BuildParameterList()
{
    m_parameterList.RemoveAll();
    if (m_pGrid)
        m_pGrid->Clear();
    if (!m_pLayout)
        return;
    // Only this layout's own components: a closed subsystem's inner ones are not listed.
    for (POSITION position = m_pLayout->GetHeadPosition(); position;) {
        IExtObject* object = m_pLayout->GetNext(position);
        if (object)
            ForEachGroupedParameterOf(object->GetID(), [this](DWORD id) { AddParameter(id, TRUE); });
    }
}

// Looks the component up in the manager first and falls back to the layout's own FindByID. Objects
// that are not components, or that have no parameter manager, visit nothing, and parameters with
// an empty group name are skipped.
template <typename Visit>
void CUID_ParameterGroup::ForEachGroupedParameterOf(DWORD componentId, Visit visit)
{
    CDS_SystemManager* manager = GetSystemManager();
    IExtObject* object = manager ? manager->GetObjectFromID(componentId) : nullptr;
    if (!object && m_pLayout)
        object = m_pLayout->FindByID(componentId);
    IComponent* component = vell::QueryBorrowed<IComponent>(object, IID_IComponent);
    IExtObjectMgr* parameters = component ? component->GetParameters() : nullptr;
    if (!parameters)
        return;
    for (POSITION position = parameters->GetHeadPosition(); position;) {
        IExtObject* parameterObject = parameters->GetNext(position);
        IParameter* parameter = vell::QueryBorrowed<IParameter>(parameterObject, IID_IParameter);
        if (parameter && !parameter->GetGroupName().IsEmpty())
            visit(parameterObject->GetID());
    }
}

// An id that is already listed is ignored, so the list holds each id once and the grid's filter is
// not fed twice. bForce is passed on normalised to TRUE or FALSE.
void CUID_ParameterGroup::AddParameter(DWORD parameterId, int bForce)
{
    if (m_parameterList.Find(parameterId))
        return;
    m_parameterList.AddTail(parameterId);
    if (m_pGrid)
        m_pGrid->AddToFilter(parameterId, bForce ? TRUE : FALSE);
}

// Ids not in the list are ignored. The group name is read while the parameter still resolves. When
// the parameter belongs to the selected group, or nothing is selected, the flag is raised so that
// the next fill picks a group anew.
void CUID_ParameterGroup::RemoveParameter(DWORD parameterId)
{
    const POSITION position = m_parameterList.Find(parameterId);
    if (!position)
        return;
    CDS_SystemManager* manager = GetSystemManager();
    if (manager && m_pGroupCombo->GetSafeHwnd()) {
        IParameter* parameter = ParameterOf(manager, parameterId);
        const CString group = parameter ? parameter->GetGroupName() : CString();
        if (!HasSelection(*m_pGroupCombo) || SelectedText(*m_pGroupCombo) == group)
            g_bParameterGroupsDirty = TRUE;
    }
    m_parameterList.RemoveAt(position);
    if (m_pGrid)
        m_pGrid->RemoveFromFilter(parameterId);
}

// A component's grouped parameters are added one by one, without the force flag that
// BuildParameterList uses.
void CUID_ParameterGroup::AddComponent(DWORD componentId)
{
    ForEachGroupedParameterOf(componentId, [this](DWORD id) { AddParameter(id, FALSE); });
}

// Each grouped parameter of the component goes through RemoveParameter, so the dirty check is
// applied to each id.
void CUID_ParameterGroup::RemoveComponent(DWORD componentId)
{
    ForEachGroupedParameterOf(componentId, [this](DWORD id) { RemoveParameter(id); });
}

void CUID_ParameterGroup::RefreshCombos()
{
    FillGroupCombo();
    FillUnitsCombo();
}

// Adds each distinct non-empty group once. For example, list groups "B", "A", "B" with "A"
// selected and the flag clear leave the combo holding "A", "B", with "A" selected again. If the
// old group is gone and the flag is clear, nothing is selected, m_strSelectedGroup keeps the old
// name, and the grid's group is not touched here.
void CUID_ParameterGroup::FillGroupCombo()
{
    if (!m_pGroupCombo->GetSafeHwnd())
        return;
    CComboBox& combo = *m_pGroupCombo;
    combo.ResetContent();
    if (CDS_SystemManager* manager = GetSystemManager()) {
        for (POSITION position = m_parameterList.GetHeadPosition(); position;) {
            IParameter* parameter = ParameterOf(manager, m_parameterList.GetNext(position));
            const CString group = parameter ? parameter->GetGroupName() : CString();
            if (group.IsEmpty())
                continue;
            if (g_bParameterGroupsDirty && HasSelection(combo)) {
                m_strSelectedGroup = SelectedText(combo);
                g_bParameterGroupsDirty = FALSE;
            }
            if (combo.FindStringExact(-1, group) != CB_ERR)
                continue;
            const int index = combo.AddString(group);
            if (g_bParameterGroupsDirty) {
                combo.SetCurSel(index);
                if (HasSelection(combo)) {
                    m_strSelectedGroup = SelectedText(combo);
                    g_bParameterGroupsDirty = FALSE;
                }
            }
        }
        const int selected = m_strSelectedGroup.IsEmpty() ? CB_ERR : combo.FindStringExact(-1, m_strSelectedGroup);
        if (selected != CB_ERR)
            combo.SetCurSel(selected);
    }
    if (HasSelection(combo)) {
        m_strSelectedGroup = SelectedText(combo);
        if (m_pGrid)
            m_pGrid->SetGroup(m_strSelectedGroup);
    }
    combo.EnableWindow(combo.GetCount() > 0);
}

// A units text that was selected before the refill is kept as m_strSelectedUnits and preferred
// again. Failing that, the source's own unit is chosen, then the first entry.
void CUID_ParameterGroup::FillUnitsCombo()
{
    if (!m_pUnitsCombo->GetSafeHwnd())
        return;
    const CString previous = SelectedText(*m_pUnitsCombo);
    if (!previous.IsEmpty())
        m_strSelectedUnits = previous;
    FillUnits(previous, true);
}

// After a group change no earlier unit is carried over. The new group's default unit is selected,
// or nothing at all.
void CUID_ParameterGroup::FillUnitsComboForGroup()
{
    FillUnits(CString(), false);
}

// A null manager makes every lookup null, which leaves the combo empty and clears the grid's
// units.
void CUID_ParameterGroup::FillUnits(const CString& previous, bool orFirst)
{
    CComboBox& combo = *m_pUnitsCombo;
    combo.ResetContent();

    // The unit alternatives come from the group's first parameter that has a unit and is not
    // scripted; a group whose only such parameters are scripted takes the last of them.
    IParameter* source = nullptr;
    IParameter* lastScripted = nullptr;
    CDS_SystemManager* manager = GetSystemManager();
    for (POSITION position = m_parameterList.GetHeadPosition(); position && !source;) {
        IParameter* parameter = ParameterOf(manager, m_parameterList.GetNext(position));
        if (!parameter || parameter->GetUnit().IsEmpty() || parameter->GetGroupName() != m_strSelectedGroup)
            continue;
        if (parameter->GetMode() != PARAMETER_MODE_SCRIPT)
            source = parameter;
        else
            lastScripted = parameter;
    }
    if (!source)
        source = lastScripted;

    // The choices are newline-separated, and empty pieces and repeats are dropped. For example,
    // "m\nmm\n\nm" gives "m" and "mm". A trailing newline ends the loop because start then passes
    // the length.
    if (source) {
        const CString units = source->GetUnitChoices();
        int start = 0;
        while (start < units.GetLength()) {
            int end = units.Find('\n', start);
            if (end < 0)
                end = units.GetLength();
            const CString piece = units.Mid(start, end - start);
            if (!piece.IsEmpty() && combo.FindStringExact(-1, piece) == CB_ERR)
                combo.AddString(piece);
            start = end + 1;
        }
        int selection = previous.IsEmpty() ? CB_ERR : combo.FindStringExact(-1, previous);
        if (selection == CB_ERR)
            selection = combo.FindStringExact(-1, source->GetUnit());
        if (selection == CB_ERR && orFirst && combo.GetCount() > 0)
            selection = 0;
        if (selection != CB_ERR)
            combo.SetCurSel(selection);
    }
    // With no selection, m_strSelectedUnits keeps its last value, but the grid is told to convert
    // nothing.
    if (HasSelection(combo)) {
        m_strSelectedUnits = SelectedText(combo);
        if (m_pGrid)
            m_pGrid->SetUnits(m_strSelectedUnits);
    } else if (m_pGrid) {
        m_pGrid->SetUnits(CString());
    }
    combo.EnableWindow(combo.GetCount() > 0);
}

// The units are refilled before the rebuild so that the grid receives units that belong to the new
// group.
void CUID_ParameterGroup::OnGroupChanged()
{
    m_strSelectedGroup = SelectedText(*m_pGroupCombo);
    FillUnitsComboForGroup();
    RebuildGrid(false);
}

void CUID_ParameterGroup::OnUnitsChanged()
{
    m_strSelectedUnits = SelectedText(*m_pUnitsCombo);
    RebuildGrid(false);
}

// The group is read before Refresh, because Refresh reselects the first group. It is restored only
// if it still exists and differs from the one Refresh picked. Going through OnGroupChanged refills
// the units for the restored group and rebuilds the grid.
void CUID_ParameterGroup::RefreshKeepGroup()
{
    if (!m_pGroupCombo->GetSafeHwnd())
        return Refresh();
    const CString kept = SelectedText(*m_pGroupCombo);
    Refresh();
    const int index = kept.IsEmpty() ? CB_ERR : m_pGroupCombo->FindStringExact(-1, kept);
    if (index == CB_ERR || index == m_pGroupCombo->GetCurSel())
        return;
    m_pGroupCombo->SetCurSel(index);
    OnGroupChanged();
}

// Shows a modal box and returns only after the user closes it.
void CUID_ParameterGroup::ShowWarning(const CString& text)
{
    AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
}

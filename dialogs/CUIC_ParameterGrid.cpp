/*
 * Lists the parameters of one group in four columns: Component, Parameter, Value and Mode. Each
 * row comes from an identifier in the parameter list that is also in the filter list. Rebuild
 * converts units, brings the sorted list in line, counts the rows and then fills them. Every row
 * keeps its identifier as a user attribute of its Parameter cell, and every way back from a row to
 * its parameter parses that attribute. Cell edits and the bulk commands (assign, spread, load from
 * file, paste) write text through SetValueFromText, then rebuild and report to the system manager.
 * The display order is m_sortedList unless the order is layout order.
 */
#include "dialogs/CUIC_ParameterGrid.h"

#include "dialogs/resource.h"
#include "dialogs/CUID_ParAssignMultiple.h"
#include "dialogs/CUID_ParFilter.h"
#include "dialogs/CUID_ParSpread.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "dialogs/ParameterCells.h"
#include "dialogs/ServedProject.h"
#include "framework/CDS_StringList.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/ILayoutObject.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "model/CDS_LoadFileData2.h"
#include "model/CDS_SystemManager.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Menu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

using namespace vell::parametercells;

// The four columns share this many units: two wide and two narrow, so 2 × 150 + 2 × 60 = 420.
constexpr int kWidthUnits = 420;
constexpr int kWideColumn = 150;
constexpr int kNarrowColumn = 60;
constexpr LONG kEditedTargets = 0x40E;
constexpr LONG kEditedSweptTargets = 0x20E;
constexpr LONG kEveryTargetButTheGroups = 0x8100;
constexpr LONG kActionChanged = 2;

// Gives null when there is no manager, no object of that identifier, or an object that is not a
// parameter.
IParameter* ParameterOf(CDS_SystemManager* manager, DWORD id)
{
    return manager ? vell::QueryBorrowed<IParameter>(manager->GetObjectFromID(id), IID_IParameter) : nullptr;
}

// The unit is one of the pieces of the list (pieces end at "\n").
bool UnitListHolds(const CString& unitList, const CString& unit)
{
    // Walks the list piece by piece, so "m\nmm\nkm" holds "mm" but not "k". An empty list holds
    // nothing.
    int start = 0;
    while (start < unitList.GetLength()) {
        int end = unitList.Find('\n', start);
        if (end < 0)
            end = unitList.GetLength();
        if (unitList.Mid(start, end - start) == unit)
            return true;
        start = end + 1;
    }
    return false;
}

// The announcement of an edited row tells the sweep page whether the parameter is swept now.
LONG EditedTargets(IParameter& parameter)
{
    // Passed as the update targets for one stored row.
    return parameter.GetMode() == PARAMETER_MODE_SWEEP ? kEditedSweptTargets : kEditedTargets;
}

// The value the By Value order compares: the number of every type (a choice by its index, a string
// by its leading number); a parameter that does not resolve, or whose value is no number, comes first.
double SortValueOf(IParameter* parameter)
{
    // Negative infinity sorts before every number, so unresolved parameters lead the By Value
    // order.
    constexpr double kFirst = -std::numeric_limits<double>::infinity();
    if (!parameter)
        return kFirst;
    const PARAMETER record = PARAMETER().ReadFrom(parameter);
    double value = kFirst;
    switch (parameter->GetType()) {
    case PARAMETER_TYPE_BOOLEAN:
        value = record.m_bValue;
        break;
    case PARAMETER_TYPE_CHOICE:
        value = record.m_nChoice;
        break;
    case PARAMETER_TYPE_FLOAT:
        value = record.m_dValue;
        break;
    case PARAMETER_TYPE_INTEGER:
        value = record.m_nValue;
        break;
    case PARAMETER_TYPE_STRING:
        value = TextToDouble(record.m_strValue);
        break;
    default:
        break;
    }
    // A NaN would break the strict ordering used by the sort, so it is mapped to the first
    // position too.
    return std::isnan(value) ? kFirst : value;
}

// A typed number outside the parameter's range becomes the bound it passed, in the parameter's own
// form of that bound; `clamped` is set when it moved.
template <class Value>
Value ClampToRange(Value typed, double minimum, double maximum, std::type_identity_t<Value> atMinimum,
                   std::type_identity_t<Value> atMaximum, bool& clamped)
{
    // Compares in the typed value's own type against the double bounds. With a range of 0 to 10, a
    // typed 12 becomes the maximum and `clamped` is set. If both tests pass, the maximum wins.
    Value result = typed;
    if (typed < minimum) {
        result = atMinimum;
        clamped = true;
    }
    if (maximum < typed) {
        result = atMaximum;
        clamped = true;
    }
    return result;
}

} // namespace

IExtObject* vell::OwningComponentOf(CDS_SystemManager* manager, DWORD parameterId)
{
    if (!manager)
        return nullptr;
    // The owner is the parameter's parent. When there is none, the component is looked up by the
    // parameter's own identifier instead.
    IExtObject* parameter = manager->GetObjectFromID(parameterId);
    IExtObject* owner = parameter ? manager->GetObjectFromID(parameter->GetParentID()) : nullptr;
    if (!owner)
        owner = manager->GetComponentFromID(parameterId);
    // Answers the owner only when it is a component, so any other parent gives null.
    return vell::QueryBorrowed<IComponent>(owner, IID_IComponent) ? owner : nullptr;
}

std::optional<CString> vell::ComponentTypeOfParameter(CDS_SystemManager* manager, DWORD parameterId)
{
    // Gives nullopt when the parameter resolves to no component.
    IComponent* component =
        vell::QueryBorrowed<IComponent>(vell::OwningComponentOf(manager, parameterId), IID_IComponent);
    if (!component)
        return std::nullopt;
    return component->GetLibraryName();
}

// Every context-menu command routes here, because OnRButtonDown tracks the popup with this grid as
// its owner.
BEGIN_MESSAGE_MAP(CUIC_ParameterGrid, CGXGridWnd)
    ON_COMMAND(ID_PARAMETER_ASSIGN_MULTIPLE, OnAssignMultiple)
    ON_COMMAND(ID_PARAMETER_SPREAD, OnSpread)
    ON_COMMAND(ID_PARAMETER_LOAD_FROM_FILE, OnLoadFromFile)
    ON_COMMAND(ID_PARAMETER_COPY, OnCopy)
    ON_COMMAND(ID_PARAMETER_PASTE, OnPaste)
    ON_COMMAND(ID_PARAMETER_FILTER, OnFilter)
    ON_COMMAND_RANGE(ID_SORT_LAYOUT_ORDER, ID_SORT_VERTICAL_POSITION, OnSort)
END_MESSAGE_MAP()

CUIC_ParameterGrid::CUIC_ParameterGrid() = default;

CUIC_ParameterGrid::~CUIC_ParameterGrid() = default;

CDS_SystemManager* CUIC_ParameterGrid::SystemManager() const
{
    // Uses the parent bar's manager when the parent is a CUID_ParameterGroup, and the served one
    // otherwise.
    CUID_ParameterGroup* bar = Bar();
    return bar != nullptr ? bar->GetSystemManager() : vell::ServedSystemManager(nullptr);
}

CUID_ParameterGroup* CUIC_ParameterGrid::Bar() const
{
    return dynamic_cast<CUID_ParameterGroup*>(GetParent());
}

void CUIC_ParameterGrid::Clear()
{
    // The sorted list is left alone here. It empties at the next SyncSortedList, because the
    // parameter list is then null.
    m_strGroup.Empty();
    m_strUnits.Empty();
    m_pParameterList = nullptr;
    m_filterList.RemoveAll();
}

void CUIC_ParameterGrid::Rebuild()
{
    // Units are converted first, so the rows show the converted values.
    ConvertUnits();
    SyncSortedList();

    ROWCOL rowCount = 0;
    CDS_SystemManager* manager = SystemManager();
    // Counts with the same test as FillRows, so that each counted row gets filled.
    const IdList& list = DisplayList();
    for (POSITION position = list.GetHeadPosition(); position;) {
        const DWORD id = list.GetNext(position);
        if (IParameter* parameter = ParameterOf(manager, id); parameter && IsShown(id, *parameter))
            ++rowCount;
    }

    // Repaints are held and undo is off while the rows are rewritten, so the rebuild's writes
    // cannot be undone. The earlier lock state is put back afterwards.
    const BOOL wasLocked = LockUpdate(TRUE);
    GetParam()->EnableUndo(FALSE);
    SetupColumns(rowCount);
    FillRows();
    GetParam()->EnableUndo(TRUE);
    LockUpdate(wasLocked);
    Redraw();
}

const CUIC_ParameterGrid::IdList& CUIC_ParameterGrid::DisplayList() const
{
    // With no parameter list and layout order, there are no rows.
    static const IdList kEmpty;
    if (m_nSortOrder != SortLayoutOrder)
        return m_sortedList;
    return m_pParameterList ? *m_pParameterList : kEmpty;
}

bool CUIC_ParameterGrid::InFilter(DWORD id) const
{
    return m_filterList.Find(id) != nullptr;
}

bool CUIC_ParameterGrid::IsShown(DWORD id, IParameter& parameter) const
{
    const CString group = parameter.GetGroupName();
    // A parameter with no group is never shown, even when the grid's group is empty too.
    return !group.IsEmpty() && group == m_strGroup && InFilter(id);
}

void CUIC_ParameterGrid::ConvertUnits()
{
    CDS_SystemManager* manager = SystemManager();
    // Without a chosen unit there is nothing to convert to; a unit that is not one of a parameter's
    // alternatives would leave it with a unit its component does not know.
    if (!manager || !m_pParameterList || m_strGroup.IsEmpty() || m_strUnits.IsEmpty())
        return;
    // Set as soon as a parameter, read back after its apply, is not equal to the record that was
    // applied. Later parameters are not compared.
    bool changed = false;
    for (POSITION position = m_pParameterList->GetHeadPosition(); position;) {
        const DWORD id = m_pParameterList->GetNext(position);
        IParameter* parameter = ParameterOf(manager, id);
        // Skips parameters of other groups, those with no unit, script-mode ones, and those whose
        // alternatives lack the chosen unit.
        if (!parameter || parameter->GetGroupName() != m_strGroup || parameter->GetUnit().IsEmpty()
            || parameter->GetMode() == PARAMETER_MODE_SCRIPT || !UnitListHolds(parameter->GetUnitChoices(), m_strUnits))
            continue;
        IComponent* component = vell::QueryBorrowed<IComponent>(vell::OwningComponentOf(manager, id), IID_IComponent);
        if (!component)
            continue;
        PARAMETER record;
        record.ReadFrom(parameter);
        record.m_strUnit = m_strUnits;
        CString message;
        LONG status = 0;
        // The component applies the record. Its message and status are not looked at.
        component->ApplyParameterRecord(record, &message, &status);
        if (!changed) {
            PARAMETER applied;
            applied.ReadFrom(parameter);
            changed = applied.IsEqual(record) == FALSE;
        }
    }
    // One design-version update covers every conversion of the pass.
    if (changed)
        manager->UpdateDesignVersion(manager->GetCurrentDesignVersionID(), kActionChanged, kEveryTargetButTheGroups);
}

void CUIC_ParameterGrid::SyncSortedList()
{
    if (!m_pParameterList) {
        m_sortedList.RemoveAll();
        return;
    }
    // New identifiers go to the tail, so the order already sorted is kept for the rest.
    for (POSITION position = m_pParameterList->GetHeadPosition(); position;) {
        const DWORD id = m_pParameterList->GetNext(position);
        if (!m_sortedList.Find(id))
            m_sortedList.AddTail(id);
    }
    for (POSITION position = m_sortedList.GetHeadPosition(); position;) {
        // The position is saved before GetNext moves past it, so removing it leaves the walk
        // valid.
        const POSITION current = position;
        if (!m_pParameterList->Find(m_sortedList.GetNext(position)))
            m_sortedList.RemoveAt(current);
    }
}

void CUIC_ParameterGrid::SetupColumns(ROWCOL rowCount)
{
    // Column 0, the row headers, is hidden.
    SetRowCount(rowCount, GX_NOREDRAW);
    SetColCount(ColMode, GX_NOREDRAW);
    HideCols(0, 0, TRUE, GX_NOREDRAW);
    const CGXStyle title = CGXStyle().SetFont(CGXFont().SetSize(8));
    const std::pair<ROWCOL, const char*> titles[] = {
        {ColComponent, "Component"}, {ColParameter, "Parameter"}, {ColValue, "Value"}, {ColMode, "Mode"}};
    for (const auto& [column, text] : titles)
        SetStyleRange(CGXRange(0, column), CGXStyle(title).SetValue(text), gxOverride, 0, GX_NOREDRAW);

    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    // Scales by client width: 840 pixels give the wide columns 300 each and the narrow ones 120.
    SetColWidth(ColComponent, ColParameter, width * kWideColumn / kWidthUnits, GX_NOREDRAW);
    SetColWidth(ColValue, ColMode, width * kNarrowColumn / kWidthUnits, GX_NOREDRAW);
    SetRowHeight(0, rowCount, kRowHeight, GX_NOREDRAW);
}

void CUIC_ParameterGrid::FillRows()
{
    CDS_SystemManager* manager = SystemManager();
    const ROWCOL rowCount = GetRowCount();
    ROWCOL row = 0;
    const IdList& list = DisplayList();
    // The program writes read-only cells too; the user stays kept out of them.
    const BOOL locked = GetParam()->IsLockReadOnly();
    GetParam()->SetLockReadOnly(FALSE);
    // The row bound stops the fill at the rows counted. Rows are numbered from 1.
    for (POSITION position = list.GetHeadPosition(); position && row < rowCount;) {
        const DWORD id = list.GetNext(position);
        IParameter* parameter = ParameterOf(manager, id);
        if (parameter && IsShown(id, *parameter))
            SetRow(id, *parameter, ++row);
    }
    GetParam()->SetLockReadOnly(locked);
}

void CUIC_ParameterGrid::SetRow(DWORD id, IParameter& parameter, ROWCOL row)
{
    CDS_SystemManager* manager = SystemManager();
    SetRowHeight(row, row, kRowHeight, GX_NOREDRAW);

    IExtObject* component = vell::OwningComponentOf(manager, id);
    // Component and Parameter cells are bold, read-only and disabled.
    const CGXStyle fixed = CGXStyle().SetReadOnly(TRUE).SetEnabled(FALSE).SetFont(CGXFont().SetBold(TRUE));
    SetStyleRange(CGXRange(row, ColComponent), CGXStyle(fixed).SetValue(component ? component->GetName() : CString()),
                  gxCopy, 0, GX_NOREDRAW);

    IExtObject* object = manager->GetObjectFromID(id);
    CString name = object ? object->GetName() : CString();
    const CString unit = parameter.GetUnit();
    if (!unit.IsEmpty())
        name += " (" + unit + ")";
    CString sid;
    // Written in decimal and read back with strtoul in GetParameterAt. This attribute is the only
    // link from a row to its parameter.
    sid.Format("%lu", static_cast<unsigned long>(id));
    SetStyleRange(CGXRange(row, ColParameter), CGXStyle(fixed).SetValue(name).SetUserAttribute(IDS_UA_SID, sid),
                  gxCopy, 0, GX_NOREDRAW);

    int lines = 1;
    SetStyleRange(CGXRange(row, ColValue), ValueCellStyle(parameter, lines), gxCopy, 0, GX_NOREDRAW);
    // A value cell that asks for several lines gets a taller row: 3 lines make three times
    // kRowHeight.
    if (lines > 1)
        SetRowHeight(row, row, lines * kRowHeight, GX_NOREDRAW);

    CGXStyle mode;
    ModeCellStyle(parameter, mode);
    SetStyleRange(CGXRange(row, ColMode), mode, gxCopy, 0, GX_NOREDRAW);
    ColourRow(row);
}

void CUIC_ParameterGrid::ColourRow(ROWCOL row)
{
    // Finds the parameter through the row's identifier, so a row with none keeps its colours.
    IParameter* parameter = ParameterAt(row);
    if (!parameter)
        return;
    // The text colour of the Parameter column shows the mode. The Value and Mode cells get the
    // edit background.
    SetStyleRange(CGXRange(row, ColParameter), CGXStyle().SetTextColor(ModeTextColor(parameter->GetMode())),
                  gxOverride, 0, GX_NOREDRAW);
    SetStyleRange(CGXRange(row, ColValue, row, ColMode), CGXStyle().SetInterior(EditBackground), gxOverride, 0,
                  GX_NOREDRAW);
    Redraw();
}

IExtObject* CUIC_ParameterGrid::GetParameterAt(ROWCOL row) const
{
    CDS_SystemManager* manager = SystemManager();
    // Rows outside 1 to the row count, or with no manager, give null.
    if (!manager || row < 1 || row > GetRowCount())
        return nullptr;
    CGXStyle style;
    GetStyleRowCol(row, ColParameter, style);
    const CString& sid = style.GetUserAttribute(IDS_UA_SID);
    if (sid.IsEmpty())
        return nullptr;
    return manager->GetObjectFromID(static_cast<DWORD>(std::strtoul(sid.GetString(), nullptr, 10)));
}

IParameter* CUIC_ParameterGrid::ParameterAt(ROWCOL row) const
{
    return vell::QueryBorrowed<IParameter>(GetParameterAt(row), IID_IParameter);
}

BOOL CUIC_ParameterGrid::SetValueFromText(IParameter* p, const CString& text, BOOL bNoClamp)
{
    // With no parameter there is nothing to clamp, so the answer is TRUE.
    if (!p)
        return TRUE;
    // In script mode the text is taken as the script, whatever the parameter's type.
    if (p->GetMode() == PARAMETER_MODE_SCRIPT) {
        p->SetScript(text);
        return TRUE;
    }
    // With the check off the parameter's setters take every value: the grid decides on the range.
    p->EnableValidation(FALSE);
    bool clamped = false;
    switch (p->GetType()) {
    case PARAMETER_TYPE_BOOLEAN:
        p->SetBooleanValue(TextToLong(text));
        break;
    case PARAMETER_TYPE_CHOICE:
        // Text that names no choice leaves the choice as it was.
        if (const CDS_StringList* list = ChoicesOf(*p)) {
            const LONG index = ChoiceIndex(*list, text);
            if (index >= 0) {
                CDS_StringList choice(*list);
                choice.SetSelection(index);
                p->SetChoiceValue(choice);
            }
        }
        break;
    case PARAMETER_TYPE_FLOAT: {
        const double typed = TextToDouble(text);
        // With bNoClamp set, the typed number goes in as it is, even outside the range.
        p->SetValue(bNoClamp ? typed
                             : ClampToRange(typed, p->GetMinimum(), p->GetMaximum(), p->GetMinimum(),
                                            p->GetMaximum(), clamped));
        break;
    }
    case PARAMETER_TYPE_INTEGER: {
        const LONG typed = TextToLong(text);
        p->SetIntegerValue(bNoClamp ? typed
                                    : ClampToRange(typed, p->GetMinimum(), p->GetMaximum(), p->GetMinimumInt(),
                                                   p->GetMaximumInt(), clamped));
        break;
    }
    case PARAMETER_TYPE_STRING:
        p->SetStringValue(text);
        break;
    default:
        break;
    }
    p->EnableValidation(TRUE);
    // FALSE only when a number was moved to a bound.
    return clamped ? FALSE : TRUE;
}

void CUIC_ParameterGrid::NotifyParameterChanged(IExtObject* object)
{
    CDS_SystemManager* manager = SystemManager();
    // Reported as a changed parameter, with the same targets as a unit conversion.
    if (manager && object)
        manager->UpdateParameter(object->GetID(), kActionChanged, kEveryTargetButTheGroups);
}

void CUIC_ParameterGrid::StoreRow(ROWCOL row, bool rebuild)
{
    CDS_SystemManager* manager = SystemManager();
    IExtObject* object = GetParameterAt(row);
    IParameter* parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
    if (!manager || !parameter)
        return;
    // The identifier is read before the rebuild refills the rows.
    const DWORD id = object->GetID();
    // Cell edits are stored unclamped.
    SetValueFromText(parameter, GetValueRowCol(row, ColValue), TRUE);
    const LONG mode = ModeOfName(GetValueRowCol(row, ColMode));
    // Mode text that names no mode leaves the mode unchanged.
    if (mode >= 0)
        parameter->SetMode(mode);
    if (rebuild)
        Rebuild();
    // Reports after the rebuild, with targets that say whether the parameter is now swept.
    manager->UpdateParameter(id, kActionChanged, EditedTargets(*parameter));
    ColourRow(row);
}

BOOL CUIC_ParameterGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    // Edits of header cells store nothing.
    if (nRow == 0 || nCol == 0)
        return TRUE;
    StoreRow(nRow, true);
    return TRUE;
}

void CUIC_ParameterGrid::StoreAllRows()
{
    // Rows are stored without a rebuild each; the caller chooses whether to refresh.
    for (ROWCOL row = 1; row <= GetRowCount(); ++row)
        StoreRow(row, false);
}

bool CUIC_ParameterGrid::TouchesModeColumn() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    // True when the current cell is in the Mode column, or when Mode is among the selected
    // columns.
    if (GetCurrentCell(row, col) && col == ColMode)
        return true;
    CRowColArray columns;
    GetSelectedCols(columns, FALSE, TRUE);
    return std::find(columns.begin(), columns.end(), ColMode) != columns.end();
}

BOOL CUIC_ParameterGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    // Delete would empty the Mode cells, which name no mode.
    if (nMessage == WM_KEYDOWN && nChar == VK_DELETE && TouchesModeColumn())
        return TRUE;
    return CGXGridWnd::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

CRowColArray CUIC_ParameterGrid::SelectedDataRows() const
{
    CRowColArray rows;
    GetSelectedRows(rows, FALSE, TRUE);
    // The header row can be part of the selection, but it holds no parameter.
    rows.erase(std::remove(rows.begin(), rows.end(), ROWCOL{0}), rows.end());
    return rows;
}

void CUIC_ParameterGrid::FinishBulk(const std::vector<IExtObject*>& changed, bool clamped)
{
    // Identifiers are kept, and each object is looked up again after the rebuild before it is
    // reported.
    std::vector<DWORD> ids;
    for (IExtObject* object : changed)
        ids.push_back(object->GetID());
    Rebuild();
    if (clamped) {
        // One warning covers every clamped value of the command.
        if (CUID_ParameterGroup* bar = Bar())
            bar->ShowWarning(kClampedWarning);
    }
    CDS_SystemManager* manager = SystemManager();
    for (DWORD id : ids) {
        if (IExtObject* object = manager ? manager->GetObjectFromID(id) : nullptr)
            NotifyParameterChanged(object);
    }
}

void CUIC_ParameterGrid::SetSelectedRows(const std::function<std::optional<CString>(IParameter*)>& textFor)
{
    std::vector<IExtObject*> changed;
    bool clamped = false;
    for (ROWCOL row : SelectedDataRows()) {
        IExtObject* object = GetParameterAt(row);
        IParameter* parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
        const std::optional<CString> text = textFor(parameter);
        // A nullopt ends the whole walk, leaving later rows untouched. A row with no parameter is
        // passed over, though it still asks for its text.
        if (!text)
            break;
        if (!parameter)
            continue;
        // Bulk values are clamped to each parameter's range, unlike cell edits.
        clamped |= SetValueFromText(parameter, *text, FALSE) == FALSE;
        changed.push_back(object);
    }
    FinishBulk(changed, clamped);
}

void CUIC_ParameterGrid::AssignMultiple(const CString& value)
{
    SetSelectedRows([&](IParameter*) { return std::optional<CString>(value); });
}

void CUIC_ParameterGrid::SpreadValues(const CString& startValue, const CString& increment)
{
    const double step = TextToDouble(increment);
    double value = TextToDouble(startValue);
    // Only rows with a parameter take a step.
    SetSelectedRows([&](IParameter* parameter) {
        // Start 100 and increment 5 give 100, 105 and 110 to three parameter rows.
        CString text;
        if (parameter) {
            text.Format("%f", value);
            value += step;
        }
        return std::optional<CString>(text);
    });
}

void CUIC_ParameterGrid::LoadValues(const CArray<double, double>& values)
{
    INT_PTR next = 0;
    SetSelectedRows([&](IParameter*) {
        // With three values and five selected rows, the first three rows are set and the rest
        // stay.
        if (next >= values.GetSize())
            return std::optional<CString>();
        CString text;
        text.Format("%f", values[next++]);
        return std::optional<CString>(text);
    });
}

CString CUIC_ParameterGrid::SpreadIncrementFor(double firstValue)
{
    // The logarithm of 0 is -inf, and a non-finite exponent has no integer: both propose no step.
    if (firstValue == 0.0 || !std::isfinite(firstValue))
        return "0.00";
    // A first value of 250 gives exponent 2 and the step "1.00". A value of 12345 gives exponent 4
    // and the step "100.00".
    const int exponent = static_cast<int>(std::trunc(std::log10(std::fabs(firstValue))));
    CString increment;
    increment.Format("%.2f", std::pow(10.0, exponent - 2));
    return increment;
}

void CUIC_ParameterGrid::ProposeSpread(CString& startValue, CString& increment) const
{
    CRowColArray rows;
    GetSelectedRows(rows, FALSE, TRUE);
    // With no selection the dialog proposes a start of 100.0 and a step of 1.
    if (rows.empty()) {
        startValue = "100.0";
        increment.Format("%f", 1.0);
        return;
    }
    // A selected header row stands for row 1.
    const ROWCOL first = rows.front() == 0 ? 1 : rows.front();
    startValue = GetValueRowCol(first, ColValue);
    increment = SpreadIncrementFor(TextToDouble(startValue));
}

void CUIC_ParameterGrid::ReplaceFilter(const IdList& ids)
{
    m_filterList.RemoveAll();
    // Appends a copy of every identifier in the given list.
    m_filterList.AddTail(&ids);
}

void CUIC_ParameterGrid::AddToFilter(DWORD id, BOOL bForce)
{
    // A forced identifier is appended even when it is already in the filter, which can leave
    // duplicates.
    if (bForce) {
        m_filterList.AddTail(id);
        return;
    }
    if (InFilter(id))
        return;
    CDS_SystemManager* manager = SystemManager();
    // A parameter with no component counts as the empty type, so all such parameters share one
    // type.
    const CString type = vell::ComponentTypeOfParameter(manager, id).value_or(CString());
    const auto sameType = [&](DWORD other) {
        return vell::ComponentTypeOfParameter(manager, other).value_or(CString()) == type;
    };
    // Counts the parameters of this component type in the whole list, this one included. A lone
    // parameter of its type gives 1 and is shown.
    int listed = 0;
    if (m_pParameterList) {
        for (POSITION position = m_pParameterList->GetHeadPosition(); position;)
            listed += sameType(m_pParameterList->GetNext(position)) ? 1 : 0;
    }
    // A type seen for the first time shows; a type the user filtered out stays hidden.
    bool shown = listed < 2;
    // Otherwise it shows only when some filtered identifier already has its type.
    for (POSITION position = m_filterList.GetHeadPosition(); position && !shown;)
        shown = sameType(m_filterList.GetNext(position));
    if (shown)
        m_filterList.AddTail(id);
}

void CUIC_ParameterGrid::RemoveFromFilter(DWORD id)
{
    // Every occurrence goes, including duplicates left by forced additions.
    while (POSITION position = m_filterList.Find(id))
        m_filterList.RemoveAt(position);
}

void CUIC_ParameterGrid::SortParameters()
{
    std::vector<DWORD> ids;
    if (m_pParameterList) {
        for (POSITION position = m_pParameterList->GetHeadPosition(); position;)
            ids.push_back(m_pParameterList->GetNext(position));
    }
    CDS_SystemManager* manager = SystemManager();
    const auto componentOf = [manager](DWORD id) { return vell::OwningComponentOf(manager, id); };
    // Each order compares one key per identifier; ties keep no particular order.
    switch (m_nSortOrder) {
    case SortValue: {
        const auto key = [&](DWORD id) { return SortValueOf(ParameterOf(manager, id)); };
        // Ascending numbers; unresolved parameters come first.
        std::stable_sort(ids.begin(), ids.end(), [&](DWORD a, DWORD b) { return key(a) < key(b); });
        break;
    }
    case SortComponentName: {
        const auto key = [&](DWORD id) {
            IExtObject* component = componentOf(id);
            return component ? component->GetName() : CString();
        };
        std::stable_sort(ids.begin(), ids.end(),
                         [&](DWORD a, DWORD b) { return std::strcmp(key(a).GetString(), key(b).GetString()) < 0; });
        break;
    }
    case SortVerticalPosition: {
        const auto key = [&](DWORD id) {
            ILayoutObject* layoutObject = vell::QueryBorrowed<ILayoutObject>(componentOf(id), IID_ILayoutObject);
            // Ordered by the top edge of the component's rectangle. A component with no layout
            // object counts as 0.
            return layoutObject ? layoutObject->GetRect().top : 0;
        };
        std::stable_sort(ids.begin(), ids.end(), [&](DWORD a, DWORD b) { return key(a) < key(b); });
        break;
    }
    // In layout order the ids are not moved, so the sorted list becomes a copy of the parameter
    // list.
    default:
        break;
    }
    m_sortedList.RemoveAll();
    for (DWORD id : ids)
        m_sortedList.AddTail(id);
}

void CUIC_ParameterGrid::SetMenuStates(CMenu& popup) const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The row commands need a current cell and at least one row.
    const bool noData = !GetCurrentCell(row, col) || GetRowCount() == 0;
    for (UINT id : {ID_PARAMETER_SPREAD, ID_PARAMETER_LOAD_FROM_FILE, ID_PARAMETER_ASSIGN_MULTIPLE, ID_PARAMETER_COPY, ID_PARAMETER_PASTE})
        popup.EnableMenuItem(id, MF_BYCOMMAND | (noData ? MF_GRAYED : MF_ENABLED));
    popup.EnableMenuItem(ID_PARAMETER_FILTER, MF_BYCOMMAND | MF_ENABLED);
    // Items that open a submenu are greyed while there are fewer than two rows.
    for (int position = 0; position < popup.GetMenuItemCount(); ++position) {
        if (popup.GetSubMenu(position))
            popup.EnableMenuItem(static_cast<UINT>(position),
                                 MF_BYPOSITION | (GetRowCount() < 2 ? MF_GRAYED : MF_ENABLED));
    }
}

void CUIC_ParameterGrid::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    CMenu* popup = nullptr;
    // The popup is found by its title. A menu resource that fails to load, or has no such title,
    // shows nothing.
    for (int position = 0; position < menu.GetMenuItemCount() && !popup; ++position) {
        CString title;
        menu.GetMenuString(static_cast<UINT>(position), title, MF_BYPOSITION);
        if (title == kMenuTitle)
            popup = menu.GetSubMenu(position);
    }
    if (!popup)
        return;
    SetMenuStates(*popup);
    // The click arrives in client coordinates, but the popup is placed in screen coordinates.
    ClientToScreen(&point);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CUIC_ParameterGrid::OnAssignMultiple()
{
    CUID_ParAssignMultiple dialog(this);
    // The value the dialog proposes before the user types.
    dialog.m_strValue = "100.00";
    if (dialog.DoModal() == IDOK)
        AssignMultiple(dialog.m_strValue);
}

void CUIC_ParameterGrid::OnSpread()
{
    CUID_ParSpread dialog(this);
    ProposeSpread(dialog.m_strStartValue, dialog.m_strIncrement);
    if (dialog.DoModal() == IDOK)
        SpreadValues(dialog.m_strStartValue, dialog.m_strIncrement);
}

void CUIC_ParameterGrid::OnLoadFromFile()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, "All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    CDS_LoadFileData2 reader;
    CArray<double, double> values;
    // A file that cannot be read changes nothing, silently; only a choice that is no file at all (a
    // device, a pipe, a folder, a huge file) is worth a word, as the user may not see why.
    if (!reader.Load(dialog.GetPathName().GetString(), values)) {
        if (reader.IsRefusedFile())
            AfxMessageBox(reader.GetMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Values go to the selected rows in order, until either runs out.
    LoadValues(values);
}

void CUIC_ParameterGrid::OnCopy()
{
    Copy();
}

void CUIC_ParameterGrid::OnPaste()
{
    // Rows are stored only when the paste succeeded. Each row is read back from its cells, with no
    // rebuild in between.
    if (Paste())
        StoreAllRows();
}

void CUIC_ParameterGrid::OnFilter()
{
    CUID_ParFilter dialog(this);
    dialog.SetSystemManager(SystemManager());
    dialog.SetParameterList(m_pParameterList);
    dialog.SetShownList(&m_filterList);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog's result replaces the whole filter, and the grid is redrawn from it.
    ReplaceFilter(*dialog.GetResult());
    Rebuild();
}

void CUIC_ParameterGrid::OnSort(UINT nID)
{
    // The command's offset from ID_SORT_LAYOUT_ORDER is taken as the sort order, so the commands
    // in the range must follow the order of the sort values.
    m_nSortOrder = static_cast<int>(nID - ID_SORT_LAYOUT_ORDER);
    if (CUID_ParameterGroup* bar = Bar())
        bar->RefreshKeepGroup();
    // The sort comes before the rebuild, so SyncSortedList in Rebuild starts from the new order.
    SortParameters();
    Rebuild();
}

// The grid of the parameter group bar: one row per parameter of the bar's chosen group, with the
// owning component, the parameter and its unit, the value and the mode. Values and modes are edited
// in place and written straight into the parameters; the right-click menu assigns, spreads, loads,
// copies and pastes values over the selected rows, filters the rows by component type and sorts
// them. Every rebuild first converts the group's parameters to the bar's chosen unit.
//
// A row knows its parameter by the "SID" user attribute of its Parameter cell: the parameter's
// object identifier in decimal, looked up through the system manager of the project the bar serves.
#pragma once

#include "dialogs/Commands.h"
#include "platform/base/CArray.h"
#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/qt/GXGrid.h"

#include <functional>
#include <optional>
#include <vector>

class CDS_SystemManager;
class CMenu;
class CUID_ParameterGroup;
struct IExtObject;
struct IParameter;

namespace vell {
// The component that owns the parameter (it may sit inside an open subsystem); null when it cannot be
// reached or is no component.
IExtObject* OwningComponentOf(CDS_SystemManager* manager, DWORD parameterId);
// The library name of that component; nothing when it cannot be reached.
std::optional<CString> ComponentTypeOfParameter(CDS_SystemManager* manager, DWORD parameterId);
} // namespace vell

class CUIC_ParameterGrid : public CGXGridWnd {
public:
    using IdList = CList<DWORD, DWORD>;

    enum Column : ROWCOL { ColComponent = 1, ColParameter = 2, ColValue = 3, ColMode = 4 };
    enum SortOrder : int { SortLayoutOrder = 0, SortValue = 1, SortComponentName = 2, SortVerticalPosition = 3 };

    // The user attribute of the Parameter cell that holds the parameter's identifier ("SID").
    static constexpr WORD IDS_UA_SID = 61448;
    // The commands of the right-click menu, as the grid names them.
    // The "Parameter Group" popup of the context menus.
    static constexpr const char* kMenuTitle = "Parameter Group";
    static constexpr const char* kClampedWarning = "Some out of range values were adjusted.";

    static constexpr COLORREF NormalText = RGB(0, 0, 0);
    static constexpr COLORREF OptimizeText = RGB(0, 100, 0);
    static constexpr COLORREF SweepText = RGB(255, 0, 0);
    static constexpr COLORREF ScriptText = RGB(215, 107, 0);
    static constexpr COLORREF EditBackground = RGB(245, 245, 255);

    CUIC_ParameterGrid();
    ~CUIC_ParameterGrid() override;

    // Set by the bar. The list is the bar's and must outlive the grid's use of it.
    void SetGroup(const CString& group) { m_strGroup = group; }
    const CString& GetGroup() const { return m_strGroup; }
    void SetUnits(const CString& units) { m_strUnits = units; }
    const CString& GetUnits() const { return m_strUnits; }
    void SetParameterList(IdList* pList) { m_pParameterList = pList; }
    // Forgets group, units, list and filter.
    void Clear();
    // Converts the group to the units, then lays out and fills one row per shown parameter.
    void Rebuild();
    // Lets the parameter show; unless forced, only when its component type is new or already shown.
    void AddToFilter(DWORD id, BOOL bForce);
    void RemoveFromFilter(DWORD id);
    const IdList& GetFilterList() const { return m_filterList; }
    const IdList& GetSortedList() const { return m_sortedList; }
    int GetSortOrder() const { return m_nSortOrder; }
    void SetSortOrder(int order) { m_nSortOrder = order; }

    // The row's object (null when the row has no identifier or it no longer resolves).
    IExtObject* GetParameterAt(ROWCOL row) const;
    // Writes the text as the parameter's value (or script in Script mode), past the parameter's own
    // range check; unless bNoClamp a number outside the range is brought to its bound. FALSE when a
    // value was brought to a bound.
    BOOL SetValueFromText(IParameter* p, const CString& text, BOOL bNoClamp);
    // The change notice of a bulk command.
    void NotifyParameterChanged(IExtObject* object);
    // Orders the sorted list by the sort order.
    void SortParameters();
    void ColourRow(ROWCOL row);

    // The bulk commands after their dialogs: each works on the selected rows, rebuilds, warns once
    // when values were brought to a bound and announces every row it changed.
    void AssignMultiple(const CString& value);
    void SpreadValues(const CString& startValue, const CString& increment);
    void LoadValues(const CArray<double, double>& values);
    // The filter takes exactly these identifiers.
    void ReplaceFilter(const IdList& ids);
    // Stores every row as an edit would and announces it; after a paste.
    void StoreAllRows();
    // The start value and increment the spread dialog opens with.
    void ProposeSpread(CString& startValue, CString& increment) const;
    // The increment proposed for a first value: 10^(e-2) with e the truncated decimal exponent.
    static CString SpreadIncrementFor(double firstValue);
    // Enables the popup's items as the grid stands now.
    void SetMenuStates(CMenu& popup) const;

    // The commands.
    void OnAssignMultiple();
    void OnSpread();
    void OnLoadFromFile();
    void OnCopy();
    void OnPaste();
    void OnFilter();
    void OnSort(UINT nID);

    // The kit's hooks.
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CUID_ParameterGroup* Bar() const;
    // The bar's project; a grid outside a bar serves the active project.
    CDS_SystemManager* SystemManager() const;
    IParameter* ParameterAt(ROWCOL row) const;
    // The data rows of the selection (the current cell counting as selected), ascending.
    CRowColArray SelectedDataRows() const;
    const IdList& DisplayList() const;
    bool IsShown(DWORD id, IParameter& parameter) const;
    bool InFilter(DWORD id) const;
    void ConvertUnits();
    void SyncSortedList();
    void SetupColumns(ROWCOL rowCount);
    void FillRows();
    void SetRow(DWORD id, IParameter& parameter, ROWCOL row);
    // Stores the row's Value and Mode cells into its parameter and announces the change.
    void StoreRow(ROWCOL row, bool rebuild);
    // Gives each selected row's parameter the text `textFor` answers for it (null for a row without
    // one, whose answer is passed over); nothing ends the walk. Then rebuilds, warns and announces.
    void SetSelectedRows(const std::function<std::optional<CString>(IParameter*)>& textFor);
    void FinishBulk(const std::vector<IExtObject*>& changed, bool clamped);
    bool TouchesModeColumn() const;

    CString m_strGroup;
    CString m_strUnits;
    IdList* m_pParameterList = nullptr;
    IdList m_sortedList{10};
    IdList m_filterList{10};
    int m_nSortOrder = SortLayoutOrder;
};

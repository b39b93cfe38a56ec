/*
 * Shows the sweep values of swept parameters as an editable grid: one column per parameter of the
 * current design version and one row per iteration. Identifiers are collected from every design
 * version's layouts, descending into inner layouts. RefillNow keeps only those of the current
 * version, records the parameter for each column in m_ColumnParameters and fills header and data
 * cells. Edits, pastes and the spread commands map a cell back to its parameter through that
 * record, write the value into the iteration, read back what the parameter kept into the cell, and
 * notify the system manager. Row 0 holds the owner, row 1 the name and unit, and row r holds
 * iteration r-2.
 */
#include "browser/CVellich_DesignIterGridView.h"

#include "browser/GridPageObjects_p.h"
#include "browser/PageProject.h"
#include "browser/resource.h"
#include "browser/CUI_TreePrPage.h"
#include "framework/CDS_StringList.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CPrintInfo.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/PdfPrinting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CVellich_DesignIterGridView, GridPageView)

BEGIN_MESSAGE_MAP(CVellich_DesignIterGridView, GridPageView)
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_SPREAD_LINEAR, OnSpreadLinear)
    ON_COMMAND(ID_SPREAD_ONE_MINUS_LOG, OnSpreadOneMinusLog)
    ON_COMMAND(ID_SPREAD_LOG, OnSpreadLog)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// Rows 0 and 1 hold the owner and title texts, so iteration i sits in row i+2.
constexpr ROWCOL kFirstDataRow = 2;
// The span of the natural logarithm the logarithmic spreads walk: ln x from 0 to 1.
constexpr double kLogStart = 2.71828182;
// kLogStart minus kLogSpan is 1, so walking x from 1 up to kLogStart takes ln x from 0 to 1.
constexpr double kLogSpan = 1.71828182;

// A parameter found through its identifier; the reference is released with the holder.
class ParameterRef {
public:
    // The reference obtained by Query is released in the destructor. When the query fails,
    // operator bool is false and nothing is released.
    explicit ParameterRef(IExtObject* object) : m_object(object), m_parameter(Query<IParameter>(object, IID_IParameter)) {}
    ~ParameterRef()
    {
        if (m_parameter)
            m_parameter->Release();
    }
    ParameterRef(const ParameterRef&) = delete;
    // Copying is deleted, so one holder owns the reference and it is released exactly once.
    ParameterRef& operator=(const ParameterRef&) = delete;

    explicit operator bool() const { return m_parameter != nullptr; }
    IParameter* operator->() const { return m_parameter; }
    IParameter& operator*() const { return *m_parameter; }
    IExtObject* Object() const { return m_object; }
    // The bound variable takes the parameter's own current iteration again.
    void RestoreCurrentIteration() const { m_parameter->LoadIteration(m_object->GetCurrentIteration()); }

private:
    IExtObject* m_object;
    IParameter* m_parameter;
};

// Each choice is followed by "\r\n", the separator the grid's choice list takes. A parameter with
// no value pointer gives an empty list.
CString ChoiceListOf(IParameter& parameter)
{
    CString list;
    const auto* choices = static_cast<const CDS_StringList*>(parameter.GetValuePtr());
    if (!choices)
        return list;
    for (INT_PTR i = 0; i < choices->GetArray().GetSize(); ++i)
        list += choices->GetArray()[i] + "\r\n";
    return list;
}

// The iteration's value as the cell stores it.
CGXStyle& SetCellValue(CGXStyle& style, IParameter& parameter, int iteration)
{
    // The style is left unchanged when the value array is null or the iteration lies at or past
    // its count. Boolean values are normalised to 0 or 1.
    int count = 0;
    switch (static_cast<EParameterType>(parameter.GetType())) {
    case PARAMETER_TYPE_BOOLEAN:
        if (const LONG* values = parameter.GetBooleanValues(&count); values && iteration < count)
            style.SetValue(static_cast<long>(values[iteration] != 0 ? 1 : 0));
        break;
    case PARAMETER_TYPE_CHOICE:
        if (const LONG* values = parameter.GetChoiceValues(&count); values && iteration < count)
            style.SetValue(static_cast<long>(values[iteration]));
        break;
    case PARAMETER_TYPE_FLOAT:
        if (const double* values = parameter.GetFloatValues(&count); values && iteration < count)
            style.SetValue(values[iteration]);
        break;
    case PARAMETER_TYPE_INTEGER:
        if (const LONG* values = parameter.GetIntegerValues(&count); values && iteration < count)
            style.SetValue(static_cast<long>(values[iteration]));
        break;
    case PARAMETER_TYPE_STRING:
        if (const CString* values = parameter.GetStringValues(&count); values && iteration < count)
            style.SetValue(values[iteration]);
        break;
    }
    return style;
}

CGXStyle DataCellStyle(IParameter& parameter)
{
    CGXStyle style;
    style.SetReadOnly(FALSE).SetEnabled(TRUE).SetFont(CGXFont().SetItalic(TRUE).SetWeight(FW_NORMAL));
    switch (static_cast<EParameterType>(parameter.GetType())) {
    case PARAMETER_TYPE_BOOLEAN:
        // Zero-based choice controls store the index of the chosen entry, so a boolean cell stores
        // 0 for "No" and 1 for "Yes".
        style.SetControl(GX_IDS_CTRL_ZEROBASED_EX).SetChoiceList("No\r\nYes\r\n");
        break;
    case PARAMETER_TYPE_CHOICE:
        style.SetControl(GX_IDS_CTRL_ZEROBASED_EX).SetChoiceList(ChoiceListOf(parameter));
        break;
    case PARAMETER_TYPE_FLOAT:
    case PARAMETER_TYPE_STRING:
        style.SetControl(GX_IDS_CTRL_EDIT);
        break;
    case PARAMETER_TYPE_INTEGER:
        style.SetControl(GX_IDS_CTRL_SPINEDIT);
        break;
    }
    return style;
}

CGXStyle StaticCell(const CString& text)
{
    // The text is also set as the tooltip, so a name cut by the column width can still be read in
    // full.
    return CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetValue(text).SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, text);
}

// Both the stored index of a boolean cell and the shown choice count.
bool IsTrueText(const CString& text)
{
    // Accepts the shown word "Yes" as well as the stored index "1". Any other text, including
    // "True", counts as false.
    return text == "Yes" || text == "1";
}

// The iteration's value in the form the cell stores it ("%.13g" for a double, "%ld" for an integer).
CString StoredText(IParameter& parameter, int iteration)
{
    CGXStyle style;
    // Builds the text through the same SetCellValue path as FillColumn, so a cell shows exactly
    // what a refill would show.
    return SetCellValue(style, parameter, iteration).GetValue();
}

} // namespace

CVellich_DesignIterGridView::CVellich_DesignIterGridView() = default;

CVellich_DesignIterGridView::~CVellich_DesignIterGridView() = default;

DWORD CVellich_DesignIterGridView::GetColumnParameterID(ROWCOL column) const
{
    DWORD id = 0;
    // Gives 0 for a column with no recorded parameter, such as header column 0, and callers treat
    // 0 as having no parameter.
    return m_ColumnParameters.Lookup(static_cast<long>(column), id) ? id : 0;
}

void CVellich_DesignIterGridView::RemoveParameterIDs(DWORD id)
{
    // A parameter identifier removes only itself. A design version removes every shown identifier
    // sharing its design-version bits, and a component removes those sharing both its
    // design-version and component bits.
    switch (CUI_TreePrPage::GetObjectKind(id)) {
    case OBJECT_KIND_PARAMETER:
        m_ShownParameters.Remove(id);
        return;
    case OBJECT_KIND_DESIGN_VERSION:
        m_ShownParameters.RemoveMatching(id, OBJECT_ID_DESIGN_VERSION_MASK);
        return;
    case OBJECT_KIND_COMPONENT:
        m_ShownParameters.RemoveMatching(id, OBJECT_ID_DESIGN_VERSION_MASK | OBJECT_ID_COMPONENT_MASK);
        return;
    default:
        return;
    }
}

void CVellich_DesignIterGridView::AddSweptParameters(IExtObject* object)
{
    // Objects that are not components are passed over. The component reference is released once
    // its parameters have been scanned.
    auto* component = Query<IComponent>(object, IID_IComponent);
    if (!component)
        return;
    if (IExtObjectMgr* parameters = component->GetParameters()) {
        for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
            IExtObject* entry = parameters->GetNext(position);
            ParameterRef parameter(entry);
            // Only parameters in sweep mode get a column; other parameters of the same component
            // are left out.
            if (parameter && parameter->GetMode() == PARAMETER_MODE_SWEEP)
                AddShownID(entry->GetID());
        }
    }
    component->Release();
}

void CVellich_DesignIterGridView::AddSweptParametersDeep(IExtObject* object)
{
    if (!object)
        return;
    AddSweptParameters(object);
    // Recursion with CollectLayout descends through nested layouts, so swept parameters inside
    // subsystems are found too.
    if (CDS_Layout* inner = InnerLayoutOf(object))
        CollectLayout(*inner);
}

void CVellich_DesignIterGridView::CollectLayout(CDS_Layout& layout)
{
    // The whole layout, not its active sheet: a subsystem open at load time must not hide the swept
    // parameters outside it for as long as the view lives.
    for (POSITION position = layout.GetHeadPosition(); position != nullptr;)
        AddSweptParametersDeep(layout.GetNext(position));
}

void CVellich_DesignIterGridView::CollectSweptParameters()
{
    // Collects from every design version, not only the current one; RefillNow filters by the
    // current version when it builds the columns.
    CDS_DesignVersionMgr* designVersions = PageDesignVersions(*this);
    if (!designVersions)
        return;
    for (POSITION position = designVersions->GetHeadPosition(); position != nullptr;) {
        auto* designVersion = dynamic_cast<CDS_DesignVersion*>(designVersions->GetNext(position));
        if (designVersion)
            CollectLayout(*designVersion);
    }
}

void CVellich_DesignIterGridView::MarkModified()
{
    CDS_SystemManager* systemManager = PageSystemManager(*this);
    // Does nothing when there is no system manager or no document.
    if (ISystemManagerDocument* document = systemManager != nullptr ? systemManager->GetDocument() : nullptr)
        document->SetModifiedFlag(TRUE);
}

void CVellich_DesignIterGridView::ReloadCurrentCell()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (!m_wndGrid.GetCurrentCell(row, column))
        return;
    // Moving the current cell to the corner and back makes the grid leave the cell and enter it
    // again.
    m_wndGrid.SetCurrentCell(0, 0);
    m_wndGrid.SetCurrentCell(row, column);
}

void CVellich_DesignIterGridView::ClearSelectedCells()
{
    CGXRangeList selected;
    // CopyRangeList fails when nothing is selected, and then nothing is cleared.
    if (!m_wndGrid.CopyRangeList(selected, TRUE))
        return;
    for (const CGXRange& range : selected)
        m_wndGrid.SetStyleRange(range, CGXStyle(), gxCopy, 0, GX_NOREDRAW);
}

void CVellich_DesignIterGridView::EmptyGrid()
{
    ReloadCurrentCell();
    ClearSelectedCells();
    // Setting zero columns drops every data column before the next fill sets the real count.
    m_wndGrid.SetColCount(0, GX_NOREDRAW);
}

void CVellich_DesignIterGridView::FillColumn(ROWCOL column, IParameter& parameter, const CString& owner,
                                             const CString& title)
{
    // Header rows use gxOverride while data cells use gxCopy, so each data cell takes exactly the
    // parameter style plus its value.
    m_wndGrid.SetStyleRange(CGXRange(0, column), StaticCell(owner), gxOverride, 0, GX_NOREDRAW);
    m_wndGrid.SetStyleRange(CGXRange(1, column), StaticCell(title), gxOverride, 0, GX_NOREDRAW);
    const CGXStyle data = DataCellStyle(parameter);
    // With 3 iterations, rows 2 to 4 are labelled 1 to 3 and hold iterations 0 to 2. Every column
    // rewrites the same row labels.
    for (ROWCOL row = kFirstDataRow; row <= static_cast<ROWCOL>(m_nIterationCount) + 1; ++row) {
        CString label;
        label.Format("%d", static_cast<int>(row - 1));
        m_wndGrid.SetStyleRange(CGXRange(row, 0), CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetValue(label), gxOverride,
                                0, GX_NOREDRAW);
        CGXStyle cell = data;
        m_wndGrid.SetStyleRange(CGXRange(row, column), SetCellValue(cell, parameter, static_cast<int>(row - kFirstDataRow)),
                                gxCopy, 0, GX_NOREDRAW);
    }
}

void CVellich_DesignIterGridView::Refill()
{
    // The refill that m_bSkipNextRefill drops costs nothing and is dropped in the order it came.
    if (m_bSkipNextRefill) {
        RefillNow();
        return;
    }
    m_refill.Request();
}

void CVellich_DesignIterGridView::RefillNow()
{
    CDS_SystemManager* systemManager = PageSystemManager(*this);
    CDS_DesignVersion* designVersion = systemManager != nullptr ? systemManager->GetCurrentDesignVersion() : nullptr;
    if (!designVersion)
        return;
    auto* designObject = static_cast<IExtObject*>(designVersion);
    const DWORD designVersionId = designObject->GetID();
    // The iteration count is updated before the skip check, so it stays current even when the
    // rebuild is skipped.
    SetIterationCount(designObject->GetIterationCount());
    // Counts only the shown identifiers of the current design version; this fixes the column count
    // before any column is filled.
    const int columns = m_ShownParameters.CountOfDesignVersion(designVersionId);
    if (m_bSkipNextRefill) {
        m_bSkipNextRefill = 0;
        return;
    }
    // An empty grid is still redrawn, so a design version with no swept parameters or no
    // iterations shows no stale columns.
    EmptyGrid();
    if (columns <= 0 || m_nIterationCount <= 0) {
        m_wndGrid.Redraw();
        return;
    }
    // One row per iteration plus one, with rows 0 and 1 as headers: 3 iterations give rows 0 to 4.
    m_wndGrid.SetRowCount(static_cast<ROWCOL>(m_nIterationCount) + 1, GX_NOREDRAW);
    m_wndGrid.SetColCount(static_cast<ROWCOL>(columns), GX_NOREDRAW);
    m_wndGrid.SetFrozenRows(1, 1, GX_NOREDRAW);
    // Cleared so that no column keeps a parameter from an earlier fill.
    m_ColumnParameters.RemoveAll();

    ROWCOL column = 1;
    for (POSITION position = m_ShownParameters.GetStartPosition(); position != nullptr;) {
        const DWORD id = m_ShownParameters.GetNext(position);
        if (!ShownIdSet::SameDesignVersion(id, designVersionId))
            continue;
        if (column > static_cast<ROWCOL>(columns))
            break;
        // The column is recorded before the parameter is checked. When the check fails, the column
        // number stays the same and the next parameter overwrites the entry.
        m_ColumnParameters.SetAt(static_cast<long>(column), id);
        IExtObject* object = systemManager->GetObjectFromID(id);
        ParameterRef parameter(object);
        if (!parameter)
            continue;
        IExtObject* component = systemManager->GetComponentFromID(id);
        // A parameter with no owning component is labelled with the design version's name.
        const CString owner = component != nullptr ? component->GetName() : designObject->GetName();
        CString title;
        title.Format("%s [%s]", object->GetName().GetString(), parameter->GetUnit().GetString());
        FillColumn(column, *parameter, owner, title);
        ++column;
    }
    // The default width cuts a longer owner or parameter name: such a column widens to its texts.
    m_wndGrid.ResizeColWidthsToFit(CGXRange().SetCols(1, static_cast<ROWCOL>(columns)), FALSE, GX_NOREDRAW);
    if (GetSafeHwnd())
        Invalidate(TRUE);
    m_wndGrid.Redraw();
}

BOOL CVellich_DesignIterGridView::ValidateEditedCell(ROWCOL row, ROWCOL column)
{
    // Takes the text being edited rather than the stored cell value, so the check runs before the
    // grid stores it.
    return CommitCellText(row, column, m_wndGrid.GetEditText());
}

DWORD CVellich_DesignIterGridView::CommitPastedCellText(ROWCOL row, ROWCOL column, const CString& text)
{
    CDS_SystemManager* systemManager = PageSystemManager(*this);
    const DWORD id = GetColumnParameterID(column);
    // A null object gives an empty ParameterRef, so an unmapped column or a missing system manager
    // ends in the check below.
    ParameterRef parameter(systemManager != nullptr && id != 0 ? systemManager->GetObjectFromID(id) : nullptr);
    // Returns 0 when nothing is stored: no parameter, a header row, or text rejected for a float
    // or integer.
    if (!parameter || row < kFirstDataRow)
        return 0;
    const int iteration = static_cast<int>(row - kFirstDataRow);
    switch (static_cast<EParameterType>(parameter->GetType())) {
    case PARAMETER_TYPE_BOOLEAN:
        parameter->SetIterationBoolean(iteration, IsTrueText(text) ? TRUE : FALSE);
        break;
    case PARAMETER_TYPE_CHOICE:
        // Choice cells store the index of the entry, so the text is read as that index.
        parameter->SetIterationChoice(iteration, std::atoi(text.GetString()));
        break;
    case PARAMETER_TYPE_FLOAT:
        // The text is checked before strtod reads it, because strtod would turn an unreadable text
        // into 0 without any error.
        if (!IsDoubleText(text)) {
            m_wndGrid.SetWarningText("Please enter a double");
            m_wndGrid.SetEditText(StoredText(*parameter, iteration));
            return 0;
        }
        // A value outside the parameter's limits is not stored; the cell shows the value kept.
        parameter->SetIterationValue(iteration, std::strtod(text.GetString(), nullptr));
        m_wndGrid.SetEditText(StoredText(*parameter, iteration));
        break;
    case PARAMETER_TYPE_INTEGER:
        // Empty text passes IsIntegerText, and atoi then stores 0.
        if (!IsIntegerText(text)) {
            m_wndGrid.SetEditText(StoredText(*parameter, iteration));
            return 0;
        }
        parameter->SetIterationInteger(iteration, std::atoi(text.GetString()));
        m_wndGrid.SetEditText(StoredText(*parameter, iteration));
        break;
    case PARAMETER_TYPE_STRING:
        parameter->SetIterationString(iteration, text);
        break;
    }
    // Writing an iteration may leave the parameter's bound variable on that iteration, so it is
    // set back to the parameter's current one.
    parameter.RestoreCurrentIteration();
    return id;
}

BOOL CVellich_DesignIterGridView::CommitCellText(ROWCOL row, ROWCOL column, const CString& text)
{
    // Only a committed value marks the document modified and is reported to the system manager.
    const DWORD id = CommitPastedCellText(row, column, text);
    if (id == 0)
        return FALSE;
    MarkModified();
    if (CDS_SystemManager* systemManager = PageSystemManager(*this))
        systemManager->UpdateParameter(id, kActionChanged, kEditTargets);
    return TRUE;
}

BOOL CVellich_DesignIterGridView::PasteCells(const CGXRange& pasted)
{
    // Moves the current cell off the data before the pasted texts are read and committed.
    m_wndGrid.SetCurrentCell(0, 0);
    CDS_SystemManager* systemManager = PageSystemManager(*this);
    const ROWCOL lastRow = m_wndGrid.GetRowCount();
    const ROWCOL lastColumn = m_wndGrid.GetColCount();
    bool committed = false;
    // Only the pasted cells: committing the others again from their stored texts would round their
    // values and could turn their stored form into another value.
    for (ROWCOL column = std::max<ROWCOL>(pasted.left, 1); column <= std::min(pasted.right, lastColumn); ++column) {
        for (ROWCOL row = std::max(pasted.top, kFirstDataRow); row <= std::min(pasted.bottom, lastRow); ++row) {
            const CString text = m_wndGrid.GetValueRowCol(row, column);
            // Empty cells are skipped, so pasting a block with gaps leaves the values under the
            // gaps as they were.
            if (text.IsEmpty())
                continue;
            const DWORD id = CommitPastedCellText(row, column, text);
            if (id == 0)
                continue;
            committed = true;
            if (systemManager)
                systemManager->UpdateParameter(id, kActionChanged,
                                               row == lastRow && column == lastColumn ? kPasteLastTargets : kPasteTargets);
        }
    }
    if (committed)
        MarkModified();
    // Rebuilt directly, not deferred, so every cell shows what its parameter kept, including
    // values it refused.
    RefillNow();
    return TRUE;
}

BOOL CVellich_DesignIterGridView::IsIntegerText(const CString& text)
{
    // Accepts only digits, '-' and spaces, anywhere in the text. "-12" and " 3" pass, "1.5" fails,
    // and empty text passes.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (!(c >= '0' && c <= '9') && c != '-' && c != ' ')
            return FALSE;
    }
    return TRUE;
}

BOOL CVellich_DesignIterGridView::IsDoubleText(const CString& text)
{
    if (text.IsEmpty())
        return FALSE;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isSign = [](char c) { return c == '+' || c == '-'; };
    const auto isExponent = [](char c) { return c == 'e' || c == 'E'; };
    // The first character must be a digit or a sign, so ".5" fails while "0.5" passes.
    if (!isDigit(text[0]) && !isSign(text[0]))
        return FALSE;
    bool sign = false;
    bool point = false;
    bool exponent = false;
    for (int i = 1; i < text.GetLength(); ++i) {
        const char c = text[i];
        const char before = text[i - 1];
        if (isDigit(c))
            continue;
        if (isSign(c)) {
            // A sign after the first character is allowed only once and only right after 'e' or
            // 'E': "2.5E+3" passes, "2+3" fails.
            if (sign || !isExponent(before))
                return FALSE;
            sign = true;
        } else if (c == '.') {
            // A point is refused after the exponent or right after a sign: "-.5" and "1e2.5" fail.
            if (point || exponent || isSign(before))
                return FALSE;
            point = true;
        } else if (isExponent(c)) {
            // An exponent is refused directly after a point or a sign: "1.e5" fails.
            if (exponent || before == '.' || isSign(before))
                return FALSE;
            exponent = true;
        } else {
            return FALSE;
        }
    }
    return TRUE;
}

void CVellich_DesignIterGridView::OnSpreadLinear() { SpreadSelectedColumns(Spread::Linear); }
void CVellich_DesignIterGridView::OnSpreadOneMinusLog() { SpreadSelectedColumns(Spread::OneMinusLog); }
void CVellich_DesignIterGridView::OnSpreadLog() { SpreadSelectedColumns(Spread::Log); }

void CVellich_DesignIterGridView::SpreadSelectedColumns(Spread spread)
{
    CRowColArray columns;
    m_wndGrid.GetSelectedCols(columns, FALSE, TRUE);
    // Column 0 holds the row labels and is skipped.
    for (ROWCOL column : columns)
        if (column != 0)
            SpreadColumn(column, spread);
    MarkModified();
    if (GetSafeHwnd())
        Invalidate(TRUE);
    m_wndGrid.Redraw();
}

void CVellich_DesignIterGridView::SpreadColumn(ROWCOL column, Spread spread)
{
    CDS_SystemManager* systemManager = PageSystemManager(*this);
    const DWORD id = GetColumnParameterID(column);
    ParameterRef parameter(systemManager != nullptr && id != 0 ? systemManager->GetObjectFromID(id) : nullptr);
    if (!parameter || parameter->GetType() != PARAMETER_TYPE_FLOAT)
        return;
    const int n = m_nIterationCount;
    // The first and last data cells of the column give the ends of the spread, read from the
    // grid's texts.
    const double first = std::atof(m_wndGrid.GetValueRowCol(kFirstDataRow, column).GetString());
    const double last = std::atof(m_wndGrid.GetValueRowCol(static_cast<ROWCOL>(n) + 1, column).GetString());
    const double range = last - first;
    // The log walk covers kLogSpan in n-1 steps. With n = 5, step is about 0.4296 and x runs 1,
    // 1.43, 1.86, 2.29.
    const double step = n > 1 ? kLogSpan / (n - 1) : 0;
    double x = spread == Spread::OneMinusLog ? kLogStart : 1.0;
    // Only iterations 0 to n-2 are rewritten, so the last one keeps its value. With n below 2,
    // nothing changes.
    for (int i = 0; i + 1 < n; ++i) {
        double value = 0;
        switch (spread) {
        case Spread::Linear:
            // With n = 5, first = 0 and last = 10, iterations 0 to 3 get 0, 2.5, 5 and 7.5.
            value = first + i * range / (n - 1);
            break;
        case Spread::OneMinusLog:
            // x walks down from kLogStart, so values rise fast near the first. With first = 0,
            // last = 10 and n = 5, the values are about 0, 1.72, 3.80 and 6.43.
            value = (1 - std::log(x)) * range + first;
            x -= step;
            break;
        case Spread::Log:
            // x walks up from 1, so values rise fast near the first. With first = 0, last = 10 and
            // n = 5, the values are about 0, 3.57, 6.20 and 8.28.
            value = std::log(x) * range + first;
            x += step;
            break;
        }
        parameter->SetIterationValue(i, value);
        // The cell shows what the parameter kept: its own range check may refuse the value.
        m_wndGrid.SetValueRange(CGXRange(static_cast<ROWCOL>(i) + kFirstDataRow, column), StoredText(*parameter, i),
                                gxOverride, 0, GX_NOREDRAW);
    }
    parameter.RestoreCurrentIteration();
    // One update per column after all its iterations are written, not one per value.
    systemManager->UpdateParameter(id, kActionChanged, kSpreadTargets);
}

void CVellich_DesignIterGridView::OnFilePrint()
{
    CPrintInfo info;
    if (!vell::PreparePrinting(&info))
        return;
    CString why;
    // Prints to the device and output path chosen in the print dialog; a failure shows the cause
    // returned in why.
    if (!m_wndGrid.PrintTo({info.m_pPD->GetDeviceName(), info.m_pPD->GetOutputPath()}, &why))
        AfxMessageBox(vell::WithFileCause("The printout cannot be written.", why), MB_OK | MB_ICONSTOP);
}

void CVellich_DesignIterGridView::OnFilePrintPreview()
{
    m_wndGrid.PrintPreview("Print Preview");
}

void CVellich_DesignIterGridView::OnInitialUpdate()
{
    GridPageView::OnInitialUpdate();
    // The grid starts at one row and one column; RefillNow then sizes it from the swept parameters
    // just collected.
    SetUpModelTable();
    m_wndGrid.SetRowCount(1, GX_NOREDRAW);
    m_wndGrid.SetColCount(1, GX_NOREDRAW);
    CollectSweptParameters();
    // Called directly rather than through Refill, so the grid is filled before the view is first
    // shown.
    RefillNow();
}

// The handler shows no menu, so right-clicking the grid does nothing.
void CVellich_DesignIterGridView::OnContextMenu(CWnd*, CPoint) {}

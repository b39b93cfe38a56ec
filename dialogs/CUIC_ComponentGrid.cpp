/*
 * Shows the parameters of one category of a parameter manager as a grid with Name, Value, Units,
 * Mode and Disp columns, one row per visible parameter, and writes the edits back. Rebuild counts
 * the visible parameters, lays the columns out against the parent's width and fills each row. A
 * row is tied to its parameter only through its Name cell, which is looked up by name in the
 * manager. When a cell edit ends, the row becomes a PARAMETER record that is applied through the
 * owning component, and the owning dialog is told by posted messages. ValidateAll checks every
 * shown row and CommitAll writes them with the parameters' own validation switched off.
 */
#include "dialogs/CUIC_ComponentGrid.h"

#include "dialogs/ParameterCells.h"

#include "framework/CDS_StringList.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "platform/base/CLocaleText.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SysColors.h"

#include <climits>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

using namespace vell::parametercells;

constexpr int kDefaultGridWidth = 442;

// The %s is filled with the object's name by ValidateRow.
const char* const kSelectUnitsMessage = "%s not valid.\nPlease select units.";
const char* const kSelectModeMessage = "%s not valid.\nPlease select mode.";

COLORREF NameTextColor(LONG mode)
{
    return ModeTextColor(mode);
}

// The texts of posted change messages. Each message points at a text of its own, which stays valid
// until many later messages have been posted, so that two messages queued at once keep theirs.
class MessageTexts {
public:
    // A deque keeps its other elements in place when one is pushed at the back or popped at the
    // front, so the returned pointer holds until 64 later texts have been kept; the 65th Keep
    // drops the first text.
    const CString* Keep(const CString& text)
    {
        if (m_texts.size() == kKept)
            m_texts.pop_front();
        m_texts.push_back(text);
        return &m_texts.back();
    }

private:
    static constexpr size_t kKept = 64;
    std::deque<CString> m_texts;
};

MessageTexts& MessageTextsOf(IParameterGridDialog::Kind kind)
{
    // Component grids and design-version grids keep separate rings, so posts of one kind cannot
    // push out the texts of the other.
    static MessageTexts component;
    static MessageTexts designVersion;
    return kind == IParameterGridDialog::Kind::Component ? component : designVersion;
}

} // namespace

CUIC_ComponentGrid::CUIC_ComponentGrid()
    : CUIC_ComponentGrid(Variant{IParameterGridDialog::Kind::Component, true, true, nullptr, true})
{
}

CUIC_ComponentGrid::CUIC_ComponentGrid(const Variant& variant)
    : m_variant(variant)
{
}

CUIC_ComponentGrid::~CUIC_ComponentGrid() = default;

void CUIC_ComponentGrid::Rebuild()
{
    // Updates are locked and undo is off while the rows are rebuilt, so the many style calls
    // neither paint nor enter the undo list; the former lock state is put back afterwards.
    const BOOL wasLocked = LockUpdate(TRUE);
    GetParam()->EnableUndo(FALSE);

    // Rows are counted first because the grid's size must be set before the rows are filled;
    // hidden parameters get no row.
    ROWCOL rowCount = 0;
    ForEachParameterOfCategory([&](IExtObject&, IParameter& parameter) {
        if (parameter.IsVisible())
            ++rowCount;
        return true;
    });
    Layout(rowCount);
    FillRows();

    LockUpdate(wasLocked);
    Redraw();
    GetParam()->EnableUndo(TRUE);
}

void CUIC_ComponentGrid::Layout(ROWCOL rowCount)
{
    // The column count is ColMode's number, and column 0, the row headers, is hidden.
    SetRowCount(rowCount, GX_NOREDRAW);
    SetColCount(ColMode, GX_NOREDRAW);
    HideCols(0, 0, TRUE, GX_NOREDRAW);

    const CGXStyle title = CGXStyle().SetFont(CGXFont().SetSize(8));
    const struct {
        ROWCOL column;
        const char* text;
    } titles[] = {{ColName, "Name"}, {ColValue, "Value"}, {ColUnits, "Units"}, {ColMode, "Mode"}, {ColDisp, "Disp"}};
    for (const auto& t : titles)
        SetStyleRange(CGXRange(0, t.column), CGXStyle(title).SetValue(t.text), gxOverride, 0, GX_NOREDRAW);

    // Widths scale from a 442-pixel design. A parent client area 476 wide gives a width of 442, so
    // Name and Value get 146 each, Units and Mode 60 each and Disp 30; a narrower parent shrinks
    // them in proportion. Without a parent the design width is used.
    int width = kDefaultGridWidth;
    if (CWnd* parent = GetParent()) {
        CRect client;
        parent->GetClientRect(&client);
        width = client.Width() - 34;
    }
    SetColWidth(ColName, ColValue, width * 146 / kDefaultGridWidth, GX_NOREDRAW);
    SetColWidth(ColUnits, ColMode, width * 60 / kDefaultGridWidth, GX_NOREDRAW);
    SetColWidth(ColDisp, ColDisp, width * 30 / kDefaultGridWidth, GX_NOREDRAW);
    // Row 0, the title row, gets the same height as the data rows.
    SetRowHeight(0, rowCount, kRowHeight, GX_NOREDRAW);

    SetScrollBarMode(SB_VERT, gxnEnabled);
    SetScrollBarMode(SB_HORZ, gxnAutomatic | gxnShared);
    SetClipboardFlags(0x708);
}

void CUIC_ComponentGrid::FillRows()
{
    // Fills at most the rows that Layout made; a parameter that became visible after the count
    // gets no row beyond them.
    const ROWCOL rowCount = GetRowCount();
    ROWCOL row = 0;
    ForEachParameterOfCategory([&](IExtObject& object, IParameter& parameter) {
        if (!parameter.IsVisible())
            return true;
        if (row == rowCount)
            return false;
        FillRow(++row, object, parameter);
        return true;
    });
    if (rowCount > 0)
        SetStyleRange(CGXRange(1, ColName, rowCount, ColName), CGXStyle().SetReadOnly(TRUE), gxOverride, 0,
                      GX_NOREDRAW);
}

void CUIC_ComponentGrid::FillRow(ROWCOL row, IExtObject& object, IParameter& parameter)
{
    // Each row starts at one line; a multi-line value cell raises it below.
    SetRowHeight(row, row, kRowHeight, GX_NOREDRAW);
    const LONG mode = parameter.GetMode();

    CGXStyle name;
    name.SetValue(object.GetName())
        .SetReadOnly(TRUE)
        .SetEnabled(FALSE)
        .SetWrapText(FALSE)
        .SetInterior(NameBackground)
        .SetFont(CGXFont().SetBold(TRUE))
        .SetTextColor(NameTextColor(mode));
    if (m_variant.nameToolTips) {
        // The tooltip falls back to the name when the object has no description.
        const CString description = object.GetDescription();
        name.SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, description.IsEmpty() ? object.GetName() : description);
    }
    SetStyleRange(CGXRange(row, ColName), name, gxCopy, 0, GX_NOREDRAW);

    int lines = 1;
    // ValueCellStyle reports through lines how many text lines the value needs; 3 lines make the
    // row 3 * kRowHeight high.
    const CGXStyle value = ValueCellStyle(parameter, lines);
    if (lines > 1)
        SetRowHeight(row, row, lines * kRowHeight, GX_NOREDRAW);
    SetStyleRange(CGXRange(row, ColValue), value, gxCopy, 0, GX_NOREDRAW);

    CGXStyle units;
    units.SetFont(ItalicFont()).SetBorders(GX_BORDER_LEFT | GX_BORDER_RIGHT, DottedLine());
    const CString unitList = parameter.GetUnitChoices();
    // With no unit choices the unit is read-only static text; with choices it becomes a drop-down
    // list preset to the current unit.
    if (unitList.IsEmpty()) {
        units.SetControl(GX_IDS_CTRL_STATIC).SetValue(parameter.GetUnit()).SetReadOnly(TRUE).SetEnabled(FALSE);
    } else {
        units.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
            .SetChoiceList(unitList)
            .SetValue(parameter.GetUnit())
            .SetReadOnly(FALSE)
            .SetEnabled(TRUE)
            .SetHorizontalAlignment(DT_LEFT);
    }
    units.SetInterior(EditBackground);
    SetStyleRange(CGXRange(row, ColUnits), units, gxCopy, 0, GX_NOREDRAW);

    CGXStyle modeCell;
    // The Mode cell is set only when ModeCellStyle builds a style; otherwise it keeps its earlier
    // one.
    if (ModeCellStyle(parameter, modeCell))
        SetStyleRange(CGXRange(row, ColMode), modeCell, gxCopy, 0, GX_NOREDRAW);

    CGXStyle disp;
    disp.SetControl(GX_IDS_CTRL_CHECKBOX3D)
        .SetValue(static_cast<long>(parameter.IsDisplayed()))
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER)
        .SetReadOnly(FALSE)
        .SetEnabled(TRUE);
    SetStyleRange(CGXRange(row, ColDisp), disp, gxCopy, 0, GX_NOREDRAW);

    // The edit state is laid over the cells from Value to Mode with gxOverride, on top of the
    // styles above; an unknown state leaves the row as built.
    CGXStyle state;
    switch (parameter.GetEditState()) {
    case PARAMETER_EDIT_ENABLED:
        state.SetTextColor(GXSYSCOLOR(COLOR_WINDOWTEXT));
        break;
    case PARAMETER_EDIT_DISABLED:
        state.SetReadOnly(TRUE)
            .SetEnabled(FALSE)
            .SetInterior(GXSYSCOLOR(COLOR_BTNFACE))
            .SetTextColor(GXSYSCOLOR(COLOR_GRAYTEXT));
        break;
    case PARAMETER_EDIT_READ_ONLY:
        state.SetReadOnly(TRUE).SetInterior(GXSYSCOLOR(COLOR_BTNFACE));
        break;
    default:
        return;
    }
    SetStyleRange(CGXRange(row, ColValue, row, ColMode), state, gxOverride, 0, GX_NOREDRAW);
}

void CUIC_ComponentGrid::SetNameTextColor(ROWCOL row, IParameter& parameter)
{
    // Runs after an edit, because a mode change alters the colour of the name.
    SetStyleRange(CGXRange(row, ColName), CGXStyle().SetTextColor(NameTextColor(parameter.GetMode())));
}

ROWCOL CUIC_ComponentGrid::FindRow(const CString& name) const
{
    const ROWCOL rowCount = GetRowCount();
    // Rows are matched on the exact name; 0, the title row, means the name has no row.
    for (ROWCOL row = 1; row <= rowCount; ++row) {
        if (GetValueRowCol(row, ColName) == name)
            return row;
    }
    return 0;
}

IExtObject* CUIC_ComponentGrid::FindParameterByRow(ROWCOL nRow)
{
    // Without a manager, or for a row outside 1 to the row count, the result is null; otherwise
    // the row's Name cell is the key into the manager.
    if (!m_pParameterMgr || nRow < 1 || nRow > GetRowCount())
        return nullptr;
    return m_pParameterMgr->FindByName(GetValueRowCol(nRow, ColName));
}

IParameter* CUIC_ComponentGrid::ParameterOfRow(ROWCOL row)
{
    return vell::QueryBorrowed<IParameter>(FindParameterByRow(row), IID_IParameter);
}

PARAMETER CUIC_ComponentGrid::RecordOfRow(ROWCOL row, IParameter& parameter) const
{
    // The parameter's own reading supplies what the row does not show: category, state, visibility,
    // bounds, and the value or script that the Value cell does not hold in the present mode.
    PARAMETER record;
    record.ReadFrom(&parameter);
    record.m_strName = GetValueRowCol(row, ColName);

    // The mode is read from the Mode cell only where that cell does not show the fixed optimize
    // mode; a negative result from the cell's name becomes normal mode.
    if (!ShowsFixedOptimize(parameter)) {
        const LONG mode = ModeOfName(GetValueRowCol(row, ColMode));
        record.m_nMode = mode < 0 ? PARAMETER_MODE_NORMAL : mode;
    }

    const CString& text = GetValueRowCol(row, ColValue);
    // In script mode the Value cell holds the script, so its text replaces the script rather than
    // a value.
    if (parameter.GetMode() == PARAMETER_MODE_SCRIPT) {
        record.m_strScript = text;
    } else {
        switch (parameter.GetType()) {
        case PARAMETER_TYPE_BOOLEAN:
            record.m_bValue = TextToLong(text);
            break;
        case PARAMETER_TYPE_CHOICE:
            // A text that is no choice keeps the selection the parameter has.
            if (const CDS_StringList* list = ChoicesOf(parameter)) {
                const LONG index = ChoiceIndex(*list, text);
                if (index >= 0)
                    record.m_nChoice = index;
            }
            break;
        case PARAMETER_TYPE_FLOAT:
            record.m_dValue = TextToDouble(text);
            break;
        case PARAMETER_TYPE_INTEGER:
            record.m_nValue = TextToLong(text);
            break;
        case PARAMETER_TYPE_STRING:
            record.m_strValue = text;
            break;
        default:
            break;
        }
    }
    record.m_strUnit = GetValueRowCol(row, ColUnits);
    // Any nonzero Disp text counts as shown and is stored as 1.
    record.m_bShowOnLayout = TextToLong(GetValueRowCol(row, ColDisp)) != 0 ? 1 : 0;
    return record;
}

// TRUE sends the record through the component; FALSE copies it straight onto the parameter. A
// script-mode parameter always takes the copy, and a mode or unit change always goes through the
// component. Otherwise only a value that differs from the parameter's own reading does. A
// file-name string counts as changed every time, except while the file dialog is open and the
// variant grants the exemption.
BOOL CUIC_ComponentGrid::RecordChangesParameter(IParameter& parameter, const PARAMETER& record) const
{
    if (parameter.GetMode() == PARAMETER_MODE_SCRIPT)
        return FALSE;
    if (record.m_nMode != parameter.GetMode() || record.m_strUnit != parameter.GetUnit())
        return TRUE;

    PARAMETER current;
    current.ReadFrom(&parameter);
    switch (parameter.GetType()) {
    case PARAMETER_TYPE_BOOLEAN:
        return record.m_bValue != current.m_bValue;
    case PARAMETER_TYPE_CHOICE:
        return record.m_nChoice != current.m_nChoice;
    case PARAMETER_TYPE_FLOAT:
        return record.m_dValue != current.m_dValue;
    case PARAMETER_TYPE_INTEGER:
        return record.m_nValue != current.m_nValue;
    case PARAMETER_TYPE_STRING:
        if (parameter.IsFileName())
            return m_variant.fileDialogExemption && m_bFileDialog ? FALSE : TRUE;
        return record.m_strValue != current.m_strValue;
    default:
        return FALSE;
    }
}

BOOL CUIC_ComponentGrid::ApplyRecord(IParameter& parameter, const PARAMETER& record, CString& message, LONG& flags)
{
    // FALSE only without an owner, which makes the edit end with nothing redrawn or posted. An
    // owner that is no component takes nothing, and the edit still counts as applied.
    if (!m_pOwner)
        return FALSE;
    IComponent* component = vell::QueryBorrowed<IComponent>(m_pOwner, IID_IComponent);
    if (!component)
        return TRUE;
    if (RecordChangesParameter(parameter, record))
        component->ApplyParameterRecord(record, &message, &flags);
    else
        parameter.SetFromRecord(record);
    return TRUE;
}

bool CUIC_ComponentGrid::ApplyEditedRow(ROWCOL row, IParameter*& parameter, CString& message, LONG& flags)
{
    // false when the row names no object, which stops OnEndEditing before any repaint.
    IExtObject* object = FindParameterByRow(row);
    if (!object)
        return false;
    // A row whose object is no parameter is only refreshed.
    parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
    if (!parameter)
        return true;
    return ApplyRecord(*parameter, RecordOfRow(row, *parameter), message, flags) != FALSE;
}

BOOL CUIC_ComponentGrid::OnStartEditing(ROWCOL nRow, ROWCOL)
{
    // The top-level window learns which grid started editing from the grid's control id.
    if (CWnd* dialog = ParentOwner())
        dialog->SendMessage(WM_PARAMETER_GRID_EDITING, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    m_nLastRow = nRow;
    return TRUE;
}

BOOL CUIC_ComponentGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    // Edits of the title row or the header column are not applied.
    if (nRow == 0 || nCol == 0)
        return TRUE;

    IParameter* parameter = nullptr;
    CString message;
    LONG flags = 0;
    if (!ApplyEditedRow(nRow, parameter, message, flags))
        return TRUE;

    if (parameter)
        SetNameTextColor(nRow, *parameter);
    SetStyleRange(CGXRange(nRow, nCol), CGXStyle().SetInterior(EditBackground));

    // Without a rebuild request the rows are refilled at once from the parameters, to show what
    // the component made of the edit. With a request the dialog rebuilds after the posted message,
    // so the refill is skipped.
    if (!(flags & PARAMETER_GRID_REBUILD)) {
        const BOOL wasLocked = LockUpdate(TRUE);
        FillRows();
        LockUpdate(wasLocked);
        Redraw();
    }
    if (nCol == ColMode)
        flags |= PARAMETER_GRID_MODE_EDITED;
    m_nLastRow = nRow;

    // The rebuild is posted with the control id as wParam, and the flag is then cleared so the
    // change message below does not carry it again.
    if ((flags & PARAMETER_GRID_REBUILD) && ParentOwner()) {
        ParentOwner()->PostMessage(WM_PARAMETER_GRID_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                                   PARAMETER_GRID_REBUILD);
        flags &= ~PARAMETER_GRID_REBUILD;
    }
    // An edit taken without a word ends what a refusal of an earlier edit said; posted like the
    // refusal, so it cannot overtake one still queued.
    if (OwningDialog())
        PostChangeMessage(message, message.IsEmpty() && flags == 0 ? PARAMETER_GRID_CLEAR_LINE : flags);
    return TRUE;
}

void CUIC_ComponentGrid::PostChangeMessage(const CString& message, LONG flags)
{
    // The wParam points into the kind's kept texts rather than at the caller's message, which may
    // be gone before the post is handled.
    const CString* text = MessageTextsOf(m_variant.dialogKind).Keep(message);
    ParentOwner()->PostMessage(WM_PARAMETER_GRID_CHANGED, reinterpret_cast<WPARAM>(text),
                               static_cast<LPARAM>(flags));
}

void CUIC_ComponentGrid::OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol)
{
    // Only a Value cell of a file-name parameter opens the file dialog. m_bFileDialog is set while
    // it runs, so RecordChangesParameter can apply the file-dialog exemption to changes made
    // meanwhile.
    if (nCol != ColValue)
        return;
    IParameter* parameter = ParameterOfRow(nRow);
    if (!parameter || !parameter->IsFileName())
        return;

    m_bFileDialog = 1;
    // The variant's fixed filter takes precedence over the parameter's own filter.
    const CString filter = m_variant.fixedFileFilter ? CString(m_variant.fixedFileFilter) : parameter->GetFileFilter();
    const CString fileName = GetValueRowCol(nRow, ColValue);
    CFileDialog dialog(TRUE, nullptr, fileName.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter.GetString(), this);
    if (dialog.DoModal() == IDOK)
        SetValueRange(CGXRange(nRow, ColValue), dialog.GetPathName());
    m_bFileDialog = 0;
}

BOOL CUIC_ComponentGrid::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags)
{
    // Each move of the current cell first clears the dialog's message.
    if (IParameterGridDialog* dialog = OwningDialog())
        dialog->ShowMessage(CString(), PARAMETER_GRID_CLEAR_MESSAGE);
    return CGXGridWnd::SetCurrentCell(nRow, nCol, flags);
}

BOOL CUIC_ComponentGrid::TransferCurrentCell(BOOL bSaveAndValidate, UINT flags, BOOL bCreateHint)
{
    // Leaving for the title corner ends and stores the edit; the kit's own storing runs underneath.
    if (!bSaveAndValidate || m_bStoringCurrentCell || !IsActiveCurrentCell())
        return CGXGridWnd::TransferCurrentCell(bSaveAndValidate, flags, bCreateHint);
    // The flag keeps the SetCurrentCell below, which stores the cell again, from coming back into
    // this branch; the nested call goes straight to the kit's own transfer.
    m_bStoringCurrentCell = true;
    SetCurrentCell(0, 0);
    m_bStoringCurrentCell = false;
    return TRUE;
}

BOOL CUIC_ComponentGrid::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    // Delete is swallowed while the current cell or a selected column is Units or Mode, so those
    // cells cannot be emptied from the keyboard.
    if (nMessage == WM_KEYDOWN && nChar == VK_DELETE && TouchesUnitsOrMode())
        return TRUE;
    return CGXGridWnd::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

bool CUIC_ComponentGrid::TouchesUnitsOrMode() const
{
    const auto unitsOrMode = [](ROWCOL col) { return col == ColUnits || col == ColMode; };
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && unitsOrMode(col))
        return true;
    CRowColArray columns;
    GetSelectedCols(columns, FALSE, FALSE);
    for (ROWCOL column : columns) {
        if (unitsOrMode(column))
            return true;
    }
    return false;
}

BOOL CUIC_ComponentGrid::CanPasteRange(const CGXRange& range)
{
    CGXRange cells(range);
    // The range is clipped to the data cells, so a whole-column selection becomes rows 1 to the
    // row count. Pasting is refused when it touches any column but Value, or any Value cell whose
    // control is not a plain edit.
    cells.ExpandRange(1, 1, GetRowCount(), GetColCount());
    if (!cells.IsValid() || cells.GetHeight() == 0)
        return FALSE;
    for (ROWCOL column : {ColDisp, ColName, ColUnits, ColMode}) {
        if (cells.left <= column && column <= cells.right)
            return FALSE;
    }
    for (ROWCOL row = cells.top; row <= cells.bottom; ++row) {
        CGXStyle style;
        ComposeStyleRowCol(row, ColValue, &style);
        if (style.GetControl() != GX_IDS_CTRL_EDIT)
            return FALSE;
    }
    return TRUE;
}

BOOL CUIC_ComponentGrid::PasteTextFromClipboard(const CGXRange& range)
{
    if (!CanPasteRange(range))
        return FALSE;
    return CGXGridWnd::PasteTextFromClipboard(range);
}

BOOL CUIC_ComponentGrid::OnTrackColWidth(ROWCOL nCol)
{
    // The hidden column 0 cannot be dragged to a width.
    if (nCol == 0)
        return FALSE;
    return CGXGridWnd::OnTrackColWidth(nCol);
}

void CUIC_ComponentGrid::OnRButtonDown(UINT nFlags, CPoint point)
{
    // When the variant has a context menu and an owning dialog of the grid's kind exists, a right
    // click opens that dialog's script menu at the screen point instead of the grid's own
    // handling.
    IParameterGridDialog* dialog = m_variant.contextMenu ? OwningDialog() : nullptr;
    if (!dialog) {
        CGXGridWnd::OnRButtonDown(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    dialog->ShowScriptMenu(point.x, point.y);
}

void CUIC_ComponentGrid::EndEditInProgress()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return;
    // Moving to the title corner and back stores the edit in progress and leaves the same cell
    // current.
    SetCurrentCell(0, 0);
    SetCurrentCell(row, col);
}

bool CUIC_ComponentGrid::ForEachShownParameter(
    const std::function<bool(ROWCOL, IExtObject&, IParameter&)>& visit)
{
    // Visits only parameters that have a row; those without one are passed over and do not stop
    // the walk.
    return ForEachParameterOfCategory([&](IExtObject& object, IParameter& parameter) {
        const ROWCOL row = FindRow(object.GetName());
        return row == 0 || visit(row, object, parameter);
    });
}

bool CUIC_ComponentGrid::ForEachParameterOfCategory(const std::function<bool(IExtObject&, IParameter&)>& visit)
{
    // Walks the manager in its own order and keeps the objects of the grid's category that are
    // parameters. A false from the visitor stops the walk and is returned; no manager counts as a
    // full walk.
    if (!m_pParameterMgr)
        return true;
    POSITION position = m_pParameterMgr->GetHeadPosition();
    while (position) {
        IExtObject* object = m_pParameterMgr->GetNext(position);
        if (!object || object->GetCategory() != m_nCategory)
            continue;
        IParameter* parameter = vell::QueryBorrowed<IParameter>(object, IID_IParameter);
        if (parameter && !visit(*object, *parameter))
            return false;
    }
    return true;
}

BOOL CUIC_ComponentGrid::ValidateAll(BOOL bQuiet, CString& message)
{
    // The open edit is stored first, so its text is the one checked; the walk stops at the first
    // invalid row.
    EndEditInProgress();
    return ForEachShownParameter([&](ROWCOL row, IExtObject& object, IParameter& parameter) {
        return ValidateRow(row, object, parameter, bQuiet, message) != FALSE;
    }) ? TRUE : FALSE;
}

BOOL CUIC_ComponentGrid::ValidateRow(ROWCOL row, IExtObject& object, IParameter& parameter, BOOL bQuiet,
                                     CString& message)
{
    // Script-mode values are not checked here. For other modes the parameter's own check writes
    // the message and may show it.
    if (parameter.GetMode() != PARAMETER_MODE_SCRIPT
        && !parameter.ValidateText(GetValueRowCol(row, ColValue), bQuiet, &message)) {
        MarkCellInvalid(row, ColValue);
        return FALSE;
    }

    const auto fail = [&](const char* form, ROWCOL col) {
        message.Format(form, object.GetName().GetString());
        if (!bQuiet)
            AfxMessageBox(message.GetString(), MB_OK);
        MarkCellInvalid(row, col);
        return FALSE;
    };
    // Units are demanded only when the cell is empty, the parameter has no unit and it offers
    // choices.
    if (GetValueRowCol(row, ColUnits).IsEmpty() && parameter.GetUnit().IsEmpty()
        && !parameter.GetUnitChoices().IsEmpty())
        return fail(kSelectUnitsMessage, ColUnits);
    if (GetValueRowCol(row, ColMode).IsEmpty())
        return fail(kSelectModeMessage, ColMode);
    return TRUE;
}

void CUIC_ComponentGrid::MarkCellInvalid(ROWCOL row, ROWCOL col)
{
    // The bad cell is scrolled into view, made current and tinted; the tint stays until a later
    // edit of that cell resets the background.
    ScrollCellInView(row, col);
    SetCurrentCell(row, col);
    SetStyleRange(CGXRange(row, col), CGXStyle().SetInterior(InvalidBackground));
}

void CUIC_ComponentGrid::CommitAll()
{
    EndEditInProgress();
    ForEachShownParameter([&](ROWCOL row, IExtObject&, IParameter& parameter) {
        // The rows passed validation as a whole; the setters must not refuse one value on its own.
        const BOOL validation = parameter.IsValidationEnabled();
        parameter.EnableValidation(FALSE);
        CommitRow(row, parameter);
        parameter.EnableValidation(validation);
        return true;
    });
}

void CUIC_ComponentGrid::CommitRow(ROWCOL row, IParameter& parameter)
{
    // A cell the user edited was written when its edit ended: what the row still holds as the
    // parameter does is left alone, so that a value goes into its parameter once. The swept and
    // optimized keep a value per iteration besides the one shown: theirs is always written, which
    // also puts the shown value into the current iteration's entry.
    PARAMETER current;
    current.ReadFrom(&parameter);
    const LONG currentMode = parameter.GetMode();
    const bool perIteration = currentMode == PARAMETER_MODE_SWEEP || currentMode == PARAMETER_MODE_OPTIMIZE;
    const CString& text = GetValueRowCol(row, ColValue);
    if (currentMode == PARAMETER_MODE_SCRIPT) {
        if (text != parameter.GetScript())
            parameter.SetScript(text);
    } else {
        switch (parameter.GetType()) {
        case PARAMETER_TYPE_BOOLEAN:
            if (const LONG value = TextToLong(text); perIteration || value != current.m_bValue)
                parameter.SetBooleanValue(value);
            break;
        case PARAMETER_TYPE_CHOICE:
            if (const CDS_StringList* list = ChoicesOf(parameter)) {
                const LONG index = ChoiceIndex(*list, text);
                // A text that is no choice leaves the selection as it is; the copied list carries
                // the new selection into the parameter.
                if (index >= 0 && (perIteration || index != current.m_nChoice)) {
                    CDS_StringList choice(*list);
                    choice.SetSelection(index);
                    parameter.SetChoiceValue(choice);
                }
            }
            break;
        case PARAMETER_TYPE_FLOAT:
            if (const double value = TextToDouble(text); perIteration || value != current.m_dValue)
                parameter.SetValue(value);
            break;
        case PARAMETER_TYPE_INTEGER:
            if (const LONG value = TextToLong(text); perIteration || value != current.m_nValue)
                parameter.SetIntegerValue(value);
            break;
        case PARAMETER_TYPE_STRING:
            if (perIteration || text != current.m_strValue)
                parameter.SetStringValue(text);
            break;
        default:
            break;
        }
    }

    const CString& unit = GetValueRowCol(row, ColUnits);
    // An empty Units cell never clears the unit.
    if (!unit.IsEmpty() && unit != parameter.GetUnit())
        parameter.SetUnit(unit);
    if (!ShowsFixedOptimize(parameter)) {
        const LONG mode = ModeOfName(GetValueRowCol(row, ColMode));
        if (mode >= 0 && mode != parameter.GetMode())
            parameter.SetMode(mode);
    }
    const BOOL displayed = TextToLong(GetValueRowCol(row, ColDisp)) != 0 ? TRUE : FALSE;
    // Both sides are reduced to TRUE or FALSE, so a nonzero IsDisplayed other than 1 does not
    // count as a change.
    if (displayed != (parameter.IsDisplayed() != FALSE ? TRUE : FALSE))
        parameter.SetDisplayed(displayed);
}

void CUIC_ComponentGrid::ShowParameterCell(IExtObject* pParameter, ROWCOL nCol)
{
    if (!pParameter)
        return;
    const ROWCOL row = FindRow(pParameter->GetName());
    // A parameter that has no row is ignored.
    if (row == 0)
        return;
    ScrollCellInView(row, nCol);
    SetCurrentCell(row, nCol);
}

void CUIC_ComponentGrid::MarkParameterInvalid(IExtObject* pParameter)
{
    if (!pParameter)
        return;
    const ROWCOL row = FindRow(pParameter->GetName());
    if (row != 0)
        MarkCellInvalid(row, ColValue);
}

CWnd* CUIC_ComponentGrid::ParentOwner() const
{
    CWnd* window = GetParent();
    // Climbs through child windows to the first window that is not a child or has no parent, the
    // window that holds the grid even when the grid sits in a child pane.
    while (window && (window->GetStyle() & WS_CHILD) && window->GetParent())
        window = window->GetParent();
    return window;
}

IParameterGridDialog* CUIC_ComponentGrid::OwningDialog() const
{
    auto* dialog = dynamic_cast<IParameterGridDialog*>(ParentOwner());
    // Null unless that window is a parameter-grid dialog of the grid's own kind, so a grid of the
    // other kind neither posts to it nor shows messages in it.
    if (!dialog || dialog->GetParameterDialogKind() != m_variant.dialogKind)
        return nullptr;
    return dialog;
}

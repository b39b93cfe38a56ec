/*
 * Implements the parameter editing shared by the component and design version dialogs: one grid
 * per category in a tab window, a colour legend and a coloured message line. Edits stay pending.
 * Additions and removals are recorded in m_AddedParameters, m_RemovedParameters and
 * m_RemovedObjects, and a snapshot of parameter values allows a rollback. ApplyParameterEdits
 * validates and commits the grids, reports additions and removals to the system manager and
 * deletes detached parameters. UndoParameterChanges deletes additions, reinserts removed objects
 * and restores the snapshot. Grid notices arrive through HandleGridNotice.
 */
#include "dialogs/CUID_ParameterDialogT.h"

#include "dialogs/CComponentDlg.h"
#include "dialogs/CDesignVersionDlg.h"
#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"
#include "dialogs/IScriptErrorRecord.h"
#include "dialogs/ServedProject.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/CExtObject.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/IParameterMgr.h"
#include "framework/PARAMETER.h"
#include "model/AppServices.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_SystemManager.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/WinApp.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT kFirstPaneId = 0xE900;
constexpr DWORD kTabWndStyle = 0x0420;
// Dialog units of the tab window and the legend.
constexpr RECT kTabRect{10, 25, 327, 250};
constexpr RECT kLegendRect{340, 206, 380, 237};
// Inside the "Legend" group box (335, 189, 50 x 61), clear of its frame: as far as the legend widens
// where its texts need more room than its rectangle gives them.
constexpr RECT kLegendRoom{337, 206, 383, 237};
// The starting width of the legend's only column, before CreateLegend fits it to its texts.
constexpr int kLegendColumnWidth = 60;
constexpr COLORREF kEnabledCell = RGB(245, 245, 255);
// The key under which an owner keeps the record of a parameter the user added.
constexpr DWORD kRecordKeyMask = 0xFFF;

// Texts for the message line; SetMessage turns each "\n" in them into a line break.
const char* const kNotAdded = "Parameter was not added.";
const char* const kNotSelected = "Parameter not selected.\nPlease click on the parameter's 'Value' cell, then press "
                                 "'Edit Param...' button again.";
const char* const kRemoveNotSelected = "Parameter was not removed.\nParameter not selected.\nPlease click on the "
                                       "parameter's 'Value' cell, then press 'Remove Par' button again.";
const char* const kSystemParameter = "Parameter was not removed.\nSystem parameters cannot be removed.";
const char* const kNotRemoved = "Parameter was not removed.";

// A null object, or one without the parameter interface, gives null, so callers can skip entries
// that are not parameters.
IParameter* ParameterOf(IExtObject* object)
{
    return object ? vell::QueryBorrowed<IParameter>(object, IID_IParameter) : nullptr;
}

IScriptFrame* MainScriptFrame()
{
    return vell::GetAppServices().scriptFrame;
}

// Gives the object's name, a comma and two spaces, then the value by type: a float of 2.5 named
// Gain gives "Gain,  2.500000". A missing value prints as 0 or as empty text, and an unlisted type
// gives an empty line.
CString ScriptListingLine(IExtObject& object, IParameter& parameter)
{
    CString line;
    const void* value = parameter.GetValuePtr();
    switch (parameter.GetType()) {
    case PARAMETER_TYPE_FLOAT:
        line.Format("%s,  %f", object.GetName().GetString(), value ? *static_cast<const double*>(value) : 0.0);
        break;
    case PARAMETER_TYPE_INTEGER:
        line.Format("%s,  %d", object.GetName().GetString(), value ? *static_cast<const int*>(value) : 0);
        break;
    case PARAMETER_TYPE_BOOLEAN:
        line.Format("%s,  %d", object.GetName().GetString(),
                    value ? static_cast<int>(*static_cast<const unsigned char*>(value)) : 0);
        break;
    case PARAMETER_TYPE_STRING:
        line.Format("%s,  %s", object.GetName().GetString(),
                    value ? static_cast<const CString*>(value)->GetString() : "");
        break;
    case PARAMETER_TYPE_CHOICE:
        // A choice lists by its text, as the grid shows it.
        line.Format("%s,  %s", object.GetName().GetString(), parameter.GetValueText(0).GetString());
        break;
    }
    return line;
}

} // namespace

// Maps a message kind to the message line's text colour; any kind not listed here is black.
COLORREF ParameterMessageColor(int kind)
{
    switch (kind) {
    case PARAMETER_MESSAGE_DONE:
        return RGB(0, 128, 0);
    case PARAMETER_MESSAGE_DECLINED:
        return RGB(221, 111, 0);
    case PARAMETER_MESSAGE_ERROR:
        return RGB(234, 0, 0);
    case PARAMETER_MESSAGE_FROM_COMPONENT:
        return RGB(255, 255, 13);
    default:
        return RGB(0, 0, 0);
    }
}

// Only the legend object is made here; its window comes later, in CreateLegend.
template <class DialogBase>
CUID_ParameterDialogT<DialogBase>::CUID_ParameterDialogT(UINT nIDTemplate, CWnd* pParent,
                                                         const ParameterDialogSettings& settings)
    : DialogBase(nIDTemplate, pParent), m_settings(settings), m_pLegend(std::make_unique<CGXGridWnd>())
{
}

// Releases the snapshot and the tab window, then the legend window if CreateLegend made one.
template <class DialogBase>
CUID_ParameterDialogT<DialogBase>::~CUID_ParameterDialogT()
{
    FreeSnapshot();
    DestroyTabWnd();
    if (m_pLegend && m_pLegend->GetSafeHwnd())
        m_pLegend->DestroyWindow();
}

// --- Message line ----------------------------------------------------------------------------------

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::SetMessage(const CString& text, int kind)
{
    m_nMessageKind = kind;
    CString shown = text;
    // The edit control breaks lines only at "\r\n", so each "\n" is widened first.
    shown.Replace("\n", "\r\n");
    m_strMessage = shown;
    // Only the member changes here; the text reaches the control at the next UpdateData(FALSE),
    // while the colour is applied at once.
    ApplyMessageColor();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::ShowMessage(CString text, int kind)
{
    // Reading the controls first keeps field edits the user has not yet saved from being
    // overwritten when UpdateData(FALSE) pushes the new message out.
    if (this->GetSafeHwnd())
        this->UpdateData(TRUE);
    SetMessage(text, kind);
    if (this->GetSafeHwnd())
        this->UpdateData(FALSE);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::ApplyMessageColor()
{
    // Before the message control exists there is nothing to colour; the kind stays in
    // m_nMessageKind for a later call.
    QWidget* widget = m_MessageEdit.GetSafeHwnd() ? m_MessageEdit.ControlWidget() : nullptr;
    if (widget == nullptr)
        return;
    const COLORREF color = ParameterMessageColor(m_nMessageKind);
    QPalette palette = widget->palette();
    // Only the text colour changes; the background keeps the widget's own palette.
    palette.setColor(QPalette::Text, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    widget->setPalette(palette);
    widget->update();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::PlaceMessageUnderTabs()
{
    if (!m_pTabWnd || !m_MessageEdit.GetSafeHwnd())
        return;
    CRect tabs;
    m_pTabWnd->GetWindowRect(&tabs);
    this->ScreenToClient(&tabs);
    CRect message;
    m_MessageEdit.GetWindowRect(&message);
    // After ScreenToClient both rectangles are in client coordinates. The message line goes 10
    // pixels below the tabs, inset 2 pixels on each side, and keeps its own height.
    m_MessageEdit.SetWindowPos(nullptr, tabs.left + 2, tabs.bottom + 10, tabs.Width() - 4, message.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::UpdateControls()
{
    // The add, remove and edit buttons are shown or hidden together; remove and edit are enabled
    // only when the container holds at least one parameter.
    const int show = ShowsParameterButtons() ? SW_SHOW : SW_HIDE;
    m_AddButton.ShowWindow(show);
    m_RemoveButton.ShowWindow(show);
    m_EditButton.ShowWindow(show);
    IExtObjectMgr* parameters = ParameterContainer();
    const BOOL hasParameters = parameters != nullptr && parameters->GetCount() > 0;
    m_RemoveButton.EnableWindow(hasParameters);
    m_EditButton.EnableWindow(hasParameters);
    if (HasScriptParameter()) {
        // A script parameter forces the scriptable option on and locks its check box; otherwise
        // the user may toggle it.
        m_nScriptable = 1;
        if (m_settings.clearMessageWhileScripting)
            SetMessage(CString(), 0);
        m_ScriptableCheck.EnableWindow(FALSE);
    } else {
        m_ScriptableCheck.EnableWindow(TRUE);
    }
    // The identifier field follows the option, so it is enabled whenever a script parameter
    // exists.
    m_ScriptIdentifierEdit.EnableWindow(m_nScriptable != 0);
}

template <class DialogBase>
BOOL CUID_ParameterDialogT<DialogBase>::OnInitDialog()
{
    DialogBase::OnInitDialog();
    // When InitFromObject fails, the message placement, the script engine link and the legend are
    // never set up.
    if (!InitFromObject())
        return FALSE;
    FinishInitDialog();
    return TRUE;
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::FinishInitDialog()
{
    PlaceMessageUnderTabs();
    // The script engine reports to this dialog until GiveScriptEngineBack hands it back to the
    // main script frame.
    if (CDS_ScriptEngine* engine = ScriptEngine())
        engine->SetFrameWnd(this);
    CreateLegend();
    this->UpdateData(FALSE);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::RefreshFromObject()
{
    // The old snapshot and tabs are dropped first, so InitFromObject starts with neither.
    FreeSnapshot();
    DestroyTabWnd();
    InitFromObject();
}

// --- Snapshot ----------------------------------------------------------------------------------------

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::TakeSnapshot()
{
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters == nullptr)
        return;
    for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = parameters->GetNext(position);
        IParameter* parameter = ParameterOf(object);
        if (parameter == nullptr)
            continue;
        // Each record copies a parameter's state under its object identifier; taking a snapshot
        // again overwrites records with the same identifiers.
        auto record = std::make_unique<PARAMETER>();
        record->ReadFrom(parameter);
        m_Snapshot[object->GetID()] = std::move(record);
    }
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::FreeSnapshot()
{
    m_Snapshot.clear();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::RestoreSnapshot()
{
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters == nullptr)
        return;
    for (const auto& [id, record] : m_Snapshot) {
        // Identifiers missing from the container, and parameters added after the snapshot, are
        // left alone.
        if (IParameter* parameter = ParameterOf(parameters->FindByID(id)))
            parameter->SetFromRecord(*record);
    }
}

// --- Tabs and legend -------------------------------------------------------------------------------

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::CreateTabWnd()
{
    m_pTabWnd = std::make_unique<CUIC_ComponentTabWnd>();
    m_pTabWnd->Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kTabWndStyle, kFirstPaneId);
    CRect rect(kTabRect);
    // The tab rectangle is converted from dialog units to pixels before the move.
    this->MapDialogRect(&rect);
    m_pTabWnd->MoveWindow(&rect);
    m_pTabWnd->ShowWindow(SW_SHOW);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::DestroyTabWnd()
{
    if (!m_pTabWnd)
        return;
    if (m_pTabWnd->GetSafeHwnd())
        m_pTabWnd->DestroyWindow();
    // The pointer is cleared even when the window was already gone, so CreateTabWnd starts from
    // nothing.
    m_pTabWnd.reset();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::BuildCategoryTabs()
{
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters == nullptr || !m_pTabWnd || !m_pTabWnd->GetSafeHwnd())
        return;
    CRect rect;
    this->GetWindowRect(&rect);
    CExtCategoryMgr* categories = parameters->GetCategories();
    // Each category gets a tab, in the category list's order, whose grid holds that category
    // number. With no categories, a single "All" tab uses category 0.
    if (categories != nullptr && categories->GetCount() > 0) {
        for (POSITION position = categories->GetHeadPosition(); position != nullptr;) {
            IExtObject* category = categories->GetNext(position);
            AddCategoryTab(rect, static_cast<int>(category->GetCategory()), category->GetName());
            // A nonzero tag is used as the icon handle of the tab just added.
            if (const LONG tag = category->GetTag(); tag != 0)
                m_pTabWnd->SetTabIcon(m_pTabWnd->GetTabCount() - 1,
                                      reinterpret_cast<HICON>(static_cast<intptr_t>(tag)));
        }
    } else {
        AddCategoryTab(rect, 0, "All");
    }
    // Every grid is shown once, so that each is laid out before the user sees it.
    for (int index = m_pTabWnd->GetTabCount() - 1; index >= 0; --index)
        m_pTabWnd->ActivateTab(index);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::AddCategoryTab(const CRect& rect, int category, const CString& label)
{
    // The grid's child identifier is its category number, and the grid starts with the dialog's
    // screen rectangle.
    CUIC_ComponentGrid* grid = MakeGrid();
    grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, rect, m_pTabWnd.get(),
                 static_cast<UINT>(category));
    grid->SetParameterMgr(ParameterContainer());
    grid->SetOwner(EditedObject());
    grid->SetCategory(category);
    grid->Initialize();
    // Cell tips follow the settings; the legend created later turns its own tips off.
    grid->GetParam()->EnableToolTips(m_settings.cellTips ? TRUE : FALSE);
    grid->Rebuild();
    // The tab window owns the grid from here on.
    m_pTabWnd->AddTab(grid, label);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::CreateLegend()
{
    CRect rect(kLegendRect);
    this->MapDialogRect(&rect);
    m_pLegend->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, rect, this,
                      IDC_STATIC);
    m_pLegend->Initialize();
    m_pLegend->GetParam()->EnableToolTips(FALSE);
    // One column and three rows. Header row 0 and header column 0 are hidden and the scroll bars
    // are turned off, so only the three sample cells show.
    m_pLegend->SetRowCount(3, GX_NOREDRAW);
    m_pLegend->SetColCount(1, GX_NOREDRAW);
    m_pLegend->SetColWidth(1, 1, kLegendColumnWidth, GX_NOREDRAW);
    m_pLegend->HideRows(0, 0, TRUE, GX_NOREDRAW);
    m_pLegend->HideCols(0, 0, TRUE, GX_NOREDRAW);
    m_pLegend->SetScrollBarMode(SB_BOTH, 0);
    const struct {
        const char* text;
        COLORREF interior;
        COLORREF text_color;
    } cells[] = {
        {"Enabled", kEnabledCell, GXSYSCOLOR(COLOR_WINDOWTEXT)},
        {"Disabled", GXSYSCOLOR(COLOR_BTNFACE), GXSYSCOLOR(COLOR_GRAYTEXT)},
        {"Read Only", GXSYSCOLOR(COLOR_BTNFACE), GXSYSCOLOR(COLOR_WINDOWTEXT)},
    };
    // Rows 1 to 3 take Enabled, Disabled and Read Only, each read-only, so clicking the legend
    // changes nothing.
    ROWCOL row = 1;
    for (const auto& cell : cells) {
        m_pLegend->SetStyleRange(
            CGXRange(row++, 1),
            CGXStyle().SetValue(cell.text).SetInterior(cell.interior).SetTextColor(cell.text_color).SetReadOnly(TRUE),
            gxOverride, GX_NOREDRAW);
    }
    // A face wider than the one the legend was drawn for widens the column to the widest text, and
    // the legend with it, within its box.
    m_pLegend->ResizeColWidthsToFit(CGXRange().SetCols(1), FALSE, GX_NOREDRAW);
    CRect client;
    m_pLegend->GetClientRect(&client);
    // missing is how many pixels the fitted column is wider than the client area. Half of it,
    // rounded up, is added on each side and then clamped to kLegendRoom, so 7 missing pixels widen
    // each side by 4. Afterwards the column is at least as wide as the new client area.
    if (const int missing = m_pLegend->GetColWidth(1) - client.Width(); missing > 0) {
        CRect room(kLegendRoom);
        this->MapDialogRect(&room);
        rect.InflateRect((missing + 1) / 2, 0);
        rect.left = std::max(rect.left, room.left);
        rect.right = std::min(rect.right, room.right);
        m_pLegend->MoveWindow(&rect, FALSE);
        m_pLegend->GetClientRect(&client);
        m_pLegend->SetColWidth(1, 1, std::max(m_pLegend->GetColWidth(1), client.Width()), GX_NOREDRAW);
    }
    // The three rows share the legend's height, so that none is cut off with the dialog's font.
    m_pLegend->SetDefaultRowHeight(std::max(1, client.Height() / 3), GX_NOREDRAW);
    // A single redraw at the end, because every change above used GX_NOREDRAW.
    m_pLegend->Redraw();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::RebuildTabs()
{
    // The tabs are made again from scratch, so the first tab becomes active; RebuildKeepingTab
    // brings back the one that was active before.
    DestroyTabWnd();
    CreateTabWnd();
    BuildCategoryTabs();
    ReadObjectTexts();
    UpdateControls();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::RebuildKeepingTab()
{
    // The index is read before the tabs go away and is used again only if that tab still exists;
    // it is -1 when no tab was active.
    const int active = ActiveTabIndex();
    RebuildTabs();
    ActivateTabIfExists(active);
}

template <class DialogBase>
int CUID_ParameterDialogT<DialogBase>::ActiveTabIndex() const
{
    // -1 when there is no tab window or no active tab; GridOfTab turns that into null.
    int index = -1;
    if (!m_pTabWnd || !m_pTabWnd->GetActiveTab(index))
        return -1;
    return index;
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::ActivateTabIfExists(int index)
{
    if (m_pTabWnd && m_pTabWnd->TabExists(index))
        m_pTabWnd->ActivateTab(index);
}

template <class DialogBase>
CUIC_ComponentGrid* CUID_ParameterDialogT<DialogBase>::GridOfTab(int index) const
{
    if (!m_pTabWnd || !m_pTabWnd->TabExists(index))
        return nullptr;
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* window = nullptr;
    void* extra = nullptr;
    if (!m_pTabWnd->GetTabInfo(index, label, selected, window, extra))
        return nullptr;
    // dynamic_cast gives null for a pane that is not a component grid.
    return dynamic_cast<CUIC_ComponentGrid*>(window);
}

template <class DialogBase>
CUIC_ComponentGrid* CUID_ParameterDialogT<DialogBase>::ActiveGrid() const
{
    return GridOfTab(ActiveTabIndex());
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::SelectParameter(IExtObject* parameter)
{
    if (CUIC_ComponentGrid* grid = ActiveGrid(); grid && parameter)
        grid->ShowParameterCell(parameter, CUIC_ComponentGrid::ColValue);
}

template <class DialogBase>
IExtObject* CUID_ParameterDialogT<DialogBase>::GetSelectedParameter() const
{
    CUIC_ComponentGrid* grid = ActiveGrid();
    // Uses the grid's last row, not its current cell as GetCurrentCellParameter does.
    return grid ? grid->FindParameterByRow(grid->GetLastRow()) : nullptr;
}

template <class DialogBase>
IExtObject* CUID_ParameterDialogT<DialogBase>::GetCurrentCellParameter() const
{
    CUIC_ComponentGrid* grid = ActiveGrid();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (grid == nullptr || !grid->GetCurrentCell(row, col))
        return nullptr;
    return grid->FindParameterByRow(row);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::EndGridEdit()
{
    // Transfers the value in the active grid's current cell only; other tabs are left as they are.
    if (CUIC_ComponentGrid* grid = ActiveGrid())
        grid->TransferCurrentCell();
}

template <class DialogBase>
BOOL CUID_ParameterDialogT<DialogBase>::ValidateGrids()
{
    if (!m_pTabWnd)
        return TRUE;
    // Stops at the first grid that fails: its tab is brought forward and its message shown in the
    // error colour. FALSE makes ApplyParameterEdits return before anything is committed.
    for (int index = 0; index < m_pTabWnd->GetTabCount(); ++index) {
        CUIC_ComponentGrid* grid = GridOfTab(index);
        CString message;
        if (grid == nullptr || grid->ValidateAll(TRUE, message))
            continue;
        if (ActiveTabIndex() != index)
            m_pTabWnd->ActivateTab(index);
        SetMessage(message, PARAMETER_MESSAGE_ERROR);
        this->UpdateData(FALSE);
        return FALSE;
    }
    return TRUE;
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::CommitGrids()
{
    if (!m_pTabWnd)
        return;
    // Every tab is committed, not just the active one, because each grid holds the edits of its
    // own category.
    for (int index = 0; index < m_pTabWnd->GetTabCount(); ++index) {
        if (CUIC_ComponentGrid* grid = GridOfTab(index))
            grid->CommitAll();
    }
}

template <class DialogBase>
CString CUID_ParameterDialogT<DialogBase>::CategoryName(LONG number)
{
    IExtObjectMgr* parameters = ParameterContainer();
    CExtCategoryMgr* categories = parameters ? parameters->GetCategories() : nullptr;
    if (categories == nullptr)
        return CString();
    for (POSITION position = categories->GetHeadPosition(); position != nullptr;) {
        IExtObject* category = categories->GetNext(position);
        // The first category with the number wins; empty text means none was found, and callers
        // then show no category message.
        if (category->GetCategory() == number)
            return category->GetName();
    }
    return CString();
}

// --- Grid notices --------------------------------------------------------------------------------

template <class DialogBase>
LRESULT CUID_ParameterDialogT<DialogBase>::HandleGridNotice(WPARAM wParam, LPARAM lParam)
{
    const LONG flags = static_cast<LONG>(lParam);
    // A mode change reads the fields, updates the buttons and script option, and writes the fields
    // back; if reading fails, nothing is updated.
    if ((flags & PARAMETER_GRID_MODE_EDITED) && this->UpdateData(TRUE)) {
        UpdateControls();
        this->UpdateData(FALSE);
    }
    // With a message kind in the flags, wParam points to the text, which is copied before it is
    // shown; the whole flags value is passed on as the kind.
    if (flags & PARAMETER_GRID_MESSAGE_KINDS) {
        const auto* text = reinterpret_cast<const CString*>(wParam);
        CString shown;
        shown.Format("%s", text ? text->GetString() : "");
        ShowMessage(shown, flags);
        return 0;
    }
    // These two notices are compared against the whole value, so they act only when sent on their
    // own.
    if (flags == PARAMETER_GRID_CLEAR_LINE)
        ShowMessage(CString(), PARAMETER_MESSAGE_INFO);
    else if (flags == PARAMETER_GRID_REBUILD)
        RebuildKeepingTab();
    return 0;
}

// --- Add, edit, remove -----------------------------------------------------------------------------

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::AddParameter()
{
    // Nothing happens without an edited object or when the owner cannot take new parameters.
    if (EditedObject() == nullptr || !TakesNewParameters())
        return;
    IExtObject* selected = GetSelectedParameter();
    // The add dialog gets the active tab's number plus one as the category to preselect.
    const int activeTab = m_pTabWnd ? ActiveTabIndex() : 0;
    IParameter* added = nullptr;
    const INT_PTR answer = RunParameterDialog(PARAMETER_DIALOG_ADD, &added, activeTab + 1);
    if (answer == IDOK) {
        // An OK that made no parameter changes nothing and shows no message.
        auto* object = dynamic_cast<IExtObject*>(added);
        if (object == nullptr)
            return;
        RebuildTabs();
        const LONG category = object->GetCategory();
        // A tab is found from its category number minus one, so category 2 activates tab index 1.
        ActivateTabIfExists(static_cast<int>(category) - 1);
        SelectParameter(object);
        IExtObjectMgr* parameters = ParameterContainer();
        // The "added to category" message appears only when categories exist and the category's
        // name is found.
        if (parameters && parameters->GetCategories()) {
            const CString categoryName = CategoryName(category);
            if (!categoryName.IsEmpty())
                ShowMessage("Parameter '" + object->GetName() + "' was added to category '" + categoryName + "'.",
                            PARAMETER_MESSAGE_DONE);
        }
        // Recorded so that OK reports the addition and Cancel deletes the parameter again.
        m_AddedParameters.push_back(object->GetID());
        OnParameterAdded(object->GetID());
        return;
    }
    // On cancel, the previous tab and selection come back before the declined message is shown.
    if (selected != nullptr) {
        ActivateTabIfExists(activeTab);
        SelectParameter(selected);
    }
    ShowMessage(kNotAdded, PARAMETER_MESSAGE_DECLINED);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::EditParameter()
{
    if (EditedObject() == nullptr)
        return;
    IExtObjectMgr* parameters = ParameterContainer();
    // A null container skips this check and goes on to the selection check.
    if (parameters != nullptr && parameters->GetCount() <= 0) {
        ShowMessage(CString("This ") + m_settings.ownerPhrase + " does not have any parameters.",
                    PARAMETER_MESSAGE_ERROR);
        return;
    }
    IExtObject* selected = GetSelectedParameter();
    if (selected == nullptr) {
        ShowMessage(kNotSelected, PARAMETER_MESSAGE_ERROR);
        return;
    }
    IParameter* parameter = ParameterOf(selected);
    if (parameter == nullptr)
        return;
    // The old category is kept so the message can name the move.
    const LONG oldCategory = selected->GetCategory();
    const int activeTab = ActiveTabIndex();
    // The edit dialog works on slot, a copy of the pointer, so the grid's own pointer is
    // untouched.
    IParameter* slot = parameter;
    if (RunParameterDialog(PARAMETER_DIALOG_EDIT, &slot, activeTab + 1) == IDOK) {
        RebuildTabs();
        const LONG newCategory = selected->GetCategory();
        ActivateTabIfExists(static_cast<int>(newCategory) - 1);
        SelectParameter(selected);
        // Only a change of category is reported; an edit that stays in the same category shows no
        // message.
        if (newCategory != oldCategory && parameters && parameters->GetCategories()) {
            const CString newName = CategoryName(newCategory);
            if (!newName.IsEmpty()) {
                CString text;
                text.Format("Parameter '%s' was moved from category '%s' to category '%s'.",
                            selected->GetName().GetString(), CategoryName(oldCategory).GetString(),
                            newName.GetString());
                ShowMessage(text, PARAMETER_MESSAGE_DONE);
            }
        }
        return;
    }
    ActivateTabIfExists(activeTab);
    SelectParameter(selected);
    CString text;
    text.Format("Parameter '%s' was not modified.", selected->GetName().GetString());
    ShowMessage(text, PARAMETER_MESSAGE_DECLINED);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::RemoveParameter()
{
    if (EditedObject() == nullptr)
        return;
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters != nullptr && parameters->GetCount() <= 0) {
        ShowMessage(CString("Parameter was not removed.\nThis ") + m_settings.ownerPhrase +
                        " does not have any parameters.",
                    PARAMETER_MESSAGE_ERROR);
        return;
    }
    IExtObject* selected = GetSelectedParameter();
    if (selected == nullptr) {
        ShowMessage(kRemoveNotSelected, PARAMETER_MESSAGE_ERROR);
        return;
    }
    // A parameter not defined by the user is refused before any question is asked.
    if (ParameterOf(selected) != nullptr && !IsUserDefined(*selected)) {
        ShowMessage(kSystemParameter, PARAMETER_MESSAGE_ERROR);
        return;
    }
    const CString name = selected->GetName();
    const int activeTab = ActiveTabIndex();
    // MB_DEFBUTTON2 makes No the default, so pressing Enter does not remove.
    if (AfxMessageBox("Remove parameter '" + name + "'?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        ActivateTabIfExists(activeTab);
        SelectParameter(selected);
        ShowMessage(kNotRemoved, PARAMETER_MESSAGE_DECLINED);
        return;
    }
    if (parameters == nullptr)
        return;
    const DWORD id = selected->GetID();
    // A parameter added in this session is deleted at once, with nothing left to report. An older
    // one is only detached and remembered with its list position, so Cancel can reinsert it and OK
    // can delete it.
    if (auto added = std::find(m_AddedParameters.begin(), m_AddedParameters.end(), id);
        added != m_AddedParameters.end()) {
        m_AddedParameters.erase(added);
        // The parameter reads its value from the record: the record goes after it.
        parameters->DeleteByMaskedNumber(id);
        DropParameterRecord(id & kRecordKeyMask);
    } else {
        m_RemovedParameters.push_back(id);
        int position = -1;
        // When the index lookup fails the position is -1, and UndoParameterChanges passes it
        // unchanged to InsertBefore.
        if (!parameters->FindIndexByID(id, position))
            position = -1;
        // FindByID runs before RemoveByID, while the object is still in the container.
        m_RemovedObjects.push_back({parameters->FindByID(id), position});
        parameters->RemoveByID(id);
        OnParameterDetached(id);
    }
    RebuildKeepingTab();
    ShowMessage("Parameter '" + name + "' was removed.", PARAMETER_MESSAGE_DONE);
}

// --- Scripts -----------------------------------------------------------------------------------------

template <class DialogBase>
bool CUID_ParameterDialogT<DialogBase>::HasScriptParameter()
{
    IExtObjectMgr* parameters = ParameterContainer();
    // Only a container that also offers IParameterMgr can report a script parameter.
    IParameterMgr* manager = parameters ? vell::QueryBorrowed<IParameterMgr>(parameters, IID_IParameterMgr) : nullptr;
    return manager != nullptr && manager->HasScriptParameter();
}

template <class DialogBase>
CString CUID_ParameterDialogT<DialogBase>::ListScriptParameters()
{
    CString listing;
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters == nullptr)
        return listing;
    for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = parameters->GetNext(position);
        IParameter* parameter = ParameterOf(object);
        // Only script-mode parameters are listed, one per line, with no line break after the last.
        if (parameter == nullptr || parameter->GetMode() != PARAMETER_MODE_SCRIPT)
            continue;
        if (!listing.IsEmpty())
            listing += "\n";
        listing += ScriptListingLine(*object, *parameter);
    }
    return listing;
}

template <class DialogBase>
HWND CUID_ParameterDialogT<DialogBase>::GetScriptWindow()
{
    return this->GetSafeHwnd();
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::SetScriptComponentID(DWORD id)
{
    if (IScriptFrame* frame = MainScriptFrame())
        frame->SetScriptComponentID(id);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::SetScriptComponentName(const CString& name)
{
    if (IScriptFrame* frame = MainScriptFrame())
        frame->SetScriptComponentName(name);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::SetScriptParameterName(const CString& name)
{
    if (IScriptFrame* frame = MainScriptFrame())
        frame->SetScriptParameterName(name);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::SetScriptErrorText(const CString& text)
{
    if (IScriptFrame* frame = MainScriptFrame())
        frame->SetScriptErrorText(text);
}

template <class DialogBase>
CDS_SystemManager* CUID_ParameterDialogT<DialogBase>::SystemManager() const
{
    // The project is looked up on each call rather than kept.
    return vell::ServedSystemManager(m_pSystemManager);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::GiveScriptEngineBack()
{
    // Undoes the SetFrameWnd(this) done in FinishInitDialog.
    if (CDS_ScriptEngine* engine = ScriptEngine())
        engine->SetFrameWnd(MainScriptFrame());
}

template <class DialogBase>
BOOL CUID_ParameterDialogT<DialogBase>::ReadScriptError(CString& parameterName, CString& text, int& result)
{
    // result is -1 when the main window keeps no script error record, and 0 when it does but the
    // error is not this object's. TRUE, with both texts filled, only when the recorded component
    // is the edited object.
    auto* mainFrame = dynamic_cast<IScriptErrorRecord*>(AfxGetMainWnd());
    result = -1;
    if (mainFrame == nullptr)
        return FALSE;
    result = 0;
    if (SystemManager() == nullptr)
        return FALSE;
    IExtObject* object = EditedObject();
    if (object == nullptr || object->GetID() != mainFrame->GetScriptComponentID())
        return FALSE;
    parameterName = mainFrame->GetScriptParameterName();
    text = mainFrame->GetScriptErrorText();
    return TRUE;
}

// --- OK and Cancel -----------------------------------------------------------------------------------

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::ReportAddedAndRemoved(CDS_SystemManager& manager)
{
    // Every target gets these notices, additions before removals.
    for (DWORD id : m_AddedParameters)
        manager.UpdateParameter(id, UPDATE_ACTION_ADDED, PARAMETER_NOTICE_EVERY_TARGET);
    for (DWORD id : m_RemovedParameters)
        manager.UpdateParameter(id, UPDATE_ACTION_REMOVED, PARAMETER_NOTICE_EVERY_TARGET);
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::ReportChangedParameters(CDS_SystemManager& manager)
{
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters == nullptr)
        return;
    // The tail object gets the "last" variant of its target set; sweep parameters and all others
    // each have their own pair of target sets.
    IExtObject* last = parameters->GetTail();
    for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = parameters->GetNext(position);
        IParameter* parameter = ParameterOf(object);
        if (parameter == nullptr)
            continue;
        const bool sweep = parameter->GetMode() == PARAMETER_MODE_SWEEP;
        LONG targets = sweep ? PARAMETER_TARGETS_SWEEP : PARAMETER_TARGETS_OTHER;
        if (object == last)
            targets = sweep ? PARAMETER_TARGETS_LAST_SWEEP : PARAMETER_TARGETS_LAST_OTHER;
        manager.UpdateParameter(object->GetID(), UPDATE_ACTION_CHANGED, targets);
    }
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::DestroyRemovedParameters()
{
    for (const RemovedParameter& removed : m_RemovedObjects) {
        if (removed.object == nullptr)
            continue;
        // The record key is read before the delete, because the object is gone afterwards.
        const DWORD key = static_cast<DWORD>(removed.object->GetNumber()) & kRecordKeyMask;
        // Detached, the parameter belongs to no container: it goes here, and its record after it.
        delete removed.object->GetObject();
        DropParameterRecord(key);
    }
    m_RemovedObjects.clear();
}

template <class DialogBase>
BOOL CUID_ParameterDialogT<DialogBase>::ApplyParameterEdits(CDS_SystemManager*& manager)
{
    manager = nullptr;
    // Nothing is committed unless the fields can be read and every grid validates; manager stays
    // null on failure.
    if (!this->UpdateData(TRUE) || !ValidateGrids())
        return FALSE;
    CommitGrids();
    RemoveEmptyCategories();
    manager = SystemManager();
    if (manager != nullptr)
        ReportAddedAndRemoved(*manager);
    // Detached parameters are deleted even when there is no system manager to tell.
    DestroyRemovedParameters();
    // The object's name takes the label field read by UpdateData above.
    if (IExtObject* object = EditedObject())
        object->SetName(m_strLabel);
    return TRUE;
}

template <class DialogBase>
void CUID_ParameterDialogT<DialogBase>::UndoParameterChanges(CDS_SystemManager& manager)
{
    IExtObjectMgr* parameters = ParameterContainer();
    if (parameters == nullptr)
        return;
    for (DWORD id : m_AddedParameters) {
        // Checked before the delete: the record is dropped only when the manager still finds the
        // parameter.
        const bool stillThere = ParameterOf(manager.GetObjectFromID(id)) != nullptr;
        parameters->DeleteByMaskedNumber(id);
        if (stillThere)
            DropParameterRecord(id & kRecordKeyMask);
    }
    m_AddedParameters.clear();
    // Reinserted in reverse order of removal, so each saved position refers to the list as it was
    // when that object was taken out.
    for (auto removed = m_RemovedObjects.rbegin(); removed != m_RemovedObjects.rend(); ++removed) {
        if (removed->object != nullptr)
            parameters->InsertBefore(removed->position, removed->object);
    }
    m_RemovedObjects.clear();
    m_RemovedParameters.clear();
    // Values are restored after the list is whole again, so the reinserted parameters can be found
    // by identifier.
    RestoreSnapshot();
    RemoveEmptyCategories();
}

// The template's members are defined only in this file, so these two instantiations are the only
// bases that can use it.
template class CUID_ParameterDialogT<CComponentDlg>;
template class CUID_ParameterDialogT<CDesignVersionDlg>;

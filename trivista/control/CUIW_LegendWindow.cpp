/*
 * Implements the legend, a child dialog holding a checkbox list with one row per graph set. A
 * checked row means the set is visible, and the selected row is the active set. Each row keeps its
 * set pointer as item data. SelectItem, DeleteSelected and the list notices keep the rows, the set
 * list and the host's title and redraw in step. The legend either stays where the user put it,
 * with that place saved under the registry key, or auto-hides: it appears at an anchor and a timer
 * slides it away once the cursor leaves. GetRecord, WriteRecord, ReadRecordBody and ApplyRecord
 * carry the same state through an archive.
 */
#include "trivista/control/CUIW_LegendWindow.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CRegistryKey.h"
#include "trivista/ComError.h"
#include "trivista/IGraphHost.h"
#include "trivista/WindowUtils.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/CUI_TrivistaSettings.h"
#include "trivista/control/ControlPictures.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/WindowAnimation.h"

#include <algorithm>
#include <cstdlib>

namespace trivista {

IMPLEMENT_SERIAL(CUIW_LegendWindow, CWnd, 1)

namespace {

// For example, set "Data1" in a 3D view gives "Data1 - 3Dview".
constexpr const char* kTitleFormat = "%s - %sview";
constexpr const char* kEmptyTitle = "TITLE";
// This is only the first width. OnSize sets the column to the client width less 10.
constexpr int kColumnWidth = 120;
constexpr int kThumbnailSize = 32;
// The thumbnails' transparent colour.
constexpr COLORREF kThumbnailMask = 0xFF0000;

// The list fills the whole 88 by 234 unit dialog.
vell::DialogTemplate LegendTemplate()
{
    constexpr DWORD kListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER
                               | WS_TABSTOP;
    return {"", 88, 234, WS_CHILD | WS_CLIPSIBLINGS | DS_SETFONT, "MS Shell Dlg", 8, {
        {"SysListView32", "", CUIW_LegendWindow::IDC_LEGEND_LIST, kListStyle, 0, 0, 88, 234},
    }};
}

// The context menu's rows: text and command, a null text for a separator.
struct MenuRow {
    const char* text;
    UINT id;
};
constexpr MenuRow kMenuRows[] = {
    {"&Activate", CUIW_LegendWindow::ID_LEGEND_ACTIVATE},
    {"&Visible", CUIW_LegendWindow::ID_LEGEND_VISIBLE},
    {nullptr, 0},
    {"&Data", CUIW_LegendWindow::ID_LEGEND_DATA},
    {"&Properties", CUIW_LegendWindow::ID_LEGEND_PROPERTIES},
    {nullptr, 0},
    {"De&lete", CUIW_LegendWindow::ID_LEGEND_DELETE},
};

// Menu 232's first popup: from the module's menu table when it has one, else built from the rows.
bool MakeContextMenu(CMenu& holder, CMenu*& popup)
{
    // The popup lives inside holder, so holder must outlive every use of popup.
    if (holder.LoadMenu(CUIW_LegendWindow::kContextMenu)) {
        popup = holder.GetSubMenu(0);
        return popup != nullptr;
    }
    if (!holder.CreatePopupMenu())
        return false;
    for (const MenuRow& row : kMenuRows)
        holder.AppendMenu(row.text ? MF_STRING : MF_SEPARATOR, row.id, row.text);
    popup = &holder;
    return true;
}

} // namespace

CUIW_LegendWindow::CUIW_LegendWindow() = default;

CUIW_LegendWindow::~CUIW_LegendWindow()
{
    // The window is destroyed only if it still exists.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CUIW_LegendWindow::Create(RECT rect, UINT idd, CWnd* parent)
{
    // The id is kept, but the window is built from LegendTemplate.
    m_nIDTemplate = idd;
    if (!CreateIndirect(LegendTemplate(), parent))
        return FALSE;
    ModifyStyle(0, WS_CLIPSIBLINGS);
    // The rectangle's corner becomes the remembered place, clamped to zero or above. For example,
    // rect 10,20 to 210,420 remembers 10,20 with a size of 200 by 400.
    Remember(CPoint(rect.left, rect.top));
    MoveWindow(&rect, TRUE);
    m_nWidth = rect.right - rect.left;
    m_nHeight = rect.bottom - rect.top;
    SetWindowText("Legend");
    return TRUE;
}

void CUIW_LegendWindow::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LEGEND_LIST, m_List);
}

BOOL CUIW_LegendWindow::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With LVS_EX_CHECKBOXES, a row's state image 2 is the checked box, which AddItem uses.
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "", LVCFMT_LEFT, kColumnWidth);
    m_List.SetBkColor(GetSysColor(COLOR_BTNFACE));
    m_List.SetTextBkColor(GetSysColor(COLOR_BTNFACE));
    // Image 0 is the "no thumbnail" picture. Every row without a thumbnail of its own falls back
    // to it.
    m_Images.Create(kThumbnailSize, kThumbnailSize, ILC_COLOR24 | ILC_MASK, 20, 20);
    CBitmap none;
    none.Attach(trivista::LoadControlPicture(trivista::IDB_NO_THUMBNAIL));
    m_Images.Add(&none, GetSysColor(COLOR_WINDOW));
    m_List.SetImageList(&m_Images, LVSIL_SMALL);
    // A child has no frame of the window system's: the legend draws its caption, close button and
    // sizing frame itself, so that the user can move, size and close it inside the control.
    UseDrawnFrame();
    // SWP_FRAMECHANGED makes the new caption and sizing frame take effect at once.
    ModifyStyle(DS_MODALFRAME, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, SWP_FRAMECHANGED);
    return TRUE;
}

// The control serves as the legend's host. Host is null until SetGraphObjectList gives a control.
IGraphHost* CUIW_LegendWindow::Host() const
{
    return m_pCtrl;
}

// ---- rows ------------------------------------------------------------------------------

void CUIW_LegendWindow::SetGraphObjectList(CGD_GraphObjectList* list, CUI_TrivistaCtrl* ctrl)
{
    m_pList = list;
    m_pCtrl = ctrl;
    if (!m_pList)
        return;
    // Each added row selects itself, so the list's last set ends up selected and active.
    for (int index = 0; index < m_pList->GetCount(); ++index)
        AddItem(m_pList->GetAt(index));
}

std::vector<CGD_GraphObject*> CUIW_LegendWindow::Rows() const
{
    std::vector<CGD_GraphObject*> rows;
    for (int item = 0; item < m_List.GetItemCount(); ++item)
        rows.push_back(SetOfRow(item));
    return rows;
}

CGD_GraphObject* CUIW_LegendWindow::SetOfRow(int item) const
{
    return reinterpret_cast<CGD_GraphObject*>(m_List.GetItemData(item));
}

int CUIW_LegendWindow::RowOfSet(const CGD_GraphObject* set) const
{
    for (int item = 0; item < m_List.GetItemCount(); ++item)
        if (SetOfRow(item) == set)
            return item;
    return -1;
}

void CUIW_LegendWindow::AddItem(CGD_GraphObject* set)
{
    if (!set)
        return;
    if (!m_List.GetSafeHwnd()) {
        // Without its window the legend only keeps the choice of the active set.
        if (m_pList)
            m_pList->SetActiveSet(set);
        return;
    }
    // The row comes checked: a new row shows its set.
    const int item = m_List.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_STATE | LVIF_IMAGE, m_List.GetItemCount(),
                                       set->GetName(), INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK, 0,
                                       reinterpret_cast<LPARAM>(set));
    if (item < 0)
        return;
    // A row always starts checked, so a hidden set is shown to match its box.
    if (!set->m_bVisible) {
        set->m_bVisible = 1;
        set->OnShow();
    }
    UpdateThumbnail(item, set);
    SelectItem(item);
}

void CUIW_LegendWindow::UpdateThumbnail(int item, CGD_GraphObject* set)
{
    HBITMAP thumbnail = nullptr;
    try {
        // A thumbnail that throws, or that returns no bitmap, leaves the row on image 0.
        set->ExtractThumbnail(kThumbnailSize, kThumbnailSize, &thumbnail);
    } catch (const trivista::ComError&) {
        thumbnail = nullptr;
    }
    int image = 0;
    if (thumbnail) {
        CBitmap picture;
        picture.Attach(thumbnail);
        const int added = m_Images.Add(&picture, kThumbnailMask);
        // A failed add also falls back to image 0.
        image = added < 0 ? 0 : added;
    }
    m_List.SetItem(item, 0, LVIF_IMAGE, nullptr, image, 0, 0, 0);
}

void CUIW_LegendWindow::RemoveItem(CGD_GraphObject* set)
{
    if (!set)
        return;
    const int item = RowOfSet(set);
    const bool rowless = !m_List.GetSafeHwnd();
    // Without the list window there are no rows, yet the set is still forgotten. With a window, a
    // set that has no row is left alone.
    if (item < 0 && !rowless)
        return;
    if (item >= 0)
        m_List.DeleteItem(item);
    ForgetSet(set);
    // -1 re-selects the marked row, or row 0 when none is marked.
    SelectItem(-1);
}

void CUIW_LegendWindow::ForgetSet(CGD_GraphObject* set)
{
    // Saved Navigator views name their set; none may outlive it.
    if (m_pCtrl) {
        m_pCtrl->RemoveNavigatorEntry(set);
        m_pCtrl->ForgetCopyDataSet(set);
    }
    if (m_pList)
        m_pList->Remove(set);
}

void CUIW_LegendWindow::RemoveAllItems()
{
    // The sets stay in m_pList. Only the rows, the title and the Navigator entries go.
    if (m_List.GetSafeHwnd())
        m_List.DeleteAllItems();
    SetTitle("");
    if (m_pCtrl)
        m_pCtrl->ClearNavigatorEntries();
}

void CUIW_LegendWindow::DeleteSelected()
{
    if (!m_List.GetSafeHwnd())
        return;
    // The selection mark is the row that SelectItem last chose.
    const int item = m_List.GetSelectionMark();
    if (item < 0 || item >= m_List.GetItemCount())
        return;
    CGD_GraphObject* set = SetOfRow(item);
    // The row goes before its set, so that no notice of it names a deleted set.
    m_List.DeleteItem(item);
    ForgetSet(set);
    if (m_List.GetItemCount() > 0) {
        SelectItem(0);
        return;
    }
    SetTitle("");
    // When the last row goes, the host's 3D view and tool are reset, data tools are enabled and
    // the palette bar set to state 1. It is then redrawn.
    IGraphHost* host = Host();
    if (!host)
        return;
    if (IVellDraw* draw = host->GetVellDraw()) {
        IVellDraw3D* draw3D = nullptr;
        if (SUCCEEDED(draw->GetVellDraw3D(&draw3D)) && draw3D) {
            draw3D->Reset();
            // GetVellDraw3D hands out a reference, which is released after the reset.
            draw3D->Release();
        }
    }
    if (CGD_ToolManager* tools = host->GetToolManager())
        tools->ResetTool();
    host->EnableDataTools();
    host->SetPaletteBarState(1);
    host->SetRedrawNeeded();
    host->Redraw(TRUE);
}

void CUIW_LegendWindow::SelectItem(int item)
{
    if (!m_List.GetSafeHwnd() || m_List.GetItemCount() == 0)
        return;
    // -1 means "keep the marked row". For example, with three rows and no mark, row 0 becomes
    // marked and selected.
    if (item == -1) {
        item = m_List.GetSelectionMark();
        if (item == -1) {
            m_List.SetSelectionMark(0);
            item = 0;
        }
    }
    if (item < 0 || item >= m_List.GetItemCount())
        return;
    m_List.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The mark follows every choice: the menu and the Delete key act on the row that shows selected,
    // also when its set was already the active one (a set is active from the moment it is added).
    m_List.SetSelectionMark(item);
    CGD_GraphObject* set = SetOfRow(item);
    // When the set is already active, the title, row text and redraw are skipped.
    if (!m_pList || set == m_pList->GetActive())
        return;
    for (int index = 0; index < m_pList->GetCount(); ++index) {
        if (m_pList->GetAt(index) == set) {
            m_pList->SetActive(index);
            break;
        }
    }
    // Activation changes what is drawn, so the title and view are refreshed.
    RefreshItem(item);
}

void CUIW_LegendWindow::RefreshItem(int item)
{
    // The name is read again, because a properties dialog may have renamed the set.
    CGD_GraphObject* set = SetOfRow(item);
    if (!set)
        return;
    const CString name = set->GetName();
    SetTitle(name);
    m_List.SetItemText(item, 0, name);
    if (IGraphHost* host = Host()) {
        host->SetRedrawNeeded();
        host->Redraw(TRUE);
    }
}

void CUIW_LegendWindow::SetTitle(CString name)
{
    IGraphHost* host = Host();
    // The title goes into the host's position-text window. Without a host or that window, nothing
    // is shown.
    CWnd* title = host ? CWnd::FromHandle(host->GetPositionTextHwnd()) : nullptr;
    if (!title)
        return;
    if (name.IsEmpty()) {
        title->SetWindowText(kEmptyTitle);
        return;
    }
    CString text;
    text.Format(kTitleFormat, name.GetString(), host->Is3DView() ? "3D" : "2D");
    title->SetWindowText(text);
}

// ---- list notices and the context menu ------------------------------------------------------

BOOL CUIW_LegendWindow::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notices from other controls, or from a list with no rows, go straight to the base handler.
    if (!header || header->idFrom != IDC_LEGEND_LIST || !m_List.GetSafeHwnd() || m_List.GetItemCount() == 0)
        return CDialog::OnNotify(wParam, lParam, pResult);
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change->iItem < 0) {
            SelectItem(-1);
            break;
        }
        CGD_GraphObject* set = SetOfRow(change->iItem);
        const BOOL checked = m_List.GetCheck(change->iItem);
        // Only a box that disagrees with the set's m_bVisible acts. The checked box set by AddItem
        // on an already visible set is therefore ignored.
        if (set && checked != static_cast<BOOL>(set->m_bVisible != 0)) {
            set->m_bVisible = checked ? 1 : 0;
            if (checked)
                set->OnShow();
            else
                set->OnHide();
            if (IGraphHost* host = Host()) {
                host->SetRedrawNeeded();
                host->Redraw(TRUE);
            }
        }
        constexpr UINT kChosen = LVIS_FOCUSED | LVIS_SELECTED;
        // A row counts as chosen only when it gains focus and selection together. For example, old
        // state 0 and new state focused and selected is chosen, while gaining only focus is not.
        if ((change->uOldState & kChosen) == 0 && (change->uNewState & kChosen) == kChosen)
            SelectItem(change->iItem);
        CGD_GraphObject* active = m_pList ? m_pList->GetActive() : nullptr;
        // The title follows the active set after every item change.
        SetTitle(active ? active->GetName() : CString());
        *pResult = 0;
        // Item changes are fully handled here and not passed to the base handler.
        return TRUE;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
            DeleteSelected();
        break;
    case NM_DBLCLK: {
        // A double click on a row opens its set's properties. A double click in empty space keeps
        // the current selection.
        const int item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        if (item < 0)
            SelectItem(-1);
        else
            ShowSetProperties(item);
        break;
    }
    case NM_CLICK:
    case NM_RCLICK:
        // A click into empty space keeps the selection.
        if (reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem < 0)
            SelectItem(-1);
        break;
    default:
        break;
    }
    *pResult = 0;
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CUIW_LegendWindow::ShowSetProperties(int item)
{
    CGD_GraphObject* set = SetOfRow(item);
    // A true result from ShowProperties refreshes the row's text and the title.
    if (set && set->ShowProperties())
        RefreshItem(item);
}

void CUIW_LegendWindow::ToggleCheck(int item)
{
    // The toggle comes back as LVN_ITEMCHANGED, where OnNotify shows or hides the set.
    m_List.SetCheck(item, !m_List.GetCheck(item));
}

void CUIW_LegendWindow::OnContextMenu(CWnd*, CPoint pos)
{
    if (!m_List.GetSafeHwnd())
        return;
    CPoint inList = pos;
    // HitTest needs list coordinates, but pos is in screen coordinates.
    m_List.ScreenToClient(&inList);
    const int item = m_List.HitTest(inList);
    // The menu needs a row under the cursor and a marked row. Delete acts on the marked row, and
    // the other commands act on the clicked one.
    if (item < 0 || m_List.GetSelectionMark() < 0)
        return;
    CMenu holder;
    CMenu* popup = nullptr;
    if (!MakeContextMenu(holder, popup))
        return;
    // The auto-hide timer is stopped so the legend stays open while the menu is up. It restarts
    // afterwards only when auto-hide is on.
    KillTimer(kAutoHideTimer);
    const UINT command = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pos.x, pos.y, this));
    if (m_bAutoHide)
        m_nTimer = SetTimer(kAutoHideTimer, kAutoHideMs);
    RunMenuCommand(command, item);
}

void CUIW_LegendWindow::RunMenuCommand(UINT id, int item)
{
    // A row index that is out of range does nothing.
    if (!m_List.GetSafeHwnd() || item < 0 || item >= m_List.GetItemCount())
        return;
    switch (id) {
    case ID_LEGEND_ACTIVATE:
        SelectItem(item);
        break;
    case ID_LEGEND_VISIBLE:
        ToggleCheck(item);
        break;
    case ID_LEGEND_DATA:
        if (CGD_GraphObject* set = SetOfRow(item))
            set->EditData();
        break;
    case ID_LEGEND_PROPERTIES:
        ShowSetProperties(item);
        break;
    case ID_LEGEND_DELETE:
        DeleteSelected();
        break;
    default:
        break;
    }
}

BOOL CUIW_LegendWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Enter and Escape would end the dialog: the legend stays until the control goes.
    const UINT id = LOWORD(static_cast<DWORD>(wParam));
    if (id == IDOK || id == IDCANCEL)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

// ---- showing, hiding and auto-hide ------------------------------------------------------------

void CUIW_LegendWindow::SetVisible(BOOL visible)
{
    m_bVisible = visible;
    ShowAtOnce(visible);
}

void CUIW_LegendWindow::ShowAtOnce(BOOL show)
{
    if (!GetSafeHwnd())
        return;
    // A slide still running would end in its own state: end it here in this one.
    if (vell::IsWindowAnimating(this))
        AnimateWindowCompat(this, 0, show ? 0 : AW_HIDE);
    // The legend floats over the views, which were made after it.
    if (show)
        SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CUIW_LegendWindow::SetAutoHide(BOOL autoHide, BOOL apply)
{
    // Setting the current value again does nothing.
    if (autoHide == m_bAutoHide)
        return;
    m_bAutoHide = autoHide;
    if (autoHide) {
        // Turning auto-hide on hides the legend at once. The timer is only started when the legend
        // next pops up in SetAnchor.
        if (apply)
            ShowAnimated(FALSE, TRUE);
        return;
    }
    // Turning auto-hide off stops the timer and shows the legend at once.
    KillTimer(kAutoHideTimer);
    if (apply)
        ShowAnimated(TRUE, TRUE);
}

void CUIW_LegendWindow::SetAnchor(int x, int y)
{
    m_nAnchorX = x;
    m_nAnchorY = y;
    if (!GetSafeHwnd())
        return;
    // A hidden auto-hide legend pops up at the anchor, instantly only when fast hide is set, and
    // starts the timer that hides it again.
    if (!IsWindowVisible() && m_bAutoHide) {
        ShowAnimated(TRUE, m_FastHide);
        m_nTimer = SetTimer(kAutoHideTimer, kAutoHideMs);
        return;
    }
    ShowAnimated(TRUE, TRUE);
}

DWORD CUIW_LegendWindow::AnimationFlags(int moveDirection, BOOL show)
{
    // Hiding reverses the showing direction, so the legend leaves the way it came. For example,
    // direction 1 shows moving right to left and hides moving left to right.
    switch (moveDirection) {
    case 0:
        return AW_CENTER;
    case 1:
        return AW_SLIDE | (show ? AW_HOR_NEGATIVE : AW_HOR_POSITIVE);
    case 2:
        return AW_SLIDE | (show ? AW_HOR_POSITIVE : AW_HOR_NEGATIVE);
    case 3:
        return AW_SLIDE | (show ? AW_VER_NEGATIVE : AW_VER_POSITIVE);
    case 4:
        return AW_SLIDE | (show ? AW_VER_POSITIVE : AW_VER_NEGATIVE);
    case 5:
        return AW_SLIDE | (show ? AW_HOR_POSITIVE | AW_VER_POSITIVE : AW_HOR_NEGATIVE | AW_VER_NEGATIVE);
    case 6:
        return AW_SLIDE | (show ? AW_HOR_NEGATIVE | AW_VER_NEGATIVE : AW_HOR_POSITIVE | AW_VER_POSITIVE);
    default:
        break;
    }
    // Randomize and any value past 6 pick from 32 cases. For example, r = 21 (binary 10101) slides
    // horizontally and vertically in the negative directions, and r = 0 collapses to the centre.
    const int r = std::rand() % 32;
    if (r == 0)
        return AW_CENTER;
    DWORD flags = 0;
    flags |= (r & 1) ? AW_HOR_NEGATIVE : 0;
    flags |= (r & 2) ? AW_HOR_POSITIVE : 0;
    flags |= (r & 4) ? AW_VER_NEGATIVE : 0;
    flags |= (r & 8) ? AW_VER_POSITIVE : 0;
    flags |= (r & 16) ? AW_SLIDE : 0;
    return flags;
}

void CUIW_LegendWindow::ShowAnimated(BOOL show, BOOL instant)
{
    if (!GetSafeHwnd())
        return;
    int x = m_nAnchorX;
    const int y = m_nAnchorY;
    if (CWnd* parent = GetParent()) {
        CRect client;
        parent->GetClientRect(&client);
        // The legend opens to the anchor's left when it would pass the parent's right edge. For
        // example, client width 500, anchor 420 and width 120 give 540 > 500, so x = 300.
        if (m_nAnchorX + m_nWidth > client.Width())
            x = m_nAnchorX - m_nWidth;
    }
    if (!m_bAutoHide && show) {
        // A place stored off the control (above or left of it) comes back at its edge; one past the
        // right or bottom shows at that edge while the client is too small for it, as the control's
        // layout does.
        // Shown, and remembered as shown: the next start shows it again.
        m_bVisible = TRUE;
        const CRect stored = LoadPosition();
        Remember(stored.TopLeft());
        CPoint shown = m_remembered;
        if (CWnd* parent = GetParent()) {
            CRect client;
            parent->GetClientRect(&client);
            if (!client.IsRectEmpty()) {
                // For example, a 400 by 300 client with a stored 200 by 150 legend at 300,200
                // shows it at 200,150. The remembered place stays at 300,200.
                shown.x = std::min<LONG>(shown.x, client.Width() - stored.Width());
                shown.y = std::min<LONG>(shown.y, client.Height() - stored.Height());
            }
        }
        // PlaceShown records where it put the legend, so the resulting OnMove does not take that
        // place as the user's choice.
        PlaceShown(shown.x, shown.y, stored.Width(), stored.Height(), TRUE);
        if (IGraphHost* host = m_List.GetSafeHwnd() ? Host() : nullptr) {
            const CRect rect = ReportedRect();
            host->SetLegendRect(rect.left, rect.top, rect.right, rect.bottom);
        }
        ShowAtOnce(TRUE);
        return;
    }
    if (instant) {
        if (show)
            SetWindowPos(&wndTop, x, y, m_nWidth, m_nHeight, 0);
        ShowAtOnce(show);
    } else if (show) {
        // The window is placed while hidden, then revealed by the animation. AW_ACTIVATE also
        // activates it.
        SetWindowPos(&wndTop, x, y, m_nWidth, m_nHeight, SWP_NOREDRAW | SWP_HIDEWINDOW);
        AnimateWindowCompat(this, kAnimationMs, AnimationFlags(m_MoveDirection, TRUE) | AW_ACTIVATE);
    } else if (IsWindowVisible()) {
        // A hidden legend has nothing to slide away; the animation would show it for a moment.
        AnimateWindowCompat(this, kAnimationMs, AnimationFlags(m_MoveDirection, FALSE) | AW_HIDE);
    }
    m_bVisible = show;
}

void CUIW_LegendWindow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAutoHideTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    CPoint cursor;
    GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // The timer keeps firing while the cursor is over the legend. The legend hides on the first
    // tick after the cursor leaves.
    if (window.PtInRect(cursor))
        return;
    KillTimer(kAutoHideTimer);
    ShowAnimated(FALSE, m_FastHide);
}

// ---- position memory ---------------------------------------------------------------------------

CRect CUIW_LegendWindow::NormalRect() const
{
    CRect rect;
    GetWindowRect(&rect);
    // The rectangle is in the parent's client coordinates, which is what the host and the registry
    // use.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    return rect;
}

CRect CUIW_LegendWindow::ReportedRect() const
{
    const CRect rect = NormalRect();
    // An auto-hide legend reports where it actually is. A pinned one reports its remembered place
    // with its actual size.
    if (m_bAutoHide)
        return rect;
    return CRect(m_remembered, rect.Size());
}

void CUIW_LegendWindow::Remember(CPoint place)
{
    m_remembered = CPoint(std::max<LONG>(place.x, 0), std::max<LONG>(place.y, 0));
}

void CUIW_LegendWindow::PlaceShown(int x, int y, int cx, int cy, BOOL repaint)
{
    m_placedAt = CPoint(x, y);
    MoveWindow(x, y, cx, cy, repaint);
    // The memory is written as on every move, with the remembered place.
    if (!m_bAutoHide && m_List.GetSafeHwnd())
        SavePosition();
}

void CUIW_LegendWindow::SavePosition()
{
    if (!GetSafeHwnd())
        return;
    // This also refreshes the cached width and height from the window.
    const CRect rect = NormalRect();
    m_nWidth = rect.Width();
    m_nHeight = rect.Height();
    CRegistryKey key;
    key.Open(CString(kRegistryKey));
    key.SetDWord("Height", static_cast<DWORD>(m_nHeight));
    key.SetDWord("Width", static_cast<DWORD>(m_nWidth));
    // The size is always saved. Place and visibility are saved only for a pinned legend, whose
    // anchor position is not a chosen place.
    if (m_bAutoHide)
        return;
    key.SetDWord("Top", static_cast<DWORD>(m_remembered.y));
    key.SetDWord("Left", static_cast<DWORD>(m_remembered.x));
    key.SetDWord("Visible", static_cast<DWORD>(m_bVisible));
}

CRect CUIW_LegendWindow::LoadPosition()
{
    CRegistryKey key;
    key.Open(CString(kRegistryKey));
    // The four stored values become one rectangle, and its size becomes the cached size.
    const CRect stored = CUI_TrivistaSettings::StoredLegendRect(key.GetDWord("Left"), key.GetDWord("Top"),
                                                                key.GetDWord("Width"), key.GetDWord("Height"));
    m_nHeight = stored.Height();
    m_nWidth = stored.Width();
    return stored;
}

void CUIW_LegendWindow::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (!m_List.GetSafeHwnd())
        return;
    SavePosition();
    // The list fills the client area. For example, cx 200 gives a column of 190.
    m_List.MoveWindow(0, 0, cx, cy, TRUE);
    m_List.SetColumnWidth(0, cx - 10);
    if (IGraphHost* host = Host()) {
        const CRect rect = ReportedRect();
        host->SetLegendRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

void CUIW_LegendWindow::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!m_List.GetSafeHwnd())
        return;
    // Where the control shows the legend while it lacks room is not a place the user chose.
    const CRect rect = NormalRect();
    // m_placedAt stays set until a move lands somewhere else. Repeated moves to the placed point
    // are all ignored.
    if (m_placedAt && rect.TopLeft() == *m_placedAt)
        return;
    m_placedAt.reset();
    if (!m_bAutoHide) {
        Remember(rect.TopLeft());
        SavePosition();
    }
    if (IGraphHost* host = Host()) {
        const CRect reported = ReportedRect();
        host->SetLegendRect(reported.left, reported.top, reported.right, reported.bottom);
    }
}

void CUIW_LegendWindow::OnClose()
{
    // The close button hides the legend instead of destroying it, and records it as hidden.
    m_bVisible = FALSE;
    if (!m_bAutoHide)
        SavePosition();
    ShowWindow(SW_HIDE);
}

void CUIW_LegendWindow::OnDestroy()
{
    if (!m_bAutoHide && m_List.GetSafeHwnd())
        SavePosition();
    // The list lets go of the image list before that list is deleted.
    if (m_List.GetSafeHwnd())
        m_List.SetImageList(nullptr, LVSIL_SMALL);
    m_Images.DeleteImageList();
    CDialog::OnDestroy();
}

// ---- archive record ------------------------------------------------------------------------

LegendRecord CUIW_LegendWindow::GetRecord() const
{
    LegendRecord record;
    record.visible = m_bVisible;
    record.autoHide = m_bAutoHide;
    record.fastHide = m_FastHide;
    record.moveDirection = m_MoveDirection;
    // Without a window, the rectangle comes from the anchor and the cached size.
    const CRect normal = GetSafeHwnd() ? NormalRect() : CRect(m_nAnchorX, m_nAnchorY, m_nAnchorX + m_nWidth,
                                                               m_nAnchorY + m_nHeight);
    record.width = normal.Width();
    record.height = normal.Height();
    // A pinned legend records its remembered place, not where a small client pushed it.
    const bool pinned = GetSafeHwnd() && !m_bAutoHide;
    record.left = pinned ? m_remembered.x : normal.left;
    record.top = pinned ? m_remembered.y : normal.top;
    return record;
}

void CUIW_LegendWindow::WriteRecord(CArchive& ar, const LegendRecord& record)
{
    // The tag comes first, then eight LONGs. ReadRecordBody reads them back in this exact order,
    // so the two must change together.
    ar << CString(kRecordTag);
    ar << static_cast<LONG>(record.visible) << static_cast<LONG>(record.autoHide) << static_cast<LONG>(record.fastHide)
       << static_cast<LONG>(record.moveDirection) << static_cast<LONG>(record.width)
       << static_cast<LONG>(record.height) << static_cast<LONG>(record.left) << static_cast<LONG>(record.top);
}

LegendRecord CUIW_LegendWindow::ReadRecordBody(CArchive& ar)
{
    // Only the body is read here. The tag before it is read by the caller.
    LONG fields[8] = {};
    for (LONG& field : fields)
        ar >> field;
    LegendRecord record;
    record.visible = fields[0];
    record.autoHide = fields[1];
    record.fastHide = fields[2];
    record.moveDirection = fields[3];
    record.width = fields[4];
    record.height = fields[5];
    record.left = fields[6];
    record.top = fields[7];
    return record;
}

void CUIW_LegendWindow::ApplyRecord(const LegendRecord& record)
{
    m_bVisible = record.visible;
    m_bAutoHide = record.autoHide;
    m_FastHide = record.fastHide;
    // A file's rectangle may be anything: keep it on the screen before a window takes its size,
    // bounding the fields first so that no sum overflows.
    constexpr int kBound = 1 << 24;
    const int left = std::clamp(record.left, -kBound, kBound);
    const int top = std::clamp(record.top, -kBound, kBound);
    // For example, a width of 2^30 is cut to 2^24, and a negative height becomes 0.
    CRect normal(left, top, left + std::clamp(record.width, 0, kBound), top + std::clamp(record.height, 0, kBound));
    CUI_TrivistaSettings::ClampToScreen(normal);
    m_nWidth = normal.Width();
    m_nHeight = normal.Height();
    m_nAnchorX = normal.left;
    m_nAnchorY = normal.top;
    // In auto-hide mode, or without a window, the values are only kept for the next showing.
    if (m_bAutoHide || !GetSafeHwnd())
        return;
    MoveWindow(&normal, TRUE);
    ShowAtOnce(m_bVisible);
}

void CUIW_LegendWindow::Serialize(CArchive& ar)
{
    SerializeWindowRecord(*this, ar);
}

} // namespace trivista

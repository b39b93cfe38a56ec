/*
 * A dockable control bar that hosts a shortcut bar of component lists, one list control per bar,
 * each bar showing one library folder. Creation reads the bar count, each bar's folder path and
 * the active bar from the application profile. SaveState writes the same keys back. m_ListArray
 * owns the list controls in the same order as the shortcut bar's bars, and every method that adds,
 * removes or replaces a bar keeps the two in step by index. Menu commands add and delete bars,
 * folders and components, switch the view mode and toggle the folder panel.
 */
#include "app/CUID_ComponentList.h"

#include "app/CUI_CustomListControl.h"
#include "dialogs/CUID_LibraryFolderSelection.h"
#include "dialogs/CUID_NewFolder.h"
#include "framework/IComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "platform/base/UsedCount.h"
#include "platform/base/UiServices.h"
#include "platform/qt/WinApp.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kCannotModifyDefaultFolders =
    "Cannot modify Default folders.\nFolder path will be added to Custom category.";

// The list styles of a view mode.
DWORD ListStyle(int mode)
{
    // Any mode other than small icons or list, kLargeIcons included, gives large icons.
    switch (mode) {
    case CUID_ComponentList::kSmallIcons:
        return LVS_SMALLICON | LVS_ALIGNLEFT;
    case CUID_ComponentList::kList:
        return LVS_LIST | LVS_AUTOARRANGE | LVS_ALIGNLEFT;
    default:
        return LVS_ICON | LVS_AUTOARRANGE;
    }
}

// A large icon, the name under it and the spacing between rows, for lists that hold no item yet.
constexpr int kLargeIconSize = 32;
constexpr int kIconRowSpacing = 6;
// How many rows of items the bar keeps room for.
constexpr int kRowsShown = 2;

// Bars are stored under their index as the key: "0", "1" and so on.
CString ProfileKey(int index)
{
    CString key;
    key.Format("%d", index);
    return key;
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_ComponentList, SECControlBar)
    ON_COMMAND(ID_LIBRARY_ADD_BAR, OnAddBar)
    ON_COMMAND(ID_LIBRARY_ADD_FOLDER, OnAddFolder)
    ON_COMMAND(ID_LIBRARY_BROWSE, OnBrowse)
    ON_COMMAND(ID_LIBRARY_DELETE_CURRENT_BAR, OnDeleteCurrentBar)
    ON_COMMAND(ID_LIBRARY_LARGE_ICONS, OnLargeIcons)
    ON_COMMAND(ID_LIBRARY_SMALL_ICONS, OnSmallIcons)
    ON_COMMAND(ID_LIBRARY_DELETE_COMPONENT, OnDeleteComponent)
    ON_COMMAND(ID_LIBRARY_DELETE_CURRENT_FOLDER, OnDeleteCurrentFolder)
END_MESSAGE_MAP()

CUID_ComponentList::CUID_ComponentList() = default;

CUID_ComponentList::~CUID_ComponentList()
{
    // The lists are children of the shortcut bar, which goes with this bar's window.
    if (m_wndShortcutBar.GetSafeHwnd() != nullptr)
        m_wndShortcutBar.DestroyWindow();
    // Each entry is deleted as the list type that MakeList made it as, after the shortcut bar's
    // window is gone.
    for (INT_PTR i = 0; i < m_ListArray.GetSize(); ++i)
        delete static_cast<CUI_CustomListControl*>(m_ListArray[i]);
    m_ListArray.RemoveAll();
}

int CUID_ComponentList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_wndShortcutBar.SetBarClass(RUNTIME_CLASS(CUI_CustomBar));
    m_wndShortcutBar.SetBarFont("Arial", 14);
    if (!m_wndShortcutBar.Create(this, kShortcutBarStyle, kShortcutBarId))
        return -1;
    CWinApp* app = AfxGetApp();
    // Without an application object, one bar with an empty folder path is made.
    const int stored = app != nullptr ? static_cast<int>(app->GetProfileInt(kProfileSection, "Number of bars", 1)) : 1;
    // A profile without bars still gets one: the bar must offer the panel.
    const int count = vell::BoundCount(stored, 1, kMostBars);
    // Each bar is made, activated and then loaded with its stored path. For example, with 3 stored
    // bars, bars 0, 1 and 2 go through this in turn.
    for (int i = 0; i < count; ++i) {
        const CString path = app != nullptr ? app->GetProfileString(kProfileSection, ProfileKey(i), "") : CString();
        CreateBar(path);
        m_wndShortcutBar.ActivateBar(i);
        m_wndShortcutBar.LoadFolder(path);
    }
    // The stored active bar, or 0 when none is stored, is activated last.
    const int active = app != nullptr ? static_cast<int>(app->GetProfileInt(kProfileSection, "Active bar", 0)) : 0;
    m_wndShortcutBar.ActivateBar(active);
    return 0;
}

// The list's view style comes from the current m_nViewMode. When Create fails, the list is deleted
// and null is returned. On success the caller takes the pointer.
CUI_CustomListControl* CUID_ComponentList::MakeList(int nId, DWORD extraStyle)
{
    auto* list = new CUI_CustomListControl(this);
    const DWORD style = WS_CHILD | WS_VISIBLE | ListStyle(m_nViewMode) | extraStyle;
    if (!list->Create(style, CRect(0, 0, 0, 0), &m_wndShortcutBar, static_cast<UINT>(nId))) {
        delete list;
        return nullptr;
    }
    list->SetExtendedStyle(LVS_EX_FLATSB);
    list->SetBkColor(kListBackground);
    list->SetTextBkColor(kListBackground);
    list->SetTextColor(kListText);
    return list;
}

void CUID_ComponentList::CreateBar(const CString& path)
{
    // The new list's control id is the current bar count, which is its index once appended. For
    // example, with 2 bars it gets id 2.
    CUI_CustomListControl* list = MakeList(GetBarCount(), 0);
    if (list == nullptr)
        return;
    m_ListArray.Add(list);
    if (auto* bar = dynamic_cast<CUI_CustomBar*>(m_wndShortcutBar.AddBar(list, CUI_CustomShortcutBar::kSelectFolderLabel)))
        bar->SetFolderPath(path);
}

CUI_CustomListControl* CUID_ComponentList::GetList(int nIndex) const
{
    // A negative index, or one at or beyond the bar count, gives null.
    if (nIndex < 0 || nIndex >= GetBarCount())
        return nullptr;
    return static_cast<CUI_CustomListControl*>(m_ListArray[nIndex]);
}

CUI_CustomListControl* CUID_ComponentList::GetActiveList() const
{
    return GetList(m_wndShortcutBar.GetActiveIndex());
}

void CUID_ComponentList::AddCustomFolder(const CString& path)
{
    // When there is a folder panel, the folder is added to it and its tree is rebuilt. The folder
    // is loaded into the shortcut bar either way.
    if (CUID_LibraryFolderSelection* panel = GetFolderPanel()) {
        panel->AddCustomFolder(path);
        panel->FillTree();
    }
    m_wndShortcutBar.LoadFolder(path);
}

CString CUID_ComponentList::GetCurrentFolderPath() const
{
    return m_wndShortcutBar.GetActiveFolderPath();
}

void CUID_ComponentList::ToggleFolderPanel()
{
    if (m_wndShortcutBar.IsFolderPanelVisible()) {
        m_wndShortcutBar.HideFolderPanel();
        return;
    }
    m_wndShortcutBar.ShowFolderPanelOver(GetActiveList());
}

void CUID_ComponentList::DeleteCurrentBar()
{
    // One bar always stays, so a single bar is never deleted.
    if (GetBarCount() < 2)
        return;
    const int active = m_wndShortcutBar.GetActiveIndex();
    CUI_CustomListControl* list = GetList(active);
    if (list == nullptr)
        return;
    // The shortcut bar drops the bar before the list leaves the array and is deleted, so both stay
    // indexed alike.
    m_wndShortcutBar.RemoveBar(active);
    m_ListArray.RemoveAt(active);
    delete list;
}

void CUID_ComponentList::RecreateActiveList()
{
    const int active = m_wndShortcutBar.GetActiveIndex();
    CUI_CustomBar* bar = m_wndShortcutBar.GetActiveCustomBar();
    CUI_CustomListControl* old = GetList(active);
    if (bar == nullptr || old == nullptr)
        return;
    // The replacement keeps the old control id and takes the current view mode with single
    // selection.
    CUI_CustomListControl* list = MakeList(old->GetDlgCtrlID(), LVS_SINGLESEL);
    if (list == nullptr)
        return;
    const CString path = bar->GetFolderPath();
    const CString label = bar->GetLabel();
    // The bar keeps its place, header and folder; only its window changes.
    m_wndShortcutBar.RemoveBar(active);
    m_wndShortcutBar.InsertBar(active, list, label);
    m_ListArray[active] = list;
    // The old list is deleted only after the shortcut bar no longer holds it.
    delete old;
    m_wndShortcutBar.ActivateBar(active);
    // The path is set on the bar found after activation, then loaded into the new list, which
    // starts empty.
    if (auto* fresh = m_wndShortcutBar.GetActiveCustomBar())
        fresh->SetFolderPath(path);
    m_wndShortcutBar.LoadFolder(path);
}

void CUID_ComponentList::SaveState()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // These keys match the ones OnCreate reads. A bar that is not a custom bar stores an empty
    // path.
    app->WriteProfileInt(kProfileSection, "Number of bars", GetBarCount());
    for (int i = 0; i < GetBarCount(); ++i) {
        const auto* bar = dynamic_cast<CUI_CustomBar*>(m_wndShortcutBar.GetBar(i));
        app->WriteProfileString(kProfileSection, ProfileKey(i), bar != nullptr ? bar->GetFolderPath() : CString());
    }
    app->WriteProfileInt(kProfileSection, "Active bar", m_wndShortcutBar.GetActiveIndex());
}

int CUID_ComponentList::MinimumLength(BOOL bHorz) const
{
    const CUI_CustomListControl* list = GetActiveList();
    // Only the vertical length has a minimum. A horizontal bar, no active list or no widget gives
    // 0.
    if (bHorz || list == nullptr || list->GetWidget() == nullptr)
        return 0;
    CRect item;
    // A row is an icon, one line of text and the spacing, raised to the first item's height when
    // that is taller. For example, with a 16-pixel line spacing, row = 32 + 16 + 6 = 54.
    int row = kLargeIconSize + QFontMetrics(list->GetWidget()->font()).lineSpacing() + kIconRowSpacing;
    if (list->GetItemCount() > 0 && list->GetItemRect(0, &item, LVIR_BOUNDS))
        row = std::max(row, static_cast<int>(item.Height()));
    // The list's frame is as wide as the bar's border: InsideOrigin's left.
    const CPoint inside = InsideOrigin();
    // With inside (2, 4), 30 header pixels and 54-pixel rows: 4 + 6 + 30 + 108 = 148.
    return inside.y + 3 * inside.x + m_wndShortcutBar.GetHeadersHeight() + kRowsShown * row;
}

void CUID_ComponentList::OnSize(UINT nType, int cx, int cy)
{
    SECControlBar::OnSize(nType, cx, cy);
    if (m_wndShortcutBar.GetSafeHwnd() != nullptr) {
        CRect inside;
        GetInsideRect(inside);
        m_wndShortcutBar.MoveWindow(&inside);
    }
    // The folder panel is hidden on every resize, whatever nType is.
    m_wndShortcutBar.HideFolderPanel();
}

// ---- Commands of the lists' menu -------------------------------------------------------------------

void CUID_ComponentList::OnAddBar()
{
    CreateBar(GetCurrentFolderPath());
}

void CUID_ComponentList::OnAddFolder()
{
    CUID_NewFolder dialog(this);
    CString base = GetCurrentFolderPath();
    // A path under Default is moved to the same place under Custom after the message. Mid(8) skips
    // "Default/", so "Default/Pumps/" becomes "Custom/Pumps/".
    if (base.Left(7) == "Default") {
        AfxMessageBox(kCannotModifyDefaultFolders, MB_OK);
        base = "Custom/" + base.Mid(8);
    }
    if (dialog.DoModal() != IDOK)
        return;
    // An empty name adds the base folder itself. Otherwise the name and a slash are appended, so
    // "Custom/" and "Valves" give "Custom/Valves/".
    const CString path = dialog.m_strFolderName.IsEmpty() ? base : base + dialog.m_strFolderName + "/";
    AddCustomFolder(path);
}

void CUID_ComponentList::OnBrowse()
{
    ToggleFolderPanel();
}

void CUID_ComponentList::OnDeleteCurrentBar()
{
    DeleteCurrentBar();
}

void CUID_ComponentList::OnLargeIcons()
{
    m_nViewMode = kLargeIcons;
    RecreateActiveList();
}

void CUID_ComponentList::OnSmallIcons()
{
    // The Small Icons command switches to the list mode.
    m_nViewMode = kList;
    RecreateActiveList();
}

void CUID_ComponentList::OnDeleteComponent()
{
    CUI_CustomListControl* list = GetActiveList();
    if (list == nullptr)
        return;
    // The pairs first: removing a registration takes its entry with it.
    std::vector<CUI_CustomListControl::DraggedType> types;
    for (POSITION position = list->GetFirstSelectedItemPosition(); position != nullptr;) {
        CUI_CustomListControl::DraggedType type;
        // Selected items whose type cannot be read are skipped.
        if (list->GetItemType(list->GetNextSelectedItem(position), type))
            types.push_back(type);
    }
    for (const CUI_CustomListControl::DraggedType& type : types)
        CDS_ComponentRegistration::Remove(type.clsid, type.name);
    // The user library file is saved once after all removals. The current folder is then reloaded
    // so the removed items leave the list.
    CDS_ComponentRegistration::SaveUserLibraryFile(CDS_ComponentRegistration::GetUserLibraryPath());
    m_wndShortcutBar.LoadFolder(GetCurrentFolderPath());
}

void CUID_ComponentList::OnDeleteCurrentFolder()
{
    const CString path = GetCurrentFolderPath();
    // The registration's folder name drops a leading "Custom/", so "Custom/Valves/" becomes
    // "Valves/". The panel is given the full path.
    CDS_ComponentRegistration::RemoveFolder(path.Left(7) == "Custom/" ? path.Mid(7) : path);
    if (CUID_LibraryFolderSelection* panel = GetFolderPanel()) {
        panel->RemoveCustomFolder(path);
        panel->FillTree();
    }
    // The bar goes last. When it is the only bar it stays, though its folder was removed.
    DeleteCurrentBar();
}

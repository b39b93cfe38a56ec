/*
 * Builds and runs the bars of the component library's shortcut bar. LoadFolder rebuilds the active
 * bar's icon list from the component registration catalogue, storing each type's
 * IComponentProperties pointer as its item's data; the bar's folder path is set last, so
 * GetActiveFolderPath gives the folder of the last load, or empty after the hint. A click on a bar
 * header reaches OnBarActivated after the base class has opened the clicked bar; it then either
 * lays the folder selection panel over that bar's list or hides the panel. The panel is reached
 * through m_pFolderSelection, and every use checks both the pointer and its window.
 */
#include "app/CUI_CustomShortcutBar.h"

#include "app/CUI_CustomListControl.h"
#include "dialogs/CUID_LibraryFolderSelection.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/IExtObject.h"
#include "model/CDS_ComponentRegistration.h"

// Lets the shortcut bar make its bars from the runtime class, which GetActiveCustomBar and
// OnBarActivated then recover with dynamic_cast.
IMPLEMENT_DYNCREATE(CUI_CustomBar, SECBar)

namespace {

constexpr const char* kDefaultRoot = "Default/";
constexpr const char* kCustomRoot = "Custom/";

// The entry of the registration's type, reached through its prototype; null when it has none.
IComponentProperties* PropertiesOf(const CDS_ComponentRegistration& registration)
{
    // A prototype may be held by its registration's reference alone: asked through QueryInterface
    // and released, it would go, so its component side is reached by cast.
    auto* component = dynamic_cast<IComponent*>(registration.GetPrototypeObject());
    // A registration whose prototype is not an IComponent yields null, and LoadFolder skips such
    // registrations.
    return component != nullptr ? component->GetComponentProperties() : nullptr;
}

} // namespace

CUI_CustomListControl* CUI_CustomBar::GetList() const
{
    // Null when the bar has no window yet or its window is not this list class, so callers check
    // before use.
    return dynamic_cast<CUI_CustomListControl*>(GetWnd());
}

BEGIN_MESSAGE_MAP(CUI_CustomShortcutBar, SECShortcutBar)
    ON_MESSAGE(WM_SHORTCUTBAR_BARCLICKED, OnBarActivated)
END_MESSAGE_MAP()

CUI_CustomBar* CUI_CustomShortcutBar::GetActiveCustomBar() const
{
    // Null when the active bar is of another class; every caller here checks.
    return dynamic_cast<CUI_CustomBar*>(GetBar(GetActiveIndex()));
}

CString CUI_CustomShortcutBar::GetActiveFolderPath() const
{
    const CUI_CustomBar* bar = GetActiveCustomBar();
    // Empty both when there is no custom bar and when the bar shows the hint, since LoadFolder
    // stores an empty path for the hint.
    return bar != nullptr ? bar->GetFolderPath() : CString();
}

void CUI_CustomShortcutBar::LoadFolder(const CString& path)
{
    CUI_CustomBar* bar = GetActiveCustomBar();
    CUI_CustomListControl* list = bar != nullptr ? bar->GetList() : nullptr;
    // Nothing is cleared or filled before the list's window exists.
    if (list == nullptr || list->GetSafeHwnd() == nullptr)
        return;
    // Items and both image lists are rebuilt from nothing, so image indices restart at 0 and match
    // the items inserted below; the lists start with room for 30 icons and grow by 1.
    list->DeleteAllItems();
    bar->m_LargeImageList.DeleteImageList();
    bar->m_SmallImageList.DeleteImageList();
    bar->m_LargeImageList.Create(32, 32, ILC_COLOR32 | ILC_MASK, 30, 1);
    bar->m_SmallImageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 30, 1);
    // The lists stay owned by the bar and are attached again because they were just recreated.
    list->SetImageList(&bar->m_LargeImageList, LVSIL_NORMAL);
    list->SetImageList(&bar->m_SmallImageList, LVSIL_SMALL);

    // The hint is a header for an empty bar, never its folder.
    const bool hint = path.IsEmpty() || path == kBrowseHint;
    bar->SetLabel(hint ? kBrowseHint : path.GetString());
    ActivateBar(GetActiveIndex());

    // The path's root decides the source; any root other than "Default" and "Custom", the hint
    // included, leaves the list empty while the header and folder path are still set.
    const CString root = CUID_LibraryFolderSelection::GetPathComponent(path, 1);
    const bool installed = root == "Default";
    const bool custom = root == "Custom";
    if (installed || custom) {
        // Strips the root with its slash: 8 and 7 are the lengths of "Default/" and "Custom/", so
        // "Default/Filters/" gives "Filters/" and "Custom/Mine/" gives "Mine/".
        const CString folder = path.Mid(installed ? 8 : 7);
        const CDS_ComponentRegistration::Catalogue& catalogue = CDS_ComponentRegistration::GetCatalogue();
        int item = 0;
        for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;) {
            const CDS_ComponentRegistration* registration = catalogue.GetNext(position);
            // System registrations are the installed types, the others the user components; each
            // root lists only its own kind.
            if (registration->IsSystem() != (installed ? TRUE : FALSE))
                continue;
            IComponentProperties* properties = PropertiesOf(*registration);
            if (properties == nullptr)
                continue;
            // Installed types are matched by their library name given a closing slash, so library
            // "Filters" matches "Filters/" from "Default/Filters/"; user components by the folder
            // stored in their registration.
            const bool inFolder = installed ? LibraryFolderOf(properties->GetLibraryName()) == folder
                                            : registration->GetFolder() == folder;
            if (!inFolder)
                continue;
            const CString text = installed ? properties->GetName() : registration->GetName();
            HICON icon = properties->GetIcon();
            // Both lists get each icon in the same order, so the index the large list returns also
            // names the icon in the small list.
            const int image = bar->m_LargeImageList.Add(icon);
            bar->m_SmallImageList.Add(icon);
            // Items take consecutive indices in catalogue order; the properties pointer stored as
            // item data is read back by the list control and is not owned by the item.
            list->InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, item++, text, 0, 0, image,
                             reinterpret_cast<LPARAM>(properties));
        }
    }
    // Set last, after the list is full, so the stored path always matches what the list shows.
    bar->SetFolderPath(hint ? CString() : path);
}

CString CUI_CustomShortcutBar::LibraryFolderOf(const CString& libraryName)
{
    // Empty stays empty and a name already ending in "/" is kept, so "Filters" and "Filters/" both
    // give "Filters/".
    if (libraryName.IsEmpty() || libraryName.Right(1) == "/")
        return libraryName;
    return libraryName + "/";
}

void CUI_CustomShortcutBar::ShowFolderPanelOver(CWnd* pList)
{
    // Without the panel or the list as live windows there is nothing to place.
    if (m_pFolderSelection == nullptr || m_pFolderSelection->GetSafeHwnd() == nullptr || pList == nullptr
        || pList->GetSafeHwnd() == nullptr)
        return;
    // The tree marks the active bar's folder before the panel shows, so it opens at what the list
    // holds.
    m_pFolderSelection->MarkFolder(GetActiveFolderPath());
    CRect rect;
    // Screen coordinates of the list, used as-is, so the panel covers the list exactly and sits
    // above other windows.
    pList->GetWindowRect(&rect);
    m_pFolderSelection->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.Width(), rect.Height(),
                                     SWP_SHOWWINDOW);
    m_pFolderSelection->SetActiveWindow();
    m_pFolderSelection->GetTree().SetFocus();
}

void CUI_CustomShortcutBar::HideFolderPanel()
{
    if (m_pFolderSelection != nullptr && m_pFolderSelection->GetSafeHwnd() != nullptr)
        m_pFolderSelection->ShowWindow(SW_HIDE);
}

BOOL CUI_CustomShortcutBar::IsFolderPanelVisible() const
{
    return m_pFolderSelection != nullptr && m_pFolderSelection->GetSafeHwnd() != nullptr
        && m_pFolderSelection->IsWindowVisible();
}

LRESULT CUI_CustomShortcutBar::OnBarActivated(WPARAM wParam, LPARAM lParam)
{
    // Read before the base class handles the click, so a second click on the open bar's header
    // hides the panel instead of showing it again.
    const bool panelWasVisible = IsFolderPanelVisible() != FALSE;
    SECShortcutBar::OnBarClicked(wParam, lParam);
    const int clicked = static_cast<int>(wParam);
    const auto* bar = dynamic_cast<CUI_CustomBar*>(GetBar(clicked));
    // wParam is the clicked bar; matching lParam means its header was clicked while that bar was
    // already open, and only then, with the panel hidden and the bar a custom one, does the panel
    // show.
    if (clicked == static_cast<int>(lParam) && !panelWasVisible && bar != nullptr) {
        ShowFolderPanelOver(bar->GetList());
        return 0;
    }
    HideFolderPanel();
    return 0;
}

/*
 * The component library's list. Each item's data holds the IComponentProperties of a component
 * type. A click creates a component of that type and hands it to the active layout view's draw
 * tool. Dragging an item carries its CLSID and name in global memory under "COMPONENT_LIST". As a
 * drop target, the list shows a copy cursor for "COMPONENT" data but refuses the drop itself. The
 * context menu is enabled from the state of the owning component-list bar, and its commands are
 * posted to that bar.
 */
#include "app/CUI_CustomListControl.h"

#include "app/CMainFrame.h"
#include "app/CUID_ComponentList.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/ILayoutObject.h"
#include "framework/IExtObject.h"
#include "model/CDS_ComponentRegistration.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Menu.h"
#include "platform/qt/WinApp.h"

#include <cstring>
#include <vector>

namespace {

using List = CUI_CustomListControl;
using vell::MenuPopup;
using vell::MenuSeparator;

vell::MenuItemTemplate Item(UINT id)
{
    return vell::MenuItemOf(AppCommands(), id);
}

// OnContextMenu loads this template and shows its first submenu.
const vell::MenuResource kLibraryMenu(vell::ApplicationResources(), List::IDR_LIBRARY_MENU, {
    MenuPopup("Library", {
        Item(ID_LIBRARY_ADD_BAR),
        Item(ID_LIBRARY_ADD_FOLDER),
        Item(ID_LIBRARY_BROWSE),
        MenuSeparator(),
        Item(ID_LIBRARY_DELETE_CURRENT_BAR),
        Item(ID_LIBRARY_DELETE_CURRENT_FOLDER),
        Item(ID_LIBRARY_DELETE_COMPONENT),
        MenuSeparator(),
        Item(ID_LIBRARY_LARGE_ICONS),
        Item(ID_LIBRARY_SMALL_ICONS),
    }),
});

// The size of the type's icon; 32 by 32 when it has none that can be read.
CSize IconSize(HICON icon)
{
    ICONINFO info{};
    // GetIconInfo makes copies of the icon's bitmaps, which are deleted below whether or not they
    // could be read.
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return CSize(32, 32);
    BITMAP bitmap{};
    // A colour icon is measured by its colour bitmap; one without a colour bitmap is measured by
    // its mask.
    const bool read = GetObject(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap)
                   == static_cast<int>(sizeof(bitmap));
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr)
        DeleteObject(info.hbmMask);
    if (!read || bitmap.bmWidth <= 0 || bitmap.bmHeight <= 0)
        return CSize(32, 32);
    return CSize(bitmap.bmWidth, bitmap.bmHeight);
}

// A type whose prototype has no extent of its own would be placed invisible: it takes its icon's
// size, the size at which a component is drawn without a frame.
void GiveExtent(IExtObject* component)
{
    auto* layoutObject = dynamic_cast<ILayoutObject*>(component);
    if (layoutObject == nullptr)
        return;
    CRect rect = layoutObject->GetRect();
    // Normalizing first makes a rectangle given as (10,10,0,0) count as the 10 by 10 it covers, so
    // it keeps its own extent.
    rect.NormalizeRect();
    if (!rect.IsRectEmpty())
        return;
    auto* type = dynamic_cast<IComponent*>(component);
    IComponentProperties* properties = type != nullptr ? type->GetComponentProperties() : nullptr;
    const CSize size = IconSize(properties != nullptr ? properties->GetIcon() : nullptr);
    layoutObject->SetRect(CRect(0, 0, size.cx, size.cy), FALSE);
}

// The eight library commands that OnCommand hands to the component-list bar.
bool IsListCommand(UINT id)
{
    switch (id) {
    case ID_LIBRARY_ADD_BAR:
    case ID_LIBRARY_DELETE_CURRENT_BAR:
    case ID_LIBRARY_BROWSE:
    case ID_LIBRARY_ADD_FOLDER:
    case ID_LIBRARY_LARGE_ICONS:
    case ID_LIBRARY_SMALL_ICONS:
    case ID_LIBRARY_DELETE_COMPONENT:
    case ID_LIBRARY_DELETE_CURRENT_FOLDER:
        return true;
    default:
        return false;
    }
}

UINT Enabled(bool on)
{
    return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED);
}

DROPEFFECT AnswerFor(const COleDataObject* data)
{
    // Only data in the "COMPONENT" format gets a copy cursor; the list's own drags carry
    // "COMPONENT_LIST", so they show no-drop over the list.
    return data != nullptr && data->IsDataAvailable(List::ComponentFormat()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

} // namespace

// ---- Drag formats and the dragged type ----------------------------------------------------------

CLIPFORMAT CUI_CustomListControl::ComponentListFormat()
{
    // The format is registered on first use and then reused; the same name gives the same id each
    // time.
    static const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("COMPONENT_LIST"));
    return format;
}

CLIPFORMAT CUI_CustomListControl::ComponentFormat()
{
    static const auto format = static_cast<CLIPFORMAT>(RegisterClipboardFormat("COMPONENT"));
    return format;
}

HGLOBAL CUI_CustomListControl::StoreDraggedType(const DraggedType& type)
{
    // The block holds the CLSID bytes followed by the name and its terminating zero; for example,
    // a three-character name takes sizeof(CLSID) + 4 bytes.
    const std::size_t nameBytes = static_cast<std::size_t>(type.name.GetLength()) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(CLSID) + nameBytes);
    // A movable block must be locked to get a pointer, and it is freed if that lock fails.
    auto* bytes = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, &type.clsid, sizeof(CLSID));
    std::memcpy(bytes + sizeof(CLSID), type.name.GetString(), nameBytes);
    GlobalUnlock(block);
    return block;
}

BOOL CUI_CustomListControl::LoadDraggedType(HGLOBAL block, DraggedType& type)
{
    const std::size_t size = block != nullptr ? GlobalSize(block) : 0;
    // There must be at least one byte after the CLSID for the name's terminating zero.
    if (size <= sizeof(CLSID))
        return FALSE;
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes == nullptr)
        return FALSE;
    const char* name = bytes + sizeof(CLSID);
    const std::size_t nameRoom = size - sizeof(CLSID);
    // The name is read only if a zero ends it inside the block, so the copy below can't run past
    // the block's end. On failure, `type` is left untouched.
    const bool closed = std::memchr(name, '\0', nameRoom) != nullptr;
    if (closed) {
        std::memcpy(&type.clsid, bytes, sizeof(CLSID));
        type.name = name;
    }
    GlobalUnlock(block);
    return closed ? TRUE : FALSE;
}

DROPEFFECT CUI_CustomListControl::CCustomDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    return AnswerFor(pDataObject);
}

DROPEFFECT CUI_CustomListControl::CCustomDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    return AnswerFor(pDataObject);
}

BOOL CUI_CustomListControl::CCustomDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    // The library keeps what it has: a component dragged here from a layout stays on the layout.
    return FALSE;
}

// ---- The list --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUI_CustomListControl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

CUI_CustomListControl::CUI_CustomListControl(CUID_ComponentList* pComponentList) : m_pComponentList(pComponentList) {}

CUI_CustomListControl::~CUI_CustomListControl()
{
    // The window is destroyed here if it still exists, so OnDestroy still revokes the drop target.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CUI_CustomListControl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The list is registered as a drop target while its window exists, and OnDestroy revokes it
    // before the window goes.
    m_DropTarget.Register(this);
    return 0;
}

void CUI_CustomListControl::OnDestroy()
{
    m_DropTarget.Revoke();
    CListCtrl::OnDestroy();
}

BOOL CUI_CustomListControl::GetItemType(int nItem, DraggedType& type) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // Items whose data is null are not component types and can't be dragged or placed.
    auto* properties = reinterpret_cast<IComponentProperties*>(GetItemData(nItem));
    if (properties == nullptr)
        return FALSE;
    properties->GetCLSID(&type.clsid);
    // The type's name is the text of the item's first column.
    type.name = GetItemText(nItem, 0);
    return TRUE;
}

void CUI_CustomListControl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* notice = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    DraggedType type;
    if (!GetItemType(notice->iItem, type))
        return;
    COleDataSource source;
    // The item's type goes into the data source under "COMPONENT_LIST", and the source then runs
    // the drag with copy as the only effect.
    source.CacheGlobalData(ComponentListFormat(), StoreDraggedType(type));
    source.DoDragDrop(DROPEFFECT_COPY);
}

void CUI_CustomListControl::OnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // A click on empty space gives item -1, which GetItemType rejects, so nothing happens.
    ChooseItemForPlacing(reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR)->iItem);
}

BOOL CUI_CustomListControl::ChooseItemForPlacing(int nItem)
{
    DraggedType type;
    if (!GetItemType(nItem, type))
        return FALSE;
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // Without a main frame or an active layout view, nothing is created and FALSE is returned.
    CVellich_DesignLayoutView* view = frame != nullptr ? frame->ActiveLayoutView() : nullptr;
    return view != nullptr ? HoldForPlacing(*view, type) : FALSE;
}

BOOL CUI_CustomListControl::HoldForPlacing(CVellich_DesignLayoutView& view, const DraggedType& type)
{
    IExtObject* component = CDS_ComponentRegistration::CreateComponent(type.clsid, type.name);
    if (component == nullptr)
        return FALSE;
    component->AddRef(); // the sheet's reference once placed
    GiveExtent(component);
    // The draw tool lets go of what it placed, so a component still held was never placed.
    if (view.m_pPlaceObject != nullptr)
        view.m_pPlaceObject->Release();
    view.m_pPlaceObject = component;
    // The draw tool then places the held component at the next click on the view.
    view.OnToolCommand(ID_DRAW_TOOL);
    return TRUE;
}

// ---- Context menu and commands ------------------------------------------------------------------

void CUI_CustomListControl::PrepareContextMenu(CMenu& popup)
{
    // Without a bar, the menu is prepared as if for large icons, one bar and an empty path.
    const int mode = m_pComponentList != nullptr ? m_pComponentList->GetViewMode() : CUID_ComponentList::kLargeIcons;
    const int bars = m_pComponentList != nullptr ? m_pComponentList->GetBarCount() : 1;
    const CString path = m_pComponentList != nullptr ? m_pComponentList->GetCurrentFolderPath() : CString();
    const bool selection = GetSelectedCount() > 0;

    popup.CheckMenuItem(ID_LIBRARY_LARGE_ICONS, MF_BYCOMMAND | MF_UNCHECKED);
    popup.CheckMenuItem(ID_LIBRARY_SMALL_ICONS, MF_BYCOMMAND | MF_UNCHECKED);
    // Both items are unchecked first, so a mode other than the two leaves neither checked.
    if (mode == CUID_ComponentList::kLargeIcons)
        popup.CheckMenuRadioItem(ID_LIBRARY_LARGE_ICONS, ID_LIBRARY_SMALL_ICONS, ID_LIBRARY_LARGE_ICONS, MF_BYCOMMAND);
    else if (mode == CUID_ComponentList::kList)
        popup.CheckMenuRadioItem(ID_LIBRARY_LARGE_ICONS, ID_LIBRARY_SMALL_ICONS, ID_LIBRARY_SMALL_ICONS, MF_BYCOMMAND);

    // The last bar can't be deleted: one bar greys the item.
    popup.EnableMenuItem(ID_LIBRARY_DELETE_CURRENT_BAR, Enabled(bars >= 2));
    // "Default/Gates" counts as installed and greys both deletes. "Custom/" greys only the folder
    // delete. "Custom/Mine" enables both, though deleting a component also needs a selection.
    const bool installed = path.Left(8) == "Default/";
    const bool customRoot = path == "Custom/";
    popup.EnableMenuItem(ID_LIBRARY_DELETE_CURRENT_FOLDER, Enabled(!installed && !customRoot));
    popup.EnableMenuItem(ID_LIBRARY_DELETE_COMPONENT, Enabled(!installed && selection));
}

void CUI_CustomListControl::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_LIBRARY_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    // (-1, -1) comes when the menu is asked for from the keyboard; the menu then opens at the
    // mouse cursor.
    if (point.x == -1 && point.y == -1)
        GetCursorPos(&point);
    PrepareContextMenu(*popup);
    // The list owns the menu, so the chosen command reaches its OnCommand.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CUI_CustomListControl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Commands from controls carry their window in lParam, and those pass to the base class along
    // with every other id.
    if (lParam != 0 || !IsListCommand(id) || m_pComponentList == nullptr)
        return CListCtrl::OnCommand(wParam, lParam);
    // The bar's commands may delete this list: they run once its handling is over.
    m_pComponentList->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}

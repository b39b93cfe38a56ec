// The icon list of one bar of the component library bar: one item per component type of the bar's
// folder, its data the type's IComponentProperties (not owned). Dragging an item out offers the
// type under "COMPONENT_LIST"; clicking one hands a new component of the type to the active layout
// view for the draw tool to place. The list's context menu carries the bar's commands, which go to
// the component library bar.
#pragma once

#include "app/Commands.h"
#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/OleDragDrop.h"

class CMenu;
class CUID_ComponentList;
class CVellich_DesignLayoutView;
struct IComponentProperties;

class CUI_CustomListControl : public CListCtrl {
public:
    // The context menu: the first popup of menu 257.
    static constexpr UINT IDR_LIBRARY_MENU = 257;

    // Answers the copy effect for dragged layout components ("COMPONENT") and none for anything
    // else; what is dropped stays where it came from.
    class CCustomDropTarget : public COleDropTarget {
    public:
        DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
        DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
        BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    };

    // The dragged type under "COMPONENT_LIST": the class identifier's 16 bytes, then the
    // registration name's bytes and a closing zero.
    struct DraggedType {
        CLSID clsid = GUID_NULL;
        CString name;
    };
    static HGLOBAL StoreDraggedType(const DraggedType& type);
    // FALSE for a block too short to hold an identifier and a closed name.
    static BOOL LoadDraggedType(HGLOBAL block, DraggedType& type);
    // The drag formats, registered on first use.
    static CLIPFORMAT ComponentListFormat();
    static CLIPFORMAT ComponentFormat();

    // The component library bar that takes the menu's commands; not owned.
    explicit CUI_CustomListControl(CUID_ComponentList* pComponentList);
    ~CUI_CustomListControl() override;

    // The item's type: its class identifier (from the properties) and its registration name (the
    // item's text). FALSE for an item without properties.
    BOOL GetItemType(int nItem, DraggedType& type) const;
    // A new component of the item's type becomes the component the active layout view holds for
    // placing (one it held and never placed is released), and the draw tool becomes current.
    // FALSE when there is no such view or the type cannot be made.
    BOOL ChooseItemForPlacing(int nItem);
    static BOOL HoldForPlacing(CVellich_DesignLayoutView& view, const DraggedType& type);

    // The radio marks and the enabled items of the context menu as they show now.
    void PrepareContextMenu(CMenu& popup);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    void OnClick(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    CUID_ComponentList* m_pComponentList;
    CCustomDropTarget m_DropTarget;
};

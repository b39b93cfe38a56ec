// The tree control ("SysTreeView32") over a QTreeWidget. Items are named by HTREEITEM handles that
// stay valid until the item is deleted; each keeps its text, data word, images, children count and
// state. What the user does reaches the parent as WM_NOTIFY records (NMTREEVIEW, NMTVDISPINFO,
// NMTVKEYDOWN); a control class that handles them itself gets them reflected first.
//
// Mouse and key input runs through the window's handlers before the tree sees it (a derived class
// that eats a WM_LBUTTONDOWN keeps the tree from selecting), as on the desktop.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/NotifyCodes.h"

#include <memory>
#include <vector>

class CImageList;
class QIcon;
class QLineEdit;
class QTreeWidgetItem;

struct TREEITEM__;
using HTREEITEM = TREEITEM__*;

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;

// Extended style of the tree (GetTreeExStyle/ModifyTreeExStyle): Ctrl clicks add items to the
// selection or take them out, Shift clicks select the visible range from the last plain or Ctrl click.
// The other bits are kept but mean nothing here.
constexpr DWORD TVXS_MULTISEL = 0x00100000;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD));

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

// The children count that asks the parent: when it is set, TVN_GETDISPINFO with TVIF_CHILDREN goes
// to the parent, cChildren holding 1 when the item has children and 0 otherwise. A nonzero answer
// shows an expand button before any child; otherwise the button follows the children present, so a
// parent that does not answer leaves the tree as its children make it. GetItem answers the
// callback value itself, and ItemHasChildren TRUE.
constexpr int I_CHILDRENCALLBACK = -1;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// Why the selection changed (NMTREEVIEW::action of TVN_SELCHANGING/TVN_SELCHANGED).
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Notifications (the character-string forms).
constexpr UINT TVN_FIRST = 0U - 400U;
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 3;
constexpr UINT TVN_SETDISPINFO = TVN_FIRST - 4;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 7;
constexpr UINT TVN_BEGINRDRAG = TVN_FIRST - 8;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 11;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;

struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPTSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using LPTVITEM = TVITEM*;
using TVITEMEX = TVITEM;

struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
using LPTVINSERTSTRUCT = TVINSERTSTRUCT*;

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEW*;

// TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT: item.pszText is the edited text at the end, null when
// the edit was cancelled.
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
using LPNMTVDISPINFO = NMTVDISPINFO*;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
using LPTVSORTCB = TVSORTCB*;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

class CTreeCtrl : public vell::ControlWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    using vell::ControlWnd::Create;

    // ---- Items -----------------------------------------------------------------------------------
    // With TVI_SORT the item goes before the first sibling whose text is greater (compared without
    // case); TVI_FIRST, TVI_LAST or a sibling to insert after otherwise. Null on failure.
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    // TVN_DELETEITEM goes to the parent for the item and every item below it, children first.
    BOOL DeleteItem(HTREEITEM hItem);
    // DeleteItem for each item in order (an item below another one listed goes with that one),
    // with every selected row among them taken out of the selection at once first: a row leaving the
    // selection has the view laid out again, which one by one would cost the whole tree per row.
    void DeleteItems(const std::vector<HTREEITEM>& items);
    BOOL DeleteAllItems();
    UINT GetCount() const;

    // ---- Navigation --------------------------------------------------------------------------------
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    // TRUE when the item has children or its children count says so (I_CHILDRENCALLBACK included).
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    // ---- Selection and expansion ---------------------------------------------------------------------
    // The focused item when it is selected.
    HTREEITEM GetSelectedItem() const;
    // Expands the ancestors and selects; TVN_SELCHANGING/TVN_SELCHANGED with TVC_UNKNOWN go to the
    // parent (a nonzero answer to the first keeps the old selection). Null deselects all. With
    // TVXS_MULTISEL the items selected before stay selected, so that a selection made elsewhere can be
    // shown one item at a time; a plain click or a key still selects the item alone.
    BOOL SelectItem(HTREEITEM hItem);
    // SelectItem for each item in turn, made as one change: the items join the selection together,
    // the last one takes the caret and is scrolled to, and one TVN_SELCHANGING/TVN_SELCHANGED pair
    // (from the old caret to the last item) goes to the parent. Without TVXS_MULTISEL only the last
    // item is selected, as one by one.
    BOOL SelectItems(const std::vector<HTREEITEM>& items);
    // Deselects every selected item at once, as SetItemState would one by one: no notification, the
    // caret stays.
    void DeselectAll();
    // The item of the last click or key, selected or not (a Ctrl click may have deselected it).
    HTREEITEM GetFocusedItem() const;
    // The selected items in the order the tree shows them, collapsed branches included.
    UINT GetSelectedCount() const;
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM hItem) const;
    DWORD GetTreeExStyle() const;
    void ModifyTreeExStyle(DWORD dwRemove, DWORD dwAdd);
    // Items whose text is wider than the tree wrap it onto further lines of their own row instead
    // of scrolling sideways: for trees whose texts carry values a user reads at the tree's width.
    void SetItemTextWrap(BOOL wrap);
    BOOL GetItemTextWrap() const;
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectDropTarget(HTREEITEM hItem);
    BOOL SelectSetFirstVisible(HTREEITEM hItem);
    // No notification, as on the desktop: only the user's expanding is announced.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL EnsureVisible(HTREEITEM hItem);

    // ---- Item attributes -----------------------------------------------------------------------------
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);

    // ---- Images, geometry, editing, sorting --------------------------------------------------------
    // The list is not owned; returns the one set before.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    // In client coordinates; the whole row's width, or the icon and text only with bTextOnly.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
    UINT GetIndent() const;
    UINT GetVisibleCount() const;
    // Needs TVS_EDITLABELS. TVN_BEGINLABELEDIT first (nonzero cancels); the item's text follows
    // what is typed; Enter or leaving the editor ends with TVN_ENDLABELEDIT carrying the text, Esc
    // with a null text. The text stays only when the answer is nonzero.
    QLineEdit* EditLabel(HTREEITEM hItem);
    QLineEdit* GetEditControl() const;
    // Ends an edit in progress; bCancel as Esc would.
    BOOL EndEditLabelNow(BOOL bCancel);
    // Children in the order of their texts (without case); bRecurse sorts all levels below.
    BOOL SortChildren(HTREEITEM hItem, BOOL bRecurse = FALSE);
    BOOL SortChildrenCB(LPTVSORTCB pSort);

    // ---- Filling a large tree ---------------------------------------------------------------------
    // While one lives, items inserted last under their parent (TVI_LAST, no state given) wait outside
    // the widget's tree and join it when the outermost batch ends: each branch already in the tree
    // takes its new items in one insertion, which the view hears of once rather than once per item,
    // and items below waiting ones hang on them directly. Whatever the control answers or sends in
    // the meantime is as if every item had joined at once: a call that needs the waiting items in
    // place puts them there first, as does any input or painting.
    class InsertionBatch {
    public:
        explicit InsertionBatch(CTreeCtrl& tree);
        ~InsertionBatch();
        InsertionBatch(const InsertionBatch&) = delete;
        InsertionBatch& operator=(const InsertionBatch&) = delete;

    private:
        CTreeCtrl& m_tree;
    };

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;
    void OnDestroy() override;
    // Called before an item's children are looked at or shown: its first child asked for, the item
    // expanded by the program or the user (before TVN_ITEMEXPANDING). A class that makes an item's
    // children when they are first wanted makes them here; nothing here.
    virtual void PrepareChildren(HTREEITEM hItem);

private:
    struct State;
    struct Messages;

    QTreeWidgetItem* ItemOf(HTREEITEM hItem) const;
    // Puts the items a batch holds back into the widget's tree, one insertion per parent there, and
    // expands those that were expanded while they waited.
    void Settle() const;
    // Holds the item back as the last child of a parent in the widget's tree.
    void HoldBack(QTreeWidgetItem* parent, QTreeWidgetItem* item);
    static HTREEITEM HandleOf(QTreeWidgetItem* item);
    TVITEM Describe(QTreeWidgetItem* item) const;
    void ApplyStyle();
    void RefreshIcon(QTreeWidgetItem* item) const;
    // The attributes of the mask's fields, on an item in the tree or not yet in it.
    void ApplyAttributes(QTreeWidgetItem* item, const TVITEM& attributes, UINT mask);
    // The parent's answer to TVN_GETDISPINFO for the children count of a callback item.
    int AskChildrenCount(QTreeWidgetItem* item);
    // The icon of an image of the normal list; a null icon without a list or for a bad index.
    QIcon ImageIcon(int index) const;
    // Sends TVN_SELCHANGING and, when allowed, moves the focus to the item, selects it and sends
    // TVN_SELCHANGED; `alone` deselects every other item first.
    bool ChangeSelection(QTreeWidgetItem* item, UINT action, bool alone);
    bool MultiSelect() const;
    // The press of a left click on an item, by its Ctrl and Shift flags.
    void ClickSelect(QTreeWidgetItem* item, UINT keyFlags);
    void SelectRange(QTreeWidgetItem* from, QTreeWidgetItem* to);
    void DeselectOthers(QTreeWidgetItem* keep);
    void NotifyDeleted(QTreeWidgetItem* item);
    LRESULT NotifyTree(UINT code, UINT action, QTreeWidgetItem* oldItem, QTreeWidgetItem* newItem, POINT pt = {});
    void FinishLabelEdit(bool cancelled);
    // The user expands or collapses: TVN_ITEMEXPANDING (nonzero refuses), then TVN_ITEMEXPANDED.
    void UserExpanding(QTreeWidgetItem* item, bool expand);

    std::unique_ptr<State> m_state;
};

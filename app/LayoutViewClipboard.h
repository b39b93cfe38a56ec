// The layout view's clipboard: copy, cut, paste and duplicate of the selection as one archive of the
// selection list in a moveable shared block, under the layout clipboard format.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/GlobalMemory.h"

class CCmdUI;
class CDS_ComponentMgr;
class CVellich_DesignLayoutView;

class LayoutViewClipboard {
public:
    explicit LayoutViewClipboard(CVellich_DesignLayoutView& view) : m_view(view) {}
    LayoutViewClipboard(const LayoutViewClipboard&) = delete;
    LayoutViewClipboard& operator=(const LayoutViewClipboard&) = delete;

    // The archive of the objects (the manager's own record) in a fresh moveable, shareable block the
    // caller owns; null when it cannot be written.
    static HGLOBAL StoreSelectionArchive(CDS_ComponentMgr& objects);
    // Reads a block as the clipboard holds it into `objects` (emptied first). On any error, whatever
    // the bytes are, nothing stays in `objects` and `error` tells why; the block stays the caller's.
    static BOOL LoadSelectionArchive(HGLOBAL block, CDS_ComponentMgr& objects, CString& error);

    // Copies the selection to the clipboard under "Copy Format: Copy Selection".
    void CopySelectionToClipboard();
    // Copy and Cut of the menus: nothing without a selection; Cut then deletes as Delete does.
    void Copy();
    void Cut();
    // Pastes the clipboard's objects into the active sheet as one undoable addition and selects
    // them: with bAtPoint their group's top-left corner goes to (x, y) in layout units, otherwise to
    // the sheet's top-left corner.
    void PasteFromClipboard(BOOL bAtPoint, int x, int y);
    // Paste of the menus and keys: the group's top-left corner at the last point the user clicked
    // on the sheet; before any click there, near the sheet's top-left corner.
    void Paste();
    // Copies the selection through the archive, leaving the clipboard alone, and adds the copies
    // one grid step further, or with their group's top-left corner at `target` (layout units).
    void DuplicateSelection();
    void DuplicateSelectionAt(CPoint target);
    // Cut: enabled with a selection or without a current design version. Paste: enabled while the
    // clipboard offers the layout format.
    void UpdateCut(CCmdUI* pCmdUI);
    static void UpdatePaste(CCmdUI* pCmdUI);

private:
    CVellich_DesignLayoutView& m_view;
};

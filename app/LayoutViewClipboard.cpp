// Whatever lies on the clipboard under the layout format may come from any program, so reading it
// must survive any bytes.
#include "app/LayoutViewClipboard.h"

#include "app/CVellich_DesignLayoutView.h"

#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "framework/IComponent.h"
#include "framework/ILayoutObject.h"
#include "framework/ISystemManager.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Properties.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoAdd.h"
#include "model/ISubsystem.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CSharedStdioFile.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/CmdUI.h"

#include <algorithm>

namespace {

// These are the shared file's allocation flags and growth step. The block must be moveable because
// the clipboard takes it through SetClipboardData.
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_SHARE;
constexpr UINT kGrowBytes = 4096;
constexpr int kArchiveBuffer = 4096;
// These are the progress window's animation and last frame while a paste runs, passed as they
// stand to ShowProgressAnimation.
constexpr UINT kPasteAnimation = 222;
constexpr int kPasteAnimationLastFrame = 30;
// The repaint rectangle grows by this on every side, so (0,0)-(100,50) becomes (-20,-20)-(120,70).
constexpr int kRepaintMargin = 20;

ILayoutObject* LayoutObjectOf(IExtObject* object)
{
    // Answers null for an object that is not a layout object; the callers then test it for a
    // component as well.
    return dynamic_cast<ILayoutObject*>(object);
}

CString ExceptionText(CException* e)
{
    // The message is read into a fixed 512-byte buffer; when the exception gives no text, or an
    // empty one, the user gets the generic line instead.
    char text[512] = {};
    if (e->GetErrorMessage(text, sizeof(text)) && text[0] != '\0')
        return text;
    return "The clipboard data cannot be read.";
}

} // namespace

HGLOBAL LayoutViewClipboard::StoreSelectionArchive(CDS_ComponentMgr& objects)
{
    // The shared file grows its block on demand in kGrowBytes steps as the archive writes the
    // record.
    CSharedStdioFile file(kBlockFlags, kGrowBytes);
    try {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        objects.Serialize(ar);
        // Close writes out the archive's buffer, so it must come before Detach or the block would
        // lack the end of the record.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    // Detach hands the block out of the file, so the caller now frees it or gives it to the
    // clipboard.
    return file.Detach();
}

BOOL LayoutViewClipboard::LoadSelectionArchive(HGLOBAL block, CDS_ComponentMgr& objects, CString& error)
{
    // The list is emptied before anything is checked, so every failure path below starts from an
    // empty list.
    objects.ReleaseAll();
    // A null handle, which GetClipboardData can return, and a zero-size block are both refused
    // before any archive is built.
    if (block == nullptr || GlobalSize(block) == 0) {
        error = "The clipboard holds no data.";
        return FALSE;
    }
    CSharedStdioFile file(kBlockFlags, kGrowBytes);
    file.SetHandle(block, TRUE);
    BOOL loaded = FALSE;
    try {
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        objects.Serialize(ar);
        ar.Close();
        loaded = TRUE;
    } catch (CException* e) {
        error = ExceptionText(e);
        e->Delete();
    }
    // The block is the clipboard's (or the caller's): the file must not free it.
    file.Detach();
    if (!loaded)
        objects.ReleaseAll();
    return loaded;
}

void LayoutViewClipboard::CopySelectionToClipboard()
{
    CWaitCursor wait;
    // The block is built before the clipboard is opened, so a failed store never leaves the
    // clipboard open.
    HGLOBAL block = StoreSelectionArchive(m_view.m_Selection);
    if (block == nullptr)
        return;
    if (!OpenClipboard(m_view.GetSafeHwnd())) {
        // The clipboard never took the block, so it is still this function's to free.
        GlobalFree(block);
        AfxMessageBox("Cannot open the Clipboard", MB_OK | MB_ICONSTOP);
        return;
    }
    // EmptyClipboard drops every format already on the clipboard and makes this view's window its
    // owner, as SetClipboardData needs.
    EmptyClipboard();
    if (SetClipboardData(g_nCopySelectionFormat, block) == nullptr) {
        GlobalFree(block);
        AfxMessageBox("Unable to set Clipboard data", MB_OK | MB_ICONSTOP);
    }
    CloseClipboard();
}

namespace {

// Puts the loaded objects on the active sheet of the design version, selected, as one addition in
// its history; the list is emptied, its objects now the sheet's. A paste tells the progress window
// the share of components placed so far.
void AddLoadedObjects(CVellich_DesignLayoutView& view, CDS_DesignVersion& designVersion,
                      CDS_SystemManager& systemManager, CDS_ComponentMgr& loaded, bool showProgress)
{
    // AddUndoRecord below takes the record, and this function keeps no reference to it.
    auto* record = new CDS_UndoRedoAdd; // the layout's history takes it below
    ISystemManager& progress = systemManager;
    auto* versionObject = static_cast<IExtObject*>(&designVersion);
    // Percentages are taken of all loaded objects, not only of components. With 4 objects of which
    // 2 are components, the first component shows 0% and the second 25%. The division only runs
    // inside the loop, so total is at least 1 there.
    const int total = loaded.GetCount();
    int components = 0;
    CDS_ComponentMgr added;
    const ModelChangeSet changeSet(&systemManager);
    for (POSITION position = loaded.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = loaded.GetNext(position);
        IComponent* component = vell::QueryBorrowed<IComponent>(object, IID_IComponent);
        ILayoutObject* layoutObject = LayoutObjectOf(object);
        // An object that is neither a component nor a layout object is skipped. It stays in
        // `loaded` and is released with it at the end.
        if (component == nullptr && layoutObject == nullptr)
            continue;
        if (component != nullptr && showProgress) {
            CString text;
            text.Format("Pasting component: %s", static_cast<const char*>(object->GetName()));
            progress.SetProgress(components * 100 / total, text);
            ++components;
        }
        view.m_Selection.AddTail(object);
        if (component != nullptr && vell::QueryBorrowed<ISubsystem>(object, IID_ISubsystem) != nullptr)
            designVersion.GetActiveSheet()->AdoptTree(object);
        else
            designVersion.ActiveAdopt(object);
        // The new object takes the design version's iteration count, so it matches the sweep it is
        // pasted into.
        object->SetIterationCount(versionObject->GetIterationCount());
        designVersion.AddTail(object);
        added.AddTail(object);
        if (component != nullptr) {
            // Only components are told that the iteration changed, and only they are reported to
            // the system manager, first as added and then as shown.
            component->OnIterationChanged();
            systemManager.UpdateComponent(object->GetID(), UPDATE_ACTION_ADDED, 0);
            systemManager.UpdateComponent(object->GetID(), UPDATE_ACTION_SHOWN, 0);
        }
    }
    // Objects skipped above are not the sheet's: they go with the loaded list.
    for (POSITION position = added.GetHeadPosition(); position != nullptr;)
        loaded.RemoveObject(added.GetNext(position));
    // The record gets the list of added objects. `added` is then emptied with RemoveAll, not
    // ReleaseAll, because its objects now belong to the sheet.
    record->SetObjects(&added);
    added.RemoveAll();
    designVersion.AddUndoRecord(record);
    // By now `loaded` holds only the skipped objects, so releasing it frees exactly those.
    loaded.ReleaseAll();
}

// Empty when the design version can number every object the list would add to it; otherwise what
// the user is told. Its identifiers name an object by a number of 12 bits, and an object past them
// would be named as the design version itself.
CString RoomShortage(CDS_DesignVersion& designVersion, CDS_ComponentMgr& loaded, const char* edit)
{
    // The objects are filtered the same way AddLoadedObjects filters them, so the count covers
    // exactly what would be added. Each object may take more than one number, as CountNumbersTaken
    // tells, so a subsystem is counted with its contents.
    int wanted = 0;
    for (POSITION position = loaded.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = loaded.GetNext(position);
        if (vell::QueryBorrowed<IComponent>(object, IID_IComponent) != nullptr || LayoutObjectOf(object) != nullptr)
            wanted += CDS_Layout::CountNumbersTaken(object);
    }
    const int room = designVersion.GetFreeNumberCount();
    CString text;
    // With 3 numbers wanted and room for 3, the answer is empty; with 5 wanted and room for 3, the
    // message reports 5, 3 and the design version's maximum.
    if (wanted <= room)
        return text;
    text.Format("The %s would add %d objects to the design version, which has room for %d more: a design version "
                "holds at most %d objects, those inside subsystems included.\nNothing was added.",
                edit, wanted, room, designVersion.GetMaxNumber());
    return text;
}

// After the copies were placed: the tracker on them, the pages that list objects refreshed, the old
// and the new selection repainted, the document modified.
void ShowAddedCopies(CVellich_DesignLayoutView& view, CVellich_DesignDoc& document, CDS_SystemManager& systemManager,
                     const CRect& before)
{
    // The tracker is set in device units from the selection's logical bounding rectangle.
    view.m_Tracker.m_rect = view.LogicalToDevice(view.GetSelectionBoundingRect());
    systemManager.RefillResultsTab();
    systemManager.UpdateSweepPage();
    systemManager.UpdateParameterGroups();
    systemManager.UpdateReportTab();
    CRect repaint;
    const CRect after = view.GetSelectionRect();
    // Both the union of the old and new selection areas is repainted, so the previous selection's
    // marks disappear while the copies are drawn.
    repaint.UnionRect(&before, &after);
    repaint.InflateRect(kRepaintMargin, kRepaintMargin);
    CRectObject hint(repaint);
    document.UpdateAllViews(nullptr, HINT_RECT, &hint);
    document.SetModifiedFlag();
}

} // namespace

void LayoutViewClipboard::PasteFromClipboard(BOOL bAtPoint, int x, int y)
{
    CWaitCursor wait;
    CVellich_DesignDoc* document = m_view.GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    CDS_SystemManager* systemManager = m_view.GetSystemManager();
    if (designVersion == nullptr || systemManager == nullptr)
        return;
    ISystemManager& progress = *systemManager;
    // The progress window is opened before any check, so every return from here on hides it first.
    progress.ShowProgressAnimation(kPasteAnimation, kPasteAnimationLastFrame, 0, "Pasting Clipboard");
    systemManager->UpdateAllBrowserPages();
    if (!IsClipboardFormatAvailable(g_nCopySelectionFormat)) {
        progress.HideProgress();
        return;
    }
    // The old selection's area is taken before ClearSelection; ShowAddedCopies needs it for the
    // repaint.
    const CRect before = m_view.GetSelectionRect();
    m_view.ClearSelection();
    if (!OpenClipboard(m_view.GetSafeHwnd())) {
        progress.HideProgress();
        AfxMessageBox("Unable to open the Clipboard!", MB_OK | MB_ICONSTOP);
        return;
    }
    CDS_ComponentMgr loaded;
    CString error;
    // The objects are read into memory, and the clipboard is closed at once whether or not the
    // read succeeded.
    const BOOL read = LoadSelectionArchive(static_cast<HGLOBAL>(GetClipboardData(g_nCopySelectionFormat)), loaded, error);
    const BOOL closed = CloseClipboard();
    if (!read) {
        progress.HideProgress();
        AfxMessageBox(error, MB_OK | MB_ICONSTOP);
        return;
    }
    if (!closed)
        AfxMessageBox("Unable to close the Clipboard!", MB_OK | MB_ICONSTOP);
    // The room check runs before any object reaches the sheet, so on a shortage nothing is added
    // and the loaded objects are released.
    if (const CString shortage = RoomShortage(*designVersion, loaded, "paste"); !shortage.IsEmpty()) {
        loaded.ReleaseAll();
        progress.HideProgress();
        AfxMessageBox(shortage, MB_OK | MB_ICONSTOP);
        return;
    }

    AddLoadedObjects(m_view, *designVersion, *systemManager, loaded, true);

    CRect group;
    m_view.m_Selection.GetBoundingRect(group);
    // The selection moves by the difference between the target and the group's corner. A group
    // spanning (30,40)-(80,70) pasted at (100,100) moves by (70,60) into (100,100)-(150,130).
    // Without bAtPoint the offset (-30,-40) brings the corner to (0,0).
    if (bAtPoint)
        m_view.MoveSelection(x - group.left, y - group.top,
                      CRect(x, y, x + group.right - group.left, y + group.bottom - group.top));
    else
        m_view.OffsetSelection(-group.left, -group.top);
    ShowAddedCopies(m_view, *document, *systemManager, before);
    progress.HideProgress();
}

void LayoutViewClipboard::DuplicateSelection()
{
    CRect group;
    m_view.m_Selection.GetBoundingRect(group);
    // Each spacing is at least 1, so with a horizontal spacing of 10 and a vertical one of 0 the
    // copies land 10 right and 1 down, never exactly on the originals.
    DuplicateSelectionAt(CPoint(group.left + std::max(CDS_Properties::GetHorizontalSpacing(), 1),
                                group.top + std::max(CDS_Properties::GetVerticalSpacing(), 1)));
}

void LayoutViewClipboard::DuplicateSelectionAt(CPoint target)
{
    CVellich_DesignDoc* document = m_view.GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    CDS_SystemManager* systemManager = m_view.GetSystemManager();
    if (designVersion == nullptr || systemManager == nullptr || m_view.m_Selection.GetCount() == 0)
        return;
    CWaitCursor wait;
    // Through the archive rather than Clone, so a copy is exactly what a paste would make.
    HGLOBAL block = StoreSelectionArchive(m_view.m_Selection);
    if (block == nullptr)
        return;
    CDS_ComponentMgr loaded;
    CString error;
    const BOOL read = LoadSelectionArchive(block, loaded, error);
    // The block never reached the clipboard, and LoadSelectionArchive leaves it to the caller, so
    // it is freed here.
    GlobalFree(block);
    if (!read) {
        AfxMessageBox(error, MB_OK | MB_ICONSTOP);
        return;
    }
    if (const CString shortage = RoomShortage(*designVersion, loaded, "duplicate"); !shortage.IsEmpty()) {
        loaded.ReleaseAll();
        AfxMessageBox(shortage, MB_OK | MB_ICONSTOP);
        return;
    }
    // The old selection's rectangle is read only after the room check, just before the selection
    // is cleared.
    const CRect before = m_view.GetSelectionRect();
    m_view.ClearSelection();
    AddLoadedObjects(m_view, *designVersion, *systemManager, loaded, false);
    CRect group;
    m_view.m_Selection.GetBoundingRect(group);
    m_view.MoveSelection(target.x - group.left, target.y - group.top,
                  CRect(target.x, target.y, target.x + group.Width(), target.y + group.Height()));
    ShowAddedCopies(m_view, *document, *systemManager, before);
}

void LayoutViewClipboard::Copy()
{
    // With nothing selected the clipboard is left untouched.
    if (m_view.m_Selection.GetCount() != 0)
        CopySelectionToClipboard();
}

void LayoutViewClipboard::Paste()
{
    // Where the user last clicked on the sheet, so that the copy lands where they are working
    // rather than over the title strip; before any click there, as the project browser pastes.
    CVellich_DesignDoc* document = m_view.GetDocument();
    if (m_view.m_bClickedInLayout && document != nullptr) {
        const CSize sheet = document->GetLayoutSize();
        // PtInRect leaves out the right and bottom edges. On a 1000 by 800 sheet, a last click at
        // (1200,50) fails this test and the paste falls back to the default position.
        if (CRect(0, 0, sheet.cx, sheet.cy).PtInRect(m_view.m_ptLast)) {
            PasteFromClipboard(TRUE, m_view.m_ptLast.x, m_view.m_ptLast.y);
            return;
        }
    }
    PasteFromClipboard(FALSE, 5, 5);
}

void LayoutViewClipboard::Cut()
{
    if (m_view.m_Selection.GetCount() == 0)
        return;
    // The copy is taken while the selection still holds the objects, before DeleteSelection
    // removes them.
    CopySelectionToClipboard();
    m_view.EditCommands().DeleteSelection();
}

void LayoutViewClipboard::UpdateCut(CCmdUI* pCmdUI)
{
    CVellich_DesignDoc* document = m_view.GetDocument();
    const bool noDesignVersion = document == nullptr || document->GetCurrentDesignVersion() == nullptr;
    pCmdUI->Enable(m_view.m_Selection.GetCount() != 0 || noDesignVersion);
}

void LayoutViewClipboard::UpdatePaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsClipboardFormatAvailable(g_nCopySelectionFormat));
}

// The project's list of views. The project document owns one; it owns its views and deletes them
// with itself, when a view is removed, and when removals of the graphs it shows leave a view empty.
// It belongs to the project, not to a design version: its identifier is its number alone.
#pragma once

#include "framework/CExtObjectMgr.h"

class CDS_View;
class IModelSystemManager;

class CDS_ViewMgr : public CExtObjectMgr {
    DECLARE_DYNAMIC(CDS_ViewMgr)

public:
    // An owning container: it deletes every view when it goes.
    CDS_ViewMgr();
    CDS_ViewMgr(const CDS_ViewMgr&) = delete;
    CDS_ViewMgr& operator=(const CDS_ViewMgr&) = delete;

    // The view whose page the user works with; null after construction and after loading. Not
    // checked against the list: the caller passes one of its views or null.
    CDS_View* GetCurrentView() const { return m_pCurrentView; }
    void SetCurrentView(CDS_View* view) { m_pCurrentView = view; }

    // Tells the system manager of every view, in list order, as added (targets: the document's
    // views), so that the child frame opens a page for each.
    void OpenAllViews();

    // CExtObjectMgr: n empty views, each put first.
    void CreateChildren(int n) override;

    // The container record, then the version. Loading replaces the views and leaves no current
    // view; a record holding two views of one identifier is corrupt and raises the archive
    // exception, leaving the list as it was.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject, where the list differs
    DWORD GetID() override;
    CString GetVersion() override;

    // IExtObjectMgr, where the list differs

    // Drops from every view the graphs that depend on the removed object: for a design version
    // its component graphs and the external graphs that plot one of its objects; for a component
    // its graphs and the external graphs that plot one of its objects; for a parameter or a result
    // the external graphs that plot it; a removed graph itself. A view left empty is closed and
    // deleted; a removed view is closed and deleted whatever it holds.
    void OnObjectRemoved(DWORD id) override;
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

private:
    // Makes this list the one read into `loaded`, which is left empty.
    void TakeOver(CDS_ViewMgr& loaded);
    // The project's system manager: the one handed down, else the active project's.
    IModelSystemManager* ProjectSystemManager();
    // TRUE when the entry must go after the removal of `removed` of that kind.
    bool IsDroppedBy(DWORD removed, int removedKind, DWORD entry);
    // Removes the entry from the view and from the pages showing it; closes and deletes the view
    // when that left it empty. TRUE when the view was deleted.
    bool DropEntry(CDS_View& view, DWORD entry);
    void CloseAndDelete(CDS_View& view);

    CDS_View* m_pCurrentView = nullptr;
};

/*
 * Builds the picker trees from a project's design versions and finds items again by object
 * identifier. Refill walks the design versions, then each version's objects, keeping only
 * components for which the subclass's ListedObjects gives a non-empty list. SelectObject searches
 * the filled tree depth first. The two subclasses differ only in which list of a component they
 * show.
 */
#include "dialogs/CUI_TreePrPage.h"

#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/Document.h"

int CUI_TreePrPage::GetObjectKind(DWORD id)
{
    // GetObjectIDKind reads the shared cell, so the write must come first.
    g_dwObjectID = id;
    return GetObjectIDKind();
}

ISystemManagerDocument* CUI_TreePrPage::ProjectOf(CDocument* pDoc)
{
    // A document that is not a system manager document yields null, and Refill then leaves the
    // tree empty.
    if (pDoc != nullptr)
        return dynamic_cast<ISystemManagerDocument*>(pDoc);
    CDS_SystemManager* systemManager = GetActiveSystemManager();
    return systemManager != nullptr ? systemManager->GetDocument() : nullptr;
}

HTREEITEM CUI_TreePrPage::InsertObject(const CString& text, DWORD id, HTREEITEM parent)
{
    HTREEITEM item = InsertItem(text, parent);
    SetItemData(item, id);
    return item;
}

void CUI_TreePrPage::Refill(CDocument* pDoc)
{
    DeleteAllItems();
    ISystemManagerDocument* project = ProjectOf(pDoc);
    if (project == nullptr)
        return;
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;) {
        // Entries of the manager that are not design versions are skipped.
        auto* designVersion = dynamic_cast<CDS_DesignVersion*>(designVersions.GetNext(position));
        if (designVersion == nullptr)
            continue;
        IExtObject& versionObject = *designVersion;
        HTREEITEM versionItem = InsertObject(versionObject.GetName(), versionObject.GetID(), TVI_ROOT);
        // Qualified, so the walk runs over the design version's own list of objects.
        for (POSITION at = designVersion->CExtObjectMgr::GetHeadPosition(); at != nullptr;) {
            IExtObject* object = designVersion->CExtObjectMgr::GetNext(at);
            auto* component = dynamic_cast<IComponent*>(object);
            IExtObjectMgr* listed = component != nullptr ? ListedObjects(*component) : nullptr;
            // Drawing objects, and components with nothing to pick, have no place here.
            if (listed == nullptr || listed->GetCount() == 0)
                continue;
            HTREEITEM componentItem = InsertObject(object->GetName(), object->GetID(), versionItem);
            for (POSITION child = listed->GetHeadPosition(); child != nullptr;) {
                IExtObject* entry = listed->GetNext(child);
                InsertObject(entry->GetName(), entry->GetID(), componentItem);
            }
            // Expanded once its children are in, so each picker opens with every level showing.
            Expand(componentItem, TVE_EXPAND);
        }
        Expand(versionItem, TVE_EXPAND);
    }
}

HTREEITEM CUI_TreePrPage::FindItem(HTREEITEM first, DWORD id) const
{
    // Pre-order: each item, then its subtree, then the next sibling. With duplicated identifiers,
    // the first item in that order is the one selected.
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
        if (static_cast<DWORD>(GetItemData(item)) == id)
            return item;
        if (HTREEITEM found = FindItem(GetChildItem(item), id))
            return found;
    }
    return nullptr;
}

void CUI_TreePrPage::SelectObject(DWORD id)
{
    if (HTREEITEM item = FindItem(GetRootItem(), id))
        SelectItem(item);
}

IExtObjectMgr* CUI_ParametersPrPage::ListedObjects(IComponent& component)
{
    return component.GetParameters();
}

IExtObjectMgr* CUI_ResultsPrPage::ListedObjects(IComponent& component)
{
    return component.GetResults();
}

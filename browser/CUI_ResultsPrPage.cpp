#include "browser/CUI_ResultsPrPage.h"

#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/com/ComPtr.h"

void CUI_ResultsPrPage::Refill(CDocument* pDoc)
{
    ClearPage();
    ISystemManagerDocument* project = ProjectOf(pDoc);
    if (project == nullptr)
        return;
    CDS_DesignVersionMgr& designVersions = *project->GetDesignVersionMgr();
    for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;) {
        IExtObject& versionObject = *designVersions.GetNext(position);
        HTREEITEM versionItem = InsertObjectItem(versionObject.GetName(), GetIconSlot(SlotDesignVersion),
                                                 versionObject.GetID(), TVI_ROOT, false);
        auto& designVersion = static_cast<CDS_DesignVersion&>(versionObject);
        for (POSITION at = designVersion.GetHeadPosition(); at != nullptr;) {
            IExtObject* object = designVersion.GetNext(at);
            auto* component = vell::QueryBorrowed<IComponent>(object, IID_IComponent);
            IExtObjectMgr* results = component != nullptr ? component->GetResults() : nullptr;
            // Drawing objects, and components with nothing to pick, have no place here.
            if (results == nullptr || results->GetCount() == 0)
                continue;
            HTREEITEM componentItem =
                InsertObjectItem(object->GetName(), GetIconIndex(component->GetComponentProperties()), object->GetID(),
                                 versionItem, false);
            for (POSITION child = results->GetHeadPosition(); child != nullptr;) {
                IExtObject* result = results->GetNext(child);
                InsertObjectItem(result->GetName(), GetIconSlot(SlotResult), result->GetID(), componentItem, false);
            }
            Expand(componentItem, TVE_EXPAND);
        }
        Expand(versionItem, TVE_EXPAND);
    }
}

HTREEITEM CUI_ResultsPrPage::FindItemBelow(HTREEITEM first, DWORD id) const
{
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
        if (static_cast<DWORD>(GetItemData(item)) == id)
            return item;
        if (HTREEITEM found = FindItemBelow(GetChildItem(item), id))
            return found;
    }
    return nullptr;
}

void CUI_ResultsPrPage::SelectObject(DWORD id)
{
    if (HTREEITEM item = FindItemBelow(GetRootItem(), id))
        SelectItem(item);
}

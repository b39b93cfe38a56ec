/*
 * Gives every undo record its shared steps: placement in the undo storage, the refresh of the
 * active project's pages, and moving a list of objects onto or off the record's sheet. The sheet
 * pointer must be set with SetLayout before PutOnSheet or TakeOffSheet runs, as both call through
 * it directly.
 */
#include "model/CDS_UndoRedo.h"

#include "model/AppServices.h"
#include "model/CDS_ComponentMgr.h"
#include "model/CDS_Layout.h"
#include "model/IModelSystemManager.h"
#include "model/UndoRecordStorage.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedo, CExtObject)

CDS_UndoRedo::CDS_UndoRedo()
{
    // This is the record's own reference, which passes to the history in Add and which the history
    // gives back with Release when it drops the record.
    AddRef();
}

void* CDS_UndoRedo::operator new(std::size_t size)
{
    return vell::undo_storage::Allocate(size);
}

void CDS_UndoRedo::operator delete(void* block, std::size_t size) noexcept
{
    vell::undo_storage::Free(block, size);
}

void CDS_UndoRedo::RefreshPages()
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    if (systemManager == nullptr)
        return;
    systemManager->UpdateReportTab();
    systemManager->RefillResultsTab();
    systemManager->UpdateSweepPage();
    systemManager->UpdateParameterGroups();
}

void CDS_UndoRedo::PutOnSheet(CDS_ComponentMgr& objects)
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = objects.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = objects.GetNext(position);
        // The object is appended at the tail of the sheet's list, so restored objects come after
        // everything placed since they left.
        m_pLayout->AddTail(object);
        if (systemManager != nullptr)
            systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_ADDED, 0);
    }
}

void CDS_UndoRedo::TakeOffSheet(CDS_ComponentMgr& objects)
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = objects.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = objects.GetNext(position);
        if (systemManager != nullptr)
            systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_REMOVED, 0);
        m_pLayout->RemoveByID(object->GetID());
    }
}

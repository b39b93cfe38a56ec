#include "model/CDS_UndoRedo.h"

#include "model/AppServices.h"
#include "model/IModelSystemManager.h"
#include "model/UndoRecordStorage.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedo, CExtObject)

CDS_UndoRedo::CDS_UndoRedo()
{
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

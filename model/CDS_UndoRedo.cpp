#include "model/CDS_UndoRedo.h"

#include "model/AppServices.h"
#include "model/IModelSystemManager.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedo, CExtObject)

CDS_UndoRedo::CDS_UndoRedo()
{
    AddRef();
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

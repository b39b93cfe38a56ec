/*
 * Takes a page's project from its own document when that document implements IProjectDocument, and
 * otherwise from the active system manager. The design versions are reached through that manager's
 * document, with null at any missing link.
 */
#include "browser/PageProject.h"

#include "browser/IProjectDocument.h"
#include "model/AppServices.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/Document.h"
#include "platform/qt/View.h"

CDS_SystemManager* PageSystemManager(CView& page)
{
    if (auto* project = dynamic_cast<IProjectDocument*>(page.GetDocument()))
        return project->GetSystemManager();
    return GetActiveSystemManager();
}

CDS_DesignVersionMgr* PageDesignVersions(CView& page)
{
    CDS_SystemManager* systemManager = PageSystemManager(page);
    ISystemManagerDocument* document = systemManager != nullptr ? systemManager->GetDocument() : nullptr;
    return document != nullptr ? document->GetDesignVersionMgr() : nullptr;
}

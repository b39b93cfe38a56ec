// The project a dialog or bar serves. Whoever opens a dialog hands it the system manager of the
// project it edits, so that with several projects open a dialog never changes, resolves or marks
// another project than its opener's. A dialog opened without one serves the active project.
#pragma once

#include "framework/IExtObject.h"
#include "model/AppServices.h"
#include "model/CDS_SystemManager.h"

namespace vell {

// The handed system manager, else the active project's; null while no project is open.
inline CDS_SystemManager* ServedSystemManager(CDS_SystemManager* handed)
{
    return handed != nullptr ? handed : GetActiveSystemManager();
}

// The document of that project; null while no project is open.
inline ISystemManagerDocument* ServedDocument(CDS_SystemManager* handed)
{
    CDS_SystemManager* systemManager = ServedSystemManager(handed);
    return systemManager != nullptr ? systemManager->GetDocument() : nullptr;
}

// A project object was changed through a dialog: the project has to be saved again.
inline void MarkProjectModified(CDS_SystemManager* handed)
{
    if (ISystemManagerDocument* document = ServedDocument(handed))
        document->SetModifiedFlag(TRUE);
}

// An object changed through its own properties dialog: the project it belongs to has to be saved
// again. An object that belongs to no project yet leaves the choice to the active one.
inline void MarkOwnerProjectModified(IExtObject& object)
{
    MarkProjectModified(dynamic_cast<CDS_SystemManager*>(object.GetSystemManager()));
}

} // namespace vell

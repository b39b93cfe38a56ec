// The document of the project in the main window's active child frame, for dialogs that change a
// project's objects and must tell its document so.
#pragma once

#include "model/AppServices.h"
#include "model/CDS_SystemManager.h"

namespace vell {

// Null while no project is open.
inline ISystemManagerDocument* ActiveProjectDocument()
{
    CDS_SystemManager* systemManager = GetActiveSystemManager();
    return systemManager != nullptr ? systemManager->GetDocument() : nullptr;
}

// A project object was changed through a dialog: the project has to be saved again.
inline void MarkActiveProjectModified()
{
    if (ISystemManagerDocument* document = ActiveProjectDocument())
        document->SetModifiedFlag(TRUE);
}

} // namespace vell

#include "model/CDS_UndoRedoDelete.h"

#include "model/AppServices.h"
#include "model/CDS_Layout.h"
#include "model/IModelSystemManager.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedoDelete, CDS_UndoRedoLink)

CDS_UndoRedoDelete::~CDS_UndoRedoDelete()
{
    m_Objects.RemoveAll();
}

void CDS_UndoRedoDelete::SetObjects(CDS_ComponentMgr* objects)
{
    ClearObjects();
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;)
        m_Objects.AddTail(objects->GetNext(position));
}

void CDS_UndoRedoDelete::ClearObjects()
{
    m_Objects.RemoveAll();
}

void CDS_UndoRedoDelete::Undo()
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = m_Objects.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = m_Objects.GetNext(position);
        m_pLayout->AddTail(object);
        if (systemManager != nullptr)
            systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_ADDED, 0);
    }
    RefreshPages();
    CDS_UndoRedoLink::Undo();
}

void CDS_UndoRedoDelete::Redo()
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = m_Objects.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = m_Objects.GetNext(position);
        if (systemManager != nullptr)
            systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_REMOVED, 0);
        m_pLayout->RemoveByID(object->GetID());
    }
    RefreshPages();
    CDS_UndoRedoLink::Redo();
}

void CDS_UndoRedoDelete::DeleteObjects()
{
    // The sheet's reference passed to the record with the removal: give it back rather than
    // destroy objects someone else may still hold.
    m_Objects.ReleaseAll();
}

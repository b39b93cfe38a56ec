#include "model/CDS_UndoRedoAdd.h"

#include "model/AppServices.h"
#include "model/CDS_Layout.h"
#include "model/IModelSystemManager.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedoAdd, CDS_UndoRedo)

CDS_UndoRedoAdd::~CDS_UndoRedoAdd()
{
    m_Objects.RemoveAll();
}

void CDS_UndoRedoAdd::AddObject(IExtObject* object)
{
    m_Objects.AddTail(object);
}

void CDS_UndoRedoAdd::SetObjects(CDS_ComponentMgr* objects)
{
    m_Objects.ShareFrom(*objects);
}

void CDS_UndoRedoAdd::Undo()
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = m_Objects.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = m_Objects.GetNext(position);
        if (systemManager != nullptr)
            systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_REMOVED, 0);
        m_pLayout->RemoveByID(object->GetID());
    }
    RefreshPages();
}

void CDS_UndoRedoAdd::Redo()
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = m_Objects.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = m_Objects.GetNext(position);
        m_pLayout->AddTail(object);
        if (systemManager != nullptr)
            systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_ADDED, 0);
    }
    RefreshPages();
}

void CDS_UndoRedoAdd::DeleteObjects()
{
    // The sheet's reference passed to the record when undo took the objects off: give it back
    // rather than destroy objects someone else may still hold.
    m_Objects.ReleaseAll();
}

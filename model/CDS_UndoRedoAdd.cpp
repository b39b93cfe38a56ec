#include "model/CDS_UndoRedoAdd.h"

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
    TakeOffSheet(m_Objects);
    RefreshPages();
}

void CDS_UndoRedoAdd::Redo()
{
    PutOnSheet(m_Objects);
    RefreshPages();
}

void CDS_UndoRedoAdd::DeleteObjects()
{
    // The sheet's reference passed to the record when undo took the objects off: give it back
    // rather than destroy objects someone else may still hold.
    m_Objects.ReleaseAll();
}

/*
 * Records a move as lists of object identifier and rectangle, one taken before the move and one
 * after. Undo or Redo applies a list by looking each identifier up through the active system
 * manager and setting its rectangle.
 */
#include "model/CDS_UndoRedoMove.h"

#include "framework/ILayoutObject.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentMgr.h"
#include "model/IModelSystemManager.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedoMove, CDS_UndoRedo)

void CDS_UndoRedoMove::SetOldPositions(CDS_ComponentMgr* objects)
{
    Record(objects, m_OldPositions);
}

void CDS_UndoRedoMove::SetNewPositions(CDS_ComponentMgr* objects)
{
    Record(objects, m_NewPositions);
}

void CDS_UndoRedoMove::Undo()
{
    Apply(m_OldPositions);
}

void CDS_UndoRedoMove::Redo()
{
    Apply(m_NewPositions);
}

void CDS_UndoRedoMove::Positions::Add(const sComponent& entry)
{
    // The first kInline entries sit in the fixed array. The first entry past it copies them into
    // the vector, which from then on holds all of them, so entries stay in one ordered, contiguous
    // run.
    if (m_spilled.empty() && m_nCount < kInline) {
        m_inline[m_nCount++] = entry;
        return;
    }
    if (m_spilled.empty())
        m_spilled.assign(m_inline, m_inline + m_nCount);
    m_spilled.push_back(entry);
    ++m_nCount;
}

void CDS_UndoRedoMove::Record(CDS_ComponentMgr* objects, Positions& positions)
{
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = objects->GetNext(position);
        auto* layoutObject = dynamic_cast<ILayoutObject*>(object);
        // An object that is not a layout object is recorded with an empty rectangle.
        positions.Add({object->GetID(), layoutObject != nullptr ? layoutObject->GetRect() : CRect()});
    }
}

void CDS_UndoRedoMove::Apply(const Positions& positions)
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    // With no active system manager, nothing moves.
    if (systemManager == nullptr)
        return;
    const sComponent* entries = positions.GetData();
    for (int i = 0; i < positions.GetSize(); ++i) {
        auto* object = dynamic_cast<ILayoutObject*>(systemManager->GetObjectFromID(entries[i].id));
        // The first identifier that no longer names a layout object ends the whole pass, so the
        // later entries keep their current rectangles.
        if (object == nullptr)
            return;
        object->SetRect(entries[i].rect, TRUE);
    }
}

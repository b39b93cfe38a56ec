// Objects moved or resized on a sheet: their rectangles before and after, by object identifier.
#pragma once

#include "model/CDS_UndoRedo.h"
#include "platform/base/CArray.h"
#include "platform/base/Geometry.h"

class CDS_ComponentMgr;

class CDS_UndoRedoMove : public CDS_UndoRedo {
    DECLARE_DYNAMIC(CDS_UndoRedoMove)

public:
    struct sComponent {
        DWORD id = 0;
        CRect rect;
    };

    CDS_UndoRedoMove() = default;

    // Appends the identifier and rectangle of every object of the list; before and after the move.
    void SetOldPositions(CDS_ComponentMgr* objects);
    void SetNewPositions(CDS_ComponentMgr* objects);

    // Each object, looked up by identifier in the active project, gets its rectangle back, keeping
    // its flip; an object that is no longer there stops the walk.
    void Redo() override;
    void Undo() override;
    int GetKind() override { return UNDO_KIND_LINK_OR_MOVE; }

private:
    static void Record(CDS_ComponentMgr* objects, CArray<sComponent>& positions);
    static void Apply(const CArray<sComponent>& positions);

    CArray<sComponent> m_OldPositions;
    CArray<sComponent> m_NewPositions;
};

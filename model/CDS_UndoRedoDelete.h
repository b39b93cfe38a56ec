// Objects taken off a sheet, with the sheet's links before and after. Undo puts the objects back at
// the end of the sheet's list and reconnects the links they had; redo takes them off again. While
// the removal is in effect the record answers for the sheet's reference on the objects.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/CDS_UndoRedoLink.h"

class CDS_UndoRedoDelete : public CDS_UndoRedoLink {
    DECLARE_DYNAMIC(CDS_UndoRedoDelete)

public:
    CDS_UndoRedoDelete() = default;
    // Forgets the objects; DeleteObjects is what gives them back.
    ~CDS_UndoRedoDelete() override;

    // Forgets the record's objects, then lists every object of `objects`; call before the removal.
    void SetObjects(CDS_ComponentMgr* objects);

    void ClearObjects() override;
    void Redo() override;
    void Undo() override;
    int GetKind() override { return UNDO_KIND_DELETE; }
    void DeleteObjects() override;

    CDS_ComponentMgr& GetObjects() { return m_Objects; }

private:
    CDS_ComponentMgr m_Objects;
};

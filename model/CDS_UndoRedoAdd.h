// Objects placed on a sheet. Undo takes them off the sheet (the record then answers for the sheet's
// reference on them); redo puts them back.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/CDS_UndoRedo.h"

class CDS_UndoRedoAdd : public CDS_UndoRedo {
    DECLARE_DYNAMIC(CDS_UndoRedoAdd)

public:
    CDS_UndoRedoAdd() = default;
    // Forgets the objects: the record never owns what is on the sheet.
    ~CDS_UndoRedoAdd() override;

    // Appends one added object; call after it is listed on the sheet.
    void AddObject(IExtObject* object);
    // Lists the same objects as `objects`.
    void SetObjects(CDS_ComponentMgr* objects);

    void Redo() override;
    void Undo() override;
    int GetKind() override { return UNDO_KIND_ADD; }
    void DeleteObjects() override;

    CDS_ComponentMgr& GetObjects() { return m_Objects; }

private:
    CDS_ComponentMgr m_Objects;
};

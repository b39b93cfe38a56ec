// Objects moved or resized on a sheet: their rectangles before and after, by object identifier.
#pragma once

#include "model/CDS_UndoRedo.h"
#include "platform/base/Geometry.h"

#include <vector>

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
    // The rectangles of one side of the move, in the order recorded. Most moves drag one or two
    // objects, so their entries stay inside the record: such a record is one block of memory, not
    // three, for a long history to free.
    class Positions {
    public:
        void Add(const sComponent& entry);
        int GetSize() const { return m_nCount; }
        const sComponent* GetData() const { return m_spilled.empty() ? m_inline : m_spilled.data(); }

    private:
        static constexpr int kInline = 2;
        sComponent m_inline[kInline];
        // Every entry, once there are more than fit in the record.
        std::vector<sComponent> m_spilled;
        int m_nCount = 0;
    };

    static void Record(CDS_ComponentMgr* objects, Positions& positions);
    static void Apply(const Positions& positions);

    Positions m_OldPositions;
    Positions m_NewPositions;
};

// Objects taken off a sheet, with the sheet's links before and after. Undo puts the objects back at
// the end of the sheet's list and reconnects the links they had; redo takes them off again. While
// the removal is in effect the record answers for the sheet's reference on the objects.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UndoRedoLink.h"

#include <functional>
#include <vector>

class CDS_Subsystem;
struct IPort;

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

    // Runs `removal` (the objects' removal notices) with the optimizations it drops along with the
    // objects kept in this record, for undo to list again.
    void RemoveKeepingOptimizations(CDS_OptimizationMgr* optimizations, const std::function<void()>& removal);

    // Takes a relay port off the entered subsystem for this record, in place of objects: undo lists
    // it again at its place with its number, its inner pairing (from the link records) and its link
    // outside; redo takes it off again; dropped while taken off, the record destroys it. The
    // subsystem owns the sheet whose history holds the record, so it outlives it. FALSE, and nothing
    // changed, when the port is not the subsystem's.
    BOOL TakeRelayPort(CDS_Subsystem* subsystem, IPort* port);
    IPort* GetRelayPort() const { return m_pRelayPort; }

private:
    // The relay port's two directions; the system manager is told as for objects.
    void DetachRelayPort();
    void ReattachRelayPort();

    CDS_OptimizationMgr* RecordOptimizations();
    // Owned while the removal is in effect.
    void DeleteKeptOptimizations();

    CDS_ComponentMgr m_Objects;
    // What the removal took along, in the order it took it; the record owns them while the
    // removal is in effect.
    std::vector<CDS_OptimizationMgr::RemovedOptimization> m_RemovedOptimizations;
    CDS_Subsystem* m_pPortOwner = nullptr;
    IPort* m_pRelayPort = nullptr;
    int m_nPortIndex = 0;
    bool m_bPortTakenOff = false;
    // The port it was linked to outside, by owner number and port number (0: none): undo links it
    // again only when that owner is still listed and the port is free.
    LONG m_nOuterOwnerNumber = 0;
    int m_nOuterPortNumber = 0;
};

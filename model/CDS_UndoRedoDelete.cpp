/*
 * Carries out a deletion record: the objects taken off the sheet, the optimizations their removal
 * dropped, and possibly a relay port taken off the entered subsystem. Undo puts them back in that
 * order and Redo takes them off again; the base record's link snapshots are applied last in both.
 * While the removal is in effect the record holds the kept optimizations and the detached port,
 * and DeleteObjects gives them back.
 */
#include "model/CDS_UndoRedoDelete.h"

#include "framework/IComponent.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Optimization.h"
#include "model/CDS_Subsystem.h"
#include "model/IModelSystemManager.h"
#include "model/IRelayPort.h"
#include "platform/com/ComPtr.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedoDelete, CDS_UndoRedoLink)

CDS_UndoRedoDelete::~CDS_UndoRedoDelete()
{
    m_Objects.RemoveAll();
    DeleteKeptOptimizations();
}

void CDS_UndoRedoDelete::RemoveKeepingOptimizations(CDS_OptimizationMgr* optimizations,
                                                    const std::function<void()>& removal)
{
    // While the keeper is set, what the manager drops is collected into m_RemovedOptimizations. It
    // is unset right after, so removals outside this record are not collected here.
    if (optimizations != nullptr)
        optimizations->SetRemovalKeeper(&m_RemovedOptimizations);
    removal();
    if (optimizations != nullptr)
        optimizations->SetRemovalKeeper(nullptr);
}

CDS_OptimizationMgr* CDS_UndoRedoDelete::RecordOptimizations()
{
    // With no sheet or no design version there is no manager, and the optimizations are neither
    // kept nor restored.
    CDS_DesignVersion* designVersion = m_pLayout != nullptr ? m_pLayout->GetDesignVersion() : nullptr;
    return designVersion != nullptr ? designVersion->GetOptimizationMgr() : nullptr;
}

void CDS_UndoRedoDelete::DeleteKeptOptimizations()
{
    for (const CDS_OptimizationMgr::RemovedOptimization& removed : m_RemovedOptimizations)
        delete removed.optimization;
    m_RemovedOptimizations.clear();
}

void CDS_UndoRedoDelete::SetObjects(CDS_ComponentMgr* objects)
{
    // Clearing also forgets any relay port taken earlier.
    ClearObjects();
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;)
        m_Objects.AddTail(objects->GetNext(position));
}

void CDS_UndoRedoDelete::ClearObjects()
{
    m_Objects.RemoveAll();
    // A relay port back on its subsystem is the subsystem's again.
    m_pRelayPort = nullptr;
}

BOOL CDS_UndoRedoDelete::TakeRelayPort(CDS_Subsystem* subsystem, IPort* port)
{
    // A record holds at most one relay port; a second call fails without touching the port.
    if (subsystem == nullptr || port == nullptr || m_pRelayPort != nullptr)
        return FALSE;
    m_pPortOwner = subsystem;
    m_pRelayPort = port;
    // DetachRelayPort sets m_bPortTakenOff only when the subsystem returned an index. The flag
    // therefore tells whether the port was the subsystem's; when it is not, both pointers are let
    // go and FALSE is returned.
    DetachRelayPort();
    if (!m_bPortTakenOff) {
        m_pPortOwner = nullptr;
        m_pRelayPort = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CDS_UndoRedoDelete::DetachRelayPort()
{
    if (m_pRelayPort == nullptr || m_bPortTakenOff)
        return;
    IPort* outer = m_pRelayPort->GetConnectedPort();
    IExtObject* outerOwner = outer != nullptr ? outer->GetOwner() : nullptr;
    // The outer link is kept as numbers rather than pointers and looked up again on undo. An owner
    // number of 0 means the port had no outer link.
    m_nOuterOwnerNumber = outerOwner != nullptr ? outerOwner->GetNumber() : 0;
    m_nOuterPortNumber = outerOwner != nullptr ? outer->GetPortNumber() : 0;
    const DWORD id = vell::QueryBorrowed<IExtObject>(m_pRelayPort, IID_IExtObject)->GetID();
    if (IModelSystemManager* systemManager = GetActiveModelSystemManager())
        systemManager->UpdatePort(id, UPDATE_ACTION_REMOVED, 0);
    // A negative index means the subsystem did not detach the port, and the taken-off flag stays
    // false.
    const int index = m_pPortOwner->DetachRelayPort(m_pRelayPort);
    if (index < 0)
        return;
    m_nPortIndex = index;
    m_bPortTakenOff = true;
}

void CDS_UndoRedoDelete::ReattachRelayPort()
{
    // Nothing happens unless this record took the port off and the subsystem accepts it back at
    // its old index.
    if (m_pRelayPort == nullptr || !m_bPortTakenOff || !m_pPortOwner->ReattachRelayPort(m_pRelayPort, m_nPortIndex))
        return;
    m_bPortTakenOff = false;
    // Outside, the link goes back only to a port still there and free: it is not this sheet's to
    // take from another.
    CDS_DesignVersion* designVersion = m_pLayout != nullptr ? m_pLayout->GetDesignVersion() : nullptr;
    IExtObject* outerOwner = designVersion != nullptr && m_nOuterOwnerNumber != 0
                                 ? designVersion->FindByNumber(m_nOuterOwnerNumber)
                                 : nullptr;
    auto* component = vell::QueryBorrowed<IComponent>(outerOwner, IID_IComponent);
    IPort* outer = component != nullptr ? component->GetPortByNumber(m_nOuterPortNumber) : nullptr;
    // A port that is itself a relay port is not linked to either.
    if (outer != nullptr && outer->GetConnectedPort() == nullptr
        && vell::QueryBorrowed<IRelayPort>(outer, IID_IRelayPort) == nullptr)
        outer->Connect(m_pRelayPort, TRUE);
    const DWORD id = vell::QueryBorrowed<IExtObject>(m_pRelayPort, IID_IExtObject)->GetID();
    if (IModelSystemManager* systemManager = GetActiveModelSystemManager())
        systemManager->UpdatePort(id, UPDATE_ACTION_ADDED, 0);
}

void CDS_UndoRedoDelete::Undo()
{
    PutOnSheet(m_Objects);
    // After the objects they reference are back.
    if (CDS_OptimizationMgr* optimizations = RecordOptimizations())
        optimizations->Restore(m_RemovedOptimizations);
    // The port comes back after the objects and optimizations. The base Undo then reconnects the
    // sheet from the before-snapshot, which holds the port's inner pairing.
    ReattachRelayPort();
    RefreshPages();
    CDS_UndoRedoLink::Undo();
}

void CDS_UndoRedoDelete::Redo()
{
    // Only the objects' removal runs with the keeper set, so only what it takes along is kept.
    RemoveKeepingOptimizations(RecordOptimizations(), [this] { TakeOffSheet(m_Objects); });
    // The port goes after the objects, the reverse of Undo, and the after-snapshot is applied
    // last.
    DetachRelayPort();
    RefreshPages();
    CDS_UndoRedoLink::Redo();
}

void CDS_UndoRedoDelete::DeleteObjects()
{
    // The sheet's reference passed to the record with the removal: give it back rather than
    // destroy objects someone else may still hold.
    m_Objects.ReleaseAll();
    DeleteKeptOptimizations();
    // The port is destroyed only while this record has it off the subsystem; once it is back on,
    // it is only forgotten.
    if (m_pRelayPort != nullptr && m_bPortTakenOff)
        delete vell::QueryBorrowed<IExtObject>(m_pRelayPort, IID_IExtObject)->GetObject();
    m_pRelayPort = nullptr;
}

/*
 * Snapshots a sheet's links before and after a change and restores one snapshot by cutting every
 * link on the record's sheet and reconnecting from it. The sheet pointer must be set before Undo
 * or Redo runs.
 */
#include "model/CDS_UndoRedoLink.h"

#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"

IMPLEMENT_DYNAMIC(CDS_UndoRedoLink, CDS_UndoRedo)

void CDS_UndoRedoLink::CaptureLinksBefore(CDS_Layout* layout)
{
    m_LinksBefore.RemoveAll();
    layout->CaptureLinksActive(&m_LinksBefore);
}

void CDS_UndoRedoLink::CaptureLinksAfter(CDS_Layout* layout)
{
    m_LinksAfter.RemoveAll();
    layout->CaptureLinksActive(&m_LinksAfter);
}

void CDS_UndoRedoLink::Undo()
{
    Reconnect(m_LinksBefore);
}

void CDS_UndoRedoLink::Redo()
{
    Reconnect(m_LinksAfter);
}

void CDS_UndoRedoLink::Reconnect(CDS_LinkInfo& links)
{
    // Everything is cut first, so links made after the snapshot was taken do not survive.
    m_pLayout->DisconnectAll();
    // A subsystem's inner sheet captured its relay pairings too, which only the subsystem restores.
    if (CDS_Subsystem* owner = m_pLayout->GetOwnerSubsystem()) {
        owner->RestoreLinks(&links);
        return;
    }
    m_pLayout->RestoreLinksActive(&links);
}

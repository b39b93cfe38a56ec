#include "model/CDS_UndoRedoLink.h"

#include "model/CDS_Layout.h"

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
    m_pLayout->DisconnectAll();
    m_pLayout->RestoreLinksActive(&links);
}

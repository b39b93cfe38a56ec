// Links changed on a sheet: the sheet's links before and after the change. Undo and redo
// disconnect the whole sheet and connect it as the snapshot says.
#pragma once

#include "model/CDS_LinkInfo.h"
#include "model/CDS_UndoRedo.h"

class CDS_UndoRedoLink : public CDS_UndoRedo {
    DECLARE_DYNAMIC(CDS_UndoRedoLink)

public:
    CDS_UndoRedoLink() = default;

    // Snapshots of the active sheet of `layout`, taken before and after the change.
    void CaptureLinksBefore(CDS_Layout* layout);
    void CaptureLinksAfter(CDS_Layout* layout);

    void Redo() override;
    void Undo() override;
    int GetKind() override { return UNDO_KIND_LINK_OR_MOVE; }

    const CDS_LinkInfo& GetLinksBefore() const { return m_LinksBefore; }
    const CDS_LinkInfo& GetLinksAfter() const { return m_LinksAfter; }

private:
    void Reconnect(CDS_LinkInfo& links);

    CDS_LinkInfo m_LinksAfter;
    CDS_LinkInfo m_LinksBefore;
};

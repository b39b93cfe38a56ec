// The undo history of one sheet: the records, oldest first, and the current one (the last whose
// edit is in effect; none when every record has been undone or there is none). Adding a record
// after some undos discards the undone ones. The history has no limit and lives with its sheet.
#pragma once

#include "framework/CExtObjectMgr.h"

class CDS_Layout;
class CDS_UndoRedo;

class CDS_UndoRedoMgr : public CExtObjectMgr {
    DECLARE_DYNAMIC(CDS_UndoRedoMgr)

public:
    // A releasing container: the history holds one reference of each record.
    CDS_UndoRedoMgr() : CExtObjectMgr(Ownership::Releases) {}
    // Drops every record (see DeleteAll): which objects a record gives back depends on where it
    // stands from the current one, so the history lets go of its records itself, last first.
    ~CDS_UndoRedoMgr() override;
    CDS_UndoRedoMgr(const CDS_UndoRedoMgr&) = delete;
    CDS_UndoRedoMgr& operator=(const CDS_UndoRedoMgr&) = delete;

    void SetLayout(CDS_Layout* layout) { m_pLayout = layout; }
    CDS_Layout* GetLayout() const { return m_pLayout; }
    CDS_UndoRedo* GetCurrentRecord() const { return m_pCurrent; }

    // Drops the records after the current one, appends the record (whose reference passes to the
    // history) and makes it current.
    void Add(CDS_UndoRedo* record);
    // Takes back the current record's edit; "Nothing to undo." when there is none.
    void Undo();
    // Does the next record's edit again; "Nothing to redo." when there is none.
    void Redo();

    // Drops every record. Objects that are off the sheet because of a record (added ones undone,
    // removed ones in effect) are given back; objects on the sheet are the sheet's.
    void DeleteAll() override;
    // Records are never read from an archive.
    void CreateChildren(int) override {}

private:
    // Drops the last record, giving back its objects when they are off the sheet and only
    // forgetting them otherwise.
    void DropLast(bool giveBackObjects);
    CDS_UndoRedo* RecordAt(POSITION position);
    // Runs the step with the progress animation showing the text, where there is a system manager.
    template <typename Step>
    void WithProgress(const char* text, Step step);

    CDS_UndoRedo* m_pCurrent = nullptr;
    // Where the current record is listed, so that undo and redo step from it without a search;
    // records only ever leave from the tail, after the current one.
    POSITION m_posCurrent = nullptr;
    CDS_Layout* m_pLayout = nullptr;
};

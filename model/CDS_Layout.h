// One drawing sheet of the design model: the objects placed on it (its component manager list), the
// sheet's size and its undo history. Every design version is a layout and every subsystem holds one
// as its inner sheet. Editing acts on the active sheet; until a subsystem can be entered, the
// active sheet is the layout itself.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/CDS_UndoRedoMgr.h"

class CDS_UndoRedo;

class CDS_Layout : public CDS_ComponentMgr {
    DECLARE_DYNCREATE(CDS_Layout)

public:
    static constexpr int DefaultHeight = 480;
    static constexpr int DefaultWidth = 640;

    CDS_Layout();
    ~CDS_Layout() override;

    // The sheet that editing acts on.
    CDS_Layout* GetActiveLayout();

    // Size of the active sheet, in logical units.
    void GetLayoutSize(CSize& size);
    void SetLayoutSize(int width, int height);

    // Walk the active sheet's list.
    POSITION GetActiveHeadPosition();
    IExtObject* GetActiveNext(POSITION& position);
    IExtObject* GetActivePrev(POSITION& position);

    // Link snapshots and disconnection of the active sheet, for the link edits and their undo.
    void CaptureLinksActive(CDS_LinkInfo* links);
    BOOL RestoreLinksActive(CDS_LinkInfo* links);
    // Disconnects every port of every component of the active sheet.
    void DisconnectAll();

    // Hands the record to the active sheet's history, which becomes the record's layout.
    void AddUndoRecord(CDS_UndoRedo* record);
    // Undo and Redo of the active sheet's history.
    void Undo();
    void Redo();
    CDS_UndoRedoMgr& GetUndoRedoMgr() { return m_UndoRedoMgr; }

private:
    CDS_UndoRedoMgr m_UndoRedoMgr;
    int m_nHeight = DefaultHeight;
    int m_nWidth = DefaultWidth;
};

// One drawing sheet of the design model: the objects placed on it (its component manager list), the
// sheet's size and its undo history. Every design version is a layout and every subsystem holds one
// as its inner sheet. Editing acts on the active sheet; until a subsystem can be entered, the
// active sheet is the layout itself.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_UndoRedoMgr.h"

class CDS_DesignVersion;
class CDS_UndoRedo;

class CDS_Layout : public CDS_ComponentMgr {
    DECLARE_DYNCREATE(CDS_Layout)

public:
    static constexpr int DefaultHeight = 480;
    static constexpr int DefaultWidth = 640;

    CDS_Layout();
    ~CDS_Layout() override;

    // The component manager record, then the sheet's height and width.
    using CDS_ComponentMgr::Serialize;
    void Serialize(CArchive& ar) override;
    // Clones of the other's objects, linked as its objects are, and its sheet size.
    void CopyFrom(CDS_Layout& other);
    // A new layout made a copy of this one.
    IExtObject* Clone() override;

    // Numbers the child within the whole design version (numbers stay unique across its sheets) and
    // gives it the design version's identifier as parent, this sheet's iteration count and the
    // active project's system manager; the child is not listed.
    DWORD InitChild(CExtObject* child) override;
    // The design version this sheet belongs to: the one set, else the active project's current one,
    // which is then kept.
    CDS_DesignVersion* GetDesignVersion();
    void SetDesignVersion(CDS_DesignVersion* designVersion) { m_pDesignVersion = designVersion; }

    // The sheet that editing acts on.
    CDS_Layout* GetActiveLayout();

    // Size of the active sheet, in logical units.
    void GetLayoutSize(CSize& size);
    void SetLayoutSize(int width, int height);

    // Walk the active sheet's list.
    POSITION GetActiveHeadPosition();
    IExtObject* GetActiveNext(POSITION& position);
    IExtObject* GetActivePrev(POSITION& position);
    // Forgets the active sheet's objects (nothing released).
    void RemoveAllActive();
    // The topmost object of the active sheet under the point, or null.
    IExtObject* HitTestActive(CPoint point);
    // The union of the active sheet's normalized object rectangles; empty for an empty sheet.
    void GetObjectsRect(CRect& rect);
    // Numbers the object on the active sheet without listing it; its identifier.
    DWORD ActiveAdopt(IExtObject* object);
    // Numbers a pasted object; its identifier.
    DWORD AdoptTree(IExtObject* object);
    BOOL IsSubsystemOpen() { return FALSE; }

    // The port whose link passes the point, of the first component that has one; null when none.
    IPort* HitTestLink(CPoint point);
    // The union, from (0, 0, 0, 0), of every component's links rectangle.
    void GetLinksRect(CRect& rect, BOOL select);
    BOOL HasSelectedLink();

    // Evaluates the parameter scripts of this sheet for the main frame.
    void EvaluateScripts();

    // Stores the identifier and hands it to every listed object as its parent.
    void SetParentID(DWORD id) override;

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
    CDS_ScriptEngine* GetScriptEngine() { return &m_ScriptEngine; }

private:
    CDS_UndoRedoMgr m_UndoRedoMgr;
    CDS_DesignVersion* m_pDesignVersion = nullptr;
    CDS_ScriptEngine m_ScriptEngine{this};
    int m_nHeight = DefaultHeight;
    int m_nWidth = DefaultWidth;
};

// One drawing sheet of the design model: the objects placed on it (its component manager list), the
// sheet's size and its undo history. Every design version is a layout and every subsystem holds one
// as its inner sheet.
//
// A layout may have an entered subsystem: the user works inside it, and the editing operations then
// act on the active sheet, found by following entered subsystems from this layout to the first
// layout without one. The container operations the editor uses (IsEmpty, Find, GetCount, Remove,
// AddHead, AddTail, the moves and FindByID) answer for the active sheet; walks over this layout's
// own list (GetHeadPosition, GetNext) and its record do not.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_UndoRedoMgr.h"

#include <memory>
#include <vector>

class CDS_DesignVersion;
class CDS_Subsystem;
class CDS_UndoRedo;
class LayoutNumberIndex;

// Numbers: a sheet that no other sheet holds (a design version, or the inner sheet of a subsystem not
// placed anywhere) keeps an index of the numbers of every object it holds at any depth, built at its
// first search by number and kept up to date as objects are listed, unlisted and numbered on any
// sheet inside it. An object is listed on one sheet at a time; its number changes only through
// InitChild (Adopt) while it is listed.
class CDS_Layout : public CDS_ComponentMgr {
    DECLARE_DYNCREATE(CDS_Layout)

public:
    static constexpr int DefaultHeight = 480;
    static constexpr int DefaultWidth = 640;
    // The sheet sizes the layout size command and the resize tool accept. A size from a file or a
    // caller is held to them too: each side sets how much a view scrolls, paints and allocates.
    static constexpr int MinimumSize = 20;
    static constexpr int MaximumSize = 10000;
    static int BoundSize(long long size);

    CDS_Layout();
    ~CDS_Layout() override;

    // The component manager record, then the sheet's height and width. Reading leaves no subsystem
    // entered and no undo history, since both name the objects it releases.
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
    // The container's search, told at once when every number is taken.
    int GetFreeNumber() override;
    // How many more objects the sheets of this layout's design version can number, at any depth.
    int GetFreeNumberCount();
    // How many numbers adopting the object takes: one, and for a subsystem one more for every
    // object inside it at any depth.
    static int CountNumbersTaken(IExtObject* object);
    // The design version this sheet belongs to: the one set, else the active project's current one,
    // which is then kept.
    CDS_DesignVersion* GetDesignVersion();
    void SetDesignVersion(CDS_DesignVersion* designVersion) { m_pDesignVersion = designVersion; }

    // The subsystem the user works inside, not owned; null when none. The layout view and the
    // child frame set and clear it.
    void SetEnteredSubsystem(CDS_Subsystem* subsystem) { m_pEnteredSubsystem = subsystem; }
    CDS_Subsystem* GetEnteredSubsystem() const { return m_pEnteredSubsystem; }
    BOOL IsSubsystemOpen() { return m_pEnteredSubsystem != nullptr; }
    // The subsystem whose inner sheet this layout is, not owned; null for a design version.
    void SetOwnerSubsystem(CDS_Subsystem* subsystem) { m_pOwnerSubsystem = subsystem; }
    CDS_Subsystem* GetOwnerSubsystem() const { return m_pOwnerSubsystem; }

    // The entered subsystem's inner layout, or this layout: one level only.
    CDS_Layout* GetActiveLayout();
    // The sheet that editing acts on: entered subsystems followed to the innermost.
    CDS_Layout* GetActiveSheet();

    // Size of the active sheet, in logical units.
    void GetLayoutSize(CSize& size);
    void SetLayoutSize(int width, int height);
    // The size a file stored for the active sheet. Out of the accepted range it can only come from a
    // damaged file: the sheet is then made at least large enough to show what is on it.
    void SetStoredLayoutSize(long long width, long long height);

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
    // Numbers a pasted subsystem as Adopt does, and everything inside it at any depth, each object
    // a number of its own; any other object is left as it is. The object's identifier.
    DWORD AdoptTree(IExtObject* object);

    // The port whose link passes the point: with a subsystem entered, the entered subsystem's
    // answer; otherwise that of the first component that has one. Null when none.
    IPort* HitTestLink(CPoint point);
    // With a subsystem entered, the entered subsystem's links rectangle; otherwise the union, from
    // (0, 0, 0, 0), of every component's.
    void GetLinksRect(CRect& rect, BOOL select);
    BOOL HasSelectedLink();

    // Evaluates the parameter scripts of this sheet for the main frame, then those of every
    // subsystem on it, at any depth.
    void EvaluateScripts();

    // CDS_ComponentMgr: with a subsystem entered, the entered subsystem draws (its inner sheet and
    // its relay ports) and answers the port queries.
    void GetPortsInRect(CRect rect, CPtrList& ports) override;
    IPort* HitTestPort(CPoint point) override;
    void Draw(CDC* dc) override;

    // IExtObjectMgr, for the active sheet.
    BOOL IsEmpty() override;
    POSITION Find(IExtObject* child) override;
    int GetCount() override;
    BOOL Remove(IExtObject* child) override;
    int AddHead(IExtObject* child) override;
    int AddTail(IExtObject* child) override;
    BOOL MoveToHead(IExtObject* child) override;
    BOOL MoveToTail(IExtObject* child) override;
    BOOL MoveDown(IExtObject* child) override;
    BOOL MoveUp(IExtObject* child) override;
    // The first object of the active sheet with that identifier, as a walk in list order finds it;
    // answered from the number index whenever the identifier can only be a layout object's.
    IExtObject* FindByID(DWORD id) override;
    IExtObject* FindObjectByID(DWORD id) override;
    // Depth first in list order: a subsystem whose own number matches is the answer before
    // anything inside it is searched. The numbers are unique in the whole design version. While
    // AdoptTree numbers a subsystem, which is not listed yet, it is searched after the list.
    IExtObject* FindByNumber(int number) override;
    // Whether the component with this identifier is listed on this sheet itself rather than inside
    // one of its subsystems, as the number index tells without a walk; false also when only a walk
    // could tell.
    bool ListsOwnComponent(DWORD id);

    // For tests: compares the number index of the sheet that holds this one with a fresh walk of
    // everything it holds, and checks that every inner sheet knows the sheet its subsystem is
    // listed on. Empty when all agree, else what differs.
    CString CheckNumberIndex();

    // Stores the identifier and hands it to every listed object as its parent.
    void SetParentID(DWORD id) override;

    // Link snapshots and disconnection of the active sheet, for the link edits and their undo. A
    // subsystem's snapshot also holds its relay pairings.
    void CaptureLinksActive(CDS_LinkInfo* links);
    BOOL RestoreLinksActive(CDS_LinkInfo* links);
    // Disconnects every port of every component of the active sheet, and unpairs the relay ports
    // of the subsystem that sheet belongs to.
    void DisconnectAll();

    // Hands the record to the history of GetActiveLayout, which becomes the record's layout.
    void AddUndoRecord(CDS_UndoRedo* record);
    // Undo and Redo of the history of GetActiveLayout.
    void Undo();
    void Redo();
    CDS_UndoRedoMgr& GetUndoRedoMgr() { return m_UndoRedoMgr; }
    CDS_ScriptEngine* GetScriptEngine() { return &m_ScriptEngine; }

protected:
    // FindObjectByID over this sheet's own list, the entered subsystem aside.
    IExtObject* FindListedByID(DWORD id);
    void IndexByNumber(NumberIndex& index) override;
    BOOL IsNumberTaken(int number) override;
    void OnChildListed(CExtObject* child) override;
    void OnChildUnlisted(CExtObject* child) override;

private:
    // The entered subsystem's inner layout; null when none is entered.
    CDS_Layout* EnteredLayout();
    // The layout whose free numbers InitChild hands out: the design version, else this layout.
    CDS_Layout* NumberingLayout();
    // InitChild's work, before the number indexes learn the child's new number.
    DWORD NumberChild(CExtObject* child);

    // The sheet that holds this one: followed from inner sheets to the sheets their subsystems are
    // listed on, up to one listed nowhere.
    CDS_Layout* IndexRoot();
    // This sheet's number index, built when missing; null unless this sheet is held by none.
    LayoutNumberIndex* SheetNumberIndex();
    // Adds or removes the listings of the object and, for a subsystem, of everything inside it.
    static void IndexTree(LayoutNumberIndex& index, IExtObject* object, CDS_Layout* sheet);
    static void UnindexTree(LayoutNumberIndex& index, IExtObject* object);
    // The number moved while the object may be listed: the indexes that hold it follow.
    void NoteRenumbered(IExtObject* object);
    // The walk FindByNumber makes without an index, and its part over subsystems being adopted
    // that no index of this sheet holds.
    IExtObject* WalkByNumber(int number);
    IExtObject* FindInAdopting(int number);

    CDS_Subsystem* m_pEnteredSubsystem = nullptr;
    CDS_Subsystem* m_pOwnerSubsystem = nullptr;
    // For an inner sheet: the sheet its subsystem is listed on, not owned; null while it is listed
    // nowhere.
    CDS_Layout* m_pIndexParent = nullptr;
    std::unique_ptr<LayoutNumberIndex> m_pNumberIndex;
    // Subsystems AdoptTree is numbering, not owned: the numbers given inside them count as taken.
    std::vector<IExtObject*> m_Adopting;
    CDS_UndoRedoMgr m_UndoRedoMgr;
    CDS_DesignVersion* m_pDesignVersion = nullptr;
    CDS_ScriptEngine m_ScriptEngine{this};
    int m_nHeight = DefaultHeight;
    int m_nWidth = DefaultWidth;
};

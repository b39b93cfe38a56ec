// The ordered list of the objects placed on one drawing sheet: components, subsystems and drawing
// objects, in drawing order (the first is drawn first; hit tests search from the last). The base of
// every layout; the layout view's selection, the undo records and the clipboard paste use plain
// instances of it.
//
// Ownership: the list counts for one reference of each listed object. Adding a child takes over a
// reference the caller already holds; RemoveAll, RemoveObject and the container's removals unlink
// without releasing; destruction (the releasing container policy), both copies and reading a record
// release every listed object (ReleaseAll). A list that only borrows objects (a selection, an undo
// record) is emptied with RemoveAll before it goes.
#pragma once

#include "framework/CExtObjectMgr.h"
#include "framework/IComponentWindow.h"
#include "platform/base/CList.h"
#include "platform/base/Geometry.h"
#include "platform/base/Messages.h"

#include <unordered_map>

class CDC;
class CDS_Layout;
class CDS_LinkInfo;
struct IPort;

class CDS_ComponentMgr : public CExtObjectMgr {
    DECLARE_DYNCREATE(CDS_ComponentMgr)

public:
    // A releasing container: it releases every listed object when it goes, as ReleaseAll does.
    CDS_ComponentMgr();
    CDS_ComponentMgr(const CDS_ComponentMgr&) = delete;
    CDS_ComponentMgr& operator=(const CDS_ComponentMgr&) = delete;

    // Class operations the layout overrides, in this order.

    // Every component reports its results again (IComponent::UpdateResults), first to last.
    virtual void ResetComponents();
    // Appends to `ports` the port object (CObject behind the port) of every port of every component
    // whose box lies inside `rect` (not normalized; an empty box counts as inside).
    virtual void GetPortsInRect(CRect rect, CPtrList& ports);
    // The same, measuring relay ports by their box on the inner sheet's border.
    virtual void GetRelayPortsInRect(CRect rect, CPtrList& ports);
    // The first port under the point of the components asked in list order; null when none.
    virtual IPort* HitTestPort(CPoint point);
    // Draws every object, first to last, with the shared layout pen selected.
    virtual void Draw(CDC* dc);

    // CExtObjectMgr: n bare components, each put first; loading asks for them.
    void CreateChildren(int n) override;

    // The component manager record: the design object record, the version, the objects named so
    // that they can be made again (library, component name and class identifier, or the drawing
    // object's kind), each followed by its own record, then the link record. Reading releases the
    // objects listed before.
    using CExtObjectMgr::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject: a new manager with copies of the objects, linked as these are.
    IExtObject* Clone() override;
    CString GetVersion() override;

    // IExtObjectMgr: placed objects are numbered in the component field of the identifier.
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

    // Unlinks the child (nothing released) and answers its former position, which names no place
    // in the list any more: only whether it is null tells. Null when the child is not listed.
    POSITION RemoveObject(IExtObject* child);
    // The topmost object whose normalized rectangle holds the point (right and bottom edges
    // outside); null when none.
    IExtObject* HitTest(CPoint point);
    // Appends every object of the layout's active sheet that lies wholly inside the rectangle; TRUE
    // when this list is empty afterwards.
    BOOL SelectInRect(CRect rect, CDS_Layout* layout);
    // The union of the listed objects' normalized rectangles; empty for an empty list.
    void GetBoundingRect(CRect& rect);
    // The union of the listed objects' bounding rectangles, grown by 2 on every side unless it is
    // (0, 0, 0, 0).
    void GetInvalidRect(CRect& rect);
    // Releases every listed object (a component with a window of its own has its docking windows
    // removed first) and empties the list.
    void ReleaseAll();
    // Deep copy: this list's objects released, then clones of the other's, linked as the other's
    // are among themselves.
    void CopyFrom(CDS_ComponentMgr& other);
    // Shallow copy: this list's objects released, then the other's own objects listed too, their
    // links among themselves restored.
    void ShareFrom(CDS_ComponentMgr& other);
    // Appends one record per connected port of the listed components.
    void CaptureLinks(CDS_LinkInfo* links);
    // Connects the ports the records name among the listed components; FALSE when a record names a
    // component or port that is not there (the other records are still applied).
    BOOL RestoreLinks(CDS_LinkInfo* links);
    // Gives every component the calculation dialog's window.
    void SetCalculationWindow(HWND window);

protected:
    using NumberIndex = std::unordered_map<int, IExtObject*>;
    // What FindByNumber answers for every number it can find, so that restoring many links does not
    // search the list once per link end. A class that widens FindByNumber widens this alike.
    virtual void IndexByNumber(NumberIndex& index);
};

/*
 * Implements a drawing sheet that sends the editor's container, drawing, link and history
 * operations on to the sheet that a chain of entered subsystems leads to, and numbers objects
 * uniquely across a design version. Numbering runs InitChild, then NumberChild, then
 * NoteRenumbered, with numbers drawn from the design version's layout. OnChildListed and
 * OnChildUnlisted keep each inner sheet's m_pIndexParent pointing at the sheet its subsystem is
 * listed on. IndexRoot follows those links to the one sheet whose LayoutNumberIndex covers every
 * depth. FindByNumber, FindListedByID and ListsOwnComponent consult that index and fall back to
 * list walks where it cannot decide, while AdoptTree's m_Adopting stack lets searches see
 * subsystems not yet listed.
 */
#include "model/CDS_Layout.h"

#include "framework/IComponent.h"
#include "framework/ILayoutObject.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_UndoRedo.h"
#include "model/IModelSystemManager.h"
#include "model/IScriptFrame.h"
#include "model/LayoutNumberIndex_p.h"
#include "platform/base/CArchive.h"
#include "platform/base/UsedCount.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <functional>

IMPLEMENT_DYNCREATE(CDS_Layout, CDS_ComponentMgr)

namespace {

// The layout pen among the drawing objects every sheet shares.
constexpr int kLayoutPenResource = 3;

// Listed objects are reached by cast rather than QueryInterface: a list may hold an object without
// a reference of its own, and releasing a queried answer would delete it.
ISubsystem* SubsystemOf(IExtObject* object)
{
    // dynamic_cast gives null for an object that is not a subsystem, and callers test for that
    // before going to an inner sheet.
    return dynamic_cast<ISubsystem*>(object);
}

IComponent* ComponentOf(IExtObject* object)
{
    return dynamic_cast<IComponent*>(object);
}

} // namespace

CDS_Layout::CDS_Layout()
{
    // The history learns its layout at construction, before any record can reach it.
    m_UndoRedoMgr.SetLayout(this);
}

CDS_Layout::~CDS_Layout()
{
    // A subsystem that outlives this sheet must not lead its inner sheet back here.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // Only a link that still points here is cleared: an inner sheet whose subsystem has since
        // been listed on another sheet keeps that parent.
        ISubsystem* subsystem = SubsystemOf(GetNext(position));
        CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr;
        if (inner != nullptr && inner->m_pIndexParent == this)
            inner->m_pIndexParent = nullptr;
    }
}

void CDS_Layout::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        // Reading releases the objects on the sheet: nothing may go on naming them.
        m_pEnteredSubsystem = nullptr;
        m_UndoRedoMgr.DeleteAll();
    }
    // The base record comes first and the two sides follow it in both directions, height before
    // width, so reading matches writing.
    CDS_ComponentMgr::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nHeight) << static_cast<LONG>(m_nWidth);
        return;
    }
    LONG height = 0;
    LONG width = 0;
    ar >> height >> width;
    // The entered subsystem was cleared above, so the active sheet is this layout and the stored
    // size lands on it; SetStoredLayoutSize also repairs a side outside the accepted range.
    SetStoredLayoutSize(width, height);
}

int CDS_Layout::BoundSize(long long size)
{
    return vell::BoundCount(size, MinimumSize, MaximumSize);
}

void CDS_Layout::CopyFrom(CDS_Layout& other)
{
    // The sides are copied as they stand, onto this layout itself rather than its active sheet;
    // the history, design version and entered subsystem are not copied.
    CDS_ComponentMgr::CopyFrom(other);
    m_nHeight = other.m_nHeight;
    m_nWidth = other.m_nWidth;
}

IExtObject* CDS_Layout::Clone()
{
    auto* copy = new CDS_Layout;
    copy->CopyFrom(*this);
    return static_cast<IExtObject*>(copy);
}

DWORD CDS_Layout::InitChild(CExtObject* child)
{
    IExtObject* object = child;
    // The number is read before and after so the indexes hear only of a real change: a child
    // numbered 7 that NumberChild numbers 7 again leaves them untouched, while 7 becoming 12 makes
    // NoteRenumbered move it.
    const int previous = object->GetNumber();
    const DWORD id = NumberChild(child);
    if (object->GetNumber() != previous)
        NoteRenumbered(object);
    return id;
}

DWORD CDS_Layout::NumberChild(CExtObject* child)
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    // Without a design version, the container's own InitChild numbers the child instead.
    if (designVersion == nullptr)
        return CDS_ComponentMgr::InitChild(child);
    IExtObject* object = child;
    // The design version's free number keeps numbers unique across all its sheets; it can be 0
    // when that version's index reports every number taken.
    object->SetNumber(designVersion->GetFreeNumber());
    object->SetParentID(static_cast<IExtObject*>(designVersion)->GetID());
    object->SetIterationCount(GetIterationCount());
    object->SetSystemManager(GetActiveModelSystemManager());
    return object->GetID();
}

CDS_DesignVersion* CDS_Layout::GetDesignVersion()
{
    // The design version found is cached; when no system manager or no current design version
    // answers, the field stays null and the next call asks again.
    if (m_pDesignVersion != nullptr)
        return m_pDesignVersion;
    if (IModelSystemManager* systemManager = GetActiveModelSystemManager())
        m_pDesignVersion = systemManager->GetCurrentDesignVersion();
    return m_pDesignVersion;
}

CDS_Layout* CDS_Layout::EnteredLayout()
{
    return m_pEnteredSubsystem != nullptr ? m_pEnteredSubsystem->GetInnerLayout() : nullptr;
}

CDS_Layout* CDS_Layout::GetActiveLayout()
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered : this;
}

CDS_Layout* CDS_Layout::GetActiveSheet()
{
    // Bounded by the nesting depth: a subsystem never holds itself, however deep.
    CDS_Layout* sheet = this;
    // Each step goes one entered subsystem deeper; the first sheet with none entered is the
    // answer, so with nothing entered it is this layout.
    while (CDS_Layout* entered = sheet->EnteredLayout())
        sheet = entered;
    return sheet;
}

void CDS_Layout::GetLayoutSize(CSize& size)
{
    CDS_Layout* active = GetActiveSheet();
    size = CSize(active->m_nWidth, active->m_nHeight);
}

void CDS_Layout::SetLayoutSize(int width, int height)
{
    CDS_Layout* active = GetActiveSheet();
    // BoundSize takes long long, so the int arguments widen before being bounded.
    active->m_nWidth = BoundSize(width);
    active->m_nHeight = BoundSize(height);
}

void CDS_Layout::SetStoredLayoutSize(long long width, long long height)
{
    // The bounded sides are applied first; a stored size already in range ends here unchanged.
    SetLayoutSize(BoundSize(width), BoundSize(height));
    if (BoundSize(width) == width && BoundSize(height) == height)
        return;
    CRect objects;
    // Each side then grows to one past the farthest object edge and is bounded again, in long long
    // so an edge near the int limit cannot overflow. Example: a stored height of 5 with objects
    // reaching bottom 300 ends at 301.
    GetObjectsRect(objects);
    CDS_Layout* active = GetActiveSheet();
    active->m_nWidth = BoundSize(std::max<long long>(active->m_nWidth, objects.right + 1LL));
    active->m_nHeight = BoundSize(std::max<long long>(active->m_nHeight, objects.bottom + 1LL));
}

// These forward to the innermost sheet through GetActiveSheet, unlike GetActiveLayout, which stops
// one level down.
POSITION CDS_Layout::GetActiveHeadPosition()
{
    return GetActiveSheet()->GetHeadPosition();
}

IExtObject* CDS_Layout::GetActiveNext(POSITION& position)
{
    return GetActiveSheet()->GetNext(position);
}

IExtObject* CDS_Layout::GetActivePrev(POSITION& position)
{
    return GetActiveSheet()->GetPrev(position);
}

void CDS_Layout::RemoveAllActive()
{
    GetActiveSheet()->RemoveAll();
}

IExtObject* CDS_Layout::HitTestActive(CPoint point)
{
    return GetActiveSheet()->HitTest(point);
}

void CDS_Layout::GetObjectsRect(CRect& rect)
{
    GetActiveSheet()->GetBoundingRect(rect);
}

DWORD CDS_Layout::ActiveAdopt(IExtObject* object)
{
    return GetActiveSheet()->Adopt(object);
}

CDS_Layout* CDS_Layout::NumberingLayout()
{
    CDS_DesignVersion* designVersion = GetDesignVersion();
    // A design version is itself a layout, so the cast gives the sheet that numbers every object
    // of the version.
    return designVersion != nullptr ? static_cast<CDS_Layout*>(designVersion) : this;
}

DWORD CDS_Layout::AdoptTree(IExtObject* object)
{
    ISubsystem* subsystem = SubsystemOf(object);
    // Only a subsystem is numbered here; any other object is returned untouched.
    if (subsystem == nullptr)
        return object->GetID();
    // The subsystem takes its number before anything inside it does.
    InitChild(object->GetObject());
    // A free number is one that no object the numbering layout finds has; the subsystem is listed
    // only after it has been numbered, so until then the search must reach into it, or every object
    // inside would get the subsystem's own number.
    std::vector<IExtObject*>& adopting = NumberingLayout()->m_Adopting;
    // Pushed on the numbering layout's stack, not this sheet's, because that is where the
    // free-number search looks; a nested AdoptTree pushes its own subsystem while its contents are
    // numbered.
    adopting.push_back(object);
    CDS_Layout* inner = subsystem->GetInnerLayout();
    CDS_Layout* sheet = inner->GetActiveSheet();
    for (POSITION position = sheet->GetHeadPosition(); position != nullptr;) {
        IExtObject* child = sheet->GetNext(position);
        // A nested subsystem goes through AdoptTree so that everything inside it is numbered too;
        // other objects are numbered by the inner sheet's Adopt.
        if (SubsystemOf(child) != nullptr)
            inner->AdoptTree(child);
        else
            inner->Adopt(child);
    }
    // Popped once the contents are numbered; after that, the subsystem is found through the list
    // only once it is listed.
    adopting.pop_back();
    return object->GetID();
}

IPort* CDS_Layout::HitTestLink(CPoint point)
{
    // With a subsystem entered, only that subsystem is asked; the sheet's own components are not
    // searched.
    if (m_pEnteredSubsystem != nullptr)
        return static_cast<IComponent*>(m_pEnteredSubsystem)->HitTestPortLink(point);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // Objects that are not components are skipped; the first component in list order with a
        // link under the point wins.
        IComponent* component = ComponentOf(GetNext(position));
        if (component == nullptr)
            continue;
        if (IPort* port = component->HitTestPortLink(point))
            return port;
    }
    return nullptr;
}

void CDS_Layout::GetLinksRect(CRect& rect, BOOL select)
{
    if (m_pEnteredSubsystem != nullptr) {
        rect = static_cast<IComponent*>(m_pEnteredSubsystem)->GetLinksRect(select);
        return;
    }
    rect.SetRectEmpty();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IComponent* component = ComponentOf(GetNext(position));
        if (component == nullptr)
            continue;
        // Each component's rectangle is unioned into the running one, which begins empty.
        const CRect links = component->GetLinksRect(select);
        rect.UnionRect(&rect, &links);
    }
}

BOOL CDS_Layout::HasSelectedLink()
{
    if (m_pEnteredSubsystem != nullptr)
        return static_cast<IComponent*>(m_pEnteredSubsystem)->HasSelectedLink();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IComponent* component = ComponentOf(GetNext(position));
        if (component != nullptr && component->HasSelectedLink())
            return TRUE;
    }
    return FALSE;
}

void CDS_Layout::EvaluateScripts()
{
    IScriptFrame* frame = vell::GetAppServices().scriptFrame;
    // Parameters are collected and the frame is set before Run, and this sheet's scripts run
    // before any inner sheet's, depth first in list order.
    m_ScriptEngine.CollectScriptParameters();
    m_ScriptEngine.SetFrameWnd(frame);
    m_ScriptEngine.Run();
    CDS_DesignVersion* designVersion = GetDesignVersion();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        ISubsystem* subsystem = SubsystemOf(GetNext(position));
        if (subsystem == nullptr)
            continue;
        CDS_Layout* inner = subsystem->GetInnerLayout();
        // An inner sheet would otherwise take the current design version's global parameters,
        // and a whole-project run evaluates design versions that are not the current one.
        if (designVersion != nullptr)
            inner->SetDesignVersion(designVersion);
        // The inner engine gets the frame, then the inner sheet's own EvaluateScripts repeats this
        // walk one level down, which is how it reaches any depth.
        inner->GetScriptEngine()->SetFrameWnd(frame);
        inner->EvaluateScripts();
    }
}

void CDS_Layout::GetPortsInRect(CRect rect, CPtrList& ports)
{
    // The call recurses down the entered chain, so the innermost entered sheet's ports are the
    // ones gathered.
    if (CDS_Layout* entered = EnteredLayout()) {
        entered->GetPortsInRect(rect, ports);
        return;
    }
    CDS_ComponentMgr::GetPortsInRect(rect, ports);
}

IPort* CDS_Layout::HitTestPort(CPoint point)
{
    // The entered subsystem's own HitTest answers instead of this sheet's components.
    if (m_pEnteredSubsystem != nullptr)
        return static_cast<ISubsystem*>(m_pEnteredSubsystem)->HitTest(point);
    return CDS_ComponentMgr::HitTestPort(point);
}

void CDS_Layout::Draw(CDC* dc)
{
    if (m_pEnteredSubsystem == nullptr) {
        CDS_ComponentMgr::Draw(dc);
        return;
    }
    const vell::AppServices& services = vell::GetAppServices();
    // The pen is taken only when the services offer getResource; without one, or when it yields
    // null, the subsystem draws with the pen the device context already holds.
    CGdiObject* pen = services.getResource ? services.getResource(kLayoutPenResource) : nullptr;
    CGdiObject* previous = pen != nullptr ? dc->SelectObject(pen) : nullptr;
    static_cast<ILayoutObject*>(m_pEnteredSubsystem)->Draw(dc);
    // The earlier pen is put back only when one was replaced, leaving the context as Draw found
    // it.
    if (previous != nullptr)
        dc->SelectObject(previous);
}

// This and the container overrides below recurse through EnteredLayout one level per call, so the
// innermost entered sheet answers and the base class runs only on a sheet with nothing entered.
BOOL CDS_Layout::IsEmpty()
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->IsEmpty() : CDS_ComponentMgr::IsEmpty();
}

POSITION CDS_Layout::Find(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->Find(child) : CDS_ComponentMgr::Find(child);
}

int CDS_Layout::GetCount()
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->GetCount() : CDS_ComponentMgr::GetCount();
}

BOOL CDS_Layout::Remove(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->Remove(child) : CDS_ComponentMgr::Remove(child);
}

int CDS_Layout::AddHead(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->AddHead(child) : CDS_ComponentMgr::AddHead(child);
}

int CDS_Layout::AddTail(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->AddTail(child) : CDS_ComponentMgr::AddTail(child);
}

// The container's moves look the child up with Find, which answers for the active sheet: they must
// move within that sheet's list too.
BOOL CDS_Layout::MoveToHead(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->MoveToHead(child) : CDS_ComponentMgr::MoveToHead(child);
}

BOOL CDS_Layout::MoveToTail(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->MoveToTail(child) : CDS_ComponentMgr::MoveToTail(child);
}

BOOL CDS_Layout::MoveDown(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->MoveDown(child) : CDS_ComponentMgr::MoveDown(child);
}

BOOL CDS_Layout::MoveUp(IExtObject* child)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->MoveUp(child) : CDS_ComponentMgr::MoveUp(child);
}

IExtObject* CDS_Layout::FindByID(DWORD id)
{
    // Both names go one way, so FindByID also answers for the active sheet.
    return FindObjectByID(id);
}

IExtObject* CDS_Layout::FindObjectByID(DWORD id)
{
    CDS_Layout* entered = EnteredLayout();
    return entered != nullptr ? entered->FindObjectByID(id) : FindListedByID(id);
}

IExtObject* CDS_Layout::FindListedByID(DWORD id)
{
    // A layout object's identifier is its design version's field and its number, nothing else; any
    // other identifier is searched for as the list's own objects answer it.
    if ((id & (OBJECT_ID_KIND_MASK | OBJECT_ID_INDEX_MASK)) != 0)
        return CDS_ComponentMgr::FindObjectByID(id);
    // The index lives on the root sheet, which may be several levels above this one when this is
    // an inner sheet.
    CDS_Layout* root = IndexRoot();
    LayoutNumberIndex* index = root->SheetNumberIndex();
    // An index holding numbers past the identifier field cannot map an identifier to one object,
    // so the list walk decides.
    if (index->HasNumbersBeyondIdentifiers())
        return CDS_ComponentMgr::FindObjectByID(id);
    // The number comes from the identifier's component field; the kind and index fields were
    // checked to be zero above.
    const int number = static_cast<int>((id & OBJECT_ID_COMPONENT_MASK) >> 16);
    IExtObject* only = nullptr;
    switch (index->Find(number, only)) {
    case LayoutNumberIndex::Match::None:
        // No object at any depth under the root has the number, so none here can carry the
        // identifier.
        return nullptr;
    case LayoutNumberIndex::Match::One:
        if (only->GetNumber() != number) {
            // Renumbered behind the index's back: it is built again at the next search.
            root->m_pNumberIndex.reset();
            return CDS_ComponentMgr::FindObjectByID(id);
        }
        // SheetOf tells which sheet lists the object: another sheet gives null, since the object
        // is not on this list, and an unknown sheet falls back to the walk.
        if (CDS_Layout* sheet = index->SheetOf(only); sheet != this)
            return sheet == nullptr ? CDS_ComponentMgr::FindObjectByID(id) : nullptr;
        // Only the number has matched so far, so the object is asked to answer the full
        // identifier.
        return only->FindObjectByID(id);
    case LayoutNumberIndex::Match::Several:
        break;
    }
    // Only a walk in list order knows which of several comes first.
    return CDS_ComponentMgr::FindObjectByID(id);
}

namespace {

// Depth first: the object itself, then what its inner sheet finds.
IExtObject* FindInTree(IExtObject* object, int number)
{
    if (object->GetNumber() == number)
        return object;
    ISubsystem* subsystem = SubsystemOf(object);
    return subsystem != nullptr ? subsystem->GetInnerLayout()->FindByNumber(number) : nullptr;
}

} // namespace

IExtObject* CDS_Layout::FindByNumber(int number)
{
    LayoutNumberIndex* index = SheetNumberIndex();
    if (index == nullptr)
        return WalkByNumber(number);
    IExtObject* only = nullptr;
    switch (index->Find(number, only)) {
    case LayoutNumberIndex::Match::None:
        // Nothing listed under this root has the number, so only a subsystem being adopted can
        // hold it.
        return FindInAdopting(number);
    case LayoutNumberIndex::Match::One:
        if (only->GetNumber() == number)
            return only;
        // Renumbered behind the index's back: it is built again at the next search.
        m_pNumberIndex.reset();
        return WalkByNumber(number);
    case LayoutNumberIndex::Match::Several:
        break;
    }
    // Only a walk in list order knows which of several comes first.
    IExtObject* found = WalkByNumber(number);
    // The walk's answer is handed to the index with NoteFound; a miss leaves the index as it is.
    if (found != nullptr)
        index->NoteFound(number, found);
    return found;
}

IExtObject* CDS_Layout::WalkByNumber(int number)
{
    // The list is searched before the adopting subsystems, so a listed object wins over one still
    // being numbered.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (IExtObject* found = FindInTree(GetNext(position), number))
            return found;
    }
    for (IExtObject* adopting : m_Adopting) {
        if (IExtObject* found = FindInTree(adopting, number))
            return found;
    }
    return nullptr;
}

IExtObject* CDS_Layout::FindInAdopting(int number)
{
    for (IExtObject* adopting : m_Adopting) {
        // A subsystem pasted onto a sheet of this one is indexed here already.
        ISubsystem* subsystem = SubsystemOf(adopting);
        if (subsystem != nullptr && subsystem->GetInnerLayout()->IndexRoot() == this)
            continue;
        if (IExtObject* found = FindInTree(adopting, number))
            return found;
    }
    return nullptr;
}

BOOL CDS_Layout::IsNumberTaken(int number)
{
    LayoutNumberIndex* index = SheetNumberIndex();
    // With no index (an inner sheet), FindByNumber walks; with one, the index answers for listed
    // objects and FindInAdopting answers for the rest.
    if (index == nullptr)
        return FindByNumber(number) != nullptr;
    return index->IsTaken(number) || FindInAdopting(number) != nullptr;
}

int CDS_Layout::GetFreeNumber()
{
    // The search would try every number in vain before it answers 0 (the next free number always
    // lies between 1 and the maximum).
    LayoutNumberIndex* index = SheetNumberIndex();
    if (index != nullptr && index->AllNumbersTaken())
        return 0;
    return CDS_ComponentMgr::GetFreeNumber();
}

bool CDS_Layout::ListsOwnComponent(DWORD id)
{
    // Numbers given inside subsystems being adopted are not indexed yet.
    if (!m_Adopting.empty() || (id & (OBJECT_ID_KIND_MASK | OBJECT_ID_INDEX_MASK)) != 0)
        return false;
    LayoutNumberIndex* index = SheetNumberIndex();
    // Numbers past the identifier's field make identifiers that several objects share.
    if (index == nullptr || index->HasNumbersBeyondIdentifiers())
        return false;
    const int number = static_cast<int>((id & OBJECT_ID_COMPONENT_MASK) >> 16);
    IExtObject* only = nullptr;
    // Number 0, and any answer other than a single indexed holder, gives false.
    if (number == 0 || index->Find(number, only) != LayoutNumberIndex::Match::One || only == nullptr)
        return false;
    // Three checks: the object still has that number, its whole identifier is the one asked, and
    // the index puts it on this sheet itself rather than on an inner one.
    return only->GetNumber() == number && only->GetID() == id && index->SheetOf(only) == this;
}

int CDS_Layout::GetFreeNumberCount()
{
    // The count is taken at the root above the numbering layout, where SheetNumberIndex builds the
    // index if it is missing, so it reflects every depth.
    CDS_Layout* numbering = NumberingLayout()->IndexRoot();
    LayoutNumberIndex* index = numbering->SheetNumberIndex();
    return index != nullptr ? index->FreeNumberCount() : numbering->GetMaxNumber();
}

int CDS_Layout::CountNumbersTaken(IExtObject* object)
{
    ISubsystem* subsystem = SubsystemOf(object);
    CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr;
    // Example: a subsystem holding two components and a subsystem that holds one component counts
    // 1 + 1 + 1 + (1 + 1) = 5.
    int count = 1;
    if (inner == nullptr)
        return count;
    for (POSITION position = inner->GetHeadPosition(); position != nullptr;)
        count += CountNumbersTaken(inner->GetNext(position));
    return count;
}

CDS_Layout* CDS_Layout::IndexRoot()
{
    CDS_Layout* root = this;
    // Each step moves from an inner sheet to the sheet its subsystem is listed on; the chain ends
    // at a sheet listed nowhere.
    while (root->m_pIndexParent != nullptr)
        root = root->m_pIndexParent;
    return root;
}

LayoutNumberIndex* CDS_Layout::SheetNumberIndex()
{
    // An inner sheet keeps no index of its own, because its objects are in its root's.
    if (m_pIndexParent != nullptr)
        return nullptr;
    if (!m_pNumberIndex) {
        // The index is built complete from a walk of every depth, sized by the maximum number, and
        // stored only when finished; later changes arrive through OnChildListed, OnChildUnlisted
        // and NoteRenumbered.
        auto index = std::make_unique<LayoutNumberIndex>(GetMaxNumber());
        for (POSITION position = GetHeadPosition(); position != nullptr;)
            IndexTree(*index, GetNext(position), this);
        m_pNumberIndex = std::move(index);
    }
    return m_pNumberIndex.get();
}

void CDS_Layout::IndexTree(LayoutNumberIndex& index, IExtObject* object, CDS_Layout* sheet)
{
    // Each object is recorded with the sheet that lists it, which SheetOf later reports; a
    // subsystem's contents are recorded under its inner sheet.
    index.Add(object, object->GetNumber(), sheet);
    ISubsystem* subsystem = SubsystemOf(object);
    CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr;
    if (inner == nullptr)
        return;
    for (POSITION position = inner->GetHeadPosition(); position != nullptr;)
        IndexTree(index, inner->GetNext(position), inner);
}

void CDS_Layout::UnindexTree(LayoutNumberIndex& index, IExtObject* object)
{
    // Removal needs no sheet, and everything inside a subsystem leaves the index with it.
    index.Remove(object);
    ISubsystem* subsystem = SubsystemOf(object);
    CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr;
    if (inner == nullptr)
        return;
    for (POSITION position = inner->GetHeadPosition(); position != nullptr;)
        UnindexTree(index, inner->GetNext(position));
}

void CDS_Layout::OnChildListed(CExtObject* child)
{
    IExtObject* object = child;
    ISubsystem* subsystem = SubsystemOf(object);
    if (CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr) {
        // What the inner sheet holds is indexed with this sheet's from now on.
        inner->m_pIndexParent = this;
        // An index the inner sheet built while it was listed nowhere is dropped, since its objects
        // now belong to this root's index.
        inner->m_pNumberIndex.reset();
    }
    // Only a root index already built is updated; one not built yet will include the child when a
    // later search builds it by walking.
    if (LayoutNumberIndex* index = IndexRoot()->m_pNumberIndex.get())
        IndexTree(*index, object, this);
}

void CDS_Layout::OnChildUnlisted(CExtObject* child)
{
    IExtObject* object = child;
    // The index is updated before the inner sheet's link is cut; afterwards the inner sheet is a
    // root again and builds its own index at its next search.
    if (LayoutNumberIndex* index = IndexRoot()->m_pNumberIndex.get())
        UnindexTree(*index, object);
    ISubsystem* subsystem = SubsystemOf(object);
    CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr;
    if (inner != nullptr && inner->m_pIndexParent == this)
        inner->m_pIndexParent = nullptr;
}

void CDS_Layout::NoteRenumbered(IExtObject* object)
{
    // Adopt is asked of the sheet that lists the object or is to list it, or of one in the same
    // design version: the indexes of both trees are all that may hold it.
    const int number = object->GetNumber();
    // The two roots may be one sheet, whose index is then told twice; an index not built yet is
    // skipped, since the walk that builds it will read the new number.
    for (CDS_Layout* root : {IndexRoot(), NumberingLayout()->IndexRoot()}) {
        if (root->m_pNumberIndex)
            root->m_pNumberIndex->Renumber(object, number);
    }
}

CString CDS_Layout::CheckNumberIndex()
{
    CDS_Layout* root = IndexRoot();
    if (!root->m_pNumberIndex)
        return "the sheet has no number index";
    CString problem;
    // A std::function lets the lambda call itself for nested inner sheets; the loop stops at the
    // first problem found.
    const std::function<void(CDS_Layout*)> checkInnerSheets = [&](CDS_Layout* sheet) {
        for (POSITION position = sheet->GetHeadPosition(); position != nullptr && problem.IsEmpty();) {
            IExtObject* object = sheet->GetNext(position);
            ISubsystem* subsystem = SubsystemOf(object);
            CDS_Layout* inner = subsystem != nullptr ? subsystem->GetInnerLayout() : nullptr;
            if (inner == nullptr)
                continue;
            if (inner->m_pIndexParent != sheet)
                problem = "the inner sheet of '" + object->GetName() + "' does not lead to the sheet listing it";
            else if (inner->m_pNumberIndex)
                problem = "the inner sheet of '" + object->GetName() + "' keeps a number index of its own";
            else
                checkInnerSheets(inner);
        }
    };
    checkInnerSheets(root);
    if (!problem.IsEmpty())
        return problem;
    // A fresh index, built from a walk in the same way SheetNumberIndex builds one, is compared
    // with the kept one.
    LayoutNumberIndex walked(root->GetMaxNumber());
    for (POSITION position = root->GetHeadPosition(); position != nullptr;)
        IndexTree(walked, root->GetNext(position), root);
    if (!walked.Agrees(*root->m_pNumberIndex))
        return "the number index differs from a walk of the sheets";
    return "";
}

void CDS_Layout::IndexByNumber(NumberIndex& index)
{
    // The first object FindByNumber would meet keeps the number.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        IExtObject* object = GetNext(position);
        index.try_emplace(object->GetNumber(), object);
        // A subsystem's contents are indexed right after the subsystem itself, the depth-first
        // order that FindByNumber follows.
        if (ISubsystem* subsystem = SubsystemOf(object))
            subsystem->GetInnerLayout()->IndexByNumber(index);
    }
}

void CDS_Layout::SetParentID(DWORD id)
{
    CExtObject::SetParentID(id);
    // Only this layout's own list receives the identifier, not the active sheet's.
    for (POSITION position = GetHeadPosition(); position != nullptr;)
        GetNext(position)->SetParentID(id);
}

void CDS_Layout::CaptureLinksActive(CDS_LinkInfo* links)
{
    // The entered subsystem snapshots its links along with its relay pairings; an inner sheet with
    // nothing entered goes through its owner subsystem for the same reason; otherwise the sheet
    // snapshots itself.
    if (m_pEnteredSubsystem != nullptr) {
        static_cast<ISubsystem*>(m_pEnteredSubsystem)->CaptureLinks(links);
        return;
    }
    if (m_pOwnerSubsystem != nullptr) {
        static_cast<ISubsystem*>(m_pOwnerSubsystem)->CaptureLinks(links);
        return;
    }
    CaptureLinks(links);
}

BOOL CDS_Layout::RestoreLinksActive(CDS_LinkInfo* links)
{
    return GetActiveSheet()->RestoreLinks(links);
}

void CDS_Layout::DisconnectAll()
{
    if (m_pEnteredSubsystem != nullptr) {
        // The inner sheet is disconnected first, recursing down its own entered chain, and then
        // the entered subsystem's relay ports are unpaired.
        m_pEnteredSubsystem->GetInnerLayout()->DisconnectAll();
        static_cast<ISubsystem*>(m_pEnteredSubsystem)->UnpairRelayPorts();
        return;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (IComponent* component = ComponentOf(GetNext(position)))
            component->ResetPorts();
    }
    // On an inner sheet, the owning subsystem's relay ports are unpaired as well.
    if (m_pOwnerSubsystem != nullptr)
        static_cast<ISubsystem*>(m_pOwnerSubsystem)->UnpairRelayPorts();
}

void CDS_Layout::AddUndoRecord(CDS_UndoRedo* record)
{
    CDS_Layout* active = GetActiveLayout();
    // The record is bound to the layout whose history holds it, one level down only, before it is
    // added.
    record->SetLayout(active);
    active->m_UndoRedoMgr.Add(record);
}

void CDS_Layout::Undo()
{
    // The change set lives until the method returns, so it spans the whole undo.
    const ModelChangeSet changeSet(GetActiveModelSystemManager());
    GetActiveLayout()->m_UndoRedoMgr.Undo();
}

void CDS_Layout::Redo()
{
    const ModelChangeSet changeSet(GetActiveModelSystemManager());
    GetActiveLayout()->m_UndoRedoMgr.Redo();
}

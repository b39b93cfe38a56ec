/*
 * Keeps a container's children in a typed pointer list and carries out the container contract.
 * Children join through AddHeadObject, AddTailObject and InsertAtIndex and leave through UnlinkAt,
 * DeleteAt, the RemoveHead, RemoveTail and RemoveAll operations and loading, with OnChildListed or
 * OnChildUnlisted called on the way so that a derived index stays in step; moves call neither.
 * Numbers come from GetFreeNumber, which resumes at m_nNextFreeNumber and wraps at GetMaxNumber.
 * The iteration, system manager and parent setters pass down to every listed child, and Serialize
 * writes the children's records after the container's own.
 */
#include "framework/CExtObjectMgr.h"

#include "framework/CExtCategoryMgr.h"
#include "framework/EntryCount.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"

#include <bit>
#include <cassert>

IMPLEMENT_DYNAMIC(CExtObjectMgr, CExtObject)

namespace {

// Every child record is at least its version string's length byte, which bounds how many children
// a record can claim before any is created.
constexpr ULONGLONG kSmallestChildRecord = 1;

// Maps an interface pointer to its class object; null stays null.
CExtObject* ObjectOf(IExtObject* child)
{
    return child ? child->GetObject() : nullptr;
}

} // namespace

CExtObjectMgr::CExtObjectMgr(Ownership ownership, ReleaseStep beforeRelease)
    : m_ownership(ownership), m_pfnBeforeRelease(beforeRelease)
{
}

CExtObjectMgr::~CExtObjectMgr()
{
    // Runs after any derived destructor, so OnChildUnlisted here reaches only this class's empty
    // version, never a derived override.
    switch (m_ownership) {
    case Ownership::Lists:
        return;
    case Ownership::Owns:
        DeleteChildren();
        return;
    case Ownership::Releases:
        ReleaseChildren();
        return;
    }
}

void CExtObjectMgr::DeleteChildren()
{
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        // GetNext has already moved past the child when it is deleted; the list keeps the stale
        // pointers until RemoveAll.
        CExtObject* child = m_children.GetNext(position);
        OnChildUnlisted(child);
        delete child;
    }
    m_children.RemoveAll();
}

void CExtObjectMgr::ReleaseChildren()
{
    while (!m_children.IsEmpty()) {
        CExtObject* child = m_children.RemoveHead();
        OnChildUnlisted(child);
        if (m_pfnBeforeRelease)
            m_pfnBeforeRelease(child);
        child->Release();
    }
}

template <typename Match>
POSITION CExtObjectMgr::FindFirst(Match match) const
{
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        // Kept before GetNext advances, so the position returned is the matching child's own.
        const POSITION current = position;
        if (match(m_children.GetNext(position)))
            return current;
    }
    return nullptr;
}

DWORD CExtObjectMgr::InitChild(CExtObject* child)
{
    assert(child && "InitChild needs a child");
    const int number = GetFreeNumber();
    // Only a bounded container counts as full. With GetMaxNumber 0, GetFreeNumber returns
    // m_nNextFreeNumber when it is untaken and 0 otherwise, and the child is initialised with that
    // number either way.
    if (number == 0 && GetMaxNumber() > 0)
        return 0;
    IExtObject* childInterface = child;
    childInterface->SetNumber(number);
    childInterface->SetParentID(GetID());
    // The base SetIterationCount also clamps the child's current iteration to the new count.
    childInterface->SetIterationCount(GetIterationCount());
    childInterface->SetSystemManager(GetSystemManager());
    return childInterface->GetID();
}

int CExtObjectMgr::AddHeadObject(CExtObject* child)
{
    assert(child && "a container lists no null child");
    m_children.AddHead(child);
    OnChildListed(child);
    return static_cast<int>(m_children.GetCount());
}

int CExtObjectMgr::AddTailObject(CExtObject* child)
{
    assert(child && "a container lists no null child");
    m_children.AddTail(child);
    OnChildListed(child);
    return static_cast<int>(m_children.GetCount());
}

DWORD CExtObjectMgr::AddTailNumbered(CExtObject* child)
{
    // Listed before it is numbered, as the add operations always did: a clone still carries the
    // number it was copied with, and that number counts as taken while the free one is sought.
    AddTailObject(child);
    const bool full = GetMaxNumber() > 0 && GetFreeNumber() == 0;
    if (full) {
        m_children.RemoveTail();
        OnChildUnlisted(child);
        return 0;
    }
    // GetFreeNumber either returned m_nNextFreeNumber or stored there what it found, so
    // InitChild's own call finds the same number.
    return InitChild(child);
}

int CExtObjectMgr::GetFreeNumber()
{
    // The remembered number is not advanced when it is free: once a child carries it, the next
    // search finds it taken and walks on.
    int candidate = m_nNextFreeNumber;
    if (!IsNumberTaken(candidate))
        return candidate;
    const int maximum = GetMaxNumber();
    // At most GetMaxNumber candidates are tried, each a walk of the list through IsNumberTaken.
    // With maximum 4095 and 4095 taken, the next try is 1; with 1 to 3 taken and 1 remembered, the
    // walk tries 2 and 3 and then stores and returns 4.
    for (int tried = 0; tried < maximum; ++tried) {
        if (++candidate > maximum)
            candidate = 1;
        if (!IsNumberTaken(candidate)) {
            m_nNextFreeNumber = candidate;
            return candidate;
        }
    }
    return 0;
}

void CExtObjectMgr::DiscardSurplusChild(CExtObject* child)
{
    if (m_ownership == Ownership::Releases) {
        // A releasing container holds one reference of the child, so it gives that reference back
        // instead of deleting the child.
        static_cast<IExtObject*>(child)->Release();
        return;
    }
    delete child;
}

void CExtObjectMgr::CloneChildrenFrom(CExtObjectMgr& other)
{
    // RemoveAll only unlinks: the children listed before are not deleted here.
    RemoveAll();
    for (POSITION position = other.m_children.GetHeadPosition(); position;) {
        IExtObject* clone = other.m_children.GetNext(position)->Clone();
        assert(clone && "every child of a cloned container supports Clone");
        // Each clone keeps the number Clone copied, and taking over the next free number below
        // lets numbering continue where the other's left off.
        AddTailObject(clone->GetObject());
    }
    m_nNextFreeNumber = other.m_nNextFreeNumber;
}

void CExtObjectMgr::AddChildrenFrom(CExtObjectMgr& other)
{
    RemoveAll();
    for (POSITION position = other.m_children.GetHeadPosition(); position;)
        AddTailObject(other.m_children.GetNext(position));
    m_nNextFreeNumber = other.m_nNextFreeNumber;
}

void CExtObjectMgr::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The version is written a second time after the base record; the count goes as a LONG and
        // the category flag as 1 or 0.
        ar << GetVersion() << static_cast<LONG>(m_children.GetCount());
        for (POSITION position = m_children.GetHeadPosition(); position;)
            m_children.GetNext(position)->Serialize(ar);
        ar << LONG{m_pCategories ? 1 : 0};
        if (m_pCategories)
            m_pCategories->Serialize(ar);
        return;
    }

    ar >> m_strLoadedVersion;
    LoadChildren(ar);
    LONG hasCategories = 0;
    ar >> hasCategories;
    // Any value but 1 means the record has no category list; a category list already present is
    // kept as it is.
    if (hasCategories != 1)
        return;
    // CExtCategoryMgr's override does nothing, which leaves m_pCategories null for the check
    // below.
    EnableCategories(TRUE);
    // A category list has no categories of its own; a record claiming one is corrupt, and following
    // such claims would nest without end.
    if (!m_pCategories)
        ThrowCorruptArchive(ar, "category list: claims categories of its own");
    m_pCategories->Serialize(ar);
}

void CExtObjectMgr::LoadChildren(CArchive& ar)
{
    // ReadEntryCount is given the smallest child record size to bound the claimed count.
    const LONG count = ReadEntryCount(ar, "object list", kSmallestChildRecord);

    // Trims at the tail: five children and a record of three discard the last two.
    while (m_children.GetCount() > count) {
        CExtObject* surplus = m_children.RemoveTail();
        OnChildUnlisted(surplus);
        DiscardSurplusChild(surplus);
    }
    if (m_children.GetCount() < count)
        CreateChildren(count - static_cast<int>(m_children.GetCount()));
    for (POSITION position = m_children.GetHeadPosition(); position;)
        m_children.GetNext(position)->Serialize(ar);
}

HRESULT CExtObjectMgr::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    // Both interfaces share this object's single reference count, which is raised only on success.
    if (riid == IID_IExtObject)
        *ppvObject = static_cast<IExtObject*>(this);
    else if (riid == IID_IExtObjectMgr)
        *ppvObject = static_cast<IExtObjectMgr*>(this);
    else {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CExtObjectMgr::AddRef()
{
    // Both bases declare AddRef and Release; these overrides send both to the one count in
    // CExtObject.
    return CExtObject::AddRef();
}

ULONG CExtObjectMgr::Release()
{
    return CExtObject::Release();
}

void CExtObjectMgr::SetSystemManager(ISystemManager* systemManager)
{
    CExtObject::SetSystemManager(systemManager);
    // Each child gets the same manager; nested containers pass it further down.
    for (POSITION position = m_children.GetHeadPosition(); position;)
        m_children.GetNext(position)->SetSystemManager(systemManager);
}

void CExtObjectMgr::SetIterationCount(int count)
{
    CExtObject::SetIterationCount(count);
    for (POSITION position = m_children.GetHeadPosition(); position;)
        m_children.GetNext(position)->SetIterationCount(count);
}

void CExtObjectMgr::SetCurrentIteration(int iteration)
{
    CExtObject::SetCurrentIteration(iteration);
    for (POSITION position = m_children.GetHeadPosition(); position;)
        m_children.GetNext(position)->SetCurrentIteration(iteration);
}

IExtObject* CExtObjectMgr::FindObjectByID(DWORD id)
{
    // Only the children are searched, not the container itself, depth first in list order; the
    // first match wins.
    for (POSITION position = m_children.GetHeadPosition(); position;) {
        if (IExtObject* found = m_children.GetNext(position)->FindObjectByID(id))
            return found;
    }
    return nullptr;
}

BOOL CExtObjectMgr::DependsOn(DWORD id)
{
    // TRUE as soon as any child depends on the id.
    return FindFirst([id](CExtObject* child) { return child->DependsOn(id) != FALSE; }) != nullptr;
}

void CExtObjectMgr::SetParentID(DWORD id)
{
    CExtObject::SetParentID(id);
    // Children get the container's own identifier, not the id passed in, which is its parent's.
    const DWORD ownID = GetID();
    for (POSITION position = m_children.GetHeadPosition(); position;)
        m_children.GetNext(position)->SetParentID(ownID);
}

CString CExtObjectMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

void CExtObjectMgr::EnableCategories(BOOL enable)
{
    if (!enable) {
        // Destroys the category list together with its categories, since that list owns them.
        m_pCategories.reset();
        return;
    }
    if (!m_pCategories)
        m_pCategories = std::make_unique<CExtCategoryMgr>();
}

CExtCategoryMgr* CExtObjectMgr::GetCategories()
{
    return m_pCategories.get();
}

BOOL CExtObjectMgr::MoveToEnd(IExtObject* child, bool head)
{
    const POSITION position = Find(child);
    if (!position)
        return FALSE;
    // The listed pointer equals ObjectOf(child), since Find matched on it; no listing hooks run
    // for a move.
    m_children.RemoveAt(position);
    if (head)
        m_children.AddHead(ObjectOf(child));
    else
        m_children.AddTail(ObjectOf(child));
    return TRUE;
}

BOOL CExtObjectMgr::SwapWithNeighbour(IExtObject* child, bool next)
{
    const POSITION position = Find(child);
    if (!position)
        return FALSE;
    // In A, B, C, MoveUp(B) swaps the stored pointers to give B, A, C; MoveUp on the head finds no
    // neighbour and returns FALSE.
    POSITION neighbour = position;
    if (next)
        m_children.GetNext(neighbour);
    else
        m_children.GetPrev(neighbour);
    if (!neighbour)
        return FALSE;
    CExtObject* const other = m_children.GetAt(neighbour);
    m_children.SetAt(neighbour, m_children.GetAt(position));
    m_children.SetAt(position, other);
    return TRUE;
}

void CExtObjectMgr::ResetNumbering()
{
    // Only restarts the search at 1; numbers already given stay on their children.
    m_nNextFreeNumber = 1;
}

void CExtObjectMgr::RemoveAt(POSITION position)
{
    // Unlinks without deleting; a null position does nothing.
    UnlinkAt(position);
}

IExtObject* CExtObjectMgr::RemoveTail()
{
    if (m_children.IsEmpty())
        return nullptr;
    // The child is unlinked, not deleted or released; nothing here disposes of it.
    CExtObject* child = m_children.RemoveTail();
    OnChildUnlisted(child);
    return child;
}

IExtObject* CExtObjectMgr::RemoveHead()
{
    if (m_children.IsEmpty())
        return nullptr;
    CExtObject* child = m_children.RemoveHead();
    OnChildUnlisted(child);
    return child;
}

BOOL CExtObjectMgr::IsEmpty()
{
    return m_children.IsEmpty();
}

POSITION CExtObjectMgr::Find(IExtObject* child)
{
    CExtObject* const object = ObjectOf(child);
    if (!object)
        return nullptr;
    return FindFirst([object](CExtObject* candidate) { return candidate == object; });
}

IExtObject* CExtObjectMgr::GetTail()
{
    if (m_children.IsEmpty())
        return nullptr;
    return m_children.GetTail();
}

IExtObject* CExtObjectMgr::GetHead()
{
    if (m_children.IsEmpty())
        return nullptr;
    return m_children.GetHead();
}

int CExtObjectMgr::GetCount()
{
    return static_cast<int>(m_children.GetCount());
}

POSITION CExtObjectMgr::GetTailPosition()
{
    return m_children.GetTailPosition();
}

POSITION CExtObjectMgr::GetHeadPosition()
{
    return m_children.GetHeadPosition();
}

IExtObject* CExtObjectMgr::GetPrev(POSITION& position)
{
    return m_children.GetPrev(position);
}

IExtObject* CExtObjectMgr::GetNext(POSITION& position)
{
    return m_children.GetNext(position);
}

BOOL CExtObjectMgr::RemoveAndRelease(IExtObject* child)
{
    // A child that is not listed is not released.
    if (!Remove(child))
        return FALSE;
    child->Release();
    return TRUE;
}

BOOL CExtObjectMgr::Remove(IExtObject* child)
{
    return UnlinkAt(Find(child));
}

void CExtObjectMgr::RemoveAll()
{
    // Each child gets OnChildUnlisted before the list is cleared; none is deleted.
    for (POSITION position = m_children.GetHeadPosition(); position;)
        OnChildUnlisted(m_children.GetNext(position));
    m_children.RemoveAll();
}

void CExtObjectMgr::DeleteAll()
{
    // Deletes whatever the ownership policy, a releasing container's children included.
    DeleteChildren();
}

DWORD CExtObjectMgr::Adopt(IExtObject* child)
{
    // Numbers the child without listing it; InitChild asserts a non-null child.
    return InitChild(ObjectOf(child));
}

int CExtObjectMgr::AddHead(IExtObject* child)
{
    return AddHeadObject(ObjectOf(child));
}

int CExtObjectMgr::AddTail(IExtObject* child)
{
    return AddTailObject(ObjectOf(child));
}

BOOL CExtObjectMgr::RemoveByName(CString name)
{
    // Only the first child of that name is unlinked.
    return UnlinkAt(FindFirst([&name](CExtObject* child) { return child->GetName() == name; }));
}

BOOL CExtObjectMgr::RemoveByID(DWORD id)
{
    return UnlinkAt(FindFirst([id](CExtObject* child) { return child->GetID() == id; }));
}

BOOL CExtObjectMgr::RemoveByNumber(int number)
{
    return UnlinkAt(FindFirst([number](CExtObject* child) { return child->GetNumber() == number; }));
}

BOOL CExtObjectMgr::DeleteByName(CString name)
{
    return DeleteAt(FindFirst([&name](CExtObject* child) { return child->GetName() == name; }));
}

BOOL CExtObjectMgr::DeleteByMaskedNumber(DWORD id)
{
    const DWORD mask = GetIDFieldMask();
    // The field is shifted down by the mask's trailing zeros: mask 0x0000FF00 and id 0x00123400
    // give 0x34, number 52. A zero mask gives 0 directly, since countr_zero(0) is the full width
    // and shifting a DWORD by its width is undefined.
    const DWORD key = mask == 0 ? 0 : (id & mask) >> std::countr_zero(mask);
    return DeleteByNumber(static_cast<int>(key));
}

BOOL CExtObjectMgr::DeleteByNumber(int number)
{
    return DeleteAt(FindFirst([number](CExtObject* child) { return child->GetNumber() == number; }));
}

IExtObject* CExtObjectMgr::FindByName(CString name)
{
    const POSITION position = FindFirst([&name](CExtObject* child) { return child->GetName() == name; });
    // Exact CString comparison; the first match in list order wins.
    return position ? m_children.GetAt(position) : nullptr;
}

IExtObject* CExtObjectMgr::FindByNumber(int number)
{
    const POSITION position = FindFirst([number](CExtObject* child) { return child->GetNumber() == number; });
    return position ? m_children.GetAt(position) : nullptr;
}

IExtObject* CExtObjectMgr::FindByID(DWORD id)
{
    // The same recursive search as FindObjectByID, through nested containers.
    return FindObjectByID(id);
}

void CExtObjectMgr::OnObjectRemoved(DWORD)
{
}

void CExtObjectMgr::OnObjectChanged(DWORD)
{
}

int CExtObjectMgr::GetMaxNumber()
{
    // 0 means unbounded: InitChild and AddTailNumbered never treat the list as full.
    return 0;
}

DWORD CExtObjectMgr::GetIDFieldMask()
{
    return 0;
}

BOOL CExtObjectMgr::FindIndexByID(DWORD id, int& index)
{
    index = 0;
    // The index is zero-based and counts only direct children; on a miss it ends equal to the
    // count.
    for (POSITION position = m_children.GetHeadPosition(); position; ++index) {
        if (m_children.GetNext(position)->GetID() == id)
            return TRUE;
    }
    return FALSE;
}

template <typename Insert>
POSITION CExtObjectMgr::InsertAtIndex(int index, IExtObject* child, Insert insert)
{
    CExtObject* const object = ObjectOf(child);
    assert(object && "a container lists no null child");
    // FindIndex gives no position for a negative or too large index: with three children, index 5
    // appends.
    const POSITION at = m_children.FindIndex(index);
    const POSITION inserted = at ? insert(at, object) : m_children.AddTail(object);
    OnChildListed(object);
    return inserted;
}

POSITION CExtObjectMgr::InsertBefore(int index, IExtObject* child)
{
    return InsertAtIndex(index, child, [this](POSITION at, CExtObject* object) {
        return m_children.InsertBefore(at, object);
    });
}

POSITION CExtObjectMgr::InsertAfter(int index, IExtObject* child)
{
    return InsertAtIndex(index, child, [this](POSITION at, CExtObject* object) {
        return m_children.InsertAfter(at, object);
    });
}

BOOL CExtObjectMgr::DeleteAt(POSITION position)
{
    if (!position)
        return FALSE;
    // Read before RemoveAt, which frees the list node behind the position; the hook runs before
    // the child is deleted.
    CExtObject* const child = m_children.GetAt(position);
    m_children.RemoveAt(position);
    OnChildUnlisted(child);
    delete child;
    return TRUE;
}

BOOL CExtObjectMgr::UnlinkAt(POSITION position)
{
    if (!position)
        return FALSE;
    CExtObject* const child = m_children.GetAt(position);
    m_children.RemoveAt(position);
    OnChildUnlisted(child);
    return TRUE;
}

BOOL CExtObjectMgr::IsNumberTaken(int number)
{
    return FindByNumber(number) != nullptr;
}

// Empty by default; a derived container overrides these to track its children.
void CExtObjectMgr::OnChildListed(CExtObject*)
{
}

void CExtObjectMgr::OnChildUnlisted(CExtObject*)
{
}

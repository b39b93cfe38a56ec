/*
 * Keeps, for an output port's monitor, one list of cloned signals per sweep iteration, held in
 * m_copies as owned list objects whose elements are ISignal pointers, each carrying one reference
 * this object releases. AddSignal clones into a list, ClearIteration and ClearAll release copies,
 * and SetIterationCount resizes the lists after emptying them. Serialize writes the list count,
 * then for each list a copy count and each copy's type GUID as text followed by the signal's own
 * data. Loading reads the same order and rebuilds each copy through CreateCopy, which reaches the
 * signal library manager of the component owning the monitored port.
 */
#include "framework/CDS_PortFanout.h"

#include "framework/CDS_PtrList.h"
#include "framework/EntryCount.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "framework/ISignal.h"
#include "framework/ISignalLibraryMgr.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

namespace {

// Each stored list is at least its 32-bit count; each copy at least its type text's length byte.
constexpr ULONGLONG kSmallestList = 4;
constexpr ULONGLONG kSmallestCopy = 1;

[[noreturn]] void ThrowCorrupt(CArchive& ar, const CString& what)
{
    ThrowCorruptArchive(ar, "fanout copies: " + what);
}

} // namespace

CDS_PortFanout::CDS_PortFanout(IOutputPort* owner)
{
    m_pOwner = owner;
}

CDS_PortFanout::~CDS_PortFanout()
{
    // Copies are released before the attached ports are disconnected; the base class destructor
    // runs afterwards and disconnects whatever is still listed.
    ClearAll();
    // Each member removes itself from the list when it disconnects, so walk a snapshot.
    std::vector<IPort*> members;
    for (INT_PTR i = 0; i < GetCount(); ++i)
        members.push_back(GetAt(i));
    for (IPort* member : members)
        member->Disconnect();
}

CDS_PtrList* CDS_PortFanout::ListOf(int iteration) const
{
    // Negative and out-of-range iterations give null, which every caller treats as nothing to do;
    // with 3 lists, both -1 and 3 give null.
    if (iteration < 0 || iteration >= static_cast<int>(m_copies.size()))
        return nullptr;
    return m_copies[static_cast<std::size_t>(iteration)].get();
}

void CDS_PortFanout::AddSignal(int iteration, ISignal* signal)
{
    CDS_PtrList* list = ListOf(iteration);
    if (!list || !signal)
        return;
    // The list holds the clone, not the caller's signal; a null clone is not stored, so that
    // iteration's count does not grow.
    if (ISignal* copy = signal->Clone())
        list->AddTail(copy);
}

void CDS_PortFanout::ClearIteration(int iteration)
{
    CDS_PtrList* list = ListOf(iteration);
    if (!list)
        return;
    while (!list->IsEmpty())
        static_cast<ISignal*>(list->RemoveHead())->Release();
}

void CDS_PortFanout::ClearAll()
{
    for (int i = 0; i < static_cast<int>(m_copies.size()); ++i)
        ClearIteration(i);
}

void CDS_PortFanout::ResizeLists(int count)
{
    // A negative count means no lists.
    const auto wanted = static_cast<std::size_t>(count < 0 ? 0 : count);
    // Lists past the new count are emptied before resize destroys them, because the list object
    // does not release its signals; shrinking from 5 lists to 2 releases the copies at indices 2,
    // 3 and 4 first.
    for (std::size_t i = wanted; i < m_copies.size(); ++i)
        ClearIteration(static_cast<int>(i));
    m_copies.resize(wanted);
    // Growing leaves new null slots, and each gets an empty list, so every slot below GetListCount
    // is non-null, which storing relies on when it reads each list's count.
    for (auto& list : m_copies) {
        if (!list)
            list = std::make_unique<CDS_PtrList>();
    }
}

void CDS_PortFanout::SetIterationCount(int count)
{
    ClearAll();
    m_nIterationCount = count;
    ResizeLists(count);
}

void CDS_PortFanout::SetCurrentIteration(int iteration)
{
    // Changing the current iteration drops the stored copies of every iteration, not only the new
    // one.
    ClearAll();
    m_nCurrentIteration = iteration;
}

int CDS_PortFanout::GetCopyCount(int iteration) const
{
    const CDS_PtrList* list = ListOf(iteration);
    return list ? static_cast<int>(list->GetCount()) : 0;
}

ISignal* CDS_PortFanout::GetCopy(int iteration, int index) const
{
    const CDS_PtrList* list = ListOf(iteration);
    return list ? static_cast<ISignal*>(list->GetAt(index)) : nullptr;
}

ISignal* CDS_PortFanout::CreateCopy(CArchive& ar, const GUID& type)
{
    vell::ComPtr<IPort> port;
    // The chain runs from the owner's IPort to its component to the signal library manager; a
    // missing link raises the archive exception instead of returning null, so Serialize never
    // receives a null copy.
    if (FAILED(vell::QueryInto(GetOwner(), IID_IPort, port)) || !port)
        ThrowCorrupt(ar, "the port has no owner");
    // The component being loaded may be one that no one counts yet: a query's Release would delete it.
    IComponent* component = vell::BorrowInterface<IComponent>(port->GetOwner());
    // The port reference is dropped as soon as the component pointer is borrowed, so no query
    // reference is held across the signal creation.
    port.Reset();
    if (!component)
        ThrowCorrupt(ar, "the port belongs to no component");
    ISignalLibraryMgr* signals = component->GetSignalLibraryMgr();
    const auto created = vell::ComPtr<IUnknown>::Adopt(signals ? signals->CreateSignal(type) : nullptr);
    if (!created)
        ThrowCorrupt(ar, "signal type " + vell::GuidToString(type) + " cannot be made");
    vell::ComPtr<ISignal> signal;
    // The copy keeps the one reference CreateSignal gave: the query adds one, `created` gives its own back.
    if (FAILED(created.As(IID_ISignal, signal)) || !signal)
        ThrowCorrupt(ar, "signal type " + vell::GuidToString(type) + " makes no signal");
    // Detach hands the caller the single reference; the caller must either Release it or store it
    // in a list.
    return signal.Detach();
}

void CDS_PortFanout::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Counts are written as LONG; loading reads them back through ReadEntryCount, given the
        // smallest stored size of a list (4) or of a copy (1).
        ar << static_cast<LONG>(m_copies.size());
        for (const auto& list : m_copies) {
            ar << static_cast<LONG>(list->GetCount());
            for (POSITION position = list->GetHeadPosition(); position;) {
                auto* copy = static_cast<ISignal*>(list->GetNext(position));
                GUID type{};
                // The type goes ahead of the data so that loading can make a signal of that type
                // before the signal's own Serialize reads the rest.
                copy->GetType(&type);
                ar << vell::GuidToString(type);
                copy->Serialize(&ar);
            }
        }
        return;
    }

    const LONG listCount = ReadEntryCount(ar, "fanout copies: lists", kSmallestList);
    // Existing copies are released only after the count has been read; the lists are then resized
    // to it, so 2 stored lists give exactly 2 lists whatever count came before.
    ClearAll();
    ResizeLists(listCount);
    for (auto& list : m_copies) {
        const LONG copyCount = ReadEntryCount(ar, "fanout copies: copies", kSmallestCopy);
        for (LONG i = 0; i < copyCount; ++i) {
            CString typeText;
            ar >> typeText;
            GUID type{};
            if (!vell::GuidFromString(typeText.GetString(), type))
                ThrowCorrupt(ar, "type '" + typeText + "' is not a GUID");
            ISignal* copy = CreateCopy(ar, type);
            // If the copy's data fails to load, its one reference is released before the exception
            // is rethrown; copies already added to the lists stay there.
            try {
                copy->Serialize(&ar);
            } catch (CException*) {
                copy->Release();
                throw;
            }
            // A copy is listed only after its data has loaded completely.
            list->AddTail(copy);
        }
    }
}

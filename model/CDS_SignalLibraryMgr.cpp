/*
 * Builds one record per signal library from its class identifier and answers type queries by
 * walking the records in list order and each record's entries in list order. The walk stops at the
 * first entry whose GUID equals the type and whose answer is non-null. GetSignalProperties takes
 * that entry as it is, while CreateSignal asks the entry's library to make an item by the entry's
 * name and moves on when that fails.
 */
#include "model/CDS_SignalLibraryMgr.h"

IMPLEMENT_DYNAMIC(CDS_SignalLibraryMgr, CObject)

namespace {

// True only when GetGUID returns non-null and the GUID it wrote equals the type; a null return
// never matches.
bool offersType(ISignalProperties* entry, const GUID& type)
{
    GUID offered = GUID_NULL;
    return entry->GetGUID(&offered) != nullptr && offered == type;
}

} // namespace

BOOL CDS_SignalLibraryMgr::LoadLibraries()
{
    return LoadLibrariesFromKey(SIGNAL_LIBRARIES_KEY);
}

BOOL CDS_SignalLibraryMgr::AddLibrary(CLSID clsid)
{
    CString failure;
    IExtLibrary* library = CreateLibraryObject(clsid, failure);
    if (library == nullptr)
        return FALSE;
    // The record is made only after the library object exists, so a failed creation adds nothing
    // to m_Libraries.
    auto* record = new Record;
    FillRecord(*record, library, IID_ISignalProperties, clsid);
    m_Libraries.AddTail(record);
    return TRUE;
}

template <typename Answer>
auto CDS_SignalLibraryMgr::FirstOffering(const GUID& type, Answer answer) const -> decltype(answer(nullptr, nullptr))
{
    for (POSITION libraries = m_Libraries.GetHeadPosition(); libraries != nullptr;) {
        const Record* record = m_Libraries.GetNext(libraries);
        for (POSITION items = record->GetItems().GetHeadPosition(); items != nullptr;) {
            ISignalProperties* entry = record->GetItems().GetNext(items);
            if (!offersType(entry, type))
                continue;
            // A null answer keeps the walk going, so a later entry of the same type, in this or a
            // later record, gets its turn.
            if (const auto answered = answer(record, entry))
                return answered;
        }
    }
    return nullptr;
}

ISignalProperties* CDS_SignalLibraryMgr::GetSignalProperties(GUID type)
{
    return FirstOffering(type, [](const Record*, ISignalProperties* entry) { return entry; });
}

IUnknown* CDS_SignalLibraryMgr::CreateSignal(GUID type)
{
    return FirstOffering(type, [&type](const Record* record, ISignalProperties* entry) -> IUnknown* {
        BSTR name = vell::AllocSysString(entry->GetName());
        IUnknown* signal = nullptr;
        const HRESULT hr = record->GetLibrary()->CreateItemByName(name, type, reinterpret_cast<void**>(&signal));
        // The name is freed whatever CreateItemByName returned.
        SysFreeString(name);
        return SUCCEEDED(hr) ? signal : nullptr;
    });
}

/*
 * The IStorage side of an opened compound file: each CompoundStorage wraps one StorageNode of the
 * shared CompoundDocument tree and turns calls into checks and edits of that tree, handing streams
 * to OpenCompoundStream and property sets to the summary-properties code. A child storage marks
 * its node open while it lives and clears the mark when destroyed, so its parent refuses to open
 * or replace it meanwhile. The root object instead saves the document and closes it when released,
 * after which the methods that check the document answer STG_E_REVERTED. Enumeration copies the
 * children into shared records, so clones share them and later changes to the tree do not reach an
 * enumeration under way.
 */
#include "platform/storage/CompoundStorage_p.h"

#include "platform/base/CString.h"
#include "platform/base/Log.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/storage/CompoundStream_p.h"
#include "platform/storage/IPropertyStorage.h"
#include "platform/storage/StorageErrors.h"
#include "platform/storage/SummaryProperties_p.h"

#include <cstdio>
#include <new>
#include <vector>

namespace vell::storage {

namespace {

// One child as enumeration reports it: storages carry their class, streams their size, and the
// type starts as a stream.
struct ElementRecord {
    std::u16string name;
    DWORD type = STGTY_STREAM;
    ULONGLONG size = 0;
    CLSID clsid = GUID_NULL;
};

// The records are taken when enumeration starts, so changes to the storage do not disturb it.
class ElementEnumerator final : public ComObject<IEnumSTATSTG> {
public:
    // `next` is the record the next call to Next returns first; Clone passes its own position so
    // the copy carries on from the same place.
    ElementEnumerator(std::shared_ptr<const std::vector<ElementRecord>> records, size_t next)
        : ComObject(1), m_records(std::move(records)), m_next(next)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return vell::AnswerInterface<IEnumSTATSTG>(this, riid, ppvObject, IID_IUnknown, IID_IEnumSTATSTG);
    }

    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override
    {
        // A null count is allowed only when a single element is asked for. When the records run
        // out first the answer is S_FALSE, e.g. 3 records with m_next at 1 and celt 5 give fetched
        // 2.
        if (pceltFetched)
            *pceltFetched = 0;
        if (!rgelt)
            return STG_E_INVALIDPOINTER;
        if (!pceltFetched && celt != 1)
            return STG_E_INVALIDPARAMETER;
        ULONG fetched = 0;
        for (; fetched < celt && m_next < m_records->size(); ++fetched, ++m_next) {
            const ElementRecord& record = (*m_records)[m_next];
            STATSTG stat{};
            stat.pwcsName = CoTaskStringCopy(record.name);
            // On running out of memory the names already copied in this call are freed and the
            // position moved back by `fetched`, so the failed call leaves the enumerator where it
            // stood and rgelt holds nothing to free.
            if (!stat.pwcsName) {
                for (ULONG i = 0; i < fetched; ++i)
                    CoTaskMemFree(rgelt[i].pwcsName);
                m_next -= fetched;
                return E_OUTOFMEMORY;
            }
            stat.type = record.type;
            stat.cbSize.QuadPart = record.size;
            stat.clsid = record.clsid;
            rgelt[fetched] = stat;
        }
        if (pceltFetched)
            *pceltFetched = fetched;
        return fetched == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override
    {
        // Cannot underflow: Next stops at the end, Skip stops there and Reset goes to 0. E.g. 4
        // records at position 3 and Skip(2) leave 1, so the position goes to the end and the
        // answer is S_FALSE.
        const size_t left = m_records->size() - m_next;
        if (celt > left) {
            m_next = m_records->size();
            return S_FALSE;
        }
        m_next += celt;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** ppenum) override
    {
        if (!ppenum)
            return STG_E_INVALIDPOINTER;
        *ppenum = new (std::nothrow) ElementEnumerator(m_records, m_next);
        return *ppenum ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~ElementEnumerator() = default;

    std::shared_ptr<const std::vector<ElementRecord>> m_records;
    size_t m_next = 0;
};

class CompoundStorage final : public ComObject<IStorage, IPropertySetStorage> {
public:
    CompoundStorage(std::shared_ptr<CompoundDocument> document, StorageNode& node, std::u16string name, DWORD mode,
                    bool root)
        : ComObject(1), m_document(std::move(document)), m_node(node), m_name(std::move(name)), m_mode(mode),
          m_root(root)
    {
        // The root node is never marked open, so IsInUse on the root reflects only what is open
        // below it.
        if (!m_root)
            m_node.open = true;
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        // IUnknown is answered with the IStorage pointer, so both requests give the same identity.
        if (riid == IID_IUnknown || riid == IID_IStorage)
            *ppvObject = static_cast<IStorage*>(this);
        else if (riid == IID_IPropertySetStorage)
            *ppvObject = static_cast<IPropertySetStorage*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    HRESULT CreateStream(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                         IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        Element* element = nullptr;
        HRESULT hr = PrepareNewElement(pwcsName, grfMode, reserved1 != 0 || reserved2 != 0, element);
        if (FAILED(hr))
            return hr;
        // A fresh StreamNode has no source directory, so the new stream lives in memory and starts
        // empty.
        element->stream = std::make_unique<StreamNode>();
        return OpenCompoundStream(m_document, *element->stream, element->name, grfMode, ppstm);
    }

    HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                       IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        Element* element = nullptr;
        const HRESULT hr = FindForOpening(pwcsName, grfMode, reserved1 != nullptr || reserved2 != 0, element);
        if (FAILED(hr))
            return hr;
        // A storage of that name is reported as not found, not as a type mismatch.
        if (!element->stream)
            return STG_E_FILENOTFOUND;
        if (element->stream->open)
            return STG_E_ACCESSDENIED;
        return OpenCompoundStream(m_document, *element->stream, element->name, grfMode, ppstm);
    }

    HRESULT CreateStorage(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                          IStorage** ppstg) override
    {
        if (!ppstg)
            return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        Element* element = nullptr;
        const HRESULT hr = PrepareNewElement(pwcsName, grfMode, reserved1 != 0 || reserved2 != 0, element);
        if (FAILED(hr))
            return hr;
        element->storage = std::make_unique<StorageNode>();
        return NewChild(*element, grfMode, ppstg);
    }

    HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                        DWORD reserved, IStorage** ppstg) override
    {
        if (!ppstg)
            return STG_E_INVALIDPOINTER;
        *ppstg = nullptr;
        Element* element = nullptr;
        const bool unsupported = pstgPriority != nullptr || snbExclude != nullptr || reserved != 0;
        const HRESULT hr = FindForOpening(pwcsName, grfMode, unsupported, element);
        if (FAILED(hr))
            return hr;
        if (!element->storage)
            return STG_E_FILENOTFOUND;
        // IsInUse looks at the whole subtree, so a storage is refused while it or anything below
        // it is open.
        if (IsInUse(*element))
            return STG_E_ACCESSDENIED;
        return NewChild(*element, grfMode, ppstg);
    }

    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }

    // Edits go straight into the shared tree, so only the root has work to do: writing the whole
    // file. The commit flags are ignored.
    HRESULT Commit(DWORD) override
    {
        if (m_document->Closed())
            return STG_E_REVERTED;
        return m_root ? m_document->Save() : S_OK;
    }

    HRESULT Revert() override { return m_document->Closed() ? STG_E_REVERTED : S_OK; }

    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override
    {
        if (!ppenum)
            return STG_E_INVALIDPOINTER;
        *ppenum = nullptr;
        if (reserved1 != 0 || reserved2 != nullptr || reserved3 != 0)
            return STG_E_INVALIDPARAMETER;
        if (m_document->Closed())
            return STG_E_REVERTED;
        // Building the vector, the records and the enumerator may all throw bad_alloc; on failure
        // *ppenum stays null.
        try {
            auto records = std::make_shared<std::vector<ElementRecord>>();
            for (const Element& element : m_node.children) {
                ElementRecord record;
                record.name = element.name;
                if (element.storage) {
                    record.type = STGTY_STORAGE;
                    record.clsid = element.storage->clsid;
                } else {
                    // Each element holds exactly one of stream and storage, so one without a
                    // storage is a stream.
                    record.size = element.stream->Size();
                }
                records->push_back(std::move(record));
            }
            *ppenum = new ElementEnumerator(std::move(records), 0);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    HRESULT DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return E_NOTIMPL;
    }

    HRESULT SetClass(REFCLSID clsid) override
    {
        if (m_document->Closed())
            return STG_E_REVERTED;
        // Needs write access in this storage's own mode; marking the document changed makes the
        // next Save write the new class.
        if (!ModeCanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        m_node.clsid = clsid;
        m_document->MarkChanged();
        return S_OK;
    }

    HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }

    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        // Only type, mode and class are filled here; the name and the stat flag are left to
        // AnswerStat.
        return AnswerStat(*m_document, m_name, grfStatFlag, pstatstg, [this] {
            STATSTG stat{};
            stat.type = STGTY_STORAGE;
            stat.grfMode = m_mode;
            stat.clsid = m_node.clsid;
            return stat;
        });
    }

    HRESULT Create(REFFMTID rfmtid, const CLSID* pclsid, DWORD grfFlags, DWORD grfMode,
                   IPropertyStorage** ppprstg) override
    {
        if (const HRESULT checked = CheckPropertySetRequest(rfmtid, ppprstg); checked != S_OK)
            return checked;
        constexpr DWORD knownFlags = PROPSETFLAG_ANSI | PROPSETFLAG_UNBUFFERED | PROPSETFLAG_CASE_SENSITIVE;
        // Creating a set writes, so a read-only mode is refused alongside unknown flags and bad
        // modes, all as STG_E_INVALIDFLAG.
        if ((grfFlags & ~knownFlags) != 0 || FAILED(CheckElementMode(grfMode, true)) || !ModeCanWrite(grfMode))
            return STG_E_INVALIDFLAG;
        if (!ModeCanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        return CreateSummaryProperties(m_document, m_node, pclsid, grfFlags, grfMode, ppprstg);
    }

    HRESULT Open(REFFMTID rfmtid, DWORD grfMode, IPropertyStorage** ppprstg) override
    {
        if (const HRESULT checked = CheckPropertySetRequest(rfmtid, ppprstg); checked != S_OK)
            return checked;
        if (FAILED(CheckElementMode(grfMode, false)))
            return STG_E_INVALIDFLAG;
        // Property sets open only for reading; a writable open is not supported.
        if (ModeCanWrite(grfMode))
            return E_NOTIMPL;
        return OpenSummaryProperties(m_document, m_node, grfMode, ppprstg);
    }

    HRESULT Delete(REFFMTID) override { return E_NOTIMPL; }
    HRESULT Enum(IEnumSTATPROPSETSTG**) override { return E_NOTIMPL; }

private:
    ~CompoundStorage()
    {
        // Clearing the mark lets the parent open or replace this storage again.
        if (!m_root) {
            m_node.open = false;
            return;
        }
        // Direct mode: what was written stays written, so the file is saved when the root goes.
        const HRESULT hr = m_document->Save();
        // Closed after the save, so objects still open inside answer STG_E_REVERTED from here on;
        // a destructor cannot return the failure, so it is only logged.
        m_document->Close();
        if (FAILED(hr))
            Log(LogLevel::Warning, CString("compound file ") + m_document->Path().c_str() + " was not written: "
                                       + FormatResult(hr));
    }

    // Checks what creating and opening a property set both need: somewhere to answer, an open file
    // and the one set this system keeps (the summary information); S_OK when they hold.
    HRESULT CheckPropertySetRequest(REFFMTID rfmtid, IPropertyStorage** ppprstg) const
    {
        if (!ppprstg)
            return STG_E_INVALIDPOINTER;
        *ppprstg = nullptr;
        if (m_document->Closed())
            return STG_E_REVERTED;
        if (rfmtid != FMTID_SummaryInformation)
            return E_NOTIMPL;
        return S_OK;
    }

    static CString FormatResult(HRESULT hr)
    {
        char text[16];
        // "0x" plus 8 hex digits and the terminator need 11 of the 16 bytes.
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
        return CString(text);
    }

    // Checks a create request and leaves `element` empty for the new stream or storage, replacing
    // what had that name when STGM_CREATE allows it.
    HRESULT PrepareNewElement(const OLECHAR* name, DWORD mode, bool reservedUsed, Element*& element)
    {
        const HRESULT checked = CheckElementRequest(name, mode, reservedUsed, true);
        if (FAILED(checked))
            return checked;
        // Find ignores ASCII case, so "Data" matches an existing "DATA"; a replacement takes the
        // newly given spelling.
        element = m_node.Find(name);
        if (element) {
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            if (IsInUse(*element))
                return STG_E_ACCESSDENIED;
            // Resetting both drops the old content or subtree, so a replacement may change a
            // stream into a storage or back.
            element->stream.reset();
            element->storage.reset();
            element->name = name;
        } else {
            try {
                // Growing the vector may move the Elements, but stream and storage nodes sit
                // behind unique_ptr, so open objects that refer to nodes keep valid references;
                // Element pointers taken earlier do not stay valid.
                m_node.children.push_back(Element{name, nullptr, nullptr});
            } catch (const std::bad_alloc&) {
                return E_OUTOFMEMORY;
            }
            element = &m_node.children.back();
        }
        // Marked at once, so a new element is saved even when nothing is ever written into it.
        m_document->MarkChanged();
        return S_OK;
    }

    HRESULT FindForOpening(const OLECHAR* name, DWORD mode, bool reservedUsed, Element*& element)
    {
        const HRESULT checked = CheckElementRequest(name, mode, reservedUsed, false);
        if (FAILED(checked))
            return checked;
        element = m_node.Find(name);
        return element ? S_OK : STG_E_FILENOTFOUND;
    }

    // What a request to create (which always writes) or open an element must pass first: an open
    // document, a valid name, no reserved argument, a mode allowed for the request, and a storage
    // that may be written when the request writes.
    HRESULT CheckElementRequest(const OLECHAR* name, DWORD mode, bool reservedUsed, bool creating) const
    {
        if (m_document->Closed())
            return STG_E_REVERTED;
        if (!IsValidElementName(name))
            return STG_E_INVALIDNAME;
        if (reservedUsed)
            return STG_E_INVALIDPARAMETER;
        // Creating always writes, so it needs a write mode. E.g. asking for STGM_READWRITE inside
        // a storage opened with STGM_READ passes this check but fails the next with
        // STG_E_ACCESSDENIED.
        if (FAILED(CheckElementMode(mode, creating)) || (creating && !ModeCanWrite(mode)))
            return STG_E_INVALIDFLAG;
        if (ModeCanWrite(mode) && !ModeCanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        return S_OK;
    }

    HRESULT NewChild(Element& element, DWORD mode, IStorage** ppstg)
    {
        *ppstg = new (std::nothrow) CompoundStorage(m_document, *element.storage, element.name, mode, false);
        return *ppstg ? S_OK : E_OUTOFMEMORY;
    }

    std::shared_ptr<CompoundDocument> m_document;
    StorageNode& m_node;
    const std::u16string m_name;
    const DWORD m_mode;
    const bool m_root;
};

} // namespace

HRESULT NewRootStorage(std::shared_ptr<CompoundDocument> document, std::u16string name, DWORD mode,
                       IStorage** ppstg)
{
    // Taken before `document` is moved into the constructor call below.
    StorageNode& root = document->Root();
    *ppstg = new (std::nothrow) CompoundStorage(std::move(document), root, std::move(name), mode, true);
    return *ppstg ? S_OK : E_OUTOFMEMORY;
}

} // namespace vell::storage

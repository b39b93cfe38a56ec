/*
 * Gives callers an IStream over one stream node of an open compound document. Reads go through a
 * library reader on the file until the first Write or SetSize, which loads the content into the
 * node's bytes and drops the reader; from then on every access uses memory. The node stays marked
 * open for the object's lifetime, and most calls check first whether the document is closed. The
 * node is held by plain reference, so it must outlive the stream.
 */
#include "platform/storage/CompoundStream_p.h"

#include "platform/com/ComPtr.h"
#include "platform/storage/ByteStream_p.h"
#include "platform/storage/StorageErrors.h"

#include <algorithm>
#include <new>

namespace vell::storage {

namespace {

class CompoundStream final : public ComObject<IStream> {
public:
    CompoundStream(std::shared_ptr<CompoundDocument> document, StreamNode& node, std::u16string name, DWORD mode,
                   GObjectRef<GsfInput> reader)
        : ComObject(1), m_document(std::move(document)), m_node(node), m_name(std::move(name)), m_mode(mode),
          m_reader(std::move(reader))
    {
        // Cleared in the destructor, so the flag lasts as long as this object.
        m_node.open = true;
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return vell::AnswerInterface<IStream>(this, riid, ppvObject, IID_IUnknown, IID_ISequentialStream, IID_IStream);
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        // The closed check comes before the argument checks, so a closed document answers
        // STG_E_REVERTED even for a null buffer.
        if (m_document->Closed())
            return STG_E_REVERTED;
        if (!pv && cb > 0)
            return STG_E_INVALIDPOINTER;
        if (!ModeCanRead(m_mode))
            return STG_E_ACCESSDENIED;
        // Once PrepareChange has loaded the content this branch is always taken, and the reader is
        // no longer needed.
        if (m_node.InMemory()) {
            const ULONG n = ReadBytes(m_node.bytes, m_position, pv, cb);
            if (pcbRead)
                *pcbRead = n;
            return S_OK;
        }
        return ReadFromFile(pv, cb, pcbRead);
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten)
            *pcbWritten = 0;
        const HRESULT hr = PrepareChange();
        if (FAILED(hr))
            return hr;
        if (!pv && cb > 0)
            return STG_E_INVALIDPOINTER;
        m_document->MarkChanged();
        return WriteBytes(m_node.bytes, m_position, pv, cb, pcbWritten);
    }

    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        if (m_document->Closed())
            return STG_E_REVERTED;
        // The node's size is used whether or not its content has been loaded, so a seek from the
        // end works before and after the first change.
        return SeekPosition(m_node.Size(), m_position, dlibMove, dwOrigin, plibNewPosition);
    }

    HRESULT SetSize(ULARGE_INTEGER libNewSize) override
    {
        const HRESULT hr = PrepareChange();
        if (FAILED(hr))
            return hr;
        m_document->MarkChanged();
        return ResizeBytes(m_node.bytes, libNewSize.QuadPart);
    }

    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return m_document->Closed() ? STG_E_REVERTED : S_OK; }
    HRESULT Revert() override { return m_document->Closed() ? STG_E_REVERTED : S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }

    // A stream's name is never empty, so the default flags always name it.
    HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override
    {
        return AnswerStat(*m_document, m_name, grfStatFlag, pstatstg,
                          [this] { return StreamStat(m_node.Size(), m_mode); });
    }

    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Private, so only the last Release destroys the object.
    ~CompoundStream() { m_node.open = false; }

    // Reads through the file's own chain; the count is bounded by the size the directory gives, which
    // the library has checked against the file's length.
    HRESULT ReadFromFile(void* pv, ULONG cb, ULONG* pcbRead)
    {
        const ULONGLONG size = m_node.sourceSize;
        if (m_position >= size || cb == 0)
            return S_OK;
        // The minimum is taken in 64 bits before narrowing, so the result fits in ULONG. Example:
        // size 100, position 90, cb 50 gives n = 10.
        const auto n = static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_position));
        // Seeks before every read because the position is this object's own; on either failure the
        // position does not move.
        if (gsf_input_seek(m_reader.get(), static_cast<gsf_off_t>(m_position), G_SEEK_SET)
            || !gsf_input_read(m_reader.get(), n, static_cast<guint8*>(pv)))
            return STG_E_DOCFILECORRUPT;
        m_position += n;
        if (pcbRead)
            *pcbRead = n;
        return S_OK;
    }

    // Changes need write access and the content in memory.
    HRESULT PrepareChange()
    {
        if (m_document->Closed())
            return STG_E_REVERTED;
        if (!ModeCanWrite(m_mode))
            return STG_E_ACCESSDENIED;
        // Loading happens only once; later calls find the node already in memory.
        const HRESULT hr = LoadIntoMemory(m_node);
        if (SUCCEEDED(hr))
            m_reader = {};
        return hr;
    }

    std::shared_ptr<CompoundDocument> m_document;
    StreamNode& m_node;
    const std::u16string m_name;
    const DWORD m_mode;
    // One position serves both the file path and the memory path, so the switch to memory keeps
    // it.
    ULONGLONG m_position = 0;
    GObjectRef<GsfInput> m_reader;
};

} // namespace

HRESULT OpenCompoundStream(std::shared_ptr<CompoundDocument> document, StreamNode& node, std::u16string name,
                           DWORD mode, IStream** ppstm)
{
    GObjectRef<GsfInput> reader;
    // A node already in memory needs no reader; a reader that cannot be opened refuses the stream
    // before any object exists.
    if (!node.InMemory()) {
        reader = OpenSourceStream(node);
        if (!reader)
            return STG_E_DOCFILECORRUPT;
    }
    // The new object starts with one reference, which passes to the caller.
    try {
        *ppstm = new CompoundStream(std::move(document), node, std::move(name), mode, std::move(reader));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace vell::storage

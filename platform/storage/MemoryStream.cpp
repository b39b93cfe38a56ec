/*
 * Implements IStream over a byte vector that the stream owns. Read, Write, Seek and SetSize share
 * that vector and one position, and pass the byte work to the storage::ReadBytes, WriteBytes,
 * SeekPosition and ResizeBytes helpers. Commit and Revert do nothing, and CopyTo, LockRegion,
 * UnlockRegion and Clone answer E_NOTIMPL. CreateMemoryStream is the only way to make one: it
 * checks its arguments and the size, copies the caller's bytes, and hands out the new object.
 */
#include "platform/storage/MemoryStream.h"

#include "platform/com/ComPtr.h"
#include "platform/storage/ByteStream_p.h"
#include "platform/storage/IStorage.h"
#include "platform/storage/StorageErrors.h"

#include <new>
#include <vector>

namespace vell {

namespace {

class MemoryStream final : public ComObject<IStream> {
public:
    explicit MemoryStream(std::vector<BYTE> bytes) : ComObject(1), m_bytes(std::move(bytes)) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return vell::AnswerInterface<IStream>(this, riid, ppvObject, IID_IUnknown, IID_ISequentialStream, IID_IStream);
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        // The count is zeroed first, so a caller who passed a null buffer still sees 0 bytes read.
        if (pcbRead)
            *pcbRead = 0;
        // A null buffer is accepted only when cb is 0.
        if (!pv && cb > 0)
            return STG_E_INVALIDPOINTER;
        const ULONG n = storage::ReadBytes(m_bytes, m_position, pv, cb);
        if (pcbRead)
            *pcbRead = n;
        // A read that ends early at the end of the stream still succeeds; the caller learns of it
        // only from *pcbRead, for example 3 for a request of 10.
        return S_OK;
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb > 0)
            return STG_E_INVALIDPOINTER;
        return storage::WriteBytes(m_bytes, m_position, pv, cb, pcbWritten);
    }
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        return storage::SeekPosition(m_bytes.size(), m_position, dlibMove, dwOrigin, plibNewPosition);
    }
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override { return storage::ResizeBytes(m_bytes, libNewSize.QuadPart); }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // The bytes live only in m_bytes, so there is nothing to commit or undo.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
            return STG_E_INVALIDPOINTER;
        *pstatstg = storage::StreamStat(m_bytes.size(), STGM_READWRITE);
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    // The destructor is private, so outside code cannot delete the object directly or create it on
    // the stack.
    ~MemoryStream() = default;

    std::vector<BYTE> m_bytes;
    // The offset of the next Read or Write, shared by both and starting at 0.
    ULONGLONG m_position = 0;
};

} // namespace

// nullptr with size 0 passes the data check of the full overload.
HRESULT CreateMemoryStream(IStream** ppstm) { return CreateMemoryStream(nullptr, 0, ppstm); }

HRESULT CreateMemoryStream(const void* data, size_t size, IStream** ppstm)
{
    if (!ppstm)
        return E_POINTER;
    *ppstm = nullptr;
    // The output is already null here, so every failure after the pointer check leaves *ppstm
    // null.
    if (!data && size > 0)
        return E_POINTER;
    // Oversized input is refused before any allocation is tried.
    if (size > storage::kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    try {
        const auto* bytes = static_cast<const BYTE*>(data);
        *ppstm = new MemoryStream(std::vector<BYTE>(bytes, bytes + size));
    } catch (const std::bad_alloc&) {
        // A failed copy of the bytes leaves *ppstm null.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace vell

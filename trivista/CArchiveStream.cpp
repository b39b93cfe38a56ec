/*
 * Lets an OLE object save and load through an archive: reads and writes go to the archive itself,
 * seeks go to its underlying file once the archive's buffer is flushed, and archive exceptions are
 * deleted and answered with E_UNEXPECTED.
 */
#include "trivista/CArchiveStream.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

namespace trivista {

HRESULT CArchiveStream::QueryInterface(REFIID riid, void** ppvObject)
{
    if (riid != IID_IUnknown && riid != IID_IStream)
        return E_NOINTERFACE;
    *ppvObject = static_cast<IStream*>(this);
    return S_OK;
}

HRESULT CArchiveStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    try {
        const UINT read = m_pArchive->Read(pv, cb);
        if (pcbRead)
            *pcbRead = read;
        return S_OK;
    } catch (CException* e) {
        e->Delete();
        return E_UNEXPECTED;
    }
}

HRESULT CArchiveStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    try {
        m_pArchive->Write(pv, cb);
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    } catch (CException* e) {
        e->Delete();
        return E_UNEXPECTED;
    }
}

HRESULT CArchiveStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    // The move is taken when the high part is 0, or -1 with the low part negative as LONG: -16 has
    // high part -1 and low part 0xFFFFFFF0.
    const bool fits32 = dlibMove.HighPart == 0 || (dlibMove.HighPart == -1 && static_cast<LONG>(dlibMove.LowPart) < 0);
    if (!fits32)
        return E_NOTIMPL;
    CFile* file = m_pArchive->GetFile();
    if (!file)
        return E_NOTIMPL;
    try {
        // The archive's buffer first, so that the file stands at the archive's logical position.
        m_pArchive->Flush();
        const ULONGLONG position = file->Seek(static_cast<LONG>(dlibMove.LowPart), dwOrigin);
        if (plibNewPosition)
            plibNewPosition->QuadPart = position;
        return S_OK;
    } catch (CException* e) {
        e->Delete();
        return E_UNEXPECTED;
    }
}

} // namespace trivista

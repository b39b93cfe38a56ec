/*
 * Implements the synchronisation wrappers over the platform's wait and release calls. Lock waits
 * on the handle unless a class overrides it, and each kind supplies its own release. CSingleLock
 * records whether it holds its object, so its destructor releases only what it took.
 */
#include "platform/base/SyncObjects.h"

#include <cassert>

CSyncObject::~CSyncObject()
{
    // A handle that was never created stays null and is not closed.
    if (m_hObject)
        CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeout)
{
    // A timeout, an abandoned wait or a failed wait all read as FALSE; only WAIT_OBJECT_0 counts
    // as taken.
    return WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

// The counted release does nothing and reports success unless a class overrides it, as CSemaphore
// does.
BOOL CSyncObject::Unlock(LONG, LPLONG)
{
    return TRUE;
}

CCriticalSection::CCriticalSection()
{
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock(DWORD timeout)
{
    if (timeout == 0)
        return TryEnterCriticalSection(&m_sect);
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CMutex::CMutex(BOOL initiallyOwn, LPCTSTR name, LPSECURITY_ATTRIBUTES security)
{
    m_hObject = CreateMutex(security, initiallyOwn, name);
    assert(m_hObject && "CMutex: named mutexes are not supported");
}

BOOL CMutex::Unlock()
{
    return ReleaseMutex(m_hObject);
}

CSemaphore::CSemaphore(LONG initialCount, LONG maximumCount, LPCTSTR name, LPSECURITY_ATTRIBUTES security)
{
    m_hObject = CreateSemaphore(security, initialCount, maximumCount, name);
    assert(m_hObject && "CSemaphore: counts must satisfy 0 <= initial <= maximum, 0 < maximum, and no name");
}

BOOL CSemaphore::Unlock()
{
    // Gives back one count, the one that a single Lock took.
    return Unlock(1, nullptr);
}

BOOL CSemaphore::Unlock(LONG count, LPLONG previousCount)
{
    return ReleaseSemaphore(m_hObject, count, previousCount);
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCTSTR name, LPSECURITY_ATTRIBUTES security)
{
    m_hObject = CreateEvent(security, manualReset, initiallyOwn, name);
    assert(m_hObject && "CEvent: named events are not supported");
}

BOOL CEvent::SetEvent()
{
    return ::SetEvent(m_hObject);
}

BOOL CEvent::ResetEvent()
{
    return ::ResetEvent(m_hObject);
}

BOOL CEvent::Unlock()
{
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object)
{
    assert(object && "CSingleLock needs an object to lock");
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    // This release makes the lock scope-bound; Unlock does nothing when the object was never
    // taken.
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    assert(!m_bAcquired && "CSingleLock holds its object at most once");
    // The recorded outcome lets Unlock and the destructor release only an object that was actually
    // taken.
    m_bAcquired = m_pObject->Lock(timeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // A failed release leaves m_bAcquired TRUE and returns FALSE; a lock that holds nothing
    // returns TRUE without calling the object.
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LPLONG previousCount)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(count, previousCount);
    return !m_bAcquired;
}

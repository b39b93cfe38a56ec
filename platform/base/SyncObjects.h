// The class library's synchronisation objects, each owning one kernel object or critical section,
// and the single lock that holds one of them for a scope.
#pragma once

#include "platform/base/CriticalSection.h"
#include "platform/base/KernelObjects.h"

class CSyncObject {
public:
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    operator HANDLE() const { return m_hObject; }

    // TRUE when the object was taken within `timeout` milliseconds.
    virtual BOOL Lock(DWORD timeout = INFINITE);
    virtual BOOL Unlock() = 0;
    // Only a semaphore gives back more than one count; the others have nothing to release here.
    virtual BOOL Unlock(LONG count, LPLONG previousCount = nullptr);

    HANDLE m_hObject = nullptr;

protected:
    CSyncObject() = default;
};

// The one synchronisation object without a handle: it cannot be waited on with other objects.
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;

    operator CRITICAL_SECTION*() { return &m_sect; }

    // 0 tries once; any other timeout waits until the section is free, as critical sections do not
    // time out.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;
    using CSyncObject::Unlock;

    CRITICAL_SECTION m_sect;
};

// Creation fails only on arguments the constructors' callers control, so it asserts: named objects
// are refused, as are semaphore counts outside 0..maximum.
class CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCTSTR name = nullptr, LPSECURITY_ATTRIBUTES security = nullptr);

    BOOL Unlock() override;
    using CSyncObject::Unlock;
};

class CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(LONG initialCount = 1, LONG maximumCount = 1, LPCTSTR name = nullptr,
                        LPSECURITY_ATTRIBUTES security = nullptr);

    BOOL Unlock() override;
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr) override;
};

class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCTSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES security = nullptr);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Taking an event consumes at most its signal; there is nothing to give back.
    BOOL Unlock() override;
    using CSyncObject::Unlock;
};

// Holds one synchronisation object at most once and lets it go when leaving the scope.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = INFINITE);
    // TRUE when the object is no longer held by this lock.
    BOOL Unlock();
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};

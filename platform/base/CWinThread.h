// Worker threads as the class library starts them: a thread object holding the thread's handle and
// identifier that, unless told otherwise, deletes itself when the thread ends.
#pragma once

#include "platform/base/KernelObjects.h"

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

// Threads all run at the normal priority; the argument is accepted and has no effect.
constexpr int THREAD_PRIORITY_NORMAL = 0;

class CWinThread {
public:
    CWinThread(AFX_THREADPROC threadProc, LPVOID parameter);
    // Closes the thread's handle; the thread itself, if still running, is not affected.
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread once. The flags are CreateThread's, so CREATE_SUSPENDED is refused. FALSE,
    // with the last error set, when the thread could not start.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);

    operator HANDLE() const { return m_hThread; }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // TRUE: the object deletes itself once the thread procedure has returned, so nobody may touch it
    // after CreateThread unless the thread is known to run. To wait for the thread: construct the
    // object, set this FALSE before CreateThread, wait on m_hThread, then delete the object.
    BOOL m_bAutoDelete = TRUE;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

private:
    DWORD run();
};

// A new auto-deleting thread running `threadProc(parameter)`, or null with the last error set.
CWinThread* AfxBeginThread(AFX_THREADPROC threadProc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

// The thread object of the calling thread; null on threads that AfxBeginThread did not start.
CWinThread* AfxGetThread();

// Ends the calling thread, which AfxBeginThread must have started, with `exitCode` as if its
// procedure had returned it. It unwinds the stack by an exception of its own, so destructors release
// what the thread holds; a catch (...) that does not rethrow stops it. With `deleteObject` FALSE an
// auto-deleting thread object is kept.
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL deleteObject = TRUE);

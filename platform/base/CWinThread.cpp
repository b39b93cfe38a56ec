/*
 * Runs a CWinThread's procedure on a new thread and keeps the current thread object in a
 * thread-local pointer. CreateThread stores the handle and identifier through a callback before
 * the thread runs. run then calls the procedure and turns an AfxEndThread exception, or any other
 * exception, into an exit code. It clears the pointer and deletes the object when auto-deleting.
 * AfxEndThread works only by throwing to run, so it needs a thread that run started.
 */
#include "platform/base/CWinThread.h"

#include "platform/base/KernelObjects_p.h"

#include <cassert>

namespace {

// Set by run only while the procedure runs, so AfxGetThread answers null on every other thread.
thread_local CWinThread* t_currentThread = nullptr;

// Thrown by AfxEndThread and caught only where the thread began.
struct ThreadEnd {
    UINT exitCode;
    bool deleteObject;
};

} // namespace

CWinThread::CWinThread(AFX_THREADPROC threadProc, LPVOID parameter)
    : m_pfnThreadProc(threadProc), m_pThreadParams(parameter)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT, LPSECURITY_ATTRIBUTES)
{
    assert(!m_hThread && "CWinThread::CreateThread starts a thread object once");
    if (!m_pfnThreadProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The handle and identifier are stored before the thread runs: an auto-deleting object may be
    // gone by the time StartThread returns.
    const HANDLE thread = vell::detail::StartThread([this] { return run(); }, createFlags,
                                                    [this](HANDLE handle, DWORD id) {
                                                        m_hThread = handle;
                                                        m_nThreadID = id;
                                                    });
    if (thread)
        return TRUE;
    // Both fields are reset so that a failed start leaves the object as it was constructed.
    m_hThread = nullptr;
    m_nThreadID = 0;
    return FALSE;
}

DWORD CWinThread::run()
{
    t_currentThread = this;
    UINT exitCode = 0;
    // True by default, so both a normal return and a failing procedure end in deletion when
    // m_bAutoDelete is set. Only AfxEndThread with FALSE keeps the object.
    bool deleteObject = true;
    try {
        exitCode = m_pfnThreadProc(m_pThreadParams);
    } catch (const ThreadEnd& end) {
        exitCode = end.exitCode;
        deleteObject = end.deleteObject;
    } catch (...) {
        // The thread ends, not the process; an auto-deleting object goes as after a return.
        vell::detail::LogThreadFailure();
        exitCode = vell::detail::kThreadFailedExitCode;
    }
    // Cleared before the delete, so AfxGetThread never answers an object that is gone.
    t_currentThread = nullptr;
    if (m_bAutoDelete && deleteObject)
        delete this;
    // exitCode is a local, so returning it after delete this touches no member.
    return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC threadProc, LPVOID parameter, int, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    auto* thread = new CWinThread(threadProc, parameter);
    if (thread->CreateThread(createFlags, stackSize, security))
        return thread;
    // The procedure never runs when the start fails, so the object is deleted here instead of by
    // run.
    delete thread;
    return nullptr;
}

CWinThread* AfxGetThread()
{
    return t_currentThread;
}

void AfxEndThread(UINT exitCode, BOOL deleteObject)
{
    assert(t_currentThread && "AfxEndThread ends only threads that AfxBeginThread started");
    throw ThreadEnd{exitCode, deleteObject != FALSE};
}

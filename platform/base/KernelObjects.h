// Kernel objects behind HANDLEs: events, semaphores, mutexes and threads, the waits on them, and the
// per-thread last-error value. Handles are small table entries, never pointers, so every value fits
// in 32 bits and a closed or made-up handle is refused with ERROR_INVALID_HANDLE instead of being
// dereferenced. A thread can neither be suspended nor terminated from outside: it ends by returning.
#pragma once

#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"

#include <atomic>

// Accepted for the signatures' sake and ignored: there is nothing to secure between threads of one
// process.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID parameter);


constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

// Thread creation flags. Starting a thread suspended is refused: nothing here suspends threads.
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x00000001;
constexpr DWORD DUPLICATE_SAME_ACCESS = 0x00000002;

// Handles travel as 32-bit values where an interface stores them in a DWORD.
inline ULONG HandleToULong(HANDLE handle) { return static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(handle)); }
inline HANDLE ULongToHandle(ULONG value) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)); }

DWORD GetLastError();
void SetLastError(DWORD errorCode);

// Names would share objects between processes; a non-null name is refused rather than ignored.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount, LPCSTR name);
// Fails with ERROR_TOO_MANY_POSTS, count unchanged, when the release would pass the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

// Ownership is recursive: every successful wait by the owner needs its own ReleaseMutex. A mutex
// whose owner ends without releasing it stays owned; no wait reports it abandoned.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// The stack size is a hint and the default stack is used. The handle is signalled when the routine
// has returned; closing it while the thread runs lets the thread finish and clean up on its own.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetThreadId(HANDLE thread);
DWORD GetCurrentThreadId();

BOOL CloseHandle(HANDLE object);
// Both process handles must be GetCurrentProcess(); the copy refers to the same object.
HANDLE GetCurrentProcess();
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options);

// A successful wait consumes an auto-reset event's signal, one semaphore count, or takes the mutex.
// Waiting for all takes every object at once or none; waiting for any takes only the lowest-indexed
// signalled object. Closing a handle does not disturb a wait already on its object.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// For code that genuinely needs a delay; never a way to wait for another thread.
void Sleep(DWORD milliseconds);

// Callers hand these a volatile pointer, as the signatures always did; every access to the value
// goes through the atomic, so setting the qualifier aside loses nothing. Results wrap around as the
// stored value does.
inline LONG InterlockedIncrement(volatile LONG* target)
{
    const LONG previous = std::atomic_ref<LONG>(const_cast<LONG&>(*target)).fetch_add(1);
    return static_cast<LONG>(static_cast<ULONG>(previous) + 1u);
}
inline LONG InterlockedDecrement(volatile LONG* target)
{
    const LONG previous = std::atomic_ref<LONG>(const_cast<LONG&>(*target)).fetch_sub(1);
    return static_cast<LONG>(static_cast<ULONG>(previous) - 1u);
}
inline LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(*target)).exchange(value);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    std::atomic_ref<LONG>(const_cast<LONG&>(*target)).compare_exchange_strong(comparand, exchange);
    return comparand;
}

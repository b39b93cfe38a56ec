/*
 * Backs each CRITICAL_SECTION with a recursive mutex on the heap. Initialize allocates it and
 * Delete frees it. Enter, try and leave all reach it through mutexOf, which asserts that the
 * section was initialized.
 */
#include "platform/base/CriticalSection.h"

#include <cassert>
#include <mutex>

// Not a timed mutex: the sanitizers see every lock and unlock of this one.
struct vell::CriticalSectionLock {
    std::recursive_mutex mutex;
};

namespace {

std::recursive_mutex& mutexOf(LPCRITICAL_SECTION section)
{
    assert(section && section->lock && "critical section used before InitializeCriticalSection");
    return section->lock->mutex;
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->lock = new vell::CriticalSectionLock;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete section->lock;
    // Nulled so that any later use trips mutexOf's assertion.
    section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    mutexOf(section).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return mutexOf(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    mutexOf(section).unlock();
}

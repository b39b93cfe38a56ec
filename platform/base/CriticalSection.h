// Critical sections: recursive locks for the threads of one process. A thread may enter one it
// already holds and leaves it once per entry.
#pragma once

#include "platform/base/WinTypes.h"

namespace vell {
struct CriticalSectionLock;
}

// Usable between InitializeCriticalSection and DeleteCriticalSection. Not copyable: a copy would
// share the lock and delete it twice.
struct CRITICAL_SECTION {
    CRITICAL_SECTION() = default;
    CRITICAL_SECTION(const CRITICAL_SECTION&) = delete;
    CRITICAL_SECTION& operator=(const CRITICAL_SECTION&) = delete;

    vell::CriticalSectionLock* lock = nullptr;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

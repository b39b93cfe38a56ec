/*
 * Holds the process-wide takeover policy in an atomic and the refusal lines in a mutex-guarded
 * vector, both function-local statics. RegisterOwnClass checks otherHolder only under the Refuse
 * policy before delegating to RegisterClassObject. UnregisterOwnClass checks it on every call
 * before delegating to UnregisterClassObject. Every refusal adds a line, which stays until
 * TakeRegistrationRefusals hands the lines over.
 */
#include "platform/com/ClassOwnership.h"

#include "platform/base/Guid.h"
#include "platform/com/Com.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace vell {
namespace {

std::mutex& refusalsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<CString>& refusals()
{
    static std::vector<CString> lines;
    return lines;
}

std::atomic<ClassTakeover>& classTakeover()
{
    static std::atomic<ClassTakeover> takeover{ClassTakeover::Replace};
    return takeover;
}

CString canonicalPath(const CString& path)
{
    char resolved[PATH_MAX];
    // realpath resolves links and relative parts, so two spellings of the same file compare equal;
    // a path it cannot resolve is compared as given.
    return realpath(path, resolved) ? CString(resolved) : path;
}

// The other existing file that holds the class, or empty when the class is free, is this module's,
// or names a file that is gone.
CString otherHolder(const ClassRegistration& registration)
{
    const CString held = InprocServerPath(registration.clsid);
    // Without a module path there is nothing to compare, so nothing is refused. A registered file
    // that no longer exists does not block the class either.
    if (!registration.modulePath || held.IsEmpty() || access(held, F_OK) != 0)
        return CString();
    return canonicalPath(held) == canonicalPath(registration.modulePath) ? CString() : held;
}

void noteRefusal(const ClassRegistration& registration, const CString& holder)
{
    std::lock_guard lock(refusalsMutex());
    refusals().push_back("class " + GuidToString(registration.clsid) + " is registered to " + holder);
}

} // namespace

void SetClassTakeover(ClassTakeover takeover)
{
    classTakeover().store(takeover);
}

std::vector<CString> TakeRegistrationRefusals()
{
    std::lock_guard lock(refusalsMutex());
    // Returning the lines and emptying the list happen under a single lock, so no refusal is lost
    // or reported twice.
    return std::exchange(refusals(), {});
}

HRESULT RegisterOwnClass(const ClassRegistration& registration)
{
    // Under Replace no holder is looked up, and the registration goes straight through.
    if (classTakeover().load() == ClassTakeover::Refuse) {
        if (const CString holder = otherHolder(registration); !holder.IsEmpty()) {
            noteRefusal(registration, holder);
            return E_CLASS_HELD_ELSEWHERE;
        }
    }
    return RegisterClassObject(registration);
}

HRESULT UnregisterOwnClass(const ClassRegistration& registration)
{
    if (const CString holder = otherHolder(registration); !holder.IsEmpty()) {
        noteRefusal(registration, holder);
        return E_CLASS_HELD_ELSEWHERE;
    }
    return UnregisterClassObject(registration);
}

} // namespace vell

// One class, one module, for classes that belong to their library alone (the library object of a
// component or signal library): a class registered to another library file that exists belongs to
// that file. Registering it from another file is refused while takeovers are refused, as vregsvr
// refuses them unless told to replace; unregistering it from another file always is, so a stale
// copy never removes the live copy's class. Classes that several servers register on purpose go
// through RegisterClassObject (ServerModule.h), where the last registration wins.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/HResult.h"
#include "platform/com/ServerModule.h"

#include <vector>

namespace vell {

inline constexpr HRESULT E_CLASS_HELD_ELSEWHERE = static_cast<HRESULT>(0x80040210u);

enum class ClassTakeover { Replace, Refuse };
// For the whole process; Replace at start.
void SetClassTakeover(ClassTakeover takeover);
// What the registrations refused since the last call, one line each ("class {...} is registered to
// FILE"); the list is emptied.
std::vector<CString> TakeRegistrationRefusals();

// RegisterClassObject, or E_CLASS_HELD_ELSEWHERE as above.
HRESULT RegisterOwnClass(const ClassRegistration& registration);
// UnregisterClassObject, or E_CLASS_HELD_ELSEWHERE (nothing removed) for another file's class.
HRESULT UnregisterOwnClass(const ClassRegistration& registration);

} // namespace vell

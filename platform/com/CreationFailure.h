// Why a creation through the registry failed, for the messages that name a library that did not
// load: which file and the loader's own reason.
#pragma once

#include "platform/base/CString.h"

namespace vell {

// Why the last CoGetClassObject or CoCreateInstance of this thread failed: the server library's file
// (empty when none was found) and the reason, the loader's own text when the file did not load.
// Empty after a creation that succeeded.
struct CreationFailure {
    CString file;
    CString reason;

    // "<file>: <reason>", or the reason alone when it names the file already or there is none.
    CString Text() const;
};
CreationFailure LastCreationFailure();

} // namespace vell

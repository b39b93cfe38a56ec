// What the design model needs of the application object around libraries: its two library managers,
// and the string-array helpers the library readers share with it.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDS_ComponentLibraryMgr;
class CDS_SignalLibraryMgr;

namespace vell {

// The application sets its managers when it creates them and clears them before it deletes them;
// tests set their own. Either may be null: no such manager exists then.
struct AppLibraries {
    CDS_ComponentLibraryMgr* components = nullptr;
    CDS_SignalLibraryMgr* signals = nullptr;
};
void SetAppLibraries(const AppLibraries& libraries);
const AppLibraries& GetAppLibraries();

} // namespace vell

// Appends `text` unless an element equals it (exact comparison); TRUE when it was appended. FALSE
// for a null array.
BOOL AddUniqueString(CStringArray* array, const CString& text);

// Appends to `missing`, in order, every required string that no available string equals (exact
// comparison); TRUE when `missing` is empty afterwards. TRUE at once for an empty required array,
// FALSE when an array is null.
BOOL FindMissingStrings(const CStringArray* available, const CStringArray* required, CStringArray* missing);

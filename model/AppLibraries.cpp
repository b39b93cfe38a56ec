/*
 * Keeps the one AppLibraries record in a function-local static; SetAppLibraries overwrites it by
 * copy, and GetAppLibraries hands it out by reference. The string-array helpers search linearly
 * with exact CString equality.
 */
#include "model/AppLibraries.h"

namespace vell {

namespace {

AppLibraries& appLibraries()
{
    static AppLibraries libraries;
    return libraries;
}

bool contains(const CStringArray& array, const CString& text)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        if (array[i] == text)
            return true;
    }
    return false;
}

} // namespace

void SetAppLibraries(const AppLibraries& libraries)
{
    appLibraries() = libraries;
}

const AppLibraries& GetAppLibraries()
{
    return appLibraries();
}

} // namespace vell

BOOL AddUniqueString(CStringArray* array, const CString& text)
{
    if (array == nullptr || vell::contains(*array, text))
        return FALSE;
    array->Add(text);
    return TRUE;
}

BOOL FindMissingStrings(const CStringArray* available, const CStringArray* required, CStringArray* missing)
{
    // The empty-required check comes first, so TRUE is answered even when available or missing is
    // null.
    if (required != nullptr && required->GetSize() == 0)
        return TRUE;
    if (available == nullptr || required == nullptr || missing == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < required->GetSize(); ++i) {
        if (!vell::contains(*available, (*required)[i]))
            missing->Add((*required)[i]);
    }
    // Entries already in missing count too, so TRUE needs it empty overall, not just untouched by
    // this call.
    return missing->GetSize() == 0 ? TRUE : FALSE;
}

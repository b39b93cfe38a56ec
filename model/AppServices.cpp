/*
 * Keeps the AppServices record in a function-local static, copied in by SetAppServices and read by
 * reference elsewhere; the active system manager is fetched through its provider function. Beside
 * that sit the string-array helpers, the text listing missing component libraries and the reader
 * of a stored required-library list.
 */
#include "model/AppServices.h"

#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"

namespace vell {

namespace {

AppServices& appServices()
{
    static AppServices services;
    return services;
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

void SetAppServices(const AppServices& services)
{
    appServices() = services;
}

const AppServices& GetAppServices()
{
    return appServices();
}

} // namespace vell

CDS_SystemManager* GetActiveSystemManager()
{
    const auto& provider = vell::GetAppServices().activeSystemManager;
    // An empty provider answers null.
    return provider ? provider() : nullptr;
}

IModelSystemManager* GetActiveModelSystemManager()
{
    // Converted implicitly to the interface; null stays null.
    return GetActiveSystemManager();
}

BOOL AddUniqueString(CStringArray* array, const CString& text)
{
    if (array == nullptr || vell::contains(*array, text))
        return FALSE;
    array->Add(text);
    return TRUE;
}

BOOL FindMissingStrings(const CStringArray* available, const CStringArray* required, CStringArray* missing)
{
    if (required != nullptr && required->GetSize() == 0)
        return TRUE;
    if (available == nullptr || required == nullptr || missing == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < required->GetSize(); ++i) {
        if (!vell::contains(*available, (*required)[i]))
            missing->Add((*required)[i]);
    }
    return missing->GetSize() == 0 ? TRUE : FALSE;
}

CString MissingLibrariesText(const char* what, const CStringArray& missing, const CStringArray& identifiers,
                             const CStringArray& names, const CDS_ComponentLibraryMgr* libraries)
{
    CString text = CString("To open ") + what + " the system requires the following component ";
    text += missing.GetSize() == 1 ? "library:" : "libraries:";
    for (INT_PTR i = 0; i < missing.GetSize(); ++i) {
        CString name;
        // The first identifier equal to the missing one names it from the same index of names.
        for (INT_PTR j = 0; j < identifiers.GetSize(); ++j) {
            if (identifiers[j] == missing[i]) {
                name = names[j];
                break;
            }
        }
        text += "\n\n" + missing[i] + "  " + name;
        // A failure text is looked up only when a manager is given.
        const CString failure = libraries != nullptr ? libraries->GetLoadFailure(missing[i]) : CString();
        if (!failure.IsEmpty())
            text += "\n" + failure;
    }
    return text;
}

void ReadRequiredLibraries(CArchive& ar, CStringArray& identifiers, CStringArray& names)
{
    LONG count = 0;
    ar >> count;
    // A negative count is raised as an end-of-file archive exception carrying the count.
    if (count < 0) {
        CString detail;
        detail.Format("library list: count %ld", static_cast<long>(count));
        throw new CArchiveException(CArchiveException::endOfFile, ar.m_strFileName, detail);
    }
    // Each pair takes at least its two length bytes.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count), 2);
    for (LONG i = 0; i < count; ++i) {
        CString identifier;
        CString name;
        ar >> identifier >> name;
        // A repeated identifier is not appended, so its name is skipped too.
        if (AddUniqueString(&identifiers, identifier))
            names.Add(name);
    }
}

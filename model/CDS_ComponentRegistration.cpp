/*
 * Keeps one program-wide list of component registrations, each keyed by a class identifier and a
 * name and holding one reference to a prototype that new components are cloned from. System
 * registrations enter through Register, which RegisterLibraryComponents calls once per library
 * item; user registrations enter through AddUserComponent or from the user library file. A user
 * registration is tied to its base type by library name: Register gives each system prototype its
 * registration name as library name, AddUserComponent copies the source's library name, and
 * reading looks the base up by that name. Reading the user library parses every record into
 * temporary entries before the list changes, and saving writes through an aside file. Remove and
 * RemoveFolder refuse to take out system registrations.
 */
#include "model/CDS_ComponentRegistration.h"

#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/Log.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/UiServices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

IMPLEMENT_DYNAMIC(CDS_ComponentRegistration, CObject)

namespace {

// Shown by both Remove and RemoveFolder whenever the target would take a system registration with
// it.
constexpr const char* CannotRemoveSystemComponents = "Cannot remove system components.";
constexpr const char* CannotOpenTheFile = "Cannot open the file";

// A prototype or a fresh clone may be held by no reference at all: asking it through
// QueryInterface and releasing the answer would delete it, so its component side is reached by cast.
IComponent* componentOf(IExtObject* object)
{
    // A null pointer or an object that is not a component gives null, so every caller must test
    // the result.
    return dynamic_cast<IComponent*>(object);
}

// A library's parameter whose default lies outside its own range is taken as the author gave it
// (a calculation uses it; only values the user enters are checked), so it is said once, when the
// type is registered, where the author looks.
void reportDefaultsOutOfRange(IComponent* component, const CString& library, const CString& type)
{
    IExtObjectMgr* parameters = component->GetParameters();
    if (parameters == nullptr)
        return;
    for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
        IExtObject* object = parameters->GetNext(position);
        auto* parameter = dynamic_cast<IParameter*>(object);
        // Objects that are not parameters are skipped, as are parameters whose own check accepts
        // their default; only failures are reported.
        if (parameter == nullptr || parameter->Validate(-1, TRUE))
            continue;
        CString range;
        // Integer parameters print integer bounds; others use %.15g, so a range of 0.001 to 1e6
        // reads "0.001..1000000".
        if (parameter->GetType() == PARAMETER_TYPE_INTEGER)
            range.Format("%d..%d", parameter->GetMinimumInt(), parameter->GetMaximumInt());
        else
            range.Format("%.15g..%.15g", parameter->GetMinimum(), parameter->GetMaximum());
        vell::Log(vell::LogLevel::Warning, "library \"" + library + "\", component \"" + type + "\": parameter \""
                                               + object->GetName() + "\" defaults to " + parameter->GetValueText(-1)
                                               + ", outside its range " + range);
    }
}

// Gives an empty name for a null object or a non-component; Serialize writes this as the record's
// first field.
CString libraryNameOf(IExtObject* object)
{
    IComponent* component = componentOf(object);
    return component != nullptr ? component->GetLibraryName() : CString();
}

CLSID clsidFromText(const CString& text)
{
    CLSID clsid = GUID_NULL;
    // Any text that does not parse gives GUID_NULL, whatever GuidFromString left in the variable.
    if (!vell::GuidFromString(text, clsid))
        return GUID_NULL;
    return clsid;
}

bool isSystemFolderName(const CString& folder)
{
    // "System/" has seven characters, so "System/Filters" counts as a system folder while "System"
    // alone or "SystemX/" does not.
    return folder.Left(7) == "System/";
}

void showMissingLibraries(const CStringArray& missing, const CStringArray& identifiers, const CStringArray& names)
{
    AfxMessageBox(MissingLibrariesText("the user component library", missing, identifiers, names,
                                       vell::GetAppServices().components),
                  MB_OK | MB_ICONERROR);
}

} // namespace

CDS_ComponentRegistration::~CDS_ComponentRegistration()
{
    ReleasePrototype();
}

void CDS_ComponentRegistration::ReleasePrototype()
{
    // A registration read from a file may still have no prototype, and the null assignment below
    // makes a second call do nothing.
    if (m_pPrototype == nullptr)
        return;
    m_pPrototype->Release();
    m_pPrototype = nullptr;
}

CDS_ComponentRegistration::Catalogue& CDS_ComponentRegistration::catalogue()
{
    // A function-local static, built on the first call and kept until exit. It holds raw pointers,
    // which is why RemoveAll deletes each entry itself.
    static Catalogue registrations(10);
    return registrations;
}

const CDS_ComponentRegistration::Catalogue& CDS_ComponentRegistration::GetCatalogue()
{
    return catalogue();
}

CDS_ComponentRegistration* CDS_ComponentRegistration::FindByCLSID(const CLSID& clsid, const CString& name)
{
    // This is a linear search that returns the first match. Both fields must match, so one name
    // under two class identifiers gives two distinct registrations.
    for (POSITION position = catalogue().GetHeadPosition(); position != nullptr;) {
        CDS_ComponentRegistration* registration = catalogue().GetNext(position);
        if (registration->m_strName == name && registration->m_clsid == clsid)
            return registration;
    }
    return nullptr;
}

IExtObject* CDS_ComponentRegistration::GetPrototype(const CLSID& clsid, const CString& name)
{
    CDS_ComponentRegistration* registration = FindByCLSID(clsid, name);
    return registration != nullptr ? registration->m_pPrototype : nullptr;
}

IExtObject* CDS_ComponentRegistration::CreateComponent(const CLSID& clsid, const CString& name)
{
    IExtObject* prototype = GetPrototype(clsid, name);
    if (prototype == nullptr)
        return nullptr;
    IExtObject* clone = prototype->Clone();
    if (clone == nullptr)
        return nullptr;
    // A prototype that is not a component is cloned and returned without a signal library manager.
    if (IComponent* component = componentOf(clone))
        component->SetSignalLibraryMgr(vell::GetAppServices().signals);
    return clone;
}

BOOL CDS_ComponentRegistration::Register(const CLSID& clsid, const CString& name, IExtObject* prototype,
                                         const CString& folder)
{
    // A duplicate pair is refused before anything is taken, so the caller keeps its reference;
    // RegisterLibraryItem releases it in that case.
    if (FindByCLSID(clsid, name) != nullptr)
        return FALSE;
    auto* registration = new CDS_ComponentRegistration;
    registration->m_nSystem = 1;
    registration->m_pPrototype = prototype;
    // A null prototype still registers the pair, and the registration then holds no prototype.
    if (prototype != nullptr)
        prototype->SetName(name);
    registration->m_clsid = clsid;
    registration->m_strName = name;
    registration->m_strFolder = folder;
    // Library name and component name both become the registration name; Serialize's reading
    // relies on this to find a base type by the library name stored with a user type.
    if (IComponent* component = componentOf(prototype)) {
        component->SetLibraryName(name);
        component->SetComponentName(name);
        // The folder, which RegisterLibraryItem takes from the library's properties, is what the
        // warning names as the library.
        reportDefaultsOutOfRange(component, folder, name);
    }
    catalogue().AddTail(registration);
    return TRUE;
}

BOOL CDS_ComponentRegistration::AddUserComponent(const CLSID& clsid, const CString& name, IExtObject* source,
                                                 const CString& folder)
{
    if (source == nullptr || FindByCLSID(clsid, name) != nullptr)
        return FALSE;
    // The source must be a component, since its library name is what links the user type to its
    // base type when the file is read again.
    IComponent* sourceComponent = componentOf(source);
    if (sourceComponent == nullptr)
        return FALSE;
    IExtObject* clone = source->Clone();
    if (clone == nullptr)
        return FALSE;
    clone->AddRef(); // the registration's reference
    if (IComponent* component = componentOf(clone)) {
        component->ResetParameters();
        component->SetLibraryName(sourceComponent->GetLibraryName());
        component->SetComponentName(name);
    }
    clone->SetName(name);

    // m_nSystem keeps its default of 0, which marks this as a user registration that Remove and
    // the file handle.
    auto* registration = new CDS_ComponentRegistration;
    registration->m_pPrototype = clone;
    registration->m_clsid = clsid;
    registration->m_strName = name;
    registration->m_strFolder = folder;
    catalogue().AddTail(registration);
    return TRUE;
}

namespace {

// Registers item `index` of the record's library; its name, empty without an entry.
CString RegisterLibraryItem(const CDS_ComponentLibraryMgr::Record& record, LONG index)
{
    IExtLibrary* library = record.GetLibrary();
    IExtObject* object = nullptr;
    // A failed CreateItem leaves object null, yet the entry is still read so that the progress
    // hook gets a name.
    if (FAILED(library->CreateItem(index, IID_IExtObject, reinterpret_cast<void**>(&object))))
        object = nullptr;
    IComponentProperties* properties = nullptr;
    if (FAILED(library->GetItemProperties(index, IID_IComponentProperties, reinterpret_cast<void**>(&properties)))
        || properties == nullptr) {
        if (object != nullptr)
            object->Release();
        return CString();
    }
    const CString folder = properties->GetLibraryName();
    const CString name = properties->GetName();
    // The strings were copied above, so the properties can be released before registering.
    properties->Release();
    // A type without a prototype could never be placed: it is not registered.
    if (object != nullptr && !CDS_ComponentRegistration::Register(record.GetCLSID(), name, object, folder))
        object->Release();
    // The name is returned even when nothing was registered, because of a duplicate pair or a
    // missing object.
    return name;
}

} // namespace

void CDS_ComponentRegistration::RegisterLibraryComponents(const CDS_ComponentLibraryMgr& libraries,
                                                          const RegisteringHook& registering,
                                                          const RegisteredItemHook& registered)
{
    for (POSITION position = libraries.GetLibraries().GetHeadPosition(); position != nullptr;) {
        const CDS_ComponentLibraryMgr::Record* record = libraries.GetLibraries().GetNext(position);
        IExtLibrary* library = record->GetLibrary();
        if (record->IsLoadFailed() || library == nullptr)
            continue;
        LONG count = 0;
        // A failed or negative count becomes 0: the hook hears 0 and the item loop does not run.
        if (FAILED(library->GetCount(&count)) || count < 0)
            count = 0;
        if (registering)
            registering(record->GetLibraryName(), count);
        // Items are numbered from 1 to count inclusive; a count of 3 visits 1, 2 and 3.
        for (LONG index = 1; index <= count; ++index) {
            const CString name = RegisterLibraryItem(*record, index);
            if (registered)
                registered(index, name);
        }
    }
}

void CDS_ComponentRegistration::Remove(const CLSID& pairClsid, const CString& pairName)
{
    // Callers pass the fields of a listed registration, which the removal may delete.
    const CLSID clsid = pairClsid;
    const CString name = pairName;
    for (POSITION position = catalogue().GetHeadPosition(); position != nullptr;) {
        // The position must be saved before GetNext advances it, because RemoveAt needs the
        // position of the element just returned.
        const POSITION current = position;
        CDS_ComponentRegistration* registration = catalogue().GetNext(position);
        if (registration->m_strName != name || registration->m_clsid != clsid)
            continue;
        // Returns at once on a system match; any matching user registrations earlier in the list
        // are already removed.
        if (registration->IsSystem()) {
            AfxMessageBox(CannotRemoveSystemComponents, MB_OK);
            return;
        }
        catalogue().RemoveAt(current);
        delete registration;
    }
}

void CDS_ComponentRegistration::RemoveFolder(const CString& folderName)
{
    // Callers pass the folder of a listed registration, which the removal may delete.
    const CString folder = folderName;
    // A "System/" folder is refused without scanning the list.
    bool holdsSystem = isSystemFolderName(folder);
    // The scan stops at the first system registration filed under exactly this folder.
    for (POSITION position = catalogue().GetHeadPosition(); position != nullptr && !holdsSystem;) {
        const CDS_ComponentRegistration* registration = catalogue().GetNext(position);
        holdsSystem = registration->IsSystem() && registration->m_strFolder == folder;
    }
    if (holdsSystem) {
        AfxMessageBox(CannotRemoveSystemComponents, MB_OK);
        return;
    }
    // By this point no registration in the folder is a system one. The match is exact, so removing
    // "Filters" leaves "Filters/Sub" in place.
    for (POSITION position = catalogue().GetHeadPosition(); position != nullptr;) {
        const POSITION current = position;
        CDS_ComponentRegistration* registration = catalogue().GetNext(position);
        if (registration->m_strFolder != folder)
            continue;
        catalogue().RemoveAt(current);
        delete registration;
    }
}

void CDS_ComponentRegistration::RemoveAll()
{
    while (!catalogue().IsEmpty())
        delete catalogue().RemoveHead();
}

void CDS_ComponentRegistration::GetRequiredLibraries(CStringArray& identifiers, CStringArray& names)
{
    const CDS_ComponentLibraryMgr* libraries = vell::GetAppServices().components;
    // With no component library manager, nothing is appended.
    if (libraries == nullptr)
        return;
    for (POSITION position = catalogue().GetHeadPosition(); position != nullptr;) {
        const CDS_ComponentRegistration* registration = catalogue().GetNext(position);
        if (registration->IsSystem())
            continue;
        IComponent* component = componentOf(registration->m_pPrototype);
        IComponentProperties* properties = component != nullptr ? component->GetComponentProperties() : nullptr;
        // A user registration whose prototype is not a component, or has no properties, requires
        // no library.
        if (properties == nullptr)
            continue;
        CLSID clsid = GUID_NULL;
        properties->GetCLSID(&clsid);
        const auto* record = libraries->FindLibrary(clsid);
        // A library that is not loaded is left out, so a file saved now does not demand it.
        if (record == nullptr)
            continue;
        // The two arrays stay parallel: names[i] belongs to identifiers[i], and
        // SerializeUserLibrary writes them in pairs.
        identifiers.Add(vell::GuidToString(clsid));
        names.Add(record->GetLibraryName());
    }
}

void CDS_ComponentRegistration::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << libraryNameOf(m_pPrototype) << vell::GuidToString(m_clsid);
        // The prototype's own record carries no length prefix, so the reader must rebuild the same
        // type to get past it.
        if (m_pPrototype != nullptr)
            m_pPrototype->Serialize(&ar);
        ar << m_dNumber << m_strText << m_nSystem << m_strFolder << m_strName;
        return;
    }

    CString libraryName;
    CString identifier;
    ar >> libraryName >> identifier;
    m_clsid = clsidFromText(identifier);
    // An existing prototype of another base type is released, so that a clone of the right type
    // reads the data.
    if (m_pPrototype != nullptr && libraryNameOf(m_pPrototype) != libraryName)
        ReleasePrototype();
    if (m_pPrototype == nullptr) {
        // The record gives no length by which the prototype's data could be skipped: without its
        // base type the rest of the file cannot be read.
        IExtObject* base = GetPrototype(m_clsid, libraryName);
        // The base is the system registration named after the stored library name under the stored
        // class identifier.
        IExtObject* clone = base != nullptr ? base->Clone() : nullptr;
        if (clone == nullptr) {
            AfxMessageBox("The user component library holds a component of the type \"" + libraryName
                              + "\" of library " + vell::GuidToString(m_clsid)
                              + ", which is not registered. The user component library cannot be read.",
                          MB_OK | MB_ICONERROR);
            // The message comes first because the exception unwinds to LoadUserLibraryFile, which
            // only logs.
            AfxThrowArchiveException(CArchiveException::badClass);
        }
        clone->AddRef(); // the registration's reference
        m_pPrototype = clone;
    }
    m_pPrototype->Serialize(&ar);
    ar >> m_dNumber >> m_strText >> m_nSystem >> m_strFolder >> m_strName;
}

void CDS_ComponentRegistration::SerializeUserLibrary(CArchive& ar)
{
    if (ar.IsStoring()) {
        CStringArray identifiers;
        CStringArray names;
        GetRequiredLibraries(identifiers, names);
        // The count goes first as a LONG, then each identifier followed by its name.
        ar << static_cast<LONG>(identifiers.GetSize());
        for (INT_PTR i = 0; i < identifiers.GetSize(); ++i)
            ar << identifiers[i] << names[i];
        // User registrations are counted in a first pass, because the count is written before the
        // records.
        LONG userCount = 0;
        for (POSITION position = catalogue().GetHeadPosition(); position != nullptr;)
            userCount += catalogue().GetNext(position)->IsSystem() ? 0 : 1;
        ar << userCount;
        for (POSITION position = catalogue().GetHeadPosition(); position != nullptr;) {
            CDS_ComponentRegistration* registration = catalogue().GetNext(position);
            if (registration->IsSystem())
                continue;
            // The pair is written outside the record as well as inside it; reading matches on the
            // inner pair first and falls back to this one.
            ar << registration->m_strName << vell::GuidToString(registration->m_clsid);
            registration->Serialize(ar);
        }
        return;
    }

    CStringArray identifiers;
    CStringArray names;
    ReadRequiredLibraries(ar, identifiers, names);
    CStringArray installed;
    if (const CDS_ComponentLibraryMgr* libraries = vell::GetAppServices().components)
        libraries->GetInstalledLibraryCLSIDs(installed);
    CStringArray missing;
    // When a required library is missing, the message is shown and the read stops with the
    // catalogue untouched; the call still returns normally.
    if (!FindMissingStrings(&installed, &identifiers, &missing)) {
        showMissingLibraries(missing, identifiers, names);
        return;
    }

    // Everything is read before the catalogue changes, so a file that fails half-way leaves it as it
    // was.
    struct Entry {
        CLSID clsid;
        CString name;
        std::unique_ptr<CDS_ComponentRegistration> registration;
    };
    std::vector<Entry> entries;
    LONG userCount = 0;
    ar >> userCount;
    for (LONG i = 0; i < userCount; ++i) {
        CString name;
        CString identifier;
        ar >> name >> identifier;
        auto registration = std::make_unique<CDS_ComponentRegistration>();
        // If this throws, the unique_ptrs in entries delete every registration read so far.
        registration->Serialize(ar);
        entries.push_back({clsidFromText(identifier), name, std::move(registration)});
    }
    for (Entry& entry : entries) {
        CDS_ComponentRegistration* read = entry.registration.get();
        // The file holds user registrations only; a record claiming otherwise would become one
        // that can be neither removed nor saved again.
        read->m_nSystem = 0;
        // The registration is known by the pair its own record gave it; no two may share one.
        CDS_ComponentRegistration* existing = FindByCLSID(read->m_clsid, read->m_strName);
        // The outer pair is used when the record's own pair matches nothing.
        if (existing == nullptr)
            existing = FindByCLSID(entry.clsid, entry.name);
        // The dropped entry is deleted by its unique_ptr when the vector goes out of scope.
        if (existing != nullptr && existing->IsSystem())
            continue;
        if (existing == nullptr) {
            catalogue().AddTail(entry.registration.release());
            continue;
        }
        // The new registration replaces the old one at the same list position, and deleting the
        // old one releases its prototype. A later duplicate within the same file replaces an
        // earlier one.
        catalogue().SetAt(catalogue().Find(existing), entry.registration.release());
        delete existing;
    }
}

CString CDS_ComponentRegistration::GetUserLibraryPath()
{
    std::filesystem::path directory;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Following the XDG base directory rule, a relative XDG_DATA_HOME is ignored.
    if (dataHome != nullptr && dataHome[0] == '/') {
        directory = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        // With HOME unset, the path becomes the relative ".local/share/vellichord/…" under the
        // working directory.
        directory = std::filesystem::path(home != nullptr ? home : "") / ".local" / "share";
    }
    return CString((directory / "vellichord" / USER_COMPONENT_LIBRARY_FILE).c_str());
}

BOOL CDS_ComponentRegistration::LoadUserLibraryFile(const CString& path)
{
    vell::OutsideFileError refusal;
    const std::unique_ptr<CFile> file = vell::OpenOutsideFile(path, MaxUserLibraryBytes, &refusal);
    if (!file) {
        // A missing file is not logged, while any other refusal is.
        if (!refusal.IsMissing())
            vell::Log(vell::LogLevel::Warning, refusal.GetErrorMessage());
        return FALSE;
    }
    try {
        CArchive ar(file.get(), CArchive::load, 4096);
        // A file whose required libraries are missing still gives TRUE, since SerializeUserLibrary
        // returns without throwing in that case.
        SerializeUserLibrary(ar);
        ar.Close();
    } catch (CException* e) {
        CString text = "the user component library " + path + " is damaged; it was not read";
        const auto* archiveError = dynamic_cast<const CArchiveException*>(e);
        if (archiveError && !archiveError->m_strDetail.IsEmpty())
            text += " (" + archiveError->m_strDetail + ")";
        // The exception object is freed here, after its detail has been copied into the text.
        e->Delete();
        vell::Log(vell::LogLevel::Warning, text);
        return FALSE;
    }
    return TRUE;
}

BOOL CDS_ComponentRegistration::SaveUserLibraryFile(const CString& path)
{
    const std::filesystem::path target(static_cast<const char*>(path));
    std::error_code error;
    // The error_code form keeps a directory failure from throwing; such a failure shows up when
    // the save itself fails.
    std::filesystem::create_directories(target.parent_path(), error);
    const vell::OwnedException<> failure =
        vell::SaveThroughAsideFile(target.string(), vell::AsideFile::Permissions::AsCreated, &SerializeUserLibrary);
    if (!failure)
        return TRUE;
    // A full disk is no fault of the file: the message says so, naming the file, as a project save does.
    const auto* fileError = dynamic_cast<const CFileException*>(failure.get());
    // Only a file exception whose cause is diskFull selects the exception's own message.
    const bool diskFull = fileError != nullptr && fileError->m_cause == CFileException::diskFull;
    AfxMessageBox(diskFull ? failure->GetErrorMessage() : CString(CannotOpenTheFile), MB_OK | MB_ICONERROR);
    return FALSE;
}

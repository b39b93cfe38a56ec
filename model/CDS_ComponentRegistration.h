// The catalogue of component types the user can place: one registration per type, holding a
// prototype that every new component of the type is cloned from, under a (class identifier, name)
// pair that no two registrations share. System registrations come from the loaded component
// libraries and the built-in Subsystem type; user registrations are components the user saved under
// a name of their own, kept in the user component library file. Main thread only.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CList.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/CTypedPtrList.h"
#include "platform/base/Guid.h"

#include <functional>

class CArchive;
class CDS_ComponentLibraryMgr;
struct IExtObject;

// The user component library's file name, in the per-user data directory.
inline constexpr const char* USER_COMPONENT_LIBRARY_FILE = "Vellich_Design.clb";

class CDS_ComponentRegistration : public CObject {
    DECLARE_DYNAMIC(CDS_ComponentRegistration)

public:
    using Catalogue = CTypedPtrList<CPtrList, CDS_ComponentRegistration*>;

    // A user registration with no prototype.
    CDS_ComponentRegistration() = default;
    // Releases the prototype.
    ~CDS_ComponentRegistration() override;
    CDS_ComponentRegistration(const CDS_ComponentRegistration&) = delete;
    CDS_ComponentRegistration& operator=(const CDS_ComponentRegistration&) = delete;

    // The registrations in the order they were added.
    static const Catalogue& GetCatalogue();

    // The first registration of exactly that name and class identifier, or null.
    static CDS_ComponentRegistration* FindByCLSID(const CLSID& clsid, const CString& name);
    // The prototype of that registration, or null; no reference is added.
    static IExtObject* GetPrototype(const CLSID& clsid, const CString& name);
    // A new component cloned from the registration's prototype and given the application's signal
    // library manager; null when no registration matches or the prototype cannot be cloned. The
    // clone's reference count is 0: whoever keeps it adds the first reference.
    static IExtObject* CreateComponent(const CLSID& clsid, const CString& name);

    // Adds a system registration. The caller's reference on `prototype` passes to the registration;
    // FALSE (and nothing taken) when the pair is already registered.
    static BOOL Register(const CLSID& clsid, const CString& name, IExtObject* prototype, const CString& folder);
    // Adds a user registration whose prototype is a clone of `source` with its parameter values
    // reset; FALSE when the source is null or cannot be cloned, or the pair is already registered.
    static BOOL AddUserComponent(const CLSID& clsid, const CString& name, IExtObject* source, const CString& folder);

    // Registers every component type of every library that loaded, in record and item order, under
    // the library's class identifier, the type's name and, as folder, the type's library name. An
    // item whose object or entry cannot be had is skipped. For the start-up's progress (both may be
    // empty): `registering` hears of each library before its items, with its name and item count;
    // `registered` of each item after it, with its number from 1 and its name (empty when its entry
    // could not be had).
    using RegisteringHook = std::function<void(const CString& libraryName, LONG itemCount)>;
    using RegisteredItemHook = std::function<void(LONG index, const CString& name)>;
    static void RegisterLibraryComponents(const CDS_ComponentLibraryMgr& libraries,
                                          const RegisteringHook& registering = {},
                                          const RegisteredItemHook& registered = {});

    // Removes the user registrations of the pair; a system one shows "Cannot remove system
    // components." and stays.
    static void Remove(const CLSID& clsid, const CString& name);
    // Removes the user registrations filed under exactly that folder. A folder that is a system one
    // (named "System/..." or holding any system registration) shows "Cannot remove system
    // components." and nothing is removed.
    static void RemoveFolder(const CString& folder);
    // Deletes every registration; at application exit, after the library managers are gone.
    static void RemoveAll();

    // Appends, for every user registration whose type's library is loaded, that library's class
    // identifier in registry form and its name (once per registration).
    static void GetRequiredLibraries(CStringArray& identifiers, CStringArray& names);

    // Writes or reads the user component library: the libraries it requires, then the user
    // registrations. Reading stops with a message when a required library is not loaded. A
    // registration whose base type is not registered raises the archive exception after a message;
    // the catalogue is then as it was before the read. A record with the pair of a system
    // registration is read and dropped: system registrations are never replaced from a file.
    static void SerializeUserLibrary(CArchive& ar);

    // The user component library file: $XDG_DATA_HOME/vellichord (or ~/.local/share/vellichord).
    static CString GetUserLibraryPath();
    // Reads the file at start-up; FALSE when it cannot be opened or read to its end.
    static BOOL LoadUserLibraryFile(const CString& path);
    // The largest user library read: far beyond what thousands of user components take.
    static constexpr ULONGLONG MaxUserLibraryBytes = 256ULL << 20;
    // The largest component file read: one component's record, with room for large tables.
    static constexpr ULONGLONG MaxComponentFileBytes = 64ULL << 20;
    // Writes the file aside and moves it into place, so a failed save keeps the previous file; shows
    // "Cannot open the file", or on a full disk the disk-full message naming the file, and answers
    // FALSE when it cannot be written.
    static BOOL SaveUserLibraryFile(const CString& path);

    // The registration record: library name, class identifier, the prototype's own record, number,
    // text, system flag, folder, name.
    void Serialize(CArchive& ar) override;

    BOOL IsSystem() const { return m_nSystem != 0; }
    void SetSystem(BOOL system) { m_nSystem = system ? 1 : 0; }
    const CLSID& GetCLSID() const { return m_clsid; }
    void SetCLSID(const CLSID& clsid) { m_clsid = clsid; }
    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    const CString& GetFolder() const { return m_strFolder; }
    void SetFolder(const CString& folder) { m_strFolder = folder; }
    // The registration's prototype; no reference is added.
    IExtObject* GetPrototypeObject() const { return m_pPrototype; }

private:
    static Catalogue& catalogue();
    void ReleasePrototype();

    IExtObject* m_pPrototype = nullptr; // one reference owned
    double m_dNumber = 0.0;
    CString m_strText;
    LONG m_nSystem = 0;
    CLSID m_clsid = GUID_NULL;
    CString m_strName;
    CString m_strFolder;
};

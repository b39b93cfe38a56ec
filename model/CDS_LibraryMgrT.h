// The library managers' shared machinery: one record per registered library, holding the library
// object and the catalogue entries of its items, and the loading of every library that a registry key
// lists. The component side keeps IComponentProperties entries, the signal side ISignalProperties.
//
// Libraries are outside code: every answer they give is checked. An item whose entry or name cannot
// be had is skipped, a failed count counts as none, and a library that cannot be created is logged
// with its file and the loader's reason and left out while the others still load. A class listed
// again (under another name, or by a second library that claims it) is loaded once and said once.
#pragma once

#include "framework/IExtLibrary.h"
#include "framework/LibraryKeys.h"
#include "platform/base/CList.h"
#include "platform/base/CMap.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/CTypedPtrList.h"
#include "platform/base/Guid.h"
#include "platform/base/Log.h"
#include "platform/base/Registry.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/CreationFailure.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace vell {

// One value of a libraries key: the library's name and the text of its class identifier (empty when
// the value is not a string).
struct ListedLibrary {
    CString name;
    CString classId;
};

// The values of the key under HKEY_LOCAL_MACHINE, in enumeration order; none when the key is missing.
inline std::vector<ListedLibrary> ReadLibraryList(const char* keyPath)
{
    std::vector<ListedLibrary> listed;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return listed;
    DWORD longestName = 0;
    DWORD longestData = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                    nullptr, nullptr);
    std::vector<char> name(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = longestData;
        DWORD type = REG_NONE;
        if (RegEnumValue(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
            break;
        data[dataSize] = 0;
        const CString text = type == REG_SZ ? CString(reinterpret_cast<const char*>(data.data())) : CString();
        listed.push_back({CString(name.data()), text});
    }
    RegCloseKey(key);
    return listed;
}

} // namespace vell

// One loaded (or failed) library: its object and the catalogue entries of its items. The record owns
// one reference on the library object and one on every entry it lists.
template <class ENTRY>
class CDS_RegistrationMgrT : public CObject {
public:
    using EntryList = CTypedPtrList<CPtrList, ENTRY*>;

    CDS_RegistrationMgrT() = default;
    CDS_RegistrationMgrT(const CDS_RegistrationMgrT&) = delete;
    CDS_RegistrationMgrT& operator=(const CDS_RegistrationMgrT&) = delete;
    // The manager releases entries and library before deleting the record (see ~CDS_LibraryMgrT).
    ~CDS_RegistrationMgrT() override = default;

    CString GetLibraryName() const { return m_strLibraryName; }
    BOOL IsLoadFailed() const { return m_bLoadFailed; }
    const CLSID& GetCLSID() const { return m_clsid; }
    IExtLibrary* GetLibrary() const { return m_pLibrary; }
    // Entries in descending item number: each new one went to the head.
    EntryList& GetItems() { return m_Items; }
    const EntryList& GetItems() const { return m_Items; }
    // The entry filed under an item name, or null.
    ENTRY* FindItem(const CString& name) const
    {
        void* entry = nullptr;
        return m_ItemMap.Lookup(name, entry) ? static_cast<ENTRY*>(entry) : nullptr;
    }
    INT_PTR GetItemCount() const { return m_Items.GetCount(); }

    // Filled by the manager while it adds the library.
    void SetLoadFailed(BOOL failed) { m_bLoadFailed = failed; }
    void SetCLSID(const CLSID& clsid) { m_clsid = clsid; }
    void SetLibrary(IExtLibrary* library) { m_pLibrary = library; }
    void SetLibraryName(const CString& name) { m_strLibraryName = name; }
    // Why a failed library did not load: its file and the loader's or factory's reason.
    CString GetLoadFailure() const { return m_strLoadFailure; }
    void SetLoadFailure(const CString& failure) { m_strLoadFailure = failure; }
    // A later item of the same name replaces the earlier one in the map only.
    void AddItem(ENTRY* entry, const CString& name)
    {
        m_Items.AddHead(entry);
        m_ItemMap.SetAt(name, entry);
    }

    // Releases every entry once and forgets them.
    void ReleaseItems()
    {
        for (POSITION position = m_Items.GetHeadPosition(); position != nullptr;)
            m_Items.GetNext(position)->Release();
        m_Items.RemoveAll();
        m_ItemMap.RemoveAll();
    }
    // Uninitialize, then the record's final Release of the library object.
    void UnloadLibrary()
    {
        if (m_pLibrary == nullptr)
            return;
        m_pLibrary->Uninitialize();
        m_pLibrary->Release();
        m_pLibrary = nullptr;
    }

private:
    BOOL m_bLoadFailed = FALSE;
    EntryList m_Items;
    CMapStringToPtr m_ItemMap{10};
    CString m_strLibraryName;
    CString m_strLoadFailure;
    IExtLibrary* m_pLibrary = nullptr;
    CLSID m_clsid = GUID_NULL;
};

template <class ENTRY>
class CDS_LibraryMgrT : public CObject {
public:
    using Record = CDS_RegistrationMgrT<ENTRY>;
    using RecordList = CTypedPtrList<CPtrList, Record*>;

    CDS_LibraryMgrT() = default;
    CDS_LibraryMgrT(const CDS_LibraryMgrT&) = delete;
    CDS_LibraryMgrT& operator=(const CDS_LibraryMgrT&) = delete;

    // Every entry of every record is released first, then each library is uninitialized and
    // released in list order, so no library goes while another's entries are still held.
    ~CDS_LibraryMgrT() override
    {
        for (POSITION position = m_Libraries.GetHeadPosition(); position != nullptr;)
            m_Libraries.GetNext(position)->ReleaseItems();
        for (POSITION position = m_Libraries.GetHeadPosition(); position != nullptr;) {
            Record* record = m_Libraries.GetNext(position);
            if (!record->IsLoadFailed())
                record->UnloadLibrary();
            delete record;
        }
        m_Libraries.RemoveAll();
    }

    // Shows a manager's browser dialog modally; the user interface provides one per kind of library.
    using BrowserRunner = std::function<void(CDS_LibraryMgrT& manager)>;

    // Creates the library object of that class and its record; TRUE when the library loaded.
    virtual BOOL AddLibrary(CLSID clsid) = 0;
    // Shows the manager's browser dialog modally.
    virtual void ShowBrowser() = 0;

    static BrowserRunner SetBrowserRunner(BrowserRunner runner) { return std::exchange(browserRunner(), std::move(runner)); }
    // Whether the user interface has set a browser, so the command that shows it can be offered.
    static bool HasBrowserRunner() { return static_cast<bool>(browserRunner()); }

    // The records in the order the libraries were added.
    const RecordList& GetLibraries() const { return m_Libraries; }

    // The first record whose class identifier equals `clsid`, failed ones included; null when none.
    Record* FindLibrary(const CLSID& clsid) const
    {
        for (POSITION position = m_Libraries.GetHeadPosition(); position != nullptr;) {
            Record* record = m_Libraries.GetNext(position);
            if (record->GetCLSID() == clsid)
                return record;
        }
        return nullptr;
    }

protected:
    // Runs the browser set with SetBrowserRunner; nothing without one.
    void RunBrowser()
    {
        if (browserRunner())
            browserRunner()(*this);
    }

    // Adds every library the key lists, in value order. TRUE when every value held a class
    // identifier and every library loaded; a missing key lists nothing.
    BOOL LoadLibrariesFromKey(const char* keyPath)
    {
        BOOL result = TRUE;
        // One class is one module: the registry holds one file for it, so a second value naming
        // it would load that file again as a library of another name.
        std::vector<std::pair<CLSID, CString>> added;
        for (const vell::ListedLibrary& listed : vell::ReadLibraryList(keyPath)) {
            CLSID clsid = GUID_NULL;
            if (FAILED(CLSIDFromString(static_cast<const char*>(listed.classId), &clsid))) {
                vell::Log(vell::LogLevel::Warning, "library entry \"" + listed.name + "\" under " + keyPath
                                                       + " is not a class identifier: \"" + listed.classId + "\"");
                result = FALSE;
                continue;
            }
            const auto first = std::find_if(added.begin(), added.end(),
                                            [&clsid](const auto& seen) { return seen.first == clsid; });
            if (first != added.end()) {
                vell::Log(vell::LogLevel::Warning, "libraries \"" + first->second + "\" and \"" + listed.name
                                                       + "\" under " + keyPath + " name one class "
                                                       + vell::GuidToString(clsid) + " (" + vell::InprocServerPath(clsid)
                                                       + "); it is loaded once, as \"" + first->second + "\"");
                continue;
            }
            added.emplace_back(clsid, listed.name);
            if (!AddLibrary(clsid))
                result = FALSE;
        }
        return result;
    }

    // Creates the library object; null when it cannot be made, with `failure` naming the file and
    // the reason (also logged).
    static IExtLibrary* CreateLibraryObject(const CLSID& clsid, CString& failure)
    {
        IExtLibrary* library = nullptr;
        const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IExtLibrary,
                                            reinterpret_cast<void**>(&library));
        if (hr == S_OK && library != nullptr)
            return library;
        failure = vell::LastCreationFailure().Text();
        if (SUCCEEDED(hr) && library != nullptr) {
            library->Release();
            failure = "the library object did not answer as the host asks";
        }
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        if (failure.IsEmpty())
            failure = CString("error ") + code;
        vell::Log(vell::LogLevel::Warning, "cannot load library " + vell::GuidToString(clsid) + ": " + failure
                                               + " (error " + code + ")");
        return nullptr;
    }

    // Initializes the library, files the catalogue entry (asked for as `entryIid`) of every item it
    // can name, and takes its name. Items whose entry or name cannot be had are left out.
    static void FillRecord(Record& record, IExtLibrary* library, REFIID entryIid, const CLSID& clsid)
    {
        record.SetLibrary(library);
        library->Initialize();
        LONG count = 0;
        if (FAILED(library->GetCount(&count)) || count < 0)
            count = 0;
        for (LONG index = 1; index <= count; ++index) {
            ENTRY* entry = nullptr;
            if (FAILED(library->GetItemProperties(index, entryIid, reinterpret_cast<void**>(&entry))) || entry == nullptr)
                continue;
            BSTR name = nullptr;
            if (FAILED(library->GetItemName(index, &name))) {
                SysFreeString(name);
                entry->Release();
                continue;
            }
            record.AddItem(entry, vell::StringFromBstr(name));
            SysFreeString(name);
        }
        BSTR libraryName = nullptr;
        if (SUCCEEDED(library->GetLibraryName(&libraryName)))
            record.SetLibraryName(vell::StringFromBstr(libraryName));
        SysFreeString(libraryName);
        record.SetCLSID(clsid);
        record.SetLoadFailed(FALSE);
    }

    RecordList m_Libraries;

private:
    static BrowserRunner& browserRunner()
    {
        static BrowserRunner runner;
        return runner;
    }
};

// The application's component libraries: one record per library listed under "Component
// libraries", with the catalogue entries (IComponentProperties) of the component types it offers.
// Filled once at start-up, never reloaded, torn down at exit. Main thread only.
#pragma once

#include "framework/IComponentProperties.h"
#include "model/CDS_LibraryMgrT.h"
#include "platform/base/CArray.h"

class CDS_ComponentLibraryMgr : public CDS_LibraryMgrT<IComponentProperties> {
    DECLARE_DYNAMIC(CDS_ComponentLibraryMgr)

public:
    CDS_ComponentLibraryMgr() = default;

    // Loads every library the registry lists. TRUE when every listed value named a class
    // identifier and every library loaded.
    BOOL LoadLibraries();

    // A library that cannot be created still gets a record, marked failed, so the browser can show
    // it and FindLibrary finds it; the answer is then FALSE.
    BOOL AddLibrary(CLSID clsid) override;
    // Runs the browser set with SetBrowserRunner; nothing without one.
    void ShowBrowser() override { RunBrowser(); }

    // Appends the class identifier, in registry form, of every library that loaded, in record order.
    void GetInstalledLibraryCLSIDs(CStringArray& identifiers) const;
    // For a library (class identifier in registry form) that is listed but failed to load: its file
    // and why it did not load. Empty for one that loaded or is not listed.
    CString GetLoadFailure(const CString& classId) const;
};

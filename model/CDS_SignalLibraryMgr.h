// The application's signal libraries: one record per library listed under "Signal libraries", with
// the catalogue entries (ISignalProperties) of the signal types it offers. Components reach it as
// ISignalLibraryMgr to find a type's entry and to create signals. Filled once at start-up; after that
// the records do not change, so lookups and creation may run on calculation threads.
#pragma once

#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "model/CDS_LibraryMgrT.h"

class CDS_SignalLibraryMgr : public CDS_LibraryMgrT<ISignalProperties>, public ISignalLibraryMgr {
    DECLARE_DYNAMIC(CDS_SignalLibraryMgr)

public:
    CDS_SignalLibraryMgr() = default;

    // Loads every library the registry lists; TRUE when every listed value named a class identifier
    // and every library loaded.
    BOOL LoadLibraries();

    // A library that cannot be created leaves no record: there is nothing a component could use.
    BOOL AddLibrary(CLSID clsid) override;
    // Runs the browser set with SetBrowserRunner; nothing without one.
    void ShowBrowser() override { RunBrowser(); }

    // ISignalLibraryMgr. Records in list order, each record's entries in descending item number;
    // the first entry of the type wins.
    ISignalProperties* GetSignalProperties(GUID type) override;
    // Asks each library offering the type in that order, until one makes the signal.
    IUnknown* CreateSignal(GUID type) override;

private:
    // The first non-null answer for an entry offering the type, records in list order and each
    // record's entries in list order; null when none answers.
    template <typename Answer>
    auto FirstOffering(const GUID& type, Answer answer) const -> decltype(answer(nullptr, nullptr));
};

// The list of a project's design versions and the one the user works on. Every project document
// owns one; it always holds at least one design version, numbered 1 to 15 in the top field of
// every identifier below it, and owns them all.
#pragma once

#include "framework/CExtObjectMgr.h"
#include "model/CDS_DesignVersion.h"
#include "platform/base/Messages.h"

class CDS_DesignVersionMgr : public CExtObjectMgr {
    DECLARE_DYNAMIC(CDS_DesignVersionMgr)

public:
    static constexpr int MaxDesignVersions = 15;

    // Holds "Version 1", number 1, as the current design version. An owning container: it deletes
    // every design version, first to last, when it goes.
    CDS_DesignVersionMgr();
    CDS_DesignVersionMgr(const CDS_DesignVersionMgr&) = delete;
    CDS_DesignVersionMgr& operator=(const CDS_DesignVersionMgr&) = delete;

    // Never null after construction. The system manager makes another listed design version current.
    CDS_DesignVersion* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(CDS_DesignVersion* designVersion);

    // Appends a copy of the current design version under the name, numbered anew with its objects
    // numbered anew inside it, makes it current and returns it. The caller keeps the number of
    // design versions below GetMaxNumber.
    CDS_DesignVersion* DuplicateCurrent(const CString& name);
    // Destroys the current design version, makes the first remaining one current and returns its
    // identifier. The caller keeps at least one design version.
    DWORD DeleteCurrent();

    // Hands the calculation dialog's window to every component of every design version's own list.
    void SetCalculationWindow(HWND window);

    // CExtObjectMgr: n new design versions, each put first.
    void CreateChildren(int n) override;

    // The version, the number of design versions and their records, first to last. Loading replaces
    // every design version held and leaves the last one read current; a list of no design versions
    // is refused as corrupt before anything is replaced.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject
    CString GetVersion() override;

    // IExtObjectMgr. Adopt gives the next free number and the manager's identifier (0) as parent
    // identifier, without listing the design version and without handing down iterations or the
    // system manager; 0 when all fifteen numbers are taken (the design version is then left as it
    // is).
    DWORD Adopt(IExtObject* child) override;
    CDS_DesignVersion* GetNext(POSITION& position) override;
    CDS_DesignVersion* FindByNumber(int number) override;
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;

private:
    CDS_DesignVersion* m_pCurrent = nullptr;
};

// The project's system manager: the service object through which design objects, plug-in
// components and the user interface reach the rest of the application. So far it answers the
// interface without a document behind it: lookups find nothing and notifications refresh nothing.
// The project document and the user interface it fans changes out to are not there yet.
#pragma once

#include "framework/ISystemManager.h"

class CDS_DesignVersion;

class CDS_SystemManager : public ISystemManager {
public:
    CDS_SystemManager() = default;
    ~CDS_SystemManager() override = default;
    CDS_SystemManager(const CDS_SystemManager&) = delete;
    CDS_SystemManager& operator=(const CDS_SystemManager&) = delete;

    // ISystemManager. The manager lives with its document: no reference counting.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    BOOL GetSaveMonitorData() override { return TRUE; }
    void OutputText(CString) override {}
    LONG UpdateObject(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateParameterGroupsForAction(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateComponent(DWORD, LONG, LONG) override { return 0; }
    LONG UpdatePort(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateGraph(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateResult(DWORD, LONG, LONG) override { return 0; }
    LONG UpdateParameter(DWORD, LONG, LONG) override { return 0; }
    IExtObject* FindGlobalObject(const char*) override { return nullptr; }
    void SetUpdateTargets(LONG) override {}
    LRESULT PostMainFrameUpdate() override { return 0; }
    void SetProgress(int, CString) override {}
    void SetProgressText(CString) override {}
    void SetProgressPos(int) override {}
    void HideProgress() override {}
    void ShowProgressAnimation(UINT, int, int, CString) override {}
    void ShowProgressImage(HBITMAP, int, CString) override {}
    void ShowProgressBitmap(UINT, int, CString) override {}

    // The object an identifier names, or null.
    virtual IExtObject* GetObjectFromID(DWORD id);

    // The refresh after a change of an optimization (action as the update operations take it);
    // 1 when handled. Nothing to refresh yet.
    virtual LONG UpdateObjectInViews(DWORD, LONG, LONG) { return 0; }
    // The component of the identifier's design version numbered by its component field, or null.
    virtual IExtObject* GetComponentFromID(DWORD) { return nullptr; }
    // The design version the user works on, or null.
    virtual CDS_DesignVersion* GetCurrentDesignVersion() { return nullptr; }

    // Single refreshes of the pages of the active child frame and of the parameter-group bar.
    // UpdateAllBrowserPages re-applies the project browser's selection states; ShowMainLayout shows
    // the main layout in the active child frame.
    virtual void UpdateAllBrowserPages() {}
    virtual void ShowMainLayout() {}
    virtual void UpdateReportTab() {}
    virtual void RefillResultsTab() {}
    virtual void UpdateSweepPage() {}
    virtual void UpdateParameterGroups() {}
};

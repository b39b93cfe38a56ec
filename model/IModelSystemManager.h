// The project's system manager as the design model's own classes use it: what plug-in components
// get through ISystemManager, plus the lookups and single refreshes the model asks for. Design
// objects keep their manager as an ISystemManager pointer; the model's classes cross-cast it to this
// interface, so that they depend on these calls alone, not on the concrete manager and the user
// interface behind it.
#pragma once

#include "framework/ISystemManager.h"

class CDS_DesignVersion;
class CDS_Layout;
class IChildFrameSink;

// The targets word of the update operations: each bit selects a part of the user interface that
// the update refreshes. 0 selects all of them.
inline constexpr LONG UPDATE_TARGET_RESERVED_1 = 0x1;
inline constexpr LONG UPDATE_TARGET_PROJECT_BROWSER = 0x2;
inline constexpr LONG UPDATE_TARGET_SWEEP_PAGE = 0x4;
// The active child frame's layout, view and graph pages and the document's views.
inline constexpr LONG UPDATE_TARGET_VIEWS = 0x8;
inline constexpr LONG UPDATE_TARGET_RESERVED_10 = 0x10;
inline constexpr LONG UPDATE_TARGET_REPORT = 0x20;
inline constexpr LONG UPDATE_TARGET_RESULTS_PAGE = 0x40;
inline constexpr LONG UPDATE_TARGET_RESERVED_80 = 0x80;
inline constexpr LONG UPDATE_TARGET_PARAMETER_GROUPS = 0x100;
// For parameter notifications only: the parameter is now swept (added to the sweep page), or no
// longer swept (removed from it).
inline constexpr LONG UPDATE_PARAMETER_SWEPT = 0x200;
inline constexpr LONG UPDATE_PARAMETER_NOT_SWEPT = 0x400;
// Selects every part except those whose bits are set.
inline constexpr LONG UPDATE_TARGETS_INVERT = 0x8000;

class IModelSystemManager : public ISystemManager {
public:
    // The object an identifier names, or null.
    virtual IExtObject* GetObjectFromID(DWORD id) = 0;
    // The top-level component of the identifier's design version numbered by its component field,
    // or null.
    virtual IExtObject* GetComponentFromID(DWORD id) = 0;
    // The design version the user works on, or null.
    virtual CDS_DesignVersion* GetCurrentDesignVersion() = 0;

    // The refreshes after a change of an optimization, a design version and a view.
    virtual LONG UpdateObjectInViews(DWORD id, LONG action, LONG targets) = 0;
    virtual LONG UpdateDesignVersion(DWORD id, LONG action, LONG targets) = 0;
    virtual LONG UpdateProjectObject(DWORD id, LONG action, LONG targets) = 0;
    // Makes the iteration current on the layout (the current design version when null); TRUE.
    virtual BOOL SetCurrentIteration(int iteration, CDS_Layout* layout) = 0;
    virtual BOOL RefreshResultViews() = 0;

    // Single refreshes, whatever the targets.
    virtual void UpdateAllBrowserPages() = 0;
    virtual void ShowMainLayout() = 0;
    virtual void UpdateReportTab() = 0;
    virtual void RefillResultsTab() = 0;
    virtual void UpdateSweepPage() = 0;
    virtual void UpdateParameterGroups() = 0;

    // The main window's active child frame, or null.
    virtual IChildFrameSink* GetActiveChildFrame() = 0;

    // The update notices sent between the two belong to one edit of many objects; sets may nest,
    // the outermost counts. Use ModelChangeSet rather than calling them.
    virtual void BeginChangeSet() {}
    virtual void EndChangeSet() {}

protected:
    ~IModelSystemManager() override = default;
};

// The notices sent while one lives form one change set of the manager (none when it is null).
class ModelChangeSet {
public:
    explicit ModelChangeSet(IModelSystemManager* systemManager) : m_pSystemManager(systemManager)
    {
        if (m_pSystemManager != nullptr)
            m_pSystemManager->BeginChangeSet();
    }
    ~ModelChangeSet()
    {
        if (m_pSystemManager != nullptr)
            m_pSystemManager->EndChangeSet();
    }
    ModelChangeSet(const ModelChangeSet&) = delete;
    ModelChangeSet& operator=(const ModelChangeSet&) = delete;

private:
    IModelSystemManager* m_pSystemManager;
};

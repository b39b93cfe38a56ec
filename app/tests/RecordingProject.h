// The active project for dialogs that change a project's objects: a document that records being
// marked modified and asked to update its views, behind a system manager that the application
// services answer while the object lives.
#pragma once

#include "model/CDS_SystemManager.h"
#include "testsupport/ScopedAppServices.h"

namespace vell::test {

class RecordingProject : public ISystemManagerDocument {
public:
    RecordingProject() : m_services(Services(this)) { systemManager.SetDocument(this); }
    ~RecordingProject() { systemManager.SetDocument(nullptr); }
    RecordingProject(const RecordingProject&) = delete;
    RecordingProject& operator=(const RecordingProject&) = delete;

    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return nullptr; }
    CDS_ViewMgr* GetViewMgr() override { return nullptr; }
    BOOL GetSaveMonitorData() override { return FALSE; }
    void SetModifiedFlag(BOOL modified) override { this->modified = modified; }
    void UpdateAllViews() override { ++viewUpdates; }
    CDS_CalculationScheduler* GetCalculationScheduler() override { return nullptr; }

    CDS_SystemManager systemManager;
    BOOL modified = FALSE;
    int viewUpdates = 0;

private:
    static AppServices Services(RecordingProject* project)
    {
        AppServices services = GetAppServices();
        services.activeSystemManager = [project] { return &project->systemManager; };
        return services;
    }

    ScopedAppServices m_services;
};

} // namespace vell::test

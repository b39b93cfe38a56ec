// The active project of the benchmarks that run without the application: a system manager handed to
// the application's services, and a project of one design version around one.
#pragma once

#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"

#include <memory>

namespace vell::bench {

// The system manager the application takes for the active project's; null: no project is active.
inline void SetActiveSystemManager(CDS_SystemManager* systemManager)
{
    vell::AppServices services = vell::GetAppServices();
    services.activeSystemManager = nullptr;
    if (systemManager != nullptr)
        services.activeSystemManager = [systemManager] { return systemManager; };
    vell::SetAppServices(services);
}

// A project of one design version whose system manager is the active one, as the editor has it, for
// the benchmarks that work on a design version without a document around it.
class Project : public ISystemManagerDocument {
public:
    Project() : m_previous(vell::GetAppServices())
    {
        m_systemManager.SetDocument(this);
        SetActiveSystemManager(&m_systemManager);
    }
    // The design versions go while their system manager is still the active one.
    ~Project()
    {
        m_designVersions.reset();
        vell::SetAppServices(m_previous);
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return m_designVersions.get(); }
    CDS_ViewMgr* GetViewMgr() override { return nullptr; }
    BOOL GetSaveMonitorData() override { return FALSE; }
    void SetModifiedFlag(BOOL) override {}
    void UpdateAllViews() override {}
    CDS_CalculationScheduler* GetCalculationScheduler() override { return nullptr; }

    CDS_SystemManager& SystemManager() { return m_systemManager; }
    CDS_DesignVersion& Current() { return *m_designVersions->GetCurrent(); }

private:
    vell::AppServices m_previous;
    CDS_SystemManager m_systemManager;
    std::unique_ptr<CDS_DesignVersionMgr> m_designVersions = std::make_unique<CDS_DesignVersionMgr>();
};

} // namespace vell::bench

// Components placed on a design version's sheet, and a system manager that records what the design
// versions tell the project, for the design version and design version manager tests.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/PARAMETER.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"

#include <string>
#include <vector>

namespace vell::test {

// A component that copies itself, so that design versions holding it can be cloned.
class Part : public CDS_Component {
public:
    explicit Part(const char* label = "", double cost = 0)
    {
        SetLabel(label);
        SetCost(cost);
    }
    IExtObject* Clone() override
    {
        auto* copy = new Part;
        copy->CopyFrom(*this);
        return static_cast<IExtObject*>(copy);
    }
    HWND NotifyWindow() const { return m_hNotifyWindow; }
};

// Places the object as the layout tools do: numbered within the design version, then listed with
// the reference its creation gave.
template <typename Object>
Object* Place(CDS_DesignVersion& designVersion, Object* object)
{
    IExtObject* asObject = static_cast<IExtObject*>(object);
    asObject->AddRef();
    designVersion.Adopt(asObject);
    designVersion.AddTail(asObject);
    return object;
}

// Adds a user parameter as the design version's parameter dialog does: a record bound to a new
// parameter of the type and stored under the parameter's number. Answers the parameter's identifier.
inline DWORD AddUserFloat(CDS_DesignVersion& designVersion, const char* name, double value)
{
    auto* record = new PARAMETER;
    record->m_strName = name;
    record->m_strUnit = "dB";
    record->m_dValue = value;
    record->m_dMin = -100;
    record->m_dMax = 100;
    const DWORD id = designVersion.GetParameterMgr()->AddFloatParameter(&record->m_dValue, name, "dB", -100, 100);
    designVersion.SetParameter(id & 0xFFF, record);
    return id;
}

inline DWORD AddUserString(CDS_DesignVersion& designVersion, const char* name, const char* value)
{
    auto* record = new PARAMETER;
    record->m_strName = name;
    record->m_strValue = value;
    const DWORD id = designVersion.GetParameterMgr()->AddStringParameter(&record->m_strValue, name);
    designVersion.SetParameter(id & 0xFFF, record);
    return id;
}

class DesignSystemManager : public CDS_SystemManager {
public:
    LONG UpdateComponent(DWORD id, LONG action, LONG targets) override
    {
        told.push_back("component " + std::to_string(id) + " " + std::to_string(action) + " " +
                       std::to_string(targets));
        return 1;
    }
    void UpdateReportTab() override { told.push_back("report"); }
    void RefillResultsTab() override { told.push_back("results"); }
    void UpdateSweepPage() override { told.push_back("sweep"); }
    void UpdateParameterGroups() override { told.push_back("groups"); }
    void UpdateAllBrowserPages() override { told.push_back("browser pages"); }
    void ShowMainLayout() override { told.push_back("main layout"); }

    std::vector<std::string> told;
};

} // namespace vell::test

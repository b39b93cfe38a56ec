// A small project for the design version's own lists: components with a swept floating-point
// parameter, an integer parameter and a result, and a system manager that finds them by identifier
// and records the removals it is told of.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "model/CDS_SystemManager.h"

#include <string>
#include <vector>

namespace vell::test {

constexpr DWORD kDesignVersion1 = 0x10000000;

// A component of design version 1 whose "Length" (swept, values 100 * number + i) and "Power"
// (values i * i) cover its iterations; "Count" is an integer parameter.
class Block : public CDS_Component {
public:
    Block(const char* name, int number, int iterations)
    {
        CDS_Component::AddRef();
        IExtObject* self = this;
        self->SetName(name);
        self->SetNumber(number);
        self->SetParentID(kDesignVersion1);
        self->SetIterationCount(iterations);
        m_pLength = AddFloatParameter(&m_dLength, "Length", "m", 0.0, 1.0e6, "Main");
        m_pLength->SetMode(PARAMETER_MODE_SWEEP);
        m_pCount = AddIntegerParameter(&m_nCount, "Count", "", 0, 100, "Main");
        m_pPower = AddResult("Power");
        Fill();
    }

    // Every component, parameter and result takes the count; the values are filled again.
    void Resize(int iterations)
    {
        static_cast<IExtObject*>(this)->SetIterationCount(iterations);
        Fill();
    }

    DWORD LengthID() { return IDOf(m_pLength); }
    DWORD CountID() { return IDOf(m_pCount); }
    DWORD PowerID() { return IDOf(m_pPower); }
    DWORD PortID() { return MakeObjectID(1, static_cast<DWORD>(GetNumber()), OBJECT_KIND_PORT, 1); }

private:
    static DWORD IDOf(IUnknown* object) { return dynamic_cast<IExtObject*>(object)->GetID(); }

    void Fill()
    {
        const int n = static_cast<IExtObject*>(this)->GetIterationCount();
        int count = 0;
        double* power = m_pPower->GetValues(&count);
        for (int i = 0; i < n; ++i) {
            m_pLength->SetIterationValue(i, 100.0 * GetNumber() + i);
            power[i] = static_cast<double>(i) * i;
        }
    }

    double m_dLength = 0.0;
    int m_nCount = 0;
    IParameter* m_pLength = nullptr;
    IParameter* m_pCount = nullptr;
    IResult* m_pPower = nullptr;
};

struct Told {
    std::string what;
    DWORD id;
    LONG action;
    LONG targets;
    bool operator==(const Told&) const = default;
};

// Finds the components it is given, and their parameters and results, as the project's system
// manager does.
class ProjectSystemManager : public CDS_SystemManager {
public:
    explicit ProjectSystemManager(std::vector<CDS_Component*> components = {})
        : m_components(std::move(components))
    {
    }

    IExtObject* GetObjectFromID(DWORD id) override
    {
        for (CDS_Component* component : m_components) {
            IExtObject* asObject = static_cast<IExtObject*>(component);
            if (asObject->GetID() == id)
                return asObject;
            if (IExtObject* found = component->GetParameters()->FindByID(id))
                return found;
            if (IExtObject* found = component->GetResults()->FindByID(id))
                return found;
        }
        return nullptr;
    }
    LONG UpdateGraph(DWORD id, LONG action, LONG targets) override
    {
        told.push_back({"graph", id, action, targets});
        return 1;
    }
    LONG UpdateObjectInViews(DWORD id, LONG action, LONG targets) override
    {
        told.push_back({"optimization", id, action, targets});
        return 1;
    }

    std::vector<Told> told;

private:
    std::vector<CDS_Component*> m_components;
};

} // namespace vell::test

// A component that lives on the stack and a system manager that records what it is told.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/tests/NullSystemManager.h"
#include "platform/com/HResult.h"

#include <string>
#include <vector>

namespace vell::test {

// Holds one reference of itself, as a sheet would, so the count-at-zero rule never deletes it.
class PlacedComponent : public CDS_Component {
public:
    PlacedComponent() { CDS_Component::AddRef(); }
};

struct Notification {
    std::string kind;
    DWORD id;
    LONG action;
    LONG targets;
    bool operator==(const Notification&) const = default;
};

class RecordingSystemManager : public NullSystemManager {
public:
    LONG UpdateObject(DWORD id, LONG action, LONG targets) override { return Note("object", id, action, targets); }
    LONG UpdateParameterGroupsForAction(DWORD id, LONG action, LONG targets) override
    {
        return Note("groups", id, action, targets);
    }
    LONG UpdateComponent(DWORD id, LONG action, LONG targets) override { return Note("component", id, action, targets); }
    LONG UpdatePort(DWORD id, LONG action, LONG targets) override { return Note("port", id, action, targets); }
    LONG UpdateGraph(DWORD id, LONG action, LONG targets) override { return Note("graph", id, action, targets); }
    LONG UpdateResult(DWORD id, LONG action, LONG targets) override { return Note("result", id, action, targets); }
    LONG UpdateParameter(DWORD id, LONG action, LONG targets) override { return Note("parameter", id, action, targets); }

    std::vector<Notification> told;

private:
    LONG Note(const char* kind, DWORD id, LONG action, LONG targets)
    {
        told.push_back({kind, id, action, targets});
        return 1;
    }
};

} // namespace vell::test

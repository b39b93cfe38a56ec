// A component of the calculation benchmarks, defined here so that they need no registered library.
// It is named "Block" and holds one reference of itself, as the sheet it would be placed on does;
// it goes with the last Release. It is ready once per iteration while idle: Calculate does its work
// and marks it calculated, ResetCalculation clears the mark.
#pragma once

#include "framework/CDS_Component.h"
#include "platform/base/Messages.h"

#include <atomic>
#include <memory>

class CalculatedComponent : public CDS_Component {
public:
    CalculatedComponent()
    {
        SetName("Block");
        CDS_Component::AddRef();
    }

    BOOL IsReady() override { return GetState() == CALC_STATE_IDLE && !m_calculated ? TRUE : FALSE; }
    LONG Calculate() override
    {
        Work();
        m_calculated = true;
        return CALC_RESULT_SUCCESS;
    }
    LONG ResetCalculation() override
    {
        m_calculated = false;
        return CDS_Component::ResetCalculation();
    }

    bool Calculated() const { return m_calculated.load(); }

protected:
    // What a calculation costs besides the mark; nothing unless a benchmark says.
    virtual void Work() {}

private:
    std::atomic<bool> m_calculated{false};
};

// Gives the component's own reference back.
struct ReleaseComponent {
    void operator()(CalculatedComponent* component) const { component->Release(); }
};

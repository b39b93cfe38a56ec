// A component library of its own, built like an outside one: it links only the framework and hands
// out its component through a plain factory function.
#include "framework/CDS_Component.h"
#include "framework/IParameter.h"

namespace {

// {3E0B7A51-6C2D-4F19-8A77-2D5C1B9E0F43}
constexpr GUID kGainSignal{0x3E0B7A51, 0x6C2D, 0x4F19, {0x8A, 0x77, 0x2D, 0x5C, 0x1B, 0x9E, 0x0F, 0x43}};

// Reports its gain as a message line; a negative gain is an error.
class GainComponent : public CDS_Component {
public:
    GainComponent()
    {
        SetName("Gain block");
        AddFloatParameter(&m_gain, "Gain", "dB", -10.0, 10.0, "Main");
        AddPort(0, 0.5, "In", 0, &kGainSignal);
        AddPort(2, 0.5, "Out", 1, &kGainSignal);
        AddResult("Level");
    }

    LONG Calculate() override
    {
        if (m_gain < 0)
            return SetError("negative gain");
        GetMessages()->Add("gain applied");
        return CALC_RESULT_MESSAGES;
    }
    BOOL IsReady() override { return GetState() == CALC_STATE_IDLE; }

private:
    double m_gain = 2.0;
};

} // namespace

// The caller holds the one reference it is given.
extern "C" __attribute__((visibility("default"))) IUnknown* CreateGainComponent()
{
    auto* component = new GainComponent;
    IComponent* answer = component;
    answer->AddRef();
    return answer;
}

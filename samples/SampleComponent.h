// What every sample component shares on top of CDS_Component: it keeps the component library loaded
// while it lives, copies itself for the host (Clone), writes its settings with its record, follows
// the calculation contract (ready once per iteration when its connected inputs hold signals) and
// reads and makes sample signals through the signal library manager the host hands it.
//
// A type derives from SampleComponentOf<Type>, builds its parameters, ports, results and graphs in
// its constructor through IComponentDynamic, and implements Compute and SerializeSettings. Its
// calculation reads the bound members at Calculate time, so values a sweep or an optimization loads
// into them for the current iteration are the ones used.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/CDS_Port.h"
#include "platform/base/CArchive.h"

#include <atomic>
#include <span>

struct IComponentGraph;
struct ISignal;

namespace samples {

// Every sample parameter is filed under this category.
inline constexpr const char* SAMPLE_PARAMETER_CATEGORY = "Settings";
// The bounds of the "Samples" parameters: a signal holds at least one sample and at most this many.
inline constexpr int SAMPLE_COUNT_MAX = 1000000;
// The lasers' output powers form one parameter group, each in mW or dBm.
inline constexpr const char* LASER_POWER_GROUP = "Laser power";
inline constexpr const char* POWER_UNITS = "mW\ndBm\n";

class SampleComponent : public CDS_Component {
public:
    SampleComponent();
    ~SampleComponent() override;

    // IExtObject: a new component of the same type with the same contents (the component's copy:
    // catalogue entry, signal library manager, names, ports, parameter modes and per-iteration
    // values, results) and the same settings; reference count 0. Null when the settings do not read
    // back.
    IExtObject* Clone() override;
    // The component's record followed by its settings (the values bound to its parameters, which
    // the parameter records do not hold).
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // ICIDF. Calculate marks the component calculated for this iteration whatever the outcome,
    // then runs Compute. IsReady: idle, not calculated in this iteration, and every connected input
    // holds a signal for the current iteration (unconnected inputs do not hold it back).
    // ResetCalculation also clears the mark.
    LONG Calculate() final;
    BOOL IsReady() override;
    LONG ResetCalculation() override;
    // IComponent. A record that gives a power parameter the other power unit converts its value,
    // bounds and per-iteration values to that unit before it is applied.
    BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) override;

protected:
    virtual SampleComponent* NewOfSameType() const = 0;
    // The type's calculation; CALC_RESULT_SUCCESS, CALC_RESULT_MESSAGES or SetError's answer.
    virtual LONG Compute() = 0;
    // After a calculation that succeeded: each result is reported as changed to the calculation window.
    void ReportResults();
    // Writes or reads the members bound to the type's parameters, as the archive's direction says.
    virtual void SerializeSettings(CArchive& ar) = 0;
    // After the settings were read; types whose contents follow their settings rebuild them here.
    virtual void SettingsLoaded() {}

    template <typename T>
    static void Transfer(CArchive& ar, T& value);
    // An integer "Samples" parameter bound to the member, and its check at calculation time (a loaded
    // or scripted value may lie outside the bounds the editors keep).
    void AddSampleCountParameter(int* samples);
    LONG CheckSampleCount(int samples);
    // A floating-point power parameter in the laser power group, in mW or dBm; and its value in mW
    // whichever unit it has now.
    IParameter* AddPowerParameter(double* value, const char* name, const char* unit, double minimum, double maximum);
    static double PowerInMilliwatts(IParameter* parameter, double value);

    IPort* AddInput(const char* name, const GUID& type, EPortSide side = PORT_SIDE_LEFT, double position = 0.5);
    IPort* AddOutput(const char* name, const GUID& type, EPortSide side = PORT_SIDE_RIGHT, double position = 0.5);

    // The signal at the named input in the current iteration; null when the input is not connected
    // or holds nothing. No reference: the producing component keeps it for the iteration.
    ISignal* InputSignal(const char* port);
    // The samples of that signal. CALC_RESULT_SUCCESS, or the error result with the reason set.
    LONG ReadInput(const char* port, std::span<const double>& samples);
    // Makes a signal of the type through the signal library manager, gives it the samples, keeps it
    // until ReleaseSignals and puts it on the named output for the current iteration.
    // CALC_RESULT_SUCCESS, or the error result with the reason set.
    LONG Emit(const char* port, const GUID& type, std::span<const double> samples);
    // Each sample of the named input times `factor`, put on the named output as a new signal of the
    // type. CALC_RESULT_SUCCESS, or the error result with the reason set.
    LONG EmitScaled(const char* input, const char* output, const GUID& type, double factor);
    // A component that changes optical power by a gain in dB: input "In" and output "Out" of optical
    // power, and the parameter bound to the gain; then the input's samples times 10^(gain/10) on the
    // output.
    void AddOpticalGain(double* gain, const char* name, double minimum, double maximum);
    LONG EmitWithGain(double gain);
    // A laser: output "Out" of optical power and its power parameter, which is answered.
    IParameter* AddLaserOutput(double* power, const char* name, const char* unit, double minimum, double maximum);
    // A new optical power signal of `samples` values, each the power in mW, on the named output,
    // once the sample count is within its bounds.
    LONG EmitPower(const char* output, IParameter* powerParameter, double power, int samples);
    // Puts a signal this component does not own on the named output.
    void Forward(const char* port, ISignal* signal);
    // The current iteration's value of the named result.
    void SetResultValue(const char* name, double value);
    IComponentGraph* FindGraph(const char* name);
    IPort* FindPort(const char* name);

private:
    // Written by the worker that calculates, read by the scheduler's control thread.
    std::atomic<bool> m_calculatedThisIteration{false};
};

template <typename T>
void SampleComponent::Transfer(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// The base of each type: Clone makes a new component of the type.
template <class Type>
class SampleComponentOf : public SampleComponent {
protected:
    SampleComponent* NewOfSameType() const override { return new Type; }
};

// The base of a type whose one setting is a floating-point value, bound to its parameter by the
// type's constructor and written with the record.
template <class Type>
class OneSettingComponentOf : public SampleComponentOf<Type> {
protected:
    explicit OneSettingComponentOf(double initial) : m_setting(initial) {}
    void SerializeSettings(CArchive& ar) final { SampleComponent::Transfer(ar, m_setting); }

    double m_setting;
};

// The base of a laser: its power and "Samples" settings, and a signal of Samples values of that power
// on "Out". The type adds its own parameters after the power's and then the sample count's.
template <class Type>
class LaserComponentOf : public SampleComponentOf<Type> {
protected:
    LaserComponentOf(double power, const char* name, const char* unit, double minimum, double maximum)
        : m_power(power), m_pPower(this->AddLaserOutput(&m_power, name, unit, minimum, maximum))
    {
    }

    LONG Compute() final { return this->EmitPower("Out", m_pPower, m_power, m_samples); }
    void SerializeSettings(CArchive& ar) final
    {
        SampleComponent::Transfer(ar, m_power);
        SerializeOwnSettings(ar);
        SampleComponent::Transfer(ar, m_samples);
    }
    // The type's own settings, written between the power and the sample count.
    virtual void SerializeOwnSettings(CArchive& ar) {}

    double m_power;
    IParameter* m_pPower;
    int m_samples = 16;
};

} // namespace samples

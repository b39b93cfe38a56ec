/*
 * Reads an optical input, reports its average and peak power, in dBm if chosen, and plots the
 * power against the sample index on the "Received power" graph. The results and the graph are made
 * in the constructor and filled by name in Compute. The dBm switch and the label are the stored
 * settings.
 */
#include "Receiver.h"

#include "SampleIds.h"
#include "framework/IComponentGraph.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace samples {

Receiver::Receiver()
{
    AddInput("In", GUID_OpticalPowerSignal);
    AddBooleanParameter(&m_reportInDbm, "Report in dBm", SAMPLE_PARAMETER_CATEGORY);
    AddStringParameter(&m_label, "Label", SAMPLE_PARAMETER_CATEGORY);
    AddResult("Average power");
    AddResult("Peak power");
    AddGraph("Received power", "Sample index", "Power (mW)");
}

double Receiver::Reported(double milliwatts) const
{
    // 10 times log10 of a value in mW gives dBm: 1 mW is 0 dBm and 100 mW is 20 dBm.
    return m_reportInDbm ? 10.0 * std::log10(milliwatts) : milliwatts;
}

LONG Receiver::Compute()
{
    std::span<const double> received;
    if (const LONG failed = ReadInput("In", received))
        return failed;

    const double total = std::accumulate(received.begin(), received.end(), 0.0);
    // An empty input reports 0 for both results, which avoids a division by zero and dereferencing
    // an end iterator.
    const double average = received.empty() ? 0.0 : total / static_cast<double>(received.size());
    const double peak = received.empty() ? 0.0 : *std::max_element(received.begin(), received.end());
    SetResultValue("Average power", Reported(average));
    SetResultValue("Peak power", Reported(peak));

    // The results are set even when the graph is not found.
    if (IComponentGraph* graph = FindGraph("Received power")) {
        std::vector<double> index(received.size());
        std::iota(index.begin(), index.end(), 0.0);
        std::vector<double> power(received.begin(), received.end());
        // The x values are 0, 1, 2 and so on, one per sample, so both buffers have the same point
        // count.
        const int points = static_cast<int>(received.size());
        graph->SetXData(index.data(), points);
        graph->SetYData(power.data(), points);
        graph->SetLabel(m_label);
    }
    return CALC_RESULT_SUCCESS;
}

void Receiver::SerializeSettings(CArchive& ar)
{
    // The two settings are transferred in a fixed order, which the stored data depends on.
    Transfer(ar, m_reportInDbm);
    Transfer(ar, m_label);
}

} // namespace samples

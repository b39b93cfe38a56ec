/*
 * Defines a probe component that reads the samples on its input, sets their count and mean as
 * results, and adds a one-line summary to the messages; its only setting is the data file name.
 */
#include "SignalProbe.h"

#include "framework/IParameter.h"
#include "framework/IPort.h"

#include <limits>
#include <numeric>

namespace samples {

SignalProbe::SignalProbe()
{
    AddInput("In", GUID_AnySignal);
    if (IParameter* dataFile = AddStringParameter(&m_dataFile, "Data file", SAMPLE_PARAMETER_CATEGORY))
        dataFile->SetFileName(TRUE);
    AddResult("Sample count");
    AddResult("Mean");
}

LONG SignalProbe::Compute()
{
    std::span<const double> samples;
    if (const LONG failed = ReadInput("In", samples))
        return failed;

    const double total = std::accumulate(samples.begin(), samples.end(), 0.0);
    // An empty signal has no mean, so NaN is set rather than dividing by zero.
    const double mean = samples.empty() ? std::numeric_limits<double>::quiet_NaN()
                                        : total / static_cast<double>(samples.size());
    SetResultValue("Sample count", static_cast<double>(samples.size()));
    SetResultValue("Mean", mean);

    CString line;
    if (samples.empty())
        line = "0 samples";
    else
        line.Format("%zu samples, mean %f", samples.size(), mean);
    GetMessages()->Add(line);
    // Answers with messages so the summary line is shown, and Calculate still reports the results
    // for this answer.
    return CALC_RESULT_MESSAGES;
}

void SignalProbe::SerializeSettings(CArchive& ar)
{
    Transfer(ar, m_dataFile);
}

} // namespace samples

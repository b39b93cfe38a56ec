#include "graph2d/AxisScale.h"

#include <array>
#include <cmath>
#include <limits>

namespace graph2d {

namespace {

// Decade exponents of the engineering prefixes; the last one only closes the "T" interval.
constexpr std::array<int, 12> kPrefixDecades{-18, -15, -12, -9, -6, -3, 0, 3, 6, 9, 12, 15};
constexpr std::array<char, 11> kPrefixLetters{'a', 'f', 'p', 'n', '\xB5', 'm', ' ', 'k', 'M', 'G', 'T'};

// Ticks closer to zero than this fraction of the step are the zero that lo + i·step missed.
constexpr double kZeroResidue = 1e-9;

// RoundToInt without its 32-bit range: tick positions of a deep zoom into large values need more.
double RoundHalfAway(double x)
{
    return x > 0.0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

double SnapToZero(double tick, double step)
{
    return std::fabs(tick) < step * kZeroResidue ? 0.0 : tick;
}

double TickCount(double lo, double hi, double step)
{
    return std::trunc((hi - lo) / step) + 1.0;
}

// Mantissa and decimal exponent for the two exponent formats. Zero has no decade; it is written
// with mantissa and exponent 0 so that every range across zero labels its zero tick.
void SplitDecade(double v, double* mantissa, double* exponent)
{
    if (v == 0.0) {
        *mantissa = 0.0;
        *exponent = 0.0;
        return;
    }
    double factor = 1.0;
    GetDecadeFactor(v, &factor);
    *mantissa = v / factor;
    *exponent = std::log10(factor);
}

} // namespace

int RoundToInt(double x)
{
    return static_cast<int>(RoundHalfAway(x));
}

void GetDecadeFactor(double v, double* factor)
{
    *factor = std::pow(10.0, std::floor(std::log10(std::fabs(v))));
}

void GetEngineeringPrefix(double v, double* factor, char* letter)
{
    *factor = 1.0;
    *letter = ' ';
    if (v == 0.0)
        return;
    const double decade = std::log10(std::fabs(v));
    for (size_t i = 0; i + 1 < kPrefixDecades.size(); ++i) {
        if (decade >= kPrefixDecades[i] && decade < kPrefixDecades[i + 1]) {
            *factor = std::pow(10.0, kPrefixDecades[i]);
            *letter = kPrefixLetters[i];
            return;
        }
    }
}

CString FormatScaleNumber(double v, int scaleFormat)
{
    CString text;
    double mantissa = 0.0;
    double exponent = 0.0;
    switch (scaleFormat) {
    case kScaleFormatDecimal:
        text.Format("%.10lg", v);
        break;
    case kScaleFormatExponential:
        SplitDecade(v, &mantissa, &exponent);
        text.Format("%.3lfe%.lf", mantissa, exponent);
        break;
    case kScaleFormatEngineering: {
        double factor = 1.0;
        char letter = ' ';
        GetEngineeringPrefix(v, &factor, &letter);
        text.Format("%.10lg %c", v / factor, letter);
        break;
    }
    case kScaleFormatScientific:
        SplitDecade(v, &mantissa, &exponent);
        text.Format("%.3lfx10\\SUP%.1f", mantissa, exponent);
        break;
    default:
        text.Format("%.4lf", v);
        break;
    }
    return text;
}

void ComputeTicks(double minimum, double maximum, double* step, std::vector<double>& ticks)
{
    ticks.clear();
    const double range = maximum - minimum;
    if (!std::isfinite(range) && std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum) {
        // Finite ends further apart than a double holds: the ticks of a tenth of the range, scaled
        // back, keep their round steps. The ticks beyond both ends may overflow; they lie off the axis.
        double tenth = *step / 10.0;
        ComputeTicks(minimum / 10.0, maximum / 10.0, &tenth, ticks);
        *step = tenth * 10.0;
        for (double& tick : ticks)
            tick *= 10.0;
        return;
    }
    if (!std::isfinite(range) || !(range > 0.0))
        return;

    // A rough step that is not positive (or not a number) is as good as none: the range in seven.
    double wanted = 0.0;
    if (!(range > *step) || !(*step > 0.0)) {
        *step = range / 7.0;
        wanted = 7.0;
    } else {
        wanted = RoundHalfAway(range / *step);
    }

    const double power = std::pow(10.0, RoundHalfAway(std::log10(*step)));
    *step = RoundHalfAway(*step / power) * power;
    if (*step == 0.0)
        *step = power;

    double lo = RoundHalfAway(minimum / power) * power;
    double hi = RoundHalfAway(maximum / power) * power;
    double count = TickCount(lo, hi, *step);
    if (0.6 * wanted > count) {
        *step /= 2.0;
        count = TickCount(lo, hi, *step);
    }
    // Keep the list short enough to draw: coarser round steps, the ends on multiples of the step.
    while (count + 2.0 > kMaxScaleTicks) {
        *step *= 10.0;
        lo = RoundHalfAway(minimum / *step) * *step;
        hi = RoundHalfAway(maximum / *step) * *step;
        count = TickCount(lo, hi, *step);
    }
    if (!(count + 2.0 > 0.0))
        return;

    const int n = static_cast<int>(count);
    ticks.reserve(static_cast<size_t>(n) + 2);
    ticks.push_back(SnapToZero(lo - *step, *step));
    for (int i = 0; i < n; ++i)
        ticks.push_back(SnapToZero(lo + i * *step, *step));
    ticks.push_back(SnapToZero(hi + *step, *step));
}

} // namespace graph2d

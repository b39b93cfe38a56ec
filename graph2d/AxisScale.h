// The arithmetic of an axis scale: the text of a scale number in each scale format and the rule
// that turns a rough tick step into a list of round tick values.
#pragma once

#include "platform/base/CString.h"

#include <vector>

namespace graph2d {

// Scale formats, in the order the axis page lists them; any other value prints "%.4lf".
constexpr int kScaleFormatDecimal = 0;
constexpr int kScaleFormatExponential = 1;
constexpr int kScaleFormatEngineering = 2;
constexpr int kScaleFormatScientific = 3;

// A tick list never grows beyond this, however fine the step asked for.
constexpr int kMaxScaleTicks = 1000;

// Halves away from zero; 32-bit, so only for values known to fit.
int RoundToInt(double x);
// factor := 10^floor(log10(|v|)).
void GetDecadeFactor(double v, double* factor);
// The engineering prefix of v: factor 10^d and its letter ('\xB5' for micro, ' ' for none).
void GetEngineeringPrefix(double v, double* factor, char* letter);
// The number text of v in a scale format, without the axis's prefix and suffix.
CString FormatScaleNumber(double v, int scaleFormat);
// The round tick values from one step below minimum to one step above maximum; *step is the rough
// step on the way in and the final step on the way out. An empty list when the range is empty or
// not finite.
void ComputeTicks(double minimum, double maximum, double* step, std::vector<double>& ticks);

} // namespace graph2d

// The value limits of a chart by measure mode.

#include "value_limits.h"

#include "core/format.h"

#include <cfloat>
#include <cmath>

namespace taviro {

namespace {

// The boxes hold single-precision numbers.
constexpr float kAbsLow = -0.3f;
constexpr float kAbsHigh = 3.0f;
constexpr float kPercentLow = 0;
constexpr float kPercentHigh = 120;
// The rows a chart spreads its value range over.
constexpr double kChartRows = 280;

}  // namespace

double clamp_limit(int16_t mode, double value)
{
    const float v = float(value);
    if (mode == 1)
        return v < kPercentLow ? 0.0 : (v >= kPercentHigh ? 120.0 : double(v));
    if (mode == 0)
        return v < kAbsLow ? -0.3 : (v >= kAbsHigh ? 3.0 : double(v));
    return value;
}

bool limit_in_range(int16_t mode, double value)
{
    const float v = float(value);
    if (mode == 1)
        return v >= kPercentLow && v <= kPercentHigh;
    if (mode == 0)
        return v >= kAbsLow && v <= kAbsHigh;
    return true;
}

QString limit_text(int16_t mode, double value)
{
    return format_number(value, mode == 1 ? "0.00" : "0.000");
}

bool range_drawable(double low, double high)
{
    // A NaN fails every comparison, so it is no drawable end either.
    const double span = high - low;
    return std::isfinite(low) && std::isfinite(high) && std::isfinite(span) &&
           std::fabs(span) * kChartRows <= double(FLT_MAX);
}

QString range_refusal(int16_t mode, double low, double high)
{
    // The plain difference: 1.001 - 1.000 falls just short of 0.001.
    if (mode == 1 && (high - low < 0.01 || !range_drawable(low, high)))
        return QStringLiteral("High vaule - low value must >=0.01!");
    if (mode == 0 && (high - low < 0.001 || !range_drawable(low, high)))
        return QStringLiteral("High vaule - low value must >=0.001!");
    return {};
}

}  // namespace taviro

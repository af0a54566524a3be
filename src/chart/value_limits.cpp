// The value limits of a chart by measure mode.

#include "value_limits.h"

#include "core/format.h"

namespace taviro {

double clamp_limit(int16_t mode, double value)
{
    // The box holds a single-precision number.
    const float v = float(value);
    if (mode == 1)
        return v < 0 ? 0.0 : (v >= 120 ? 120.0 : double(v));
    if (mode == 0)
        return v < -0.3f ? -0.3 : (v >= 3.0f ? 3.0 : double(v));
    return value;
}

QString limit_text(int16_t mode, double value)
{
    return format_number(value, mode == 1 ? "0.00" : "0.000");
}

QString span_error(int16_t mode, double low, double high)
{
    // A hair of tolerance, so "1.001" over "1.000" passes as the operator means it.
    constexpr double tolerance = 1e-9;
    if (mode == 1 && high - low < 0.01 - tolerance)
        return QStringLiteral("High vaule - low value must >=0.01!");
    if (mode == 0 && high - low < 0.001 - tolerance)
        return QStringLiteral("High vaule - low value must >=0.001!");
    return {};
}

QString range_refusal(int16_t mode, double low, double high)
{
    // These dialogs compare the plain difference: 1.001 - 1.000 falls just short of 0.001.
    if (mode == 1 && high - low < 0.01)
        return QStringLiteral("High vaule - low value must >=0.01!");
    if (mode == 0 && high - low < 0.001)
        return QStringLiteral("High vaule - low value must >=0.001!");
    return {};
}

}  // namespace taviro

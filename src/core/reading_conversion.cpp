// The shared conversion of one reading.
#include "core/reading_conversion.h"

#include "core/link_helpers.h"
#include "core/shared_state.h"

#include <algorithm>
#include <cmath>

namespace taviro {

double absorbance_of(double transmittance)
{
    if (transmittance <= 0)
        return kAbsorbanceMax;
    double a = std::log10(1.0 / transmittance);
    if (a <= kAbsorbanceMin)
        a = kAbsorbanceMin;
    if (a >= kAbsorbanceMax)
        a = kAbsorbanceMax;
    return a;
}

double percent_t_of(double transmittance)
{
    double p = 100.0 * transmittance;
    if (p <= 0)
        p = 0;
    if (p >= kPercentTMax)
        p = kPercentTMax;
    return p;
}

ReadingConversion convert_with_transmittance(int32_t raw, int32_t dark, double transmittance)
{
    ReadingConversion c;
    // Wrapped readings or darks never overflow the difference.
    c.signal = static_cast<int32_t>(std::clamp<int64_t>(int64_t(raw) - dark, INT32_MIN, INT32_MAX));
    c.transmittance = transmittance;
    c.absorbance = absorbance_of(transmittance);
    c.percent_t = percent_t_of(transmittance);
    return c;
}

ReadingConversion convert_reading(int32_t raw, int32_t dark, double reference)
{
    const double light = reference - static_cast<double>(dark);
    const double signal = static_cast<double>(raw) - static_cast<double>(dark);
    return convert_with_transmittance(raw, dark, light == 0 ? 0.0 : signal / light);
}

ReadingConversion convert_at_target(const SharedState& state, int32_t raw, double previous_transmittance)
{
    const int32_t dark = get_band_dark(state);
    const int index = state.target_wavelength_nm - 320;
    if (state.target_wavelength_nm >= 320 && index < int(state.reference_signal.size()))
        return convert_reading(raw, dark, state.reference_signal[size_t(index)]);
    return convert_with_transmittance(raw, dark, previous_transmittance);
}

}  // namespace taviro

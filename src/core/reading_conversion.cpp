// The shared conversion of one reading.
#include "core/reading_conversion.h"

#include "core/link_helpers.h"
#include "core/shared_state.h"

#include <algorithm>
#include <cmath>

namespace taviro {

// Converts raw counts to transmittance, absorbance and %T, and judges whether a reference was
// taken with light. For a reading at the target wavelength, convert_at_target picks the dark and
// the reference, convert_reading tests the light and forms the ratio, and
// convert_with_transmittance derives the limited figures. The checks over a wavelength or a span
// use the same threshold test as convert_reading. The shared state is only read here; results
// travel back by value.
int32_t ReadingConversion::whole_signal() const
{
    // Wrapped readings or darks never overflow the count.
    return static_cast<int32_t>(std::clamp<double>(signal, INT32_MIN, INT32_MAX));
}

double absorbance_of(double transmittance, double absorbance_max)
{
    // Zero or negative T has no usable logarithm, so it is answered before log10. Otherwise T =
    // 0.01 gives 2, and T = 2 gives about -0.301, which is raised to -0.3.
    if (transmittance <= 0)
        return absorbance_max;
    double a = std::log10(1.0 / transmittance);
    if (a <= kAbsorbanceMin)
        a = kAbsorbanceMin;
    if (a >= absorbance_max)
        a = absorbance_max;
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

namespace {

// The derived figures stay at their default 0, so callers must look at `converted` before using
// them.
ReadingConversion refused(double raw, double dark)
{
    ReadingConversion c;
    c.converted = false;
    c.signal = raw - dark;
    return c;
}

}  // namespace

ReadingConversion convert_with_transmittance(double raw, double dark, double transmittance,
                                             const ConversionLimits& limits)
{
    ReadingConversion c;
    c.signal = raw - dark;
    c.transmittance = transmittance;
    c.absorbance = absorbance_of(transmittance, limits.absorbance_max);
    c.percent_t = percent_t_of(transmittance);
    return c;
}

bool reference_has_light(double reference, double dark)
{
    // The comparison is strict: a difference of exactly 100 counts is still no light.
    return reference - dark > kNoLightCounts;
}

int32_t light_check_dark(const SharedState& state, double nm)
{
    // Rounding first keeps fractions out of the gaps between bands: 379.5 becomes 380 and finds
    // band 1, where the unrounded value would find none.
    const double grid_nm = std::nearbyint(nm);
    constexpr double kLastBandNm = 1100;
    return get_band_dark_at(state, grid_nm > kLastBandNm ? kLastBandNm : grid_nm);
}

bool reference_has_light_at(const SharedState& state, double nm)
{
    const double index = std::nearbyint(nm) - kGridFirstNm;
    // Written as a negated range test so that a NaN wavelength is rejected too, before the index
    // is cast.
    if (!(index >= 0 && index < kGridPoints))
        return false;
    return reference_has_light(state.reference_signal[size_t(index)], light_check_dark(state, nm));
}

std::optional<NmSpan> span_without_light(const SharedState& state, const std::array<double, kGridPoints>& counts,
                                         int first_nm, int last_nm)
{
    std::optional<NmSpan> dark;
    for (int nm = std::max(first_nm, kGridFirstNm); nm <= last_nm && nm < kGridFirstNm + kGridPoints; ++nm) {
        if (reference_has_light(counts[size_t(nm - kGridFirstNm)], light_check_dark(state, nm)))
            continue;
        // The first dark nm opens the span and later ones only move its end, so lit wavelengths
        // may lie inside it: dark at 400 and 410 alone gives 400 to 410.
        if (!dark)
            dark = NmSpan{nm, nm};
        dark->last = nm;
    }
    return dark;
}

ReadingConversion convert_reading(double raw, double dark, double reference, const ConversionLimits& limits)
{
    // Passing this test guarantees a divisor above 100 counts, so the ratio below never divides by
    // zero.
    if (!reference_has_light(reference, dark)) {
        if (limits.refuse_without_reference)
            return refused(raw, dark);
        return convert_with_transmittance(raw, dark, 0.0, limits);
    }
    // With raw 50100, dark 100 and reference 100100, T is 50000 / 100000 = 0.5, giving 50 %T and
    // an absorbance of about 0.301.
    return convert_with_transmittance(raw, dark, (raw - dark) / (reference - dark), limits);
}

ReadingConversion convert_at_target(const SharedState& state, int32_t raw, double previous_transmittance,
                                    const ConversionLimits& limits)
{
    // The dark of the grid point whose reference it is read against.
    const int32_t dark = get_band_dark_at(state, state.target_wavelength_nm);
    const int index = state.target_wavelength_nm - kGridFirstNm;
    if (index >= 0 && index < kGridPoints)
        return convert_reading(raw, dark, state.reference_signal[size_t(index)], limits);
    // Only wavelengths above the grid can be refused here; below it the previous T is used
    // whatever the limits say.
    if (index >= kGridPoints && limits.refuse_without_reference)
        return refused(raw, dark);
    return convert_with_transmittance(raw, dark, previous_transmittance, limits);
}

}  // namespace taviro

#pragma once
// One raw reading as transmittance, absorbance and %T: the one conversion every measurement
// shares, with each caller's limits. T = (raw - dark) / (reference - dark).

#include <array>
#include <cstdint>
#include <optional>

namespace taviro {

struct SharedState;

inline constexpr double kAbsorbanceMin = -0.3;
inline constexpr double kAbsorbanceMax = 4.5;
inline constexpr double kPercentTMax = 120.0;

// A reference whose light (reference less the band's dark) is at most this many counts was taken
// without light. A lamp gives at least 10^6 counts above the dark; a dark signal drifts and
// scatters by a few counts. Within 100 counts of the dark even a reading of 2 A (1 count) could
// not be told from that scatter, and everything at or below the dark counts as no light.
inline constexpr double kNoLightCounts = 100.0;

// The one test of a reference (raw counts) against its dark: false when it was taken without
// light.
bool reference_has_light(double reference, double dark);
// The dark a reference at `nm` is tested against: that of its grid point (nm rounded, as the
// reference is indexed), and above the last band (1101..1110 nm) the last band's, which holds
// the detector's dark there too.
int32_t light_check_dark(const SharedState& state, double nm);
// Whole nm, first..last.
struct NmSpan {
    int first = 0;
    int last = 0;
};
// The first and last nm of first_nm..last_nm (on the 320..1110 nm grid) whose count in `counts`
// (column nm - 320) was taken without light against that nm's band dark; none: all have light.
std::optional<NmSpan> span_without_light(const SharedState& state, const std::array<double, 791>& counts,
                                         int first_nm, int last_nm);
// The same for the reference stored at `nm` (table column nm - 320) and that wavelength's band
// dark; a wavelength outside the table has no reference, so no light.
bool reference_has_light_at(const SharedState& state, double nm);

// What a caller keeps its figures within, and what a reference without light gives it.
struct ConversionLimits {
    // A at or above it becomes it; T <= 0 gives it.
    double absorbance_max = kAbsorbanceMax;
    // False: a reference without light gives T = 0 (runs are refused before they start, so
    // this only keeps a stray reading finite). True: the reading gives no value.
    bool refuse_without_reference = false;
};

// Scans and timed runs.
inline constexpr ConversionLimits kRunLimits{kAbsorbanceMax, false};
// One Read: the main window's live reading, quantitation and protein.
inline constexpr ConversionLimits kReadLimits{kAbsorbanceMax, true};

struct ReadingConversion {
    // False: refused by the limits; then only `signal` is set.
    bool converted = true;
    double signal = 0;         // raw - dark
    double transmittance = 0;  // a fraction
    double absorbance = 0;     // -0.3..absorbance_max
    double percent_t = 0;      // 0..120

    // The signal as a 32-bit count (last_signal).
    int32_t whole_signal() const;
};

// log10(1 / T) limited to -0.3..absorbance_max; absorbance_max when T <= 0.
double absorbance_of(double transmittance, double absorbance_max = kAbsorbanceMax);
// 100 x T limited to 0..120.
double percent_t_of(double transmittance);

// The reading against a reference (both raw counts, less `dark`).
ReadingConversion convert_reading(double raw, double dark, double reference, const ConversionLimits& limits);
// The same with T given (a wavelength without a reference keeps the previous T).
ReadingConversion convert_with_transmittance(double raw, double dark, double transmittance,
                                             const ConversionLimits& limits);
// A reading at target_wavelength_nm against its reference and the band's dark. Below the
// reference grid the previous T is kept; above it, too, unless the limits refuse the reading.
ReadingConversion convert_at_target(const SharedState& state, int32_t raw, double previous_transmittance,
                                    const ConversionLimits& limits = kRunLimits);

}  // namespace taviro

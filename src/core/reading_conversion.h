#pragma once
// One raw reading as transmittance, absorbance and %T: the one conversion every measurement
// shares, with each caller's limits. T = (raw - dark) / (reference - dark).

#include <cstdint>

namespace taviro {

struct SharedState;

inline constexpr double kAbsorbanceMin = -0.3;
inline constexpr double kAbsorbanceMax = 4.5;
inline constexpr double kPercentTMax = 120.0;

// What a caller keeps its figures within, and what a reference without light gives it.
struct ConversionLimits {
    // A at or above it becomes it; T <= 0 gives it.
    double absorbance_max = kAbsorbanceMax;
    // False: a reference equal to the dark gives T = 0, so a run goes on and shows the blocked
    // light. True: the reading gives no value (one Read, which the operator takes again).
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

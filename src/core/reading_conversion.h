#pragma once
// One raw reading as transmittance, absorbance and %T: the conversion every timed measurement
// shares. A reference equal to the dark (no light when the zero was taken) gives T = 0, so the
// run goes on and shows the blocked light instead of dividing by zero.

#include <cstdint>

namespace taviro {

struct SharedState;

inline constexpr double kAbsorbanceMin = -0.3;
inline constexpr double kAbsorbanceMax = 4.5;
inline constexpr double kPercentTMax = 120.0;

struct ReadingConversion {
    int32_t signal = 0;        // raw - dark
    double transmittance = 0;  // a fraction
    double absorbance = 0;     // -0.3..4.5
    double percent_t = 0;      // 0..120
};

// log10(1 / T) limited to -0.3..4.5; 4.5 when T <= 0.
double absorbance_of(double transmittance);
// 100 x T limited to 0..120.
double percent_t_of(double transmittance);

// signal = raw - dark; T = signal / (reference - dark), 0 when the reference equals the dark.
ReadingConversion convert_reading(int32_t raw, int32_t dark, double reference);
// The same with T given (a wavelength without a reference keeps the previous T).
ReadingConversion convert_with_transmittance(int32_t raw, int32_t dark, double transmittance);
// A reading at the target wavelength against its reference and the band's dark; without a
// reference there (outside the grid) the previous T is kept.
ReadingConversion convert_at_target(const SharedState& state, int32_t raw, double previous_transmittance);

}  // namespace taviro

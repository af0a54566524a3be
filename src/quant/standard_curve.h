#pragma once
// The four least-squares standard curve fits, Conc = f(ABS), on plain arrays: no state record,
// no widgets, no messages, so quantitation and protein share them.

#include <cstdint>
#include <optional>
#include <span>

namespace taviro {

// Fit types, the same codes in every dialog, record and report.
inline constexpr int16_t FIT_LINEAR_ZERO = 1;     // Conc = Ka * ABS
inline constexpr int16_t FIT_LINEAR = 2;          // Conc = Ka * ABS + Kb
inline constexpr int16_t FIT_QUADRATIC_ZERO = 3;  // Conc = Ka * ABS^2 + Kb * ABS
inline constexpr int16_t FIT_QUADRATIC = 4;       // Conc = Ka * ABS^2 + Kb * ABS + Kc

// The coefficients a fit type does not use are 0.
struct CurveFit {
    double ka = 0;
    double kb = 0;
    double kc = 0;
    double r_squared = 0;
};

bool fit_through_zero(int fit_type);
bool fit_second_order(int fit_type);
// Fewest standards a fit type takes: 1, 2, 2, 3; 0 for an unknown type.
int minimum_standards(int fit_type);

// True when the curve of `fit_type` gives a finite concentration for every absorbance a reading
// can give (kAbsorbanceMin..kAbsorbanceMax); false for coefficients that are not finite numbers
// or so large that a sample's concentration would overflow.
bool curve_finite_for_readings(int fit_type, const CurveFit& fit);

// Fits the standards abs[i] -> conc[i] (the spans are equally long); `used`, when not empty,
// leaves out every point whose flag is false. The through-zero types add the origin as one more
// point after the last standard. nullopt: the standards allow no fit of that type (all
// concentrations equal, too few distinct absorbances, a singular system, an unknown type, an R²
// that is not a finite number, or a curve that fails curve_finite_for_readings).
std::optional<CurveFit> fit_standard_curve(int fit_type, std::span<const double> abs,
                                           std::span<const double> conc,
                                           std::span<const bool> used = {});

}  // namespace taviro

#pragma once
// The curve's equation, coefficients and R² written under the calibration plot, the exponents
// raised as small "2"s into blanks left for them.

#include <QString>

namespace taviro {

class DrawingSurface;
struct CurveFit;

// "Conc. = Ka * ABS" ... by fit type 1..4, with blanks where the raised "2" goes; "" otherwise.
QString equation_text(int fit_type);

// Where the coefficients go: a line each (quantitation), or one line with five blanks between
// them (protein).
enum class CoefficientLines { OneEach, Shared };

// From (60, 340) in the surface's own font: the equation, the coefficients it uses
// ("Ka = 1.2345") and "R   =0.9987"; a fit type outside 1..4 draws nothing.
void show_equation(DrawingSurface& pic, int fit_type, const CurveFit& fit,
                   CoefficientLines lines = CoefficientLines::OneEach);

}  // namespace taviro

#pragma once
// The protein standard curve on the protein record and the standards table: the fit through the
// shared engine with the table's calculated columns, the axis ranges of both graphs, and the
// equation under the curve.

#include <cstdint>
#include <span>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct CurveFit;
struct ProteinState;

// The curve at absorbance A as the standards table evaluates it: 1: A*Ka; 2: A*Ka + Kb;
// 3: A*Kb + A*(A*Ka); 4: A*Kb + A*(A*Ka) + Kc; 0 for another fit type.
double calculated_conc(int fit_type, const CurveFit& fit, double A);

// Percent coefficient of variation of `values` about `centre`: 100 * sqrt(sum of squared
// deviations / (k - 1)) / centre; 0 when the centre is 0 or there are fewer than two values.
double percent_cv(std::span<const double> values, double centre);

// calcu_1optz, calcu_1opnz, calcu_2optz, calcu_2opnz by fit_type: the through-zero types write
// the origin into entry standard_count of both arrays; the shared fit over the standards' mean
// absorbances; a refusal shows "Invalid input!" and leaves the coefficients and the table as
// they were. Success stores ka, kb, kc and r_squared and fills columns 3 "Cal-Conc." and 4
// "Diff" of rows 1 to standard_row_count and, with three or more replicates, column 5 "%CV" of
// each "Avg" row (replicates' calculated concentrations about the nominal one).
bool protein_fit(ProteinState& p, TextTableModel& fgdData, int16_t fit_type);

// calcu_conc_limite: the ABS and concentration axes from every row 1 to standard_row_count
// (replicates and means) with a tenth's margin and the 0.1 span rule; the difference axis
// symmetric about 0 from the largest |Diff| plus a tenth, 0.001 when that is 0.
void calcu_conc_limite(ProteinState& p, const TextTableModel& fgdData, int16_t flag_fit_type);

// show_equation on the graph picture: the equation with its raised "2", the coefficients on one
// line, then the R² line; a fit type outside 1..4 draws nothing.
void show_protein_equation(DrawingSurface& picProtein, const ProteinState& p, int16_t flag_fit_type);

}  // namespace taviro

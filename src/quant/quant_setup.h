#pragma once
// The result window's preparation on its table models and picture: the empty tables when the
// window loads, and the rebuild of a run from the parameter dialog's standards table.

#include "standard_curve.h"

#include <QString>
#include <cstdint>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct QuantState;
struct SharedState;

// What the rebuild reads of the parameter dialog as it stands: its standards table and whether
// its "Known factor" option is selected; and whether a fit the standards refuse says so (the
// window's own start from the record prepares silently). The fit type, like the standard type
// and number, is the stored one: a tab chosen but not accepted draws nothing the samples, the
// reports and a batch would compute otherwise.
struct QuantDialogSource {
    const TextTableModel* standards = nullptr;
    bool known_factor_option = false;
    bool tell_refused_fit = true;
};

// The standards table's row label: " 1  V".
QString standard_row_label(int number);

// init_data_area: fgdData 21 x 3 and fgdSample 120 x 3, columns 1500 twips wide, emptied, with
// their heading rows, and no run: the row counts and the standards and samples read 0, no
// standard to read and no valid curve until a run is prepared.
void init_data_area(QuantState& q, TextTableModel& fgdData, TextTableModel& fgdSample);

// The cells reload_parameter gives the dialog's standards table from the record, by the stored
// standard type: rows 1 to standard_count with the concentration (general number text) and, for
// keyed-in absorbances, the absorbance ("0.000"); for known factors Ka, Kb and Kc in row 1 as
// far as the fit type uses them. Cells the table does not have are left out.
void fill_standards_from_record(const QuantState& q, TextTableModel& standards);

// The known factors of the dialog's factor row for fit tab `fit_tab`: Ka from cell (1, 1), Kb from
// (1, 2) for tabs 2 to 4, Kc from (1, 3) for tab 4, the others 0.
CurveFit known_factors(const TextTableModel& standards, int16_t fit_tab);

// Known factors as OK and "Clear data" take them: known_factors_drawable over the record's ABS
// axis, as typed and as a batch keeps them (15 significant digits), so a batch saved with them
// loads back.
bool known_factors_kept(const QuantState& q, int16_t fit_tab, const CurveFit& fit);

// "Clear data" rebuilds by the stored standard type and number, so a dialog whose standard type
// differs, or whose standard number is lower while its type reads standards rows, holds a table
// they would misread: the message that waits for OK ("" when the dialog agrees with the record).
// `dialog_type` is the selected option (0..2, -1 none), `dialog_number` the standard number box's value.
QString quant_clear_layout_refusal(const QuantState& q, int dialog_type, double dialog_number);

// What "Clear data" must refuse before quant_clear_form: the first value it would copy that OK
// does not keep, as OK's message ("" when none). By the stored standard type, number and fit type: a
// concentration out of range, a keyed-in absorbance out of range, or known factors that fail
// known_factors_kept ("Invalid input!").
QString quant_clear_refusal(const QuantState& q, const QuantDialogSource& dialog);

// clear_form without the toolbar (the window enables Setup, Zero and Read afterwards): a new run
// that holds nothing of the one before. The run counters and both tables' rows back to 0, no
// valid curve until a fit or known factors give one, both tables emptied, and by the stored
// standard type, number and fit type the concentrations, keyed-in absorbances or factors taken from the
// dialog's table (a cell the table no longer has reads as empty). Standards to read start with
// no absorbances and no coefficients; keyed-in absorbances are fitted (their rows counted for
// the reports, a refused fit leaves no coefficients) and, like known factors, give the axes,
// the curve and its equation on picQuant. Without a curve picQuant shows the empty chart.
void quant_clear_form(SharedState& state, const QuantDialogSource& dialog, TextTableModel& fgdData,
                      TextTableModel& fgdSample, DrawingSurface& picQuant);

// The run the stored parameters prepare, as OK with the dialog unchanged does but without a box:
// quant_clear_form from fill_standards_from_record and the stored standard type. The
// window's load runs it, so a window chosen again shows all it holds.
void quant_start_from_record(SharedState& state, TextTableModel& fgdData, TextTableModel& fgdSample,
                             DrawingSurface& picQuant);

}  // namespace taviro

#pragma once
// The quantitation report on paper and in the preview, its calibration curve, the window's two
// quick prints and the export's sheets. None of them loads the parameter dialog: the caller
// hands over what it shows, or the stored values when it is not loaded.

#include "core/report_texts.h"
#include "quant/standard_curve.h"
#include "report/report_frame.h"
#include "report/spreadsheet_export.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct QuantState;
struct SharedState;

struct QuantReportInput {
    ReportTexts header;
    // The dialog's "Known factor" option: the curve is drawn without the standards.
    bool known_factor_option = false;
    const TextTableModel* standards = nullptr;  // fgdData
    const TextTableModel* samples = nullptr;    // fgdSample
};

// The calibration curve and the standards in the report graph's plot box (x 100..380,
// y 240..520 units of `u` twips); nothing while the record holds no valid curve. `printer` draws the parabola's segments one unit right and
// down, as paper does. Columns and rows are computed in double and limited before rounding; an
// empty axis span pins them to the left or bottom edge and shows the one-time "Divide by zero"
// box through `warned`.
void draw_report_curve(DrawingSurface& s, double u, const QuantState& q, bool known_factor_option, bool printer,
                       bool& warned);

// From "Fit type = ..." down at x units (of `u` twips), each line under the one before; the
// raised "2"s stand in the blanks after the first "ABS" and after "R". Without a curve (`fit`
// empty: the window shows none) the fit type line alone. Ends at the left edge under the block;
// a fit type outside 1..4 prints nothing. Both assays' reports print it.
void print_fit_block(DrawingSurface& s, double u, double x, int fit_type, const std::optional<CurveFit>& fit);

// The export's "Equation" sheet: the equation, its coefficients and R2; no rows for a fit type
// outside 1..4 or without a curve.
ExportSheet equation_sheet(int fit_type, const std::optional<CurveFit>& fit);

// The curve the window shows, which reports and exports print: none while it shows none.
std::optional<CurveFit> shown_curve(bool curve_valid, const CurveFit& fit);

// The whole report; paper ends the document, the preview sets report_page_offset.
void draw_quant_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                       const QuantReportInput& input, const ReportFrameOptions& frame_options = {});
// QuickPrintGraph: the graph with its fit block on one page.
void draw_quant_graph_quick_print(DrawingSurface& surface, SharedState& state, const QuantReportInput& input);
// QuickPrintData: the marked rows of the tab shown (1 standards, 2 samples).
void draw_quant_data_quick_print(DrawingSurface& surface, const SharedState& state, const QuantReportInput& input,
                                 int tab);

// The export's sheets in the order they are added: "Equation", "Sample data", "Standard data".
std::vector<ExportSheet> quant_sheets(const QuantState& q, const QuantReportInput& input);

// The window's procedures: printer jobs (failures reported as every print's), the preview.
void quant_print_report(SharedState& state, const QuantReportInput& input);
void quant_report_make(SharedState& state, float zoom_factor, const QuantReportInput& input);
void quant_quick_print_graph(SharedState& state, const QuantReportInput& input);
void quant_quick_print_data(const SharedState& state, const QuantReportInput& input, int tab);

}  // namespace taviro

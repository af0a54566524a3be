// The quantitation report, its preview, the calibration curve on paper, the quick prints and the
// export's sheets.
#include "quant/quant_report.h"

#include "quant/calibration_plot.h"
#include "quant/equation_display.h"
#include "quant/quant_calc.h"
#include "quant/standard_curve.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <algorithm>

namespace taviro {
namespace {

// Draws the quantitation results for the printer, the preview and the quick prints, and builds the
// sheets for export. The full report and the graph quick print share draw_graph, and the tables
// share print_table, so a layout change there shows in several outputs. Settings, factors and axes
// come from the shared record, table texts from the grids in the input, and the marks in peak_rows
// and valley_rows decide which standards and samples are printed. The steps pass the surface's
// current position on to one another, so their order matters and each must leave it where the next
// begins.
const QColor kCurve(255, 0, 0);
const QColor kStandard(0, 0, 255);
const QString kFirstTerm = QStringLiteral("Conc. = Ka * ABS");
constexpr double kLeftBlock = ReportFrame::kSectionLeft;              // 50
constexpr double kRightBlock = ReportFrame::kTextWidth / 2 - 40;      // 300

// Indexed by fit type minus 1, so the order follows types 1 to 4; print_fit_block checks the range
// first.
const char* const kFitNames[4] = {"1st order through zero", "1st order not through zero", "2nd order through zero",
                                  "2nd order not through zero"};

// Four decimals: a Ka of 1.23456 prints as "Ka = 1.2346".
QString factor_line(const char* name, double value)
{
    return QString::fromLatin1(name) + QStringLiteral(" = ") + format_number(value, QStringLiteral("0.0000"));
}

// Gives no fit while the curve is invalid, so old factors left in the record are not printed.
std::optional<CurveFit> fit_of(const QuantState& q)
{
    return shown_curve(q.curve_valid, CurveFit{q.ka, q.kb, q.kc, q.r_squared});
}

void print_parameter_block(ReportFrame& frame, const QuantState& q)
{
    QStringList lines = {
        QStringLiteral("Function = QUANTITATIVE"),
        "Wavelength = " + format_number(val(q.wavelength_text), "0") + " nm",
        "Low value = " + format_number(q.low_value, "0.000") + " ABS",
        "High value = " + format_number(q.high_value, "0.000") + " ABS",
        "Unit = " + q.unit,
    };
    const char* const types[3] = {"Known Conc. and read ABS", "Known Conc. and keyin ABS", "Known factor"};
    // Guards the array index; a type outside 0 to 2 leaves the line out.
    if (q.standard_type >= 0 && q.standard_type <= 2)
        lines << QStringLiteral("Standard type = ") + QString::fromLatin1(types[q.standard_type]);
    lines << "Standard number = " + format_number(q.standard_count, "0");
    frame.parameter_settings(lines);
    print_fit_block(frame.surface(), frame.u(), 430, q.fit_type, fit_of(q));
}

// The graph: frame, labels and titles, then the curve with its standards.
void draw_graph(SharedState& state, ReportFrame& frame, const QuantReportInput& input, bool printer)
{
    const QuantState& q = state.quant_state;
    ReportGraphArea area;
    area.y_title = QStringLiteral("(ABS)");
    const std::array<double, 6> ys = ReportFrame::graph_y_values(q.high_value, q.low_value);
    for (int i = 0; i < 6; ++i)
        area.y_labels[size_t(i)] = format_number(ys[size_t(i)], "#0.000");
    // Six labels, 56 units apart, run from 100 to 380, where the curve's right edge lies. An axis
    // from 0 to 10 gets a step of 2 and the labels 0, 2, 4, 6, 8 and 10.
    const double step = (q.conc_axis_max - q.conc_axis_min) / 5;
    for (int i = 0; i <= 5; ++i)
        area.x_labels.push_back({100.0 + 56 * i, format_number(i * step + q.conc_axis_min, "###0.000")});
    area.x_title = QStringLiteral("Conc(") + q.unit + QStringLiteral(")");
    frame.graph_area(area);
    draw_report_curve(frame.surface(), frame.u(), q, input.known_factor_option, printer, state.prt_pixel_y_warned);
}

// One two-block table: the headings twice on one line, then the marked rows, two to a line,
// numbered by the rows printed.
void print_table(ReportFrame& frame, const QStringList& headings, const TextTableModel* grid, const MarkRow* marks,
                 int row_count)
{
    DrawingSurface& s = frame.surface();
    // Both headings must stand on one line, so its height is kept, the right one is printed back
    // at that height, and the position is then set below the line.
    const double y = s.current_y();
    s.move_to(frame.at(kLeftBlock), y);
    print_zone_line(s, headings);
    const double below = s.current_y();
    s.move_to(frame.at(kRightBlock), y);
    print_zone_line(s, headings);
    s.set_current_y(below);
    double line_y = below;
    int n = 0;
    for (int k = 0; k < row_count; ++k) {
        // Unmarked rows are skipped without using up a number: with rows 1 and 3 marked, row 3 is
        // printed as number 2.
        if (!marks[k].selected)
            continue;
        // Grid row 0 is the heading, so mark k belongs to grid row k + 1.
        const QStringList items = {str_number(n + 1), grid_cell_text(grid, k + 1, 1), grid_cell_text(grid, k + 1, 2)};
        // An even n opens a new line on the left. The page break is checked here and not for the
        // right half, so a pair is not split between pages.
        if (n % 2 == 0) {
            frame.row_break_check();
            line_y = s.current_y();
            s.set_current_x(frame.at(kLeftBlock));
            print_zone_line(s, items);
        } else {
            // The right half goes back up to the line of its partner; afterwards the position
            // returns below that line, ready for the next pair.
            const double next = s.current_y();
            s.move_to(frame.at(kRightBlock), line_y);
            print_zone_line(s, items);
            s.set_current_y(next);
        }
        ++n;
    }
}

int standard_rows(const SharedState& state)
{
    // Limited to the number of marks, because print_table indexes the marks up to this count. The
    // marks of the standards are in peak_rows.
    return std::clamp<int>(state.quant_state.standard_row_count, 0, int(state.peak_rows.size()));
}

int sample_rows(const SharedState& state)
{
    // Same limit for the samples, whose marks are in valley_rows.
    return std::clamp<int>(state.quant_state.sample_row_count, 0, int(state.valley_rows.size()));
}

const QStringList kStandardHeadings = {QStringLiteral("No."), QStringLiteral("Conc."), QStringLiteral("Value")};
const QStringList kSampleHeadings = {QStringLiteral("No."), QStringLiteral("Value"), QStringLiteral("Conc.")};

}  // namespace

void draw_report_curve(DrawingSurface& s, double u, const QuantState& q, bool known_factor_option, bool printer,
                       bool& warned)
{
    const int t = q.fit_type;
    // Without a usable fit neither the curve nor the standards are drawn; the frame and labels
    // from draw_graph remain.
    if (t < 1 || t > 4 || !q.curve_valid)
        return;
    const PlotAxes axes = quant_axes(q);
    empty_span_warning(axes, warned);
    const bool second = fit_second_order(t);
    // The ABS range is walked in 280 steps, one unit of height each: from 0 to 1.4 ABS a step is
    // 0.005.
    const double step = (q.high_value - q.low_value) / 280;
    // Report columns are the plot's chart columns moved 40 units right, rows 220 units down.
    int prev = 0;
    for (int i = 0; i <= 280; ++i) {
        const double a = q.low_value + i * step;
        const double c = second ? q.ka * a * a + q.kb * a + q.kc : q.ka * a + q.kb;
        // The curve is traced by absorbance, so each row gets its concentration as a column. The
        // limits 59 and 340 become 99 and 380 after the shift, the two values tested below.
        const int x = conc_to_x(c, axes, 59, 340) + 40;
        if (i > 0) {
            // A piece whose two ends both sit on the same limit column lies outside the
            // concentration axis. It is drawn black instead of red, while a piece that just
            // reaches or leaves the limit stays red.
            const bool on_clamp = x == prev && (x == 99 || x == 380);
            const QColor color = on_clamp ? QColor(Qt::black) : kCurve;
            // On the printer, second order pieces are set one unit further right and down than in
            // the other cases.
            if (second && printer)
                s.line((prev + 1) * u, (522 - i) * u, (x + 1) * u, (521 - i) * u, color);
            else
                s.line(prev * u, (521 - i) * u, x * u, (520 - i) * u, color);
        }
        // The next piece starts where this one ended; at i = 0 there is no previous point, so
        // nothing is drawn.
        prev = x;
    }
    if (known_factor_option)
        return;
    const int n = std::clamp<int>(q.standard_count, 0, 20);
    for (int k = 0; k < n; ++k) {
        // The left limit depends on the order of the fit in the same way as in draw_op, which
        // keeps the standards on paper in step with the plot on screen.
        const int x = conc_to_x(q.standard_conc[size_t(k)], axes, second ? 59 : 60, 340) + 40;
        const int y = abs_to_y(q.standard_abs[size_t(k)], axes) + 220;
        s.box((x - 1) * u, (y - 1) * u, (x + 3) * u, (y + 3) * u, kStandard);
    }
}

std::optional<CurveFit> shown_curve(bool curve_valid, const CurveFit& fit)
{
    if (!curve_valid)
        return std::nullopt;
    // Both the printed fit block and the equation sheet take this optional, so an empty one
    // suppresses the equation and factors in either.
    return fit;
}

void print_fit_block(DrawingSurface& s, double u, double x, int fit_type, const std::optional<CurveFit>& shown)
{
    const int t = fit_type;
    if (t < 1 || t > 4)
        return;
    s.set_current_x(x * u);
    s.print_text(QStringLiteral("Fit type = ") + QString::fromLatin1(kFitNames[t - 1]));
    // With no curve just the type name is printed, and the horizontal position goes back to 0 for
    // whatever follows.
    if (!shown) {
        s.move_to(0, s.current_y());
        return;
    }
    const CurveFit& fit = *shown;
    const double y0 = s.current_y();
    s.move_to(x * u, y0);
    s.print_text(equation_text(t));
    if (fit_second_order(t)) {
        // The exponent is printed separately, 3 units higher and right after the first term. Its
        // place is measured from kFirstTerm, so the equation text has to begin with exactly those
        // characters.
        s.move_to(x * u + s.text_width(kFirstTerm), y0 - 3 * u);
        s.print_text(QStringLiteral("2"));
    }
    // The exponent has moved the position, so the factor lines are placed from the saved y0, one
    // text height further down.
    s.move_to(x * u, y0 + s.text_height(kFirstTerm));
    QStringList factors = {factor_line("Ka", fit.ka)};
    // Type 1 lists Ka, types 2 and 3 Ka and Kb, type 4 Ka, Kb and Kc.
    if (t >= 2)
        factors << factor_line("Kb", fit.kb);
    if (t == 4)
        factors << factor_line("Kc", fit.kc);
    for (const QString& line : factors) {
        s.set_current_x(x * u);
        s.print_text(line);
    }
    const double y1 = s.current_y();
    s.move_to(x * u, y1);
    s.print_text(QStringLiteral("R   = ") + format_number(fit.r_squared, QStringLiteral("0.0000")));
    // Taken before the raised 2 is printed, so that the block ends below the R line and not at the
    // exponent's height. The spaces after R in the text leave room for the 2.
    const double below = s.current_y();
    s.move_to(x * u + s.text_width(QStringLiteral("R")), y1 - 3 * u);
    s.print_text(QStringLiteral("2"));
    s.move_to(0, below);
}

ExportSheet equation_sheet(int fit_type, const std::optional<CurveFit>& shown)
{
    ExportSheet equation;
    equation.name = QStringLiteral("Equation");
    const int t = fit_type;
    // Without a valid curve the sheet is still returned, with its name and no rows, so the export
    // keeps its three sheets.
    if (t >= 1 && t <= 4 && shown) {
        const CurveFit& fit = *shown;
        // A cell holds plain text, so the exponent is written inline as "ABS2" instead of being
        // raised.
        const QString texts[4] = {QStringLiteral("Conc. = Ka * ABS"), QStringLiteral("Conc. = Ka * ABS + Kb"),
                                  QStringLiteral("Conc. = Ka * ABS2    + Kb * ABS"),
                                  QStringLiteral("Conc. = Ka * ABS2    + Kb * ABS + Kc")};
        equation.rows.push_back({texts[t - 1]});
        equation.rows.push_back({factor_line("Ka", fit.ka)});
        if (t >= 2)
            equation.rows.push_back({factor_line("Kb", fit.kb)});
        if (t == 4)
            equation.rows.push_back({factor_line("Kc", fit.kc)});
        equation.rows.push_back({QStringLiteral("R2   =") + format_number(fit.r_squared, QStringLiteral("0.0000"))});
    }
    return equation;
}

void draw_quant_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                       const QuantReportInput& input, const ReportFrameOptions& frame_options)
{
    const QuantState& q = state.quant_state;
    // Works on a copy: the date and page number settings of the record replace those passed in,
    // and the other options stay as given unless set below.
    ReportFrameOptions options = frame_options;
    options.print_date = q.print_date == 1;
    options.print_page_number = q.print_page_number == 1;
    options.page_gap_moves_position = true;
    // The frame gets a pointer into the shared state here, so the state must outlive it; a printed
    // report does not touch the preview's page offset.
    if (target == ReportTarget::Preview)
        options.report_page_offset = &state.report_page_offset;

    ReportFrame frame(surface, target, zoom, options);
    frame.start();
    frame.header_block(input.header);
    frame.graph_section_title();
    if (q.print_parameter == 1)
        print_parameter_block(frame, q);
    draw_graph(state, frame, input, target == ReportTarget::Printer);
    // Drawing the graph leaves the position wherever its last text or line ended, so the tables'
    // start is set explicitly.
    surface.set_current_y(frame.at(ReportFrame::kTablesBelowGraph));

    // The preview sets the tables a size smaller than paper.
    const double table_points = target == ReportTarget::Preview ? 11 : 12;
    if (q.print_standard_data == 1) {
        frame.set_font_size(table_points);
        frame.section_title(QStringLiteral("Standard data"));
        print_table(frame, kStandardHeadings, input.standards, state.peak_rows.data(), standard_rows(state));
        surface.blank_line();
    }
    // Set again because the standards block, which also sets it, may have been skipped.
    frame.set_font_size(table_points);
    frame.section_title(QStringLiteral("Sample data"));
    print_table(frame, kSampleHeadings, input.samples, state.valley_rows.data(), sample_rows(state));
    surface.blank_line();
    surface.blank_line();
    frame.end();
}

void draw_quant_graph_quick_print(DrawingSurface& surface, SharedState& state, const QuantReportInput& input)
{
    QuickPrintFrame frame(surface, 16);
    // Passes true for the printer, so second order curves get the same offset as in the printed
    // report.
    draw_graph(state, frame, input, true);
    frame.set_font_size(8);
    surface.set_current_y(frame.at(570));
    print_fit_block(surface, frame.u(), 100, state.quant_state.fit_type, fit_of(state.quant_state));
    frame.end();
}

void draw_quant_data_quick_print(DrawingSurface& surface, const SharedState& state, const QuantReportInput& input,
                                 int tab)
{
    QuickPrintFrame frame(surface, 12);
    // Tab 1 prints the standards and tab 2 the samples; another value leaves the page without a
    // table.
    if (tab == 1)
        print_table(frame, kStandardHeadings, input.standards, state.peak_rows.data(), standard_rows(state));
    else if (tab == 2)
        print_table(frame, kSampleHeadings, input.samples, state.valley_rows.data(), sample_rows(state));
    surface.blank_line();
    frame.end();
}

std::vector<ExportSheet> quant_sheets(const QuantState& q, const QuantReportInput& input)
{
    std::vector<ExportSheet> sheets;
    sheets.push_back(equation_sheet(q.fit_type, fit_of(q)));
    // The export goes by the record's sample and standard counts and is given no marks, unlike the
    // printed tables, which leave unmarked rows out.
    sheets.push_back(grid_export_sheet(QStringLiteral("Sample data"), input.samples, q.sample_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Standard data"), input.standards, q.standard_count));
    return sheets;
}

void quant_print_report(SharedState& state, const QuantReportInput& input)
{
    // Paper uses a fixed zoom of 1; the preview runs the same drawing function with the caller's
    // zoom, so both share one layout.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Quantitative report")),
                  [&](DrawingSurface& s) { draw_quant_report(s, ReportTarget::Printer, 1.0f, state, input); });
}

void quant_report_make(SharedState& state, float zoom_factor, const QuantReportInput& input)
{
    draw_report_preview(state, [&](DrawingSurface& s) {
        draw_quant_report(s, ReportTarget::Preview, zoom_factor, state, input);
    });
}

void quant_quick_print_graph(SharedState& state, const QuantReportInput& input)
{
    run_print_job(print_job_name(state.software_name, QStringLiteral("Quantitative graph quick print")),
                  [&](DrawingSurface& s) { draw_quant_graph_quick_print(s, state, input); });
}

void quant_quick_print_data(const SharedState& state, const QuantReportInput& input, int tab)
{
    // The tab is handed in by the caller, so this function needs no access to the window.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Quantitative data quick print")),
                  [&](DrawingSurface& s) { draw_quant_data_quick_print(s, state, input, tab); });
}

}  // namespace taviro

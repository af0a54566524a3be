// The protein report, its preview, the quick prints, the parameter printout and the export.

#include "protein_report.h"

#include "dlgProtein.h"
#include "protein_assays.h"

#include "quant/calibration_plot.h"
#include "quant/quant_report.h"
#include "quant/standard_curve.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"
#include "report/report_frame.h"
#include "report/spreadsheet_export.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

// Draws the protein results for paper, preview and quick prints, and gathers them for the
// parameter printout and the workbook. The report and the graph quick print share graph_block, and
// both kinds of data page share table_rows, so a change there shows in each output. Positions are
// in layout units that frame.at() converts to the surface's own. Values come from the record's
// axes, coefficients and row counters and from the text of the two grids; the dialog, when given,
// supplies header texts and the assay name.
const QColor kCurveColor(255, 0, 0);
const QColor kReplicateColor(0, 0, 255);

// bottom - round(extent * (v - lo) / span), the offset clamped to 0..extent before rounding;
// an empty span or a value that is not a number gives the bottom.
double value_to_row(double v, double lo, double hi, double bottom, double extent)
{
    const double span = hi - lo;
    if (span == 0)
        return bottom;
    const double t = extent * (v - lo) / span;
    if (std::isnan(t))
        return bottom;
    return bottom - round_to_long(std::clamp(t, 0.0, extent));
}

// 99 + round(280 * (c - conc_axis_min) / span) limited to lo..hi, clamped before rounding; an
// empty span or a value that is not a number gives lo.
double conc_to_column(double c, const ProteinState& p, double lo, double hi)
{
    const double span = p.conc_axis_max - p.conc_axis_min;
    if (span == 0)
        return lo;
    const double t = 280 * (c - p.conc_axis_min) / span;
    if (std::isnan(t))
        return lo;
    return 99 + round_to_long(std::clamp(t, lo - 99, hi - 99));
}

void put(DrawingSurface& s, double x, double y, const QString& text)
{
    s.move_to(x, y);
    s.print_text(text);
}

QString conc_caption(const ProteinState& p)
{
    return QStringLiteral("Conc(") + p.unit + QLatin1Char(')');
}

// Goes by position, not by label: each standard takes its replicates plus one row, so with three
// replicates rows 4 and 8 are averages. Row 0 would match as well, which is why the loops that use
// this start at 1.
bool is_average_row(const ProteinState& p, int r)
{
    return r % (std::max<int>(p.standard_replicates, 1) + 1) == 0;
}

// Limits a row counter to the last row the grid really has. The grid needs at least its heading
// row, since a clamp with an upper bound below zero is undefined.
int rows_in_use(int count, const TextTableModel& t)
{
    return std::clamp(count, 0, t.rows() - 1);
}

// The graph block of both report graphs in units u (font 8), then the curve and the points.
// `preview` draws the preview's curve: 280 values held inside the box.
void graph_block(ReportFrame& frame, SharedState& state, const TextTableModel& fgdData, bool preview)
{
    const ProteinState& p = state.protein_state;
    DrawingSurface& s = frame.surface();
    const auto at = [&frame](double units) { return frame.at(units); };

    ReportGraphArea area;
    area.y_title = QStringLiteral("(ABS)");
    const auto ys = ReportFrame::graph_y_values(p.high_value, p.low_value);
    for (int i = 0; i < 6; ++i)
        area.y_labels[std::size_t(i)] = format_number(ys[std::size_t(i)], "#0.000");
    // Five steps give six labels, 56 units apart over the 280-unit axis. A range from 0 to 10 is
    // labelled 0, 2, 4, 6, 8 and 10 at columns 100 to 380.
    const double step_c = (p.conc_axis_max - p.conc_axis_min) / 5;
    for (int i = 0; i <= 5; ++i)
        area.x_labels.emplace_back(100 + 56 * i, format_number(p.conc_axis_min + i * step_c, "###0.000"));
    area.x_title = conc_caption(p);
    frame.graph_area(area);

    put(s, at(100), at(565), QStringLiteral("Difference"));
    // The difference box is 140 units high and its middle line is fixed at 650. That line marks
    // zero when the ends of the difference axis are equal and opposite.
    s.box(at(100), at(580), at(380), at(720), Qt::black);
    s.line(at(100), at(650), at(380), at(650), color_from_rgb(state.curve_colors[0]));
    // Ticks stand 7 units apart. Each fourth one on the left is longer, which makes 28 units, and
    // each eighth one at the bottom, which makes 56, matching the spacing of the labels drawn
    // below.
    for (int i = 0; i <= 20; ++i)
        s.line(at(i % 4 == 0 ? 90 : 95), at(580 + 7 * i), at(99), at(580 + 7 * i), Qt::black);
    for (int i = 0; i <= 40; ++i)
        s.line(at(100 + 7 * i), at(721), at(100 + 7 * i), at(i % 8 == 0 ? 730 : 725), Qt::black);
    const QString caption = conc_caption(p);
    put(s, at(380) - s.text_width(caption), at(745), caption);
    const double step_d = (p.diff_axis_max - p.diff_axis_min) / 5;
    for (int i = 0; i <= 5; ++i) {
        // Counts down from the maximum because rows grow downwards on the page. The width is
        // subtracted so that the labels end at column 85, clear of the ticks.
        const QString d = format_number(p.diff_axis_max - i * step_d, "#0.000");
        put(s, at(85) - s.text_width(d), at(574 + 28 * i), d);
        const QString c = format_number(p.conc_axis_min + i * step_c, "###0.000");
        put(s, at(100 + 56 * i) - s.text_width(c) / 2, at(730), c);
    }

    empty_span_warning(PlotAxes{p.low_value, p.high_value, p.conc_axis_min, p.conc_axis_max}, state.prt_pixel_y_warned);
    const int rows = rows_in_use(p.standard_row_count, fgdData);
    const QColor average = color_from_rgb(state.curve_colors[0]);

    // The curve and the standards' points (print_draw_curve / report_draw_curve), as the window
    // draws them: with a valid curve only.
    const int fit = p.fit_type;
    if (fit >= 1 && fit <= 4 && p.curve_valid) {
        // The constant term is added for all four types, unlike in sample_conc. The drawn curve
        // therefore matches the calculated concentrations of the through-zero types as long as the
        // record holds kb as 0 for type 1 and kc as 0 for type 3.
        const bool second = fit >= 3;
        // The curve is traced up the absorbance axis, one unit row per step, and the fit gives the
        // column. With an axis from 0 to 2.8 a step is 0.01, so j = 100 stands for absorbance 1.0
        // at row 420, before any shift.
        const double step = (p.high_value - p.low_value) / 280;
        const int last = preview ? 279 : 280;
        const double left = preview ? 100 : 99;
        const double black_left = preview ? 100 : (second ? 99 : 100);
        const double shift = !preview && second ? 1 : 0;
        double prev = 0;
        for (int j = 0; j <= last; ++j) {
            const double a = p.low_value + j * step;
            const double c = second ? p.ka * a * a + p.kb * a + p.kc : p.ka * a + p.kb;
            const double x = conc_to_column(c, p, left, 380);
            if (j >= 1) {
                // Both ends held at the same border column mean the curve lies beyond the
                // concentration axis there. Such a piece is drawn black, so that it does not read
                // as part of the curve.
                const bool edge = (prev == black_left && x == black_left) || (prev == 380 && x == 380);
                s.line(at(prev + shift), at(521 + shift - j), at(x + shift), at(520 + shift - j),
                       edge ? QColor(Qt::black) : kCurveColor);
            }
            // The next segment starts from this column; j = 0 just supplies the first one and
            // draws nothing.
            prev = x;
        }
        const double lower = second ? 99 : 100;
        for (int r = 1; r <= rows; ++r) {
            // A standard not read yet has an empty absorbance cell, and plotting it would put a
            // false point on the graph.
            if (fgdData.text(r, 2).isEmpty())
                continue;
            const double x = conc_to_column(val(fgdData.text(r, 1)), p, lower, 380);
            const double y = value_to_row(val(fgdData.text(r, 2)), p.low_value, p.high_value, 520, 280);
            s.box(at(x - 2), at(y - 2), at(x + 2), at(y + 2), is_average_row(p, r) ? average : kReplicateColor);
        }
    }
    // The difference points (print_draw_curve_d / report_draw_curve_d).
    for (int r = 1; r <= rows; ++r) {
        // These points do not depend on curve_valid; a filled cell in column 4 is enough. On an
        // axis from -0.1 to 0.1 a difference of 0.05 lies 105 units above the bottom, at row 615.
        if (fgdData.text(r, 4).isEmpty())
            continue;
        const double x = conc_to_column(val(fgdData.text(r, 1)), p, 99, 380);
        const double y = value_to_row(val(fgdData.text(r, 4)), p.diff_axis_min, p.diff_axis_max, 720, 140);
        s.box(at(x - 2), at(y - 2), at(x + 2), at(y + 2), is_average_row(p, r) ? average : kReplicateColor);
    }
}

// The single source of the fit for the report, the graph quick print and the "Equation" sheet, so
// that they agree on whether there is a curve and on its coefficients.
std::optional<CurveFit> fit_of(const ProteinState& p)
{
    return shown_curve(p.curve_valid, CurveFit{p.ka, p.kb, p.kc, p.r_squared});
}

// Rows 0..last of a grid from x = 50 units, each row after the page-full test.
void table_rows(ReportFrame& frame, const TextTableModel& t, int last)
{
    DrawingSurface& s = frame.surface();
    const double x0 = frame.at(50);
    double y_row = s.current_y();
    for (int r = 0; r <= last; ++r) {
        for (int c = 0; c < t.cols(); ++c) {
            if (c == 0) {
                s.set_current_x(x0);
                // The page test runs once per row, before its first cell, so a row is not split
                // between pages. The position is read again afterwards because a new page moves
                // it, and the other cells are then placed on that same line.
                frame.row_break_check();
                y_row = s.current_y();
                s.move_to(x0, y_row);
            } else {
                // The first column is narrower than the rest: column 1 starts 65 units from the
                // left edge, column 2 at 150 and column 3 at 235.
                s.move_to(x0 + frame.at(85 * c - 20), y_row);
            }
            s.print_text(t.text(r, c));
        }
        y_row = s.current_y();
    }
}

// The settings come from the record, apart from the assay name, which the caller passes in because
// an open dialog may show another one. The name is an entry of its own, right after its caption.
void parameter_block(ReportFrame& frame, const ProteinState& p, const QString& assay)
{
    frame.parameter_settings({
        QStringLiteral("Function = PROTEIN ANALYSIS"),
        QStringLiteral("Assay type = "),
        assay,
        QStringLiteral("Wavelength = ") + format_number(val(p.wavelength_text), "0") + QStringLiteral(" nm"),
        QStringLiteral("No of standard replicate = ") + QString::number(p.standard_replicates),
        QStringLiteral("No of sample replicate = ") + QString::number(p.sample_replicates),
        QStringLiteral("Delay time(sec) = ") + QString::number(p.delay_time),
        QStringLiteral("Unit = ") + p.unit,
        QStringLiteral("Standard number = ") + format_number(p.standard_count, "0"),
    });
    print_fit_block(frame.surface(), frame.u(), 430, p.fit_type, fit_of(p));
}

}  // namespace

// Each text falls back separately, so a dialog lacking one of its controls still supplies the
// others. What stands in an open dialog wins over the record, even if it has not been stored.
ProteinReportTexts protein_report_texts(const ProteinState& p, const dlgProtein* dialog)
{
    ProteinReportTexts t;
    for (int i = 0; i < 4; ++i)
        t.header[std::size_t(i)] = dialog && dialog->txtReport[std::size_t(i)]
                                       ? dialog->txtReport[std::size_t(i)]->text()
                                       : p.report_text[std::size_t(i)];
    t.assay_name = dialog && dialog->cmbInst ? dialog->cmbInst->currentText() : assay_name(p.assay_type);
    return t;
}

void draw_protein_report(DrawingSurface& surface, bool preview, float zoom_factor, SharedState& state,
                         const ProteinReportInput& input)
{
    const ProteinState& p = state.protein_state;
    ReportFrameOptions options;
    options.print_date = p.print_date == 1;
    options.print_page_number = p.print_page_number == 1;
    options.last_footer_on_one_page = false;
    options.page_gap_moves_position = true;
    options.now = input.now;
    // Only the preview gets the page offset kept in the shared state; a print job runs without it.
    if (preview)
        options.report_page_offset = &state.report_page_offset;
    ReportFrame frame(surface, preview ? ReportTarget::Preview : ReportTarget::Printer, preview ? zoom_factor : 1.0f,
                      options);
    frame.start();
    frame.header_block(input.texts.header);
    frame.graph_section_title();
    if (p.print_parameter == 1)
        parameter_block(frame, p, input.texts.assay_name);
    // Stands in for a missing grid. Its single row makes rows_in_use return 0, so table_rows
    // prints one blank heading cell and needs no null test.
    static const TextTableModel kEmpty(1, 1);
    const TextTableModel& fgdData = input.fgdData ? *input.fgdData : kEmpty;
    const TextTableModel& fgdSample = input.fgdSample ? *input.fgdSample : kEmpty;
    graph_block(frame, state, fgdData, preview);
    // The graphs are placed at fixed coordinates, so the position they leave behind says nothing
    // about where they end. The tables start at 780, below the lowest caption at 745.
    surface.set_current_y(frame.at(780));
    // The preview sets its tables a point smaller.
    const double table_points = preview ? 11 : 12;
    if (p.print_standard_data == 1) {
        frame.set_font_size(table_points);
        frame.section_title(QStringLiteral("Standard data"));
        // Row 0 is included, so the headings are printed even when no standard has been read.
        table_rows(frame, fgdData, rows_in_use(p.standard_row_count, fgdData));
        surface.blank_line();
    }
    frame.set_font_size(table_points);
    frame.section_title(QStringLiteral("Sample data"));
    table_rows(frame, fgdSample, rows_in_use(p.sample_row_count, fgdSample));
    surface.blank_line();
    frame.end();
}

void draw_protein_quick_print_graph(DrawingSurface& surface, SharedState& state, const TextTableModel& fgdData)
{
    QuickPrintFrame frame(surface, 16);
    // graph_block does not set a font itself and its layout is meant for size 8, so the size has
    // to be chosen before the call.
    frame.set_font_size(8);
    graph_block(frame, state, fgdData, false);
    surface.move_to(frame.at(100), frame.at(770));
    print_fit_block(surface, frame.u(), 100, state.protein_state.fit_type, fit_of(state.protein_state));
    frame.end();
}

void draw_protein_quick_print_data(DrawingSurface& surface, const TextTableModel& table, int last_row)
{
    QuickPrintFrame frame(surface, 12);
    table_rows(frame, table, rows_in_use(last_row, table));
    surface.blank_line();
    frame.end();
}

void protein_print_report(SharedState& state, const dlgProtein* dialog, const TextTableModel& fgdData,
                          const TextTableModel& fgdSample)
{
    const ProteinReportInput input{protein_report_texts(state.protein_state, dialog), &fgdData, &fgdSample, {}};
    // The drawing function refers to input and state in this scope, so it must not be kept beyond
    // this call. The same holds for the other jobs started below.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Protein Analysis report")),
                  [&](DrawingSurface& s) { draw_protein_report(s, false, 1.0f, state, input); });
}

void protein_report_make(SharedState& state, float zoom_factor, const dlgProtein* dialog,
                         const TextTableModel& fgdData, const TextTableModel& fgdSample)
{
    const ProteinReportInput input{protein_report_texts(state.protein_state, dialog), &fgdData, &fgdSample, {}};
    // Uses the same drawing routine as the paper report with preview set to true, so both keep the
    // same sections in the same order.
    draw_report_preview(state, [&](DrawingSurface& s) { draw_protein_report(s, true, zoom_factor, state, input); });
}

void protein_quick_print_graph(SharedState& state, const TextTableModel& fgdData)
{
    run_print_job(print_job_name(state.software_name, QStringLiteral("Protein Analysis graph quick print")),
                  [&](DrawingSurface& s) { draw_protein_quick_print_graph(s, state, fgdData); });
}

void protein_quick_print_data(SharedState& state, const TextTableModel& table, bool standards)
{
    // The counter is chosen by the flag and the rows by the table, so the caller must pass the
    // grid that belongs to the flag.
    const int last = standards ? state.protein_state.standard_row_count : state.protein_state.sample_row_count;
    run_print_job(print_job_name(state.software_name, QStringLiteral("Protein Analysis data quick print")),
                  [&](DrawingSurface& s) { draw_protein_quick_print_data(s, table, last); });
}

// Each line joins a caption and its control's current value, so the printout follows the wording
// of the dialog. Caption indexes do not run parallel to the text boxes: caption 5, for example,
// belongs to txtInst[2].
QStringList protein_parameter_lines(const dlgProtein& d)
{
    QStringList lines;
    lines << QStringLiteral("Function = PROTEIN");
    lines << d.lblInst[0]->text() + d.cmbInst->currentText();
    lines << d.lblInst[4]->text() + d.txtLambda->text();
    lines << d.lblInst[1]->text() + d.txtInst[0]->text();
    lines << d.lblInst[2]->text() + d.txtInst[1]->text();
    lines << d.lblInst[5]->text() + d.txtInst[2]->text();
    lines << d.lblInst[6]->text() + d.txtInst[3]->text();
    lines << d.lblInst[7]->text() + d.txtInst[4]->text();
    lines << d.lblInst[3]->text() + d.cmbUnit->currentText();
    lines << d.lblStandard[2]->text() + QString::number(d.fit_tab());
    lines << d.lblStandard[0]->text() + d.txtStandard[0]->text();
    const TextTableModel& t = d.standards_table();
    // The number of standards is taken from what is typed, so it is rounded and limited to the
    // rows of the grid. With 21 rows, an entry of 50 lists standards 1 to 20, and a negative one
    // lists none.
    const int n = std::clamp<int>(round_to_long(val(d.txtStandard[0]->text())), 0, t.rows() - 1);
    for (int i = 1; i <= n; ++i)
        lines << t.text(i, 0) + QLatin1Char(' ') + t.text(0, 1) + QLatin1Char('=') + t.text(i, 1);
    return lines;
}

void protein_quick_print_parameter(const SharedState& state, const dlgProtein& dialog)
{
    // The lines are collected before the job starts, so the page is drawn from one fixed set of
    // texts.
    const QStringList lines = protein_parameter_lines(dialog);
    run_print_job(print_job_name(state.software_name, QStringLiteral("Protein Analysis parameter quick print")),
                  [&](DrawingSurface& s) { draw_parameter_page(s, lines, ParameterPageFont::Rounded); });
}

// Takes everything from the record and the grids, so the export does not need the dialog. The row
// counters tell each grid sheet how far its table is in use.
std::vector<ExportSheet> protein_export_sheets(const ProteinState& p, const TextTableModel& fgdData,
                                               const TextTableModel& fgdSample)
{
    return {equation_sheet(p.fit_type, fit_of(p)), grid_export_sheet(QStringLiteral("Sample data"), &fgdSample, p.sample_row_count),
            grid_export_sheet(QStringLiteral("Standard data"), &fgdData, p.standard_row_count)};
}

QString protein_export_excel(SharedState& state, const TextTableModel& fgdData, const TextTableModel& fgdSample)
{
    ExportOptions options;
    options.main_form = state.main_form;
    return export_sheets(protein_export_sheets(state.protein_state, fgdData, fgdSample), options);
}

}  // namespace taviro

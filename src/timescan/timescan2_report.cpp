// The fixed-interval time scan's report, report graph, quick prints and spreadsheet export.
#include "timescan/timescan2_report.h"

#include "timescan/frmTimescan2.h"
#include "timescan/timescan_calc.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/grid.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <cmath>

namespace taviro {

namespace {

// The left and right entry of a table line: "No." at x, "Time" at x + 40u, "Value" at x + 120u.
constexpr double kLeftGroup = 50;
// Start of the right entry, in the same report units as the left one.
constexpr double kRightGroup = 360;

// Prints three cells side by side. The position is set anew for each cell, so all three stay on
// line y wherever print_text leaves it. Only x is in report units and goes through frame.at; y is
// already a surface position.
void print_entry(ReportFrame& frame, double x, double y, const QString (&cells)[3])
{
    DrawingSurface& s = frame.surface();
    const double offsets[3] = {0, 40, 120};
    for (int c = 0; c < 3; ++c) {
        s.move_to(frame.at(x + offsets[c]), y);
        s.print_text(cells[c]);
    }
}

// The heading line and the readings, two to a line; the page check only before a left entry.
void print_reading_table(ReportFrame& frame, const TextTableModel& table)
{
    DrawingSurface& s = frame.surface();
    // Kept before printing, so that both headings land on the same line.
    const double y0 = s.current_y();
    const QString heading[3] = {QStringLiteral("No."), QStringLiteral("Time"), QStringLiteral("Value")};
    print_entry(frame, kLeftGroup, y0, heading);
    print_entry(frame, kRightGroup, y0, heading);
    double line_y = s.current_y();
    for (int r = 1; r < table.rows(); ++r) {
        // Odd table rows go left and even ones right: rows 1 and 2 share the first line, row 3
        // starts the second. An odd number of readings leaves the last right entry blank.
        const bool left = (r - 1) % 2 == 0;
        if (left) {
            // The check may move the position, so line_y is read after it. The right entry reuses
            // that line without a check of its own, which keeps a pair together on one page.
            frame.row_break_check();
            line_y = s.current_y();
        }
        const QString cells[3] = {table.text(r, 0), table.text(r, 1), table.text(r, 2)};
        print_entry(frame, left ? kLeftGroup : kRightGroup, line_y, cells);
    }
}

// Measure mode 1 prints limits in %T with two decimals; other modes print ABS with three.
void print_parameters(ReportFrame& frame, const Timescan2State& r)
{
    const bool percent = r.measure_mode == 1;
    const QString limit_format = percent ? QStringLiteral("0.00") : QStringLiteral("0.000");
    const QString unit = percent ? QStringLiteral(" %T") : QStringLiteral(" ABS");
    frame.parameter_settings({
        QStringLiteral("Function = TIMESCAN-Fixed interval"),
        QStringLiteral("Wavelength = ") + format_number(val(r.wavelength_text), QStringLiteral("0")) + QStringLiteral(" nm"),
        QStringLiteral("Sampling interval = ") + format_number(r.sampling_interval, QStringLiteral("0.0")) + QStringLiteral(" sec"),
        QStringLiteral("Delay time = ") + format_number(r.delay_time, QStringLiteral("0.0")) + QStringLiteral(" sec"),
        percent ? QStringLiteral("Measure mode = %T") : QStringLiteral("Measure mode = ABS"),
        QStringLiteral("Low value = ") + format_number(r.low_value, limit_format) + unit,
        QStringLiteral("High value = ") + format_number(r.high_value, limit_format) + unit,
    });
}

// Works on a copy of the caller's options. The date and page number flags are overwritten from the
// scan's settings, while a page offset given by the caller is kept.
ReportFrameOptions report_options(SharedState& state, ReportTarget target, ReportFrameOptions options)
{
    const Timescan2State& r = state.timescan2_state;
    options.print_date = r.print_date == 1;
    options.print_page_number = r.print_page_number == 1;
    options.last_footer_on_one_page = true;
    options.page_gap_moves_position = false;
    // The preview gets a pointer to the shared offset and so works with its live value. For the
    // printer the option stays as the caller passed it.
    if (target == ReportTarget::Preview && !options.report_page_offset)
        options.report_page_offset = &state.report_page_offset;
    return options;
}

}  // namespace

int draw_timescan2_report_curve(DrawingSurface& surface, int16_t tpp, SharedState& state,
                                const Timescan2ReportInput& input)
{
    Timescan2State& r = state.timescan2_state;
    // This writes to the shared state, not to a local copy, and it happens even when there is no
    // table to draw.
    r.page_start = page_start_time(input.shown_page, r.sampling_interval, r.time_start);
    if (!input.table)
        return 0;
    const TextTableModel& table = *input.table;
    // The same clamped index as on screen, so the printed curve has the colour of the shown one.
    const QColor curve = color_from_rgb(state.curve_colors[size_t(std::clamp<int>(r.curve_count - 1, 0, 20))]);
    int drawn = 0;
    for (int32_t i = 1; i <= kPageIntervals; ++i) {
        // Grid rows a and a + 1 hold the page's readings i - 1 and i (32-bit: late pages pass 16 bits).
        const int32_t a = input.shown_page * kPageIntervals + i;
        // A segment needs row a + 1 as well, so the loop stops one row before the end. With 4
        // table rows on page 0, i = 1 joins rows 1 and 2, i = 2 joins rows 2 and 3, and i = 3
        // stops: two segments.
        if (a >= table.rows() - 1)
            break;
        const int y1 = int(PrtGetPixelY(state, val(table.text(a, 2)), r.display_high, r.display_low));
        const int y2 = int(PrtGetPixelY(state, val(table.text(a + 1, 2)), r.display_high, r.display_low));
        // A segment lying flat on either edge of the plot, at 240 or 520, is drawn black instead
        // of in the curve colour. One that merely touches an edge at one end keeps the curve
        // colour.
        const bool on_edge = (y1 == 240 && y2 == 240) || (y1 == 520 && y2 == 520);
        // Segment i runs from x = 99 + i to 100 + i, so a full page covers 100 to 380, the same
        // span as the time labels. The factor tpp turns these units into surface units.
        surface.line(double((99 + i) * tpp), double(y1 * tpp), double((100 + i) * tpp), double(y2 * tpp),
                     on_edge ? QColor(Qt::black) : curve);
        ++drawn;
    }
    return drawn;
}

// Shared by the full report and the quick print. It draws with the display range, so a zoomed
// chart prints zoomed, and it stores the label spacing in the shared state.
void draw_timescan2_graph(ReportFrame& frame, SharedState& state, const Timescan2ReportInput& input)
{
    Timescan2State& r = state.timescan2_state;
    ReportGraphArea area;
    // Any other mode leaves the axis title and labels empty; the frame and the curve are still
    // drawn.
    if (r.measure_mode == 0 || r.measure_mode == 1) {
        const QString value_format = r.measure_mode == 1 ? QStringLiteral("#0.00") : QStringLiteral("#0.000");
        area.y_title = r.measure_mode == 1 ? QStringLiteral("(%T)") : QStringLiteral("(ABS)");
        const auto values = ReportFrame::graph_y_values(r.display_high, r.display_low);
        // Five equal steps cover the page's 280 intervals: at 0.5 s per interval a step is 28 s.
        // The six labels stand 56 units apart, from 100 to 380.
        r.point_time = r.chart_interval * kPageIntervals / 5;
        for (int k = 0; k <= 5; ++k) {
            area.y_labels[size_t(k)] = format_number(values[size_t(k)], value_format);
            area.x_labels.emplace_back(100 + 56 * k, format_number(k * r.point_time + r.page_start, QStringLiteral("###0.0")));
        }
    }
    frame.graph_area(area);
    // The mark pass visits no marks: this window keeps none.
    draw_timescan2_report_curve(frame.surface(), frame.u(), state, input);
}

// The sections follow one another on the surface, so their order here is the order on paper.
// Parameters and readings are optional, each with its own flag; the heading and graph are printed
// regardless.
void draw_timescan2_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                           const Timescan2ReportInput& input, ReportFrameOptions options)
{
    const Timescan2State& r = state.timescan2_state;
    ReportFrame frame(surface, target, zoom, report_options(state, target, options));
    frame.start();
    frame.header_block(input.texts);
    frame.graph_section_title();
    if (r.print_parameter == 1)
        print_parameters(frame, r);
    draw_timescan2_graph(frame, state, input);
    // The position is set to a fixed place below the graph, because drawing the graph does not
    // leave it at a useful text line. The readings thus start at the same height with or without
    // the parameter section.
    surface.set_current_y(frame.at(ReportFrame::kTablesBelowGraph));
    if (r.print_track_data == 1 && input.table) {
        frame.set_font_size(12);
        frame.section_title(QStringLiteral("Read data"));
        print_reading_table(frame, *input.table);
    }
    surface.blank_line();
    frame.end();
}

void draw_timescan2_quick_graph(DrawingSurface& surface, SharedState& state, const Timescan2ReportInput& input)
{
    // The quick print frame is passed on as a ReportFrame, so the graph routine of the full report
    // serves here unchanged.
    QuickPrintFrame frame(surface, 16);
    draw_timescan2_graph(frame, state, input);
    frame.end();
}

void draw_timescan2_quick_data(DrawingSurface& surface, const Timescan2ReportInput& input)
{
    QuickPrintFrame frame(surface, 12);
    // Without a table the frame is still opened and ended, with nothing printed between.
    if (input.table)
        print_reading_table(frame, *input.table);
    frame.end();
}

ExportSheet timescan2_sheet(const TextTableModel& table)
{
    // The count passed last is the number of readings, without the header row.
    return grid_export_sheet(QStringLiteral("Read data"), &table, table.rows() - 1);
}

// ---- the window's procedures ----------------------------------------------------------------

void frmTimescan2::print_report()
{
    // The input points at the live table and the drawing function captures it by reference, so
    // neither may be kept beyond this call.
    const Timescan2ReportInput input{&fgdTrack->table(), shown_page, current_report_texts()};
    run_print_job(print_job_name(state_.software_name, QStringLiteral("Timescan-Fixed interval report")),
                  [&](DrawingSurface& s) { draw_timescan2_report(s, ReportTarget::Printer, 1.0f, state_, input); });
}

void frmTimescan2::report_make(double zoom_factor)
{
    // The preview draws through the same routine as the printer, with the given zoom in place of
    // 1.
    const Timescan2ReportInput input{&fgdTrack->table(), shown_page, current_report_texts()};
    draw_report_preview(state_, [&](DrawingSurface& s) {
        draw_timescan2_report(s, ReportTarget::Preview, float(zoom_factor), state_, input);
    });
}

void frmTimescan2::QuickPrintGraph()
{
    // The report texts stay empty because the graph routine does not read them.
    const Timescan2ReportInput input{&fgdTrack->table(), shown_page, {}};
    run_print_job(print_job_name(state_.software_name, QStringLiteral("Timescan-Fixed interval graph quick print")),
                  [&](DrawingSurface& s) { draw_timescan2_quick_graph(s, state_, input); });
}

void frmTimescan2::QuickPrintData()
{
    // Just the table matters here: the data print covers all readings, not those of the shown
    // page.
    const Timescan2ReportInput input{&fgdTrack->table(), shown_page, {}};
    run_print_job(print_job_name(state_.software_name, QStringLiteral("Timescan-Fixed interval data quick print")),
                  [&](DrawingSurface& s) { draw_timescan2_quick_data(s, input); });
}

void frmTimescan2::ExportExcel()
{
    // The main form is passed along with the options; the sheet itself is built from the table as
    // it stands at this moment.
    ExportOptions options;
    options.main_form = state_.main_form;
    export_sheets({timescan2_sheet(fgdTrack->table())}, options);
}

}  // namespace taviro

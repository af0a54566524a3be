// The fixed-span report, quick prints and export.

#include "timescan_report.h"

#include "frmTimescan.h"
#include "timescan_display.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "core/palette_scaling.h"
#include "platform/drawing_surface.h"
#include "platform/grid.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"
#include "report/spreadsheet_export.h"

#include <algorithm>

namespace taviro {

namespace {

// Left edges of the two table blocks in the frame's layout units; frame.at turns them into surface
// positions, so they hold at any zoom.
constexpr double kLeftBlock = 50;
constexpr double kRightBlock = ReportFrame::kTextWidth / 2 + 20;  // 360

const QColor kTrackColor{128, 128, 128};
const QColor kPeakColor{0, 0, 255};
const QColor kValleyColor{255, 0, 255};

void print_at(DrawingSurface& s, double x, double y, const QString& text)
{
    s.move_to(x, y);
    s.print_text(text);
}

// One mark table: its selected rows and the grid whose columns 1 and 2 they print.
struct SpanTable {
    const char* title;
    const MarkRow* rows;
    int count;
    const Grid* grid;
    QColor color;
    bool track;
};

// The order track, peak, valley is relied on by the print flags of the report and by shown_frame
// in the data quick print. Counts are clamped to the row limits: 300 peaks become 281, a negative
// count 0. The rows and grids are borrowed, so the result must not outlive state or window.
std::array<SpanTable, 3> span_tables(const SharedState& state, const frmTimescan& window)
{
    const TimescanState& t = state.timescan_state;
    return {{
        {"Track data", state.track_rows.data(), std::clamp<int>(t.track_row_count, 0, 101), window.fgdTrack,
         kTrackColor, true},
        {"Peak data", state.peak_rows.data(), std::clamp<int>(t.peak_row_count, 0, 281), window.fgdPeak,
         kPeakColor, false},
        {"Valley data", state.valley_rows.data(), std::clamp<int>(t.valley_row_count, 0, 281), window.fgdValley,
         kValleyColor, false},
    }};
}

// The headings of both blocks on one line, then the selected rows two to a line; only a
// left-block row may start a new page.
void print_span_table(ReportFrame& frame, const SpanTable& table)
{
    DrawingSurface& s = frame.surface();
    // The line's y is saved once because printing may move the current position; both blocks then
    // put their headings at the same height.
    const double yh = s.current_y();
    for (double block : {kLeftBlock, kRightBlock}) {
        print_at(s, frame.at(block), yh, QStringLiteral("No."));
        print_at(s, frame.at(block + 40), yh, QStringLiteral("Time"));
        print_at(s, frame.at(block + 120), yh, QStringLiteral("Value"));
    }
    const TextTableModel* cells = table.grid ? &table.grid->table() : nullptr;
    // n counts the rows printed and i the rows looked at, so unselected rows leave no gap. If rows
    // 0, 2 and 5 are selected they become 1, 2 and 3: the first two share a line and the third
    // starts the next one at the left.
    int n = 0;
    double yr = s.current_y();
    for (int i = 0; i < table.count; ++i) {
        if (!table.rows[i].selected)
            continue;
        double x0 = frame.at(kRightBlock);
        if (n % 2 == 0) {
            // The page check comes before y is read, since a page break moves the current
            // position. The right-hand row reuses this y and so stays on the same page as its
            // partner.
            frame.row_break_check();
            x0 = frame.at(kLeftBlock);
            yr = s.current_y();
        }
        print_at(s, x0, yr, str_number(n + 1));
        // Row i of the mark list stands in grid row i + 1.
        print_at(s, x0 + frame.at(40), yr, grid_cell_text(cells, i + 1, 1));
        print_at(s, x0 + frame.at(120), yr, grid_cell_text(cells, i + 1, 2));
        ++n;
    }
}

// The graph area: the axes of the shown ranges in the measure mode's title and format.
void span_graph_area(SharedState& state, ReportFrame& frame)
{
    TimescanState& t = state.timescan_state;
    ReportGraphArea area;
    // In other modes the title and labels stay empty, but the graph area is still drawn.
    if (t.measure_mode == 0 || t.measure_mode == 1) {
        area.y_title = t.measure_mode == 0 ? QStringLiteral("(ABS)") : QStringLiteral("(%T)");
        const QString mask = t.measure_mode == 0 ? QStringLiteral("#0.000") : QStringLiteral("#0.00");
        const auto values = ReportFrame::graph_y_values(t.display_high, t.display_low);
        // The label step is kept in the shared state's point_time, which is why the state is not
        // const here. A range of 0 to 100 s gives a step of 20 and labels 0, 20 and so on to 100,
        // at x 100, 156 and on to 380.
        t.point_time = (t.display_stop - t.display_start) / 5;
        for (int i = 0; i < 6; ++i) {
            area.y_labels[size_t(i)] = format_number(values[size_t(i)], mask);
            area.x_labels.push_back({100.0 + 56 * i, format_number(t.display_start + i * t.point_time, QStringLiteral("###0.0"))});
        }
    }
    frame.graph_area(area);
}

// The shown curves, the chart redraw's walk drawn at x 101 + column.
void print_draw_curve(SharedState& state, DrawingSurface& s, int16_t tpp)
{
    TimescanState& t = state.timescan_state;
    // The walk also refills work_curve and work_columns in the shared state, so a print leaves
    // them as a screen redraw over the same range would.
    walk_shown_curves(t, [&](int c, int k, double from, double to) {
        const double r1 = PrtGetPixelY(state, from, t.display_high, t.display_low);
        const double r2 = PrtGetPixelY(state, to, t.display_high, t.display_low);
        // A segment lying flat on row 240 or 520, the edges of the printed plot, is drawn black
        // instead of in the curve's colour. The test is exact, so a segment that only touches an
        // edge keeps its colour.
        const bool edge = (r1 == 240 && r2 == 240) || (r1 == 520 && r2 == 520);
        // Segment k joins columns k - 1 and k: the first runs from x 101 to 102. Curves count from
        // 1 and the colours from 0, hence c - 1.
        s.line((100 + k) * tpp, r1 * tpp, (101 + k) * tpp, r2 * tpp,
               edge ? QColor(Qt::black) : color_from_rgb(state.curve_colors[size_t(c - 1)]));
    });
}

// The numbered marks of the selected rows: track triangles, peak and valley boxes.
void print_draw_mark(const SharedState& state, const frmTimescan& window, DrawingSurface& s, int16_t tpp)
{
    // The numbers are printed in the fore colour, so the caller's colour is kept here and put back
    // after the last mark.
    const QColor before = s.fore_color();
    for (const SpanTable& table : span_tables(state, window)) {
        // The numbering restarts for each table and counts selected rows only, as print_span_table
        // does. Both must skip the same rows, or the marks would no longer match the numbers in
        // the tables.
        int m = 0;
        for (int i = 0; i < table.count; ++i) {
            if (!table.rows[i].selected)
                continue;
            ++m;
            // Moves the stored chart position to its place on the page: x 50, y 120 becomes 150,
            // 340. The triangle's tip then falls on x 151, where the curve walk puts column 50.
            const double X = table.rows[i].x + 100;
            const double Y = table.rows[i].y + 220;
            s.set_fore_color(table.color);
            const QString number = str_number(m);
            // Centres the number on X and sets its foot on the mark's upper edge, which lies 7
            // above Y for a triangle and 2 above for a box.
            s.move_to(X * tpp - s.text_width(number) / 2, (Y - (table.track ? 7 : 2)) * tpp - s.text_height(number));
            s.print_text(number);
            if (table.track) {
                // The triangle stands on its tip at X + 1, Y, with its flat side 7 higher from X -
                // 2 to X + 4.
                s.line((X + 1) * tpp, Y * tpp, (X + 4) * tpp, (Y - 7) * tpp, table.color);
                s.line((X + 4) * tpp, (Y - 7) * tpp, (X - 2) * tpp, (Y - 7) * tpp, table.color);
                s.line((X - 2) * tpp, (Y - 7) * tpp, (X + 1) * tpp, Y * tpp, table.color);
            } else {
                s.box((X - 1) * tpp, (Y - 2) * tpp, (X + 3) * tpp, (Y + 2) * tpp, table.color);
            }
        }
    }
    s.set_fore_color(before);
}

// Prints the stored parameters, not the dialog's boxes. The low and high values are the parameter
// range and can differ from the zoomed range on the graph's axes. Modes other than 0 and 1 leave
// out the mode and value lines.
void print_parameter_block(ReportFrame& frame, const TimescanState& t)
{
    QStringList lines;
    auto line = [&lines](const QString& text) { lines << text; };
    line(QStringLiteral("Function = TIMESCAN-Fixed span"));
    line(QStringLiteral("Wavelength = ") + format_number(val(t.wavelength_text), QStringLiteral("0")) + QStringLiteral(" nm"));
    line(QStringLiteral("Span time = ") + format_number(t.span_time, QStringLiteral("0.0")) + QStringLiteral(" sec"));
    line(QStringLiteral("Delay time = ") + format_number(t.delay_time, QStringLiteral("0.0")) + QStringLiteral(" sec"));
    if (t.measure_mode == 0 || t.measure_mode == 1) {
        const bool pt = t.measure_mode == 1;
        const QString format = pt ? QStringLiteral("0.00") : QStringLiteral("0.000");
        const QString unit = pt ? QStringLiteral(" %T") : QStringLiteral(" ABS");
        line(pt ? QStringLiteral("Measure mode = %T") : QStringLiteral("Measure mode = ABS"));
        line(QStringLiteral("Low value = ") + format_number(t.low_value, format) + unit);
        line(QStringLiteral("High value = ") + format_number(t.high_value, format) + unit);
    }
    frame.parameter_settings(lines);
}

// Uses the window's callback where one is set; a window without it falls back to the texts stored
// in the state.
ReportTexts header_texts(const SharedState& state, const frmTimescan& window)
{
    return window.report_texts ? window.report_texts() : state.timescan_state.report_text;
}

}  // namespace

void draw_timescan_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                          const frmTimescan& window, const ReportFrameOptions& frame_options)
{
    TimescanState& t = state.timescan_state;
    ReportFrameOptions options = frame_options;
    // The print flags of the state override whatever the caller put into these options. They have
    // to be set before the frame is built from them.
    options.print_date = t.print_date == 1;
    options.print_page_number = t.print_page_number == 1;
    options.page_gap_moves_position = true;
    // A preview without a page offset of its own takes the one in the shared state; a printer run
    // keeps what the caller gave.
    if (target == ReportTarget::Preview && !options.report_page_offset)
        options.report_page_offset = &state.report_page_offset;

    ReportFrame frame(surface, target, zoom, options);
    const int16_t u = frame.u();
    frame.start();
    frame.header_block(header_texts(state, window));
    frame.graph_section_title();
    if (t.print_parameter == 1)
        print_parameter_block(frame, t);

    // Axes first, then curves, then marks, so the numbered marks lie on top of the curves.
    span_graph_area(state, frame);
    print_draw_curve(state, surface, u);
    print_draw_mark(state, window, surface, u);
    // Drawing the graph leaves the current position at its last text. The tables start from the
    // current y, so it is set below the graph first.
    surface.set_current_y(frame.at(ReportFrame::kTablesBelowGraph));

    // In the order of span_tables, since one index serves both arrays.
    const int16_t flags[3] = {t.print_track_data, t.print_peak_data, t.print_valley_data};
    const auto tables = span_tables(state, window);
    for (int i = 0; i < 3; ++i) {
        if (flags[i] != 1)
            continue;
        frame.set_font_size(12);
        // The track table follows the graph directly. Peak and valley tables check for room before
        // their title, even when no table was printed above them.
        if (!tables[size_t(i)].track)
            frame.row_break_check();
        frame.section_title(QString::fromLatin1(tables[size_t(i)].title));
        print_span_table(frame, tables[size_t(i)]);
    }
    surface.blank_line();
    frame.end();
}

void draw_timescan_graph_quick_print(DrawingSurface& surface, SharedState& state, const frmTimescan& window)
{
    QuickPrintFrame frame(surface, 16);
    frame.set_font_size(8);
    // Shares the three drawing steps with the full report, so a change to axes, curves or marks
    // shows in both.
    span_graph_area(state, frame);
    print_draw_curve(state, surface, frame.u());
    print_draw_mark(state, window, surface, frame.u());
    frame.end();
}

void draw_timescan_data_quick_print(DrawingSurface& surface, const SharedState& state, const frmTimescan& window)
{
    QuickPrintFrame frame(surface, 12);
    // shown_frame picks the table: 0 track, 1 peak, 2 valley. Values outside are clamped, so 5
    // prints the valleys and -1 the track.
    print_span_table(frame, span_tables(state, window)[size_t(std::clamp<int>(window.shown_frame, 0, 2))]);
    frame.end();
}

void timescan_print_report(SharedState& state, frmTimescan& window)
{
    run_print_job(print_job_name(state.software_name, QStringLiteral("Timescan-Fixed span report")),
                  [&](DrawingSurface& s) { draw_timescan_report(s, ReportTarget::Printer, 1.0f, state, window); });
}

void timescan_report_make(SharedState& state, frmTimescan& window, double zoom_factor)
{
    // The preview and the printer run through the same drawing function; only the target and the
    // zoom differ, with the printer fixed at 1.
    draw_report_preview(state, [&](DrawingSurface& s) {
        draw_timescan_report(s, ReportTarget::Preview, float(zoom_factor), state, window);
    });
}

void timescan_quick_print_graph(SharedState& state, frmTimescan& window)
{
    run_print_job(print_job_name(state.software_name, QStringLiteral("Timescan-Fixed span graph quick print")),
                  [&](DrawingSurface& s) { draw_timescan_graph_quick_print(s, state, window); });
}

void timescan_quick_print_data(SharedState& state, frmTimescan& window)
{
    run_print_job(print_job_name(state.software_name, QStringLiteral("Timescan-Fixed span data quick print")),
                  [&](DrawingSurface& s) { draw_timescan_data_quick_print(s, state, window); });
}

std::vector<ExportSheet> timescan_sheets(const SharedState& state, const TextTableModel& fgdTrack,
                                         const TextTableModel& fgdPeak, const TextTableModel& fgdValley)
{
    const TimescanState& t = state.timescan_state;
    std::vector<ExportSheet> sheets;
    sheets.push_back(grid_export_sheet(QStringLiteral("Valley data"), &fgdValley, t.valley_row_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Peak data"), &fgdPeak, t.peak_row_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Track data"), &fgdTrack, t.track_row_count));
    // Mode 1 exports two decimals; every other mode gets four, one more than the ABS labels on the
    // graph.
    const QString format = t.measure_mode == 1 ? QStringLiteral("##0.00") : QStringLiteral("##0.0000");
    int k = 0;
    // Curves count from 1, and 20 is the last one exported. Hidden curves are skipped without
    // using up a sheet number: with curves 1 and 3 shown, curve 3 goes to "Read data2".
    for (int c = 1; c <= std::min<int>(t.curve_count, 20); ++c) {
        if (t.curve_state[size_t(c)] != 1 && t.curve_state[size_t(c)] != 2)
            continue;
        ExportSheet sheet;
        sheet.name = QStringLiteral("Read data") + QString::number(++k);
        sheet.font_size = 9;
        sheet.column_formats = {QString(), format};
        // Only the measured points are written, so a curve cut short gives a shorter sheet. The
        // time is the point's share of the full span: with a span of 560 s, point 3 is at 3 * 560
        // / 280 = 6.00sec.
        for (int i = 0; i < measured_points(t, c); ++i) {
            sheet.rows.push_back({format_number(i * t.span_time / 280, QStringLiteral("#0.00")) + QStringLiteral("sec"),
                                  format_number(t.curve_data[size_t(c)][size_t(i)], format)});
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

QString timescan_export_excel(SharedState& state, frmTimescan& window)
{
    ExportOptions options;
    options.main_form = state.main_form;
    return export_sheets(timescan_sheets(state, window.fgdTrack->table(), window.fgdPeak->table(), window.fgdValley->table()),
                  options);
}

}  // namespace taviro

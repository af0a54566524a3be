// The kinetics report, its preview, the quick prints and the export's sheets.
#include "kinetic/kinetic_report.h"

#include "kinetic/kinetic_calc.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace taviro {
namespace {

// Turns the kinetics record into drawn pages and export sheets. The entry points near the end wrap
// a drawing routine in a print job or the preview; that routine builds a frame, which scales page
// units to the surface, and hands it to the graph and table painters that the report and the quick
// prints share. Row counts and selection come from the shared state while the cell texts come from
// the window's grids, so both must describe the same rows. The surface's current position carries
// the layout from one step to the next. Drawing the graph can refill fit_data in the shared
// record, so those paths take a mutable state, while the table and export paths only read it.
const QColor kTrace(255, 0, 0);
const QColor kFit(128, 0, 128);
const QColor kTrackMark(128, 128, 128);
const QColor kSampledMark(0, 0, 255);
// The right half of the track table's lines.
constexpr double kRightHalf = ReportFrame::kTextWidth / 2 + 45;  // 385

// One entry per printable table, found at the table number minus one. Each headers list has one
// entry more than cells, because the "No." column is counted while printing and not read from the
// grid.
struct TableSpec {
    const char* title;
    QStringList headers;
    int cells;  // grid columns printed after the new number
};
const TableSpec kTableSpecs[3] = {
    {"Track data", {"No.", "Time", "Org. Data", "Fit Data"}, 3},
    {"Sampled data", {"No.", "Time", "Value", "Diff."}, 3},
    {"Output data", {"No.", "Lambda", "ABS0", "dABS/dT", "dC/dT"}, 4},
};

// The recorded count is clamped before use, so a negative one gives no rows. Any number other than
// 1 or 2 is taken as the output table; print_kinetic_table turns away numbers out of range before
// it calls this.
int row_count(const SharedState& state, int table)
{
    const KineticState& k = state.kinetic_state;
    const int count = table == 1 ? k.track_row_count : table == 2 ? k.peak_row_count : k.sample_count;
    return std::clamp(count, 0, table == 1 ? int(state.track_rows.size()) : int(state.peak_rows.size()));
}

// Points into the state's own storage, so it is valid only while the state is, and is to be
// indexed below row_count for the same table.
const MarkRow* rows_of(const SharedState& state, int table)
{
    return table == 1 ? state.track_rows.data() : table == 2 ? state.peak_rows.data() : state.valley_rows.data();
}

// The pointers are borrowed from the caller, and the result is null when the caller left that grid
// unset.
const TextTableModel* grid_of(const KineticReportInput& input, int table)
{
    return table == 1 ? input.track : table == 2 ? input.peak : input.valley;
}

// The trace, points 0 to 279 of those measured: a segment along a range limit is black.
void draw_curve(SharedState& state, DrawingSurface& s, int16_t u)
{
    const KineticState& k = state.kinetic_state;
    // Each pass joins point i - 1 to point i, so with fewer than two measured points nothing is
    // drawn.
    for (int i = 1; i <= std::min(279, measured_points(k) - 1); ++i) {
        const double y1 = PrtGetPixelY(state, k.org_data[i - 1], k.display_high, k.display_low);
        const double y2 = PrtGetPixelY(state, k.org_data[i], k.display_high, k.display_low);
        // Tested before scaling by u, so the limits 240 and 520 hold at any zoom. Both ends must
        // lie on the same limit; a segment that only touches one keeps the trace colour.
        const bool on_limit = (y1 == 240 && y2 == 240) || (y1 == 520 && y2 == 520);
        // Point i lies at x = 100 + i, so the first segment runs from 100 to 101 and the last
        // possible one ends at 379.
        s.line((99 + i) * u, y1 * u, (100 + i) * u, y2 * u, on_limit ? Qt::black : kTrace);
    }
}

// The fit line over points 35 to 246; fit_data filled as the window fills it, so the paper
// shows the window's values.
void draw_linear_fit(SharedState& state, DrawingSurface& s, int16_t u)
{
    KineticState& k = state.kinetic_state;
    // Must come before the loop, which reads the values this writes into the shared record.
    fill_fit_data(k);
    double previous = 0;
    for (int j = 0; j <= 211; ++j) {
        const double y = PrtGetPixelY(state, k.fit_data[size_t(kRateWindowFirstPoint + j)], k.display_high,
                                      k.display_low);
        // The first pass only sets the starting height. Point 35 + j is drawn at 135 + j, the same
        // 100 + index as the trace, so the fit lies over the points it belongs to.
        if (j > 0)
            s.line((134 + j) * u, previous * u, (135 + j) * u, y * u, kFit);
        previous = y;
    }
}

// The numbered marks of the selected track rows, then of the selected sampled points.
void draw_marks(const SharedState& state, DrawingSurface& s, int16_t u)
{
    // number_at changes the surface's text colour; it is put back at the end so that text printed
    // after the graph keeps its own.
    const QColor entry = s.fore_color();
    const KineticState& k = state.kinetic_state;
    // Centres the number on x and lets its lower edge rest on bottom, using the measured text
    // size, so it stays centred with two digits as well.
    auto number_at = [&](int n, double x, double bottom, QColor c) {
        const QString text = str_number(n);
        s.set_fore_color(c);
        s.move_to(x - s.text_width(text) / 2, bottom - s.text_height(text));
        s.print_text(text);
    };
    // Counts selected rows only, as print_kinetic_table does, so a mark carries the same number as
    // its table line: with rows 1 and 3 selected, the marks read 1 and 2.
    int n = 0;
    for (int i = 0; i < std::clamp<int>(k.track_row_count, 0, int(state.track_rows.size())); ++i) {
        const MarkRow& m = state.track_rows[size_t(i)];
        if (!m.selected)
            continue;
        // The row's x and y are offsets from page position (100, 220), scaled together with it.
        const double x = (100 + m.x) * u;
        const double y = (220 + m.y) * u;
        number_at(++n, x, y - 7 * u, kTrackMark);
        // A triangle standing on its tip: the tip touches the point and the flat edge lies 7 units
        // above it, where the number rests.
        s.line(x, y, x + 3 * u, y - 7 * u, kTrackMark);
        s.line(x + 3 * u, y - 7 * u, x - 3 * u, y - 7 * u, kTrackMark);
        s.line(x - 3 * u, y - 7 * u, x, y, kTrackMark);
    }
    // The sampled points are numbered from 1 again, because they have a table of their own.
    n = 0;
    for (int i = 0; i < std::clamp<int>(k.peak_row_count, 0, int(state.peak_rows.size())); ++i) {
        const MarkRow& m = state.peak_rows[size_t(i)];
        if (!m.selected)
            continue;
        const double x = (100 + m.x) * u;
        const double y = (220 + m.y) * u;
        number_at(++n, x, y - 2 * u, kSampledMark);
        s.box(x - 2 * u, y - 2 * u, x + 2 * u, y + 2 * u, kSampledMark);
    }
    s.set_fore_color(entry);
}

// The fitted equation as the report and the graph quick print state it. A sample stopped or cut
// short was not fitted, as the window shows it: its Ka and Kb have no number, whatever an
// earlier fit left in the record.
QStringList equation_lines(const KineticState& k)
{
    auto coefficient = [&k](float value) {
        return format_or_blank(trace_whole(k) ? std::optional<double>(value) : std::nullopt, "#0.0000");
    };
    return {QStringLiteral("Equation:"), QStringLiteral("ABS = Ka * T + Kb"), "Ka = " + coefficient(k.ka),
            "Kb = " + coefficient(k.kb)};
}

void print_parameter_block(ReportFrame& frame, const KineticState& k)
{
    // The wavelength is kept as text and goes through val before formatting. The equation lines
    // are appended last, so they close the block.
    frame.parameter_settings(QStringList{
        QStringLiteral("Function = KINETIC"),
        "Wavelength = " + format_number(val(k.wavelength_text), "0") + " nm",
        "Sample number = " + format_number(k.sampling_number, "0"),
        "Lag time = " + format_number(k.lag_time, "0") + " sec",
        "Rate time = " + format_number(k.rate_time, "0") + " sec",
        "Delay time = " + format_number(k.delay_time, "0") + " sec",
        "Low value = " + format_number(k.low_value, "0.000") + " ABS",
        "High value = " + format_number(k.high_value, "0.000") + " ABS",
        "Factor = " + format_number(k.factor, "0.000"),
        "Unit = " + k.unit,
    } + equation_lines(k));
}

}  // namespace

void draw_kinetic_report_graph(SharedState& state, ReportFrame& frame)
{
    const KineticState& k = state.kinetic_state;
    ReportGraphArea area;
    area.y_title = QStringLiteral("(ABS)");
    const std::array<double, 6> ys = ReportFrame::graph_y_values(k.display_high, k.display_low);
    for (int i = 0; i < 6; ++i)
        area.y_labels[size_t(i)] = format_number(ys[size_t(i)], "#0.000");
    // The labels stand under the two rate-window lines: with a lag time of 10 and a rate time of
    // 60 they show 10 at x 135 and 70 at x 345.
    area.x_labels = {{135, format_number(k.lag_time, "0.0")},
                     {345, format_number(int16_t(k.lag_time + k.rate_time), "0.0")}};
    // The frame and the window lines go down first, then the trace, the fit and the marks, so that
    // each later layer stays visible over the earlier ones.
    frame.graph_area(area);
    DrawingSurface& s = frame.surface();
    for (double x : {135.0, 345.0})
        s.line(frame.at(x), frame.at(240), frame.at(x), frame.at(520), Qt::black);
    draw_curve(state, s, frame.u());
    // As on screen: a sample stopped or cut short was not fitted.
    if (trace_whole(k))
        draw_linear_fit(state, s, frame.u());
    draw_marks(state, s, frame.u());
}

namespace {

// Where a line printed by print zones from x ends.
double zone_line_end(const DrawingSurface& s, double zone, double x, const QStringList& items)
{
    // Works out the end without drawing, by following the same moves as the print zones. With
    // zones of 100, a start at 40 and items 30 and 20 wide, the first ends at 70, the second
    // starts at 100 and the line ends at 120.
    for (int i = 0; i < items.size(); ++i) {
        x += s.text_width(items[i]);
        // An item ending exactly on a zone boundary moves on a full zone, from 200 to 300; the
        // small addend makes a position a rounding error short of the boundary count as on it. The
        // last item is followed by no move, and a zone width of zero is never divided by.
        if (i + 1 < items.size() && zone > 0)
            x = (std::floor(x / zone + 1e-9) + 1) * zone;
    }
    return x;
}

// The track table's two blocks. Print zones are used while both blocks fit beside each other
// within the text width; a wide font's zones would run the left block into the right one and
// the right one off the page, so then each block gets equal columns of a quarter of the right
// block's width, and an item never starts before the one ahead of it has ended.
class TrackBlocks {
public:
    // Takes every line that will be printed, headings included, because the layout is chosen once
    // for the whole table.
    TrackBlocks(ReportFrame& frame, const std::vector<QStringList>& lines) : frame_(frame)
    {
        DrawingSurface& s = frame.surface();
        // The surface's own zone width: an empty item moves to the next zone and draws nothing.
        const double x0 = s.current_x();
        const double y0 = s.current_y();
        // Starting from 0 makes the position after the move equal to the zone width itself. The
        // caller's position is restored afterwards, since the table starts from it.
        s.move_to(0, y0);
        s.print_line({{QString(), PrintSep::NextZone}});
        const double zone = s.current_x();
        s.move_to(x0, y0);
        gap_ = zone / 14;
        const double left = frame.at(ReportFrame::kSectionLeft);
        const double right = frame.at(kRightHalf);
        for (const QStringList& items : lines) {
            // A single line that does not fit switches the whole table to equal columns, so
            // headings and rows stay aligned with each other.
            zones_fit_ = zones_fit_ && zone_line_end(s, zone, left, items) + gap_ <= right &&
                         zone_line_end(s, zone, right, items) <= frame.at(ReportFrame::kTextWidth);
        }
    }

    void print(double x, double y, const QStringList& items)
    {
        DrawingSurface& s = frame_.surface();
        if (zones_fit_) {
            s.move_to(x, y);
            print_zone_line(s, items);
            return;
        }
        // With the right block running from 385 to 680, a column is 295 / 4 = 73.75 units wide.
        const double step = frame_.at((ReportFrame::kTextWidth - kRightHalf) / 4);
        double free_from = x;
        for (int c = 0; c < items.size(); ++c) {
            // A long item pushes the next one along: if the first ends 80 past x and the gap is 5,
            // the second starts at 85 and not at its column.
            const double at = std::max(x + c * step, free_from);
            s.move_to(at, y);
            s.print_line({{items[c], PrintSep::Adjacent}});
            free_from = s.current_x() + gap_;
        }
        // The items were printed without ending the line, so this steps one line down from y; the
        // caller reads the resulting height as the place for the next row.
        s.move_to(0, y);
        s.blank_line();
    }

private:
    // Held by reference, so the frame must outlive this object.
    ReportFrame& frame_;
    double gap_ = 0;
    bool zones_fit_ = true;
};

}  // namespace

void print_kinetic_table(ReportFrame& frame, const SharedState& state, const KineticReportInput& input, int table)
{
    // Such a number prints nothing, not even headings, and must not reach the index into
    // kTableSpecs below.
    if (table < 1 || table > 3)
        return;
    const TableSpec& spec = kTableSpecs[table - 1];
    DrawingSurface& s = frame.surface();
    const TextTableModel* grid = grid_of(input, table);
    const MarkRow* rows = rows_of(state, table);
    const int count = row_count(state, table);

    std::vector<QStringList> lines;
    // i walks the stored rows and k counts those taken, so the printed numbers have no holes where
    // rows are unselected.
    for (int i = 0, k = 0; i < count; ++i) {
        if (!rows[i].selected)
            continue;
        QStringList items = {str_number(k + 1)};
        // Stored row i is grid row i + 1, and column 0 is left out because the new number takes
        // its place.
        for (int c = 1; c <= spec.cells; ++c)
            items << grid_cell_text(grid, i + 1, c);
        lines.push_back(items);
        ++k;
    }

    if (table != 1) {
        s.set_current_x(frame.at(ReportFrame::kSectionLeft));
        print_zone_line(s, spec.headers);
        for (const QStringList& items : lines) {
            // Comes before the x position is set, so the row starts at the left edge of the
            // section even when the check has begun a new page.
            frame.row_break_check();
            s.set_current_x(frame.at(ReportFrame::kSectionLeft));
            print_zone_line(s, items);
        }
        return;
    }

    // Two rows to a line, left then right; only a left row may start a new page.
    std::vector<QStringList> measured = lines;
    // The headings count in the fit test too, since they can be wider than the values under them.
    measured.push_back(spec.headers);
    TrackBlocks blocks(frame, measured);
    double line_y = s.current_y();
    blocks.print(frame.at(ReportFrame::kSectionLeft), line_y, spec.headers);
    blocks.print(frame.at(kRightHalf), line_y, spec.headers);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k % 2 == 1) {
            const double below = s.current_y();
            blocks.print(frame.at(kRightHalf), line_y, lines[k]);
            s.set_current_y(below);
        } else {
            frame.row_break_check();
            // Read only after the page check, which may have moved the position; the right row
            // that follows relies on it.
            line_y = s.current_y();
            blocks.print(frame.at(ReportFrame::kSectionLeft), line_y, lines[k]);
        }
    }
}

void draw_kinetic_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                         const KineticReportInput& input)
{
    const KineticState& k = state.kinetic_state;
    ReportFrameOptions options;
    options.print_date = k.print_date == 1;
    options.print_page_number = k.print_page_number == 1;
    options.last_footer_on_one_page = false;
    options.page_gap_moves_position = true;
    // Only the preview gives the frame access to the shared page offset; for paper the option
    // stays unset.
    if (target == ReportTarget::Preview)
        options.report_page_offset = &state.report_page_offset;

    ReportFrame frame(surface, target, zoom, options);
    frame.start();
    frame.header_block(input.header);
    frame.graph_section_title();
    if (k.print_parameter == 1)
        print_parameter_block(frame, k);
    draw_kinetic_report_graph(state, frame);
    // The tables start at a fixed height, wherever drawing the graph and its numbers left the
    // position.
    surface.set_current_y(frame.at(ReportFrame::kTablesBelowGraph));

    const int16_t flags[3] = {k.print_track_data, k.print_sampled_data, k.print_output_data};
    for (int t = 1; t <= 3; ++t) {
        // Only the value 1 prints a table; a skipped one leaves neither title nor blank line.
        if (flags[t - 1] != 1)
            continue;
        frame.set_font_size(12);
        frame.section_title(QString::fromLatin1(kTableSpecs[t - 1].title));
        print_kinetic_table(frame, state, input, t);
        if (t != 3)
            surface.blank_line();
    }
    frame.end();
}

void draw_kinetic_graph_quick_print(DrawingSurface& surface, SharedState& state)
{
    const KineticState& k = state.kinetic_state;
    QuickPrintFrame frame(surface, 16);
    frame.set_font_size(8);
    draw_kinetic_report_graph(state, frame);
    // Places the equation below the plot, whose lower edge is at 520.
    surface.set_current_y(frame.at(570));
    for (const QString& line : equation_lines(k)) {
        // Set again for every line, so that all of them start at x 100, where the trace begins.
        surface.set_current_x(frame.at(100));
        surface.print_text(line);
    }
    frame.end();
}

void draw_kinetic_data_quick_print(DrawingSurface& surface, const SharedState& state,
                                   const KineticReportInput& input, int table)
{
    QuickPrintFrame frame(surface, 12);
    print_kinetic_table(frame, state, input, table);
    if (table != 3)
        surface.blank_line();
    frame.end();
}

void kinetic_print_report(SharedState& state, const KineticReportInput& input)
{
    // The callback captures the parameters by reference, so it is valid only during this call.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Kinetic report")),
                  [&](DrawingSurface& s) { draw_kinetic_report(s, ReportTarget::Printer, 1.0f, state, input); });
}

void kinetic_report_make(SharedState& state, float zoom_factor, const KineticReportInput& input)
{
    draw_report_preview(state, [&](DrawingSurface& s) {
        draw_kinetic_report(s, ReportTarget::Preview, zoom_factor, state, input);
    });
}

void kinetic_quick_print_graph(SharedState& state)
{
    // The state is mutable here because the graph refills fit_data before drawing the fit.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Kinetic graph quick print")),
                  [&](DrawingSurface& s) { draw_kinetic_graph_quick_print(s, state); });
}

void kinetic_quick_print_data(const SharedState& state, const KineticReportInput& input, int table)
{
    run_print_job(print_job_name(state.software_name, QStringLiteral("Kinetic data quick print")),
                  [&](DrawingSurface& s) { draw_kinetic_data_quick_print(s, state, input, table); });
}

void kinetic_quick_print_parameter(const SharedState& state, const QStringList& lines)
{
    // The lines are printed as the caller composed them; the state supplies only the software name
    // for the job.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Kinetic parameter quick print")),
                  [&](DrawingSurface& s) { draw_parameter_page(s, lines); });
}

std::vector<ExportSheet> kinetic_sheets(const SharedState& state, const KineticReportInput& input)
{
    const KineticState& k = state.kinetic_state;
    std::vector<ExportSheet> sheets;
    // The grid sheets receive a row count but no selection, so unselected rows are not filtered
    // out here as they are in the printed tables.
    sheets.push_back(grid_export_sheet(QStringLiteral("Output data"), input.valley, k.sample_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Sampled data"), input.peak, k.peak_row_count));
    sheets.push_back(grid_export_sheet(QStringLiteral("Track data"), input.track, k.track_row_count));
    ExportSheet read;
    read.name = QStringLiteral("Read data");
    read.column_formats = {QString(), QStringLiteral("##0.0000")};
    // Covers every measured point, not just the 280 the graph can show. With no points the sheet
    // is still added, without rows, so the result has four sheets in every case.
    for (int i = 0; i < measured_points(k); ++i)
        read.rows.push_back({format_number(point_time_after_delay(k.lag_time, k.rate_time, i), "#0.00") + "sec",
                             format_number(k.org_data[size_t(i)], "##0.0000")});
    sheets.push_back(std::move(read));
    return sheets;
}

}  // namespace taviro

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

#include <algorithm>

namespace taviro {
namespace {

const QColor kTrace(255, 0, 0);
const QColor kFit(128, 0, 128);
const QColor kTrackMark(128, 128, 128);
const QColor kSampledMark(0, 0, 255);
// The right half of the track table's lines.
constexpr double kRightHalf = ReportFrame::kTextWidth / 2 + 45;  // 385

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

// A quick print is one sheet job: no footers, no date.
ReportFrameOptions quick_print_options()
{
    ReportFrameOptions options;
    options.print_page_number = false;
    options.print_date = false;
    return options;
}

QString cell_text(const TextTableModel* grid, int row, int col)
{
    return grid && row < grid->rows() && col < grid->cols() ? grid->text(row, col) : QString();
}

// Items separated by print zones, as one line.
void zone_line(DrawingSurface& s, const QStringList& items)
{
    std::vector<PrintItem> line;
    for (int i = 0; i < items.size(); ++i)
        line.push_back({items[i], i + 1 < items.size() ? PrintSep::NextZone : PrintSep::EndLine});
    s.print_line(line);
}

int row_count(const SharedState& state, int table)
{
    const KineticState& k = state.kinetic_state;
    const int count = table == 1 ? k.track_row_count : table == 2 ? k.peak_row_count : k.sample_count;
    return std::clamp(count, 0, table == 1 ? int(state.track_rows.size()) : int(state.peak_rows.size()));
}

const MarkRow* rows_of(const SharedState& state, int table)
{
    return table == 1 ? state.track_rows.data() : table == 2 ? state.peak_rows.data() : state.valley_rows.data();
}

const TextTableModel* grid_of(const KineticReportInput& input, int table)
{
    return table == 1 ? input.track : table == 2 ? input.peak : input.valley;
}

// The trace, points 0 to 279: a segment along a range limit is black.
void draw_curve(SharedState& state, DrawingSurface& s, int16_t u)
{
    const KineticState& k = state.kinetic_state;
    for (int i = 1; i <= 279; ++i) {
        const double y1 = PrtGetPixelY(state, k.org_data[i - 1], k.display_high, k.display_low);
        const double y2 = PrtGetPixelY(state, k.org_data[i], k.display_high, k.display_low);
        const bool on_limit = (y1 == 240 && y2 == 240) || (y1 == 520 && y2 == 520);
        s.line((99 + i) * u, y1 * u, (100 + i) * u, y2 * u, on_limit ? Qt::black : kTrace);
    }
}

// The fit line over points 35 to 246, stepped in single precision; fit_data rewritten.
void draw_linear_fit(SharedState& state, DrawingSurface& s, int16_t u)
{
    KineticState& k = state.kinetic_state;
    k.fit_data.fill(0);
    float t = float(k.lag_time);
    const float sixth = float(k.rate_time / 6.0);
    const float dt = (2 * sixth + float(k.rate_time)) / 280.0f;
    double previous = 0;
    for (int j = 0; j <= 211; ++j) {
        const double v = double(k.ka) * t + double(k.kb);
        k.fit_data[size_t(kRateWindowFirstPoint + j)] = v;
        const double y = PrtGetPixelY(state, v, k.display_high, k.display_low);
        if (j > 0)
            s.line((134 + j) * u, previous * u, (135 + j) * u, y * u, kFit);
        previous = y;
        t = t + dt;
    }
}

// The numbered marks of the selected track rows, then of the selected sampled points.
void draw_marks(const SharedState& state, DrawingSurface& s, int16_t u)
{
    const QColor entry = s.fore_color();
    const KineticState& k = state.kinetic_state;
    auto number_at = [&](int n, double x, double bottom, QColor c) {
        const QString text = str_number(n);
        s.set_fore_color(c);
        s.move_to(x - s.text_width(text) / 2, bottom - s.text_height(text));
        s.print_text(text);
    };
    int n = 0;
    for (int i = 0; i < std::clamp<int>(k.track_row_count, 0, int(state.track_rows.size())); ++i) {
        const MarkRow& m = state.track_rows[size_t(i)];
        if (!m.selected)
            continue;
        const double x = (100 + m.x) * u;
        const double y = (220 + m.y) * u;
        number_at(++n, x, y - 7 * u, kTrackMark);
        s.line(x, y, x + 3 * u, y - 7 * u, kTrackMark);
        s.line(x + 3 * u, y - 7 * u, x - 3 * u, y - 7 * u, kTrackMark);
        s.line(x - 3 * u, y - 7 * u, x, y, kTrackMark);
    }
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

void print_parameter_block(ReportFrame& frame, const KineticState& k)
{
    DrawingSurface& s = frame.surface();
    frame.set_font_size(12);
    frame.section_title(QStringLiteral("Parameter settings"), 430, ReportFrame::kFirstSectionTop);
    s.blank_line();
    const QStringList lines = {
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
        QStringLiteral("Equation:"),
        QStringLiteral("ABS = Ka * T + Kb"),
        "Ka = " + format_number(k.ka, "#0.0000"),
        "Kb = " + format_number(k.kb, "#0.0000"),
    };
    for (const QString& line : lines) {
        s.set_current_x(frame.at(430));
        s.print_text(line);
    }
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
    area.x_labels = {{135, format_number(k.lag_time, "0.0")},
                     {345, format_number(int16_t(k.lag_time + k.rate_time), "0.0")}};
    frame.graph_area(area);
    DrawingSurface& s = frame.surface();
    for (double x : {135.0, 345.0})
        s.line(frame.at(x), frame.at(240), frame.at(x), frame.at(520), Qt::black);
    draw_curve(state, s, frame.u());
    draw_linear_fit(state, s, frame.u());
    draw_marks(state, s, frame.u());
}

void print_kinetic_table(ReportFrame& frame, const SharedState& state, const KineticReportInput& input, int table)
{
    if (table < 1 || table > 3)
        return;
    const TableSpec& spec = kTableSpecs[table - 1];
    DrawingSurface& s = frame.surface();
    const TextTableModel* grid = grid_of(input, table);
    const MarkRow* rows = rows_of(state, table);
    const int count = row_count(state, table);
    const bool two_halves = table == 1;

    double line_y = s.current_y();
    s.set_current_x(frame.at(ReportFrame::kSectionLeft));
    zone_line(s, spec.headers);
    if (two_halves) {
        const double below = s.current_y();
        s.move_to(frame.at(kRightHalf), line_y);
        zone_line(s, spec.headers);
        s.set_current_y(below);
    }
    int k = 0;
    for (int i = 0; i < count; ++i) {
        if (!rows[i].selected)
            continue;
        QStringList items = {str_number(k + 1)};
        for (int c = 1; c <= spec.cells; ++c)
            items << cell_text(grid, i + 1, c);
        if (two_halves && k % 2 == 1) {
            const double below = s.current_y();
            s.move_to(frame.at(kRightHalf), line_y);
            zone_line(s, items);
            s.set_current_y(std::max(below, s.current_y()));
        } else {
            frame.row_break_check();
            line_y = s.current_y();
            s.set_current_x(frame.at(ReportFrame::kSectionLeft));
            zone_line(s, items);
        }
        ++k;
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
    if (target == ReportTarget::Preview)
        options.report_page_offset = &state.report_page_offset;

    ReportFrame frame(surface, target, zoom, options);
    frame.start();
    frame.header_block(input.header);
    frame.set_font_size(12);
    frame.section_title(QStringLiteral("Graph"), 50, ReportFrame::kFirstSectionTop, 380);
    if (k.print_parameter == 1)
        print_parameter_block(frame, k);
    draw_kinetic_report_graph(state, frame);
    surface.set_current_y(frame.at(ReportFrame::kTablesBelowGraph));

    const int16_t flags[3] = {k.print_track_data, k.print_sampled_data, k.print_output_data};
    for (int t = 1; t <= 3; ++t) {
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
    ReportFrame frame(surface, ReportTarget::Printer, 1.0f, quick_print_options());
    frame.start();
    surface.move_to(0, 0);
    surface.blank_line();  // at 16 points
    frame.set_font_size(8);
    draw_kinetic_report_graph(state, frame);
    surface.set_current_y(frame.at(570));
    for (const QString& line : {QStringLiteral("Equation:"), QStringLiteral("ABS = Ka * T + Kb"),
                                "Ka = " + format_number(k.ka, "#0.0000"), "Kb = " + format_number(k.kb, "#0.0000")}) {
        surface.set_current_x(frame.at(100));
        surface.print_text(line);
    }
    frame.end();
}

void draw_kinetic_data_quick_print(DrawingSurface& surface, const SharedState& state,
                                   const KineticReportInput& input, int table)
{
    ReportFrame frame(surface, ReportTarget::Printer, 1.0f, quick_print_options());
    frame.start();
    frame.set_font_size(12);
    surface.move_to(0, 0);
    surface.blank_line();
    print_kinetic_table(frame, state, input, table);
    if (table != 3)
        surface.blank_line();
    frame.end();
}

void draw_kinetic_parameter_page(DrawingSurface& surface, const QStringList& lines)
{
    ReportFrame frame(surface, ReportTarget::Printer, 1.0f, quick_print_options());
    frame.start();
    frame.set_font_size(12);
    surface.move_to(0, 0);
    surface.blank_line();
    for (const QString& line : lines) {
        surface.set_current_x(1600);  // twips
        surface.print_text(line);
    }
    frame.end();
}

void kinetic_print_report(SharedState& state, const KineticReportInput& input)
{
    run_print_job([&](DrawingSurface& s) { draw_kinetic_report(s, ReportTarget::Printer, 1.0f, state, input); });
}

void kinetic_report_make(SharedState& state, float zoom_factor, const KineticReportInput& input)
{
    draw_report_preview(state, [&](DrawingSurface& s) {
        draw_kinetic_report(s, ReportTarget::Preview, zoom_factor, state, input);
    });
}

void kinetic_quick_print_graph(SharedState& state)
{
    run_print_job([&](DrawingSurface& s) { draw_kinetic_graph_quick_print(s, state); });
}

void kinetic_quick_print_data(const SharedState& state, const KineticReportInput& input, int table)
{
    run_print_job([&](DrawingSurface& s) { draw_kinetic_data_quick_print(s, state, input, table); });
}

void kinetic_quick_print_parameter(const QStringList& lines)
{
    run_print_job([&](DrawingSurface& s) { draw_kinetic_parameter_page(s, lines); });
}

std::vector<ExportSheet> kinetic_sheets(const SharedState& state, const KineticReportInput& input)
{
    const KineticState& k = state.kinetic_state;
    auto grid_sheet = [](const QString& name, const TextTableModel* grid, int last_row) {
        ExportSheet sheet;
        sheet.name = name;
        if (!grid)
            return sheet;
        const int rows = std::min(std::max(0, last_row) + 1, grid->rows());
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (int c = 0; c < grid->cols(); ++c)
                row << grid->text(r, c);
            sheet.rows.push_back(row);
        }
        return sheet;
    };
    std::vector<ExportSheet> sheets;
    sheets.push_back(grid_sheet(QStringLiteral("Output data"), input.valley, k.sample_count));
    sheets.push_back(grid_sheet(QStringLiteral("Sampled data"), input.peak, k.peak_row_count));
    sheets.push_back(grid_sheet(QStringLiteral("Track data"), input.track, k.track_row_count));
    ExportSheet read;
    read.name = QStringLiteral("Read data");
    read.column_formats = {QString(), QStringLiteral("##0.0000")};
    for (int i = 0; i <= kKineticLastPoint; ++i)
        read.rows.push_back({format_number(point_time_after_delay(k.lag_time, k.rate_time, i), "#0.00") + "sec",
                             format_number(k.org_data[size_t(i)], "##0.0000")});
    sheets.push_back(std::move(read));
    return sheets;
}

}  // namespace taviro

// The spectrum report and its preview.
#include "spectrum_report.h"

#include "frmSpectrum.h"
#include "spectrum_report_graph.h"

#include "core/format.h"
#include "core/helpers.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/grid.h"
#include "report/frmReport.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <algorithm>

namespace taviro {
namespace {

// Draws the spectrum report, on paper or as a preview, with one routine for both targets. Header
// texts, grid cells and the derivative plot come in a SpectrumReportInput gathered from the
// window, and the rest comes from the shared state, whose print flags choose the optional
// sections. ReportFrame handles scaling and page breaks, while the tables share helpers that set
// two records side by side on a line.
constexpr double kLeftBlock = 50;
constexpr double kRightBlock = ReportFrame::kTextWidth / 2 + 20;  // 360

void print_at(DrawingSurface& s, double x, double y, const QString& text)
{
    s.move_to(x, y);
    s.print_text(text);
}

void print_parameter_block(ReportFrame& frame, const SpectrumState& p)
{
    QStringList lines;
    auto line = [&lines](const QString& text) { lines << text; };
    line(QStringLiteral("Function = SPECTRUM"));
    line(QStringLiteral("Start wavelength = ") + format_number(p.start_wavelength, QStringLiteral("0")) +
         QStringLiteral(" nm"));
    line(QStringLiteral("Stop wavelength = ") + format_number(p.stop_wavelength, QStringLiteral("0")) +
         QStringLiteral(" nm"));
    // Low and high values have a unit only in ABS and %T, so another mode prints neither the mode
    // nor the limits.
    if (p.measure_mode == 0 || p.measure_mode == 1) {
        const bool t = p.measure_mode == 1;
        const QString format = t ? QStringLiteral("0.000") : QStringLiteral("0.0000");
        const QString unit = t ? QStringLiteral(" %T") : QStringLiteral(" ABS");
        line(t ? QStringLiteral("Measure mode = %T") : QStringLiteral("Measure mode = ABS"));
        line(QStringLiteral("Low value = ") + format_number(p.low_value, format) + unit);
        line(QStringLiteral("High value = ") + format_number(p.high_value, format) + unit);
    }
    line(QStringLiteral("Scan speed = ") + speed_name(p.scan_speed));
    frame.parameter_settings(lines);
}

// The headings of both blocks on one line.
void print_headings(ReportFrame& frame, const QString& fourth)
{
    DrawingSurface& s = frame.surface();
    // Read once, because printing moves the surface's position and both blocks must share one
    // line.
    const double y = s.current_y();
    for (double block : {kLeftBlock, kRightBlock}) {
        const double x = frame.at(block);
        print_at(s, x, y, QStringLiteral("No."));
        print_at(s, x + frame.at(40), y, QStringLiteral("Lambda"));
        print_at(s, x + frame.at(120), y, QStringLiteral("Value"));
        if (!fourth.isEmpty())
            print_at(s, x + frame.at(200), y, fourth);
    }
}

// Two rows to a line, left block first; only a left-block row may start a new page.
template <typename RowTexts>
void print_rows(ReportFrame& frame, int candidates, const RowTexts& row_texts)
{
    DrawingSurface& s = frame.surface();
    // Counts printed rows, not candidates, so skipped ones leave no gap. If candidates 0, 2 and 5
    // are accepted they become No. 1, 2 and 3: the first two share a line and the third starts the
    // next.
    int16_t n = 0;
    double y = s.current_y();
    for (int i = 0; i < candidates; ++i) {
        QStringList texts;
        if (!row_texts(i, &texts))
            continue;
        double x;
        if (n % 2 == 1) {
            x = frame.at(kRightBlock);
        } else {
            // The check comes before y is read, since a new page moves the position. The right
            // block then reuses this y, which keeps a pair together on one page.
            frame.row_break_check();
            x = frame.at(kLeftBlock);
            y = s.current_y();
        }
        print_at(s, x, y, str_number(n + 1));
        // The offsets 40, 120 and 200 are those of print_headings and must change together with
        // them.
        for (int c = 0; c < texts.size(); ++c)
            print_at(s, x + frame.at(c == 0 ? 40 : c == 1 ? 120 : 200), y, texts[c]);
        ++n;
    }
}

void print_read_table(ReportFrame& frame, const SharedState& state)
{
    const SpectrumState& p = state.spectrum_state;
    frame.row_break_check();
    frame.set_font_size(12);
    frame.section_title(QStringLiteral("Read data"));
    print_headings(frame, {});
    const int first = round_to_long(p.start_wavelength);
    const int last = round_to_long(p.stop_wavelength);
    const int curve = p.active_curve + 1;
    const QString format = p.measure_mode == 1 ? QStringLiteral("###.00") : QStringLiteral("###.0000");
    // Both ends are included, so 400 to 410 nm gives 11 rows. A stop below the start gives none.
    print_rows(frame, std::max(0, last - first + 1), [&](int i, QStringList* texts) {
        const int wl = first + i;
        const int column = wl - kGridFirstNm;
        // A wavelength outside the grid still gets its row, with the value 0. The same holds
        // without an active curve: curve is then 0, and the lower limit of 1 keeps the baseline
        // row from being printed as data.
        const double value = curve >= 1 && curve <= 20 && column >= 0 && column < kGridPoints
                                 ? state.spectra[size_t(curve)][size_t(column)]
                                 : 0.0;
        *texts = {QString::number(wl) + QStringLiteral("nm"), format_number(value, format)};
        return true;
    });
    frame.surface().blank_line();
}

}  // namespace

// The returned function keeps the pointer and fetches a cell's text when it is asked for. The
// table must therefore live as long as the function is used.
GridCellText grid_cell_text(const TextTableModel* grid)
{
    return [grid](int row, int col) { return taviro::grid_cell_text(grid, row, col); };
}

// The dialog's callback wins when it is set; the stored texts are the fallback.
ReportTexts spectrum_report_texts(const SharedState& state,
                                  const std::function<ReportTexts()>& dialog_texts)
{
    return dialog_texts ? dialog_texts() : state.spectrum_state.report_text;
}

// Header and derivative plot are copied, but the three cell functions read the live grids, so the
// window must outlive the input. A grid that does not exist is passed on as a null table.
SpectrumReportInput spectrum_report_input(const frmSpectrum& window, const ReportTexts& header)
{
    SpectrumReportInput input;
    input.header = header;
    input.track = grid_cell_text(window.fgdTrack ? &window.fgdTrack->table() : nullptr);
    input.peak = grid_cell_text(window.fgdPeak ? &window.fgdPeak->table() : nullptr);
    input.valley = grid_cell_text(window.fgdValley ? &window.fgdValley->table() : nullptr);
    input.derivative_plot = window.derivative_pane().derivative_plot;
    return input;
}

// Prints the selected rows only. rows[i] belongs to grid row i + 1, whose columns 1 and 2 fill
// Lambda and Value, and column 3 is read only when there is a fourth heading. Without a cell
// function the rows keep their numbers but have empty texts.
void print_mark_table(ReportFrame& frame, const MarkRow* rows, int row_count,
                      const GridCellText& cell, const QString& fourth)
{
    print_headings(frame, fourth);
    print_rows(frame, row_count, [&](int i, QStringList* texts) {
        if (!rows[i].selected)
            return false;
        *texts = {cell ? cell(i + 1, 1) : QString(), cell ? cell(i + 1, 2) : QString()};
        if (!fourth.isEmpty())
            *texts << (cell ? cell(i + 1, 3) : QString());
        return true;
    });
}

void draw_spectrum_report(DrawingSurface& surface, ReportTarget target, float zoom,
                          SharedState& state, const SpectrumReportInput& input,
                          const ReportFrameOptions& frame_options)
{
    SpectrumState& p = state.spectrum_state;
    ReportFrameOptions options = frame_options;
    // The print flags in the state override whatever the caller put into these two options.
    options.print_date = p.print_date == 1;
    options.print_page_number = p.print_page_number == 1;
    options.last_footer_on_one_page = false;  // paper: a one-page report carries no number
    options.page_gap_moves_position = true;
    // The preview falls back to the offset in the shared state only if the caller gave none, and
    // the frame gets its address, not its value.
    if (target == ReportTarget::Preview && !options.report_page_offset)
        options.report_page_offset = &state.report_page_offset;
    const double entry_font = surface.font_size();

    ReportFrame frame(surface, target, zoom, options);
    const int16_t u = frame.u();
    frame.start();
    frame.header_block(input.header);

    frame.graph_section_title();
    if (p.print_parameter == 1)
        print_parameter_block(frame, p);

    draw_spectrum_graph_frame(state, frame);
    const bool derivative = p.derivative_order > 0;
    if (derivative)
        draw_spectrum_derivative_frame(state, frame);
    print_draw_curve(state, surface, u);
    print_draw_mark(state, surface, u);
    if (derivative) {
        bool warned = false;
        print_draw_curve_d(state, surface, u, input.derivative_plot, warned);
    }
    // The tables start at a fixed height below the graphs, lower when the derivative graph takes
    // up room.
    surface.set_current_y(frame.at(derivative ? 780 : ReportFrame::kTablesBelowGraph));

    // The preview's fourth heading has always read with an underscore.
    const QString fourth = !derivative ? QString()
                           : target == ReportTarget::Printer ? QStringLiteral("D-Value")
                                                             : QStringLiteral("D_Value");
    // One entry for each optional mark section, and the order of the array is the order on the
    // page. Only the track table receives the fourth heading.
    struct Table {
        int16_t flag;
        const char* title;
        const MarkRow* rows;
        int count;
        const GridCellText* cell;
        QString fourth;
    };
    const Table tables[] = {
        {p.print_track_data, "Track data", state.track_rows.data(),
         std::clamp<int>(p.track_row_count, 0, int(state.track_rows.size())), &input.track, fourth},
        {p.print_peak_data, "Peak data", state.peak_rows.data(),
         std::clamp<int>(p.peak_row_count, 0, int(state.peak_rows.size())), &input.peak, {}},
        {p.print_valley_data, "Valley data", state.valley_rows.data(),
         std::clamp<int>(p.valley_row_count, 0, int(state.valley_rows.size())), &input.valley, {}},
    };
    for (const Table& t : tables) {
        // Sections print for the flag value 1 only; a skipped one takes no space and causes no
        // page break.
        if (t.flag != 1)
            continue;
        frame.row_break_check();
        frame.set_font_size(12);
        frame.section_title(QString::fromLatin1(t.title));
        print_mark_table(frame, t.rows, t.count, *t.cell, t.fourth);
        surface.blank_line();
    }
    if (p.print_read_data == 1)
        print_read_table(frame, state);

    surface.blank_line();
    frame.end();
    // The preview surface keeps the font size last set, while the printer surface returns to its
    // entry size, rounded to a whole number.
    if (target == ReportTarget::Printer)
        surface.set_font_size(round_to_long(entry_font));
}

void spectrum_print_report(SharedState& state, const SpectrumReportInput& input)
{
    // Paper is drawn at zoom 1. The lambda refers to state and input, so both must stay valid
    // until the job has drawn.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Spectrum report")), [&](DrawingSurface& s) {
        draw_spectrum_report(s, ReportTarget::Printer, 1.0f, state, input);
    });
}

void spectrum_report_make(SharedState& state, float zoom_factor, const SpectrumReportInput& input)
{
    draw_report_preview(state, [&](DrawingSurface& s) {
        draw_spectrum_report(s, ReportTarget::Preview, zoom_factor, state, input);
    });
}

}  // namespace taviro

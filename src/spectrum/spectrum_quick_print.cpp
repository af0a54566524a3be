// The spectrum quick prints of the graph, of one mark table and of the parameter dialog's page.
#include "spectrum_quick_print.h"

#include "dlgSpectrum.h"
#include "frmSpectrum.h"
#include "spectrum_report_graph.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/grid.h"
#include "report/print_job.h"
#include "report/quick_print.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace taviro {

// Prints single parts of the spectrum: the graph, one mark table or the parameter page. The entry
// points collect what they need from the window or dialog and pass a drawing function to
// run_print_job. The graph and table pages use the report's own drawing routines, and both put the
// surface's font size back, rounded, when they end.
void draw_spectrum_graph_quick_print(DrawingSurface& surface, SharedState& state,
                                     const std::array<double, 281>& derivative_plot)
{
    const SpectrumState& p = state.spectrum_state;
    const double entry_font = surface.font_size();
    QuickPrintFrame frame(surface, 16);
    frame.set_font_size(8);
    draw_spectrum_graph_frame(state, frame);
    const bool derivative = p.derivative_order > 0;
    if (derivative)
        draw_spectrum_derivative_frame(state, frame);
    print_draw_curve(state, surface, frame.u());
    print_draw_mark(state, surface, frame.u());
    if (derivative) {
        bool warned = false;
        print_draw_curve_d(state, surface, frame.u(), derivative_plot, warned);
    }
    // Sets the position below the lowest graph instead of relying on where drawing left it; the
    // derivative graph needs the larger offset.
    surface.set_current_y(frame.at(derivative ? 780 : ReportFrame::kTablesBelowGraph));
    frame.end();
    surface.set_font_size(round_to_long(entry_font));
}

void draw_spectrum_data_quick_print(DrawingSurface& surface, const SharedState& state, int tab,
                                    const GridCellText& cell)
{
    const SpectrumState& p = state.spectrum_state;
    const MarkRow* rows = nullptr;
    int count = 0;
    QString fourth;
    switch (tab) {
    case 1:
        rows = state.track_rows.data();
        // The clamp keeps the loop inside the fixed row array, and a negative count prints no
        // rows.
        count = std::clamp<int>(p.track_row_count, 0, int(state.track_rows.size()));
        // An empty fourth heading makes print_mark_table leave out that column, so it appears only
        // while a derivative is shown.
        if (p.derivative_order >= 1)
            fourth = QStringLiteral("D-Value");
        break;
    case 2:
        rows = state.peak_rows.data();
        count = std::clamp<int>(p.peak_row_count, 0, int(state.peak_rows.size()));
        break;
    case 3:
        rows = state.valley_rows.data();
        count = std::clamp<int>(p.valley_row_count, 0, int(state.valley_rows.size()));
        break;
    default:
        return;
    }
    const double entry_font = surface.font_size();
    QuickPrintFrame frame(surface, 12);
    frame.row_break_check();
    print_mark_table(frame, rows, count, cell, fourth);
    surface.blank_line();
    frame.end();
    surface.set_font_size(round_to_long(entry_font));
}

// Joins each label's own text with the present text of its control, so changed captions show up on
// the page as well.
QStringList spectrum_parameter_lines(const dlgSpectrum& d)
{
    return {QStringLiteral("Function = SPECTRUM"),
            d.lblInst[0]->text() + d.cmbInst[0]->currentText(),
            d.lblInst[1]->text() + d.cmbInst[1]->currentText(),
            d.lblInst[2]->text() + d.cmbMeasure->currentText(),
            d.lblInst[3]->text() + d.txtInst[3]->text(),
            d.lblInst[4]->text() + d.txtInst[4]->text(),
            d.lblInst[5]->text() + d.cmbSpeed->currentText()};
}

void spectrum_quick_print_graph(SharedState& state, const frmSpectrum& window)
{
    // Copied before the job starts, so the drawing does not reach back into the pane.
    const std::array<double, 281> plot = window.derivative_pane().derivative_plot;
    run_print_job(print_job_name(state.software_name, QStringLiteral("Spectrum graph quick print")),
                  [&](DrawingSurface& s) { draw_spectrum_graph_quick_print(s, state, plot); });
}

void spectrum_quick_print_data(const SharedState& state, const frmSpectrum& window)
{
    // The window counts its pages from 0 and the drawing from 1: page 0 becomes tab 1, the track
    // table. Any other page, or a grid that does not exist, ends below before a print job is
    // started.
    const int tab = window.current_tab + 1;  // the page shown, 1..3
    const Grid* grid = tab == 1 ? window.fgdTrack : tab == 2 ? window.fgdPeak
                                                  : tab == 3 ? window.fgdValley
                                                             : nullptr;
    if (!grid)
        return;
    // Reads through a pointer to the grid's table and holds no copy of the cells, so the window
    // must stay until the drawing is done.
    const GridCellText cell = grid_cell_text(&grid->table());
    // The lambda refers to local variables, so drawing has to finish before this function returns.
    run_print_job(print_job_name(state.software_name, QStringLiteral("Spectrum data quick print")),
                  [&](DrawingSurface& s) { draw_spectrum_data_quick_print(s, state, tab, cell); });
}

void spectrum_quick_print_parameter(const SharedState& state, const dlgSpectrum& dialog)
{
    const QStringList lines = spectrum_parameter_lines(dialog);
    run_print_job(print_job_name(state.software_name, QStringLiteral("Spectrum parameter quick print")),
                  [&](DrawingSurface& s) { draw_parameter_page(s, lines, ParameterPageFont::Rounded); });
}

}  // namespace taviro

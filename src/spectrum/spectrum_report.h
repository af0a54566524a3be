#pragma once
// The spectrum report (title block, graph, parameter block, track, peak, valley and read-data
// tables) on paper and in the preview.

#include "core/report_texts.h"
#include "report/report_frame.h"

#include <QString>
#include <array>
#include <functional>

namespace taviro {

class DrawingSurface;
class TextTableModel;
class frmSpectrum;
struct MarkRow;
struct SharedState;

// A cell text of one of the window's tables by row and column; empty off the table.
using GridCellText = std::function<QString(int row, int col)>;
GridCellText grid_cell_text(const TextTableModel* grid);

// What the report reads from the windows: the dialog's txtReport(0..3), the three grids and the
// window's derivative columns.
struct SpectrumReportInput {
    ReportTexts header;
    GridCellText track;
    GridCellText peak;
    GridCellText valley;
    std::array<double, 281> derivative_plot{};
};

// The dialog's current report texts when `dialog_texts` reaches it, else the stored ones (which
// a freshly loaded dialog shows).
ReportTexts spectrum_report_texts(const SharedState& state,
                                  const std::function<ReportTexts()>& dialog_texts);
SpectrumReportInput spectrum_report_input(const frmSpectrum& window, const ReportTexts& header);

// The full report on `surface` (paper: zoom ignored; preview: sets report_page_offset).
void draw_spectrum_report(DrawingSurface& surface, ReportTarget target, float zoom,
                          SharedState& state, const SpectrumReportInput& input,
                          const ReportFrameOptions& frame_options = {});

// One mark table's title line and selected rows, two rows to a line (left block 50u, right
// block 360u); a page test before the title and before every left-block row. `fourth` is the
// fourth heading, empty for three columns.
void print_mark_table(ReportFrame& frame, const MarkRow* rows, int row_count,
                      const GridCellText& cell, const QString& fourth);

// The window's procedures: frmSpectrum::print_report and report_make call these.
void spectrum_print_report(SharedState& state, const SpectrumReportInput& input);
void spectrum_report_make(SharedState& state, float zoom_factor, const SpectrumReportInput& input);

}  // namespace taviro

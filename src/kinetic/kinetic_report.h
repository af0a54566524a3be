#pragma once
// The kinetics report (header, graph, parameter block, track, sampled and output tables) on
// paper and in the preview, the quick prints of the graph, of the shown table and of the
// dialog's parameters, and the sheets of the export.

#include "core/report_texts.h"
#include "report/report_frame.h"
#include "report/spreadsheet_export.h"

#include <QStringList>
#include <vector>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct SharedState;

// What the report reads beside the record: the dialog's report boxes and the window's grids.
struct KineticReportInput {
    ReportTexts header;
    const TextTableModel* track = nullptr;
    const TextTableModel* peak = nullptr;
    const TextTableModel* valley = nullptr;
};

// The graph of the report and of the graph quick print: frame, rate-window lines, labels, then
// the trace, the fit line (rewriting fit_data) and the numbered marks.
void draw_kinetic_report_graph(SharedState& state, ReportFrame& frame);
// One table (1 track, 2 sampled, 3 output) from the current position: its heading line(s) and
// its selected rows numbered anew, a page check before every line.
void print_kinetic_table(ReportFrame& frame, const SharedState& state, const KineticReportInput& input, int table);

// The full report on `surface` (paper: zoom ignored; preview: sets report_page_offset).
void draw_kinetic_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                         const KineticReportInput& input);
void draw_kinetic_graph_quick_print(DrawingSurface& surface, SharedState& state);
void draw_kinetic_data_quick_print(DrawingSurface& surface, const SharedState& state,
                                   const KineticReportInput& input, int table);

// The print jobs and the preview; a failing printer is reported by the print job.
void kinetic_print_report(SharedState& state, const KineticReportInput& input);
void kinetic_report_make(SharedState& state, float zoom_factor, const KineticReportInput& input);
void kinetic_quick_print_graph(SharedState& state);
void kinetic_quick_print_data(const SharedState& state, const KineticReportInput& input, int table);
void kinetic_quick_print_parameter(const SharedState& state, const QStringList& lines);

// The export's sheets in the order they are added: "Output data", "Sampled data", "Track data",
// "Read data".
std::vector<ExportSheet> kinetic_sheets(const SharedState& state, const KineticReportInput& input);

}  // namespace taviro

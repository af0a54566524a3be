#pragma once
// The fixed-span report (printer and preview), its two quick prints and its spreadsheet export,
// on the shared report frame, print target and export frame.

#include "report/report_frame.h"
#include "report/spreadsheet_export.h"

#include <vector>

namespace taviro {

class DrawingSurface;
class frmTimescan;
class TextTableModel;
struct SharedState;

// The export's sheets in the order they are added: "Valley data", "Peak data", "Track data",
// then "Read data1".. for each shown curve (281 rows of time and value).
std::vector<ExportSheet> timescan_sheets(const SharedState& state, const TextTableModel& fgdTrack,
                                         const TextTableModel& fgdPeak, const TextTableModel& fgdValley);

// The whole report on `surface` (paper: zoom ignored; preview: sets report_page_offset). Leaves
// display_span and work_curve as the chart redraw does.
void draw_timescan_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                          const frmTimescan& window, const ReportFrameOptions& frame_options = {});
// The graph alone at the report's place on the sheet; the shown tab's table without its title.
void draw_timescan_graph_quick_print(DrawingSurface& surface, SharedState& state, const frmTimescan& window);
void draw_timescan_data_quick_print(DrawingSurface& surface, const SharedState& state, const frmTimescan& window);

void timescan_print_report(SharedState& state, frmTimescan& window);
void timescan_report_make(SharedState& state, frmTimescan& window, double zoom_factor);
void timescan_quick_print_graph(SharedState& state, frmTimescan& window);
void timescan_quick_print_data(SharedState& state, frmTimescan& window);
// The path written, or empty when nothing was.
QString timescan_export_excel(SharedState& state, frmTimescan& window);

}  // namespace taviro

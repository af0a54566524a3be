#pragma once
// The fixed-interval time scan's report (printer and preview) with its graph of the shown chart
// page, its two quick prints and its spreadsheet sheet, drawn from the readings table. Surfaces
// work in twips; positions are report units u.

#include "core/report_texts.h"
#include "report/report_frame.h"
#include "report/spreadsheet_export.h"

#include <cstdint>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct SharedState;

// What a report of the window reads besides the shared state.
struct Timescan2ReportInput {
    const TextTableModel* table = nullptr;  // fgdTrack
    int32_t shown_page = 0;
    ReportTexts texts;  // the setup dialog's report boxes
};

// The whole report on one surface: the printer (zoom 1) or the preview (its zoom).
void draw_timescan2_report(DrawingSurface& surface, ReportTarget target, float zoom, SharedState& state,
                           const Timescan2ReportInput& input, ReportFrameOptions options = {});

// The graph body at 8 points x zoom: frame, ticks, unit text, labels, axis title, then the curve.
void draw_timescan2_graph(ReportFrame& frame, SharedState& state, const Timescan2ReportInput& input);
// The curve pass (print_draw_curve, report_draw_curve): page_start of the shown page, then one
// segment per pair of readings of the page. Returns the segments drawn.
int draw_timescan2_report_curve(DrawingSurface& surface, int16_t tpp, SharedState& state,
                                const Timescan2ReportInput& input);

// The quick prints on the printer surface: the graph of the shown page; the readings table.
void draw_timescan2_quick_graph(DrawingSurface& surface, SharedState& state, const Timescan2ReportInput& input);
void draw_timescan2_quick_data(DrawingSurface& surface, const Timescan2ReportInput& input);

// The sheet "Read data": every cell of the table, the header row included, in 9-point type.
ExportSheet timescan2_sheet(const TextTableModel& table);

}  // namespace taviro

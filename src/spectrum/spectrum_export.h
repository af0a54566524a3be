#pragma once
// The spectrum export: the valley, peak and track grids and one "Read dataK" sheet per shown
// stored curve.

#include "report/spreadsheet_export.h"

#include <vector>

namespace taviro {

class Grid;
class frmSpectrum;
struct SharedState;

// Grid rows 0..last_row (the title row and the table's rows, "X" rows included), every column.
ExportSheet spectrum_grid_sheet(const QString& name, const Grid& grid, int last_row);
// The sheets in the order they are added: "Valley data", "Peak data", "Track data", then
// "Read data1", "Read data2", ... for the curves in state 1 or 2, over the scan range.
std::vector<ExportSheet> spectrum_sheets(const SharedState& state, const Grid& fgdTrack,
                                         const Grid& fgdPeak, const Grid& fgdValley);
// frmSpectrum::ExportExcel: the shared export; a blank name ends it without a box.
QString spectrum_export_excel(SharedState& state, const frmSpectrum& window);

}  // namespace taviro

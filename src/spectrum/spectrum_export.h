#pragma once
// The spectrum export: the valley, peak and track tables and one "Read dataK" sheet per shown
// stored curve.

#include "report/spreadsheet_export.h"

#include <vector>

namespace taviro {

class TextTableModel;
class frmSpectrum;
struct SharedState;

// The sheets in the order they are added: "Valley data", "Peak data", "Track data", then
// "Read data1", "Read data2", ... for the curves in state 1 or 2, over the scan range, their
// values with the number format "###.00" (%T) or "###.0000".
std::vector<ExportSheet> spectrum_sheets(const SharedState& state, const TextTableModel& fgdTrack,
                                         const TextTableModel& fgdPeak, const TextTableModel& fgdValley);
// frmSpectrum::ExportExcel: the shared export; a blank name ends it without a box.
QString spectrum_export_excel(SharedState& state, const frmSpectrum& window);

}  // namespace taviro

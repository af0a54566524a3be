#pragma once
// The photometry export: the result grid fgdData as the sheet "Read data".

#include "report/spreadsheet_export.h"

namespace taviro {

class Grid;
struct SharedState;

// Every cell of the grid, the header row, row marks and empty rows included; font size 9.
ExportSheet photometry_sheet(const Grid& fgdData);
// frmPhotometry::ExportExcel: the shared export with the photometry blank-name box.
QString photometry_export_excel(SharedState& state, const Grid& fgdData);

}  // namespace taviro

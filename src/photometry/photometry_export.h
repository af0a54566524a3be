#pragma once
// The photometry export: the result table (fgdData's model) as the sheet "Read data".

#include "report/spreadsheet_export.h"

namespace taviro {

class TextTableModel;
struct SharedState;

// Every cell of the table, the header row, row marks and empty rows included; font size 9.
ExportSheet photometry_sheet(const TextTableModel& fgdData);
// frmPhotometry::ExportExcel: the shared export with the photometry blank-name box.
QString photometry_export_excel(SharedState& state, const TextTableModel& fgdData);

}  // namespace taviro

#pragma once
// The photometry report (header, parameter settings, "Output data") on paper and in the preview,
// and the quick print of the result table.

#include "core/report_texts.h"
#include "report/report_frame.h"

#include <QString>
#include <functional>

namespace taviro {

class DrawingSurface;
class TextTableModel;
class dlgPhotometry;
struct SharedState;

// What the report reads from the windows: the dialog's txtReport(0..3) and equation line, and
// the result table's cell texts (row, column as in fgdData).
struct PhotometryReportInput {
    ReportTexts header;
    QString equation_line;
    std::function<QString(int row, int col)> cell;
};

// The dialog's texts for the report: txtReport(0..3) and "R=" followed by the equation's boxes.
PhotometryReportInput photometry_report_input(const dlgPhotometry& dialog, const TextTableModel& fgdData);
QString photometry_equation_line(const dlgPhotometry& dialog);

// The full report drawn on `surface` (paper: zoom ignored; preview: sets report_page_offset).
void draw_photometry_report(DrawingSurface& surface, ReportTarget target, float zoom,
                            SharedState& state, const PhotometryReportInput& input,
                            const ReportFrameOptions& frame_options = {});
// The quick print of the selected readings alone (paper only).
void draw_photometry_quick_print(DrawingSurface& surface, const SharedState& state,
                                 const PhotometryReportInput& input);

// The window's procedures: frmPhotometry::print_report, report_make and QuickPrintData call these.
void photometry_print_report(SharedState& state, const dlgPhotometry& dialog, const TextTableModel& fgdData);
void photometry_report_make(SharedState& state, float zoom_factor, const dlgPhotometry& dialog,
                            const TextTableModel& fgdData);
void photometry_quick_print_data(SharedState& state, const TextTableModel& fgdData);

}  // namespace taviro

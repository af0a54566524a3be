#pragma once
// What the protein function puts on paper, on the preview and into a workbook: the report
// (header, parameter settings, both graphs with the fit block, the standards and samples
// tables), its preview at a zoom, the two quick prints of the result window, the parameter
// printout of the dialog and the export. None of them loads the parameter dialog: without it
// they read the stored texts and the assay named by assay_type.

#include "core/report_texts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace taviro {

class DrawingSurface;
class TextTableModel;
class dlgProtein;
struct ExportSheet;
struct ProteinState;
struct SharedState;

// Header texts and the assay's name as the dialog shows them, or as its load would.
struct ProteinReportTexts {
    ReportTexts header;
    QString assay_name;
};
ProteinReportTexts protein_report_texts(const ProteinState& p, const dlgProtein* dialog);

struct ProteinReportInput {
    ProteinReportTexts texts;
    const TextTableModel* fgdData = nullptr;
    const TextTableModel* fgdSample = nullptr;
    // The moment in the header and footers; invalid: now.
    QDateTime now;
};

// The report on paper (preview false) or on the preview picture at `zoom_factor`.
void draw_protein_report(DrawingSurface& surface, bool preview, float zoom_factor, SharedState& state,
                         const ProteinReportInput& input);
// The graph page of the window's first Quick print: both graphs and the fit block.
void draw_protein_quick_print_graph(DrawingSurface& surface, SharedState& state, const TextTableModel& fgdData);
// The data page of its second: the table's rows 0..last_row, no titles or footers.
void draw_protein_quick_print_data(DrawingSurface& surface, const TextTableModel& table, int last_row);

void protein_print_report(SharedState& state, const dlgProtein* dialog, const TextTableModel& fgdData,
                          const TextTableModel& fgdSample);
void protein_report_make(SharedState& state, float zoom_factor, const dlgProtein* dialog,
                         const TextTableModel& fgdData, const TextTableModel& fgdSample);
void protein_quick_print_graph(SharedState& state, const TextTableModel& fgdData);
// `standards`: the "Standard data" page is shown (fgdData), else the "Sample data" page.
void protein_quick_print_data(SharedState& state, const TextTableModel& table, bool standards);

// The parameter printout: the dialog's settings as shown, stored or not.
QStringList protein_parameter_lines(const dlgProtein& dialog);
void protein_quick_print_parameter(const SharedState& state, const dlgProtein& dialog);

// The workbook's sheets in the order they are added: "Equation", "Sample data", "Standard data".
std::vector<ExportSheet> protein_export_sheets(const ProteinState& p, const TextTableModel& fgdData,
                                               const TextTableModel& fgdSample);
// Returns the path written, or "" when nothing was.
QString protein_export_excel(SharedState& state, const TextTableModel& fgdData, const TextTableModel& fgdSample);

}  // namespace taviro

#pragma once
// The spreadsheet export every result window shares: the operator names the file, the window's
// sheets are written into a new workbook in the data folder, the result is reported.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace taviro {

class MainForm;

struct ExportSheet {
    QString name;
    std::vector<QStringList> rows;  // grid texts, rows[r][c] from 0; written to cell (r + 1, c + 1)
    double font_size = 9;
};

struct ExportOptions {
    // Shown ("System Message", information icon) when the typed name is blank; empty: no box.
    QString blank_name_message;
    // Status bar panel 6 is written through it when set.
    MainForm* main_form = nullptr;
};

// The name an input box answer gives: cut before the first ".xls" in any case, blanks kept;
// nullopt when it is blank after trimming (also a cancelled box).
std::optional<QString> export_name_from_answer(const std::optional<QString>& answer);

// Runs the export: input box, name rules (no '/', "The file already exists. Replace it?"),
// workbook written complete or not at all as <data folder>/<name>.xlsx, status panel texts
// "Exporting data, please wait...", "OK" or "Export failed", and the closing box.
// Returns the path written, or an empty string when nothing was written.
QString export_sheets(const std::vector<ExportSheet>& sheets, const ExportOptions& options = {});

}  // namespace taviro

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
class TextTableModel;

struct ExportSheet {
    QString name;
    std::vector<QStringList> rows;  // grid texts, rows[r][c] from 0; written to cell (r + 1, c + 1)
    double font_size = 9;
    // Number format of a number cell by column from 0 ("###.0000"); a missing or empty entry
    // takes the format that shows the number as its text does.
    QStringList column_formats = {};
};

// A result table as a sheet: the title row and rows 1..last_row (a negative last_row: the title
// row alone), every column, limited to the table's rows; a missing table gives an empty sheet.
ExportSheet grid_export_sheet(const QString& name, const TextTableModel* grid, int last_row);

struct ExportOptions {
    // Shown ("System Message", information icon) when the typed name is blank; empty: no box.
    QString blank_name_message;
    // Status bar panel 6 is written through it when set.
    MainForm* main_form = nullptr;
};

// The name an input box answer gives: cut before the first ".xls" in any case, blanks kept;
// nullopt when it is blank after trimming (also a cancelled box).
std::optional<QString> export_name_from_answer(const std::optional<QString>& answer);

// Why a name cannot be a file in the data folder: "" when it can; else the refusal's text (a '/',
// "." or "..", or a name whose UTF-8 form with ".xlsx" is longer than 255 bytes).
QString export_name_refusal(const QString& name);

// Runs the export: input box, name rules (export_name_refusal, "The file already exists. Replace
// it?"), workbook written complete or not at all as <data folder>/<name>.xlsx, status panel texts
// "Exporting data, please wait...", "OK" or "Export failed", and the closing box.
// `sheets` are in the order the window adds them; each added sheet goes before the one added
// before it, so the saved workbook shows them in the reverse order.
// Returns the path written, or an empty string when nothing was written.
QString export_sheets(const std::vector<ExportSheet>& sheets, const ExportOptions& options = {});

}  // namespace taviro

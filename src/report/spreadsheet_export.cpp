// The spreadsheet export every result window shares.
#include "spreadsheet_export.h"

#include "core/main_form.h"
#include "platform/data_folder.h"
#include "platform/prompts.h"
#include "platform/text_table_model.h"
#include "platform/workbook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>

namespace taviro {

namespace {

// Exports a window's sheets to a workbook file named by the operator. export_sheets() passes the
// typed answer through export_name_from_answer() and export_name_refusal(), asks before replacing
// a file, then fills and saves the workbook; a blank or refused name, a declined replacement or a
// failed save ends it with an empty string. The name helpers show no box themselves, so all
// messages come from export_sheets(). grid_export_sheet() prepares a table as one of its input
// sheets.
const QString kTitle = QStringLiteral("System Message");

// Does nothing without a main form, so callers need no check of their own.
void set_status(const ExportOptions& options, const QString& text)
{
    if (options.main_form)
        options.main_form->set_panel_text(6, text);
}

// The hourglass while the workbook is written.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt stacks override cursors, so each one set needs exactly one restore; the destructor gives
    // it on every way out of the scope.
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

ExportSheet grid_export_sheet(const QString& name, const TextTableModel* grid, int last_row)
{
    ExportSheet sheet;
    sheet.name = name;
    if (!grid)
        return sheet;
    // The title row is row 0, hence the + 1: a last_row of -1 gives 1 row, and 5 in a table of 4
    // rows gives 4.
    const int rows = std::min(std::max(0, last_row) + 1, grid->rows());
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < grid->cols(); ++c)
            row << grid->text(r, c);
        sheet.rows.push_back(row);
    }
    return sheet;
}

std::optional<QString> export_name_from_answer(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    QString name = *answer;
    // Searched in a lower-case copy so the name keeps its own case: "Scan.XLSX" gives "Scan".
    // Everything after the match goes too.
    const int cut = name.toLower().indexOf(QStringLiteral(".xls"));
    if (cut >= 0)
        name.truncate(cut);
    // Trimmed only for this test. A bare ".xls" ends here as well, as nothing is left after the
    // cut.
    if (name.trimmed().isEmpty())
        return std::nullopt;
    return name;
}

QString export_name_refusal(const QString& name)
{
    // The file never lands outside the data folder.
    if (name.contains(u'/'))
        return QStringLiteral("The file name must not contain '/'.");
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("The file name is not valid.");
    constexpr qsizetype max_file_name_bytes = 255;  // one name in a Linux folder
    // Counted in bytes, not characters: the extension takes 5, leaving 250 for the name, or 83
    // characters of three bytes each.
    if ((name + QStringLiteral(".xlsx")).toUtf8().size() > max_file_name_bytes)
        return QStringLiteral("The file name is too long.");
    return {};
}

QString export_sheets(const std::vector<ExportSheet>& sheets, const ExportOptions& options)
{
    const std::optional<QString> answer = prompts().input_box(
        QStringLiteral("Key in a file name to export.\r\n(Ex., myscan20030902)"),
        QStringLiteral("Export data"));
    const std::optional<QString> name = export_name_from_answer(answer);
    if (!name) {
        if (!options.blank_name_message.isEmpty())
            prompts().message(options.blank_name_message, kTitle, PromptIcon::Information);
        return {};
    }
    const QString refusal = export_name_refusal(*name);
    if (!refusal.isEmpty()) {
        prompts().message(refusal, kTitle, PromptIcon::Exclamation);
        return {};
    }
    const QString path = data_path(*name + QStringLiteral(".xlsx"));
    // Asked before the status text and the workbook, so declining leaves both the old file and the
    // status panel as they were.
    if (QFile::exists(path) &&
        prompts().message(QStringLiteral("The file already exists. Replace it?"), kTitle,
                          PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return {};

    set_status(options, QStringLiteral("Exporting data, please wait..."));
    bool saved = false;
    // Declared outside the block below because the error number and text are still read from it
    // after the save.
    Workbook book;
    {
        // Its scope ends right after the save, so the normal cursor is back before a message box
        // opens.
        BusyCursor busy;
        // The spreadsheet application puts each new sheet before the active one and activates
        // it: the file holds the last added sheet first.
        for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
            const ExportSheet& sheet = *it;
            const int index = book.add_sheet(sheet.name);
            book.set_font_size(index, sheet.font_size);
            // Rows and columns count from 0 here and from 1 in the workbook. value(c) gives an
            // empty format for a column without an entry.
            for (size_t r = 0; r < sheet.rows.size(); ++r)
                for (int c = 0; c < sheet.rows[r].size(); ++c)
                    book.set_cell(index, int(r) + 1, c + 1, sheet.rows[r][c],
                                  sheet.column_formats.value(c));
        }
        saved = book.save(path);
    }
    if (!saved) {
        prompts().message(QStringLiteral("%1 : %2").arg(book.error_number()).arg(book.error()),
                          kTitle, PromptIcon::Critical);
        set_status(options, QStringLiteral("Export failed"));
        return {};
    }
    prompts().message(QStringLiteral("File export to Excel completed.\r\nFile path ") +
                          QDir::toNativeSeparators(path),
                      kTitle, PromptIcon::Information);
    set_status(options, QStringLiteral("OK"));
    return path;
}

}  // namespace taviro

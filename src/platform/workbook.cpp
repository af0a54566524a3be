// A spreadsheet file written through libxlsxwriter, complete or not at all.
#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <xlsxwriter.h>

namespace taviro {

// Collects sheets and cells in memory; nothing reaches the disk until save(). That builds the
// workbook under a temporary name, adds each sheet with its cells and formats, closes it and
// renames it over the target. A step that fails once the temporary file exists removes it, and
// fail() keeps the number and text for the caller. Texts that read as numbers are written as
// numbers, with a format that shows the same decimals.
struct Workbook::Impl {
    struct Cell {
        QString text;
        QString number_format;  // empty: the one the text shows
    };
    struct Sheet {
        QString name;
        double font_size = 11;
        std::map<std::pair<int, int>, Cell> cells;  // (row, column) from 1
    };
    std::vector<Sheet> sheets;
    QString error;
    int error_number = 0;

    // Returns false so that save() can record a failure and leave in one statement. The number is
    // an errno value or a libxlsxwriter code, depending on the step.
    bool fail(int number, const QString& text)
    {
        error_number = number;
        error = text;
        return false;
    }
};

Workbook::Workbook() : d(std::make_unique<Impl>()) {}
Workbook::~Workbook() = default;

int Workbook::add_sheet(const QString& name)
{
    d->sheets.push_back({name, 11, {}});
    // Sheets are only ever appended, so an index given out stays valid.
    return int(d->sheets.size()) - 1;
}

void Workbook::set_font_size(int sheet, double points)
{
    if (sheet >= 0 && sheet < int(d->sheets.size()))
        d->sheets[size_t(sheet)].font_size = points;
}

void Workbook::set_cell(int sheet, int row, int column, const QString& text, const QString& number_format)
{
    if (sheet < 0 || sheet >= int(d->sheets.size()) || row < 1 || column < 1)
        return;
    // A second text for the same cell replaces the first along with its number format.
    d->sheets[size_t(sheet)].cells[{row, column}] = {text, number_format};
}

QString Workbook::error() const
{
    return d->error;
}

int Workbook::error_number() const
{
    return d->error_number;
}

bool Workbook::reads_as_number(const QString& text, double* value)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);  // QString::toDouble reads "." whatever the locale
    // `value` may be null and is left alone on failure. "1e999" passes the pattern but overflows a
    // double, so ok is false and it stays text.
    if (ok && value)
        *value = v;
    return ok;
}

QString Workbook::number_format_of(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'+') || t.startsWith(u'-'))
        t.remove(0, 1);
    // The exponent is cut off first, or its digits would count as decimals. "-12.50" gives "0.00",
    // and "1.5e3" has the mantissa "1.5" and gives "0.0E+00".
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? t : t.left(e);
    const qsizetype point = mantissa.indexOf(u'.');
    // No digit before the point (".5000"): "#" shows none either.
    QString pattern = (point == 0) ? QStringLiteral("#") : QStringLiteral("0");
    if (point >= 0)
        pattern += u'.' + QString(mantissa.size() - point - 1, u'0');
    if (e >= 0)
        pattern += QStringLiteral("E+00");
    return pattern;
}

bool Workbook::save(const QString& path)
{
    d->error.clear();
    d->error_number = 0;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QDir(folder).exists())
        return d->fail(ENOENT, QStringLiteral("The folder %1 does not exist.").arg(folder));

    // Written beside the target, then renamed over it: the target is complete or untouched. The
    // temporary name is short, so every name the folder takes can be written.
    QString temp_path;
    {
        // The probe reserves a free name by creating the file. Auto-removal is turned off and the
        // block closes it, so the empty file holds the name until libxlsxwriter writes over it.
        QTemporaryFile probe(folder + QStringLiteral("/.xlsx-XXXXXX"));
        if (!probe.open())
            return d->fail(EACCES, QStringLiteral("Cannot write in %1.").arg(folder));
        temp_path = probe.fileName();
        probe.setAutoRemove(false);
    }
    const QByteArray temp_bytes = QFile::encodeName(temp_path);
    lxw_workbook* book = workbook_new(temp_bytes.constData());
    if (!book) {
        QFile::remove(temp_path);
        return d->fail(LXW_ERROR_CREATING_XLSX_FILE, QStringLiteral("Cannot create %1.").arg(path));
    }
    for (const auto& sheet : d->sheets) {
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
        if (!ws) {
            // The reason is asked for before workbook_close(), which frees the book. The file is
            // removed after the close, since closing may still write it.
            const lxw_error why = workbook_validate_sheet_name(book, name.constData());
            workbook_close(book);
            QFile::remove(temp_path);
            return d->fail(why ? int(why) : LXW_ERROR_PARAMETER_VALIDATION,
                           QStringLiteral("Sheet \"%1\": %2").arg(sheet.name,
                                                                   QString::fromUtf8(lxw_strerror(why))));
        }
        lxw_format* format = workbook_add_format(book);
        format_set_font_size(format, sheet.font_size);
        // One format per number pattern, each with the sheet's font size.
        std::map<QString, lxw_format*> number_formats;
        // Finds or makes the format for a pattern, so "1.25" and "3.50" share the one for "0.00".
        // The book owns the formats; the map only points to them.
        auto number_format = [&](const QString& pattern) {
            auto it = number_formats.find(pattern);
            if (it == number_formats.end()) {
                lxw_format* f = workbook_add_format(book);
                format_set_font_size(f, sheet.font_size);
                format_set_num_format(f, pattern.toUtf8().constData());
                it = number_formats.emplace(pattern, f).first;
            }
            return it->second;
        };
        int last_column = 0;
        for (const auto& [at, cell] : sheet.cells) {
            // Cells count from 1 here and from 0 in libxlsxwriter: (1, 1) is written at (0, 0).
            const lxw_row_t r = lxw_row_t(at.first - 1);
            const lxw_col_t c = lxw_col_t(at.second - 1);
            last_column = std::max(last_column, at.second);
            const QString& text = cell.text;
            double number = 0;
            lxw_error e = LXW_NO_ERROR;
            // An empty text is still written, as a blank cell that carries the sheet's font size.
            if (text.isEmpty()) {
                e = worksheet_write_blank(ws, r, c, format);
            } else if (reads_as_number(text, &number)) {
                const QString& given = cell.number_format;
                e = worksheet_write_number(ws, r, c, number,
                                           number_format(given.isEmpty() ? number_format_of(text) : given));
            } else {
                e = worksheet_write_string(ws, r, c, text.toUtf8().constData(), format);
            }
            if (e != LXW_NO_ERROR) {
                workbook_close(book);
                QFile::remove(temp_path);
                return d->fail(int(e), QString::fromUtf8(lxw_strerror(e)));
            }
        }
        // Gives the columns up to the last used one the sheet's format, so cells never set have
        // its font size too. With column 3 the last, this covers 0 to 2; a sheet without cells is
        // skipped.
        if (last_column > 0)
            worksheet_set_column(ws, 0, lxw_col_t(last_column - 1), LXW_DEF_COL_WIDTH, format);
    }
    // The file is put together and written during the close, so a full disk shows up here and not
    // in the calls above.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(temp_path);
        return d->fail(int(closed), QString::fromUtf8(lxw_strerror(closed)));
    }
    // QTemporaryFile creates its file for the owner alone. Widening this before the rename means
    // the target never appears with the narrower permissions.
    QFile::setPermissions(temp_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Both names are in one folder, so the rename stays within a file system and replaces an
    // existing target in one step, which QFile::rename() would refuse.
    if (std::rename(temp_bytes.constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved at once, because removing the file may change errno.
        const int e = errno;
        QFile::remove(temp_path);
        return d->fail(e, QString::fromLocal8Bit(std::strerror(e)));
    }
    return true;
}

}  // namespace taviro

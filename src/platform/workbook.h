#pragma once
// A spreadsheet file written through libxlsxwriter: sheets in order, font size, cell texts.

#include <QString>
#include <memory>
#include <vector>

namespace taviro {

class Workbook {
public:
    Workbook();
    ~Workbook();

    // Adds a sheet at the end; returns its index. A new workbook has no sheets.
    int add_sheet(const QString& name);
    void set_font_size(int sheet, double points);
    // Row and column from 1. A text that reads whole as a number is written as a number whose
    // number format is `number_format` ("###.0000") or, when that is empty, the one that shows
    // it as the text does (".5000" gets "#.0000", "100.00" gets "0.00").
    void set_cell(int sheet, int row, int column, const QString& text, const QString& number_format = {});

    // Writes the whole file to `path` (through a temporary file with a short name beside it,
    // renamed at the end, so it is complete or not there). Returns false with error() filled on
    // failure.
    bool save(const QString& path);
    QString error() const;
    // The library's or the system's error number of the last failure (0: none).
    int error_number() const;

    // True when `text` reads whole as a number (".5000", "-0.0123", "100.00").
    static bool reads_as_number(const QString& text, double* value = nullptr);
    // The number format that shows a number read from `text` as `text` shows it.
    static QString number_format_of(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace taviro

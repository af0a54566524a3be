#pragma once
// The table control stand-in: rows and columns counted with the fixed ones, text by cell,
// a format string for headers and alignment, and column widths in twips.

#include <QString>
#include <QTableWidget>
#include <vector>

namespace taviro {

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    // Counts include the fixed rows and columns (row 0 is the header row when fixed_rows is 1).
    int rows() const { return rowCount(); }
    void set_rows(int n);
    int cols() const { return columnCount(); }
    void set_cols(int n);
    int fixed_rows() const { return fixed_rows_; }
    void set_fixed_rows(int n);
    int fixed_cols() const { return fixed_cols_; }
    void set_fixed_cols(int n);

    // Out-of-range cells read as "" and ignore writes, as no caller relies on an error there.
    QString text(int row, int col) const;
    void set_text(int row, int col, const QString& s);

    // Empties every cell text; rows, columns and widths stay.
    void clear_texts();

    // Fields separated by "|", each optionally led by "<" (left), "^" (centre) or ">" (right):
    // sets the column count, the header row texts, the data alignment and the widths from the
    // header texts.
    void set_format_string(const QString& format);
    QString format_string() const { return format_; }

    // Widths in twips (1440 per inch), converted with the screen's logical DPI.
    int col_width(int col) const;
    void set_col_width(int col, int twips);

    // The current cell (the one last clicked or set).
    int row() const { return currentRow(); }
    int col() const { return currentColumn(); }

    Qt::Alignment col_alignment(int col) const;

signals:
    // A click on a cell; fixed cells included.
    void cell_clicked(int row, int col);

private:
    void style_cell(int row, int col);
    int twips_to_pixels(int twips) const;
    int pixels_to_twips(int pixels) const;

    int fixed_rows_ = 1;
    int fixed_cols_ = 1;
    QString format_;
    std::vector<Qt::Alignment> alignment_;
};

}  // namespace taviro

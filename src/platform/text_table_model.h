#pragma once
// A widget-free table of cell texts, counted with its fixed heading rows and columns, as the
// grid views show it and as reports, exports and batch storage read it.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace taviro {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTableModel(int rows = 2, int cols = 2, QObject* parent = nullptr);

    // Counts include the fixed rows and columns (row 0 holds the headings when fixed_rows is 1).
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Cells that leave the table lose their text; cells that come back are empty.
    void set_rows(int n);
    void set_cols(int n);
    int fixed_rows() const { return fixed_rows_; }
    int fixed_cols() const { return fixed_cols_; }
    void set_fixed(int rows, int cols);
    void set_fixed_rows(int n) { set_fixed(n, fixed_cols_); }
    void set_fixed_cols(int n) { set_fixed(fixed_rows_, n); }
    bool is_fixed(int row, int col) const { return row < fixed_rows_ || col < fixed_cols_; }
    // Whether a heading may become the current cell (as in the grid control); off by default.
    void set_headings_selectable(bool on) { headings_selectable_ = on; }
    bool headings_selectable() const { return headings_selectable_; }

    // A cell outside the table reads as "" and ignores writes.
    QString text(int row, int col) const;
    void set_text(int row, int col, const QString& s);
    // Every cell's text removed; rows, columns and widths stay.
    void clear_texts();

    // Fields separated by "|", each optionally led by "<" (left), "^" (centre) or ">" (right):
    // sets the column count, the heading row's texts and the data cells' alignment.
    void set_format_string(const QString& format);
    QString format_string() const { return format_; }
    // The format string's heading texts, without their alignment marks.
    const QStringList& format_headings() const { return headings_; }
    // A value cell's alignment; headings read left-aligned.
    Qt::Alignment col_alignment(int col) const;

    // A cell's text colour; an invalid colour leaves the view's.
    void set_text_color(int row, int col, const QColor& color);

    // Column widths in twips; 0 leaves the view's default.
    int col_width(int col) const;
    void set_col_width(int col, int twips);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Across the top: row 0's texts while it is a heading row, for views that keep it in place.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void col_width_changed(int col);
    // The format string was set: views size their columns to the headings.
    void format_changed();

private:
    void resize_cells(int rows, int cols);
    void heading_changed(int first, int last);

    int rows_;
    int cols_;
    int fixed_rows_ = 1;
    int fixed_cols_ = 1;
    bool headings_selectable_ = false;
    std::vector<QString> cells_;  // row-major, rows_ * cols_
    std::vector<int> widths_;
    std::vector<Qt::Alignment> alignment_;
    QString format_;
    QStringList headings_;
    std::map<std::pair<int, int>, QColor> colors_;
};

}  // namespace taviro

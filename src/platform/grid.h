#pragma once
// The table control stand-in: a view of a widget-free cell-text model (rows and columns counted
// with the fixed ones, text by cell, a format string for headings and alignment), column widths
// in twips. Readers of the table's data (reports, export, storage) take the model.

#include "platform/text_table_model.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>

namespace taviro {

class HeadingHeader;

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    // The cell texts this grid shows: its own, whose headings may become the current cell, or
    // those set_table gave it.
    TextTableModel& table() { return *table_; }
    const TextTableModel& table() const { return *table_; }
    // Shows `model` (not owned) instead of the grid's own cells; nullptr goes back to them. When
    // the model's headings are not selectable the current cell never rests on a heading.
    void set_table(TextTableModel* model);

    // Counts include the fixed rows and columns (row 0 is the header row when fixed_rows is 1).
    int rows() const { return table_->rows(); }
    void set_rows(int n) { table_->set_rows(n); }
    int cols() const { return table_->cols(); }
    void set_cols(int n) { table_->set_cols(n); }
    int fixed_rows() const { return table_->fixed_rows(); }
    void set_fixed_rows(int n) { table_->set_fixed_rows(n); }
    int fixed_cols() const { return table_->fixed_cols(); }
    void set_fixed_cols(int n) { table_->set_fixed_cols(n); }

    // Out-of-range cells read as "" and ignore writes, as no caller relies on an error there.
    QString text(int row, int col) const { return table_->text(row, col); }
    void set_text(int row, int col, const QString& s) { table_->set_text(row, col, s); }
    void set_text_color(int row, int col, const QColor& color) { table_->set_text_color(row, col, color); }

    // Empties every cell text; rows, columns and widths stay.
    void clear_texts() { table_->clear_texts(); }

    // Fields separated by "|", each optionally led by "<" (left), "^" (centre) or ">" (right):
    // sets the column count, the header row texts, the data alignment and the widths from the
    // header texts.
    void set_format_string(const QString& format) { table_->set_format_string(format); }
    QString format_string() const { return table_->format_string(); }

    // Widths in twips (1440 per inch), converted with the screen's logical DPI.
    int col_width(int col) const;
    void set_col_width(int col, int twips) { table_->set_col_width(col, twips); }
    // The pixels column `col` needs to show its heading and each of `texts` whole, in the fonts
    // they are drawn with.
    int width_for(int col, const QStringList& texts) const;
    // The width that shows `columns` pixels of columns whole: the columns, the grid's frame and a
    // vertical scroll bar beside them.
    int view_width(int columns) const;
    // Sets column `col` to width_for(col, texts).
    void fit_col_width(int col, const QStringList& texts);
    // From now on every column shows without scrolling sideways: the first column as wide as the
    // widest of `labels` (and its heading) needs, the others sharing the rest of the view's width;
    // room is kept for the vertical scroll bar. Kept as columns come and go and the view resizes.
    void fit_columns_to_width(const QStringList& labels);

    // The current cell (the one last clicked or set); -1 when there is none.
    int row() const;
    int col() const;
    void set_current_cell(int row, int col);

    Qt::Alignment col_alignment(int col) const { return table_->col_alignment(col); }

signals:
    // A click on a cell; fixed cells included.
    void cell_clicked(int row, int col);
    // The current cell moved (by a click, the keys or set_current_cell).
    void current_cell_changed(int row, int col);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Called once the current cell has moved to a value cell.
    virtual void cell_entered() {}

private:
    // Whether the current cell must stay off the headings.
    bool values_only() const { return !table_->headings_selectable(); }
    int cell_frame() const;
    void size_to_headings();
    void apply_width(int col);
    void keep_off_headings();
    void share_width();

    TextTableModel* own_;
    TextTableModel* table_;
    HeadingHeader* headings_;
    QStringList labels_;
    bool fit_to_width_ = false;
};

}  // namespace taviro

#pragma once
// A grid view of a TextTableModel: headings on the button colour, column widths in twips from
// the model, and a current cell that never rests on a heading.

#include <QStringList>
#include <QTableView>

namespace taviro {

class HeadingHeader;
class TextTableModel;

class TextTableView : public QTableView {
    Q_OBJECT
public:
    explicit TextTableView(QWidget* parent = nullptr);

    // The model is not owned.
    void set_table(TextTableModel* model);
    TextTableModel* table() const { return table_; }

    // From now on every column shows without scrolling sideways: the first column as wide as the
    // widest of `labels` (and its heading) needs, the others sharing the rest of the view's width;
    // room is kept for the vertical scroll bar. Kept as columns come and go and the view resizes.
    void fit_columns_to_width(const QStringList& labels);

    // The current cell; -1 when there is none.
    int row() const;
    int col() const;
    void set_current_cell(int row, int col);

signals:
    // A click on a cell, headings included.
    void cell_clicked(int row, int col);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Called once the current cell has moved to a value cell.
    virtual void cell_entered() {}

private:
    void apply_width(int col);
    void keep_off_headings();
    void share_width();

    HeadingHeader* headings_;
    TextTableModel* table_ = nullptr;
    QStringList labels_;
    bool fit_to_width_ = false;
};

}  // namespace taviro

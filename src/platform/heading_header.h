#pragma once
// The horizontal header of a view over a TextTableModel that carries the model's heading row:
// row 0 is hidden from the rows and shown here instead, so the headings stay in place while the
// rows scroll. The model's row numbering is unchanged.

#include <QHeaderView>
#include <QPointer>

class QTableView;

namespace taviro {

class TextTableModel;

class HeadingHeader : public QHeaderView {
    Q_OBJECT
public:
    // Installs itself as the view's horizontal header; call before column widths are set.
    explicit HeadingHeader(QTableView* view);

    // The model whose heading row this header shows (not owned); nullptr shows none.
    void set_table(TextTableModel* model);

    // As tall as the row it stands in for.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on the heading of a column (row 0 of the model).
    void heading_clicked(int col);

private:
    void follow_table();

    QTableView* view_;
    QPointer<TextTableModel> table_;
};

}  // namespace taviro

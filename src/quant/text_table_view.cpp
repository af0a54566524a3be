// The grid view over a cell-text table model.

#include "text_table_view.h"

#include "platform/heading_header.h"
#include "platform/text_table_model.h"

#include "platform/window_units.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace taviro {

namespace {

// Heading cells on the button colour, as the fixed rows and columns of the grid control.
class HeadingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it sets backgroundBrush from the model's data and
        // would overwrite the heading colour.
        QStyledItemDelegate::initStyleOption(option, index);
        // The cast gives null for a model of another class, whose cells then keep their ordinary
        // background.
        const auto* model = qobject_cast<const TextTableModel*>(index.model());
        if (model && model->is_fixed(index.row(), index.column()))
            option->backgroundBrush = option->palette.button();
    }
};

}  // namespace

TextTableView::TextTableView(QWidget* parent) : QTableView(parent), headings_(new HeadingHeader(this))
{
    verticalHeader()->hide();
    // Rows as tall as a line of text: the dialogs' standards boxes are small.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // No key or click opens an editor in a cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab goes on to the dialog's next control instead of walking through the cells.
    setTabKeyNavigation(false);
    setItemDelegate(new HeadingDelegate(this));
    // A heading is clicked but never becomes the current cell.
    connect(headings_, &HeadingHeader::heading_clicked, this, [this](int c) { emit cell_clicked(0, c); });
}

// Shows another model, or none when `model` is null; the view follows its column widths and its
// rows and columns from then on.
void TextTableView::set_table(TextTableModel* model)
{
    // Without this the former model's signals would go on resizing columns and moving the current
    // cell of the new table.
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = model;
    setModel(model);
    headings_->set_table(model);
    if (!model)
        return;
    // Connected after setModel, so when columns are inserted the view's own slots run first and
    // the new columns exist by the time a width is set on them.
    connect(model, &TextTableModel::col_width_changed, this, [this](int c) { apply_width(c); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int c = first; c <= last; ++c)
            apply_width(c);
        // Sharing comes after the model's own widths and replaces them once fit_columns_to_width
        // has been called; otherwise it does nothing.
        share_width();
    });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { share_width(); });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { share_width(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { keep_off_headings(); });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { keep_off_headings(); });
    // Insertions matter too: a table of headings alone has no cell to rest on, and the first value
    // row or column supplies one.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { keep_off_headings(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { keep_off_headings(); });
    // Columns the model already has send no insertion signal, so their widths are taken here.
    for (int c = 0; c < model->cols(); ++c)
        apply_width(c);
    share_width();
    keep_off_headings();
}

// May be called before there is a table: the labels are kept and set_table does the sharing later.
void TextTableView::fit_columns_to_width(const QStringList& labels)
{
    labels_ = labels;
    fit_to_width_ = true;
    share_width();
}

void TextTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    share_width();
}

void TextTableView::share_width()
{
    if (!fit_to_width_ || !table_ || table_->cols() < 1)
        return;
    // A cell's text stands inside the grid line and the style's margin on either side.
    const int cell_frame = (showGrid() ? 1 : 0) + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int header_margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    QStringList texts = labels_;
    // The corner heading counts as a cell text as well as, further down, a header text in the
    // header's own font; the wider one decides.
    texts << table_->text(0, 0);
    int first = 0;
    for (const QString& t : texts)
        first = std::max(first, fontMetrics().horizontalAdvance(t) + cell_frame);
    first = std::max(first, horizontalHeader()->fontMetrics().horizontalAdvance(table_->text(0, 0)) + header_margin);
    // Measured from the whole view and not the viewport, so the widths stay the same whether or
    // not the vertical scroll bar is showing.
    const int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int others = table_->cols() - 1;
    // A lone column takes all the room, which also keeps the division below from dividing by zero.
    setColumnWidth(0, others > 0 ? first : room);
    for (int c = 1; c <= others; ++c) {
        // The last column takes what the division leaves.
        const int share = (room - first) / others;
        // With room 310, a first column of 60 and three others, the share is 83 and the last
        // column gets 310 - 60 - 166 = 84, so no pixel is left over.
        setColumnWidth(c, c < others ? share : room - first - share * (others - 1));
    }
}

int TextTableView::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TextTableView::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void TextTableView::set_current_cell(int row, int col)
{
    // A heading given here does not stay current: currentChanged passes it on to a value cell if
    // the table has one.
    if (table_)
        setCurrentIndex(table_->index(row, col));
}

void TextTableView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    // Sent before the base class handles the press, so a directly connected slot still finds the
    // previous cell in row() and col().
    if (i.isValid())
        emit cell_clicked(i.row(), i.column());
    // A heading never becomes the current cell.
    if (i.isValid() && table_ && table_->is_fixed(i.row(), i.column())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Lets the base class choose the target of a navigation key, then pushes it off the headings: with
// one fixed row, Up from row 1 leads to row 0 and is brought back to row 1.
QModelIndex TextTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex i = QTableView::moveCursor(action, modifiers);
    if (!table_ || !i.isValid())
        return i;
    const int r = std::max(i.row(), table_->fixed_rows());
    const int c = std::max(i.column(), table_->fixed_cols());
    // With no value cells the pushed position lies beyond the table, so the current index stays as
    // it is.
    if (r >= table_->rows() || c >= table_->cols())
        return currentIndex();
    return table_->index(r, c);
}

void TextTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!table_ || !current.isValid())
        return;
    if (table_->is_fixed(current.row(), current.column())) {
        // Moving the current index enters this method again with the value cell, and that inner
        // call runs cell_entered; returning here keeps the hook from running for the heading.
        keep_off_headings();
        return;
    }
    cell_entered();
}

void TextTableView::apply_width(int col)
{
    // A width of 0 or less in the model leaves the column as wide as the view has it.
    if (table_ && table_->col_width(col) > 0)
        setColumnWidth(col, twips_to_px(this, table_->col_width(col)));
}

// Puts the current cell on the nearest value cell when it is missing or on a heading.
void TextTableView::keep_off_headings()
{
    if (!table_)
        return;
    const int fr = table_->fixed_rows();
    const int fc = table_->fixed_cols();
    // Without a value cell there is nowhere to go, and std::clamp below must not get a lower bound
    // above its upper one.
    if (table_->rows() <= fr || table_->cols() <= fc)
        return;
    const QModelIndex i = currentIndex();
    // A missing index starts at the first value cell; a valid one moves only as far as it must, so
    // a current cell at row 0, column 3 under one heading row goes to row 1, column 3.
    const int r = i.isValid() ? std::clamp(i.row(), fr, table_->rows() - 1) : fr;
    const int c = i.isValid() ? std::clamp(i.column(), fc, table_->cols() - 1) : fc;
    if (!i.isValid() || r != i.row() || c != i.column())
        setCurrentIndex(table_->index(r, c));
}

}  // namespace taviro

// The table control stand-in: a QTableView over a cell-text model, its own or a given one.
#include "platform/grid.h"
#include "platform/heading_header.h"
#include "platform/window_units.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

// Shows a cell-text model in a table view, where the leading fixed rows and columns serve as
// headings. The grid begins on a small model of its own, and set_table can swap in another.
// Changes in the model come back as signals, which set column widths, share out the view's width
// and move the current cell. Clicks, keys and index changes are each checked against the headings,
// so that a model whose headings are not selectable keeps the current cell on values.
constexpr int default_rows = 2;
constexpr int default_cols = 2;

// Fixed cells (headings) on the button colour, value cells on the base colour.
class FixedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills in the whole option, background included, so the colour is chosen
        // after it. An index from another kind of model counts as a value cell.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const TextTableModel*>(index.model());
        const bool fixed = model && model->is_fixed(index.row(), index.column());
        option->backgroundBrush = fixed ? option->palette.button() : option->palette.base();
    }
};

}  // namespace

Grid::Grid(QWidget* parent)
    : QTableView(parent),
      own_(new TextTableModel(default_rows, default_cols, this)),
      table_(own_),
      headings_(new HeadingHeader(this))
{
    own_->set_headings_selectable(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setItemDelegate(new FixedCellDelegate(this));
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit cell_clicked(i.row(), i.column()); });
    // A heading clicked in the header is clicked as the heading cell was, and becomes current
    // where headings may.
    connect(headings_, &HeadingHeader::heading_clicked, this, [this](int c) {
        if (!values_only())
            set_current_cell(0, c);
        emit cell_clicked(0, c);
    });
    // Comes last because it uses headings_ and needs table_ to point at a live model to disconnect
    // from.
    set_table(own_);
}

void Grid::set_table(TextTableModel* model)
{
    if (!model)
        model = own_;
    // Without this the former model would go on resizing the columns of the new one.
    disconnect(table_, nullptr, this, nullptr);
    table_ = model;
    setModel(model);
    // Follows setModel because the header hides row 0 of the view, which must already have the new
    // model's rows.
    headings_->set_table(model);
    connect(model, &TextTableModel::col_width_changed, this,
            [this](int c) { setColumnWidth(c, twips_to_px(this, table_->col_width(c))); });
    connect(model, &TextTableModel::format_changed, this, [this] { size_to_headings(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Stored widths go in first; share_width then overrides them if the grid fits its columns
        // to the view.
        for (int c = first; c <= last; ++c)
            apply_width(c);
        share_width();
        keep_off_headings();
    });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] {
        share_width();
        keep_off_headings();
    });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { share_width(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { keep_off_headings(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { keep_off_headings(); });
    // Columns the model already has send no insertion signal, so their widths are applied here.
    for (int c = 0; c < model->cols(); ++c)
        apply_width(c);
    share_width();
    keep_off_headings();
}

int Grid::cell_frame() const
{
    // A cell's text stands inside the grid line and the style's margin on either side.
    return (showGrid() ? 1 : 0) + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

// Sets the view's columns directly and leaves the widths stored in the model alone. Surplus
// headings or columns are passed over.
void Grid::size_to_headings()
{
    const QFontMetrics fm(font());
    const QStringList& headings = table_->format_headings();
    for (int c = 0; c < headings.size() && c < table_->cols(); ++c)
        setColumnWidth(c, fm.horizontalAdvance(headings[c]) + 2 * fm.averageCharWidth());
}

int Grid::col_width(int col) const
{
    // Read from the view, so a width that came from sharing or from the headings is reported too.
    return px_to_whole_twips(this, columnWidth(col));
}

int Grid::width_for(int col, const QStringList& texts) const
{
    const int frame = cell_frame();
    const QFontMetrics fm(font());
    int need = 0;
    for (const QString& text : texts)
        need = std::max(need, fm.horizontalAdvance(text) + frame);
    const QString heading = table_->text(0, col);
    if (!heading.isEmpty()) {
        const QHeaderView* header = horizontalHeader();
        QStyleOptionHeader opt;
        opt.initFrom(header);
        // The 1000 pixel section is only a probe: what the style does not give to the label is its
        // margin. If the label gets 992, a heading 60 pixels wide needs 60 + 8 = 68.
        opt.rect = QRect(0, 0, 1000, header->height());
        opt.text = heading;
        const int label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width();
        need = std::max(need, QFontMetrics(header->font()).horizontalAdvance(heading) + 1000 - label);
    }
    return need;
}

int Grid::view_width(int columns) const
{
    return columns + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void Grid::fit_col_width(int col, const QStringList& texts)
{
    // Whole twips rounded up, so the pixels they come back to are never fewer.
    set_col_width(col, int(std::ceil(width_for(col, texts) / pixels_per_twip(this))));
}

void Grid::fit_columns_to_width(const QStringList& labels)
{
    labels_ = labels;
    // Nothing turns this off again, so later calls only replace the labels.
    fit_to_width_ = true;
    share_width();
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    share_width();
}

void Grid::share_width()
{
    if (!fit_to_width_ || table_->cols() < 1)
        return;
    const int frame = cell_frame();
    const int header_margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    QStringList texts = labels_;
    texts << table_->text(0, 0);
    int first = 0;
    for (const QString& t : texts)
        first = std::max(first, fontMetrics().horizontalAdvance(t) + frame);
    first = std::max(first, horizontalHeader()->fontMetrics().horizontalAdvance(table_->text(0, 0)) + header_margin);
    // width() includes the frame and any scroll bar, so view_width(0), the cost of those alone,
    // comes off.
    const int room = width() - view_width(0);
    const int others = table_->cols() - 1;
    setColumnWidth(0, others > 0 ? first : room);
    for (int c = 1; c <= others; ++c) {
        // The last column takes what the division leaves.
        const int share = (room - first) / others;
        // With room 401, first 100 and three others, share is 100 and the last column gets 301 -
        // 200 = 101, so no pixel is left over.
        setColumnWidth(c, c < others ? share : room - first - share * (others - 1));
    }
}

int Grid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int Grid::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

void Grid::set_current_cell(int row, int col)
{
    setCurrentIndex(table_->index(row, col));
}

void Grid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    // The press stops here, since the base view would make the heading current.
    if (values_only() && i.isValid() && table_->is_fixed(i.row(), i.column())) {
        emit cell_clicked(i.row(), i.column());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex i = QTableView::moveCursor(action, modifiers);
    if (!values_only() || !i.isValid())
        return i;
    // With one fixed column, a move from (3, 4) to (3, 0) ends on (3, 1). If there are no value
    // cells the cursor stays where it is.
    const int r = std::max(i.row(), table_->fixed_rows());
    const int c = std::max(i.column(), table_->fixed_cols());
    if (r >= table_->rows() || c >= table_->cols())
        return currentIndex();
    return table_->index(r, c);
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    const bool fixed = current.isValid() && table_->is_fixed(current.row(), current.column());
    if (fixed && values_only()) {
        // This sets another index and so re-enters currentChanged; listeners hear of the value
        // cell and not of the heading passed over.
        keep_off_headings();
        return;
    }
    emit current_cell_changed(current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1);
    if (current.isValid() && !fixed)
        cell_entered();
}

void Grid::apply_width(int col)
{
    // A width of 0 or less leaves the column as the view has it.
    if (table_->col_width(col) > 0)
        setColumnWidth(col, twips_to_px(this, table_->col_width(col)));
}

// Puts the current cell on the nearest value cell when it is missing or on a heading.
void Grid::keep_off_headings()
{
    if (!values_only())
        return;
    const int fr = table_->fixed_rows();
    const int fc = table_->fixed_cols();
    // With no value cell there is nowhere to go, and clamp below needs its lower bound no greater
    // than its upper.
    if (table_->rows() <= fr || table_->cols() <= fc)
        return;
    const QModelIndex i = currentIndex();
    const int r = i.isValid() ? std::clamp(i.row(), fr, table_->rows() - 1) : fr;
    const int c = i.isValid() ? std::clamp(i.column(), fc, table_->cols() - 1) : fc;
    // Setting the index only when it differs ends the round trip through currentChanged.
    if (!i.isValid() || r != i.row() || c != i.column())
        setCurrentIndex(table_->index(r, c));
}

}  // namespace taviro

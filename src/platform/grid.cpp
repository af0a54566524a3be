// The table control stand-in: a QTableView over its own cell-text model.
#include "platform/grid.h"
#include "platform/heading_header.h"
#include "platform/window_units.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

constexpr int default_rows = 2;
constexpr int default_cols = 2;

// Fixed cells (headings) on the button colour, value cells on the base colour.
class FixedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const TextTableModel*>(index.model());
        const bool fixed = model && model->is_fixed(index.row(), index.column());
        option->backgroundBrush = fixed ? option->palette.button() : option->palette.base();
    }
};

}  // namespace

Grid::Grid(QWidget* parent)
    : QTableView(parent), table_(new TextTableModel(default_rows, default_cols, this))
{
    table_->set_headings_selectable(true);
    auto* headings = new HeadingHeader(this);
    setModel(table_);
    headings->set_table(table_);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setItemDelegate(new FixedCellDelegate(this));
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit cell_clicked(i.row(), i.column()); });
    // A heading clicked in the header is current and clicked as the heading cell was.
    connect(headings, &HeadingHeader::heading_clicked, this, [this](int c) {
        set_current_cell(0, c);
        emit cell_clicked(0, c);
    });
    connect(table_, &TextTableModel::col_width_changed, this,
            [this](int c) { setColumnWidth(c, twips_to_px(this, table_->col_width(c))); });
    connect(table_, &TextTableModel::format_changed, this, [this] { size_to_headings(); });
}

void Grid::size_to_headings()
{
    const QFontMetrics fm(font());
    const QStringList& headings = table_->format_headings();
    for (int c = 0; c < headings.size() && c < table_->cols(); ++c)
        setColumnWidth(c, fm.horizontalAdvance(headings[c]) + 2 * fm.averageCharWidth());
}

int Grid::col_width(int col) const
{
    return px_to_whole_twips(this, columnWidth(col));
}

int Grid::width_for(int col, const QStringList& texts) const
{
    // A cell's text stands inside the grid line and the style's margin on either side.
    const int cell_frame = (showGrid() ? 1 : 0) + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const QFontMetrics fm(font());
    int need = 0;
    for (const QString& text : texts)
        need = std::max(need, fm.horizontalAdvance(text) + cell_frame);
    const QString heading = table_->text(0, col);
    if (!heading.isEmpty()) {
        const QHeaderView* header = horizontalHeader();
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.rect = QRect(0, 0, 1000, header->height());
        opt.text = heading;
        const int label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width();
        need = std::max(need, QFontMetrics(header->font()).horizontalAdvance(heading) + 1000 - label);
    }
    return need;
}

void Grid::fit_col_width(int col, const QStringList& texts)
{
    // Whole twips rounded up, so the pixels they come back to are never fewer.
    set_col_width(col, int(std::ceil(width_for(col, texts) / pixels_per_twip(this))));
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

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    emit current_cell_changed(current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1);
}

}  // namespace taviro

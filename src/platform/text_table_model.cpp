// The cell-text table behind the grid views.

#include "text_table_model.h"

#include <algorithm>

namespace taviro {

namespace {
// Answers a grid view's questions from one row-major vector of texts, per-column vectors of widths
// and alignments, and a sparse map of colours. The cell setters check their indexes, change the
// store and then emit the signal that makes views read again. Changes of size go through
// resize_cells() between Qt's begin and end calls, so that views can keep their own indexes in
// step. Row 0 serves both as table cells and, while there is a heading row, as the horizontal
// header, so a change there is announced for both.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
}  // namespace

TextTableModel::TextTableModel(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::max(rows, 0)), cols_(std::max(cols, 0))
{
    // Converting rows_ first makes the product a std::size_t, so a large table does not overflow
    // int; the index sums below do the same.
    cells_.assign(std::size_t(rows_) * cols_, QString());
    widths_.assign(cols_, 0);
    alignment_.assign(cols_, kLeft);
}

// Changes only cells, counts and colours and emits nothing: set_rows() and set_cols() call it
// between their begin and end signals with counts already clamped to 0 or more.
void TextTableModel::resize_cells(int rows, int cols)
{
    // Rows are stored one after another: growing by rows (a reading at a time) keeps every cell
    // where it is.
    if (cols == cols_ && rows >= rows_) {
        cells_.resize(std::size_t(rows) * cols);
        rows_ = rows;
        return;
    }
    // Any other shape gives the kept cells new places. From 3 columns to 2, the cell at row 1,
    // column 1 moves from 1 * 3 + 1 = 4 to 1 * 2 + 1 = 3.
    std::vector<QString> cells(std::size_t(rows) * cols);
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            cells[std::size_t(r) * cols + c] = std::move(cells_[std::size_t(r) * cols_ + c]);
    cells_ = std::move(cells);
    rows_ = rows;
    cols_ = cols;
    // Colours outside the new size go too, or a cell that comes back later would show its old one.
    // erase() returns the next entry, which keeps the loop's iterator valid.
    for (auto it = colors_.begin(); it != colors_.end();)
        it = it->first.first >= rows || it->first.second >= cols ? colors_.erase(it) : std::next(it);
}

void TextTableModel::set_rows(int n)
{
    n = std::max(n, 0);
    if (n == rows_)
        return;
    // Qt takes first and last inclusive, in the counts before the change: from 3 rows to 5 the new
    // ones are 3 to 4, and from 5 back to 3 the same two go.
    if (n > rows_) {
        beginInsertRows({}, rows_, n - 1);
        resize_cells(n, cols_);
        endInsertRows();
    } else {
        beginRemoveRows({}, n, rows_ - 1);
        resize_cells(n, cols_);
        endRemoveRows();
    }
}

void TextTableModel::set_cols(int n)
{
    n = std::max(n, 0);
    if (n == cols_)
        return;
    if (n > cols_) {
        beginInsertColumns({}, cols_, n - 1);
        resize_cells(rows_, n);
        // The column vectors reach their new length before the end signal, because a view may ask
        // for alignment or width as soon as it hears it.
        widths_.resize(n, 0);
        alignment_.resize(n, kLeft);
        endInsertColumns();
    } else {
        beginRemoveColumns({}, n, cols_ - 1);
        resize_cells(rows_, n);
        widths_.resize(n);
        alignment_.resize(n);
        endRemoveColumns();
    }
}

void TextTableModel::set_fixed(int rows, int cols)
{
    // The counts are not held to the table's size; is_fixed() only compares, so a larger count
    // makes every cell a heading. Alignment and flags depend on it, hence the signal for the whole
    // table.
    fixed_rows_ = std::max(rows, 0);
    fixed_cols_ = std::max(cols, 0);
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    // Views follow the fixed counts from it.
    if (cols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

void TextTableModel::heading_changed(int first, int last)
{
    // Without a fixed row, row 0 is plain data and the header does not come from it. An empty
    // range, as from a table with no columns, is dropped here.
    if (fixed_rows_ >= 1 && rows_ > 0 && cols_ > 0 && first <= last)
        emit headerDataChanged(Qt::Horizontal, first, last);
}

QString TextTableModel::text(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
        return {};
    return cells_[std::size_t(row) * cols_ + col];
}

void TextTableModel::set_text(int row, int col, const QString& s)
{
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
        return;
    QString& cell = cells_[std::size_t(row) * cols_ + col];
    if (cell == s)
        return;
    cell = s;
    emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
    if (row == 0)
        heading_changed(col, col);
}

void TextTableModel::clear_texts()
{
    // Colours and alignments stay as well, and so do the format string and its headings.
    std::fill(cells_.begin(), cells_.end(), QString());
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::DisplayRole});
    heading_changed(0, cols_ - 1);
}

void TextTableModel::set_format_string(const QString& format)
{
    format_ = format;
    const QStringList fields = format.split('|');
    headings_.clear();
    // The columns must exist before the loop writes alignment_[c] and row 0. "<Name|>Value" gives
    // two columns, left and right aligned, headed "Name" and "Value"; an empty format still splits
    // into one empty field, so one column.
    set_cols(int(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        QString f = fields[c];
        Qt::Alignment a = Qt::AlignLeft;
        if (f.startsWith('<')) {
            f.remove(0, 1);
        } else if (f.startsWith('>')) {
            a = Qt::AlignRight;
            f.remove(0, 1);
        } else if (f.startsWith('^')) {
            a = Qt::AlignHCenter;
            f.remove(0, 1);
        }
        alignment_[c] = a | Qt::AlignVCenter;
        headings_ << f;
        // With no heading row to fill, the texts are kept in headings_ alone.
        if (fixed_rows_ > 0 && rows_ > 0)
            set_text(0, c, f);
    }
    // set_text() announces only the display role, and nothing for an unchanged heading, so the new
    // alignments need a signal of their own.
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1), {Qt::TextAlignmentRole});
    emit format_changed();
}

Qt::Alignment TextTableModel::col_alignment(int col) const
{
    return col >= 0 && col < cols_ ? alignment_[col] : kLeft;
}

void TextTableModel::set_text_color(int row, int col, const QColor& color)
{
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_)
        return;
    if (color.isValid())
        colors_[{row, col}] = color;
    else
        colors_.erase({row, col});
    emit dataChanged(index(row, col), index(row, col), {Qt::ForegroundRole});
    if (row == 0)
        heading_changed(col, col);
}

int TextTableModel::col_width(int col) const
{
    return col >= 0 && col < cols_ ? widths_[col] : 0;
}

void TextTableModel::set_col_width(int col, int twips)
{
    if (col < 0 || col >= cols_)
        return;
    widths_[col] = std::max(twips, 0);
    emit col_width_changed(col);
}

int TextTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell; a valid parent must give 0, or views would take it for a
    // tree.
    return parent.isValid() ? 0 : rows_;
}

int TextTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(is_fixed(index.row(), index.column()) ? kLeft : col_alignment(index.column()));
    case Qt::ForegroundRole: {
        auto it = colors_.find({index.row(), index.column()});
        // An empty value lets the view use its own text colour.
        return it == colors_.end() ? QVariant() : QVariant(it->second);
    }
    default:
        return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers, and column headers while row 0 is not a heading, fall back to Qt's section
    // numbers.
    if (orientation != Qt::Horizontal || fixed_rows_ < 1 || rows_ < 1 || section < 0 || section >= cols_)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return text(0, section);
    case Qt::TextAlignmentRole:
    case Qt::ForegroundRole:
        return data(index(0, section), role);
    default:
        return {};
    }
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headings show but, unless told otherwise, never become the current cell.
    if (is_fixed(index.row(), index.column()) && !headings_selectable_)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace taviro

// The table control stand-in over QTableWidget.
#include "platform/grid.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace taviro {

namespace {
constexpr int default_rows = 2;
constexpr int default_cols = 2;
}  // namespace

Grid::Grid(QWidget* parent)
    : QTableWidget(default_rows, default_cols, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    alignment_.assign(default_cols, Qt::AlignLeft | Qt::AlignVCenter);
    for (int r = 0; r < default_rows; ++r)
        for (int c = 0; c < default_cols; ++c)
            style_cell(r, c);
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) { emit cell_clicked(r, c); });
}

void Grid::set_rows(int n)
{
    const int old = rowCount();
    setRowCount(qMax(n, 0));
    for (int r = old; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            style_cell(r, c);
}

void Grid::set_cols(int n)
{
    const int old = columnCount();
    setColumnCount(qMax(n, 0));
    alignment_.resize(columnCount(), Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = old; c < columnCount(); ++c)
        for (int r = 0; r < rowCount(); ++r)
            style_cell(r, c);
}

void Grid::set_fixed_rows(int n)
{
    fixed_rows_ = qMax(n, 0);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            style_cell(r, c);
}

void Grid::set_fixed_cols(int n)
{
    fixed_cols_ = qMax(n, 0);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            style_cell(r, c);
}

QString Grid::text(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void Grid::set_text(int row, int col, const QString& s)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    if (!item(row, col))
        style_cell(row, col);
    item(row, col)->setText(s);
}

void Grid::clear_texts()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
}

void Grid::set_format_string(const QString& format)
{
    format_ = format;
    const QStringList fields = format.split('|');
    set_cols(fields.size());
    const QFontMetrics fm(font());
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
        for (int r = 0; r < rowCount(); ++r)
            style_cell(r, c);
        if (fixed_rows_ > 0 && rowCount() > 0)
            set_text(0, c, f);
        setColumnWidth(c, fm.horizontalAdvance(f) + 2 * fm.averageCharWidth());
    }
}

int Grid::col_width(int col) const
{
    return pixels_to_twips(columnWidth(col));
}

void Grid::set_col_width(int col, int twips)
{
    if (col >= 0 && col < columnCount())
        setColumnWidth(col, twips_to_pixels(twips));
}

Qt::Alignment Grid::col_alignment(int col) const
{
    if (col < 0 || col >= static_cast<int>(alignment_.size()))
        return Qt::AlignLeft | Qt::AlignVCenter;
    return alignment_[col];
}

void Grid::style_cell(int row, int col)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    const bool fixed = row < fixed_rows_ || col < fixed_cols_;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Fixed cells read left-aligned as in the original control; data cells follow the format string.
    it->setTextAlignment(fixed ? (Qt::AlignLeft | Qt::AlignVCenter) : col_alignment(col));
    it->setBackground(fixed ? palette().button() : palette().base());
}

int Grid::twips_to_pixels(int twips) const
{
    return qRound(twips * logicalDpiX() / 1440.0);
}

int Grid::pixels_to_twips(int pixels) const
{
    return qRound(pixels * 1440.0 / logicalDpiX());
}

}  // namespace taviro

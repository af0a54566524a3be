// The heading row of a cell-text table shown as the view's horizontal header.

#include "platform/heading_header.h"

#include "platform/text_table_model.h"

#include <QTableView>

namespace taviro {

HeadingHeader::HeadingHeader(QTableView* view) : QHeaderView(Qt::Horizontal, view), view_(view)
{
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHighlightSections(false);
    setSectionsClickable(true);
    // Widths come from the program, as they did without a header.
    setSectionResizeMode(QHeaderView::Fixed);
    view->setHorizontalHeader(this);
    connect(this, &QHeaderView::sectionClicked, this, &HeadingHeader::heading_clicked);
    hide();
}

void HeadingHeader::set_table(TextTableModel* model)
{
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = model;
    if (model) {
        // Fixed counts and row 0's texts come as header changes; row counts as row changes.
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { follow_table(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { follow_table(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { follow_table(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, [this] { follow_table(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { follow_table(); });
    }
    follow_table();
}

void HeadingHeader::follow_table()
{
    const bool heading = table_ && table_->fixed_rows() >= 1 && table_->rows() >= 1;
    if (table_ && table_->rows() >= 1)
        view_->setRowHidden(0, heading);
    setHidden(!heading);
}

QSize HeadingHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), view_->verticalHeader()->defaultSectionSize()};
}

QSize HeadingHeader::minimumSizeHint() const
{
    return {QHeaderView::minimumSizeHint().width(), view_->verticalHeader()->defaultSectionSize()};
}

}  // namespace taviro

// The grid's heading row stays in place while its rows scroll.

#include "platform/grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace taviro {
namespace {

// Fills a grid whose headings come from a format string, scrolls to the end and checks that the
// header view shows row 0's text in step with the columns below. Row 0 stays in the model
// throughout: it is hidden as a body row, yet its cells can still be read and changed, and a click
// on the header is reported as a click on it.
TEST(Grid, HeadingsStayInSightWhenScrolledAndClickAsRowZero)
{
    Grid grid;
    grid.set_rows(101);
    grid.set_format_string("^No.|>Conc.|>ABS");
    // Starts at 1 because row 0 already holds the headings set by the format string.
    for (int r = 1; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            grid.set_text(r, c, QString::number(r * 10 + c));
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    grid.scrollToBottom();
    QHeaderView* header = grid.horizontalHeader();
    // Without a real scroll, the header checks below would prove nothing.
    ASSERT_GT(grid.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->y(), grid.viewport()->y() - header->height());
    EXPECT_EQ(header->height(), grid.rowHeight(1));
    EXPECT_TRUE(grid.isRowHidden(0));
    for (int c = 0; c < grid.cols(); ++c)
        EXPECT_EQ(grid.model()->headerData(c, Qt::Horizontal).toString(), grid.text(0, c));
    EXPECT_EQ(grid.text(0, 1), "Conc.");
    EXPECT_EQ(grid.columnViewportPosition(2), header->sectionViewportPosition(2));

    // A heading changed later shows in the header; the model's row numbering is unchanged.
    grid.set_text(0, 2, "Abs.");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "Abs.");
    EXPECT_EQ(grid.rows(), 101);

    QSignalSpy clicks(&grid, &Grid::cell_clicked);
    // The middle of column 1's section, so the click stays clear of the section borders.
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, {x, header->height() / 2});
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 0);
    EXPECT_EQ(clicks[0][1].toInt(), 1);
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), 1);

    // Without a heading row, row 0 is an ordinary row again.
    grid.set_fixed_rows(0);
    EXPECT_FALSE(grid.isRowHidden(0));
    EXPECT_TRUE(header->isHidden());
    grid.set_fixed_rows(1);
    EXPECT_TRUE(grid.isRowHidden(0));
    EXPECT_FALSE(header->isHidden());
}

}  // namespace
}  // namespace taviro

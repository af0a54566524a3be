// The cell-text model and the standards editor's key strokes, driven through real key events.

#include "quant/standards_grid.h"
#include "platform/text_table_model.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace taviro {
namespace {

TEST(TextTableModel, CellsOutsideReadEmptyAndComeBackEmpty)
{
    TextTableModel t(3, 3);
    t.set_text(2, 2, "x");
    // Row 5 doesn't exist in a 3 by 3 table; the write must neither fail nor enlarge it.
    t.set_text(5, 1, "ignored");
    EXPECT_EQ(t.text(5, 1), "");
    EXPECT_EQ(t.text(-1, 0), "");
    // The spy has to be connected before the resize, or it would miss the signal.
    QSignalSpy removed(&t, &QAbstractItemModel::rowsRemoved);
    t.set_rows(2);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(t.text(2, 2), "");
    // Growing back must give a blank row: the "x" went with the row that was cut, and is not kept
    // for its return.
    t.set_rows(3);
    EXPECT_EQ(t.text(2, 2), "");
    t.set_text(1, 1, "a");
    t.set_cols(2);
    EXPECT_EQ(t.text(1, 1), "a");
    EXPECT_EQ(t.columnCount(), 2);
    t.clear_texts();
    EXPECT_EQ(t.text(1, 1), "");
    EXPECT_EQ(t.rows(), 3);
    // Row 0 holds the headings and can't be selected, while value cells can.
    EXPECT_FALSE(t.flags(t.index(0, 1)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(t.flags(t.index(1, 1)) & Qt::ItemIsSelectable);
}

// Puts a shown grid on a table of 4 rows and 3 columns. Row 0 and column 0 are headings, which
// leaves values in rows 1 to 3 and columns 1 to 2.
class StandardsEditor : public ::testing::Test {
public:
    StandardsEditor() : table(4, 3)
    {
        grid.set_table(&table);
        grid.resize(300, 200);
        grid.show();
    }
    // Sends one key click per character, so the first one meets the armed replace and the rest
    // append. Characters must be in Latin-1.
    void type(const QString& keys)
    {
        for (QChar c : keys)
            QTest::keyClick(&grid, c.toLatin1());
    }
    void key(Qt::Key k) { QTest::keyClick(&grid, k); }
    QString cell() const { return table.text(grid.row(), grid.col()); }

    // The table is declared before the grid so that it is destroyed after it, as the grid is given
    // a pointer to it.
    TextTableModel table;
    StandardsGrid grid;
};

TEST_F(StandardsEditor, StartsOnTheFirstValueCell)
{
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_TRUE(grid.first_key_pending());
}

TEST_F(StandardsEditor, KeyStrokes)
{
    const struct {
        const char* what;
        const char* before;
        // Receives the fixture, so each case drives the same grid and table through type() and
        // key().
        std::function<void(StandardsEditor&)> keys;
        const char* after;
    } cases[] = {
        {"first digit replaces, the next appends", "12.5", [](StandardsEditor& e) { e.type("34"); }, "34"},
        {"a letter empties and adds nothing", "12.5", [](StandardsEditor& e) { e.type("a"); }, ""},
        {"letters later are dropped", "", [](StandardsEditor& e) { e.type("1x2"); }, "12"},
        {"backspace first empties", "12.5", [](StandardsEditor& e) { e.key(Qt::Key_Backspace); }, ""},
        {"backspace later removes nothing", "",
         [](StandardsEditor& e) {
             // The "1" uses up the armed replace, so the backspace arrives as a later key and
             // leaves "12" alone.
             e.type("12");
             e.key(Qt::Key_Backspace);
         },
         "12"},
        {"enter first empties", "7", [](StandardsEditor& e) { e.key(Qt::Key_Return); }, ""},
        {"delete removes from the end", "12.5",
         [](StandardsEditor& e) {
             // Each delete takes one character off the end: "12.5", then "12.", then "12".
             e.key(Qt::Key_Delete);
             e.key(Qt::Key_Delete);
         },
         "12"},
        {"delete keeps the replace armed", "12.5",
         [](StandardsEditor& e) {
             // The delete leaves "12." with the replace still armed, so the 9 gives "9" and not
             // "12.9".
             e.key(Qt::Key_Delete);
             e.type("9");
         },
         "9"},
        {"delete on an empty cell", "", [](StandardsEditor& e) { e.key(Qt::Key_Delete); }, ""},
        {"signs and points anywhere", "", [](StandardsEditor& e) { e.type("1-2"); }, "1-2"},
        {"two points", "", [](StandardsEditor& e) { e.type("1.2.3"); }, "1.2.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table.set_text(1, 1, c.before);
        // The case before typed into (1, 1), so a detour makes the return a real change of cell.
        grid.set_current_cell(2, 2);
        grid.set_current_cell(1, 1);  // entering the cell arms the replace
        c.keys(*this);
        EXPECT_EQ(table.text(1, 1), c.after);
    }
}

TEST_F(StandardsEditor, ArrowsMoveAndReArmButNeverOntoHeadings)
{
    type("5");
    // Up and Left are blocked at the first value cell. A blocked move doesn't arm the replace
    // again, which is why the 6 is appended to give "56".
    key(Qt::Key_Up);
    EXPECT_EQ(grid.row(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(grid.col(), 1);
    type("6");
    EXPECT_EQ(table.text(1, 1), "56");
    key(Qt::Key_Right);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_TRUE(grid.first_key_pending());
    // The text is set after the move, with the replace armed, so typing 1 gives "1" and not
    // "0.91".
    table.set_text(1, 2, "0.9");
    type("1");
    EXPECT_EQ(table.text(1, 2), "1");
    // A click on a heading leaves the current cell where it is.
    QHeaderView* headings = grid.horizontalHeader();
    // The middle of the heading of column 1. The current cell is in column 2, so a click that
    // moved it would show in the column as well as the row.
    const QPoint heading(headings->sectionViewportPosition(1) + headings->sectionSize(1) / 2,
                         headings->height() / 2);
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 2);
}

TEST_F(StandardsEditor, ShrinkingTheTableMovesTheCurrentCellOntoValues)
{
    grid.set_current_cell(3, 2);
    // Only row 1 is left for values, so the current cell in row 3 has to move there, and arriving
    // arms the replace as any other entry does.
    table.set_rows(2);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_GE(grid.col(), 1);
    EXPECT_TRUE(grid.first_key_pending());
    type("4");
    EXPECT_EQ(cell(), "4");
}

}  // namespace
}  // namespace taviro

// The mark lists beside a chart and the track mark.

#include "mark_lists.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/grid.h"

namespace taviro {

QString row_number_text(int row, bool selected)
{
    return str_number(row) + (selected ? "  V" : "  X");
}

void write_list_headers(Grid& grid, const QString& x_title)
{
    grid.set_text(0, 0, QStringLiteral("No."));
    grid.set_text(0, 1, x_title);
    grid.set_text(0, 2, QStringLiteral("Value"));
}

void clear_mark_list(Grid& grid, const QString& x_title)
{
    grid.clear_texts();
    write_list_headers(grid, x_title);
}

// Clearing first keeps rows of a longer earlier list from staying below the new ones; row 0 is the
// header, so entry r goes to grid row r + 1.
void fill_mark_list(Grid& grid, const std::vector<MarkRowTexts>& rows, const QString& x_title)
{
    clear_mark_list(grid, x_title);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c)
            grid.set_text(int(r) + 1, c, rows[r][c]);
    }
}

bool toggle_mark_row(Grid& grid, MarkRow* table, int count, int row)
{
    // Turns away the header row and the blank rows below the last mark; row 3 with count 5 flips
    // table[2].
    if (row < 1 || row > count)
        return false;
    MarkRow& r = table[row - 1];
    r.selected = !r.selected;
    grid.set_text(row, 0, row_number_text(row, r.selected));
    return true;
}

// Three lines form the outline: for (100, 50) the upper corners are (103, 43) and (97, 43).
void draw_track_mark(DrawingSurface& pic, double x, double y)
{
    const QColor grey(128, 128, 128);
    pic.line(x, y, x + 3, y - 7, grey);
    pic.line(x + 3, y - 7, x - 3, y - 7, grey);
    pic.line(x - 3, y - 7, x, y, grey);
}

}  // namespace taviro

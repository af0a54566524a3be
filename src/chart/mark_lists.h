#pragma once
// The mark lists beside a chart (tracked points, peaks, valleys): their cells and headers, the
// row toggle, and the track mark drawn on the chart.

#include <QString>
#include <array>
#include <vector>

namespace taviro {

class DrawingSurface;
class Grid;
struct MarkRow;

// The cells of one list row: number, x, value.
using MarkRowTexts = std::array<QString, 3>;

// A row's number cell: the number with its sign place, then "  V" selected or "  X" not (" 3  V").
QString row_number_text(int row, bool selected);

// The header row: "No.", the x title ("Lambda", "Time"), "Value".
void write_list_headers(Grid& grid, const QString& x_title);
// The list emptied down to its header row.
void clear_mark_list(Grid& grid, const QString& x_title);
// The list emptied, then `rows` from row 1 on.
void fill_mark_list(Grid& grid, const std::vector<MarkRowTexts>& rows, const QString& x_title);

// A click on list row `row`: a row 1..count toggles the selection of table entry row - 1 and
// rewrites the row's number cell; another row does nothing (false).
bool toggle_mark_row(Grid& grid, MarkRow* table, int count, int row);

// The track mark: a grey triangle pointing down with its apex on (x, y), in chart units.
void draw_track_mark(DrawingSurface& pic, double x, double y);

}  // namespace taviro

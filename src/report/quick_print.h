#pragma once
// Pieces the result windows' quick prints share: the one-sheet frame options, the parameter page
// and the plain print lines of the report tables.

#include "report/report_frame.h"

#include <QStringList>

namespace taviro {

class DrawingSurface;
class TextTableModel;

// A quick print: one sheet on paper, no footers, no date, started under one blank line of
// `line_points` (16, the frame's own size, over a graph; 12 over a table).
class QuickPrintFrame : public ReportFrame {
public:
    QuickPrintFrame(DrawingSurface& surface, double line_points);
};

// The font size a parameter page puts back on the surface when it is done.
enum class ParameterPageFont {
    Exact,    // the size the surface had
    Rounded,  // that size to whole points (halves to even)
};

// A dialog's parameter page on paper: the lines at x = 1600 twips, Times New Roman 12 pt, under one
// blank line, through a quick print frame; the document is ended and the entry font size put back.
void draw_parameter_page(DrawingSurface& surface, const QStringList& lines,
                         ParameterPageFont restore = ParameterPageFont::Exact);

// A grid cell's text; empty for a missing grid or a cell outside it.
QString grid_cell_text(const TextTableModel* grid, int row, int col);

// Items separated by print zones, as one line.
void print_zone_line(DrawingSurface& surface, const QStringList& items);

}  // namespace taviro

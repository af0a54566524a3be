// Pieces the quick prints share.
#include "report/quick_print.h"

#include "core/format.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"
#include "report/report_frame.h"

#include <vector>

namespace taviro {

namespace {

// Builds one-sheet prints on the report frame with the date and footers switched off, and writes
// grid rows as plain print lines. A parameter page opens a QuickPrintFrame, whose constructor
// already starts the page, prints its lines and then calls end() to finish the document. The two
// grid helpers keep no state.
ReportFrameOptions quick_print_frame_options()
{
    ReportFrameOptions options;
    options.print_page_number = false;
    options.print_date = false;
    return options;
}

}  // namespace

QuickPrintFrame::QuickPrintFrame(DrawingSurface& surface, double line_points)
    : ReportFrame(surface, ReportTarget::Printer, 1.0f, quick_print_frame_options())
{
    start();
    // Must follow start(), which sets size 16; the blank line then takes its height from
    // `line_points`.
    set_font_size(line_points);
    surface.blank_line();
}

void draw_parameter_page(DrawingSurface& surface, const QStringList& lines, ParameterPageFont restore)
{
    // Read before the frame exists, because its constructor changes the font size.
    const double entry_size = surface.font_size();
    QuickPrintFrame frame(surface, 12);
    for (const QString& line : lines) {
        surface.set_current_x(1600);  // twips
        surface.print_text(line);
    }
    frame.end();
    // end() has already put the exact size back; Rounded then turns 8.5 into 8 and 9.5 into 10.
    surface.set_font_size(restore == ParameterPageFont::Rounded ? double(round_to_long(entry_size)) : entry_size);
}

QString grid_cell_text(const TextTableModel* grid, int row, int col)
{
    return grid && row >= 0 && col >= 0 && row < grid->rows() && col < grid->cols() ? grid->text(row, col)
                                                                                  : QString();
}

void print_zone_line(DrawingSurface& surface, const QStringList& items)
{
    std::vector<PrintItem> line;
    for (int i = 0; i < items.size(); ++i)
        line.push_back({items[i], i + 1 < items.size() ? PrintSep::NextZone : PrintSep::EndLine});
    surface.print_line(line);
}

}  // namespace taviro

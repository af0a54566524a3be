#pragma once
// The time scan parameter page: the dialog's boxes as plain lines on one printed page, for the
// mode its "Fixed interval" box shows.

#include <QStringList>

namespace taviro {

struct SharedState;
class DrawingSurface;
class dlgTimescan;

// The page's lines, read from the dialog's captions and boxes as they stand (stored or not):
// 7 for the fixed span, 8 for the fixed interval.
QStringList timescan_parameter_lines(const dlgTimescan& dialog);
// The lines at x = 1600 twips, Times New Roman 12 points, under one blank line, through the
// report frame without title, header or footer; the document is ended and the surface's font
// size, rounded to whole points, put back.
void draw_timescan_parameter_page(DrawingSurface& surface, const QStringList& lines);
// dlgTimescan::QuickPrintParameter: the page on the printer; a failure is reported like a print.
void timescan_quick_print_parameter(const SharedState& state, const dlgTimescan& dialog);

}  // namespace taviro

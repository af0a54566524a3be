#pragma once
// The quantitation parameter printout: the dialog's settings as it shows them, as plain lines.

#include <QStringList>

namespace taviro {

class DrawingSurface;
class dlgQuant;

// The lines from the controls as they stand (accepted or not): the settings, then the table's.
QStringList quant_parameter_lines(const dlgQuant& dialog);
// Draws them at x = 1600 twips, Times New Roman 12 pt, under one blank line, and ends the document.
void draw_quant_parameter_page(DrawingSurface& surface, const QStringList& lines);
// dlgQuant's "Quick print": the page on the printer; a failure is reported like every print's.
void quant_quick_print_parameter(const dlgQuant& dialog);

}  // namespace taviro

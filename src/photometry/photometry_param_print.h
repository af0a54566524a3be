#pragma once
// The photometry parameter page: the dialog's controls as plain lines on one printed page.

#include <QStringList>

namespace taviro {

struct SharedState;
class DrawingSurface;
class dlgPhotometry;

// The page's lines, read from the dialog's controls as they stand (stored or not).
QStringList photometry_parameter_lines(const dlgPhotometry& dialog);
// dlgPhotometry::QuickPrintParameter: the page on the printer; a failure is reported like a print.
void photometry_quick_print_parameter(const SharedState& state, const dlgPhotometry& dialog);

}  // namespace taviro

#pragma once
// The quantitation parameter printout: the dialog's settings as it shows them, as plain lines.

#include <QStringList>

namespace taviro {

struct SharedState;
class dlgQuant;

// The lines from the controls as they stand (accepted or not): the settings, then the table's.
QStringList quant_parameter_lines(const dlgQuant& dialog);
// dlgQuant's "Quick print": the page on the printer; a failure is reported like every print's.
void quant_quick_print_parameter(const SharedState& state, const dlgQuant& dialog);

}  // namespace taviro

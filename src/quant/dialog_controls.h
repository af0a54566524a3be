#pragma once
// The controls the parameter dialogs of quantitation and protein share beyond the scaffolding of
// every parameter dialog (platform/param_dialog.h): fit type tabs, unit box, print options.

#include <QPixmap>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabBar;
class QWidget;

namespace taviro {

// A 24 x 24 picture of fit type 1..4: grey ground, black axes, the blue model, red points.
QPixmap fit_picture(int fit_type);

// The fit type tabs, one picture per fit type, on a dialog's standard page (unplaced).
QTabBar* make_fit_tabs(QWidget* page);

// The unit box: the concentration units, and any unit typed.
QComboBox* make_unit_box(QWidget* page);

// The print options "Print present date." .. "Print standard data.", ticked (unplaced).
void make_standard_prints(QWidget* page, std::array<QCheckBox*, 4>& checks);

// Rewrites the standard number box to a whole number from 1 to 20; true when it had to, which
// runs the box's change again.
bool rewrite_standard_number(QLineEdit* box);

}  // namespace taviro

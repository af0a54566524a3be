#pragma once
// Control helpers the parameter dialogs of quantitation and protein share: the fit type tab
// pictures, a box's usable look, and the unit box's selection.

#include <QPixmap>
#include <QString>

class QComboBox;
class QWidget;

namespace taviro {

// A 24 x 24 picture of fit type 1..4: grey ground, black axes, the blue model, red points.
QPixmap fit_picture(int fit_type);

// Enables or disables a box; a usable box is white, an unusable one grey and still shows its value.
void set_box_usable(QWidget* box, bool usable);

// Selects `unit` in the unit box; a unit not in the list stays as typed.
void select_unit(QComboBox* cmbUnit, const QString& unit);

}  // namespace taviro

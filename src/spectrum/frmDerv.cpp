// The derivative tool window.

#include "frmDerv.h"

#include "spectrum_procs.h"

#include "core/shared_state.h"

namespace taviro {

// Turns a toolbar key into a derivative order from 1 to 4 and runs the matching 17 point routine
// on the active curve through SpectrumProcs. The base class gets the button captions and keys, and
// the handler compares against those same key strings.
frmDerv::frmDerv(SharedState& state, SpectrumProcs& spectrum, QWidget* parent)
    : SpectrumToolWindow(state, spectrum, parent, QStringLiteral("Form1"),
                         {{"1st derivative", "17 point 1st"},
                          {"2nd derivative", "17 point 2nd"},
                          {"3rd derivative", "17 point 3rd"},
                          {"4th derivative", "17 point 4th"},
                          {"Exit", "Exit"}},
                         9)
{
}

void frmDerv::Toolbar1_ButtonClick(const QString& key)
{
    int order = 0;
    if (key == "17 point 1st")
        order = 1;
    else if (key == "17 point 2nd")
        order = 2;
    else if (key == "17 point 3rd")
        order = 3;
    else if (key == "17 point 4th")
        order = 4;
    // Exit and unknown keys leave order at 0, which skips the curve check and so its warning.
    if (order != 0 && active_curve_or_warn()) {
        // The redraw removes any earlier pane; the new one is drawn for the new order.
        spectrum_.zoom_data();
        // The spectrum window's mouse tracking reads this order to decide whether derivative
        // values are shown and listed.
        state_.spectrum_state.derivative_order = static_cast<int16_t>(order);
        switch (order) {
        case 1: spectrum_.Derivate17Point1st(); break;
        case 2: spectrum_.Derivate17Point2nd(); break;
        case 3: spectrum_.Derivate17Point3rd(); break;
        default: spectrum_.Derivate17Point4th(); break;
        }
    }
    done(QDialog::Accepted);
}

}  // namespace taviro

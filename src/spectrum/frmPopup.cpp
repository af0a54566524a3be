// The smoothing tool window.

#include "frmPopup.h"

#include "spectrum_procs.h"

namespace taviro {

// Maps the low and high smoothing buttons to the 9 and 17 point filters of SpectrumProcs, which do
// the work and the redraw.
frmPopup::frmPopup(SharedState& state, SpectrumProcs& spectrum, QWidget* parent)
    : SpectrumToolWindow(state, spectrum, parent, QString(),
                         {{"Smooth low", "Smooth low"}, {"Smooth high", "Smooth high"}, {"Exit", "Exit"}}, 8)
{
}

void frmPopup::Toolbar1_ButtonClick(const QString& key)
{
    const QString k = key.toLower();
    const bool smoothing = k == "smooth low" || k == "smooth high";
    // Exit skips the curve check, so it closes without a warning even when no curve is active.
    if (smoothing && active_curve_or_warn()) {
        if (k == "smooth low")
            spectrum_.Smooth9Point();
        else
            spectrum_.Smooth17Point();
    }
    done(QDialog::Accepted);
}

}  // namespace taviro

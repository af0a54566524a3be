#pragma once
// The smoothing tool window: "Smooth low", "Smooth high", "Exit"; any click closes it.

#include "spectrum_tool_window.h"

namespace taviro {

class frmPopup : public SpectrumToolWindow {
    Q_OBJECT
public:
    frmPopup(SharedState& state, SpectrumProcs& spectrum, QWidget* parent = nullptr);

    // Runs the button's action by its key (compared in lower case) and closes the window.
    // Without an active curve a smoothing is refused with a message and nothing changes.
    void Toolbar1_ButtonClick(const QString& key) override;
};

}  // namespace taviro

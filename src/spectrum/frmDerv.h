#pragma once
// The derivative tool window: 1st to 4th derivative and "Exit"; any click closes it.

#include "spectrum_tool_window.h"

namespace taviro {

class frmDerv : public SpectrumToolWindow {
    Q_OBJECT
public:
    frmDerv(SharedState& state, SpectrumProcs& spectrum, QWidget* parent = nullptr);

    // Keys "17 point 1st" .. "17 point 4th" (exact case): full redraw, derivative_order set,
    // then the derivative and its pane. Without an active curve a derivative is refused with
    // a message and nothing changes. The window closes after any key.
    void Toolbar1_ButtonClick(const QString& key) override;
};

}  // namespace taviro

#pragma once
// The empty chart of the active function: plot box, axis titles and labels, cursor read-outs.

#include <QString>

namespace taviro {

class DrawingSurface;
struct SharedState;

// What the frame does to the result window's own controls beside the picture. A window that
// has such controls implements this; every member does nothing by default.
class ChartFrameControls {
public:
    virtual ~ChartFrameControls() = default;
    // Spectrum and protein: the chart picture back to its fixed size of 5600 x 5700 twips at (0, 0).
    virtual void size_chart_picture() {}
    // Spectrum: the scroll bars around the picture laid out again for its size.
    virtual void layout_scroll_bars() {}
    // Spectrum: the cross-hair lines placed at the centre and shown or hidden.
    virtual void set_track(bool flag_visible) {}
    // Read-outs above the chart: label 0 to (75, 75), label 1 to (3000, 75) twips, label 1 emptied.
    virtual void reset_value_labels() {}
    // The first read-out's caption.
    virtual void set_value_caption(const QString& caption) {}
};

// Clears `pic` and draws the empty chart of `state.current_function` over that function's
// display range; a function without a chart draws nothing. For the spectrum it also returns
// `derivative_order` to 0. `controls` may be null (nothing but the picture is touched).
void draw_chart_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro

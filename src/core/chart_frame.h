#pragma once
// The empty chart of the active function: plot box, axis titles and labels, cursor read-outs.
// Each function with a chart registers how its frame is drawn; the pieces they share are here.

#include <QString>

#include <functional>

namespace taviro {

class DrawingSurface;
struct SharedState;

// What the frame does to the result window's own controls beside the picture. A window that
// has such controls implements this; every member does nothing by default.
class ChartFrameControls {
public:
    virtual ~ChartFrameControls() = default;
    // A chart picture of fixed size back to 5600 x 5700 twips at (0, 0).
    virtual void size_chart_picture() {}
    // Scroll bars around the picture laid out again for its size.
    virtual void layout_scroll_bars() {}
    // Cross-hair lines placed at the centre and shown or hidden.
    virtual void set_track(bool flag_visible) {}
    // Read-outs above the chart: label 0 to (75, 75), label 1 to (3000, 75) twips, label 1 emptied.
    virtual void reset_value_labels() {}
    // The first read-out's caption.
    virtual void set_value_caption(const QString& caption) {}
};

// Clears `pic` and draws the empty chart of `state.current_function` through its registration
// (chart_frame); a function without one draws nothing. `controls` may be null (nothing but the
// picture is touched).
void draw_chart_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

// The frame's pieces, in chart units (pixels: plot area columns 60..340, rows 20..300; the six
// long ticks 56 units apart on each axis).

// Y title right-aligned at column 45, then the six Y labels from `top` down to `bottom`.
void frame_y_axis(DrawingSurface& pic, const QString& title, double top, double bottom, const QString& fmt);
// The six X labels centred under the long ticks, value(i) for i = 0..5.
void frame_x_labels(DrawingSurface& pic, const std::function<double(int)>& value, const QString& fmt);
// One X label centred on `column`.
void frame_x_label(DrawingSurface& pic, double column, const QString& text);
// The X title right-aligned at column 340.
void frame_x_title(DrawingSurface& pic, const QString& title);

}  // namespace taviro

// The kinetics' empty chart.
#include "kinetic_frame.h"

#include "core/chart_frame.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

namespace taviro {

void draw_kinetic_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const KineticState& k = state.kinetic_state;
    const QColor grey(128, 128, 128);
    draw_plot_box(pic);
    // The time axis before the lag time and after the rate window.
    pic.filled_box(60, 21, 95, 299, grey);
    pic.filled_box(305, 21, 340, 299, grey);
    if (controls)
        controls->reset_value_labels();
    frame_y_axis(pic, "(ABS)", k.display_high, k.display_low, "#0.000");
    frame_x_label(pic, 95, format_number(k.lag_time, "0.0"));
    // The end of the rate window as a 16-bit whole number.
    const auto end = static_cast<int16_t>(k.lag_time + k.rate_time);
    frame_x_label(pic, 305, format_number(end, "0.0"));
    frame_x_title(pic, "Time(sec)");
    if (controls)
        controls->set_value_caption("Time=0.0sec  Org. Data=0.000");
}

}  // namespace taviro

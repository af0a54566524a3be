// The spectrum's empty chart.
#include "spectrum_frame.h"

#include "core/chart_frame.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"

namespace taviro {

// Puts the chart back to its empty state: derivative order 0, the plot box, then axes and texts
// chosen by the measure mode. Without controls the drawing is the same, but no window part is laid
// out or captioned.
void draw_spectrum_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    SpectrumState& s = state.spectrum_state;
    if (controls) {
        controls->size_chart_picture();
        controls->layout_scroll_bars();
    }
    s.derivative_order = 0;
    if (controls)
        controls->set_track(true);
    draw_plot_box(pic);
    if (controls)
        controls->reset_value_labels();
    // Any other mode gets just the box and the axis title.
    const bool labelled = s.measure_mode == 0 || s.measure_mode == 1;
    if (labelled) {
        const bool abs = s.measure_mode == 0;
        frame_y_axis(pic, abs ? "(ABS)" : "(%T)", s.display_high, s.display_low, abs ? "#0.0000" : "#0.000");
        frame_x_labels(pic, [&](int i) {
            // Labels stand 56 chart columns apart: from 400 nm with a step of 0.5, label 2 reads
            // 400 + 56 * 2 * 0.5 = 456.
            return double(round_to_long(s.display_start + 56.0 * i * s.column_step));
        }, "###0.0");
    }
    frame_x_title(pic, "Wavelength(nm)");
    if (labelled && controls)
        controls->set_value_caption("WL=" + format_number(s.start_wavelength, "###0.00nm  ")
                                    + (s.measure_mode == 0 ? "Data=0.0000" : "Data=100.000"));
}

}  // namespace taviro

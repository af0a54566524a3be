// The empty calibration chart over concentration.
#include "concentration_frame.h"

#include "core/chart_frame.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"

namespace taviro {

// Draws the plot box, the absorbance axis and concentration labels a fifth of the range apart, so
// over 0 to 10 label 2 reads 4; draw_quant_frame feeds it from the quantitation record.
void draw_concentration_frame(double high, double low, double conc_min, double conc_max, const QString& unit,
                              DrawingSurface& pic)
{
    draw_plot_box(pic);
    frame_y_axis(pic, "(ABS)", high, low, "#0.000");
    frame_x_labels(pic, [&](int i) { return conc_min + i * (conc_max - conc_min) / 5; }, "###0.000");
    frame_x_title(pic, "Conc(" + unit + ")");
}

// The ranges are all doubles, passed as high before low but minimum before maximum.
void draw_quant_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls*)
{
    const QuantState& q = state.quant_state;
    draw_concentration_frame(q.high_value, q.low_value, q.conc_axis_min, q.conc_axis_max, q.unit, pic);
}

}  // namespace taviro

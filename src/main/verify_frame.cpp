// The bandwidth verification's empty chart.
#include "verify_frame.h"

#include "core/chart_frame.h"
#include "core/palette_scaling.h"

namespace taviro {

// Draws the box and fixed axes without reading the state: label 0 reads -14.0 and label 5 would
// read 14.0.
void draw_verify_frame(SharedState&, DrawingSurface& pic, ChartFrameControls*)
{
    draw_plot_box(pic);
    frame_y_axis(pic, "(%I)", 100, 0, "#0.00");
    frame_x_labels(pic, [](int i) { return 5.6 * i - 14; }, "0.0");
    frame_x_title(pic, "Wavelength(nm)");
}

}  // namespace taviro

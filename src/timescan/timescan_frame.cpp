// The time scans' empty charts.
#include "timescan_frame.h"

#include "core/chart_frame.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"

#include <functional>

namespace taviro {
namespace {

// Both time scans differ only in their X values.
void time_frame(int16_t mode, double high, double low, const std::function<double(int)>& x_value,
                DrawingSurface& pic, ChartFrameControls* controls)
{
    // The box is drawn in any mode. With a mode other than 0 or 1 it gets just the time title: no
    // axis labels are drawn and the caption is not set.
    draw_plot_box(pic);
    if (controls)
        controls->reset_value_labels();
    const bool labelled = mode == 0 || mode == 1;
    if (labelled) {
        const bool abs = mode == 0;
        frame_y_axis(pic, abs ? "(ABS)" : "(%T)", high, low, abs ? "#0.000" : "#0.00");
        frame_x_labels(pic, x_value, "###0.0");
    }
    frame_x_title(pic, "Time(sec)");
    if (labelled && controls)
        controls->set_value_caption(mode == 0 ? "Time=0.0sec  Data=0.000" : "Time=0.0sec  Data=0.00");
}

}  // namespace

void draw_timescan_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const TimescanState& t = state.timescan_state;
    // Index i labels start plus i fifths of the shown range, so a range of 0 to 100 s gives 40 at
    // i = 2.
    time_frame(t.measure_mode, t.display_high, t.display_low,
               [&](int i) { return t.display_start + i * (t.display_stop - t.display_start) / 5; }, pic, controls);
}

void draw_timescan2_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const Timescan2State& t = state.timescan2_state;
    // The 281 points of a page enclose 280 intervals. With an interval of 2 s one label step is 2
    // * 280 / 5 = 112 s, and index 5 lands on the page's last point.
    time_frame(t.measure_mode, t.display_high, t.display_low,
               [&](int i) { return t.page_start + i * (t.chart_interval * 280 / 5); }, pic, controls);
}

}  // namespace taviro

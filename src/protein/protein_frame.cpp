// The protein assay's empty chart.
#include "protein_frame.h"

#include "core/chart_frame.h"
#include "core/shared_state.h"
#include "quant/concentration_frame.h"

namespace taviro {

// Draws the empty calibration chart from the record's current limits and unit. The picture is
// sized first when controls are given; null skips that step.
void draw_protein_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const ProteinState& p = state.protein_state;
    if (controls)
        controls->size_chart_picture();
    draw_concentration_frame(p.high_value, p.low_value, p.conc_axis_min, p.conc_axis_max, p.unit, pic);
}

}  // namespace taviro

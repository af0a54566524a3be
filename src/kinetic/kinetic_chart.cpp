// What kinetics hands the shared zoom dialog.

#include "kinetic_chart.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/shared_state.h"

namespace taviro {

ZoomAxes kinetic_zoom_axes(SharedState& state)
{
    static const int16_t kAbsorbance = 0;
    KineticState& k = state.kinetic_state;
    ZoomAxes a;
    a.function_code = FUNC_KINETIC;
    a.x_labels = {QStringLiteral("Start Time(sec)="), QStringLiteral("Stop Time(sec)=")};
    a.x_texts = {str_number(0), str_number(0)};
    a.x_enabled = false;
    a.x_grey = true;
    a.measure_mode = &kAbsorbance;
    a.y_values = ZoomValues::Limited;
    a.display_low = &k.display_low;
    a.display_high = &k.display_high;
    return a;
}

}  // namespace taviro

// What the two time scans hand the shared chart windows.

#include "timescan_chart.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/shared_state.h"

namespace taviro {
namespace {

// Describes each scan's axes and the fixed-span curve set for the shared chart windows. The
// returned structures hold pointers and callbacks into the shared state rather than copies, so
// that state must outlive them and edits reach the scan's record directly.
void time_labels(ZoomAxes& a)
{
    a.x_labels = {QStringLiteral("Start Time(sec)="), QStringLiteral("Stop Time(sec)=")};
}

}  // namespace

ZoomAxes timescan_zoom_axes(SharedState& state)
{
    TimescanState& t = state.timescan_state;
    ZoomAxes a;
    a.function_code = FUNC_TIMESCAN;
    time_labels(a);
    a.x_texts = {format_number(t.display_start, "0.0"), format_number(t.display_stop, "0.0")};
    a.x_first = &t.time_start;
    a.x_last = &t.span_time;
    a.x_least_span = 1;
    a.x_format = QStringLiteral("0.0");
    a.measure_mode = &t.measure_mode;
    a.y_values = ZoomValues::Limited;
    a.display_low = &t.display_low;
    a.display_high = &t.display_high;
    // The captured reference names the record inside the shared state, not a local, so it stays
    // valid after this function returns.
    a.store_x = [&t](double start, double stop) {
        t.display_start = start;
        t.display_stop = stop;
    };
    return a;
}

ZoomAxes timescan2_zoom_axes(SharedState& state)
{
    Timescan2State& t = state.timescan2_state;
    ZoomAxes a;
    a.function_code = FUNC_TIMESCAN2;
    time_labels(a);
    a.x_texts = {str_number(0), str_number(0)};
    a.x_enabled = false;
    a.measure_mode = &t.measure_mode;
    a.y_values = ZoomValues::AsTyped;
    a.display_low = &t.display_low;
    a.display_high = &t.display_high;
    return a;
}

CurveVisibility timescan_curve_visibility(SharedState& state)
{
    CurveVisibility c;
    c.function_code = FUNC_TIMESCAN;
    c.curves = &state.timescan_state;
    // Zeroes the samples only; the curve's state and point count are left to other code.
    c.clear_curve = [&state](int curve) { state.timescan_state.curve_data[curve].fill(0); };
    c.clear_store = &ResultWindow::clear_tscan_array;
    return c;
}

}  // namespace taviro

// The kinetics chart: zoom axes and the drawing of the trace, the sampled points and the fit.

#include "kinetic_chart.h"

#include "kinetic/kinetic_calc.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

#include <algorithm>

namespace taviro {

namespace {

// Draws the kinetics trace, the marks of the sampled points, the fit line and the result text from
// values already held in the shared state. Column p lies at x = p + 60, and GetPixelY turns an
// absorbance into a row using display_high and display_low. Nothing is calculated here, so
// store_sampled_points must have filled the marks and fill_fit_data the line before they are
// drawn.
const QColor kTraceColor(255, 0, 0);
const QColor kFitColor(128, 0, 128);
const QColor kSampledColor(0, 0, 255);

// A capital Delta printed over the blanks left for it at (x, y).
void delta_at(DrawingSurface& pic, double x, double y)
{
    pic.move_to(x, y);
    print_greek(pic, 4);
}

void text_at(DrawingSurface& pic, double x, double y, const QString& text)
{
    pic.move_to(x, y);
    pic.print_text(text);
}

}  // namespace

ZoomAxes kinetic_zoom_axes(SharedState& state)
{
    // Static because the returned axes carry its address, which must stay valid after this
    // function ends.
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
    // Pointers into the live state, so it must outlive the axes, and a write through them changes
    // the chart's range directly.
    a.display_low = &k.display_low;
    a.display_high = &k.display_high;
    return a;
}

double kinetic_time_at_x(const KineticState& k, double x)
{
    // The formula of point_time_after_delay with x - 60 as the point; with lag 10 and rate 60, x =
    // 95 gives 10 s.
    return (k.lag_time - k.rate_time / 6.0) + (x - 60) * (k.rate_time / 3.0 + k.rate_time) / 280.0;
}

void draw_trace_segment(SharedState& state, DrawingSurface& pic, int n)
{
    // Point 0 has no predecessor, and a point above 280 would read past org_data.
    if (n < 1 || n > kKineticLastPoint)
        return;
    const KineticState& k = state.kinetic_state;
    const int y1 = GetPixelY(state, k.org_data[n - 1], k.display_high, k.display_low);
    const int y2 = GetPixelY(state, k.org_data[n], k.display_high, k.display_low);
    pic.line(n + 59, y1, n + 60, y2, kTraceColor);
}

void draw_trace(SharedState& state, DrawingSurface& pic)
{
    // Only the measured points: a trace cut short ends where its read stopped.
    const int last = measured_points(state.kinetic_state) - 1;
    for (int i = 1; i <= last; ++i)
        draw_trace_segment(state, pic, i);
}

void draw_sampled_marks(const SharedState& state, DrawingSurface& pic)
{
    for (int i = 0; i < state.kinetic_state.peak_row_count; ++i) {
        const MarkRow& m = state.peak_rows[i];
        // Centred on the column's chart position: column 35 gives a box from x = 93 to 97 around
        // 95.
        pic.box(m.x + 58, m.y - 2, m.x + 62, m.y + 2, kSampledColor);
    }
}

void draw_fit_line(SharedState& state, DrawingSurface& pic)
{
    const KineticState& k = state.kinetic_state;
    int previous = 0;
    for (int j = 0; j <= 211; ++j) {
        const int y = GetPixelY(state, k.fit_data[kRateWindowFirstPoint + j], k.display_high, k.display_low);
        // The first pass only supplies the starting row. The last one ends at x = 306, one column
        // past the window's end at 305.
        if (j >= 1)
            pic.line(94 + j, previous, 95 + j, y, kFitColor);
        previous = y;
    }
}

void draw_fit_text(const KineticState& k, DrawingSurface& pic)
{
    pic.set_fore_color(Qt::black);
    text_at(pic, 60, 340, "   T = " + format_number(k.rate_time, "#0.0 sec"));
    delta_at(pic, 60, 340);
    text_at(pic, 200, 340, "Factor = " + format_number(k.factor, "#0.000"));

    // Measured from a fixed, wide sample text, so the units of both result rows start at the same
    // x whatever the length of the numbers.
    const double unit_x = 60 + pic.text_width("dABS/dT = 99999.9999");
    text_at(pic, 60, 355, "   ABS/   T = " + format_number(k.dabs_dt, "#0.0000"));
    text_at(pic, unit_x, 355, " (   ABS)/min");
    // The leading blanks of the text printed above hold the room for this sign, so the blanks and
    // the widths measured here must change together.
    delta_at(pic, 60, 355);
    delta_at(pic, 60 + pic.text_width("   ABS/"), 355);
    delta_at(pic, 60 + pic.text_width("dABS/dT = 99999.9999 ("), 355);

    text_at(pic, 60, 370, "   C/   T = " + format_number(k.dc_dt, "#0.0000"));
    text_at(pic, unit_x, 370, " (" + k.unit + ")/min");
    delta_at(pic, 60, 370);
    delta_at(pic, 60 + pic.text_width("   C/"), 370);

    text_at(pic, 60, 385, "ABS = Ka * T + Kb");
    // Only x is set; the row is the one where the previous print left off.
    pic.set_current_x(60);
    pic.print_text("Ka = " + format_number(k.ka, "#0.0000"));
    pic.set_current_x(60);
    pic.print_text("Kb = " + format_number(k.kb, "#0.0000"));
}

}  // namespace taviro

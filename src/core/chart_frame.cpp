// The empty chart of the active function: plot box, axis titles and labels, cursor read-outs.

#include "chart_frame.h"

#include "format.h"
#include "palette_scaling.h"
#include "shared_state.h"

#include "platform/drawing_surface.h"

namespace taviro {
namespace {

// Chart units are pixels: plot area columns 60..340, rows 20..300; the six long ticks sit
// 56 units apart on each axis.
constexpr double kTitleRight = 45;
constexpr double kXLabelRow = 310;
constexpr double kXTitleRow = 325;

void put(DrawingSurface& pic, double x, double y, const QString& text)
{
    pic.move_to(x, y);
    pic.print_text(text, PrintSep::Adjacent);
}

void put_right(DrawingSurface& pic, double right, double y, const QString& text)
{
    put(pic, right - pic.text_width(text), y, text);
}

void put_centred(DrawingSurface& pic, double centre, double y, const QString& text)
{
    put(pic, centre - pic.text_width(text) / 2, y, text);
}

// Y title and the six Y labels from top to bottom.
void y_axis(DrawingSurface& pic, const QString& title, double top, double bottom, const QString& fmt)
{
    put_right(pic, kTitleRight, 30, title);
    for (int i = 0; i <= 5; ++i)
        put_right(pic, kTitleRight, 56 * i + 14, format_number(top - i * (top - bottom) / 5, fmt));
}

// The six X labels at the long ticks, value(i) for i = 0..5.
template <class Value>
void x_labels(DrawingSurface& pic, Value value, const QString& fmt)
{
    for (int i = 0; i <= 5; ++i)
        put_centred(pic, 56 * i + 60, kXLabelRow, format_number(value(i), fmt));
}

void x_title(DrawingSurface& pic, const QString& title)
{
    put_right(pic, 340, kXTitleRow, title);
}

void reset_labels(ChartFrameControls* controls)
{
    if (controls)
        controls->reset_value_labels();
}

void caption(ChartFrameControls* controls, const QString& text)
{
    if (controls)
        controls->set_value_caption(text);
}

void spectrum_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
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
    reset_labels(controls);
    const bool labelled = s.measure_mode == 0 || s.measure_mode == 1;
    if (labelled) {
        const bool abs = s.measure_mode == 0;
        y_axis(pic, abs ? "(ABS)" : "(%T)", s.display_high, s.display_low, abs ? "#0.0000" : "#0.000");
        x_labels(pic, [&](int i) {
            return double(round_to_long(s.display_start + 56.0 * i * s.column_step));
        }, "###0.0");
    }
    x_title(pic, "Wavelength(nm)");
    if (labelled)
        caption(controls, "WL=" + format_number(s.start_wavelength, "###0.00nm  ")
                              + (s.measure_mode == 0 ? "Data=0.0000" : "Data=100.000"));
}

// Fixed-span (3) and fixed-interval (13) time scans differ only in their X values.
template <class Value>
void timescan_frame(int16_t mode, double high, double low, Value x_value, DrawingSurface& pic,
                    ChartFrameControls* controls)
{
    draw_plot_box(pic);
    reset_labels(controls);
    const bool labelled = mode == 0 || mode == 1;
    if (labelled) {
        const bool abs = mode == 0;
        y_axis(pic, abs ? "(ABS)" : "(%T)", high, low, abs ? "#0.000" : "#0.00");
        x_labels(pic, x_value, "###0.0");
    }
    x_title(pic, "Time(sec)");
    if (labelled)
        caption(controls, mode == 0 ? "Time=0.0sec  Data=0.000" : "Time=0.0sec  Data=0.00");
}

void kinetic_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const KineticState& k = state.kinetic_state;
    const QColor grey(128, 128, 128);
    draw_plot_box(pic);
    // The time axis before the lag time and after the rate window.
    pic.filled_box(60, 21, 95, 299, grey);
    pic.filled_box(305, 21, 340, 299, grey);
    reset_labels(controls);
    y_axis(pic, "(ABS)", k.display_high, k.display_low, "#0.000");
    put_centred(pic, 95, kXLabelRow, format_number(k.lag_time, "0.0"));
    const auto end = static_cast<int16_t>(k.lag_time + k.rate_time);
    put_centred(pic, 305, kXLabelRow, format_number(end, "0.0"));
    x_title(pic, "Time(sec)");
    caption(controls, "Time=0.0sec  Org. Data=0.000");
}

void concentration_frame(double high, double low, double conc_min, double conc_max,
                         const QString& unit, DrawingSurface& pic)
{
    draw_plot_box(pic);
    y_axis(pic, "(ABS)", high, low, "#0.000");
    x_labels(pic, [&](int i) { return conc_min + i * (conc_max - conc_min) / 5; }, "###0.000");
    x_title(pic, "Conc(" + unit + ")");
}

void verify_frame(DrawingSurface& pic)
{
    draw_plot_box(pic);
    y_axis(pic, "(%I)", 100, 0, "#0.00");
    x_labels(pic, [](int i) { return 5.6 * i - 14; }, "0.0");
    x_title(pic, "Wavelength(nm)");
}

void timescan_span_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const TimescanState& t = state.timescan_state;
    timescan_frame(t.measure_mode, t.display_high, t.display_low,
                   [&](int i) { return t.display_start + i * (t.display_stop - t.display_start) / 5; }, pic,
                   controls);
}

void timescan_interval_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const Timescan2State& t = state.timescan2_state;
    timescan_frame(t.measure_mode, t.display_high, t.display_low,
                   [&](int i) { return t.page_start + i * (t.chart_interval * 280 / 5); }, pic, controls);
}

void quant_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls*)
{
    const QuantState& q = state.quant_state;
    concentration_frame(q.high_value, q.low_value, q.conc_axis_min, q.conc_axis_max, q.unit, pic);
}

void protein_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    const ProteinState& p = state.protein_state;
    if (controls)
        controls->size_chart_picture();
    concentration_frame(p.high_value, p.low_value, p.conc_axis_min, p.conc_axis_max, p.unit, pic);
}

void verify_chart_frame(SharedState&, DrawingSurface& pic, ChartFrameControls*)
{
    verify_frame(pic);
}

// The chart of each function with one: its axes and what it does to the window's controls.
struct FrameEntry {
    int16_t function_code;
    void (*draw)(SharedState&, DrawingSurface&, ChartFrameControls*);
};
constexpr FrameEntry kFrames[] = {
    {FUNC_SPECTRUM, spectrum_frame},         {FUNC_TIMESCAN, timescan_span_frame},
    {FUNC_TIMESCAN2, timescan_interval_frame}, {FUNC_KINETIC, kinetic_frame},
    {FUNC_QUANTITATIVE, quant_frame},        {FUNC_PROTEIN, protein_frame},
    {FUNC_VERIFY, verify_chart_frame},
};

}  // namespace

void draw_chart_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls)
{
    for (const FrameEntry& entry : kFrames) {
        if (entry.function_code == state.current_function) {
            entry.draw(state, pic, controls);
            return;
        }
    }
}

}  // namespace taviro

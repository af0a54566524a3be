// The derivative pane under the spectrum chart.

#include "derivative_graph.h"

#include "chart/column_resample.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/prompts.h"

#include <algorithm>

namespace taviro {
namespace {

// Draws a derivative curve with its frame and axis numbers, scaled between two limits kept in the
// spectrum state. derivative_range sets those limits from the data, and both the labels and the
// curve read them, so it has to run first. The labels come before the curve because their outline
// fills the whole plot area and would paint over segments already drawn. The curve is resampled to
// one value per chart column, and neighbouring columns are joined by lines.
constexpr int kPaneTop = 350;
constexpr int kPaneBottom = 490;
constexpr int kPrtPaneTop = 580;
constexpr int kPrtPaneBottom = 720;

// Clamps the value to the limits and maps it linearly, with hi_v at top and lo_v at bottom. For
// limits 1 and 0, rows 350 to 490 and a value of 0.25, r is 35 and the row is 455.
int pane_row(bool& warned, double now_value, double hi_v, double lo_v, int top, int bottom)
{
    double v = now_value;
    if (v > hi_v)
        v = hi_v;
    if (v < lo_v)
        v = lo_v;
    // Equal limits would divide by zero below. The message appears once and the flag then silences
    // it until a call with different limits resets it; otherwise every segment of a curve would
    // raise it twice.
    if (hi_v == lo_v) {
        if (!warned)
            prompts().message("Divide by zero. The data may be wrong!", "Warning", PromptIcon::Critical);
        warned = true;
        return bottom;
    }
    warned = false;
    const float r = float(float((v - lo_v) * (bottom - top)) / float(hi_v - lo_v));  // single precision
    return std::clamp<int>(bottom - round_to_long(r), top, bottom);
}

void put(DrawingSurface& pic, double x, double y, const QString& text)
{
    pic.move_to(x, y);
    pic.print_text(text, PrintSep::Adjacent);
}

// A wavelength off the grid reads as 0 instead of indexing outside the row, so such wavelengths
// count as zeros in the range search and in the curve.
double value_at(const GridRow& data, int nm)
{
    const int col = nm - kGridFirstNm;
    return col >= 0 && col < kGridPoints ? data[col] : 0.0;
}

// Joins column c - 1 to column c, so c must be at least 1; the caller checks this. Column c lies
// at x = 60 + c, which puts columns 0 to 280 on 60 to 340.
void segment(SharedState& state, DrawingSurface& pic, DerivativePane& pane, int c, QColor color)
{
    const SpectrumState& s = state.spectrum_state;
    const int y1 = DerivateGetPixelY(pane.pixel_y_warned, pane.derivative_plot[c - 1], s.derivative_max, s.derivative_min);
    const int y2 = DerivateGetPixelY(pane.pixel_y_warned, pane.derivative_plot[c], s.derivative_max, s.derivative_min);
    QColor col = color;
    // A segment lying wholly on the top or bottom row takes the colour of the frame line there, so
    // clipped stretches merge with the frame.
    if (y1 == kPaneTop && y2 == kPaneTop)
        col = Qt::black;
    else if (y1 == kPaneBottom && y2 == kPaneBottom)
        col = Qt::white;
    pic.line(59 + c, y1, 60 + c, y2, col);
}

}  // namespace

int DerivateGetPixelY(bool& warned, double now_value, double hi_v, double lo_v)
{
    return pane_row(warned, now_value, hi_v, lo_v, kPaneTop, kPaneBottom);
}

int PrtDerivateGetPixelY(bool& warned, double now_value, double hi_v, double lo_v)
{
    return pane_row(warned, now_value, hi_v, lo_v, kPrtPaneTop, kPrtPaneBottom);
}

void DerivateDrawOutline(DrawingSurface& pic)
{
    pic.line(59, 350, 341, 350, Qt::black);
    pic.line(59, 350, 59, 490, Qt::black);
    pic.line(59, 490, 341, 490, Qt::white);
    pic.line(341, 350, 341, 490, Qt::white);
    pic.filled_box(60, 351, 340, 489, QColor(255, 255, 224));
    // Ticks stand 7 units apart and each eighth is long, giving a spacing of 56. The black line
    // for k = 8 is at x = 116, where the wavelength label for k = 1 is centred, so ticks and
    // labels must change together.
    for (int k = 0; k <= 40; ++k) {
        const int end = k % 8 == 0 ? 500 : 495;
        pic.line(59 + 7 * k, 491, 59 + 7 * k, end, Qt::white);
        pic.line(60 + 7 * k, 491, 60 + 7 * k, end, Qt::black);
    }
    // Each fourth tick is long, 28 units from the last, the same spacing as the value labels.
    for (int j = 0; j <= 20; ++j) {
        const int start = j % 4 == 0 ? 50 : 55;
        pic.line(start, 350 + 7 * j, 59, 350 + 7 * j, Qt::black);
        pic.line(start, 349 + 7 * j, 59, 349 + 7 * j, Qt::white);
    }
}

// The first wavelength seeds both extremes, so a stop at or below the start leaves a range of one
// value.
void derivative_range(SpectrumState& s, const GridRow& data)
{
    const int first = round_to_long(s.start_wavelength);
    const int last = round_to_long(s.stop_wavelength);
    double max = value_at(data, first);
    double min = max;
    for (int nm = first + 1; nm <= last; ++nm) {
        max = std::max(max, value_at(data, nm));
        min = std::min(min, value_at(data, nm));
    }
    // Nearly flat data is widened so the limits differ. In mode 0 a constant 0 becomes -0.0005 to
    // 0.0005. Other modes get no widening, and constant data then leaves equal limits, the case
    // pane_row answers with its warning.
    if (s.measure_mode == 1 && max - min < 0.01) {
        max += 0.005;
        min -= 0.005;
    } else if (s.measure_mode == 0 && max - min < 0.001) {
        max += 0.0005;
        min -= 0.0005;
    }
    // Both margins are taken from the local extremes, not from the field just written, so they are
    // equal: 0.0005 and -0.0005 become 0.00051 and -0.00051.
    s.derivative_max = max + (max - min) / 100;
    s.derivative_min = min - (max - min) / 100;
}

QString draw_derivative_labels(SharedState& state, DrawingSurface& pic)
{
    SpectrumState& s = state.spectrum_state;
    DerivateDrawOutline(pic);
    static const char* const titles[] = {"1st Derivative", "2nd Derivative", "3rd Derivative", "4th Derivative"};
    if (s.derivative_order >= 1 && s.derivative_order <= 4)
        put(pic, 60, 335, titles[s.derivative_order - 1]);
    if (s.measure_mode != 0 && s.measure_mode != 1) {
        const QString title = "Wavelength(nm)";
        put(pic, 340 - pic.text_width(title), 515, title);
        return {};
    }
    const char* fmt = s.measure_mode == 0 ? "#0.0000" : "#0.000";
    // Five steps give six labels, from the maximum at the top to the minimum at the bottom.
    const double step = (s.derivative_max - s.derivative_min) / 5;
    for (int k = 0; k <= 5; ++k) {
        const QString value = format_number(s.derivative_max - k * step, fmt);
        put(pic, 45 - pic.text_width(value), 344 + 28 * k, value);
        // Labels are 56 columns apart. With display_start 400 and column_step 1 they read 400, 456
        // and so on up to 680. The offset and value fields are overwritten on each pass and keep
        // those of the last label.
        s.axis_label_offset = 56 * k * s.column_step;
        const int w = round_to_long(s.display_start + s.axis_label_offset);
        s.axis_label_value = w;
        const QString wl = format_number(w, "###0.0");
        put(pic, 60 + 56 * k - pic.text_width(wl) / 2, 500, wl);
    }
    const QString title = "Wavelength(nm)";
    put(pic, 340 - pic.text_width(title), 515, title);
    return "WL=" + format_number(s.start_wavelength, "###0.00nm  ")
           + (s.measure_mode == 0 ? "Data=0.0000" : "Data=100.000");
}

void draw_derivative_curve(SharedState& state, DrawingSurface& pic, DerivativePane& pane)
{
    SpectrumState& s = state.spectrum_state;
    // active_curve counts from 0 and the colour numbers from 1.
    const QColor color = curve_color(state, s.active_curve + 1);
    auto& plot = pane.derivative_plot;
    // The value is stored before the segment is drawn because segment reads it back from the plot,
    // and column c - 1 must already be filled. Only the left end is tested for 0: values 0.2, 0,
    // 0.3 draw the first segment and skip the second.
    auto put_value = [&](int c, double v) {
        plot[c] = v;
        if (c >= 1 && plot[c - 1] != 0)
            segment(state, pic, pane, c, color);
    };
    s.plot_column = 0;
    resample_columns(s.display_start, s.display_span, NearestUnit::Position,
                     [&](int nm) { return value_at(pane.derivative_data, nm); }, put_value);
    s.plot_column = kChartColumns;
}

}  // namespace taviro

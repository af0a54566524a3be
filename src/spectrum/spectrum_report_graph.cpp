// The spectrum report graph: frames, curves, marks and the derivative curve.
#include "spectrum_report_graph.h"

#include "derivative_graph.h"

#include "chart/column_resample.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "report/report_frame.h"

#include <algorithm>

namespace taviro {
namespace {

// Draws the report's spectrum graphs: the two axis frames go through a ReportFrame, while curves,
// marks and the derivative line go straight onto a DrawingSurface at report units times tpp. Chart
// column c, 0 to 280, sits at x = 100 + c in both boxes, which ties the curves to the frames.
// Working values pass through SpectrumState: print_draw_curve sets column_step from the display
// range, and x_label reads it for both frames. plot_curve serves as the working row for each
// stored curve in turn.
const QColor kBlack(0, 0, 0);
const QColor kTrackGrey(128, 128, 128);
const QColor kPeakBlue(0, 0, 255);
const QColor kValleyMagenta(255, 0, 255);

// A stored reading; 0 off the table (nothing was scanned there).
double reading(const SharedState& state, int curve, int nm)
{
    const int column = nm - kGridFirstNm;
    if (curve < 0 || curve > 20 || column < 0 || column >= kGridPoints)
        return 0;
    return state.spectra[size_t(curve)][size_t(column)];
}

// The y title and the value format of a measure mode; false for a mode without labels.
bool axis_texts(int16_t mode, QString* title, QString* format, const QString& per)
{
    // The suffix goes inside the bracket, so "/dLambda" gives "(ABS/dLambda)". For a mode other
    // than 0 and 1 the outputs stay untouched and the callers leave out the labels of both axes.
    if (mode == 1) {
        *title = QStringLiteral("(%T") + per + u')';
        *format = QStringLiteral("#0.000");
        return true;
    }
    if (mode == 0) {
        *title = QStringLiteral("(ABS") + per + u')';
        *format = QStringLiteral("#0.0000");
        return true;
    }
    return false;
}

// x label k (0..5) under the long tick at 100 + 56k: the wavelength there, whole nm.
QString x_label(SpectrumState& s, int k)
{
    // Each label step covers 56 of the 280 columns: with display_start 400 and column_step 0.5, k
    // = 2 gives the offset 56 and the label 456.0.
    s.axis_label_offset = 56.0 * k * s.column_step;
    s.axis_label_value = double(round_to_long(s.display_start + s.axis_label_offset));
    return format_number(s.axis_label_value, QStringLiteral("###0.0"));
}

void print_at(DrawingSurface& s, double x, double y, const QString& text)
{
    s.move_to(x, y);
    s.print_text(text);
}

void draw_label(DrawingSurface& s, int16_t tpp, int px, int bottom, int number, QColor color)
{
    const QString label = str_number(number);
    // Centred on px with the lower edge at bottom. The colour set next stays on the surface, which
    // is why print_draw_mark saves and restores it.
    s.move_to(px * tpp - s.text_width(label) / 2, bottom * tpp - s.text_height(label));
    s.set_fore_color(color);
    s.print_text(label);
}

void draw_triangle(DrawingSurface& s, int16_t tpp, int px, int py)
{
    // The tip is the marked point itself; the top edge is 6 units wide and 7 units above it.
    s.line(px * tpp, py * tpp, (px + 3) * tpp, (py - 7) * tpp, kTrackGrey);
    s.line((px + 3) * tpp, (py - 7) * tpp, (px - 3) * tpp, (py - 7) * tpp, kTrackGrey);
    s.line((px - 3) * tpp, (py - 7) * tpp, px * tpp, py * tpp, kTrackGrey);
}

void draw_square_marks(DrawingSurface& s, int16_t tpp, const MarkRow* rows, int count, QColor color)
{
    // Counts selected rows only, so rows passed over leave no gap in the numbers.
    int number = 0;
    for (int k = 0; k < count; ++k) {
        if (!rows[k].selected)
            continue;
        const int px = rows[k].x + 100;
        // Rows hold chart positions whose bottom edge is y 300, and the box's bottom edge is 520:
        // a row at x 50, y 160 lands at 150, 380.
        const int py = 520 - (300 - rows[k].y);
        draw_label(s, tpp, px, py - 2, ++number, color);
        s.box((px - 2) * tpp, (py - 2) * tpp, (px + 2) * tpp, (py + 2) * tpp, color);
    }
}

}  // namespace

void draw_spectrum_graph_frame(SharedState& state, ReportFrame& frame)
{
    SpectrumState& s = state.spectrum_state;
    ReportGraphArea area;
    area.x_title = QStringLiteral("Wavelength(nm)");
    QString format;
    if (axis_texts(s.measure_mode, &area.y_title, &format, {})) {
        // The labels run downwards from display_high: in mode 0 a range of 0 to 2 gives 2.0000,
        // 1.6000 and so on to 0.0000.
        const double step = (s.display_high - s.display_low) / 5;
        for (int k = 0; k <= 5; ++k) {
            area.y_labels[size_t(k)] = format_number(s.display_high - k * step, format);
            area.x_labels.emplace_back(100 + 56 * k, x_label(s, k));
        }
    }
    frame.graph_area(area);
}

void draw_spectrum_derivative_frame(SharedState& state, ReportFrame& frame)
{
    SpectrumState& s = state.spectrum_state;
    DrawingSurface& pic = frame.surface();
    frame.set_font_size(8);
    static const char* const kNames[] = {"1st Derivative", "2nd Derivative", "3rd Derivative",
                                         "4th Derivative"};
    // The order picks the array entry, so this test also keeps the index within the four names.
    if (s.derivative_order >= 1 && s.derivative_order <= 4)
        print_at(pic, frame.at(100), frame.at(565), QString::fromLatin1(kNames[s.derivative_order - 1]));
    pic.box(frame.at(100), frame.at(580), frame.at(380), frame.at(720), kBlack);
    // 21 ticks 7 units apart span the box's 140 units. Every fourth is long, which makes 28 units
    // between long ticks, the spacing of the value labels.
    for (int i = 0; i <= 20; ++i)
        pic.line(frame.at(i % 4 == 0 ? 90 : 95), frame.at(580 + 7 * i), frame.at(99),
                 frame.at(580 + 7 * i), kBlack);
    // Every eighth tick is long, 56 units apart, where the x labels are centred.
    for (int i = 0; i <= 40; ++i)
        pic.line(frame.at(100 + 7 * i), frame.at(721), frame.at(100 + 7 * i),
                 frame.at(i % 8 == 0 ? 730 : 725), kBlack);
    QString title;
    QString format;
    if (axis_texts(s.measure_mode, &title, &format, QStringLiteral("/dLambda"))) {
        // Right-aligned at 85 like the values, and at y 590 it fits between the first value at 574
        // and the second at 602.
        print_at(pic, frame.at(85) - pic.text_width(title), frame.at(590), title);
        const double step = (s.derivative_max - s.derivative_min) / 5;
        for (int k = 0; k <= 5; ++k) {
            const QString y_text = format_number(s.derivative_max - k * step, format);
            print_at(pic, frame.at(85) - pic.text_width(y_text), frame.at(574 + 28 * k), y_text);
            const QString x_text = x_label(s, k);
            print_at(pic, frame.at(100 + 56 * k) - pic.text_width(x_text) / 2, frame.at(730), x_text);
        }
    }
    const QString axis = QStringLiteral("Wavelength(nm)");
    print_at(pic, frame.at(380) - pic.text_width(axis), frame.at(745), axis);
}

void print_draw_curve(SharedState& state, DrawingSurface& prt, int16_t tpp)
{
    SpectrumState& s = state.spectrum_state;
    s.display_span = int16_t(s.display_stop - s.display_start);
    // Wavelength per chart column: a span of 140 nm gives 0.5.
    s.column_step = s.display_span / 280.0;
    // plot_curve is overwritten by each curve in turn, so the active curve's columns are kept
    // aside here and put back at the end.
    std::array<double, 282> active{};
    const double hi = s.display_high;
    const double lo = s.display_low;
    const int span = s.display_span;

    // Runs for one column once its value is in plot_curve. It joins column c - 1 to column c, so
    // the columns must come in ascending order; column 0 has no left neighbour and draws nothing.
    auto finish = [&](int curve, bool is_active, int c) {
        auto& plot = s.plot_curve;
        if (is_active)
            active[size_t(c)] = plot[size_t(c)];
        if (c == 0)
            return;
        const double y_a = PrtGetPixelY(state, plot[size_t(c - 1)], hi, lo);
        const double y_b = PrtGetPixelY(state, plot[size_t(c)], hi, lo);
        // The zero test sees the value as limited to the display range: a value limited up to a
        // display_low of 0 starts no segment either.
        const double previous = std::max(std::min(plot[size_t(c - 1)], hi), lo);
        // Only the left value decides: in a range of 0 to 2, 0.5 followed by 0 still gets a
        // segment, while 0 followed by 0.5 gets none.
        if (previous == 0.0)
            return;
        // A segment lying wholly along the top or bottom edge takes the frame's black instead of
        // the curve's colour.
        const bool on_edge = (y_a == 240 && y_b == 240) || (y_a == 520 && y_b == 520);
        prt.line((c + 99) * tpp, y_a * tpp, (c + 100) * tpp, y_b * tpp,
                 on_edge ? kBlack : curve_color(state, curve));
    };

    const int count = std::min<int>(s.curve_count, 20);
    // Curves count from 1, as row 0 is the baseline. With a span of 0 or less nothing is drawn and
    // plot_curve ends as zeros.
    for (int i = 1; i <= count && span > 0; ++i) {
        const int16_t curve_state = s.curve_state[size_t(i)];
        // State 1 is drawn; state 2 is drawn and also kept as the active curve.
        if (curve_state != 1 && curve_state != 2)
            continue;
        const bool is_active = curve_state == 2;
        s.plot_column = 0;
        resample_columns(s.display_start, span, NearestUnit::Offset,
                         [&](int nm) { return reading(state, i, nm); },
                         [&](int c, double value) {
                             s.plot_column = int16_t(c);
                             // Must be stored before finish runs, which reads it back from
                             // plot_curve.
                             s.plot_curve[size_t(c)] = value;
                             finish(i, is_active, c);
                         });
    }
    for (int c = 0; c <= 280; ++c)
        s.plot_curve[size_t(c)] = active[size_t(c)];
}

void print_draw_mark(const SharedState& state, DrawingSurface& prt, int16_t tpp)
{
    const SpectrumState& s = state.spectrum_state;
    const QColor saved = prt.fore_color();
    int track = 0;
    int derivative_track = 0;
    // Limited to the table, so a negative or oversized count cannot index outside track_rows.
    const int track_count = std::clamp<int>(s.track_row_count, 0, int(state.track_rows.size()));
    for (int k = 0; k < track_count; ++k) {
        const MarkRow& row = state.track_rows[size_t(k)];
        if (row.selected) {
            const int px = row.x + 100;
            const int py = 520 - (300 - row.y);
            draw_label(prt, tpp, px, py - 7, ++track, kTrackGrey);
            draw_triangle(prt, tpp, px, py);
        }
        // The derivative row shares index k with the track row but has its own selection and
        // numbering, so the first derivative mark is 1 even beside track mark 3.
        const MarkRow& d = state.derivative_track_rows[size_t(k)];
        if (s.derivative_order > 0 && d.selected) {
            const int px = d.x + 100;
            // Here the stored bottom edge is y 490 and the box's is 720: y 420 lands at 650.
            const int py = 720 - (490 - d.y);
            draw_label(prt, tpp, px, py - 7, ++derivative_track, kTrackGrey);
            draw_triangle(prt, tpp, px, py);
        }
    }
    draw_square_marks(prt, tpp, state.peak_rows.data(),
                      std::clamp<int>(s.peak_row_count, 0, int(state.peak_rows.size())), kPeakBlue);
    draw_square_marks(prt, tpp, state.valley_rows.data(),
                      std::clamp<int>(s.valley_row_count, 0, int(state.valley_rows.size())),
                      kValleyMagenta);
    prt.set_fore_color(saved);
}

void print_draw_curve_d(SharedState& state, DrawingSurface& prt, int16_t tpp,
                        const std::array<double, 281>& derivative_plot, bool& warned)
{
    SpectrumState& s = state.spectrum_state;
    // active_curve counts from 0 and curve numbers from 1, so active_curve 0 takes the colour of
    // curve 1.
    const QColor color = curve_color(state, s.active_curve + 1);
    for (int c = 0; c <= 280; ++c) {
        s.plot_column = int16_t(c);
        if (c == 0)
            continue;
        // Both ends are mapped before the zero test, so a column that draws no segment still
        // passes through the mapping with its warned flag.
        const int y_a = PrtDerivateGetPixelY(warned, derivative_plot[size_t(c - 1)], s.derivative_max,
                                             s.derivative_min);
        const int y_b = PrtDerivateGetPixelY(warned, derivative_plot[size_t(c)], s.derivative_max,
                                             s.derivative_min);
        // The value is tested as it stands, without the limiting to the display range that
        // print_draw_curve applies first.
        if (derivative_plot[size_t(c - 1)] == 0.0)
            continue;
        const bool on_edge = (y_a == 580 && y_b == 580) || (y_a == 720 && y_b == 720);
        prt.line((c + 99) * tpp, y_a * tpp, (c + 100) * tpp, y_b * tpp, on_edge ? kBlack : color);
    }
}

}  // namespace taviro

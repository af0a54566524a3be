// The difference panel and the protein curve with its points.

#include "protein_graphs.h"

#include "quant/calibration_plot.h"
#include "quant/standard_curve.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

// Paints the difference panel and then the curve with the standards' points, mapping table values
// to fixed chart units. Limits and coefficients come from the protein record, so the fit and the
// axis calculation must have run before the curve is drawn. Both frames must also be drawn first,
// since the panel's fill would cover points already there.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kCurveColor(255, 0, 0);
const QColor kReplicateColor(0, 0, 255);

void put(DrawingSurface& pic, double x, double y, const QString& text)
{
    pic.move_to(x, y);
    pic.print_text(text, PrintSep::Adjacent);
}

PlotAxes axes_of(const ProteinState& p)
{
    return PlotAxes{p.low_value, p.high_value, p.conc_axis_min, p.conc_axis_max};
}

}  // namespace

void DiffDrawOutline(DrawingSurface& pic)
{
    pic.line(59, 400, 341, 400, kBlack);
    pic.line(59, 400, 59, 540, kBlack);
    pic.line(59, 540, 341, 540, kWhite);
    pic.line(341, 400, 341, 540, kWhite);
    pic.filled_box(60, 401, 340, 539, kCalibrationPlotFill);
    // Halfway between 400 and 540, which is where a difference of 0 falls because the axis is
    // symmetric.
    pic.line(60, 470, 340, 470, kCurveColor);
    // 40 steps of 7 units span the 280 units of the plot; each eighth tick is longer and meets a
    // concentration label, 56 units apart.
    for (int i = 0; i <= 40; ++i) {
        const int bottom = i % 8 == 0 ? 550 : 545;
        pic.line(59 + 7 * i, 541, 59 + 7 * i, bottom, kWhite);
        pic.line(60 + 7 * i, 541, 60 + 7 * i, bottom, kBlack);
    }
    for (int i = 0; i <= 20; ++i) {
        const int left = i % 4 == 0 ? 50 : 55;
        pic.line(left, 400 + 7 * i, 59, 400 + 7 * i, kBlack);
        pic.line(left, 399 + 7 * i, 59, 399 + 7 * i, kWhite);
    }
}

void draw_diff_panel(DrawingSurface& pic, const ProteinState& p)
{
    DiffDrawOutline(pic);
    put(pic, 45 - pic.text_width(QStringLiteral("(ABS)")), 410, QStringLiteral("(Diff)"));
    for (int i = 0; i <= 5; ++i) {
        // Labels run downwards from the maximum in fifths of the span: for an axis of 0.55 to
        // -0.55 they are 0.550, 0.330, 0.110, -0.110, -0.330 and -0.550, so the zero line lies
        // between two labels.
        const QString t = format_number(p.diff_axis_max - i * (p.diff_axis_max - p.diff_axis_min) / 5, "#0.000");
        put(pic, 45 - pic.text_width(t), 394 + 28 * i, t);
    }
    for (int i = 0; i <= 5; ++i) {
        const QString t = format_number(p.conc_axis_min + i * (p.conc_axis_max - p.conc_axis_min) / 5, "###0.000");
        put(pic, 60 + 56 * i - pic.text_width(t) / 2, 550, t);
    }
    const QString caption = QStringLiteral("Conc(") + p.unit + QLatin1Char(')');
    put(pic, 340 - pic.text_width(caption), 565, caption);
}

// On an axis of -0.55 to 0.55, a difference of 0.275 gives 140 * 0.825 / 1.1 = 105 and so y = 435.
int16_t diff_to_y(double d, const ProteinState& p)
{
    const double span = p.diff_axis_max - p.diff_axis_min;
    if (span == 0)
        return 540;
    const double t = 140 * (d - p.diff_axis_min) / span;
    // Needed before the clamp, which lets a value that is not a number through to the integer
    // conversion.
    if (std::isnan(t))
        return 540;
    return int16_t(540 - round_to_long(std::clamp(t, 0.0, 140.0)));
}

void draw_protein_curve(SharedState& state, DrawingSurface& pic, const TextTableModel& fgdData,
                        bool second_order, bool& span_warned)
{
    const ProteinState& p = state.protein_state;
    const PlotAxes axes = axes_of(p);
    // The flag belongs to the caller and is passed by reference, so it outlasts this call and can
    // hold back a repeated warning.
    empty_span_warning(axes, span_warned);

    // A first order model along the left edge stands out in black.
    draw_calibration_curve(pic, axes, CurveFit{p.ka, p.kb, p.kc, p.r_squared}, second_order,
                           second_order ? kCalibrationPlotFill : kBlack);

    // Must match the table's layout of replicates followed by their average: with 3 replicates,
    // rows 4 and 8 take the average colour. The lower bound of 1 keeps the block at 2 or more.
    const int block = std::max<int>(p.standard_replicates, 1) + 1;
    const QColor average = color_from_rgb(state.curve_colors[0]);
    const int rows = std::min<int>(p.standard_row_count, fgdData.rows() - 1);
    for (int r = 1; r <= rows; ++r) {
        const QColor color = r % block == 0 ? average : kReplicateColor;
        // One x serves both graphs, so a standard's difference sits directly below its point on
        // the curve.
        const int x = conc_to_x(val(fgdData.text(r, 1)), axes, 60, 340);
        if (!fgdData.text(r, 2).isEmpty()) {
            const int y = abs_to_y(val(fgdData.text(r, 2)), axes);
            pic.box(x - 2, y - 2, x + 2, y + 2, color);
        }
        // Tested apart from the absorbance, so a row whose difference could not be calculated
        // still shows on the curve.
        if (!fgdData.text(r, 4).isEmpty()) {
            const int y = diff_to_y(val(fgdData.text(r, 4)), p);
            pic.box(x - 2, y - 2, x + 2, y + 2, color);
        }
    }
}

}  // namespace taviro

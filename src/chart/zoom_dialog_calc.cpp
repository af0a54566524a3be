// Widget-free rules of the zoom dialog over any chart.

#include "zoom_dialog_calc.h"

#include "value_limits.h"

#include "core/format.h"

#include <algorithm>
#include <cfloat>

namespace taviro {
namespace {

// A box's number as the dialog holds it: single precision; a number beyond it (an infinite val
// included) is the largest single of its sign, so a free box stays a number.
float box_value(const QString& text)
{
    // The clamp comes before the cast, because a double outside the single range has no defined
    // float value.
    return float(std::clamp(val(text), double(-FLT_MAX), double(FLT_MAX)));
}

// Under a mode other than 0 or 1 the Y rows keep ZoomView's default labels and "0" texts.
void y_rows(ZoomView& v, int16_t mode, double low, double high)
{
    if (mode != 0 && mode != 1)
        return;
    const QString unit = mode == 0 ? "(ABS)=" : "(%T)=";
    v.label[2] = "Low value" + unit;
    v.label[3] = "High value" + unit;
    v.text[2] = limit_text(mode, low);
    v.text[3] = limit_text(mode, high);
}

}  // namespace

// -1 matches neither 0 nor 1, so the mode tests in the other functions treat it as a mode without
// limits or format.
int16_t zoom_measure_mode(const ZoomAxes& axes)
{
    return axes.measure_mode ? *axes.measure_mode : int16_t(-1);
}

ZoomView zoom_view(const ZoomAxes& axes)
{
    ZoomView v;
    for (int i = 0; i < 2; ++i) {
        v.label[i] = axes.x_labels[i];
        v.text[i] = axes.x_texts[i];
    }
    v.x_enabled = axes.x_enabled;
    v.x_grey = axes.x_grey;
    if (axes.display_low && axes.display_high)
        y_rows(v, zoom_measure_mode(axes), *axes.display_low, *axes.display_high);
    return v;
}

// Only the box that was left is changed; the other X box serves as the fixed end for the least
// span.
std::optional<QString> zoom_leave_box(const ZoomAxes& axes, ZoomBox box, const QString (&texts)[4])
{
    float v = box_value(texts[int(box)]);
    const float x_start = box_value(texts[0]);
    const float x_stop = box_value(texts[1]);
    if (box == ZoomBox::XStart || box == ZoomBox::XStop) {
        if (!axes.x_first || !axes.x_last)
            return std::nullopt;
        if (box == ZoomBox::XStart) {
            if (v < float(*axes.x_first))
                v = float(*axes.x_first);
            // With a stop of 500 and a least span of 10, a start typed as 495 becomes 490.
            if (v > x_stop - axes.x_least_span)
                v = x_stop - axes.x_least_span;
        } else {
            if (v < x_start + axes.x_least_span)
                v = x_start + axes.x_least_span;
            if (v > float(*axes.x_last))
                v = float(*axes.x_last);
        }
        return format_number(v, axes.x_format);
    }
    const int16_t mode = zoom_measure_mode(axes);
    if (axes.y_values == ZoomValues::AsTyped || (mode != 0 && mode != 1))
        return std::nullopt;
    // In ABS mode a typed 5 becomes "3.000" when Limited and "5.000" when Free.
    return limit_text(mode, axes.y_values == ZoomValues::Limited ? clamp_limit(mode, v) : double(v));
}

// The texts are read in double precision here, not through box_value: 10 and 10.005 under %T
// differ by less than 0.01 and give the message.
QString zoom_span_error(const ZoomAxes& axes, const QString& low, const QString& high)
{
    return range_refusal(zoom_measure_mode(axes), val(low), val(high));
}

// Checks no span itself, so zoom_span_error has to be asked first. If either Y pointer is null,
// the X range is not stored either.
bool zoom_store(const ZoomAxes& axes, const QString (&texts)[4])
{
    if (!axes.display_low || !axes.display_high)
        return false;
    if (axes.store_x)
        axes.store_x(val(texts[0]), val(texts[1]));
    *axes.display_low = val(texts[2]);
    *axes.display_high = val(texts[3]);
    return true;
}

}  // namespace taviro

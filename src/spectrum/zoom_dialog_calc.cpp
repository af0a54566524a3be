// Widget-free rules of the zoom dialog: per function code, which boxes it shows, how a box is
// clamped when the focus leaves it, the span check and what OK stores.

#include "zoom_dialog_calc.h"

#include "spectrum_dialog_calc.h"

#include "core/format.h"
#include "core/shared_state.h"

namespace taviro {
namespace {

// A box's number as the dialog holds it: single precision.
float box_value(const QString& text)
{
    // Narrowing to float makes the clamps of zoom_leave_box compare in single precision;
    // zoom_span_error and zoom_store use the result of val without it.
    return float(val(text));
}

// Fills the two Y rows, boxes 2 and 3, for ABS (0) and %T (1). With another mode the view keeps
// its default Y labels and "0" texts.
void y_rows(ZoomView& v, int16_t mode, double low, double high)
{
    if (mode != 0 && mode != 1)
        return;
    // Mode 0 gives "Low value(ABS)=" and "High value(ABS)="; mode 1 gives the same labels with
    // (%T).
    const QString unit = mode == 0 ? "(ABS)=" : "(%T)=";
    v.label[2] = "Low value" + unit;
    v.label[3] = "High value" + unit;
    v.text[2] = limit_text(mode, low);
    v.text[3] = limit_text(mode, high);
}

}  // namespace

int16_t zoom_measure_mode(const SharedState& state, int16_t code)
{
    switch (code) {
    case FUNC_SPECTRUM:
        return state.spectrum_state.measure_mode;
    case FUNC_TIMESCAN:
        return state.timescan_state.measure_mode;
    case FUNC_TIMESCAN2:
        return state.timescan2_state.measure_mode;
    // Kinetics has no mode of its own here; this 0 has to agree with the 0 that zoom_view and
    // zoom_leave_box pass for it.
    case FUNC_KINETIC:
        return 0;
    default:
        return -1;
    }
}

// Starts from the defaults of ZoomView and overwrites what the function knows, so a code without a
// case returns the generic axis labels, zeros and enabled X boxes.
ZoomView zoom_view(const SharedState& state, int16_t code)
{
    ZoomView v;
    switch (code) {
    case FUNC_SPECTRUM: {
        const SpectrumState& s = state.spectrum_state;
        v.label[0] = "Start wavelength(nm)=";
        v.label[1] = "Stop wavelength(nm)=";
        v.text[0] = format_number(s.display_start, "0");
        v.text[1] = format_number(s.display_stop, "0");
        y_rows(v, s.measure_mode, s.display_low, s.display_high);
        break;
    }
    case FUNC_TIMESCAN: {
        const TimescanState& t = state.timescan_state;
        v.label[0] = "Start Time(sec)=";
        v.label[1] = "Stop Time(sec)=";
        v.text[0] = format_number(t.display_start, "0.0");
        v.text[1] = format_number(t.display_stop, "0.0");
        y_rows(v, t.measure_mode, t.display_low, t.display_high);
        break;
    }
    case FUNC_KINETIC: {
        const KineticState& k = state.kinetic_state;
        v.label[0] = "Start Time(sec)=";
        v.label[1] = "Stop Time(sec)=";
        // The X range is no choice for kinetics: both boxes show zero and are disabled, and
        // zoom_store ignores their texts.
        v.text[0] = v.text[1] = str_number(0);
        v.x_enabled = false;
        v.x_grey = true;
        y_rows(v, 0, k.display_low, k.display_high);
        break;
    }
    case FUNC_TIMESCAN2: {
        const Timescan2State& t = state.timescan2_state;
        v.label[0] = "Start Time(sec)=";
        v.label[1] = "Stop Time(sec)=";
        v.text[0] = v.text[1] = str_number(0);
        // Disabled as for kinetics, but x_grey stays false, so the two functions differ in that
        // flag.
        v.x_enabled = false;
        y_rows(v, t.measure_mode, t.display_low, t.display_high);
        break;
    }
    default:
        break;
    }
    return v;
}

// Works on the texts alone and changes no state; the new text is returned for the caller to show.
// The opposite X box is read as it stands, without being clamped first.
std::optional<QString> zoom_leave_box(const SharedState& state, int16_t code, ZoomBox box,
                                      const QString (&texts)[4])
{
    float v = box_value(texts[int(box)]);
    const float x_start = box_value(texts[0]);
    const float x_stop = box_value(texts[1]);
    const bool y_box = box == ZoomBox::YLow || box == ZoomBox::YHigh;
    switch (code) {
    case FUNC_SPECTRUM: {
        const SpectrumState& s = state.spectrum_state;
        if (box == ZoomBox::XStart) {
            // The scan's own start is the lower bound, then the box must stay 2 below the stop
            // box. With a scan start of 200 and a stop box of 500, typing 150 gives 200 and typing
            // 499 gives 498. The gap is applied last, so it decides if the two bounds conflict.
            if (v < float(s.start_wavelength))
                v = float(s.start_wavelength);
            if (v > x_stop - 2)
                v = x_stop - 2;
            return format_number(v, "0");
        }
        if (box == ZoomBox::XStop) {
            // Here the gap comes first and the scan's end last, so the end decides. With a start
            // box of 400 and a scan end of 700, typing 401 gives 402 and typing 900 gives 700.
            if (v < x_start + 2)
                v = x_start + 2;
            if (v > float(s.stop_wavelength))
                v = float(s.stop_wavelength);
            return format_number(v, "0");
        }
        // The spectrum's value range is free; only the text takes the mode's format.
        if (s.measure_mode != 0 && s.measure_mode != 1)
            return std::nullopt;
        return limit_text(s.measure_mode, v);
    }
    case FUNC_TIMESCAN: {
        const TimescanState& t = state.timescan_state;
        if (box == ZoomBox::XStart) {
            // Same order as the spectrum's start box, with a gap of 1 second: with a stop box of
            // 10, typing 9.5 gives 9.
            if (v < float(t.time_start))
                v = float(t.time_start);
            if (v > x_stop - 1)
                v = x_stop - 1;
            return format_number(v, "0.0");
        }
        if (box == ZoomBox::XStop) {
            // With a start box of 5, typing 5.5 gives 6; span_time then caps the result.
            if (v < x_start + 1)
                v = x_start + 1;
            if (v > float(t.span_time))
                v = float(t.span_time);
            return format_number(v, "0.0");
        }
        if (t.measure_mode != 0 && t.measure_mode != 1)
            return std::nullopt;
        // Unlike the spectrum's, a time scan's Y value passes through clamp_limit before it is
        // formatted.
        return limit_text(t.measure_mode, clamp_limit(t.measure_mode, v));
    }
    case FUNC_KINETIC:
        // The X boxes are disabled for kinetics, so they keep their text.
        if (!y_box)
            return std::nullopt;
        return limit_text(0, clamp_limit(0, v));
    default:
        return std::nullopt;
    }
}

// Checks the Y pair only; the distance between the X boxes is kept by zoom_leave_box.
QString zoom_span_error(const SharedState& state, int16_t code, const QString& low, const QString& high)
{
    return span_error(zoom_measure_mode(state, code), val(low), val(high));
}

// Stores what the texts say, without clamping or a span check of its own, so zoom_span_error has
// to be asked before this is called.
bool zoom_store(SharedState& state, int16_t code, const QString (&texts)[4])
{
    const double low = val(texts[2]);
    const double high = val(texts[3]);
    switch (code) {
    case FUNC_SPECTRUM: {
        SpectrumState& s = state.spectrum_state;
        // The spectrum's X range is held in whole numbers of 16 bits, so a fraction is rounded
        // away; the time scan below keeps its fractions.
        s.display_start = static_cast<int16_t>(round_to_long(val(texts[0])));
        s.display_stop = static_cast<int16_t>(round_to_long(val(texts[1])));
        s.display_low = low;
        s.display_high = high;
        return true;
    }
    case FUNC_TIMESCAN: {
        TimescanState& t = state.timescan_state;
        t.display_start = val(texts[0]);
        t.display_stop = val(texts[1]);
        t.display_low = low;
        t.display_high = high;
        return true;
    }
    // The texts of the X boxes are left out on purpose of the record: they are only the zeros
    // zoom_view put there.
    case FUNC_KINETIC:
        state.kinetic_state.display_low = low;
        state.kinetic_state.display_high = high;
        return true;
    case FUNC_TIMESCAN2:
        state.timescan2_state.display_low = low;
        state.timescan2_state.display_high = high;
        return true;
    default:
        // Nothing has been written at this point, so false also means the state is unchanged.
        return false;
    }
}

}  // namespace taviro

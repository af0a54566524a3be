// The reading clock and the reading arithmetic of both time scans.
#include "timescan/timescan_calc.h"

#include "core/format.h"
#include "core/link_helpers.h"
#include "core/shared_state.h"
#include "core/timescan_state.h"
#include "link/protocol.h"

#include <limits>

namespace taviro {

namespace {

// Turns raw readings into stored points for both scans and decides what each reply of a
// fixed-interval run is for. A tick counts the reply and sorts it into zero, delay or reading; the
// take functions then convert the raw value, store it in the record and advance point_index. The
// tick judges the index that the take will fill, so it has to come first. Elapsed time is the
// reply count times a fixed period, not a clock reading.
void count_reply(int32_t& tick_count)
{
    // Stays at the maximum, since signed overflow is undefined and a negative count would turn the
    // elapsed time back.
    if (tick_count < std::numeric_limits<int32_t>::max())
        ++tick_count;
}

// The part both variants share: zero, delay or reading, with the panel texts.
TimescanTick start_tick(int32_t& tick_count, bool zero_done, double delay_time)
{
    // The reply is counted before the zero test, so one that ends the zero raises tick_count too.
    count_reply(tick_count);
    TimescanTick tick;
    if (!zero_done) {
        tick.phase = TimescanPhase::Zero;
        return tick;
    }
    // With 0.05053 s per reply and a 5 s delay, reply 98 gives 4.952 s and still counts down;
    // reply 99 gives 5.002 s and is the first reading.
    tick.t = tick_count * READING_PERIOD_S;
    if (tick.t < delay_time) {
        tick.phase = TimescanPhase::Delay;
        tick.panel1 = delay_countdown_text(delay_time, tick.t);
        return tick;
    }
    tick.phase = TimescanPhase::Reading;
    tick.panel6 = QStringLiteral("Reading...");
    return tick;
}

template <typename Record>
void store_conversion(Record& r, const ReadingConversion& c)
{
    r.signal = c.signal;
    r.transmittance = c.transmittance;
    r.absorbance = c.absorbance;
    r.percent_t = c.percent_t;
}

}  // namespace

double interval_reading_due(double delay_time, double sampling_interval, int32_t reading)
{
    return reading * sampling_interval + delay_time;
}

QString delay_countdown_text(double delay_time, double t)
{
    return QStringLiteral("- ") + format_number(delay_time - t, QStringLiteral("###0.0sec"));
}

TimescanTick timescan2_tick(Timescan2State& r)
{
    TimescanTick tick = start_tick(r.tick_count, r.zero_done, r.delay_time);
    if (tick.phase != TimescanPhase::Reading)
        return tick;
    // The stop time runs from the end of the delay, so the delay is added before comparing with
    // the elapsed time.
    const bool stop_time_reached = r.stop_time + r.delay_time <= tick.t;
    if (r.point_index >= kReadingCap) {
        // The cap has ended the run already; nothing more is taken.
        tick.run_ends = true;
        return tick;
    }
    // The due time comes from the index, so lateness doesn't add up from point to point. With
    // interval 0.1 s and no delay, point 1 is due at reply 2 (0.101 s). One reply yields at most
    // one point.
    tick.point_due = interval_reading_due(r.delay_time, r.sampling_interval, r.point_index) <= tick.t;
    // Index 32766 is the last one taken: it is the 32767th reading, as numbering starts at 0.
    const bool last_allowed = tick.point_due && r.point_index + 1 >= kReadingCap;
    tick.run_ends = stop_time_reached || last_allowed;
    // When the stop time falls on the same reply, the run ends normally and no cap message is
    // asked for.
    tick.cap_reached = last_allowed && !stop_time_reached;
    return tick;
}

void go_to_wavelength(SharedState& state, const QString& wavelength_text)
{
    // Must come before the next call, which replaces the target.
    state.previous_wavelength = state.target_wavelength;
    set_target_wavelength(state, val(wavelength_text));
}

double reading_value(int16_t measure_mode, double absorbance, double percent_t)
{
    return measure_mode == 1 ? percent_t : absorbance;
}

QString reading_value_text(int16_t measure_mode, double absorbance, double percent_t)
{
    return measure_mode == 1 ? format_number(percent_t, QStringLiteral("##0.00"))
                             : format_number(absorbance, QStringLiteral("#0.000"));
}

QString reading_panel_text(int16_t measure_mode, double absorbance, double percent_t)
{
    return reading_value_text(measure_mode, absorbance, percent_t) +
           (measure_mode == 1 ? QStringLiteral("%T") : QStringLiteral("A"));
}

QString run_time_text(double seconds)
{
    return format_number(seconds, QStringLiteral("###0.0sec"));
}

QString wavelength_panel_text(const QString& wavelength_text)
{
    return format_number(val(wavelength_text), QStringLiteral("###0nm"));
}

SpanPoint take_span_point(SharedState& state, int32_t raw)
{
    TimescanState& r = state.timescan_state;
    // The conversion is given the transmittance still in the record, so it has to run before
    // store_conversion overwrites it.
    const ReadingConversion c = convert_at_target(state, raw, r.transmittance);
    store_conversion(r, c);

    SpanPoint p;
    p.point = r.point_index;
    p.value = reading_value(r.measure_mode, c.absorbance, c.percent_t);
    // Outside the curve the reading is still converted, shown and counted, but no array is
    // written.
    const bool in_curve = r.curve_count >= 1 && r.curve_count <= 20 && p.point >= 0 &&
                          p.point <= kSpanLastPoint;
    if (in_curve) {
        r.curve_data[size_t(r.curve_count)][size_t(p.point)] = p.value;
        r.work_curve[size_t(p.point)] = p.value;
        r.curve_points[size_t(r.curve_count)] = int16_t(p.point + 1);
        // work_curve holds the running curve: its value ends at this point.
        r.work_columns = int16_t(p.point + 1);
    }
    // A 60 s span puts point 140 at 60 / 280 * 140 = 30 s. This uses the index before it advances.
    r.point_time = r.span_time / 280 * p.point;
    p.panel1 = run_time_text(r.point_time);
    if (r.point_index < std::numeric_limits<int16_t>::max())
        ++r.point_index;
    p.panel2 = reading_panel_text(r.measure_mode, c.absorbance, c.percent_t);
    // Tests the advanced index: storing point 280 makes it 281, which ends the run.
    p.run_complete = span_run_complete(r.point_index);
    return p;
}

QStringList interval_row_texts(int32_t number, double sampling_interval, int16_t measure_mode,
                               double absorbance, double percent_t)
{
    return {QString::number(number), format_number(number * sampling_interval, QStringLiteral("###0.0")),
            reading_value_text(measure_mode, absorbance, percent_t)};
}

double page_start_time(int32_t page, double sampling_interval, double time_start)
{
    return page * sampling_interval * kPageIntervals + time_start;
}

IntervalReading take_interval_reading(SharedState& state, int32_t raw)
{
    Timescan2State& r = state.timescan2_state;
    const ReadingConversion c = convert_at_target(state, raw, r.transmittance);
    store_conversion(r, c);

    IntervalReading reading;
    reading.number = r.point_index;
    r.point_time = reading.number * r.sampling_interval;
    reading.row = interval_row_texts(reading.number, r.sampling_interval, r.measure_mode, c.absorbance,
                                     c.percent_t);
    // Row and page arithmetic in 32 bits: the product of a late page and 280 leaves 16 bits.
    const int32_t page_first = int32_t(r.page_number) * kPageIntervals;
    // Taken before the page can turn, so the column belongs to the page on which the reading was
    // made.
    reading.column = reading.number - page_first;
    reading.panel1 = run_time_text(r.point_time);
    if (r.point_index < std::numeric_limits<int16_t>::max())
        ++r.point_index;
    reading.panel2 = reading_panel_text(r.measure_mode, c.absorbance, c.percent_t);
    // Reading 280 lands in column 280 of page 0 and moves the index to 281, which turns the page.
    // Reading 281 then gets column 281 - 280 = 1 on page 1.
    if (int32_t(r.point_index) - page_first > kPageIntervals) {
        ++r.page_number;
        r.page_start = page_start_time(r.page_number, r.sampling_interval, r.time_start);
        reading.page_turned = true;
    }
    return reading;
}

}  // namespace taviro

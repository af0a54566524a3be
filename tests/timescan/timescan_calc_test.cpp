// The time scans' reading clock, conversion and texts, widget-free.
#include "timescan/timescan_calc.h"

#include "timescan/timescan_module.h"

#include "core/defaults.h"
#include "core/shared_state.h"
#include "support/route_link.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace taviro::test {
namespace {

// ---- Conversion ----

class TimescanConversion : public ::testing::Test {
protected:
    TimescanConversion()
    {
        // Raw 101000 less the dark of 1000 gives a full-light signal of 100000 at 500 nm, so the
        // transmittance is (raw - 1000) / 100000; raw 51000 gives 0.5.
        state.target_wavelength = 500;
        state.target_wavelength_nm = 500;
        state.band_dark[2] = 1000;  // 460-559 nm
        state.reference_signal[180] = 101000;
    }
    SharedState state;
};

TEST_F(TimescanConversion, ReadingsAreLimitedAndNoLightGivesZeroTransmittance)
{
    // Transmittance itself is not limited; absorbance is held to -0.3 to 4.5 and %T to 0 to 120,
    // independently. A net signal of 2 gives T = 0.00002 and A about 4.7, cut to 4.5, while %T
    // stays 0.002. At T = 1.2 only %T is at its limit, with A about -0.079.
    const struct {
        const char* what;
        int32_t raw;
        double reference;
        double t, a, pt;
    } cases[] = {
        {"half the light", 51000, 101000, 0.5, std::log10(2.0), 50},
        {"all the light", 101000, 101000, 1.0, 0, 100},
        {"below the dark", 900, 101000, -0.001, 4.5, 0},
        {"at the dark", 1000, 101000, 0, 4.5, 0},
        {"A beyond 4.5", 1002, 101000, 0.00002, 4.5, 0.002},
        {"%T at 120", 121000, 101000, 1.2, -std::log10(1.2), 120},
        {"%T above 120, A at its floor", 301000, 101000, 3.0, -0.3, 120},
        {"T = 10^0.3 gives A -0.3", 1000 + 199526, 101000, 1.99526, -0.3, 120},
        // The zero was taken without light: T = 0, no division by zero.
        {"reference equals the dark", 51000, 1000, 0, 4.5, 0},
        {"reference and reading equal the dark", 1000, 1000, 0, 4.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.reference_signal[180] = c.reference;
        // The 0.7 is the previous transmittance, used only where there is no reference. No case
        // expects it, so a leak would show, above all where reference and dark are equal and 0 is
        // wanted.
        const ReadingConversion r = convert_at_target(state, c.raw, 0.7);
        // The signal is the raw reading less the dark and may be negative: 900 gives -100.
        EXPECT_EQ(r.signal, c.raw - 1000);
        EXPECT_NEAR(r.transmittance, c.t, 1e-12);
        EXPECT_NEAR(r.absorbance, c.a, 1e-6);
        EXPECT_NEAR(r.percent_t, c.pt, 1e-9);
        EXPECT_FALSE(std::isnan(r.absorbance));
    }
}

TEST_F(TimescanConversion, AWavelengthWithoutReferenceKeepsThePreviousTransmittance)
{
    state.target_wavelength = 300;
    state.target_wavelength_nm = 300;
    // There is no reference at 300 nm, so the 0.1 passed in stays as T; absorbance and %T are
    // still worked out from it, giving 1.0 and 10.
    const ReadingConversion r = convert_at_target(state, 5000, 0.1);
    EXPECT_EQ(r.signal, 5000);  // no band: dark 0
    EXPECT_DOUBLE_EQ(r.transmittance, 0.1);
    EXPECT_NEAR(r.absorbance, 1.0, 1e-12);
    EXPECT_NEAR(r.percent_t, 10.0, 1e-12);
}

TEST(TimescanTexts, ValuesPanelsAndRows)
{
    EXPECT_EQ(reading_value_text(0, 0.12349, 75.0), "0.123");
    // A small negative value that rounds to zero must not show a minus sign.
    EXPECT_EQ(reading_value_text(0, -0.0004, 100.1), "0.000");
    EXPECT_EQ(reading_value_text(1, 0.12, 75.555), "75.56");
    EXPECT_EQ(reading_panel_text(0, 4.5, 0), "4.500A");
    EXPECT_EQ(reading_panel_text(1, 4.5, 0), "0.00%T");
    EXPECT_DOUBLE_EQ(reading_value(1, 0.3, 50), 50);
    EXPECT_DOUBLE_EQ(reading_value(0, 0.3, 50), 0.3);
    // This is the time of point 279 in a 30 s span: 279 * 30 / 280.
    EXPECT_EQ(run_time_text(29.89286), "29.9sec");
    EXPECT_EQ(wavelength_panel_text("500"), "500nm");
    EXPECT_EQ(wavelength_panel_text("656.5"), "657nm");
    // Time left after the first reply: 5 - 0.05053 = 4.94947.
    EXPECT_EQ(delay_countdown_text(5, 0.05053), "- 4.9sec");
    // The time column is reading number times interval, so reading 61 at 0.1 s shows 6.1; the mode
    // then picks absorbance or %T.
    EXPECT_EQ(interval_row_texts(0, 1.0, 0, 0.30103, 50), QStringList({"0", "0.0", "0.301"}));
    EXPECT_EQ(interval_row_texts(61, 0.1, 1, 0.30103, 50.004), QStringList({"61", "6.1", "50.00"}));
    // The last reading number at a very long interval: 32766 * 9999 = 327627234, far beyond 16
    // bits.
    EXPECT_EQ(interval_row_texts(32766, 9999, 0, 1, 10), QStringList({"32766", "327627234.0", "1.000"}));
    // A page spans 280 intervals, so page 2 at 0.5 s starts at 2 * 280 * 0.5.
    EXPECT_DOUBLE_EQ(page_start_time(2, 0.5, 0), 280.0);
}

// ---- The reading clock ----

// One run fed with replies until it ends (or `limit` replies), as the link and the window do it:
// a due point is stored (point_index + 1), a fixed-span run ends after its last point, a
// fixed-interval one when the tick says so.
struct RunLog {
    std::vector<int> point_replies;  // reply number that gave each point
    std::vector<QString> panel1;     // panel 1 texts while the delay runs
    int replies = 0;
    // Stays 0 when the limit is reached before the run ends.
    int end_reply = 0;
    int cap_warnings = 0;
};

// The fixed span's route as the reply dispatcher runs it, with a window that stores each point.
class SpanLink : public RouteLink {
public:
    explicit SpanLink(SharedState& state) : RouteLink(state, timescan_module())
    {
        // Advancing point_index is the window's part in a run; without it the same point would
        // stay due. The lambda refers to the caller's state, which must outlive the link.
        window_.on_show_data = [&state](double) { ++state.timescan_state.point_index; };
    }
};

RunLog run_span(SharedState& state, int limit = 100000)
{
    TimescanState& r = state.timescan_state;
    RunLog log;
    r.point_index = 0;
    r.tick_count = 0;
    SpanLink link(state);
    // Counted from 1, so reply n stands for the time n * 0.05053 s.
    for (int n = 1; n <= limit; ++n) {
        // The link does not hand back whether a point was due, so a point is recognised by the
        // index having moved during the reply.
        const int before = r.point_index;
        link.reply();
        log.replies = n;
        if (r.point_index != before) {
            log.point_replies.push_back(n);
            if (span_run_complete(r.point_index)) {
                log.end_reply = n;
                break;
            }
        }
    }
    // Copied after the loop, so the countdown is kept also when the limit cut the run.
    log.panel1 = link.panel1;
    return log;
}

// A ready link with the defaults, its zero done.
std::unique_ptr<SharedState> span_state()
{
    auto state = std::make_unique<SharedState>();
    set_default_parameters(*state);
    state->link_ready = true;
    // Without this the first reply would be taken as the zero and give no point.
    state->timescan_state.zero_done = true;
    return state;
}

RunLog run_interval(Timescan2State& r, int limit = 100000)
{
    RunLog log;
    r.point_index = 0;
    r.tick_count = 0;
    for (int n = 1; n <= limit; ++n) {
        // Calls the clock directly, without link or window, so this loop has to advance
        // point_index itself.
        const TimescanTick tick = timescan2_tick(r);
        log.replies = n;
        if (tick.phase == TimescanPhase::Delay)
            log.panel1.push_back(tick.panel1);
        // Handled before run_ends, because one reply can both take the last reading and end the
        // run; the other order would lose that reading.
        if (tick.point_due) {
            log.point_replies.push_back(n);
            ++r.point_index;
        }
        if (tick.cap_reached)
            ++log.cap_warnings;
        if (tick.run_ends) {
            log.end_reply = n;
            break;
        }
    }
    return log;
}

TEST(TimescanClock, FixedSpanTakesOnePointPerDueTime)
{
    // The last point, 280, is due at delay + span, and the first reply at or after it ends the
    // run: 30 / 0.05053 = 593.7 gives 594, and 35 / 0.05053 = 692.7 gives 693.
    const struct {
        double span, delay;
        int first_reply, end_reply, points, replies_without_point;
    } cases[] = {
        {30, 0, 1, 594, 281, 594 - 281},
        // The shortest span: a point every 0.0536 s, just above one reply.
        {15, 0, 1, 297, 281, 16},
        // Point 0 is due at the end of the delay: the 99th reply (t = 5.00247 s).
        {30, 5, 99, 693, 281, 693 - 281},
        {9999, 0, 1, 197883, 281, 197883 - 281},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << " delay " << c.delay);
        const auto state = span_state();
        state->timescan_state.span_time = c.span;
        state->timescan_state.delay_time = c.delay;
        // The 9999 s span needs 197883 replies, more than the default limit of 100000.
        const RunLog log = run_span(*state, 300000);
        // Must be fatal, since the loop below indexes point_replies up to this count.
        ASSERT_EQ(int(log.point_replies.size()), c.points);
        EXPECT_EQ(log.point_replies.front(), c.first_reply);
        EXPECT_EQ(log.end_reply, c.end_reply);
        EXPECT_EQ(log.replies - c.points, c.replies_without_point);
        // Each point comes at the first reply at or after its time that the point before left free.
        for (int k = 0; k < c.points; ++k) {
            const int n = log.point_replies[size_t(k)];
            // With a 30 s span point 1 is due at 0.1071 s: reply 2 comes at 0.1011 s, too early,
            // so reply 3 takes it.
            const double due = c.delay + k * c.span / 280;
            ASSERT_GE(n * 0.05053, due) << k;
            const bool before_due = n == 1 || (n - 1) * 0.05053 < due;
            // A reply gives at most one point, so a point already due may have to wait for the
            // reply after the one its predecessor used.
            const bool taken_by_previous = k > 0 && log.point_replies[size_t(k - 1)] == n - 1;
            ASSERT_TRUE(before_due || taken_by_previous) << k;
        }
    }
}

TEST(TimescanClock, DelayCountsDownInPanelOne)
{
    const auto state = span_state();
    state->timescan_state.delay_time = 5;
    const RunLog log = run_span(*state, 120);
    // Reply 98 comes at 4.95194 s, still inside the 5 s delay, and shows the last countdown text.
    ASSERT_EQ(log.panel1.size(), 98u);
    EXPECT_EQ(log.panel1.front(), "- 4.9sec");
    // Index 10 is the 11th reply: 5 - 11 * 0.05053 = 4.444.
    EXPECT_EQ(log.panel1[10], "- 4.4sec");
    EXPECT_EQ(log.panel1.back(), "- 0.0sec");

    // The 99th reply reads: panel 6 says so and panel 1 is left to the point.
    state->timescan_state.tick_count = 0;
    // Both counters go back to 0 so that the delay is counted again from its start on the same
    // state.
    state->timescan_state.point_index = 0;
    SpanLink link(*state);
    for (int n = 0; n < 99; ++n)
        link.reply();
    EXPECT_EQ(link.panel6, "Reading...");
    EXPECT_EQ(link.panel1.size(), 98u);
    // A single call in 99 replies: the countdown never reaches the window.
    EXPECT_EQ(link.window_.calls, QStringList{"show_data"});
}

TEST(TimescanClock, AZeroTakesTheNextReplyAndTimesNothing)
{
    {
        SCOPED_TRACE("fixed span");
        const auto state = span_state();
        state->timescan_state.zero_done = false;
        SpanLink link(*state);
        link.reply();
        EXPECT_EQ(link.window_.calls, QStringList{"show_zero"});
        EXPECT_EQ(link.restarts, 1);
        EXPECT_TRUE(link.panel1.empty() && link.panel6.isEmpty());
        // The zero's reply is counted as a tick all the same, so a run has to start by setting
        // tick_count to 0, as run_span and run_interval do.
        EXPECT_EQ(state->timescan_state.tick_count, 1);
    }
    {
        SCOPED_TRACE("fixed interval");
        SharedState state;
        set_default_parameters(state);
        state.timescan2_state.zero_done = false;
        const TimescanTick tick = timescan2_tick(state.timescan2_state);
        EXPECT_EQ(tick.phase, TimescanPhase::Zero);
        EXPECT_FALSE(tick.point_due);
        EXPECT_FALSE(tick.run_ends);
        EXPECT_TRUE(tick.panel1.isEmpty() && tick.panel6.isEmpty());
        EXPECT_EQ(state.timescan2_state.tick_count, 1);
    }
}

TEST(TimescanClock, FixedIntervalTakesReadingsUntilTheStopTime)
{
    // With 0.03 s between readings more are due than replies arrive, so the 20 replies up to 1 s
    // give 20 readings. With 2.5 s and a stop at 1 s only reading 0 is taken, yet the run lasts
    // until reply 20.
    const struct {
        double interval, delay, stop;
        int readings, first_reply, end_reply;
    } cases[] = {
        // The defaults: 61 readings, 0 to 60 s; the reply at 60 s takes reading 60 and ends.
        {1, 0, 60, 61, 1, 1188},
        {1, 5, 60, 61, 99, 1287},
        // An interval shorter than a reply: one reading per reply at most.
        {0.1, 0, 10, 101, 1, 198},
        {0.03, 0, 1, 20, 1, 20},
        {2.5, 0, 1, 1, 1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " s, delay " << c.delay << ", stop " << c.stop);
        Timescan2State r;
        set_timescan2_defaults(r);
        r.sampling_interval = c.interval;
        r.delay_time = c.delay;
        r.stop_time = c.stop;
        const RunLog log = run_interval(r);
        EXPECT_EQ(int(log.point_replies.size()), c.readings);
        ASSERT_FALSE(log.point_replies.empty());
        EXPECT_EQ(log.point_replies.front(), c.first_reply);
        EXPECT_EQ(log.end_reply, c.end_reply);
        EXPECT_EQ(log.cap_warnings, 0);
        // Together with the next check this pins the end to the first reply at or past delay +
        // stop: for 60 s, reply 1188 at 60.03 s and not 1187 at 59.98 s.
        EXPECT_GE(log.end_reply * 0.05053, c.delay + c.stop);
        EXPECT_LT((log.end_reply - 1) * 0.05053, c.delay + c.stop);
    }
}

TEST(TimescanClock, FixedIntervalStopsAtThe32767thReading)
{
    Timescan2State r;
    set_timescan2_defaults(r);
    r.sampling_interval = 0.1;
    // Far enough away that the cap comes first: reading 32766 is due after about 3277 s.
    r.stop_time = 999999;
    const RunLog log = run_interval(r, 200000);
    EXPECT_EQ(log.point_replies.size(), 32767u);
    // Readings are numbered 0 to 32766, and the count stops at the largest signed 16-bit value.
    EXPECT_EQ(r.point_index, 32767);
    EXPECT_EQ(log.cap_warnings, 1);
    // The cap ends the run on the reply that took the last reading, not on the one after.
    EXPECT_EQ(log.end_reply, log.point_replies.back());

    // Replies that still come take nothing and keep asking to stop, without a second warning.
    const TimescanTick later = timescan2_tick(r);
    EXPECT_FALSE(later.point_due);
    EXPECT_TRUE(later.run_ends);
    EXPECT_FALSE(later.cap_reached);
    EXPECT_EQ(r.point_index, 32767);
}

// ---- One reading ----

class TimescanReading : public TimescanConversion {
protected:
    // Runs after the base constructor, so the defaults must leave its dark and reference in place:
    // the tests below still count on raw 51000 giving T = 0.5.
    TimescanReading() { set_default_parameters(state); }
};

TEST_F(TimescanReading, SpanPointStoresTheValueOfTheMeasureMode)
{
    TimescanState& r = state.timescan_state;
    // Points go into the curve numbered curve_count, and also into work_curve.
    r.curve_count = 2;
    r.point_index = 0;
    SpanPoint p = take_span_point(state, 51000);
    EXPECT_EQ(p.point, 0);
    EXPECT_NEAR(p.value, std::log10(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(r.curve_data[2][0], p.value);
    EXPECT_DOUBLE_EQ(r.work_curve[0], p.value);
    EXPECT_EQ(r.signal, 50000);
    EXPECT_DOUBLE_EQ(r.transmittance, 0.5);
    EXPECT_DOUBLE_EQ(r.percent_t, 50);
    EXPECT_EQ(p.panel1, "0.0sec");
    EXPECT_EQ(p.panel2, "0.301A");
    EXPECT_EQ(r.point_index, 1);
    EXPECT_FALSE(p.run_complete);

    r.measure_mode = 1;
    // Jumps to the last point, whose time is 280 * 30 / 280 = 30 s. In mode 1 raw 26000 is stored
    // as 25, the %T value.
    r.point_index = 280;
    p = take_span_point(state, 26000);
    EXPECT_DOUBLE_EQ(p.value, 25);
    EXPECT_DOUBLE_EQ(r.curve_data[2][280], 25);
    EXPECT_DOUBLE_EQ(r.point_time, 30.0);
    EXPECT_EQ(p.panel1, "30.0sec");
    EXPECT_EQ(p.panel2, "25.00%T");
    EXPECT_TRUE(p.run_complete);
    // Other curves are untouched.
    EXPECT_DOUBLE_EQ(r.curve_data[1][280], 0);
    EXPECT_DOUBLE_EQ(r.curve_data[3][280], 0);
}

TEST_F(TimescanReading, SpanPointOutsideTheCurveStoresNothing)
{
    TimescanState& r = state.timescan_state;
    // Both curve numbers lie outside the range that takes points. The index still moves on, so a
    // run without a valid curve can reach its end.
    for (int16_t curve : {int16_t(0), int16_t(21)}) {
        r.curve_count = curve;
        r.point_index = 3;
        take_span_point(state, 51000);
        EXPECT_EQ(r.point_index, 4);
    }
    r.curve_count = 1;
    // One past the last point, 280: the run still reports itself complete, and nothing is written.
    r.point_index = 281;
    const SpanPoint p = take_span_point(state, 51000);
    EXPECT_TRUE(p.run_complete);
    for (const auto& curve : r.curve_data)
        for (double v : curve)
            ASSERT_EQ(v, 0);
    EXPECT_EQ(r.work_curve[281], 0);
}

TEST_F(TimescanReading, IntervalReadingsFillRowsAndTurnPages)
{
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 0.5;
    r.point_index = 0;
    r.page_number = 0;
    IntervalReading first = take_interval_reading(state, 51000);
    EXPECT_EQ(first.number, 0);
    EXPECT_EQ(first.row, QStringList({"0", "0.0", "0.301"}));
    EXPECT_EQ(first.column, 0);
    EXPECT_EQ(first.panel1, "0.0sec");
    EXPECT_EQ(first.panel2, "0.301A");
    EXPECT_FALSE(first.page_turned);
    EXPECT_DOUBLE_EQ(r.absorbance, std::log10(2.0));

    // Reading 280 ends page 0 at its right edge; reading 281 is column 1 of page 1.
    r.point_index = 280;
    IntervalReading edge = take_interval_reading(state, 51000);
    // The column is the reading number less page * 280, here 280 - 0.
    EXPECT_EQ(edge.column, 280);
    EXPECT_TRUE(edge.page_turned);
    EXPECT_EQ(r.page_number, 1);
    // Page 1 starts at 280 * 0.5 = 140 s, the moment of reading 280 itself, so the right edge of
    // page 0 and column 0 of page 1 are the same time.
    EXPECT_DOUBLE_EQ(r.page_start, 140.0);
    EXPECT_DOUBLE_EQ(r.point_time, 140.0);
    IntervalReading next = take_interval_reading(state, 51000);
    EXPECT_EQ(next.number, 281);
    EXPECT_EQ(next.column, 1);
    EXPECT_FALSE(next.page_turned);

    // A late page: page x 280 and the columns stay right beyond 16 bits of product.
    r.measure_mode = 1;
    r.point_index = 32760;
    r.page_number = 117;
    IntervalReading late = take_interval_reading(state, 26000);
    // 117 * 280 is 32760, so this reading falls on column 0 of its page; its time is 32760 * 0.5 =
    // 16380 s.
    EXPECT_EQ(late.column, 32760 - 117 * 280);
    EXPECT_EQ(late.row, QStringList({"32760", "16380.0", "25.00"}));
    EXPECT_EQ(late.panel2, "25.00%T");
}

}  // namespace
}  // namespace taviro::test

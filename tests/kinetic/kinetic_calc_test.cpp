// Timing of a kinetics sample on the reading clock, and the rate fit against known traces and a
// plain double-precision least-squares line.
#include "kinetic/kinetic_calc.h"

#include "kinetic/kinetic_module.h"

#include "core/defaults.h"
#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"
#include "link/protocol.h"
#include "support/route_link.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace taviro::test {
namespace {

KineticState defaults()
{
    KineticState k;
    set_kinetic_defaults(k);
    return k;
}

KineticState with_times(int delay, int lag, int rate)
{
    KineticState k = defaults();
    k.delay_time = int16_t(delay);
    k.lag_time = int16_t(lag);
    k.rate_time = int16_t(rate);
    set_run_times(k);
    return k;
}

// A sample run on the route the kinetics registration hands the reply dispatcher, with a window
// whose show_data stores the next point. `taken[p]` is the reading number (1-based) that
// delivered point p; `replies` what each reading showed.
struct Reply {
    QString panel1;
    QString panel6;
    QStringList calls;  // of the result window
};
struct SampleRun {
    std::vector<int> taken;
    std::vector<Reply> replies;
};

// A ready link whose kinetics record is `k`, its zero done unless `k` says otherwise.
std::unique_ptr<SharedState> route_state(const KineticState& k)
{
    auto state = std::make_unique<SharedState>();
    state->kinetic_state = k;
    state->link_ready = true;
    return state;
}

class KineticLink : public RouteLink {
public:
    explicit KineticLink(SharedState& state) : RouteLink(state, kinetic_module())
    {
        window_.on_show_data = [&state](double) { ++state.kinetic_state.point_index; };
    }
    Reply next()
    {
        window_.calls.clear();
        reply();
        return {reply_panel1, reply_panel6, window_.calls};
    }
};

SampleRun run_sample(SharedState& state, int max_readings = 1'000'000)
{
    KineticState& k = state.kinetic_state;
    SampleRun run;
    k.point_index = 0;
    k.tick_count = 0;
    KineticLink link(state);
    for (int r = 1; r <= max_readings && !sample_complete(k.point_index); ++r) {
        const Reply reply = link.next();
        run.replies.push_back(reply);
        if (reply.calls.contains("show_data"))
            run.taken.push_back(r);
    }
    return run;
}

SampleRun run_sample(const KineticState& k)
{
    const auto state = route_state(k);
    return run_sample(*state);
}

TEST(KineticTiming, RunTimesFollowDelayLagAndRate)
{
    const struct {
        int delay, lag, rate;
        double start, span;
    } cases[] = {{0, 2, 15, -0.5, 20}, {10, 2, 60, 2, 80}, {0, 20, 60, 10, 80},
                 {50, 2, 9999, 52 - 9999 / 6.0, 13332}, {0, 9999, 15, 9996.5, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << "/" << c.lag << "/" << c.rate);
        KineticState k = with_times(c.delay, c.lag, c.rate);
        EXPECT_DOUBLE_EQ(k.sampling_start, c.start);
        EXPECT_DOUBLE_EQ(k.plot_span, c.span);
        // The rate window spans points 35 to 245; the sample ends a sixth of the rate after it.
        EXPECT_NEAR(point_time_after_delay(c.lag, c.rate, kRateWindowFirstPoint), c.lag, 1e-9);
        EXPECT_NEAR(point_time_after_delay(c.lag, c.rate, kRateWindowLastPoint), c.lag + c.rate, 1e-9);
        EXPECT_NEAR(point_time_after_delay(c.lag, c.rate, 280), c.lag + c.rate + c.rate / 6.0, 1e-9);
    }
    EXPECT_DOUBLE_EQ(defaults().sampling_start, sampling_start_time(0, 2, 15));
}

TEST(KineticTiming, DefaultScheduleTakesTheFirst27PointsOnTheFirst27Readings)
{
    const KineticState k = defaults();
    const SampleRun run = run_sample(k);
    ASSERT_EQ(run.taken.size(), 281u);
    for (int p = 0; p <= 26; ++p)
        EXPECT_EQ(run.taken[p], p + 1) << p;
    EXPECT_EQ(run.taken[27], 29);  // reading 28 comes before point 27's time
    // Point 280 is due 19.5 s after the read: the first reading at or after it.
    EXPECT_EQ(run.taken[280], int(std::ceil(19.5 / READING_PERIOD_S)));
    // Every point comes with the first reading at or after its time that is still free.
    for (int p = 1; p <= 280; ++p) {
        const double due = k.sampling_start + p * 20.0 / 280;
        const int r = run.taken[p];
        EXPECT_GE(r * READING_PERIOD_S, due - 1e-12) << p;
        EXPECT_TRUE(r == run.taken[p - 1] + 1 || (r - 1) * READING_PERIOD_S < due) << p;
    }
    // From point 27 on about three readings in ten deliver nothing.
    const int readings = run.taken[280] - run.taken[26];
    const int empty = readings - (280 - 26);
    EXPECT_NEAR(double(empty) / readings, 0.29, 0.02);
    for (const Reply& r : run.replies)
        EXPECT_EQ(r.panel6, "reading...");
}

TEST(KineticTiming, LongDelayShowsDelayThenReadsWhileTheDelayLasts)
{
    const SampleRun run = run_sample(with_times(10, 2, 60));
    ASSERT_EQ(run.taken.size(), 281u);
    EXPECT_EQ(run.replies[0].panel6, "delay...");
    EXPECT_EQ(run.replies[0].panel1, "-9.9sec");
    // "delay..." only until the sampling start at 2 s, never "lag time...".
    const int first_reading = int(std::ceil(2.0 / READING_PERIOD_S));
    for (int r = 1; r < first_reading; ++r)
        EXPECT_EQ(run.replies[r - 1].panel6, "delay...") << r;
    EXPECT_EQ(run.replies[first_reading - 1].panel6, "reading...");
    EXPECT_EQ(run.taken[0], first_reading);
    // Points 0 to 28 fall before the end of the delay: stored, not drawn.
    for (int p = 0; p <= 28; ++p)
        EXPECT_FALSE(point_drawn(2, 60, p)) << p;
    for (int p = 29; p <= 280; ++p)
        EXPECT_TRUE(point_drawn(2, 60, p)) << p;
}

TEST(KineticTiming, LagShowsTheTimeSinceTheDelay)
{
    const SampleRun run = run_sample(with_times(0, 20, 60));
    EXPECT_EQ(run.replies[0].panel6, "lag time...");
    EXPECT_EQ(run.replies[0].panel1, "0.1sec");
    const int first_reading = int(std::ceil(10.0 / READING_PERIOD_S));
    EXPECT_EQ(run.replies[first_reading - 2].panel6, "lag time...");
    EXPECT_EQ(run.taken[0], first_reading);
    EXPECT_EQ(run.replies[first_reading - 1].panel6, "reading...");
    // Defaults: points 0 to 7 lie at or before the start of the read; the trace starts at 8.
    EXPECT_FALSE(point_drawn(2, 15, 7));
    EXPECT_TRUE(point_drawn(2, 15, 8));
}

TEST(KineticTiming, ZeroReadingIsCountedButNotTimed)
{
    KineticState k = defaults();
    k.zero_done = false;
    const auto state = route_state(k);
    KineticLink link(*state);
    const Reply zero = link.next();
    EXPECT_EQ(zero.calls, QStringList{"show_zero"});
    EXPECT_EQ(link.restarts, 1);
    EXPECT_TRUE(zero.panel6.isEmpty());
    EXPECT_EQ(state->kinetic_state.tick_count, 1);

    // A very long rate window starts sampling at once, long before the delay ends.
    const auto long_rate = route_state(with_times(50, 2, 9999));
    KineticLink long_link(*long_rate);
    const Reply first = long_link.next();
    EXPECT_EQ(first.calls, QStringList{"show_data"});
    EXPECT_FALSE(point_drawn(2, 9999, 0));
    EXPECT_FALSE(sample_complete(280));
    EXPECT_TRUE(sample_complete(281));
}

// ---- Rate fit ----

// A plain least-squares line in long double over the fit's own points and nominal times.
struct PlainFit {
    long double ka;
    long double kb;
};
PlainFit plain_fit(const KineticState& k)
{
    const int n = fit_point_count(k.sampling_number);
    long double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < n; ++i) {
        const long double x = k.lag_time + (long double)(i) * k.rate_time / (n - 1);
        const long double y = k.org_data[fit_point_index(i, n, k.rate_time)];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const long double d = n * sxx - sx * sx;
    return {(n * sxy - sx * sy) / d, (sxx * sy - sx * sxy) / d};
}

// A trace rising `per_minute` ABS/min from 0.2 at the start of the rate window, with a wobble.
void fill_trace(KineticState& k, double per_minute, double wobble)
{
    for (int p = 0; p <= 280; ++p) {
        const double t = point_time_after_delay(k.lag_time, k.rate_time, p) - k.lag_time;
        k.org_data[p] = 0.2 + per_minute / 60 * t + wobble * std::sin(p * 0.7);
    }
}

TEST(KineticFit, DefaultFitPointsAndSampledTimes)
{
    KineticState k = defaults();
    const int expected[5] = {35, 88, 140, 192, 245};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fit_point_index(i, 5, 15), expected[i]) << i;
    const std::vector<SampledPoint> points = sampled_points(k, 5);
    ASSERT_EQ(points.size(), 5u);
    const char* times[5] = {"2.0sec", "5.8sec", "9.5sec", "13.2sec", "17.0sec"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(points[i].point, expected[i]);
        EXPECT_EQ(sampled_row_texts(i + 1, points[i], i ? &points[i - 1] : nullptr)[1], times[i]);
    }
}

TEST(KineticFit, TwoPointsGiveTheLineThroughBoth)
{
    KineticState k = defaults();
    k.sampling_number = 2;
    k.org_data.fill(0.9);  // no other point counts
    k.org_data[35] = 0.3;
    k.org_data[245] = 0.4;
    const struct {
        double factor;
        float dc_dt;
    } cases[] = {{1.0, 0.4f}, {0.0, 0.0f}, {2.5, 1.0f}};
    for (const auto& c : cases) {
        k.factor = c.factor;
        calculate_rate_fit(k);
        EXPECT_FLOAT_EQ(k.ka, float(0.1 / 15));
        EXPECT_FLOAT_EQ(k.kb, float(0.3 - 0.1 / 15 * 2));
        EXPECT_FLOAT_EQ(k.abs0, 0.3f);
        EXPECT_FLOAT_EQ(k.dabs_dt, 0.4f);
        EXPECT_FLOAT_EQ(k.dc_dt, c.dc_dt);
    }
}

TEST(KineticFit, ExactLineIsRecovered)
{
    // Sampling numbers whose fit points fall on whole points: the nominal times are exact.
    const struct {
        int n, lag, rate;
    } cases[] = {{3, 2, 15}, {8, 2, 15}, {11, 30, 60}, {15, 9999, 15}, {71, 500, 9999}, {31, 9999, 9999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " L " << c.lag << " R " << c.rate);
        KineticState k = defaults();
        k.sampling_number = int16_t(c.n);
        k.lag_time = int16_t(c.lag);
        k.rate_time = int16_t(c.rate);
        k.factor = 3;
        const double per_minute = 0.042;
        fill_trace(k, per_minute, 0);
        calculate_rate_fit(k);
        EXPECT_NEAR(k.dabs_dt, per_minute, per_minute * 1e-5);
        EXPECT_NEAR(k.dc_dt, 3 * per_minute, 3 * per_minute * 1e-5);
        EXPECT_FLOAT_EQ(k.abs0, 0.2f);
        // kb is the line's value at the end of the delay.
        EXPECT_NEAR(k.kb, 0.2 - per_minute / 60 * c.lag, 1e-5 * (1 + per_minute / 60 * c.lag));
        fill_fit_data(k);
        EXPECT_NEAR(k.fit_data[35], 0.2, 1e-4);
        EXPECT_NEAR(k.fit_data[245], 0.2 + per_minute / 60 * c.rate, 1e-3);
        EXPECT_NE(k.fit_data[246], 0);
        for (int p : {0, 34, 247, 280})
            EXPECT_EQ(k.fit_data[p], 0) << p;
    }
}

TEST(KineticFit, RoundedFitPointsKeepTheTrueRate)
{
    // Fit points rounded to whole points, long lags included: within 1 % of the true rate.
    const struct {
        int n, lag, rate;
    } cases[] = {{5, 2, 15}, {99, 9999, 15}, {99, 2, 15}, {40, 9999, 9999}, {17, 5000, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " L " << c.lag << " R " << c.rate);
        KineticState k = defaults();
        k.sampling_number = int16_t(c.n);
        k.lag_time = int16_t(c.lag);
        k.rate_time = int16_t(c.rate);
        fill_trace(k, 0.042, 0);
        calculate_rate_fit(k);
        EXPECT_NEAR(k.dabs_dt, 0.042, 0.042 * 0.01);
    }
}

TEST(KineticFit, AgreesWithAPlainDoubleFit)
{
    const struct {
        int n, lag, rate;
    } cases[] = {{5, 2, 15},      {2, 2, 15},      {99, 2, 15},    {7, 100, 60},   {50, 2, 9999},
                 {99, 9999, 15},  {99, 9999, 9999}, {2, 9999, 15}, {13, 5000, 37}, {64, 9999, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " L " << c.lag << " R " << c.rate);
        KineticState k = defaults();
        k.sampling_number = int16_t(c.n);
        k.lag_time = int16_t(c.lag);
        k.rate_time = int16_t(c.rate);
        fill_trace(k, 0.042, 0.003);
        const int n = fit_point_count(c.n);
        EXPECT_EQ(fit_point_index(0, n, c.rate), 35);
        EXPECT_EQ(fit_point_index(n - 1, n, c.rate), 245);
        for (const SampledPoint& p : sampled_points(k, c.n))
            EXPECT_NEAR(p.time, point_time_after_delay(c.lag, c.rate, p.point), 1e-3 * (1 + c.lag + c.rate));
        calculate_rate_fit(k);
        const PlainFit ref = plain_fit(k);
        EXPECT_NEAR(k.ka, double(ref.ka), 1e-6 * std::fabs(double(ref.ka)) + 1e-9);
        EXPECT_NEAR(k.kb, double(ref.kb), 1e-6 * std::fabs(double(ref.kb)) + 1e-6);
        EXPECT_NEAR(k.dabs_dt, 60 * double(ref.ka), 1e-6 * std::fabs(60 * double(ref.ka)) + 1e-9);
        EXPECT_FLOAT_EQ(k.abs0, float(k.org_data[35]));
    }
}

TEST(KineticFit, DegenerateParametersGiveFiniteResults)
{
    // Values a batch may carry past the dialog's limits.
    const struct {
        int n, lag, rate;
        int used;  // fit points used
    } cases[] = {{1, 2, 15, 2},   {0, 2, 15, 2},  {-3, 2, 15, 2}, {150, 2, 15, 99}, {5, 2, 0, 5},
                 {5, 2, -15, 5},  {2, 2, 1, 2},   {5, 0, 15, 5},  {5, -30, 15, 5},  {99, 9999, 15, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " L " << c.lag << " R " << c.rate);
        KineticState k = defaults();
        k.sampling_number = int16_t(c.n);
        k.lag_time = int16_t(c.lag);
        k.rate_time = int16_t(c.rate);
        for (int p = 0; p <= 280; ++p)
            k.org_data[p] = 0.1 + 0.001 * p;
        calculate_rate_fit(k);
        for (float v : {k.ka, k.kb, k.abs0, k.dabs_dt, k.dc_dt})
            EXPECT_TRUE(std::isfinite(v));
        fill_fit_data(k);
        for (double v : k.fit_data)
            EXPECT_TRUE(std::isfinite(v));
        const std::vector<SampledPoint> points = sampled_points(k, c.n);
        ASSERT_EQ(int(points.size()), c.used);
        for (const SampledPoint& p : points) {
            EXPECT_GE(p.point, 0);
            EXPECT_LE(p.point, 280);
            EXPECT_TRUE(std::isfinite(p.time));
        }
        if (c.rate == 0) {
            // Every fit point at one time: a flat line through their mean.
            EXPECT_EQ(k.ka, 0);
            EXPECT_EQ(k.dabs_dt, 0);
            double mean = 0;
            for (const SampledPoint& p : points)
                mean += p.value / points.size();
            EXPECT_FLOAT_EQ(k.kb, float(mean));
        }
    }
}

TEST(KineticFit, SampledRowsCompareValuesAsShown)
{
    const SampledPoint a{35, 2.0f, 0.1234};
    const SampledPoint b{88, 5.7857f, 0.1226};
    const SampledPoint c{140, 9.5f, 0.1244};
    const SampledPoint d{192, 13.2143f, 0.1200};
    EXPECT_EQ(sampled_row_texts(1, a, nullptr), QStringList({" 1  V", "2.0sec", "0.123A", ""}));
    EXPECT_EQ(sampled_row_texts(2, b, &a)[3], "0.000A");
    EXPECT_EQ(sampled_row_texts(3, c, &b)[3], "0.001A");
    EXPECT_EQ(sampled_row_texts(4, d, &c)[3], "-0.004A");
    EXPECT_EQ(sampled_row_texts(12, d, &c)[0], " 12  V");
}

TEST(KineticFit, SampledPointsAreMarked)
{
    ScriptedPrompts prompts;
    SharedState state;
    KineticState& k = state.kinetic_state;
    set_kinetic_defaults(k);
    k.display_low = 0;
    k.display_high = 3;
    k.org_data.fill(1.5);
    k.org_data[245] = 4.0;  // above the range: the top row
    const std::vector<SampledPoint> points = store_sampled_points(state, 5);
    EXPECT_EQ(k.peak_row_count, 5);
    EXPECT_TRUE(state.peak_rows[0].selected);
    EXPECT_EQ(state.peak_rows[1].x, 88);
    EXPECT_EQ(state.peak_rows[1].y, 160);
    EXPECT_EQ(state.peak_rows[4].y, 20);
    EXPECT_EQ(points.size(), 5u);
    expect_prompts_settled(prompts);
}

TEST(KineticFit, OutputRowTexts)
{
    KineticState k = defaults();
    k.abs0 = 0.1234f;
    k.dabs_dt = 0.4f;
    k.dc_dt = -0.00004f;
    EXPECT_EQ(output_row_texts(1, k), QStringList({" 1  V", "500.00nm", "0.123A", "0.4000", "0.0000"}));
    k.wavelength_text = "1105";
    k.dc_dt = 12.34567f;
    EXPECT_EQ(output_row_texts(100, k), QStringList({" 100  V", "1105.00nm", "0.123A", "0.4000", "12.3457"}));
}

}  // namespace
}  // namespace taviro::test

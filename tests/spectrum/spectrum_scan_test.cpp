// Baseline and sample scans end to end against the simulated instrument: commands, stored
// curve against the true absorbance, live plot, end sequence with automatic zoom and peaks.

#include "scan_fixture.h"
#include "link_texts.h"

#include "spectrum/scan_calc.h"
#include "spectrum/spectrum_display_calc.h"

#include "core/format.h"

#include <cmath>

using namespace taviro;
using namespace taviro::test;

namespace {

class SpectrumScanRun : public ScanFixture {};

TEST_F(SpectrumScanRun, BlankZeroThenBandsReadFindsTheBands)
{
    SpectrumState& s = state.spectrum_state;
    s.auto_zoom = 1;
    s.auto_peak = 1;
    s.auto_valley = 1;
    const auto before = state.spectra[0];

    sim->instrument().set_sample("blank");
    zero();
    ASSERT_TRUE(run([this] { return scan_done() && !state.measuring; }, 5000));
    EXPECT_EQ(sim::command_log_line(sim->instrument().commands().last()), "0a 01 86 13 2a");  // 390..810, Normal
    EXPECT_EQ(s.received_points, 421);
    for (int nm = 320; nm <= 1110; ++nm) {
        const double expected = nm >= 390 && nm <= 810 ? sim->instrument().optics().blank_signal(nm) : before[nm - 320];
        ASSERT_EQ(state.spectra[0][nm - 320], expected) << nm;
    }
    EXPECT_EQ(s.active_curve, -1);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main_form.panels[1], "800nm");
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_TRUE(main_form.calls.contains("toolbar_enable_end_of_run"));

    sim->instrument().set_sample("bands");
    read();
    ASSERT_TRUE(run([this] { return scan_done(); }, 5000));
    EXPECT_EQ(sim::command_log_line(sim->instrument().commands().last()), "0b 01 86 13 2a");
    EXPECT_FALSE(state.measuring);
    EXPECT_EQ(s.curve_count, 1);
    EXPECT_EQ(s.curve_state[1], 2);
    EXPECT_EQ(s.active_curve, 0);
    double worst = 0;
    for (int nm = 390; nm <= 810; ++nm) {
        const double stored = state.spectra[1][nm - 320];
        worst = std::max(worst, std::fabs(stored - sim->instrument().true_absorbance(nm)));
        ASSERT_EQ(window->org_data()[1][nm - 320], stored) << nm;
    }
    EXPECT_LT(worst, 0.002);
    EXPECT_EQ(state.spectra[1][389 - 320], 0);
    EXPECT_EQ(state.spectra[1][811 - 320], 0);

    // Automatic zoom fitted the screen curve; the peaks lie within a column of the band centres.
    EXPECT_NEAR(s.display_high, 1.2, 0.03);
    ASSERT_EQ(s.peak_row_count, 3);
    const int centres[] = {420, 550, 700};
    for (int i = 0; i < 3; ++i) {
        const double centre_column = (centres[i] - 400) * 280.0 / 400;
        EXPECT_LE(std::fabs(state.peak_rows[i].x - centre_column), 1.0) << centres[i];
        EXPECT_EQ(window->fgdPeak->text(i + 1, 0), QString(" %1  V").arg(i + 1));
    }
    EXPECT_EQ(window->fgdPeak->text(2, 1), "550.00nm");
    EXPECT_EQ(s.valley_row_count, 2);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(window->picSpectrum->linTrack[0].visible);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(SpectrumScanRun, LivePlotFollowsEachPointWithoutRedraw)
{
    SpectrumState& s = state.spectrum_state;
    s.auto_peak = 1;
    for (int nm = 390; nm <= 810; ++nm)
        state.spectra[0][nm - 320] = sim->instrument().optics().blank_signal(nm);
    sim->instrument().set_sample("bands");
    read();
    // Halfway (inside the wait window): the plot has reached the column of the last point
    // received, without a redraw (the first column is still the first point's).
    bool seen = false;
    hook = [&] {
        if (seen || s.received_points < 211)
            return;
        seen = true;
        const int last_nm = s.scan_start + s.received_points - 1;
        EXPECT_GE(column_wavelength(s, s.plot_column - 1), last_nm - 2);
        EXPECT_LE(column_wavelength(s, s.plot_column - 1), last_nm);
        EXPECT_TRUE(state.measuring);
        EXPECT_TRUE(link->wait_window_shown());
        EXPECT_FALSE(window->picSpectrum->linTrack[0].visible);
        EXPECT_EQ(main_form.panels[6], "Sample scanning...");
        EXPECT_EQ(main_form.panels[1], format_number(round_to_long(s.plot_column * 400 / 280.0 + 400), "###0nm"));
    };
    ASSERT_TRUE(run([this] { return scan_done(); }, 5000));
    EXPECT_TRUE(seen);
    // Without automatic zoom the peaks come from the live plot's screen curve.
    EXPECT_EQ(s.peak_row_count, 3);
    EXPECT_EQ(window->fgdPeak->text(3, 1), "700.00nm");
    EXPECT_NEAR(s.plot_curve[105], sim->instrument().true_absorbance(550), 0.002);
    EXPECT_EQ(s.display_high, 3);
}

TEST_F(SpectrumScanRun, TwentyOneScansEmptyTheStoreFirst)
{
    SpectrumState& s = state.spectrum_state;
    s.curve_count = 20;
    for (int k = 1; k <= 20; ++k)
        s.curve_state[k] = k == 20 ? 2 : 1;
    state.spectra[5].fill(1.5);
    for (int nm = 390; nm <= 810; ++nm)
        state.spectra[0][nm - 320] = sim->instrument().optics().blank_signal(nm);
    read();
    EXPECT_EQ(s.curve_count, 1);
    EXPECT_EQ(s.curve_state[1], 2);
    EXPECT_EQ(state.spectra[5][300], 0);
    EXPECT_TRUE(state.measuring);  // the toolbar stays off for the scan
    ASSERT_TRUE(run([this] { return scan_done(); }, 5000));
    EXPECT_EQ(s.active_curve, 0);
    // A second scan keeps curve 1 visible and makes curve 2 the active one.
    read();
    EXPECT_EQ(s.curve_state[1], 1);
    EXPECT_EQ(s.curve_state[2], 2);
    ASSERT_TRUE(run([this] { return scan_done(); }, 5000));
    EXPECT_EQ(s.active_curve, 1);
}

// A sample scan that ends without all its points, whatever took them, is not kept: the store
// is put back as the scan found it (twenty curves too, though the scan emptied them), the chart
// shows it again, and late replies change nothing.
TEST_F(SpectrumScanRun, IncompleteScanIsNotKept)
{
    struct Case {
        const char* name;
        int silent_after;  // points sent before the line goes quiet; -1 never
        int drop, garble;  // every n-th reply; these fall on sample points
        int stored;        // curves before the scan
    } const cases[] = {
        {"silent after 100 points", 100, 0, 0, 1},
        {"silent before the last point, after the end sequence ran", 420, 0, 0, 2},
        {"one point dropped", -1, 300, 0, 1},
        {"two points dropped", -1, 150, 0, 0},
        {"points garbled", -1, 0, 200, 1},
        {"twenty curves stored, silent", 200, 0, 0, 20},
    };
    SpectrumState& s = state.spectrum_state;
    s.auto_zoom = 1;
    s.auto_peak = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reset();
        start_sim(11);
        next_tick_ms = LINK_TICK_MS;
        sim->instrument().set_sample("bands");
        sim->instrument().set_silent_after_points(c.silent_after);
        sim->instrument().set_drop_every(c.drop);
        sim->instrument().set_garble_every(c.garble);
        main_form.panels[4] = "On-line";

        window->clear_form();
        for (int nm = 390; nm <= 810; ++nm)
            state.spectra[0][nm - 320] = sim->instrument().optics().blank_signal(nm);
        s.curve_count = int16_t(c.stored);
        for (int k = 1; k <= c.stored; ++k) {
            s.curve_state[k] = k == c.stored ? 2 : 1;
            for (int nm = 390; nm <= 810; ++nm)
                state.spectra[k][nm - 320] = k + nm / 1000.0;
            window->save_org_data(int16_t(k));
            state.spectra[k][500 - 320] += 0.25;  // smoothed: the measured copy differs
        }
        s.active_curve = 0;
        const auto spectra_before = state.spectra;
        const OrgData org_before = window->org_data();
        const auto states_before = s.curve_state;

        // Cut by silence, the silence's box alone tells it: one silence, one box.
        const bool silent = c.silent_after >= 0;
        if (silent)
            prompts.expect(kNoAnswer);
        else
            prompts.expect("The scan was incomplete and was not kept. Please scan again.");
        const std::size_t boxes = 1;
        read();
        ASSERT_TRUE(run([&] { return prompts.shown().size() >= boxes; }, 15000)) << s.received_points;
        ASSERT_EQ(prompts.shown().size(), boxes);
        EXPECT_EQ(prompts.shown()[0].title, silent ? "System Message" : "Warning");

        EXPECT_EQ(state.spectra, spectra_before);
        EXPECT_EQ(window->org_data(), org_before);
        EXPECT_EQ(s.curve_count, c.stored);
        EXPECT_EQ(s.curve_state, states_before);
        EXPECT_EQ(s.active_curve, 0);
        // The chart is the stored curves' again, over the range the parameters give.
        EXPECT_EQ(s.display_high, 3);
        EXPECT_EQ(s.peak_row_count, 0);
        EXPECT_DOUBLE_EQ(s.plot_curve[280], c.stored ? c.stored + 0.8 : 0);
        EXPECT_EQ(main_form.panels[6], "Scan incomplete");
        EXPECT_EQ(main_form.panels[4], silent ? "Off-line" : "On-line");
        EXPECT_FALSE(state.measuring);
        EXPECT_FALSE(link->wait_window_shown());
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_TRUE(window->picSpectrum->linTrack[0].visible);

        // Nothing more comes of it, not even from points that arrive late.
        sim->instrument().set_silent(false);
        run([] { return false; }, 12000);
        window->show_data(sim->instrument().optics().blank_signal(700));
        EXPECT_EQ(prompts.shown().size(), boxes);
        EXPECT_EQ(state.spectra, spectra_before);
        EXPECT_EQ(s.curve_count, c.stored);
        prompts.clear();
    }
}

// A Zero that lost points would shift the range's baseline: row 0 keeps the old one whole.
TEST_F(SpectrumScanRun, IncompleteZeroKeepsTheOldBaseline)
{
    struct Case {
        bool had_baseline;
        const char* box;
    } const cases[] = {
        {true, "The baseline scan was incomplete; the stored baseline was kept."},
        {false, "The baseline scan was incomplete; no baseline was stored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        sim.reset();
        start_sim(11);
        next_tick_ms = LINK_TICK_MS;
        sim->instrument().set_sample("blank");
        sim->instrument().set_drop_every(150);
        for (int nm = 320; nm <= 1110; ++nm)
            state.spectra[0][nm - 320] = c.had_baseline ? 100000 + nm : 0;
        const auto before = state.spectra[0];
        prompts.expect(c.box);
        zero();
        ASSERT_TRUE(run([this] { return !prompts.shown().empty(); }, 3000));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].title, "System Message");
        EXPECT_EQ(state.spectra[0], before);
        EXPECT_EQ(main_form.panels[6], "Scan incomplete");
        EXPECT_FALSE(state.measuring);
        EXPECT_FALSE(link->wait_window_shown());
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        prompts.clear();
    }
}

TEST(ScanPoint, ConversionLimits)
{
    struct Case {
        double sample, dark, baseline, abs, pt;
    } cases[] = {
        {1000, 1000, 101000, 4.5, 0},          // signal equal to the dark value
        {1010, 1000, 101000, 4.0, 0.01},       // T = 0.0001
        {251000, 1000, 101000, -0.3, 120},     // T = 2.5
        {51000, 1000, 101000, std::log10(2.0), 50},
        {900, 1000, 101000, 4.5, 0},           // below dark
        {5000, 1000, 1000, 4.5, 0},            // no light in the reference
    };
    for (const Case& c : cases) {
        const ReadingConversion p = convert_sample_point(c.sample, c.dark, c.baseline);
        EXPECT_NEAR(p.absorbance, c.abs, 1e-12) << c.sample;
        EXPECT_NEAR(p.percent_t, c.pt, 1e-9) << c.sample;
        EXPECT_EQ(p.signal, c.sample - c.dark);
    }
}

}  // namespace

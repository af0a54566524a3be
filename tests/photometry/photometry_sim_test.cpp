// Zero and Read against the simulated instrument on the in-memory line, through the real link
// and reply dispatcher: the table must agree with the sample's true absorbance.
#include "photometry_sim_fixture.h"
#include "link_texts.h"

#include "platform/grid.h"
#include "core/format.h"
#include "photometry/photometry_calc.h"

#include <cmath>

namespace taviro::test {
namespace {

// Runs Zero and Read from the toolbar through the real link to a simulated instrument and checks
// the table, the status panels and the reading flags. Each run is stepped one simulated
// millisecond at a time, with a link tick every 50 ms, until the window reports that no run is
// active. The first test compares the readings with the sample's true absorbance; the second
// silences the instrument part way and checks what is kept.
TEST_F(PhotometrySim, ZeroThenReadAgreesWithTheSample)
{
    PhotometryState& p = state.photometry_state;
    p.cycle_number = 2;
    p.cycle_interval = 1;  // readings keep streaming through the pause
    p.advanced_equation = 1;
    // Makes R the first wavelength's reading minus the third's; the zeros leave the second pair
    // out.
    p.equation_wl1 = 1;
    p.equation_op1 = 1;
    p.equation_wl2 = 3;
    p.equation_wl3 = 0;
    p.equation_wl4 = 0;
    const std::array<double, 3> nm{420, 550, 700};
    p.wavelength_count = 3;
    for (int i = 0; i < 3; ++i)
        p.wavelength[i] = nm[i];
    win().clear_form();
    win().set_interval_unit_ms(5);

    // Zeroing on the blank fills row 1, so the two read cycles that follow land in rows 2 and 3.
    ASSERT_TRUE(sim->instrument().set_sample("blank"));
    toolbar_zero();
    ASSERT_TRUE(run_to_end(20000));
    EXPECT_EQ(win().fgdData->text(1, 0), " 1  V Zero");
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(win().fgdData->text(1, c), "0.000") << c;
    EXPECT_EQ(main_form.panels[6], "OK");

    ASSERT_TRUE(sim->instrument().set_sample("bands"));
    toolbar_read();
    ASSERT_TRUE(run_to_end(40000));
    for (int row = 2; row <= 3; ++row) {
        EXPECT_EQ(win().fgdData->text(row, 0), QString(" %1  V").arg(row));
        for (int c = 1; c <= 3; ++c) {
            const double truth = sim->instrument().true_absorbance(nm[c - 1]);
            EXPECT_NEAR(val(win().fgdData->text(row, c)), truth, 0.002) << row << " " << nm[c - 1];
        }
        // R must equal the difference of the readings as shown in the table, so the tolerance only
        // covers floating point.
        const double r = val(win().fgdData->text(row, 1)) - val(win().fgdData->text(row, 3));
        EXPECT_NEAR(val(win().fgdData->text(row, 4)), r, 1e-9);
    }
    // Three zero readings plus two cycles of three make 9. Indexes 0 to 2 belong to the zero run,
    // and 3 is the first sample reading.
    EXPECT_EQ(p.reading_count, 9);
    EXPECT_TRUE(main_form.calls.contains("toolbar_enable_stop"));  // the pause ran
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_EQ(main_form.calls.last(), "toolbar_enable_end_of_run");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_FALSE(state.reading_flags[3].zero_reading);
    EXPECT_TRUE(state.reading_flags[2].zero_reading);
}

// A silent instrument ends the run after 10 s: the row it cut, or labelled for a reading that
// never came, is empty again; whole rows keep their readings and label; panel 6 says the run stopped.
TEST_F(PhotometrySim, SilenceEndsTheRunAndTakesBackTheRowItCut)
{
    struct Case {
        int readings_before_silence;
        // With two wavelengths to a row, the count is cut back to whole rows: 1 becomes 0 and 3
        // becomes 2.
        int kept;
        QStringList labels;  // rows 1 and 2
    } const cases[] = {
        {0, 0, {"", ""}},
        {1, 0, {"", ""}},
        {2, 2, {" 1  V", ""}},
        {3, 2, {" 1  V", ""}},
    };
    PhotometryState& p = state.photometry_state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readings_before_silence);
        p.cycle_number = 2;
        p.cycle_interval = 0;
        p.wavelength_count = 2;
        p.wavelength[0] = 420;
        p.wavelength[1] = 550;
        win().clear_form();
        // The instrument is shared by the cases, so the silence of the one before must be lifted.
        sim->instrument().set_silent(false);
        prompts.expect(kNoAnswer);
        toolbar_read();
        int ticks = 0;
        // 15 s leaves room for the 10 s of silence that end the run.
        ASSERT_TRUE(sim->run_until([this] { return !win().run_active(); }, 15000, 1.0,
                                   [&](double now_ms) {
                                       // With 0 readings the instrument falls silent at the first
                                       // step.
                                       if (p.reading_count >= c.readings_before_silence)
                                           sim->instrument().set_silent(true);
                                       if (static_cast<int>(now_ms / 50) > ticks) {
                                           ticks = static_cast<int>(now_ms / 50);
                                           link->tick();
                                       }
                                   }));
        EXPECT_EQ(p.reading_count, c.kept);
        // The first reading not kept belongs here: row 1 when none is kept, row 2 when two are.
        EXPECT_EQ(win().fgdData->text(reading_row(c.kept, 2), 1), "");
        // Only where a reading was taken back is there a value to clear from the panel.
        if (c.kept < c.readings_before_silence) {
            EXPECT_EQ(main_form.panels[2], "") << "the cut row's reading stood in panel 2";
        }
        EXPECT_EQ(win().fgdData->text(1, 0), c.labels[0]);
        EXPECT_EQ(win().fgdData->text(2, 0), c.labels[1]);
        EXPECT_EQ(main_form.panels[6], "Stopped");
        EXPECT_EQ(main_form.panels[4], "Off-line");
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_EQ(main_form.calls.last(), "toolbar_enable_end_of_run");
        // Drops this case's prompts so that they do not count in the next.
        prompts.clear();
    }
}

}  // namespace
}  // namespace taviro::test

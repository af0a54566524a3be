// The result window and its run, fed with readings directly: sequencing, labels, the equation
// column, row selection, the 1000-reading cap and the cycle pause with Stop.
#include "photometry_fixture.h"

#include "core/link_helpers.h"
#include "link/protocol.h"
#include "platform/grid.h"
#include "ticks.h"

#include <QCloseEvent>
#include <QTimer>
#include <QtTest/QTest>

namespace taviro::test {
namespace {

class PhotometryRun : public PhotometryFixture {
protected:
    PhotometryRun()
    {
        main_form.on_send_message = [this](int16_t c) {
            if (c == CMD_GOTO_READ)
                targets.push_back(state.target_wavelength);
        };
        // Band 2 (460-559 nm) and band 3 (560-759 nm) darks, as the gain table leaves them.
        state.band_dark = {100, 100, 1000, 2000, 100};
    }

    void set_wavelengths(std::initializer_list<double> nm)
    {
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = static_cast<int16_t>(nm.size());
        int i = 0;
        for (double w : nm)
            p.wavelength[i++] = w;
        win().clear_form();
    }
    // Reference signal at nm, and a raw reading of absorbance a there.
    void set_reference(double nm, double ref) { state.reference_signal[static_cast<int>(nm) - 320] = ref; }
    double raw_for(double a)
    {
        const double dark = get_band_dark(state);
        const double ref = state.reference_signal[state.target_wavelength_nm - 320];
        return dark + (ref - dark) * std::pow(10.0, -a);
    }
    QString last_call() const { return main_form.calls.isEmpty() ? QString() : main_form.calls.last(); }

    std::vector<double> targets;
};

TEST_F(PhotometryRun, ZeroRunWithOneWavelength)
{
    set_wavelengths({500});
    toolbar_zero();
    ASSERT_EQ(main_form.sent, (std::vector<int16_t>{CMD_READ_DARK}));
    EXPECT_EQ(main_form.panels[2], "0.000A");
    win().read();  // the dispatcher, after the fourth dark value
    EXPECT_EQ(main_form.sent.back(), CMD_GOTO_READ);
    EXPECT_EQ(state.target_wavelength_nm, 500);
    win().show_data(51234.4);
    EXPECT_EQ(state.reference_signal[180], 51234.0);
    EXPECT_EQ(win().fgdData->text(1, 1), "0.000");
    EXPECT_EQ(win().fgdData->text(1, 0), " 1  V Zero");
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_EQ(last_call(), "toolbar_enable_end_of_run");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_FALSE(state.photometry_state.zeroing);
    EXPECT_TRUE(state.reading_flags[0].zero_reading);
    EXPECT_NEAR(state.photometry_state.percent_t, 100.0, 1e-9);
}

TEST_F(PhotometryRun, ReadFillsRowsCycleByCycleWithTheEquation)
{
    PhotometryState& p = state.photometry_state;
    p.cycle_number = 2;
    p.advanced_equation = 1;
    p.equation_wl1 = 1;
    p.equation_wl2 = 3;
    p.equation_op1 = 1;  // R = 1 * (WL1 - WL3) + 2 * (WL2 + 0)
    p.equation_op2 = 0;
    p.equation_k2 = 2;
    p.equation_wl3 = 2;
    p.equation_wl4 = 0;
    set_wavelengths({500, 600, 520});
    set_reference(500, 101000);
    set_reference(600, 52000);
    set_reference(520, 11000);
    toolbar_read();
    EXPECT_EQ(main_form.calls.first(), "toolbar_enable_function");  // the window's load
    EXPECT_EQ(last_call(), "toolbar_disable_function");
    const double abs_in[2][3] = {{0.5, 1.25, 0.1}, {2.0, 0.0, 0.75}};
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int i = 0; i < 3; ++i)
            win().show_data(raw_for(abs_in[cycle][i]));
    EXPECT_EQ(targets, (std::vector<double>{500, 600, 520, 500, 600, 520}));
    const QStringList row1{" 1  V", "0.500", "1.250", "0.100", "2.900"};
    const QStringList row2{" 2  V", "2.000", "0.000", "0.750", "1.250"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(win().fgdData->text(1, c), row1[c]) << c;
        EXPECT_EQ(win().fgdData->text(2, c), row2[c]) << c;
    }
    EXPECT_EQ(main_form.panels[2], "0.750A");
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_EQ(last_call(), "toolbar_enable_end_of_run");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(p.reading_count, 6);

    // A later Read continues in row 3.
    toolbar_read();
    EXPECT_EQ(targets.back(), 500);
    EXPECT_EQ(win().fgdData->text(3, 0), " 3  V");
    win().show_data(raw_for(0.2));
    EXPECT_EQ(win().fgdData->text(3, 1), "0.200");
}

TEST_F(PhotometryRun, PercentTAndFactorModes)
{
    PhotometryState& p = state.photometry_state;
    p.advanced_equation = 1;
    p.equation_wl1 = 1;
    p.equation_wl2 = 2;
    p.equation_op1 = 0;
    p.equation_wl3 = 0;
    p.equation_wl4 = 0;
    p.measure_mode = 1;
    set_wavelengths({500, 500});
    set_reference(500, 11000);
    toolbar_read();
    win().show_data(raw_for(std::log10(1 / 0.12344)));  // 12.344 %T
    win().show_data(raw_for(std::log10(1 / 0.5)));
    EXPECT_EQ(win().fgdData->text(1, 1), "12.34");
    EXPECT_EQ(win().fgdData->text(1, 3), "62.34");  // from the rounded cell texts
    EXPECT_EQ(main_form.panels[2], "50.00%T");

    p.measure_mode = 2;
    p.factor = 10000;
    win().clear_form();
    toolbar_read();
    win().show_data(raw_for(3.5));  // capped at 3.000
    win().show_data(raw_for(0.0001));
    EXPECT_EQ(win().fgdData->text(0, 0), "No. (Unit=None)");
    EXPECT_EQ(win().fgdData->text(1, 1), "30000.00");
    EXPECT_EQ(win().fgdData->text(1, 2), "0.000");
    EXPECT_EQ(win().fgdData->text(1, 3), "30000.000");  // the last value had three decimals
    EXPECT_EQ(main_form.panels[2], "0.000C");
}

TEST_F(PhotometryRun, RowClickTogglesCompleteRowsOnly)
{
    set_wavelengths({500, 500});
    set_reference(500, 11000);
    toolbar_zero();
    win().read();
    win().show_data(11000);
    win().show_data(11000);
    toolbar_read();
    win().show_data(raw_for(0.3));  // row 2 incomplete
    Grid* g = win().fgdData;
    emit g->cell_clicked(1, 2);
    EXPECT_EQ(g->text(1, 0), " 1  X Zero");
    EXPECT_FALSE(state.reading_flags[0].selected);
    EXPECT_FALSE(state.reading_flags[1].selected);
    emit g->cell_clicked(1, 1);
    EXPECT_EQ(g->text(1, 0), " 1  V Zero");
    EXPECT_TRUE(state.reading_flags[1].selected);
    for (int row : {0, 2, 5}) {
        emit g->cell_clicked(row, 1);
        EXPECT_EQ(g->text(2, 0), " 2  V");
        EXPECT_TRUE(state.reading_flags[2].selected);
    }
}

// Every row holds the readings of one run, whole or not at all. A Read of two cycles cut after the
// first reading of its second row keeps its first row and takes the cut one back: cells, label,
// flags, reading count and panel 2. A zero then fills that row; one without light at the second
// wavelength keeps only that wavelength's reference, as taken, and takes its row back as well.
// Earlier rows stay as they were, and the next Read starts at the row's first wavelength.
TEST_F(PhotometryRun, RowsCutShortAreTakenBackWholeAndTheNextRunStartsThem)
{
    PhotometryState& p = state.photometry_state;
    p.advanced_equation = 1;
    p.equation_wl1 = 1;
    p.equation_wl2 = 2;
    p.equation_wl3 = 0;
    p.equation_wl4 = 0;
    set_wavelengths({500, 600});
    set_reference(500, 11000);
    set_reference(600, 12000);
    toolbar_zero();
    win().read();
    win().show_data(11200);
    EXPECT_EQ(state.reference_signal[500 - 320], 11000) << "stored before the zero's row was whole";
    win().show_data(12100);
    EXPECT_EQ(state.reference_signal[500 - 320], 11200);
    EXPECT_EQ(state.reference_signal[600 - 320], 12100);

    p.cycle_number = 2;
    toolbar_read();
    win().show_data(raw_for(0.5));
    win().show_data(raw_for(0.25));
    win().show_data(raw_for(0.75));  // the second cycle's first reading
    ASSERT_EQ(main_form.panels[2], "0.750A");
    win().instrument_silent();
    Grid* g = win().fgdData;
    auto row = [g](int r) { return QStringList{g->text(r, 0), g->text(r, 1), g->text(r, 2), g->text(r, 3)}; };
    const QStringList row1{" 1  V Zero", "0.000", "0.000", "0.000"};
    const QStringList row2{" 2  V", "0.500", "0.250", "0.250"};
    const QStringList empty{"", "", "", ""};
    ASSERT_EQ(row(1), row1);
    ASSERT_EQ(row(2), row2);
    EXPECT_EQ(row(3), empty);
    EXPECT_EQ(p.reading_count, 4);
    EXPECT_FALSE(state.reading_flags[4].selected);
    EXPECT_EQ(main_form.panels[2], "");
    EXPECT_FALSE(win().run_active());

    toolbar_zero();
    win().read();
    ASSERT_EQ(state.target_wavelength_nm, 500) << "the zero did not start a row";
    ASSERT_EQ(g->text(3, 0), " 3  V Zero");
    win().show_data(11500);
    EXPECT_EQ(g->text(3, 1), "0.000");
    EXPECT_EQ(state.reference_signal[500 - 320], 11200) << "stored before the zero's row was whole";
    ASSERT_EQ(state.target_wavelength_nm, 600);
    prompts.expect("Zero failed: there was no light at this wavelength.");
    win().show_data(2050);  // 50 counts above the band's dark
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(state.reference_signal[600 - 320], 2050);  // kept as taken
    EXPECT_EQ(state.reference_signal[500 - 320], 11200);
    EXPECT_EQ(row(1), row1);
    EXPECT_EQ(row(2), row2);
    EXPECT_EQ(row(3), empty);
    EXPECT_EQ(p.reading_count, 4);
    EXPECT_FALSE(state.reading_flags[4].selected);
    EXPECT_FALSE(state.reading_flags[4].zero_reading);
    EXPECT_EQ(main_form.panels[2], "");
    EXPECT_EQ(main_form.panels[6], "Zero failed, no light!");
    EXPECT_EQ(last_call(), "toolbar_enable_end_of_run");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_FALSE(p.zeroing);
    EXPECT_FALSE(win().run_active());

    toolbar_read();
    EXPECT_EQ(state.target_wavelength_nm, 500);
    EXPECT_EQ(g->text(3, 0), " 3  V");
}

// The window closed in the middle of a row ends the run as silence does: the row goes.
TEST_F(PhotometryRun, ClosingTheWindowMidRowTakesTheRowBack)
{
    set_wavelengths({500, 600, 520});
    set_reference(500, 11000);
    set_reference(600, 12000);
    set_reference(520, 11000);
    toolbar_read();
    win().show_data(raw_for(0.5));
    win().show_data(raw_for(0.25));
    win().close();
    EXPECT_EQ(state.photometry_state.reading_count, 0);
    for (int c = 0; c <= 3; ++c)
        EXPECT_EQ(win().fgdData->text(1, c), "") << c;
    EXPECT_FALSE(state.reading_flags[0].selected);
    EXPECT_EQ(main_form.panels[2], "");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
}

TEST_F(PhotometryRun, TableGrowsByTwentyRows)
{
    set_wavelengths({500, 500, 500});
    state.photometry_state.cycle_number = 20;
    set_reference(500, 11000);
    toolbar_read();
    for (int i = 0; i < 56; ++i)
        win().show_data(11000);
    EXPECT_EQ(win().fgdData->rows(), 20);
    win().show_data(11000);
    EXPECT_EQ(win().fgdData->rows(), 40);
}

TEST_F(PhotometryRun, ReadingCapEndsTheRunWithAWarning)
{
    PhotometryState& p = state.photometry_state;
    p.cycle_number = 99;
    set_wavelengths({500, 510, 520, 530, 540, 550, 560, 570, 580, 590});
    for (int nm = 500; nm <= 590; nm += 10)
        set_reference(nm, 11000);
    toolbar_read();
    for (int i = 0; i < 990; ++i)
        win().show_data(11000);
    EXPECT_EQ(p.reading_count, 990);
    EXPECT_EQ(main_form.panels[6], "OK");

    prompts.expect("The number of readings has reached 1000, the run is stopped.");
    main_form.sent.clear();
    toolbar_read();
    for (int i = 0; i < 10; ++i)
        win().show_data(11000);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(p.reading_count, 1000);
    EXPECT_EQ(main_form.sent.size(), 10u);  // no command after the thousandth reading
    EXPECT_EQ(win().fgdData->text(100, 10), "0.000");
    EXPECT_EQ(last_call(), "toolbar_enable_end_of_run");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    win().show_data(11000);  // a stray reading changes nothing
    EXPECT_EQ(p.reading_count, 1000);

    // Read on a full table shows the box and reads nothing; so does Zero.
    prompts.expect("has reached 1000");
    prompts.expect("has reached 1000");
    main_form.sent.clear();
    toolbar_read();
    toolbar_zero();
    EXPECT_TRUE(main_form.sent.empty());
    EXPECT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(last_call(), "toolbar_enable_end_of_run");
    EXPECT_FALSE(p.zeroing);
}

// With three wavelengths the last whole row ends at reading 999: the run stops there with the
// box rather than begin a row it cannot finish, and a Read after it sends nothing.
TEST_F(PhotometryRun, ReadingCapStopsAtTheLastWholeRow)
{
    PhotometryState& p = state.photometry_state;
    p.cycle_number = 99;
    set_wavelengths({500, 510, 520});
    for (int nm : {500, 510, 520})
        set_reference(nm, 11000);
    prompts.expect("The number of readings has reached 1000, the run is stopped.");
    for (int run = 0; run < 4; ++run) {
        toolbar_read();
        for (int i = 0; i < 3 * 99 && win().run_active(); ++i)
            win().show_data(11000);
    }
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(p.reading_count, 999);
    EXPECT_EQ(win().fgdData->text(333, 3), "0.000");
    EXPECT_EQ(win().fgdData->text(334, 0), "");
    EXPECT_EQ(win().fgdData->text(334, 1), "");
    EXPECT_FALSE(win().run_active());

    prompts.expect("has reached 1000");
    main_form.sent.clear();
    toolbar_read();
    EXPECT_TRUE(main_form.sent.empty());
    EXPECT_EQ(p.reading_count, 999);
}

TEST_F(PhotometryRun, CyclePauseRoutesHomeAndResumes)
{
    PhotometryState& p = state.photometry_state;
    p.cycle_number = 2;
    p.cycle_interval = 3;
    const int unit_ms = 10;  // the interval's second, shortened
    win().set_interval_unit_ms(unit_ms);
    set_wavelengths({500, 600});
    set_reference(500, 11000);
    set_reference(600, 12000);
    toolbar_read();
    win().show_data(11000);
    win().show_data(12000);
    EXPECT_TRUE(win().waiting_interval());
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(last_call(), "toolbar_enable_stop");
    EXPECT_EQ(targets.size(), 2u);
    win().show_data(11000);  // streamed during the pause: not stored
    EXPECT_EQ(p.reading_count, 2);

    // The pause ends with its interval: counted in its own units on the same event loop, which a
    // loaded machine stretches alike.
    ASSERT_TRUE(wait_within_beats([this] { return !win().waiting_interval(); }, unit_ms, p.cycle_interval + 2))
        << "the pause outlasted its interval";
    EXPECT_EQ(state.reply_route, ROUTE_PHOTOMETRY);
    EXPECT_EQ(last_call(), "toolbar_disable_function");
    EXPECT_EQ(targets, (std::vector<double>{500, 600, 500}));
    win().show_data(11000);
    win().show_data(12000);
    EXPECT_EQ(p.reading_count, 4);
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_FALSE(win().run_active());
}

TEST_F(PhotometryRun, StopOrCloseDuringThePauseEndsTheRun)
{
    PhotometryState& p = state.photometry_state;
    p.cycle_number = 3;
    p.cycle_interval = 1;
    const int unit_ms = 100;
    win().set_interval_unit_ms(unit_ms);
    set_wavelengths({500});
    set_reference(500, 11000);

    for (bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "close" : "stop");
        targets.clear();
        toolbar_read();
        win().show_data(11000);
        ASSERT_TRUE(win().waiting_interval());
        // The Stop comes from the event loop within the pause, and the run ends with it, not
        // when the pause would have ended.
        bool ended_at_the_stop = false;
        QTimer::singleShot(20, &win(), [this, by_close, &ended_at_the_stop] {
            if (by_close)
                win().close();
            else
                win().stop_now();  // the toolbar's Stop
            ended_at_the_stop = !win().run_active();
        });
        ASSERT_TRUE(wait_within_beats([this] { return !win().run_active(); }, unit_ms, p.cycle_interval + 2))
            << "the run went on";
        EXPECT_TRUE(ended_at_the_stop);
        EXPECT_FALSE(win().waiting_interval());
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_EQ(last_call(), "toolbar_enable_end_of_run");
        EXPECT_EQ(targets.size(), 1u);
        EXPECT_EQ(state.current_function, by_close ? FUNC_IDLE : FUNC_PHOTOMETRY);
    }
    // A toolbar Stop that only gives the photometry state back ends the run when the pause ends.
    targets.clear();
    toolbar_read();
    win().show_data(11000);
    ASSERT_TRUE(win().waiting_interval());
    main_form.toolbar_enable_end_of_run();
    ASSERT_TRUE(wait_within_beats([this] { return !win().run_active(); }, unit_ms, p.cycle_interval + 2))
        << "the run outlasted the pause";
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(targets.size(), 1u);

    // No command follows once the pause would have ended: timers fire in the order they are due,
    // so the pause's would fire before one set now for twice its length.
    bool past_the_pause = false;
    QTimer::singleShot(200, [&] { past_the_pause = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return past_the_pause; }, kPatientMs));
    EXPECT_EQ(targets.size(), 1u);
}

}  // namespace
}  // namespace taviro::test

// Spectrum batches: curve rows renumbered without hidden curves, the round trip into the real
// result window, scoping by function, and damaged curve rows.
#include "storage_fixture.h"

#include "core/batch_values.h"

#include <cmath>

namespace taviro::test {
namespace {

class SpectrumStorage : public StorageFixture {
protected:
    SpectrumStorage()
    {
        // Lets the constructor select the function without its setup dialog, so the list of shown
        // dialogs starts out empty.
        state.spectrum_state.skip_dialog_once = true;
        host.select_function(FUNC_SPECTRUM);
        host.calls.clear();
    }

    // Curves 1..count over the current range; curve c at w nm holds c + w / 1000 + 1/3.
    void fill_curves(int count, std::initializer_list<int16_t> states)
    {
        frmSpectrum* w = host.frm_spectrum.get();
        w->clear_form();
        SpectrumState& s = state.spectrum_state;
        // Curves count from 1, so entry 0 of the state array is left alone. In these tests 0 is a
        // hidden curve, 1 a shown one and 2 the active one.
        int c = 1;
        for (int16_t st : states)
            s.curve_state[c++] = st;
        for (c = 1; c <= count; ++c) {
            for (int nm = s.scan_start; nm <= s.scan_stop; ++nm)
                state.spectra[c][nm - kGridFirstNm] = value(c, nm);
            // Copies the curve as the window's unprocessed data, so it must follow the loop that
            // fills the values.
            w->save_org_data(int16_t(c));
        }
        s.curve_count = int16_t(count);
    }
    // The added third has no finite binary or decimal form, so the rounding to 15 digits on
    // storage really changes the value.
    static double value(int c, int nm) { return c + nm / 1000.0 + 1.0 / 3.0; }
    // The value a stored curve point comes back as: 15 significant digits.
    static double stored(double v)
    {
        // Runs the value through the same text conversion both ways, so expected values carry the
        // same rounding as loaded ones and can be compared exactly.
        double back = 0;
        EXPECT_TRUE(double_from_text(double_text(v), &back));
        return back;
    }
};

TEST_F(SpectrumStorage, HiddenCurveIsLeftOutAndOthersRenumbered)
{
    // The row counts and limits below rest on this default range, so the test stops here if it
    // differs.
    ASSERT_EQ(state.spectrum_state.scan_start, 390);
    fill_curves(3, {1, 0, 2});
    save(true, "three");
    EXPECT_EQ(count("data WHERE ParaType='P'"), 21);
    // One row per nanometre with both ends included: 810 - 390 + 1 = 421 for each of the two
    // curves that are not hidden.
    EXPECT_EQ(rows("SELECT DataSet, COUNT(*), MIN(ParaSeqNo), MAX(ParaSeqNo) FROM data WHERE ParaType='D' "
                   "GROUP BY DataSet ORDER BY DataSet"),
              QStringList({"1|421|390|810", "2|421|390|810"}));
    // DataSet 2 is the former curve 3, stored to 15 significant digits.
    const QString v = rows("SELECT ParaValue FROM data WHERE DataSet=2 AND ParaSeqNo=555").value(0);
    EXPECT_EQ(v, "3.88833333333333");

    // Load into a changed state: two curves come back, the last one active.
    state.spectrum_state.start_wavelength = 600;
    state.spectrum_state.curve_state[3] = 1;
    host.unload();
    load(true, "three");
    const SpectrumState& s = state.spectrum_state;
    EXPECT_TRUE(setup_dialogs_shown.isEmpty());
    EXPECT_EQ(s.start_wavelength, 400);
    EXPECT_EQ(s.scan_start, 390);
    EXPECT_EQ(s.curve_count, 2);
    // The active curve is counted from 0 while the curves are counted from 1, so curve 2 is active
    // as 1.
    EXPECT_EQ(s.active_curve, 1);
    EXPECT_EQ(s.curve_state[1], 1);
    EXPECT_EQ(s.curve_state[2], 2);
    EXPECT_EQ(state.spectra[1][450 - 320], stored(value(1, 450)));
    EXPECT_EQ(state.spectra[2][810 - 320], stored(value(3, 810)));
    // One point past the end of the scan must stay zero.
    EXPECT_EQ(state.spectra[2][811 - 320], 0);
    // The loaded values are also the unprocessed copy.
    EXPECT_EQ(host.frm_spectrum->org_data()[2][700 - 320], stored(value(3, 700)));
    EXPECT_EQ(main_form.calls.last(), "toolbar_enable_end_of_run");
    EXPECT_EQ(main_form.panel_text(6), "Load data completed!");
}

TEST_F(SpectrumStorage, AllCurvesHiddenLoadsSetupWithoutCurves)
{
    fill_curves(2, {0, 0});
    save(true, "none");
    EXPECT_EQ(count("data WHERE ParaType='D'"), 0);
    // Leaves one visible curve in memory, so the load must clear it to arrive at no curves and an
    // active curve of -1.
    fill_curves(1, {2});
    load(true, "none");
    EXPECT_EQ(state.spectrum_state.curve_count, 0);
    EXPECT_EQ(state.spectrum_state.active_curve, -1);
    EXPECT_EQ(state.spectra[1][100], 0);
}

TEST_F(SpectrumStorage, ParameterAndDataBatchesGiveTheSameSetup)
{
    SpectrumState& s = state.spectrum_state;
    s.start_wavelength = 330;
    s.stop_wavelength = 1100;
    s.measure_mode = 1;
    s.low_value = 0.5;
    s.high_value = 100 + 1.0 / 3.0;  // stored to 15 significant digits
    s.scan_speed = 2;
    s.print_read_data = 0;
    host.report_box(FUNC_SPECTRUM, 1)->setText("Sample 'A' ");
    // Has to follow the new wavelengths and precede fill_curves: it brings the scan range in line
    // with them, 320 to 1110 nm, and the curves are filled over that range.
    host.frm_spectrum->init();
    fill_curves(20, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    save(true, "both");
    save(false, "both");
    // The scan reaches 10 nm beyond each end of 330 to 1100, so a curve has 1110 - 320 + 1 = 791
    // points.
    EXPECT_EQ(count("data WHERE ParaType='D'"), 20 * 791);
    const SpectrumState saved = s;

    // Wiped before each load, so every value checked later must come from that batch.
    s = {};
    load(false, "both");
    EXPECT_EQ(setup_dialogs_shown, QStringList({"taviro::dlgSpectrum"}));
    EXPECT_EQ(s.curve_count, 0);  // a parameter load clears the curves
    // Copied now, because the data load below writes into the same object.
    const SpectrumState from_parameter = s;

    s = {};
    load(true, "both");
    // The cast gives both pointers the same const type; a braced list of two different pointer
    // types would not compile here.
    for (const SpectrumState* x : {&from_parameter, static_cast<const SpectrumState*>(&s)}) {
        EXPECT_EQ(x->start_wavelength, 330);
        EXPECT_EQ(x->stop_wavelength, 1100);
        EXPECT_EQ(x->measure_mode, 1);
        EXPECT_EQ(x->low_value, 0.5);
        EXPECT_EQ(x->high_value, stored(saved.high_value));
        EXPECT_EQ(x->scan_speed, 2);
        EXPECT_EQ(x->print_read_data, 0);
        EXPECT_EQ(x->report_text[1], "Sample 'A' ");
    }
    EXPECT_EQ(s.curve_count, 20);
    EXPECT_EQ(state.spectra[20][0], stored(value(20, 320)));
    // Index 790 is 1110 nm, the last point of the widest scan.
    EXPECT_EQ(state.spectra[1][790], stored(value(1, 1110)));
}

// Curve rows stored in another order than written (a file edited or copied elsewhere) still
// load in DataSet, wavelength order: the curve count comes from the last curve row.
TEST_F(SpectrumStorage, CurveRowsStoredInAnyOrderLoadInCurveOrder)
{
    // Fully reversed, interleaved so that the curves alternate at each wavelength, and scattered
    // in a way that repeats on every run.
    const char* orders[] = {"rowid DESC", "ParaSeqNo, DataSet", "(rowid * 7919) % 1009"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        // The same batch name is used in each round and would otherwise be refused.
        exec_sql("DELETE FROM data");
        fill_curves(3, {1, 1, 2});
        save(true, "mixed");
        // The rows are moved out and inserted again because SQLite numbers them as they arrive;
        // that makes the chosen order the physical one.
        ASSERT_TRUE(exec_sql(QStringLiteral("CREATE TEMP TABLE moved AS SELECT * FROM data WHERE ParaType='D' "
                                            "ORDER BY %1").arg(order)));
        ASSERT_TRUE(exec_sql("DELETE FROM data WHERE ParaType='D'"));
        ASSERT_TRUE(exec_sql("INSERT INTO data SELECT * FROM moved"));
        ASSERT_TRUE(exec_sql("DROP TABLE moved"));
        // Puts another single curve in memory, so the three expected curves can only come from the
        // load.
        fill_curves(1, {2});
        host.unload();
        load(true, "mixed");
        const SpectrumState& s = state.spectrum_state;
        EXPECT_EQ(s.curve_count, 3);
        EXPECT_EQ(s.active_curve, 2);
        EXPECT_EQ(s.curve_state[3], 2);
        for (int c = 1; c <= 3; ++c)
            for (const int nm : {390, 391, 600, 810})
                EXPECT_EQ(state.spectra[c][nm - kGridFirstNm], stored(value(c, nm))) << c << " " << nm;
        EXPECT_EQ(main_form.panel_text(6), "Load data completed!");
    }
}

TEST_F(SpectrumStorage, DamagedCurveRowsAreRefused)
{
    // In turn: a curve number above 20, a curve number below 1, a wavelength past 1110 nm, a
    // decimal comma, a wavelength setting of 2000 and a missing last parameter row.
    const char* damages[] = {
        "UPDATE data SET DataSet=21 WHERE ParaType='D' AND ParaSeqNo=400",
        "UPDATE data SET DataSet=0 WHERE ParaType='D' AND ParaSeqNo=400",
        "UPDATE data SET ParaSeqNo=1111 WHERE ParaType='D' AND ParaSeqNo=810",
        "UPDATE data SET ParaValue='1,5' WHERE ParaType='D' AND ParaSeqNo=500",
        "UPDATE data SET ParaValue='2000' WHERE ParaType='P' AND ParaSeqNo=2",
        "DELETE FROM data WHERE ParaType='P' AND ParaSeqNo=21",
    };
    fill_curves(1, {2});
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        exec_sql("DELETE FROM data");
        state.spectrum_state.curve_count = 1;
        save(true, "bad");
        ASSERT_TRUE(exec_sql(damage));
        host.calls.clear();
        prompts.expect("The batch is damaged and was not loaded.");
        load(true, "bad");
        EXPECT_TRUE(host.calls.isEmpty());
        EXPECT_EQ(state.spectrum_state.curve_count, 1);
        // Compared with the raw value and not with stored(): a curve that had been reloaded would
        // show the rounding to 15 digits.
        EXPECT_EQ(state.spectra[1][100], value(1, 420));
    }
}

TEST_F(SpectrumStorage, BatchesOfOtherFunctionsAreNeitherFoundNorRefused)
{
    fill_curves(1, {2});
    save(true, "shared");
    // Set directly, without selecting through the host, so the photometry table and its count are
    // filled by hand next.
    state.current_function = FUNC_PHOTOMETRY;
    host.photometry(true)->fgdData->set_text(1, 1, "0.5");
    state.photometry_state.reading_count = 1;
    save(true, "shared");  // no refusal: the name belongs to the spectrum
    EXPECT_EQ(count("data WHERE FunctionName='PHOTOMETRY'"), 27 + 1);

    // A data load of a name stored only for another function or only as parameters does nothing.
    state.current_function = FUNC_SPECTRUM;
    save(false, "paronly");
    host.calls.clear();
    // Called directly with a name that exists only in the parameter table; no prompt is queued, so
    // it has to return silently.
    storage.data_load("paronly");
    state.current_function = FUNC_PHOTOMETRY;
    // The reverse case: "shared" exists for photometry, but only as a data batch, so a parameter
    // load finds nothing.
    storage.parameter_load("shared");
    EXPECT_TRUE(host.calls.isEmpty());
}

}  // namespace
}  // namespace taviro::test

// What a spectrum scan leaves for the next reading: the instrument's wavelength at the scan's end
// is the target, shown in panel 1, and a later reading is converted there, its rounded copy
// (the reference's index) included.
#include "system_fixture.h"

#include "core/format.h"
#include "core/reading_conversion.h"
#include "instrument-sim/optics.h"
#include "spectrum/dlgSpectrum.h"

#include <QPushButton>
#include <cmath>

namespace taviro::test {
namespace {

class ScanThenReading : public SystemFixture {
protected:
    ScanThenReading() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
        for (int b = 0; b < 5; ++b)
            state.band_dark[b] = int32_t(sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
        // The blank's signal as a start-up baseline leaves it: the reference of every nm.
        for (int nm = kGridFirstNm; nm < kGridFirstNm + kGridPoints; ++nm)
            state.reference_signal[size_t(nm - kGridFirstNm)] = sim->instrument().optics().blank_signal(nm);
        modal_answer = [](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgSpectrum*>(dialog))
                setup->cmdOk->click();
            return dialog->result();
        };
    }

    // The toolbar button, then simulated time until the scan has ended and the line is quiet.
    void press(const QString& key)
    {
        main->tbToolBar_ButtonClick(key);
        ASSERT_TRUE(run([&] { return main->toolbar_button_enabled(3) && sim->instrument().idle(); }, 20000))
            << key.toStdString();
        run([] { return false; }, 100);
    }

    void scan_spectrum(double stop_nm)
    {
        state.spectrum_state.start_wavelength = 400;
        state.spectrum_state.stop_wavelength = stop_nm;
        main->select_function(FUNC_SPECTRUM);
        control("sample blank");
        press("Zero");
        control("sample bands");
        press("Read");
    }
};

// The end of the scan moves the target; the rounded copy moves with it, so the reference the
// next reading is divided by is the one at the wavelength panel 1 shows.
TEST_F(ScanThenReading, ScanEndsWithTheTargetAndItsRoundedCopyAtTheStopWavelength)
{
    for (const double stop : {800.0, 655.0}) {
        SCOPED_TRACE(stop);
        scan_spectrum(stop);
        ASSERT_EQ(state.spectrum_state.curve_count, 1);
        const QString shown = main->panel_text(1);
        EXPECT_EQ(shown, format_number(stop, "###0nm"));
        EXPECT_EQ(double(state.target_wavelength), stop);
        EXPECT_EQ(int(state.target_wavelength_nm), int(val(shown)));

        // The shared conversion of a timed reading at that target: the sample's true absorbance.
        const int32_t raw = int32_t(sim->instrument().optics().sample_signal(stop, 0));
        const ReadingConversion c = convert_at_target(state, raw, 1.0);
        EXPECT_NEAR(c.absorbance, sim->instrument().true_absorbance(stop), 0.002);
    }
}

// File > Export ends with the main window's reading at the target: after a scan it shows the
// sample's absorbance at the wavelength panel 1 shows.
TEST_F(ScanThenReading, MainWindowReadingAfterAScanIsConvertedAtTheWavelengthShown)
{
    scan_spectrum(800);
    ASSERT_EQ(main->panel_text(1), "800nm");
    const qsizetype before = sim->instrument().commands().size();
    prompts.expect_input("Key in a file name", "after_scan");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    main->mnuFileExport_Click();
    state.last_absorbance = 99;
    ASSERT_TRUE(run([&] { return state.last_absorbance != 99; }, 5000));
    EXPECT_TRUE(commands().mid(before).contains(QStringLiteral("06 03 20")));  // go to 800 nm and read
    EXPECT_NEAR(state.last_absorbance, sim->instrument().true_absorbance(800), 0.002);
    EXPECT_EQ(main->panel_text(1), "800nm");
    EXPECT_EQ(main->panel_text(2), format_number(state.last_absorbance, "#0.000") + "A");
}

}  // namespace
}  // namespace taviro::test

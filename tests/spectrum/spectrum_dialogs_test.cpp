// The spectrum parameter dialog, driven offscreen.

#include "spectrum_setup.h"

#include "spectrum/dlgSpectrum.h"

#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace taviro {
namespace {

using Dialogs = test::ChartWindowsFixture;

// ---- dlgSpectrum ---------------------------------------------------------------------------

TEST_F(Dialogs, SpectrumWavelengthClamps)
{
    // Both texts are typed before the handler runs; edited names the box whose focus loss is
    // played, 0 for the start and 1 for the stop. The pair must end within 330 to 1100 nm and at
    // least 2 nm apart. Leaving the start at 799 against a stop of 800 gives 798, while leaving
    // the stop at 401 against a start of 400 gives 402. Text without a leading number counts as
    // below the range, and 1e309, too large for a double, ends at the upper limit.
    struct Case {
        const char* start;
        const char* stop;
        int edited;
        const char* want_start;
        const char* want_stop;
    } cases[] = {
        {"300", "800", 0, "330", "800"},
        {"400", "1200", 1, "400", "1100"},
        {"799", "800", 0, "798", "800"},
        {"400", "401", 1, "400", "402"},
        // The start never goes below 330; the stop moves up to keep 2 nm above it.
        {"400", "331", 0, "330", "332"},
        {"1099", "1000", 1, "1098", "1100"},
        {"1100", "1100", 0, "1098", "1100"},
        {"abc", "800", 0, "330", "800"},
        {"450nm", "800", 0, "450", "800"},
        {"1e309", "800", 0, "798", "800"},
        {"400", "1e309", 1, "400", "1100"},
        {"-1e309", "800", 0, "330", "800"},
    };
    for (const Case& c : cases) {
        dlgSpectrum d(state);
        d.cmbInst[0]->setEditText(c.start);
        d.cmbInst[1]->setEditText(c.stop);
        d.cmbInst_LostFocus(c.edited);
        EXPECT_EQ(d.cmbInst[0]->currentText(), c.want_start) << c.start << " " << c.stop;
        EXPECT_EQ(d.cmbInst[1]->currentText(), c.want_stop) << c.start << " " << c.stop;
    }
}

TEST_F(Dialogs, SpectrumStartListCollectsEachValueOnce)
{
    dlgSpectrum d(state);
    // The second pass enters the same value again, so a handler that appended blindly would leave
    // three items. The count of 2 is the item present from the start plus one 450.
    for (int i = 0; i < 2; ++i) {
        d.cmbInst[0]->setEditText("450");
        d.cmbInst_LostFocus(0);
    }
    EXPECT_EQ(d.cmbInst[0]->count(), 2);
    EXPECT_EQ(d.cmbInst[0]->itemText(1), "450");
}

TEST_F(Dialogs, SpectrumLimitClampsByMode)
{
    // Mode 0 limits the value to -0.300 to 3.000 with three decimals, mode 1 to 0.00 to 120.00
    // with two. So 1.23456 becomes 1.235 and 55.555 becomes 55.56, and text that is no number
    // reads as zero.
    struct Case {
        int mode;
        const char* typed;
        const char* want;
    } cases[] = {
        {0, "-1", "-0.300"}, {0, "5", "3.000"}, {0, "3", "3.000"}, {0, "1.23456", "1.235"},
        {1, "-5", "0.00"},   {1, "150", "120.00"}, {1, "55.555", "55.56"}, {0, "x", "0.000"},
        {0, "1e309", "3.000"}, {0, "-1e309", "-0.300"}, {1, "99999999999999999999", "120.00"},
    };
    for (const Case& c : cases) {
        dlgSpectrum d(state);
        d.cmbMeasure->setCurrentIndex(c.mode);
        // The mode has to change before the limit is typed, because a mode change writes its own
        // defaults over both limit boxes.
        d.cmbMeasure_Click();
        d.txtInst[4]->setText(c.typed);
        d.txtInst_LostFocus(4);
        EXPECT_EQ(d.txtInst[4]->text(), c.want) << c.mode << " " << c.typed;
    }
}

TEST_F(Dialogs, SpectrumModeChangeResetsLimitsAndReloadKeepsStored)
{
    {
        dlgSpectrum d(state);
        // A limit typed in mode 0 must not survive the switch: the box shows 0.00 afterwards, not
        // 1.00.
        d.txtInst[3]->setText("1.000");
        d.cmbMeasure->setCurrentIndex(1);
        d.cmbMeasure_Click();
        EXPECT_EQ(d.lblInst[3]->text(), "Low value(%T)=");
        EXPECT_EQ(d.txtInst[3]->text(), "0.00");
        EXPECT_EQ(d.txtInst[4]->text(), "100.00");
        EXPECT_EQ(d.txtInst[4]->toolTip(), "Number from 0.00 to 120.00");
    }
    // The stored limits differ from the 0.00 and 100.00 that a mode change sets, so the checks
    // below fail if loading a dialog in mode 1 runs the same reset.
    state.spectrum_state.measure_mode = 1;
    state.spectrum_state.low_value = 10;
    state.spectrum_state.high_value = 90;
    dlgSpectrum d(state);
    EXPECT_EQ(d.lblInst[4]->text(), "High value(%T)=");
    EXPECT_EQ(d.txtInst[3]->text(), "10.00");
    EXPECT_EQ(d.txtInst[4]->text(), "90.00");
    EXPECT_EQ(d.cmbSpeed->currentText(), "Normal");
    EXPECT_TRUE(d.chkStandard[3]->isChecked());
}

TEST_F(Dialogs, SpectrumOkRefusesNarrowSpan)
{
    // The span is high minus low: 0 in the first and last case, -1 in the second. The smallest
    // span allowed is one step of the last decimal shown, 0.001 in mode 0 and 0.01 in mode 1.
    struct Case {
        int mode;
        const char* low;
        const char* high;
        const char* message;
    } cases[] = {
        {0, "1.000", "1.000", "High vaule - low value must >=0.001!"},
        {0, "2.000", "1.000", "High vaule - low value must >=0.001!"},
        {1, "50.00", "50.00", "High vaule - low value must >=0.01!"},
    };
    for (const Case& c : cases) {
        dlgSpectrum d(state);
        d.cmbMeasure->setCurrentIndex(c.mode);
        d.cmbMeasure_Click();
        d.txtInst[3]->setText(c.low);
        d.txtInst[4]->setText(c.high);
        // A valid edit beside the bad limits shows that a refusal stores nothing at all: the
        // stored start stays 400.
        d.cmbInst[0]->setEditText("500");
        prompts.expect(c.message);
        d.cmdOk_Click();
        // Zero is QDialog::Rejected, also the result of a dialog that was never finished, so OK
        // has not accepted it.
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(state.spectrum_state.start_wavelength, 400);
        EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
        EXPECT_EQ(prompts.shown().back().title, "Warning");
    }
    EXPECT_TRUE(prompts.unmet().isEmpty());
    EXPECT_EQ(windows[FUNC_SPECTRUM].clear_form_calls, 0);
}

TEST_F(Dialogs, SpectrumOkClearsWindowOnlyWhenScanParametersChange)
{
    test::CountingWindow& window = windows[FUNC_SPECTRUM];
    {
        dlgSpectrum d(state);
        // Report text, print choice and auto zoom do not affect the measured points, so OK stores
        // them without emptying the window.
        d.txtReport[1]->setText("Leaf extract");
        d.Check1[6]->setChecked(false);
        d.chkStandard[0]->setChecked(true);
        d.cmdOk_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(window.clear_form_calls, 0);
    EXPECT_EQ(state.spectrum_state.report_text[1], "Leaf extract");
    EXPECT_EQ(state.spectrum_state.print_read_data, 0);
    EXPECT_EQ(state.spectrum_state.auto_zoom, 1);
    EXPECT_FALSE(state.spectrum_state.parameter_changed);

    // Each change gets a new dialog loaded from what the previous OK stored, so the changes add up
    // and all three are found in the state after the loop.
    for (auto change : std::initializer_list<void (*)(dlgSpectrum&)>{
             [](dlgSpectrum& d) { d.cmbSpeed->setCurrentIndex(2); },
             [](dlgSpectrum& d) { d.chkStandard[3]->setChecked(false); },
             [](dlgSpectrum& d) { d.cmbInst[1]->setEditText("700"); },
         }) {
        dlgSpectrum d(state);
        // Comparing with the count just before OK ties exactly one clear to each change.
        const int before = window.clear_form_calls;
        change(d);
        d.cmdOk_Click();
        EXPECT_TRUE(state.spectrum_state.parameter_changed);
        EXPECT_EQ(window.clear_form_calls, before + 1);
    }
    EXPECT_EQ(state.spectrum_state.scan_speed, 2);
    EXPECT_EQ(state.spectrum_state.overlay_screen, 0);
    EXPECT_EQ(state.spectrum_state.stop_wavelength, 700);

    // "Clear data" clears at once and stores nothing.
    dlgSpectrum d(state);
    d.cmbInst[0]->setEditText("600");
    d.cmdClear_Click();
    EXPECT_EQ(state.spectrum_state.start_wavelength, 400);
    // Three clears come from the accepted changes above and the fourth from this button.
    EXPECT_EQ(window.clear_form_calls, 4);
}

TEST_F(Dialogs, SpectrumOkByKeyboardStillClampsRange)
{
    dlgSpectrum d(state);
    // No focus handler is called here, as when Enter is pressed while the cursor is still in the
    // box, so OK has to correct the range itself before it stores it.
    d.cmbInst[0]->setEditText("100");
    d.cmbInst[1]->setEditText("2000");
    d.cmdOk_Click();
    EXPECT_EQ(state.spectrum_state.start_wavelength, 330);
    EXPECT_EQ(state.spectrum_state.stop_wavelength, 1100);
}

}  // namespace
}  // namespace taviro

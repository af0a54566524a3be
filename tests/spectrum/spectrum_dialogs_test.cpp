// The spectrum parameter dialog, the zoom dialog for each function it serves, and the curve
// visibility window, driven offscreen.

#include "spectrum_fixture.h"

#include "spectrum/curve_visibility_calc.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/dlgZoom.h"
#include "spectrum/frmColor.h"

#include "core/shared_state.h"
#include "platform/scripted_prompts.h"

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

class Dialogs : public ::testing::Test {
protected:
    Dialogs()
    {
        state.forms = &forms;
        for (int16_t code : {FUNC_SPECTRUM, FUNC_TIMESCAN, FUNC_KINETIC, FUNC_TIMESCAN2})
            forms.windows[code] = &windows[code];
        SpectrumState& s = state.spectrum_state;
        s.start_wavelength = 400;
        s.stop_wavelength = 800;
        s.high_value = 3;
        s.low_value = 0;
        s.scan_speed = 1;
        s.overlay_screen = 1;
        s.display_start = 400;
        s.display_stop = 800;
        s.display_high = 3;
        s.report_text = {"My laboratory", "Sample", "Operator", ""};
    }

    SharedState state;
    test::TestForms forms;
    std::map<int16_t, test::CountingWindow> windows;
    ScriptedPrompts prompts;
};

// ---- dlgSpectrum ---------------------------------------------------------------------------

TEST_F(Dialogs, SpectrumWavelengthClamps)
{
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
    for (int i = 0; i < 2; ++i) {
        d.cmbInst[0]->setEditText("450");
        d.cmbInst_LostFocus(0);
    }
    EXPECT_EQ(d.cmbInst[0]->count(), 2);
    EXPECT_EQ(d.cmbInst[0]->itemText(1), "450");
}

TEST_F(Dialogs, SpectrumLimitClampsByMode)
{
    struct Case {
        int mode;
        const char* typed;
        const char* want;
    } cases[] = {
        {0, "-1", "-0.300"}, {0, "5", "3.000"}, {0, "3", "3.000"}, {0, "1.23456", "1.235"},
        {1, "-5", "0.00"},   {1, "150", "120.00"}, {1, "55.555", "55.56"}, {0, "x", "0.000"},
    };
    for (const Case& c : cases) {
        dlgSpectrum d(state);
        d.cmbMeasure->setCurrentIndex(c.mode);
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
        d.txtInst[3]->setText("1.000");
        d.cmbMeasure->setCurrentIndex(1);
        d.cmbMeasure_Click();
        EXPECT_EQ(d.lblInst[3]->text(), "Low value(%T)=");
        EXPECT_EQ(d.txtInst[3]->text(), "0.00");
        EXPECT_EQ(d.txtInst[4]->text(), "100.00");
        EXPECT_EQ(d.txtInst[4]->toolTip(), "Number from 0.00 to 120.00");
    }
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
        d.cmbInst[0]->setEditText("500");
        prompts.expect(c.message);
        d.cmdOk_Click();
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

    for (auto change : std::initializer_list<void (*)(dlgSpectrum&)>{
             [](dlgSpectrum& d) { d.cmbSpeed->setCurrentIndex(2); },
             [](dlgSpectrum& d) { d.chkStandard[3]->setChecked(false); },
             [](dlgSpectrum& d) { d.cmbInst[1]->setEditText("700"); },
         }) {
        dlgSpectrum d(state);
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
    EXPECT_EQ(window.clear_form_calls, 4);
}

TEST_F(Dialogs, SpectrumOkByKeyboardStillClampsRange)
{
    dlgSpectrum d(state);
    d.cmbInst[0]->setEditText("100");
    d.cmbInst[1]->setEditText("2000");
    d.cmdOk_Click();
    EXPECT_EQ(state.spectrum_state.start_wavelength, 330);
    EXPECT_EQ(state.spectrum_state.stop_wavelength, 1100);
}

// ---- dlgZoom -------------------------------------------------------------------------------

struct ZoomCase {
    int16_t code;
    int16_t mode;
    int box;
    const char* typed;
    const char* want;
};

TEST_F(Dialogs, ZoomBoxesClampPerCallerCode)
{
    state.timescan_state.span_time = 30;
    state.timescan_state.display_stop = 30;
    const ZoomCase cases[] = {
        {FUNC_SPECTRUM, 0, 0, "350", "400"},
        {FUNC_SPECTRUM, 0, 1, "900", "800"},
        {FUNC_SPECTRUM, 0, 0, "400.5", "401"},
        {FUNC_SPECTRUM, 0, 3, "4.2", "4.200"},  // the spectrum's value range is free
        {FUNC_SPECTRUM, 1, 3, "150", "150.00"},
        {FUNC_TIMESCAN, 0, 1, "40", "30.0"},
        {FUNC_TIMESCAN, 0, 0, "29.5", "29.0"},
        {FUNC_TIMESCAN, 1, 3, "150", "120.00"},
        {FUNC_TIMESCAN, 0, 2, "-1", "-0.300"},
        {FUNC_KINETIC, 0, 3, "5", "3.000"},
        {FUNC_TIMESCAN2, 0, 3, "5", "5"},  // the fixed-interval scan leaves its boxes as typed
    };
    for (const ZoomCase& c : cases) {
        state.current_function = c.code;
        state.spectrum_state.measure_mode = c.mode;
        state.timescan_state.measure_mode = c.mode;
        QPointer<dlgZoom> d = new dlgZoom(state);
        d->txtInst[c.box]->setText(c.typed);
        d->txtInst_LostFocus(c.box);
        EXPECT_EQ(d->txtInst[c.box]->text(), c.want) << c.code << " box " << c.box << " " << c.typed;
        delete d;
    }
    // With the X stop box at 601, an X start of 700 ends 2 nm below it.
    state.current_function = FUNC_SPECTRUM;
    state.spectrum_state.measure_mode = 0;
    dlgZoom* d = new dlgZoom(state);
    d->txtInst[1]->setText("601");
    d->txtInst[0]->setText("700");
    d->txtInst_LostFocus(0);
    EXPECT_EQ(d->txtInst[0]->text(), "599");
    delete d;
}

TEST_F(Dialogs, ZoomLoadShowsRecordPerCallerCode)
{
    state.kinetic_state.display_high = 1.5;
    state.timescan2_state.measure_mode = 1;
    state.timescan2_state.display_high = 80;
    struct Case {
        int16_t code;
        const char* x_label;
        const char* x_text;
        const char* high_label;
        const char* high_text;
        bool x_enabled;
    } cases[] = {
        {FUNC_SPECTRUM, "Start wavelength(nm)=", "400", "High value(ABS)=", "3.000", true},
        {FUNC_KINETIC, "Start Time(sec)=", " 0", "High value(ABS)=", "1.500", false},
        {FUNC_TIMESCAN2, "Start Time(sec)=", " 0", "High value(%T)=", "80.00", false},
        {FUNC_PHOTOMETRY, "Start value(X axis)=", "0", "High value(Y axis)=", "0", true},
    };
    for (const auto& c : cases) {
        state.current_function = c.code;
        dlgZoom* d = new dlgZoom(state);
        EXPECT_EQ(d->lblInst[0]->text(), c.x_label) << c.code;
        EXPECT_EQ(d->txtInst[0]->text(), c.x_text) << c.code;
        EXPECT_EQ(d->lblInst[3]->text(), c.high_label) << c.code;
        EXPECT_EQ(d->txtInst[3]->text(), c.high_text) << c.code;
        EXPECT_EQ(d->txtInst[0]->isEnabled(), c.x_enabled) << c.code;
        delete d;
    }
}

TEST_F(Dialogs, ZoomOkStoresRangeAndRedrawsCallerWindow)
{
    state.timescan_state.span_time = 60;
    struct Case {
        int16_t code;
        QString texts[4];
    } cases[] = {
        {FUNC_SPECTRUM, {"450", "650", "0.100", "4.200"}},
        {FUNC_TIMESCAN, {"10.0", "40.0", "0.100", "2.000"}},
        {FUNC_KINETIC, {" 0", " 0", "0.100", "2.000"}},
        {FUNC_TIMESCAN2, {" 0", " 0", "0.1", "2"}},
    };
    for (const Case& c : cases) {
        state.current_function = c.code;
        QPointer<dlgZoom> d = new dlgZoom(state);
        for (int i = 0; i < 4; ++i)
            d->txtInst[i]->setText(c.texts[i]);
        d->cmdOk_Click();
        EXPECT_EQ(windows[c.code].zoom_data_calls, 1) << c.code;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << c.code;
    }
    EXPECT_EQ(state.spectrum_state.display_start, 450);
    EXPECT_EQ(state.spectrum_state.display_stop, 650);
    EXPECT_DOUBLE_EQ(state.spectrum_state.display_high, 4.2);
    EXPECT_DOUBLE_EQ(state.timescan_state.display_start, 10);
    EXPECT_DOUBLE_EQ(state.kinetic_state.display_low, 0.1);
    EXPECT_DOUBLE_EQ(state.timescan2_state.display_high, 2);
    // Other windows were not redrawn.
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 1);
}

TEST_F(Dialogs, ZoomOkRefusesNarrowSpanAndStaysOpen)
{
    for (int16_t code : {FUNC_SPECTRUM, FUNC_TIMESCAN2, FUNC_KINETIC}) {
        state.current_function = code;
        QPointer<dlgZoom> d = new dlgZoom(state);
        d->txtInst[2]->setText("1");
        d->txtInst[3]->setText("1");
        prompts.expect("High vaule - low value must >=0.001!");
        d->cmdOk_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(d.isNull()) << code;
        EXPECT_EQ(windows[code].zoom_data_calls, 0) << code;
        delete d;
    }
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

// ---- frmColor ------------------------------------------------------------------------------

class Visibility : public Dialogs {
protected:
    Visibility()
    {
        state.current_function = FUNC_SPECTRUM;
        SpectrumState& s = state.spectrum_state;
        s.curve_count = 3;
        s.curve_state[1] = 1;
        s.curve_state[2] = 2;
        s.curve_state[3] = 0;
        s.active_curve = 1;
    }
};

TEST_F(Visibility, LoadShowsStoredCurvesOnly)
{
    frmColor f(state);
    EXPECT_TRUE(f.chkActive[0]->isChecked());
    EXPECT_TRUE(f.chkActive[1]->isChecked());
    EXPECT_TRUE(f.optActive[1]->isChecked());
    EXPECT_FALSE(f.chkActive[2]->isChecked());
    EXPECT_TRUE(f.chkActive[2]->isEnabled());
    for (int i = 3; i < 20; ++i) {
        EXPECT_FALSE(f.chkActive[i]->isEnabled()) << i;
        EXPECT_FALSE(f.optActive[i]->isEnabled()) << i;
    }
}

TEST_F(Visibility, HidingAndChoosingTheActiveCurve)
{
    {
        // Unticking the active curve's box keeps it visible and active.
        frmColor f(state);
        f.chkActive[1]->setChecked(false);
        f.cmdOk_Click();
    }
    EXPECT_EQ(state.spectrum_state.curve_state[2], 2);
    EXPECT_EQ(state.spectrum_state.curve_state[4], 0);
    {
        // Choosing curve 3 ticks its box; hiding curves 1 and 2 leaves curve 3 the active one.
        frmColor f(state);
        f.show();
        QTest::mouseClick(f.optActive[2], Qt::LeftButton, {}, QPoint(4, f.optActive[2]->height() / 2));
        EXPECT_TRUE(f.chkActive[2]->isChecked());
        f.chkActive[0]->setChecked(false);
        f.chkActive[1]->setChecked(false);
        f.cmdOk_Click();
    }
    const auto& st = state.spectrum_state.curve_state;
    EXPECT_EQ(st[1], 0);
    EXPECT_EQ(st[2], 0);
    EXPECT_EQ(st[3], 2);
    EXPECT_EQ(state.spectrum_state.active_curve, 2);
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 2);

    // With no option chosen the active index keeps its value.
    std::array<bool, 20> ticked{};
    ticked[0] = true;
    apply_visibility(state, FUNC_SPECTRUM, ticked, -1);
    EXPECT_EQ(state.spectrum_state.active_curve, 2);
    EXPECT_EQ(st[1], 1);
    EXPECT_EQ(st[3], 0);
}

TEST_F(Visibility, ResetCurveForSpectrumAndTimeScan)
{
    SpectrumState& s = state.spectrum_state;
    s.curve_count = 5;
    for (int k = 0; k <= 5; ++k)
        state.spectra[k].fill(k + 1);
    {
        frmColor f(state);
        f.cmdReset_Click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(state.spectra[0][10], 1);  // the baseline
    EXPECT_EQ(state.spectra[5][10], 0);
    EXPECT_EQ(s.curve_count, 0);
    EXPECT_EQ(s.active_curve, 0);
    EXPECT_EQ(s.curve_state[2], 0);
    EXPECT_EQ(windows[FUNC_SPECTRUM].clear_array_calls, 1);
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 1);

    state.current_function = FUNC_TIMESCAN;
    TimescanState& t = state.timescan_state;
    t.curve_count = 2;
    t.curve_state[2] = 2;
    t.active_curve = 1;
    t.curve_data[2].fill(0.7);
    {
        frmColor f(state);
        EXPECT_TRUE(f.optActive[1]->isChecked());
        f.cmdReset_Click();
    }
    EXPECT_EQ(t.curve_data[2][280], 0);
    EXPECT_EQ(t.curve_count, 0);
    EXPECT_EQ(windows[FUNC_TIMESCAN].clear_tscan_calls, 1);
    EXPECT_EQ(windows[FUNC_TIMESCAN].zoom_data_calls, 1);
}

TEST_F(Visibility, CancelStoresNothing)
{
    frmColor f(state);
    f.chkActive[0]->setChecked(false);
    f.Command1_Click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(state.spectrum_state.curve_state[1], 1);
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 0);
}

}  // namespace
}  // namespace taviro

// The zoom dialog and the curve visibility window driven offscreen, for each function that opens
// them, through the axes and the curve set each hands them.

#include "spectrum_setup.h"

#include "chart/curve_visibility_calc.h"
#include "chart/dlgZoom.h"
#include "chart/frmColor.h"
#include "kinetic/kinetic_chart.h"
#include "spectrum/spectrum_chart.h"
#include "timescan/timescan_chart.h"

#include "core/shared_state.h"
#include "doubles/scripted_prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace taviro {
namespace {

// Builds each dialog from the settings of one function's record, works its boxes and calls its
// handlers directly, then checks two ends: the values left in SharedState and the calls counted in
// the fixture's windows, which are looked up by function code. The function code and the record
// must be set before a dialog is built, because the axes or curve set is made from them and the
// boxes are filled at construction. The curve tests start from three stored curves that their own
// fixture sets up. One step there calls apply_visibility without a window, to reach a choice of no
// active curve.
class Dialogs : public test::ChartWindowsFixture {
protected:
    // What the function of `code` hands the dialog; another code hands nothing of its own.
    ZoomAxes zoom_axes(int16_t code)
    {
        switch (code) {
        case FUNC_SPECTRUM: return spectrum_zoom_axes(state);
        case FUNC_TIMESCAN: return timescan_zoom_axes(state);
        case FUNC_TIMESCAN2: return timescan2_zoom_axes(state);
        case FUNC_KINETIC: return kinetic_zoom_axes(state);
        // Empty axes still open a usable dialog: the photometry row below gets the general "X
        // axis" and "Y axis" labels and plain zeros.
        default: return {};
        }
    }
    CurveVisibility curve_visibility(int16_t code)
    {
        return code == FUNC_TIMESCAN ? timescan_curve_visibility(state) : spectrum_curve_visibility(state);
    }
};

// ---- dlgZoom -------------------------------------------------------------------------------

struct ZoomCase {
    int16_t code;
    // 0 is absorbance, 1 is %T; the limits and the decimals follow it, so a time scan's high value
    // of 150 ends at 120.00 in mode 1.
    int16_t mode;
    // Index into txtInst: 0 X start, 1 X stop, 2 low value, 3 high value.
    int box;
    const char* typed;
    const char* want;
};

TEST_F(Dialogs, ZoomBoxesClampPerCallerCode)
{
    // Both are needed for the time scan rows: a stop of 40 is cut to the 30 s span, and a start of
    // 29.5 drops to 29.0, one second below the stop. The 1e309 rows overflow a double, so they
    // check that an infinite entry still ends at a finite limit.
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
        {FUNC_SPECTRUM, 0, 0, "-1e309", "400"},
        {FUNC_SPECTRUM, 0, 1, "1e309", "800"},
        {FUNC_SPECTRUM, 0, 3, "1e309", "340282346638529000000000000000000000000.000"},  // the largest single
        {FUNC_TIMESCAN, 1, 3, "1e309", "120.00"},
        {FUNC_KINETIC, 0, 3, "1e309", "3.000"},
    };
    for (const ZoomCase& c : cases) {
        state.current_function = c.code;
        state.spectrum_state.measure_mode = c.mode;
        state.timescan_state.measure_mode = c.mode;
        // A new dialog for each row, so text typed for one case can't act as the other end of the
        // range in the next.
        QPointer<dlgZoom> d = new dlgZoom(state, zoom_axes(state.current_function));
        d->txtInst[c.box]->setText(c.typed);
        // setText moves no focus, so the handler that corrects a box has to be called by hand.
        d->txtInst_LostFocus(c.box);
        EXPECT_EQ(d->txtInst[c.box]->text(), c.want) << c.code << " box " << c.box << " " << c.typed;
        delete d;
    }
    // With the X stop box at 601, an X start of 700 ends 2 nm below it.
    state.current_function = FUNC_SPECTRUM;
    state.spectrum_state.measure_mode = 0;
    dlgZoom* d = new dlgZoom(state, zoom_axes(state.current_function));
    // Only the text changes here and nothing is stored, so the 599 shows that the start is held
    // against the stop box as it reads now: 601 - 2.
    d->txtInst[1]->setText("601");
    d->txtInst[0]->setText("700");
    d->txtInst_LostFocus(0);
    EXPECT_EQ(d->txtInst[0]->text(), "599");
    delete d;
}

TEST_F(Dialogs, ZoomLoadShowsRecordPerCallerCode)
{
    state.kinetic_state.display_high = 1.5;
    // Mode 1 turns the high label to %T with two decimals (80.00), while the kinetic row stays in
    // ABS with three (1.500).
    state.timescan2_state.measure_mode = 1;
    state.timescan2_state.display_high = 80;
    struct Case {
        int16_t code;
        const char* x_label;
        const char* x_text;
        const char* high_label;
        const char* high_text;
        // Kinetic and the fixed-interval scan show their X boxes but lock them, so only the value
        // range can be zoomed there.
        bool x_enabled;
    } cases[] = {
        {FUNC_SPECTRUM, "Start wavelength(nm)=", "400", "High value(ABS)=", "3.000", true},
        {FUNC_KINETIC, "Start Time(sec)=", " 0", "High value(ABS)=", "1.500", false},
        {FUNC_TIMESCAN2, "Start Time(sec)=", " 0", "High value(%T)=", "80.00", false},
        {FUNC_PHOTOMETRY, "Start value(X axis)=", "0", "High value(Y axis)=", "0", true},
    };
    for (const auto& c : cases) {
        state.current_function = c.code;
        dlgZoom* d = new dlgZoom(state, zoom_axes(state.current_function));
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
        QPointer<dlgZoom> d = new dlgZoom(state, zoom_axes(state.current_function));
        for (int i = 0; i < 4; ++i)
            d->txtInst[i]->setText(c.texts[i]);
        d->cmdOk_Click();
        EXPECT_EQ(windows[c.code].zoom_data_calls, 1) << c.code;
        // The dialog is deleted through a posted event, which no running event loop delivers here;
        // flushing it lets the QPointer turn null.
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
        QPointer<dlgZoom> d = new dlgZoom(state, zoom_axes(state.current_function));
        // Low and high both 1 give a span of 0, under the 0.001 the dialog asks for.
        d->txtInst[2]->setText("1");
        d->txtInst[3]->setText("1");
        // Must be queued before the click, which opens the message box at once.
        prompts.expect("High vaule - low value must >=0.001!");
        d->cmdOk_Click();
        // Flushed as after a good OK; without this, a dialog already marked for deletion would
        // still look open in the next check.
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
    // curve_state is indexed by curve number from 1 and holds 0 hidden, 1 visible, 2 active;
    // active_curve and the dialog's boxes count from 0. So active_curve 1 means curve 2, shown by
    // chkActive[1] and optActive[1]. Curve 3 is stored but hidden.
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
    frmColor f(state, curve_visibility(state.current_function));
    EXPECT_TRUE(f.chkActive[0]->isChecked());
    EXPECT_TRUE(f.chkActive[1]->isChecked());
    EXPECT_TRUE(f.optActive[1]->isChecked());
    EXPECT_FALSE(f.chkActive[2]->isChecked());
    // A hidden curve stays enabled so it can be shown again; only boxes past curve_count are
    // locked.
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
        frmColor f(state, curve_visibility(state.current_function));
        f.chkActive[1]->setChecked(false);
        f.cmdOk_Click();
    }
    EXPECT_EQ(state.spectrum_state.curve_state[2], 2);
    EXPECT_EQ(state.spectrum_state.curve_state[4], 0);
    {
        // Choosing curve 3 ticks its box; hiding curves 1 and 2 leaves curve 3 the active one.
        frmColor f(state, curve_visibility(state.current_function));
        f.show();
        // A real click near the left edge, where the radio button's indicator sits, so the handler
        // that ticks the curve's box runs.
        QTest::mouseClick(f.optActive[2], Qt::LeftButton, {}, QPoint(4, f.optActive[2]->height() / 2));
        EXPECT_TRUE(f.chkActive[2]->isChecked());
        f.chkActive[0]->setChecked(false);
        f.chkActive[1]->setChecked(false);
        f.cmdOk_Click();
    }
    // A reference, so the checks after apply_visibility below read the new states.
    const auto& st = state.spectrum_state.curve_state;
    EXPECT_EQ(st[1], 0);
    EXPECT_EQ(st[2], 0);
    EXPECT_EQ(st[3], 2);
    EXPECT_EQ(state.spectrum_state.active_curve, 2);
    // One redraw for each OK, also for the first, which left the curves as they were.
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 2);

    // With no option chosen the active index keeps its value.
    std::array<bool, 20> ticked{};
    ticked[0] = true;
    // Only curve 1 is ticked and -1 stands for no option, so curve 3 goes from active to hidden
    // while active_curve still points at it.
    apply_visibility(spectrum_curve_visibility(state), ticked, -1);
    EXPECT_EQ(state.spectrum_state.active_curve, 2);
    EXPECT_EQ(st[1], 1);
    EXPECT_EQ(st[3], 0);
}

TEST_F(Visibility, ResetCurveForSpectrumAndTimeScan)
{
    SpectrumState& s = state.spectrum_state;
    s.curve_count = 5;
    // Each array gets its own value, so a kept baseline (1) can be told from a cleared curve 5 (6
    // before the reset).
    for (int k = 0; k <= 5; ++k)
        state.spectra[k].fill(k + 1);
    {
        frmColor f(state, curve_visibility(state.current_function));
        f.cmdReset_Click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(state.spectra[0][10], 1);  // the baseline
    EXPECT_EQ(state.spectra[5][10], 0);
    EXPECT_EQ(s.curve_count, 0);
    EXPECT_EQ(s.active_curve, 0);
    EXPECT_EQ(s.curve_state[2], 0);
    // The spectrum window clears through clear_array and the time scan through clear_tscan, so
    // each reset is checked on its own counter.
    EXPECT_EQ(windows[FUNC_SPECTRUM].clear_array_calls, 1);
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 1);

    state.current_function = FUNC_TIMESCAN;
    TimescanState& t = state.timescan_state;
    t.curve_count = 2;
    t.curve_state[2] = 2;
    t.active_curve = 1;
    t.curve_data[2].fill(0.7);
    {
        frmColor f(state, curve_visibility(state.current_function));
        EXPECT_TRUE(f.optActive[1]->isChecked());
        f.cmdReset_Click();
    }
    // Index 280 is the chart's last column, so the clearing has to reach the right edge.
    EXPECT_EQ(t.curve_data[2][280], 0);
    EXPECT_EQ(t.curve_count, 0);
    EXPECT_EQ(windows[FUNC_TIMESCAN].clear_tscan_calls, 1);
    EXPECT_EQ(windows[FUNC_TIMESCAN].zoom_data_calls, 1);
}

TEST_F(Visibility, CancelStoresNothing)
{
    frmColor f(state, curve_visibility(state.current_function));
    f.chkActive[0]->setChecked(false);
    f.Command1_Click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // Curve 1 was unticked in the dialog, yet its stored state is still visible: ticks reach the
    // record only through OK.
    EXPECT_EQ(state.spectrum_state.curve_state[1], 1);
    EXPECT_EQ(windows[FUNC_SPECTRUM].zoom_data_calls, 0);
}

}  // namespace
}  // namespace taviro

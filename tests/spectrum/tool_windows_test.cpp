// The smoothing, derivative and curve arithmetic windows driven as the operator would, on the
// real spectrum window.

#include "scan_fixture.h"

#include "spectrum/frmAdvance.h"
#include "spectrum/frmDerv.h"
#include "spectrum/frmPopup.h"

#include "platform/grid.h"
#include "chart/chart_picture.h"

#include "core/format.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <cmath>

using namespace taviro;
using namespace taviro::test;

namespace {

// Each test starts from two stored curves, Gaussian bands centred at 600 nm with a 1 nm ripple,
// held both in the live spectra and in the window's original data. A test opens a dialog on that
// shared state, clicks one of its buttons, and reads the outcome back from the state and the
// window, where it stays after the dialog is gone. Samples are indexed by wavelength minus 320 and
// curves are numbered from 1, but active_curve counts from 0, so 1 means curve 2. An expected
// prompt has to be queued before the click that raises it, because the click runs the handler
// before it returns.
class ToolWindows : public ScanFixture {
protected:
    ToolWindows()
    {
        SpectrumState& s = state.spectrum_state;
        window->init();
        // Two stored curves as a scan leaves them: curve 2 active.
        for (int k = 1; k <= 2; ++k) {
            for (int nm = 390; nm <= 810; ++nm) {
                // The peaks are 0.5 for curve 1 and 1.0 for curve 2. The ripple adds 0.01 at odd
                // wavelengths in both curves, so it cancels when one is subtracted from the other.
                const double v = k * 0.5 * std::exp(-(nm - 600.0) * (nm - 600.0) / 800) + (nm % 2) * 0.01;
                state.spectra[k][nm - 320] = v;
                window->load_org_data(int16_t(k), int16_t(nm - 320), v);
            }
            // Curve 2 gets state 2, the value the arithmetic test also expects for a newly active
            // curve; curve 1 gets 1.
            s.curve_state[k] = k;
        }
        s.curve_count = 2;
        s.active_curve = 1;
        // Drawing comes last so that it works from both curves, the count and the active index.
        window->zoom_data();
    }
    // Clicks the toolbar button with this caption.
    static void click(QToolBar* bar, const QString& caption)
    {
        for (QAction* a : bar->actions()) {
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        }
        // This failure is not fatal: the test runs on, and its later checks may fail as a
        // consequence.
        ADD_FAILURE() << "no button " << qPrintable(caption);
    }
};

TEST_F(ToolWindows, SmoothLowTwiceThenOriginal)
{
    // Curve 2 holds 1.0 at 600 nm and about 1.0088 at 601 nm. The band itself falls by only
    // 0.00125 there, so the limit of 0.002 below is met only when nearly all of the 0.01 ripple is
    // gone.
    const auto measured = state.spectra[2];
    for (int i = 0; i < 2; ++i) {
        frmPopup popup(state, *window);
        click(popup.Toolbar1, "Smooth low");
        EXPECT_EQ(popup.result(), QDialog::Accepted);
    }
    // Twice smoothed: the 1 nm ripple is gone in the middle, the edges stay as measured.
    EXPECT_LT(std::fabs(state.spectra[2][600 - 320] - state.spectra[2][601 - 320]), 0.002);
    EXPECT_EQ(state.spectra[2][390 - 320], measured[390 - 320]);
    EXPECT_EQ(state.spectra[1][601 - 320], window->org_data()[1][601 - 320]);  // other curves stay
    // Smoothing changes only the live spectra, so copying the original data back restores every
    // sample exactly.
    window->copy_org_data();
    EXPECT_EQ(state.spectra[2], measured);
}

TEST_F(ToolWindows, DerivativeReplacesThePaneOfAnEarlierOne)
{
    SpectrumState& s = state.spectrum_state;
    {
        frmDerv derv(state, *window);
        EXPECT_EQ(derv.windowTitle(), "Form1");
        click(derv.Toolbar1, "1st derivative");
    }
    EXPECT_EQ(s.derivative_order, 1);
    // The slope of exp(-(x-600)²/800) at 580 nm is 40/800 · exp(-0.5), about 0.0303. The ripple
    // between neighbouring samples is five times the tolerance, so it must not reach the result.
    EXPECT_NEAR(window->derivative_pane().derivative_data[580 - 320], 40 / 800.0 * std::exp(-0.5), 2e-3);
    {
        frmDerv derv(state, *window);
        click(derv.Toolbar1, "2nd derivative");
    }
    EXPECT_EQ(s.derivative_order, 2);
    // Column 3 exists only while a derivative is shown; without one the grid has three columns, 0
    // to 2.
    EXPECT_EQ(window->fgdTrack->text(0, 3), "D-Value");
    EXPECT_GT(window->derivative_pane().derivative_data[600 - 320] * -1, 0);  // the top of a band bends down
    EXPECT_EQ(window->derivative_pane().derivative_data[398 - 320], 0);
    // Exit changes nothing.
    const auto data = window->derivative_pane().derivative_data;
    frmDerv derv(state, *window);
    click(derv.Toolbar1, "Exit");
    // Exit also ends with Accepted, so the result code does not tell whether a derivative was
    // calculated.
    EXPECT_EQ(derv.result(), QDialog::Accepted);
    EXPECT_EQ(s.derivative_order, 2);
    EXPECT_EQ(window->derivative_pane().derivative_data, data);
}

TEST_F(ToolWindows, DerivativePaneGrowsTheChartAndTracksPoints)
{
    SpectrumState& s = state.spectrum_state;
    const int plain_height = window->picSpectrum->height();
    window->zoom_data();
    // The copy is independent of the canvas, so the derivative drawn later cannot alter this
    // reference picture.
    const QImage chart = window->picSpectrum->canvas().image().copy(0, 0, 341, 301);
    frmDerv derv(state, *window);
    click(derv.Toolbar1, "1st derivative");
    EXPECT_GT(window->picSpectrum->height(), plain_height * 1.4);
    const QImage& image = window->picSpectrum->canvas().image();
    EXPECT_EQ(image.pixelColor(100, 480), QColor(255, 255, 224));  // the pane's fill
    EXPECT_EQ(image.copy(0, 0, 341, 301), chart);                   // the main plot kept its drawing
    EXPECT_TRUE(window->lblValue[0]->text().startsWith("WL=400.00nm"));
    // The derivative's extremes lie inside the pane and its range covers them.
    EXPECT_GT(s.derivative_max, 0.03);
    // The steepest slopes lie 20 nm either side of the peak and are about ±0.0303, so bounds of
    // ±0.03 show that the range reaches both.
    EXPECT_LT(s.derivative_min, -0.03);
    // A typed wavelength lists the derivative beside the value and marks it on the pane.
    prompts.expect_input("Input the wavelength(nm):", "580");
    window->lblValue_Click(0);
    EXPECT_EQ(s.track_row_count, 1);
    // derivative_plot is indexed by the plotted x position, unlike derivative_data, which goes by
    // wavelength minus 320.
    const double d = window->derivative_pane().derivative_plot[state.track_rows[0].x];
    EXPECT_EQ(window->fgdTrack->text(1, 3), format_number(d, "#0.0000"));
    EXPECT_GT(d, 0.02);
    EXPECT_EQ(state.derivative_track_rows[0].x, state.track_rows[0].x);
    // The curve rises fastest at 580 nm, so its mark belongs high in the pane: below the main
    // plot, which was compared down to row 300, and well above row 480, which still shows the
    // pane's fill.
    EXPECT_GT(state.derivative_track_rows[0].y, 350);
    EXPECT_LT(state.derivative_track_rows[0].y, 420);
    // A full redraw removes the pane.
    window->zoom_data();
    EXPECT_EQ(s.derivative_order, 0);
    EXPECT_EQ(window->picSpectrum->height(), plain_height);
}

TEST_F(ToolWindows, NoActiveCurveIsRefusedBeforeAnyChange)
{
    SpectrumState& s = state.spectrum_state;
    // With two curves stored, -1 means none is active and 2 would point at a third curve that does
    // not exist. Both must be refused alike.
    for (int16_t active : {int16_t(-1), int16_t(2)}) {
        s.active_curve = active;
        const auto spectra = state.spectra;
        prompts.expect("There is no active curve!");
        frmPopup popup(state, *window);
        click(popup.Toolbar1, "Smooth high");
        prompts.expect("There is no active curve!");
        frmDerv derv(state, *window);
        click(derv.Toolbar1, "3rd derivative");
        EXPECT_EQ(s.derivative_order, 0);
        EXPECT_EQ(state.spectra, spectra);
        EXPECT_EQ(window->fgdTrack->cols(), 3);
    }
}

TEST_F(ToolWindows, ArithmeticDifferenceBecomesTheActiveCurveAndSurvivesOriginal)
{
    SpectrumState& s = state.spectrum_state;
    frmAdvance adv(state, *window);
    EXPECT_EQ(adv.windowTitle(), "+-* scan");
    EXPECT_EQ(adv.cmbScan[0]->count(), 2);
    EXPECT_EQ(adv.cmbScan[0]->currentText(), "1");
    EXPECT_EQ(adv.txtScan[2]->text(), "1.000");
    EXPECT_TRUE(adv.chkActive[0]->isChecked());
    EXPECT_TRUE(adv.chkActive[1]->isChecked());
    EXPECT_FALSE(adv.chkActive[2]->isChecked());
    EXPECT_FALSE(adv.chkActive[0]->isEnabled());
    adv.cmbScan[0]->setEditText("2");
    adv.cmbOperator[0]->setEditText("-");
    adv.txtScan[2]->setText("0");
    adv.cmdOk->click();
    EXPECT_EQ(adv.result(), QDialog::Accepted);
    EXPECT_EQ(s.curve_count, 3);
    EXPECT_EQ(s.active_curve, 2);
    EXPECT_EQ(s.curve_state[3], 2);
    // At 600 nm this is 1.0 from curve 2 less 0.5 from curve 1.
    EXPECT_NEAR(state.spectra[3][600 - 320], 0.5, 1e-12);
    // The chart shows curve 3 with the value range fitted to it.
    EXPECT_NEAR(s.plot_curve[140], 0.5, 1e-12);
    // A range still fitted to curve 2 would reach beyond 1.0, so this value shows that it was
    // computed again for the new curve.
    EXPECT_NEAR(s.display_high, 0.5 + 0.005, 1e-3);
    // Restoring would overwrite curve 3 unless the result had been stored in the original data as
    // well.
    window->copy_org_data();
    EXPECT_NEAR(state.spectra[3][600 - 320], 0.5, 1e-12);
}

TEST_F(ToolWindows, ArithmeticRefusalKeepsTheWindowOpenAndTheStore)
{
    SpectrumState& s = state.spectrum_state;
    const auto spectra = state.spectra;
    frmAdvance adv(state, *window);
    adv.cmbScan[1]->setEditText("3");
    prompts.expect("1 to 2");
    adv.cmdOk->click();
    // The curve number is made valid again so that the next OK gets as far as the bad factor text.
    adv.cmbScan[1]->setEditText("1");
    adv.txtScan[0]->setText("one");
    prompts.expect("Invalid number");
    adv.cmdOk->click();
    // A dialog starts with result 0, which is also the value of Rejected, so 0 here means that OK
    // has not accepted it.
    EXPECT_EQ(adv.result(), 0);
    EXPECT_EQ(s.curve_count, 2);
    EXPECT_EQ(state.spectra, spectra);
    adv.Command1->click();
    EXPECT_EQ(adv.result(), QDialog::Rejected);
    EXPECT_EQ(s.curve_count, 2);
}

}  // namespace

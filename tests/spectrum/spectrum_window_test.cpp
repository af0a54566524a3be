// The spectrum result window driven offscreen: loading, mouse zoom, tracked points, typed
// wavelength, lists and tabs, layout, and the curves on the chart canvas.

#include "counting_forms.h"
#include "spectrum_setup.h"
#include "layout_check.h"

#include "chart/dlgZoom.h"

#include "chart/chart_picture.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"
#include "spectrum/spectrum_chart.h"
#include "spectrum/spectrum_display_calc.h"

#include "core/function_module.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/canvas_surface.h"
#include "platform/grid.h"
#include "doubles/scripted_prompts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

class SpectrumWindow : public ::testing::Test {
protected:
    SpectrumWindow()
    {
        init_colors(state);
        state.current_function = FUNC_SPECTRUM;
        state.forms = &forms;
        state.modules = &modules;  // its chart frame is the registration's
        test::set_spectrum_400_800(s);
        // Left from an earlier visit: the load empties it.
        s.curve_count = 3;
        state.spectra[1].fill(1);
        state.spectra[0].fill(5);
        w = std::make_unique<frmSpectrum>(state);
        forms.windows[FUNC_SPECTRUM] = w.get();
        w->set_form_visible(true);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // Curve k flat at `value` over the whole grid, in the given state.
    void flat_curve(int k, double value, int16_t curve_state)
    {
        state.spectra[k].fill(value);
        s.curve_state[k] = curve_state;
        s.curve_count = std::max<int16_t>(s.curve_count, int16_t(k));
    }
    void press(Qt::MouseButton b, QPoint p) { QTest::mousePress(w->picSpectrum, b, {}, p); }
    void release(Qt::MouseButton b, QPoint p) { QTest::mouseRelease(w->picSpectrum, b, {}, p); }
    // A right click tracks the point on its press; its release does nothing.
    void right_click(QPoint p) { QTest::mouseClick(w->picSpectrum, Qt::RightButton, {}, p); }
    void drag(QPoint from, QPoint to)
    {
        press(Qt::LeftButton, from);
        QTest::mouseMove(w->picSpectrum, to);
        release(Qt::LeftButton, to);
    }

    FunctionModules modules{&spectrum_module()};
    SharedState state;
    SpectrumState& s = state.spectrum_state;
    test::FakeForms forms;
    ScriptedPrompts prompts;
    std::unique_ptr<frmSpectrum> w;
};

TEST_F(SpectrumWindow, LoadingEmptiesStoreAndDrawsEmptyChart)
{
    EXPECT_EQ(s.curve_count, 0);
    EXPECT_EQ(state.spectra[1][200], 0);
    EXPECT_EQ(state.spectra[0][200], 5);  // the baseline stays
    EXPECT_EQ(s.display_start, 400);
    EXPECT_EQ(s.display_stop, 800);
    EXPECT_EQ(w->lblValue[0]->text(), "WL=400.00nm  Data=0.0000");
    EXPECT_EQ(w->fgdTrack->text(0, 1), "Lambda");
    EXPECT_EQ(w->fgdValley->rows(), 282);
    // The frame's plot area is light yellow and the cross-hairs stand at the centre.
    EXPECT_EQ(w->picSpectrum->canvas().image().pixelColor(100, 100), QColor(255, 255, 224));
    EXPECT_TRUE(w->picSpectrum->linTrack[0].visible);
    EXPECT_EQ(w->picSpectrum->linTrack[0].line.x1(), 200);
    EXPECT_FALSE(w->picSpectrum->linTrack[2].visible);
}

TEST_F(SpectrumWindow, RubberBandSmallestSpanAndRealZoom)
{
    struct Case {
        QPoint from, to;
        int start, stop;
        double high;
    } cases[] = {
        // Dragged to the left and upwards: a 5-unit band, about 7 nm, changes nothing.
        {{100, 50}, {90, 40}, 400, 800, 3},
        // Five units to the right: still below 12 nm.
        {{100, 50}, {105, 55}, 400, 800, 3},
        // Nine units: about 13 nm, the range zooms in X and Y.
        {{60, 20}, {69, 300}, 400, 413, 3},
    };
    for (const Case& c : cases) {
        w->init();
        w->zoom_data();
        press(Qt::LeftButton, c.from);
        EXPECT_TRUE(w->picSpectrum->shpZoom_visible);
        EXPECT_TRUE(w->lblValue[0]->text().startsWith("X1="));
        QTest::mouseMove(w->picSpectrum, c.to);
        release(Qt::LeftButton, c.to);
        EXPECT_FALSE(w->picSpectrum->shpZoom_visible);
        EXPECT_TRUE(w->lblValue[1]->text().isEmpty());
        EXPECT_TRUE(w->picSpectrum->linTrack[0].visible);
        EXPECT_EQ(s.display_start, c.start) << c.to.x();
        EXPECT_EQ(s.display_stop, c.stop) << c.to.x();
        EXPECT_DOUBLE_EQ(s.display_high, c.high);
    }
    // The band follows a drag to the right and downwards, with the "X2=" read-out.
    w->init();
    press(Qt::LeftButton, {100, 50});
    QTest::mouseMove(w->picSpectrum, {200, 150});
    EXPECT_EQ(w->picSpectrum->shpZoom, QRect(100, 50, 101, 101));
    EXPECT_TRUE(w->lblValue[1]->text().startsWith("X2=600.00nm"));
    release(Qt::LeftButton, {200, 150});
    EXPECT_EQ(s.display_start, 457);
    EXPECT_EQ(s.display_stop, 600);
}

TEST_F(SpectrumWindow, RightClickTracksPointAtClampedColumn)
{
    flat_curve(1, 1.5, 2);
    w->zoom_data();
    right_click({20, 100});
    EXPECT_EQ(s.track_row_count, 1);
    EXPECT_EQ(w->fgdTrack->text(1, 0), " 1  V");
    EXPECT_EQ(w->fgdTrack->text(1, 1), "400.00nm");
    EXPECT_EQ(w->fgdTrack->text(1, 2), "1.5000");
    EXPECT_TRUE(state.track_rows[0].selected);
    EXPECT_EQ(state.track_rows[0].x, 0);
    EXPECT_EQ(state.track_rows[0].y, 160);
    // The mark's tip sits on the point, in dark grey.
    EXPECT_EQ(w->picSpectrum->canvas().image().pixelColor(60, 160), QColor(128, 128, 128));

    // While a measurement runs the chart ignores the mouse.
    state.measuring = true;
    right_click({200, 100});
    EXPECT_EQ(s.track_row_count, 1);
}

TEST_F(SpectrumWindow, CrossHairFollowsScreenCurveNotMouseHeight)
{
    flat_curve(1, 1.5, 2);
    w->zoom_data();
    QTest::mouseMove(w->picSpectrum, {130, 250});
    EXPECT_EQ(w->picSpectrum->linTrack[0].line.x1(), 130);
    EXPECT_EQ(w->picSpectrum->linTrack[1].line.y1(), 160);
    EXPECT_EQ(w->lblValue[0]->text(), "WL= 500.00nm  Data= 1.5000");
}

TEST_F(SpectrumWindow, TypedWavelengthListsPointOrIsRefused)
{
    flat_curve(1, 0.25, 2);
    w->zoom_data();
    prompts.expect_input("Input the wavelength(nm):", QString("450.0"));
    w->lblValue_Click(0);
    EXPECT_EQ(s.track_row_count, 1);
    EXPECT_EQ(w->fgdTrack->text(1, 1), "450.00nm");
    EXPECT_EQ(w->fgdTrack->text(1, 2), "0.2500");
    EXPECT_EQ(state.track_rows[0].x, 35);
    EXPECT_EQ(w->picSpectrum->linTrack[0].line.x1(), 95);

    for (std::optional<QString> answer : {std::optional<QString>("399"), std::optional<QString>("801"),
                                          std::optional<QString>("abc"), std::optional<QString>(""),
                                          std::optional<QString>()}) {
        prompts.expect_input("Input the wavelength(nm):", answer);
        prompts.expect("Invalid input!");
        w->lblValue_Click(1);
        EXPECT_EQ(s.track_row_count, 1) << answer.value_or("<cancel>").toStdString();
    }
    EXPECT_TRUE(prompts.unexpected().isEmpty());
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

TEST_F(SpectrumWindow, HundredFirstPointAsksToRestart)
{
    flat_curve(1, 1, 2);
    w->zoom_data();
    for (int i = 0; i < 100; ++i)
        right_click({100, 100});
    ASSERT_EQ(s.track_row_count, 100);
    EXPECT_EQ(w->fgdTrack->text(100, 0), " 100  V");

    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Cancel);
    right_click({100, 100});
    EXPECT_EQ(s.track_row_count, 100);

    s.peak_row_count = 4;
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Ok);
    right_click({100, 100});
    EXPECT_EQ(s.track_row_count, 1);
    EXPECT_EQ(s.peak_row_count, 0);
    EXPECT_TRUE(w->fgdTrack->text(2, 0).isEmpty());

    // A typed wavelength with a full list is refused without a question.
    s.track_row_count = 100;
    prompts.expect_input("Input the wavelength(nm):", QString("500"));
    prompts.expect("Invalid input!");
    w->lblValue_Click(0);
    EXPECT_EQ(s.track_row_count, 100);
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

TEST_F(SpectrumWindow, RowClickTogglesSelectionAndTabsSwitchLists)
{
    flat_curve(1, 1, 2);
    w->zoom_data();
    for (int x : {100, 150, 200})
        right_click({x, 100});
    const QModelIndex cell = w->fgdTrack->table().index(3, 1);
    ASSERT_TRUE(cell.isValid());
    const QPoint at = w->fgdTrack->visualRect(cell).center();
    QTest::mouseClick(w->fgdTrack->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->fgdTrack->text(3, 0), " 3  X");
    EXPECT_FALSE(state.track_rows[2].selected);
    w->list_row_click(0, 3);
    EXPECT_EQ(w->fgdTrack->text(3, 0), " 3  V");
    w->list_row_click(0, 4);  // below the last listed row
    EXPECT_TRUE(w->fgdTrack->text(4, 0).isEmpty());

    QTest::mouseClick(w->tspData, Qt::LeftButton, {}, w->tspData->tabRect(2).center());
    EXPECT_EQ(w->current_tab, 2);
    EXPECT_TRUE(w->Frame1[2]->isVisible());
    EXPECT_FALSE(w->Frame1[0]->isVisible());
    w->tspData_Click(3);
    EXPECT_TRUE(w->Frame1[2]->isVisible());
}

TEST_F(SpectrumWindow, TwentyCurvesInPaletteColoursAndActiveCurve)
{
    for (int k = 1; k <= 20; ++k)
        flat_curve(k, 0.1 * k, 1);
    s.curve_state[5] = 2;
    w->zoom_data();
    const QImage& img = w->picSpectrum->canvas().image();
    for (int k = 1; k <= 20; ++k) {
        const int y = GetPixelY(state, 0.1 * k, s.display_high, s.display_low);
        EXPECT_EQ(img.pixelColor(200, y), curve_color(state, k)) << k;
    }
    EXPECT_DOUBLE_EQ(s.plot_curve[140], 0.5);
    // Auto fits the value range to the active curve.
    w->zoom_auto();
    w->zoom_data();
    EXPECT_NEAR(s.display_high, 0.50051, 1e-9);
    EXPECT_NEAR(s.display_low, 0.49949, 1e-9);
}

TEST_F(SpectrumWindow, OriginalRestoresMeasuredCurve)
{
    flat_curve(1, 0.8, 2);
    w->save_org_data(1);
    state.spectra[1].fill(0.3);  // smoothed
    w->init();
    w->zoom_cursor();
    w->copy_org_data();
    w->zoom_data();
    EXPECT_DOUBLE_EQ(s.plot_curve[0], 0.8);
}

TEST_F(SpectrumWindow, ZoomDialogRedrawsThisWindow)
{
    flat_curve(1, 1.0, 2);
    w->zoom_data();
    auto* d = new dlgZoom(state, spectrum_zoom_axes(state));
    d->txtInst[0]->setText("500");
    d->txtInst[1]->setText("640");
    d->txtInst[2]->setText("0.5");
    d->txtInst[3]->setText("1.5");
    d->cmdOk_Click();
    EXPECT_EQ(s.display_start, 500);
    EXPECT_EQ(s.display_span, 140);
    EXPECT_DOUBLE_EQ(s.column_step, 0.5);
    // 140 nm over 280 columns: the curve is spread, and its row follows the new value range.
    EXPECT_DOUBLE_EQ(s.plot_curve[3], 1.0);
    EXPECT_EQ(w->picSpectrum->canvas().image().pixelColor(200, 160), curve_color(state, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SpectrumWindow, LayoutFollowsWindowSize)
{
    w->resize(1200, 700);
    const int dpi = w->logicalDpiX();
    auto px = [dpi](double twips) { return int(std::lround(twips * dpi / 1440.0)); };
    const double W = 1200 * 1440.0 / dpi;
    const double H = 700 * 1440.0 / dpi;
    // The chart starts under the two read-outs, which lie one under the other beside the graph's
    // Quick print, and ends 300 twips above the bottom.
    const QRect chart = w->picScroll->geometry();
    EXPECT_EQ(chart.x(), px(75));
    EXPECT_EQ(chart.width(), px(W / 2 - 150));
    EXPECT_GE(chart.y(), px(300));
    EXPECT_GT(chart.y(), w->lblValue[1]->geometry().bottom());
    EXPECT_GT(w->lblValue[1]->y(), w->lblValue[0]->geometry().bottom());
    EXPECT_LT(w->lblValue[0]->geometry().right(), w->cmdQuickPrint[0]->x());
    EXPECT_EQ(chart.bottom() + 1, px(H - 300));
    EXPECT_EQ(w->tspData->x(), px(W / 2 + 250));
    EXPECT_EQ(w->tspData->y(), chart.y());
    EXPECT_FALSE(w->VScroll1->isVisible());

    // Smaller than the chart: the scroll bars appear and move the picture.
    w->resize(600, 300);
    EXPECT_TRUE(w->VScroll1->isVisible());
    EXPECT_TRUE(w->HScroll1->isVisible());
    EXPECT_EQ(w->VScroll1->maximum(), w->picSpectrum->height() - w->picScroll->height());
    w->VScroll1->setValue(40);
    EXPECT_EQ(w->picSpectrum->y(), -40);
    EXPECT_EQ(w->HScroll1->y(), w->picScroll->geometry().bottom() + 1);
}

// From the least size the window is whole at to twice its opening size, with the widest
// read-outs written: no control covers another, every text shows whole.
TEST_F(SpectrumWindow, NoControlCoversAnotherAtAnySize)
{
    w->lblValue[0]->setText("WL= 1100.00nm  Data= -0.3000");
    w->lblValue[1]->setText("Derivative Data= -99.9999");
    const QSize opening = w->size();
    const QSize least = test::least_whole_size(w.get());
    std::vector<QSize> sizes{QSize()};
    for (int step = 1; step <= 4; ++step)
        sizes.push_back(least + (opening * 2 - least) * step / 4);
    sizes.push_back({least.width(), opening.height() * 2});
    sizes.push_back({opening.width() * 2, least.height()});
    const QStringList faults = test::layout_faults_at_sizes(w.get(), sizes);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join('\n'));
    EXPECT_EQ(w->size(), opening);
}

TEST_F(SpectrumWindow, ClosingReturnsToIdle)
{
    w->close();
    EXPECT_EQ(state.current_function, FUNC_IDLE);
}

}  // namespace
}  // namespace taviro

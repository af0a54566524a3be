// The fixed-span result window offscreen: opening through the main window, the resampled redraw,
// zooms, tracked points, peaks and smoothing, and a run against the simulated instrument.

#include "counting_forms.h"
#include "layout_check.h"
#include "sim_link_fixture.h"
#include "main/main_fixture.h"
#include "main/function_windows.h"

#include "chart/chart_picture.h"
#include "chart/dlgZoom.h"
#include "chart/frmColor.h"
#include "timescan/dlgTimescan.h"
#include "timescan/frmTimescan.h"
#include "timescan/timescan_display.h"
#include "timescan/timescan_module.h"
#include "timescan/timescan_report.h"
#include "test_env.h"

#include "core/defaults.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/data_folder.h"
#include "platform/grid.h"
#include "doubles/scripted_prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace taviro {
namespace {

// ---- through the main window --------------------------------------------------------------

class TimescanMain : public test::MainFixture {};

// The chain under test is menu choice, parameter dialog, OK, result window. The handler stands in
// for the dialog's modal loop and is run while select_function() is still at work, so it must be
// set beforehand.
TEST_F(TimescanMain, FunctionMenuShowsTheDialogThenTheWindow)
{
    register_function_windows(*main, state);
    main->show();
    modal_answer = [](QDialog* d) {
        if (auto* dlg = qobject_cast<dlgTimescan*>(d))
            dlg->cmdOk->click();
        return int(QDialog::Accepted);
    };
    main->select_function(FUNC_TIMESCAN);
    EXPECT_EQ(modal_shown, QStringList{"dlgTimescan"});
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN);
    auto* w = qobject_cast<frmTimescan*>(main->forms().loaded("frmTimescan"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Timescan-Fixed span");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->picTimescan->isVisible());
    // Each grid sits in a frame of its own, and the frames take turns. Asking the parent shows
    // which one is in front: tracked points at first, peaks hidden.
    EXPECT_TRUE(w->fgdTrack->parentWidget()->isVisible());
    EXPECT_FALSE(w->fgdPeak->parentWidget()->isVisible());
    EXPECT_EQ(w->fgdTrack->text(0, 1), "Time");
    EXPECT_EQ(state.timescan_state.display_stop, 30);

    // Closing the window hands the function back.
    w->close();
    EXPECT_EQ(state.current_function, FUNC_IDLE);
}

// Runs the dialog's own event loop instead of the test handler, because OK then causes the dialog
// to be unloaded while calls made on it are still on the stack.
TEST_F(TimescanMain, OkInsideTheRealModalLoopUnloadsTheDialogSafely)
{
    register_function_windows(*main, state);
    main->show();
    // Clearing the handler returns the earlier one, which is put back right after the selection so
    // that the teardown finds it in place.
    const ModalHandler seam = set_modal_handler(nullptr);
    // OK is clicked once the dialog's modal loop runs, however long it takes to come.
    QTimer answer;
    // select_function() does not return while the dialog is open, so the click has to come from a
    // timer, which the nested loop serves. The timer stops before clicking, so OK is pressed once.
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto* d = qobject_cast<dlgTimescan*>(QApplication::activeModalWidget())) {
            answer.stop();
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        }
    });
    answer.start(10);
    main->select_function(FUNC_TIMESCAN);
    set_modal_handler(seam);
    // The unloading may come after select_function() has returned. qWaitFor keeps processing
    // events until the dialog is gone, which a plain check at this point could miss.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->forms().loaded("dlgTimescan") == nullptr; }, test::kPatientMs));
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN);
    EXPECT_NE(main->forms().loaded("frmTimescan"), nullptr);
    EXPECT_EQ(main->forms().loaded("dlgTimescan"), nullptr);
}

TEST_F(TimescanMain, ToolbarZoomOriginalAndColorReachTheWindow)
{
    register_function_windows(*main, state);
    main->show();
    // One handler serves both dialogs that appear in this test: the parameter dialog is confirmed,
    // and the colour window has its reset pressed before it is answered.
    modal_answer = [](QDialog* d) {
        if (auto* dlg = qobject_cast<dlgTimescan*>(d)) {
            dlg->cmdOk->click();
            return int(QDialog::Accepted);
        }
        if (auto* color = qobject_cast<frmColor*>(d))
            color->cmdReset_Click();
        return int(QDialog::Accepted);
    };
    main->select_function(FUNC_TIMESCAN);
    auto* w = qobject_cast<frmTimescan*>(main->forms().loaded("frmTimescan"));
    ASSERT_NE(w, nullptr);
    TimescanState& t = state.timescan_state;
    for (int p = 0; p <= 280; ++p)
        t.curve_data[1][size_t(p)] = 1 + p / 1000.0;
    // A 7 is planted in the unprocessed copy where the curve itself has 1.1. Original can then be
    // seen to bring the copy back and not merely redraw the curve.
    w->load_org_data(1, 100, 7);
    t.curve_count = 1;
    t.curve_state[1] = 2;

    main->tbToolBar_ButtonClick("Zoom");
    auto* zoom = qobject_cast<dlgZoom*>(main->forms().loaded("dlgZoom"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isVisible());
    // The zoom to 10-20 s starts at 10 * 280 / 30 = point 93.3, taken as point 93, so column 0
    // shows 1 + 93 / 1000 = 1.093.
    zoom->txtInst[0]->setText("10");
    zoom->txtInst[1]->setText("20");
    zoom->cmdOk_Click();
    EXPECT_EQ(t.display_start, 10);
    EXPECT_EQ(t.display_stop, 20);
    EXPECT_NEAR(t.work_curve[0], 1.093, 1e-12);

    // Original: the whole span again and the unprocessed copy back.
    main->tbToolBar_ButtonClick("Original");
    EXPECT_EQ(t.display_start, 0);
    EXPECT_EQ(t.display_stop, 30);
    EXPECT_EQ(t.curve_data[1][100], 7);

    // The curve visibility window's "Reset curve" empties the store.
    main->tbToolBar_ButtonClick("Color");
    EXPECT_EQ(t.curve_count, 0);
    // Resetting clears the unprocessed copy as well; otherwise Original could bring back values of
    // a curve that no longer exists.
    EXPECT_EQ(w->org_data()[1][100], 0);
}

// The window dragged to its least size and back shows its chart as before: the smaller picture
// hid part of the drawing, and the larger one shows it again, not a white strip where the frame
// and the curve were.
TEST_F(TimescanMain, ChartStaysDrawnWhenTheWindowShrinksAndGrowsBack)
{
    register_function_windows(*main, state);
    main->show();
    modal_answer = [](QDialog* d) {
        if (auto* dlg = qobject_cast<dlgTimescan*>(d))
            dlg->cmdOk->click();
        return int(QDialog::Accepted);
    };
    main->select_function(FUNC_TIMESCAN);
    auto* w = qobject_cast<frmTimescan*>(main->forms().loaded("frmTimescan"));
    ASSERT_NE(w, nullptr);
    TimescanState& t = state.timescan_state;
    // Only the unprocessed copy is filled, as a line from 0.5 to 2.5. The Original button below
    // copies it into the curve and draws it.
    for (int p = 0; p <= 280; ++p)
        w->load_org_data(1, int16_t(p), 0.5 + 2.0 * p / 280);
    t.curve_count = 1;
    t.curve_state[1] = 2;
    main->tbToolBar_ButtonClick("Original");
    // The window lives inside an MDI frame, and it is the frame that the user drags, so the sizes
    // are set there.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Pending layout and paint events must be handled before the reference picture is taken;
    // otherwise the later comparison could start from an unfinished chart.
    QApplication::processEvents();
    const QSize size = frame->size();
    const QImage before = w->picTimescan->grab().toImage();

    frame->resize(0, 0);  // held at the least size
    QApplication::processEvents();
    // Makes sure that the picture did get smaller. Without this the final comparison would pass
    // even if nothing had been hidden.
    ASSERT_LT(w->picTimescan->height(), before.height());
    frame->resize(size);
    QApplication::processEvents();
    // The grabbed image counts device pixels and the widget logical ones, hence the division.
    // Equal sizes are needed before the images can be compared pixel by pixel.
    ASSERT_EQ(w->picTimescan->size(), before.size() / before.devicePixelRatio());
    EXPECT_TRUE(w->picTimescan->grab().toImage() == before);
}

// ---- the window alone ---------------------------------------------------------------------

class SpanWindow : public ::testing::Test {
protected:
    // Parameters and colours are set before the window is built on the same state, and the window
    // is entered in the forms table before it is shown. Waiting for exposure lets the mouse tests
    // act on a window that is really up.
    SpanWindow()
    {
        set_default_parameters(state);
        init_colors(state);
        state.current_function = FUNC_TIMESCAN;
        state.forms = &forms;
        w = std::make_unique<frmTimescan>(state);
        forms.windows[FUNC_TIMESCAN] = w.get();
        w->set_form_visible(true);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // A message box that no test step announced is recorded by the scripted prompts, and it fails
    // the test here even if all the other checks passed.
    ~SpanWindow() override { EXPECT_TRUE(prompts.unexpected().isEmpty()); }

    // Curve k as f(point), in the given state.
    template <class F>
    void curve(int k, F f, int16_t st = 2)
    {
        for (int p = 0; p <= 280; ++p)
            t.curve_data[size_t(k)][size_t(p)] = f(p);
        t.curve_state[size_t(k)] = st;
        // The count only grows, so curves may be set in any order. Curve numbers and curve_state
        // start at 1, while active_curve is zero-based: curve 1 in state 2 gives active_curve 0.
        t.curve_count = std::max<int16_t>(t.curve_count, int16_t(k));
        if (st == 2)
            t.active_curve = int16_t(k - 1);
    }
    // Sets only the time range and redraws; zoom_data() then derives display_span and fills
    // work_curve, which the tests read.
    void view(double start, double stop)
    {
        t.display_start = start;
        t.display_stop = stop;
        w->zoom_data();
    }

    SharedState state;
    TimescanState& t = state.timescan_state;
    test::TestForms forms;
    ScriptedPrompts prompts;
    // Declared last and therefore destroyed first, while the state, the forms and the prompts it
    // may use still exist.
    std::unique_ptr<frmTimescan> w;
};

TEST_F(SpanWindow, RedrawFillsEveryColumnOfTheViews)
{
    // Point p holds p / 100, so a value in work_curve tells directly which stored point it came
    // from: 0.93 is point 93.
    curve(1, [](int p) { return p / 100.0; });
    struct Case {
        double start, stop;
        double col0, col280;
    };
    // 0-30: point k at column k; 10-20: point 93 + k/3; 20-30: the run's end reaches column 280.
    for (const Case& c : {Case{0, 30, 0.0, 2.80}, Case{10, 20, 0.93, 1.86 + 1.0 / 3 / 100}, Case{20, 30, 1.87, 2.80}}) {
        SCOPED_TRACE(c.start);
        view(c.start, c.stop);
        EXPECT_DOUBLE_EQ(t.display_span, c.stop - c.start);
        EXPECT_NEAR(t.work_curve[0], c.col0, 1e-12);
        EXPECT_NEAR(t.work_curve[280], c.col280, 1e-9);
        // The curve rises throughout, so a column left at 0 or filled out of order would fall
        // below its left neighbour. That finds gaps which the two end columns would not show.
        for (int k = 1; k <= 280; ++k)
            ASSERT_GE(t.work_curve[size_t(k)], t.work_curve[size_t(k - 1)]) << k;
    }
    // 10-20: three columns per stored interval.
    view(10, 20);
    // Column 3 falls exactly on point 94. Column 4 is a third of the way to point 95 and has to be
    // interpolated, not repeated.
    EXPECT_NEAR(t.work_curve[3], 0.94, 1e-12);
    EXPECT_NEAR(t.work_curve[4], 0.94 + 0.01 / 3, 1e-12);
}

// A curve in state 1 is shown but not active. work_curve holds the active curve alone, so it has
// to stay at zero here although curve 1 is full of ones.
TEST_F(SpanWindow, RedrawWithoutActiveCurveLeavesZeros)
{
    curve(1, [](int) { return 1.0; }, 1);
    w->zoom_data();
    for (int k = 0; k <= 280; ++k)
        ASSERT_EQ(t.work_curve[size_t(k)], 0) << k;
}

TEST_F(SpanWindow, AutoZoomOpensFlatCurveAndAddsMargin)
{
    for (int mode : {0, 1}) {
        t.measure_mode = int16_t(mode);
        curve(1, [](int) { return 1.5; });
        w->zoom_auto();
        // A flat curve has no spread to scale by, so it is opened to 0.001 in mode 0 and 0.01 in
        // mode 1. The factor 1.02 is 1 % of the spread at each end: 1.5 + 0.0005 * 1.02 = 1.50051.
        const double half = mode == 0 ? 0.0005 : 0.005;
        EXPECT_NEAR(t.display_high, 1.5 + half * 1.02, 1e-12);
        EXPECT_NEAR(t.display_low, 1.5 - half * 1.02, 1e-12);
    }
    // A spread exactly at the limit only gets the margin.
    t.measure_mode = 0;
    // The single high point gives a spread of exactly 0.001, the borderline at which no widening
    // may take place: 0.001 * 1.02 = 0.00102 between the two limits.
    curve(1, [](int p) { return p == 7 ? 0.001 : 0.0; });
    t.display_start = 0;
    t.display_stop = 30;
    w->zoom_auto();
    EXPECT_NEAR(t.display_high - t.display_low, 0.001 * 1.02, 1e-12);
}

// The plot begins at x = 60 and has 280 pixels for the 30 s, so one pixel is about 0.107 s, and x
// = 200 is column 140 or 15 s.
TEST_F(SpanWindow, RubberBandZoomsAndTooNarrowBandOnlyRedraws)
{
    curve(1, [](int p) { return p / 100.0; });
    w->zoom_data();
    // Same spot: 5 pixels are 0.54 s, so the ranges stay.
    QTest::mousePress(w->picTimescan, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(w->picTimescan, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(t.display_start, 0);
    EXPECT_EQ(t.display_stop, 30);
    // 60..200 is 0..15 s; rows 20..300 keep the value range.
    QTest::mousePress(w->picTimescan, Qt::LeftButton, {}, QPoint(60, 20));
    QTest::mouseMove(w->picTimescan, QPoint(200, 300));
    QTest::mouseRelease(w->picTimescan, Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_NEAR(t.display_start, 0, 1e-12);
    EXPECT_NEAR(t.display_stop, 15, 1e-12);
    EXPECT_NEAR(t.display_high, 3, 1e-12);
    EXPECT_TRUE(w->lblValue[1]->text().isEmpty());
}

TEST_F(SpanWindow, TrackRestartAfterZoomKeepsTheView)
{
    curve(1, [](int p) { return p / 100.0; });
    t.display_start = 10;
    t.display_stop = 20;
    // These are the corners of an earlier rubber band. Restarting the list must not take them for
    // a new zoom, which would move the view away from 10-20 s.
    t.zoom_x1 = 100;
    t.zoom_x2 = 200;
    t.zoom_y1 = 20;
    t.zoom_y2 = 300;
    w->zoom_data();
    // Fills the list to its limit with 100 clicks on neighbouring columns. The next one has to ask
    // before anything is thrown away.
    for (int i = 0; i < 100; ++i)
        QTest::mouseClick(w->picTimescan, Qt::RightButton, {}, QPoint(60 + i, 150));
    EXPECT_EQ(t.track_row_count, 100);
    EXPECT_EQ(w->fgdTrack->text(100, 0), " 100  V");

    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Cancel);
    QTest::mouseClick(w->picTimescan, Qt::RightButton, {}, QPoint(200, 150));
    EXPECT_EQ(t.track_row_count, 100);

    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Ok);
    QTest::mouseClick(w->picTimescan, Qt::RightButton, {}, QPoint(200, 150));
    // After OK the list starts over with the point just clicked as row 1, and the old rows are
    // wiped, which the blank row 2 confirms below.
    EXPECT_EQ(t.track_row_count, 1);
    EXPECT_EQ(t.display_start, 10);
    EXPECT_EQ(t.display_stop, 20);
    // Column 140 of the 10-20 s view is 15 s.
    EXPECT_EQ(w->fgdTrack->text(1, 1), "15.00sec");
    // The view starts at point 93 with three columns per point, so column 140 is 93 + 140 / 3 =
    // 139.67 and reads 1.3967, not the 1.4000 of point 140.
    EXPECT_EQ(w->fgdTrack->text(1, 2), "1.3967A");  // point 139 2/3
    EXPECT_EQ(w->fgdTrack->text(2, 0), "");
}

TEST_F(SpanWindow, TypedTimeAtOneHundredRowsAsksFirst)
{
    curve(1, [](int p) { return p / 100.0; });
    w->zoom_data();
    for (int i = 0; i < 100; ++i)
        QTest::mouseClick(w->picTimescan, Qt::RightButton, {}, QPoint(60 + i, 150));
    // The question has to come before the time is asked for. No input is scripted for this step,
    // so an input box after Cancel would count as unexpected and fail the test at teardown.
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Cancel);
    w->lblValue_Click(0);  // no input box after Cancel
    EXPECT_EQ(t.track_row_count, 100);
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Ok);
    prompts.expect_input("Input the time", QStringLiteral("15"));
    w->lblValue_Click(0);
    // The typed 15 s is point 140 of the full span, value 1.400, and it becomes the only row of
    // the restarted list.
    EXPECT_EQ(t.track_row_count, 1);
    EXPECT_EQ(w->fgdTrack->text(1, 1), "15.0sec");
    EXPECT_EQ(w->fgdTrack->text(1, 2), "1.400A");
}

TEST_F(SpanWindow, TypedTimeAndRowToggle)
{
    curve(1, [](int p) { return p / 100.0; });
    w->zoom_data();
    // Text, a time beyond the 30 s span and an empty entry are each refused with one warning. The
    // cancelled box below is treated the same way, and none of them may add a row.
    for (const char* bad : {"abc", "31", ""}) {
        prompts.expect_input("Input the time", QString::fromLatin1(bad));
        prompts.expect("Invalid input!", PromptAnswer::Ok);
        w->lblValue_Click(0);
    }
    prompts.expect_input("Input the time", std::nullopt);
    prompts.expect("Invalid input!", PromptAnswer::Ok);
    w->lblValue_Click(1);
    EXPECT_EQ(t.track_row_count, 0);

    prompts.expect_input("Input the time", QStringLiteral("30"));
    w->lblValue_Click(0);
    // The end of the span is still a valid time. It lies at column 280, so the line stands at 60 +
    // 280 = 340.
    EXPECT_EQ(w->picTimescan->linTrack[0].line.x1(), 340);
    EXPECT_EQ(w->fgdTrack->text(1, 1), "30.0sec");
    EXPECT_EQ(w->fgdTrack->text(1, 2), "2.800A");
    EXPECT_EQ(w->lblValue[0]->text(), "Time= 30.0sec  Data= 2.800");

    // A click on a row switches its mark between V and X. The grid counts rows from 1 because of
    // its header, while track_rows starts at 0, so row 1 belongs to entry 0.
    w->fgdTrack_Click(1);
    EXPECT_EQ(w->fgdTrack->text(1, 0), " 1  X");
    EXPECT_FALSE(state.track_rows[0].selected);
    w->fgdTrack_Click(1);
    EXPECT_EQ(w->fgdTrack->text(1, 0), " 1  V");
    // Only one row is filled; a click on an empty one must not write a mark into it.
    w->fgdTrack_Click(5);  // below the last row
    EXPECT_EQ(w->fgdTrack->text(5, 0), "");
}

TEST_F(SpanWindow, PeaksAndValleysListTheShownTime)
{
    // A peak at point 140 and a valley at point 70.
    curve(1, [](int p) { return 1.0 + 0.5 * std::exp(-std::pow((p - 140) / 6.0, 2)) - 0.5 * std::exp(-std::pow((p - 70) / 6.0, 2)); });
    // The peak, point 140, is at column 140 of the full view but at column 141 of the 10-20 s
    // view, since 93 + 141 / 3 = 140. Both have to be listed with the same time and value.
    for (auto [start, stop] : {std::pair{0.0, 30.0}, std::pair{10.0, 20.0}}) {
        view(start, stop);
        w->search_peak();
        w->search_valley();
        ASSERT_EQ(t.peak_row_count, 1);
        EXPECT_EQ(w->fgdPeak->text(1, 1), "15.0sec");
        EXPECT_EQ(w->fgdPeak->text(1, 2), "1.500A");
        EXPECT_EQ(w->fgdPeak->text(1, 0), " 1  V");
    }
    view(0, 30);
    // Point 70 of 280 is a quarter of the 30 s span, hence 7.5 s. It lies outside the 10-20 s
    // view, which is why the valley is checked in the full view.
    w->search_valley();
    ASSERT_EQ(t.valley_row_count, 1);
    EXPECT_EQ(w->fgdValley->text(1, 1), "7.5sec");
    // A redraw empties the lists.
    w->zoom_data();
    EXPECT_EQ(t.peak_row_count, 0);
    EXPECT_EQ(w->fgdPeak->text(1, 0), "");
}

TEST_F(SpanWindow, DensePeaksAreAllListed)
{
    // Levels 1, 0, 0.5 repeating: a peak at every third point from 6 to 276 (point 3 stands no
    // higher than the end mark 0).
    curve(1, [](int p) { return p % 3 == 0 ? 1.0 : p % 3 == 1 ? 0.0 : 0.5; });
    w->zoom_data();
    w->search_peak();
    // From 6 to 276 in steps of 3 there are 270 / 3 + 1 = 91 peaks. The first is at 6 * 30 / 280 =
    // 0.64 s, the last at 276 * 30 / 280 = 29.57 s.
    EXPECT_EQ(t.peak_row_count, 91);
    EXPECT_EQ(w->fgdPeak->text(1, 1), "0.6sec");
    EXPECT_EQ(w->fgdPeak->text(91, 1), "29.6sec");
    EXPECT_EQ(state.peak_rows[90].x, 276);
    // A constant curve has none.
    curve(1, [](int) { return 1.0; });
    w->zoom_data();
    w->search_peak();
    w->search_valley();
    // Neither count can be negative, so a sum of 0 proves that both lists are empty.
    EXPECT_EQ(t.peak_row_count + t.valley_row_count, 0);
}

TEST_F(SpanWindow, SmoothingKeepsLinesSpreadsImpulsesAndOriginalRestores)
{
    curve(1, [](int p) { return 0.25 + p * 0.01; });
    // The unprocessed copy gets 0 at point 0, where the curve has 0.25. The line coming out
    // unchanged shows that smoothing works on the curve and not on the copy.
    w->load_org_data(1, 0, 0);
    w->smooth_data();
    for (int p = 0; p <= 280; ++p)
        ASSERT_NEAR(t.curve_data[1][size_t(p)], 0.25 + p * 0.01, 1e-12) << p;

    // An impulse of 35 makes the weights readable as whole numbers: 17, 12 and -3 at distances 0,
    // 1 and 2, and nothing at distance 3.
    curve(1, [](int p) { return p == 140 ? 35.0 : 0.0; });
    for (int p = 0; p <= 280; ++p)
        w->load_org_data(1, int16_t(p), t.curve_data[1][size_t(p)]);
    w->smooth_data();
    EXPECT_DOUBLE_EQ(t.curve_data[1][140], 17);
    EXPECT_DOUBLE_EQ(t.curve_data[1][139], 12);
    EXPECT_DOUBLE_EQ(t.curve_data[1][138], -3);
    EXPECT_DOUBLE_EQ(t.curve_data[1][137], 0);
    w->smooth_data();
    // The second pass must start from the first one's result: at point 138 it gives (-3 * 17 + 12
    // * 12 - 3 * 17) / 35 = 42 / 35 = 1.2.
    EXPECT_NEAR(t.curve_data[1][138], 1.2, 1e-12);
    // Both smoothings must have left the unprocessed copy alone, or it could not bring the impulse
    // back.
    w->copy_org_data();
    EXPECT_EQ(t.curve_data[1][140], 35);
    EXPECT_EQ(t.curve_data[1][139], 0);
}

TEST_F(SpanWindow, SmoothingEndWeights)
{
    SpanCurve y{};
    // The first and last points lack neighbours on one side and need weights of their own. With 70
    // at the end, point 0 keeps 69 / 70 of it and point 1 gets 4 / 70; point 2 already uses the
    // inner weight, -3 / 35 * 70 = -6.
    y[0] = 70;
    const SpanCurve s = smooth5(y);
    EXPECT_DOUBLE_EQ(s[0], 69);
    EXPECT_DOUBLE_EQ(s[1], 4);
    EXPECT_DOUBLE_EQ(s[2], -6);
    SpanCurve z{};
    // The far end has to mirror the near one: the same weights in reverse order.
    z[280] = 70;
    const SpanCurve e = smooth5(z);
    EXPECT_DOUBLE_EQ(e[280], 69);
    EXPECT_DOUBLE_EQ(e[279], 4);
}

TEST_F(SpanWindow, TabsShowOneFrame)
{
    // Tabs are numbered from 1 and frames from 0, so tab 3 shows frame 2. A second click on the
    // same tab must leave that frame in front, not switch it away.
    w->tspData_Click(3);
    EXPECT_EQ(w->shown_frame, 2);
    EXPECT_TRUE(w->Frame1[2]->isVisible());
    EXPECT_FALSE(w->Frame1[0]->isVisible());
    w->tspData_Click(3);
    EXPECT_EQ(w->shown_frame, 2);
    EXPECT_EQ(w->shown_grid(), w->fgdValley);
}

TEST_F(SpanWindow, WorkbookHoldsTablesThenShownCurves)
{
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        t.measure_mode = int16_t(mode);
        t.span_time = 30;
        // Curves 1 and 3 are shown and curve 2 is hidden. Exported sheets are numbered in sequence
        // without it, so curve 3, with 100 at its end, appears as "Read data2".
        curve(1, [](int p) { return p == 0 ? 85.27 : 0.1234; }, 1);
        curve(2, [](int) { return 7.0; }, 0);
        curve(3, [](int p) { return p == 280 ? 100.0 : 0.5; }, 2);
        w->zoom_data();
        QTest::mouseClick(w->picTimescan, Qt::RightButton, {}, QPoint(100, 100));
        w->fgdTrack_Click(1);  // an "X" row is exported too

        const QString name = QStringLiteral("span%1").arg(mode);
        // The export asks for a name and then reports completion, so both answers are scripted
        // before the call. The name carries the mode, which gives each pass its own file.
        prompts.expect_input("Key in a file name", name);
        prompts.expect("File export to Excel completed.\r\nFile path ");
        const QString path = timescan_export_excel(state, *w);
        ASSERT_EQ(path, data_folder() + "/" + name + ".xlsx");

        // openpyxl reads the workbook back, so the file is checked by a reader other than the code
        // that wrote it. Printing with repr tells numbers from text: 85.27 without quotes is a
        // numeric cell.
        const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
r1, r2 = wb["Read data1"], wb["Read data2"]
print(r1.max_row, r1["A1"].value, r1["A2"].value, r1["A281"].value, r1["A1"].font.sz)
print(repr(r1["B1"].value), repr(r2["B281"].value), r2["B281"].number_format)
print(wb["Track data"].max_row, repr(wb["Track data"]["A2"].value), wb["Peak data"].max_row)
)";
        const test::PythonRun py = test::run_python(script, path);
        ASSERT_TRUE(py.finished);
        ASSERT_EQ(py.lines.size(), 4) << py.errors;
        EXPECT_EQ(py.lines[0], "['Read data2', 'Read data1', 'Track data', 'Peak data', 'Valley data']");
        // A curve sheet has no header row: its 281 rows are the points themselves. Row 2 is one
        // step, 30 / 280 = 0.107 s, shown as 0.11sec.
        EXPECT_EQ(py.lines[1], "281 0.00sec 0.11sec 30.00sec 9.0");
        if (mode == 1)
            EXPECT_EQ(py.lines[2], "85.27 100 ##0.00");
        else
            EXPECT_EQ(py.lines[2], "85.27 100 ##0.0000");
        // The track sheet has its header and the one row, unmarked yet exported. The peak sheet
        // holds the header alone, as no search was made.
        EXPECT_EQ(py.lines[3], "2 ' 1  X' 1");
        // curve() only raises the count, so it is put back by hand before the second pass.
        t.curve_count = 0;
    }
}

TEST_F(SpanWindow, LayoutHoldsAtItsSizes)
{
    // Long texts are put into both labels first, so that the check covers values wider than those
    // shown at start.
    w->lblValue[0]->setText("Time= 120.00sec  Data= -0.3000");
    w->lblValue[1]->setText("X2=120.00sec  Y2=-0.3000");
    const QStringList faults = test::layout_faults_at_sizes(w.get(), {QSize(), QSize(1200, 700)});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// ---- a run against the simulated instrument -------------------------------------------------

class SpanRun : public test::SimLinkFixture {
protected:
    // The module list is set before the link opens, and the serial port is handed to the state
    // afterwards. The window comes last, built on a state that already has its parameters, darks,
    // reference and colours.
    SpanRun()
    {
        set_default_parameters(state);
        state.com_port = 1;
        state.link_ready = true;
        set_target_wavelength(state, 500);
        modules = {&timescan_module()};
        state.modules = &modules;
        open();
        start_sim(7);
        init_colors(state);
        state.forms = &span_forms;
        state.comm = &link->serial();
        set_band_darks();
        state.reference_signal.fill(5000000);
        state.current_function = FUNC_TIMESCAN;
        state.reply_route = ROUTE_MAIN;
        window = std::make_unique<frmTimescan>(state);
        span_forms.windows[FUNC_TIMESCAN] = window.get();
    }
    ~SpanRun() override
    {
        // The forms table is detached first, so that nothing reaches the window through the state
        // while it is destroyed. The simulated instrument goes after the window; both are gone
        // before the base fixture is taken down.
        state.forms = nullptr;
        window.reset();
        sim.reset();
    }
    void toolbar(ToolbarAction a)
    {
        if (a == ToolbarAction::Zero) {
            main_form.toolbar_disable_function();
        }
        // The route is set before the action starts, so that the first replies already go to this
        // module. For Zero the toolbar is locked as well.
        state.reply_route = ROUTE_TIMESCAN;
        timescan_module().actions.at(a)(state);
    }
    // The end of a run shows in the route going back to the main window. This is meaningful only
    // after toolbar() has set the route; before that it is true at once.
    bool run_done() const { return state.reply_route == ROUTE_MAIN; }

    test::FakeForms span_forms;
    std::unique_ptr<frmTimescan> window;
    TimescanState& t = state.timescan_state;
};

TEST_F(SpanRun, ZeroThenTwoRunsOfAThirtySecondSpan)
{
    toolbar(ToolbarAction::Zero);
    EXPECT_FALSE(t.zero_done);
    ASSERT_TRUE(run([this] { return t.zero_done; }, 10000));
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);

    t.delay_time = 2;
    toolbar(ToolbarAction::Read);
    ASSERT_TRUE(run([this] { return run_done(); }, 60000));
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_EQ(t.curve_count, 1);
    EXPECT_EQ(t.active_curve, 0);
    EXPECT_EQ(t.curve_state[1], 2);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main_form.panels[1], "500nm");
    // Delay 2 s and 30 s span: the last point comes with reply 594 after the delay's 40.
    EXPECT_EQ(t.tick_count, 40 + 594);
    bool counted = false;
    // The countdown text is replaced by later ones, so the whole log is searched. The first reply
    // leaves 2 - 0.05 = 1.949 s, shown as 1.9.
    for (const auto& [panel, text] : main_form.panel_log)
        counted = counted || (panel == 1 && text == "- 1.9sec");
    EXPECT_TRUE(counted);
    // Each measured point must also be stored in the unprocessed copy; without it, Original would
    // have nothing to restore after smoothing.
    for (int p = 0; p <= 280; ++p)
        ASSERT_EQ(window->org_data()[1][size_t(p)], t.curve_data[1][size_t(p)]) << p;

    t.delay_time = 0;
    toolbar(ToolbarAction::Read);
    ASSERT_TRUE(run([this] { return run_done(); }, 60000));
    EXPECT_EQ(t.curve_count, 2);
    // The second run takes over as the active curve, and the first drops from state 2 to 1, so one
    // curve at a time is active. Without delay the reply count is that of the span alone.
    EXPECT_EQ(t.curve_state[1], 1);
    EXPECT_EQ(t.curve_state[2], 2);
    EXPECT_EQ(t.tick_count, 594);
}

TEST_F(SpanRun, ClosingTheWindowDuringARunEndsIt)
{
    toolbar(ToolbarAction::Read);
    ASSERT_TRUE(run([this] { return t.point_index >= 10; }, 30000));
    window->close();
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    const int16_t stopped = t.point_index;
    // Here the wait is meant to run out: the instrument keeps running for the whole limit, and no
    // further point may be stored once the window is closed.
    ASSERT_FALSE(run([&] { return t.point_index > stopped; }, 2000));
}

TEST_F(SpanRun, StopEndsTheRunAndTheTwentyFirstClears)
{
    // The store is filled to its 20 curves by hand. The next run has no free place, so it clears
    // them and begins again as curve 1.
    t.curve_count = 20;
    for (int c = 1; c <= 20; ++c)
        t.curve_state[size_t(c)] = 1;
    toolbar(ToolbarAction::Read);
    EXPECT_EQ(t.curve_count, 1);
    ASSERT_TRUE(run([this] { return t.point_index >= 100; }, 30000));
    toolbar(ToolbarAction::Stop);
    // Stop sets the point and reply counters back for the next run, while the partly measured
    // curve stays as the active one.
    EXPECT_EQ(t.point_index, 0);
    EXPECT_EQ(t.tick_count, 0);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(t.curve_state[1], 2);
}

}  // namespace
}  // namespace taviro

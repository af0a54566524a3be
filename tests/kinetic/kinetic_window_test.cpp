// The kinetics window on the real main window: the function menu, the toolbar, a sample read
// from the simulated instrument on the in-memory line, and the chart and table handlers.
#include "main/system_fixture.h"
#include "paint_log.h"

#include "kinetic/dlgKinetic.h"
#include "kinetic/frmKinetic.h"
#include "kinetic/kinetic_calc.h"
#include "kinetic/kinetic_module.h"
#include "main/function_windows.h"

#include "chart/chart_picture.h"
#include "chart/dlgZoom.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/grid.h"
#include "platform/printer_surface.h"
#include "report/frmReport.h"
#include "report/print_job.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <vector>

namespace taviro::test {
namespace {

// Shared fixture: a shown main window with the kinetics module registered, plus helpers that drive
// it through the menu and toolbar handlers a user would reach. The tests below check both the
// widgets and the KineticState behind them.
class KineticWindow : public SystemFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines after it use main and state. Both
        // registrations come before any select_function call, since the window and its dialog are
        // looked up by name among the registered forms.
        SystemFixture::SetUp();
        register_shared_windows(*main, state);
        kinetic_module().register_windows(state, main->forms());
        main->show();
    }

    // Gives null when the form is not a frmKinetic or there is none, so callers check the result
    // before using it.
    frmKinetic* window() { return qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic")); }

    // A function that returns a value cannot use ASSERT macros, so a failure here is only
    // recorded. Each test repeats the null check with its own ASSERT before touching the window.
    frmKinetic* open_kinetic()
    {
        main->select_function(FUNC_KINETIC);
        frmKinetic* w = window();
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Zero at the parameter wavelength, then the main window's live readings take the blank.
    void zero_on_blank()
    {
        control("sample blank");
        main->tbToolBar_ButtonClick("Zero");
        // Waits for three things together: the zero is done, replies go to the main window again,
        // and no zero is still pending. A Read sent earlier could compete with the zero for the
        // replies.
        ASSERT_TRUE(run([this] { return k.zero_done && state.reply_route == ROUTE_MAIN && !state.pending_zero.pending; }, 20000));
    }

    // Read until the sample ends; the panel 6 texts are kept as they change.
    QStringList read_sample()
    {
        // Repeated polls of the same text are folded into one entry, so the list holds the
        // sequence of states and not how long each one lasted.
        QStringList panel6;
        // The count is taken before the click, so the wait ends on this sample's own completion
        // even when earlier samples are already in the table.
        const int16_t before = k.sample_count;
        main->tbToolBar_ButtonClick("Read");
        const bool done = run([&] {
            const QString p = main->panel_text(6);
            if (panel6.isEmpty() || panel6.back() != p)
                panel6 << p;
            return k.sample_count > before;
        }, 60000);
        EXPECT_TRUE(done);
        return panel6;
    }

    // Fills all 281 points with a straight line from 0.2 to 0.7 ABS, so ranges, slopes and
    // read-outs can be worked out by hand. Column 140, for example, holds 0.45.
    void ramp_trace()
    {
        for (int i = 0; i <= 280; ++i)
            k.org_data[i] = 0.2 + 0.5 * i / 280.0;
    }

    // A reference, not a copy: values set through k are what the window works on, and changes made
    // by the window show up here at once.
    KineticState& k = state.kinetic_state;
};

TEST_F(KineticWindow, FunctionMenuShowsWindowThenDialog)
{
    frmKinetic* w = open_kinetic();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(state.current_function, FUNC_KINETIC);
    EXPECT_EQ(modal_shown, QStringList{"dlgKinetic"});
    EXPECT_EQ(w->windowTitle(), "Kinetic");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->picKinetic->isVisible());
    EXPECT_TRUE(w->Frame1[0]->isVisible());
    EXPECT_FALSE(w->Frame1[1]->isVisible());
    EXPECT_EQ(w->fgdTrack->text(0, 2), "Org. Data");
    EXPECT_EQ(w->fgdPeak->text(0, 3), "Diff.");
    EXPECT_EQ(w->fgdValley->text(0, 4), "dC/dT");
    EXPECT_EQ(w->lblValue[0]->text(), "Time=0.0sec  Org. Data=0.000");
    // The grey bands outside the rate window.
    EXPECT_EQ(w->picKinetic->canvas().image().pixelColor(70, 150), QColor(128, 128, 128));
    // Plot columns start at x = 60, so x = 70 is column 10, in the lead-in, and x = 200 is column
    // 140, inside the rate window.
    EXPECT_EQ(w->picKinetic->canvas().image().pixelColor(200, 150), QColor(255, 255, 224));
    EXPECT_EQ(state.forms->result_window(FUNC_KINETIC, false), static_cast<ResultWindow*>(w));
}

TEST_F(KineticWindow, ToolbarAutoOriginalAndZoomDialogRedraw)
{
    frmKinetic* w = open_kinetic();
    ASSERT_NE(w, nullptr);
    ramp_trace();
    main->tbToolBar_ButtonClick("Auto");
    // The trace spans 0.2 to 0.7; one percent of that 0.5 span is 0.005, added above and taken off
    // below, which gives 0.705 and 0.195.
    EXPECT_NEAR(k.display_high, 0.705, 1e-12);
    EXPECT_NEAR(k.display_low, 0.195, 1e-12);
    EXPECT_TRUE(k.zoomed);
    EXPECT_EQ(k.peak_row_count, 5);
    EXPECT_NEAR(k.ka, 0.5 / 20.0, 1e-4);  // 0.5 ABS over the 20 s of the sample, on whole points

    main->tbToolBar_ButtonClick("Original");
    EXPECT_EQ(k.display_high, 3.0);
    EXPECT_EQ(k.display_low, 0.0);
    EXPECT_FALSE(k.zoomed);

    main->tbToolBar_ButtonClick("Zoom");
    // QPointer turns null by itself if the dialog is deleted, so a closed dialog cannot leave a
    // dangling pointer behind.
    QPointer<dlgZoom> zoom = qobject_cast<dlgZoom*>(main->forms().loaded("dlgZoom"));
    ASSERT_TRUE(zoom);
    EXPECT_FALSE(zoom->txtInst[0]->isEnabled());
    zoom->txtInst[2]->setText("0.1");
    zoom->txtInst[3]->setText("1.0");
    zoom->cmdOk_Click();
    EXPECT_DOUBLE_EQ(k.display_low, 0.1);
    EXPECT_DOUBLE_EQ(k.display_high, 1.0);
    // The sampled point at column 35 is marked in blue on the redrawn chart.
    const int y = GetPixelY(state, k.org_data[35], 1.0, 0.1);
    // Column 35 itself lies at x = 95. The pixel read is at 93, two to the left, so the blue has
    // to come from a mark wider than the point.
    EXPECT_EQ(w->picKinetic->canvas().image().pixelColor(35 + 58, y), QColor(0, 0, 255));
}

// Each reading paints the strip of its trace segment, not the whole chart.
TEST_F(KineticWindow, EachReadingPaintsOnlyItsSegmentsStrip)
{
    frmKinetic* w = open_kinetic();
    ASSERT_TRUE(w);
    for (int n = 0; n <= 40; ++n)
        k.org_data[size_t(n)] = 0.5 + n * 0.02;
    // The window must be exposed and its first paints finished before logging starts; otherwise a
    // full paint from opening would be counted as a reading's.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(wait_for_quiet_paints(w->picKinetic));
    PaintRects log(w->picKinetic);
    for (int n = 1; n <= 40; ++n) {
        w->draw_data(n);
        // Waiting after each reading keeps the paints apart. Qt merges pending updates, so without
        // the wait several segments could arrive as one wider rectangle.
        ASSERT_TRUE(wait_for_paints(w->picKinetic));
    }
    log.stop();

    // With no rectangles the loop below would pass without checking anything.
    ASSERT_FALSE(log.rects.empty());
    for (const QRect& r : log.rects)
        EXPECT_LT(r.width(), 60) << "a reading repainted " << r.width() << " columns";
}

TEST_F(KineticWindow, RampSampleAgainstTheSimulator)
{
    // Set before the window opens. Lag 5 and rate 15 put the rate window at 5 to 20 seconds, which
    // the first and fifth rows of the sampled table show below.
    k.delay_time = 1;
    k.lag_time = 5;
    k.rate_time = 15;
    frmKinetic* w = open_kinetic();
    ASSERT_NE(w, nullptr);
    zero_on_blank();
    EXPECT_EQ(main->panel_text(2), "0.000A");
    control("sample ramp");
    const QStringList panel6 = read_sample();
    // The whole order matters here: a skipped or repeated phase changes the list, and OK has to be
    // the last text seen.
    EXPECT_EQ(panel6, (QStringList{"Preparing...", "delay...", "lag time...", "reading...", "OK"}));
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main->panel_text(1), "500nm");
    // Points run from 0 to 280, so after a complete sample the index stands one past the last.
    EXPECT_EQ(k.point_index, 281);
    EXPECT_EQ(w->fgdPeak->text(1, 0), " 1  V");
    EXPECT_EQ(w->fgdPeak->text(1, 1), "5.0sec");
    EXPECT_EQ(w->fgdPeak->text(5, 1), "20.0sec");
    EXPECT_TRUE(w->fgdPeak->text(1, 2).endsWith("A"));
    EXPECT_EQ(w->fgdValley->text(1, 0), " 1  V");
    EXPECT_EQ(w->fgdValley->text(1, 1), "500.00nm");
    EXPECT_TRUE(w->fgdValley->text(1, 2).endsWith("A"));
    // The ramp rises 0.01 ABS per second: 0.6 per minute.
    EXPECT_NEAR(k.dabs_dt, 0.6, 0.006);
    EXPECT_NEAR(k.dc_dt, k.dabs_dt * k.factor, 1e-6);
    EXPECT_EQ(w->fgdValley->text(1, 3), format_number(k.dabs_dt, "#0.0000"));
    // The trace before the end of the delay is stored, not drawn; the cross-hair is back.
    EXPECT_TRUE(w->picKinetic->linTrack[0].visible);
    EXPECT_EQ(w->picKinetic->linTrack[0].line.x1(), 200);

    // A second sample keeps row 1 and writes row 2.
    read_sample();
    EXPECT_EQ(k.sample_count, 2);
    EXPECT_EQ(k.run_count, 2);
    EXPECT_EQ(w->fgdValley->text(2, 0), " 2  V");
    EXPECT_NEAR(k.dabs_dt, 0.6, 0.006);
}

TEST_F(KineticWindow, StopAndClosingEndTheSampleWithoutAnOutputRow)
{
    frmKinetic* w = open_kinetic();
    ASSERT_NE(w, nullptr);
    zero_on_blank();
    control("sample ramp");
    main->tbToolBar_ButtonClick("Read");
    EXPECT_TRUE(state.measuring);
    // Stops well inside the 281 points, so the sample is certainly unfinished when Stop is
    // pressed.
    ASSERT_TRUE(run([this] { return k.point_index >= 100; }, 20000));
    main->tbToolBar_ButtonClick("Stop");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    // The predicate is never true, so this only lets events run for half a second. Any late
    // reading gets its chance to arrive before the checks that no row was written.
    ASSERT_TRUE(run([] { return false; }, 500) || true);
    EXPECT_EQ(k.sample_count, 0);
    EXPECT_EQ(w->fgdValley->text(1, 0), "");
    EXPECT_FALSE(state.measuring);

    // A read that the window's closing interrupts sends later readings to the main window.
    main->tbToolBar_ButtonClick("Read");
    ASSERT_TRUE(run([this] { return k.point_index >= 10; }, 20000));
    EXPECT_EQ(k.tick_count > 0, true);
    w->close();
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    // The index is noted after closing and compared half a second later, which shows that no
    // reading still reaches the closed window's trace.
    const int16_t stopped_at = k.point_index;
    run([] { return false; }, 500);
    EXPECT_EQ(k.point_index, stopped_at);
    EXPECT_FALSE(state.measuring);
}

TEST_F(KineticWindow, OutputTableFullAsksBeforeTheRead)
{
    frmKinetic* w = open_kinetic();
    ASSERT_NE(w, nullptr);
    // Sets the counters to a full table directly instead of running a hundred samples.
    k.sample_count = 100;
    k.run_count = 100;
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Cancel);
    main->set_panel_text(6, "OK");
    const int16_t route = state.reply_route;
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(state.reply_route, route);
    EXPECT_EQ(main->panel_text(6), "OK");  // nothing was prepared
    EXPECT_EQ(k.run_count, 100);
    EXPECT_FALSE(state.measuring);

    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Ok);
    main->tbToolBar_ButtonClick("Read");
    // Accepting clears the finished count to 0, while the run count is already 1 because it counts
    // the read now started. The two agree again once a sample ends.
    EXPECT_EQ(k.sample_count, 0);
    EXPECT_EQ(k.run_count, 1);
    EXPECT_EQ(state.reply_route, ROUTE_KINETIC);
    EXPECT_TRUE(state.measuring);
    // Ends the read just started, so the test does not finish with a sample still running.
    main->tbToolBar_ButtonClick("Stop");
    EXPECT_TRUE(prompts.unmet().isEmpty());
    (void)w;
}

TEST_F(KineticWindow, FileMenuPrintPreviewAndExport)
{
    frmKinetic* w = open_kinetic();
    ASSERT_NE(w, nullptr);
    prompts.expect("The data is empty!");
    main->mnuFileExport_Click();

    // A finished sample: the preview draws, the print reaches the PDF, the export the workbook.
    ramp_trace();
    // Together with the ramp this stands for a finished sample, so printing and export no longer
    // meet the empty-data prompt expected above.
    k.run_count = 1;
    w->zoom_data();
    main->mnuFilePrintPreview_Click();
    EXPECT_NE(report_preview_window(), nullptr);
    const QString pdf = fresh_folder("kinetic_main") + "/print.pdf";
    PdfPrintTarget target(pdf);
    set_print_target(&target);
    main->mnuFilePrint_Click();
    set_print_target(nullptr);
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(text.contains("Function = KINETIC")) << qPrintable(text.left(200));
    EXPECT_TRUE(text.contains("Sampled data"));

    // The window's and the dialog's Quick print buttons, each one job on the printer.
    w->fgdValley->set_text(1, 1, "512.00nm");
    k.sample_count = 1;
    state.valley_rows[0].selected = true;
    w->tspData_Click(3);
    auto* dialog = qobject_cast<dlgKinetic*>(main->forms().ensure_loaded("dlgKinetic"));
    ASSERT_NE(dialog, nullptr);
    dialog->txtInst[1]->setText("30");
    const struct {
        QPushButton* button;
        const char* part;
    } buttons[] = {{w->cmdQuickPrint[0], "ABS = Ka * T + Kb"}, {w->cmdQuickPrint[1], "512.00nm"},
                   {dialog->cmdQuickPrint, "Lag time(sec)=30"}};
    for (const auto& b : buttons) {
        const QString file = fresh_folder("kinetic_quick") + "/quick.pdf";
        PdfPrintTarget quick(file);
        set_print_target(&quick);
        b.button->click();
        // The target is a local of this loop pass, so it is unset before it is destroyed, and
        // before the PDF is read.
        set_print_target(nullptr);
        EXPECT_TRUE(pdf_text(file).contains(b.part)) << b.part;
    }
    // The dialog printed the 30 typed into its box, yet the stored lag time keeps its 2: printing
    // does not apply the entries.
    EXPECT_EQ(k.lag_time, 2);

    prompts.expect_input("Key in a file name", "kin_main");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    main->mnuFileExport_Click();
    EXPECT_TRUE(QFileInfo::exists(data_path("kin_main.xlsx")));
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

// Adds an open window with the ramp drawn and the cross-hair shown, and sends mouse events
// straight to the chart's handlers in chart coordinates.
class KineticChart : public KineticWindow {
protected:
    void SetUp() override
    {
        KineticWindow::SetUp();
        w = open_kinetic();
        // A fatal failure in SetUp makes the test body be skipped, so the tests of this fixture
        // use w without checking it again.
        ASSERT_NE(w, nullptr);
        ramp_trace();
        // Has to follow ramp_trace, because the chart and the fitted line are worked out from the
        // trace as it stands at this call.
        w->zoom_data();
        w->set_track(true);
    }
    void move(double x, double y) { w->picKinetic_MouseMove(QPointF(x, y)); }
    void right(double x) { w->picKinetic_MouseDown(Qt::RightButton, QPointF(x, 150)); }

    frmKinetic* w = nullptr;
};

TEST_F(KineticChart, CrossHairFollowsTheTraceAndReadsOut)
{
    move(95, 100);
    EXPECT_EQ(w->lblValue[0]->text(),
              "Time= 2.0sec  Org. Data= " + format_number(k.org_data[35], "#0.000") + "  Fit Data= " +
                  format_number(k.fit_data[35], "#0.000"));
    // The whole read-out is shown at the opening size on one line, above the Quick print and the
    // chart.
    {
        QLabel* label = w->lblValue[0];
        w->show();
        label->setText("Time= 9999.9sec  Org. Data= -0.300  Fit Data= -0.300");
        // The rectangle is given far more height than needed, so wrapped text would show up as a
        // taller result. Comparing with one font height below proves a single line.
        const QRect need = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                             label->wordWrap() ? int(Qt::TextWordWrap) : 0, label->text());
        EXPECT_LE(need.width(), label->width());
        EXPECT_LE(need.height(), label->height());
        EXPECT_EQ(need.height(), label->fontMetrics().height());
        EXPECT_FALSE(label->geometry().intersects(w->cmdQuickPrint[0]->geometry()));
        EXPECT_LE(label->geometry().bottom(), w->picKinetic->y());
        move(95, 100);
    }
    EXPECT_EQ(w->picKinetic->linTrack[0].line.x1(), 95);
    EXPECT_EQ(w->picKinetic->linTrack[1].line.y1(), GetPixelY(state, k.org_data[35], 3.0, 0.0));
    const struct {
        double x;
        double time;
    } ends[] = {{60, 2 - 2.5}, {340, 2 + 15 * 7.0 / 6}, {95, 2}};
    // The 280 columns cover 20 seconds, or 14 per second, and column 35 is the lag time of 2. The
    // left edge is therefore 2 - 35/14 = -0.5, and the right edge 2 + 245/14 = 19.5.
    for (const auto& e : ends) {
        move(e.x, 150);
        EXPECT_NEAR(k.point_time, e.time, 1e-9) << e.x;
    }
    // Above or below the plot, and while measuring, nothing moves.
    const QString shown = w->lblValue[0]->text();
    move(200, 19);
    move(200, 301);
    state.measuring = true;
    move(200, 150);
    right(200);
    state.measuring = false;
    EXPECT_EQ(w->lblValue[0]->text(), shown);
    EXPECT_EQ(k.track_row_count, 0);
    // Hidden lines: only the horizontal one follows.
    w->set_track(false);
    move(300, 150);
    // The vertical line stands at 200, its resting place, although the mouse went to 300; the
    // horizontal line took the value of column 240.
    EXPECT_EQ(w->picKinetic->linTrack[0].line.x1(), 200);
    EXPECT_EQ(w->picKinetic->linTrack[1].line.y1(), GetPixelY(state, k.org_data[240], 3.0, 0.0));
}

TEST_F(KineticChart, RightClickTracksPointsAndTogglesRows)
{
    right(95);
    right(20);  // outside the plot's columns: nothing
    w->picKinetic_MouseDown(Qt::LeftButton, QPointF(200, 150));
    ASSERT_EQ(k.track_row_count, 1);
    EXPECT_EQ(w->fgdTrack->text(1, 0), " 1  V");
    EXPECT_EQ(w->fgdTrack->text(1, 1), "2.0sec");
    EXPECT_EQ(w->fgdTrack->text(1, 2), format_number(k.org_data[35], "#0.000") + "A");
    EXPECT_EQ(w->fgdTrack->text(1, 3), format_number(k.fit_data[35], "#0.000") + "A");
    EXPECT_EQ(state.track_rows[0].x, 35);
    EXPECT_EQ(w->picKinetic->canvas().image().pixelColor(95, state.track_rows[0].y), QColor(128, 128, 128));

    // Three clicks on row 1 turn V into X, back to V and to X again. Row 0 is the heading and row
    // 2 is still empty, so neither click may change anything.
    for (int r : {1, 1, 1, 0, 2})
        w->list_row_click(0, r);
    EXPECT_EQ(w->fgdTrack->text(1, 0), " 1  X");
    EXPECT_FALSE(state.track_rows[0].selected);
    w->list_row_click(1, 1);  // the sampled table: nothing
    EXPECT_EQ(w->fgdPeak->text(1, 0), " 1  V");

    // The 101st point asks: Cancel keeps the rows, OK starts again at row 1.
    for (int i = 1; i < 100; ++i)
        right(100 + i);
    ASSERT_EQ(k.track_row_count, 100);
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Cancel);
    right(300);
    EXPECT_EQ(k.track_row_count, 100);
    EXPECT_EQ(w->fgdTrack->text(100, 0), " 100  V");
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Ok);
    right(300);
    EXPECT_EQ(k.track_row_count, 1);
    EXPECT_EQ(state.track_rows[0].x, 240);
    EXPECT_EQ(w->fgdTrack->text(2, 0), "");
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

TEST_F(KineticChart, AutoRangeOverEveryPoint)
{
    // A flat trace is opened by 0.0005 each way, then one percent of the 0.001 span is added: 0.2
    // gives 0.20051 and 0.19949. In the last case only point 0 differs; leaving it out would give
    // 0.10051 instead of 0.10101.
    const struct {
        double first, rest, high, low;
    } cases[] = {{0.2, 0.2, 0.20051, 0.19949}, {0.0, 0.0, 0.00051, -0.00051}, {0.101, 0.1, 0.10101, 0.09999}};
    for (const auto& c : cases) {
        k.org_data.fill(c.rest);
        k.org_data[0] = c.first;  // the lead-in counts
        w->zoom_auto();
        EXPECT_NEAR(k.display_high, c.high, 1e-9) << c.first;
        EXPECT_NEAR(k.display_low, c.low, 1e-9) << c.first;
    }
    // A redraw takes the track marks off the chart and keeps the track rows.
    right(200);
    const int y = state.track_rows[0].y;
    // Column 140 is inside the rate window, where the background is light yellow, so grey at this
    // pixel is the track mark.
    ASSERT_EQ(w->picKinetic->canvas().image().pixelColor(200, y), QColor(128, 128, 128));
    w->zoom_data();
    EXPECT_NE(w->picKinetic->canvas().image().pixelColor(200 + 3, y - 7), QColor(128, 128, 128));
    EXPECT_EQ(k.track_row_count, 1);
}

TEST_F(KineticChart, ReadingConvertsAgainstTheReferenceAndDark)
{
    set_target_wavelength(state, 500);
    state.band_dark[2] = 1000;
    // Absorbance is log10((reference - dark) / (raw - dark)): 10000 over 1000 gives 1.0. A
    // reference or raw signal not above the dark gives the upper limit 4.5, and a huge raw signal,
    // which would give -5, stops at -0.3.
    const struct {
        double reference;
        double raw;
        double absorbance;
    } cases[] = {{11000, 2000, 1.0}, {11000, 11000, 0.0}, {1000, 5000, 4.5}, {11000, 500, 4.5}, {11000, 1e9, -0.3}};
    for (const auto& c : cases) {
        state.reference_signal[500 - 320] = c.reference;
        // show_data stores at the current index and moves it on by one, so each case starts from
        // 10 again.
        k.point_index = 10;
        w->show_data(c.raw);
        EXPECT_NEAR(k.absorbance, c.absorbance, 1e-12) << c.reference << " " << c.raw;
        EXPECT_EQ(k.org_data[10], k.absorbance);
        EXPECT_EQ(k.point_index, 11);
    }
}

TEST_F(KineticChart, TabsShowOneTableAndTheLayoutKeepsTheChart)
{
    EXPECT_EQ(w->shown_frame, 0);
    // Tabs count from 1 and frames from 0, so tab 3 shows Frame1[2]. Clicking the tab already
    // shown keeps its table visible.
    w->tspData_Click(1);
    EXPECT_TRUE(w->Frame1[0]->isVisible());
    w->tspData_Click(3);
    EXPECT_TRUE(w->Frame1[2]->isVisible());
    EXPECT_FALSE(w->Frame1[0]->isVisible());
    EXPECT_EQ(w->shown_frame, 2);
    w->tspData_Click(2);
    EXPECT_TRUE(w->Frame1[1]->isVisible());
    EXPECT_FALSE(w->Frame1[2]->isVisible());

    const QSize size = w->minimumSize() + QSize(200, 100);
    w->resize(size);
    // The geometry is only read once the new size has been delivered; with a resize event still
    // pending, the children would have their old positions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() == size && !w->testAttribute(Qt::WA_PendingResizeEvent); },
                                kPatientMs));
    const QRect chart = w->picKinetic->geometry();
    EXPECT_FALSE(chart.intersects(w->tspData->geometry()));
    EXPECT_FALSE(chart.intersects(w->Frame1[1]->geometry()));
    EXPECT_FALSE(w->cmdQuickPrint[0]->geometry().intersects(w->cmdQuickPrint[1]->geometry()));
    EXPECT_LE(w->Frame1[1]->geometry().right(), w->width());
    EXPECT_LE(w->Frame1[1]->geometry().bottom(), w->height());
}

}  // namespace
}  // namespace taviro::test

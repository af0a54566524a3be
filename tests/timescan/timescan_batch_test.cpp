// Fixed-span batches on the real main window and database file: the rows written, a data batch
// saved and loaded back, a run stopped or cut short stored and loaded as measured, a parameter
// batch, and damaged batches refused with the state kept.

#include "main/batch_rows.h"
#include "main/shown_texts.h"
#include "main/system_fixture.h"

#include "main/function_windows.h"
#include "storage/DlgLoadData.h"
#include "timescan/dlgTimescan.h"
#include "chart/chart_picture.h"
#include "timescan/frmTimescan.h"
#include "timescan/timescan_batch.h"

#include "core/batch_values.h"
#include "core/database_access.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "platform/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace taviro::test {
namespace {

// Drives the time-scan window through its real menus and dialogs, saves batches to the data table
// and checks what loading gives back. SetUp installs one answer for modal dialogs, and a test
// steers it beforehand through on_setup and load_name, so both must be set before the menu click
// that opens the dialog. Tests then compare the shared scan state, the SQL rows, the chart and the
// report before and after a load. Hidden curves are not written, so the numbering closes up:
// measured curves 1, 2, 4, 5 come back as 1 to 4.
class SpanBatch : public SystemFixture {
protected:
    SpanBatch() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        main->show();
        // Must be in place before select_function below, which already opens the setup dialog. It
        // captures this, so on_setup and load_name are read when a dialog appears, not when SetUp
        // runs.
        modal_answer = [this](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgTimescan*>(dialog)) {
                // An empty std::function throws when called, hence the test. The hook runs before
                // the OK click so that the values it types are the ones accepted.
                if (on_setup)
                    on_setup(*setup);
                setup->cmdOk->click();  // OK unloads the dialog with every function window
                // A constant is returned because the click may have unloaded the dialog; setup
                // must not be touched after it.
                return int(QDialog::Accepted);
            } else if (auto* chooser = qobject_cast<DlgLoadData*>(dialog)) {
                // Starts at row 1, so row 0 is never taken as a batch. If no row matches
                // load_name, OK is still clicked without a row having been chosen here.
                for (int r = 1; r < chooser->msgData->rows(); ++r) {
                    if (chooser->msgData->text(r, 0).trimmed() == load_name) {
                        chooser->msgData_Click(r);
                        break;
                    }
                }
                chooser->OKButton_Click();
            }
            return dialog->result();
        };
        main->select_function(FUNC_TIMESCAN);
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use
        // window() without a null check at their start.
        ASSERT_NE(window(), nullptr);
    }

    // Looked up afresh on each call, because accepting the setup dialog unloads the function
    // windows and a kept pointer would dangle. Gives null when the form is not loaded.
    frmTimescan* window() { return qobject_cast<frmTimescan*>(main->forms().loaded("frmTimescan")); }

    // Five measured curves, curve 3 hidden, curve 5 active; the window's unprocessed copy as well.
    void five_curves()
    {
        for (int c = 1; c <= 5; ++c) {
            for (int p = 0; p <= 280; ++p) {
                // The value names its own curve and point: curve 4, point 10 is 4.01. A curve
                // loaded into the wrong slot or shifted by a point therefore shows up in the
                // comparison.
                const double v = c + p / 1000.0;
                t.curve_data[size_t(c)][size_t(p)] = v;
                window()->load_org_data(int16_t(c), int16_t(p), v);
            }
            t.curve_state[size_t(c)] = c == 3 ? 0 : 1;
        }
        // Sixteen significant digits, one more than a stored batch keeps, so the rounding on
        // saving can be seen. Only curve_data gets it, not the window's copy.
        t.curve_data[1][7] = 0.1234567890123456;
        // Has to follow the loop, which gives curve 5 state 1. State 0 is hidden, 1 shown and 2
        // active.
        t.curve_state[5] = 2;
        t.curve_count = 5;
        // Counted from zero, unlike the curve slots: 4 means curve 5, and -1 means no curve.
        t.active_curve = 4;
    }

    int rows(const QString& where, const QVariantList& params)
    {
        // The condition is pasted into the SQL while params are bound to its placeholders.
        const Recordset rs = open_recordset("SELECT COUNT(*) FROM data WHERE " + where, params);
        // A failed query gives -1, so it cannot pass for an expected count of 0.
        return rs.ok() ? rs.value(0, 0).toInt() : -1;
    }

    void save_data(const QString& name)
    {
        // The answer is queued before the click, since the save asks for the name while the click
        // is still being handled.
        prompts.expect_input("batch name", name);
        main->mnuFileSaveD_Click();
        EXPECT_EQ(main->panel_text(6), "Save data completed!");
    }

    // The chart of curve 1, cut after its first n points over the whole span, read as the operator
    // reads it: the toolbar's Peak, the cross-hair over a column, a right click, a typed time.
    // The ramp rises, so Peak lists nothing; past the cut the read-out holds no number, and no
    // point is tracked there.
    void expect_nothing_read_past_cut(int n)
    {
        frmTimescan* w = window();
        click_tool("Peak");
        EXPECT_EQ(t.peak_row_count, 0) << "column " << state.peak_rows[0].x;
        EXPECT_EQ(t.valley_row_count, 0) << "column " << state.valley_rows[0].x;
        EXPECT_TRUE(w->fgdPeak->text(1, 1).isEmpty()) << qPrintable(w->fgdPeak->text(1, 1));
        const struct {
            int column;
            bool measured;
        } columns[] = {{n / 2, true}, {n - 1, true}, {n, false}, {280, false}};
        // The columns straddle the cut: with n = 110 they are 55 and 109, which have values, then
        // 110 and 280, which have none.
        for (const auto& c : columns) {
            SCOPED_TRACE(c.column);
            // Column 0 of the plot lies at pixel 60, so column c is at x = 60 + c.
            QTest::mouseMove(w->picTimescan, QPoint(60 + c.column, 150));
            // Past the cut the expected value is empty, so the label has to end right after "Data=
            // ".
            const QString value = c.measured ? format_number(t.curve_data[1][size_t(c.column)], "#0.0000") : QString();
            EXPECT_TRUE(w->lblValue[0]->text().startsWith("Time= ")) << qPrintable(w->lblValue[0]->text());
            EXPECT_TRUE(w->lblValue[0]->text().endsWith("Data= " + value)) << qPrintable(w->lblValue[0]->text());
            // Taken before the click, so the check is on the change: one more row over a measured
            // column, none past the cut.
            const int16_t tracked = t.track_row_count;
            QTest::mouseClick(w->picTimescan, Qt::RightButton, {}, QPoint(60 + c.column, 150));
            EXPECT_EQ(t.track_row_count, tracked + (c.measured ? 1 : 0));
        }
        // Column n + 1 is two past the last measured one, n - 1, so rounding cannot bring it back
        // onto the curve. For n = 110 and a 15 s span the time typed is 111 * 15 / 280, about 5.95
        // s.
        prompts.expect_input("Input the time", QString::number((n + 1) * t.span_time / 280));
        prompts.expect("Invalid input!");
        QTest::mouseClick(w->lblValue[0], Qt::LeftButton);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        // The two measured columns gave two rows; the refused time added none. This also needs the
        // count to be 0 when the loop starts.
        EXPECT_EQ(t.track_row_count, 2);
    }

    // A reference into the fixture's state, so it shows what the window has just written without
    // being fetched again.
    TimescanState& t = state.timescan_state;
    // Left empty, the setup dialog is accepted with the values it opens with.
    std::function<void(dlgTimescan&)> on_setup;
    QString load_name;
};

TEST_F(SpanBatch, RowsAtTheEdges)
{
    five_curves();
    const QStringList p = timescan_parameter_rows(t, {"Lab", "S", "Op", "Re\"mark"});
    // The order is the stored ParaSeqNo, counted from 1: wavelength, span, delay, measure mode,
    // low limit, high limit and so on. The damage test below addresses rows by these numbers. The
    // quote in the remark passes unescaped.
    EXPECT_EQ(p, (QStringList{"500", "30", "0", "0", "0", "3", "0", "1", "Lab", "S", "Op", "Re\"mark", "1", "1", "1", "1"}));
    const auto d = timescan_curve_rows(t);
    ASSERT_EQ(d.size(), 4u * 281);
    EXPECT_EQ(d[0].data_set, 1);
    // Sequence numbers start at 1, so point p is stored as p + 1 and the last point, 280, as 281.
    EXPECT_EQ(d[0].seq, 1);
    EXPECT_EQ(d[280].seq, 281);
    EXPECT_EQ(d[2 * 281].value, 4.0);  // curve 4 is DataSet 3
    EXPECT_EQ(d[3 * 281 + 280].data_set, 4);
    // The row still holds the full double; the cut to 15 digits shows only after a save and load.
    EXPECT_EQ(d[7].value, 0.1234567890123456);
}

TEST_F(SpanBatch, DataBatchComesBackAsCurvesOneToK)
{
    five_curves();
    // Saved as 0 and set to 1 before loading, so the 1 found afterwards proves that loading leaves
    // this setting alone.
    t.print_peak_data = 0;
    save_data("Run5");
    EXPECT_EQ(rows("FunctionName='TIMESCAN' AND BatchName='Run5' AND ParaType='P'", {}), 16);
    EXPECT_EQ(rows("FunctionName='TIMESCAN' AND BatchName='Run5' AND ParaType='D'", {}), 4 * 281);

    // Moved away from the saved 30 so that the load has to bring it back.
    t.span_time = 60;
    t.print_peak_data = 1;
    window()->clear_form();
    load_name = "Run5";
    main->mnuFileOpenD_Click();
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    EXPECT_EQ(modal_shown.count("dlgTimescan"), 1);  // only the first selection's
    EXPECT_EQ(state.current_function, FUNC_TIMESCAN);
    EXPECT_EQ(t.span_time, 30);
    EXPECT_EQ(t.print_peak_data, 1);  // not stored with a batch
    EXPECT_EQ(t.curve_count, 4);
    // Curve 5 was active when saved and is now curve 4, which is index 3.
    EXPECT_EQ(t.active_curve, 3);
    EXPECT_EQ((std::array<int16_t, 4>{t.curve_state[1], t.curve_state[2], t.curve_state[3], t.curve_state[4]}),
              (std::array<int16_t, 4>{1, 1, 1, 2}));
    // Curve 4 moved down to slot 3: 4 + 10 / 1000. Likewise slot 4 now holds the former curve 5,
    // ending at 5 + 280 / 1000.
    EXPECT_EQ(t.curve_data[3][10], 4.01);
    EXPECT_EQ(t.curve_data[4][280], 5.28);
    EXPECT_EQ(t.curve_points[4], 281);  // stored whole, drawn whole
    EXPECT_EQ(t.curve_data[5][0], 0);
    EXPECT_EQ(t.curve_data[1][7], 0.123456789012346);  // stored to 15 significant digits
    // The working copy follows the active curve, the former curve 5: 5 + 100 / 1000.
    EXPECT_DOUBLE_EQ(t.work_curve[100], 5.1);
    // "Original" gives back the loaded curves.
    t.curve_data[4][100] = -1;
    main->tbToolBar_ButtonClick("Original");
    EXPECT_DOUBLE_EQ(t.curve_data[4][100], 5.1);
}

// A 15 s run of the ramp sample ended after about a hundred points, by Stop or by the
// instrument falling silent: the chart, the export and the report show the points measured, the
// chart reads nothing past them, the batch holds those and no more, and File > Load data brings
// back the same chart, export, report and reading.
TEST_F(SpanBatch, RunCutShortIsStoredAndLoadedAsMeasured)
{
    on_setup = [](dlgTimescan& d) { d.txtInst[0]->setText("15"); };
    main->menu_action("mnuFuncTimescan")->trigger();
    on_setup = nullptr;
    ASSERT_EQ(t.span_time, 15);
    t.print_date = 0;  // reports without the time of day
    on_line_after_start_up();
    // The zero is taken on the blank and awaited before the ramp is switched on, as the readings
    // are measured against it.
    control("sample blank");
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return toolbar_idle(); }, 30000));
    const QColor curve1 = color_from_rgb(state.curve_colors[0]);
    for (const bool silence : {false, true}) {
        const QString name = silence ? QStringLiteral("Cut") : QStringLiteral("Stopped");
        SCOPED_TRACE(name.toStdString());
        control("sample ramp");
        click_tool("Read");
        ASSERT_TRUE(run([&] { return t.point_index >= 110; }, 30000));
        if (silence) {
            // A fatal assertion inside the helper returns only from the helper; this wrapper ends
            // the test too.
            ASSERT_NO_FATAL_FAILURE(cut_by_silence());
        } else {
            click_tool("Stop");
        }
        ASSERT_TRUE(run([&] { return toolbar_idle(); }, 30000));
        ASSERT_EQ(t.curve_count, 1);
        // Read only once the toolbar is idle, because points can still arrive between the 110th
        // and the end of the run.
        const int n = t.curve_points[1];
        ASSERT_GE(n, 110);
        ASSERT_LT(n, 281);
        QStringList measured;
        for (int p = 0; p < n; ++p)
            measured << double_text(t.curve_data[1][size_t(p)]);
        // The curve drawn live ends at its last point, column 59 + n.
        const int shown_end = right_most_x(window()->picTimescan->canvas().image(), curve1, kInsidePlot);
        EXPECT_NEAR(shown_end, 59 + n, 1);
        // Report and picture are taken before expect_nothing_read_past_cut tracks points, here and
        // after the load, so both sides are compared in the same state.
        const QStringList report = report_preview_texts(*main);
        const QImage report_picture = report_preview_picture(*main);
        const QStringList exported = exported_sheet(*main, prompts, name + "Shown", "Read data1");
        EXPECT_EQ(exported.size(), n);
        expect_nothing_read_past_cut(n);

        const QStringList rows = save_data_through_menu(*main, state, prompts, name);
        const QStringList curve_rows = rows.filter(QRegularExpression("^D\\|"));
        ASSERT_EQ(curve_rows.size(), n);
        for (int p = 0; p < n; ++p)
            ASSERT_EQ(curve_rows[p], QStringLiteral("D|1|%1|%2").arg(p + 1).arg(measured[p]));

        // Emptied first, so what is compared below can only have come from the batch.
        window()->clear_form();
        load_name = name;
        main->mnuFileOpenD_Click();
        EXPECT_EQ(main->panel_text(6), "Load data completed!");
        EXPECT_EQ(t.curve_count, 1);
        EXPECT_EQ(t.curve_points[1], n);
        QStringList loaded;
        for (int p = 0; p < n; ++p)
            loaded << double_text(t.curve_data[1][size_t(p)]);
        EXPECT_EQ(loaded, measured);
        EXPECT_EQ(right_most_x(window()->picTimescan->canvas().image(), curve1, kInsidePlot), shown_end);
        EXPECT_EQ(report_preview_texts(*main), report);
        EXPECT_TRUE(report_preview_picture(*main) == report_picture) << "the report's graph is not the one shown";
        EXPECT_EQ(exported_sheet(*main, prompts, name + "Loaded", "Read data1"), exported);
        expect_nothing_read_past_cut(n);
        window()->clear_form();
    }
}

TEST_F(SpanBatch, EveryCurveHiddenLoadsEmpty)
{
    five_curves();
    for (int c = 1; c <= 5; ++c)
        t.curve_state[size_t(c)] = 0;
    save_data("Hidden");
    EXPECT_EQ(rows("BatchName='Hidden' AND ParaType='D'", {}), 0);
    load_name = "Hidden";
    main->mnuFileOpenD_Click();
    EXPECT_EQ(t.curve_count, 0);
    EXPECT_EQ(t.active_curve, -1);
    // The form was not cleared here, so curve 1 began at 1.0 until the load; an empty batch has to
    // wipe the old curves too.
    EXPECT_EQ(t.curve_data[1][0], 0);
}

TEST_F(SpanBatch, ParameterBatchOpensTheDialogOnTheLoadedValues)
{
    t.span_time = 45;
    t.delay_time = 2;
    prompts.expect_input("batch name", QStringLiteral("P45"));
    main->mnuFileSaveP_Click();
    // Changed after saving, so the 45 seen in the dialog can only come from the batch.
    t.span_time = 20;
    QString shown_span;
    on_setup = [&](dlgTimescan& d) { shown_span = d.txtInst[0]->text(); };
    load_name = "P45";
    main->mnuFileOpenP_Click();
    EXPECT_EQ(shown_span.toDouble(), 45);
    EXPECT_EQ(t.span_time, 45);
    EXPECT_EQ(t.delay_time, 2);
    EXPECT_EQ(t.curve_count, 0);
}

TEST_F(SpanBatch, DamagedBatchesAreRefusedWithTheStateKept)
{
    five_curves();
    save_data("Good");
    struct Damage {
        const char* name;
        const char* sql;
    };
    // Good holds 500 nm, 30 s, no delay, mode 0 and limits 0 to 3, so a low limit of 2.9995 leaves
    // 0.0005. Moving data set 3 onto 4 leaves 3 empty and doubles the rows of 4. A batch that
    // merely ends early loads, but a hole at row 100 does not.
    const Damage damages[] = {
        {"a row missing", "DELETE FROM data WHERE BatchName=? AND ParaType='D' AND DataSet=2 AND ParaSeqNo=100"},
        {"a gap in the curves", "UPDATE data SET DataSet=4 WHERE BatchName=? AND ParaType='D' AND DataSet=3"},
        {"a value not a number", "UPDATE data SET ParaValue='x' WHERE BatchName=? AND ParaType='D' AND ParaSeqNo=5"},
        {"a span under 15 s", "UPDATE data SET ParaValue='0' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=2"},
        {"a parameter row missing", "DELETE FROM data WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=16"},
        {"measure mode 2", "UPDATE data SET ParaValue='2' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=4"},
        // Values the dialog would not keep.
        {"a wavelength of 5000 nm", "UPDATE data SET ParaValue='5000' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=1"},
        {"a span over 9999 s", "UPDATE data SET ParaValue='10000' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=2"},
        {"a delay over 50 s", "UPDATE data SET ParaValue='51' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=3"},
        {"a low value under -0.3 ABS", "UPDATE data SET ParaValue='-0.31' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=5"},
        {"a high value over 3 ABS", "UPDATE data SET ParaValue='3.01' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=6"},
        {"limits 0.0005 ABS apart", "UPDATE data SET ParaValue='2.9995' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=5"},
        {"%T limits over 120", "UPDATE data SET ParaValue='1' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=4; "
                               "UPDATE data SET ParaValue='121' WHERE BatchName=? AND ParaType='P' AND ParaSeqNo=6"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const QString name = QString::fromLatin1(d.name);
        // Damage is done to a copy of Good stored under the case's name, so the cases do not build
        // on one another.
        ASSERT_TRUE(exec_sql("INSERT INTO data (BatchName, FunctionName, ParaType, ParaSeqNo, ParaValue, DataSet) "
                             "SELECT ?, FunctionName, ParaType, ParaSeqNo, ParaValue, DataSet FROM data "
                             "WHERE BatchName='Good'",
                             {name})
                        .ok);
        // Split so that each statement binds the batch name to its own single placeholder.
        for (const QString& statement : QString::fromLatin1(d.sql).split("; "))
            ASSERT_TRUE(exec_sql(statement, {name}).ok);
        five_curves();
        t.span_time = 30;
        frmTimescan* shown = window();
        prompts.expect("The batch is damaged and was not loaded.");
        // Nothing reaches the instrument but the File menu's readiness query and closing reading.
        EXPECT_EQ(open_batch(true, name), (QStringList{"78", "06 01 f4"}));
        // The pointer is only compared: a refused batch must leave the same window open, not a
        // reloaded one.
        EXPECT_EQ(window(), shown);
        EXPECT_EQ(t.span_time, 30);
        EXPECT_EQ(t.wavelength_text, "500");
        EXPECT_EQ(t.curve_count, 5);
        // A load would have closed the gap and left four curves, so five curves with the third
        // still hidden show that none took place.
        EXPECT_EQ(t.curve_state[3], 0);
        EXPECT_EQ(t.curve_data[5][3], 5.003);
    }
}

}  // namespace
}  // namespace taviro::test

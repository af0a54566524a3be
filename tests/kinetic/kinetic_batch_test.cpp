// Kinetics batches on the real database file through the main window: the rows written, the
// round trips into the real window and dialog, and damaged batches refused with the state kept.
#include "main/system_fixture.h"

#include "kinetic/dlgKinetic.h"
#include "kinetic/frmKinetic.h"
#include "kinetic/kinetic_module.h"

#include "chart/chart_picture.h"
#include "core/batch_values.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "damaged_batch.h"
#include "platform/grid.h"
#include "storage/batch_storage.h"

#include <QLineEdit>

namespace taviro::test {
namespace {

// The tests drive kinetics batches through the main window's storage and a real database. result()
// puts a finished measurement into the state, the grid and the dialog; saving turns it into rows
// of type P for parameters, D for trace points and V for grid cells, and loading brings these back
// and recomputes the fit. The refusal tests save a good batch, alter single rows of its copies and
// check that loading leaves state and window alone. SetUp must have opened the kinetics window
// before result() can fill its grid.
class KineticBatch : public SystemFixture {
protected:
    void SetUp() override
    {
        // The base goes first because main is used right after it, and the windows are registered
        // before the function is selected so that frmKinetic can be found by name. The flag is set
        // ahead of the selection so that it already holds while that runs.
        SystemFixture::SetUp();
        kinetic_module().register_windows(state, main->forms());
        k.skip_dialog_once = true;
        main->select_function(FUNC_KINETIC);
        w = qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic"));
        // A fatal failure in SetUp keeps the test body from running, so no test uses a null w.
        ASSERT_NE(w, nullptr);
    }

    // A trace, two output rows (the second marked X) and report texts typed into the dialog.
    void result()
    {
        // The trace rises by 0.001 per point over 281 points. The added third has no finite binary
        // or decimal form, so text of 15 digits cannot carry the value exactly.
        for (int i = 0; i <= 280; ++i)
            k.org_data[i] = 0.1 + i / 1000.0 + 1.0 / 3.0;
        const QStringList rows[2] = {{" 1  V", "500.00nm", "0.123A", "0.6000", "0.6000"},
                                     {" 2  X", "500.00nm", "0.130A", "0.5990", "1.1980"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c)
                w->fgdValley->set_text(r + 1, c, rows[r][c]);
        // The flags match the marks in the first column: V is selected, X is not.
        state.valley_rows[0].selected = true;
        state.valley_rows[1].selected = false;
        k.sample_count = 2;
        k.run_count = 2;
        k.sampling_number = 7;
        k.lag_time = 5;
        k.factor = 2;
        auto* d = qobject_cast<dlgKinetic*>(main->forms().ensure_loaded("dlgKinetic"));
        ASSERT_NE(d, nullptr);
        // The text is put into the dialog's box and not into the state, and the saved batch must
        // still contain it. Its apostrophe would end an SQL string if it were not quoted properly.
        d->txtReport[0]->setText("O'Brien lab");
    }
    void save(bool data, const QString& name)
    {
        data ? main->storage().data_save(name) : main->storage().parameter_save(name);
    }
    void load(bool data, const QString& name)
    {
        data ? main->storage().data_load(name) : main->storage().parameter_load(name);
    }
    QStringList values(const QString& where)
    {
        // The caller passes the table together with its condition. Without the ordering the
        // database could return the rows in any sequence, and the tests compare by position.
        const Recordset rs = open_recordset("SELECT ParaValue FROM " + where + " ORDER BY ParaSeqNo");
        QStringList out;
        for (int i = 0; i < rs.record_count(); ++i)
            out << rs.value(i, 0).toString();
        return out;
    }
    // Asks for the loaded window anew instead of using w, which dates from SetUp and may not be
    // the window present after a load.
    frmKinetic* window() { return qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic")); }

    // A reference into the shared state, so assigning a whole new KineticState to k resets what
    // the windows see.
    KineticState& k = state.kinetic_state;
    frmKinetic* w = nullptr;
};

TEST_F(KineticBatch, DataBatchRowsAndRoundTrip)
{
    result();
    save(true, "run1");
    const QStringList p = values("data WHERE ParaType='P' AND BatchName='run1'");
    ASSERT_EQ(p.size(), 20);
    // Sequence numbers start at 1 and this list at 0: the factor, number 8, is p[7].
    EXPECT_EQ(p.mid(0, 5), (QStringList{"500", "7", "5", "15", "0"}));
    EXPECT_EQ(p[7], "2");
    EXPECT_EQ(p[8], "None");
    EXPECT_EQ(p[10], "O'Brien lab");
    const QStringList d = values("data WHERE ParaType='D' AND BatchName='run1'");
    ASSERT_EQ(d.size(), 281);
    EXPECT_EQ(d[280], double_text(k.org_data[280]));
    // Two rows of four cells: the first column, with the row number and its V or X, is not stored.
    EXPECT_EQ(values("data WHERE ParaType='V' AND BatchName='run1'"),
              (QStringList{"500.00nm", "0.123A", "0.6000", "0.6000", "500.00nm", "0.130A", "0.5990", "1.1980"}));
    EXPECT_EQ(values("parameter WHERE BatchName='run1'").size(), 0);

    const std::array<double, 281> trace = k.org_data;
    modal_shown.clear();
    k = KineticState{};
    // Differs from the saved 15, so the load has to replace it for the slope below to come out
    // right.
    k.rate_time = 60;
    load(true, "run1");
    ASSERT_EQ(state.current_function, FUNC_KINETIC);
    EXPECT_TRUE(modal_shown.isEmpty());
    frmKinetic* loaded = window();
    ASSERT_NE(loaded, nullptr);
    // The trace comes back at its stored precision, 15 significant digits.
    for (std::size_t i = 0; i < trace.size(); ++i)
        EXPECT_EQ(double_text(k.org_data[i]), double_text(trace[i])) << i;
    // Confirms that the trace really needs more than 15 digits; with rounder values the comparison
    // above would prove less.
    EXPECT_NE(k.org_data[100], trace[100]);
    EXPECT_EQ(k.sampling_number, 7);
    EXPECT_EQ(k.report_text[0], "O'Brien lab");
    EXPECT_EQ(k.run_count, 2);
    EXPECT_EQ(k.sample_count, 2);
    // Row 2 was saved with X, but as the mark is not stored it comes back as V and selected.
    EXPECT_EQ(loaded->fgdValley->text(2, 0), " 2  V");
    EXPECT_TRUE(state.valley_rows[1].selected);
    EXPECT_EQ(loaded->fgdValley->text(2, 4), "1.1980");
    // The fit comes from the stored trace: a slope of 0.001 ABS per point.
    EXPECT_EQ(k.peak_row_count, 7);
    // The 15 s rate period covers 210 points, so 0.001 per point is 0.014 per second and 0.84 per
    // minute. With factor 2 the next value is about 1.68.
    EXPECT_NEAR(k.dabs_dt, 60 * 0.001 * 210 / 15, 1e-3);
    EXPECT_NEAR(k.dc_dt, 2 * k.dabs_dt, 1e-5);
    EXPECT_TRUE(loaded->picKinetic->linTrack[0].visible);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    auto* d2 = qobject_cast<dlgKinetic*>(main->forms().ensure_loaded("dlgKinetic"));
    EXPECT_EQ(d2->txtReport[0]->text(), "O'Brien lab");
}

TEST_F(KineticBatch, StoppedRunWithoutOutputRowsAndParameterBatch)
{
    k.run_count = 0;
    prompts.expect("The data is empty!");
    main->storage().save_data_command();

    result();
    // The grid still holds both rows from result(), yet no V rows may be written: the sample count
    // decides, not the grid's contents.
    k.sample_count = 0;
    k.run_count = 1;
    save(true, "stopped");
    EXPECT_TRUE(values("data WHERE ParaType='V' AND BatchName='stopped'").isEmpty());
    load(true, "stopped");
    EXPECT_EQ(k.sample_count, 0);
    EXPECT_EQ(k.run_count, 0);
    EXPECT_EQ(window()->fgdValley->text(1, 0), "");

    save(false, "setup");
    const QStringList p = values("parameter WHERE BatchName='setup'");
    EXPECT_EQ(p, values("data WHERE ParaType='P' AND BatchName='stopped'"));
    // Moves the lag away from the saved 5, so the check below shows that the load brought it back.
    k.lag_time = 40;
    modal_shown.clear();
    load(false, "setup");
    EXPECT_EQ(modal_shown, QStringList{"dlgKinetic"});  // the dialog opens on the loaded values
    EXPECT_EQ(k.lag_time, 5);
    EXPECT_EQ(k.sample_count, 0);
    EXPECT_EQ(k.org_data[100], 0.0);  // the window was cleared
}

TEST_F(KineticBatch, DamagedBatchesAreRefusedWithTheStateKept)
{
    result();
    save(true, "good");
    // Each name is also the batch name inside its SQL. Deleting the last of eight cells leaves
    // seven, which do not fill rows of four; one point is below the minimum of two; the last case
    // leaves 19 of the 20 parameters.
    const struct {
        const char* name;
        const char* damage;
    } cases[] = {
        // A trace ends where its sample stopped; a point missing before its end is a gap.
        {"gap in the trace", "DELETE FROM data WHERE BatchName='gap in the trace' AND ParaType='D' AND ParaSeqNo=100"},
        {"odd cells", "DELETE FROM data WHERE BatchName='odd cells' AND ParaType='V' AND ParaSeqNo=8"},
        {"one point", "UPDATE data SET ParaValue='1' WHERE BatchName='one point' AND ParaType='P' AND ParaSeqNo=2"},
        {"no rate", "UPDATE data SET ParaValue='abc' WHERE BatchName='no rate' AND ParaType='P' AND ParaSeqNo=4"},
        {"bad point", "UPDATE data SET ParaValue='x' WHERE BatchName='bad point' AND ParaType='D' AND ParaSeqNo=9"},
        {"lost row", "DELETE FROM data WHERE BatchName='lost row' AND ParaType='P' AND ParaSeqNo=20"},
    };
    for (const auto& c : cases) {
        save(true, c.name);
        ASSERT_TRUE(exec_sql(c.damage).ok) << c.name;
    }
    // Set after all the batches are saved, to values none of them holds, so even a partly applied
    // load would show.
    k.org_data.fill(0.25);
    k.lag_time = 9;
    for (const auto& c : cases) {
        prompts.expect("The batch is damaged");
        load(true, c.name);
        EXPECT_EQ(k.lag_time, 9) << c.name;
        EXPECT_EQ(k.org_data[10], 0.25) << c.name;
        EXPECT_EQ(k.sample_count, 2) << c.name;
    }
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

// A batch holding a value the dialog would not keep (the wavelength within 330..1110 nm, 2..99
// points, lag 2..9999 s, rate 15..9999 s, delay 0..50 s, low from -0.3, high to 3 and 0.001
// above low, factor 0..10000) is refused through the File menu: the box, the state and window as
// they were, nothing sent but the command's readiness query and closing reading.
TEST_F(KineticBatch, BatchTheDialogWouldNotKeepIsRefused)
{
    result();
    // The name is scripted first because the menu command asks for it before returning. Both
    // tables get a batch called good, from which the copies below are made.
    prompts.expect_input("batch name", QStringLiteral("good"));
    main->mnuFileSaveD_Click();
    prompts.expect_input("batch name", QStringLiteral("good"));
    main->mnuFileSaveP_Click();

    // Each case changes one parameter of a good copy; data picks the data or the parameter table.
    // Number parsing is strict here: 5s is refused, whereas the dialog's boxes take a leading
    // number. A low of 2.9995 leaves 0.0005 below the high of 3, while 2.998 leaves enough and
    // loads.
    const struct {
        const char* why;
        bool data;
        int seq;  // 1 wavelength, 2 points, 3 lag, 4 rate, 5 delay, 6 low, 7 high, 8 factor
        const char* value;
        bool refused = true;
    } cases[] = {
        {"wavelength of 5000 nm", true, 1, "5000"},
        {"wavelength not a number", true, 1, "abc"},
        {"wavelength of 99999 nm", false, 1, "99999"},
        {"wavelength under 330 nm", true, 1, "329"},
        {"wavelength over 1110 nm", false, 1, "1111"},
        {"100 points", true, 2, "100"},
        {"lag under 2 s", true, 3, "1"},
        {"lag over 9999 s", false, 3, "10000"},
        {"rate under 15 s", true, 4, "14"},
        {"rate over 9999 s", true, 4, "10000"},
        {"delay below 0", true, 5, "-1"},
        {"delay over 50 s", false, 5, "51"},
        {"delay not a number", true, 5, "5s"},
        {"low under -0.3", true, 6, "-0.31"},
        {"high over 3", true, 7, "3.01"},
        {"range under 0.001", false, 6, "2.9995"},
        {"high not a number", true, 7, "3,0"},
        {"factor below 0", true, 8, "-1"},
        {"factor over 10000", false, 8, "10000.5"},
        {"wavelength of 1110 nm", true, 1, "1110", false},
        {"range 2.999 to 3, short of 0.001 in double", true, 6, "2.999"},
        {"range of 0.002", true, 6, "2.998", false},
    };
    auto setup = [this] {
        QStringList f{k.wavelength_text, k.unit};
        for (double v : {double(k.sampling_number), double(k.lag_time), double(k.rate_time), double(k.delay_time),
                         k.low_value, k.high_value, k.factor, k.org_data[10], double(k.sample_count)})
            f << QString::number(v);
        return f;
    };
    // The saved batches hold None, so a load that got as far as the unit would alter the snapshot.
    k.unit = "kept";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("copy%1").arg(i);
        ASSERT_TRUE(copy_batch_with(c.data, "good", name, {"P", c.seq}, QString::fromLatin1(c.value)));
        // Taken anew for each case, because an accepted batch replaces the state that later
        // refusals must keep.
        const QStringList before = setup();
        frmKinetic* shown = window();
        const QString output = shown->fgdValley->text(2, 4);
        modal_shown.clear();
        if (c.refused)
            prompts.expect("The batch is damaged and was not loaded.");
        const QStringList sent = open_batch(c.data, name);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        if (!c.refused) {
            EXPECT_EQ(status_after_load, "Load data completed!");
            continue;
        }
        // Filtered by name, since opening through the menu may show other dialogs; the parameter
        // dialog must not be among them.
        EXPECT_TRUE(modal_shown.filter("dlgKinetic").isEmpty());
        EXPECT_EQ(setup(), before);
        EXPECT_EQ(window(), shown);
        EXPECT_EQ(window()->fgdValley->text(2, 4), output);
        EXPECT_EQ(sent, (QStringList{"78", "06 01 f4"}));
    }
}

}  // namespace
}  // namespace taviro::test

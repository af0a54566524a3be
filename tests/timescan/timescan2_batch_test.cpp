// The "TIMESCAN2" batches through the File menu of the real main window: the rows written, a
// round trip of each kind, damaged batches and values the dialog would not keep refused with the
// state kept.
#include "main/system_fixture.h"

#include "main/function_windows.h"
#include "timescan/dlgTimescan.h"
#include "timescan/frmTimescan2.h"
#include "timescan/timescan2_batch.h"

#include "chart/chart_picture.h"
#include "core/database_access.h"
#include "damaged_batch.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "storage/DlgLoadData.h"
#include "test_env.h"

#include <QDialog>
#include <QLineEdit>

namespace taviro::test {
namespace {

// Saves and opens fixed-interval batches through the main window's File menu and compares the
// stored rows, the grid and the shared state afterwards. A test fills the grid with `run`, saves
// it under a name, changes the state or clears the form, puts the name in `chosen` and opens the
// batch, and the chooser is then answered without a user. The row checks are also called directly,
// without a window, on lists with one thing wrong. A second fixture repeats refusals with the
// simulated instrument, where the bytes sent are compared too.
class Timescan2Batch : public MainFixture {
protected:
    void SetUp() override
    {
        // A failed open ends SetUp here and the test body is skipped, so no batch step runs
        // without a database.
        ASSERT_TRUE(Database::open(fresh_folder("timescan2") + "/Taviro_Dorvik.db")) << qPrintable(Database::error());
        MainFixture::SetUp();
        register_function_windows(*main, state);
        // The chooser picks the batch named `chosen`.
        modal_answer = [this](QDialog* dialog) {
            if (auto* chooser = qobject_cast<DlgLoadData*>(dialog)) {
                // Row 0 is the heading, so the search starts at 1. When no row matches, nothing is
                // clicked and the dialog keeps the result it had.
                for (int r = 1; r < chooser->msgData->rows(); ++r)
                    if (chooser->msgData->text(r, 0).trimmed() == chosen) {
                        chooser->msgData_Click(r);
                        chooser->OKButton_Click();
                    }
            }
            return dialog->result();
        };
        // One selection uses up this flag, so it is set just before the window is selected.
        // Clearing `modal_shown` afterwards means that the names found there come from the test's
        // own steps.
        state.timescan2_state.skip_dialog_once = true;
        main->select_function(FUNC_TIMESCAN2);
        modal_shown.clear();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes first, so whatever it does while closing still
        // finds the database open.
        MainFixture::TearDown();
        Database::close();
    }

    frmTimescan2* win() { return qobject_cast<frmTimescan2*>(main->forms().loaded("frmTimescan2")); }

    // A run of n readings as the reply handler hands them.
    void run(int n)
    {
        // `read` opens the run and counts its curve before any reading arrives, so `run(0)` still
        // leaves a curve count of 1.
        win()->read();
        for (int i = 0; i < n; ++i)
            win()->show_data(3000 + 7 * i);
        win()->stop_now();
    }
    QStringList column(int c)
    {
        // The heading in row 0 is included: 300 readings give 301 texts, which is why a comparison
        // with stored rows drops the first one.
        QStringList out;
        for (int r = 0; r < win()->fgdTrack->rows(); ++r)
            out << win()->fgdTrack->text(r, c);
        return out;
    }
    QStringList stored(const QString& sql, const QString& name)
    {
        QStringList out;
        // The SQL must hold exactly one placeholder, for the batch name. Only the first column is
        // returned, and no match gives an empty list.
        const Recordset rs = open_recordset(sql, {name});
        for (int i = 0; i < rs.record_count(); ++i)
            out << rs.value(i, 0).toString();
        return out;
    }
    void save_data(const QString& name)
    {
        // The answer is queued before the click because the menu handler asks for the name while
        // the click is running.
        prompts.expect_input("batch name", name);
        main->mnuFileSaveD_Click();
    }

    QString chosen;
};

TEST_F(Timescan2Batch, DataRoundTripOfThreeHundredReadingsAtHalfSeconds)
{
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 0.5;
    r.stop_time = 200;
    run(300);
    const QStringList values = column(2);
    save_data("B1");
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    const QStringList p = stored("SELECT ParaValue FROM data WHERE BatchName=? AND FunctionName='TIMESCAN2' "
                                 "AND ParaType='P' ORDER BY ParaSeqNo", "B1");
    ASSERT_EQ(p.size(), 16);
    EXPECT_EQ(p[1], "0.5");
    EXPECT_FALSE(p.contains("200"));  // the stop time stays out of a data batch
    const QStringList d = stored("SELECT ParaValue FROM data WHERE BatchName=? AND ParaType='D' ORDER BY ParaSeqNo", "B1");
    EXPECT_EQ(d, values.mid(1));

    // Both values are changed after the save so that the load has to show its effect: the interval
    // must return to 0.5 from the batch, while 77 must survive because a data batch has no row for
    // the stop time.
    r.stop_time = 77;
    r.sampling_interval = 2;
    win()->clear_form();
    chosen = "B1";
    main->mnuFileOpenD_Click();
    EXPECT_TRUE(modal_shown.filter("dlgTimescan").isEmpty());
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    ASSERT_NE(win(), nullptr);
    ASSERT_EQ(win()->fgdTrack->rows(), 301);
    EXPECT_EQ(column(2), values);
    EXPECT_EQ(win()->fgdTrack->text(300, 0), "299");
    EXPECT_EQ(win()->fgdTrack->text(2, 1), "0.5");
    // The time is the reading's number times the interval: row 300 holds reading 299, and 299 x
    // 0.5 = 149.5.
    EXPECT_EQ(win()->fgdTrack->text(300, 1), "149.5");
    EXPECT_EQ(r.sampling_interval, 0.5);
    EXPECT_EQ(r.stop_time, 77);
    EXPECT_EQ(r.curve_count, 1);
    EXPECT_EQ(r.active_curve, 0);
    EXPECT_EQ(r.curve_state[1], 2);
    EXPECT_FALSE(r.zoomed);
    // A page spans 280 intervals and pages count from 0, so the last reading, 299, lies on page 1.
    EXPECT_EQ(win()->shown_page, 1);
    EXPECT_TRUE(win()->picTimescan->linTrack[0].visible);
    EXPECT_TRUE(main->toolbar_button_enabled(7));
}

TEST_F(Timescan2Batch, StoppedBeforeTheFirstReadingLoadsEmptyWithItsCurve)
{
    run(0);
    EXPECT_EQ(state.timescan2_state.curve_count, 1);
    save_data("Empty");
    // No reading means no 'D' row at all, so the load must accept a data batch made of parameter
    // rows alone.
    EXPECT_TRUE(stored("SELECT ParaValue FROM data WHERE BatchName=? AND ParaType='D'", "Empty").isEmpty());
    win()->clear_form();
    chosen = "Empty";
    main->mnuFileOpenD_Click();
    EXPECT_EQ(win()->fgdTrack->rows(), 1);
    EXPECT_EQ(state.timescan2_state.curve_count, 1);
}

// A load over a shown run, or over many, replaces it: one run, never a count past the curves.
TEST_F(Timescan2Batch, LoadingOverAShownRunReplacesIt)
{
    run(3);
    save_data("Again");
    for (int16_t shown : {int16_t(1), int16_t(20)}) {
        // The count is set by hand, without making 20 runs. A load that added to it would give 2
        // and 21 instead of 1.
        state.timescan2_state.curve_count = shown;
        chosen = "Again";
        main->mnuFileOpenD_Click();
        EXPECT_EQ(main->panel_text(6), "Load data completed!");
        EXPECT_EQ(state.timescan2_state.curve_count, 1);
        EXPECT_EQ(state.timescan2_state.active_curve, 0);
        EXPECT_EQ(win()->fgdTrack->rows(), 4);
    }
}

TEST_F(Timescan2Batch, ParameterRoundTripOpensTheDialogOnTheLoadedValues)
{
    Timescan2State& r = state.timescan2_state;
    r.stop_time = 123;
    r.sampling_interval = 0.1;
    r.wavelength_text = "656";
    // The dialog is loaded but not shown: the save takes the report text from its field, not from
    // the state.
    auto* dialog = qobject_cast<dlgTimescan*>(main->forms().ensure_loaded("dlgTimescan"));
    ASSERT_NE(dialog, nullptr);
    dialog->txtReport[0]->setText("O'Brien \"B\" lab");
    prompts.expect_input("batch name", "P1");
    main->mnuFileSaveP_Click();
    const QStringList p = stored("SELECT ParaValue FROM parameter WHERE BatchName=? AND FunctionName='TIMESCAN2' "
                                 "ORDER BY ParaSeqNo", "P1");
    // One row more than a data batch has: the stop time sits at index 2 and moves the delay and
    // all later values up by one.
    ASSERT_EQ(p.size(), 17);
    EXPECT_EQ(p[0], "656");
    EXPECT_EQ(p[1], "0.1");
    EXPECT_EQ(p[2], "123");
    // The apostrophe and the double quotes must pass through the SQL storage unchanged.
    EXPECT_EQ(p[9], "O'Brien \"B\" lab");

    // This gives the load something to clear: opening a parameter batch must leave only the
    // heading row and no curve.
    run(5);
    r.stop_time = 9;
    r.sampling_interval = 3;
    chosen = "P1";
    main->mnuFileOpenP_Click();
    EXPECT_FALSE(modal_shown.filter("dlgTimescan").isEmpty());
    EXPECT_EQ(r.stop_time, 123);
    EXPECT_EQ(r.sampling_interval, 0.1);
    EXPECT_EQ(r.report_text[0], "O'Brien \"B\" lab");
    EXPECT_EQ(win()->fgdTrack->rows(), 1);
    EXPECT_EQ(r.curve_count, 0);
}

TEST_F(Timescan2Batch, DamagedBatchIsRefusedAndTheStateKept)
{
    run(3);
    save_data("Bad");
    // Sequence numbers count from 1, so 2 is the interval, index 1 in the lists. The type 'P' in
    // the condition keeps the readings out of the update.
    ASSERT_TRUE(exec_sql("UPDATE data SET ParaValue=? WHERE BatchName=? AND ParaType=? AND ParaSeqNo=2", {"fast", "Bad", "P"}).ok);
    const QStringList before = column(2);
    // Differs from the saved interval, so a load that had written the batch's values into the
    // state before refusing it would be noticed.
    state.timescan2_state.sampling_interval = 2;
    chosen = "Bad";
    prompts.expect("The batch is damaged and was not loaded.");
    main->mnuFileOpenD_Click();
    EXPECT_EQ(column(2), before);
    EXPECT_EQ(state.timescan2_state.sampling_interval, 2);
}

// The checks of rows read back, without the window.
TEST(Timescan2BatchRows, DamagedRowsAreRefused)
{
    Timescan2State r;
    r.wavelength_text = "500";
    r.sampling_interval = 1;
    r.stop_time = 60;
    r.high_value = 1;
    const ReportTexts texts{"Lab \"A\"", "S", "O", ""};
    const QStringList params = timescan2_parameter_rows(r, texts);
    const QStringList p = timescan2_data_parameter_rows(r, texts);
    ASSERT_EQ(params.size(), 17);
    ASSERT_EQ(p.size(), 16);
    EXPECT_EQ(params[9], "Lab \"A\"");
    std::vector<StoredRow> one{{"0.123", QVariant(), 1}};
    // Both unspoiled lists must be accepted first, or the refusals below would prove nothing. A
    // null data pointer asks for a parameter batch of 17 rows, a pointer to readings for a data
    // batch of 16.
    ASSERT_NE(read_timescan2_batch(r, params, nullptr), nullptr);
    ASSERT_NE(read_timescan2_batch(r, p, &one), nullptr);

    // The list is taken by value, so each case spoils its own copy.
    auto with = [](QStringList rows, int index, const QString& value) {
        rows[index] = value;
        return rows;
    };
    struct Case {
        const char* why;
        QStringList rows;
        std::vector<StoredRow> data;
        bool with_data;
    };
    const std::vector<StoredRow> too_many(size_t(kTimescan2MaxDataRows) + 1, StoredRow{"0.100", QVariant(), 1});
    // The same value has different indexes in the two lists: the delay is 2 in `p` but 3 in
    // `params`. In "low equal to high", index 6 of `params` is the high limit, brought down to the
    // low one.
    const Case cases[] = {
        {"17 rows as 'P' rows", params, one, true},
        {"16 parameter rows", p, {}, false},
        {"interval not a number", with(p, 1, "fast"), one, true},
        {"interval 0", with(p, 1, "0"), one, true},
        {"interval past 9999", with(params, 1, "10000"), {}, false},
        {"measure mode 2", with(p, 3, "2"), one, true},
        {"wavelength under 330 nm", with(p, 0, "329"), one, true},
        {"wavelength not a number", with(params, 0, "UV"), {}, false},
        {"negative delay", with(p, 2, "-1"), one, true},
        {"low equal to high", with(params, 6, "0"), {}, false},
        {"print option not a number", with(params, 13, "yes"), {}, false},
        {"value not a number", p, {{"x", QVariant(), 1}}, true},
        {"more readings than a run holds", p, too_many, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_timescan2_batch(r, c.rows, c.with_data ? &c.data : nullptr), nullptr) << c.why;
}

// The fixed interval on the real main window with the simulated instrument.
class Timescan2SystemBatch : public SystemFixture {
protected:
    Timescan2SystemBatch() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        state.timescan2_state.skip_dialog_once = true;
        main->select_function(FUNC_TIMESCAN2);
        ASSERT_NE(main->forms().loaded("frmTimescan2"), nullptr);
    }
};

// A parameter batch holding a value the dialog would not keep (the wavelength within 330..1100 nm,
// the interval 0.1..9999 s, the stop time 1..999999 s, the delay 0..50 s, the limits within the
// measure mode's range and 0.001 ABS apart) is refused through the File menu: the box, the record
// and window as they were, nothing sent but the command's readiness query and closing reading.
TEST_F(Timescan2SystemBatch, BatchTheDialogWouldNotKeepIsRefused)
{
    Timescan2State& r = state.timescan2_state;
    // This one valid batch is the source of every copy below and is not changed itself.
    prompts.expect_input("batch name", QStringLiteral("good"));
    main->mnuFileSaveP_Click();
    // Rows: 1 wavelength, 2 interval, 3 stop time, 4 delay, 5 measure mode, 6 low, 7 high.
    const struct {
        const char* why;
        int seq;
        const char* value;
        // Cases are refused unless marked otherwise. The two accepted ones sit exactly on a limit
        // and show that copying alone does not cause a refusal. A low limit of 2.9995 is within
        // the range and fails only because it is 0.0005 from the high limit of 3.
        bool refused = true;
    } cases[] = {
        {"wavelength of 5000 nm", 1, "5000"},
        {"wavelength not a number", 1, "UV"},
        {"interval under 0.1 s", 2, "0.09"},
        {"stop time of 0 s", 3, "0"},
        {"stop time over 999999 s", 3, "1000000"},
        {"stop time not a number", 3, "1 min"},
        {"delay over 50 s", 4, "51"},
        {"low under -0.3 ABS", 6, "-0.31"},
        {"high over 3 ABS", 7, "3.01"},
        {"limits 0.0005 ABS apart", 6, "2.9995"},
        {"interval of 0.1 s", 2, "0.1", false},
        {"stop time of 999999 s", 3, "999999", false},
    };
    auto record = [&r] {
        QStringList f{r.wavelength_text};
        for (double v : {r.sampling_interval, r.stop_time, r.delay_time, r.low_value, r.high_value})
            f << QString::number(v);
        return f;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("copy%1").arg(i);
        ASSERT_TRUE(copy_batch_with(false, "good", name, {QString(), c.seq}, QString::fromLatin1(c.value)));
        const QStringList before = record();
        // The address is kept to show later that the same window object is still loaded, not a new
        // one of the same name.
        QWidget* shown = main->forms().loaded("frmTimescan2");
        modal_shown.clear();
        if (c.refused)
            prompts.expect("The batch is damaged and was not loaded.");
        const QStringList sent = open_batch(false, name);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(modal_shown.contains("dlgTimescan"), !c.refused);
        // An accepted batch does change the record, so the comparisons below hold for refusals
        // only.
        if (!c.refused)
            continue;
        EXPECT_EQ(record(), before);
        EXPECT_EQ(main->forms().loaded("frmTimescan2"), shown);
        EXPECT_EQ(state.current_function, FUNC_TIMESCAN2);
        EXPECT_EQ(sent, (QStringList{"78", "06 01 f4"}));
    }
}

}  // namespace
}  // namespace taviro::test

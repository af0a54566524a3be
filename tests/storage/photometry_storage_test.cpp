// Photometry batches: the stored rows, round trips through the real windows, refusals, a forced
// failure mid-save, damaged batches and the File menu's messages.
#include "storage_fixture.h"

#include "core/format.h"
#include "instrument-sim/memory_line.h"
#include "link/protocol.h"
#include "platform/serial_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QPushButton>

namespace taviro::test {
namespace {

class PhotometryStorage : public StorageFixture {
protected:
    PhotometryStorage()
    {
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = 3;
        p.wavelength[0] = 340;
        p.wavelength[1] = 500.5;
        // 500.5 and 700.25 are exact in binary, so their stored texts can be compared literally.
        p.wavelength[2] = 0.25 + 700;
        p.factor = 0.1f;
        p.cycle_number = 5;
        p.cycle_interval = 2;
        // The logs are emptied after this call, so that a test sees only the dialogs and host
        // calls it causes itself.
        host.select_function(FUNC_PHOTOMETRY);  // shows the setup dialog once (accepted)
        setup_dialogs_shown.clear();
        host.calls.clear();
    }

    // Fills the result table as a run of m readings does: "0.<k>" texts, labelled rows.
    void fill_readings(int m)
    {
        frmPhotometry* w = host.photometry(true);
        w->clear_form();
        PhotometryState& p = state.photometry_state;
        const int n = p.wavelength_count;
        // The grid grows in blocks of 20 rows, by integer division. With three wavelengths, 57
        // readings give 57 / 20 / 3 = 0 and so 20 rows, while 60 give 60 / 20 / 3 = 1 and so 40.
        w->fgdData->set_rows(20 * (m / 20 / n + 1));
        for (int k = 0; k < m; ++k) {
            w->fgdData->set_text(k / n + 1, 0, " " + QString::number(k / n + 1) + "  X");
            // Reading k goes to row k / n + 1 and column k % n + 1, as column 0 is the label. With
            // n = 3, k = 5 lands in row 2, column 3 as "0.105".
            w->fgdData->set_text(k / n + 1, k % n + 1, format_number(k / 1000.0 + 0.1, "#0.000"));
            state.reading_flags[k] = ReadingFlag{false, true};
        }
        p.reading_count = int16_t(m);
    }
    // Fetches the window on each call, because tests unload the windows between a save and a load;
    // a reference kept across host.unload() must not be used.
    Grid& grid() { return *host.photometry(true)->fgdData; }
};

TEST_F(PhotometryStorage, DataBatchRowsHoldParametersThenReadingsInTableOrder)
{
    state.photometry_state.unit = "mg/l";
    // The text is set only in the window's box and not in the state; finding it in row 10 below
    // shows that a save picks up what the box holds.
    host.report_box(FUNC_PHOTOMETRY, 0)->setText("Lab typed in the box");
    fill_readings(6);
    save(true, "Run_1");
    EXPECT_EQ(main_form.panel_history(6), QStringList({"Saving data, please wait...", "Save data completed!"}));

    const QStringList p = rows("SELECT ParaSeqNo, ParaValue, DataSet FROM data WHERE ParaType='P' ORDER BY ParaSeqNo");
    // Three wavelengths make 27 parameter rows. The wavelengths sit between the count and the
    // other settings, so each further one moves the later rows down by one.
    ASSERT_EQ(p.size(), 27);
    // Row 1 is the wavelength count, rows 2 to 4 the wavelengths, and rows 5 to 9 the measure
    // mode, unit, factor, cycle number and cycle interval. The factor set as 0.1f must be stored
    // as "0.1", without the extra digits of a float widened to double.
    EXPECT_EQ(p.mid(0, 9), QStringList({"1|3|NULL", "2|340|NULL", "3|500.5|NULL", "4|700.25|NULL", "5|0|NULL",
                                         "6|mg/l|NULL", "7|0.1|NULL", "8|5|NULL", "9|2|NULL"}));
    EXPECT_EQ(p[9], "10|Lab typed in the box|NULL");
    EXPECT_EQ(p[25], "26|1|NULL");  // K1
    const QStringList d = rows("SELECT ParaSeqNo, ParaValue, DataSet FROM data WHERE ParaType='D' ORDER BY ParaSeqNo");
    EXPECT_EQ(d, QStringList({"1|0.100|NULL", "2|0.101|NULL", "3|0.102|NULL", "4|0.103|NULL", "5|0.104|NULL",
                              "6|0.105|NULL"}));
    // The parameter batch of the same setup has the same rows in table parameter.
    save(false, "Run_1");
    EXPECT_EQ(rows("SELECT ParaValue FROM parameter ORDER BY ParaSeqNo"),
              rows("SELECT ParaValue FROM data WHERE ParaType='P' ORDER BY ParaSeqNo"));
}

TEST_F(PhotometryStorage, DataRoundTripRebuildsTableLabelsAndEquation)
{
    struct Case {
        int readings;
        int grid_rows;
    };
    // The sizes sit around the 20-row block: 57 readings fill 19 rows, 60 fill exactly 20 and
    // already bring the second block, and 62 leave a cycle of only two readings in row 21.
    const Case cases[] = {{6, 20}, {57, 20}, {60, 40}, {62, 40}};
    PhotometryState& p = state.photometry_state;
    p.advanced_equation = 1;
    p.equation_wl1 = 1;
    p.equation_wl2 = 3;
    p.equation_wl3 = 0;
    p.equation_wl4 = 0;
    p.equation_op1 = 1;  // W1 - W3
    // In each row W3 is 0.002 above W1, so R = 2 * (0.100 - 0.102) = -0.004 in every complete
    // cycle.
    p.equation_k1 = 2;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readings);
        // Each case needs a name of its own, since a name already in the table is refused.
        const QString name = QString("eq%1").arg(i++);
        fill_readings(c.readings);
        QStringList before;
        for (int k = 0; k < c.readings; ++k)
            before << grid().text(k / 3 + 1, k % 3 + 1);
        save(true, name);
        // Drops the filled window, so the texts compared below have to come from the batch and not
        // from a grid that was left alone.
        host.unload();
        p.wavelength_count = 1;  // the load must bring back the saved setup
        load(true, name);

        EXPECT_TRUE(setup_dialogs_shown.isEmpty());
        EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
        EXPECT_EQ(p.wavelength_count, 3);
        EXPECT_EQ(p.reading_count, c.readings);
        EXPECT_EQ(grid().rows(), c.grid_rows);
        QStringList after;
        for (int k = 0; k < c.readings; ++k)
            after << grid().text(k / 3 + 1, k % 3 + 1);
        EXPECT_EQ(after, before);
        EXPECT_EQ(grid().text(1, 0), " 1  V");
        EXPECT_EQ(grid().text(2, 0), " 2  V");
        // R = 2 * (W1 - W3) for complete cycles only.
        EXPECT_EQ(grid().text(1, 4), "-0.004");
        // For 62 readings this is 20: row 20 still has a result in column 4, the column after the
        // three wavelengths, while row 21 lacks W3 and stays blank there.
        const int full = c.readings / 3;
        EXPECT_EQ(grid().text(full, 4), "-0.004");
        EXPECT_EQ(grid().text(full + 1, 4), "");
        EXPECT_TRUE(state.reading_flags[c.readings - 1].selected);
        EXPECT_FALSE(state.reading_flags[0].zero_reading);
        EXPECT_EQ(main_form.calls.last(), "toolbar_enable_end_of_run");
        EXPECT_EQ(main_form.panel_text(6), "Load data completed!");
    }
}

TEST_F(PhotometryStorage, ParameterRoundTripShowsDialogAndEmptiesTable)
{
    PhotometryState& p = state.photometry_state;
    p.measure_mode = 2;
    // The apostrophe would end a quoted SQL text early if the value were pasted into the
    // statement, so it checks that such texts arrive unchanged.
    p.unit = "O'Brien units";
    p.equation_k2 = 0.3;
    host.report_box(FUNC_PHOTOMETRY, 3)->setText("Remark with a quote ' and \"double\"");
    // Puts four readings into the table so that the parameter load has something to empty.
    fill_readings(4);
    save(false, "Setup-A");
    const PhotometryState saved = p;

    // These fields are changed after the save, so the load must overwrite them; otherwise the
    // checks would pass on values that never left memory.
    p.unit = "x";
    p.equation_k2 = 9;
    p.measure_mode = 0;
    p.report_text[3] = "";
    // The save has already written to the status panel; without this the check for an empty log at
    // the end would fail.
    main_form.panel_log.clear();
    load(false, "Setup-A");

    EXPECT_EQ(setup_dialogs_shown, QStringList({"taviro::dlgPhotometry"}));
    EXPECT_EQ(p.unit, "O'Brien units");
    // Compared exactly: the stored decimal text has to read back as the very double that 0.3 is.
    EXPECT_EQ(p.equation_k2, 0.3);
    EXPECT_EQ(p.measure_mode, 2);
    EXPECT_EQ(p.factor, saved.factor);
    EXPECT_EQ(p.wavelength, saved.wavelength);
    EXPECT_EQ(p.report_text[3], "Remark with a quote ' and \"double\"");
    // The state and the dialog's box are checked separately, because the dialog shown by the load
    // must display the loaded text as well.
    EXPECT_EQ(host.dlg_photometry->txtReport[3]->text(), "Remark with a quote ' and \"double\"");
    EXPECT_EQ(p.reading_count, 0);
    EXPECT_EQ(grid().text(1, 1), "");
    EXPECT_TRUE(main_form.panel_log.empty());  // a parameter load has no status text
}

// Every setup the dialog's OK accepts is saved and loaded back unchanged, both as a parameter
// batch and as a data batch.
TEST_F(PhotometryStorage, EverySetupTheDialogAcceptsLoadsBack)
{
    // Sends the focus event straight to the box, so its handlers run without the test owning the
    // real keyboard focus. sendEvent delivers before it returns and takes no ownership, so an
    // event on the stack is enough.
    auto send_focus = [](QWidget* w, QEvent::Type type) {
        QFocusEvent e(type, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    };
    // Follows the order of a user at the box: enter, type, leave. Setting the text alone would
    // skip whatever the dialog does on focus.
    auto enter = [&](QLineEdit* box, const QString& text) {
        send_focus(box, QEvent::FocusIn);
        box->setText(text);
        send_focus(box, QEvent::FocusOut);
    };
    // Opens the WL list (rebuilt from the wavelength boxes) and picks an entry or types a text.
    auto pick_wl = [&](dlgPhotometry& d, int i, int entry, const QString& typed = {}) {
        // The focus event must come first: it rebuilds the list, and an index chosen earlier would
        // refer to the old entries.
        send_focus(d.cmbWL[i], QEvent::FocusIn);
        // An entry of -1 leaves the box with no current item, which is how a case leaves the
        // choice open.
        if (typed.isEmpty())
            d.cmbWL[i]->setCurrentIndex(entry);
        else
            d.cmbWL[i]->setEditText(typed);
    };
    // Shows the dialog before each click, because a case may press OK more than once, as the first
    // one does.
    auto ok = [](dlgPhotometry& d) {
        d.show();
        d.cmdOk->click();
    };

    struct Case {
        const char* name;
        std::function<void(dlgPhotometry&)> edit;
    };
    const Case cases[] = {
        // The equation's WL1 on the 5th wavelength, then the equation off and 3 wavelengths.
        {"wl_beyond_count", [&](dlgPhotometry& d) {
             // The count is raised to 5 first so that the list offers entry 5. After the second OK
             // only three wavelengths remain, so whatever the dialog keeps for WL1 has to survive
             // storage even where it points past the count.
             enter(d.txtInst[0], "5");
             d.Check2->setChecked(true);
             pick_wl(d, 0, 5);
             ok(d);
             d.Check2->setChecked(false);
             enter(d.txtInst[0], "3");
             ok(d);
         }},
        // A WL box entered and left without a choice, with the equation on.
        {"wl_not_chosen", [&](dlgPhotometry& d) {
             d.Check2->setChecked(true);
             // One box gets no choice at all and the other a text that is no list entry, two
             // different ways of leaving a wavelength undefined.
             pick_wl(d, 1, -1);
             pick_wl(d, 2, 0, "typed");
             ok(d);
         }},
        // Texts typed into the measure mode and operator boxes that match no entry.
        {"typed_combos", [&](dlgPhotometry& d) {
             d.cmbMeasure->setEditText("Fluorescence");
             d.cmbEqu[0]->setEditText("*");
             d.cmbEqu[2]->setEditText("/");
             ok(d);
         }},
        // Ten wavelengths at the range ends, factor mode with a typed unit, every limit.
        {"limits", [&](dlgPhotometry& d) {
             enter(d.txtInst[0], "10");
             // 1e309 lies beyond the largest double, about 1.8e308, so the boxes get input that
             // overflows; even positions get the negative and odd ones the positive value.
             for (int i = 0; i < 10; ++i)
                 enter(d.txtLambda[i], i % 2 ? "1e309" : "-1e309");
             d.cmbMeasure->setCurrentIndex(2);
             d.cmbUnit->setEditText("mol'/L");
             // Twenty digits, more than a 64-bit integer can hold.
             enter(d.txtInst[2], "99999999999999999999");
             enter(d.txtInst[1], "150");
             enter(d.txtInst[3], "12345");
             enter(d.txtInst[4], "1e309");
             enter(d.txtInst[5], "-1");
             d.Check2->setChecked(true);
             pick_wl(d, 0, 10);
             pick_wl(d, 3, 0);
             d.cmbEqu[1]->setCurrentIndex(1);
             for (QCheckBox* c : d.Check1)
                 c->setChecked(false);
             // The leading and trailing blanks are part of the text and have to come back with it.
             d.txtReport[3]->setText("  blanks kept  ");
             ok(d);
         }},
        // One wavelength with the equation off: its columns stay where they were.
        {"one_wavelength", [&](dlgPhotometry& d) {
             enter(d.txtInst[0], "1");
             enter(d.txtLambda[0], "656.5");
             ok(d);
         }},
    };

    // Flattens a setup into one string, so that a single comparison covers every field and a
    // mismatch prints both setups. QString::number gives doubles six significant digits by
    // default, so the comparison is no finer than that.
    auto parameters = [](const PhotometryState& p) {
        QStringList f;
        // Stops at the wavelength count, because a batch holds rows only for those wavelengths;
        // later array entries may differ after a load.
        for (int i = 0; i < p.wavelength_count; ++i)
            f << QString::number(p.wavelength[i]);
        f << QString::number(p.wavelength_count) << QString::number(p.measure_mode) << p.unit
          << QString::number(p.factor) << QString::number(p.cycle_number) << QString::number(p.cycle_interval)
          << QString::number(p.print_date) << QString::number(p.print_page_number)
          << QString::number(p.print_parameter) << QString::number(p.print_selected_data)
          << QString::number(p.advanced_equation) << QString::number(p.equation_wl1)
          << QString::number(p.equation_wl2) << QString::number(p.equation_wl3) << QString::number(p.equation_wl4)
          << QString::number(p.equation_op1) << QString::number(p.equation_op2) << QString::number(p.equation_op3)
          << QString::number(p.equation_k1) << QString::number(p.equation_k2);
        for (const QString& t : p.report_text)
            f << t;
        return f.join('|');
    };

    PhotometryState& p = state.photometry_state;
    const PhotometryState start = p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State and windows both go back to the start before the dialog is fetched, so one case's
        // edits do not leak into the next.
        p = start;
        host.unload();
        auto* d = static_cast<dlgPhotometry*>(host.dialog(FUNC_PHOTOMETRY));
        c.edit(*d);
        // Taken from the state after OK and not from the typed texts, so the test holds whatever
        // limits the dialog applied to the input.
        const QString accepted = parameters(p);
        save(false, c.name);
        // One full cycle, 10 readings in the "limits" case, gives the data batch something to
        // store.
        fill_readings(p.wavelength_count);
        save(true, c.name);

        for (bool data : {false, true}) {
            SCOPED_TRACE(data ? "data batch" : "parameter batch");
            // Resets before each of the two loads; otherwise the parameter batch would leave the
            // right setup behind and hide a data batch that restores nothing.
            p = start;
            host.unload();
            load(data, c.name);
            EXPECT_EQ(parameters(p), accepted);
            // A data batch brings back its one cycle, while a parameter batch leaves no readings.
            EXPECT_EQ(p.reading_count, data ? p.wavelength_count : 0);
        }
    }
}

TEST_F(PhotometryStorage, DataBatchWithoutReadingsRestoresSetupAndEmptyTable)
{
    fill_readings(3);
    save(true, "empty");
    // Leaves a batch of parameter rows only, which still counts as a valid data batch.
    exec_sql("DELETE FROM data WHERE ParaType='D'");
    // Refills the table with other readings, so a load that skipped clearing would be noticed.
    fill_readings(5);
    load(true, "empty");
    EXPECT_EQ(state.photometry_state.reading_count, 0);
    EXPECT_EQ(grid().text(1, 1), "");
    EXPECT_EQ(main_form.calls.last(), "toolbar_enable_end_of_run");
}

TEST_F(PhotometryStorage, ExistingNameIsRefusedPerFunctionAndTableIgnoringCase)
{
    fill_readings(3);
    save(true, "Same");
    // The expected prompt has to be queued before the save that raises it.
    prompts.expect("The batch name has already existed, please try another!");
    save(true, "sAME");
    // Only the first save's 27 parameter rows and 3 readings are there; the refused one added
    // nothing.
    EXPECT_EQ(count("data WHERE FunctionName='PHOTOMETRY'"), 27 + 3);
    save(false, "Same");  // the other table is free
    EXPECT_EQ(count("parameter WHERE BatchName='Same'"), 27);
}

TEST_F(PhotometryStorage, FailedInsertRollsBackWholeBatchAndKeepsEarlierOnes)
{
    fill_readings(9);
    save(true, "first");
    save(false, "first");
    // The whole table in rowid order, so the later comparison notices lost or altered rows of the
    // earlier batch as well as left-over new ones.
    const QStringList data_before = rows("SELECT * FROM data ORDER BY rowid");
    // The 30th insert of the next save fails.
    ASSERT_TRUE(exec_sql("CREATE TABLE counter (n INTEGER)"));
    ASSERT_TRUE(exec_sql("INSERT INTO counter VALUES (0)"));
    // The 30th insert is the third reading after 27 parameter rows, so the save fails with rows
    // already written. RAISE(ABORT) undoes only the failing statement; taking back the earlier
    // ones is up to the save's own transaction.
    ASSERT_TRUE(exec_sql("CREATE TRIGGER fail_nth BEFORE INSERT ON data BEGIN "
                         "UPDATE counter SET n = n + 1; "
                         "SELECT RAISE(ABORT, 'disk says no') WHERE (SELECT n FROM counter) = 30; END"));
    const QString refused = QStringLiteral("Nothing was saved: the database refused it.\n\nAsk your administrator "
                                           "to check the database file %1, then try again.")
                                .arg(Database::path());
    prompts.expect(refused);
    save(true, "second");
    EXPECT_EQ(prompts.shown().back().text, refused);
    EXPECT_EQ(prompts.shown().back().title, "System Message");
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
    EXPECT_EQ(count("data WHERE BatchName='second'"), 0);
    EXPECT_EQ(rows("SELECT * FROM data ORDER BY rowid"), data_before);
    EXPECT_NE(main_form.panel_text(6), "Save data completed!");

    // The name stays free: the next attempt lands whole.
    ASSERT_TRUE(exec_sql("DROP TRIGGER fail_nth"));
    // No prompt is expected here: a left-over row of the failed attempt would get the name
    // refused. The count is then 27 + 9 = 36.
    save(true, "second");
    EXPECT_EQ(count("data WHERE BatchName='second'"), 27 + 9);
}

// A save writes many rows to a statement: batches of every size around a statement's worth
// (and several of them) store each reading once, in table order, and load back whole; a failure
// in a later statement of the save takes the whole batch back.
TEST_F(PhotometryStorage, ReadingsOnEitherSideOfAStatementsWorthLandWholeOrNotAtAll)
{
    PhotometryState& p = state.photometry_state;
    // The sizes sit on and around multiples of 32, and 97 is 3 * 32 + 1, so full statements, a
    // single left-over row and a short only statement are each tried. 1000 adds a long run of
    // them.
    for (const int readings : {1, 31, 32, 33, 64, 65, 97, 1000}) {
        SCOPED_TRACE(readings);
        const QString name = QString("n%1").arg(readings);
        fill_readings(readings);
        QStringList expected;
        for (int k = 0; k < readings; ++k)
            expected << QString("%1|%2|NULL").arg(k + 1).arg(format_number(k / 1000.0 + 0.1, "#0.000"));
        save(true, name);
        // Ordered by rowid, the order of insertion, so rows written out of sequence would fail
        // even with correct numbers.
        EXPECT_EQ(rows("SELECT ParaSeqNo, ParaValue, DataSet FROM data WHERE ParaType='D' AND BatchName=? "
                       "ORDER BY rowid",
                       {name}),
                  expected);
        EXPECT_EQ(rows("SELECT ParaSeqNo FROM data WHERE ParaType='P' AND BatchName=? ORDER BY rowid", {name}).size(),
                  27);
        host.unload();
        // Cleared so that the count checked after the load can only come from the batch.
        p.reading_count = 0;
        load(true, name);
        EXPECT_EQ(p.reading_count, readings);
        // Checks the last cell: for 1000 readings that is row 999 / 3 + 1 = 334, column 1. The
        // section call takes the middle field of "1000|1.099|NULL".
        EXPECT_EQ(grid().text((readings - 1) / 3 + 1, (readings - 1) % 3 + 1), expected.last().section('|', 1, 1));
    }

    // The 70th reading's insert fails, after the parameter rows and two statements of readings.
    fill_readings(97);
    const QStringList data_before = rows("SELECT * FROM data ORDER BY rowid");
    ASSERT_TRUE(exec_sql("CREATE TABLE counter (n INTEGER)"));
    ASSERT_TRUE(exec_sql("INSERT INTO counter VALUES (0)"));
    // The count includes the parameter rows, so it stops at insert 97, which is reading 70 of 97.
    // Unlike the earlier failure test, whole statements of readings have succeeded by then and
    // must be undone too.
    ASSERT_TRUE(exec_sql("CREATE TRIGGER fail_nth BEFORE INSERT ON data BEGIN "
                         "UPDATE counter SET n = n + 1; "
                         "SELECT RAISE(ABORT, 'disk says no') WHERE (SELECT n FROM counter) = 27 + 70; END"));
    prompts.expect(QStringLiteral("Nothing was saved: the database refused it.\n\nAsk your administrator to check "
                                  "the database file %1, then try again.")
                       .arg(Database::path()));
    save(true, "late");
    EXPECT_EQ(rows("SELECT * FROM data ORDER BY rowid"), data_before);
    EXPECT_NE(main_form.panel_text(6), "Save data completed!");
}

TEST_F(PhotometryStorage, DamagedBatchIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        const char* damage;
    };
    // Each name doubles as the batch name in its SQL, so the batches lie side by side and each is
    // damaged in one way: last parameter row gone, a word in the measure mode's row, a wavelength
    // count of 11 where 3 are stored, a row too many, or too many readings.
    const Case cases[] = {
        {"short", "DELETE FROM data WHERE BatchName='short' AND ParaType='P' AND ParaSeqNo=27"},
        {"text", "UPDATE data SET ParaValue='abc' WHERE BatchName='text' AND ParaType='P' AND ParaSeqNo=5"},
        {"count", "UPDATE data SET ParaValue='11' WHERE BatchName='count' AND ParaType='P' AND ParaSeqNo=1"},
        {"extra", "INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType) "
                  "VALUES ('extra','PHOTOMETRY',28,'1','P')"},
        {"many", nullptr},  // 1001 readings
    };
    fill_readings(6);
    for (const Case& c : cases) {
        save(true, c.name);
        if (!c.damage) {
            std::vector<QVariantList> extra;
            // Adds 1001 rows numbered 10 to 1010, clear of the six readings already saved as 1 to
            // 6.
            for (int k = 10; k <= 1010; ++k)
                extra.push_back({k});
            ASSERT_TRUE(exec_sql_rows("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType) "
                                      "VALUES ('many','PHOTOMETRY',?,'0.1','D')",
                                      extra));
        } else {
            ASSERT_TRUE(exec_sql(c.damage)) << c.name;
        }
    }
    // Changed after the saves, so the batches hold another unit and a load that applied even part
    // of one would replace it.
    state.photometry_state.unit = "kept";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        prompts.expect("The batch is damaged and was not loaded.");
        load(true, c.name);
        // No host call at all means the damage was found before the function was selected or a
        // window touched.
        EXPECT_TRUE(host.calls.isEmpty());
        EXPECT_EQ(state.photometry_state.unit, "kept");
        EXPECT_EQ(state.photometry_state.reading_count, 6);
    }
}

TEST_F(PhotometryStorage, SaveCommandsTestNameAndDataAsTheMenuDoes)
{
    // Nothing read yet: "Save data" refuses at once; "Save parameter" still prompts.
    prompts.expect("The data is empty!");
    storage.save_data_command();
    // The one prompt shown is a message and not an input box, so the refusal comes before a name
    // is asked for.
    EXPECT_TRUE(prompts.shown().size() == 1 && !prompts.shown()[0].input);

    struct Case {
        // No value stands for a cancelled input box, which gets the same message as a blank name.
        std::optional<QString> typed;
        const char* message;
    };
    // The length is tested before the characters. Nineteen letters and a blank make 20, which
    // passes the length test and fails on the blank, so the name is not trimmed first.
    const Case cases[] = {
        {std::nullopt, "The batch name is blank or operation canceled!"},
        {QString(21, 'a'), "The batch name is over 20 characters!"},
        {QString(19, 'a') + " ", "The batch name is not a-z or 0-9"},
        {"two bad.chars", "The batch name is not a-z or 0-9"},
    };
    fill_readings(3);
    for (bool data : {true, false}) {
        for (const Case& c : cases) {
            // Starts each attempt with an empty list, so the size of 2 below is the input box plus
            // exactly one message.
            prompts.clear();
            prompts.expect_input("Key in a batch name", c.typed);
            prompts.expect(c.message);
            data ? storage.save_data_command() : storage.save_parameter_command();
            ASSERT_EQ(prompts.shown().size(), 2u);  // one message per attempt
            EXPECT_EQ(prompts.shown()[0].title, data ? "Save data" : "Save parameter");
        }
    }
    EXPECT_EQ(count("data"), 0);
    EXPECT_EQ(count("parameter"), 0);
    // Twenty characters is the longest name accepted; its 27 parameter rows and 3 readings make
    // the 30 counted next.
    save(true, QString(20, 'z'));
    EXPECT_EQ(count("data"), 30);
}

TEST_F(PhotometryStorage, FunctionWithoutBatchesIsNotAvailable)
{
    state.current_function = FUNC_IDLE;
    // One message for each of the four commands below.
    for (int i = 0; i < 4; ++i)
        prompts.expect("The function is not available!");
    storage.save_data_command();
    storage.save_parameter_command();
    storage.load_data_command();
    storage.load_parameter_command();
    EXPECT_FALSE(chooser_shown);
    EXPECT_TRUE(main_form.sent.empty());  // port closed: no closing reading
    // The procedures themselves do nothing for such a code.
    storage.data_save("x");
    storage.parameter_load("x");
    EXPECT_EQ(count("data"), 0);
}

}  // namespace
}  // namespace taviro::test

namespace taviro::test {
namespace {

// With the port open, every command that restarted the link queues a reading at the target
// wavelength as it ends, however it ends: taken, refused, cancelled or not available. The
// readiness query stopped the instrument's own reading. Only "Save data" with nothing to save
// restarts nothing, so the instrument reads on.
TEST_F(PhotometryStorage, EveryCommandThatRestartsTheLinkAsksForTheReadingAgain)
{
    MemoryLine line;
    SerialControl comm(line.make_program_end());
    ASSERT_TRUE(comm.open());
    // Points the shared state at a local object, so it has to be reset before this test returns.
    state.comm = &comm;
    state.link_ready = true;
    // Readings are needed for the save commands to get past the check for empty data and reach the
    // name prompt.
    fill_readings(3);

    struct Case {
        std::function<void()> run;
        bool restarted;  // the command asked for readiness, so it asks for the reading again
    };
    // The order matters, as the cases share one state: the idle case leaves the function changed
    // and the last case sets it back before it empties the table.
    const Case cases[] = {
        {[&] { prompts.expect_input("", std::nullopt); prompts.expect("blank"); storage.save_data_command(); }, true},
        {[&] { prompts.expect_input("", QString(21, 'a')); prompts.expect("over 20"); storage.save_data_command(); }, true},
        {[&] { prompts.expect_input("", "a b"); prompts.expect("not a-z"); storage.save_data_command(); }, true},
        {[&] { prompts.expect_input("", std::nullopt); prompts.expect("blank"); storage.save_parameter_command(); }, true},
        {[&] { save(true, "ok"); }, true},
        {[&] { on_chooser = [](DlgLoadData& d) { d.CancelButton_Click(); }; storage.load_data_command(); }, true},
        {[&] { on_chooser = [](DlgLoadData& d) { d.CancelButton_Click(); }; storage.load_parameter_command(); }, true},
        {[&] { on_chooser = [](DlgLoadData& d) { d.OKButton_Click(); }; storage.load_data_command(); }, true},
        {[&] { state.current_function = FUNC_IDLE; prompts.expect("not available"); storage.load_parameter_command(); }, true},
        {[&] {
             state.current_function = FUNC_PHOTOMETRY;
             fill_readings(0);
             prompts.expect("The data is empty!");
             storage.save_data_command();
         },
         false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        // The log, the ready flag and the reply route are all reset, so each case is judged only
        // by what its own command did.
        main_form.sent.clear();
        state.link_ready = true;
        state.reply_route = 0;
        c.run();
        // A command that restarted the link leaves it not ready, with exactly one read command
        // queued and its reply routed to the main window; the other case must leave all three as
        // they were.
        EXPECT_EQ(state.link_ready, !c.restarted);
        EXPECT_EQ(main_form.sent, c.restarted ? std::vector<int16_t>{CMD_GOTO_READ} : std::vector<int16_t>{});
        EXPECT_EQ(state.reply_route, c.restarted ? ROUTE_MAIN : 0);
    }
    // comm is destroyed at the end of this function while the fixture's state lives on, so the
    // pointer must not remain.
    state.comm = nullptr;
}

}  // namespace
}  // namespace taviro::test

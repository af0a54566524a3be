// Settings store and database access on the real SQLite file.

#include "fakes.h"

#include "core/database_access.h"
#include "core/settings_store.h"
#include "core/shared_state.h"

#include "platform/database.h"
#include "doubles/scripted_prompts.h"
#include "log_capture.h"
#include "test_env.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

// Each test gets its own database file in a fresh folder, its own state and its own scripted
// prompts, so rows or values left by one test cannot reach another. The database connection itself
// is shared by the whole program, which is why it is opened and closed around each test.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed open is fatal here, so GoogleTest skips the test body instead of running it
        // without a database.
        ASSERT_TRUE(Database::open(test::fresh_folder("settings") + "/Taviro_Dorvik.db")) << Database::error().toStdString();
        state = std::make_unique<SharedState>();
        // The state holds only a pointer to the form. Tests that replace the state with a new one
        // do not set it again, so loading settings and saving the port must also work without a
        // form.
        state->main_form = &main_form;
    }
    void TearDown() override { Database::close(); }

    // Replaces the whole table, baseline points included, so after this call the file holds just
    // the rows given. A failed ASSERT_TRUE leaves only this helper, not the test that called it,
    // though the test is still marked as failed.
    void set_rows(const QList<QPair<QString, QString>>& rows)
    {
        ASSERT_TRUE(exec_sql("DELETE FROM system").ok);
        for (const auto& [name, value] : rows)
            ASSERT_TRUE(exec_sql("INSERT INTO system (ParaName, ParaValue) VALUES (?, ?)", {name, value}).ok);
    }
    // Gives the value only if there is exactly one such row. Otherwise the text tells how many
    // there were, for example "<0 rows>", so a missing or doubled row fails a comparison with a
    // readable message.
    QString value_of(const QString& name)
    {
        Recordset rs = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {name});
        return rs.record_count() == 1 ? rs.text(0) : QStringLiteral("<%1 rows>").arg(rs.record_count());
    }
    // Fills row 0 of the spectra, the one the baseline is saved from. The third of a million has
    // no short decimal form, so a save that dropped digits would not read back equal; the step of
    // 17.25 makes every point different, so a shifted point shows too. Another offset gives a
    // curve that differs from the first at every point.
    void fill_baseline(double offset)
    {
        for (int k = 0; k < kGridPoints; ++k)
            state->spectra[0][k] = 1000000.0 / 3.0 + k * 17.25 + offset;
    }

    ScriptedPrompts prompts;
    test::FakeMainForm main_form;
    // Declared after the form it points to, so it is destroyed before it.
    std::unique_ptr<SharedState> state;
};

TEST_F(SettingsStore, DefaultWavelengthRows)
{
    struct Case {
        QString stored;
        double expected;
        QString row_after;
    };
    // Both ends of 330..1100 are accepted, and so is a fraction such as 656.5. Anything outside,
    // empty or not wholly a number gives 500: "600nm" is refused as a whole, not read as 600. The
    // last column is the row after the load, because a refused value is also replaced in the file.
    const Case cases[] = {
        {"330", 330, "330"},   {"1100", 1100, "1100"}, {"656.5", 656.5, "656.5"}, {"329", 500, "500"},
        {"1101", 500, "500"},  {"", 500, "500"},       {"abc", 500, "500"},       {"600nm", 500, "500"},
    };
    for (const Case& c : cases) {
        set_rows({{"Default WL", c.stored}});
        // A new state for each case, so that a value left by the case before cannot make this one
        // pass.
        state = std::make_unique<SharedState>();
        load_settings(*state);
        EXPECT_EQ(state->default_wavelength, c.expected) << c.stored.toStdString();
        // The target starts at the default wavelength, so a corrected default must reach it as
        // well.
        EXPECT_EQ(state->target_wavelength, c.expected);
        EXPECT_EQ(value_of("Default WL"), c.row_after);
    }
}

TEST_F(SettingsStore, NamesCompareExactlyAndMissingRowsGetDefaults)
{
    // Two names differ from the expected ones only in case and must be ignored, while the third is
    // spelled exactly and shows that the load did read the table.
    set_rows({{"default wl", "700"}, {"comport", "3"}, {"Software Name", "Soft"}});
    load_settings(*state);
    EXPECT_EQ(state->default_wavelength, 500);  // never 0 nm
    // A port row that is absent leaves 0, unlike a row with an unusable value, which gives port 1
    // in the ComPortRows test.
    EXPECT_EQ(state->com_port, 0);
    EXPECT_EQ(state->software_name, "Soft");
    // The explicit collation counts only the row with this exact spelling. It must have been added
    // beside "default wl", which a comparison that ignores case could count too.
    EXPECT_EQ(open_recordset("SELECT ParaValue FROM system WHERE ParaName = 'Default WL' COLLATE BINARY")
                  .record_count(),
              1);

    // With no rows at all the load must still finish: the wavelength row is created, the name
    // stays empty and the baseline counts as missing.
    set_rows({});
    state = std::make_unique<SharedState>();
    load_settings(*state);
    EXPECT_EQ(state->default_wavelength, 500);
    EXPECT_EQ(value_of("Default WL"), "500");
    EXPECT_TRUE(state->corporation_name.isEmpty());
    EXPECT_TRUE(state->baseline_missing);
}

TEST_F(SettingsStore, ComPortRows)
{
    // Ports 1 to 4 are kept; 0, 5, text and an empty value all fall back to 1.
    const std::pair<QString, int16_t> cases[] = {{"1", 1}, {"4", 4}, {"2", 2}, {"0", 1}, {"5", 1}, {"x", 1}, {"", 1}};
    for (const auto& [stored, expected] : cases) {
        set_rows({{"Default WL", "500"}, {"ComPort", stored}});
        state = std::make_unique<SharedState>();
        load_settings(*state);
        EXPECT_EQ(state->com_port, expected) << stored.toStdString();
    }
    // The last case left port 1 in the state, so reading 3 back from the row shows that the save
    // wrote the new value.
    state->com_port = 3;
    ASSERT_TRUE(save_comport(*state));
    EXPECT_EQ(value_of("ComPort"), "3");
}

TEST_F(SettingsStore, StartValuesAfterLoad)
{
    load_settings(*state);  // the fresh file's own rows
    EXPECT_EQ(state->software_name, "Taviro UV-Vis");
    EXPECT_TRUE(state->link_ready);
    EXPECT_EQ(state->target_wavelength_nm, 500);
    EXPECT_EQ(state->lambda_window_factor, 1.0f);
    // Elements 0 to 4 start at 500 nm and the rest at 0, so index 4 and 5 check both sides of the
    // edge.
    EXPECT_EQ(state->photometry_state.wavelength[4], 500.0);
    EXPECT_EQ(state->photometry_state.wavelength[5], 0.0);
    EXPECT_EQ(state->kinetic_state.sampling_start, -0.5);
    EXPECT_EQ(state->kinetic_state.plot_span, 20.0);
    EXPECT_EQ(state->spectrum_state.display_stop, 800);
    EXPECT_EQ(state->protein_state.diff_axis_min, -1.0);
    EXPECT_EQ(state->timescan2_state.stop_time, 60.0);
    EXPECT_EQ(state->quant_state.report_text[0], "My laboratory");
}

// A record's field as read, and the value it should have.
struct FieldValue {
    // Takes a field of whatever arithmetic type and turns it into a double, so that flags, counts
    // and measured values fit in one table. The value is copied when the entry is built, so a
    // table of these must be made after the load it is meant to check; later changes to the field
    // do not reach it.
    template <typename T>
    FieldValue(const char* f, T g, double w) : field(f), got(double(g)), want(w)
    {
    }
    // Only points to the text, which is a literal in the table and so outlives the entry.
    const char* field;
    double got, want;
};

// The start gives every function its built-in parameters whatever its record held, and leaves
// the spectrum store empty.
TEST_F(SettingsStore, StartWritesEveryFunctionsBuiltInParameters)
{
    // This and the references below point into the present state, so the test must load into that
    // same object and not replace it as other tests do.
    SharedState& s = *state;
    PhotometryState& p = s.photometry_state;
    TimescanState& t = s.timescan_state;
    Timescan2State& t2 = s.timescan2_state;
    KineticState& k = s.kinetic_state;
    QuantState& q = s.quant_state;
    ProteinState& pr = s.protein_state;
    SpectrumState& sp = s.spectrum_state;
    // The seven records share the report fields through a common base, so one loop can spoil them
    // and another can check them.
    ReportState* const reports[] = {&p, &t, &t2, &k, &q, &pr, &sp};
    // What a run or a batch could have left in them.
    for (ReportState* r : reports) {
        r->report_text = {"a", "b", "c", "d"};
        r->print_date = r->print_page_number = r->print_parameter = 0;
    }
    // The values from here on differ from the built-in ones, so a field the load forgets to write
    // keeps its old value and fails by name in the table below.
    p.wavelength.fill(700);
    p.wavelength_count = 9;
    p.unit = "mg";
    p.equation_op2 = 0;
    p.skip_dialog_once = true;
    t.span_time = 5;
    t.overlay_screen = 0;
    t.zero_done = false;
    t.print_valley_data = 0;
    t2.stop_time = 7;
    t2.sampling_interval = 3;
    t2.wavelength_text = "650";
    k.rate_time = 60;
    k.lag_time = 9;
    k.sampling_start = 99;
    k.plot_span = 80;
    k.unit = "U/l";
    q.standard_count = 8;
    q.standard_conc[0] = 5;
    q.fit_type = 3;
    q.ka = 0;
    pr.diff_axis_min = 2;
    pr.assay_type = 4;
    pr.sample_replicates = 3;
    sp.start_wavelength = 320;
    sp.display_stop = 1100;
    sp.scan_speed = 2;
    sp.curve_count = 5;
    sp.curve_state.fill(2);
    sp.plot_curve.fill(1.5);
    sp.print_read_data = 0;
    // This covers row 0 too, but only rows 1 to 20 are compared with zero at the end.
    for (auto& row : s.spectra)
        row.fill(3);

    load_settings(s);

    for (ReportState* r : reports) {
        EXPECT_EQ(r->report_text, (ReportTexts{"My laboratory", "Sample", "Operator", ""}));
        EXPECT_EQ(r->print_date, 1);
        EXPECT_EQ(r->print_page_number, 1);
        EXPECT_EQ(r->print_parameter, 1);
    }
    // Flags are listed as 1 for true and 0 for false. A new field with a built-in value needs an
    // entry here, and to prove that the load writes it, a different value set before the load.
    const FieldValue values[] = {
        {"photometry parameter_changed", p.parameter_changed, 1}, {"photometry wavelength_count", p.wavelength_count, 3},
        {"photometry wavelength[0]", p.wavelength[0], 500},       {"photometry wavelength[4]", p.wavelength[4], 500},
        {"photometry wavelength[5]", p.wavelength[5], 0},         {"photometry wavelength[20]", p.wavelength[20], 0},
        {"photometry measure_mode", p.measure_mode, 0},           {"photometry cycle_number", p.cycle_number, 1},
        {"photometry factor", p.factor, 1},                       {"photometry reading_count", p.reading_count, 0},
        {"photometry run_reading_count", p.run_reading_count, 0}, {"photometry print_selected_data", p.print_selected_data, 1},
        {"photometry skip_dialog_once", p.skip_dialog_once, 0},   {"photometry advanced_equation", p.advanced_equation, 0},
        {"photometry equation_k1", p.equation_k1, 1},             {"photometry equation_k2", p.equation_k2, 1},
        {"photometry equation_wl1", p.equation_wl1, 1},           {"photometry equation_wl4", p.equation_wl4, 1},
        {"photometry equation_op1", p.equation_op1, 1},           {"photometry equation_op2", p.equation_op2, 1},
        {"photometry equation_op3", p.equation_op3, 1},
        {"timescan zero_done", t.zero_done, 1},                   {"timescan parameter_changed", t.parameter_changed, 1},
        {"timescan measure_mode", t.measure_mode, 0},             {"timescan delay_time", t.delay_time, 0},
        {"timescan low_value", t.low_value, 0},                   {"timescan time_start", t.time_start, 0},
        {"timescan high_value", t.high_value, 3},                 {"timescan span_time", t.span_time, 30},
        {"timescan auto_zoom", t.auto_zoom, 0},                   {"timescan overlay_screen", t.overlay_screen, 1},
        {"timescan print_track_data", t.print_track_data, 1},     {"timescan print_peak_data", t.print_peak_data, 1},
        {"timescan print_valley_data", t.print_valley_data, 1},   {"timescan skip_dialog_once", t.skip_dialog_once, 0},
        {"timescan2 zero_done", t2.zero_done, 1},                 {"timescan2 parameter_changed", t2.parameter_changed, 1},
        {"timescan2 high_value", t2.high_value, 3},               {"timescan2 sampling_interval", t2.sampling_interval, 1},
        {"timescan2 stop_time", t2.stop_time, 60},                {"timescan2 overlay_screen", t2.overlay_screen, 1},
        {"timescan2 print_track_data", t2.print_track_data, 1},   {"timescan2 delay_time", t2.delay_time, 0},
        {"kinetic zero_done", k.zero_done, 1},                    {"kinetic parameter_changed", k.parameter_changed, 1},
        {"kinetic delay_time", k.delay_time, 0},                  {"kinetic lag_time", k.lag_time, 2},
        {"kinetic rate_time", k.rate_time, 15},                   {"kinetic low_value", k.low_value, 0},
        {"kinetic high_value", k.high_value, 3},                  {"kinetic factor", k.factor, 1},
        {"kinetic sampling_number", k.sampling_number, 5},        {"kinetic auto_zoom", k.auto_zoom, 0},
        {"kinetic sampling_start", k.sampling_start, -0.5},       {"kinetic plot_span", k.plot_span, 20},
        {"kinetic print_track_data", k.print_track_data, 1},      {"kinetic print_sampled_data", k.print_sampled_data, 1},
        {"kinetic print_output_data", k.print_output_data, 1},    {"kinetic skip_dialog_once", k.skip_dialog_once, 0},
        {"quant zero_done", q.zero_done, 1},                      {"quant parameter_changed", q.parameter_changed, 1},
        {"quant standard_count", q.standard_count, 1},            {"quant fit_type", q.fit_type, 1},
        {"quant low_value", q.low_value, 0},                      {"quant high_value", q.high_value, 3},
        {"quant conc_axis_min", q.conc_axis_min, 0},              {"quant conc_axis_max", q.conc_axis_max, 1},
        {"quant standard_conc[0]", q.standard_conc[0], 1},        {"quant standard_abs[0]", q.standard_abs[0], 1},
        {"quant ka", q.ka, 1},                                    {"quant kb", q.kb, 1},
        {"quant kc", q.kc, 1},                                    {"quant print_standard_data", q.print_standard_data, 1},
        {"protein assay_type", pr.assay_type, 0},                 {"protein zero_done", pr.zero_done, 1},
        {"protein parameter_changed", pr.parameter_changed, 1},   {"protein standard_count", pr.standard_count, 1},
        {"protein fit_type", pr.fit_type, 1},                     {"protein high_value", pr.high_value, 3},
        {"protein standard_replicates", pr.standard_replicates, 1}, {"protein sample_replicates", pr.sample_replicates, 1},
        {"protein delay_time", pr.delay_time, 0},                 {"protein conc_axis_max", pr.conc_axis_max, 1},
        {"protein diff_axis_max", pr.diff_axis_max, 1},           {"protein diff_axis_min", pr.diff_axis_min, -1},
        {"protein standard_conc[0]", pr.standard_conc[0], 1},     {"protein standard_abs[0]", pr.standard_abs[0], 1},
        {"protein ka", pr.ka, 1},                                 {"protein kc", pr.kc, 1},
        {"protein print_standard_data", pr.print_standard_data, 1},
        {"spectrum parameter_changed", sp.parameter_changed, 1},  {"spectrum start_wavelength", sp.start_wavelength, 400},
        {"spectrum stop_wavelength", sp.stop_wavelength, 800},    {"spectrum display_start", sp.display_start, 400},
        {"spectrum display_stop", sp.display_stop, 800},          {"spectrum measure_mode", sp.measure_mode, 0},
        {"spectrum low_value", sp.low_value, 0},                  {"spectrum high_value", sp.high_value, 3},
        {"spectrum scan_speed", sp.scan_speed, 1},                {"spectrum curve_count", sp.curve_count, 0},
        {"spectrum auto_peak", sp.auto_peak, 0},                  {"spectrum overlay_screen", sp.overlay_screen, 1},
        {"spectrum print_track_data", sp.print_track_data, 1},    {"spectrum print_valley_data", sp.print_valley_data, 1},
        {"spectrum print_read_data", sp.print_read_data, 1},      {"spectrum skip_dialog_once", sp.skip_dialog_once, 0},
    };
    for (const FieldValue& v : values)
        EXPECT_EQ(v.got, v.want) << v.field;
    // These five keep their wavelength as text, so it cannot go into the table of doubles and is
    // compared separately.
    for (const QString* text : {&t.wavelength_text, &t2.wavelength_text, &k.wavelength_text, &q.wavelength_text,
                                &pr.wavelength_text})
        EXPECT_EQ(*text, "500");
    for (const QString* unit : {&p.unit, &k.unit, &q.unit, &pr.unit})
        EXPECT_EQ(*unit, "None");

    // Every stored curve hidden and empty; the baseline row is the stored one's.
    EXPECT_EQ(sp.curve_state, (std::array<int16_t, 21>{}));
    EXPECT_EQ(sp.plot_curve, (std::array<double, 281>{}));
    for (int row = 1; row <= 20; ++row)
        EXPECT_EQ(s.spectra[row], (std::array<double, kGridPoints>{})) << row;
}

TEST_F(SettingsStore, BaselineRoundTripThroughTheFile)
{
    fill_baseline(0);
    ASSERT_TRUE(save_baseline(*state));
    EXPECT_FALSE(state->baseline_missing);
    QStringList progress;
    for (int i = 1; i <= 10; ++i)
        progress << QStringLiteral("Saving baseline %1% done...").arg(i * 10);
    // The panel must have shown exactly twelve messages in this order: the opening one, ten steps
    // from 10% to 100%, and the closing one. A repeated or skipped step fails the comparison.
    EXPECT_EQ(main_form.panel_history(6), QStringList{"Saving baseline..."} + progress + QStringList{"Baseline saved..."});

    auto loaded = std::make_unique<SharedState>();
    // Set beforehand so that the check after the load proves that a successful load clears it, and
    // not that it was false from the start.
    loaded->baseline_missing = true;
    ASSERT_TRUE(load_baseline(*loaded));
    EXPECT_FALSE(loaded->baseline_missing);
    // The comparison is exact, with no tolerance, so the text stored for each point must carry
    // enough digits to give back the same double.
    EXPECT_EQ(loaded->spectra[0], state->spectra[0]);
    // Loading also puts the baseline in place as the reference signal, so both arrays must agree
    // afterwards.
    EXPECT_EQ(loaded->reference_signal, state->spectra[0]);
    // One row per grid point shows that the save left no extra or doubled rows behind.
    EXPECT_EQ(open_recordset("SELECT * FROM system WHERE ParaName LIKE 'BL%'").record_count(), kGridPoints);
}

TEST_F(SettingsStore, MissingPointMarksTheBaselineMissingInsteadOfShifting)
{
    fill_baseline(0);
    ASSERT_TRUE(save_baseline(*state));
    // Removes a single point from an otherwise complete baseline. The load has to notice the gap
    // by name; taking the rows merely in order would move every later point down by one.
    ASSERT_TRUE(exec_sql("DELETE FROM system WHERE ParaName = ?", {"BL005"}).ok);
    auto loaded = std::make_unique<SharedState>();
    EXPECT_FALSE(load_baseline(*loaded));
    EXPECT_TRUE(loaded->baseline_missing);
    EXPECT_EQ(loaded->spectra[0][6], 0.0);  // nothing shifted into place

    // Now the number of rows is right again, so a check of the count alone would accept the
    // baseline; the value that is not a number must make the load fail.
    ASSERT_TRUE(exec_sql("INSERT INTO system (ParaName, ParaValue) VALUES ('BL005', 'garbage')").ok);
    EXPECT_FALSE(load_baseline(*loaded));
    EXPECT_TRUE(loaded->baseline_missing);
    // A baseline that cannot be loaded is reported through the result and the flag, without a
    // prompt.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(SettingsStore, FailedSaveKeepsTheOldBaselineAndReportsIt)
{
    fill_baseline(0);
    ASSERT_TRUE(save_baseline(*state));
    // The trigger lets the save begin and breaks it at one point in the grid. RAISE(ABORT) undoes
    // only the statement that hit it, so points already written would stay, mixing old and new
    // values, unless the save runs as one transaction that is rolled back.
    ASSERT_TRUE(exec_sql("CREATE TRIGGER stop_save BEFORE INSERT ON system WHEN NEW.ParaName = 'BL499' "
                         "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END")
                    .ok);
    // Copied before the next line overwrites row 0, as this is what the file must still hold after
    // the failed save.
    const auto old_baseline = state->spectra[0];
    fill_baseline(5);
    const QString refused = QStringLiteral("The new baseline is in use, but it could not be stored for the next "
                                           "start: the database refused it.\n\nAsk your administrator to check the "
                                           "database file %1, then try again.")
                                .arg(Database::path());
    // Has to come before the save, which raises the prompt while it runs.
    prompts.expect(refused);
    EXPECT_FALSE(save_baseline(*state));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, refused);
    EXPECT_EQ(prompts.shown()[0].title, "System Message");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    // The engine's own words stay in the log.
    EXPECT_FALSE(prompts.shown()[0].text.contains("disk on fire"));

    // Reading into a new state shows what the file holds; the first state already has the new
    // curve in memory.
    auto loaded = std::make_unique<SharedState>();
    ASSERT_TRUE(load_baseline(*loaded));
    EXPECT_EQ(loaded->spectra[0], old_baseline);
}

// A file an earlier version left in write-ahead mode is turned to the rollback journal when the
// program opens it, so that a save lands in the file itself. While another program reads it the
// file cannot be turned: the program reads on, says why once in the log, and a save says the file
// is in use, writing nothing; once the other program is done, the next save turns the file and
// lands in it, with no log left beside it.
TEST_F(SettingsStore, RollbackJournalComesOnceAnotherProgramStopsReading)
{
    const QString path = Database::path();
    // Asks through the program's own connection, so it can be used only while the database is
    // open.
    const auto journal_mode = [] { return open_recordset("PRAGMA journal_mode").value(0, 0).toString(); };
    // Reads the mode from the header of the file itself, independently of any connection, and so
    // also works while the database is closed. It gives -1 if the file cannot be opened.
    const auto file_format = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? int(f.read(20).at(18)) : -1;  // 1 rollback journal, 2 write-ahead log
    };
    // SQLite can change to or from write-ahead mode only when no other connection has the file
    // open, so the program's own must go first.
    Database::close();
    {
        // The connection and its query live in an inner block because Qt requires them to be gone
        // before removeDatabase is called with their name.
        QSqlDatabase earlier = QSqlDatabase::addDatabase("QSQLITE", "earlier version");
        earlier.setDatabaseName(path);
        ASSERT_TRUE(earlier.open());
        QSqlQuery q(earlier);
        ASSERT_TRUE(q.exec("PRAGMA journal_mode=WAL") && q.next());
        ASSERT_EQ(q.value(0).toString(), "wal");
    }
    QSqlDatabase::removeDatabase("earlier version");
    // Write-ahead mode is stored in the file and outlasts the connection that set it.
    ASSERT_EQ(file_format(), 2);
    fill_baseline(0);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another program");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery reading(other);
        // A plain BEGIN takes no lock yet. The SELECT after it starts the read, and the open
        // transaction then holds it until the COMMIT, through everything the program does in
        // between.
        ASSERT_TRUE(reading.exec("BEGIN"));
        ASSERT_TRUE(reading.exec("SELECT COUNT(*) FROM system") && reading.next());

        // Must exist before the open, since the warning is logged there.
        test::LogCapture log;
        ASSERT_TRUE(Database::open(path)) << Database::error().toStdString();
        EXPECT_EQ(value_of("Default WL"), "500");
        EXPECT_EQ(value_of("Product Name"), "UV-Vis Spectrophotometer");
        EXPECT_EQ(journal_mode(), "wal");
        // Exactly one warning is expected even though several reads follow the open.
        const QStringList warnings = log.lines_of("taviro.platform").filter("keeps its journal mode");
        ASSERT_EQ(warnings.size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(warnings[0].contains(path));
        EXPECT_TRUE(warnings[0].contains("locked")) << warnings[0].toStdString();

        prompts.expect("The new baseline is in use, but it could not be stored for the next start: the database "
                       "is in use by another program; please try again.");
        // The text expected is the one for a busy file, not the general refusal, so the reason
        // must survive from the failed change of mode up to the prompt.
        EXPECT_FALSE(save_baseline(*state));
        EXPECT_TRUE(prompts.unmet().isEmpty());

        // Ends the SELECT first: a statement still in progress would keep its hold on the file
        // after the COMMIT.
        reading.finish();
        ASSERT_TRUE(reading.exec("COMMIT"));
    }
    QSqlDatabase::removeDatabase("another program");
    // The database is not opened again in between, so it is the save itself that must try the
    // change once more.
    ASSERT_TRUE(save_baseline(*state));
    EXPECT_EQ(journal_mode(), "delete");
    // The connection's answer alone is not enough; the header shows that the change reached the
    // file.
    EXPECT_EQ(file_format(), 1);
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    auto loaded = std::make_unique<SharedState>();
    ASSERT_TRUE(load_baseline(*loaded));
    EXPECT_EQ(loaded->spectra[0], state->spectra[0]);
}

TEST_F(SettingsStore, RecordsetsReadAllRowsAtOnce)
{
    set_rows({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    // No match is not an error: the recordset is ok and stands at its end at once, so a caller
    // must check the count or eof before reading a field.
    Recordset empty = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {"none"});
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.record_count(), 0);
    EXPECT_TRUE(empty.eof());

    // Stays in use while a second recordset is opened and destroyed in the block below; its rows
    // must not depend on a shared query that the second one would reset.
    Recordset first = open_recordset("SELECT ParaName, ParaValue FROM system ORDER BY ParaName");
    {
        Recordset second = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {"it's"});
        EXPECT_EQ(second.record_count(), 0);  // a quote in a value is only a value
    }
    ASSERT_EQ(first.record_count(), 3);
    // A recordset opens on its first row, so one step leads to "B". Fields can be read by column
    // name or by index counted from 0.
    first.move_next();
    EXPECT_EQ(first.text("ParaName"), "B");
    EXPECT_EQ(first.text(1), "2");
    // Deleting nothing counts as success, so ok does not tell whether a row was there.
    EXPECT_TRUE(exec_sql("DELETE FROM system WHERE ParaName = ?", {"missing"}).ok);
    // A statement the engine rejects comes back as a result with ok false and an error text, which
    // the caller has to check.
    SqlResult bad = exec_sql("DELETE FROM no_such_table");
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
}

}  // namespace
}  // namespace taviro

// Settings store and database access on the real SQLite file.

#include "fakes.h"

#include "core/database_access.h"
#include "core/settings_store.h"
#include "core/shared_state.h"

#include "platform/database.h"
#include "doubles/scripted_prompts.h"
#include "log_capture.h"
#include "test_env.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Database::open(test::fresh_folder("settings") + "/Taviro_Dorvik.db")) << Database::error().toStdString();
        state = std::make_unique<SharedState>();
        state->main_form = &main_form;
    }
    void TearDown() override { Database::close(); }

    void set_rows(const QList<QPair<QString, QString>>& rows)
    {
        ASSERT_TRUE(exec_sql("DELETE FROM system").ok);
        for (const auto& [name, value] : rows)
            ASSERT_TRUE(exec_sql("INSERT INTO system (ParaName, ParaValue) VALUES (?, ?)", {name, value}).ok);
    }
    QString value_of(const QString& name)
    {
        Recordset rs = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {name});
        return rs.record_count() == 1 ? rs.text(0) : QStringLiteral("<%1 rows>").arg(rs.record_count());
    }
    void fill_baseline(double offset)
    {
        for (int k = 0; k < kGridPoints; ++k)
            state->spectra[0][k] = 1000000.0 / 3.0 + k * 17.25 + offset;
    }

    ScriptedPrompts prompts;
    test::FakeMainForm main_form;
    std::unique_ptr<SharedState> state;
};

TEST_F(SettingsStore, DefaultWavelengthRows)
{
    struct Case {
        QString stored;
        double expected;
        QString row_after;
    };
    const Case cases[] = {
        {"330", 330, "330"},   {"1100", 1100, "1100"}, {"656.5", 656.5, "656.5"}, {"329", 500, "500"},
        {"1101", 500, "500"},  {"", 500, "500"},       {"abc", 500, "500"},       {"600nm", 500, "500"},
    };
    for (const Case& c : cases) {
        set_rows({{"Default WL", c.stored}});
        state = std::make_unique<SharedState>();
        load_settings(*state);
        EXPECT_EQ(state->default_wavelength, c.expected) << c.stored.toStdString();
        EXPECT_EQ(state->target_wavelength, c.expected);
        EXPECT_EQ(value_of("Default WL"), c.row_after);
    }
}

TEST_F(SettingsStore, NamesCompareExactlyAndMissingRowsGetDefaults)
{
    set_rows({{"default wl", "700"}, {"comport", "3"}, {"Software Name", "Soft"}});
    load_settings(*state);
    EXPECT_EQ(state->default_wavelength, 500);  // never 0 nm
    EXPECT_EQ(state->com_port, 0);
    EXPECT_EQ(state->software_name, "Soft");
    EXPECT_EQ(open_recordset("SELECT ParaValue FROM system WHERE ParaName = 'Default WL' COLLATE BINARY")
                  .record_count(),
              1);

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
    const std::pair<QString, int16_t> cases[] = {{"1", 1}, {"4", 4}, {"2", 2}, {"0", 1}, {"5", 1}, {"x", 1}, {"", 1}};
    for (const auto& [stored, expected] : cases) {
        set_rows({{"Default WL", "500"}, {"ComPort", stored}});
        state = std::make_unique<SharedState>();
        load_settings(*state);
        EXPECT_EQ(state->com_port, expected) << stored.toStdString();
    }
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
    EXPECT_EQ(state->photometry_state.wavelength[4], 500.0);
    EXPECT_EQ(state->photometry_state.wavelength[5], 0.0);
    EXPECT_EQ(state->kinetic_state.sampling_start, -0.5);
    EXPECT_EQ(state->kinetic_state.plot_span, 20.0);
    EXPECT_EQ(state->spectrum_state.display_stop, 800);
    EXPECT_EQ(state->protein_state.diff_axis_min, -1.0);
    EXPECT_EQ(state->timescan2_state.stop_time, 60.0);
    EXPECT_EQ(state->quant_state.report_text[0], "My laboratory");
}

TEST_F(SettingsStore, BaselineRoundTripThroughTheFile)
{
    fill_baseline(0);
    ASSERT_TRUE(save_baseline(*state));
    EXPECT_FALSE(state->baseline_missing);
    QStringList progress;
    for (int i = 1; i <= 10; ++i)
        progress << QStringLiteral("Saving baseline %1% done...").arg(i * 10);
    EXPECT_EQ(main_form.panel_history(6), QStringList{"Saving baseline..."} + progress + QStringList{"Baseline saved..."});

    auto loaded = std::make_unique<SharedState>();
    loaded->baseline_missing = true;
    ASSERT_TRUE(load_baseline(*loaded));
    EXPECT_FALSE(loaded->baseline_missing);
    EXPECT_EQ(loaded->spectra[0], state->spectra[0]);
    EXPECT_EQ(loaded->reference_signal, state->spectra[0]);
    EXPECT_EQ(open_recordset("SELECT * FROM system WHERE ParaName LIKE 'BL%'").record_count(), kGridPoints);
}

TEST_F(SettingsStore, MissingPointMarksTheBaselineMissingInsteadOfShifting)
{
    fill_baseline(0);
    ASSERT_TRUE(save_baseline(*state));
    ASSERT_TRUE(exec_sql("DELETE FROM system WHERE ParaName = ?", {"BL005"}).ok);
    auto loaded = std::make_unique<SharedState>();
    EXPECT_FALSE(load_baseline(*loaded));
    EXPECT_TRUE(loaded->baseline_missing);
    EXPECT_EQ(loaded->spectra[0][6], 0.0);  // nothing shifted into place

    ASSERT_TRUE(exec_sql("INSERT INTO system (ParaName, ParaValue) VALUES ('BL005', 'garbage')").ok);
    EXPECT_FALSE(load_baseline(*loaded));
    EXPECT_TRUE(loaded->baseline_missing);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(SettingsStore, FailedSaveKeepsTheOldBaselineAndReportsIt)
{
    fill_baseline(0);
    ASSERT_TRUE(save_baseline(*state));
    ASSERT_TRUE(exec_sql("CREATE TRIGGER stop_save BEFORE INSERT ON system WHEN NEW.ParaName = 'BL499' "
                         "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END")
                    .ok);
    const auto old_baseline = state->spectra[0];
    fill_baseline(5);
    prompts.expect("disk on fire");
    EXPECT_FALSE(save_baseline(*state));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "System Message");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(prompts.shown()[0].text.contains(" : "));

    auto loaded = std::make_unique<SharedState>();
    ASSERT_TRUE(load_baseline(*loaded));
    EXPECT_EQ(loaded->spectra[0], old_baseline);
}

// Another program reads the file when the program first uses it, so the file cannot take
// write-ahead logging: the program says why once, reads on in the file's own mode, and switches
// at the first statement after the other program is done.
TEST_F(SettingsStore, WriteAheadLogComesOnceAnotherProgramStopsReading)
{
    const auto journal_mode = [] { return open_recordset("PRAGMA journal_mode").value(0, 0).toString(); };
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another program");
        other.setDatabaseName(Database::path());
        ASSERT_TRUE(other.open());
        QSqlQuery reading(other);
        ASSERT_TRUE(reading.exec("BEGIN"));
        ASSERT_TRUE(reading.exec("SELECT COUNT(*) FROM system") && reading.next());

        test::LogCapture log;
        EXPECT_EQ(value_of("Default WL"), "500");
        EXPECT_EQ(value_of("Product Name"), "UV-Vis Spectrophotometer");
        EXPECT_EQ(journal_mode(), "delete");
        const QStringList warnings = log.lines_of("taviro.core").filter("Write-ahead logging is not on");
        ASSERT_EQ(warnings.size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(warnings[0].contains(Database::path()));
        EXPECT_TRUE(warnings[0].contains("locked")) << warnings[0].toStdString();

        reading.finish();
        ASSERT_TRUE(reading.exec("COMMIT"));
    }
    QSqlDatabase::removeDatabase("another program");
    EXPECT_EQ(value_of("Default WL"), "500");
    EXPECT_EQ(journal_mode(), "wal");
}

TEST_F(SettingsStore, RecordsetsReadAllRowsAtOnce)
{
    set_rows({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    Recordset empty = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {"none"});
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.record_count(), 0);
    EXPECT_TRUE(empty.eof());

    Recordset first = open_recordset("SELECT ParaName, ParaValue FROM system ORDER BY ParaName");
    {
        Recordset second = open_recordset("SELECT ParaValue FROM system WHERE ParaName = ?", {"it's"});
        EXPECT_EQ(second.record_count(), 0);  // a quote in a value is only a value
    }
    ASSERT_EQ(first.record_count(), 3);
    first.move_next();
    EXPECT_EQ(first.text("ParaName"), "B");
    EXPECT_EQ(first.text(1), "2");
    EXPECT_TRUE(exec_sql("DELETE FROM system WHERE ParaName = ?", {"missing"}).ok);
    SqlResult bad = exec_sql("DELETE FROM no_such_table");
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
}

}  // namespace
}  // namespace taviro

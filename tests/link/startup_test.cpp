// The start-up sequence end to end against the simulated instrument on the in-memory line,
// with the real database file; the link timer and the simulator are stepped by the test.
#include "sim_link_fixture.h"
#include "link_texts.h"
#include "ticks.h"

#include "core/database_access.h"
#include "main/function_modules.h"
#include "core/link_helpers.h"
#include "core/settings_store.h"
#include "link/protocol.h"
#include "platform/modal.h"

#include <QRegularExpression>
#include <QTimer>
#include <QSqlQuery>
#include <cmath>

using namespace taviro;
using namespace taviro::test;

namespace {


class StartUp : public SimLinkFixture {
protected:
    StartUp()
    {
        modules = function_modules();
        start_sim(7);
        sim->instrument().set_sample(sim::SampleKind::bands);
        load_settings(state);
        state.main_form = &main_form;
        state.forms = &forms;
        state.comm = &link->serial();
    }

    // What the port dialog's "Port open" does.
    void port_open(bool scan_baseline)
    {
        state.current_function = FUNC_STARTUP;
        ASSERT_TRUE(link->open_port(state.com_port, nullptr));
        main_form.toolbar_disable_function();
        link->set_scan_baseline_at_start(scan_baseline);
        main_form.send_message(CMD_CONNECT);
        state.reply_route = ROUTE_MAIN;
    }

    QStringList commands() const
    {
        QStringList out;
        for (const QByteArray& c : sim->instrument().commands())
            out << sim::command_log_line(c);
        return out;
    }

    // Readings have reached panel 2 after the instrument was sent to the preset position.
    bool reading_shown() const
    {
        bool after_end = false;
        for (const auto& [panel, text] : main_form.panel_log) {
            if (panel == 6 && text == "Running to preset position...")
                after_end = true;
            else if (after_end && panel == 2)
                return true;
        }
        return false;
    }

    std::map<QString, QString> system_rows(const QString& like)
    {
        std::map<QString, QString> rows;
        QSqlQuery q(Database::connection());
        q.prepare("SELECT ParaName, ParaValue FROM system WHERE ParaName LIKE ?");
        q.addBindValue(like);
        EXPECT_TRUE(q.exec());
        while (q.next())
            rows[q.value(0).toString()] = q.value(1).toString();
        return rows;
    }

    // Panel 2 as a number, checked against the sample's true absorbance at 500 nm.
    void expect_true_absorbance()
    {
        static const QRegularExpression form("^-?\\d+\\.\\d{3}A$");
        const QString shown = main_form.panels[2];
        ASSERT_TRUE(form.match(shown).hasMatch()) << qPrintable(shown);
        const double truth = sim->instrument().true_absorbance(500);
        EXPECT_GT(truth, 0.05);
        EXPECT_NEAR(shown.chopped(1).toDouble(), truth, 0.003) << qPrintable(shown);
    }

    // A new simulated instrument on the line, its clock and the fault counts from 0.
    void fresh_instrument()
    {
        sim.reset();
        start_sim(7);
        next_tick_ms = LINK_TICK_MS;
        sim->instrument().set_sample(sim::SampleKind::bands);
    }

    // A baseline in the database as if scanned before.
    void store_baseline()
    {
        for (int i = 0; i < 791; ++i)
            state.spectra[0][i] = sim->instrument().optics().blank_signal(320 + i);
        ASSERT_TRUE(save_baseline(state));
        load_settings(state);
        state.main_form = &main_form;
        state.forms = &forms;
        state.comm = &link->serial();
    }

    // No baseline in the database, none in memory.
    void forget_baseline()
    {
        ASSERT_TRUE(exec_sql("DELETE FROM system WHERE ParaName LIKE 'BL%'"));
        load_settings(state);
        state.main_form = &main_form;
        state.forms = &forms;
        state.comm = &link->serial();
        state.spectra[0].fill(0);
        state.reference_signal.fill(0);
        ASSERT_TRUE(state.baseline_missing);
    }
};

TEST_F(StartUp, WithBaselineScanStoresItAndShowsReadings)
{
    ASSERT_TRUE(state.baseline_missing);
    ASSERT_TRUE(state.link_ready);
    port_open(true);
    ASSERT_TRUE(run([this] { return reading_shown(); }, 20000));

    EXPECT_EQ(commands(), (QStringList{"01", "03", "02", "04", "0d", "05", "06 01 f4"}));
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(link->wait_window_shown());
    // Every point of the randomly split full-range scan arrived.
    for (int i = 0; i < 791; ++i)
        ASSERT_EQ(state.spectra[0][i], sim->instrument().optics().blank_signal(320 + i)) << i;
    const auto rows = system_rows("BL%");
    ASSERT_EQ(rows.size(), 791u);
    EXPECT_EQ(rows.begin()->first, "BL000");
    EXPECT_EQ(rows.rbegin()->first, "BL790");
    EXPECT_EQ(rows.at("BL180").toDouble(), sim->instrument().optics().blank_signal(500));
    EXPECT_EQ(system_rows("ComPort").at("ComPort"), "1");
    EXPECT_FALSE(state.baseline_missing);

    EXPECT_EQ(state.band_dark, (std::array<int32_t, 5>{8000, 4000, 2000, 1000, 4000}));
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_TRUE(main_form.menus_enabled);
    EXPECT_TRUE(main_form.status_bar_enabled);
    EXPECT_EQ(main_form.panels[4], "On-line");
    EXPECT_EQ(main_form.panels[6], "OK");
    expect_true_absorbance();
    EXPECT_EQ(link->unexpected_reply_count(), 0);
}

TEST_F(StartUp, WithoutBaselineBoxGoesStraightToPreset)
{
    store_baseline();
    ASSERT_FALSE(state.baseline_missing);
    port_open(false);
    ASSERT_TRUE(run([this] { return reading_shown(); }, 20000));
    EXPECT_EQ(commands(), (QStringList{"01", "03", "02", "04", "0d", "06 01 f4"}));
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(main_form.menus_enabled);
    expect_true_absorbance();
    // The zero search left the drive at its zero position; panel 1 shows where it went since.
    EXPECT_EQ(sim->instrument().position_nm(), 500);
    EXPECT_EQ(main_form.panels[1], "500nm");
}

TEST_F(StartUp, ReopeningThePortAfterATimeOutStartsAfresh)
{
    store_baseline();
    port_open(false);
    ASSERT_TRUE(run([this] { return reading_shown(); }, 20000));
    const QStringList first = commands();

    // A Read into a silent line: the readiness queries are spent and the wait times out.
    sim->instrument().set_silent(true);
    prompts.expect(kNoAnswer);
    state.current_function = FUNC_PHOTOMETRY;
    main_form.toolbar_disable_function();
    restart_link(state);
    main_form.send_message(CMD_GOTO_READ);
    ASSERT_TRUE(run([this] { return !prompts.shown().empty(); }, 12000));
    EXPECT_EQ(state.ready_query_count, 20);
    EXPECT_FALSE(state.link_ready);

    sim->instrument().set_silent(false);
    const qsizetype before = sim->instrument().commands().size();
    main_form.panel_log.clear();
    port_open(false);
    ASSERT_TRUE(run([this] { return reading_shown(); }, 20000));
    EXPECT_EQ(commands().mid(before), first);
    EXPECT_EQ(main_form.panels[4], "On-line");
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// A box that waits for the operator during the start-up (here a database error while the COM
// port is stored) is not the instrument's silence, however long it stays up.
TEST_F(StartUp, ABoxForTheOperatorIsNoSilence)
{
    store_baseline();
    ASSERT_TRUE(exec_sql("CREATE TRIGGER busy BEFORE INSERT ON system WHEN NEW.ParaName = 'ComPort' "
                         "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
    prompts.expect("The COM port could not be remembered for the next start");
    prompts.while_shown = [this](const RecordedPrompt& box) {
        if (box.text.contains("The COM port could not be remembered"))
            run([] { return false; }, 25000);  // the operator reads it for 25 s
    };
    port_open(false);
    ASSERT_TRUE(run([this] { return reading_shown(); }, 60000));  // the box's 25 s included
    ASSERT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
    EXPECT_EQ(commands(), (QStringList{"01", "03", "02", "04", "0d", "06 01 f4"}));
    EXPECT_EQ(main_form.panels[4], "On-line");
    EXPECT_TRUE(main_form.menus_enabled);
}

TEST_F(StartUp, FailedZeroSearchWarnsAndKeepsMenusDisabled)
{
    sim->instrument().set_zero_search_ok(false);
    prompts.expect("then execute Taviro UV-Vis again.");
    port_open(true);
    run([] { return false; }, 15000);  // well past the silence limit
    EXPECT_EQ(commands(), (QStringList{"01", "03"}));
    EXPECT_FALSE(main_form.menus_enabled);
    EXPECT_EQ(state.current_function, FUNC_STARTUP);
    EXPECT_EQ(main_form.panels[6], "Zero searching failed!");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
}

TEST_F(StartUp, SilentInstrumentEndsStartUpAfterTenSeconds)
{
    sim->instrument().set_silent_after(1);  // the connect is answered, nothing after it
    prompts.expect(kNoAnswer);
    port_open(true);
    run([this] { return !prompts.shown().empty(); }, 9900);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(main_form.menus_enabled);
    ASSERT_TRUE(run([this] { return !prompts.shown().empty(); }, 1000));
    EXPECT_EQ(prompts.shown()[0].title, "System Message");
    EXPECT_EQ(main_form.panels[4], "Off-line");
    EXPECT_TRUE(main_form.menus_enabled);
    EXPECT_FALSE(state.measuring);
    EXPECT_EQ(system_rows("ComPort").at("ComPort"), "1");
    // Once reported, the silence is not reported again.
    run([] { return false; }, 15000);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(StartUp, SilenceDuringScanEndsTheWaitAndKeepsStoredBaseline)
{
    store_baseline();
    const auto before = system_rows("BL%");
    const auto row0_before = state.spectra[0];
    const auto reference_before = state.reference_signal;
    hook = [this] {
        if (link->dispatcher().baseline_index > 300)
            sim->instrument().set_silent(true);
    };
    prompts.expect(kNoAnswer);
    port_open(true);
    ASSERT_TRUE(run([this] { return !prompts.shown().empty(); }, 20000));
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(link->wait_window_shown());
    EXPECT_EQ(main_form.panels[4], "Off-line");
    EXPECT_TRUE(main_form.menus_enabled);
    EXPECT_EQ(system_rows("BL%"), before);
    // The points that came before the silence did not touch the baseline in memory either.
    EXPECT_EQ(state.spectra[0], row0_before);
    EXPECT_EQ(state.reference_signal, reference_before);
    EXPECT_EQ(main_form.panels[6], "Stopped");
}

// Lost baseline points would shift every later point by 1 nm: such a scan is not taken, the old
// baseline stays whole in memory and on file, and the start-up goes on to the preset position.
TEST_F(StartUp, GarbledAndDroppedRepliesLeaveTheProgramResponsive)
{
    struct Case {
        int garble, drop;  // every n-th reply; the 8th, 97th ... fall on baseline points
        bool stored;
        const char* box;
    } const cases[] = {
        {0, 97, true, "The baseline scan was incomplete; the stored baseline was kept."},
        {113, 0, true, "The baseline scan was incomplete; the stored baseline was kept."},
        {0, 97, false, "The baseline scan was incomplete; no baseline was stored."},
        {113, 0, false, "The baseline scan was incomplete; no baseline was stored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("garble %1 drop %2 stored %3").arg(c.garble).arg(c.drop).arg(c.stored).toStdString());
        fresh_instrument();
        if (c.stored)
            store_baseline();
        else
            forget_baseline();
        const auto rows_before = system_rows("BL%");
        const auto row0_before = state.spectra[0];
        const auto reference_before = state.reference_signal;
        sim->instrument().set_garble_every(c.garble);
        sim->instrument().set_drop_every(c.drop);
        prompts.expect(c.box);
        port_open(true);
        ASSERT_TRUE(run([this] { return reading_shown(); }, 30000));

        ASSERT_EQ(prompts.shown().size(), 1u) << qPrintable(prompts.texts().join(" | "));
        EXPECT_EQ(prompts.shown()[0].title, "System Message");
        EXPECT_EQ(system_rows("BL%"), rows_before);
        EXPECT_EQ(state.spectra[0], row0_before);
        EXPECT_EQ(state.reference_signal, reference_before);
        EXPECT_EQ(state.baseline_missing, !c.stored);
        EXPECT_EQ(commands().last(), "06 01 f4");
        EXPECT_TRUE(main_form.menus_enabled);
        EXPECT_FALSE(link->wait_window_shown());
        EXPECT_EQ(main_form.panels[4], "On-line");
        if (c.garble) {
            EXPECT_GT(link->unexpected_reply_count(), 0);
        }
        prompts.clear();
        main_form.panel_log.clear();
    }
}

// A start-up baseline scanned with the lamp off (signals a few counts either side of the dark) is
// told once and not taken: the stored baseline, or none, stays in memory and on file, and the
// start-up ends at the preset position, where panel 2 shows no number without a reference.
TEST_F(StartUp, BaselineWithoutLightIsToldOnceAndNotSaved)
{
    struct Case {
        bool stored;
        int drift;
        const char* box_end;
    } const cases[] = {
        {true, -3, "it was not saved and the stored baseline was kept."},
        {true, 3, "it was not saved and the stored baseline was kept."},
        {false, -3, "no baseline was stored."},
        {false, 3, "no baseline was stored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("stored %1 drift %2").arg(c.stored).arg(c.drift).toStdString());
        fresh_instrument();
        if (c.stored)
            store_baseline();
        else
            forget_baseline();
        const auto rows_before = system_rows("BL%");
        const auto row0_before = state.spectra[0];
        const auto reference_before = state.reference_signal;
        main_form.panel_log.clear();
        sim->instrument().set_lamp(0);
        sim->instrument().set_drift(c.drift);
        const QString box = QString("The baseline was scanned without light from 320nm to 1110nm; %1\r\nPlease "
                                    "check the light source and scan the baseline again.")
                                .arg(c.box_end);
        prompts.expect(box);
        port_open(true);
        ASSERT_TRUE(run([this] { return !commands().isEmpty() && commands().last() == "06 01 f4"; }, 30000));
        run([] { return false; }, 2000);

        ASSERT_EQ(prompts.texts(), QStringList{box});
        EXPECT_EQ(prompts.shown()[0].title, "Warning");
        EXPECT_EQ(system_rows("BL%"), rows_before);
        EXPECT_EQ(state.spectra[0], row0_before);
        EXPECT_EQ(state.reference_signal, reference_before);
        EXPECT_EQ(state.baseline_missing, !c.stored);
        bool told = false;
        for (const auto& [panel, text] : main_form.panel_log) {
            EXPECT_FALSE(panel == 6 && text.startsWith("Baseline saved")) << qPrintable(text);
            told = told || (panel == 6 && text == "Zero failed, no light!");
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(state.current_function, FUNC_IDLE);
        EXPECT_TRUE(main_form.menus_enabled);
        EXPECT_FALSE(link->wait_window_shown());
        // The stored reference reads the blocked light; without one there is no number, and
        // panel 6 says why instead of a progress text that would never end.
        EXPECT_EQ(main_form.panels[2], c.stored ? "4.500A" : "");
        if (c.stored)
            EXPECT_TRUE(main_form.panels[6].startsWith("OK")) << qPrintable(main_form.panels[6]);
        else
            EXPECT_EQ(main_form.panels[6], "Reference without light!");
        prompts.clear();
    }
}

// The link's own timer in real time: while the awaited instrument keeps reading, the timer looks
// at its silence only now and then; once the readings stop, the time-out still comes ten seconds
// after the last one, as a tick every 50 ms would count it.
class RealTimeSilence : public LinkFixture {};

TEST_F(RealTimeSilence, TimeOutComesTenSecondsAfterTheLastReading)
{
    open_idle({});
    state.measuring = true;  // the toolbar as start-up leaves it: the instrument is awaited
    link->start_timer();
    link->send_message(CMD_GOTO_READ);
    ASSERT_TRUE(wait_within_beats([this] { return !written.isEmpty(); }, LINK_TICK_MS, 2))
        << "the command was not written on the next beat";
    QTimer instrument;
    QObject::connect(&instrument, &QTimer::timeout, [this] { line->to_program(reply24(REPLY_READING, 1000000)); });
    instrument.start(50);
    spin_until([] { return false; }, 1500);
    instrument.stop();
    // The silence is timed in the program's own time: a loaded machine makes the time-out later
    // by what it took from the program, and by that alone; a loop that blocks is late.
    const MachineTime silent;
    QTimer* link_timer = link->findChild<QTimer*>();
    ASSERT_NE(link_timer, nullptr);
    const TimerTicks ticks(link_timer, LINK_TICK_MS);
    prompts.expect(kNoAnswer);
    if (silent.measured()) {
        ASSERT_TRUE(wait_within_own([this] { return !prompts.shown().empty(); }, kStillMs + 10 * LINK_TICK_MS,
                                    silent))
            << "no time-out after " << silent.own_ms() << " ms of the program's own time";
    } else {
        // Counted in the timer's ticks instead, which the machine's load makes later by the
        // beats the timer lost.
        MachineTime::note_unmeasured();
        ASSERT_TRUE(wait_within([this] { return !prompts.shown().empty(); }, [&ticks] { return ticks.ticks(); },
                                kStillMs / LINK_TICK_MS + 10))
            << "no time-out after " << ticks.ticks() << " ticks";
    }
    const qint64 own = silent.measured() ? silent.own_ms() : silent.elapsed_ms() - ticks.lost_beats() * LINK_TICK_MS;
    EXPECT_GE(silent.elapsed_ms(), kStillMs - 100);
    EXPECT_LE(own, kStillMs + 5 * LINK_TICK_MS)
        << silent.elapsed_ms() << " ms in all, " << silent.taken_ms() << " of them the machine's; "
        << ticks.lost_beats() << " beats the link's timer lost";
    EXPECT_EQ(main_form.panels[4], "Off-line");
}

}  // namespace

// The reply dispatcher's rows, the reading step per route and the main window's conversion.
#include "link_fixture.h"
#include "link_texts.h"

#include "core/database_access.h"
#include "core/link_helpers.h"
#include "core/settings_store.h"
#include "link/main_reading.h"
#include "link/message_queue.h"
#include "platform/modal.h"
#include "link/protocol.h"
#include "main/function_modules.h"

#include <QDialog>
#include <QSqlQuery>
#include <numeric>

using namespace taviro;
using namespace taviro::test;

namespace {

class Dispatcher : public LinkFixture {
protected:
    void SetUp() override { open_idle(function_modules()); }
    void recv(const QByteArray& m) { link->recv_message(m); }
    // Commands stored and not yet written, oldest first, as log lines.
    QStringList queued() const
    {
        QStringList out;
        for (int i = 0; i < 1000; ++i)
            if (!state.message_queue[i].payload.isEmpty())
                out << hex_line(state.message_queue[i].payload);
        return out;
    }
    int count_rows(const QString& like)
    {
        QSqlQuery q(Database::connection());
        q.prepare("SELECT COUNT(*) FROM system WHERE ParaName LIKE ?");
        q.addBindValue(like);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toInt();
    }
    // Reference 1,000,000 everywhere, dark 10,000 in every band.
    void light()
    {
        state.reference_signal.fill(1000000);
        state.band_dark.fill(10000);
    }
};

TEST_F(Dispatcher, ReadingsOnMainRouteAreMeanedInTens)
{
    light();
    main_form.panels[6] = "OK";
    recv(reply24(REPLY_MEASURE_START, 0));
    readings(9, 505000);
    EXPECT_EQ(main_form.panel_history(2).size(), 0);
    EXPECT_EQ(link->dispatcher().reading_index, 9);
    readings(1, 505000);
    EXPECT_EQ(main_form.panels[2], "0.301A");
    EXPECT_EQ(main_form.panels[6], "OK.");
    EXPECT_EQ(link->dispatcher().reading_index, 0);
    // The eleventh starts a new group at index 0.
    readings(1, 1000000);
    EXPECT_EQ(link->dispatcher().reading_index, 1);
    EXPECT_EQ(link->dispatcher().now_readings[0], 1000000);
    EXPECT_EQ(main_form.panel_history(2).size(), 1);
    // One full stop per ten readings until six characters, then "OK" again.
    for (const char* expected : {"OK..", "OK...", "OK....", "OK", "OK."}) {
        readings(10, 505000);
        EXPECT_EQ(main_form.panels[6], expected);
    }
}

// The Lambda window's zero at 500 nm: the command, the tick that writes it, the zero reply, ten
// readings. Only then are the reference and the reply's dark stored, at the zero's wavelength.
TEST_F(Dispatcher, ZeroTakesOnlyReadingsAfterItsReply)
{
    light();
    set_target_wavelength(state, 500);
    link->send_lambda_zero();
    EXPECT_TRUE(state.pending_zero.pending);
    EXPECT_EQ(queued(), QStringList{"07 01 f4"}) << "the zero carries its wavelength";
    // Readings from before the instrument has the command, and a stale zero reply, arm and store
    // nothing, the dark included.
    recv(reply24(REPLY_ZERO_DARK, 11111));
    EXPECT_FALSE(state.pending_zero.reply_came);
    EXPECT_EQ(state.band_dark[2], 10000);
    readings(25, 20000);
    EXPECT_EQ(state.reference_signal[180], 1000000);
    link->tick();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.back(), "07 01 f4");
    // What was already on the line when the command went out.
    readings(ReplyDispatcher::kReadingsOnTheLine, 20000);
    EXPECT_TRUE(state.pending_zero.pending);
    recv(reply24(REPLY_ZERO_DARK, 20000));
    EXPECT_TRUE(state.pending_zero.reply_came);
    EXPECT_EQ(main_form.panels[6], "OK");
    // The readings the zero waits for are taken as they come, not held for the read-outs.
    deliver(reply24(REPLY_READING, 820000));
    EXPECT_EQ(link->serial().idle_gather_ms(), 0);
    readings(8, 820000);
    EXPECT_EQ(state.reference_signal[180], 1000000);
    EXPECT_EQ(state.band_dark[2], 10000) << "the dark goes in with the reference";
    readings(1, 820000);
    EXPECT_EQ(state.reference_signal[180], 820000);
    EXPECT_EQ(state.band_dark[2], 20000);
    EXPECT_EQ(state.band_dark[1], 10000);
    EXPECT_FALSE(state.pending_zero.pending);
    EXPECT_FALSE(state.pending_zero.reply_came);
    EXPECT_EQ(main_form.panels[2], "0.000A");
    EXPECT_EQ(main_form.panels[6], "OK.");
    deliver(reply24(REPLY_READING, 820000));
    EXPECT_GT(link->serial().idle_gather_ms(), 0) << "readings nobody awaits are held";
    // A zero reply after the zero ended arms and stores nothing.
    recv(reply24(REPLY_ZERO_DARK, 30000));
    readings(10, 500000);
    EXPECT_EQ(state.reference_signal[180], 820000);
    EXPECT_EQ(state.band_dark[2], 20000);
    // A zero at the current wavelength carries none: it takes no reference.
    link->send_message(CMD_ZERO);
    link->tick();
    EXPECT_FALSE(state.pending_zero.pending);
    recv(reply24(REPLY_ZERO_DARK, 30000));
    readings(10, 500000);
    EXPECT_EQ(state.reference_signal[180], 820000);
    EXPECT_EQ(state.band_dark[2], 20000);
}

// Whatever comes between a zero's command and its tenth reading ends it and stores nothing, not
// the reply's dark either; the main window is told once, panel 2 keeps no "0.000A", and only
// silence brings a box.
TEST_F(Dispatcher, ZeroEndsWithoutReference)
{
    struct Ender {
        const char* name;
        std::function<void()> end;
        QString box = {};
    };
    const std::vector<Ender> enders = {
        {"a Goto", [this] { link->send_message(CMD_GOTO_READ); }},
        {"another command", [this] { link->send_message(CMD_READ_DARK); }},
        {"a change of target", [this] { set_target_wavelength(state, 550); }},
        {"a closed port", [this] { link->close_port(); }},
        {"a reopened port", [this] { link->open_port(1, nullptr); }},
        {"a Stop or function change", [this] { link->end_zero(); }},
        {"silence", [this] {
             // The tick that sees the last message starts the count.
             for (int i = 0; i <= kStillMs / LINK_TICK_MS; ++i)
                 link->tick();
         }, kNoAnswer},
    };
    for (const Ender& ender : enders) {
        SCOPED_TRACE(ender.name);
        light();
        prompts.clear();
        if (!link->port_open())
            open();
        set_target_wavelength(state, 500);
        main_form.panels[2] = "0.000A";  // as a function's Zero shows it
        link->send_lambda_zero();
        link->tick();
        recv(reply24(REPLY_ZERO_DARK, 12345));
        readings(4, 700000);
        const int told = main_form.zero_ended_count;
        if (!ender.box.isEmpty())
            prompts.expect(ender.box);
        ender.end();
        if (std::string(ender.name) != "a change of target") {
            EXPECT_EQ(main_form.panels[2], "");
        }
        readings(20, 700000);
        EXPECT_FALSE(state.pending_zero.pending);
        set_target_wavelength(state, 500);
        readings(20, 700000);
        EXPECT_EQ(state.reference_signal[180], 1000000);
        EXPECT_EQ(state.band_dark[2], 10000);
        EXPECT_FALSE(state.pending_zero.pending);
        EXPECT_FALSE(state.pending_zero.reply_came);
        EXPECT_EQ(main_form.zero_ended_count, told + 1);
        EXPECT_EQ(prompts.texts().size(), ender.box.isEmpty() ? 0 : 1) << qPrintable(prompts.texts().join(" | "));
        expect_prompts_settled(prompts);
    }
    // A target with no place in the table (a zero cannot be stored there): ended at its tenth
    // reading, storing nothing, with no box.
    light();
    prompts.clear();
    set_target_wavelength(state, 1200);
    link->send_lambda_zero();
    link->tick();
    recv(reply24(REPLY_ZERO_DARK, 12345));
    const int told = main_form.zero_ended_count;
    const auto reference = state.reference_signal;
    readings(10, 700000);
    EXPECT_FALSE(state.pending_zero.pending);
    EXPECT_EQ(main_form.zero_ended_count, told + 1);
    EXPECT_EQ(state.reference_signal, reference);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// The zero reply lost or garbled on the line: the readings that follow the zero command come with
// no reply before them. Past what the line may still hold the zero ends, stores nothing and says
// so once; a reply that never comes while other bytes do ends it after the silence the link
// allows, which the drive's reports of its moves renew (within the step's own bound).
TEST_F(Dispatcher, AZeroWhoseReplyNeverComesEndsWithOneBox)
{
    const int most = kStillMs / LINK_TICK_MS;
    struct Loss {
        const char* name;
        std::function<void()> line;  // what the instrument sends in place of its zero reply
        int readings_to_end;
    };
    const std::vector<Loss> losses = {
        {"lost", [] {}, ReplyDispatcher::kReadingsOnTheLine + 1},
        {"garbled", [this] { recv(msg({0xEE, 0, 0x27, 0x10, 0, 0})); }, ReplyDispatcher::kReadingsOnTheLine + 1},
        {"lost, the drive moving first", [this] {
             for (int i = 0; i < most / 2; ++i) {
                 deliver(msg({REPLY_WAVELENGTH, 0x01, 0xF4, 0, 0, 0}));
                 link->tick();
             }
         }, ReplyDispatcher::kReadingsOnTheLine + 1},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        light();
        prompts.clear();
        set_target_wavelength(state, 500);
        main_form.panels[2] = "0.000A";
        link->send_lambda_zero();
        link->tick();
        loss.line();
        EXPECT_TRUE(state.pending_zero.pending) << "ended before its readings";
        const int told = main_form.zero_ended_count;
        prompts.expect(kNotConfirmed);
        // Readings under the box start a group of their own and store nothing.
        QString status_under_box;
        prompts.while_shown = [&](const RecordedPrompt&) {
            status_under_box = main_form.panels[6];
            EXPECT_EQ(main_form.panels[2], "");
            readings(25, 700000);
        };
        readings(loss.readings_to_end - 1, 700000);
        EXPECT_TRUE(state.pending_zero.pending);
        readings(1, 700000);
        prompts.while_shown = nullptr;
        EXPECT_FALSE(state.pending_zero.pending);
        EXPECT_EQ(main_form.zero_ended_count, told + 1);
        EXPECT_EQ(status_under_box, "Zero not confirmed!");
        readings(30, 700000);
        EXPECT_EQ(state.reference_signal[180], 1000000);
        EXPECT_EQ(state.band_dark[2], 10000);
        EXPECT_EQ(prompts.texts().filter(kNotConfirmed).size(), 1);
        EXPECT_EQ(prompts.texts().size(), 1);
        expect_prompts_settled(prompts);
    }

    // No reading and no reply, only bytes the zero does not wait for: the backstop, no sooner
    // than the link's silence; a late zero reply afterwards arms nothing.
    light();
    prompts.clear();
    link->send_lambda_zero();
    link->tick();
    for (int i = 0; i < most - 1; ++i) {
        deliver(msg({0xEE, 0, 0, 0, 0, 0}));
        link->tick();
    }
    EXPECT_TRUE(state.pending_zero.pending);
    EXPECT_TRUE(prompts.texts().isEmpty());
    prompts.expect(kNotConfirmed);
    deliver(msg({0xEE, 0, 0, 0, 0, 0}));
    link->tick();
    EXPECT_FALSE(state.pending_zero.pending);
    EXPECT_EQ(prompts.texts().size(), 1);
    recv(reply24(REPLY_ZERO_DARK, 12345));
    readings(10, 700000);
    EXPECT_EQ(state.reference_signal[180], 1000000);
    EXPECT_EQ(state.band_dark[2], 10000);
}

// A reference within the no-light bound of the dark, a few counts either side: it is kept (a Read
// against it is refused), the operator is told once, also while readings go on under the box,
// panel 2 shows no number and panel 6 says why. Just above the bound is light.
TEST_F(Dispatcher, ZeroWithoutLightIsToldOnce)
{
    const QString no_light = "Zero failed: there was no light at this wavelength.";
    for (int32_t off : {-3, 0, 3, 100}) {
        SCOPED_TRACE(off);
        light();
        prompts.clear();
        set_target_wavelength(state, 500);
        main_form.panels[2] = "1.234A";
        link->send_lambda_zero();
        link->tick();
        recv(reply24(REPLY_ZERO_DARK, 20000));
        prompts.expect(no_light);
        int index_under_box = -1;
        prompts.while_shown = [&](const RecordedPrompt&) {
            index_under_box = link->dispatcher().reading_index;
            readings(25, 20000 + off);
        };
        readings(10, 20000 + off);
        prompts.while_shown = nullptr;
        EXPECT_EQ(index_under_box, 0);
        EXPECT_EQ(prompts.texts().filter(no_light).size(), 1);
        EXPECT_EQ(state.reference_signal[180], 20000 + off);
        EXPECT_FALSE(state.pending_zero.pending);
        EXPECT_EQ(main_form.panels[2], "");
        EXPECT_EQ(main_form.panels[6], "Zero failed, no light!");
        readings(30, 900000);
        EXPECT_EQ(main_form.panels[2], "");
        EXPECT_EQ(state.reference_signal[180], 20000 + off);
    }
    light();
    prompts.clear();
    link->send_lambda_zero();
    link->tick();
    recv(reply24(REPLY_ZERO_DARK, 20000));
    readings(10, 20101);
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_EQ(main_form.panels[2], "0.000A");
    // The next wavelength keeps its reference: its readings are shown against it.
    set_target_wavelength(state, 550);
    recv(reply24(REPLY_MEASURE_START, 0));
    readings(10, 510000);
    EXPECT_EQ(state.reference_signal[230], 1000000);
    EXPECT_EQ(main_form.panels[2], "0.301A");
}

TEST_F(Dispatcher, GainTableSetsBandsAndStopsOnBadIndex)
{
    state.dark_by_gain = {100, 200, 300, 400};
    recv(msg({REPLY_GAIN_TABLE, 0, 1, 2, 3, 3}));
    EXPECT_EQ(state.band_dark, (std::array<int32_t, 5>{100, 200, 300, 400, 400}));
    EXPECT_EQ(main_form.panels[6], "Read gain OK");

    // In the start-up a gain it cannot use stops the sequence for good, as a failed zero search
    // does, with its warning; the silence that follows is not told.
    state.current_function = FUNC_STARTUP;
    link->send_message(CMD_CONNECT);  // the start-up is watched from here
    state.band_dark.fill(0);
    main_form.panels[6] = "";
    prompts.expect("Reading the gain table failed, please check the instrument, then execute Taviro UV-Vis again.");
    recv(msg({REPLY_GAIN_TABLE, 3, 2, 4, 0, 0}));
    EXPECT_EQ(state.band_dark, (std::array<int32_t, 5>{400, 300, 0, 0, 0}));
    EXPECT_EQ(main_form.panels[6], "");
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_FALSE(main_form.menus_enabled);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(main_form.startup_ends, std::vector<StartupEnd>{StartupEnd::Stopped});
    for (int i = 0; i < 3 * kStillMs / LINK_TICK_MS; ++i)
        link->tick();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(main_form.menus_enabled);
}

TEST_F(Dispatcher, DarkValuesStopAtFour)
{
    state.current_function = FUNC_STARTUP;
    recv(msg({REPLY_DARK_START}));
    EXPECT_EQ(link->serial().rthreshold(), 6);
    for (int32_t v : {11, 22, 33, 44, 55})
        recv(reply24(REPLY_DARK_VALUE, v));
    EXPECT_EQ(state.dark_by_gain, (std::array<int32_t, 4>{11, 22, 33, 44}));
    EXPECT_EQ(queued(), QStringList{"0d"});
}

TEST_F(Dispatcher, PhotometryZeroReadsAfterFourthDark)
{
    FakeWindow& photometry = forms.load(FUNC_PHOTOMETRY);
    state.reply_route = ROUTE_PHOTOMETRY;
    state.photometry_state.zeroing = true;
    recv(msg({REPLY_DARK_START}));
    for (int32_t v : {1, 2, 3})
        recv(reply24(REPLY_DARK_VALUE, v));
    EXPECT_TRUE(photometry.calls.isEmpty());
    recv(reply24(REPLY_DARK_VALUE, 4));
    EXPECT_EQ(photometry.calls, QStringList{"read"});
    EXPECT_TRUE(queued().isEmpty());
}

// A full-range baseline scan of start-up or system setup replaces the baseline only when exactly
// its 791 points came; otherwise the old one stays whole in memory and on file.
TEST_F(Dispatcher, BaselineIsTakenOnlyWhole)
{
    struct Case {
        int16_t function;
        int points;
        bool stored;
        const char* box;  // nullptr: taken
    } const cases[] = {
        {FUNC_SYSTEM_SETUP, 791, true, nullptr},
        {FUNC_SYSTEM_SETUP, 790, true, "The baseline scan was incomplete; the stored baseline was kept."},
        {FUNC_SYSTEM_SETUP, 800, true, "The baseline scan was incomplete; the stored baseline was kept."},
        {FUNC_STARTUP, 791, false, nullptr},
        {FUNC_STARTUP, 1, false, "The baseline scan was incomplete; no baseline was stored."},
        {FUNC_STARTUP, 790, true, "The baseline scan was incomplete; the stored baseline was kept."},
    };
    forms.setup_loaded = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("function %1, %2 points").arg(c.function).arg(c.points).toStdString());
        state.spectra[0].fill(7);
        state.reference_signal.fill(7);
        state.baseline_missing = !c.stored;
        ASSERT_TRUE(exec_sql("DELETE FROM system WHERE ParaName LIKE 'BL%'"));
        if (c.stored) {
            ASSERT_TRUE(save_baseline(state));
        }
        const int rows_before = count_rows("BL%");
        state.current_function = c.function;
        main_form.panel_log.clear();
        forms.setup.calls.clear();

        recv(msg({REPLY_BASELINE_START}));
        EXPECT_EQ(main_form.panels[2], "0.000A");
        EXPECT_EQ(main_form.panels[6], "Baseline scanning...");
        for (int i = 0; i < c.points; ++i)
            recv(reply24(REPLY_BASELINE_POINT, 1000 + i));
        // Nothing changes before the scan's end.
        EXPECT_EQ(state.spectra[0][0], 7);
        EXPECT_EQ(state.reference_signal[790], 7);
        if (c.box)
            prompts.expect(c.box);
        recv(reply24(REPLY_SCAN_COMPLETE, 0));

        if (c.box) {
            EXPECT_EQ(state.spectra[0][0], 7);
            EXPECT_EQ(state.spectra[0][790], 7);
            EXPECT_EQ(state.reference_signal[400], 7);
            EXPECT_EQ(count_rows("BL%"), rows_before);
            EXPECT_EQ(state.baseline_missing, !c.stored);
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].title, "System Message");
        } else {
            EXPECT_EQ(state.spectra[0][0], 1000);
            EXPECT_EQ(state.spectra[0][790], 1790);
            EXPECT_EQ(state.reference_signal[790], 1790);
            EXPECT_EQ(count_rows("BL%"), 791);
            EXPECT_FALSE(state.baseline_missing);
            EXPECT_TRUE(prompts.shown().empty());
        }
        if (c.function == FUNC_SYSTEM_SETUP) {
            EXPECT_EQ(forms.setup.calls, QStringList{"enable_function true"});
            EXPECT_EQ(main_form.panel_history(6).contains("Scanning completed..."), c.box == nullptr);
        } else {
            // The start-up goes on to the preset position either way.
            EXPECT_EQ(state.current_function, FUNC_IDLE);
            EXPECT_EQ(queued(), QStringList{"06 01 f4"});
            for (QueuedMessage& slot : state.message_queue)
                slot = {};
        }
        if (c.points >= 791) {
            // Panel 1 follows 330..1100 nm only.
            const QStringList nm = main_form.panel_history(1);
            EXPECT_EQ(nm.first(), "330nm");
            EXPECT_EQ(nm.last(), "1100nm");
            EXPECT_EQ(nm.size(), 771);
        }
        prompts.clear();
    }
}

TEST_F(Dispatcher, ScanThatEndsDuringThePumpShowsNoWaitWindow)
{
    forms.setup_loaded = true;  // its baseline request waits
    state.current_function = FUNC_SYSTEM_SETUP;
    // The line falls quiet behind the scan's end while the row's events run.
    link->set_event_pump([this] {
        link->serial().deliver_pending();
        link->serial().line_quiet();
    });
    link->serial().set_rthreshold(1);
    QByteArray scan = msg({REPLY_BASELINE_START});
    for (int i = 0; i < 791; ++i)
        scan += reply24(REPLY_BASELINE_POINT, 5000 + i);
    scan += reply24(REPLY_SCAN_COMPLETE, 0);
    deliver(scan);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(link->dispatcher().baseline_index, 791);
    EXPECT_EQ(state.spectra[0][790], 5790);
    EXPECT_FALSE(link->wait_window_shown());
}

TEST_F(Dispatcher, BandwidthPointsArriveInsideTheWaitWindow)
{
    FakeWindow& verify = forms.load(FUNC_VERIFY);
    state.current_function = FUNC_VERIFY;
    // The window hides the wait after its 79th point, as bandwidth verification does.
    verify.on_show_data = [this, &verify](double) {
        if (verify.data.size() == 79)
            forms.hide_wait_window();
    };
    bool shown_while_waiting = false;
    link->set_wait_runner([this, &shown_while_waiting](const WaitSpec& wait) {
        ++waits;
        shown_while_waiting = link->wait_window_shown();
        EXPECT_EQ(wait.blocked, main_form.widget());
        EXPECT_EQ(wait.idle_timeout_ms, kStillMs);
        for (int p = 0; p < 79 && !wait.done(); ++p)
            deliver(reply24(REPLY_BANDWIDTH_POINT, 100 + p));
        return wait.done();
    });
    link->serial().set_rthreshold(1);
    deliver(msg({REPLY_BANDWIDTH_START}));
    EXPECT_TRUE(shown_while_waiting);
    EXPECT_EQ(waits, 1);
    std::vector<double> points(79);
    std::iota(points.begin(), points.end(), 100);
    EXPECT_EQ(verify.data, points);  // every point once, in order
    EXPECT_FALSE(link->wait_window_shown());
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(Dispatcher, SpectrumRouteGetsRangeScanPoints)
{
    FakeWindow& spectrum = forms.load(FUNC_SPECTRUM);
    state.reply_route = ROUTE_SPECTRUM;
    state.current_function = FUNC_SPECTRUM;
    state.scan_start_wavelength = 390;
    state.spectrum_state.scan_start = 390;
    recv(msg({REPLY_RANGE_BASELINE_START}));
    EXPECT_EQ(link->dispatcher().baseline_index, 70);
    recv(reply24(REPLY_MEASURE_START, 0));
    EXPECT_EQ(main_form.panels[6], "Baseline scanning...");
    recv(reply24(REPLY_BASELINE_POINT, 77));
    recv(msg({REPLY_RANGE_SAMPLE_START}));
    state.spectrum_state.sample_scan = true;
    recv(reply24(REPLY_MEASURE_START, 0));
    EXPECT_EQ(main_form.panels[6], "Sample scanning...");
    recv(reply24(REPLY_SAMPLE_POINT, 88));
    EXPECT_EQ(spectrum.base, std::vector<double>{77});
    EXPECT_EQ(spectrum.data, std::vector<double>{88});
    EXPECT_EQ(waits, 2);
    // Readings only count on this route.
    readings(3, 5);
    EXPECT_EQ(link->dispatcher().reading_index, 3);
    EXPECT_EQ(spectrum.calls.count("show_data"), 1);
}

// Scan points, bandwidth points and a scan's end go to the current function's window through its
// registration; a baseline point goes to the spectrum window only on the spectrum's route.
TEST_F(Dispatcher, ScanRepliesReachTheCurrentFunctionsWindowOnly)
{
    struct Case {
        int16_t function, route;
        std::vector<double> base, data;
        bool scan_end;
    } const cases[] = {
        {FUNC_SPECTRUM, ROUTE_SPECTRUM, {77}, {88}, true},
        {FUNC_SPECTRUM, ROUTE_MAIN, {}, {88}, true},
        {FUNC_VERIFY, ROUTE_MAIN, {}, {99}, false},
        {FUNC_PHOTOMETRY, ROUTE_PHOTOMETRY, {}, {}, false},
        {FUNC_KINETIC, ROUTE_KINETIC, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << ", route " << c.route);
        FakeWindow& w = forms.load(c.function);
        state.current_function = c.function;
        state.reply_route = c.route;
        link->dispatcher().baseline_points.fill(0);
        link->dispatcher().baseline_index = 0;
        // The scan's replies come while its wait window is shown; its end hides it.
        bool ended = false;
        link->set_wait_runner([this, &ended](const WaitSpec& wait) {
            for (const QByteArray& reply : {reply24(REPLY_BASELINE_POINT, 77), reply24(REPLY_SAMPLE_POINT, 88),
                                            reply24(REPLY_BANDWIDTH_POINT, 99), reply24(REPLY_SCAN_COMPLETE, 0)})
                recv(reply);
            ended = wait.done();
            return ended;
        });
        recv(msg({REPLY_RANGE_SAMPLE_START}));
        EXPECT_TRUE(ended);
        EXPECT_EQ(w.base, c.base);
        EXPECT_EQ(w.data, c.data);
        EXPECT_EQ(w.calls.contains("scan_completed"), c.scan_end);
        // A point the spectrum window did not take is the full-range baseline's.
        EXPECT_EQ(link->dispatcher().baseline_points[0], c.base.empty() ? 77 : 0);
        EXPECT_EQ(link->dispatcher().baseline_index, 1);
        EXPECT_FALSE(link->wait_window_shown());
        forms.unload(c.function);
    }
}

TEST_F(Dispatcher, WavelengthAbove1100ShowsOnlyForSpectrum)
{
    main_form.panels[1] = "500nm";
    recv(msg({REPLY_WAVELENGTH, 0x04, 0x4D, 0, 0, 0}));  // 1101
    EXPECT_EQ(main_form.panels[1], "500nm");
    recv(msg({REPLY_WAVELENGTH, 0x04, 0x4C, 0, 0, 0}));
    EXPECT_EQ(main_form.panels[1], "1100nm");
    state.reply_route = ROUTE_SPECTRUM;
    recv(msg({REPLY_WAVELENGTH, 0x04, 0x4D, 0, 0, 0}));
    EXPECT_EQ(main_form.panels[1], "1101nm");
}

TEST_F(Dispatcher, UnknownCodesAreCountedOnly)
{
    const SharedState before = state;
    for (int code : {0, 0xEE, 0x99, 255, 14})
        recv(msg({code, 1, 2, 3, 4, 5}));
    recv(QByteArray());
    EXPECT_EQ(link->unexpected_reply_count(), 5);
    EXPECT_EQ(state.band_dark, before.band_dark);
    EXPECT_TRUE(main_form.panel_log.empty());
}

TEST_F(Dispatcher, ConnectedOutsideStartUpStoresPortOnly)
{
    state.com_port = 3;
    recv(msg({REPLY_CONNECTED}));
    EXPECT_EQ(main_form.panels[4], "On-line");
    EXPECT_EQ(main_form.panels[6], "OK");
    EXPECT_TRUE(queued().isEmpty());
    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("SELECT ParaValue FROM system WHERE ParaName='ComPort'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "3");
}

// Once silence ended System setup's request, a late reply is not taken for it: no command of
// the request follows, the dialog is not called, no box comes and no baseline is stored.
TEST_F(Dispatcher, SystemSetupTakesRepliesOnlyWhileItsRequestWaits)
{
    forms.setup_loaded = true;
    forms.setup.pending = false;
    state.current_function = FUNC_SYSTEM_SETUP;
    const int rows_before = count_rows("BL%");
    recv(msg({REPLY_ZERO_POSITION_FOUND}));
    recv(msg({REPLY_ZERO_POSITION_FAILED}));
    recv(msg({REPLY_DARK_START}));
    for (int i = 0; i < 4; ++i)
        recv(reply24(REPLY_DARK_VALUE, 100 + i));
    recv(msg({REPLY_GAIN_TABLE, 0, 1, 2, 3, 3}));
    link->dispatcher().baseline_index = 791;  // as if the whole scan had come
    recv(reply24(REPLY_SCAN_COMPLETE, 0));
    EXPECT_EQ(forms.setup.calls, QStringList());
    EXPECT_EQ(queued(), QStringList());
    EXPECT_TRUE(prompts.shown().empty()) << qPrintable(prompts.texts().join(" | "));
    EXPECT_FALSE(state.zero_search_failed);
    EXPECT_EQ(count_rows("BL%"), rows_before);
}

TEST_F(Dispatcher, ZeroSearchOutcomes)
{
    forms.setup_loaded = true;
    state.current_function = FUNC_SYSTEM_SETUP;
    recv(msg({REPLY_ZERO_POSITION_FOUND}));
    EXPECT_EQ(forms.setup.calls, QStringList{"enable_function true"});
    prompts.expect("then repeat this procedure again.");
    recv(msg({REPLY_ZERO_POSITION_FAILED}));
    EXPECT_TRUE(state.zero_search_failed);
    EXPECT_EQ(forms.setup.calls.last(), "enable_ZeroSearch");
    EXPECT_EQ(prompts.shown().back().title, "Warning");
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);

    state.current_function = FUNC_STARTUP;
    prompts.expect("then execute Taviro UV-Vis again.");
    recv(msg({REPLY_ZERO_POSITION_FAILED}));
    EXPECT_EQ(main_form.panels[6], "Zero searching failed!");
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_FALSE(main_form.menus_enabled);
    EXPECT_EQ(state.current_function, FUNC_STARTUP);
}

TEST_F(Dispatcher, SystemRouteChecksLightAndGoesHome)
{
    forms.setup_loaded = true;
    state.reply_route = ROUTE_SYSTEM;
    readings(10, 1234);
    EXPECT_EQ(forms.setup.light_levels, std::vector<double>{1234});
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
}

TEST_F(Dispatcher, PhotometryGetsMeanWhenReady)
{
    FakeWindow& w = forms.load(FUNC_PHOTOMETRY);
    state.current_function = FUNC_PHOTOMETRY;
    state.reply_route = ROUTE_PHOTOMETRY;
    recv(reply24(REPLY_MEASURE_START, 0));
    EXPECT_EQ(main_form.panels[6], "Reading...");
    for (int i = 1; i <= 10; ++i)
        recv(reply24(REPLY_READING, i));
    EXPECT_EQ(w.data, std::vector<double>{5});  // 55 / 10, fraction cut off
}

TEST_F(Dispatcher, ReadingForAGoneWindowSendsRouteHome)
{
    state.reply_route = ROUTE_TIMESCAN;
    state.timescan_state.zero_done = true;
    readings(25, 1);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
}

TEST_F(Dispatcher, ScanCompleteHidesWaitAndEndsStartUp)
{
    state.current_function = FUNC_STARTUP;
    state.default_wavelength = 656;
    prompts.expect("The baseline scan was incomplete; the stored baseline was kept.");
    recv(reply24(REPLY_SCAN_COMPLETE, 0));
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_EQ(state.target_wavelength, 656);
    EXPECT_EQ(state.target_wavelength_nm, 656);
    EXPECT_TRUE(main_form.menus_enabled);
    EXPECT_TRUE(main_form.status_bar_enabled);
    EXPECT_EQ(main_form.panels[6], "Running to preset position...");
    EXPECT_EQ(queued(), QStringList{"06 02 90"});
}

struct Conversion {
    double reference, dark, reading;
    int16_t mode;
    bool four;
    const char* panel;
    double absorbance, percent;
};

TEST(MainReading, ConvertsAndFormats)
{
    const Conversion cases[] = {
        {1000000, 10000, 505000, 0, false, "0.301A", 0.30103, 50},
        {1000000, 10000, 10000, 0, false, "4.500A", 4.5, 0},
        {1000000, 0, 1300000, 0, true, "-0.1139A", -0.11394, 120},
        {1000000, 0, 10, 0, false, "4.500A", 4.5, 0.001},
        {1000000, 0, 99960, 1, false, "10.00%T", 1.00017, 9.996},
        {1000000, 0, 5000, 1, false, "0.500%T", 2.30103, 0.5},
        {1000000, 0, 505000, 1, true, "50.50%T", 0.29671, 50.5},
        {1000000, 0, 505000, 2, false, "0.891C", 0.29671, 50.5},  // 3 x 0.297
    };
    for (const auto& c : cases) {
        SharedState state;
        set_target_wavelength(state, 500);
        state.reference_signal.fill(c.reference);
        state.band_dark.fill(static_cast<int32_t>(c.dark));
        state.lambda_window_measure_mode = c.mode;
        state.lambda_window_digits = c.four;
        state.lambda_window_factor = 3.0f;
        ASSERT_TRUE(show_now_abs(state, static_cast<int32_t>(c.reading))) << c.panel;
        EXPECT_NEAR(state.last_absorbance, c.absorbance, 1e-4) << c.panel;
        EXPECT_NEAR(state.last_percent_t, c.percent, 1e-6) << c.panel;
        EXPECT_EQ(now_reading_text(state), QString::fromLatin1(c.panel));
    }
}

TEST(MainReading, MeanAndRefusals)
{
    NowReadings r{};
    for (int i = 0; i < 10; ++i)
        r[i] = i + 1;
    r[10] = 1e9;  // never part of the mean
    EXPECT_EQ(get_now_data(r), 5);

    SharedState state;
    set_target_wavelength(state, 500);
    state.reference_signal.fill(700);
    state.band_dark.fill(700);
    state.last_transmittance = 0.25;
    EXPECT_FALSE(show_now_abs(state, 900));
    EXPECT_EQ(state.last_transmittance, 0.25);
    set_target_wavelength(state, 1111);  // index 791
    EXPECT_FALSE(show_now_abs(state, 900));
    // Below 320 the transmittance keeps its value.
    set_target_wavelength(state, 300);
    EXPECT_TRUE(show_now_abs(state, 900));
    EXPECT_NEAR(state.last_absorbance, 0.60206, 1e-5);
    state.lambda_window_measure_mode = 7;
    EXPECT_TRUE(now_reading_text(state).isEmpty());
}

}  // namespace

namespace {

class Watchdog : public LinkFixture {
protected:
    Watchdog() { modules = function_modules(); }
};

TEST_F(Watchdog, SilentMeasurementGivesTheFunctionBack)
{
    // Each function's own end-of-run state (its registered row); outside a function the menus.
    const std::pair<int16_t, const char*> cases[] = {
        {FUNC_PHOTOMETRY, "toolbar_enable_end_of_run"},   {FUNC_SPECTRUM, "toolbar_enable_end_of_run"},
        {FUNC_TIMESCAN, "toolbar_enable_end_of_run"},     {FUNC_TIMESCAN2, "toolbar_enable_end_of_run"},
        {FUNC_KINETIC, "toolbar_enable_end_of_run"},      {FUNC_QUANTITATIVE, "toolbar_enable_end_of_run"},
        {FUNC_PROTEIN, "toolbar_enable_end_of_run"},      {FUNC_VERIFY, "toolbar_enable_end_of_run"},
        {FUNC_SYSTEM_SETUP, "enable_menus"},
    };
    open();
    for (auto [function, end_state] : cases) {
        SCOPED_TRACE(function);
        state.current_function = function;
        main_form.toolbar_disable_function();
        main_form.calls.clear();
        main_form.panels[4] = "On-line";
        state.link_ready = false;  // restart_link before the command
        state.ready_query_count = 0;
        link->send_message(CMD_GOTO_READ);
        for (int i = 0; i < kStillMs / LINK_TICK_MS - 1; ++i)
            link->tick();
        EXPECT_TRUE(prompts.shown().empty());
        // A message that does not move the step on (the last readiness query's) resets no
        // silence. Bytes that make no message are no answer: they keep coming, and the step ends
        // ten seconds after the query went out with the box that says the replies came damaged;
        // the instrument is there, so not "Off-line".
        deliver(reply24(REPLY_WAVELENGTH, 500 << 8));
        prompts.expect(kRepliesDamaged);
        int ticks = kStillMs / LINK_TICK_MS - 1;
        for (; prompts.shown().empty() && ticks < 3 * kStillMs / LINK_TICK_MS; ++ticks) {
            link->tick();
            deliver(msg({0x00, 0xEE, 0xFF, 0x50, 0x60, 0xEE}));
        }
        EXPECT_LE(ticks, kStillMs / LINK_TICK_MS + 1);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.shown()[0].title, "System Message");
        EXPECT_EQ(main_form.calls.first(), end_state);
        EXPECT_EQ(main_form.panels[4], "On-line");
        EXPECT_EQ(main_form.panels[6], "Stopped");
        EXPECT_FALSE(state.measuring);
        EXPECT_TRUE(main_form.menus_enabled);
        prompts.clear();
    }
}

// Time the operator takes over one of the program's own modal windows is not the instrument's
// silence: the clock stops while it is up and counts from 0 once it closes. A dialog that is
// disabled waits for the instrument itself and does not stop the clock.
TEST_F(Watchdog, OperatorWindowsStopTheSilenceClock)
{
    struct Case {
        const char* name;
        bool stops;
        std::function<void(const std::function<void()>& up)> show;
    };
    // A modal window of the program's own, made ready by `prepare` before it is run.
    const auto modal_window = [](std::function<void(QDialog&)> prepare) {
        return [prepare](const std::function<void()>& up) {
            const ModalHandler previous = set_modal_handler([up](QDialog*) {
                up();
                return int(QDialog::Accepted);
            });
            QDialog dialog;
            prepare(dialog);
            run_modal(&dialog);
            set_modal_handler(previous);
        };
    };
    const Case cases[] = {
        {"message box", true,
         [this](const std::function<void()>& up) {
             prompts.while_shown = [up](const RecordedPrompt&) { up(); };
             prompts.expect("Wavelength saved!");
             taviro::prompts().message("Wavelength saved!", "Information", PromptIcon::Information);
         }},
        {"input box", true,
         [this](const std::function<void()>& up) {
             prompts.while_shown = [up](const RecordedPrompt&) { up(); };
             prompts.expect_input("Input the wavelength", QString("500"));
             taviro::prompts().input_box("Input the wavelength(nm):", "Input");
         }},
        {"dialog", true, modal_window([](QDialog&) {})},
        {"window waiting on the device", false,
         modal_window([](QDialog& dialog) { set_waiting_on_device(&dialog, true); })},
        {"disabled dialog", false, modal_window([](QDialog& dialog) { dialog.setEnabled(false); })},
    };
    open();
    const int ten_seconds = kStillMs / LINK_TICK_MS;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.current_function = FUNC_PHOTOMETRY;
        main_form.toolbar_disable_function();
        link->send_message(CMD_GOTO_READ);
        for (int i = 0; i < ten_seconds / 2; ++i)
            link->tick();
        if (!c.stops)
            prompts.expect(kNoAnswer);
        c.show([&] {
            for (int i = 0; i < 3 * ten_seconds; ++i)
                link->tick();
        });
        prompts.while_shown = nullptr;
        if (!c.stops) {
            EXPECT_TRUE(prompts.texts().contains(kNoAnswer));
            prompts.clear();
            continue;
        }
        EXPECT_FALSE(prompts.texts().contains(kNoAnswer));
        // The tick that sees the window closed starts the count; then ten more seconds are needed.
        for (int i = 0; i < ten_seconds; ++i)
            link->tick();
        EXPECT_FALSE(prompts.texts().contains(kNoAnswer));
        prompts.expect(kNoAnswer);
        link->tick();
        EXPECT_TRUE(prompts.texts().contains(kNoAnswer));
        prompts.clear();
    }
}

// Whatever the instrument sends after "Off-line" shows it is there again.
TEST_F(Watchdog, FirstReplyAfterOffLineIsOnLineAgain)
{
    open();
    for (const QByteArray& reply : {msg({REPLY_READY, 0, 0, 0, 0, 0}), reply24(REPLY_READING, 5),
                                    reply24(REPLY_SAMPLE_POINT, 5), msg({0xEE, 0, 0, 0, 0, 0})}) {
        main_form.set_panel_text(4, "Off-line");
        link->recv_message(reply);
        EXPECT_EQ(main_form.panels[4], "On-line") << qPrintable(hex_line(reply));
    }
}

// On line with no run: the instrument is due to send after a go-to or zero command (it reads by
// itself until the next command), and while a command or readiness query awaits its answer. Ten
// seconds of such silence are told once, counted from when it began, also where a step was given
// in its last half second: nothing left in panel 2, no toolbar state set, the command that waited
// for readiness dropped, and nothing written after the box, readiness queries included. After an
// exchange that ended by itself the quiet line is no silence.
TEST_F(Watchdog, IdleSilenceIsToldOnceWhileTheInstrumentIsDueToSend)
{
    const int ten_seconds = kStillMs / LINK_TICK_MS;
    struct Case {
        const char* name;
        bool not_ready;            // restart_link before the command: readiness queries first
        int16_t command;
        QList<QByteArray> answer;  // what the instrument sends after the tick that writes it
        bool told;
        // A step given half a second before the bound (the Lambda window's Goto or Zero).
        std::function<void()> late = nullptr;
    };
    const auto late_goto = [this] {
        restart_link(state);
        link->send_message(CMD_GOTO_READ);
    };
    const auto late_zero = [this] {
        restart_link(state);
        link->send_lambda_zero();
    };
    const Case cases[] = {
        {"go-to and read, its readings stop", false, CMD_GOTO_READ,
         {msg({REPLY_GOTO_READ}), reply24(REPLY_MEASURE_START, 0), reply24(REPLY_READING, 5)}, true},
        {"zero at the current wavelength, nothing comes", false, CMD_ZERO, {}, true},
        {"dark read unanswered", false, CMD_READ_DARK, {}, true},
        {"readiness queries unanswered", true, CMD_GOTO_READ, {}, true},
        {"readings stop, a Goto given late", false, CMD_GOTO_READ,
         {msg({REPLY_GOTO_READ}), reply24(REPLY_MEASURE_START, 0), reply24(REPLY_READING, 5)}, true, late_goto},
        {"readings stop, a Zero given late", false, CMD_GOTO_READ,
         {msg({REPLY_GOTO_READ}), reply24(REPLY_MEASURE_START, 0), reply24(REPLY_READING, 5)}, true, late_zero},
        {"dark read answered", false, CMD_READ_DARK,
         {msg({REPLY_DARK_START}), reply24(REPLY_DARK_VALUE, 1), reply24(REPLY_DARK_VALUE, 2),
          reply24(REPLY_DARK_VALUE, 3), reply24(REPLY_DARK_VALUE, 4)},
         false},
        {"gain table answered", false, CMD_READ_GAIN, {msg({REPLY_GAIN_TABLE, 0, 1, 2, 3, 3})}, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.current_function = FUNC_IDLE;
        state.reply_route = ROUTE_MAIN;
        state.measuring = false;
        main_form.panels[2] = "0.123A";
        main_form.panels[4] = "On-line";
        main_form.calls.clear();
        if (c.not_ready) {
            state.link_ready = false;
            state.ready_query_count = 0;
        }
        link->send_message(c.command);
        link->tick();
        for (const QByteArray& bytes : c.answer)
            deliver(bytes);
        // Counted from the tick that writes the first command or query, or from the last reading:
        // neither the queries nor a late step start it again.
        int ticks = 1;
        const auto tick_to = [&](int n) {
            for (; ticks < n; ++ticks)
                link->tick();
        };
        tick_to(ten_seconds - 10);
        if (c.late)
            c.late();
        tick_to(ten_seconds - 1);
        EXPECT_TRUE(prompts.shown().empty());
        if (c.told)
            prompts.expect(kNoAnswer);
        tick_to(ten_seconds + 3);
        ASSERT_EQ(prompts.shown().size(), c.told ? 1u : 0u) << prompts.texts().join(" | ").toStdString();
        const qsizetype written_by_the_box = written.size();
        tick_to(4 * ten_seconds);
        EXPECT_EQ(prompts.shown().size(), c.told ? 1u : 0u) << prompts.texts().join(" | ").toStdString();
        if (c.told) {
            EXPECT_EQ(main_form.panels[2], "");
            EXPECT_EQ(main_form.panels[4], "Off-line");
            EXPECT_EQ(main_form.panels[6], "Stopped");
            EXPECT_FALSE(main_form.calls.contains("toolbar_enable_end_of_run"));
            EXPECT_FALSE(main_form.calls.contains("toolbar_enable_function"));
            EXPECT_EQ(next_command(state), 0) << "a command still waits for readiness";
            EXPECT_EQ(written.mid(written_by_the_box), QStringList()) << "written after the box";
            EXPECT_FALSE(state.pending_zero.pending);
        } else {
            EXPECT_EQ(main_form.panels[4], "On-line");
            EXPECT_EQ(link->silent_ticks(), 0);
        }
        prompts.clear();
        state.link_ready = true;
    }
}

}  // namespace

// The port dialog: port choice, the baseline box, a failed open and a start-up against the
// simulated instrument on the in-memory line, also with a database that stores nothing; Zero and
// Read with the port closed; a line that hangs up under the program, with the simulator on a
// pseudo-terminal.
#include "main_fixture.h"
#include "link_texts.h"
#include "simulator_on_pty.h"

#include "batch_chooser.h"
#include "batch_rows.h"
#include "function_cases.h"
#include "core/database_access.h"
#include "core/format.h"
#include "doubles/pdf_print_target.h"
#include "platform/printer_surface.h"
#include "shown_texts.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "link/protocol.h"
#include "instrument-sim/memory_sim.h"
#include "instrument-sim/optics.h"
#include "link/instrument_link.h"
#include "link/message_queue.h"
#include "main/frmPortSet.h"
#include "main/function_windows.h"
#include "photometry/frmPhotometry.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/serial_control.h"
#include "platform/data_folder.h"
#include "fakes.h"
#include "file_modes.h"
#include "machine_time.h"
#include "test_env.h"
#include "ticks.h"
#include "toolbar_snapshot.h"
#include "wake_ups.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QCheckBox>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

namespace taviro::test {
namespace {

using PortDialogTest = MainFixture;

TEST_F(PortDialogTest, StoredPortSelectsItsOptionAndOutOfRangeFallsBackToComOne)
{
    const struct {
        int16_t stored;
        int checked;
        int16_t after;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {3, 2, 3}, {4, 3, 4}, {5, 0, 1}, {-2, 0, 1}};
    frmPortSet& dialog = main->port_dialog();
    for (const auto& c : cases) {
        state.com_port = c.stored;
        dialog.Form_Activate();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(dialog.Option1[k]->isChecked(), k == c.checked) << c.stored;
        EXPECT_EQ(state.com_port, c.after) << c.stored;
    }
    dialog.Option1[2]->click();
    EXPECT_EQ(state.com_port, 3);
}

TEST_F(PortDialogTest, MissingBaselineTicksAndLocksTheScanBox)
{
    frmPortSet& dialog = main->port_dialog();
    state.baseline_missing = true;
    dialog.Form_Activate();
    EXPECT_TRUE(dialog.Check1->isChecked());
    EXPECT_FALSE(dialog.Check1->isEnabled());
    EXPECT_TRUE(main->link().scan_baseline_at_start());
    state.baseline_missing = false;
    dialog.Form_Activate();
    EXPECT_FALSE(dialog.Check1->isChecked());
    EXPECT_TRUE(dialog.Check1->isEnabled());
}

// A device path that does not exist, through the environment, on the real serial backend.
TEST(PortOpenFailure, ShowsTheSystemTextKeepsTheDialogAndGoesOffLine)
{
    SharedState state;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("TAVIRO_COM2");
    qputenv("TAVIRO_COM2", (dir.path() + "/no-such-tty").toLocal8Bit());
    {
        frmMain main(state);
        main.set_panel_text(4, "On-line");
        state.com_port = 2;
        frmPortSet& dialog = main.port_dialog();
        dialog.Form_Activate();
        dialog.setResult(-1);
        prompts.expect("");
        dialog.cmdPortOpen_Click();

        ASSERT_EQ(prompts.shown().size(), 1u);
        const RecordedPrompt& box = prompts.shown()[0];
        EXPECT_EQ(box.title, "System Message");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_FALSE(box.text.trimmed().isEmpty());
        EXPECT_EQ(dialog.result(), -1);  // neither accepted nor closed
        EXPECT_EQ(main.panel_text(4), "Off-line");
        EXPECT_EQ(state.current_function, FUNC_STARTUP);
        EXPECT_FALSE(main.port_open());
        EXPECT_FALSE(main.link().timer_running());
        EXPECT_TRUE(main.menu_action("mnuSetComPort")->isEnabled());
    }
    if (previous.isEmpty())
        qunsetenv("TAVIRO_COM2");
    else
        qputenv("TAVIRO_COM2", previous);
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(PortDialogTest, CloseAndCancelEnableTheMenus)
{
    frmPortSet& dialog = main->port_dialog();
    main->set_panel_text(4, "On-line");
    dialog.cmdPortClose_Click();
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
    main->toolbar_disable_function();
    dialog.cmdCancel_Click();
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
    EXPECT_FALSE(main->status_bar_enabled());
}

class StartupTest : public MainFixture {
protected:
    void SetUp() override
    {
        db_dir = fresh_db_folder();
        ASSERT_TRUE(Database::open(db_dir + "/Taviro_Dorvik.db")) << Database::error().toStdString();
        MainFixture::SetUp();
        state.default_wavelength = 500;
        state.link_ready = true;
        sim = std::make_unique<sim::MemorySim>(line, 7);
        // The blocking wait window of a scan waits on simulated time.
        main->link().set_wait_runner([this](const WaitSpec& wait) { return run_until(wait.done, 60000); });
    }
    void TearDown() override
    {
        MainFixture::TearDown();
        sim.reset();
        Database::close();
    }
    static QString fresh_db_folder()
    {
        static int n = 0;
        const QString path = data_folder() + QStringLiteral("/startup-%1").arg(++n);
        QDir().mkpath(path);
        return path;
    }
    bool run_until(const std::function<bool()>& done, double max_ms)
    {
        return sim->run_until(done, max_ms, 5.0, [this](double now_ms) {
            if (static_cast<long long>(now_ms) % 50 == 0)
                main->link().tick();
        });
    }
    // Opens COM3 through the dialog's button.
    void press_open()
    {
        state.com_port = 3;
        main->port_dialog().Form_Activate();
        main->port_dialog().cmdPortOpen_Click();
    }
    QString db_dir;
    std::unique_ptr<sim::MemorySim> sim;
};

TEST_F(StartupTest, OpenRunsTheSequenceToOnLineAndTheLiveReading)
{
    // A stored baseline: the sequence goes straight to the default wavelength.
    state.baseline_missing = false;
    for (auto& v : state.reference_signal)
        v = 0;
    state.spectra[0] = state.reference_signal;
    press_open();
    EXPECT_EQ(main->port_dialog().result(), int(QDialog::Accepted));
    EXPECT_FALSE(main->menu_action("mnuFile")->isEnabled());
    EXPECT_TRUE(main->link().timer_running());
    main->link().stop_timer();  // the test ticks itself

    ASSERT_TRUE(run_until([&] { return state.current_function == FUNC_IDLE; }, 20000));
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_DOUBLE_EQ(state.target_wavelength, 500.0);

    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("SELECT ParaValue FROM system WHERE ParaName='ComPort'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "3");
}

TEST_F(StartupTest, MissingBaselineIsScannedAndStored)
{
    state.baseline_missing = true;
    press_open();
    main->link().stop_timer();
    ASSERT_TRUE(run_until([&] { return state.current_function == FUNC_IDLE; }, 60000));
    EXPECT_FALSE(state.baseline_missing);
    EXPECT_GT(state.reference_signal[180], 0.0);  // 500 nm
    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM system WHERE ParaName LIKE 'BL%'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 791);

    // The live reading of the default wavelength reaches panel 2 as an absorbance.
    main->set_panel_text(2, "");
    ASSERT_TRUE(run_until([&] { return main->panel_text(2).endsWith("A"); }, 5000));
}

TEST_F(StartupTest, SilentInstrumentEndsOffLineWithThePortDialogReachable)
{
    state.baseline_missing = false;
    sim->instrument().set_silent_after(0);
    press_open();
    main->link().stop_timer();
    prompts.expect(kNoAnswer);
    ASSERT_TRUE(run_until([&] { return prompts.unmet().isEmpty(); }, 12000));
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_TRUE(main->menu_action("mnuSetComPort")->isEnabled());
    main->sbStatusBar_PanelClick(5);
    EXPECT_EQ(modal_shown, QStringList{"frmPortSet"});
}

// What keeps the database from storing what going on line keeps for the next start.
enum class StoreRefusal { ReadOnlyDataFolder, ReadOnlyFile, HeldByAnotherProgram };

struct CannotStoreCase {
    const char* name;
    StoreRefusal refusal;
    bool baseline_missing;  // the start scans a baseline, which cannot be stored either
};

void PrintTo(const CannotStoreCase& c, std::ostream* os) { *os << c.name; }

class CannotStoreAtTheStart : public StartupTest, public ::testing::WithParamInterface<CannotStoreCase> {
protected:
    // The commands the instrument received, as log lines ("06 01 f4").
    QStringList commands() const
    {
        QStringList out;
        for (const QByteArray& c : sim->instrument().commands())
            out << sim::command_log_line(c);
        return out;
    }
};

// "Port open" with a database that stores nothing: a box says that the COM port could not be
// remembered for the next start, and why, in the words of the other database boxes; the start-up
// goes on while it is up, to the preset wavelength with the menus back. A baseline scanned at the
// start that cannot be stored is told once the start-up's last command is queued: it goes out
// while that box is up. One box each.
TEST_P(CannotStoreAtTheStart, TheBoxSaysWhatWasNotStoredAndTheStartUpGoesOn)
{
    const CannotStoreCase& c = GetParam();
    const UserFileModes modes;
    ASSERT_TRUE(UserFileModes::bite(db_dir)) << "a read-only file can be written here: the test would show nothing";
    const QString path = Database::path();
    std::optional<ModeFor> read_only;
    // Another program's connection, in a write transaction for as long as the test runs.
    struct OtherProgram {
        const QString name = QStringLiteral("another program");
        ~OtherProgram()
        {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    };
    std::optional<OtherProgram> other;
    QString reason;
    switch (c.refusal) {
    case StoreRefusal::ReadOnlyDataFolder:
        read_only.emplace(db_dir, 0555);
        reason = QStringLiteral("the data folder %1 is read-only.\n\nMake the folder writable, or ask your "
                                "administrator to, then try again.")
                     .arg(db_dir);
        break;
    case StoreRefusal::ReadOnlyFile:
        read_only.emplace(path, 0444);
        reason = QStringLiteral("the database file is read-only.");
        break;
    case StoreRefusal::HeldByAnotherProgram: {
        other.emplace();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other->name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")));
        reason = QStringLiteral("the database is in use by another program; please try again.");
        break;
    }
    }
    if (read_only) {
        ASSERT_TRUE(read_only->ok());
        // Opened as the program's start opens it.
        Database::close();
        ASSERT_TRUE(Database::open(path)) << qPrintable(Database::error());
    }
    const QString port_box = QStringLiteral("The COM port could not be remembered for the next start: ") + reason;
    const QString baseline_box =
        QStringLiteral("The new baseline is in use, but it could not be stored for the next start: ") + reason;
    const QString to_preset = QStringLiteral("06 01 f4");

    state.baseline_missing = c.baseline_missing;
    if (!c.baseline_missing) {
        for (auto& v : state.reference_signal)
            v = 0;
        state.spectra[0] = state.reference_signal;
    }
    prompts.expect(port_box);
    if (c.baseline_missing)
        prompts.expect(baseline_box);
    bool went_on = false;
    bool went_to_preset = false;
    prompts.while_shown = [&](const RecordedPrompt& box) {
        if (box.text == port_box) {
            // The operator reads the box: the start-up runs to its end meanwhile.
            went_on = run_until([&] { return state.current_function == FUNC_IDLE && commands().contains(to_preset); },
                                60000);
        } else if (box.text == baseline_box) {
            EXPECT_EQ(state.current_function, FUNC_IDLE) << "the start-up waits for the box";
            EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
            went_to_preset = run_until([&] { return commands().contains(to_preset); }, 5000);
        }
    };
    press_open();
    main->link().stop_timer();  // the test ticks itself
    ASSERT_TRUE(run_until([&] { return prompts.unmet().isEmpty(); }, 60000)) << qPrintable(prompts.unmet().join(" | "));
    prompts.while_shown = nullptr;

    EXPECT_TRUE(went_on) << qPrintable(commands().join(" | "));
    if (c.baseline_missing) {
        EXPECT_TRUE(went_to_preset) << qPrintable(commands().join(" | "));
    }
    const QStringList expected = c.baseline_missing ? QStringList{port_box, baseline_box} : QStringList{port_box};
    EXPECT_EQ(prompts.texts(), expected);
    for (const RecordedPrompt& box : prompts.shown()) {
        EXPECT_EQ(box.title, "System Message");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
    }
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_EQ(state.baseline_missing, c.baseline_missing);
    other.reset();
    const Recordset stored = open_recordset(
        QStringLiteral("SELECT COUNT(*) FROM system WHERE ParaName='ComPort' OR ParaName LIKE 'BL%'"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(0, 0).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CannotStoreAtTheStart,
    ::testing::Values(CannotStoreCase{"ReadOnlyDataFolder", StoreRefusal::ReadOnlyDataFolder, false},
                      CannotStoreCase{"ReadOnlyFile", StoreRefusal::ReadOnlyFile, false},
                      CannotStoreCase{"HeldByAnotherProgram", StoreRefusal::HeldByAnotherProgram, false},
                      CannotStoreCase{"ReadOnlyDataFolderAndABaselineScan", StoreRefusal::ReadOnlyDataFolder, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Zero and Read with the port closed ----

// Everything the operator can reach: the sixteen buttons, every menu item, the status bar.
struct Controls {
    std::vector<bool> buttons;
    std::vector<bool> menus;
    bool status_bar = false;
    bool operator==(const Controls&) const = default;
};

Controls controls(const frmMain& main)
{
    Controls c;
    for (int position = 1; position <= 16; ++position)
        c.buttons.push_back(main.toolbar_button_enabled(position));
    for (const QAction* item : main.menu_items())
        c.menus.push_back(item->isEnabled());
    c.status_bar = main.status_bar_enabled();
    return c;
}

// The selection of a function, as its Function menu entry (or a batch load) runs it.
std::function<void(frmMain&)> selected(int16_t function_code)
{
    return [function_code](frmMain& main) { main.select_function(function_code); };
}

struct ClosedPortCase {
    const char* name;
    std::function<void(frmMain&)> select;
    int button;  // 2 Zero, 3 Read
    // Sets up data the press must leave alone, and checks it is still there.
    std::function<void(SharedState&)> prepare;
    std::function<void(SharedState&, frmMain&)> untouched;
};

void spectrum_with_a_curve(SharedState& state)
{
    SpectrumState& s = state.spectrum_state;
    s.overlay_screen = 0;  // a Read would empty the store first
    s.curve_count = 1;
    s.curve_state[1] = 2;
    state.spectra[1].fill(0.25);
}

void spectrum_curve_kept(SharedState& state, frmMain&)
{
    EXPECT_EQ(state.spectrum_state.curve_count, 1);
    EXPECT_EQ(state.spectrum_state.curve_state[1], 2);
    EXPECT_EQ(state.spectra[1][180], 0.25);
}

void photometry_table_empty(SharedState& state, frmMain& main)
{
    auto* window = qobject_cast<frmPhotometry*>(main.forms().loaded("frmPhotometry"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fgdData->text(1, 0), "");
    EXPECT_EQ(state.photometry_state.reading_count, 0);
}

void PrintTo(const ClosedPortCase& c, std::ostream* os) { *os << c.name; }

const ClosedPortCase closed_port_cases[] = {
    {"PhotometryZero", selected(FUNC_PHOTOMETRY), 2, {}, photometry_table_empty},
    {"PhotometryRead", selected(FUNC_PHOTOMETRY), 3, {}, photometry_table_empty},
    {"SpectrumZero", selected(FUNC_SPECTRUM), 2, spectrum_with_a_curve, spectrum_curve_kept},
    {"SpectrumRead", selected(FUNC_SPECTRUM), 3, spectrum_with_a_curve, spectrum_curve_kept},
    {"TimescanZero", selected(FUNC_TIMESCAN), 2, {}, {}},
    {"TimescanRead", selected(FUNC_TIMESCAN), 3, {}, {}},
    {"KineticZero", selected(FUNC_KINETIC), 2, {}, {}},
    {"KineticRead", selected(FUNC_KINETIC), 3, {}, {}},
    {"QuantZero", selected(FUNC_QUANTITATIVE), 2, {}, {}},
    {"QuantRead", selected(FUNC_QUANTITATIVE), 3, {}, {}},
    {"ProteinZero", selected(FUNC_PROTEIN), 2, {}, {}},
    {"ProteinRead", selected(FUNC_PROTEIN), 3, {}, {}},
    {"Timescan2Zero", selected(FUNC_TIMESCAN2), 2, {}, {}},
    {"Timescan2Read", selected(FUNC_TIMESCAN2), 3, {}, {}},
    {"VerifyRead", [](frmMain& main) { main.mnuFuncSysVerify_Click(); }, 3, {}, {}},
};

class ClosedPortTest : public MainFixture, public ::testing::WithParamInterface<ClosedPortCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Database::open(fresh_folder("closed-port") + "/Taviro_Dorvik.db"));
        MainFixture::SetUp();
        register_function_windows(*main, state);
        line.on_from_program = [this](const QByteArray& bytes) { written << bytes.toHex(' '); };
    }
    void TearDown() override
    {
        MainFixture::TearDown();
        Database::close();
    }
    QStringList written;
};

// The function is chosen with the port open (the system functions need it), then the port is
// closed in the port dialog; the toolbar button is pressed as the operator presses it.
TEST_P(ClosedPortTest, ZeroAndReadSendNothingChangeNothingAndSaySo)
{
    const ClosedPortCase& c = GetParam();
    ASSERT_TRUE(main->open_port(1, nullptr));
    c.select(*main);
    main->port_dialog().cmdPortClose_Click();
    ASSERT_FALSE(main->port_open());
    if (c.prepare)
        c.prepare(state);
    state.reply_route = ROUTE_MAIN;
    const int16_t function = state.current_function;
    const Controls before = controls(*main);
    ASSERT_TRUE(before.buttons[c.button - 1]);
    const qsizetype modals = modal_shown.size();
    written.clear();

    prompts.expect("The port is closed. Please open it (panel 5) first.");
    main->toolbar_button(c.button)->trigger();

    ASSERT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(prompts.shown()[0].text, "The port is closed. Please open it (panel 5) first.");
    EXPECT_EQ(prompts.shown()[0].title, "System Message");
    EXPECT_EQ(main->panel_text(6), "Port closed");
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_TRUE(controls(*main) == before) << "toolbar, menus or status bar changed";
    EXPECT_FALSE(state.measuring);
    EXPECT_EQ(state.current_function, function);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(written.isEmpty()) << written.join(" | ").toStdString();
    for (const QueuedMessage& slot : state.message_queue)
        ASSERT_TRUE(slot.payload.isEmpty());
    if (c.untouched)
        c.untouched(state, *main);
    EXPECT_EQ(modal_shown.size(), modals) << modal_shown.join(" ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, ClosedPortTest, ::testing::ValuesIn(closed_port_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A line that hangs up ----

struct HangUpCase {
    const char* name;
    std::function<void(frmMain&)> select;
    int button;                                        // pressed before the hang-up; 0: none
    std::function<bool(const SharedState&)> due;       // the simulator is killed once this holds
    std::function<bool(const SharedState&)> cut_short;  // the run was still under way then
    const char* panel6 = "Stopped";
};

void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }

const HangUpCase hang_up_cases[] = {
    {"IdleOnLine", selected(FUNC_PHOTOMETRY), 0, [](const SharedState&) { return true; },
     [](const SharedState& s) { return s.photometry_state.reading_count == 0; }},
    {"PhotometryRead", selected(FUNC_PHOTOMETRY), 3,
     [](const SharedState& s) { return s.photometry_state.reading_count >= 1; },
     [](const SharedState& s) {
         const PhotometryState& p = s.photometry_state;
         return p.reading_count < p.wavelength_count * p.cycle_number;
     }},
    // The scan waits in the blocking wait window when the line goes; the port's box alone tells
    // that it was cut short.
    {"SpectrumScan", selected(FUNC_SPECTRUM), 3,
     [](const SharedState& s) { return s.spectrum_state.received_points >= 5; },
     [](const SharedState& s) { return s.spectrum_state.received_points <= s.spectrum_state.scan_points; },
     "Scan incomplete"},
};

// The simulator is killed, and the program closes the port, gives the operator the program back,
// says so once, spends nothing on the dead line, and opens a new simulator again.
class HangUpTest : public SimulatorOnPty<HangUpCase> {};

TEST_P(HangUpTest, PortClosesRunEndsOneBoxNoSpinAndThePortDialogOpensAgain)
{
    const HangUpCase& c = GetParam();
    start(sim);
    open_on_line([&] { main->show_port_dialog(); });  // as the start routine shows it
    c.select(*main);

    // The kill comes from the event loop, also inside the wait window of a scan. The program may
    // hear it at once: its time is counted from the simulator's end.
    QTimer killer;
    std::optional<MachineTime> since_end;
    QObject::connect(&killer, &QTimer::timeout, [&] {
        if (sim.state() != QProcess::NotRunning && c.due(state)) {
            sim.kill();
            sim.waitForFinished(3000);
            since_end.emplace();
        }
    });
    killer.start(1);
    const QString text = QStringLiteral("The port COM1 (%1) was closed: the device hung up.").arg(tty);
    prompts.expect(text);
    if (c.button)
        main->toolbar_button(c.button)->trigger();
    ASSERT_TRUE(spin_until([&] { return since_end.has_value(); }, kPatientMs)) << "the run stalled";
    // The program hears the hang-up when it next reads the line (an idle hold lasts ten beats), not
    // by the instrument's silence (two hundred).
    const auto said = [&] { return !prompts.shown().empty(); };
    if (since_end->measured()) {
        ASSERT_TRUE(wait_within_own(said, 20 * LINK_TICK_MS, *since_end))
            << "the box did not come within 20 beats: " << since_end->own_ms() << " ms of the program's own time, "
            << since_end->elapsed_ms() << " in all";
    } else {
        ASSERT_TRUE(wait_within_beats(said, LINK_TICK_MS, 20)) << "nothing was said";
    }
    killer.stop();
    ASSERT_EQ(sim.state(), QProcess::NotRunning);

    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(prompts.shown().back().title, "System Message");
    EXPECT_TRUE(c.cut_short(state));
    EXPECT_FALSE(main->port_open());
    EXPECT_EQ(main->panel_text(2), "") << "a reading stayed as if live";
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_EQ(main->panel_text(6), c.panel6);
    EXPECT_FALSE(state.measuring);
    EXPECT_FALSE(main->link().wait_window_shown());
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_TRUE(main->menu_action("mnuSetComPort")->isEnabled());
    EXPECT_TRUE(main->menu_action("mnuFuncSpectrum")->isEnabled());
    for (int position : {1, 2, 3})
        EXPECT_TRUE(main->toolbar_button_enabled(position)) << position;

    // A dead line the program kept polling would wake it at every poll, on any load: a thousand
    // times in a second for a poll every millisecond, twenty for the link's tick. With the port
    // closed, the program wakes only for its few slow timers. A handler that spun instead would
    // take the GUI thread's CPU: two healthy seconds take under a millisecond of it, also under
    // three busy loops per logical CPU, while some work done once after the box
    // was seen past a hundred on a loaded machine. A spin of a quarter of every second takes at
    // least 400 ms of any two seconds, far above the bound.
    const LoopWakeUps first = wake_ups_over(1000);
    const LoopWakeUps second = wake_ups_over(1000);
    std::printf("[ seen ] %s | %s\n", first.describe().c_str(), second.describe().c_str());
    EXPECT_LE(first.wake_ups, 10) << first.describe();
    EXPECT_LE(second.wake_ups, 10) << second.describe();
    EXPECT_LT(first.cpu_ms + second.cpu_ms, 150 * kInstrumentation)
        << first.describe() << " | " << second.describe();
    EXPECT_EQ(prompts.shown().size(), 1u);

    start(second_sim);
    open_on_line([&] { main->sbStatusBar_PanelClick(5); });
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
}

// On line and idle the instrument reads every 50 ms by itself: the program wakes for the
// readings, which keep reaching the status panels, and its link timer sleeps but for a look at
// the instrument's silence every ten beats (after start-up it is awaited). It wakes on its
// beat when it has something to write: here the readiness query after File > Export found no
// window to export and restarted the link. The serial control hands the readings over without
// posting an event for each (a post wakes the event loop through a pipe).
class IdleOnLineTest : public HangUpTest {};

TEST_F(IdleOnLineTest, LinkTimerSleepsBetweenReadingsAndWakesToWrite)
{
    start(sim);
    open_on_line([&] { main->show_port_dialog(); });
    EventCount link_ticks(QEvent::Timer);
    for (QTimer* timer : main->link().findChildren<QTimer*>())
        timer->installEventFilter(&link_ticks);
    EventCount posted(QEvent::MetaCall);
    main->link().serial().installEventFilter(&posted);
    spin_until([] { return false; }, 1000);  // the instrument reaches the wavelength and reads

    link_ticks.count = 0;
    posted.count = 0;
    const long long bytes = state.comm->bytes_received();
    main->set_panel_text(2, "");
    spin_until([] { return false; }, 1000);
    EXPECT_GE(state.comm->bytes_received() - bytes, 15 * 6) << "the readings stopped";
    EXPECT_TRUE(main->panel_text(2).endsWith("A")) << main->panel_text(2).toStdString();
    EXPECT_LE(link_ticks.count, 3) << "a tick every 50 ms";  // the instrument's silence is looked at
    EXPECT_EQ(posted.count, 0);

    prompts.expect("The function is not available!");
    main->menu_action("mnuFileExport")->trigger();
    ASSERT_FALSE(state.link_ready);
    EXPECT_TRUE(spin_until([&] { return state.link_ready; }, 1000)) << "no readiness query went out";
    EXPECT_GE(link_ticks.count, 1);
    EXPECT_GE(state.ready_query_count, 1);
}

// With no function chosen.
TEST_F(IdleOnLineTest, ReadingsAreTakenAFewAtATime)
{
    start(sim);
    open_on_line([&] { main->show_port_dialog(); });
    wait_for_held_readings();  // the instrument reaches the wavelength and reads
    expect_readings_taken_a_few_at_a_time();
}

// File > Export with no function to export restarts the link; the readiness query stops the
// instrument's own reading, so the program asks for the reading again, or the line falls
// silent and ten seconds later the idle program says the instrument does not answer.
TEST_F(IdleOnLineTest, ExportWithNothingToExportKeepsTheReadingsComing)
{
    start(sim);
    open_on_line([&] { main->show_port_dialog(); });
    spin_until([] { return false; }, 1000);
    prompts.expect("The function is not available!");
    main->menu_action("mnuFileExport")->trigger();
    ASSERT_TRUE(spin_until([&] { return state.link_ready; }, 1000)) << "no readiness query went out";
    const long long bytes = state.comm->bytes_received();
    main->set_panel_text(2, "");
    spin_until([] { return false; }, 1000);
    EXPECT_GE(state.comm->bytes_received() - bytes, 10 * 6) << "the instrument stopped reading";
    EXPECT_TRUE(main->panel_text(2).endsWith("A")) << main->panel_text(2).toStdString();
    EXPECT_EQ(main->panel_text(4), "On-line");
}

// How long idle readings may wait in the device before the program takes them.
constexpr int kIdleHoldMs = 500;

// A function's window open between runs, and the toolbar button the operator presses there.
struct WindowOpenCase {
    const char* name;
    int16_t function;
    int button;  // 2 Zero, 3 Read
};

void PrintTo(const WindowOpenCase& c, std::ostream* os) { *os << c.name; }

const WindowOpenCase window_open_cases[] = {
    {"PhotometryZero", FUNC_PHOTOMETRY, 2},
    {"PhotometryRead", FUNC_PHOTOMETRY, 3},
    {"SpectrumZero", FUNC_SPECTRUM, 2},
    {"TimescanRead", FUNC_TIMESCAN, 3},
    {"KineticZero", FUNC_KINETIC, 2},
    {"QuantZero", FUNC_QUANTITATIVE, 2},
};

// With a function's window open and no run the readings feed only the read-outs, as with no
// function: the program takes them ten or so at a time. A Zero or a Read pressed right after a
// take, with the whole hold still ahead, is sent and answered at once: the readiness query's
// answer and the command's own come well before the hold would have ended.
class WindowOpenTest : public SimulatorOnPty<WindowOpenCase> {};

TEST_P(WindowOpenTest, ReadingsAreTakenAFewAtATimeAndTheToolbarIsAnsweredAtOnce)
{
    const WindowOpenCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(on_line_with(c.function));
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    expect_readings_taken_a_few_at_a_time();

    QElapsedTimer since_press;
    qint64 ready_ms = -1;
    qint64 answer_ms = -1;
    QObject::connect(&main->link().serial(), &SerialControl::message_received, main.get(),
                     [&](const QByteArray& message) {
                         const auto code = static_cast<uint8_t>(message.at(0));
                         if (!since_press.isValid()) {
                             // Pressed once the take has been handed over.
                             if (code == REPLY_READING)
                                 QTimer::singleShot(0, main.get(), [&] {
                                     if (since_press.isValid())
                                         return;
                                     since_press.start();
                                     main->toolbar_button(c.button)->trigger();
                                 });
                             return;
                         }
                         if (code == REPLY_READY && ready_ms < 0)
                             ready_ms = since_press.elapsed();
                         else if (code != REPLY_READING && code != REPLY_READY && ready_ms >= 0 && answer_ms < 0)
                             answer_ms = since_press.elapsed();
                     });
    ASSERT_TRUE(spin_until([&] { return since_press.isValid(); }, kPatientMs)) << "no readings were taken";
    // Both answers come within the hold, in the program's own time: a loaded machine delays them
    // by what it takes from the program and from the simulator.
    EXPECT_TRUE(wait_within_beats([&] { return answer_ms >= 0; }, LINK_TICK_MS, kIdleHoldMs / LINK_TICK_MS,
                                  sim.processId()))
        << "the readiness query's answer after " << ready_ms << " ms, the command's after " << answer_ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(Functions, WindowOpenTest, ::testing::ValuesIn(window_open_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A run the silence rule ended, and how far it got.
struct SilencedRunCase {
    const char* name;
    int16_t function;
    std::function<int(const SharedState&)> taken;  // readings or points the run has taken
    // The line goes quiet while the run's next command waits for the instrument's readiness.
    bool between_commands = false;
};

void PrintTo(const SilencedRunCase& c, std::ostream* os) { *os << c.name; }

const SilencedRunCase silenced_run_cases[] = {
    {"Photometry", FUNC_PHOTOMETRY, [](const SharedState& s) { return int(s.photometry_state.reading_count); },
     true},
    {"TimescanFixedSpan", FUNC_TIMESCAN, [](const SharedState& s) { return int(s.timescan_state.point_index); }},
    {"TimescanFixedInterval", FUNC_TIMESCAN2, [](const SharedState& s) { return int(s.timescan2_state.point_index); }},
    {"Kinetic", FUNC_KINETIC, [](const SharedState& s) { return int(s.kinetic_state.point_index); }},
};

// The line goes quiet in the middle of a run (the simulator stopped, as a cable that comes loose)
// and the silence rule ends the run; then the line comes back and the instrument goes on reading
// as it did. The ended run takes nothing more; the readings feed the read-outs, taken ten or so
// at a time, and the link timer sleeps but for its look at the silence every ten beats. Where
// the run's next command waited for the instrument's readiness, that command is dropped: the
// instrument answers the queries and rests.
class SilencedRunTest : public SimulatorOnPty<SilencedRunCase> {};

TEST_P(SilencedRunTest, LineBackAfterTheBoxFeedsTheReadoutsAndWakesNothingElse)
{
    const SilencedRunCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(on_line_with(c.function));
    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(spin_until([&] { return c.taken(state) >= 2 && (!c.between_commands || next_command(state) != 0); },
                           kPatientMs))
        << "the run took nothing";

    ASSERT_NO_FATAL_FAILURE(signal_sim(SIGSTOP));
    // Stopped at any byte: the last reply may be cut short.
    prompts.expect(kLineLost);
    // The silence is timed in the program's own time from the stop (the stopped simulator takes
    // nothing more from the machine); where that is not measured, in the link timer's ticks.
    const MachineTime silence;
    QTimer* link_timer = main->link().findChild<QTimer*>();
    ASSERT_NE(link_timer, nullptr);
    const TimerTicks silence_ticks(link_timer, LINK_TICK_MS);
    const auto said = [&] { return !prompts.shown().empty(); };
    constexpr int silence_beats = kStillMs / LINK_TICK_MS + MAX_READY_QUERIES + 10;
    if (silence.measured()) {
        ASSERT_TRUE(wait_within_own(said, silence_beats * LINK_TICK_MS, silence))
            << "nothing was said after " << silence.own_ms() << " ms of the program's own time ("
            << silence.elapsed_ms() << " in all)";
    } else {
        MachineTime::note_unmeasured();
        ASSERT_TRUE(wait_within(said, [&] { return silence_ticks.ticks(); }, silence_beats)) << "nothing was said";
    }
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_EQ(main->panel_text(6), "Stopped");
    EXPECT_FALSE(state.measuring);
    const int taken_by_the_run = c.taken(state);

    ASSERT_NO_FATAL_FAILURE(signal_sim(SIGCONT));
    // The first message the program takes shows the instrument is there again.
    int messages = 0;
    {
        QObject counting;
        QObject::connect(&main->link().serial(), &SerialControl::message_received, &counting,
                         [&](const QByteArray&) { ++messages; });
        ASSERT_TRUE(wait_within([&] { return main->panel_text(4) == "On-line"; }, [&] { return messages; }, 1))
            << "still off-line after " << messages << " messages";
    }
    if (c.between_commands) {
        EXPECT_EQ(next_command(state), 0) << "the command that waited is still stored";
        ASSERT_TRUE(spin_until([&] { return state.link_ready; }, kPatientMs)) << "the queries were not answered";
        EventCount link_ticks(QEvent::Timer);
        for (QTimer* timer : main->link().findChildren<QTimer*>())
            timer->installEventFilter(&link_ticks);
        pass_own_time(2000);
        EXPECT_EQ(link_ticks.count, 0) << "the link looks at a line that rests";
    } else {
        ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
        EventCount link_ticks(QEvent::Timer);
        for (QTimer* timer : main->link().findChildren<QTimer*>())
            timer->installEventFilter(&link_ticks);
        expect_readings_taken_a_few_at_a_time();
        // A look every ten beats, and a beat or two more where a look came before the device
        // handed over the readings it held: far from a tick every beat.
        EXPECT_LT(link_ticks.count, 2000 / (4 * LINK_TICK_MS)) << "the link ticks as if the line were silent";
    }
    EXPECT_EQ(c.taken(state), taken_by_the_run) << "the ended run went on";
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// ---- A photometry Read that a hang-up cuts short ----

// The Read of a second sample is cut by a hang-up after its second wavelength: its row goes, and
// the batch saved then holds the first sample's row alone. With the port opened on the instrument
// again, the batch loaded and a third sample read, that sample's row holds its readings alone.
class PhotometryHangUpTest : public SimulatorOnPtyFixture<> {
protected:
    frmPhotometry* photometry() const
    {
        return qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry"));
    }
    bool run_over() const { return photometry() && !photometry()->run_active() && main->toolbar_button_enabled(3); }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c <= 3; ++c)
            cells << photometry()->fgdData->text(r, c);
        return cells;
    }
};

TEST_F(PhotometryHangUpTest, TheCutRowGoesAndTheNextSampleReadFillsARowOfItsOwn)
{
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 3;
    p.wavelength[0] = 450;
    p.wavelength[1] = 550;
    p.wavelength[2] = 650;
    p.cycle_number = 1;
    ASSERT_NO_FATAL_FAILURE(on_line_with(FUNC_PHOTOMETRY));
    main->show();
    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    ASSERT_TRUE(spin_until([&] { return p.reading_count == 3 && run_over(); }, kPatientMs)) << "the Read never ended";
    const QStringList first = row(1);
    EXPECT_EQ(first[0], " 1  V");
    EXPECT_NEAR(val(first[2]), 1.2, 0.002);  // the band at 550 nm

    QTimer killer;
    QObject::connect(&killer, &QTimer::timeout, [&] {
        if (p.reading_count == 5 && sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(3000);
        }
    });
    killer.start(1);
    prompts.expect("was closed: the device hung up");
    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    ASSERT_TRUE(spin_until([&] { return !prompts.shown().empty() && run_over(); }, kPatientMs))
        << "the hang-up was not told";
    killer.stop();
    EXPECT_EQ(p.reading_count, 3);
    EXPECT_EQ(row(1), first);
    EXPECT_EQ(row(2), QStringList({"", "", "", ""}));
    EXPECT_EQ(main->panel_text(2), "");

    prompts.expect_input("batch name", QStringLiteral("cut"));
    main->menu_action("mnuFileSaveD")->trigger();
    const Recordset saved =
        open_recordset(QStringLiteral("SELECT COUNT(*) FROM data WHERE BatchName='cut' AND ParaType='D'"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value(0, 0).toInt(), 3);

    // The instrument again, with the third sample in the beam: the same absorbance everywhere.
    ASSERT_NO_FATAL_FAILURE(start(second_sim, {"--sample", "standards", "--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(control("standard 4"));  // 0.400 A
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->sbStatusBar_PanelClick(5); }));
    main->select_function(FUNC_PHOTOMETRY);
    ModalHandler port_dialog;
    port_dialog = set_modal_handler([&](QDialog* dialog) {
        return qobject_cast<DlgLoadData*>(dialog) ? pick_batch("cut")(dialog) : port_dialog(dialog);
    });
    main->menu_action("mnuFileOpenD")->trigger();
    set_modal_handler(port_dialog);
    ASSERT_EQ(p.reading_count, 3);
    ASSERT_EQ(row(1), first);

    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    ASSERT_TRUE(spin_until([&] { return p.reading_count == 6 && run_over(); }, kPatientMs)) << "the Read never ended";
    EXPECT_EQ(row(1), first);
    EXPECT_EQ(row(2)[0], " 2  V");
    for (int c = 1; c <= 3; ++c)
        EXPECT_NEAR(val(row(2)[c]), 0.4, 0.002) << c;
    EXPECT_EQ(row(3), QStringList({"", "", "", ""}));
}

// ---- A start-up that stops for good ----

const QString kZeroSearchFailed = QStringLiteral(
    "Zero searching failed, please check light source or sample compartment, then execute Taviro UV-Vis again.");

// Photometry holds three rows when the operator opens the port again (Setting > "Set com port",
// "Port open") on an instrument whose zero search fails: the start-up stops for good with its
// warning.
class StoppedStartupTest : public PhotometryHangUpTest {
protected:
    void SetUp() override
    {
        PhotometryHangUpTest::SetUp();
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = 1;
        p.wavelength[0] = 550;
        p.cycle_number = 1;
    }

    // The toolbar button `position` (2 Zero, 3 Read) clicked, and its row read to the end.
    void one_row(int position)
    {
        const int before = state.photometry_state.reading_count;
        ASSERT_NO_FATAL_FAILURE(click_tool(position));
        ASSERT_TRUE(spin_until([&] { return state.photometry_state.reading_count == before + 1 && run_over(); },
                               kPatientMs))
            << "the row was never read";
    }

    // Function > Photometry, three rows read with the sample in the beam, then the port opened
    // again from the Setting menu on an instrument whose zero search fails, up to its warning.
    void three_rows_then_a_stopped_start_up()
    {
        ASSERT_NO_FATAL_FAILURE(start(sim, {"--control", control_path, "--log", log}));
        ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
        main->show();
        main->menu_action("mnuFuncPhotometry")->trigger();  // its setup dialog cancelled
        ASSERT_EQ(state.current_function, FUNC_PHOTOMETRY);
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(one_row(3));
        table = grid_rows(*photometry()->fgdData, 4);
        ASSERT_TRUE(QString(table[4]).remove('|').isEmpty()) << table[4].toStdString();
        toolbar = toolbar_snapshot(*main);
        batch = save_data_through_menu(*main, state, prompts, "before");

        ASSERT_NO_FATAL_FAILURE(control("zero-search fail"));
        prompts.expect(kZeroSearchFailed);
        main->menu_action("mnuSetComPort")->trigger();
        ASSERT_TRUE(spin_until([&] { return prompts.unmet().isEmpty(); }, kPatientMs))
            << "no warning: " << main->panel_text(6).toStdString();
        ASSERT_EQ(state.current_function, FUNC_PHOTOMETRY);
        for (int position = 1; position <= 16; ++position)
            ASSERT_FALSE(main->toolbar_button_enabled(position)) << position;
    }

    const QString log = fresh_folder("stopped") + "/commands.log";
    QStringList table;  // the grid's head and rows 1 to 4 before the zero search failed
    ToolbarSnapshot toolbar;  // as it was then
    QStringList batch;  // the rows File > Save data stored then
};

// File > Save data, Data export, Report preview, Print and Exit serve the window's rows, and
// nothing more goes to the instrument: the zero search it failed stays the last command it
// received after each of them, and no live reading comes back into panel 2.
TEST_F(StoppedStartupTest, TheFileMenuServesTheWindowAndNothingMoreGoesOut)
{
    ASSERT_NO_FATAL_FAILURE(three_rows_then_a_stopped_start_up());
    pass_own_time(500);  // the last commands reach the simulator's log
    const QStringList logged = logged_commands(log);
    ASSERT_GE(logged.size(), 2);
    ASSERT_EQ(logged.mid(logged.size() - 2).join(" | ").toStdString(), "01 | 03")
        << "the start-up went on after the warning";
    main->set_panel_text(2, "");
    // The program runs on a while after the command, as the operator would leave it.
    const auto nothing_sent_after = [&](const char* command) {
        pass_own_time(500);
        EXPECT_EQ(logged_commands(log).mid(logged.size()).join(" | ").toStdString(), "") << "sent after " << command;
    };

    EXPECT_EQ(save_data_through_menu(*main, state, prompts, "kept"), batch);
    nothing_sent_after("Save data");

    prompts.expect_input("Key in a file name", QStringLiteral("stopped"));
    prompts.expect("File export to Excel completed.");
    main->menu_action("mnuFileExport")->trigger();
    nothing_sent_after("Data export");
    const PythonRun sheet = read_data_sheet_rows(data_path("stopped.xlsx"));
    ASSERT_TRUE(sheet.finished) << sheet.errors;
    EXPECT_EQ(sheet.lines.mid(0, 4).join('\n').toStdString(), table.mid(0, 4).join('\n').toStdString()) << sheet.errors;

    const QString first_reading = table[1].split('|')[1];
    EXPECT_TRUE(report_preview_texts(*main).contains(first_reading));
    nothing_sent_after("Report preview");
    const QString pdf = fresh_folder("stopped") + "/report.pdf";
    {
        PdfPrintTarget target(pdf);
        set_print_target(&target);
        main->menu_action("mnuFilePrint")->trigger();
        set_print_target(nullptr);
    }
    EXPECT_TRUE(pdf_text(pdf).contains(first_reading));
    nothing_sent_after("Print");
    EXPECT_EQ(main->panel_text(2).toStdString(), "") << "the live reading came back";

    main->menu_action("mnuFileExit")->trigger();
    nothing_sent_after("Exit");
}

// The instrument is unplugged (the hang-up gives the menus back) and another plugged in; "Port
// open" from the Setting menu again clears the stop: the window has its own toolbar back, File >
// Save data asks the instrument for readiness and the reading again as on any line, the live
// reading comes back into panel 2, and its Zero and Read measure on into the kept table.
TEST_F(StoppedStartupTest, ThePortOpenedOnAnotherInstrumentGivesTheWindowItsToolbarBack)
{
    ASSERT_NO_FATAL_FAILURE(three_rows_then_a_stopped_start_up());
    prompts.expect("was closed: the device hung up");
    sim.kill();
    sim.waitForFinished(3000);
    ASSERT_TRUE(spin_until([&] { return !main->port_open() && prompts.unmet().isEmpty(); }, kPatientMs))
        << "the hang-up was not heard";
    const QString second_log = fresh_folder("stopped-again") + "/commands.log";
    ASSERT_NO_FATAL_FAILURE(start(second_sim, {"--control", control_path, "--log", second_log}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->menu_action("mnuSetComPort")->trigger(); }));
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    EXPECT_EQ(toolbar_snapshot(*main), toolbar);
    EXPECT_FALSE(state.measuring);

    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());  // the start-up's own go-to read is logged

    const qsizetype sent = logged_commands(second_log).size();
    EXPECT_EQ(save_data_through_menu(*main, state, prompts, "again"), batch);
    // The readiness query, then a go-to read after it.
    const auto asked_again = [&] {
        const QStringList after = logged_commands(second_log).mid(sent);
        const qsizetype query = after.indexOf("78");
        return query >= 0 && !after.mid(query + 1).filter(QRegularExpression("^06 ")).isEmpty();
    };
    ASSERT_TRUE(spin_until(asked_again, kPatientMs))
        << "sent after Save data: " << logged_commands(second_log).mid(sent).join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());

    // A Zero with the blank in the beam takes a row of its own, then a Read of the sample.
    ASSERT_NO_FATAL_FAILURE(control("sample blank"));
    ASSERT_NO_FATAL_FAILURE(one_row(2));
    ASSERT_NO_FATAL_FAILURE(control("sample bands"));
    ASSERT_NO_FATAL_FAILURE(one_row(3));
    const QStringList now = grid_rows(*photometry()->fgdData, 6);
    EXPECT_EQ(now.mid(0, 4).join('\n').toStdString(), table.mid(0, 4).join('\n').toStdString());
    EXPECT_NEAR(val(row(4)[1]), 0.0, 0.002) << row(4).join('|').toStdString();
    EXPECT_EQ(row(5)[0], " 5  V");
    EXPECT_NEAR(val(row(5)[1]), 1.2, 0.002) << row(5).join('|').toStdString();  // the band at 550 nm
    EXPECT_TRUE(QString(now[6]).remove('|').isEmpty()) << now[6].toStdString();
}

// ---- A window's results through a hang-up and the port opened again ----

struct ReopenCase {
    FunctionCase function;
    bool instrument_back;  // a new simulator on the line; otherwise the port does not open
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.function.name << (c.instrument_back ? "Back" : "Gone"); }

const ReopenCase reopen_cases[] = {
    {kFunctionCases[0], true},  {kFunctionCases[0], false}, {kFunctionCases[1], false}, {kFunctionCases[2], true},
    {kFunctionCases[3], false}, {kFunctionCases[4], true},  {kFunctionCases[5], false}, {kFunctionCases[6], true},
};

// The line hangs up under a function's window that holds a run, and the operator opens the port
// again (Setting > "Set com port", "Port open"), on the instrument again or while it is still
// gone, so the port does not open. Either way the window's function and its toolbar come back,
// and File > Save data stores what the window held before the hang-up; the batch loads back.
class ReopenAfterHangUpTest : public SimulatorOnPty<ReopenCase> {
protected:
    void SetUp() override
    {
        SimulatorOnPtyFixture::SetUp();
        state.photometry_state.cycle_number = 1;  // a Read of one row
    }
    bool idle() const
    {
        return !state.measuring && main->toolbar_button_enabled(3) && !state.pending_zero.pending;
    }
    // Zero with the blank, then Read of the sample, stopped once it took something where it
    // runs on (unless its run goes on to its end).
    void run_once(const FunctionCase& f)
    {
        ASSERT_NO_FATAL_FAILURE(control("sample blank"));
        ASSERT_NO_FATAL_FAILURE(click_tool(2));
        ASSERT_TRUE(spin_until([&] { return idle(); }, kPatientMs)) << "the Zero did not end";
        ASSERT_NO_FATAL_FAILURE(control("sample bands"));
        const int before = f.taken(state);
        ASSERT_NO_FATAL_FAILURE(click_tool(3));
        ASSERT_TRUE(spin_until([&] { return f.taken(state) > before; }, kPatientMs)) << "the Read took nothing";
        if (main->toolbar_button_enabled(4) && !f.whole_run) {
            ASSERT_NO_FATAL_FAILURE(click_tool(4));
        }
        ASSERT_TRUE(spin_until([&] { return idle(); }, kPatientMs)) << "the run did not end";
    }
    QStringList saved_now(const QString& name) { return save_data_through_menu(*main, state, prompts, name); }
};

TEST_P(ReopenAfterHangUpTest, TheWindowsFunctionAndItsResultsStay)
{
    const ReopenCase& c = GetParam();
    const FunctionCase& f = c.function;
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->show();
    f.prepare(state);
    main->select_function(f.code);
    ASSERT_EQ(state.current_function, f.code);
    ASSERT_NO_FATAL_FAILURE(run_once(f));
    const QStringList before = saved_now("before");
    const ToolbarSnapshot toolbar = toolbar_snapshot(*main);

    prompts.expect("was closed: the device hung up");
    sim.kill();
    sim.waitForFinished(3000);
    ASSERT_TRUE(spin_until([&] { return !main->port_open(); }, kPatientMs)) << "the hang-up was not heard";
    if (c.instrument_back) {
        ASSERT_NO_FATAL_FAILURE(start(second_sim));
        ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->menu_action("mnuSetComPort")->trigger(); }));
    } else {
        // The device is gone as an unplugged adapter's is; a link left to the freed terminal
        // could reach another test's simulator.
        QFile::remove(tty);
        prompts.expect("");  // the system's reason the port did not open
        main->menu_action("mnuSetComPort")->trigger();
        ASSERT_FALSE(main->port_open());
    }
    EXPECT_TRUE(prompts.unmet().isEmpty()) << prompts.unmet().join(" | ").toStdString();
    EXPECT_EQ(state.current_function, f.code);
    EXPECT_EQ(toolbar_snapshot(*main), toolbar);
    EXPECT_FALSE(state.measuring);

    const QStringList kept = saved_now("kept");
    EXPECT_EQ(kept.join('\n').toStdString(), before.join('\n').toStdString());
    if (kept.isEmpty())
        return;
    prompts.allow("Please press RUN to read samples!");
    ModalHandler previous;
    previous = set_modal_handler([&](QDialog* dialog) {
        return qobject_cast<DlgLoadData*>(dialog) ? pick_batch("kept")(dialog) : previous(dialog);
    });
    main->menu_action("mnuFileOpenD")->trigger();
    set_modal_handler(previous);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    EXPECT_EQ(state.current_function, f.code);
    EXPECT_FALSE(function_module(state, f.code)->data_empty(state)) << "the batch did not load";
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, ReopenAfterHangUpTest, ::testing::ValuesIn(reopen_cases),
                         [](const auto& info) {
                             return std::string(info.param.function.name) + (info.param.instrument_back ? "Back" : "Gone");
                         });

// ---- A zero that goes wrong on the line ----

struct LineZeroCase {
    const char* name;
    int16_t function;
    const char* control;  // the simulator's control line before the Zero; empty: none
    bool hang_up;         // the simulator is killed once the Zero is `midway`
    std::function<bool(const SharedState&)> midway = [](const SharedState& s) { return s.pending_zero.pending; };
    // The Zero has ended, however.
    std::function<bool(const SharedState&)> ended = [](const SharedState& s) { return !s.pending_zero.pending; };
};

void PrintTo(const LineZeroCase& c, std::ostream* os) { *os << c.name; }

bool photometry_zero_midway(const SharedState& s)
{
    return s.photometry_state.zeroing && s.photometry_state.reading_count >= 1;
}
bool photometry_zero_ended(const SharedState& s) { return !s.photometry_state.zeroing; }
bool baseline_midway(const SharedState& s)
{
    return !s.spectrum_state.sample_scan && s.spectrum_state.received_points >= 5;
}
bool baseline_ended(const SharedState& s) { return !s.measuring; }

const LineZeroCase line_zero_cases[] = {
    {"KineticReplyLost", FUNC_KINETIC, "lose 51", false},
    {"KineticReplyGarbled", FUNC_KINETIC, "garble 51", false},
    {"KineticHangUp", FUNC_KINETIC, "", true},
    {"TimescanFixedSpanHangUp", FUNC_TIMESCAN, "", true},
    {"TimescanFixedIntervalHangUp", FUNC_TIMESCAN2, "", true},
    {"QuantitationHangUp", FUNC_QUANTITATIVE, "", true},
    {"ProteinHangUp", FUNC_PROTEIN, "", true},
    {"PhotometryHangUp", FUNC_PHOTOMETRY, "", true, photometry_zero_midway, photometry_zero_ended},
    {"SpectrumBaselineHangUp", FUNC_SPECTRUM, "", true, baseline_midway, baseline_ended},
};

// Each function's Zero over the pseudo-terminal, its toolbar button clicked: the zero reply lost
// or garbled on the line, or the line gone while the Zero waits. The Zero ends with one box,
// stores nothing, and the whole toolbar is as a Zero's end leaves it.
class LineZeroTest : public SimulatorOnPty<LineZeroCase> {};

TEST_P(LineZeroTest, TheZeroEndsWithOneBoxAndTheToolbarOfItsEnd)
{
    const LineZeroCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->show();
    main->select_function(c.function);
    ASSERT_EQ(state.current_function, c.function);

    // A Zero that takes its reference: the toolbar as a Zero's end gives it.
    ASSERT_NO_FATAL_FAILURE(click_tool(2));
    ASSERT_TRUE(spin_until([&] { return c.ended(state) && main->toolbar_button_enabled(3); }, kPatientMs))
        << "the Zero never ended";
    const ToolbarSnapshot after_zero = toolbar_snapshot(*main);
    const auto references = state.reference_signal;
    const auto baseline = state.spectra[0];
    const auto darks = state.band_dark;

    if (*c.control) {
        ASSERT_NO_FATAL_FAILURE(control(c.control));
        spin_until([] { return false; }, 200);  // the simulator has read it
    }
    const QString box = c.hang_up ? QStringLiteral("was closed: the device hung up")
                                  : kNotConfirmed;
    prompts.expect(box);
    QString panel2_under_box = QStringLiteral("(no box)");
    prompts.while_shown = [&](const RecordedPrompt&) { panel2_under_box = main->panel_text(2); };
    QTimer killer;
    if (c.hang_up) {
        QObject::connect(&killer, &QTimer::timeout, [&] {
            if (c.midway(state) && sim.state() != QProcess::NotRunning) {
                sim.kill();
                sim.waitForFinished(3000);
            }
        });
        killer.start(1);
    }
    ASSERT_NO_FATAL_FAILURE(click_tool(2));
    ASSERT_TRUE(spin_until([&] { return !prompts.shown().empty() && c.ended(state); }, kPatientMs))
        << "the Zero still waits: " << main->panel_text(6).toStdString();
    killer.stop();
    spin_until([] { return false; }, 500);
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(toolbar_snapshot(*main), after_zero);
    EXPECT_EQ(state.reference_signal, references);
    EXPECT_EQ(state.spectra[0], baseline);
    EXPECT_EQ(state.band_dark, darks);
    EXPECT_EQ(panel2_under_box, "") << "the Zero's 0.000A stood as a reading";
}

INSTANTIATE_TEST_SUITE_P(OnTheLine, LineZeroTest, ::testing::ValuesIn(line_zero_cases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Functions, SilencedRunTest, ::testing::ValuesIn(silenced_run_cases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(LineGoes, HangUpTest, ::testing::ValuesIn(hang_up_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test

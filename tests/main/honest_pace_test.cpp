// An instrument at its own pace, as slow as one that measures each point as it goes: the start-up
// with its full baseline, wide scans at each speed, a bandwidth run, long moves of the drive and a
// long zero-position search all complete with no box, through the operator's own routes. A step
// that stops moving on still ends ten seconds after its last move, with panel 1 where the drive
// was sent.
#include "system_fixture.h"
#include "link_texts.h"

#include "core/database_access.h"
#include "core/format.h"
#include "link/protocol.h"
#include "main/dlgSystem.h"
#include "main/frmLambda.h"
#include "main/frmPortSet.h"
#include "main/frmVerify.h"

#include <QComboBox>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace taviro::test {
namespace {

// The instrument's reading period, in ms: one point per reading is its quickest honest pace.
constexpr double kPeriodMs = 50.53;
// Simulated time no honest step below comes near: a test that runs into it found a step that
// never ended.
constexpr double kHourMs = 3600.0 * 1000;

class HonestPace : public SystemFixture {
protected:
    HonestPace() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
        // The wait window waits as long as the instrument moves on.
        main->link().set_wait_runner([this](const WaitSpec& wait) { return run(wait.done, kHourMs); });
    }

    sim::Instrument& instrument() { return sim->instrument(); }
    double now() { return instrument().now_ms(); }
    void pass(double ms) { run([] { return false; }, ms); }
    bool no_box() const { return prompts.shown().empty(); }
    QString boxes() const { return prompts.texts().join(" | "); }

    int stored_baseline_rows() const
    {
        const Recordset rs = open_recordset("SELECT COUNT(*) FROM system WHERE ParaName LIKE 'BL%'", {});
        return rs.ok() && !rs.eof() ? rs.value(0, 0).toInt() : -1;
    }

    // The drive sent to `nm` at the simulator's quick pace, and there.
    void drive_to(int nm)
    {
        const double speed = instrument().move_ms_per_nm();
        instrument().set_move_ms_per_nm(sim::Instrument::default_move_ms_per_nm);
        set_target_wavelength(state, nm);
        main->send_message(CMD_GOTO_READ);
        ASSERT_TRUE(run([&] { return instrument().position_nm() == nm; }, 5000));
        pass(20 * kPeriodMs);
        instrument().set_move_ms_per_nm(speed);
    }

    // The spectrum window from the Function menu, its dialog accepted with the range and speed.
    void open_spectrum(int from, int to, int speed)
    {
        SpectrumState& s = state.spectrum_state;
        s.start_wavelength = from;
        s.stop_wavelength = to;
        s.scan_speed = int16_t(speed);
        modal_answer = [](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgSpectrum*>(dialog))
                setup->cmdOk->click();
            return dialog->result();
        };
        main->select_function(FUNC_SPECTRUM);
        modal_answer = nullptr;
        ASSERT_EQ(state.current_function, FUNC_SPECTRUM);
    }
};

// A first start on an instrument: no baseline stored, so the start-up searches the zero position
// (half a minute at this drive's speed), reads the dark signals and the gain table one reading
// apart, and scans the full baseline at one point per reading (40 s). It ends on line at the
// preset wavelength with all 791 points stored, and no box.
TEST_F(HonestPace, AFirstStartScansAndStoresTheFullBaseline)
{
    main->close_port();
    state.default_wavelength = 500;
    state.baseline_missing = true;
    state.spectra[0].fill(0);
    state.reference_signal.fill(0);
    instrument().set_speed_paced(true);
    instrument().set_zero_search_ms(30000);
    state.com_port = 1;
    main->port_dialog().Form_Activate();
    main->port_dialog().cmdPortOpen_Click();
    main->link().stop_timer();  // the test ticks the link itself
    const double start = now();
    ASSERT_TRUE(run([&] { return state.current_function == FUNC_IDLE && commands().contains("06 01 f4"); }, kHourMs))
        << "panel 6: " << main->panel_text(6).toStdString() << "; boxes: " << boxes().toStdString()
        << "; sent: " << commands().join(" | ").toStdString() << "; function " << state.current_function;
    EXPECT_GE(now() - start, 30000 + 791 * kPeriodMs) << "the instrument was quicker than asked";
    EXPECT_TRUE(no_box()) << boxes().toStdString();
    EXPECT_EQ(stored_baseline_rows(), 791);
    EXPECT_FALSE(state.baseline_missing);
    EXPECT_EQ(main->panel_text(4), "On-line");
    pass(20000);
    EXPECT_TRUE(no_box()) << boxes().toStdString();
}

// System setup's zero search at a drive's own speed (half a minute), then its "Scan baseline" at a
// point every 100 ms (80 s): both answered, the baseline stored, no box.
TEST_F(HonestPace, SystemSetupWaitsForTheSearchAndTheBaselineAtTheirPace)
{
    instrument().set_zero_search_ms(30000);
    instrument().set_point_ms(100);
    bool ran = false;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        if (!dlg)
            return 0;
        ran = true;
        dlg->cmdOption_Click(1);
        EXPECT_TRUE(run([dlg] { return dlg->cmdOk->isEnabled(); }, kHourMs)) << "the search was never answered";
        EXPECT_FALSE(state.zero_search_failed);
        state.spectra[0].fill(0.0);
        const double start = now();
        dlg->cmdOption_Click(2);
        EXPECT_TRUE(run([dlg] { return dlg->cmdOk->isEnabled(); }, kHourMs)) << "the scan was never answered";
        EXPECT_GE(now() - start, 791 * 100.0);
        EXPECT_EQ(stored_baseline_rows(), 791);
        EXPECT_DOUBLE_EQ(state.spectra[0][180], instrument().optics().blank_signal(500));
        EXPECT_TRUE(no_box()) << boxes().toStdString();
        dlg->cmdOk_Click();
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    modal_answer = nullptr;
    ASSERT_TRUE(ran);
    pass(20000);
    EXPECT_TRUE(no_box()) << boxes().toStdString();
}

// A zero search that outlasts the minute it is allowed is told once, as silence, at the minute.
TEST_F(HonestPace, AZeroSearchPastItsMinuteIsToldAtTheMinute)
{
    instrument().set_zero_search_ms(90000);
    double told_after = -1;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgSystem*>(d);
        if (!dlg)
            return 0;
        prompts.expect(kNoAnswer);
        dlg->cmdOption_Click(1);
        const double start = now();
        EXPECT_TRUE(run([&] { return !no_box(); }, kHourMs));
        told_after = now() - start;
        EXPECT_TRUE(run([dlg] { return dlg->cmdOk->isEnabled(); }, 1000));
        dlg->cmdOk_Click();
        return 1;
    };
    main->mnuFuncSysSetup_Click();
    modal_answer = nullptr;
    EXPECT_GE(told_after, kZeroSearchMs - 2 * LINK_TICK_MS);
    EXPECT_LE(told_after, kZeroSearchMs + 4 * LINK_TICK_MS);
    EXPECT_EQ(prompts.shown().size(), 1u) << boxes().toStdString();
}

// A range scan at its instrument's pace, as the toolbar's Read starts it.
struct ScanCase {
    const char* name;
    int from, to;
    int speed;        // the dialog's "Scan speed": 0 High, 1 Normal, 2 Low
    double point_ms;  // 0: the pace the speed gives (one, two or four readings a point)
    bool end = true;  // the instrument ends the scan with its end reply
    bool baseline = false;  // the toolbar's Zero: a baseline scan
};
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

const ScanCase kScans[] = {
    {"HighOneReadingAPoint", 400, 800, 0, 0},
    {"LowFourReadingsAPoint", 400, 800, 2, 0},
    {"OneSecondAPoint", 400, 440, 1, 1000},
    {"NoEndAfterTheLastPoint", 400, 800, 0, 0, false},
    {"BaselineNoEndAfterTheLastPoint", 400, 800, 1, 0, false, true},
};

class HonestScan : public HonestPace, public ::testing::WithParamInterface<ScanCase> {};

// Every point comes and is kept, the curve (or the baseline) with them, and nothing is told, then
// or later: a scan is done with its last point, whether or not an end reply follows it.
TEST_P(HonestScan, KeepsEveryPointAndTellsNothing)
{
    const ScanCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open_spectrum(c.from, c.to, c.speed));
    instrument().set_speed_paced(c.point_ms == 0);
    instrument().set_point_ms(c.point_ms);
    instrument().set_range_end(c.end);
    const int points = (c.to + 10) - (c.from - 10) + 1;  // the scan reaches 10 nm past each end
    const int curves = c.baseline ? 0 : 1;
    if (c.baseline)
        state.spectra[0].fill(0);
    const double start = now();
    click_tool(c.baseline ? "Zero" : "Read");
    ASSERT_TRUE(run([&] { return state.spectrum_state.received_points > 0 && toolbar_idle(); }, kHourMs))
        << "boxes: " << boxes().toStdString();
    const double per_point = c.point_ms > 0 ? c.point_ms : kPeriodMs * (c.speed == 2 ? 4 : c.speed == 1 ? 2 : 1);
    EXPECT_GE(now() - start, points * per_point) << "the instrument was quicker than asked";
    EXPECT_EQ(state.spectrum_state.received_points, points);
    EXPECT_EQ(state.spectrum_state.curve_count, curves);
    EXPECT_TRUE(no_box()) << boxes().toStdString();
    if (c.baseline) {
        EXPECT_DOUBLE_EQ(state.spectra[0][600 - kGridFirstNm], instrument().optics().blank_signal(600));
    } else if (c.to >= 600) {
        EXPECT_NEAR(state.spectra[1][600 - kGridFirstNm], instrument().true_absorbance(600), 0.01);
    }
    pass(3 * kStillMs);
    EXPECT_TRUE(no_box()) << boxes().toStdString();
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_EQ(state.spectrum_state.curve_count, curves);
}

INSTANTIATE_TEST_SUITE_P(Speeds, HonestScan, ::testing::ValuesIn(kScans),
                         [](const auto& info) { return std::string(info.param.name); });

// One verdict per scan: a scan given up on is not kept, what the box says and what the window keeps
// agree, and what comes of it late brings no second box.
struct VerdictCase {
    const char* name;
    void (*fault)(sim::Instrument&);
    bool end;            // the instrument sends its end reply after the last point
    const char* box;     // the one box
    double told_within;  // ms after the Read, simulated
};
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

const VerdictCase kVerdicts[] = {
    // A point garbled: the scan's last point tells it, with or without an end reply after it.
    {"DamagedPointNoEnd", [](sim::Instrument& i) { i.garble_next(REPLY_SAMPLE_POINT, 0xEE, 20); }, false,
     "The scan was incomplete and was not kept. Please scan again.", 5000},
    {"DamagedPointAndEnd", [](sim::Instrument& i) { i.garble_next(REPLY_SAMPLE_POINT, 0xEE, 20); }, true,
     "The scan was incomplete and was not kept. Please scan again.", 5000},
    // A point stopped in its middle for twelve seconds: told at ten, and the rest of the scan that
    // comes after it, its end too, changes nothing.
    {"PointStoppedInItsMiddle", [](sim::Instrument& i) { i.pause_next(REPLY_SAMPLE_POINT, 3, 12000, 20); }, true,
     "The instrument's last reply stopped short", 12000},
};

class ScanVerdict : public HonestPace, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(ScanVerdict, AScanGivenUpOnIsNotKeptAndToldOnce)
{
    const VerdictCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open_spectrum(480, 520, 0));
    instrument().set_speed_paced(true);
    instrument().set_range_end(c.end);
    c.fault(instrument());
    prompts.expect(QString::fromLatin1(c.box));
    const double start = now();
    click_tool("Read");
    ASSERT_TRUE(run([&] { return !no_box(); }, kHourMs));
    EXPECT_LE(now() - start, c.told_within);
    pass(3 * kStillMs);
    EXPECT_EQ(prompts.shown().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(state.spectrum_state.curve_count, 0) << "a scan given up on was kept";
    EXPECT_TRUE(toolbar_idle());
}

INSTANTIATE_TEST_SUITE_P(Faults, ScanVerdict, ::testing::ValuesIn(kVerdicts),
                         [](const auto& info) { return std::string(info.param.name); });

// The bandwidth verification at a point a second: all 79 points, the line's width, no box.
TEST_F(HonestPace, ABandwidthRunAtAPointASecondIsMeasuredWhole)
{
    instrument().set_point_ms(1000);
    main->mnuFuncSysVerify_Click();
    auto* window = qobject_cast<frmVerify*>(main->forms().loaded("frmVerify"));
    ASSERT_NE(window, nullptr);
    const double start = now();
    main->tbToolBar_ButtonClick("Read");
    ASSERT_TRUE(run([&] { return state.verify_state.point_index >= 79 && !main->link().wait_window_shown(); },
                    kHourMs))
        << boxes().toStdString();
    EXPECT_GE(now() - start, 79 * 1000.0);
    ASSERT_TRUE(window->last_result().width_nm.has_value());
    EXPECT_NEAR(*window->last_result().width_nm, 2.00, 0.01);
    pass(2 * kStillMs);
    EXPECT_TRUE(no_box()) << boxes().toStdString();
}

class HonestMove : public HonestPace, public ::testing::WithParamInterface<FunctionCase> {};

// Each function's Zero and Read with the drive half a minute from where they send it: the drive
// reports positions nearer the target all the way, and the run completes with no box.
TEST_P(HonestMove, AZeroAndAReadHalfAMinuteAwayComplete)
{
    const FunctionCase& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(open_function(f));
    ASSERT_NO_FATAL_FAILURE(drive_to(1100));
    // 60 ms a nm: 36 s from 1100 nm to 500 nm.
    instrument().set_move_ms_per_nm(60);
    control("sample blank");
    const double start = now();
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return toolbar_idle(); }, kHourMs)) << "the Zero did not end: " << boxes().toStdString();
    EXPECT_GE(now() - start, 30000) << "the drive was quicker than asked";
    EXPECT_TRUE(no_box()) << boxes().toStdString();
    ASSERT_NO_FATAL_FAILURE(drive_to(1100));
    control("sample bands");
    const int before = f.taken(state);
    click_tool("Read");
    ASSERT_TRUE(run([&] { return f.taken(state) > before; }, kHourMs)) << "the Read took nothing: "
                                                                         << boxes().toStdString();
    if (offered("Stop") && !f.whole_run)
        click_tool("Stop");
    ASSERT_TRUE(run([&] { return toolbar_idle(); }, kHourMs)) << "the run did not end";
    EXPECT_TRUE(no_box()) << boxes().toStdString();
    EXPECT_EQ(main->panel_text(4), "On-line");
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, HonestMove, ::testing::ValuesIn(kFunctionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The go-to-wavelength window's Goto over the drive's whole range at half a minute: the live
// reading of the new wavelength follows, panel 1 shows it, and no box comes.
TEST_F(HonestPace, TheLambdaWindowsGotoOverTheWholeRangeCompletes)
{
    ASSERT_NO_FATAL_FAILURE(drive_to(330));
    instrument().set_move_ms_per_nm(30000.0 / 770);
    bool used = false;
    modal_answer = [&](QDialog* dialog) {
        auto* w = qobject_cast<frmLambda*>(dialog);
        if (!w)
            return 0;
        used = true;
        w->cmbInst->setEditText(QStringLiteral("1100"));
        w->cmdLambda[0]->click();
        const double start = now();
        EXPECT_TRUE(run([&] { return instrument().position_nm() == 1100 && main->panel_text(2).endsWith("A"); },
                        kHourMs));
        main->set_panel_text(2, QString());
        EXPECT_TRUE(run([&] { return main->panel_text(2).endsWith("A"); }, kHourMs));
        EXPECT_GE(now() - start, 30000);
        w->cmdLambda[3]->click();
        return dialog->result();
    };
    QTest::mouseClick(lambda_panel(), Qt::LeftButton);
    modal_answer = nullptr;
    ASSERT_TRUE(used);
    EXPECT_EQ(main->panel_text(1), "1100nm");
    pass(2 * kStillMs);
    EXPECT_TRUE(no_box()) << boxes().toStdString();
}

// The reply that ends the drive's move changed on the line into one more position of the drive.
// A Read's measure start so changed: the readings behind it still come, the Read completes with
// its row, no box, and panel 1 shows where the drive was sent, not the position (0 nm) the step
// never accepted. A Zero's dark value so changed: the readings come with no zero reply before
// them, so the Zero ends at once, told so.
struct MoveEndCase {
    const char* name;
    int function;  // index in kFunctionCases
    const char* fault;
    const char* tool;
    const char* box;  // nullptr: none
};
void PrintTo(const MoveEndCase& c, std::ostream* os) { *os << c.name; }

const MoveEndCase kMoveEnds[] = {
    {"MeasureStartOfARead", 0, "garble 187 119", "Read", nullptr},
    {"DarkValueOfAZero", 4, "garble 51 119", "Zero", "Zero failed: the instrument did not confirm the Zero"},
};

class MoveEndReadAsAPosition : public HonestPace, public ::testing::WithParamInterface<MoveEndCase> {};

TEST_P(MoveEndReadAsAPosition, EndsTheStepAtOnceWithPanelOneAtTheTarget)
{
    const MoveEndCase& c = GetParam();
    const FunctionCase& f = kFunctionCases[c.function];
    ASSERT_NO_FATAL_FAILURE(open_function(f));
    control("sample blank");
    control(c.fault);
    if (c.box)
        prompts.expect(QString::fromLatin1(c.box));
    const int before = f.taken(state);
    const double start = now();
    click_tool(c.tool);
    ASSERT_TRUE(run([&] { return toolbar_idle() && (c.box ? !no_box() : f.taken(state) > before); }, kHourMs));
    EXPECT_LE(now() - start, 5000) << "the step did not end long before a standstill's ten seconds";
    EXPECT_EQ(main->panel_text(1), format_number(state.target_wavelength_nm, "###0nm"));
    pass(2 * kStillMs);
    EXPECT_EQ(prompts.shown().size(), c.box ? 1u : 0u) << boxes().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Replies, MoveEndReadAsAPosition, ::testing::ValuesIn(kMoveEnds),
                         [](const auto& info) { return std::string(info.param.name); });

// The operator's own time is not the instrument's: while the batch name's input box waits for the
// operator (File > Save data, whose readiness query stops the instrument's reading), a quarter of a
// minute without a byte tells nothing, and the toolbar answers nothing under the box.
TEST_F(HonestPace, ABatchNameTakesTheOperatorsTimeNotTheInstruments)
{
    ASSERT_NO_FATAL_FAILURE(open_function(kFunctionCases[0]));
    control("sample blank");
    click_tool("Read");
    ASSERT_TRUE(run([&] { return state.photometry_state.reading_count > 0 && toolbar_idle(); }, kHourMs));
    qsizetype sent_under_the_box = -1;
    prompts.while_shown = [&](const RecordedPrompt& box) {
        if (!box.input)
            return;
        control("silent");
        const qsizetype before = commands().size();
        pass(5000);
        click_tool("Read");
        pass(10000);
        // The readiness queries the save asked for before the box are its own.
        sent_under_the_box = commands().mid(before).size() - commands().mid(before).count(QStringLiteral("78"));
        control("resume");
    };
    prompts.expect_input(QStringLiteral("Key in a batch name"), QStringLiteral("slow"));
    main->mnuFileSaveD_Click();
    prompts.while_shown = nullptr;
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    EXPECT_EQ(sent_under_the_box, 0) << "the toolbar's Read went out under the box";
    pass(5000);
    EXPECT_EQ(prompts.shown().size(), 1u) << boxes().toStdString();
    EXPECT_TRUE(main->panel_text(2).endsWith("A")) << "no live reading after the save";
}

// A step that stops moving on, in every function: a Read at a lamp level where a reading's high
// byte is the drive position's code, its first reading one byte short, so every reading behind it
// reads as a position of the drive that comes no nearer. The Read ends ten seconds after it last
// moved on, with the damaged replies' box, and panel 1 shows where the drive was sent.
class StandstillIn : public HonestPace, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(StandstillIn, EveryFunctionEndsTenSecondsAfterTheLastMove)
{
    const FunctionCase& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(open_function(f));
    control("sample blank");
    click_tool("Zero");
    ASSERT_TRUE(run([&] { return toolbar_idle(); }, kHourMs)) << "the Zero did not end";
    const int nm = state.target_wavelength_nm;
    const double signal = 0x7702a0;  // one byte off: a position of 672 nm
    const double lamp = (signal - sim::Optics::dark_at(nm)) / sim::Optics::lamp_signal(nm);
    control(QStringLiteral("lamp %1").arg(lamp, 0, 'f', 6));
    // The instrument's live reading stops, so the next reading it sends is the Read's first.
    control("silent");
    control("resume");
    control("hold 120");
    control("lose-byte 68 0");
    prompts.expect(kRepliesDamaged);
    const double start = now();
    click_tool("Read");
    ASSERT_TRUE(run([&] { return !no_box(); }, 3 * kStillMs)) << "the Read never ended";
    const double took = now() - start;
    EXPECT_GE(took, kStillMs) << "ended before it stood still for ten seconds";
    EXPECT_LE(took, kStillMs + 500) << "told later than ten seconds after its last move";
    EXPECT_EQ(main->panel_text(1), format_number(nm, "###0nm")) << "a position the Read did not accept";
    EXPECT_EQ(main->panel_text(6), "Stopped");
    control("hold 0");
    pass(2 * kStillMs);
    EXPECT_EQ(prompts.shown().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(main->panel_text(1), format_number(nm, "###0nm")) << "positions were taken after the Read ended";
}

// The functions whose Read sends the drive to a wavelength and reads there (the spectrum scans).
std::vector<FunctionCase> reading_functions()
{
    std::vector<FunctionCase> out;
    for (const FunctionCase& f : kFunctionCases)
        if (f.code != FUNC_SPECTRUM)
            out.push_back(f);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, StandstillIn, ::testing::ValuesIn(reading_functions()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test

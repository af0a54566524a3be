// The program through its windows, on the real serial backend, with the simulator program on a
// pseudo-terminal damaging the line: a reply's code garbled (every eleventh reply, or the next
// one of a kind changed into a chosen byte), a reply lost, one byte of a reply lost. At 489 nm
// the blank's signal has a reading's code for its high byte, so a stream read one byte off would
// look like readings; with the lamp turned down or up the high byte is another reply's code
// (a dark value's, a scan start's), so a stream read one byte off would look like those.
#include "simulator_on_pty.h"
#include "batch_rows.h"
#include "link_texts.h"
#include "machine_time.h"
#include "ticks.h"

#include "core/format.h"
#include "instrument-sim/optics.h"
#include "kinetic/frmKinetic.h"
#include "link/message_queue.h"
#include "link/protocol.h"
#include "link/step_bounds.h"
#include "photometry/frmPhotometry.h"
#include "platform/grid.h"
#include "spectrum/dlgSpectrum.h"

#include <QAction>
#include <QComboBox>
#include <algorithm>
#include <cmath>

namespace taviro::test {
namespace {

constexpr double kBlankNm = 489;

// The lamp level that puts the blank's signal at 489 nm at `signal`.
QString lamp_line_for(double signal)
{
    const double lamp = (signal - sim::Optics::dark_at(kBlankNm)) / sim::Optics::lamp_signal(kBlankNm);
    return QStringLiteral("lamp %1").arg(lamp, 0, 'f', 6);
}

// The lamp level that puts the blank's signal at 489 nm in the middle of `high`'s 65536 counts.
QString lamp_line(uint8_t high) { return lamp_line_for(high * 65536.0 + 32768.0); }

// The simulator with the blank in the beam and a control channel; the port opened through the
// port dialog, and the main window shown.
template <class Base>
class NoisyLine : public SimulatorOnPtyFixture<Base> {
protected:
    using Fixture = SimulatorOnPtyFixture<Base>;
    using Fixture::main;
    using Fixture::prompts;
    using Fixture::sim;
    using Fixture::state;

    void on_line()
    {
        ASSERT_NO_FATAL_FAILURE(this->start(sim, {"--sample", "blank", "--control", this->control_path}));
        ASSERT_NO_FATAL_FAILURE(this->open_on_line([&] { main->show_port_dialog(); }));
        main->show();
    }

    void control(const QString& line) { ASSERT_NO_FATAL_FAILURE(Fixture::control(qPrintable(line))); }

    // Photometry at 489 nm, one reading a row; its window.
    frmPhotometry* photometry()
    {
        PhotometryState& p = state.photometry_state;
        p.wavelength_count = 1;
        p.wavelength[0] = kBlankNm;
        p.cycle_number = 1;
        main->select_function(FUNC_PHOTOMETRY);
        return qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry"));
    }

    // Toolbar button `position` pressed; true once the window's run has ended with its toolbar
    // back, or a box was shown. No wait window opens meanwhile.
    ::testing::AssertionResult press_and_wait(int position, const std::function<bool()>& ended)
    {
        const std::size_t boxes = prompts.shown().size();
        this->click_tool(position);
        bool waited = false;
        const bool done = spin_until([&] {
            waited = waited || main->link().wait_window_shown();
            return (ended() && main->toolbar_button_enabled(3)) || prompts.shown().size() > boxes;
        }, kPatientMs);
        if (waited)
            return ::testing::AssertionFailure() << "a wait window opened";
        if (!done)
            return ::testing::AssertionFailure() << "the step never ended; panel 6: "
                                                 << main->panel_text(6).toStdString();
        return ::testing::AssertionSuccess();
    }
};

using GarbledLineTest = SimulatorOnPtyFixture<>;

// Twenty Reads of the blank, one row each: every row and every number panel 2 shows is the blank's
// absorbance, and each Read is heard to its end.
TEST_F(GarbledLineTest, EveryPhotometryRowIsATrueReadingAndTheProgramHearsToTheEnd)
{
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 1;
    p.wavelength[0] = kBlankNm;
    p.cycle_number = 1;
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--sample", "blank", "--garble", "11"}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->select_function(FUNC_PHOTOMETRY);
    main->show();
    auto* window = qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry"));
    ASSERT_NE(window, nullptr);

    QStringList panel2;
    const auto note_panel2 = [&] {
        const QString text = main->panel_text(2);
        if (!text.isEmpty() && !panel2.contains(text))
            panel2 << text;
    };
    constexpr int kReads = 20;
    for (int read = 1; read <= kReads; ++read) {
        SCOPED_TRACE(read);
        ASSERT_NO_FATAL_FAILURE(click_tool(3));
        ASSERT_TRUE(spin_until([&] {
            note_panel2();
            return p.reading_count == read && !window->run_active() && main->toolbar_button_enabled(3);
        }, kPatientMs)) << "the Read was not heard to its end";
    }
    for (int row = 1; row <= kReads; ++row) {
        const QString cell = window->fgdData->text(row, 1);
        EXPECT_FALSE(cell.isEmpty()) << row;
        EXPECT_NEAR(val(cell), 0.0, 0.0015) << "row " << row << ": " << cell.toStdString();
    }
    for (const QString& text : panel2)
        EXPECT_NEAR(val(text), 0.0, 0.0015) << "panel 2: " << text.toStdString();
    EXPECT_GT(main->link().unexpected_reply_count(), 0) << "nothing was garbled";
}

// A Read at 489 nm at a lamp level where a reading's high byte is the drive position's code, the
// line handing the bytes over as a USB adapter with a 120 ms latency does from the measure start
// on, so the measure start and the first readings come in one read whatever the machine's load:
// the first reading lost its code byte, and every reading behind it, one byte off, reads as a
// position of the drive (672 nm) twenty times a second. None of them moves the Read on: it ends
// ten seconds after its last move with the damaged-reply box, its toolbar and menus back, and
// panel 1 shows where the drive was sent and no longer follows the false positions; the next
// Read, the line whole again, reads the blank.
TEST_F(GarbledLineTest, AStreamOfFalsePositionsEndsTheReadTenSecondsAfterItLastMovedOn)
{
    PhotometryState& p = state.photometry_state;
    p.wavelength_count = 1;
    p.wavelength[0] = kBlankNm;
    p.cycle_number = 1;
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--sample", "blank", "--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->select_function(FUNC_PHOTOMETRY);
    main->show();
    auto* window = qobject_cast<frmPhotometry*>(main->forms().loaded("frmPhotometry"));
    ASSERT_NE(window, nullptr);
    // 0x7702a0: one byte off, a position of 672 nm.
    ASSERT_NO_FATAL_FAILURE(control(qPrintable(lamp_line_for(0x7702a0))));
    ASSERT_NO_FATAL_FAILURE(click_tool(2));
    ASSERT_TRUE(spin_until([&] { return !window->run_active() && main->toolbar_button_enabled(3); }, kPatientMs));
    ASSERT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();

    // The instrument stops its live reading, so the next reading it sends is the Read's first.
    ASSERT_NO_FATAL_FAILURE(control("silent"));
    ASSERT_NO_FATAL_FAILURE(control("resume"));
    ASSERT_NO_FATAL_FAILURE(control("hold 120 187"));
    ASSERT_NO_FATAL_FAILURE(control("lose-byte 68 0"));
    prompts.expect(kRepliesDamaged);
    const MachineTime since(sim.processId());
    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    const auto told = [&] { return !prompts.shown().empty(); };
    // The readiness query's exchange, then the Read's own step, still from its first reply on.
    const int grant = kStillMs + 20 * LINK_TICK_MS;
    if (since.measured()) {
        ASSERT_TRUE(wait_within_own(told, grant, since))
            << "no box after " << since.own_ms() << " ms of the program's own time (" << since.report()
            << "); panel 1 " << main->panel_text(1).toStdString() << ", panel 6 "
            << main->panel_text(6).toStdString();
    } else {
        MachineTime::note_unmeasured();
        ASSERT_TRUE(wait_within_beats(told, LINK_TICK_MS, grant / LINK_TICK_MS));
    }
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(main->panel_text(6), QStringLiteral("Stopped"));
    EXPECT_FALSE(window->run_active());
    EXPECT_TRUE(main->toolbar_button_enabled(3));
    EXPECT_TRUE(main->menu_action(QStringLiteral("mnuFile"))->isEnabled());
    EXPECT_EQ(main->panel_text(1), QStringLiteral("489nm")) << "panel 1 kept a position the step did not accept";
    spin_until([] { return false; }, 500);
    EXPECT_EQ(main->panel_text(1), QStringLiteral("489nm")) << "panel 1 still follows the false positions";

    ASSERT_NO_FATAL_FAILURE(control("hold 0"));
    const int before = p.reading_count;
    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    ASSERT_TRUE(spin_until([&] { return p.reading_count > before && !window->run_active(); }, kPatientMs))
        << "panel 6: " << main->panel_text(6).toStdString();
    EXPECT_NEAR(val(window->fgdData->text(p.reading_count, 1)), 0.0, 0.0015);
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
}

// One fault on the line while photometry zeroes and reads the blank, at a signal level whose
// high byte is another reply's code: the Zero and the Read each end, with their row or a box,
// the toolbar and menus back and no wait window opened; every row is the blank's, and File >
// Save data stores the window.
struct OneFault {
    const char* name;
    uint8_t high;       // the signal's high byte
    const char* fault;  // the control line, given just before the Read
};
void PrintTo(const OneFault& c, std::ostream* out) { *out << c.name; }

class PhotometryOnANoisyLine : public NoisyLine<::testing::TestWithParam<OneFault>> {};

TEST_P(PhotometryOnANoisyLine, TheReadEndsAndTheWindowIsSaved)
{
    const OneFault& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(control(lamp_line(c.high)));
    frmPhotometry* window = photometry();
    ASSERT_NE(window, nullptr);
    const PhotometryState& p = state.photometry_state;
    const auto run_over = [&] { return !window->run_active(); };
    ASSERT_TRUE(press_and_wait(2, run_over));
    ASSERT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(control(QString::fromLatin1(c.fault)));
    prompts.allow(kNoAnswer);
    const int before = p.reading_count;
    ASSERT_TRUE(press_and_wait(3, [&] { return run_over() && p.reading_count > before; }));
    EXPECT_FALSE(window->run_active());
    EXPECT_TRUE(main->menu_action(QStringLiteral("mnuFile"))->isEnabled());
    EXPECT_NE(main->panel_text(6), QStringLiteral("Reading..."));
    for (int row = 1; row <= p.reading_count; ++row) {
        const QString cell = window->fgdData->text(row, 1);
        EXPECT_NEAR(val(cell), 0.0, 0.0015) << "row " << row << ": " << cell.toStdString();
    }
    EXPECT_FALSE(save_data_through_menu(*main, state, prompts, QStringLiteral("noisy")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    OneByte, PhotometryOnANoisyLine,
    ::testing::Values(OneFault{"ByteLostWhereTheHighByteIsADarkValuesCode", REPLY_DARK_VALUE, "lose-byte 68 0"},
                      OneFault{"ByteLostWhereTheHighByteIsAScanStart", REPLY_RANGE_SAMPLE_START, "lose-byte 68 0"},
                      OneFault{"CodeChangedIntoAScanStart", 0x45, "garble 68 11"},
                      OneFault{"CodeChangedIntoADarkStart", REPLY_READING, "garble 68 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dark start of a photometry Zero lost or garbled while its four dark values follow: the
// start is taken as given, the Zero ends with no box and the Read reads the blank.
class DarkStartOnANoisyLine : public NoisyLine<::testing::TestWithParam<const char*>> {};

TEST_P(DarkStartOnANoisyLine, TheZeroEndsAndTheReadIsTheBlanks)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    frmPhotometry* window = photometry();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(control(QString::fromLatin1(GetParam())));
    const auto run_over = [&] { return !window->run_active(); };
    ASSERT_TRUE(press_and_wait(2, run_over));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    const PhotometryState& p = state.photometry_state;
    const int before = p.reading_count;
    ASSERT_TRUE(press_and_wait(3, [&] { return run_over() && p.reading_count > before; }));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_NEAR(val(window->fgdData->text(p.reading_count, 1)), 0.0, 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Zero, DarkStartOnANoisyLine, ::testing::Values("lose 4", "garble 4", "garble 4 85"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             return name.replace(' ', '_').toStdString();
                         });

using KineticsOnANoisyLine = NoisyLine<::testing::Test>;

// Kinetics of the blank at 489 nm, where a reading's high byte is a reading's code; six seconds
// into the run one reading's code arrives as the dark start's: that reading is lost, and every
// trace point, the rate and the fit are the blank's.
TEST_F(KineticsOnANoisyLine, OneCodeChangedCostsOneReading)
{
    state.kinetic_state.wavelength_text = QStringLiteral("489");
    ASSERT_NO_FATAL_FAILURE(on_line());
    main->select_function(FUNC_KINETIC);
    auto* window = qobject_cast<frmKinetic*>(main->forms().loaded("frmKinetic"));
    ASSERT_NE(window, nullptr);
    const KineticState& k = state.kinetic_state;
    ASSERT_TRUE(press_and_wait(2, [&] { return !state.measuring; }));
    ASSERT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    click_tool(3);
    ASSERT_TRUE(spin_until([&] { return state.measuring && k.tick_count * READING_PERIOD_S >= 6.0; }, kPatientMs));
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("garble 68 4")));
    ASSERT_TRUE(spin_until([&] { return k.sample_count >= 1 && !state.measuring; }, kPatientMs))
        << "panel 6: " << main->panel_text(6).toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    ASSERT_GT(measured_points(k), 0);
    for (int i = 0; i < measured_points(k); ++i)
        ASSERT_NEAR(k.org_data[size_t(i)], 0.0, 0.0015) << "point " << i;
    EXPECT_NEAR(k.dabs_dt, 0.0, 0.001);
    EXPECT_GT(main->link().unexpected_reply_count(), 0) << "nothing was garbled";
    EXPECT_NE(main->panel_text(6), QStringLiteral("reading..."));
}

class SpectrumOnANoisyLine : public NoisyLine<::testing::Test> {
protected:
    // The toolbar's Zero: the baseline scanned, with no box.
    void zero_scanned()
    {
        ASSERT_NO_FATAL_FAILURE(this->click_tool(2));
        ASSERT_TRUE(spin_until([&] { return !state.measuring && !main->link().wait_window_shown(); }, kPatientMs))
            << "panel 6: " << main->panel_text(6).toStdString();
        ASSERT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    }
};

// A scan whose end comes garbled keeps its whole curve (the end costs only itself, as a lost one
// does), and the next scan's points are its own: both curves of the blank read the same.
TEST_F(SpectrumOnANoisyLine, AGarbledEndCostsTheEndAlone)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(this->open_spectrum([](dlgSpectrum& setup) {
        setup.cmbInst[0]->setEditText(QStringLiteral("500"));
        setup.cmbInst[1]->setEditText(QStringLiteral("520"));
    }));
    const SpectrumState& s = state.spectrum_state;
    const auto scanned = [&](int curves) {
        return spin_until([&] { return s.curve_count == curves && !state.measuring && !main->link().wait_window_shown(); },
                          kPatientMs);
    };
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("sample bands")));
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("garble 121")));
    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(scanned(1)) << "panel 6: " << main->panel_text(6).toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    const QString panel2_first = main->panel_text(2);
    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(scanned(2)) << "panel 6: " << main->panel_text(6).toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(main->panel_text(2), panel2_first);
    ASSERT_GT(s.scan_stop, s.scan_start);
    for (int nm = s.scan_start; nm <= s.scan_stop; ++nm) {
        const size_t col = size_t(nm - kGridFirstNm);
        EXPECT_NEAR(state.spectra[2][col], state.spectra[1][col], 0.002) << nm << " nm";
    }
}

// A scan whose last point comes without its code byte, followed by the scan's end: the scan is
// refused at once with its own word (not the silence's box later), and nothing of it is kept.
TEST_F(SpectrumOnANoisyLine, AScanShortOfItsLastPointIsRefusedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(this->open_spectrum([](dlgSpectrum& setup) {
        setup.cmbInst[0]->setEditText(QStringLiteral("500"));
        setup.cmbInst[1]->setEditText(QStringLiteral("520"));
    }));
    const SpectrumState& s = state.spectrum_state;
    ASSERT_EQ(s.scan_stop - s.scan_start + 1, 41);
    ASSERT_NO_FATAL_FAILURE(zero_scanned());
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("sample bands")));
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("lose-byte 136 0 41")));
    const auto spectra_before = state.spectra;
    prompts.expect(QStringLiteral("The scan was incomplete and was not kept. Please scan again."));
    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(spin_until([&] { return prompts.unmet().isEmpty(); }, kPatientMs))
        << "panel 6: " << main->panel_text(6).toStdString();
    ASSERT_TRUE(spin_until([&] { return !state.measuring && !main->link().wait_window_shown(); }, kPatientMs));
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(s.curve_count, 0);
    EXPECT_EQ(state.spectra, spectra_before);
    EXPECT_EQ(main->panel_text(6), QStringLiteral("Scan incomplete"));
    EXPECT_EQ(main->panel_text(2), QString());
    EXPECT_TRUE(main->toolbar_button_enabled(3));
}

// The Zero's drive moving to the scan's start, its position message arriving with a baseline
// point's code: no point comes before the scan's measure start, so the baseline is not shifted by
// a nanometre, and the next scan of the bands reads their true absorbance.
TEST_F(SpectrumOnANoisyLine, APositionTakenForABaselinePointShiftsNoBaseline)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(this->open_spectrum([](dlgSpectrum& setup) {
        setup.cmbInst[0]->setEditText(QStringLiteral("390"));
        setup.cmbInst[1]->setEditText(QStringLiteral("810"));
    }));
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("garble 119 102")));
    ASSERT_NO_FATAL_FAILURE(zero_scanned());
    EXPECT_GT(main->link().unexpected_reply_count(), 0) << "no position message came garbled";
    ASSERT_NO_FATAL_FAILURE(control(QStringLiteral("sample bands")));
    const SpectrumState& s = state.spectrum_state;
    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(spin_until([&] { return s.curve_count == 1 && !state.measuring && !main->link().wait_window_shown(); },
                           kPatientMs)) << "panel 6: " << main->panel_text(6).toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_NEAR(state.spectra[1][size_t(450 - kGridFirstNm)], 0.108, 0.002);
    EXPECT_NEAR(state.spectra[1][size_t(550 - kGridFirstNm)], 1.200, 0.002);
}

// A photometry Zero whose dark values come damaged: the instrument sent them all, so the Zero
// ends at once with the box that says its replies were damaged, not that the instrument does not
// answer; the instrument is still "On-line", and the Zero asked again works.
class DarkValueOnANoisyLine : public NoisyLine<::testing::TestWithParam<const char*>> {};

TEST_P(DarkValueOnANoisyLine, TheZeroSaysItsRepliesWereDamaged)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    frmPhotometry* window = photometry();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(control(QString::fromLatin1(GetParam())));
    prompts.expect(kRepliesDamaged);
    const MachineTime since;
    ASSERT_NO_FATAL_FAILURE(click_tool(2));
    ASSERT_TRUE(spin_until([&] { return prompts.unmet().isEmpty(); }, kPatientMs))
        << "panel 6: " << main->panel_text(6).toStdString();
    if (since.measured()) {
        EXPECT_LT(since.own_ms(), kStillMs / 2) << "told only at the silence's bound";
    }
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(main->panel_text(4), QStringLiteral("On-line"));
    ASSERT_TRUE(spin_until([&] { return !window->run_active() && main->toolbar_button_enabled(2); }, kPatientMs));
    ASSERT_TRUE(press_and_wait(2, [&] { return !window->run_active(); }));
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zero, DarkValueOnANoisyLine,
                         ::testing::Values("garble 85", "garble 85 51 3", "lose-byte 85 2 2", "garble 85 238 4"),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             return name.replace(' ', '_').replace('-', '_').toStdString();
                         });

}  // namespace
}  // namespace taviro::test

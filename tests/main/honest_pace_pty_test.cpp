// The program on the real serial backend and its own link timer, the simulator program on a
// pseudo-terminal at an instrument's honest pace, in real time: a first start with a zero search
// longer than the silence bound and the full baseline at one point per reading, and a scan at a
// point a second, run to their end with no box.
#include "simulator_on_pty.h"
#include "link_texts.h"

#include "core/database_access.h"

#include <QComboBox>

namespace taviro::test {
namespace {

// Longer than anything below takes, however loaded the machine: the instrument keeps its own pace.
constexpr int kMinutesMs = 180000;

class HonestPacePty : public SimulatorOnPtyFixture<> {};

TEST_F(HonestPacePty, AFirstStartAtTheInstrumentsPaceRunsToItsEnd)
{
    state.baseline_missing = true;
    state.spectra[0].fill(0);
    state.reference_signal.fill(0);
    // Eleven seconds of search, longer than the silence the line is allowed elsewhere; dark
    // values, gain table and the 791 baseline points one reading apart (40 s).
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--speed-paced", "--zero-search-ms", "11000"}));
    state.com_port = 1;
    main->show_port_dialog();
    ASSERT_TRUE(main->port_open());
    ASSERT_TRUE(spin_until([&] { return state.current_function == FUNC_IDLE || !prompts.shown().empty(); },
                           kMinutesMs))
        << "panel 6: " << main->panel_text(6).toStdString();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    const Recordset rows = open_recordset("SELECT COUNT(*) FROM system WHERE ParaName LIKE 'BL%'", {});
    ASSERT_TRUE(rows.ok() && !rows.eof());
    EXPECT_EQ(rows.value(0, 0).toInt(), 791);
    EXPECT_FALSE(state.baseline_missing);
    EXPECT_TRUE(spin_until([&] { return main->panel_text(2).endsWith("A"); }, kPatientMs));
    EXPECT_EQ(main->panel_text(4), "On-line");
}

TEST_F(HonestPacePty, AScanAtAPointASecondIsKept)
{
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--point-ms", "1000", "--no-range-end"}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->show();
    // 400 to 401 nm: twenty-odd points with those the scan adds at each end, as many seconds.
    ASSERT_NO_FATAL_FAILURE(open_spectrum([](dlgSpectrum& setup) {
        setup.cmbInst[0]->setEditText(QStringLiteral("400"));
        setup.cmbInst[1]->setEditText(QStringLiteral("401"));
    }));
    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    ASSERT_TRUE(spin_until([&] {
        return (state.spectrum_state.curve_count == 1 && main->toolbar_button_enabled(3)) || !prompts.shown().empty();
    }, kMinutesMs));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_GE(state.spectrum_state.received_points, 20);
    EXPECT_EQ(state.spectrum_state.received_points, state.spectrum_state.scan_points + 1);
    // Nothing is watched after the scan's last point.
    spin_until([] { return false; }, kStillMs + 2000);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(main->panel_text(4), "On-line");
}

}  // namespace
}  // namespace taviro::test

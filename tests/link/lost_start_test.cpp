// A scan's, a full baseline's or a bandwidth run's start lost or garbled while its points follow,
// with the simulated instrument on the in-memory line: the step the start begins is taken as
// given, its points arrive inside the wait window as a clean start's do, and every one is kept.
#include "sim_link_fixture.h"

#include "core/codes.h"
#include "link/protocol.h"
#include "main/function_modules.h"

#include <ostream>

namespace taviro::test {
namespace {

enum class StartFault { None, Lost, Garbled };

struct Case {
    const char* name;
    int16_t command;
    StartFault fault;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LostStart : public SimLinkFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        modules = function_modules();
        start_sim(7);
        link->set_wait_runner([this](const WaitSpec& wait) {
            ++waits;
            points_when_shown = points();
            return run(wait.done, 60000);
        });
        open();
        // As the port dialog does: what the instrument was doing before is over.
        link->send_message(CMD_CONNECT);
        ASSERT_TRUE(run([this] { return main_form.panels[4] == "On-line"; }, 1000));
        state.scan_start_wavelength = 480;
        state.scan_stop_wavelength = 500;
    }

    // The points taken so far, wherever the scan's route puts them.
    int points() const
    {
        switch (GetParam().command) {
        case CMD_SCAN_BASELINE: return link->dispatcher().baseline_index;
        case CMD_SCAN_RANGE_BASELINE: return int(window->base.size());
        default: return int(window->data.size());
        }
    }

    FakeWindow* window = nullptr;
    int points_when_shown = -1;
};

TEST_P(LostStart, ThePointsArriveInsideTheWaitWindow)
{
    const Case& c = GetParam();
    int expected = 21;
    uint8_t start = REPLY_RANGE_SAMPLE_START;
    switch (c.command) {
    case CMD_SCAN_BASELINE:
        // The start-up's baseline: the dispatcher takes the scan's points itself.
        state.current_function = FUNC_STARTUP;
        expected = BASELINE_SCAN_POINTS;
        start = REPLY_BASELINE_START;
        break;
    case CMD_MEASURE_BANDWIDTH:
        window = &forms.load(FUNC_VERIFY);
        state.current_function = FUNC_VERIFY;
        expected = BANDWIDTH_POINTS;
        start = REPLY_BANDWIDTH_START;
        // The run ends with its last point, as bandwidth verification's does.
        window->on_show_data = [this, expected](double) {
            if (int(window->data.size()) == expected)
                forms.hide_wait_window();
        };
        break;
    default:
        window = &forms.load(FUNC_SPECTRUM);
        state.current_function = FUNC_SPECTRUM;
        state.reply_route = ROUTE_SPECTRUM;
        start = c.command == CMD_SCAN_RANGE_BASELINE ? REPLY_RANGE_BASELINE_START : REPLY_RANGE_SAMPLE_START;
        break;
    }
    if (c.fault == StartFault::Lost)
        sim->instrument().lose_next(start);
    else if (c.fault == StartFault::Garbled)
        sim->instrument().garble_next(start);
    link->send_message(c.command);
    ASSERT_TRUE(run([&] { return waits > 0 && !link->wait_window_shown() && points() == expected; }, 5000))
        << points() << " points, " << waits << " waits";
    EXPECT_EQ(waits, 1);
    EXPECT_LE(points_when_shown, 1) << "the wait window came only after the points";
    EXPECT_EQ(link->unexpected_reply_count(), c.fault == StartFault::Garbled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LostStart,
    ::testing::Values(Case{"RangeSampleScan", CMD_SCAN_RANGE_SAMPLE, StartFault::None},
                      Case{"RangeSampleScanStartLost", CMD_SCAN_RANGE_SAMPLE, StartFault::Lost},
                      Case{"RangeSampleScanStartGarbled", CMD_SCAN_RANGE_SAMPLE, StartFault::Garbled},
                      Case{"RangeBaselineScanStartLost", CMD_SCAN_RANGE_BASELINE, StartFault::Lost},
                      Case{"RangeBaselineScanStartGarbled", CMD_SCAN_RANGE_BASELINE, StartFault::Garbled},
                      Case{"FullBaselineStartLost", CMD_SCAN_BASELINE, StartFault::Lost},
                      Case{"FullBaselineStartGarbled", CMD_SCAN_BASELINE, StartFault::Garbled},
                      Case{"BandwidthStartLost", CMD_MEASURE_BANDWIDTH, StartFault::Lost},
                      Case{"BandwidthStartGarbled", CMD_MEASURE_BANDWIDTH, StartFault::Garbled}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test

// The time scans' readings through the link: the reading clock their registrations parametrise.
#include "link_fixture.h"

#include "timescan/timescan_module.h"
#include "timescan/timescan2_module.h"

using namespace taviro;
using namespace taviro::test;

namespace {

// The link on the in-memory line with the time scans' registrations only.
class Dispatcher : public LinkFixture {
protected:
    void SetUp() override { open_idle({&timescan_module(), &timescan2_module()}); }
};

TEST_F(Dispatcher, FixedSpanTimeScanCountsDelayDown)
{
    FakeWindow& w = forms.load(FUNC_TIMESCAN);
    state.reply_route = ROUTE_TIMESCAN;
    auto& run = state.timescan_state;
    run.zero_done = true;
    run.delay_time = 1.0;
    run.span_time = 280;
    readings(19, 4242);
    EXPECT_EQ(main_form.panels[1], "- 0.0sec");  // 1.0 - 0.960
    EXPECT_EQ(main_form.panel_history(1).first(), "- 0.9sec");
    EXPECT_TRUE(w.calls.isEmpty());
    EXPECT_NE(main_form.panels[6], "Reading...");
    readings(1, 4343);
    EXPECT_EQ(main_form.panels[6], "Reading...");
    EXPECT_EQ(w.data, std::vector<double>{4343});
    // The next point is due one second later: 20 readings on.
    run.point_index = 1;
    readings(19, 1);
    EXPECT_EQ(w.data.size(), 1u);
    readings(1, 4444);
    EXPECT_EQ(w.data.back(), 4444);
    EXPECT_EQ(run.tick_count, 40);
}

TEST_F(Dispatcher, FixedIntervalTimeScanStopsAtStopTime)
{
    FakeWindow& w = forms.load(FUNC_TIMESCAN2);
    state.reply_route = ROUTE_TIMESCAN2;
    auto& run = state.timescan2_state;
    run.zero_done = false;  // the run's zero waits for its first reading
    readings(1, 1);
    EXPECT_EQ(w.calls, QStringList{"show_zero"});
    run.zero_done = true;
    run.tick_count = 0;
    run.delay_time = 0;
    run.sampling_interval = 0.5;
    run.stop_time = 1.0;
    w.on_show_data = [&run](double) { ++run.point_index; };
    readings(19, 7);
    EXPECT_EQ(w.calls.count("stop_now"), 0);
    readings(1, 7);  // 20 readings = 1.0106 s
    EXPECT_EQ(w.calls.count("stop_now"), 1);
    EXPECT_EQ(w.calls.count("show_data"), 3);  // due at 0, 0.5 and 1.0 s
}

}  // namespace

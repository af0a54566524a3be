// The kinetics readings through the link: delay, lag time and the points of the rate window.
#include "link_fixture.h"

#include "kinetic/kinetic_module.h"

using namespace taviro;
using namespace taviro::test;

namespace {

// The link on the in-memory line with the kinetics registration only.
class Dispatcher : public LinkFixture {
protected:
    void SetUp() override { open_idle({&kinetic_module()}); }
};

TEST_F(Dispatcher, KineticsShowsDelayThenLag)
{
    FakeWindow& w = forms.load(FUNC_KINETIC);
    state.reply_route = ROUTE_KINETIC;
    auto& run = state.kinetic_state;
    run.zero_done = true;
    run.delay_time = 1;
    run.sampling_start = 2.0;
    run.rate_time = 21;
    readings(1, 1);
    EXPECT_EQ(main_form.panels[6], "delay...");
    EXPECT_EQ(main_form.panels[1], "-0.9sec");
    readings(20, 1);
    EXPECT_EQ(main_form.panels[6], "lag time...");
    readings(19, 1);  // t = 40 x 0.05053 = 2.021
    EXPECT_EQ(main_form.panels[6], "reading...");
    EXPECT_EQ(w.data.size(), 1u);
}

}  // namespace

#pragma once
// The link fixture with the simulated instrument on the in-memory line: simulated time and the
// link timer are stepped by the test, also inside the wait window.

#include "link_fixture.h"

#include "instrument-sim/memory_sim.h"
#include "instrument-sim/optics.h"
#include "link/message_queue.h"
#include "platform/modal.h"

#include <functional>
#include <memory>

namespace taviro::test {

class SimLinkFixture : public LinkFixture {
protected:
    ~SimLinkFixture() override { sim.reset(); }

    // Puts the simulated instrument on the line. The wait window's nested loop then runs the
    // instrument and the timer until the wait is over.
    void start_sim(unsigned seed)
    {
        sim = std::make_unique<sim::MemorySim>(*line, seed);
        link->set_wait_runner([this](const WaitSpec& wait) {
            ++waits;
            return run(wait.done, 60000);
        });
    }

    // The band darks as the start-up sequence leaves them with the simulated instrument.
    void set_band_darks()
    {
        for (int b = 0; b < 5; ++b)
            state.band_dark[b] = int32_t(sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
    }

    // Simulated time in 1 ms steps, a link tick every 50 ms.
    bool run(const std::function<bool()>& done, double max_ms)
    {
        return sim->run_until(done, max_ms, 1.0, [this](double now) {
            if (hook)
                hook();
            while (now >= next_tick_ms) {
                next_tick_ms += LINK_TICK_MS;
                link->tick();
            }
        });
    }

    std::unique_ptr<sim::MemorySim> sim;
    double next_tick_ms = LINK_TICK_MS;
    std::function<void()> hook;  // runs at every simulated step, also inside the wait window
};

}  // namespace taviro::test

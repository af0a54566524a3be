#pragma once
// The photometry fixture with the real link on the in-memory line and the simulated instrument,
// stepped by the test.

#include "photometry_fixture.h"

#include "instrument-sim/memory_line.h"
#include "instrument-sim/memory_sim.h"
#include "link/instrument_link.h"
#include "link/protocol.h"
#include "platform/serial_control.h"

#include <memory>

namespace taviro::test {

class PhotometrySim : public PhotometryFixture {
protected:
    PhotometrySim()
    {
        link = std::make_unique<InstrumentLink>(state, line.make_program_end());
        sim = std::make_unique<sim::MemorySim>(line, 7);
        main_form.on_send_message = [this](int16_t c) { link->send_message(c); };
        main_form.on_send_lambda_zero = [this] { link->send_lambda_zero(); };
        EXPECT_TRUE(link->open_port(1, nullptr));
        // The darks per band as the start-up's gain table leaves them.
        for (int b = 0; b < 5; ++b)
            state.band_dark[b] = static_cast<int32_t>(
                sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
    }
    ~PhotometrySim() override
    {
        forms.window.reset();
        sim.reset();
        link.reset();
    }

    // Runs the instrument with the 50 ms link timer until the run ends.
    bool run_to_end(double max_ms)
    {
        int ticks = 0;
        return sim->run_until([this] { return !win().run_active(); }, max_ms, 1.0,
                              [this, &ticks](double now_ms) {
                                  if (static_cast<int>(now_ms / 50) > ticks) {
                                      ticks = static_cast<int>(now_ms / 50);
                                      link->tick();
                                  }
                              });
    }

    MemoryLine line;
    std::unique_ptr<InstrumentLink> link;
    std::unique_ptr<sim::MemorySim> sim;
};

}  // namespace taviro::test

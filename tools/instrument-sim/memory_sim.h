#pragma once
// The simulated instrument attached to the in-memory serial line, stepped by the test: no
// pseudo-terminal and no real-time waits.

#include "instrument.h"

#include <functional>
#include <random>

namespace taviro {
class MemoryLine;
}

namespace taviro::sim {

class MemorySim {
public:
    // Hooks the line's far end: what the program writes is fed to the instrument at once.
    // The line must outlive the simulator.
    explicit MemorySim(MemoryLine& line, unsigned seed = 1);
    ~MemorySim();
    MemorySim(const MemorySim&) = delete;
    MemorySim& operator=(const MemorySim&) = delete;

    Instrument& instrument() { return instrument_; }

    // Moves simulated time on by `ms` and hands the bytes due to the program, cut into writes
    // at random points (seeded) as a real line would.
    void step(double ms);

    // Runs pending Qt events until none are left (receive events post one another).
    static void pump_events();

    // Steps `step_ms` at a time, calling `each_step` (e.g. the link timer's tick) after each
    // step and then pump_events(), until `done` holds or `max_sim_ms` of simulated time
    // have passed. Returns whether `done` held.
    bool run_until(const std::function<bool()>& done, double max_sim_ms, double step_ms = 1.0,
                   const std::function<void(double now_ms)>& each_step = {});

private:
    MemoryLine& line_;
    Instrument instrument_;
    std::mt19937 random_;
    double last_byte_ms_ = 0;
    bool quiet_told_ = true;
};

}  // namespace taviro::sim

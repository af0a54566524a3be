// The simulated instrument on the in-memory serial line.
#include "memory_sim.h"

#include "memory_line.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace taviro::sim {

MemorySim::MemorySim(MemoryLine& line, unsigned seed) : line_(line), random_(seed)
{
    line_.on_from_program = [this](const QByteArray& bytes) { instrument_.feed(bytes); };
    line_.set_tells_quiet(true);
}

MemorySim::~MemorySim()
{
    line_.on_from_program = nullptr;
    line_.set_tells_quiet(false);
}

void MemorySim::step(double ms)
{
    const QByteArray due = instrument_.advance(ms);
    // The line's quiet, in simulated time.
    if (!due.isEmpty()) {
        last_byte_ms_ = instrument_.now_ms();
        quiet_told_ = false;
    } else if (!quiet_told_ && instrument_.now_ms() - last_byte_ms_ >= SerialControl::kQuietMs) {
        quiet_told_ = true;
        line_.quiet();
    }
    int at = 0;
    while (at < due.size()) {
        // Pieces of 1 to 8 bytes: messages get cut and joined at arbitrary points.
        const int len = std::uniform_int_distribution<int>(1, 8)(random_);
        line_.to_program(due.mid(at, len));
        at += len;
    }
}

void MemorySim::pump_events()
{
    // One pass runs the events posted before it; a receive event posts the next one, so pass
    // again while there was work (bounded, in case something keeps posting).
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        QCoreApplication::processEvents();
        return;
    }
    for (int pass = 0; pass < 200; ++pass) {
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

bool MemorySim::run_until(const std::function<bool()>& done, double max_sim_ms, double step_ms,
                          const std::function<void(double)>& each_step)
{
    const double end = instrument_.now_ms() + max_sim_ms;
    if (step_ms <= 0)
        step_ms = 1.0;
    while (!done()) {
        if (instrument_.now_ms() >= end)
            return false;
        step(step_ms);
        if (each_step)
            each_step(instrument_.now_ms());
        pump_events();
    }
    return true;
}

}  // namespace taviro::sim

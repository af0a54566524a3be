#pragma once
// The in-memory serial pair the simulator and the tests drive the program's serial control with.

#include "platform/serial_control.h"

#include <QByteArray>
#include <functional>
#include <memory>

namespace taviro {

// In-memory line: the program's end is a SerialBackend; the far end (the simulator) writes
// with `to_program` and hears what the program wrote through `on_from_program`.
class MemoryLine {
public:
    MemoryLine();
    ~MemoryLine();
    std::unique_ptr<SerialBackend> make_program_end();  // once per line
    void to_program(const QByteArray& bytes);           // delivered at once, synchronously
    std::function<void(const QByteArray&)> on_from_program;
    bool program_end_open() const;
    // The far end keeps the line's time: the program's end tells its serial control when the
    // line went quiet (quiet()), and the control keeps no real-time clock for it.
    void set_tells_quiet(bool on);
    void quiet();

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

}  // namespace taviro

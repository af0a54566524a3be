// The simulator program's turns: random parts, and the sleep to the next due byte.
#include "line_turns.h"

#include <algorithm>
#include <cmath>

namespace taviro::sim {

LineTurns::LineTurns(Instrument& instrument, unsigned seed) : instrument_(instrument), random_(seed) {}

void LineTurns::advance(double elapsed_ms)
{
    waiting_.append(instrument_.advance(elapsed_ms));
    if (waiting_.size() > max_waiting)
        waiting_.remove(0, waiting_.size() - max_waiting);
}

QByteArray LineTurns::part()
{
    if (waiting_.isEmpty())
        return {};
    // Output that fell behind (a busy machine kept the simulator from its CPU) goes out at once
    // but for a cut in its last message or so: an instrument holds back no bytes it sent.
    constexpr int longest_reply = 7;
    const int size = int(waiting_.size());
    part_length_ = std::uniform_int_distribution<int>(std::max(1, size - longest_reply), size)(random_);
    return waiting_.left(part_length_);
}

void LineTurns::wrote(qsizetype written)
{
    const qsizetype taken = std::clamp<qsizetype>(written, 0, part_length_);
    blocked_ = taken < part_length_;
    waiting_.remove(0, taken);
    part_length_ = 0;
}

int LineTurns::sleep_ms() const
{
    if (blocked_)
        return -1;  // until the line takes more, a command or a control line
    if (!waiting_.isEmpty())
        return 1;
    const double due = instrument_.next_byte_ms();
    if (!std::isfinite(due))
        return -1;
    // A minute at most: poll takes an int, and a pace that slow costs one turn a minute.
    return int(std::clamp(std::ceil(due - instrument_.now_ms()), 0.0, 60000.0));
}

}  // namespace taviro::sim

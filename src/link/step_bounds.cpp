// The figures of every step's time bound, in one place.
#include "link/step_bounds.h"

#include "link/protocol.h"

#include <cmath>

namespace taviro {
namespace {

// The line: 57600 baud, ten bits a byte.
constexpr double kByteMs = 10.0 * 1000.0 / 57600.0;

// Messages sent back to back at the line's rate: dark values, the gain table, error data, scan
// and bandwidth points all come so (the instrument measures as it sends).
double messages_ms(int messages, int bytes_each = 6) { return messages * bytes_each * kByteMs; }

// The drive's longest move: from its zero position to 1110 nm, at 0.25 ms a nm, the simulated
// instrument's speed (the protocol gives none), with a position reported every 20 ms on the way.
constexpr double kLongestMoveMs = 1110 * 0.25;

// A Read's or a zero's readings once the drive settles: the first one reading period after the
// reply that settles it, then one every period (READING_PERIOD_S).
constexpr double kStepReadingsMs = (STEP_READINGS + 1) * READING_PERIOD_S * 1000.0;

// The zero-position search, as long as the simulated instrument takes.
constexpr double kZeroSearchMs = 150;

}  // namespace

double step_honest_ms(int16_t command, int points)
{
    switch (command) {
    case CMD_CONNECT: return messages_ms(1, 1);
    case CMD_READY_QUERY: return messages_ms(1);
    case CMD_READ_ERROR_DATA: return messages_ms(1, 7);
    case CMD_READ_GAIN: return messages_ms(1);
    case CMD_SEARCH_ZERO_POSITION: return kZeroSearchMs + messages_ms(2, 1);
    case CMD_READ_DARK: return messages_ms(1, 1) + messages_ms(DARK_VALUES);
    case CMD_MEASURE_BANDWIDTH: return messages_ms(1, 1) + messages_ms(BANDWIDTH_POINTS);
    case CMD_SCAN_BASELINE: return messages_ms(1, 1) + messages_ms(BASELINE_SCAN_POINTS + 1);
    case CMD_SCAN_RANGE_BASELINE:
    case CMD_SCAN_RANGE_SAMPLE: return kLongestMoveMs + messages_ms(1, 1) + messages_ms(points + 2);
    case CMD_GOTO_READ:
    case CMD_GOTO_ZERO: return kLongestMoveMs + messages_ms(1, 1) + messages_ms(1) + kStepReadingsMs;
    case CMD_ZERO: return messages_ms(1, 1) + messages_ms(1) + kStepReadingsMs;
    case CMD_SPARE_9: return messages_ms(1, 1) + kStepReadingsMs;
    default: return 0;
    }
}

int step_bound_ms(int16_t command, int points)
{
    return int(std::ceil(step_honest_ms(command, points))) + STEP_MARGIN_MS;
}

}  // namespace taviro

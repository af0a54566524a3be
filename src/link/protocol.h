#pragma once
// The instrument's serial protocol: command and reply codes, reply lengths, command bytes.

#include <QByteArray>
#include <cstdint>

namespace taviro {

struct SharedState;

// Line settings: 57600 baud, no parity, 8 data bits, 1 stop bit.
inline constexpr const char* LINE_SETTINGS = "57600,N,8,1";

// Commands (one code byte, some followed by big-endian 16-bit wavelengths).
inline constexpr int16_t CMD_CONNECT = 1;
inline constexpr int16_t CMD_READ_ERROR_DATA = 2;
inline constexpr int16_t CMD_SEARCH_ZERO_POSITION = 3;
inline constexpr int16_t CMD_READ_DARK = 4;
inline constexpr int16_t CMD_SCAN_BASELINE = 5;
inline constexpr int16_t CMD_GOTO_READ = 6;
inline constexpr int16_t CMD_GOTO_ZERO = 7;
inline constexpr int16_t CMD_ZERO = 8;
inline constexpr int16_t CMD_SPARE_9 = 9;
inline constexpr int16_t CMD_SCAN_RANGE_BASELINE = 10;
inline constexpr int16_t CMD_SCAN_RANGE_SAMPLE = 11;
inline constexpr int16_t CMD_MEASURE_BANDWIDTH = 12;
inline constexpr int16_t CMD_READ_GAIN = 13;
inline constexpr int16_t CMD_READY_QUERY = 120;

// Replies (first byte of every message from the instrument).
inline constexpr uint8_t REPLY_CONNECTED = 1;
inline constexpr uint8_t REPLY_ERROR_DATA = 2;
inline constexpr uint8_t REPLY_ZERO_POSITION_SEARCH = 3;
inline constexpr uint8_t REPLY_DARK_START = 4;
inline constexpr uint8_t REPLY_BASELINE_START = 5;
inline constexpr uint8_t REPLY_GOTO_READ = 6;
inline constexpr uint8_t REPLY_GOTO_ZERO = 7;
inline constexpr uint8_t REPLY_ZERO_START = 8;
inline constexpr uint8_t REPLY_SPARE_9 = 9;
inline constexpr uint8_t REPLY_RANGE_BASELINE_START = 10;
inline constexpr uint8_t REPLY_RANGE_SAMPLE_START = 11;
inline constexpr uint8_t REPLY_BANDWIDTH_START = 12;
inline constexpr uint8_t REPLY_GAIN_TABLE = 13;
inline constexpr uint8_t REPLY_ZERO_POSITION_FOUND = 17;
inline constexpr uint8_t REPLY_ZERO_POSITION_FAILED = 34;
inline constexpr uint8_t REPLY_ZERO_DARK = 51;
inline constexpr uint8_t REPLY_READING = 68;
inline constexpr uint8_t REPLY_DARK_VALUE = 85;
inline constexpr uint8_t REPLY_BASELINE_POINT = 102;
inline constexpr uint8_t REPLY_WAVELENGTH = 119;
inline constexpr uint8_t REPLY_READY = 120;
inline constexpr uint8_t REPLY_SCAN_COMPLETE = 121;
inline constexpr uint8_t REPLY_SAMPLE_POINT = 136;
inline constexpr uint8_t REPLY_MEASURE_START = 187;
inline constexpr uint8_t REPLY_BANDWIDTH_POINT = 204;

// Seconds between two readings of the instrument; timed runs count time by readings.
inline constexpr double READING_PERIOD_S = 0.05053;

// Length in bytes of the message that starts with `code` (1, 6 or 7); 0 for an unknown code.
int reply_length(unsigned char code);

// The receive threshold a reply sets for what follows it: 6 after the one-byte acknowledgements
// 4 to 12, of the commands whose later replies are all six bytes long; 0 when the reply leaves it
// unchanged. A command's first reply has the command's own code.
int threshold_after_reply(unsigned char code);

// Receive threshold to set before `command` is written (its first reply's length); 0 when the
// code is no command.
int command_reply_length(int16_t command);

// What a full-range baseline scan, a bandwidth run and a dark read send: points, or dark values.
inline constexpr int BASELINE_SCAN_POINTS = 791;  // 320..1110 nm
inline constexpr int BANDWIDTH_POINTS = 79;
inline constexpr int DARK_VALUES = 4;

// The points or values the command `bytes` asks for: one per nm of a range scan (its start to
// its stop), and the counts above; 0 for a command answered with readings or with one reply.
int points_asked(const QByteArray& bytes);

// Where the command `bytes` sends the drive first, in nm: a go-to's wavelength, a range scan's
// start; -1 for a command that moves nothing.
int drive_target_nm(const QByteArray& bytes);

// Big-endian 16-bit bytes of a wavelength in nm, both taken from the wavelength rounded to a
// whole number (halves to even); clamped to 0..65535.
QByteArray wavelength_bytes(double nm);

// High-byte bits of the scan speed in the range-scan commands: 0 none, 1 0x10, 2 0x20.
uint8_t speed_bits(int scan_speed);

// The bytes of a command built from the shared state (target wavelength, scan range and speed);
// empty for a code that is no command.
QByteArray encode_message(const SharedState& state, int16_t command);

}  // namespace taviro

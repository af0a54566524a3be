// The instrument's serial protocol: reply lengths and command encoding.
#include "link/protocol.h"

#include "core/shared_state.h"

#include <algorithm>
#include <cmath>

namespace taviro {

// Translates between the shared state and the bytes on the serial line: message lengths by code,
// command encoding, and reading back what an encoded command asks for. encode_message relies on
// command_reply_length to tell commands from other codes, then adds wavelengths and speed bits.
// points_asked and drive_target_nm decode those same bytes, so any change of layout must be made
// in all three.
int reply_length(unsigned char code)
{
    switch (code) {
    case REPLY_CONNECTED:
    case REPLY_ZERO_POSITION_SEARCH:
    case REPLY_ZERO_POSITION_FOUND:
    case REPLY_ZERO_POSITION_FAILED:
    case REPLY_DARK_START:
    case REPLY_BASELINE_START:
    case REPLY_GOTO_READ:
    case REPLY_GOTO_ZERO:
    case REPLY_ZERO_START:
    case REPLY_SPARE_9:
    case REPLY_RANGE_BASELINE_START:
    case REPLY_RANGE_SAMPLE_START:
    case REPLY_BANDWIDTH_START:
        return 1;
    case REPLY_ERROR_DATA:
        return 7;
    case REPLY_READY:
    case REPLY_DARK_VALUE:
    case REPLY_GAIN_TABLE:
    case REPLY_BASELINE_POINT:
    case REPLY_SCAN_COMPLETE:
    case REPLY_SAMPLE_POINT:
    case REPLY_BANDWIDTH_POINT:
    case REPLY_WAVELENGTH:
    case REPLY_MEASURE_START:
    case REPLY_ZERO_DARK:
    case REPLY_READING:
        return 6;
    default:
        return 0;
    }
}

int threshold_after_reply(unsigned char code)
{
    // The range test relies on the acknowledgement codes 4 to 12 being consecutive; 13, the gain
    // table, already gives 0.
    return code >= REPLY_DARK_START && code <= REPLY_BANDWIDTH_START ? 6 : 0;
}

// A zero here also makes encode_message return no bytes, so a new command must be listed before it
// can be sent.
int command_reply_length(int16_t command)
{
    switch (command) {
    case CMD_READ_ERROR_DATA:
        return 7;
    case CMD_READ_GAIN:
    case CMD_READY_QUERY:
        return 6;
    case CMD_CONNECT:
    case CMD_SEARCH_ZERO_POSITION:
    case CMD_READ_DARK:
    case CMD_SCAN_BASELINE:
    case CMD_GOTO_READ:
    case CMD_GOTO_ZERO:
    case CMD_ZERO:
    case CMD_SPARE_9:
    case CMD_SCAN_RANGE_BASELINE:
    case CMD_SCAN_RANGE_SAMPLE:
    case CMD_MEASURE_BANDWIDTH:
        return 1;
    default:
        return 0;
    }
}

QByteArray wavelength_bytes(double nm)
{
    double whole = std::nearbyint(nm);  // default rounding mode: halves to even
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 along with
    // negative values.
    if (!(whole >= 0))
        whole = 0;
    // The upper limit is applied before the cast, which keeps the value within two bytes. For
    // example, 546.5 rounds to 546 and gives 02 22 in hex.
    const int value = static_cast<int>(std::min(whole, 65535.0));
    QByteArray bytes;
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

uint8_t speed_bits(int scan_speed)
{
    switch (scan_speed) {
    case 1:
        return 0x10;
    case 2:
        return 0x20;
    default:
        return 0;
    }
}

QByteArray encode_message(const SharedState& state, int16_t command)
{
    QByteArray bytes;
    if (command_reply_length(command) == 0)
        return bytes;
    bytes.append(static_cast<char>(command));
    if (command == CMD_GOTO_READ || command == CMD_GOTO_ZERO) {
        bytes.append(wavelength_bytes(state.target_wavelength));
    } else if (command == CMD_SCAN_RANGE_BASELINE || command == CMD_SCAN_RANGE_SAMPLE) {
        bytes.append(wavelength_bytes(state.scan_start_wavelength));
        QByteArray stop = wavelength_bytes(state.scan_stop_wavelength);
        // The speed shares the stop's high byte, whose upper half is clear for wavelengths below
        // 4096. A baseline scan from 400 to 700 nm at speed 1 becomes 0A 01 90 12 BC.
        stop[0] = static_cast<char>(static_cast<uint8_t>(stop[0]) | speed_bits(state.spectrum_state.scan_speed));
        bytes.append(stop);
    }
    return bytes;
}

int points_asked(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return 0;
    const auto byte = [&](int i) { return i < bytes.size() ? int(static_cast<uint8_t>(bytes[i])) : 0; };
    switch (byte(0)) {
    case CMD_READ_DARK: return DARK_VALUES;
    case CMD_SCAN_BASELINE: return BASELINE_SCAN_POINTS;
    case CMD_MEASURE_BANDWIDTH: return BANDWIDTH_POINTS;
    case CMD_SCAN_RANGE_BASELINE:
    case CMD_SCAN_RANGE_SAMPLE: {
        const int from = byte(1) * 256 + byte(2);
        // The speed bits share the stop wavelength's high byte.
        const int to = (byte(3) & 0x0F) * 256 + byte(4);
        // Both ends count, so 400 to 700 nm gives 301 points; a stop below the start gives 0.
        return to >= from ? to - from + 1 : 0;
    }
    default: return 0;
    }
}

int drive_target_nm(const QByteArray& bytes)
{
    // Commands without a wavelength are shorter than three bytes and end here.
    if (bytes.size() < 3)
        return -1;
    switch (static_cast<uint8_t>(bytes[0])) {
    case CMD_GOTO_READ:
    case CMD_GOTO_ZERO:
    case CMD_SCAN_RANGE_BASELINE:
    // The start wavelength carries no speed bits, so its high byte needs no mask. The casts keep
    // bytes above 127 from turning negative.
    case CMD_SCAN_RANGE_SAMPLE: return static_cast<uint8_t>(bytes[1]) * 256 + static_cast<uint8_t>(bytes[2]);
    default: return -1;
    }
}

}  // namespace taviro

#pragma once
// Link helpers: the readiness handshake restart, gain-band dark signals, big-endian reply values.

#include <QByteArray>
#include <cstdint>

namespace taviro {

struct SharedState;

// The port is open and the start-up did not stop for good: the program may talk to the
// instrument of its own accord (a readiness query, the reading asked for again).
bool instrument_in_reach(const SharedState& state);

// Clears link_ready and the query count when the instrument is in reach, so the link timer asks
// it whether it is ready before the next queued command. Always true.
bool restart_link(SharedState& state);

// No answer would come back through a closed port, and nothing would end a wait for one: every
// step that sends a command and waits for the instrument asks this first, before it changes
// anything. True when the port is closed; the operator is then told, and panel 6 says so.
bool refused_port_closed(SharedState& state);

// Gain band 0..4 of a wavelength in nm (320-379, 380-459, 460-559, 560-759, 760-1100),
// -1 outside them (also strictly between two bands, e.g. 379.5).
int gain_band(double wavelength);

// Dark signal of the band of target_wavelength, or of `wavelength`; 0 outside the bands.
int32_t get_band_dark(const SharedState& state);
int32_t get_band_dark_at(const SharedState& state, double wavelength);

// A zero reply's dark signal (bytes 1..3, big-endian) becomes the dark of target_wavelength's
// band; outside the bands nothing changes.
void store_band_dark(SharedState& state, const QByteArray& byte_data);
void store_band_dark(SharedState& state, int32_t dark);

// Big-endian value of message_bytes[start .. start + count - 1]; 0 when that runs past the end.
// Four bytes with the top bit set wrap to a negative value.
int32_t bytes_to_long(int16_t start, int16_t count, const QByteArray& message_bytes);

}  // namespace taviro

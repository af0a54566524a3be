#pragma once
// The command ring and the link timer's tick: commands are stored by send_message and the
// newest one is written by the next tick; while the link is not ready the tick asks for readiness.

#include <QByteArray>
#include <cstdint>

namespace taviro {

class SerialControl;
struct SharedState;

// Slots 0..999 form the ring; slot 1000 is never used.
inline constexpr int QUEUE_RING_SIZE = 1000;
// Readiness queries sent before the tick gives up until restart_link.
inline constexpr int MAX_READY_QUERIES = 20;
inline constexpr int LINK_TICK_MS = 50;

// Builds the command's bytes and stores them in the slot at queue_write_index; connect and the
// readiness query are written at once. Nothing happens with the port closed or the slot taken.
void queue_message(SharedState& state, SerialControl& serial, int16_t id_message);

// Frees every command stored and not yet written.
void discard_stored_commands(SharedState& state);

enum class TickResult { Nothing, Wrote, Queried };

// The code of the stored command the next tick would write; 0 when none.
int16_t next_command(const SharedState& state);

// The bytes of that command; empty when none.
QByteArray next_command_bytes(const SharedState& state);

// Whether the next tick would write something: the newest stored command, or a readiness query.
bool tick_has_work(const SharedState& state);

// One tick of the link timer. Wrote: the newest stored command went out (the caller resets its
// reading count); Queried: a readiness query went out.
TickResult link_timer_tick(SharedState& state, SerialControl& serial);

}  // namespace taviro

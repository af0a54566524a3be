// The command ring and the link timer's tick.
#include "link/message_queue.h"

#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/logging.h"
#include "link/protocol.h"
#include "platform/serial_control.h"

namespace taviro {
namespace {

// Stores outgoing commands in a ring held in the shared state and lets the link timer write the
// newest one, at most one per tick. queue_message encodes a command into the slot at the write
// index and moves the index on; link_timer_tick looks at the slot just behind that index, writes
// it once the link is ready and frees the rest. Until the link is ready, stored commands wait and
// ticks send readiness queries instead. The query functions read the same slot, so they agree with
// the tick on which command is next.
void set_status(SharedState& state, const char* text)
{
    if (state.main_form)
        state.main_form->set_panel_text(6, QString::fromLatin1(text));
}

void send_bytes(SerialControl& serial, const QByteArray& bytes)
{
    qCDebug(lcLink).noquote() << "sent" << bytes.toHex(' ');
    serial.output(bytes);
}

void write_now(SerialControl& serial, int16_t code, int threshold)
{
    // The threshold goes first, so that a quick reply is already measured against the length
    // expected of it.
    serial.set_rthreshold(threshold);
    send_bytes(serial, QByteArray(1, static_cast<char>(code)));
}

// An empty payload is the mark of a free slot; a stored command therefore needs at least its code
// byte.
bool slot_free(const QueuedMessage& slot) { return slot.payload.isEmpty(); }

void free_slot(QueuedMessage& slot)
{
    slot.payload.clear();
    slot.sent = true;
    slot.reply_length = 0;
    slot.reply_wait = 0;
}

}  // namespace

void queue_message(SharedState& state, SerialControl& serial, int16_t id_message)
{
    if (!serial.port_open())
        return;
    int index = state.queue_write_index;
    if (index < 0 || index >= QUEUE_RING_SIZE)
        index = state.queue_write_index = 0;
    QueuedMessage& slot = state.message_queue[index];
    // A taken slot drops the new command and leaves the index where it is.
    if (!slot_free(slot))
        return;

    switch (id_message) {
    case CMD_READY_QUERY:
        write_now(serial, CMD_READY_QUERY, 6);
        break;
    case CMD_CONNECT:
        set_status(state, "Connecting...");
        write_now(serial, CMD_CONNECT, 1);
        break;
    default: {
        // The bytes are fixed here, so a later change of the target wavelength or scan range does
        // not alter a command already stored.
        const QByteArray payload = encode_message(state, id_message);
        if (payload.isEmpty())
            break;  // no command: the index still moves on
        if (id_message == CMD_READ_ERROR_DATA)
            set_status(state, "Receiving error data...");
        else if (id_message == CMD_SEARCH_ZERO_POSITION)
            set_status(state, "Zero searching...");
        else if (id_message == CMD_READ_DARK)
            set_status(state, "Receiving dark voltage...");
        else if (id_message == CMD_MEASURE_BANDWIDTH)
            set_status(state, "Measuring bandwidth...");
        slot.payload = payload;
        slot.reply_length = static_cast<int16_t>(command_reply_length(id_message));
        slot.reply_wait = 200;
        slot.sent = false;
        break;
    }
    }
    // The index also moves past a command written at once. Its empty slot is then the newest, so
    // the next tick does not discard input while the reply is on its way.
    state.queue_write_index = static_cast<int16_t>((index + 1) % QUEUE_RING_SIZE);
}

namespace {

int newest_slot(const SharedState& state)
{
    // With the write index at 0 the newest slot is 999, the end of the ring.
    const int newest = state.queue_write_index - 1;
    return (newest < 0 || newest >= QUEUE_RING_SIZE) ? QUEUE_RING_SIZE - 1 : newest;
}

}  // namespace

// Readiness is not checked here: a code may be returned for a command that still waits for
// link_ready.
int16_t next_command(const SharedState& state)
{
    const QueuedMessage& slot = state.message_queue[newest_slot(state)];
    return slot.sent || slot_free(slot) ? int16_t(0) : int16_t(static_cast<uint8_t>(slot.payload[0]));
}

QByteArray next_command_bytes(const SharedState& state)
{
    const QueuedMessage& slot = state.message_queue[newest_slot(state)];
    return slot.sent || slot_free(slot) ? QByteArray() : slot.payload;
}

// Repeats the conditions of link_timer_tick except the open port; a change to one must be made in
// the other.
bool tick_has_work(const SharedState& state)
{
    if (!state.link_ready)
        return state.ready_query_count < MAX_READY_QUERIES;
    const QueuedMessage& slot = state.message_queue[newest_slot(state)];
    return !slot.sent && !slot_free(slot);
}

void discard_stored_commands(SharedState& state)
{
    for (QueuedMessage& slot : state.message_queue)
        if (!slot_free(slot))
            free_slot(slot);
}

TickResult link_timer_tick(SharedState& state, SerialControl& serial)
{
    if (!serial.port_open())
        return TickResult::Nothing;

    if (state.link_ready) {
        const int newest = newest_slot(state);
        state.queue_send_index = static_cast<int16_t>(newest);
        QueuedMessage& slot = state.message_queue[newest];
        // A free newest slot (a command written at once, or nothing stored) leaves the line
        // alone, so a reply slower than one tick is still received.
        if (slot.sent || slot_free(slot))
            return TickResult::Nothing;

        // Bytes left from earlier traffic are dropped before the write, so that they are not taken
        // for the start of this command's reply.
        serial.discard_input();
        serial.set_rthreshold(slot.reply_length);
        send_bytes(serial, slot.payload);
        // Freed only after the write, since clearing the slot empties the payload being sent.
        free_slot(slot);
        // Older commands stored within the same tick are overtaken: free them so the ring
        // never fills with slots nobody will write.
        for (int i = 0; i < QUEUE_RING_SIZE; ++i) {
            if (!slot_free(state.message_queue[i]))
                free_slot(state.message_queue[i]);
        }
        return TickResult::Wrote;
    }

    // At one query per 50 ms tick, the 20 queries are used up after about a second.
    if (state.ready_query_count < MAX_READY_QUERIES) {
        write_now(serial, CMD_READY_QUERY, 6);
        ++state.ready_query_count;
        return TickResult::Queried;
    }
    return TickResult::Nothing;
}

}  // namespace taviro

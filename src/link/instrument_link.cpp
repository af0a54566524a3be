// The instrument link: serial control, command ring, timer, dispatcher, wait window, watchdog.
#include "link/instrument_link.h"
#include "link/logging.h"

#include "core/codes.h"
#include "core/forms.h"
#include "core/format.h"
#include "core/function_module.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/message_queue.h"
#include "link/protocol.h"
#include "link/reply_framing.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/serial_control.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace taviro {

InstrumentLink::InstrumentLink(SharedState& state, std::unique_ptr<SerialBackend> backend, QObject* parent)
    : QObject(parent),
      state_(state),
      serial_(std::make_unique<SerialControl>(std::move(backend))),
      dispatcher_(state, *this),
      wait_runner_(&wait_until),
      event_pump_([] { QCoreApplication::processEvents(); })
{
    state_.comm = serial_.get();
    serial_->set_settings(QString::fromLatin1(LINE_SETTINGS));
    serial_->set_framing(std::make_unique<ReplyFraming>(conversation_));
    connect(serial_.get(), &SerialControl::message_received, this, &InstrumentLink::recv_message);
    connect(serial_.get(), &SerialControl::garbled_received, this, &InstrumentLink::recv_garbled);
    connect(serial_.get(), &SerialControl::overflow, this, [this] { serial_->input(); });
    connect(serial_.get(), &SerialControl::line_lost, this, &InstrumentLink::line_lost);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);  // set for each next beat
    timer_->setInterval(LINK_TICK_MS);
    connect(timer_, &QTimer::timeout, this, &InstrumentLink::timer_tick);
    // Any handler may give the tick work (restart_link makes the link not ready) or route the
    // readings to a window: looked at before the program sleeps, so the tick comes on the beat it
    // would have come on anyway and readings a window awaits are not held.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(thread())) {
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            gather_idle_readings();
            wake_timer_if_due();
        });
    }
}

InstrumentLink::~InstrumentLink()
{
    if (state_.comm == serial_.get())
        state_.comm = nullptr;
}

SerialControl& InstrumentLink::serial() { return *serial_; }

bool InstrumentLink::open_port(int com_port, QString* error)
{
    serial_->set_settings(QString::fromLatin1(LINE_SETTINGS));
    if (serial_->port_open())
        serial_->close();
    serial_->set_comm_port(com_port);
    start_afresh();
    return serial_->open(error);
}

// A new connection owes nothing to the last one: a time-out may have left the link not ready
// with every readiness query spent, or commands that were never written.
void InstrumentLink::start_afresh()
{
    state_.link_ready = true;
    state_.ready_query_count = 0;
    state_.startup_stopped = false;
    for (QueuedMessage& slot : state_.message_queue) {
        slot.payload.clear();
        slot.reply_length = 0;
        slot.reply_wait = 0;
        slot.sent = false;
    }
    watch_armed_ = false;
    startup_watch_ = false;
    streaming_ = false;
    answer_due_ = false;
    step_open_ = false;
    unmoved_ = false;
    scan_end_due_ = false;
    after_damage_ = false;
    first_reply_threshold_ = 0;
    readings_only_ = false;
    serial_->set_idle_gather_ms(0);
    conversation_.restart();
    last_received_ = messages_taken_;
    silent_ticks_ = 0;
    state_.failure_told = false;
    dispatcher_.end_zero();
}

void InstrumentLink::close_port()
{
    serial_->close();
    step_open_ = false;
    unmoved_ = false;
    watch_armed_ = false;
    startup_watch_ = false;
    streaming_ = false;
    answer_due_ = false;
    first_reply_threshold_ = 0;
    conversation_.restart();
    // A run that awaited the instrument has nothing more to wait for; a zero still pending ends
    // last, so its toolbar comes back as the zero's end gives it.
    if (state_.measuring && state_.forms) {
        if (ResultWindow* window = state_.forms->result_window(state_.current_function, false))
            window->instrument_silent();
    }
    dispatcher_.end_zero();
}

void InstrumentLink::end_zero() { dispatcher_.end_zero(); }

bool InstrumentLink::port_open() const { return serial_->port_open(); }

void InstrumentLink::send_message(int16_t id_message) { send(id_message, state_.current_function); }

void InstrumentLink::send_lambda_zero() { send(CMD_GOTO_ZERO, 0); }

void InstrumentLink::send(int16_t id_message, int16_t zero_owner)
{
    if (!serial_->port_open())
        return;
    if (id_message == CMD_CONNECT && state_.current_function == FUNC_STARTUP)
        startup_watch_ = true;
    readings_only_ = false;
    serial_->set_idle_gather_ms(0);  // the answer is taken as it comes
    dispatcher_.command_queued(id_message, zero_owner);
    queue_message(state_, *serial_, id_message);
    if (id_message == CMD_CONNECT || id_message == CMD_READY_QUERY)
        went_out(id_message, 0);
    // A silence already counting goes on: a command the instrument does not answer adds to it.
    watch_armed_ = true;
    wake_timer_if_due();
}

void InstrumentLink::recv_message(const QByteArray& byte_data, qint64 held_ms)
{
    qCDebug(lcLink).noquote() << "received" << byte_data.toHex(' ');
    if (byte_data.isEmpty())
        return;
    const auto code = static_cast<uint8_t>(byte_data[0]);
    const int position = code == REPLY_WAVELENGTH ? bytes_to_long(1, 2, byte_data) : -1;
    const Conversation::Step step = conversation_.taken(code, position);
    heard(code == REPLY_READING, held_ms, step.moved_on);
    // Before the message is handled: what it shows in panel 1 (a delay counting down) stays.
    if (step_open_ && conversation_.step_done())
        step_ended(false);
    const bool zero_pending = state_.pending_zero.pending;
    if (step.missed_first)
        dispatcher_.recv_after_lost_start(static_cast<uint8_t>(conversation_.command()), byte_data);
    else
        dispatcher_.recv_message(byte_data);
    // A zero told unconfirmed by the readings that came without its reply: its step is over.
    if (zero_pending && !state_.pending_zero.pending && step_open_)
        step_ended(true);
    after_cut();
}

// A garbled message costs that message: it is counted once a stretch, and it is no answer, so a
// stream of bytes that make no message is told as a silence is. Where a scan's end was due, it
// stands for that end.
void InstrumentLink::recv_garbled(const QByteArray& bytes, bool more, int messages)
{
    qCDebug(lcLink).noquote() << "garbled" << bytes.toHex(' ');
    after_damage_ = true;
    if (step_open_)
        unmoved_ = true;
    const Conversation::Step step = conversation_.damaged(messages);
    if (!more) {
        readings_only_ = false;
        first_came();
        dispatcher_.garbled();
    }
    if (step.damaged_scan_end)
        dispatcher_.scan_ended();
    after_cut();
}

// A conversation that ended with a damaged reply while something still waits for the instrument,
// and nothing more is to be written: what it waits for is not coming. Said at once, in words of
// its own: the instrument answered.
void InstrumentLink::after_cut()
{
    if (step_open_ && conversation_.step_done())
        step_ended(false);
    // A range scan is over with its last point, taken or damaged: its window's verdict comes now,
    // as with the end reply an instrument may send after it (which then changes nothing).
    if (std::exchange(scan_end_due_, false))
        dispatcher_.scan_ended();
    if (conversation_.ended() && conversation_.was_damaged() && serial_->port_open() && awaiting_instrument()
        && !tick_has_work(state_)) {
        give_up(Ending::Damaged);
        return;
    }
    gather_idle_readings();
    wake_timer_if_due();
}

void InstrumentLink::heard(bool reading, qint64 held_ms, bool moved_on)
{
    // A message that waited long for the byte behind it (the instrument's readings gathered
    // idly, then none came) does not say the instrument is there now; nor does one that the
    // framing found right behind damage, as noise on the line can make one: the next message in
    // step does. While a step is under way only what moves it on counts: a stream that never
    // does (false positions, readings where none are due) holds nothing.
    const bool in_step = !after_damage_;
    after_damage_ = false;
    if (in_step && held_ms <= SerialControl::kQuietMs + LINK_TICK_MS && (moved_on || !step_open_)) {
        ++messages_taken_;
        last_message_.start();
        unmoved_ = false;
    } else if (step_open_) {
        unmoved_ = true;
    }
    readings_only_ = reading;
    answer_due_ = false;
    // The instrument heard again while it reads by itself: a new silence is told again.
    if (streaming_)
        watch_armed_ = true;
    first_came();
}

// What comes first after a command sets the threshold its first reply sets for the rest of the
// conversation, also where that reply was lost or garbled.
void InstrumentLink::first_came()
{
    if (const int threshold = std::exchange(first_reply_threshold_, 0))
        serial_->set_rthreshold(threshold);
}

namespace {

// The waiting bytes, read message after message by their codes, end in the middle of one.
bool ends_in_a_part_message(const QByteArray& waiting)
{
    for (qsizetype at = 0; at < waiting.size();) {
        const int length = reply_length(static_cast<unsigned char>(waiting[at]));
        if (length == 0)
            return false;
        if (at + length > waiting.size())
            return true;
        at += length;
    }
    return false;
}

// On line with nothing awaited, with or without a function's window open, the instrument's own
// readings feed only the read-outs, which show the mean of ten, one every 500 ms: they may wait
// in the device as long, and the program wakes twice a second for them, with the link's look at
// the instrument's silence, instead of twenty times.
constexpr int kIdleGatherMs = 500;

}  // namespace

// The hold lasts while the instrument streams readings nobody awaits: the main window's route,
// no command or readiness query to write, no wait window, no zero waiting for its readings, and
// the conversation in its readings (the next reading is what a held one waits for). A reply to a
// command is taken as it comes; so are the readings once a window's run routes them to itself.
void InstrumentLink::gather_idle_readings()
{
    const bool idle = readings_only_ && conversation_.readings_flow() && state_.reply_route == ROUTE_MAIN
                      && state_.link_ready && !tick_has_work(state_) && wait_depth_ == 0
                      && !state_.pending_zero.pending;
    serial_->set_idle_gather_ms(idle ? kIdleGatherMs : 0);
}

void InstrumentLink::tick() { tick_beats(1); }

void InstrumentLink::tick_beats(int beats)
{
    const QByteArray next = next_command_bytes(state_);
    const TickResult result = link_timer_tick(state_, *serial_);
    if (result == TickResult::Wrote) {
        const auto command = int16_t(static_cast<uint8_t>(next[0]));
        dispatcher_.reading_index = 0;
        dispatcher_.command_written(command);
        went_out(command, points_asked(next), drive_target_nm(next));
    } else if (result == TickResult::Queried) {
        went_out(CMD_READY_QUERY, 0);
    }
    if (result != TickResult::Nothing) {
        readings_only_ = false;
        serial_->set_idle_gather_ms(0);
        watch_armed_ = true;
    }
    // A zero's wait starts with the tick that writes its command.
    watch_silence(result == TickResult::Wrote ? 0 : beats);
}

void InstrumentLink::start_timer()
{
    timer_on_ = true;
    tick_beat_.start();
    last_tick_beat_ = 0;
    slow_look_ = false;
    timer_->start(LINK_TICK_MS);
}

void InstrumentLink::stop_timer()
{
    timer_on_ = false;
    timer_->stop();
}

bool InstrumentLink::timer_running() const { return timer_on_; }

namespace {

// While the instrument answers as awaited, its silence is looked at every this many beats.
constexpr int kWatchBeats = 10;

}  // namespace

void InstrumentLink::timer_tick()
{
    // A look that finds no byte since the last one: the silence began with the last message,
    // heard before that look, and counts the beats since then, as a tick every beat would have.
    if (slow_look_ && messages_taken_ == last_received_ && awaiting_instrument()
        && last_message_.isValid()) {
        const int beats = std::min<int>(2 * kWatchBeats, int(last_message_.elapsed() / LINK_TICK_MS));
        silent_ticks_ = std::max(silent_ticks_, beats - 1);
    }
    const long long beat = (tick_beat_.elapsed() + LINK_TICK_MS / 2) / LINK_TICK_MS;
    const int beats = int(std::clamp<long long>(beat - last_tick_beat_, 0, 2 * kWatchBeats));
    last_tick_beat_ = std::max(beat, last_tick_beat_);
    tick_beats(beats);
    if (!timer_on_)
        return;
    // Idle on line the instrument reads every 50 ms by itself: a tick with nothing to write
    // would only wake the program between two readings. The silence is counted every beat once
    // it began, or when a box of the operator's held it back.
    // A closed port gives the tick nothing to do: the timer sleeps until the port opens again.
    const bool open = serial_->port_open();
    const bool awaiting = open && awaiting_instrument();
    slow_look_ = !open || (!tick_has_work(state_) && (!awaiting || (silent_ticks_ == 0 && heard_)));
    if (!slow_look_)
        timer_->start(ms_to_beat(1));
    else if (awaiting)
        timer_->start(ms_to_beat(kWatchBeats));
    else
        timer_->stop();
}

// From a tick, the time to the beat `beats` on: a tick a little early or late keeps the beat.
int InstrumentLink::ms_to_beat(int beats) const
{
    const int into = int(tick_beat_.elapsed() % LINK_TICK_MS);
    return beats * LINK_TICK_MS - into + (into > LINK_TICK_MS / 2 ? LINK_TICK_MS : 0);
}

// A tick that writes, or counts the instrument's silence.
bool InstrumentLink::tick_due() const
{
    return serial_->port_open() && (tick_has_work(state_) || awaiting_instrument());
}

// Wakes the timer for the next beat when a tick has come to have work (a command stored, the
// link restarted, a wait begun) while it slept or looked at the silence only now and then.
void InstrumentLink::wake_timer_if_due()
{
    if (!timer_on_ || (timer_->isActive() && !slow_look_) || !tick_due())
        return;
    if (timer_->isActive() && !tick_has_work(state_))
        return;  // the silence alone: the next look is soon enough
    slow_look_ = false;
    timer_->start(int(LINK_TICK_MS - tick_beat_.elapsed() % LINK_TICK_MS));
}

void InstrumentLink::end_setup_request()
{
    SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr;
    if (!setup)
        return;
    const bool waited = setup->request_pending();
    setup->instrument_silent();
    // No late reading is taken for the light check.
    if (waited)
        state_.reply_route = ROUTE_MAIN;
}

void InstrumentLink::reset_reading_index() { dispatcher_.reading_index = 0; }

void InstrumentLink::set_wait_runner(WaitRunner runner)
{
    wait_runner_ = runner ? std::move(runner) : WaitRunner(&wait_until);
}

void InstrumentLink::set_event_pump(std::function<void()> pump)
{
    event_pump_ = pump ? std::move(pump) : [] { QCoreApplication::processEvents(); };
}

void InstrumentLink::set_threshold(int bytes) { serial_->set_rthreshold(bytes); }

void InstrumentLink::pump_events() { event_pump_(); }

void InstrumentLink::arm_wait_window() { wait_hidden_ = false; }

void InstrumentLink::show_wait_window()
{
    watch_armed_ = true;
    if (wait_hidden_)
        return;  // the scan ended already, while the row pumped events
    ++wait_depth_;
    WaitSpec wait;
    wait.blocked = state_.main_form ? state_.main_form->widget() : nullptr;
    wait.done = [this] { return wait_hidden_; };
    wait.activity = [this] { return messages_taken_; };
    wait.idle_timeout_ms = NO_ANSWER_MS;
    wake_timer_if_due();  // the silence is watched while the window waits
    const bool ended = wait_runner_(wait);
    --wait_depth_;
    if (!ended && !wait_hidden_)
        no_answer();
}

void InstrumentLink::hide_wait_window() { wait_hidden_ = true; }

void InstrumentLink::startup_stopped()
{
    startup_watch_ = false;
    watch_armed_ = false;
    silent_ticks_ = 0;
}

// Any command stops what the instrument was doing; after a go-to or a zero it reads by itself
// until the next one. A readiness query stops its reading too.
void InstrumentLink::went_out(int16_t command, int points, int target_nm)
{
    if (command == CMD_READY_QUERY)
        conversation_.query_written();
    else
        conversation_.command_written(command, points, target_nm);
    streaming_ = command == CMD_GOTO_READ || command == CMD_GOTO_ZERO || command == CMD_ZERO;
    answer_due_ = true;
    first_reply_threshold_ = threshold_after_reply(static_cast<unsigned char>(command));
    step_open_ = true;
    unmoved_ = false;
}

void InstrumentLink::step_ended(bool given_up)
{
    step_open_ = false;
    unmoved_ = false;
    // Positions the step did not accept (a reading one byte off read as one) are not left there,
    // and a Read that makes no move would never correct them. A range scan's window shows its
    // points' wavelengths; the start is told only when the drive never got there.
    const int16_t command = conversation_.command();
    const bool go_to = command == CMD_GOTO_READ || command == CMD_GOTO_ZERO;
    const bool range = command == CMD_SCAN_RANGE_BASELINE || command == CMD_SCAN_RANGE_SAMPLE;
    scan_end_due_ = range && !given_up;
    if (state_.main_form && conversation_.target_nm() >= 0
        && (go_to || (range && given_up && conversation_.drive_moving())))
        state_.main_form->set_panel_text(1, format_number(conversation_.target_nm(), "###0nm"));
}

// A zero told unconfirmed is its step's one box. Where the drive never settled, what still comes
// is none of its readings: nothing of it is taken or watched until the next command.
void InstrumentLink::zero_given_up()
{
    if (step_open_)
        step_ended(true);
    if (!conversation_.drive_moving())
        return;
    conversation_.abandon();
    serial_->discard_input();
    streaming_ = false;
    watch_armed_ = false;
}

int InstrumentLink::silence_bound_ms() const
{
    return step_open_ && conversation_.awaits_search_result() ? ZERO_SEARCH_MS : NO_ANSWER_MS;
}

// While the instrument reads by itself, while a command or readiness query awaits its answer or
// a command waits to be written, and while a run, zero, scan, System setup's request or the
// start-up waits for it. Not after an exchange that ends by itself (a scan, a dark or gain read):
// the line is quiet then.
bool InstrumentLink::awaiting_instrument() const
{
    if (!watch_armed_ || !serial_->port_open())
        return false;
    if (wait_window_shown())
        return true;
    if (const SystemSetupProcs* setup = state_.forms ? state_.forms->system_setup() : nullptr;
        setup && setup->request_pending())
        return true;
    return state_.measuring || state_.pending_zero.pending
           || (startup_watch_ && state_.current_function == FUNC_STARTUP) || streaming_ || answer_due_
           || step_open_ || next_command(state_) != 0;
}

void InstrumentLink::watch_silence(int beats)
{
    const long long received = messages_taken_;
    // Time the operator spends on one of the program's own boxes or dialogs is not silence.
    const bool operator_busy = operator_watch_.interrupted();
    heard_ = received != last_received_;
    const long long bytes = serial_->bytes_received();
    const bool bytes_came = bytes != last_bytes_;
    last_bytes_ = bytes;
    beats_without_bytes_ = bytes_came ? 0 : std::min(beats_without_bytes_ + beats, 1 << 20);
    // A zero whose reply never comes while the instrument sends other things, messages or not,
    // ends after no shorter a time than the silence the watch allows, with its own box.
    const bool zero_pending = state_.pending_zero.pending;
    if (!operator_busy)
        dispatcher_.count_zero_beats(beats, bytes_came, NO_ANSWER_MS / LINK_TICK_MS);
    // A zero just told unconfirmed is this wait's one box: the silence counts afresh, and its
    // step is over.
    const bool zero_told = zero_pending && !state_.pending_zero.pending;
    if (zero_told)
        zero_given_up();
    // The operator's time is not the instrument's: the silence counts afresh from the box's close.
    if (heard_ || zero_told || operator_busy || !awaiting_instrument()) {
        last_received_ = received;
        silent_ticks_ = 0;
        return;
    }
    // The tick that writes a command starts the zero's count (beats 0): so that a zero whose
    // reply never comes is told by its own box, not as the step's standstill on the same beat.
    if (beats > 0)
        ++silent_ticks_;
    if (silent_ticks_ * LINK_TICK_MS >= silence_bound_ms())
        no_answer();
}

// Nothing moved the wait on for its bound. Bytes that still come but never moved the step on (a
// stream of false positions, noise) end it as damaged replies end it, and the link starts afresh:
// nothing that comes is taken until the next command. A reply still missing bytes (the
// line fell quiet in its middle) may have lost a byte on the line or been cut off with the line
// itself: the box says both, and what to do. Otherwise told as damaged replies when the
// conversation had one, else as silence.
void InstrumentLink::no_answer()
{
    // Bytes within a second: more than an adapter's longest hold of them.
    const bool line_active = beats_without_bytes_ < 1000 / LINK_TICK_MS;
    if (unmoved_ && line_active) {
        qCWarning(lcLink).noquote() << "the step of command" << conversation_.command() << "did not move on for"
                                    << silent_ticks_ * LINK_TICK_MS << "ms while the instrument sent";
        conversation_.abandon();
        serial_->discard_input();
        give_up(Ending::Damaged);
    } else if (ends_in_a_part_message(serial_->waiting())) {
        give_up(Ending::CutShort);
    } else {
        give_up(conversation_.was_damaged() ? Ending::Damaged : Ending::Silent);
    }
}

// Gives the operator the program back, telling how the wait ended. Panel 4 goes "Off-line" unless
// the instrument was plainly there (damaged replies): after a reply cut short the program cannot
// tell a lost byte from a pulled cable, and the next message the instrument sends shows "On-line"
// again.
void InstrumentLink::give_up(Ending ending)
{
    if (step_open_)
        step_ended(true);
    // One silence, one box: what it cut short sends nothing more. A command still waiting for the
    // instrument's readiness is dropped, and the readiness queries end with it (the link stays
    // not ready); the operator's next step asks anew.
    discard_stored_commands(state_);
    if (!state_.link_ready)
        state_.ready_query_count = MAX_READY_QUERIES;
    end_waits_on_instrument(ending != Ending::Damaged);
    QString text;
    switch (ending) {
    case Ending::Silent: text = QStringLiteral("The instrument does not answer. Please check the connection."); break;
    case Ending::Damaged: text = QStringLiteral("The instrument's replies were damaged. Please repeat the step."); break;
    case Ending::CutShort:
        text = QStringLiteral("The instrument's last reply stopped short: it was damaged on the line, or the line "
                              "was cut. Please check the connection and repeat the step.");
        break;
    }
    prompts().message(text, QStringLiteral("System Message"), PromptIcon::Critical);
}

// The line went away under the program (a device pulled, the far end closed): the port is closed
// as "Port close" closes it, so no time goes on a dead line, and a run that awaited the
// instrument ends as on silence. The port dialog opens it again.
void InstrumentLink::line_lost(const QString& reason)
{
    if (!serial_->port_open())
        return;
    const QString text = QStringLiteral("The port COM%1 (%2) was closed: %3.")
                             .arg(serial_->comm_port())
                             .arg(device_for_com_port(serial_->comm_port()), reason);
    qCWarning(lcLink).noquote() << text;
    const bool run = state_.measuring || wait_depth_ > 0;
    // First, while the zero is still pending: its toolbar comes back as the zero's end gives it.
    if (run)
        end_waits_on_instrument(true);
    close_port();
    if (MainForm* form = state_.main_form; form && !run) {
        form->set_panel_text(2, QString());
        form->set_panel_text(4, QStringLiteral("Off-line"));
        form->set_panel_text(6, QStringLiteral("Stopped"));
    }
    end_setup_request();
    if (MainForm* form = state_.main_form)
        form->enable_menus();
    prompts().message(text, QStringLiteral("System Message"), PromptIcon::Critical);
}

// Ends what awaited the instrument: the wait window, the window's own run with its end-of-run
// toolbar state (outside a function the menus and status bar), a start-up that gives the open
// window its function back, System setup's request, a pending zero; "Stopped", no reading in
// panel 2, and "Off-line" when the line fell `silent`. Work that was not the window's run (the
// Lambda window's, the live reading) leaves the toolbar as the window's last step gave it.
void InstrumentLink::end_waits_on_instrument(bool silent)
{
    // The window's own run: its toolbar in a measuring state (or the start-up's), or its scan in
    // the wait window.
    const bool run = state_.measuring || wait_depth_ > 0;
    watch_armed_ = false;
    startup_watch_ = false;
    silent_ticks_ = 0;
    state_.failure_told = false;
    if (wait_depth_ > 0)
        wait_hidden_ = true;
    if (MainForm* form = state_.main_form) {
        const FunctionModule* module = function_module(state_, state_.current_function);
        if (!module || !module->end_of_run) {
            form->enable_menus();
            form->set_status_bar_enabled(true);
            state_.measuring = false;
        } else if (run) {
            form->toolbar_enable_end_of_run();
        }
        form->set_panel_text(2, QString());
        if (silent)
            form->set_panel_text(4, QStringLiteral("Off-line"));
        form->set_panel_text(6, QStringLiteral("Stopped"));
    }
    end_setup_request();
    // After "Stopped", so what the window says of its own run stays in view.
    ResultWindow* window = state_.forms ? state_.forms->result_window(state_.current_function, false) : nullptr;
    if (window && run)
        window->instrument_silent();
    // A zero still pending ends last: its toolbar comes back as the zero's end gives it, whatever
    // the window did for a run.
    dispatcher_.end_zero();
    // The run is over: readings that come when the instrument answers again feed the read-outs,
    // not the ended run.
    state_.reply_route = ROUTE_MAIN;
    // A start-up cut short gives the window it found open back its function; last, so that
    // nothing above undoes it.
    if (state_.current_function == FUNC_STARTUP && state_.main_form)
        state_.main_form->startup_ended(StartupEnd::BrokenOff);
}

}  // namespace taviro

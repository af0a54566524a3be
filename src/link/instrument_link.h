#pragma once
// The instrument link as the main window uses it: the serial control, the command ring and its
// 50 ms timer, the reply dispatcher, the blocking wait window, the silence watchdog and the
// line that goes away under the program.
// It talks upward only through state.main_form and state.forms.

#include "link/conversation.h"
#include "link/reply_dispatcher.h"
#include "link/step_bounds.h"
#include "platform/modal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

namespace taviro {

class ReplyFraming;
class SerialBackend;
class SerialControl;
struct SharedState;

class InstrumentLink : public QObject, private LinkHost {
    Q_OBJECT
public:
    // Sets state.comm to this link's serial control. `backend` null: a QSerialPort device.
    explicit InstrumentLink(SharedState& state, std::unique_ptr<SerialBackend> backend = nullptr,
                            QObject* parent = nullptr);
    ~InstrumentLink() override;

    SerialControl& serial();

    // Closes the port when open, sets "57600,N,8,1" on COM `com_port` and opens it; the link
    // starts afresh (ready, no query spent, no command pending). False with the system's error
    // text in `error` when the device cannot be opened.
    bool open_port(int com_port, QString* error);
    void close_port();
    bool port_open() const;
    // Ends a pending zero, storing nothing (a Stop, a function change).
    void end_zero();

    // The main window's send_message: builds the command and stores it, or writes it at once.
    void send_message(int16_t id_message) override;
    // The Lambda window's Zero: the go-to-and-zero command for target_wavelength, its zero the
    // Lambda window's rather than the current function's.
    void send_lambda_zero();
    // Handles one received message (the serial control's receive event calls it); `held_ms`: how
    // long it waited in the serial control.
    void recv_message(const QByteArray& byte_data, qint64 held_ms = 0);
    // Bytes the framing found to make no message, standing for `messages` messages; `more`: more
    // of a garbled stretch already told.
    void recv_garbled(const QByteArray& bytes, bool more, int messages);
    // One link-timer tick; the 50 ms timer calls it, tests call it directly.
    void tick();
    // The timer runs from start to stop, but wakes the program only for the ticks that have
    // something to do: a command or readiness query to write, a silence to count. While the
    // awaited instrument keeps sending, its silence is looked at every ten beats. Ticks fall on
    // the 50 ms beat the timer kept since it started.
    void start_timer();
    void stop_timer();
    bool timer_running() const;

    // The port dialog's "Scan baseline at the start", read when the gain table arrives.
    void set_scan_baseline_at_start(bool on) { scan_baseline_at_start_ = on; }
    bool scan_baseline_at_start() const override { return scan_baseline_at_start_; }

    // The blocking wait window: hidden by the scan's end or the last bandwidth point.
    void hide_wait_window() override;
    bool wait_window_shown() const { return wait_depth_ > 0 && !wait_hidden_; }

    // The main window's reading count goes back to 0 (port menu item, status panel 5).
    void reset_reading_index();

    ReplyDispatcher& dispatcher() { return dispatcher_; }
    int32_t unexpected_reply_count() const { return dispatcher_.unexpected_reply_count; }

    // Test seams: how the wait window waits (default wait_until) and how events are pumped.
    using WaitRunner = std::function<bool(const WaitSpec&)>;
    void set_wait_runner(WaitRunner runner);
    void set_event_pump(std::function<void()> pump);

    // Ticks in a row without a byte while the instrument is awaited.
    int silent_ticks() const { return silent_ticks_; }

private:
    void set_threshold(int bytes) override;
    void pump_events() override;
    void arm_wait_window() override;
    void show_wait_window() override;
    void startup_stopped() override;

    void send(int16_t id_message, int16_t zero_owner);
    // A message came from the instrument; it waited `held_ms` in the serial control, and
    // `moved_on` the step under way.
    void heard(bool reading, qint64 held_ms, bool moved_on);
    // Something came after a command: it sets the threshold its first reply would have set.
    void first_came();
    // A command or readiness query went out to the instrument; `points`: what it asks for,
    // `target_nm`: where it sends the drive first (-1: nowhere).
    void went_out(int16_t command, int points, int target_nm = -1);
    // The step under way is over, done or given up: panel 1 shows where the drive was sent.
    void step_ended(bool given_up);
    // How long the step may go without moving on: the silence bound, or the zero search's.
    int silence_bound_ms() const;
    void zero_given_up();
    // A message or damaged stretch was handled.
    void after_cut();
    // A tick that stands for `beats` beats of the link (the timer looks only now and then while
    // the instrument answers).
    void tick_beats(int beats);
    void start_afresh();
    void gather_idle_readings();
    void timer_tick();
    bool tick_due() const;
    int ms_to_beat(int beats) const;
    void wake_timer_if_due();
    // The instrument is due to send: its silence counts.
    bool awaiting_instrument() const;
    void watch_silence(int beats);
    void no_answer();
    // How a wait on the instrument ended: nothing came, what came was damaged, or the last reply
    // stopped short.
    enum class Ending { Silent, Damaged, CutShort };
    void give_up(Ending ending);
    void line_lost(const QString& reason);
    void end_waits_on_instrument(bool silent);
    // System setup learns the line was lost: a request that waited ends unanswered.
    void end_setup_request();

    SharedState& state_;
    std::unique_ptr<SerialControl> serial_;
    Conversation conversation_;  // what the instrument may send where the link stands
    ReplyDispatcher dispatcher_;
    QTimer* timer_ = nullptr;
    bool timer_on_ = false;
    QElapsedTimer tick_beat_;  // since the timer started: ticks fall on its multiples of 50 ms
    long long last_tick_beat_ = 0;  // the beat of the timer's last tick
    bool slow_look_ = false;    // the timer is set for a look at the silence, beats away
    QElapsedTimer last_message_;
    bool heard_ = false;  // bytes came between the last two ticks
    bool readings_only_ = false;  // the last message was a reading, and nothing was sent since
    WaitRunner wait_runner_;
    std::function<void()> event_pump_;
    bool scan_baseline_at_start_ = false;
    int wait_depth_ = 0;
    bool wait_hidden_ = false;
    bool startup_watch_ = false;  // start-up sequence under way
    // Not yet told of a silence since the instrument was last heard or sent to.
    bool watch_armed_ = false;
    // The instrument reads by itself: a go-to or zero command went out, and nothing since.
    bool streaming_ = false;
    // A command or readiness query went out and nothing has come since.
    bool answer_due_ = false;
    // The threshold the first reply to the command that went out sets; 0 once anything came.
    int first_reply_threshold_ = 0;
    // Messages taken from the instrument that move the step under way on (any in step with no step
    // under way): its silence is counted in them, so bytes that make no message (a garbled or
    // shifted stream), and messages that never move the step on, are no answer.
    long long messages_taken_ = 0;
    long long last_received_ = 0;
    long long last_bytes_ = 0;  // bytes_received() at the last look
    int beats_without_bytes_ = 0;  // link beats since a look last found bytes come
    int silent_ticks_ = 0;
    // The step the last command or readiness query started is under way: until it is done, only
    // what moves it on counts as hearing the instrument.
    bool step_open_ = false;
    // Since the last message that moved the step on, bytes came that did not.
    bool unmoved_ = false;
    // A range scan's last point came: its end is told once that point is handled.
    bool scan_end_due_ = false;
    bool after_damage_ = false;  // the last cut handed over was damage
    OperatorWatch operator_watch_;
};

}  // namespace taviro

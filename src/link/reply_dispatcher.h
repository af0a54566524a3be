#pragma once
// The reply dispatcher: acts on every message from the instrument by its code, the active
// function and the reply route; drives the start-up sequence and hands readings to their window.

#include "link/main_reading.h"
#include "link/route_readings.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

class ResultWindow;
class SystemSetupProcs;
struct SharedState;
struct SqlResult;

// What the dispatcher needs from the link that owns it.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    virtual void send_message(int16_t id_message) = 0;
    virtual void set_threshold(int bytes) = 0;
    // Lets pending window and receive events run.
    virtual void pump_events() = 0;
    // A scan starts: from here a hide counts for the wait window shown at the end of the row,
    // even when the scan's end is handled during the row's event pump.
    virtual void arm_wait_window() = 0;
    // Shows the blocking wait window; returns when it is hidden (or the instrument went silent).
    virtual void show_wait_window() = 0;
    virtual void hide_wait_window() = 0;
    // The port dialog's "Scan baseline at the start".
    virtual bool scan_baseline_at_start() const = 0;
    // The start-up sequence stopped for good (failed zero search): stop watching for silence.
    virtual void startup_stopped() = 0;
};

class ReplyDispatcher : private ReadingLink {
public:
    ReplyDispatcher(SharedState& state, LinkHost& host);

    // Handles one message; bytes past the message's own length are not looked at.
    void recv_message(const QByteArray& byte_data);
    // A message came garbled: counted as unexpected, and otherwise ignored.
    void garbled();
    // A message that shows its command's first reply, `start`, was lost or came garbled while the
    // replies after it follow: the step `start` begins is taken as given before the message is
    // handled, and what it waits in (the wait window) is shown after it.
    void recv_after_lost_start(uint8_t start, const QByteArray& byte_data);
    // A scan's end that came as no end reply: a damaged message where it was due, or a range
    // scan's last point (its end reply is never awaited).
    void scan_ended() { on_scan_complete(); }

    // The zero rule. A zero is pending from its command (CMD_GOTO_ZERO, which carries its
    // wavelength: a function's toolbar Zero, `zero_owner` its function code, or the Lambda
    // window's, owner 0) until its reference is stored; only the readings after the instrument's
    // zero reply to a command that went out, at the wavelength it was sent for, become that
    // reference, and the reply's dark becomes that wavelength's band dark with it. Any other
    // command, a closed or reopened port, silence, a Stop, a function change or a closed result
    // window ends it and stores nothing; so does a zero reply that never comes (readings come
    // instead, or for a while nothing the zero waits for), with one box. The main window is told
    // however it ends (zero_ended); the toolbar of the function that zeroed comes back through
    // its show_zero unless what ended it sets the toolbar itself (another command).
    void command_queued(int16_t command, int16_t zero_owner);
    void command_written(int16_t command);
    // Ends a pending zero, storing nothing; `give_back`: the zeroing function's show_zero runs.
    void end_zero(bool give_back = true);
    // `beats` link beats passed; with bytes heard, a written zero that has not moved on for `most`
    // beats ends as one the instrument did not confirm.
    void count_zero_beats(int beats, bool line_heard, int most);

    // Readings that may already be on the line when a command goes out.
    static constexpr int kReadingsOnTheLine = 3;

    // The main window's variables of the link (start values 0).
    NowReadings now_readings{};
    int32_t reading_index = 0;
    int16_t dark_index = 0;
    int16_t baseline_index = 0;
    int32_t unexpected_reply_count = 0;

    // The points of a full-range baseline scan in order of arrival; they replace the baseline
    // only when the scan ends with exactly all of them.
    std::array<double, 791> baseline_points{};

private:
    void on_ready();
    void on_scan_complete();
    void on_connected();
    void on_error_data();
    void on_zero_position_search();
    // The step a start reply begins (a dark read, a scan, a bandwidth run): its first part; true
    // when the step goes on in the wait window, shown by wait_in_step.
    bool begin_step(uint8_t start);
    void wait_in_step(uint8_t start);
    void on_step_start(uint8_t start);
    void on_dark_value(int32_t value);
    void on_baseline_point(int32_t value);
    void on_sample_point(int32_t value);
    void on_bandwidth_point(int32_t value);
    void on_wavelength(int32_t nm);
    void on_measure_start();
    void on_gain_table(const QByteArray& byte_data);
    void on_zero_dark(const QByteArray& byte_data);
    void on_reading(int32_t value);
    void on_zero_position_found();
    void on_zero_position_failed();

    void end_of_startup();
    // The start-up stops for good, with its warning (the program's name and " again." follow).
    void stop_startup(const QString& warning);
    // System setup when a request of its dialog waits for the instrument: a reply is taken for
    // the request only then, never once silence ended it.
    SystemSetupProcs* pending_setup_request() const;
    // The whole scanned baseline replaces the old one in memory and on file; one with points
    // without light is not taken, and the operator is told. `untold`: as save_baseline's.
    void store_baseline(SqlResult* untold = nullptr);
    // An incomplete scan: the old baseline stays, and the operator is told.
    void keep_baseline();
    void on_line_again();
    // The reading step of the main window's route and of system setup's; a function's route
    // runs its registration's RouteReadings.
    void reading_main();
    // A pending zero's readings; the tenth after the zero reply is its reference.
    void zero_reading();
    void store_zero(int32_t mean);
    void clear_zero();
    // A written zero whose reply was lost: it ends, storing nothing, with its box.
    void zero_not_confirmed();
    // Panel 6 after a group of ten on the main window's route: "OK" gains a full stop per group.
    void main_status_step();
    void give_back_after_zero(int16_t owner);
    void reading_system();
    // The reading handling of a function: by the reply route, or by the current function.
    const RouteReadings* route_readings() const;
    const RouteReadings* function_readings() const;

    // ReadingLink
    SharedState& state() override { return state_; }
    int32_t readings_counted() const override { return reading_index; }
    void restart_readings() override { reading_index = 0; }
    int32_t mean() const override;
    // The result window of a function, or nullptr; a window that is gone sends the route home.
    ResultWindow* window(int16_t function_code) override { return window(function_code, true); }
    ResultWindow* loaded_window(int16_t function_code) override { return window(function_code, false); }
    ResultWindow* window(int16_t function_code, bool reset_route_when_gone);
    void panel(int index, const QString& text) override;

    SharedState& state_;
    LinkHost& host_;
};

}  // namespace taviro

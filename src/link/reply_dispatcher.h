#pragma once
// The reply dispatcher: acts on every message from the instrument by its code, the active
// function and the reply route; drives the start-up sequence and hands readings to their window.

#include "link/main_reading.h"

#include <QByteArray>
#include <cstdint>

namespace taviro {

class ResultWindow;
struct SharedState;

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

class ReplyDispatcher {
public:
    ReplyDispatcher(SharedState& state, LinkHost& host);

    // Handles one message; bytes past the message's own length are not looked at.
    void recv_message(const QByteArray& byte_data);

    // The main window's variables of the link (start values 0).
    NowReadings now_readings{};
    int32_t reading_index = 0;
    int16_t dark_index = 0;
    int16_t baseline_index = 0;
    int16_t scan_index = 0;
    int16_t bandwidth_index = 0;
    int32_t unexpected_reply_count = 0;

private:
    void on_ready();
    void on_scan_complete();
    void on_connected();
    void on_error_data();
    void on_zero_position_search();
    void on_dark_start();
    void on_dark_value(int32_t value);
    void on_baseline_start();
    void on_baseline_point(int32_t value);
    void on_goto_ack();
    void on_range_baseline_start();
    void on_range_sample_start();
    void on_bandwidth_start();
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
    // The reading step per route.
    bool reading_main();
    void reading_photometry();
    void reading_protein_or_quant(int16_t function_code, bool zero_done);
    void reading_system();
    void timed_timescan(int32_t value);
    void timed_timescan2(int32_t value);
    void timed_kinetic(int32_t value);
    // Counts one reading of a timed run. Until the run's zero is done its window is asked for the
    // zero and false returned; otherwise `t` is the run's time in s.
    bool timed_tick(int16_t function_code, int32_t& tick_count, bool zero_done, double& t);
    // Past the delay: "Reading..." and the point whose time has come (one every `spacing` s),
    // returns true; before it, panel 1 counts the delay down.
    bool timed_point(int16_t function_code, double t, double delay, double spacing, int16_t point_index,
                     int32_t value);

    // The result window of a function, or nullptr; a window that is gone sends the route home.
    ResultWindow* window(int16_t function_code, bool reset_route_when_gone = true);
    void panel(int index, const QString& text);

    SharedState& state_;
    LinkHost& host_;
};

}  // namespace taviro

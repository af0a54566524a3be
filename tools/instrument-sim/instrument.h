#pragma once
// The simulated instrument as a pure model: commands in, timed reply bytes out, on a simulated
// clock in milliseconds. No I/O; the pty program and the in-memory attachment drive it.

#include "optics.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <limits>

namespace taviro::sim {

// Reply codes the instrument sends.
namespace reply {
constexpr std::uint8_t connected = 1, error_data = 2, zero_search = 3, dark_start = 4,
                       baseline_start = 5, goto_read = 6, goto_zero = 7, zero_start = 8, spare_9 = 9,
                       range_baseline_start = 10, range_sample_start = 11, bandwidth_start = 12,
                       gain_table = 13, zero_found = 17, zero_failed = 34, zero_dark = 51,
                       reading = 68, dark_value = 85, baseline_point = 102, wavelength = 119,
                       ready = 120, scan_complete = 121, sample_point = 136, measure_start = 187,
                       bandwidth_point = 204;
// What a garbled reply starts with: no reply has this code.
constexpr std::uint8_t garbled = 0xEE;
}  // namespace reply

// Length in bytes of a reply the instrument sends with code `code` (1, 6 or 7); 0 for a code
// it never sends.
int reply_length(int code);

// "06 01 f4": a command's bytes as one log line (lower-case hex, single spaces).
QString command_log_line(const QByteArray& command);

class Instrument {
public:
    // 57600 baud, 10 bits a byte.
    static constexpr double byte_ms = 10.0 * 1000.0 / 57600.0;
    static constexpr double default_pace_ms = 50.53;
    static constexpr double default_move_ms_per_nm = 0.25;  // drive speed while going to a wavelength
    static constexpr double wavelength_every_ms = 20.0;     // REPLY_WAVELENGTH interval while moving
    static constexpr double default_zero_search_ms = 150.0;
    static constexpr int first_baseline_nm = 320;
    static constexpr int baseline_points = 791;  // 320..1110 nm
    static constexpr int zero_position_nm = 0;   // where the zero-position search leaves the drive

    Instrument();
    Instrument(const Instrument&) = delete;  // planned replies refer to this object
    Instrument& operator=(const Instrument&) = delete;

    // Bytes the program wrote, received at the current simulated time. Each whole command
    // stops what the instrument was doing (readings included) and starts its conversation.
    void feed(const QByteArray& from_program);
    // Moves the clock on by `ms` and returns the reply bytes whose last bit has arrived by then.
    QByteArray advance(double ms);
    double now_ms() const { return now_ms_; }
    // True when no reply is planned, streaming or on the line.
    bool idle() const;
    // The simulated time at which advance() next has a byte to return; infinity when idle().
    // A reply planned then may still be dropped, silenced or paused before its first byte, and
    // return nothing.
    double next_byte_ms() const;

    // Called for every whole command received, before it is acted on.
    std::function<void(const QByteArray& command)> on_command;
    const QList<QByteArray>& commands() const { return commands_; }

    // Interval between readings after a go-to or zero command; 0 sends them back to back.
    void set_pace_ms(double ms) { pace_ms_ = ms < 0 ? 0 : ms; }
    double pace_ms() const { return pace_ms_; }
    // Interval between the points of a scan, bandwidth run or dark read (the first after the
    // reply before it); 0 sends them back to back. Above 0 it wins over set_speed_paced().
    void set_point_ms(double ms) { point_ms_ = ms < 0 ? 0 : ms; }
    double point_ms() const { return point_ms_; }
    // Points at the instrument's own pace: a range scan one every 1, 2 or 4 reading periods by
    // its speed (High, Normal, Low), the full baseline, bandwidth and dark one every period.
    // While points are paced either way, the gain table and the error data come one point
    // period after their command, as measured.
    void set_speed_paced(bool paced) { speed_paced_ = paced; }
    bool speed_paced() const { return speed_paced_; }
    void set_move_ms_per_nm(double ms) { move_ms_per_nm_ = ms < 0 ? 0 : ms; }
    double move_ms_per_nm() const { return move_ms_per_nm_; }
    // From the search's acknowledgement to its outcome.
    void set_zero_search_ms(double ms) { zero_search_ms_ = ms < 0 ? 0 : ms; }
    double zero_search_ms() const { return zero_search_ms_; }
    // False: a range scan (not the full baseline) ends with its last point, no end-of-scan reply.
    void set_range_end(bool sent) { range_end_ = sent; }
    bool range_end() const { return range_end_; }

    Optics& optics() { return optics_; }
    const Optics& optics() const { return optics_; }
    void set_sample(SampleKind kind) { optics_.set_sample(kind, now_ms_); }
    bool set_sample(const QString& name);
    void set_lamp(double level) { optics_.set_lamp(level); }
    void set_drift(double counts) { optics_.set_drift(counts); }
    bool set_standard(int index) { return optics_.set_standard(index); }
    void set_zero_search_ok(bool ok) { zero_search_ok_ = ok; }
    bool zero_search_ok() const { return zero_search_ok_; }
    // A gain table with a gain index no band can have (4 in band 2), as a faulty unit sends.
    void set_gain_table_bad(bool bad) { gain_table_bad_ = bad; }
    // True absorbance of the sample now in the beam, at the current simulated time.
    double true_absorbance(double nm) const { return optics_.true_absorbance(nm, now_ms_); }
    int position_nm() const { return position_nm_; }

    // Faults. 0 switches a fault off. Replies are counted from 1 across all conversations.
    void set_drop_every(int n) { drop_every_ = n; }
    void set_garble_every(int n) { garble_every_ = n; }
    // The next reply with code `code` is not sent (what follows it still is), or arrives with
    // its code byte changed into `into` and its length unchanged, or arrives without its byte
    // at `offset` (one byte shorter); `nth`: the nth next one of that kind, `count`: so many of
    // that kind in a row from there. A negative code clears the fault.
    void lose_next(int code) { lose_code_ = code; }
    void garble_next(int code, std::uint8_t into = reply::garbled, int nth = 1)
    {
        garble_code_ = code;
        garble_into_ = into;
        garble_skip_ = nth - 1;
    }
    void lose_byte_next(int code, int offset, int nth = 1, int count = 1)
    {
        lose_byte_code_ = code;
        lose_byte_offset_ = offset;
        lose_byte_skip_ = nth - 1;
        lose_byte_count_ = count;
    }
    // The nth next reply with code `code` stops after its first `offset` bytes for `ms`, then
    // the rest comes; what follows it on the line waits behind it. A negative code clears it.
    void pause_next(int code, int offset, double ms, int nth = 1)
    {
        pause_code_ = code;
        pause_offset_ = offset;
        pause_ms_ = ms < 0 ? 0 : ms;
        pause_skip_ = nth - 1;
    }
    // The bytes are handed over as a USB serial adapter hands them: held from the first one for
    // `ms` (its latency timer), then all at once; 0 hands each over as it arrives. With
    // `from_code`, only from the next reply with that code on: the bytes before it are handed
    // over as they arrive, so where the bursts begin does not hang on the machine's timing.
    void set_hold_ms(double ms, int from_code = -1)
    {
        hold_ms_ = ms < 0 ? 0 : ms;
        hold_code_ = from_code;
        hold_from_ms_ = from_code < 0 ? 0 : std::numeric_limits<double>::infinity();
    }
    // Commands after the first n get no answer at all, and the line goes quiet (-1: never).
    void set_silent_after(int n) { silent_after_ = n; }
    // A scan (baseline, sample or bandwidth) sends its first n points, then the line goes quiet
    // as set_silent(true) leaves it: no further point, no end of scan (-1: never).
    void set_silent_after_points(int n) { silent_after_points_ = n; }
    // Stops all output now (planned replies and readings are abandoned); resume answers again.
    void set_silent(bool silent);
    bool silent() const { return silent_; }

private:
    struct Planned {
        double not_before_ms;
        std::function<QByteArray(double t_ms)> make;
        bool starts_readings = false;
        double after_previous_ms = 0;  // at the earliest this long after the reply before it began
    };
    struct Due {
        double at_ms;
        char byte;
    };

    void on_whole_command(const QByteArray& cmd);
    void plan(double not_before_ms, std::function<QByteArray(double)> make, bool starts_readings = false);
    void plan_fixed(double not_before_ms, const QByteArray& bytes, bool starts_readings = false);
    // A point measured as it goes out, `period_ms` after the reply before it.
    void plan_point(double period_ms, std::function<QByteArray(double)> make);
    // Point period of the current settings for a point that takes `readings` reading periods
    // when speed-paced.
    double point_period_ms(int readings) const;
    double start_of(const Planned& p) const;
    void plan_move(double from_ms, int to_nm, double* arrive_ms);
    void commit(double start_ms, QByteArray bytes);
    QByteArray reading_now(double t_ms) const;

    Optics optics_;
    double now_ms_ = 0.0;
    double line_free_ms_ = 0.0;
    double pace_ms_ = default_pace_ms;
    double point_ms_ = 0;
    bool speed_paced_ = false;
    double move_ms_per_nm_ = default_move_ms_per_nm;
    double zero_search_ms_ = default_zero_search_ms;
    bool range_end_ = true;
    double last_start_ms_ = 0;  // when the last reply began on the line
    int position_nm_ = 500;
    bool zero_search_ok_ = true;
    bool gain_table_bad_ = false;

    QByteArray partial_;
    QList<QByteArray> commands_;
    std::deque<Planned> plan_;
    std::deque<Due> line_;
    double hold_ms_ = 0;
    QByteArray held_;          // arrived, held back by the adapter
    double held_since_ = 0;    // when the first of them arrived
    int hold_code_ = -1;       // the reply the holding starts with, still to come
    double hold_from_ms_ = 0;  // bytes that arrive from here on are held
    bool streaming_ = false;
    double next_reading_ms_ = 0.0;

    int drop_every_ = 0;
    int garble_every_ = 0;
    int lose_code_ = -1;
    int garble_code_ = -1;
    std::uint8_t garble_into_ = reply::garbled;
    int lose_byte_code_ = -1;
    int garble_skip_ = 0;     // replies of the kind let pass before the garble
    int lose_byte_skip_ = 0;  // and before the lost byte
    int lose_byte_offset_ = 0;
    int lose_byte_count_ = 0;  // replies of the kind in a row that lose the byte
    int pause_code_ = -1;
    int pause_offset_ = 0;
    double pause_ms_ = 0;
    int pause_skip_ = 0;  // replies of the kind let pass before the pause
    int silent_after_ = -1;
    int silent_after_points_ = -1;
    int points_sent_ = 0;  // points of the scan of the last command
    bool silent_ = false;
    long long replies_ = 0;
};

}  // namespace taviro::sim

// The simulated instrument: command parsing, the conversations and the timed reply line.
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taviro::sim {

namespace {

// Length of a command starting with `code`; 0 for a byte that starts no command.
int command_length(std::uint8_t code)
{
    // Three bytes are the code and a 16-bit wavelength, five bytes the code and two of them.
    // feed() relies on these lengths to cut the byte stream into commands, so a new command needs
    // an entry here as well as a case in on_whole_command().
    switch (code) {
    case 6:
    case 7:
        return 3;
    case 10:
    case 11:
        return 5;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 12:
    case 13:
    case 120:
        return 1;
    default:
        return 0;
    }
}

QByteArray one(std::uint8_t code)
{
    return QByteArray(1, static_cast<char>(code));
}

// Six-byte reply: code, 24-bit big-endian value, two filler bytes.
QByteArray six(std::uint8_t code, std::uint32_t value)
{
    // The value 0x012345 goes out as 01 23 45 after the code. Bits above the 24th are cut off.
    QByteArray b(6, '\0');
    b[0] = static_cast<char>(code);
    b[1] = static_cast<char>((value >> 16) & 0xFF);
    b[2] = static_cast<char>((value >> 8) & 0xFF);
    b[3] = static_cast<char>(value & 0xFF);
    return b;
}

// REPLY_WAVELENGTH carries a 16-bit wavelength in bytes 1 and 2.
QByteArray wavelength_reply(int nm)
{
    // 500 nm is 0x01F4, so bytes 1 and 2 are 01 and F4 and the last three stay zero.
    QByteArray b(6, '\0');
    b[0] = static_cast<char>(reply::wavelength);
    b[1] = static_cast<char>((nm >> 8) & 0xFF);
    b[2] = static_cast<char>(nm & 0xFF);
    return b;
}

// Goes through an unsigned type because char may be signed: 0xF4 would otherwise read as -12 and
// spoil the wavelength sums.
int byte_at(const QByteArray& b, int i)
{
    return static_cast<std::uint8_t>(b[i]);
}

}  // namespace

int reply_length(int code)
{
    switch (code) {
    case reply::connected:
    case reply::zero_search:
    case reply::dark_start:
    case reply::baseline_start:
    case reply::goto_read:
    case reply::goto_zero:
    case reply::zero_start:
    case reply::spare_9:
    case reply::range_baseline_start:
    case reply::range_sample_start:
    case reply::bandwidth_start:
    case reply::zero_found:
    case reply::zero_failed:
        return 1;
    case reply::error_data:
        return 7;
    case reply::gain_table:
    case reply::zero_dark:
    case reply::reading:
    case reply::dark_value:
    case reply::baseline_point:
    case reply::wavelength:
    case reply::ready:
    case reply::scan_complete:
    case reply::sample_point:
    case reply::measure_start:
    case reply::bandwidth_point:
        return 6;
    // The code of a garbled reply ends up here too, so its length cannot be told from its first
    // byte.
    default:
        return 0;
    }
}

QString command_log_line(const QByteArray& command)
{
    return QString::fromLatin1(command.toHex(' ')).toLower();
}

Instrument::Instrument() = default;

bool Instrument::set_sample(const QString& name)
{
    SampleKind kind;
    // The kind is used only after the lookup has succeeded; an unknown name leaves the current
    // sample in place.
    if (!Optics::sample_from_name(name, &kind))
        return false;
    set_sample(kind);
    return true;
}

void Instrument::set_silent(bool silent)
{
    silent_ = silent;
    if (silent) {
        // Only replies not yet started are thrown away. Bytes already in line_ or held_ still come
        // out of advance(), and switching the silence off does not bring the dropped replies back.
        plan_.clear();
        streaming_ = false;
    }
}

// A command received only in part does not count: its bytes wait in partial_ while this still
// returns true.
bool Instrument::idle() const
{
    return plan_.empty() && !streaming_ && line_.empty() && held_.isEmpty();
}

double Instrument::next_byte_ms() const
{
    // The sources are asked in the order in which their bytes come out: held bytes, then bytes on
    // the line, then planned replies, then readings. Where a reply has not started, one byte time
    // is added, as a byte counts only when its last bit is in.
    if (!held_.isEmpty())
        return held_since_ + hold_ms_;
    if (!line_.empty())
        return line_.front().at_ms;
    // As advance() starts the next reply: when the line is free and the reply is due.
    if (!plan_.empty())
        return start_of(plan_.front()) + byte_ms;
    if (streaming_)
        return std::max(line_free_ms_, next_reading_ms_) + byte_ms;
    return std::numeric_limits<double>::infinity();
}

void Instrument::feed(const QByteArray& from_program)
{
    partial_.append(from_program);
    while (!partial_.isEmpty()) {
        const int len = command_length(static_cast<std::uint8_t>(partial_[0]));
        if (len == 0) {
            // A stray byte: logged, otherwise ignored.
            const QByteArray stray = partial_.left(1);
            partial_.remove(0, 1);
            commands_.append(stray);
            if (on_command)
                on_command(stray);
            continue;
        }
        // The rest may come with a later call. 06 01 waits in partial_ until F4 arrives, and then
        // the three bytes are run as one command.
        if (partial_.size() < len)
            return;
        const QByteArray cmd = partial_.left(len);
        // Taken out before the command runs, so a callback that feeds more bytes does not meet the
        // same command again.
        partial_.remove(0, len);
        on_whole_command(cmd);
    }
}

void Instrument::plan(double not_before_ms, std::function<QByteArray(double)> make, bool starts_readings)
{
    // The queue is strictly first in, first out: a reply waits for those planned before it even if
    // its own time comes earlier. The function that makes the bytes is called only when advance()
    // starts the reply.
    plan_.push_back(Planned{not_before_ms, std::move(make), starts_readings});
}

void Instrument::plan_fixed(double not_before_ms, const QByteArray& bytes, bool starts_readings)
{
    plan(not_before_ms, [bytes](double) { return bytes; }, starts_readings);
}

void Instrument::plan_point(double period_ms, std::function<QByteArray(double)> make)
{
    // The point may start at once as far as the clock goes; its spacing comes from the start of
    // the reply before it, so a chain of points keeps its beat.
    plan_.push_back(Planned{now_ms_, std::move(make), false, period_ms});
}

double Instrument::point_period_ms(int readings) const
{
    if (point_ms_ > 0)
        return point_ms_;
    // Four readings give 4 * 50.53 = 202.12 ms. Without either kind of pacing the period is 0 and
    // only the line's speed spaces the points.
    return speed_paced_ ? readings * default_pace_ms : 0.0;
}

double Instrument::start_of(const Planned& p) const
{
    // The latest of three limits wins. A six-byte reply takes about 1.04 ms on the line, so at a
    // period of 50.53 ms the period decides, and at 0 the line does.
    return std::max({line_free_ms_, p.not_before_ms, last_start_ms_ + p.after_previous_ms});
}

void Instrument::plan_move(double from_ms, int to_nm, double* arrive_ms)
{
    const int from_nm = position_nm_;
    const double move_ms = std::abs(to_nm - from_nm) * move_ms_per_nm_;
    // From 500 to 800 nm at 0.25 ms per nm takes 75 ms, with reports of 580, 660 and 740 nm at 20,
    // 40 and 60 ms. If the move takes no time, the loop is not entered and nothing is divided by
    // zero.
    for (double t = wavelength_every_ms; t < move_ms; t += wavelength_every_ms) {
        const int nm = static_cast<int>(std::lround(from_nm + (to_nm - from_nm) * t / move_ms));
        plan_fixed(from_ms + t, wavelength_reply(nm));
    }
    // The drive reports where it stopped, so the last position shown is the target.
    if (to_nm != from_nm)
        plan_fixed(from_ms + move_ms, wavelength_reply(to_nm));
    // Set when the move is planned, not when it ends, so position_nm() gives the target while the
    // position reports are still going out.
    position_nm_ = to_nm;
    *arrive_ms = from_ms + move_ms;
}

QByteArray Instrument::reading_now(double t_ms) const
{
    return six(reply::reading, optics_.sample_signal(position_nm_, t_ms));
}

void Instrument::on_whole_command(const QByteArray& cmd)
{
    commands_.append(cmd);
    if (on_command)
        on_command(cmd);

    // Whatever was going on stops; bytes already on the line still finish.
    plan_.clear();
    streaming_ = false;
    points_sent_ = 0;
    // With a limit of 2 the third command makes the size 3 and brings on the silence; with 0 the
    // first one does. The old plan is already cleared by then, so an unanswered command still
    // stops readings.
    if (silent_after_ >= 0 && commands_.size() > silent_after_)
        silent_ = true;
    if (silent_)
        return;

    const double t = now_ms_;
    const std::uint8_t code = static_cast<std::uint8_t>(cmd[0]);
    switch (code) {
    case 1:
        plan_fixed(t, one(reply::connected));
        break;
    case 2: {
        QByteArray b(7, '\0');
        b[0] = static_cast<char>(reply::error_data);
        plan_fixed(t + point_period_ms(1), b);
        break;
    }
    case 3:
        plan_fixed(t, one(reply::zero_search));
        // The outcome is planned together with the acknowledgement, so a command that arrives in
        // between cancels it.
        plan_fixed(t + zero_search_ms_, one(zero_search_ok_ ? reply::zero_found : reply::zero_failed));
        // The search drives to the zero position and stays there; a failed one stops nowhere known.
        if (zero_search_ok_)
            position_nm_ = zero_position_nm;
        break;
    case 4: {
        plan_fixed(t, one(reply::dark_start));
        const double period = point_period_ms(1);
        for (std::uint32_t d : Optics::dark_by_gain)
            plan_point(period, [d](double) { return six(reply::dark_value, d); });
        break;
    }
    case 5: {
        plan_fixed(t, one(reply::baseline_start));
        const double period = point_period_ms(1);
        for (int i = 0; i < baseline_points; ++i) {
            const int nm = first_baseline_nm + i;
            plan_point(period, [this, nm](double) { return six(reply::baseline_point, optics_.blank_signal(nm)); });
        }
        // Due at once by its time, but queued behind the 791 points, so it goes out after the last
        // of them.
        plan_fixed(t, six(reply::scan_complete, 0));
        // This is 320 + 791 - 1 = 1110 nm, the last point of the baseline.
        position_nm_ = first_baseline_nm + baseline_points - 1;
        break;
    }
    case 6:
    case 7: {
        const int to_nm = byte_at(cmd, 1) * 256 + byte_at(cmd, 2);
        plan_fixed(t, one(code));
        double arrive = t;
        plan_move(t, to_nm, &arrive);
        if (code == 6)
            plan_fixed(arrive, six(reply::measure_start, 0), true);
        else
            plan_fixed(arrive, six(reply::zero_dark, Optics::dark_at(to_nm)), true);
        break;
    }
    case 8:
        plan_fixed(t, one(reply::zero_start));
        plan_fixed(t, six(reply::zero_dark, Optics::dark_at(position_nm_)), true);
        break;
    case 9:
        plan_fixed(t, one(reply::spare_9));
        break;
    case 10:
    case 11: {
        const int from_nm = byte_at(cmd, 1) * 256 + byte_at(cmd, 2);
        // The speed sits in bits 4 and 5 of the stop wavelength's high byte: none High,
        // 0x10 Normal, 0x20 Low, taking 1, 2 or 4 reading periods a point.
        const int to_nm = (byte_at(cmd, 3) & 0x0F) * 256 + byte_at(cmd, 4);
        const int speed = byte_at(cmd, 3) & 0x30;
        // For the stop bytes 22 58 the wavelength is 2 * 256 + 88 = 600 nm and the speed is Low,
        // four readings a point. If both speed bits are set, Low wins.
        const double period = point_period_ms(speed & 0x20 ? 4 : speed & 0x10 ? 2 : 1);
        plan_fixed(t, one(code));
        double arrive = t;
        plan_move(t, from_nm, &arrive);
        plan_fixed(arrive, six(reply::measure_start, 0));
        // Each point is measured as it goes out, so a lamp changed mid-scan shows from there on.
        for (int nm = from_nm; nm <= to_nm; ++nm) {
            if (code == 10) {
                plan_point(period, [this, nm](double) { return six(reply::baseline_point, optics_.blank_signal(nm)); });
            } else {
                plan_point(period, [this, nm](double at) {
                    return six(reply::sample_point, optics_.sample_signal(nm, at));
                });
            }
        }
        if (range_end_)
            plan_fixed(arrive, six(reply::scan_complete, 0));
        // When the start lies above the stop, the loop sends no points and the drive stays at the
        // start.
        position_nm_ = std::max(from_nm, to_nm);
        break;
    }
    case 12: {
        plan_fixed(t, one(reply::bandwidth_start));
        const double period = point_period_ms(1);
        for (int p = 0; p < Optics::bandwidth_points; ++p)
            plan_point(period, [this, p](double) { return six(reply::bandwidth_point, optics_.bandwidth_signal(p)); });
        position_nm_ = static_cast<int>(std::lround(Optics::bandwidth_point_nm(Optics::bandwidth_points - 1)));
        break;
    }
    case 13: {
        QByteArray b(6, '\0');
        b[0] = static_cast<char>(reply::gain_table);
        for (int i = 0; i < 5; ++i)
            b[i + 1] = static_cast<char>(Optics::gain_of_band[i]);
        // Byte 1 belongs to band 0, so byte 3 is the entry of band 2.
        if (gain_table_bad_)
            b[3] = 4;
        plan_fixed(t + point_period_ms(1), b);
        break;
    }
    case 120:
        plan_fixed(t, six(reply::ready, 0));
        break;
    default:
        break;
    }
}

void Instrument::commit(double start_ms, QByteArray bytes)
{
    // Read before any fault changes the bytes, so the checks below go by the reply's real code
    // even after garbling.
    const auto code = static_cast<std::uint8_t>(bytes[0]);
    if (code == reply::baseline_point || code == reply::sample_point || code == reply::bandwidth_point) {
        // With a limit of 3, points 0 to 2 go out and the fourth silences the instrument. This
        // clears the plan, so the end of the scan is lost with the remaining points.
        if (silent_after_points_ >= 0 && points_sent_ >= silent_after_points_) {
            set_silent(true);
            return;
        }
        ++points_sent_;
    }
    // Dropped and lost replies are counted too, so every nth reply is hit whatever happened to the
    // others.
    ++replies_;
    // A reply left out here puts no bytes on the line and leaves line_free_ms_ alone. It also
    // returns before the one-time faults, which stay armed for the next reply of their kind.
    if (drop_every_ > 0 && replies_ % drop_every_ == 0)
        return;
    if (code == lose_code_) {
        lose_code_ = -1;
        return;
    }
    if (code == hold_code_) {
        hold_code_ = -1;
        // This is when the reply's first byte arrives, so that byte is the first to be held.
        hold_from_ms_ = start_ms + byte_ms;
    }
    if (garble_every_ > 0 && replies_ % garble_every_ == 0)
        bytes[0] = static_cast<char>(reply::garbled);
    // The skip count goes down only for replies with the matching code. For the third one it
    // starts at 2, passes two replies and acts when it has reached 0.
    if (code == garble_code_ && garble_skip_-- <= 0) {
        garble_code_ = -1;
        bytes[0] = static_cast<char>(garble_into_);
    }
    // Once the skip count is used up, each further reply of the kind is hit until the count runs
    // out. An offset outside the reply removes nothing but still uses up one turn.
    if (code == lose_byte_code_ && lose_byte_skip_-- <= 0) {
        if (--lose_byte_count_ <= 0)
            lose_byte_code_ = -1;
        if (lose_byte_offset_ >= 0 && lose_byte_offset_ < bytes.size())
            bytes.remove(lose_byte_offset_, 1);
    }
    double pause = 0;
    if (code == pause_code_ && pause_skip_-- <= 0) {
        pause_code_ = -1;
        pause = pause_ms_;
    }
    // Byte k has arrived k + 1 byte times after the start, about 0.17 ms each. Bytes from the
    // pause offset on come later by the pause, and the line stays busy for that long as well.
    for (int k = 0; k < bytes.size(); ++k)
        line_.push_back(Due{start_ms + (k + 1) * byte_ms + (k >= pause_offset_ ? pause : 0), bytes[k]});
    line_free_ms_ = start_ms + bytes.size() * byte_ms + pause;
}

QByteArray Instrument::advance(double ms)
{
    const double target = now_ms_ + std::max(0.0, ms);
    for (;;) {
        if (!plan_.empty()) {
            const double start = start_of(plan_.front());
            // A reply that would start after the target stays in the queue for a later call.
            if (start > target)
                break;
            // Moved out of the queue before commit(), which may clear the queue when it silences
            // the instrument.
            Planned p = std::move(plan_.front());
            plan_.pop_front();
            last_start_ms_ = start;
            commit(start, p.make(start));
            if (p.starts_readings) {
                streaming_ = true;
                // At a set pace the first reading is due one pace after this reply began; at pace
                // 0 it follows as soon as the line is free.
                next_reading_ms_ = pace_ms_ > 0 ? start + pace_ms_ : line_free_ms_;
            }
        } else if (streaming_) {
            const double start = std::max(line_free_ms_, next_reading_ms_);
            if (start > target)
                break;
            commit(start, reading_now(start));
            // A paced reading is due one pace after the previous due time, so a late start does
            // not shift the rest. At pace 0 a dropped reading leaves the line free where it was;
            // adding the time of six bytes keeps the loop moving on instead of repeating the same
            // moment for ever.
            next_reading_ms_ = pace_ms_ > 0 ? next_reading_ms_ + pace_ms_
                                            : std::max(line_free_ms_, start + 6 * byte_ms);
        } else {
            break;
        }
    }
    now_ms_ = target;

    QByteArray out;
    while (!line_.empty() && line_.front().at_ms <= target) {
        const Due due = line_.front();
        line_.pop_front();
        if (hold_ms_ <= 0 || due.at_ms < hold_from_ms_) {
            out.append(due.byte);
            continue;
        }
        // The holding time runs from the first held byte, and later bytes do not extend it.
        if (held_.isEmpty())
            held_since_ = due.at_ms;
        held_.append(due.byte);
    }
    // All held bytes are handed over together, either when the time is up or when holding has been
    // switched off meanwhile.
    if (!held_.isEmpty() && (hold_ms_ <= 0 || target - held_since_ >= hold_ms_)) {
        out.append(held_);
        held_.clear();
    }
    return out;
}

}  // namespace taviro::sim

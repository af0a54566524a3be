// Control lines that change a running simulator.
#include "sim_control.h"

#include "instrument.h"

#include <QStringList>

#include <cmath>

namespace taviro::sim {

namespace {

// A time or rate: a finite decimal number, not negative.
bool read_non_negative(const QString& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value) && *value >= 0;
}

// "on" or "off".
bool read_switch(const QString& text, bool* on)
{
    *on = text == "on";
    // Any text other than "on" leaves the output false, so only the return value tells "off" from
    // a bad word. The match is case-sensitive: "ON" is rejected.
    return text == "on" || text == "off";
}

}  // namespace

// Sorts the line by word count first and by keyword second, since "hold" and "garble" take several
// forms. Numbers and switches are parsed and checked before a setter is called, so a rejected one
// never reaches the instrument; for "sample" and "standard" the instrument's own answer is
// returned.
bool apply_control(Instrument& instrument, const QString& line)
{
    // simplified() trims the ends and folds runs of whitespace, so a trailing newline or double
    // space does not alter the word count on which the dispatch depends.
    const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    // Only the keyword is lowercased; arguments keep their case.
    const QString word = words[0].toLower();
    if (words.size() == 1) {
        if (word == "silent") {
            instrument.set_silent(true);
            return true;
        }
        if (word == "resume") {
            instrument.set_silent(false);
            return true;
        }
        return false;
    }
    // "hold MS CODE": bursts from the next reply with that code on.
    if (word == "hold" && words.size() == 3) {
        bool ms_ok = false;
        bool code_ok = false;
        const double ms = words[1].toDouble(&ms_ok);
        const int code = words[2].toInt(&code_ok);
        if (!ms_ok || !code_ok || ms < 0 || code < 0 || code > 255)
            return false;
        instrument.set_hold_ms(ms, code);
        return true;
    }
    // "pause CODE OFFSET MS [N]": the Nth next reply of the kind stops after OFFSET bytes.
    if (word == "pause") {
        if (words.size() != 4 && words.size() != 5)
            return false;
        bool code_ok = false;
        bool offset_ok = false;
        bool nth_ok = true;
        double ms = 0;
        const int code = words[1].toInt(&code_ok);
        const int offset = words[2].toInt(&offset_ok);
        const int nth = words.size() == 5 ? words[4].toInt(&nth_ok) : 1;
        // The code range is tested before reply_length(code) is called, and short-circuiting keeps
        // that order. The offset must fall inside the reply: for a length of 4, offsets 0 to 3
        // pass and 4 is refused.
        if (!code_ok || !offset_ok || !nth_ok || !read_non_negative(words[3], &ms) || nth < 1 || code < 0
            || code > 255 || offset < 0 || offset >= reply_length(code))
            return false;
        instrument.pause_next(code, offset, ms, nth);
        return true;
    }
    // "garble CODE BYTE [N]", "lose-byte CODE OFFSET [N]": the Nth next reply of the kind.
    if (words.size() == 3 || words.size() == 4) {
        bool code_ok = false;
        bool value_ok = false;
        bool nth_ok = true;
        const int code = words[1].toInt(&code_ok);
        const int value = words[2].toInt(&value_ok);
        // Without a count the fault hits the very next reply, so "garble 6 21" and "garble 6 21 1"
        // make the same call.
        const int nth = words.size() == 4 ? words[3].toInt(&nth_ok) : 1;
        if (!code_ok || !value_ok || !nth_ok || nth < 1 || code < 0 || code > 255)
            return false;
        // The third word is a byte value for "garble" but a position for "lose-byte", so each
        // keyword applies its own upper limit.
        if (word == "garble" && value >= 0 && value <= 255) {
            instrument.garble_next(code, static_cast<std::uint8_t>(value), nth);
            return true;
        }
        if (word == "lose-byte" && value >= 0 && value < reply_length(code)) {
            instrument.lose_byte_next(code, value, nth);
            return true;
        }
        return false;
    }
    // Lines of one, three or four words have already returned, so this stops those of five or
    // more.
    if (words.size() != 2)
        return false;
    const QString arg = words[1];
    bool ok = false;
    if (word == "sample")
        return instrument.set_sample(arg);
    if (word == "lamp") {
        const double level = arg.toDouble(&ok);
        if (ok && level >= 0)
            instrument.set_lamp(level);
        return ok && level >= 0;
    }
    if (word == "hold") {
        const double ms = arg.toDouble(&ok);
        if (ok && ms >= 0)
            instrument.set_hold_ms(ms);
        return ok && ms >= 0;
    }
    double ms = 0;
    if (word == "point-ms" || word == "move-ms-per-nm" || word == "zero-search-ms") {
        if (!read_non_negative(arg, &ms))
            return false;
        if (word == "point-ms")
            instrument.set_point_ms(ms);
        else if (word == "move-ms-per-nm")
            instrument.set_move_ms_per_nm(ms);
        else
            instrument.set_zero_search_ms(ms);
        return true;
    }
    bool on = false;
    if (word == "speed-paced" || word == "range-end") {
        if (!read_switch(arg, &on))
            return false;
        if (word == "speed-paced")
            instrument.set_speed_paced(on);
        else
            instrument.set_range_end(on);
        return true;
    }
    // Unlike the lamp level and the times, drift may be negative.
    if (word == "drift") {
        const double counts = arg.toDouble(&ok);
        if (ok)
            instrument.set_drift(counts);
        return ok;
    }
    if (word == "lose" || word == "garble") {
        const int code = arg.toInt(&ok);
        if (!ok || code < 0 || code > 255)
            return false;
        if (word == "lose")
            instrument.lose_next(code);
        else
            instrument.garble_next(code);
        return true;
    }
    if (word == "standard") {
        const int index = arg.toInt(&ok);
        // A failed toInt yields 0, so ok is tested first to keep that 0 from being taken as a
        // chosen index. The index range is left to set_standard.
        return ok && instrument.set_standard(index);
    }
    // An argument other than "bad" or "ok" falls through to the final return false, as does a bad
    // one for "zero-search".
    if (word == "gain-table") {
        if (arg == "bad" || arg == "ok") {
            instrument.set_gain_table_bad(arg == "bad");
            return true;
        }
    }
    if (word == "zero-search") {
        if (arg == "fail" || arg == "ok") {
            instrument.set_zero_search_ok(arg == "ok");
            return true;
        }
    }
    return false;
}

}  // namespace taviro::sim
